// What the two planetary dialogs (frmGeoCentric, frmBoundaryWrap) share: the parameters a
// command hands them, the geographic layers they list, the output block at their foot (the
// OutputLocation of the conversion dialogs, proposing "Output" in the remembered location) and
// the OutputParameterBlock their OK builds from the chosen layer and that output.
#pragma once

#include <QDialog>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/geodatabase/Geodatabase.h"
#include "quillon/conversion_ui/OutputLocation.h"
#include "quillon/dialogs/Anchor.h"
#include "quillon/planetary/PlanetaryEngines.h"
#include "quillon/records/OutputParameterBlock.h"
#include "quillon/util/MyGeneralOperations_Layers.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;
class QToolButton;

namespace platform {
class Application;
class MapDocument;
}  // namespace platform

namespace quillon {

class clsExtension;

// PlanetaryDialogParams: what a planetary command hands its dialog. The latitude commands give
// a caption and instructions; the wrap dialog keeps its own.
struct PlanetaryDialogParams {
  std::shared_ptr<platform::Application> Application;
  std::int32_t LayerMask = 120;  // point, polyline, polygon and multipoint feature layers
  std::shared_ptr<clsExtension> Extension;
  std::int16_t Reserved = 0;
  bool Unused = false;
  bool IsFeatureClass = true;  // the output is a feature class (the commands always say so)
  std::string Caption;
  std::string Instructions;
};

inline constexpr const char* kPlanetaryOutputBase = "Output";

// The layers of the focus map the mask selects whose coordinate system is geographic, in map
// order, their names in the list; returns the line to preselect: the last whose name equals
// tocLayerName exactly, else -1 (nothing preselected).
int FillGeographicLayers(QListWidget& list, const platform::MapDocument& document,
                         std::int32_t layerMask, const std::string& tocLayerName,
                         MyGeneralOperations::LayerList& listed);

// The block (BuildOutputParameterBlock of the planetary engines) for the chosen layer's class
// and the output block's state.
OutputParameterBlock BuildOutputParameterBlock(const platform::FeatureClass& featureClass,
                                               const OutputState& output);

// Paints a box yellow (a value the user must correct) or back to the window's colour.
void MarkBox(QLineEdit& box, bool invalid);

// The key filter of a number box: each typed character goes through CheckNumericReal (or
// CheckNumericRealPositive without negatives) and a refused key is dropped; afterKey runs after
// every typed character (the dialogs clear a yellow mark there). Keys that type no character
// (arrows, Delete, Enter) are not filtered. The filter belongs to the box.
class NumberKeys : public QObject {
 public:
  NumberKeys(QLineEdit& box, bool allowNegative, std::function<void()> afterKey);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit& box_;
  bool allowNegative_;
  std::function<void()> afterKey_;
};

// What both planetary dialogs hold and do alike: the parameters, the document, the listed
// layers and the table of contents' layer name, the shift, the anchors and the output block;
// opening (ShouldContinue False), the block of OK, Manual and the unloading.
class PlanetaryDialog : public QDialog {
 public:
  using QDialog::QDialog;
  ~PlanetaryDialog() override;
  void cmdManual_Click();
  const OutputLocation& Output() const { return *output_; }

 protected:
  // Keeps the parameters, the document and the table of contents' layer name; ShouldContinue
  // False. Raises when the application, its document or the extension is missing.
  clsExtension& Open(const PlanetaryDialogParams& params);
  clsExtension& Extension() const;
  // The chosen layer's block; records the output location in the extension.
  OutputParameterBlock BlockAndRecord(const platform::FeatureLayer& layer, clsExtension& extension);
  // Fills the layer list and the default output; the line preselected, or -1.
  int FillLayersAndOutput(QListWidget& list);
  void done(int result) override;

  // The controls both dialogs place alike. At the top: the instructions and the layer list.
  // At the foot, from footTop (twips) down: the output box with its browse button, then the
  // Manual, Cancel and OK buttons and the corner bars; the output block is made on the box
  // (calling onOutputChange when it changes) and Manual is connected.
  void MakeLayerControls();
  void MakeFootControls(int footTop, std::function<void()> onOutputChange);

  const char* module_ = "";
  PlanetaryDialogParams params_;
  std::shared_ptr<platform::MapDocument> document_;
  std::string tocLayerName_;
  MyGeneralOperations::LayerList listedLayers_;
  double shift_ = 0.0;
  AnchorObjectList anchors_;
  OutputLocation* output_ = nullptr;

  QTextEdit* txtMessage_ = nullptr;
  QLabel* lblLayer_ = nullptr;
  QListWidget* lbxLayers_ = nullptr;
  QLabel* lblOutputName_ = nullptr;
  QLineEdit* txtOutput_ = nullptr;
  QToolButton* cmdGetWorkspace_ = nullptr;
  QPushButton* cmdManual_ = nullptr;
  QPushButton* cmdCancel_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  QLabel* imgCornerBars_ = nullptr;
};

// A number for a text box: 13 decimals at most, trailing zeros and point removed, "." always.
QString BoxNumberText(double value);
// The value of a box's text, or nothing when it does not read as a number.
std::optional<double> BoxNumber(const QString& text);

}  // namespace quillon
