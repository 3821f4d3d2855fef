/*
 * Adapts a QLineEdit to the TextBox interface by converting its UTF-16 cursor and selection into
 * byte offsets of the UTF-8 text and back. Each method first checks the guarded pointer, so once
 * the line edit is destroyed, reads give empty text or 0 and writes do nothing.
 */
#include "platform/ui/QtTextBox.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <string_view>

#include "platform/core/Utf8.h"

namespace platform {

std::string QtTextBox::Text() const {
  return lineEdit_ ? lineEdit_->text().toStdString() : std::string();
}

void QtTextBox::SetText(const std::string& text) {
  if (lineEdit_) lineEdit_->setText(QString::fromStdString(text));
}

std::int32_t QtTextBox::SelStart() const {
  if (!lineEdit_) return 0;
  const QString text = lineEdit_->text();
  const qsizetype cursor =
      lineEdit_->hasSelectedText() ? lineEdit_->selectionStart() : lineEdit_->cursorPosition();
  // Counts the UTF-8 bytes of the text before the caret. For "é" followed by the caret, the UTF-16
  // position 1 becomes 2 bytes.
  return static_cast<std::int32_t>(text.left(cursor).toUtf8().size());
}

std::int32_t QtTextBox::SelLength() const {
  if (!lineEdit_ || !lineEdit_->hasSelectedText()) return 0;
  return static_cast<std::int32_t>(lineEdit_->selectedText().toUtf8().size());
}

void QtTextBox::SetSelStart(std::int32_t position) {
  if (!lineEdit_) return;
  const QByteArray utf8 = lineEdit_->text().toUtf8();
  const std::string_view bytes(utf8.constData(), static_cast<std::size_t>(utf8.size()));
  // Decode the bytes in front of the caret; a cut inside a character moves to its end.
  const std::size_t end =
      CodePointBoundaryAtOrAfter(bytes, static_cast<std::size_t>(std::max(position, 0)));
  // The byte prefix up to the boundary is decoded again, and the UTF-16 length of that QString
  // becomes the cursor position.
  lineEdit_->setCursorPosition(
      static_cast<int>(QString::fromUtf8(utf8.left(static_cast<qsizetype>(end))).size()));
}

}  // namespace platform
