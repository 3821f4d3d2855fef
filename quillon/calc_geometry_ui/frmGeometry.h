// frmGeometry: the modal dialog " Calculate Geometry" in which the user picks the feature layer,
// the records (all or the selection), the measures and the fields that receive them, and the
// spheroid that spherical and spheroidal measures use. OK stores a GeometryOptions record in the
// extension and sets its ShouldContinue True; the command that opened the dialog then runs the
// calculation. Nothing is calculated or written here.
//
// The layers offered are the valid point, polyline, polygon and multipoint layers of the focus
// map (ReturnLayersByType, mask 120, group layers entered). Every change of the selected line
// lays the dialog out for that layer (SetGeometryControls). With no candidate layer the dialog
// is laid out empty: every control but cmdCancel, cmdManual, txtMessage and Line1 disabled, the
// measure boxes captioned "No Feature Layers".
//
// Window: fixed size, client 9120 x 5985 twips, title bar with a close box only, kept above other
// windows, its centre across the middle of the screen and one third down; Escape does nothing
// (no button has the cancel role), Enter presses OK. Closing it by the close box counts as
// Cancel for the command (ShouldContinue stays False) but leaves GeometryOptions as it was.
//
// Every handler is a top procedure of module "frmGeometry" (a failure is shown in the error
// dialog and the dialog stays open); SetGeometryControls, FillComboBox, CheckOK,
// CheckComboBoxEntry and FieldExists are inner procedures.
#pragma once

#include <QDialog>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "quillon/calc_geometry/GeometryOptions.h"
#include "quillon/util/MyGeneralOperations_Layers.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTextEdit;

namespace platform {
class Application;
class MapDocument;
}  // namespace platform

namespace quillon {

class clsExtension;

inline constexpr const char* kGeometryCaption = " Calculate Geometry";
inline constexpr const char* kNoFeatureLayersCaption = "No Feature Layers";
inline constexpr const char* kProblemsCaption = " Possible Problems with Field Names:";
inline constexpr const char* kConfirmFieldsCaption = " Confirm Field Names:";
inline constexpr const char* kNonNumericFieldsCaption = " Fields That Cannot Hold Measures:";

// The introduction shown in txtMessage (RTF, one paragraph, 8-point Arial, "Important:" bold).
std::string GeometryIntroductionRtf();

// "Spheroid: <name>,  Maj.Rad. = <a>m,  Min.Rad. = <b>m"; each axis as TrimZerosAndDecimals
// without thousands marks.
std::string SpheroidLabelText(const std::string& name, double semiMajorAxis, double semiMinorAxis);

class frmGeometry : public QDialog {
 public:
  explicit frmGeometry(QWidget* parent = nullptr);
  ~frmGeometry() override;

  // ArcApplication (write-only): keeps the application and its document, notes the name of the
  // feature layer selected in the table of contents, finds the extension and sets its
  // ShouldContinue False, lists the candidate layers, loads the dialog once, fills lbxLayers and
  // selects the line whose name equals the noted name (letter case ignored; the last of
  // several; line 0 when none).
  void SetArcApplication(std::shared_ptr<platform::Application> theApplication);

  // Handlers, also run by their controls. A measure box shows the row's field boxes in use
  // while ticked, then CheckOK enables OK exactly while a measure box is ticked; typing into a
  // field box paints it white; leaving it runs CheckComboBoxEntry (an existing numeric field
  // typed in any letter case is replaced by its stored name, the list becomes the numeric fields
  // alone and the box turns pale yellow; any other text leaves list and text and paints the box
  // white); Advanced opens frmSpheroidOptionsExt modally and takes its spheroid and latitude
  // kind unless it was cancelled; Cancel clears the extension's GeometryOptions, sets
  // ShouldContinue False and closes; Manual opens "Quillon_Manual.pdf" in the library folder.
  void lbxLayers_Click();
  void imgLayers_Click();
  void chk_Click(int box);             // chk1_Click .. chk11_Click
  void cbx_Change(int fieldBoxIndex);  // cbx11_Change .. cbx111_Change, FieldBoxIndex order
  void cbx_LostFocus(int fieldBoxIndex);
  void cmdAdvanced_Click();
  void cmdCancel_Click();
  void cmdManual_Click();
  // Turns the ticked rows into requests (box number, first and second field name as typed) and
  // checks the names against the naming rule of the layer's data source: a source text
  // containing "Shapefile" allows 10 characters, one containing "Arc Feature Class", "Point
  // Feature Class" or "Polygon Feature Class" 16; both demand a first character a-z/A-Z and only
  // a-z, A-Z, 0-9 and "_"; other sources (geodatabases) are not checked. Problems are listed in
  // the yes/no box " Possible Problems with Field Names:", names of existing numeric fields in
  // " Confirm Field Names:"; No at either leaves the dialog open as it was. Characters are
  // counted and quoted as whole characters (a UTF-8 "é" is one character), not bytes.
  void cmdOK_Click();

