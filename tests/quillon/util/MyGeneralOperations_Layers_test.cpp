// Tests of the layer lists by type: which layers and tables a mask selects, in map order with
// group members at any depth, tables last, broken layers never; masks outside 1..511. The
// feature layers read small shapefiles written with plain OGR in a fresh folder.
#include "quillon/util/MyGeneralOperations_Layers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/carto/Layer.h"
#include "platform/carto/Map.h"
#include "quillon/output_datasets/CreateTestSupport.h"
#include "quillon/util/MyGeneralOperations_Numbers.h"

namespace quillon::create_test {
namespace {

namespace mgo = quillon::MyGeneralOperations;

// Tests which layers and tables ReturnLayersByType picks from a map for a given type mask. The
// LayersByType fixture writes four one-feature shapefiles into the fixture folder, and FillMap
// builds a map from them plus raster, TIN, extended, broken and nested group layers. Each test
// compares the returned items by name, or by pointer identity, against the expected order.
// ConvertLongBinary is checked on its own for the nine-digit mask width. Most tests also expect
// Reports() to stay empty, so selection must not show any error.
std::string ItemName(const mgo::LayerListItem& item) {
  if (const auto* layer = std::get_if<platform::LayerPtr>(&item)) return (*layer)->Name();
  return std::get<platform::StandaloneTablePtr>(item)->Name();
}

// Turns a list into its names in list order, so one EXPECT_EQ compares both membership and order.
std::vector<std::string> Names(const mgo::LayerList& list) {
  std::vector<std::string> names;
  for (const auto& item : list) names.push_back(ItemName(item));
  return names;
}

using Names_t = std::vector<std::string>;

// The shapefiles written in SetUp must exist before any test builds layers on them. The class name
// "gone" has no file, which gives the broken feature layer and the broken table.
class LayersByType : public CreateFixture {
 protected:
  void SetUp() override {
    CreateFixture::SetUp();
    WriteShapefile(Folder(), "pts", wkbPoint, {"POINT (1 1)"});
    WriteShapefile(Folder(), "lines", wkbLineString, {"LINESTRING (0 0,1 1)"});
    WriteShapefile(Folder(), "polys", wkbPolygon, {"POLYGON ((0 0,0 1,1 1,0 0))"});
    WriteShapefile(Folder(), "mpts", wkbMultiPoint, {"MULTIPOINT (0 0,1 1)"});
  }

  // Only describes the data source. Nothing here checks that the shapefile exists, so a missing
  // class still yields a layer object.
  platform::FeatureLayerPtr Feature(const std::string& className, const std::string& name) {
    return std::make_shared<platform::FeatureLayer>(
        platform::DataSource{Folder(), platform::WorkspaceType::Shapefile, className}, name);
  }
  platform::StandaloneTablePtr Table(const std::string& className, const std::string& name) {
    return std::make_shared<platform::StandaloneTable>(
        platform::DataSource{Folder(), platform::WorkspaceType::Shapefile, className}, name);
  }
  // Appends at the bottom, so that the map's order is the order of the calls.
  static void Append(platform::Map& map, platform::LayerPtr layer) {
    map.AddLayerAt(std::move(layer), map.LayerCount());
  }

