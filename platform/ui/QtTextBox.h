// TextBox over a QLineEdit. The line edit counts its cursor in UTF-16 units; SelStart,
// SelLength and SetSelStart convert to and from bytes of the UTF-8 text (a position inside a
// character goes to the character's end).
#pragma once

#include <QLineEdit>
#include <QPointer>

#include "platform/framework/TextBox.h"

namespace platform {

class QtTextBox : public TextBox {
 public:
  // The line edit must outlive its use through this adapter; after it is destroyed the
  // adapter reads an empty text and ignores writes.
  explicit QtTextBox(QLineEdit& lineEdit) : lineEdit_(&lineEdit) {}
  std::string Text() const override;
  void SetText(const std::string& text) override;
  std::int32_t SelStart() const override;
  void SetSelStart(std::int32_t position) override;
  std::int32_t SelLength() const override;

 private:
  QPointer<QLineEdit> lineEdit_;
};

}  // namespace platform
