// Parts the extension's small dialogs (the yes/no box and the report viewer) build alike.
//
// SetUpResizableDialog gives a dialog its object name and caption, the sizing border with
// minimise, maximise and close buttons, the extension's dialog icon, no Qt size grip (the
// dialogs draw their own corner bars), a client area of widthTwips by heightTwips and the
// dialogs' font (DialogFont), which every control without a font of its own shows. The controls
// are laid out in twips for that font; the desktop's font (a Qt window under X takes the one the
// desktop's settings name, 11 points under KDE, say) is wider, and its texts would run past them.
// DialogFont is the font a dialog names for a text: its family at its size (8.25 points unless
// said) and weight. None of the families the dialogs name ("MS Sans Serif", "Arial", "Trebuchet
// MS") comes with Linux, and the system's default sans serif is wider than all of them, so texts
// sized for those families would overflow their places. The font therefore asks for the named
// family first and then, in order, the families of DialogFontFallbacks(): Liberation Sans
// (Debian's fonts-liberation2, which the build scripts install) and Arimo, both with Arial's
// metrics and of the same proportions as MS Sans Serif, then DejaVu Sans Condensed and DejaVu
// Sans for a system that has neither. QFont::family() stays the named family.
// MakeButton makes a push button with its object name and caption in the dialogs' 8.25-point
// font; it is never an auto-default button (the dialog names its own default).
// MakeCornerBars makes the 15 by 15 pixel size grip picture "imgCornerBars", scaled to its place.
// MakeBoxFrame makes a plain boxed frame with its object name, drawn behind a group of controls.
// PlaceOnScreen moves a window so that it is centred across the primary screen and its top lies
// at one third of the screen's height less ownShare of its own frame's height (1/3: a third of
// the free height above it; 1/2: its centre a third of the way down); without a screen it stays.
// IgnoreEscape is the key filter of dialogs in which no button has the cancel role: true (the
// event accepted, nothing else done) for a plain Escape, false for every other key.
#pragma once

#include <QFont>
#include <QStringList>

class QDialog;
class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;
class QWidget;

namespace quillon {

// The manual that every dialog's Manual button opens, in the extension's library folder.
inline constexpr const char* kManualFileName = "Quillon_Manual.pdf";

// The family the dialogs name for their own texts and buttons.
inline constexpr const char* kDialogFamily = "MS Sans Serif";

QFont DialogFont(const char* family = kDialogFamily, double points = 8.25, bool bold = false);
const QStringList& DialogFontFallbacks();

void SetUpResizableDialog(QDialog& dialog, const char* name, const char* caption, int widthTwips,
                          int heightTwips);
// A fixed-size dialog: its object name and caption, a fixed border with a close box and no
// minimise or maximise button (a tool window, out of the taskbar), the dialog icon and font, and
// a client area of widthTwips by heightTwips.
void SetUpFixedDialog(QDialog& dialog, const char* name, const char* caption, int widthTwips,
                      int heightTwips);
QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption);
// Paints the control's background in the dialogs' grey, RGB(194, 194, 194).
void SetGreyBackground(QWidget& control);
QLabel* MakeCornerBars(QWidget* parent);
QFrame* MakeBoxFrame(QWidget* parent, const char* name);
void PlaceOnScreen(QWidget& window, double ownShare);
// Moves the window's frame to (left, top) on the primary screen (pixels from its corner), then
// as little as needed to bring it whole onto the screen's available area (its top left corner
// first, where it is larger than the area); without a screen it stays.
void PlaceOnScreenAt(QWidget& window, double left, double top);
// A window's place on the primary screen given as shares: its left edge at screenX of the
// screen's width less ownX of its frame's width, its top edge at screenY of the screen's height
// less ownY of its frame's height (both in pixels).
struct ScreenShares {
  double screenX, ownX, screenY, ownY;
};
// Moves the window there with PlaceOnScreenAt (so it is brought whole onto the screen); without
// a screen it stays.
void PlaceOnScreenByShares(QWidget& window, const ScreenShares& shares);
bool IgnoreEscape(QKeyEvent* event);

}  // namespace quillon
