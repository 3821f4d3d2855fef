/*
 * Tests the menu and toolbar definitions registered by RegisterClasses. It checks each menu's
 * name, caption and ordered item ids with their group flags against the Bars() table, and checks
 * the one-item toolbar. It also checks how platform::Application puts these definitions together
 * at startup into a tree of command bars in which each command object is shared. Out-of-range item
 * lookups must leave the caller's ItemDef unchanged.
 */
#include "quillon/extension/CommandBars.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/framework/Application.h"
#include "platform/framework/Registry.h"
#include "quillon/startup/RegisterClasses.h"
#include "support/RecordingServices.h"

namespace {

// One expected menu entry: the exact prog id and the group flag GetItemInfo must report.
struct Item {
  std::string id;
  bool group;
};

// The expected definition of one menu: its prog id, Name(), Caption() and items in display order.
struct BarCase {
  const char* progId;
  const char* name;
  const char* caption;
  std::vector<Item> items;
};

const std::vector<BarCase>& Bars() {
  // Built once on first use; the order of entries is only the order in which the menus are
  // checked.
  static const std::vector<BarCase> bars = {
      {"Quillon.clsMenu",
       "Quillon",
       "&Quillon",
       {{"Quillon.clsShapeSubMenu", false},
        {"Quillon.clsGeodesicSubMenu", false},
        {"Quillon.clsGraphicsSubMenu", false},
        {"Quillon.cmdAbout", true}}},
      {"Quillon.clsShapeSubMenu",
       "ToolsForShapes",
       "Tools for Features and Shapes",
       {{"Quillon.clsConvertGeometry", false},
        {"Quillon.clsConvertLabelPoint", true},
        {"Quillon.clsConvertCentroid", false},
        {"Quillon.clsConvertSphCentroid", false},
        {"Quillon.clsShapesToVertices", false},
        {"Quillon.clsConvertToPolygon", false},
        {"Quillon.clsConvertToPolyline", false},
        {"Quillon.clsBuildPolygon", false},
        {"Quillon.clsConvertSplit", true},
        {"Quillon.clsConvertJoin", false}}},
      {"Quillon.clsGraphicsSubMenu",
       "ToolsForGraphics",
       "Tools for Graphics",
       {{"Quillon.cmdNewShapefile", false},
        {"Quillon.clsSelGraphics", true},
        {"Quillon.clsSelAllElements", false},
        {"Quillon.clsUnselElements", false},
        {"Quillon.clsFlipGraphicSel", false},
        {"Quillon.clsZoomToSelected", false},
        {"Quillon.clsNameGraphics", false}}},
      {"Quillon.clsGeodesicSubMenu",
       "GeodesicTools",
       "OCentric/OGraphic Geodesic Tools",
       {{"Quillon.OGraphicToOCentric", false},
        {"Quillon.OCentricToOGraphic", false},
        {"Quillon.clsWrapBoundary", true}}},
  };
  return bars;
}

class CommandBars : public quillon::test::RecordingServicesTest {
 protected:
  void SetUp() override {
    RecordingServicesTest::SetUp();
    // Registers the prog ids so that CreateObject can build the menus.
    quillon::RegisterClasses();
  }
};

TEST_F(CommandBars, MenusGiveEveryItemIdAndGroupFlagExactly) {
  for (const BarCase& bar : Bars()) {
    auto menu = platform::CreateObject<platform::MenuDef>(bar.progId);
    ASSERT_NE(menu, nullptr) << bar.progId;
    EXPECT_EQ(menu->Name(), bar.name);
    EXPECT_EQ(menu->Caption(), bar.caption);
    ASSERT_EQ(menu->ItemCount(), static_cast<std::int32_t>(bar.items.size())) << bar.progId;
    for (std::size_t pos = 0; pos < bar.items.size(); ++pos) {
      // Start from the opposite flag so that a flag left unwritten shows.
      platform::ItemDef def{"", !bar.items[pos].group, 0};
      // Positions are 0-based and follow the table order.
      menu->GetItemInfo(static_cast<std::int32_t>(pos), def);
      EXPECT_EQ(def.ID, bar.items[pos].id) << bar.progId << " " << pos;  // case exactly
      EXPECT_EQ(def.Group, bar.items[pos].group) << bar.progId << " " << pos;
    }
    // Both -1 and ItemCount() are just outside the valid range, and each lookup must leave def as
    // it was and raise no report.
    for (std::int32_t outside : {-1, menu->ItemCount()}) {
      platform::ItemDef def{"untouched", true, 9};
      menu->GetItemInfo(outside, def);
      EXPECT_EQ(def.ID, "untouched");
      EXPECT_TRUE(def.Group);
    }
  }
  // Only the main menu is a root-level menu.
  EXPECT_NE(platform::CreateObject<platform::RootLevelMenu>("Quillon.clsMenu"), nullptr);
  EXPECT_EQ(platform::CreateObject<platform::RootLevelMenu>("Quillon.clsShapeSubMenu"), nullptr);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(CommandBars, TheToolBarHoldsTheMainMenuAndLeavesTheGroupFlag) {
  auto toolBar = platform::CreateObject<platform::ToolBarDef>("Quillon.clsToolBar");
  ASSERT_NE(toolBar, nullptr);
  EXPECT_EQ(toolBar->Name(), "Quillon_ToolBar");
  EXPECT_EQ(toolBar->Caption(), "Quillon");
  EXPECT_EQ(toolBar->ItemCount(), 1);
  // The toolbar never writes Group, so def.Group must come back exactly as passed for both values.
  for (bool given : {false, true}) {
    platform::ItemDef def{"", given, 0};
    toolBar->GetItemInfo(0, def);
    EXPECT_EQ(def.ID, "Quillon.clsMenu");
    EXPECT_EQ(def.Group, given);
  }
  platform::ItemDef def{"untouched", false, 0};
  // Index 1 is past the toolbar's single item, so def stays untouched.
  toolBar->GetItemInfo(1, def);
  EXPECT_EQ(def.ID, "untouched");
}

TEST_F(CommandBars, TheHostBuildsTheBarsWithOneCommandObjectPerProgId) {
  // Clears the registry so that Startup begins from an empty store.
  platform::Registry::Instance().Clear();
  auto application = std::make_shared<platform::Application>();
  application->Startup(quillon::ExtensionProgIds(), quillon::CommandBarProgIds());
  const auto& bars = application->CommandBars();
  // Only the toolbar and the main menu are top-level bars; the submenus appear only as nested
  // items.
  ASSERT_EQ(bars.size(), 2u);
  EXPECT_EQ(bars[0]->Kind, platform::CommandBarKind::ToolBar);
  EXPECT_EQ(bars[0]->Name, "Quillon_ToolBar");
  ASSERT_EQ(bars[0]->Items.size(), 1u);
  // The toolbar's one item is a nested bar built from the main menu and typed RootLevelMenu.
  const auto nested = bars[0]->Items[0].Bar;
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->Kind, platform::CommandBarKind::RootLevelMenu);
  const auto& menu = bars[1];
  EXPECT_EQ(menu->Kind, platform::CommandBarKind::RootLevelMenu);
  EXPECT_EQ(menu->Caption, "&Quillon");
  ASSERT_EQ(menu->Items.size(), 4u);
  const auto shapes = menu->Items[0].Bar;
  ASSERT_NE(shapes, nullptr);
  EXPECT_EQ(shapes->Kind, platform::CommandBarKind::Menu);
  ASSERT_EQ(shapes->Items.size(), 10u);
  // Item 1 of the shapes submenu is the label-point command, the one the table marks as starting a
  // group.
  ASSERT_NE(shapes->Items[1].Command, nullptr);
  EXPECT_EQ(shapes->Items[1].Command->Name(), "Quillon_PolygonToLabelPoints");
  EXPECT_TRUE(shapes->Items[1].Group);
  ASSERT_NE(menu->Items[3].Command, nullptr);
  EXPECT_EQ(menu->Items[3].Command->Name(), "Quillon_About");
  EXPECT_TRUE(menu->Items[3].Group);
  // The same command appears under the toolbar's menu and the main menu: one object.
  EXPECT_EQ(nested->Items[3].Command, menu->Items[3].Command);
  // Item 7 of the shapes submenu is the same command object whether it is reached through the
  // toolbar or the main menu.
  EXPECT_EQ(nested->Items[0].Bar->Items[7].Command, shapes->Items[7].Command);
  // Shutdown releases every command bar, so the list is empty afterwards.
  application->Shutdown();
  EXPECT_TRUE(application->CommandBars().empty());
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
