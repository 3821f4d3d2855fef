// frmSpheroidOptions: the modal dialog " Spheroid Parameters:" in which the user picks the
// spheroid (a name and the semi-major and semi-minor axes, metres) that spherical and
// spheroidal measures are computed on: from the host's planetary list, the host's common earth
// list, the custom list of "spheroids.dat" in the library's folder (all three from
// Orvik_Functions::GetSpheroids, sorted by character codes), back to the spheroid it was
// opened with, or by typing the two axes ("Custom Spheroid"). frmSpheroidOptionsExt is the same
// dialog with a top area for planetocentric against planetographic latitudes and a help
// button; both share this class.
//
// Inputs come only through SetArcApplication (SpheroidDialogParams); answers go only to the
// extension: OK writes CurrentSpheroidCanceled False, CurrentSpheroidName, ...MajorAxis,
// ...MinorAxis (and, in the Ext dialog, ...Geocentric); the hand-over sets
// CurrentSpheroidCanceled True, so Cancel, Escape and the close box all count as cancel.
//
// Typed axis texts are read strictly ("." the decimal mark, no grouping); a text that is not a
// number, or empty, makes that axis −999. OK is enabled exactly when both working axes are
// greater than 0. On OK the working axes must make a sound spheroid (SpheroidAxes: the
// semi-minor axis not larger than the semi-major one): otherwise a message names the box
// ("Invalid Spheroid Parameter:"), the box takes the focus and the dialog stays open with
// nothing handed over. Keys typed into the axis boxes go through CheckNumericRealPositive; keys
// that produce no character (arrows, Delete, Enter, shortcuts) are not filtered.
//
// The custom list's label names the file the list is read from (its full path, shortened in the
// middle to fit, whole in the tooltip). Lines of that file the catalogue left out for their
// axes are named in one message ("Custom Spheroids Left Out:") when the dialog is handed over.
//
// Every handler is a top procedure of the dialog's module ("frmSpheroidOptions" or
// "frmSpheroidOptionsExt"): a failure is shown in the error dialog and the dialog stays in the
// state it reached. CheckOK is an inner procedure.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>

#include "quillon/dialogs/Anchor.h"
#include "quillon/dialogs/DialogParts.h"
#include "quillon/geodesy/Orvik_Functions.h"
#include "quillon/geodesy/SpheroidAxes.h"

class QComboBox;
class QFont;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform {
class Application;
class MapDocument;
}  // namespace platform

namespace quillon {

class clsExtension;

// What a caller hands to a spheroid dialog. Fields in the order of the parameter record: the
// running host, the extension, the spheroid in use and its two semi-axes.
struct SpheroidDialogParams {
  std::shared_ptr<platform::Application> application;  // the running host
  std::shared_ptr<clsExtension> extension;             // where the answer goes
  std::string name;                                    // the spheroid in use
  double semiMajorAxis = 0.0;                          // metres
  double semiMinorAxis = 0.0;                          // metres
};

inline constexpr const char* kSpheroidOptionsCaption = " Spheroid Parameters:";
inline constexpr const char* kCustomSpheroidName = "Custom Spheroid";
inline constexpr const char* kMissingSpheroidFileEntry = "<-- Missing 'spheroids.dat' file -->";
inline constexpr const char* kInvalidSpheroidTitle = "Invalid Spheroid Parameter:";
inline constexpr const char* kLeftOutSpheroidsTitle = "Custom Spheroids Left Out:";
// The working axis of a box whose text is not a number.
inline constexpr double kNoAxis = -999.0;

// The axis as the dialogs show it: in fixed-point form with 13 decimals (after rounding to 15
// significant digits), then trailing "0"s and then trailing "."s removed: 6378137 gives
// ‹6378137›, 0 gives ‹0›. Raises for a value that is not finite (a failure of the caller's
// procedure).
std::string SpheroidAxisText(double axis);

// What the dialogs that take axes say of a box whose value makes no spheroid: "The Semi-Major
// (Equatorial) Radius is not valid..." or "The Semi-Minor (Polar) Radius is not valid...";
// with a fault, that line, CRLF and the fault's text.
std::string InvalidAxisHeadline(SpheroidAxes::Axis axis);
std::string SpheroidAxesMessage(const SpheroidAxes::AxesFault& fault);

// The custom list's label for the file at path: "Custom Spheroids [from " path ":]", the path
// shortened in the middle ("...") so that the text fits width pixels in font.
QString CustomListLabelText(const std::string& path, const QFont& font, int width);

// Layout (client twips, left, top, width, height; the Ext dialog moves every control below its
// top area down by 1080 twips), X and Y anchors:
//   imgCentric          60,   60, 5775, 1020   StartSize, StartEnd      (Ext only)
//   lblCentricVsGraphic 180, 120, 5055,  255   StartSize, StartSize     (Ext only)
//   optGraphic          300, 420, 4800,  255   StartSize, StartSize     (Ext only)
//   optCentric          300, 720, 4800,  255   StartSize, StartSize     (Ext only)
//   cmdHelp            5355, 120,  375,  375   SizeEnd,   StartSize     (Ext only)
//   imgBackCurrent       60,  60, 5775, 1200   StartSize, StartEnd
//   lblCurrent          180, 150, 5535,  255   StartSize, StartSize
//   lblMajor            120, 525, 2790,  255   StartSize, StartSize
//   txtMajor           2970, 495, 1995,  315   StartEnd,  StartSize
//   lblM1              5040, 525,  675,  255   SizeEnd,   StartSize
//   lblMinor / txtMinor / lblM2: as the three above, 360 twips lower
//   imgBottomBack        60, 1320, 5775, 2535  StartEnd,  StartSize
//   cmdLoadCurrent      180, 1440, 5535,  375  StartEnd,  StartSize
//   lblESRIPlanetary    180, 1905, 4560,  255  StartSize, StartSize
//   cbxESRIPlanets      180, 2160, 4560,  315  StartEnd,  StartSize
//   cmdLoadESRIPlanetary 4860, 2145, 855, 345  SizeEnd,   StartSize
//   the earth row (lblESRIEarth, cbxESRIEarth, cmdLoadESRIEarth) and the custom row (lblOrvik,
//   cbxOrvik, cmdLoadOrvik): as the planetary row, 645 and 1290 twips lower
//   cmdManual / cmdCancel / cmdOK  2460 / 3570 / 4680, 3930, 1035, 360  SizeEnd, SizeEnd
//   imgCornerBars      5670, 4185,  225,  225  SizeEnd,   SizeEnd
// The window is made topmost, placed at (screen width − width) / 2 and (screen height −
// height) / 3, and its height cut so that it ends just below the bottom row of buttons.
class frmSpheroidOptions : public QDialog {
 public:
  explicit frmSpheroidOptions(QWidget* parent = nullptr);
  ~frmSpheroidOptions() override;

