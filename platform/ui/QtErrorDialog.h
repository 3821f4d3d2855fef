// The Qt face of the error dialog: a plain message window that shows the whole report text
// (tabs kept, CRLF line ends shown as line breaks) in a read-only, selectable text area.
#pragma once

#include "platform/framework/ErrorDialog.h"

namespace platform {

class QtErrorDialog : public ErrorDialog {
 public:
  void SetText(const std::string& text) override { text_ = text; }
  void Show(bool modal) override;

 private:
  std::string text_;
};

}  // namespace platform
