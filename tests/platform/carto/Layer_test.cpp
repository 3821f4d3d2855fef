// Layers: lazy opening of feature classes, validity of broken data sources (never a throw),
// selections kept while the data cannot be reached, field aliases, the plain kinds, group
// layers refusing cycles, and standalone tables.
#include "platform/carto/Layer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/platform/carto/CartoTestSupport.h"

namespace {

using namespace platform;
using carto_test::TempFolder;
using carto_test::WriteShapefile;

// Fixture giving every test its own temporary folder that holds one point shapefile, so tests can
// open it or point at paths beside it that do not exist.
class FeatureLayerTest : public ::testing::Test {
 protected:
  // Writes three points with spatial reference code 4326. Their bounds, x from -3 to 10 and y from
  // 1 to 5, are what the extent checks below expect.
  void SetUp() override {
    WriteShapefile(folder_ / "data", "towns", wkbPoint,
                   {"POINT (2 1)", "POINT (10 5)", "POINT (-3 4)"}, 4326);
  }
  // Only describes where the data lies; nothing is opened until a layer first asks for its class.
  DataSource Towns() const {
    return DataSource{folder_ / "data", WorkspaceType::Shapefile, "towns"};
  }
  TempFolder folder_;
};

// The first FeatureClass call opens the shapefile. The second call returns the same pointer, which
// shows the class is held rather than opened again.
TEST_F(FeatureLayerTest, OpensItsClassOnFirstUseAndKeepsIt) {
  FeatureLayer layer(Towns());
  EXPECT_EQ(layer.Name(), "towns");  // the class name when none is given
  EXPECT_TRUE(layer.Visible());
  auto featureClass = layer.FeatureClass();
  ASSERT_NE(featureClass, nullptr);
  EXPECT_TRUE(layer.Valid());
  EXPECT_EQ(layer.FeatureClass(), featureClass);  // kept, not opened again
  EXPECT_EQ(layer.ShapeType(), GeometryType::Point);
  EXPECT_TRUE(layer.DataSourceError().empty());

  // The extent covers (2 1), (10 5) and (-3 4): x min -3 comes from the third point, y min 1 from
  // the first, and both maxima from the second. It carries the class's spatial reference.
  const Envelope extent = layer.Extent();
  EXPECT_DOUBLE_EQ(extent.XMin(), -3);
  EXPECT_DOUBLE_EQ(extent.YMin(), 1);
  EXPECT_DOUBLE_EQ(extent.XMax(), 10);
  EXPECT_DOUBLE_EQ(extent.YMax(), 5);
  ASSERT_NE(extent.SpatialReference(), nullptr);
  EXPECT_EQ(extent.SpatialReference()->Name(), "GCS_WGS_1984");
}

// A layer built around an open class rebuilds its data source from that class. The paths are
// compared after lexical normalisation, so only where they point counts, not how they are spelt.
TEST_F(FeatureLayerTest, BuiltAroundAnOpenClassTakesItsDataSource) {
  auto featureClass = OpenFeatureClassFromPath(folder_ / "data", WorkspaceType::Shapefile, "towns");
  FeatureLayer layer(featureClass, "Towns of the plain");
  EXPECT_EQ(layer.Name(), "Towns of the plain");
  EXPECT_EQ(layer.FeatureClass(), featureClass);
  EXPECT_EQ(std::filesystem::path(layer.DataSource().workspacePath).lexically_normal(),
            std::filesystem::path(folder_ / "data").lexically_normal());
  EXPECT_EQ(layer.DataSource().workspaceType, WorkspaceType::Shapefile);
  EXPECT_EQ(layer.DataSource().className, "towns");
  // A null class is refused with Error at construction, rather than producing an invalid layer.
  EXPECT_THROW(FeatureLayer{std::shared_ptr<FeatureClass>()}, Error);
}

// Each case fails in a different way. Every one must still give a layer that reports itself
// invalid, answers with null or empty values, and keeps an error text.
TEST_F(FeatureLayerTest, BrokenDataSourcesGiveInvalidLayersWithoutThrowing) {
  // The empty folder does exist, so this case differs from the missing folder only in having no
  // data.
  std::filesystem::create_directories(folder_ / "empty");
  struct Case {
    const char* what;
    DataSource source;
  };
  const std::vector<Case> cases = {
      {"missing folder", {folder_ / "gone", WorkspaceType::Shapefile, "towns"}},
      {"missing class", {folder_ / "data", WorkspaceType::Shapefile, "roads"}},
      {"folder without data", {folder_ / "empty", WorkspaceType::Shapefile, "towns"}},
      {"wrong workspace kind", {folder_ / "data", WorkspaceType::FileGeodatabase, "towns"}},
      {"empty path", {"", WorkspaceType::Shapefile, "towns"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FeatureLayer layer(c.source);
    // The selection is stored as bare IDs before any attempt to open the source.
    layer.SetSelectedOIDs({4, 1});
    // Valid is wrapped in EXPECT_NO_THROW because the failed open must become false plus an error
    // text, not an exception.
    EXPECT_NO_THROW(EXPECT_FALSE(layer.Valid()));
    EXPECT_EQ(layer.FeatureClass(), nullptr);
    EXPECT_FALSE(layer.DataSourceError().empty());
    EXPECT_EQ(layer.ShapeType(), GeometryType::Null);
    EXPECT_TRUE(layer.Extent().IsEmpty());
    EXPECT_EQ(layer.SelectionSet(), nullptr);
    // The IDs come back sorted, so {4, 1} reads as {1, 4}. They are kept even though no selection
    // set can exist without a class.
    EXPECT_EQ(layer.SelectedOIDs(), (std::vector<std::int32_t>{1, 4}));  // kept for saving
  }
}

// After a failed source, SetDataSource leads to a new attempt to open. The given name "Towns" and
// the stored ID 2 survive the change, and the selection set is then built from that ID.
TEST_F(FeatureLayerTest, RepointingTheDataSourceTriesAgainAndKeepsTheSelection) {
  FeatureLayer layer(DataSource{folder_ / "gone", WorkspaceType::Shapefile, "towns"}, "Towns");
  layer.SetSelectedOIDs({2});
  ASSERT_FALSE(layer.Valid());
  layer.SetDataSource(Towns());
  EXPECT_TRUE(layer.Valid());
  EXPECT_EQ(layer.Name(), "Towns");
  ASSERT_NE(layer.SelectionSet(), nullptr);
  EXPECT_EQ(layer.SelectionSet()->IDs(), (std::vector<std::int32_t>{2}));
}

// Stored IDs are sorted and duplicates dropped, so {2, 0, 2} becomes {0, 2}. The set is made once
// and handed out again. Edits through it show in SelectedOIDs, and clearing the IDs empties the
// same object.
TEST_F(FeatureLayerTest, SelectionSetStartsFromTheStoredOIDsAndIsTheLayersOwn) {
  FeatureLayer layer(Towns());
  layer.SetSelectedOIDs({2, 0, 2});
  auto selection = layer.SelectionSet();
  ASSERT_NE(selection, nullptr);
  EXPECT_EQ(selection->IDs(), (std::vector<std::int32_t>{0, 2}));
  EXPECT_EQ(layer.SelectionSet(), selection);

  selection->Add(1);
  selection->Remove(0);
  // Adding 1 to {0, 2} and removing 0 leaves {1, 2}.
  EXPECT_EQ(layer.SelectedOIDs(), (std::vector<std::int32_t>{1, 2}));
  layer.SetSelectedOIDs({});
  EXPECT_EQ(selection->Count(), 0);
}

// Aliases need no data; this path does not exist and nothing here opens it.
TEST(FeatureLayer, FieldAliasesMatchFieldNamesWithoutCase) {
  FeatureLayer layer(DataSource{"/nowhere", WorkspaceType::Shapefile, "roads"});
  EXPECT_EQ(layer.FieldAlias("NAME"), "NAME");  // no alias: the field's own name
  layer.SetFieldAlias("NAME", "Road name");
  layer.SetFieldAlias("Lanes", "Number of lanes");
  EXPECT_EQ(layer.FieldAlias("name"), "Road name");
  // Lookups and replacements ignore case. The replaced entry keeps the key spelling "NAME" and
  // stays at index 0.
  layer.SetFieldAlias("name", "Street");  // replaces, keeps its place
  ASSERT_EQ(layer.FieldAliases().size(), 2u);
  EXPECT_EQ(layer.FieldAliases()[0], (std::pair<std::string, std::string>{"NAME", "Street"}));
  // An empty alias removes the entry. The lookup then falls back to the field name, and only the
  // "Lanes" alias remains.
  layer.SetFieldAlias("NAME", "");
  EXPECT_EQ(layer.FieldAlias("NAME"), "NAME");
  EXPECT_EQ(layer.FieldAliases().size(), 1u);
}

// The last constructor argument is the validity flag, which Valid returns for these kinds.
TEST(Layer, PlainKindsAreTheirOwnKindsWithAFlagForValidity) {
  std::vector<LayerPtr> layers = {
      std::make_shared<RasterLayer>("Elevation", "/data/dem.tif", true),
      std::make_shared<TinLayer>("Surface", "/data/tin", false),
      std::make_shared<ExtendedFeatureLayer>("Network", "/data/net", true),
  };
  // The casts show each kind is a type of its own; a raster layer is not a feature layer.
  EXPECT_NE(dynamic_cast<RasterLayer*>(layers[0].get()), nullptr);
  EXPECT_EQ(dynamic_cast<FeatureLayer*>(layers[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<TinLayer*>(layers[1].get()), nullptr);
  EXPECT_FALSE(layers[1]->Valid());

  // The extended kind is a feature layer for the host, valid by its flag, with no class.
  auto* extended = dynamic_cast<FeatureLayer*>(layers[2].get());
  ASSERT_NE(extended, nullptr);
  EXPECT_NE(dynamic_cast<ExtendedFeatureLayer*>(extended), nullptr);
  EXPECT_TRUE(extended->Valid());
  EXPECT_EQ(extended->FeatureClass(), nullptr);
  EXPECT_EQ(extended->ShapeType(), GeometryType::Null);
}

// Members keep the order they were inserted in, and any addition that would repeat a layer or put
// a group inside itself throws Error.
TEST(GroupLayer, KeepsMembersInOrderAndRefusesCyclesAndRepeats) {
  auto outer = std::make_shared<GroupLayer>("Outer");
  auto inner = std::make_shared<GroupLayer>("Inner");
  auto a = std::make_shared<RasterLayer>("A", "", true);
  auto b = std::make_shared<RasterLayer>("B", "", true);
  outer->Add(a);
  outer->Add(inner);
  // Inserting at index 0 puts b in front, which gives b, a, inner.
  outer->AddAt(b, 0);
  ASSERT_EQ(outer->LayerCount(), 3);
  EXPECT_EQ(outer->Layer(0), b);
  EXPECT_EQ(outer->Layer(2), inner);
  EXPECT_TRUE(outer->Valid());

  // Outer already holds inner, so adding outer to inner would make outer contain itself.
  EXPECT_THROW(inner->Add(outer), Error);  // would hold itself
  EXPECT_THROW(outer->Add(outer), Error);
  EXPECT_THROW(outer->Add(a), Error);  // already a member
  EXPECT_THROW(outer->Add(nullptr), Error);
  // Index 4 is beyond the three members and is refused, and reading index 3 is refused too.
  EXPECT_THROW(outer->AddAt(std::make_shared<TinLayer>("T", "", true), 4), Error);
  EXPECT_THROW(outer->Layer(3), Error);

  auto deep = std::make_shared<TinLayer>("Deep", "", true);
  inner->Add(deep);
  // Holds and Delete also search nested groups, because deep is a member of inner, not of outer
  // directly. A second Delete finds nothing and returns false.
  EXPECT_TRUE(outer->Holds(deep.get()));
  EXPECT_TRUE(outer->Delete(deep.get()));  // found inside the inner group
  EXPECT_EQ(inner->LayerCount(), 0);
  EXPECT_FALSE(outer->Delete(deep.get()));
}

// A standalone table opens lazily and takes the class name just as a feature layer does. The three
// written points are its three rows. A broken source keeps the name it was given and reports an
// error instead of throwing.
TEST_F(FeatureLayerTest, StandaloneTablesOpenLazilyAndReportBrokenSources) {
  StandaloneTable table(Towns());
  EXPECT_EQ(table.Name(), "towns");
  ASSERT_NE(table.Table(), nullptr);
  EXPECT_TRUE(table.Valid());
  EXPECT_EQ(table.Table()->RowCount(), 3);

  StandaloneTable broken(DataSource{folder_ / "gone", WorkspaceType::Shapefile, "towns"}, "Old");
  EXPECT_NO_THROW(EXPECT_FALSE(broken.Valid()));
  EXPECT_EQ(broken.Name(), "Old");
  EXPECT_FALSE(broken.DataSourceError().empty());
}

}  // namespace
