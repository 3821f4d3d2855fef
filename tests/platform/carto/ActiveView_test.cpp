// Active views: the full extent unites the valid layers (projected into the map's system)
// and the graphics; the extent follows it until set; refreshes are recorded and reported.
#include "platform/carto/ActiveView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/carto/Map.h"
#include "platform/carto/PageLayout.h"
#include "tests/platform/carto/CartoTestSupport.h"

namespace {

using namespace platform;
using carto_test::TempFolder;
using carto_test::WriteShapefile;

// Pi to double precision, for the spherical Mercator formulas in the projection test.
constexpr double kPi = 3.14159265358979323846;

// The empty check comes first and is an ASSERT, so an empty envelope ends the helper before its
// corners are read. A tolerance of 0 demands exact corners.
void ExpectEnvelope(const Envelope& e, double xMin, double yMin, double xMax, double yMax,
                    double tolerance) {
  ASSERT_FALSE(e.IsEmpty());
  EXPECT_NEAR(e.XMin(), xMin, tolerance);
  EXPECT_NEAR(e.YMin(), yMin, tolerance);
  EXPECT_NEAR(e.XMax(), xMax, tolerance);
  EXPECT_NEAR(e.YMax(), yMax, tolerance);
}

// Each test gets a new temporary folder holding two shapefiles. "sites" has two points with EPSG
// 4326 given; "tracks" has one line and no system.
class ActiveViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteShapefile(folder_ / "data", "sites", wkbPoint, {"POINT (10 50)", "POINT (11 51)"}, 4326);
    WriteShapefile(folder_ / "data", "tracks", wkbLineString, {"LINESTRING (0 0, 4 3)"});
  }
  // Builds a feature layer on the data folder by name only. A name with no shapefile behind it,
  // such as "missing", gives a broken layer.
  LayerPtr Layer(const std::string& name) const {
    return std::make_shared<FeatureLayer>(
        DataSource{folder_ / "data", WorkspaceType::Shapefile, name});
  }
  TempFolder folder_;
};

// "tracks" sits two group levels deep and is still counted. The broken layer and the raster at
// "/nowhere" add nothing, so the full extent is exactly 0,0 to 4,3.
TEST_F(ActiveViewTest, FullExtentUnitesValidLayersAtAnyDepthAndTheGraphics) {
  Map map;
  auto group = std::make_shared<GroupLayer>("Group");
  auto inner = std::make_shared<GroupLayer>("Inner");
  inner->Add(Layer("tracks"));
  group->Add(inner);
  group->Add(Layer("missing"));  // broken: left out, no throw
  map.AddLayer(group);
  map.AddLayer(std::make_shared<RasterLayer>("Raster", "/nowhere", false));
  ExpectEnvelope(map.ActiveView().FullExtent(), 0, 0, 4, 3, 0);

  // The circle at (10,-2) with radius 1 covers 9..11 by -3..-1. United with 0..4 by 0..3, that
  // gives 0,-3 to 11,3.
  map.GraphicsContainer().AddElement(GraphicElement::NewCircle(10, -2, 1));
  ExpectEnvelope(map.ActiveView().FullExtent(), 0, -3, 11, 3, 1e-12);
  // The extent follows the full extent until one is set.
  ExpectEnvelope(map.ActiveView().Extent(), 0, -3, 11, 3, 1e-12);
  // Setting an extent stops it following the full extent; the full extent itself is unchanged.
  map.ActiveView().SetExtent(Envelope(1, 1, 2, 2));
  ExpectEnvelope(map.ActiveView().Extent(), 1, 1, 2, 2, 0);
  ExpectEnvelope(map.ActiveView().FullExtent(), 0, -3, 11, 3, 1e-12);

  map.ActiveView().SetFullExtent(Envelope(-100, -100, 100, 100));
  ExpectEnvelope(map.ActiveView().FullExtent(), -100, -100, 100, 100, 0);
  // An empty envelope clears the set full extent instead of being refused, unlike SetExtent.
  map.ActiveView().SetFullExtent(Envelope());  // back to the computed one
  ExpectEnvelope(map.ActiveView().FullExtent(), 0, -3, 11, 3, 1e-12);

  // A map with no layers and no graphics has an empty full extent.
  EXPECT_TRUE(Map().ActiveView().FullExtent().IsEmpty());
}

