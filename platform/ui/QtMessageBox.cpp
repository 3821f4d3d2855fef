/*
 * Maps the service's button, icon and default enums to QMessageBox values, shows the box, and maps
 * the pressed standard button back to a result. Save is answered as Yes and Don't Save (Discard)
 * as No, and any other outcome falls back to EscapeAnswer. Without a QApplication the text goes to
 * standard error instead.
 */
#include "platform/ui/QtMessageBox.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <iostream>

namespace platform {
namespace {

QMessageBox::StandardButtons StandardButtonsOf(MessageBoxButtons buttons) {
  switch (buttons) {
    case MessageBoxButtons::Ok:
      return QMessageBox::Ok;
    case MessageBoxButtons::OkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageBoxButtons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case MessageBoxButtons::YesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageBoxButtons::SaveDontSaveCancel:
      return QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
  }
  // Reached only for a value outside the enum; the same holds for the other fallbacks in this
  // file.
  return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(MessageBoxIcon icon) {
  switch (icon) {
    case MessageBoxIcon::None:
      return QMessageBox::NoIcon;
    case MessageBoxIcon::Information:
      return QMessageBox::Information;
    case MessageBoxIcon::Warning:
      return QMessageBox::Warning;
    case MessageBoxIcon::Critical:
      return QMessageBox::Critical;
    case MessageBoxIcon::Question:
      return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

// The button Enter presses.
QMessageBox::StandardButton DefaultButtonOf(MessageBoxButtons buttons, MessageBoxDefault which) {
  // With a lone Ok, asking for the second default still gives Ok.
  const bool second = which == MessageBoxDefault::Second;
  switch (buttons) {
    case MessageBoxButtons::Ok:
      return QMessageBox::Ok;
    case MessageBoxButtons::OkCancel:
      return second ? QMessageBox::Cancel : QMessageBox::Ok;
    case MessageBoxButtons::YesNo:
    case MessageBoxButtons::YesNoCancel:
      return second ? QMessageBox::No : QMessageBox::Yes;
    case MessageBoxButtons::SaveDontSaveCancel:
      return second ? QMessageBox::Discard : QMessageBox::Save;
  }
  return QMessageBox::NoButton;
}

// The answer when the box was closed without pressing a button.
MessageBoxResult EscapeAnswer(MessageBoxButtons buttons) {
  switch (buttons) {
    case MessageBoxButtons::Ok:
      return MessageBoxResult::Ok;
    case MessageBoxButtons::YesNo:
      return MessageBoxResult::No;
    case MessageBoxButtons::OkCancel:
    case MessageBoxButtons::YesNoCancel:
    case MessageBoxButtons::SaveDontSaveCancel:
      return MessageBoxResult::Cancel;
  }
  return MessageBoxResult::Cancel;
}

}  // namespace

// Example: a title 250 pixels wide in the title font needs 360 pixels of window width.
int TitleBarWidth(const QString& title) {
  const QFontMetrics metrics(QFontDatabase::systemFont(QFontDatabase::TitleFont));
  return metrics.horizontalAdvance(title) + kTitleBarFrameAllowance;
}

MessageBoxResult QtMessageBox::Show(const std::string& text, const std::string& title,
                                    MessageBoxButtons buttons, MessageBoxIcon icon,
                                    MessageBoxDefault defaultButton) {
  // The cast fails when no application exists and when it is a QCoreApplication or
  // QGuiApplication, neither of which can show widgets.
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    std::string plain;
    for (char c : text)
      if (c != '\r') plain.push_back(c);
    std::cerr << (title.empty() ? std::string("Quillon Tools") : title) << ": " << plain
              << std::endl;
    return FirstButton(buttons);
  }
  QString message = QString::fromStdString(text);
  message.remove(QChar('\r'));
  QMessageBox box(IconOf(icon),
                  title.empty() ? QStringLiteral("Quillon Tools") : QString::fromStdString(title),
                  message, StandardButtonsOf(buttons), QApplication::activeWindow());
  box.setWindowModality(Qt::ApplicationModal);
  box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  // Plain text format keeps characters such as "<" from being read as rich text markup.
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(DefaultButtonOf(buttons, defaultButton));
  // Discard is the only one of these standard buttons that is relabelled; Qt's own label for it is
  // replaced with "Don't Save".
  if (QAbstractButton* discard = box.button(QMessageBox::Discard))
    discard->setText(QStringLiteral("Don't Save"));
  // The box sizes itself to its text and buttons; a spacer across its grid keeps it as wide as
  // its title needs.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    const QMargins margins = grid->contentsMargins();
    // Subtracts the grid's side margins so the box's outer width reaches the title width: for a
    // 310-pixel title width and margins of 11, the spacer is 288 wide.
    const int width = TitleBarWidth(box.windowTitle()) - margins.left() - margins.right();
    // Added as a new last row spanning every column, so it widens the box without moving the text
    // or the buttons.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
  box.exec();
  // When the box closes without a button, clickedButton is null and standardButton answers
  // NoButton, which takes the default branch.
  switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok:
      return MessageBoxResult::Ok;
    case QMessageBox::Cancel:
      return MessageBoxResult::Cancel;
    case QMessageBox::Yes:
    case QMessageBox::Save:
      return MessageBoxResult::Yes;
    case QMessageBox::No:
    case QMessageBox::Discard:
      return MessageBoxResult::No;
    default:
      return EscapeAnswer(buttons);
  }
}

}  // namespace platform
