/*
 * Builds the yes/no box and turns a click into the extension's ShouldContinue flag, which the
 * asker reads once the modal loop ends. The constructor lays out the controls in twips and then
 * runs Load, which places the box and fills the anchor list. SetArcApplication attaches the
 * application, its document and the extension; Yes and No write the flag and close. done runs
 * Unload before Qt ends exec, so every way of closing drops the three references.
 */
#include "quillon/dialogs/frmMessageBox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "platform/core/Error.h"
#include "platform/framework/Application.h"
#include "platform/ui/QtMessageBox.h"
#include "platform/ui/Twips.h"
#include "quillon/dialogs/DialogParts.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/extension/clsExtension.h"

namespace quillon {
namespace {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;

constexpr const char* kModule = "frmMessageBox";

clsExtension& RequireExtension(const std::shared_ptr<clsExtension>& extension) {
  return *platform::RequireObject(extension, "the Quillon Tools extension was not found.");
}

}  // namespace

// Example: a 1920 by 1080 screen and a 400 by 300 window give left 960 - 200 = 760 and top 720 -
// 150 = 570, both already inside; an odd width of 401 gives 759.5, which std::lround rounds away
// from zero to 760.
QPoint MessageBoxTopLeft(int screenWidth, int screenHeight, int windowWidth, int windowHeight) {
  const double left = screenWidth / 2.0 - windowWidth / 2.0;
  const double top = screenHeight * 2.0 / 3.0 - windowHeight / 2.0;
  int x = static_cast<int>(std::lround(left));
  int y = static_cast<int>(std::lround(top));
  // The upper bound comes first and 0 last, so a window larger than the screen lands at 0: screen
  // height 600 and window 700 give 400 - 350 = 50, then min(50, -100) = -100, then max(0, -100) =
  // 0.
  x = std::max(0, std::min(x, screenWidth - windowWidth));
  y = std::max(0, std::min(y, screenHeight - windowHeight));
  return QPoint(x, y);
}

frmMessageBox::frmMessageBox(QWidget* parent) : QDialog(parent) {
  using platform::PlaceInTwips;
  SetUpResizableDialog(*this, "frmMessageBox", kMessageBoxCaption, 4680, 3195);

  txtMessage_ = new QPlainTextEdit(QStringLiteral("Text1"), this);
  txtMessage_->setObjectName(QStringLiteral("txtMessage"));
  txtMessage_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtMessage_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  PlaceInTwips(*txtMessage_, -15, 0, 4695, 2805);

  cmdYes_ = MakeButton(this, "cmdYes", "Yes");
  PlaceInTwips(*cmdYes_, 1493, 2850, 825, 345);
  cmdNo_ = MakeButton(this, "cmdNo", "No");
  cmdNo_->setDefault(true);
  PlaceInTwips(*cmdNo_, 2363, 2850, 825, 345);

  imgCornerBars_ = MakeCornerBars(this);
  PlaceInTwips(*imgCornerBars_, 4440, 2970, 225, 225);

  connect(cmdYes_, &QPushButton::clicked, this, [this] { cmdYes_Click(); });
  connect(cmdNo_, &QPushButton::clicked, this, [this] { cmdNo_Click(); });

  Load();
}

frmMessageBox::~frmMessageBox() { anchors_.SetForm(nullptr); }

void frmMessageBox::Load() {
  RunProcedure({"Form_Load", kModule, Role::Top}, [&] {
    platform::MakeTopmost(*this);
    PlaceBox();
    using enum AnchorTypes;
    anchors_.Item(cmdNo_).SetAnchors(enumSizeEnd, enumSizeEnd);
    anchors_.Item(cmdYes_).SetAnchors(enumSizeEnd, enumSizeEnd);
    anchors_.Item(imgCornerBars_).SetAnchors(enumSizeEnd, enumSizeEnd);
    anchors_.Item(txtMessage_).SetAnchors(enumStartEnd, enumStartEnd);
    anchors_.SetForm(this);
  });
}

void frmMessageBox::PlaceBox() {
  // Without a primary screen the box keeps the position Qt gave it. The full screen geometry is
  // used, not the available area, and the result is offset by its corner because MessageBoxTopLeft
  // works relative to the screen.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    const QRect frame = frameGeometry();
    move(area.topLeft() +
         MessageBoxTopLeft(area.width(), area.height(), frame.width(), frame.height()));
  }
}