  // A map of every kind, valid and broken, with groups nested two deep.
  void FillMap(platform::Map& map) {
    Append(map, Feature("pts", "Points"));
    Append(map, Feature("gone", "Broken points"));  // no such shapefile
    Append(map, Feature("lines", "Lines"));
    Append(map, std::make_shared<platform::RasterLayer>("Raster", "/data/dem.tif", true));
    Append(map, std::make_shared<platform::RasterLayer>("Broken raster", "/data/x.tif", false));
    Append(map, std::make_shared<platform::TinLayer>("Tin", "/data/tin", true));
    Append(map, std::make_shared<platform::TinLayer>("Broken tin", "/data/tin2", false));
    Append(map, std::make_shared<platform::ExtendedFeatureLayer>("Extended", "/data/e", true));
    Append(map,
           std::make_shared<platform::ExtendedFeatureLayer>("Broken extended", "/data/f", false));
    // Outer holds Inner before "Lines again". A depth-first walk therefore yields Polygons,
    // Multipoints, then Lines again, after every top-level layer, as the 511 case expects.
    auto outer = std::make_shared<platform::GroupLayer>("Outer group");
    auto inner = std::make_shared<platform::GroupLayer>("Inner group");
    inner->Add(Feature("polys", "Polygons"));
    inner->Add(Feature("mpts", "Multipoints"));
    outer->Add(inner);
    outer->Add(Feature("lines", "Lines again"));
    Append(map, outer);
    // Tables are kept apart from the layers, which is why they come last in every expected list.
    map.AddStandaloneTable(Table("pts", "Table A"));
    map.AddStandaloneTable(Table("gone", "Broken table"));
  }
};

// The sample masks span the single bits, the four geometry kinds (120) and everything (511).
TEST_F(LayersByType, EmptyMapGivesEmptyList) {
  const platform::Map map;
  for (std::int32_t mask : {1, 4, 120, 511})
    EXPECT_TRUE(mgo::ReturnLayersByType(map, mask).empty());
  EXPECT_TRUE(Reports().empty());
}

// The broken table is still listed with mask 4, so tables get no validity test. Mask 1, all
// features, never includes tables.
TEST_F(LayersByType, TablesAreListedWithoutLayersAndWithoutValidityTest) {
  platform::Map map;
  map.AddStandaloneTable(Table("pts", "Table A"));
  map.AddStandaloneTable(Table("gone", "Broken table"));
  EXPECT_EQ(Names(mgo::ReturnLayersByType(map, 4)), (Names_t{"Table A", "Broken table"}));
  EXPECT_TRUE(mgo::ReturnLayersByType(map, 1).empty());
  EXPECT_TRUE(Reports().empty());
}

TEST_F(LayersByType, MasksSelectKindsInMapOrderWithTablesLast) {
  platform::Map map;
  FillMap(map);
  const Names_t allFeatures = {"Points", "Lines", "Polygons", "Multipoints", "Lines again"};
  struct Case {
    std::int32_t mask;
    Names_t expected;
  };
  // Worked masks: 120 = 8+16+32+64, the four geometry bits. 112 drops 8, so Points goes. 511 is
  // bits 1 through 256, all set. 520 = 512+8 keeps only the point bit.
  const std::vector<Case> cases = {
      {1, allFeatures},
      {1 + 32, allFeatures},  // the polygon layer once
      {120, allFeatures},     // point + polyline + polygon + multipoint, nothing else
      {112, {"Lines", "Polygons", "Multipoints", "Lines again"}},
      {8, {"Points"}},
      {16, {"Lines", "Lines again"}},
      {32, {"Polygons"}},
      {64, {"Multipoints"}},
      {2, {"Raster"}},
      {128, {"Tin"}},
      {256, {"Extended"}},
      {4, {"Table A", "Broken table"}},
      {1 + 4,
       {"Points", "Lines", "Polygons", "Multipoints", "Lines again", "Table A", "Broken table"}},
      {511,
       {"Points", "Lines", "Raster", "Tin", "Extended", "Polygons", "Multipoints", "Lines again",
        "Table A", "Broken table"}},
      // Outside 1..511: bits from 512 up are ignored, 0 and below select nothing.
      {512 + 8, {"Points"}},
      {512, {}},
      {0, {}},
      {-1, {}},
      {INT32_MIN, {}},
  };
  // Streaming the mask names the failing case in the gtest message.
  for (const Case& c : cases)
    EXPECT_EQ(Names(mgo::ReturnLayersByType(map, c.mask)), c.expected) << c.mask;
  EXPECT_TRUE(Reports().empty());
}

TEST_F(LayersByType, ItemsAreTheMapsOwnObjects) {
  platform::Map map;
  FillMap(map);
  // 8+4 = 12 selects Points and both tables. Pointer equality then shows the list shares the map's
  // objects rather than copies.
  const mgo::LayerList list = mgo::ReturnLayersByType(map, 8 + 4);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(std::get<platform::LayerPtr>(list[0]), map.Layer(0));
  EXPECT_EQ(std::get<platform::StandaloneTablePtr>(list[1]), map.StandaloneTable(0));
  EXPECT_EQ(std::get<platform::StandaloneTablePtr>(list[2]), map.StandaloneTable(1));
}

// 256 fills nine digits with a leading 1, so bit 256 is the leftmost digit. 6 with width 2 still
// gives three digits, so the width never truncates.
TEST_F(LayersByType, MaskDigitsAsTheListReadsThem) {
  EXPECT_EQ(mgo::ConvertLongBinary(256, 9), "100000000");
  EXPECT_EQ(mgo::ConvertLongBinary(511, 9), "111111111");
  EXPECT_EQ(mgo::ConvertLongBinary(6, 2), "110");
}

}  // namespace
}  // namespace quillon::create_test
