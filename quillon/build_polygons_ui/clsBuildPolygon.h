// clsBuildPolygon: the Build Polygons command of the shapes submenu.
//
// OnCreate keeps the application, its document and the extension, and sets the older-host flag
// to the negation of the extension's IsVersion92; Enabled is the opposite of the flag, and
// Caption, Tooltip and Message take their older-host texts while it is set (until OnCreate the
// command is enabled with the texts of a 9.2 host).
//
// A click, in this order:
// - sets the extension's ShouldContinue False and shows frmBuildParams modally;
// - ends silently unless the dialog was confirmed (nothing built, no report, the document
//   unchanged);
// - reads SelectedLayer, DoAllRecords, BuildClusterTolerance, BuildShouldTransferLabels and,
//   only when the transfer is on, BuildUseAllLabelPoints, BuildUseFirstLabelPoint,
//   SelectedPointLayer and SelectedFields (otherwise False, False, no layer and no fields,
//   whatever the extension holds), NewShapefileLocation and the output's place;
// - runs the builder (velBuildPolygons) with the desktop's progress, remembers the location
//   of the class it created, shows whatever text it returned in the report viewer;
// - sets SelectedFeatureClass, SelectedFields and SelectedPointLayer to none (SelectedLayer
//   stays held) and marks the document changed.
// A failure ends the click at the failing step (a failure inside the builder included, which
// names the partial output it left); it is reported under "ICommand_OnClick clsBuildPolygon".
#pragma once

#include "quillon/build_polygons/mod_92_functions.h"
#include "quillon/extension/QuillonCommand.h"

namespace quillon {

class clsBuildPolygon : public QuillonCommand {
 public:
  clsBuildPolygon();

 protected:
  bool EnabledValue() override { return !olderThan92_; }
  const char* CaptionValue() override;
  const char* TooltipValue() override;
  const char* MessageValue() override;
  void Created() override;
  void Click() override;
  // Runs the builder with the desktop's progress sinks.
  virtual BuildPolygonsResult RunBuilder(const BuildPolygonsRequest& request);

 private:
  bool olderThan92_ = false;
};

}  // namespace quillon
