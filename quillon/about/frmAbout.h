// frmAbout: the about box. It shows the library's version, a rich-text description of the
// extension that ends with how many times the open document has been saved with the
// extension, a link to the product's web page, the author's mail address, and three buttons:
// "Close" (also Esc), "&System Info..." and "Open Manual".
//
// Layout: the window's client area is 7095 by 5430 twips and every control is placed at its
// left, top, width and height in twips (platform/ui/Twips.h, 15 twips per pixel); the controls
// carry their names as object names (cmdOK, rtfAbout, lblVersion, ...).
// Load (done by CreateAboutBox before the box is shown) makes the box topmost, anchors the
// controls (quillon/dialogs/Anchor.h) so that they follow when the user resizes the box,
// sets the colours, the caption " About Quillon Tools:" and "Version 2.1.85", then reads the
// save count N and fills the description (AboutDescriptionRtf) and gives the two link labels
// the link cursor. Without a count (no extension), load reports the failure and stops after
// the version label: the description stays empty and the links keep the ordinary pointer.
//
// Mouse moves colour the links: over the background or the inset picture the product link
// is blue and the author link its normal RGB(0, 64, 0); over the product link it turns red;
// over the author link the author link turns red and the product link blue. Other controls
// leave the colours as they are. Clicks on the links open the product page and a "mailto:"
// address through the application's shell service; "Open Manual" opens "Quillon_Manual.pdf" in
// the extension's library folder through MyGeneralOperations::OpenDoc.
//
// "&System Info..." (StartSysInfo) reads the program from the registry store: HKEY_LOCAL_MACHINE
// "SOFTWARE\Microsoft\Shared Tools\MSINFO" value "PATH" is started as it is; else
// "SOFTWARE\Microsoft\Shared Tools Location" value "MSINFO" names a folder in which "MSINFO32.EXE"
// must exist (joined with "/" on this platform); the program is started through the application's
// shell service. When neither gives a program, or starting it fails, the message "System
// Information Is Unavailable At This Time" is shown (OK, no title of its own).
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/framework/Registry.h"
#include "quillon/dialogs/Anchor.h"
#include "quillon/dialogs/DialogParts.h"

class QLabel;
class QPushButton;
class QTextEdit;

namespace platform {
class Application;
}

namespace quillon {

inline constexpr const char* kAboutCaption = " About Quillon Tools:";
inline constexpr const char* kProductWebPage = "https://quillon-tools.example.org/";
inline constexpr const char* kAuthorName = "Tarkwell Geospatial";
// Short enough that "name  <address>" fits inside the inset picture on one line.
inline constexpr const char* kAuthorMail = "quillon@example.org";
inline constexpr const char* kSysInfoUnavailable = "System Information Is Unavailable At This Time";
inline constexpr const char* kMsInfoKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
inline constexpr const char* kMsInfoLocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";

// "Version " and the library's major.minor.revision: "Version 2.1.85".
std::string AboutVersionCaption();
// The description: twelve pieces, each followed by CRLF, then "}"; the last piece tells the
// document's save count.
std::string AboutDescriptionRtf(std::int32_t numTimesSaved);

class frmAbout : public QDialog {
 public:
  explicit frmAbout(QWidget* parent = nullptr);
  ~frmAbout() override;

  // ArcApplication: the application the box belongs to.
  void SetArcApplication(std::shared_ptr<platform::Application> application);
  // The load handler (see the head of this file); numTimesSaved is the extension's count,
  // nullopt when no extension was found.
  void Load(std::optional<std::int32_t> numTimesSaved);

  void StartSysInfo();
  // Reads one registry value as text into keyVal (see frmAbout.cpp); false on failure, with
  // keyVal emptied.
  static bool GetKeyValue(platform::RegistryRoot keyRoot, const std::string& keyName,
                          const std::string& subKeyRef, std::string& keyVal);

  const AnchorObjectList& Anchors() const { return anchors_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void done(int result) override;

 private:
  void SetLinkColours(const QColor& product, const QColor& author);
  void Unload();

  std::shared_ptr<platform::Application> application_;
  AnchorObjectList anchors_;
  QColor authorNormal_;
  QLabel* imgSaguaro_ = nullptr;
  QTextEdit* rtfAbout_ = nullptr;
  QLabel* imgBottomInset_ = nullptr;
  QLabel* lblVersion_ = nullptr;
  QLabel* lblProductTitle_ = nullptr;
  QLabel* lblProductLink_ = nullptr;
  QLabel* lblContactUs_ = nullptr;
  QLabel* lblAuthorLink_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  QPushButton* cmdSysInfo_ = nullptr;
  QPushButton* cmdManual_ = nullptr;
  QLabel* imgCornerBars_ = nullptr;
};

// A loaded about box, not shown: numTimesSaved as the extension gives it (nullopt: none).
std::unique_ptr<frmAbout> CreateAboutBox(std::shared_ptr<platform::Application> application,
                                         std::optional<std::int32_t> numTimesSaved);
// Creates the box, centres it on the screen and shows it modally; returns when it is closed.
void ShowAboutBox(std::shared_ptr<platform::Application> application,
                  std::optional<std::int32_t> numTimesSaved);
// The same with the count read from the application's Quillon extension (GetNumTimesSaved of
// clsExtension); an application without one gives a box without a description.
void ShowAboutBox(std::shared_ptr<platform::Application> application);

}  // namespace quillon
