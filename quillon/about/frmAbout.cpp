/*
 * Builds and runs the about box, a black dialog laid out in twips. It holds banner, inset and
 * corner pictures, an RTF description, version and contact labels, and three buttons.
 * CreateAboutBox stores the application before calling Load. Load then pins the window on top,
 * anchors the controls, styles the buttons and fills the description with the save count, and it
 * raises when there is no count. The two link labels and the inset picture are watched by an event
 * filter: it recolours the links while the mouse moves over them and opens the web page or the
 * mail address on a left-button release. Each handler runs inside RunProcedure under this module's
 * name, and closing the box by any route drops the stored application through Unload.
 */
#include "quillon/about/frmAbout.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <filesystem>
#include <utility>

#include "platform/framework/Application.h"
#include "platform/ui/Twips.h"
#include "quillon/dialogs/DialogParts.h"
#include "quillon/dialogs/RtfReader.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/errors/Version.h"
#include "quillon/extension/clsExtension.h"
#include "quillon/resources/Resources.h"
#include "quillon/util/MyGeneralOperations_Utilities.h"

namespace quillon {
namespace {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;

// The module name paired with each procedure name passed to RunProcedure.
constexpr const char* kModule = "frmAbout";
const QColor kLinkBlue(0, 0, 255);
const QColor kLinkRed(255, 0, 0);
// The background colour that Load sets on all three buttons through a style sheet.
const QColor kButtonBack(236, 231, 231);
// The largest value the registry query's buffer takes, in bytes.
constexpr std::size_t kRegistryBuffer = 1024;

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, const QFont& font) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setFont(font);
  return label;
}

QLabel* MakePicture(QWidget* parent, const char* name, AboutPicture which, int w, int h) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setPixmap(
      AboutPicturePixmap(which, platform::TwipsToPixels(w), platform::TwipsToPixels(h)));
  label->setScaledContents(true);
  return label;
}

void SetTextColour(QLabel& label, const QColor& colour) {
  QPalette palette = label.palette();
  palette.setColor(QPalette::WindowText, colour);
  label.setPalette(palette);
}

// The count the application's extension gives; nullopt when it has no Quillon extension.
std::optional<std::int32_t> ExtensionSaveCount(const std::shared_ptr<platform::Application>& app) {
  // Both a missing application and an application without a clsExtension under kExtensionUid give
  // nullopt.
  if (!app) return std::nullopt;
  auto extension = std::dynamic_pointer_cast<clsExtension>(app->FindExtension(kExtensionUid));
  if (!extension) return std::nullopt;
  return extension->GetNumTimesSaved();
}

}  // namespace

// Joins the three version constants with dots. For example, 2, 1 and 5 give "Version 2.1.5".
std::string AboutVersionCaption() {
  return "Version " + std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." +
         std::to_string(kVersionRevision);
}