TEST_F(ActiveViewTest, LayerExtentsAreProjectedIntoTheMapsSystem) {
  Map map;
  map.SetSpatialReference(SpatialReference::FromEpsg(3857));
  map.AddLayer(Layer("sites"));  // WGS 84, lon 10..11, lat 50..51
  // Spherical Mercator on the WGS 84 semi-major axis, from its formulas.
  const double a = 6378137.0;
  // The Mercator formulas are x = a·λ and y = a·ln tan(π/4 + φ/2). Here lat·π/360 is φ/2 in
  // radians. The tolerance is 1e-3 in metres.
  auto x = [a](double lon) { return a * lon * kPi / 180; };
  auto y = [a](double lat) { return a * std::log(std::tan(kPi / 4 + lat * kPi / 360)); };
  ExpectEnvelope(map.ActiveView().FullExtent(), x(10), y(50), x(11), y(51), 1e-3);
}

TEST(ActiveView, UnusableExtentsAreRefused) {
  Map map;
  // An empty envelope, or one with an infinite corner, is refused with Error.
  EXPECT_THROW(map.ActiveView().SetExtent(Envelope()), Error);
  EXPECT_THROW(map.ActiveView().SetExtent(Envelope(0, 0, INFINITY, 1)), Error);
  EXPECT_THROW(map.ActiveView().SetFullExtent(Envelope(-INFINITY, 0, 1, 1)), Error);
}

// Refresh and PartialRefresh are recorded apart: one count, and a list of phase, data and
// envelope. The listener is told once per call of either kind, hence three.
TEST(ActiveView, RefreshesAreRecordedAndReported) {
  Map map;
  ActiveView& view = map.ActiveView();
  int told = 0;
  view.SetRefreshListener([&told] { ++told; });
  view.Refresh();
  const Envelope area(0, 0, 5, 5);
  const int marker = 0;
  view.PartialRefresh(
      ViewDrawPhase::Geography + ViewDrawPhase::Graphics + ViewDrawPhase::GraphicSelection, nullptr,
      &area);
  view.PartialRefresh(ViewDrawPhase::GeoSelection, &marker, nullptr);
  EXPECT_EQ(view.RefreshCount(), 1);
  ASSERT_EQ(view.PartialRefreshes().size(), 2u);
  // The three phases combine into one value, recorded as 26.
  EXPECT_EQ(view.PartialRefreshes()[0].phase, 26);
  EXPECT_EQ(view.PartialRefreshes()[0].data, nullptr);
  ASSERT_TRUE(view.PartialRefreshes()[0].envelope.has_value());
  ExpectEnvelope(*view.PartialRefreshes()[0].envelope, 0, 0, 5, 5, 0);
  EXPECT_EQ(view.PartialRefreshes()[1].data, &marker);
  EXPECT_FALSE(view.PartialRefreshes()[1].envelope.has_value());  // the whole view
  EXPECT_EQ(told, 3);

  // Clearing empties both records.
  view.ClearRefreshRecords();
  EXPECT_EQ(view.RefreshCount(), 0);
  EXPECT_TRUE(view.PartialRefreshes().empty());
}

// The layout view has no focus map and points back to its layout. The map's marker at 100,100 does
// not enter its extent, which is only the 8.5 by 11 rectangle.
TEST(PageLayout, HasItsOwnGraphicsAndALayoutView) {
  PageLayout layout;
  Map map;
  layout.GraphicsContainer().AddElement(GraphicElement::NewRectangle(Envelope(0, 0, 8.5, 11)));
  map.GraphicsContainer().AddElement(GraphicElement::NewMarker(100, 100));
  EXPECT_EQ(layout.ActiveView().FocusMap(), nullptr);
  EXPECT_EQ(layout.ActiveView().PageLayout(), &layout);
  ExpectEnvelope(layout.ActiveView().FullExtent(), 0, 0, 8.5, 11, 0);
}

}  // namespace
