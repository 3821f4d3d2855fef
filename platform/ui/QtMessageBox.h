// The Qt face of the message box service: a modal, topmost QMessageBox with the requested
// buttons and icon over the active window, at least as wide as its title needs, Enter pressing
// the requested default button (the first, or the second: Cancel, No, Don't Save). An empty
// title shows the application's name, "Quillon Tools".
//
// The answer is the button the user pressed. Closing the box without a button (Escape, the
// window's close box) answers Cancel where there is a Cancel button, No for Yes/No and Ok for
// a lone Ok. Without a QApplication (a program without windows) the message goes to standard
// error and is answered with the first button, as with no service installed.
//
// TitleBarWidth is the outer width a window needs to show a title whole in its title bar: the
// title's advance in the system's title font plus kTitleBarFrameAllowance for the window icon,
// the minimise, maximise and close buttons and the gaps between them. The box widens to it.
#pragma once

#include <QString>

#include "platform/framework/MessageBoxService.h"

namespace platform {

// Pixels of a title bar beside its title (icon and three buttons).
inline constexpr int kTitleBarFrameAllowance = 110;
int TitleBarWidth(const QString& title);

class QtMessageBox : public MessageBoxService {
 public:
  MessageBoxResult Show(const std::string& text, const std::string& title,
                        MessageBoxButtons buttons, MessageBoxIcon icon,
                        MessageBoxDefault defaultButton) override;
};

}  // namespace platform