  // The hand-over: keeps the parameters, reads the catalogue, fills the boxes and lists.
  void SetArcApplication(const SpheroidDialogParams& pParams);

  void cmdLoadESRIPlanetary_Click();
  void cmdLoadESRIEarth_Click();
  void cmdLoadOrvik_Click();
  void cmdLoadCurrent_Click();
  void txtMajor_Change();
  void txtMinor_Change();
  // keyAscii becomes 0 when the key is refused.
  void txtMajor_KeyPress(std::int16_t& keyAscii);
  void txtMinor_KeyPress(std::int16_t& keyAscii);
  void cmdOK_Click();
  void cmdCancel_Click();
  void cmdManual_Click();

  // The working spheroid (what OK hands over) and the edit-tracking state.
  const std::string& WorkingName() const { return workingName_; }
  double WorkingMajorAxis() const { return workingMajor_; }
  double WorkingMinorAxis() const { return workingMinor_; }
  bool EditTracking() const { return editTracking_; }
  const AnchorObjectList& Anchors() const { return anchors_; }

 protected:
  // withCentricArea: the Ext dialog's top area, help button and module name.
  frmSpheroidOptions(QWidget* parent, bool withCentricArea);
  bool eventFilter(QObject* watched, QEvent* event) override;

  const char* Module() const { return module_; }
  QPushButton* HelpButton() const { return cmdHelp_; }
  // The application handed over; nullptr before SetArcApplication.
  const std::shared_ptr<platform::Application>& Application() const { return application_; }

 private:
  void Load();
  void CheckOK();
  // The message naming the custom file's lines the catalogue left out, when there are any.
  void ShowLeftOutLines(const std::string& customPath);
  void AxisChanged(const char* procedure, QLineEdit* box, double& workingAxis);
  void AxisKeyPress(const char* procedure, QLineEdit* box, std::int16_t& keyAscii);
  void LoadFromList(const char* procedure, QComboBox* list,
                    const platform::KeyedCollection<Orvik_Functions::SpheroidRecord>* catalogue);
  // Writes the working axes into the boxes with edit tracking off.
  void ShowWorkingAxes();

  const bool withCentricArea_;
  const char* module_;

  std::shared_ptr<platform::Application> application_;
  std::shared_ptr<platform::MapDocument> document_;
  std::shared_ptr<clsExtension> extension_;
  std::shared_ptr<Orvik_Functions::SpheroidCatalog> catalogue_;

  std::string initialName_;
  double initialMajor_ = 0.0;
  double initialMinor_ = 0.0;
  std::string workingName_;
  double workingMajor_ = 0.0;
  double workingMinor_ = 0.0;
  bool editTracking_ = false;

  AnchorObjectList anchors_;
  QFrame* imgCentric_ = nullptr;
  QLabel* lblCentricVsGraphic_ = nullptr;
  QRadioButton* optGraphic_ = nullptr;
  QRadioButton* optCentric_ = nullptr;
  QPushButton* cmdHelp_ = nullptr;
  QFrame* imgBackCurrent_ = nullptr;
  QLabel* lblCurrent_ = nullptr;
  QLabel* lblMajor_ = nullptr;
  QLineEdit* txtMajor_ = nullptr;
  QLabel* lblM1_ = nullptr;
  QLabel* lblMinor_ = nullptr;
  QLineEdit* txtMinor_ = nullptr;
  QLabel* lblM2_ = nullptr;
  QFrame* imgBottomBack_ = nullptr;
  QPushButton* cmdLoadCurrent_ = nullptr;
  QLabel* lblESRIPlanetary_ = nullptr;
  QComboBox* cbxESRIPlanets_ = nullptr;
  QPushButton* cmdLoadESRIPlanetary_ = nullptr;
  QLabel* lblESRIEarth_ = nullptr;
  QComboBox* cbxESRIEarth_ = nullptr;
  QPushButton* cmdLoadESRIEarth_ = nullptr;
  QLabel* lblOrvik_ = nullptr;
  QComboBox* cbxOrvik_ = nullptr;
  QPushButton* cmdLoadOrvik_ = nullptr;
  QPushButton* cmdManual_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  QLabel* imgCornerBars_ = nullptr;
};

}  // namespace quillon
