// frmLayerFields: the input dialog of the eight conversion commands. The user picks one layer
// of the focus map, all of its records or the selected ones, the attribute fields the output
// carries, and the output (the OutputLocation block at the dialog's foot).
//
// The command makes a new dialog, gives it the application (SetArcApplication), tells it its
// conversion (SetConversionOption, one of the ConversionOptions values) and shows it modally.
// The dialog answers only through the extension:
// - opening sets ShouldContinue False;
// - a valid OK writes NewShapefileLocation, SelectedLayer, SelectedFields (an empty list when
//   no field is ticked), DirectoryPath, IsFeatureDataset, FeatDatasetName, DirectoryType,
//   DoAllRecords, AnalysisRecordCount (the class's feature count for all records, the
//   selection's count otherwise) and last ShouldContinue True, then closes;
// - Cancel writes ShouldContinue False, no SelectedFields and no SelectedLayer, and closes;
// - the close box closes with nothing written. Escape does nothing; Enter presses OK.
//
// Window: resizable, design size 5250 x 5250 twips, kept above other windows, centred across
// and one third of the free height above it; the controls follow resizes by their anchors.
// OK is enabled exactly while a layer is chosen. A layer's fields are listed, unticked, under
// their aliases in the layer; OID, geometry, blob, raster, GUID, global ID and XML fields and
// Shape_Area / Shape_Length (any letter case) are left out.
//
// Every handler and both properties are top procedures of module "frmLayerFields" (a failure is
// shown in the error dialog and the dialog stays open in the state it reached); UpdateSelName is
// an inner procedure; CheckOK has no failure path. A stored geodatabase that cannot be opened
// for the default output is reported as a failure of ConversionOption: the lists and texts
// stay, the output box is left empty.
#pragma once

#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/geodatabase/Field.h"
#include "quillon/dialogs/Anchor.h"
#include "quillon/util/MyGeneralOperations_Layers.h"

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
}  // namespace platform

namespace quillon {

class clsExtension;
class OutputLocation;

// The conversions the dialog serves (the values of its ConversionOption property).
namespace ConversionOptions {
inline constexpr std::int32_t kVertices = 1;
inline constexpr std::int32_t kLabelPoints = 2;
inline constexpr std::int32_t kCentroids = 4;
inline constexpr std::int32_t kSphericalCentroids = 8;
inline constexpr std::int32_t kPolylinesToPolygons = 16;
inline constexpr std::int32_t kPolygonsToPolylines = 32;
inline constexpr std::int32_t kSplitMultipart = 64;
inline constexpr std::int32_t kCombine = 128;
}  // namespace ConversionOptions

// What the dialog shows for one conversion.
struct ConversionOptionTexts {
  std::int32_t option;
  const char* caption;       // the window caption
  std::int32_t layerMask;    // ReturnLayersByType mask of the layers listed
  const char* baseName;      // the default output's name, without extension
  std::string instructions;  // the text of txtMessage
  bool combine;              // record options read "Combine ..." rather than "Convert ..."
};

// The texts of the eight conversions in option order; nullptr for any other value.
const ConversionOptionTexts* FindConversionOption(std::int32_t option);
const std::vector<ConversionOptionTexts>& AllConversionOptions();

inline constexpr const char* kLayerFieldsSaveTitle =
    "Enter the name of your new Feature Class or Shapefile:";

class frmLayerFields : public QDialog {
 public:
  explicit frmLayerFields(QWidget* parent = nullptr);
  ~frmLayerFields() override;

  // ArcApplication (write-only): keeps the application and its document, notes the feature
  // layer selected in the table of contents, finds the extension (ShouldContinue False), loads
  // the window and sets the Select All Fields toggle off.
  void SetArcApplication(std::shared_ptr<platform::Application> theApplication);
  // ConversionOption (write-only): the caption, the layers the option's mask selects (the last
  // one named like the noted layer preselected, else the first), the instructions and the
  // default output. Without a listed layer "Convert All Records" is chosen and OK disabled.
  void SetConversionOption(std::int32_t option);

  // Handlers, also run by their controls.
  void lbxLayers_Click();
  void cmdSelFields_Click();
  void optAll_Click();
  void cmdOK_Click();
  void cmdCancel_Click();
  void cmdManual_Click();

  std::int32_t ConversionOption() const { return conversionOption_; }
  const OutputLocation& Output() const { return *output_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void done(int result) override;

 private:
  void Load();
  void Unload();
  void FindExtension();
  void UpdateSelName();
  void CheckOK();

  std::shared_ptr<platform::Application> application_;
  std::shared_ptr<platform::MapDocument> document_;
  std::shared_ptr<clsExtension> extension_;
  bool loaded_ = false;
  std::string tocLayerName_;
  std::int32_t conversionOption_ = 0;
  MyGeneralOperations::LayerList listedLayers_;
  std::vector<platform::Field> listedFields_;
  bool allFieldsSelected_ = false;
  AnchorObjectList anchors_;

  QFrame* imgBackTop_ = nullptr;
  QFrame* imgBackMiddle_ = nullptr;
  QFrame* imgBackBottom_ = nullptr;
  QTextEdit* txtMessage_ = nullptr;
  QLabel* lblLayer_ = nullptr;
  QListWidget* lbxLayers_ = nullptr;
  QLabel* lblFields_ = nullptr;
  QListWidget* lbxFields_ = nullptr;
  QPushButton* cmdSelFields_ = nullptr;
  QRadioButton* optAll_ = nullptr;
  QRadioButton* optSel_ = nullptr;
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
