// Maps: where new layers go, the host's enumeration order through group layers at any depth,
// moving and deleting layers, refusing a layer twice, and standalone tables in order.
#include "platform/carto/Map.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform;

LayerPtr Raster(const std::string& name) { return std::make_shared<RasterLayer>(name, "", true); }

std::vector<std::string> Names(const std::vector<LayerPtr>& layers) {
  std::vector<std::string> names;
  for (const auto& layer : layers) names.push_back(layer->Name());
  return names;
}

TEST(Map, NewLayersGoOnTopUnlessAnIndexIsGiven) {
  Map map;
  EXPECT_EQ(map.Name(), "Layers");
  map.AddLayer(Raster("first"));
  map.AddLayer(Raster("second"));
  map.AddLayerAt(Raster("bottom"), 2);
  map.AddLayerAt(Raster("middle"), 1);
  EXPECT_EQ(Names(map.Layers(false)),
            (std::vector<std::string>{"second", "middle", "first", "bottom"}));
  EXPECT_EQ(map.Layer(3)->Name(), "bottom");
  EXPECT_THROW(map.Layer(4), Error);
  EXPECT_THROW(map.Layer(-1), Error);
  EXPECT_THROW(map.AddLayerAt(Raster("x"), 5), Error);
  EXPECT_THROW(map.AddLayer(nullptr), Error);
}

// Top: A, G1 { B, G2 { C, G3 { D } }, E }, F.
class MapTree : public ::testing::Test {
 protected:
  void SetUp() override {
    auto g3 = std::make_shared<GroupLayer>("G3");
    g3->Add(Raster("D"));
    g2_ = std::make_shared<GroupLayer>("G2");
    g2_->Add(Raster("C"));
    g2_->Add(g3);
    g1_ = std::make_shared<GroupLayer>("G1");
    g1_->Add(Raster("B"));
    g1_->Add(g2_);
    g1_->Add(Raster("E"));
    map_.AddLayerAt(Raster("A"), 0);
    map_.AddLayerAt(g1_, 1);
    map_.AddLayerAt(Raster("F"), 2);
  }
  Map map_;
  GroupLayerPtr g1_, g2_;
};

TEST_F(MapTree, RecursiveEnumerationPutsEachGroupsMembersRightAfterIt) {
  EXPECT_EQ(Names(map_.Layers(false)), (std::vector<std::string>{"A", "G1", "F"}));
  EXPECT_EQ(Names(map_.Layers(true)),
            (std::vector<std::string>{"A", "G1", "B", "G2", "C", "G3", "D", "E", "F"}));
  EXPECT_EQ(map_.LayerCount(), 3);
}

TEST_F(MapTree, EnumerationGivesTheMapsOwnLayerObjects) {
  const auto all = map_.Layers(true);
  EXPECT_EQ(all[1], g1_);
  EXPECT_EQ(all[3], g2_);
  all[4]->SetName("C renamed");
  EXPECT_EQ(g2_->Layer(0)->Name(), "C renamed");
}

TEST_F(MapTree, ALayerIsInTheMapOnlyOnce) {
  const auto all = map_.Layers(true);
  EXPECT_THROW(map_.AddLayer(all[0]), Error);  // top level
  EXPECT_THROW(map_.AddLayer(all[6]), Error);  // "D", three groups down
  auto holder = std::make_shared<GroupLayer>("Holder");
  holder->Add(all[4]);  // a group holding "C"
  EXPECT_THROW(map_.AddLayer(holder), Error);
  EXPECT_EQ(map_.Layers(true).size(), 9u);
}

TEST_F(MapTree, MovingAndDeletingLayers) {
  map_.MoveLayer(map_.Layer(2), 0);
  EXPECT_EQ(Names(map_.Layers(false)), (std::vector<std::string>{"F", "A", "G1"}));
  map_.MoveLayer(map_.Layer(0), 2);
  EXPECT_EQ(Names(map_.Layers(false)), (std::vector<std::string>{"A", "G1", "F"}));
  EXPECT_THROW(map_.MoveLayer(map_.Layer(0), 3), Error);
  EXPECT_THROW(map_.MoveLayer(g2_, 0), Error);  // not a top-level layer

  map_.DeleteLayer(g2_);  // inside G1: goes with its members
  EXPECT_EQ(Names(map_.Layers(true)), (std::vector<std::string>{"A", "G1", "B", "E", "F"}));
  map_.DeleteLayer(map_.Layer(0));
  EXPECT_EQ(Names(map_.Layers(true)), (std::vector<std::string>{"G1", "B", "E", "F"}));
  EXPECT_THROW(map_.DeleteLayer(g2_), Error);  // no longer in the map
}

