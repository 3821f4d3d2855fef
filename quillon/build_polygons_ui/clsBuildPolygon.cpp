/*
 * Carries out the Build Polygons command. A click clears the extension's continue flag and shows
 * frmBuildParams modally. Only when the dialog has set the flag again does it turn the values
 * stored on the extension into a BuildPolygonsRequest. RunBuilder hands that request to
 * velBuildPolygons with the desktop's progress factory. After the build, the created class's
 * location is remembered, the returned text is shown and the per-run selections are cleared.
 * Created sets the older-host flag, which switches the enabled state and the three texts.
 */
#include "quillon/build_polygons_ui/clsBuildPolygon.h"

#include "platform/core/Error.h"
#include "quillon/build_polygons_ui/frmBuildParams.h"
#include "quillon/conversion_ui/OutputLocation.h"
#include "quillon/dialogs/frmReport_modal.h"
#include "quillon/extension/Commands.h"
#include "quillon/extension/clsExtension.h"
#include "quillon/progress_ui/Progress.h"

namespace quillon {

clsBuildPolygon::clsBuildPolygon() : QuillonCommand(CommandTable::clsBuildPolygon, true) {}

const char* clsBuildPolygon::CaptionValue() {
  return olderThan92_ ? kBuildPolygonDisabledCaption : texts_.caption;
}
const char* clsBuildPolygon::TooltipValue() {
  return olderThan92_ ? kBuildPolygonDisabledTooltip : texts_.tooltip;
}
const char* clsBuildPolygon::MessageValue() {
  return olderThan92_ ? kBuildPolygonDisabledTooltip : texts_.message;
}

void clsBuildPolygon::Created() {
  // Without the extension the failure is reported by OnCreate and the flag stays clear.
  olderThan92_ = !platform::RequireObject(Extension(), "extension")->IsVersion92();
}

BuildPolygonsResult clsBuildPolygon::RunBuilder(const BuildPolygonsRequest& request) {
  return velBuildPolygons(request, Application(), ProgressJob::Factory(Application()));
}

void clsBuildPolygon::Click() {
  const std::shared_ptr<clsExtension> extension = GetExtension(Application());
  // Cleared before the dialog opens, because only a confirmed dialog sets it again (as
  // cmdOK_Click's last step). A cancelled or failed dialog therefore ends the click at the check
  // below.
  platform::RequireObject(extension, "the Quillon extension")->SetShouldContinue(false);
  {
    // Scoped so the dialog is destroyed, and its Unload has run, before the build starts.
    frmBuildParams dialog;
    dialog.SetArcApplication(Application());
    dialog.exec();
  }
  if (!extension->ShouldContinue()) return;

  BuildPolygonsRequest request;
  request.PolylineLayer = platform::RequireObject(extension->SelectedLayer(), "the polyline layer");
  request.DoAllRecords = extension->DoAllRecords();
  request.ClusterTolerance = extension->BuildClusterTolerance();
  request.TransferLabels = extension->BuildShouldTransferLabels();
  // The label settings are read only when the transfer is on; otherwise the request keeps False,
  // False, no layer and no fields, whatever the extension holds.
  if (request.TransferLabels) {
    request.UseAllLabelPoints = extension->BuildUseAllLabelPoints();
    request.UseFirstLabelPoint = extension->BuildUseFirstLabelPoint();
    request.LabelLayer = extension->SelectedPointLayer();
    if (const std::shared_ptr<SelectedFields> fields = extension->SelectedFields())
      request.LabelFields = fields->Fields;
  }
  request.OutputPath = extension->NewShapefileLocation();
  request.DirectoryType = extension->DirectoryType();
  request.IsFeatureDataset = extension->IsFeatureDataset();
  request.FeatureDatasetName = extension->FeatDatasetName();

  const BuildPolygonsResult result = RunBuilder(request);
  // Only a created class has a location to remember; a plain-text refusal still reaches the report
  // viewer.
  if (result.Output) RememberCreatedOutput(*extension, *result.Output);
  ShowReport(Application()->Services(), result.Report);

  // Cleared after the report so the next click starts without them; SelectedLayer is left as it
  // is.
  extension->SetSelectedFeatureClass(nullptr);
  extension->SetSelectedFields(nullptr);
  extension->SetSelectedPointLayer(nullptr);
  platform::RequireObject(Document(), "the map document")->SetChanged(true);
}

}  // namespace quillon
