// frmMessageBox: the yes/no box. It shows a message of any length and answers through the
// extension's ShouldContinue: Yes sets it True, No sets it False, and closing the box in any
// other way (its close box) leaves it as it was, which the asker has set False: it counts as
// No.
//
// Layout: a resizable window (sizing border, minimise and maximise buttons, kept above other
// windows) with the default caption " Message" and a client area of 4680 by 3195 twips.
// Controls, by object name, in client twips (left, top, width, height), anchoring:
//   txtMessage     the message, multi-line, vertical scroll bar  -15, 0, 4695, 2805  StartEnd
//   cmdYes         "Yes"                                         1493, 2850, 825, 345 SizeEnd
//   cmdNo          "No", the default button (Enter)              2363, 2850, 825, 345 SizeEnd
//   imgCornerBars  15 by 15 pixel size grip                      4440, 2970, 225, 225 SizeEnd
// (the same anchoring on both axes). Escape does nothing.
//
// The constructor loads the box: topmost; placed with its outer frame centred across the
// screen and its centre at two thirds of the screen's height (MessageBoxTopLeft); the anchor
// list filled in the order cmdNo, cmdYes, imgCornerBars, txtMessage and handed the window.
// SetArcApplication keeps the application and its document and, the first time, finds the
// extension (kExtensionUid) and sets its ShouldContinue False. Without an extension, Yes and
// No report the failure (module "frmMessageBox") and the box stays open; its close box still
// closes it. Closing releases the application, the document and the extension.
//
// A caption set on the box widens it, if need be, to the width its title bar needs to show it
// whole (platform::TitleBarWidth), and places it again as on loading.
//
// AskYesNo is what an asker does: ShouldContinue False, the system beep, a new box with the
// application, message (CRLF line breaks) and caption, shown modally; the answer is the
// extension's ShouldContinue afterwards (false without an extension).
#pragma once

#include <QDialog>
#include <QPoint>
#include <memory>
#include <string>

#include "quillon/dialogs/Anchor.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace platform {
class Application;
class MapDocument;
}  // namespace platform

namespace quillon {

class clsExtension;

inline constexpr const char* kMessageBoxCaption = " Message";

// The top-left corner of a window of outer size windowWidth by windowHeight on a screen of
// screenWidth by screenHeight (one unit for all): left = screen width / 2 - window width / 2,
// top = screen height * 2 / 3 - window height / 2, rounded to whole units; then moved inside
// the screen where the window would stick out of it (right or bottom edge first, then the left
// and top edges win).
QPoint MessageBoxTopLeft(int screenWidth, int screenHeight, int windowWidth, int windowHeight);

class frmMessageBox : public QDialog {
 public:
  explicit frmMessageBox(QWidget* parent = nullptr);
  ~frmMessageBox() override;

  // ArcApplication (write-only in use): see the head of this file.
  void SetArcApplication(std::shared_ptr<platform::Application> theApplication);
  // The text of txtMessage; CRLF, LF or CR break lines.
  void SetMessage(const std::string& message);
  std::string Message() const;

  void cmdYes_Click();
  void cmdNo_Click();

  const AnchorObjectList& Anchors() const { return anchors_; }

 protected:
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

 private:
  void Load();
  void PlaceBox();
  void Unload();

  std::shared_ptr<platform::Application> application_;
  std::shared_ptr<platform::MapDocument> document_;
  std::shared_ptr<clsExtension> extension_;
  AnchorObjectList anchors_;
  QPlainTextEdit* txtMessage_ = nullptr;
  QPushButton* cmdYes_ = nullptr;
  QPushButton* cmdNo_ = nullptr;
  QLabel* imgCornerBars_ = nullptr;
};

// Asks message with the caption; true for Yes (see the head of this file).
bool AskYesNo(const std::shared_ptr<platform::Application>& application, const std::string& message,
              const std::string& caption);

}  // namespace quillon
