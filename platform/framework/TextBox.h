// A single-line text box as the key filters see it: its text, its caret position and the
// length of its selection.
//
// SelStart is the caret position (the start of the selection) counted in bytes of the UTF-8
// text, 0 to the text's length; for ASCII text, bytes are characters. SelLength is the length
// of the selected text in the same bytes, 0 when nothing is selected; the selection runs from
// SelStart over SelLength bytes. SetSelStart clamps to the text and leaves nothing selected.
// SetText replaces the text; where the caret ends is the face's business (nothing is selected
// after it), so a caller that cares sets it afterwards.
//
// MemoryTextBox keeps both in memory (tests and code without a window); QtTextBox.h adapts a
// QLineEdit.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

namespace platform {

class TextBox {
 public:
  virtual ~TextBox() = default;
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& text) = 0;
  virtual std::int32_t SelStart() const = 0;
  virtual void SetSelStart(std::int32_t position) = 0;
  virtual std::int32_t SelLength() const = 0;
};

class MemoryTextBox : public TextBox {
 public:
  MemoryTextBox() = default;
  MemoryTextBox(std::string text, std::int32_t selStart, std::int32_t selLength = 0)
      : text_(std::move(text)) {
    SetSelStart(selStart);
    selLength_ = std::clamp(selLength, 0, static_cast<std::int32_t>(text_.size()) - selStart_);
  }
  std::string Text() const override { return text_; }
  // Puts the caret at the start, as a text box does when its text is set.
  void SetText(const std::string& text) override {
    text_ = text;
    selStart_ = 0;
    selLength_ = 0;
  }
  std::int32_t SelStart() const override { return selStart_; }
  void SetSelStart(std::int32_t position) override {
    selStart_ = std::clamp(position, 0, static_cast<std::int32_t>(text_.size()));
    selLength_ = 0;
  }
  std::int32_t SelLength() const override { return selLength_; }

 private:
  std::string text_;
  std::int32_t selStart_ = 0;
  std::int32_t selLength_ = 0;
};

}  // namespace platform
