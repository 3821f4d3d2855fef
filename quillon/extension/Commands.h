// The extension's commands (all but cmdAbout, see cmdAbout.h, clsConvertGeometry, see
// calc_geometry_ui/clsConvertGeometry.h, the eight conversion commands, see
// conversion_ui/ConversionCommands.h, clsBuildPolygon, see build_polygons_ui/clsBuildPolygon.h,
// the three planetary commands, see planetary_ui/PlanetaryCommands.h, cmdNewShapefile, see
// graphics_to_features_ui/, and the six graphic element commands, see
// graphic_tools_ui/GraphicElementCommands.h), one class each, following the pattern of
// QuillonCommand with the texts and bitmaps of the command table. The table holds the texts of
// all commands.
#pragma once

#include "quillon/extension/QuillonCommand.h"

namespace quillon {

// The texts of each command, by class.
namespace CommandTable {
extern const CommandTexts clsConvertGeometry, clsConvertLabelpoint, clsConvertCentroid,
    clsConvertSphCentroid, clsShapesToVertices, clsConvertToPolygon, clsConvertToPolyline,
    clsBuildPolygon, clsConvertSplit, clsConvertJoin, OGraphicToOCentric, OCentricToOGraphic,
    clsWrapBoundary, cmdNewShapefile, clsSelGraphics, clsSelAllElements, clsUnselElements,
    clsFlipGraphicSel, clsZoomToSelected, clsNameGraphics, cmdAbout;
}  // namespace CommandTable

// The older-host texts of the build-polygons command (build_polygons_ui/clsBuildPolygon.h).
inline constexpr const char* kBuildPolygonDisabledCaption =
    "Buil&d Polygons (Disabled: Pre-ArcGIS 9.2)";
inline constexpr const char* kBuildPolygonDisabledTooltip =
    "Disabled:  This function requires ArcGIS 9.2 or newer...";

}  // namespace quillon
