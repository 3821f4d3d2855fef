/*
 * Registers one factory per class in the class registry, each under "Quillon." followed by the
 * class name, and gives the ProgIDs the host starts with. Add turns a type into a captureless
 * lambda, so the registry holds no state from this code. The strings returned by ExtensionProgIds
 * and CommandBarProgIds must match names registered here, or the host would ask for classes nobody
 * registered.
 */
#include "quillon/startup/RegisterClasses.h"

#include <memory>

#include "quillon/about/cmdAbout.h"
#include "quillon/build_polygons_ui/clsBuildPolygon.h"
#include "quillon/calc_geometry_ui/clsConvertGeometry.h"
#include "quillon/conversion_ui/ConversionCommands.h"
#include "quillon/planetary_ui/PlanetaryCommands.h"
#include "quillon/extension/CommandBars.h"
#include "quillon/extension/Commands.h"
#include "quillon/extension/clsExtension.h"
#include "quillon/extension/clsFunctionFactory.h"
#include "quillon/graphic_tools_ui/GraphicElementCommands.h"
#include "quillon/graphics_to_features_ui/cmdNewShapefile.h"

namespace quillon {

namespace {
template <class T>
void Add(platform::ClassRegistry& registry, const char* className) {
  // The full name is built once, at registration: "clsMenu" becomes "Quillon.clsMenu". Each call
  // of the factory makes a new default-constructed T, so every registered type needs a default
  // constructor, and no two calls share an object.
  registry.Register(std::string("Quillon.") + className, [] { return std::make_shared<T>(); });
}
}  // namespace

void RegisterClasses(platform::ClassRegistry& registry) {
  // The name strings passed here are the ProgIDs used elsewhere; renaming "clsExtension",
  // "clsToolBar" or "clsMenu" also requires changing the lists returned by ExtensionProgIds and
  // CommandBarProgIds below.
  Add<clsExtension>(registry, "clsExtension");
  Add<clsToolBar>(registry, "clsToolBar");
  Add<clsMenu>(registry, "clsMenu");
  Add<clsShapeSubMenu>(registry, "clsShapeSubMenu");
  Add<clsGraphicsSubMenu>(registry, "clsGraphicsSubMenu");
  Add<clsGeodesicSubMenu>(registry, "clsGeodesicSubMenu");
  Add<clsFunctionFactory>(registry, "clsFunctionFactory");
  Add<clsConvertGeometry>(registry, "clsConvertGeometry");
  Add<clsConvertLabelpoint>(registry, "clsConvertLabelpoint");
  Add<clsConvertCentroid>(registry, "clsConvertCentroid");
  Add<clsConvertSphCentroid>(registry, "clsConvertSphCentroid");
  Add<clsShapesToVertices>(registry, "clsShapesToVertices");
  Add<clsConvertToPolygon>(registry, "clsConvertToPolygon");
  Add<clsConvertToPolyline>(registry, "clsConvertToPolyline");
  Add<clsBuildPolygon>(registry, "clsBuildPolygon");
  Add<clsConvertSplit>(registry, "clsConvertSplit");
  Add<clsConvertJoin>(registry, "clsConvertJoin");
  Add<OGraphicToOCentric>(registry, "OGraphicToOCentric");
  Add<OCentricToOGraphic>(registry, "OCentricToOGraphic");
  Add<clsWrapBoundary>(registry, "clsWrapBoundary");
  Add<cmdNewShapefile>(registry, "cmdNewShapefile");
  Add<clsSelGraphics>(registry, "clsSelGraphics");
  Add<clsSelAllElements>(registry, "clsSelAllElements");
  Add<clsUnselElements>(registry, "clsUnselElements");
  Add<clsFlipGraphicSel>(registry, "clsFlipGraphicSel");
  Add<clsZoomToSelected>(registry, "clsZoomToSelected");
  Add<clsNameGraphics>(registry, "clsNameGraphics");
  Add<cmdAbout>(registry, "cmdAbout");
}

// Must equal the name given to clsExtension in RegisterClasses above.
std::vector<std::string> ExtensionProgIds() { return {"Quillon.clsExtension"}; }
std::vector<std::string> CommandBarProgIds() { return {"Quillon.clsToolBar", "Quillon.clsMenu"}; }

}  // namespace quillon