// Assembles one RTF document: each piece is followed by CR LF, the save count goes into the trivia
// line, and the final brace closes the group opened by the first piece.
std::string AboutDescriptionRtf(std::int32_t numTimesSaved) {
  const char* const crlf = "\r\n";
  const std::string pieces[] = {
      R"({\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f0\fswiss\fprq2\fcharset0 Arial;}})",
      R"({\*\generator Msftedit 5.41.15.1507;}\viewkind4\uc1\pard\sa120\qc\b\f0\fs16 About Quillon Tools\b0\par)",
      R"(\pard\sa120 This extension includes a large suite of tools for calculating geometric attributes of vector features and for selecting and naming graphics.  All tools are available at the ArcView license level.\par)",
      R"(Among many other functions, this extension offers tools for calculating the true area and centroid of polygons as they lay on the sphere, thereby avoiding errors caused by projection distortions.  This extension also offers tools to calculate true lengths of polylines as they lie on the spheroid, using Vincenty\rquote s equations.  The manual thoroughly explains all algorithms used to calculate geometric attributes on the sphere and spheroid.\par)",
      R"(\pard This extension also includes a tool to create a new shapefile from within ArcMap, either by creating an empty shapefile or by converting graphics.\par)",
      R"(\par)",
      R"(Enjoy!\par)",
      std::string(kAuthorName) + R"( \par)",
      R"(\par)",
      R"(---------------------------------------------------\par)",
      R"(\b Document Trivia! \b0\par)",
      "This ArcMap document has been saved " + std::to_string(numTimesSaved) + R"( times...\par)",
  };
  std::string text;
  for (const std::string& piece : pieces) text += piece + crlf;
  return text + "}";
}

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
  using platform::PlaceInTwips;
  setObjectName(QStringLiteral("frmAbout"));
  setWindowIcon(DialogIcon());
  setSizeGripEnabled(false);
  QPalette back = palette();
  back.setColor(QPalette::Window, Qt::black);
  setPalette(back);
  // 7095 by 5430 twips comes to 473 by 362 pixels at 15 twips per pixel.
  resize(platform::TwipsToPixels(7095), platform::TwipsToPixels(5430));
  // The dialogs' font for every text without one of its own, whatever the desktop's font.
  setFont(DialogFont());
  // Mouse tracking lets mouseMoveEvent fire without a pressed button, which is what resets the
  // link colours when the pointer moves over the background.
  setMouseTracking(true);

  // In stacking order: pictures at the back, then text and buttons.
  imgSaguaro_ = MakePicture(this, "imgSaguaro", AboutPicture::Banner, 5940, 1605);
  // Each picture's pixmap is built at its twips size converted to pixels. 5940 by 1605 twips gives
  // a 396 by 107 pixel banner.
  PlaceInTwips(*imgSaguaro_, 465, 0, 5940, 1605);
  rtfAbout_ = new QTextEdit(this);
  rtfAbout_->setObjectName(QStringLiteral("rtfAbout"));
  rtfAbout_->setReadOnly(true);
  // The description box is read-only and sits between the banner and the inset picture.
  PlaceInTwips(*rtfAbout_, 105, 1575, 6900, 2370);
  imgBottomInset_ = MakePicture(this, "imgBottomInset", AboutPicture::BottomInset, 5415, 1365);
  PlaceInTwips(*imgBottomInset_, 75, 3990, 5415, 1365);

  const QFont sansBold = DialogFont(kDialogFamily, 8.25, true);
  const QFont trebuchet = DialogFont("Trebuchet MS");
  lblVersion_ = MakeLabel(this, "lblVersion", QStringLiteral("Version"), sansBold);
  SetTextColour(*lblVersion_, Qt::black);
  PlaceInTwips(*lblVersion_, 375, 4200, 705, 195);
  lblProductTitle_ = MakeLabel(this, "lblProductTitle", QStringLiteral("Quillon Tools"), sansBold);
  PlaceInTwips(*lblProductTitle_, 375, 4455, 2565, 195);
  lblProductLink_ =
      MakeLabel(this, "lblProductLink", QString::fromLatin1(kProductWebPage), trebuchet);
  SetTextColour(*lblProductLink_, kLinkBlue);
  PlaceInTwips(*lblProductLink_, 675, 4665, 4410, 240);
  lblContactUs_ = MakeLabel(this, "lblContactUs", QStringLiteral("Contact:"), sansBold);
  PlaceInTwips(*lblContactUs_, 375, 4935, 735, 195);
  lblAuthorLink_ =
      MakeLabel(this, "lblAuthorLink",
                QStringLiteral("%1  <%2>")
                    .arg(QString::fromLatin1(kAuthorName), QString::fromLatin1(kAuthorMail)),
                trebuchet);
  PlaceInTwips(*lblAuthorLink_, 1440, 4920, 2670, 240);
  // Each label keeps its twips height but takes the width its text needs, so a caption is neither
  // clipped nor padded to the designed width.
  for (QLabel* label :
       {lblVersion_, lblProductTitle_, lblProductLink_, lblContactUs_, lblAuthorLink_})
    label->resize(label->sizeHint().width(), label->height());

  // The buttons carry the box's 8.25-point font too (MakeButton gives it): in the platform's
  // larger default font their captions fill the 83-pixel buttons edge to edge, right beside the
  // inset picture.
  cmdOK_ = MakeButton(this, "cmdOK", "Close");
  // 1245 by 345 twips gives 83 by 23 pixel buttons.
  PlaceInTwips(*cmdOK_, 5655, 4065, 1245, 345);
  cmdSysInfo_ = MakeButton(this, "cmdSysInfo", "&System Info...");
  PlaceInTwips(*cmdSysInfo_, 5670, 4515, 1245, 345);
  cmdManual_ = MakeButton(this, "cmdManual", "Open Manual");
  PlaceInTwips(*cmdManual_, 5670, 4965, 1245, 345);
  imgCornerBars_ = MakePicture(this, "imgCornerBars", AboutPicture::CornerBars, 225, 225);
  PlaceInTwips(*imgCornerBars_, 6870, 5205, 225, 225);

  // These three controls get mouse tracking and this dialog as their event filter, so moves over
  // them reach eventFilter without a pressed button.
  for (QWidget* watched :
       std::initializer_list<QWidget*>{imgBottomInset_, lblProductLink_, lblAuthorLink_}) {
    watched->setMouseTracking(true);
    watched->installEventFilter(this);
  }

  connect(cmdOK_, &QPushButton::clicked, this, [this] {
    // Close rejects the dialog. reject then goes through done, which runs Unload.
    RunProcedure({"cmdOK_Click", kModule, Role::Top}, [&] { reject(); });
  });
  connect(cmdSysInfo_, &QPushButton::clicked, this, [this] {
    RunProcedure({"cmdSysInfo_Click", kModule, Role::Top}, [&] { StartSysInfo(); });
  });
  connect(cmdManual_, &QPushButton::clicked, this, [this] {
    RunProcedure({"cmdManual_Click", kModule, Role::Top}, [&] {
      // The manual is opened by its file name, relative to the extension library folder of the
      // stored application.
      MyGeneralOperations::OpenDoc(platform::ServicesOf(application_), kManualFileName,
                                   ExtensionLibraryFolder(application_));
    });
  });
}

