/*
 * Holds the shared parts of the planetary dialogs. It lists the focus map's feature layers with
 * geographic spatial references, creates the layer and foot controls at fixed twip positions, and
 * binds an OutputLocation to the output box and browse button. It also builds the output block
 * from the chosen layer, and filters number boxes keystroke by keystroke. Open must run first,
 * because it stores the params, document and TOC layer name that FillLayersAndOutput and the other
 * members use. done releases the document, the listed layers and the output host.
 */
#include "quillon/planetary_ui/PlanetaryDialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>

#include "platform/carto/Layer.h"
#include "platform/carto/Map.h"
#include "platform/carto/MapDocument.h"
#include "platform/core/Error.h"
#include "platform/framework/Application.h"
#include "platform/ui/Twips.h"
#include "quillon/dialogs/DialogParts.h"
#include "quillon/dialogs/LayerChoice.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/extension/clsExtension.h"
#include "quillon/planetary/PlanetaryEngines.h"
#include "platform/ui/QtTextBox.h"
#include "quillon/util/MyGeneralOperations_Utilities.h"
#include "quillon/util/NumberText.h"

namespace quillon {

// listed is filled in step with the list widget, so row i of the widget is listed[i]. The return
// value is the row whose name matches tocLayerName. It is -1 when no name matches, and the last
// match wins when names repeat.
int FillGeographicLayers(QListWidget& list, const platform::MapDocument& document,
                         std::int32_t layerMask, const std::string& tocLayerName,
                         MyGeneralOperations::LayerList& listed) {
  list.clear();
  listed.clear();
  const auto map = platform::RequireObject(document.FocusMap(), "the focus map");
  int preselect = -1;
  for (const auto& item : MyGeneralOperations::ReturnLayersByType(*map, layerMask)) {
    // Items that are not layers are skipped. So are null or invalid layers, non-feature layers,
    // layers without a class, and classes whose spatial reference is missing or not geographic.
    const auto* layer = std::get_if<platform::LayerPtr>(&item);
    if (layer == nullptr || !*layer || !(*layer)->Valid()) continue;
    const auto featureLayer = std::dynamic_pointer_cast<platform::FeatureLayer>(*layer);
    if (!featureLayer || !featureLayer->FeatureClass()) continue;
    const auto spatialReference = featureLayer->FeatureClass()->SpatialReference();
    if (!spatialReference || !spatialReference->IsGeographic()) continue;
    listed.push_back(item);
    list.addItem(QString::fromStdString(featureLayer->Name()));
    if (featureLayer->Name() == tocLayerName) preselect = list.count() - 1;
  }
  return preselect;
}

// Forwards the OutputState fields one by one to the header's overload.
OutputParameterBlock BuildOutputParameterBlock(const platform::FeatureClass& featureClass,
                                               const OutputState& output) {
  return BuildOutputParameterBlock(featureClass, output.Folder, output.Name, output.Kind,
                                   output.InFeatureDataset, output.Dataset);
}

PlanetaryDialog::~PlanetaryDialog() { anchors_.SetForm(nullptr); }

// Clears ShouldContinue again at open. The extension lookup fails here, before any control is
// filled, when params carry no extension.
clsExtension& PlanetaryDialog::Open(const PlanetaryDialogParams& params) {
  params_ = params;
  const auto& application = platform::RequireObject(params_.Application, "the application");
  document_ = platform::RequireObject(application->Document(), "the map document");
  tocLayerName_ = TocFeatureLayerName(*document_);
  clsExtension& extension = Extension();
  extension.SetShouldContinue(false);
  return extension;
}

clsExtension& PlanetaryDialog::Extension() const {
  return *platform::RequireObject(params_.Extension, "the Quillon Tools extension was not found.");
}

// The layers are listed before the output is hosted. The default output name is then proposed from
// kPlanetaryOutputBase.
int PlanetaryDialog::FillLayersAndOutput(QListWidget& list) {
  const int preselect =
      FillGeographicLayers(list, *document_, params_.LayerMask, tocLayerName_, listedLayers_);
  output_->SetHost(params_.Application, params_.Extension);
  output_->ProposeDefaultOutput(kPlanetaryOutputBase);
  return preselect;
}

// The block is built from the current output state before that state is stored in the extension.
OutputParameterBlock PlanetaryDialog::BlockAndRecord(const platform::FeatureLayer& layer,
                                                     clsExtension& extension) {
  OutputParameterBlock block = BuildOutputParameterBlock(
      *platform::RequireObject(layer.FeatureClass(), "the chosen layer's feature class"),
      output_->State());
  output_->StoreOutputPlace(extension);
  return block;
}

void PlanetaryDialog::cmdManual_Click() {
  ErrorHandling::RunProcedure({"cmdManual_Click", module_, ErrorHandling::Role::Top}, [&] {
    MyGeneralOperations::OpenDoc(platform::ServicesOf(params_.Application), kManualFileName,
                                 ExtensionLibraryFolder(params_.Application));
  });
}

void PlanetaryDialog::MakeLayerControls() {
  txtMessage_ = new QTextEdit(this);
  txtMessage_->setObjectName(QStringLiteral("txtMessage"));
  txtMessage_->setReadOnly(true);
  txtMessage_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  platform::PlaceInTwips(*txtMessage_, 75, 75, 5055, 960);
  lblLayer_ = MakePlacedLabel(this, "lblLayer", "-- Select Layer --", 1770, 1095);
  lbxLayers_ = new QListWidget(this);
  lbxLayers_->setObjectName(QStringLiteral("lbxLayers"));
  lbxLayers_->setSelectionMode(QAbstractItemView::SingleSelection);
  platform::PlaceInTwips(*lbxLayers_, 75, 1305, 5055, 1620);
}

void PlanetaryDialog::MakeFootControls(int footTop, std::function<void()> onOutputChange) {
  using platform::PlaceInTwips;
  lblOutputName_ =
      MakePlacedLabel(this, "lblOutputName", "Output Feature Class or Shapefile:", 90, footTop);
  txtOutput_ = new QLineEdit(this);
  txtOutput_->setObjectName(QStringLiteral("txtOutput"));
  PlaceInTwips(*txtOutput_, 105, footTop + 210, 4425, 330);
  cmdGetWorkspace_ = new QToolButton(this);
  cmdGetWorkspace_->setObjectName(QStringLiteral("cmdGetWorkspace"));
  cmdGetWorkspace_->setToolTip(QStringLiteral("Browse for Output Feature Class..."));
  cmdGetWorkspace_->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
  PlaceInTwips(*cmdGetWorkspace_, 4590, footTop + 195, 555, 360);

  cmdManual_ = MakeButton(this, "cmdManual", "Manual");
  PlaceInTwips(*cmdManual_, 992, footTop + 690, 1065, 345);
  cmdCancel_ = MakeButton(this, "cmdCancel", "Cancel");
  PlaceInTwips(*cmdCancel_, 2107, footTop + 690, 1065, 345);
  cmdOK_ = MakeButton(this, "cmdOK", "OK");
  cmdOK_->setDefault(true);
  PlaceInTwips(*cmdOK_, 3193, footTop + 690, 1065, 345);
  imgCornerBars_ = MakeCornerBars(this);
  PlaceInTwips(*imgCornerBars_, 5025, footTop + 810, 225, 225);

  // Created last, because it binds to txtOutput_ and cmdGetWorkspace_. onOutputChange is handed to
  // it.
  output_ = new OutputLocation(*txtOutput_, *cmdGetWorkspace_, kPlanetarySaveTitle,
                               std::move(onOutputChange));
  connect(cmdManual_, &QPushButton::clicked, this, [this] { cmdManual_Click(); });
}

// The cleanup runs inside RunProcedure under "Form_Unload"; QDialog::done follows it.
void PlanetaryDialog::done(int result) {
  ErrorHandling::RunProcedure({"Form_Unload", module_, ErrorHandling::Role::Top}, [&] {
    anchors_.SetForm(nullptr);
    if (output_ != nullptr) output_->SetHost(nullptr, nullptr);
    document_.reset();
    listedLayers_.clear();
  });
  QDialog::done(result);
}

// Invalid boxes get a yellow base. Valid ones get the application palette's base color, not the
// box's own earlier one.
void MarkBox(QLineEdit& box, bool invalid) {
  QPalette palette = box.palette();
  palette.setColor(QPalette::Base, invalid ? QColor(Qt::yellow)
                                           : QApplication::palette().color(QPalette::Base));
  box.setPalette(palette);
}

// Parented to the box, so the filter is destroyed with it.
NumberKeys::NumberKeys(QLineEdit& box, bool allowNegative, std::function<void()> afterKey)
    : QObject(&box), box_(box), allowNegative_(allowNegative), afterKey_(std::move(afterKey)) {
  box.installEventFilter(this);
}

bool NumberKeys::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &box_ && event->type() == QEvent::KeyPress) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    // Only single printable characters are checked. Backspace, arrows and other control keys pass
    // to the box untouched.
    if (text.size() == 1 && text[0].unicode() >= 32 && text[0].unicode() != 127) {
      const char16_t code = text[0].unicode();
      // A non-ASCII character becomes 0 and is dropped without the numeric check.
      std::int16_t keyAscii = code < 128 ? static_cast<std::int16_t>(code) : 0;
      if (keyAscii != 0) {
        platform::QtTextBox textBox(box_);
        if (allowNegative_)
          MyGeneralOperations::CheckNumericReal(keyAscii, textBox);
        else
          MyGeneralOperations::CheckNumericRealPositive(keyAscii, textBox);
      }
      // A filter runs before the box handles the key, so afterKey_ sees the text without this
      // keystroke, even when the key is dropped.
      if (afterKey_) afterKey_();
      // Returning true consumes the key. Otherwise the base filter lets the box receive it.
      if (keyAscii == 0) return true;  // dropped
    }
  }
  return QObject::eventFilter(watched, event);
}

// Boxes show numbers in the same "." format as the reports.
QString BoxNumberText(double value) {
  return QString::fromStdString(PlanetaryNumberText(value));
}

// Returns whatever ParseNumberText gives for the box's text, so the box value and the report text
// share one parser.
std::optional<double> BoxNumber(const QString& text) {
  return detail::ParseNumberText(text.toStdString());
}

}  // namespace quillon
