/*
 * Binds each shapes-submenu command to its conversion engine. ConversionCommand::Click gathers the
 * choices that frmLayerFields left on the extension into a ConversionRequest, hands it to
 * RunEngine and then tidies the extension. Each derived constructor only supplies its texts, its
 * dialog option, its engine and its progress threshold. The extension is the state the dialog and
 * the command share, so Click reads it only after the dialog has closed.
 */
#include "quillon/conversion_ui/ConversionCommands.h"

#include <memory>
#include <string>

#include "platform/core/Error.h"
#include "quillon/conversion_ui/OutputLocation.h"
#include "quillon/conversion_ui/frmLayerFields.h"
#include "quillon/dialogs/frmReport_modal.h"
#include "quillon/extension/Commands.h"
#include "quillon/extension/clsExtension.h"
#include "quillon/progress_ui/Progress.h"

namespace quillon {

ConversionCommand::ConversionCommand(const CommandTexts& texts, std::int32_t option, Engine engine,
                                     std::optional<std::int32_t> threshold)
    : QuillonCommand(texts, false), option_(option), engine_(engine), threshold_(threshold) {}

ConversionResult ConversionCommand::RunEngine(const ConversionRequest& request) {
  // Builds the progress sinks from the same application the engine receives; being virtual, this
  // is the one step a derived command can replace.
  return engine_(request, Application(), ProgressJob::Factory(Application()));
}

void ConversionCommand::Click() {
  const std::shared_ptr<clsExtension> extension = GetExtension(Application());
  // The extension pointer is checked once here; the later uses in this method dereference it
  // without a further check.
  platform::RequireObject(extension, "the Quillon extension")->SetShouldContinue(false);
  {
    // The dialog is scoped so that it is destroyed before the extension's choices are read.
    frmLayerFields dialog;
    dialog.SetArcApplication(Application());
    dialog.SetConversionOption(option_);
    dialog.exec();
  }
  if (!extension->ShouldContinue()) return;

  ConversionRequest request;
  request.DoAllRecords = extension->DoAllRecords();
  request.OutputPath = extension->NewShapefileLocation();
  request.Layer = platform::RequireObject(extension->SelectedLayer(), "the layer to convert");
  // When no fields are selected, request.Fields keeps the request's default.
  if (const std::shared_ptr<SelectedFields> fields = extension->SelectedFields())
    request.Fields = fields->Fields;
  // Example with threshold 2000: a count of 2000 gives no progress dialog and 2001 gives one; with
  // no threshold the count is never read, because the first test already settles it.
  request.ShowProgress = !threshold_ || extension->AnalysisRecordCount() > *threshold_;
  request.DirectoryType = extension->DirectoryType();
  request.IsFeatureDataset = extension->IsFeatureDataset();
  request.FeatureDatasetName = extension->FeatDatasetName();

  const ConversionResult result = RunEngine(request);
  // Only a run that produced a class updates the remembered location; the report is shown either
  // way.
  if (result.Output) RememberCreatedOutput(*extension, *result.Output);
  ShowReport(Application()->Services(), result.Report);

  extension->SetSelectedFeatureClass(nullptr);
  extension->SetSelectedFields(nullptr);
  platform::RequireObject(Document(), "the map document")->SetChanged(true);
}

// Each constructor passes its command-table texts, its dialog option, its engine and the record
// count above which progress is shown.
clsConvertLabelpoint::clsConvertLabelpoint()
    : ConversionCommand(CommandTable::clsConvertLabelpoint, ConversionOptions::kLabelPoints,
                        &ConvertToLabelPoints, 2000) {}
clsConvertCentroid::clsConvertCentroid()
    : ConversionCommand(CommandTable::clsConvertCentroid, ConversionOptions::kCentroids,
                        &ConvertToCentroids, 2000) {}
clsConvertSphCentroid::clsConvertSphCentroid()
    : ConversionCommand(CommandTable::clsConvertSphCentroid, ConversionOptions::kSphericalCentroids,
                        &ConvertToSphericalCentroid, 20) {}
clsShapesToVertices::clsShapesToVertices()
    : ConversionCommand(CommandTable::clsShapesToVertices, ConversionOptions::kVertices,
                        &ConvertToVertices, 500) {}
clsConvertToPolygon::clsConvertToPolygon()
    : ConversionCommand(CommandTable::clsConvertToPolygon, ConversionOptions::kPolylinesToPolygons,
                        &PolylinesToPolygons, 500) {}
clsConvertToPolyline::clsConvertToPolyline()
    : ConversionCommand(CommandTable::clsConvertToPolyline, ConversionOptions::kPolygonsToPolylines,
                        &PolygonsToPolylines, 500) {}
clsConvertSplit::clsConvertSplit()
    : ConversionCommand(CommandTable::clsConvertSplit, ConversionOptions::kSplitMultipart,
                        &SplitMultipart, 2000) {}
clsConvertJoin::clsConvertJoin()
    : ConversionCommand(CommandTable::clsConvertJoin, ConversionOptions::kCombine, &JoinFeatures,
                        std::nullopt) {}

}  // namespace quillon