// The anchors are given a null form, so they keep no pointer to this dialog once it is gone.
frmAbout::~frmAbout() { anchors_.SetForm(nullptr); }

void frmAbout::SetArcApplication(std::shared_ptr<platform::Application> application) {
  // The application is kept from here until Unload drops it.
  RunProcedure({"ArcApplication", kModule, Role::Top},
               [&] { application_ = std::move(application); });
}

void frmAbout::Load(std::optional<std::int32_t> numTimesSaved) {
  RunProcedure({"Form_Load", kModule, Role::Top}, [&] {
    // Keeps the box above the other windows without changing its position, size or visibility.
    platform::MakeTopmost(*this);

    using enum AnchorTypes;
    // Each control gets a pair of anchor types, passed to SetAnchors in order. The buttons and the
    // corner picture share one pair, the labels and the inset share another, and the description
    // and the banner each have their own.
    const std::pair<QWidget*, std::pair<AnchorTypes, AnchorTypes>> anchoring[] = {
        {cmdOK_, {enumSizeEnd, enumSizeEnd}},
        {cmdSysInfo_, {enumSizeEnd, enumSizeEnd}},
        {cmdManual_, {enumSizeEnd, enumSizeEnd}},
        {lblVersion_, {enumStartSize, enumSizeEnd}},
        {lblContactUs_, {enumStartSize, enumSizeEnd}},
        {lblAuthorLink_, {enumStartSize, enumSizeEnd}},
        {lblProductTitle_, {enumStartSize, enumSizeEnd}},
        {lblProductLink_, {enumStartSize, enumSizeEnd}},
        {rtfAbout_, {enumStartEnd, enumStartEnd}},
        {imgSaguaro_, {enumSize, enumStartSize}},
        {imgBottomInset_, {enumStartSize, enumSizeEnd}},
        {imgCornerBars_, {enumSizeEnd, enumSizeEnd}},
    };
    for (const auto& [control, types] : anchoring)
      anchors_.Item(control).SetAnchors(types.first, types.second);
    // The form is attached only after every control listed above has its anchors.
    anchors_.SetForm(this);

    // authorNormal_ is the resting colour of the author link that the hover handlers restore. It
    // is first set here, so the recolouring relies on Load having run.
    authorNormal_ = QColor(0, 64, 0);
    SetTextColour(*lblAuthorLink_, authorNormal_);
    for (QPushButton* button : {cmdOK_, cmdSysInfo_, cmdManual_})
      button->setStyleSheet(QStringLiteral("background-color: rgb(%1, %2, %3);")
                                .arg(kButtonBack.red())
                                .arg(kButtonBack.green())
                                .arg(kButtonBack.blue()));
    setWindowTitle(QString::fromLatin1(kAboutCaption));
    lblVersion_->setText(QString::fromStdString(AboutVersionCaption()));
    // The label is resized again after the full version caption replaces the placeholder
    // "Version", so the longer text fits.
    lblVersion_->resize(lblVersion_->sizeHint().width(), lblVersion_->height());

    // This check runs after the window is pinned, anchored, styled and captioned. A missing count
    // raises inside RunProcedure and leaves the description empty.
    if (!numTimesSaved)
      platform::Raise(platform::ErrorNumber::ObjectNotSet,
                      "Object variable not set: the Quillon Tools extension was not found.");
    // The RTF is read into the text edit's document, and the cursor is moved to the start so the
    // view opens at the top.
    ReadRtf(AboutDescriptionRtf(*numTimesSaved), *rtfAbout_->document());
    rtfAbout_->moveCursor(QTextCursor::Start);
    lblProductLink_->setCursor(LinkCursor());
    lblAuthorLink_->setCursor(LinkCursor());
  });
}