  // True when a numeric field of the chosen layer bears the name (letter case ignored).
  bool FieldExists(const std::string& name);

  // Form state, read-only.
  const std::string& SelectedLayerName() const { return selectedLayerName_; }
  const std::vector<std::string>& NumericFieldNames() const { return numericFieldNames_; }
  const std::array<bool, kFieldBoxCount>& FieldBoxInUse() const { return fieldBoxInUse_; }
  const std::string& SpheroidName() const { return spheroidName_; }
  double SemiMajorAxis() const { return semiMajorAxis_; }
  double SemiMinorAxis() const { return semiMinorAxis_; }
  bool IsPlanetocentric() const { return isPlanetocentric_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

 private:
  void Load();
  void Unload();
  void FindExtension();
  // The layout for the selected layer:
  // - the case of GeometryMeasureTable.h (shape type and coordinate-system kind) gives the title
  //   of lbSelFeatureType, the captions of the visible measure boxes chk1..chkN (unticked), the
  //   field boxes in use and their default names;
  // - the spheroid is that of the datum of the layer's geographic system (of the projection's
  //   base for a projected layer), shown in lblSpheroidOptions (SpheroidLabelText, broken onto
  //   a second line within the measure panel where it is longer than one); a layer of
  //   unknown system shows "Spheroid Unknown" and keeps the spheroid of the layer laid out
  //   before;
  // - Advanced is enabled only for a geographic layer that is not a point layer; the
  //   planetocentric choice made through it is kept for geographic layers and cleared for the
  //   others;
  // - each field box in use is filled by FillComboBox with the layer's numeric fields (small
  //   integer, integer, single, double) and its default name: pale yellow (255, 255, 195) when
  //   the name shown is an existing numeric field, white when it is a new name;
  // - optAll / optSel show the feature count and the selection count.
  void SetGeometryControls();
  void LayOutForChosenLayer();
  void LayOutWithoutLayers();
  void FillComboBox(QComboBox& fieldBox, const std::string& defaultName,
                    const std::vector<std::string>& fieldNames);
  void CheckOK();
  void CheckComboBoxEntry(QComboBox& fieldBox);
  std::shared_ptr<platform::FeatureLayer> ChosenLayer() const;
  QComboBox& FieldBox(int box, int field) const;

  std::shared_ptr<platform::Application> application_;
  std::shared_ptr<platform::MapDocument> document_;
  std::shared_ptr<clsExtension> extension_;
  bool loaded_ = false;

  std::string selectedLayerName_;
  MyGeneralOperations::LayerList layerList_;
  std::vector<std::string> numericFieldNames_;
  std::array<bool, kFieldBoxCount> fieldBoxInUse_{};
  std::string spheroidName_;
  double semiMajorAxis_ = 0.0;
  double semiMinorAxis_ = 0.0;
  bool isPlanetocentric_ = false;

  QTextEdit* txtMessage_ = nullptr;
  QFrame* imgLayers_ = nullptr;
  QLabel* lblLayer_ = nullptr;
  QListWidget* lbxLayers_ = nullptr;
  QRadioButton* optAll_ = nullptr;
  QRadioButton* optSel_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  QPushButton* cmdAdvanced_ = nullptr;
  QPushButton* cmdManual_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  QFrame* imgOptions_ = nullptr;
  QLabel* lbSelFeatureType_ = nullptr;
  QLabel* lblSpheroidOptions_ = nullptr;
  QLabel* lblSelGeometry_ = nullptr;
  QLabel* lblFields_ = nullptr;
  QFrame* line1_ = nullptr;
  std::array<QCheckBox*, kMeasureBoxCount> measureBoxes_{};
  std::array<QComboBox*, kFieldBoxCount> fieldBoxes_{};  // FieldBoxIndex order
};

}  // namespace quillon
