// frmGraphicsShapefile: the modal dialog " Create Shapefile:" of Graphic Elements to Shapes.
//
// It offers two modes: create an empty point, polyline or polygon class (optNew and the three
// kind buttons), or convert the focus map's graphics through one of the five entries of
// lbxGraphics, all graphics or only the selected ones (chkSelected). The user sets the output's
// spatial reference (cmdSpRef) and its location (the shared output block, base name
// "NewShape", the save dialog titled as the conversion layer dialog's). OK runs the whole job
// (RunGraphicsConversion): on success the dialog hides, shows the report modally and closes when
// the report is closed.
//
// Receiving the application (SetArcApplication) keeps it and its document, finds the extension
// and sets its ShouldContinue False, collects the graphics once (FillGraphicsArrays) and loads
// the window:
// - in the layout view, or without graphics, only empty classes can be made: optConvert,
//   chkSelected and the list are disabled and the list holds the one line "Conversion
//   Unavailable in Layout View..." or "No graphics available...";
// - otherwise, with selected graphics, convert mode with chkSelected ticked and the selected
//   scope's texts; without, create-empty mode with the all scope's texts in the greyed list;
// - the spatial reference is the focus map's; a map without one (or with an unknown one) shows
//   "Spatial Reference = <-- No Spatial Reference Set -->" and OK stays disabled until one is
//   set.
// OK is enabled exactly when (optNew and a kind) or (optConvert and a chosen entry), and the
// spatial reference is known.
//
// OK first checks the output's place (OutputLocation::CheckOutputFolder: it must exist and take
// a new file); a place refused is named in one message and the dialog stays open as it was. OK
// then writes the extension's DirectoryPath, IsFeatureDataset, FeatDatasetName and
// DirectoryType from the output block, and after a class was made from the class actually
// created; NewShapefileLocation is left alone. Cancel and the close box write nothing.
//
// Handlers are top procedures of module "frmGraphicsShapefile".
#pragma once

#include <QDialog>
#include <memory>

#include "platform/spatialref/SpatialReference.h"
#include "quillon/graphics_to_features/GraphicElementCollection.h"
#include "quillon/graphics_to_features/GraphicsConversion.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace platform {
class Application;
class MapDocument;
}  // namespace platform

namespace quillon {

class clsExtension;
class OutputLocation;

inline constexpr const char* kGraphicsShapefileCaption = " Create Shapefile:";
inline constexpr const char* kNoSpatialReferenceText =
    "Spatial Reference = <-- No Spatial Reference Set -->";

class frmGraphicsShapefile : public QDialog {
 public:
  explicit frmGraphicsShapefile(QWidget* parent = nullptr);
  ~frmGraphicsShapefile() override;

  void SetArcApplication(std::shared_ptr<platform::Application> theApplication);

  // Handlers, also run by their controls.
  void optNew_Click();
  void optConvert_Click();
  void chkSelected_Click();
  void CheckEnable();
  void cmdSpRef_Click();
  void cmdHelp_Click();
  void cmdCancel_Click();
  void cmdOK_Click();

  const GraphicElementCollection& Collection() const { return collection_; }
  const platform::SpatialReferencePtr& OutputSpatialReference() const { return outputReference_; }

 private:
  void Load();
  void FillGraphicsListBox();
  void ShowUnavailable(const char* line);

  std::shared_ptr<platform::Application> application_;
  std::shared_ptr<platform::MapDocument> document_;
  std::shared_ptr<clsExtension> extension_;
  GraphicElementCollection collection_;
  platform::SpatialReferencePtr outputReference_;
  bool conversionUnavailable_ = false;

  QRadioButton* optNew_ = nullptr;
  QFrame* frmNew_ = nullptr;
  QRadioButton* optPoint_ = nullptr;
  QRadioButton* optPolyline_ = nullptr;
  QRadioButton* optPolygon_ = nullptr;
  QRadioButton* optConvert_ = nullptr;
  QListWidget* lbxGraphics_ = nullptr;
  QCheckBox* chkSelected_ = nullptr;
  QPushButton* cmdSpRef_ = nullptr;
  QLabel* lblSpRef_ = nullptr;
  QLabel* lblOutputName_ = nullptr;
  QLineEdit* txtOutput_ = nullptr;
  QToolButton* cmdGetWorkspace_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  QPushButton* cmdHelp_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  OutputLocation* output_ = nullptr;
};

}  // namespace quillon
