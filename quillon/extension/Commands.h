// The extension's commands (all but cmdAbout, see cmdAbout.h, clsConvertGeometry, see
// calc_geometry_ui/clsConvertGeometry.h, the eight conversion commands, see
// conversion_ui/ConversionCommands.h, clsBuildPolygon, see build_polygons_ui/clsBuildPolygon.h,
// and the three planetary commands, see planetary_ui/PlanetaryCommands.h), one class each,
// following the pattern of QuillonCommand with the texts and bitmaps of the command table. The
// table holds the texts of all commands.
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

#define QUILLON_COMMAND_CLASS(Class, HoldsExtension)                 \
  class Class : public QuillonCommand {                              \
   public:                                                           \
    Class() : QuillonCommand(CommandTable::Class, HoldsExtension) {} \
  };

QUILLON_COMMAND_CLASS(cmdNewShapefile, false)
QUILLON_COMMAND_CLASS(clsSelGraphics, false)
QUILLON_COMMAND_CLASS(clsSelAllElements, false)
QUILLON_COMMAND_CLASS(clsUnselElements, false)
QUILLON_COMMAND_CLASS(clsFlipGraphicSel, false)
QUILLON_COMMAND_CLASS(clsZoomToSelected, false)
QUILLON_COMMAND_CLASS(clsNameGraphics, false)

#undef QUILLON_COMMAND_CLASS


}  // namespace quillon