void frmAbout::SetLinkColours(const QColor& product, const QColor& author) {
  SetTextColour(*lblProductLink_, product);
  SetTextColour(*lblAuthorLink_, author);
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
  // Mouse events of the three watched controls end there: they do not pass on to the box,
  // whose own mouse move would set the colours back.
  const bool watchedControl =
      watched == imgBottomInset_ || watched == lblProductLink_ || watched == lblAuthorLink_;
  // A move over the inset puts both links back to their resting colours. A move over the product
  // link turns it red. A move over the author link turns the author link red and the product link
  // blue.
  if (event->type() == QEvent::MouseMove) {
    if (watched == imgBottomInset_) {
      RunProcedure({"imgBottomInset_MouseMove", kModule, Role::Top},
                   [&] { SetLinkColours(kLinkBlue, authorNormal_); });
    } else if (watched == lblProductLink_) {
      RunProcedure({"lblProductLink_MouseMove", kModule, Role::Top},
                   [&] { SetLinkColours(kLinkRed, authorNormal_); });
    } else if (watched == lblAuthorLink_) {
      RunProcedure({"lblAuthorLink_MouseMove", kModule, Role::Top},
                   [&] { SetLinkColours(kLinkBlue, kLinkRed); });
    }
  } else if (event->type() == QEvent::MouseButtonRelease &&
             static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    // The links act on a left-button release, not on a press. The product link opens the web page,
    // and the author link opens a mailto: address.
    if (watched == lblProductLink_) {
      RunProcedure({"lblProductLink_Click", kModule, Role::Top},
                   [&] { platform::ServicesOf(application_).OpenDocument(kProductWebPage, ""); });
    } else if (watched == lblAuthorLink_) {
      RunProcedure({"lblAuthorLink_Click", kModule, Role::Top}, [&] {
        platform::ServicesOf(application_).OpenDocument(std::string("mailto:") + kAuthorMail, "");
      });
    }
  }
  if (watchedControl &&
      (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress ||
       event->type() == QEvent::MouseButtonRelease))
    return true;
  // Events that are not mouse events of the three watched controls, and all events of other
  // objects, get the default handling.
  return QDialog::eventFilter(watched, event);
}

void frmAbout::mouseMoveEvent(QMouseEvent* event) {
  // Only moves over the box's own background count; moves that other controls pass on do not.
  if (childAt(event->position().toPoint()) == nullptr)
    RunProcedure({"Form_MouseMove", kModule, Role::Top},
                 [&] { SetLinkColours(kLinkBlue, authorNormal_); });
  // The event is passed on whether or not the colours were reset.
  QDialog::mouseMoveEvent(event);
}

void frmAbout::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // The background picture is scaled to the current size on each paint and drawn before the
  // children paint over it.
  painter.drawPixmap(rect(), AboutPicturePixmap(AboutPicture::Background, width(), height()));
  QDialog::paintEvent(event);
}

// Each way of closing goes through done, since accept and reject both call it, so Unload runs
// before exec returns.
void frmAbout::done(int result) {
  Unload();
  QDialog::done(result);
}

void frmAbout::Unload() {
  // Once closed, the box holds no reference to the application.
  RunProcedure({"Form_Unload", kModule, Role::Top}, [&] { application_.reset(); });
}