TEST(Map, StandaloneTablesKeepTheirOrderWhateverTheirState) {
  Map map;
  EXPECT_EQ(map.StandaloneTableCount(), 0);
  auto first =
      std::make_shared<StandaloneTable>(DataSource{"/nowhere", WorkspaceType::Shapefile, "a"});
  auto second = std::make_shared<StandaloneTable>(
      DataSource{"/nowhere.gdb", WorkspaceType::FileGeodatabase, "b"});
  map.AddStandaloneTable(first);
  map.AddStandaloneTable(second);
  ASSERT_EQ(map.StandaloneTableCount(), 2);
  EXPECT_EQ(map.StandaloneTable(0), first);
  EXPECT_EQ(map.StandaloneTable(1), second);
  EXPECT_FALSE(map.StandaloneTable(1)->Valid());
  EXPECT_THROW(map.AddStandaloneTable(first), Error);
  EXPECT_THROW(map.StandaloneTable(2), Error);
}

TEST(Map, ViewAndGraphicsBelongToTheMap) {
  Map map("Inset");
  EXPECT_EQ(map.ActiveView().FocusMap(), &map);
  EXPECT_EQ(map.ActiveView().PageLayout(), nullptr);
  EXPECT_EQ(map.SpatialReference(), nullptr);
  map.SetSpatialReference(SpatialReference::FromEpsg(4326));
  EXPECT_EQ(map.SpatialReference()->Name(), "GCS_WGS_1984");
  map.GraphicsContainer().AddElement(GraphicElement::NewMarker(1, 2));
  EXPECT_EQ(map.GraphicsContainer().ElementCount(), 1);
}

}  // namespace

namespace {

using platform::Color;

FeatureLayerPtr Feature(const std::string& name) {
  return std::make_shared<ExtendedFeatureLayer>(name, "", false);
}

Color ColourOf(const FeatureLayerPtr& layer) {
  EXPECT_TRUE(layer->RendererSymbol().has_value()) << layer->Name();
  return layer->RendererSymbol() ? layer->RendererSymbol()->color : Color{};
}

// A layer added to a map gets a symbol whose colour no visible layer has; the layers already
// there keep theirs, far beyond the palette's eight.
TEST(MapLayerSymbols, ANewLayerGetsAColourNoVisibleLayerHasAndNobodyElsesChanges) {
  Map map;
  std::vector<FeatureLayerPtr> added;
  std::vector<Color> before;
  for (int i = 0; i < 40; ++i) {
    added.push_back(Feature("layer " + std::to_string(i)));
    map.AddLayerAt(added.back(), i % 2 == 0 ? 0 : map.LayerCount());  // top and bottom in turn
    for (std::size_t j = 0; j < before.size(); ++j) EXPECT_EQ(ColourOf(added[j]), before[j]);
    const Color colour = ColourOf(added.back());
    for (const Color& other : before)
      EXPECT_FALSE(other.red == colour.red && other.green == colour.green &&
                   other.blue == colour.blue)
          << "layer " << i;
    EXPECT_EQ(colour.alpha, 255);
    before.push_back(colour);
  }
}

TEST(MapLayerSymbols, HiddenLayersOwnSymbolsAndGroupMembers) {
  Map map;
  const auto first = Feature("first");
  map.AddLayer(first);
  // A hidden layer's colour may be given again.
  first->SetVisible(false);
  const auto second = Feature("second");
  map.AddLayer(second);
  EXPECT_EQ(ColourOf(second), ColourOf(first));

  // A layer that comes with a symbol keeps it.
  Symbol own;
  own.color = {1, 2, 3, 255};
  const auto styled = Feature("styled");
  styled->SetRendererSymbol(own);
  map.AddLayer(styled);
  EXPECT_EQ(*styled->RendererSymbol(), own);

  // The members of a group added at once differ from each other and from the shown layers.
  auto group = std::make_shared<GroupLayer>("group");
  const auto a = Feature("a"), b = Feature("b");
  group->Add(a);
  group->Add(b);
  map.AddLayer(group);
  const std::vector<Color> colours = {ColourOf(a), ColourOf(b), ColourOf(second),
                                      ColourOf(styled)};
  for (std::size_t i = 0; i < colours.size(); ++i)
    for (std::size_t j = i + 1; j < colours.size(); ++j)
      EXPECT_FALSE(colours[i] == colours[j]) << i << " " << j;
}

}  // namespace
