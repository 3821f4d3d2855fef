// Parts the extension's small dialogs (the yes/no box and the report viewer) build alike.
//
// SetUpResizableDialog gives a dialog its designed object name and caption, the sizing border
// with minimise, maximise and close buttons, the extension's dialog icon, no Qt size grip (the
// dialogs draw their own corner bars) and a client area of widthTwips by heightTwips.
// MakeButton makes a push button with its designed name and caption in the dialogs' 8.25-point
// design font; it is never an auto-default button (the dialog names its own default).
// MakeCornerBars makes the 15 by 15 pixel size grip picture "imgCornerBars", scaled to its place.
// IgnoreEscape is the key step of dialogs in which no button has the cancel role: true (the
// event accepted, nothing else done) for a plain Escape, false for every other key.
#pragma once

class QDialog;
class QKeyEvent;
class QLabel;
class QPushButton;
class QWidget;

namespace quillon {

void SetUpResizableDialog(QDialog& dialog, const char* name, const char* caption, int widthTwips,
                          int heightTwips);
QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption);
QLabel* MakeCornerBars(QWidget* parent);
bool IgnoreEscape(QKeyEvent* event);

}  // namespace quillon
