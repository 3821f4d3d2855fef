/*
 * Shows the stored report text in a read-only, unwrapped, fixed-width text view with an Ok button,
 * inside a heap-allocated dialog that deletes itself when closed. Show may run modal through exec
 * or return at once after show.
 */
#include "platform/ui/QtErrorDialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace platform {

void QtErrorDialog::Show(bool modal) {
  QString text = QString::fromStdString(text_);
  // Removes carriage returns so that CRLF line ends become single line breaks.
  text.remove(QChar('\r'));

  auto* dialog = new QDialog(QApplication::activeWindow());
  // Delete-on-close frees the dialog after a modeless show returns, since no pointer to it is
  // kept.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QStringLiteral("Quillon Tools Error"));
  dialog->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  auto* layout = new QVBoxLayout(dialog);
  auto* view = new QPlainTextEdit(text, dialog);
  view->setReadOnly(true);
  view->setLineWrapMode(QPlainTextEdit::NoWrap);
  view->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Puts tab stops every four spaces of the fixed font.
  view->setTabStopDistance(4 * view->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
  layout->addWidget(view);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  layout->addWidget(buttons);
  dialog->resize(640, 360);
  if (modal)
    dialog->exec();
  else
    dialog->show();
}

}  // namespace platform