void frmAbout::StartSysInfo() {
  // Reports nothing: every failure ends in the message.
  try {
    std::string program;
    std::string found;
    // The first registry value gives the program path directly. Failing that, the second names a
    // folder, and MSINFO32.EXE in that folder is used only if it is a regular file. Filesystem
    // errors land in the error_code rather than being thrown.
    if (GetKeyValue(platform::RegistryRoot::LocalMachine, kMsInfoKey, "PATH", found)) {
      program = found;
    } else if (GetKeyValue(platform::RegistryRoot::LocalMachine, kMsInfoLocationKey, "MSINFO",
                           found)) {
      const std::string candidate = found + "/MSINFO32.EXE";
      std::error_code error;
      if (std::filesystem::is_regular_file(candidate, error)) program = candidate;
    }
    if (!program.empty()) {
      // A successful start returns without a message. An empty program, a failed start or any
      // exception falls through to the "unavailable" message.
      if (platform::ServicesOf(application_).StartProgram(program)) return;
    }
  } catch (...) {
  }
  platform::ServicesOf(application_)
      .ShowMessage(kSysInfoUnavailable, "", platform::MessageBoxButtons::Ok,
                   platform::MessageBoxIcon::None);
}

// The store's text stands for the value's raw data: a text whose data ends in a code 0 has it
// cut off, other data stays whole; data of zero length is a reported failure; data longer
// than the 1024-byte buffer fails quietly. A long value is given as its decimal digits.
bool frmAbout::GetKeyValue(platform::RegistryRoot keyRoot, const std::string& keyName,
                           const std::string& subKeyRef, std::string& keyVal) {
  return RunProcedure({"GetKeyValue", kModule, Role::Top}, false, [&] {
    const platform::Registry& registry = platform::Registry::Instance();
    std::optional<platform::RegistryValue> value;
    // A missing key and a missing value both end with keyVal cleared and an answer of false.
    if (registry.KeyExists(keyRoot, keyName))
      value = registry.TryGetValue(keyRoot, keyName, subKeyRef);
    if (!value) {
      keyVal.clear();
      return false;
    }
    // A 32-bit number is given as its decimal digits. For example, -1 becomes "-1".
    if (const auto* number = std::get_if<std::int32_t>(&*value)) {
      keyVal = std::to_string(*number);
      return true;
    }
    const std::string& data = std::get<std::string>(*value);
    // The size counts every byte, including a trailing code 0. Data of 1025 bytes fails quietly,
    // while 1024 bytes passes.
    if (data.size() > kRegistryBuffer) {
      keyVal.clear();
      return false;
    }
    if (data.empty()) {
      keyVal.clear();
      platform::Raise(platform::ErrorNumber::InvalidArgument,
                      "Invalid procedure call or argument: the registry value " + subKeyRef +
                          " holds no data.");
    }
    // At most one trailing code 0 is removed. Four bytes "abc" plus a 0 become "abc", and data
    // without a final 0 is kept whole.
    keyVal = data.back() == '\0' ? data.substr(0, data.size() - 1) : data;
    return true;
  });
}

std::unique_ptr<frmAbout> CreateAboutBox(std::shared_ptr<platform::Application> application,
                                         std::optional<std::int32_t> numTimesSaved) {
  // The box has no parent, so it is a top-level window.
  auto box = std::make_unique<frmAbout>();
  box->SetArcApplication(std::move(application));
  // The application is stored before Load runs, so the controls already have it by the time they
  // can be used.
  box->Load(numTimesSaved);
  return box;
}

void ShowAboutBox(std::shared_ptr<platform::Application> application,
                  std::optional<std::int32_t> numTimesSaved) {
  std::unique_ptr<frmAbout> box = CreateAboutBox(std::move(application), numTimesSaved);
  // The frame is centred on the primary screen's available area. With no primary screen, the box
  // keeps its position.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = box->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    box->move(frame.topLeft());
  }
  // exec runs modally, and the unique_ptr destroys the box when this function returns.
  box->exec();
}

void ShowAboutBox(std::shared_ptr<platform::Application> application) {
  // The count is read under the same Form_Load procedure name. A nullopt count later makes Load
  // raise ObjectNotSet.
  const std::optional<std::int32_t> count =
      RunProcedure({"Form_Load", kModule, Role::Top}, std::nullopt,
                   [&] { return ExtensionSaveCount(application); });
  ShowAboutBox(std::move(application), count);
}

}  // namespace quillon