void frmMessageBox::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::WindowTitleChange) return;
  // frameExtra is the border's width, so needed is a client width: a title bar width of 500 with a
  // 16-pixel border asks for 484. The box only widens here, never narrows.
  const int frameExtra = frameGeometry().width() - width();
  const int needed = platform::TitleBarWidth(windowTitle()) - frameExtra;
  if (width() >= needed) return;
  resize(needed, height());
  PlaceBox();
}

void frmMessageBox::SetArcApplication(std::shared_ptr<platform::Application> theApplication) {
  RunProcedure({"ArcApplication", kModule, Role::Top}, [&] {
    application_ = std::move(theApplication);
    // A null application clears the document too, but an extension found earlier is kept, so only
    // the first call that finds one looks it up.
    document_ = application_ ? application_->Document() : nullptr;
    if (!extension_ && application_) {
      extension_ =
          std::dynamic_pointer_cast<clsExtension>(application_->FindExtension(kExtensionUid));
      if (extension_) extension_->SetShouldContinue(false);
    }
  });
}

void frmMessageBox::SetMessage(const std::string& message) {
  QString text = QString::fromStdString(message);
  // CRLF must become LF before lone CRs are replaced; the other order would turn each CRLF into
  // two line breaks.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QChar('\r'), QChar('\n'));
  txtMessage_->setPlainText(text);
}

std::string frmMessageBox::Message() const {
  return txtMessage_->toPlainText().replace(QChar('\n'), QStringLiteral("\r\n")).toStdString();
}

void frmMessageBox::cmdYes_Click() {
  RunProcedure({"cmdYes_Click", kModule, Role::Top}, [&] {
    // The flag is written before accept, so it holds the answer when exec returns; if
    // RequireExtension throws, accept is skipped and the box stays open.
    RequireExtension(extension_).SetShouldContinue(true);
    accept();
  });
}

void frmMessageBox::cmdNo_Click() {
  RunProcedure({"cmdNo_Click", kModule, Role::Top}, [&] {
    RequireExtension(extension_).SetShouldContinue(false);
    reject();
  });
}

void frmMessageBox::keyPressEvent(QKeyEvent* event) {
  // No button has the cancel role: Escape does nothing.
  if (IgnoreEscape(event)) return;
  QDialog::keyPressEvent(event);
}

void frmMessageBox::done(int result) {
  // Unload comes before the base done, which ends exec, so the references are gone before the
  // caller continues.
  Unload();
  QDialog::done(result);
}

void frmMessageBox::Unload() {
  RunProcedure({"Form_Unload", kModule, Role::Top}, [&] {
    document_.reset();
    application_.reset();
    extension_.reset();
  });
}

bool AskYesNo(const std::shared_ptr<platform::Application>& application, const std::string& message,
              const std::string& caption) {
  // Declared outside the body so it outlives the box and can still be read after the box's Unload
  // has released its own copy.
  std::shared_ptr<clsExtension> extension;
  RunProcedure({"AskYesNo", kModule, Role::Top}, [&] {
    if (application)
      extension =
          std::dynamic_pointer_cast<clsExtension>(application->FindExtension(kExtensionUid));
    if (extension) extension->SetShouldContinue(false);
    QApplication::beep();
    frmMessageBox box;
    box.SetArcApplication(application);
    box.SetMessage(message);
    box.setWindowTitle(QString::fromStdString(caption));
    box.exec();
  });
  // Also reached after a failure reported inside the body; without an application or an extension
  // the answer is false.
  return extension ? extension->ShouldContinue() : false;
}

}  // namespace quillon
