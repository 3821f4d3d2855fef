// The Qt face of the message box service: a modal, topmost QMessageBox with the requested
// buttons and icon over the active window, Enter pressing the requested default button (the
// first, or the second: Cancel, No, Don't Save). An empty title shows the application's name,
// "Quillon Tools".
//
// The answer is the button the user pressed. Closing the box without a button (Escape, the
// window's close box) answers Cancel where there is a Cancel button, No for Yes/No and Ok for
// a lone Ok. Without a QApplication (a program without windows) the message goes to standard
// error and is answered with the first button, as with no service installed.
#pragma once

#include "platform/framework/MessageBoxService.h"

namespace platform {

class QtMessageBox : public MessageBoxService {
 public:
  MessageBoxResult Show(const std::string& text, const std::string& title,
                        MessageBoxButtons buttons, MessageBoxIcon icon,
                        MessageBoxDefault defaultButton) override;
};

}  // namespace platform
