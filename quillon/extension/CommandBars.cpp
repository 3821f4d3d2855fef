/*
 * Answers the host's toolbar and menu questions from fixed tables. Each bar is a BarTable naming
 * its module, interface prefix, name, caption and item list, and the four Bar functions read one
 * table inside a top procedure named prefix_member. clsToolBar calls them with kToolBar directly.
 * Each menu class hands its table to QuillonMenuDef, which keeps a reference to it, so these
 * tables must outlive every menu object.
 */
#include "quillon/extension/CommandBars.h"

#include <string>

#include "quillon/errors/ErrorHandling.h"

namespace quillon {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;

namespace {

constexpr BarItem kToolBarItems[] = {{"Quillon.clsMenu", false}};

// Item order is the menu's position order: position 0 is the shape submenu and position 3 is the
// About command, the only item here that starts a group.
constexpr BarItem kMenuItems[] = {
    {"Quillon.clsShapeSubMenu", false},
    {"Quillon.clsGeodesicSubMenu", false},
    {"Quillon.clsGraphicsSubMenu", false},
    {"Quillon.cmdAbout", true},
};

constexpr BarItem kShapeItems[] = {
    {"Quillon.clsConvertGeometry", false},   {"Quillon.clsConvertLabelPoint", true},
    {"Quillon.clsConvertCentroid", false},   {"Quillon.clsConvertSphCentroid", false},
    {"Quillon.clsShapesToVertices", false},  {"Quillon.clsConvertToPolygon", false},
    {"Quillon.clsConvertToPolyline", false}, {"Quillon.clsBuildPolygon", false},
    {"Quillon.clsConvertSplit", true},       {"Quillon.clsConvertJoin", false},
};

constexpr BarItem kGraphicsItems[] = {
    {"Quillon.cmdNewShapefile", false},   {"Quillon.clsSelGraphics", true},
    {"Quillon.clsSelAllElements", false}, {"Quillon.clsUnselElements", false},
    {"Quillon.clsFlipGraphicSel", false}, {"Quillon.clsZoomToSelected", false},
    {"Quillon.clsNameGraphics", false},
};

constexpr BarItem kGeodesicItems[] = {
    {"Quillon.OGraphicToOCentric", false},
    {"Quillon.OCentricToOGraphic", false},
    {"Quillon.clsWrapBoundary", true},
};

// writesGroup is false here, so BarGetItemInfo sets only the ID for the toolbar's single item.
const BarTable kToolBar{"clsToolBar", "IToolBarDef", "Quillon_ToolBar",
                        "Quillon",    kToolBarItems, false};
const BarTable kMenu{"clsMenu", "IMenuDef", "Quillon", "&Quillon", kMenuItems, true};
const BarTable kShapeSubMenu{"clsShapeSubMenu", "IMenuDef",
                             "ToolsForShapes",  "Tools for Features and Shapes",
                             kShapeItems,       true};
const BarTable kGraphicsSubMenu{"clsGraphicsTools",   "IMenuDef",     "ToolsForGraphics",
                                "Tools for Graphics", kGraphicsItems, true};
const BarTable kGeodesicSubMenu{"clsGeodesicSubMenu", "IMenuDef",
                                "GeodesicTools",      "OCentric/OGraphic Geodesic Tools",
                                kGeodesicItems,       true};

// Builds the failure location; for example, prefix "IMenuDef" and member "GetItemInfo" give
// "IMenuDef_GetItemInfo".
std::string Location(const BarTable& table, const char* member) {
  return std::string(table.prefix) + "_" + member;
}

}  // namespace

std::int32_t BarItemCount(const BarTable& table) {
  const std::string name = Location(table, "ItemCount");
  // A failure yields 0, the same answer as an empty bar.
  return RunProcedure({name.c_str(), table.module, Role::Top}, 0,
                      [&] { return static_cast<std::int32_t>(table.items.size()); });
}

void BarGetItemInfo(const BarTable& table, std::int32_t pos, platform::ItemDef& itemDef) {
  const std::string name = Location(table, "GetItemInfo");
  RunProcedure({name.c_str(), table.module, Role::Top}, [&] {
    // Positions are checked before indexing. For kMenuItems (4 items), pos 4 or -1 returns with
    // itemDef untouched, while pos 3 writes "Quillon.cmdAbout" with Group true.
    if (pos < 0 || static_cast<std::size_t>(pos) >= table.items.size()) return;
    const BarItem& item = table.items[static_cast<std::size_t>(pos)];
    itemDef.ID = item.ID;
    if (table.writesGroup) itemDef.Group = item.Group;
  });
}

std::string BarName(const BarTable& table) {
  const std::string name = Location(table, "Name");
  return RunProcedure({name.c_str(), table.module, Role::Top}, std::string(),
                      [&] { return std::string(table.name); });
}

std::string BarCaption(const BarTable& table) {
  const std::string name = Location(table, "Caption");
  return RunProcedure({name.c_str(), table.module, Role::Top}, std::string(),
                      [&] { return std::string(table.caption); });
}

// The toolbar's four answers go straight to the shared functions with kToolBar; no object state is
// involved.
std::int32_t clsToolBar::ItemCount() { return BarItemCount(kToolBar); }
void clsToolBar::GetItemInfo(std::int32_t pos, platform::ItemDef& itemDef) {
  BarGetItemInfo(kToolBar, pos, itemDef);
}
std::string clsToolBar::Name() { return BarName(kToolBar); }
std::string clsToolBar::Caption() { return BarCaption(kToolBar); }

// Each constructor binds one namespace-scope table, which lives for the whole program, so the
// reference QuillonMenuDef keeps stays valid.
clsMenu::clsMenu() : QuillonMenuDef(kMenu) {}
clsShapeSubMenu::clsShapeSubMenu() : QuillonMenuDef(kShapeSubMenu) {}
clsGraphicsSubMenu::clsGraphicsSubMenu() : QuillonMenuDef(kGraphicsSubMenu) {}
clsGeodesicSubMenu::clsGeodesicSubMenu() : QuillonMenuDef(kGeodesicSubMenu) {}

}  // namespace quillon
