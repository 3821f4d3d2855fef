/*
 * The common make-up of the extension's dialogs: window flags, icon, caption, size in twips and
 * the dialog font with its fallbacks. It also makes buttons, corner bars and box frames, and
 * places a top-level window on the primary screen. The setup functions act on a dialog already
 * built, and the controls are placed in twips to match its font. The placement functions read
 * frameGeometry at the moment they are called, so where the window lands depends on the size it
 * has at that moment.
 */
#include "quillon/dialogs/DialogParts.h"

#include <algorithm>

#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <cmath>

#include "platform/ui/Twips.h"
#include "quillon/resources/Resources.h"

namespace quillon {

const QStringList& DialogFontFallbacks() {
  // Built once, on the first call, and returned by reference; Qt tries these families in this
  // order after the named one.
  static const QStringList fallbacks = {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                        QStringLiteral("DejaVu Sans Condensed"),
                                        QStringLiteral("DejaVu Sans")};
  return fallbacks;
}

QFont DialogFont(const char* family, double points, bool bold) {
  QFont font;
  // The named family comes first so a system that has it uses it; the fallbacks follow in their
  // order.
  font.setFamilies(QStringList{QString::fromLatin1(family)} + DialogFontFallbacks());
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

void SetUpResizableDialog(QDialog& dialog, const char* name, const char* caption, int widthTwips,
                          int heightTwips) {
  dialog.setObjectName(QString::fromLatin1(name));
  // ORs the buttons into the flags the dialog already has. SetUpFixedDialog, by contrast, replaces
  // its flags outright.
  dialog.setWindowFlags(dialog.windowFlags() | Qt::WindowMinMaxButtonsHint |
                        Qt::WindowCloseButtonHint);
  dialog.setWindowIcon(DialogIcon());
  dialog.setWindowTitle(QString::fromLatin1(caption));
  dialog.setSizeGripEnabled(false);
  // This is only the starting size; unlike setFixedSize in SetUpFixedDialog, the user can still
  // resize the dialog.
  dialog.resize(platform::TwipsToPixels(widthTwips), platform::TwipsToPixels(heightTwips));
  // Set on the dialog so that child widgets without their own font inherit it through Qt's font
  // propagation.
  dialog.setFont(DialogFont());
}

void SetUpFixedDialog(QDialog& dialog, const char* name, const char* caption, int widthTwips,
                      int heightTwips) {
  dialog.setObjectName(QString::fromLatin1(name));
  dialog.setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
  dialog.setWindowTitle(QString::fromLatin1(caption));
  dialog.setWindowIcon(DialogIcon());
  dialog.setSizeGripEnabled(false);
  // setFixedSize sets minimum and maximum alike, so the border cannot resize the dialog.
  dialog.setFixedSize(platform::TwipsToPixels(widthTwips), platform::TwipsToPixels(heightTwips));
  dialog.setFont(DialogFont());
}

void SetGreyBackground(QWidget& control) {
  control.setAutoFillBackground(true);
  QPalette palette = control.palette();
  palette.setColor(QPalette::Window, QColor(194, 194, 194));
  control.setPalette(palette);
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromLatin1(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  // The dialogs' 8.25-point font (DialogFont): in the platform's larger default font a caption such
  // as "Copy to Clipboard" overflows its 100-pixel button.
  button->setFont(DialogFont());
  // A focused auto-default button in a QDialog would become the default and take Enter.
  button->setAutoDefault(false);
  return button;
}

QLabel* MakeCornerBars(QWidget* parent) {
  auto* corner = new QLabel(parent);
  corner->setObjectName(QStringLiteral("imgCornerBars"));
  // Asked for at 15 by 15 pixels; scaled contents stretch it to whatever size the label is later
  // given.
  corner->setPixmap(AboutPicturePixmap(AboutPicture::CornerBars, 15, 15));
  corner->setScaledContents(true);
  return corner;
}

bool IgnoreEscape(QKeyEvent* event) {
  // The modifiers must equal NoModifier exactly, so Shift+Escape returns false and is left to the
  // dialog's own handling.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    return true;
  }
  return false;
}

QFrame* MakeBoxFrame(QWidget* parent, const char* name) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QString::fromLatin1(name));
  frame->setFrameShape(QFrame::Box);
  frame->setFrameShadow(QFrame::Plain);
  return frame;
}

void PlaceOnScreen(QWidget& window, double ownShare) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->geometry();
  const QRect frame = window.frameGeometry();
  // On a 1920 by 1080 screen, a 400 by 300 frame with ownShare 0.5 gets left 960 - 200 = 760 and
  // top 360 - 150 = 210.
  const double left = area.width() / 2.0 - frame.width() / 2.0;
  const double top = area.height() / 3.0 - frame.height() * ownShare;
  window.move(area.left() + static_cast<int>(std::lround(left)),
              area.top() + static_cast<int>(std::lround(top)));
}

void PlaceOnScreenAt(QWidget& window, double left, double top) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QRect frame = window.frameGeometry();
  // left and top are measured from the full screen's corner, but the clamp below uses the
  // available area, which leaves out panels.
  int x = screen->geometry().left() + static_cast<int>(std::lround(left));
  int y = screen->geometry().top() + static_cast<int>(std::lround(top));
  // min first, then max. With an area from x 0 to 1919 and a 400-pixel frame, x 1700 becomes 1520.
  // A frame wider than the area ends at area.left().
  x = std::max(area.left(), std::min(x, area.right() + 1 - frame.width()));
  y = std::max(area.top(), std::min(y, area.bottom() + 1 - frame.height()));
  window.move(x, y);
}

void PlaceOnScreenByShares(QWidget& window, const ScreenShares& shares) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->geometry();
  const QRect frame = window.frameGeometry();
  // screenX 0.5 and ownX 0.5 centre the frame across the screen; screenY 0 and ownY 0 put its top
  // at the screen's top.
  PlaceOnScreenAt(window, area.width() * shares.screenX - frame.width() * shares.ownX,
                  area.height() * shares.screenY - frame.height() * shares.ownY);
}

}  // namespace quillon
