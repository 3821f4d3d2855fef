// frmBuildParams: the input dialog of Build Polygons. The user picks the polyline layer whose
// lines bound the new polygons and all or only its selected lines, sets the cluster tolerance
// (in the unit the dialog names under it), may ask for label-point attributes (the point layer,
// its fields, all or only its selected points, and which point wins when a polygon holds
// several) and names the output (the OutputLocation block, base name "Polygons").
//
// The command makes a new dialog, gives it the application (SetArcApplication) and shows it
// modally. The dialog answers only through the extension:
// - opening sets ShouldContinue False;
// - OK first checks the output's folder ("Unable to create Feature Class:" ...) and reads the
//   tolerance strictly: a text that is not a plain number above 0 ("0,5", "1e", "-2", "0") is
//   refused with "The cluster tolerance must be a number above 0:" and the text, titled
//   "Invalid Cluster Tolerance:", the focus back in the box, and nothing written. A valid OK
//   writes NewShapefileLocation, DirectoryPath, IsFeatureDataset, FeatDatasetName,
//   DirectoryType, SelectedLayer, AnalysisRecordCount, DoAllRecords, BuildClusterTolerance,
//   BuildShouldTransferLabels, BuildUseAllLabelPoints, BuildUseFirstLabelPoint, then (transfer
//   ticked) SelectedPointLayer and SelectedFields (the ticked rows) or (not ticked) no
//   SelectedFields and no SelectedPointLayer, and last ShouldContinue True;
// - Cancel writes ShouldContinue False, no SelectedFields and no SelectedLayer; the close box
//   writes nothing. Escape does nothing; Enter presses OK.
// The which-point choice of the last OK is offered again; tolerance, transfer and all-points
// start afresh. Choosing a polyline layer sets the tolerance box to that layer's XY tolerance
// when its spatial reference says the tolerance is valid (else 0.0001) and names its unit.
// OK is enabled exactly while the tolerance box holds text, a polyline layer is chosen, and the
// transfer is off or a field is ticked. The transfer box is grayed (and the point controls off)
// when the map holds no point layer.
//
// Window: 6450 x 6765 twips, resizable, kept above other windows, placed a third of the screen's
// width less two thirds of its own from the left and centred vertically, and moved onto the
// screen where that rule would put any of it off the screen.
//
// Every handler and SetArcApplication are top procedures of module "frmBuildParams";
// CheckOK, UpdateSelName and SetLabelPointParams are inner procedures.
#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "platform/geodatabase/Field.h"
#include "quillon/dialogs/Anchor.h"
#include "quillon/util/MyGeneralOperations_Layers.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QToolButton;

namespace platform {
class Application;
class MapDocument;
class FeatureLayer;
}  // namespace platform

namespace quillon {

class clsExtension;
class OutputLocation;

inline constexpr const char* kBuildSaveTitle = "Enter the name of your new Polygon Feature Class:";
inline constexpr const char* kNoPointLayers = "[No Point Layers Available]";

class frmBuildParams : public QDialog {
 public:
  explicit frmBuildParams(QWidget* parent = nullptr);
  ~frmBuildParams() override;

  // ArcApplication (write-only): sets the whole dialog up.
  void SetArcApplication(std::shared_ptr<platform::Application> theApplication);

  // Handlers, also run by their controls.
  void lbxLayers_Click();
  void chkUseLabelPoints_Click();
  void cbxPointLayers_Click();
  void lbxFields_Click();
  void cmdSelFields_Click();
  void txtCluster_Change();
  void cmdOK_Click();
  void cmdCancel_Click();
  void cmdManual_Click();

  const OutputLocation& Output() const { return *output_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void done(int result) override;

 private:
  void Load();
  void Unload();
  void FindExtension();
  void CheckOK();
  void UpdateSelName();
  void SetLabelPointParams();
  void txtCluster_KeyPress(std::int16_t& keyAscii);

  std::shared_ptr<platform::Application> application_;
  std::shared_ptr<platform::MapDocument> document_;
  std::shared_ptr<clsExtension> extension_;
  bool loaded_ = false;
  std::string tocLayerName_;
  MyGeneralOperations::LayerList listedLayers_;
  MyGeneralOperations::LayerList pointLayers_;
  std::vector<platform::Field> listedFields_;
  bool allFieldsSelected_ = false;
  bool pointsSelected_ = false;
  AnchorObjectList anchors_;

  QTextEdit* txtMessage_ = nullptr;
  QFrame* imgBackTop_ = nullptr;
  QLabel* lblLayer_ = nullptr;
  QListWidget* lbxLayers_ = nullptr;
  QFrame* framePolylines_ = nullptr;
  QRadioButton* optAll_ = nullptr;
  QRadioButton* optSel_ = nullptr;
  QLabel* lblTolerance_ = nullptr;
  QLineEdit* txtCluster_ = nullptr;
  QLabel* lblUnits_ = nullptr;
  QFrame* imgBackMiddle_ = nullptr;
  QLabel* lblLabelPoints_ = nullptr;
  QCheckBox* chkUseLabelPoints_ = nullptr;
  QLabel* lblFields_ = nullptr;
  QComboBox* cbxPointLayers_ = nullptr;
  QFrame* frameLabelPoints_ = nullptr;
  QRadioButton* optAllLabelPoints_ = nullptr;
  QRadioButton* optSelLabelPoints_ = nullptr;
  QListWidget* lbxFields_ = nullptr;
  QFrame* frameWhichPoint_ = nullptr;
  QLabel* lblChooseLabelPoint_ = nullptr;
  QRadioButton* optFirstLabelPoint_ = nullptr;
  QRadioButton* optCentroidLabelPoint_ = nullptr;
  QPushButton* cmdSelFields_ = nullptr;
  QFrame* imgBackBottom_ = nullptr;
  QLabel* lblOutputName_ = nullptr;
  QLineEdit* txtOutput_ = nullptr;
  QToolButton* cmdGetWorkspace_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  QPushButton* cmdManual_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  QLabel* imgCornerBars_ = nullptr;
  OutputLocation* output_ = nullptr;
};

}  // namespace quillon
