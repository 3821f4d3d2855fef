// The map document file: a round trip through a real file keeps every member (layers of every
// kind at any depth, selections, aliases, graphics with true curves and their selection order,
// the layout, stored values of every type); data paths inside the document's folder move
// with it; a missing dataset reads as an invalid layer; malformed documents are refused
// naming the file and the member; a failed save leaves the old file as it was.
#include "platform/document/MapDocumentFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeinfo>
#include <vector>

#include "tests/platform/carto/CartoTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;
using carto_test::ReadText;
using carto_test::TempFolder;
using carto_test::WriteShapefile;
using carto_test::WriteText;
using Json = nlohmann::json;

// ---------------------------------------------------------------------------------------------
// Comparing documents member by member.

// Relative tolerance for values rebuilt from others (a circular arc's radius and angles).
constexpr double kRebuilt = 1e-14;
// A number that a malformed document's text then has in place of it ("1e400").
constexpr double kMarker = 123456.25;

// NaN matches only NaN. Otherwise the allowed difference is tolerance times max(1, |a|), so it is
// absolute below 1 and relative above: with 1e-14 and a = 1e6 the values may differ by 1e-8. A
// tolerance of 0 demands equality.
bool Same(double a, double b, double tolerance) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return std::abs(a - b) <= tolerance * std::max(1.0, std::abs(a));
}

void ExpectSameCoordinate(const Coordinate& a, const Coordinate& b, double tolerance) {
  // All four ordinates are compared, so a missing Z or M stored as NaN must be NaN on both sides.
  EXPECT_TRUE(Same(a.X, b.X, tolerance) && Same(a.Y, b.Y, tolerance) && Same(a.Z, b.Z, tolerance) &&
              Same(a.M, b.M, tolerance))
      << "(" << a.X << ", " << a.Y << ", " << a.Z << ", " << a.M << ") vs (" << b.X << ", " << b.Y
      << ", " << b.Z << ", " << b.M << ")";
}

void ExpectSameSegment(const Segment& a, const Segment& b) {
  // The ASSERT returns from this helper on a type mismatch, which the static_casts below rely on.
  ASSERT_EQ(a.Type(), b.Type());
  switch (a.Type()) {
    // Centre and start point must match exactly; the end point, radius and angles are rebuilt from
    // them and get the kRebuilt tolerance.
    case GeometryType::CircularArc: {
      const auto& x = static_cast<const CircularArc&>(a);
      const auto& y = static_cast<const CircularArc&>(b);
      ExpectSameCoordinate(x.Center(), y.Center(), 0);
      ExpectSameCoordinate(x.From(), y.From(), 0);
      ExpectSameCoordinate(x.To(), y.To(), kRebuilt);
      EXPECT_TRUE(Same(x.Radius(), y.Radius(), kRebuilt));
      EXPECT_TRUE(Same(x.FromAngle(), y.FromAngle(), kRebuilt));
      EXPECT_TRUE(Same(x.CentralAngle(), y.CentralAngle(), kRebuilt));
      EXPECT_EQ(x.IsFullCircle(), y.IsFullCircle());
      break;
    }
    // An elliptic arc is compared exactly on the parameters that define it.
    case GeometryType::EllipticArc: {
      const auto& x = static_cast<const EllipticArc&>(a);
      const auto& y = static_cast<const EllipticArc&>(b);
      ExpectSameCoordinate(x.Center(), y.Center(), 0);
      EXPECT_EQ(x.SemiMajor(), y.SemiMajor());
      EXPECT_EQ(x.MinorMajorRatio(), y.MinorMajorRatio());
      EXPECT_EQ(x.Rotation(), y.Rotation());
      EXPECT_EQ(x.FromAngle(), y.FromAngle());
      EXPECT_EQ(x.CentralAngle(), y.CentralAngle());
      break;
    }
    // All four control points of a cubic Bezier must match exactly.
    case GeometryType::BezierCurve:
      for (int i = 0; i < 4; ++i) {
        ExpectSameCoordinate(static_cast<const BezierCurve&>(a).ControlPoint(i),
                             static_cast<const BezierCurve&>(b).ControlPoint(i), 0);
      }
      break;
    // Any other segment, such as a straight line, is compared by its two end points.
    default:
      ExpectSameCoordinate(a.From(), b.From(), 0);
      ExpectSameCoordinate(a.To(), b.To(), 0);
  }
}

void ExpectSamePath(const Path& a, const Path& b) {
  ASSERT_EQ(a.SegmentCount(), b.SegmentCount());
  // Segments are compared pairwise in order, so reordered segments fail even if they draw the same
  // shape.
  for (std::int32_t i = 0; i < a.SegmentCount(); ++i)
    ExpectSameSegment(a.SegmentAt(i), b.SegmentAt(i));
}

void ExpectSameGeometry(const GeometryPtr& a, const GeometryPtr& b) {
  // Both geometries must be null or both present; a null pair counts as equal.
  ASSERT_EQ(a == nullptr, b == nullptr);
  if (!a) return;
  ASSERT_EQ(a->Type(), b->Type());
  // The spatial references must both be absent or both present and equal by IsSame.
  ASSERT_EQ(a->SpatialReference() == nullptr, b->SpatialReference() == nullptr);
  if (a->SpatialReference()) {
    EXPECT_TRUE(a->SpatialReference()->IsSame(*b->SpatialReference()));
  }
  switch (a->Type()) {
    case GeometryType::Point:
      ExpectSameCoordinate(static_cast<const Point&>(*a).Coords(),
                           static_cast<const Point&>(*b).Coords(), 0);
      break;
    case GeometryType::Multipoint: {
      const auto& x = static_cast<const Multipoint&>(*a).Coordinates();
      const auto& y = static_cast<const Multipoint&>(*b).Coordinates();
      ASSERT_EQ(x.size(), y.size());
      for (std::size_t i = 0; i < x.size(); ++i) ExpectSameCoordinate(x[i], y[i], 0);
      break;
    }
    case GeometryType::Envelope: {
      const auto& x = static_cast<const Envelope&>(*a);
      const auto& y = static_cast<const Envelope&>(*b);
      // An envelope is compared as its lower-left and upper-right corners.
      ExpectSameCoordinate({x.XMin(), x.YMin()}, {y.XMin(), y.YMin()}, 0);
      ExpectSameCoordinate({x.XMax(), x.YMax()}, {y.XMax(), y.YMax()}, 0);
      break;
    }
    case GeometryType::Polyline:
    case GeometryType::Polygon: {
      const auto& x = static_cast<const Polycurve&>(*a);
      const auto& y = static_cast<const Polycurve&>(*b);
      ASSERT_EQ(x.PartCount(), y.PartCount());
      for (std::int32_t i = 0; i < x.PartCount(); ++i) ExpectSamePath(x.PartAt(i), y.PartAt(i));
      break;
    }
    case GeometryType::Path:
    case GeometryType::Ring:
      ExpectSamePath(static_cast<const Path&>(*a), static_cast<const Path&>(*b));
      break;
    // A bag is compared member by member in order, recursing for nested geometries.
    case GeometryType::Bag: {
      const auto& x = static_cast<const GeometryBag&>(*a);
      const auto& y = static_cast<const GeometryBag&>(*b);
      ASSERT_EQ(x.GeometryCount(), y.GeometryCount());
      for (std::int32_t i = 0; i < x.GeometryCount(); ++i)
        ExpectSameGeometry(x.GeometryAt(i), y.GeometryAt(i));
      break;
    }
    default:
      // A segment stored directly as an element's geometry falls through to the segment
      // comparison.
      ExpectSameSegment(static_cast<const Segment&>(*a), static_cast<const Segment&>(*b));
  }
}

void ExpectSameElement(const GraphicElement& a, const GraphicElement& b) {
  // The trace names the element in any failure reported beneath it, including failures in nested
  // children.
  SCOPED_TRACE("element " + a.Name());
  EXPECT_EQ(a.Kinds(), b.Kinds());
  EXPECT_EQ(a.Name(), b.Name());
  EXPECT_EQ(a.Text(), b.Text());
  EXPECT_EQ(a.Symbol(), b.Symbol());
  ASSERT_EQ(a.ElementCount(), b.ElementCount());
  // Children are compared recursively in order; a group's own geometry is then skipped, since only
  // its children carry shapes.
  for (std::int32_t i = 0; i < a.ElementCount(); ++i)
    ExpectSameElement(*a.Element(i), *b.Element(i));
  if (!a.HasKind(ElementKind::Group)) ExpectSameGeometry(a.Geometry(), b.Geometry());
}

void ExpectSameGraphics(const GraphicsContainer& a, const GraphicsContainer& b) {
  ASSERT_EQ(a.ElementCount(), b.ElementCount());
  for (std::int32_t i = 0; i < a.ElementCount(); ++i)
    ExpectSameElement(*a.Element(i), *b.Element(i));
  // The selection, as positions in the container, in selection order.
  auto positions = [](const GraphicsContainer& c) {
    std::vector<long> out;
    for (const auto& e : c.SelectedElements()) {
      // An element not found in the container gets the position ElementCount, one past the last.
      out.push_back(std::find(c.Elements().begin(), c.Elements().end(), e) - c.Elements().begin());
    }
    return out;
  };
  EXPECT_EQ(positions(a), positions(b));
}

// Normalizes lexically, without touching the disk, so paths that differ only by "." or ".." parts
// compare equal.
std::string Normal(const std::string& path) { return fs::path(path).lexically_normal().string(); }

void ExpectSameLayer(const Layer& a, const Layer& b) {
  SCOPED_TRACE("layer " + a.Name());
  // The concrete classes must match before any branch below casts the second layer to the first
  // one's type.
  ASSERT_EQ(typeid(a), typeid(b));
  EXPECT_EQ(a.Name(), b.Name());
  EXPECT_EQ(a.Visible(), b.Visible());
  EXPECT_EQ(a.Valid(), b.Valid());
  // An ExtendedFeatureLayer takes this first branch and is compared by DataPath alone. A layer
  // matching none of the branches is compared only by type, name, visibility and validity.
  if (auto x = dynamic_cast<const ExtendedFeatureLayer*>(&a)) {
    EXPECT_EQ(Normal(x->DataPath()),
              Normal(static_cast<const ExtendedFeatureLayer&>(b).DataPath()));
  } else if (auto f = dynamic_cast<const FeatureLayer*>(&a)) {
    const auto& g = static_cast<const FeatureLayer&>(b);
    EXPECT_EQ(Normal(f->DataSource().workspacePath), Normal(g.DataSource().workspacePath));
    EXPECT_EQ(f->DataSource().workspaceType, g.DataSource().workspaceType);
    EXPECT_EQ(f->DataSource().className, g.DataSource().className);
    // Selections, aliases and the renderer symbol must all survive the round trip.
    EXPECT_EQ(f->SelectedOIDs(), g.SelectedOIDs());
    EXPECT_EQ(f->FieldAliases(), g.FieldAliases());
    EXPECT_EQ(f->RendererSymbol(), g.RendererSymbol());
  } else if (auto group = dynamic_cast<const GroupLayer*>(&a)) {
    const auto& other = static_cast<const GroupLayer&>(b);
    ASSERT_EQ(group->LayerCount(), other.LayerCount());
    // Group members are compared recursively in order.
    for (std::int32_t i = 0; i < group->LayerCount(); ++i)
      ExpectSameLayer(*group->Layer(i), *other.Layer(i));
  } else if (auto plain = dynamic_cast<const PlainLayer*>(&a)) {
    EXPECT_EQ(Normal(plain->DataPath()), Normal(static_cast<const PlainLayer&>(b).DataPath()));
  }
}

void ExpectSameVariant(const Variant& a, const Variant& b) {
  // Both values must hold the same alternative before either is read as a double.
  ASSERT_EQ(a.index(), b.index());
  if (const double* x = std::get_if<double>(&a)) {
    const double y = std::get<double>(b);
    // NaN never equals itself under ==, so a stored NaN is accepted only if it reads back as NaN.
    EXPECT_TRUE((std::isnan(*x) && std::isnan(y)) || *x == y) << *x << " vs " << y;
  } else {
    EXPECT_TRUE(a == b);
  }
}

void ExpectSameDocument(const MapDocument& a, const MapDocument& b) {
  ASSERT_EQ(a.MapCount(), b.MapCount());
  // Maps are compared in order: name, spatial reference, layers, standalone tables and graphics.
  // The layout's graphics, the layout flag and the stored values follow.
  for (std::int32_t m = 0; m < a.MapCount(); ++m) {
    const Map& x = *a.Map(m);
    const Map& y = *b.Map(m);
    SCOPED_TRACE("map " + x.Name());
    EXPECT_EQ(x.Name(), y.Name());
    ASSERT_EQ(x.SpatialReference() == nullptr, y.SpatialReference() == nullptr);
    if (x.SpatialReference()) {
      EXPECT_TRUE(x.SpatialReference()->IsSame(*y.SpatialReference()));
    }
    ASSERT_EQ(x.LayerCount(), y.LayerCount());
    for (std::int32_t i = 0; i < x.LayerCount(); ++i) ExpectSameLayer(*x.Layer(i), *y.Layer(i));
    ASSERT_EQ(x.StandaloneTableCount(), y.StandaloneTableCount());
    for (std::int32_t i = 0; i < x.StandaloneTableCount(); ++i) {
      const auto& s = *x.StandaloneTable(i);
      const auto& t = *y.StandaloneTable(i);
      EXPECT_EQ(s.Name(), t.Name());
      EXPECT_EQ(Normal(s.DataSource().workspacePath), Normal(t.DataSource().workspacePath));
      EXPECT_EQ(s.DataSource().workspaceType, t.DataSource().workspaceType);
      EXPECT_EQ(s.DataSource().className, t.DataSource().className);
      EXPECT_EQ(s.Valid(), t.Valid());
    }
    ExpectSameGraphics(x.GraphicsContainer(), y.GraphicsContainer());
  }
  ExpectSameGraphics(a.PageLayout().GraphicsContainer(), b.PageLayout().GraphicsContainer());
  EXPECT_EQ(a.IsLayoutViewActive(), b.IsLayoutViewActive());
  // Extension IDs must come back in the same order before their values are compared one by one.
  ASSERT_EQ(a.ExtensionIds(), b.ExtensionIds());
  for (const auto& id : a.ExtensionIds()) {
    const VariantArray x = a.ExtensionValues(id), y = b.ExtensionValues(id);
    ASSERT_EQ(x.Count(), y.Count());
    for (std::int32_t i = 0; i < x.Count(); ++i) {
      SCOPED_TRACE(id + " value " + std::to_string(i));
      ExpectSameVariant(x.Element(i), y.Element(i));
    }
  }
}

// Gives every non-group element's geometry the reference, descending into groups, since
// ExpectSameGeometry requires both sides to agree on spatial references.
void SetReferenceOnElements(const GraphicsContainer& container,
                            const SpatialReferencePtr& reference) {
  std::function<void(const GraphicElement&)> set = [&](const GraphicElement& element) {
    if (element.HasKind(ElementKind::Group)) {
      for (const auto& child : element.Elements()) set(*child);
    } else if (element.Geometry()) {
      element.Geometry()->SetSpatialReference(reference);
    }
  };
  for (const auto& element : container.Elements()) set(*element);
}

// Lists entries whose names contain ".tmp-". The error_code overload turns a missing or unreadable
// folder into an empty list instead of an exception, so the check also works after the "folder
// does not exist" case.
std::vector<std::string> TemporaryFilesIn(const fs::path& folder) {
  std::vector<std::string> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.path().filename().string().find(".tmp-") != std::string::npos) {
      found.push_back(entry.path().string());
    }
  }
  return found;
}

// ---------------------------------------------------------------------------------------------
// A document with one of everything.

class MapDocumentFileTest : public ::testing::Test {
 protected:
  // Towns, the raster file and the TIN folder lie inside home_, next to the document at path_,
  // while roads lie in another folder. Paths can then be tested both relative to the document and
  // absolute.
  void SetUp() override {
    WriteShapefile(home_ / "data", "towns", wkbPoint,
                   {"POINT (2 1)", "POINT (10 5)", "POINT (3 4)"}, 4326);
    WriteShapefile(outside_.Path().string(), "roads", wkbLineString, {"LINESTRING (0 0, 4 3)"});
    WriteText(home_ / "dem.tif", "raster stand-in");
    fs::create_directories(home_.Path() / "tin");
    path_ = home_ / "project.qmap";
    document_ = Build();
  }

  // Builds a fresh document each time it is called, so a test may change document_ and still
  // compare against the data set up here.
  std::shared_ptr<MapDocument> Build() const {
    auto document = std::make_shared<MapDocument>();
    auto main = document->FocusMap();
    main->SetName("Main");
    main->SetSpatialReference(SpatialReference::FromEpsg(4326));

    // Layers, top to bottom: Towns, Networks { Roads group { roads }, Network }, Relief, Surface.
    auto towns = std::make_shared<FeatureLayer>(
        DataSource{home_ / "data", WorkspaceType::Shapefile, "towns"}, "Towns");
    towns->SetVisible(false);
    // The OIDs are given out of order; the tests below expect the layer to report them as 0, 2.
    towns->SetSelectedOIDs({2, 0});
    // The alias is set for "NAME" and later looked up as "name", which the test expects to find.
    towns->SetFieldAlias("NAME", "Town name");
    towns->SetFieldAlias("POP", "Population");
    Symbol townSymbol;
    townSymbol.color = {200, 30, 30, 255};
    townSymbol.markerSize = 12;
    towns->SetRendererSymbol(townSymbol);
    auto roadsGroup = std::make_shared<GroupLayer>("Roads group");
    // The roads layer points at the folder outside home_. In the flattened Layers(true) list it
    // comes fourth, after Towns, Networks and Roads group, which is why the tests reach it as
    // index 3.
    roadsGroup->Add(std::make_shared<FeatureLayer>(
        DataSource{outside_.Path().string(), WorkspaceType::Shapefile, "roads"}));
    auto networks = std::make_shared<GroupLayer>("Networks");
    networks->Add(roadsGroup);
    networks->Add(std::make_shared<ExtendedFeatureLayer>("Network", home_ / "tin", true));
    // AddLayerAt indexes 0 to 3 set the top-to-bottom order that the JSON paths and layer indexes
    // in the tests rely on.
    main->AddLayerAt(towns, 0);
    main->AddLayerAt(networks, 1);
    main->AddLayerAt(std::make_shared<RasterLayer>("Relief", home_ / "dem.tif", true), 2);
    main->AddLayerAt(std::make_shared<TinLayer>("Surface", home_ / "tin", false), 3);
    main->AddStandaloneTable(std::make_shared<StandaloneTable>(
        DataSource{home_ / "data", WorkspaceType::Shapefile, "towns"}, "Town table"));
    // This table's workspace is never created, so it must read back as an invalid table.
    main->AddStandaloneTable(std::make_shared<StandaloneTable>(
        DataSource{home_ / "old.gdb", WorkspaceType::FileGeodatabase, "gone"}, "Gone"));

    // Graphics of every kind, true curves included.
    GraphicsContainer& graphics = main->GraphicsContainer();
    auto marker = GraphicElement::NewMarker(1.25, -3.5);
    marker->SetName("Well");
    Symbol red;
    red.color = Color{255, 0, 0, 255};
    red.outlineColor = Color{10, 20, 30, 128};
    red.markerSize = 12.5;
    marker->SetSymbol(red);
    // The text holds quotes, braces and multibyte characters that the writer must carry through
    // JSON intact.
    auto text = GraphicElement::NewText(0.1, 0.2, "Caf\xC3\xA9 \"du\" {Port}");
    Symbol font;
    font.fontFamily = "DejaVu Sans";
    font.fontSize = 14;
    text->SetSymbol(font);
    auto polyline = std::make_shared<Polyline>();
    // The first path joins a straight segment to a Bezier curve at (1, 1); the second path carries
    // Z and M values.
    Path first = Path::FromPoints({{0, 0}, {1, 1}});
    first.AddSegment(std::make_unique<BezierCurve>(Coordinate{1, 1}, Coordinate{2, 3},
                                                   Coordinate{3, -1}, Coordinate{4, 1}));
    polyline->AddPath(std::move(first));
    polyline->AddPath(Path::FromPoints({{10, 10, 5, 1}, {11, 12, 6, 2}}));  // with z and m
    auto line = GraphicElement::NewLine(polyline);
    line->SetName("Route");
    Symbol wide;
    wide.lineWidth = 2.75;
    line->SetSymbol(wide);
    auto rectangle = GraphicElement::NewRectangle(Envelope(-1, -2, 3, 4));
    auto circle = GraphicElement::NewCircle(10.1, 20.3, 3.7);
    circle->SetName("Circle");
    auto ellipse = GraphicElement::NewEllipse(-5, 7, 4.2, 0.45, 0.3);
    ellipse->SetName("Ellipse");
    auto arcPolygon = std::make_shared<Polygon>();
    Ring ring;
    // A three-point arc from (0, 0) over (1, 1) to (2, 0), closed by a straight line back to the
    // start, gives a ring with a true curve.
    ring.AddSegment(
        std::make_unique<CircularArc>(CircularArc::FromThreePoints({0, 0}, {1, 1}, {2, 0})));
    ring.AddSegment(std::make_unique<Line>(Coordinate{2, 0}, Coordinate{0, 0}));
    arcPolygon->AddRing(std::move(ring));
    auto polygon = GraphicElement::NewPolygon(arcPolygon);
    // The nested group sits at index 2 of the outer group, which is the element the "child of a
    // group" case edits.
    auto group = GraphicElement::NewGroup(
        {GraphicElement::NewMarker(5, 5), GraphicElement::NewCircle(6, 6, 0.5),
         GraphicElement::NewGroup({GraphicElement::NewMarker(7, 7)})});
    group->SetName("Group");
    // The order fixes the container positions 0 to 7: marker, text, line, rectangle, circle,
    // ellipse, polygon, group. The later JSON indexes use these positions.
    for (const auto& element : {marker, text, line, rectangle, circle, ellipse, polygon, group}) {
      graphics.AddElement(element);
    }
    // Selecting circle, marker, then ellipse gives the selection [4, 0, 5] in positions, the order
    // the saved JSON must keep.
    graphics.SelectElement(circle);
    graphics.SelectElement(marker);
    graphics.SelectElement(ellipse);
    SetReferenceOnElements(graphics, main->SpatialReference());

    // A second map without a spatial reference, with the rarer geometries.
    auto inset = std::make_shared<Map>("Inset");
    auto points = std::make_shared<Multipoint>();
    points->AddPoint(Coordinate{1, 2});
    // Z is NaN while M is set, so a coordinate with M but no Z must survive.
    points->AddPoint(Coordinate{3, 4, kNaN, 9});  // m without z
    auto bag = std::make_shared<GeometryBag>();
    bag->AddGeometry(std::make_shared<Point>(1, 1));
    bag->AddGeometry(std::make_shared<Envelope>(0, 0, 2, 2));
    inset->GraphicsContainer().AddElement(
        std::make_shared<GraphicElement>(ElementKind::Picture, points));
    // An element of kind None holding a geometry bag of a point and an envelope.
    inset->GraphicsContainer().AddElement(std::make_shared<GraphicElement>(ElementKind::None, bag));
    inset->GraphicsContainer().AddElement(
        std::make_shared<GraphicElement>(ElementKind::Marker, std::make_shared<Point>()));
    document->AddMap(inset);

    // The layout: a data frame that is also a graph, and a title.
    GraphicsContainer& layout = document->PageLayout().GraphicsContainer();
    layout.AddElement(
        std::make_shared<GraphicElement>(ElementKind::Frame | ElementKind::DataGraph,
                                         std::make_shared<Envelope>(0.5, 0.5, 8, 10.5)));
    auto title = GraphicElement::NewText(4.25, 10.75, "Title");
    layout.AddElement(title);
    layout.SelectElement(title);
    document->SetLayoutViewActive(true);

    // Stored values of every type.
    VariantArray values;
    // One value of each supported type, plus extremes: the smallest int32, an empty string, NaN,
    // negative infinity and an empty Variant. Index 1 is the "long", index 3 a Boolean and index 5
    // a double, which the malformed cases edit.
    values.Add(3.0);
    values.Add(std::int32_t{12});
    values.Add(std::string("C:\\Data\\{x} \xC3\xBC"));
    values.Add(true);
    values.Add(false);
    values.Add(6356752.314245179);
    values.Add(-0.1);
    values.Add(std::numeric_limits<std::int32_t>::min());
    values.Add(std::string());
    values.Add(std::numeric_limits<double>::quiet_NaN());
    values.Add(-std::numeric_limits<double>::infinity());
    values.Add(Variant());
    values.Add(DateTime{2024, 2, 29, 23, 59, 1});
    document->SetExtensionValues("Quillon.clsExtension", values);
    VariantArray other;
    other.Add(std::int32_t{1});
    // A second extension, so that two IDs exist for the "ID listed twice" case.
    document->SetExtensionValues("Other.Extension", other);
    return document;
  }

  // Parses the file at path_, so the tests can inspect and edit the saved text as JSON.
  Json SavedJson() const { return Json::parse(ReadText(path_)); }

  TempFolder home_;
  TempFolder outside_;
  std::string path_;
  std::shared_ptr<MapDocument> document_;
};

TEST_F(MapDocumentFileTest, RoundTripThroughAFileKeepsEveryMember) {
  SaveMapDocument(*document_, path_);
  const auto loaded = LoadMapDocument(path_);
  // The loaded document records the path it was read from and starts unchanged.
  EXPECT_EQ(loaded->FilePath(), path_);
  EXPECT_FALSE(loaded->IsChanged());
  ExpectSameDocument(*document_, *loaded);

  // The data behind the read layers is reachable, and the selection reaches the class.
  const auto towns = std::dynamic_pointer_cast<FeatureLayer>(loaded->FocusMap()->Layer(0));
  ASSERT_NE(towns, nullptr);
  ASSERT_TRUE(towns->Valid());
  EXPECT_EQ(towns->SelectionSet()->IDs(), (std::vector<std::int32_t>{0, 2}));
  // The roads layer lives outside the document's folder and must still resolve.
  EXPECT_TRUE(loaded->FocusMap()->Layers(true)[3]->Valid());  // roads, outside the folder
  EXPECT_TRUE(loaded->FocusMap()->StandaloneTable(0)->Valid());
  EXPECT_FALSE(loaded->FocusMap()->StandaloneTable(1)->Valid());

  // Saving what was read gives the same text again.
  const std::string again = home_ / "again.qmap";
  SaveMapDocument(*loaded, again);
  // Writing the read document again gives byte-identical text, so the output depends only on the
  // document's content.
  EXPECT_EQ(ReadText(again), ReadText(path_));
}

// The extent a map's view shows comes back; a document written before extents were kept
// opens at its full extent.
TEST_F(MapDocumentFileTest, TheViewExtentIsKeptAndMayBeAbsent) {
  document_->FocusMap()->ActiveView().SetExtent(Envelope(-12.5, 3, 40.25, 61));
  SaveMapDocument(*document_, path_);
  const Envelope read = LoadMapDocument(path_)->FocusMap()->ActiveView().Extent();
  EXPECT_EQ(read.XMin(), -12.5);
  EXPECT_EQ(read.YMin(), 3);
  EXPECT_EQ(read.XMax(), 40.25);
  EXPECT_EQ(read.YMax(), 61);

  Json old = SavedJson();
  // Removing every map's extent imitates a document saved before extents were kept; the view must
  // then show its full extent.
  for (Json& map : old["maps"]) map.erase("extent");
  WriteText(path_, old.dump(1));
  const auto loaded = LoadMapDocument(path_);
  const Envelope full = loaded->FocusMap()->ActiveView().FullExtent();
  const Envelope shown = loaded->FocusMap()->ActiveView().Extent();
  EXPECT_EQ(shown.XMin(), full.XMin());
  EXPECT_EQ(shown.YMax(), full.YMax());
}

// Every feature layer's symbol is kept (the further kind of feature layer's too); a document
// written before layers had symbols opens with symbols given once, as the map gives them to
// layers added one after another (the same each time it is opened, and no two visible layers
// alike).
TEST_F(MapDocumentFileTest, LayerSymbolsAreKeptAndOlderDocumentsGetThem) {
  // Collects every FeatureLayer at any depth from the flattened layer list of the focus map.
  auto features = [](const MapDocument& document) {
    std::vector<std::shared_ptr<FeatureLayer>> layers;
    for (const auto& layer : document.FocusMap()->Layers(true))
      if (auto feature = std::dynamic_pointer_cast<FeatureLayer>(layer)) layers.push_back(feature);
    return layers;
  };
  const auto saved = features(*document_);
  ASSERT_GE(saved.size(), 2u);
  Symbol own;
  own.color = {12, 34, 56, 255};
  own.outlineColor = {1, 2, 3, 255};
  own.lineWidth = 2.5;
  // A symbol of the test's own, to check that a changed symbol is written rather than a default.
  saved[0]->SetRendererSymbol(own);
  SaveMapDocument(*document_, path_);
  const auto read = features(*LoadMapDocument(path_));
  ASSERT_EQ(read.size(), saved.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    ASSERT_TRUE(read[i]->RendererSymbol().has_value()) << i;
    EXPECT_EQ(*read[i]->RendererSymbol(), *saved[i]->RendererSymbol()) << i;
  }

  // Removes "symbol" from every layer, recursing into the "layers" member of groups, to imitate a
  // document written before layers had symbols.
  std::function<void(Json&)> strip = [&strip](Json& layers) {
    for (Json& layer : layers) {
      layer.erase("symbol");
      if (layer.contains("layers")) strip(layer["layers"]);
    }
  };
  Json old = SavedJson();
  for (Json& map : old["maps"]) strip(map["layers"]);
  WriteText(path_, old.dump(1));
  const auto first = features(*LoadMapDocument(path_));
  // The document is loaded twice so the symbols given on load can be checked to come out the same
  // each time.
  const auto second = features(*LoadMapDocument(path_));
  for (std::size_t i = 0; i < first.size(); ++i) {
    ASSERT_TRUE(first[i]->RendererSymbol().has_value()) << i;
    EXPECT_EQ(*first[i]->RendererSymbol(), *second[i]->RendererSymbol()) << i;
    // No two visible feature layers may share a fill colour; hidden layers are left out of the
    // check.
    for (std::size_t j = 0; j < i; ++j)
      if (first[i]->Visible() && first[j]->Visible()) {
        EXPECT_FALSE(first[i]->RendererSymbol()->color == first[j]->RendererSymbol()->color)
            << i << " " << j;
      }
  }
}

TEST_F(MapDocumentFileTest, CirclesAndEllipsesAreWrittenAsTrueCurves) {
  SaveMapDocument(*document_, path_);
  const Json json = SavedJson();
  EXPECT_EQ(json["format"], "Quillon map document");
  EXPECT_EQ(json["version"], 1);
  const Json& elements = json["maps"][0]["graphics"]["elements"];
  // Index 4 is the circle in the order set by Build.
  const Json& circle = elements[4];
  EXPECT_EQ(circle["kinds"], Json::array({"circle"}));
  ASSERT_EQ(circle["geometry"]["rings"][0].size(), 1u);
  EXPECT_EQ(circle["geometry"]["rings"][0][0]["type"], "circularArc");
  // The circle must be stored as one circular arc segment, not as a run of short lines.
  EXPECT_EQ(circle["geometry"]["rings"][0][0]["ccw"], false);
  const Json& ellipse = elements[5]["geometry"]["rings"][0];
  ASSERT_EQ(ellipse.size(), 1u);
  EXPECT_EQ(ellipse[0]["type"], "ellipticArc");
  EXPECT_EQ(ellipse[0]["minorMajorRatio"], 0.45);
  // The selection is stored as container positions in selection order: circle 4, marker 0, ellipse
  // 5.
  EXPECT_EQ(json["maps"][0]["graphics"]["selection"], Json::array({4, 0, 5}));
  EXPECT_EQ(json["extensions"][0]["values"][0], (Json{{"type", "double"}, {"value", 3.0}}));
  // An int32 value is tagged "long", and a double keeps its own tag, so the types stay apart when
  // read back.
  EXPECT_EQ(json["extensions"][0]["values"][1], (Json{{"type", "long"}, {"value", 12}}));
}

TEST_F(MapDocumentFileTest, PathsInsideTheFolderAreRelativeAndMoveWithTheDocument) {
  SaveMapDocument(*document_, path_);
  const Json json = SavedJson();
  // Layers inside the document's folder are stored relative to it, as "data" and "dem.tif".
  EXPECT_EQ(json["maps"][0]["layers"][0]["path"], "data");
  EXPECT_EQ(json["maps"][0]["layers"][2]["path"], "dem.tif");
  EXPECT_EQ(json["maps"][0]["layers"][1]["layers"][0]["layers"][0]["path"],
            outside_.Path().lexically_normal().generic_string());  // outside: absolute

  // Move the whole folder: the layers inside it follow, the one outside stays where it was.
  TempFolder elsewhere;
  const fs::path moved = elsewhere.Path() / "moved";
  fs::copy(home_.Path(), moved, fs::copy_options::recursive);
  // The original data is deleted, so the towns layer can only be valid if its path was resolved
  // against the moved document.
  fs::remove_all(home_.Path() / "data");
  const auto loaded = LoadMapDocument((moved / "project.qmap").string());
  const auto towns = std::dynamic_pointer_cast<FeatureLayer>(loaded->FocusMap()->Layer(0));
  EXPECT_EQ(towns->DataSource().workspacePath, (moved / "data").string());
  EXPECT_TRUE(towns->Valid());
  EXPECT_TRUE(loaded->FocusMap()->Layers(true)[3]->Valid());
}

TEST_F(MapDocumentFileTest, AMissingDatasetReadsAsAnInvalidLayer) {
  SaveMapDocument(*document_, path_);
  fs::remove_all(home_.Path() / "data");
  fs::remove(home_.Path() / "dem.tif");
  std::shared_ptr<MapDocument> loaded;
  // Loading must succeed even though the data behind several layers is gone.
  ASSERT_NO_THROW(loaded = LoadMapDocument(path_));
  const auto towns = std::dynamic_pointer_cast<FeatureLayer>(loaded->FocusMap()->Layer(0));
  EXPECT_FALSE(towns->Valid());
  // The invalid layer still keeps its selection and aliases, so saving it again loses nothing.
  EXPECT_EQ(towns->SelectedOIDs(), (std::vector<std::int32_t>{0, 2}));  // nothing lost
  EXPECT_EQ(towns->FieldAlias("name"), "Town name");
  EXPECT_FALSE(loaded->FocusMap()->Layer(2)->Valid());  // the raster's file is gone
  // The first standalone table uses the deleted data folder too.
  EXPECT_FALSE(loaded->FocusMap()->StandaloneTable(0)->Valid());
  EXPECT_TRUE(loaded->FocusMap()->Layers(true)[3]->Valid());  // roads are still there
}

TEST_F(MapDocumentFileTest, MalformedDocumentsAreRefusedNamingTheFileAndTheMember) {
  SaveMapDocument(*document_, path_);
  const Json good = SavedJson();
  Json deep = Json{{"kind", "group"}, {"name", "g"}, {"layers", Json::array()}};
  // Wraps 70 more times around one group, making 71 levels of groups, which is past the limit of
  // 64 the message names.
  for (int i = 0; i < 70; ++i)
    deep = Json{{"kind", "group"}, {"name", "g"}, {"layers", Json::array({deep})}};

  struct Case {
    const char* what;
    std::function<std::string()> text;
    std::string expected;  // a fragment of the message
  };
  // Each case edits its own copy of the good JSON, so cases do not affect one another. The closure
  // holds good by reference, which stays alive for the whole loop.
  auto edit = [&good](std::function<void(Json&)> change) {
    return [&good, change] {
      Json json = good;
      change(json);
      return json.dump(1);
    };
  };
  auto raw = [](std::string text) { return [text] { return text; }; };
  // An edit that puts kMarker somewhere, then writes `number` in its place.
  auto huge = [&good](std::function<void(Json&)> change, std::string number = "1e400") {
    return [&good, change, number] {
      Json json = good;
      change(json);
      std::string text = json.dump(1);
      const auto at = text.find("123456.25");
      text.replace(at, 9, number);
      return text;
    };
  };
  const std::vector<Case> cases = {
      {"not JSON", raw("{ \"format\": "), "not a JSON text"},
      {"empty file", raw(""), "not a JSON text"},
      {"an array", raw("[1, 2]"), "expected an object, found an array"},
      {"another format", edit([](Json& j) { j["format"] = "GeoJSON"; }),
       "format: not a map document"},
      {"no format", edit([](Json& j) { j.erase("format"); }), "format: missing member"},
      {"newer version", edit([](Json& j) { j["version"] = 2; }), "version: version 2 is newer"},
      {"version as text", edit([](Json& j) { j["version"] = "1"; }),
       "version: expected a whole number, found a text"},
      {"no maps", edit([](Json& j) { j["maps"] = Json::array(); }),
       "maps: a map document holds at least one map"},
      {"extent of three bounds", edit([](Json& j) {
         j["maps"][0]["extent"] = {1, 2, 3};
       }),
       "maps[0].extent: an extent has 4 bounds, found 3"},
      {"extent turned inside out", edit([](Json& j) {
         j["maps"][0]["extent"] = {5, 0, 1, 1};
       }),
       "maps[0].extent: the extent's minimum lies beyond its maximum"},
      {"extent bound of null", edit([](Json& j) {
         j["maps"][0]["extent"] = {0, 0, nullptr, 1};
       }),
       "maps[0].extent[2]: expected a number"},
      {"workspace of the wrong type", edit([](Json& j) {
         // Layer 0 is first copied over index 2, so that the layer at index 2 has a workspace
         // member whose type can then be broken.
         j["maps"][0]["layers"][2] = j["maps"][0]["layers"][0];
         j["maps"][0]["layers"][2]["workspace"] = 4;
       }),
       "maps[0].layers[2].workspace: expected a text, found a number"},
      {"unknown workspace", edit([](Json& j) { j["maps"][0]["layers"][0]["workspace"] = "ftp"; }),
       "maps[0].layers[0].workspace: unknown workspace kind \"ftp\""},
      {"unknown layer kind",
       edit([](Json& j) { j["maps"][0]["layers"][1]["kind"] = "annotation"; }),
       "maps[0].layers[1].kind: unknown layer kind \"annotation\""},
      {"deep member of the wrong type", edit([](Json& j) {
         j["maps"][0]["layers"][1]["layers"][0]["layers"][0]["selection"] = Json::array({1, "two"});
       }),
       "maps[0].layers[1].layers[0].layers[0].selection[1]: expected a whole number, found a text"},
      {"OID out of range",
       edit([](Json& j) { j["maps"][0]["layers"][0]["selection"][0] = 1LL << 40; }),
       "maps[0].layers[0].selection[0]: the number 1099511627776 is out of range"},
      {"visibility as text", edit([](Json& j) { j["maps"][0]["layers"][0]["visible"] = "yes"; }),
       "maps[0].layers[0].visible: expected a Boolean, found a text"},
      {"missing class name",
       edit([](Json& j) { j["maps"][0]["standaloneTables"][0].erase("className"); }),
       "maps[0].standaloneTables[0].className: missing member"},
      {"unknown geometry type", edit([](Json& j) {
         j["maps"][0]["graphics"]["elements"][0]["geometry"]["type"] = "spiral";
       }),
       "maps[0].graphics.elements[0].geometry.type: unknown geometry type \"spiral\""},
      {"unknown segment type", edit([](Json& j) {
         j["maps"][0]["graphics"]["elements"][4]["geometry"]["rings"][0][0]["type"] = "clothoid";
       }),
       "maps[0].graphics.elements[4].geometry.rings[0][0].type: unknown segment type \"clothoid\""},
      {"ellipse with no minor axis", edit([](Json& j) {
         j["maps"][0]["graphics"]["elements"][5]["geometry"]["rings"][0][0]["minorMajorRatio"] = 0;
       }),
       "maps[0].graphics.elements[5].geometry.rings[0][0]: The ratio"},
      {"coordinate of one value", edit([](Json& j) {
         j["maps"][0]["graphics"]["elements"][0]["geometry"]["coords"] = Json::array({1});
       }),
       "maps[0].graphics.elements[0].geometry.coords: a coordinate has 2 to 4 values"},
      {"coordinate as text", edit([](Json& j) {
         j["maps"][0]["graphics"]["elements"][2]["geometry"]["paths"][0][1]["points"][2][1] = "x";
       }),
       "maps[0].graphics.elements[2].geometry.paths[0][1].points[2][1]: expected a number or null, "
       "found a text"},
      {"unknown element kind",
       edit([](Json& j) { j["maps"][0]["graphics"]["elements"][0]["kinds"][0] = "sprite"; }),
       "maps[0].graphics.elements[0].kinds[0]: unknown element kind \"sprite\""},
      {"child of a group", edit([](Json& j) {
         j["maps"][0]["graphics"]["elements"][7]["elements"][2]["elements"][0]["name"] = 5;
       }),
       "maps[0].graphics.elements[7].elements[2].elements[0].name: expected a text, found a "
       "number"},
      {"selection out of range",
       edit([](Json& j) { j["maps"][0]["graphics"]["selection"][1] = 99; }),
       "maps[0].graphics.selection[1]: the number 99 is out of range (0 to 7)"},
      {"selected twice", edit([](Json& j) { j["maps"][0]["graphics"]["selection"][1] = 4; }),
       "maps[0].graphics.selection[1]: element 4 is selected twice"},
      {"colour channel",
       edit([](Json& j) { j["maps"][0]["graphics"]["elements"][0]["symbol"]["color"][0] = 300; }),
       "maps[0].graphics.elements[0].symbol.color[0]: the number 300 is out of range (0 to 255)"},
      {"layout graphics",
       edit([](Json& j) { j["pageLayout"]["graphics"]["elements"] = Json::object(); }),
       "pageLayout.graphics.elements: expected an array, found an object"},
      {"long out of range",
       edit([](Json& j) { j["extensions"][0]["values"][1]["value"] = 3000000000LL; }),
       "extensions[0].values[1].value: the number 3000000000 is out of range"},
      {"long with decimals", edit([](Json& j) { j["extensions"][0]["values"][1]["value"] = 1.5; }),
       "extensions[0].values[1].value: expected a whole number, found a number"},
      {"unknown value type",
       edit([](Json& j) { j["extensions"][0]["values"][3]["type"] = "currency"; }),
       "extensions[0].values[3].type: unknown value type \"currency\""},
      {"ID listed twice", edit([](Json& j) { j["extensions"][1]["id"] = "QUILLON.CLSEXTENSION"; }),
       "extensions[1].id: the ID \"QUILLON.CLSEXTENSION\" is listed twice"},
      {"spatial reference",
       edit([](Json& j) { j["maps"][0]["spatialReference"] = "GEOGCS[nonsense"; }),
       "maps[0].spatialReference: "},
      {"layout flag", edit([](Json& j) { j["layoutViewActive"] = 1; }),
       "layoutViewActive: expected a Boolean, found a number"},
      {"groups nested too deep", edit([&deep](Json& j) { j["maps"][0]["layers"][0] = deep; }),
       "nested deeper than 64 levels"},
      {"empty entry of a geometry bag", edit([](Json& j) {
         j["maps"][0]["graphics"]["elements"][0]["geometry"] =
             Json{{"type", "bag"}, {"geometries", Json::array({nullptr})}};
       }),
       "maps[0].graphics.elements[0].geometry.geometries[0]: expected an object, found null"},
      // Numbers beyond a double's range, which the JSON parser itself cannot hold.
      {"coordinate beyond a double's range", huge([](Json& j) {
         j["maps"][0]["graphics"]["elements"][0]["geometry"]["coords"][1] = kMarker;
       }),
       "maps[0].graphics.elements[0].geometry.coords[1]: the number 1e400 is beyond the range of "
       "a double"},
      {"stored value beyond a double's range",
       huge([](Json& j) { j["extensions"][0]["values"][5]["value"] = kMarker; }, "-1E+400"),
       "extensions[0].values[5].value: the number -1E+400 is beyond the range of a double"},
      {"unknown member beyond a double's range", huge([](Json& j) {
         // A number out of range is refused even inside a member the reader does not otherwise
         // use, and its path is still given.
         j["later"] = Json::array({1, Json{{"x", kMarker}}});
       }),
       "later[1].x: the number 1e400 is beyond the range of a double"},
      {"only a huge number", raw("1e400"),
       "cannot be read: the number 1e400 is beyond the range of a double"},
      {"text that is not UTF-8", raw("{\"format\": \"Quillon map document\xff\"}"),
       "not a JSON text"},
  };
  // Every case writes its text to the same file and loads it. The error must be an InvalidArgument
  // Error naming the file and containing the case's fragment; any other exception type escapes and
  // fails the test.
  const std::string bad = home_ / "bad.qmap";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = c.text();
    WriteText(bad, text);
    try {
      LoadMapDocument(bad);
      ADD_FAILURE() << "read without complaint";
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), ErrorNumber::InvalidArgument);
      EXPECT_NE(e.Description().find("The map document '" + bad + "' cannot be read: "),
                std::string::npos)
          << e.Description();
      EXPECT_NE(e.Description().find(c.expected), std::string::npos) << e.Description();
    }
    // A failed load must leave the file's text exactly as written.
    EXPECT_EQ(ReadText(bad), text);  // nothing lost or changed
  }
}

TEST_F(MapDocumentFileTest, HostileDocumentsAreReadOrRefusedCleanly) {
  SaveMapDocument(*document_, path_);
  const Json good = SavedJson();
  // Arrays nested a hundred thousand deep in a member this program does not know: ignored.
  {
    std::string text = good.dump();
    // Drops the closing brace of the compact dump so that one more member can be appended before
    // it.
    text.pop_back();
    // A hundred thousand nested arrays in an unknown member must be read without failing, and the
    // known members still load.
    text += ",\"later\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    WriteText(path_, text);
    EXPECT_EQ(LoadMapDocument(path_)->FocusMap()->Name(), "Main");
  }
  // Tiny numbers become zero (or the nearest subnormal), as any JSON reader reads them.
  {
    std::string text = good.dump();
    text.pop_back();
    // Values below the smallest double read as zero or the nearest subnormal, so loading must not
    // throw.
    text += ",\"later\":[1e-400,-4.9e-324]}";
    WriteText(path_, text);
    EXPECT_NO_THROW(LoadMapDocument(path_));
  }
}

TEST(MapDocumentFile, AFileThatDoesNotExistRaisesFileNotFound) {
  TempFolder folder;
  try {
    // A missing file gives FileNotFound, not InvalidArgument, and the message names the path.
    LoadMapDocument(folder / "none.qmap");
    ADD_FAILURE() << "read a missing file";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), ErrorNumber::FileNotFound);
    EXPECT_NE(e.Description().find(folder / "none.qmap"), std::string::npos);
  }
  // Opening a folder as a document is refused with an Error.
  EXPECT_THROW(LoadMapDocument(folder.Path().string()), Error);  // a folder
}

// ---------------------------------------------------------------------------------------------
// Atomic saving.

TEST_F(MapDocumentFileTest, SavingReplacesTheFileKeepsItsModeAndLeavesNoTemporaryFile) {
  MapDocument first;
  first.FocusMap()->SetName("First");
  SaveMapDocument(first, path_);
  // The mode set on the old file must survive its replacement.
  ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
  SaveMapDocument(*document_, path_);
  EXPECT_EQ(LoadMapDocument(path_)->FocusMap()->Name(), "Main");
  struct stat info {};
  ASSERT_EQ(::stat(path_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  // A successful save leaves no temporary file behind in the document's folder.
  EXPECT_TRUE(TemporaryFilesIn(home_.Path()).empty());
}

TEST_F(MapDocumentFileTest, SavingThroughASymbolicLinkReplacesTheFileItLeadsTo) {
  // The document lies in its own folder with its data; a link to it lies in another folder.
  MapDocument first;
  first.FocusMap()->SetName("First");
  SaveMapDocument(first, path_);
  ASSERT_EQ(::chmod(path_.c_str(), 0640), 0);
  TempFolder links;
  const fs::path link = links.Path() / "link.qmap";
  fs::create_symlink(path_, link);

  // Saving through the link must replace the file it leads to and leave the link itself in place.
  SaveMapDocument(*document_, link.string());
  ASSERT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  EXPECT_EQ(fs::read_symlink(link), fs::path(path_));
  EXPECT_EQ(LoadMapDocument(path_)->FocusMap()->Name(), "Main");  // the document itself is new
  struct stat info {};
  ASSERT_EQ(::stat(path_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_TRUE(TemporaryFilesIn(home_.Path()).empty());
  EXPECT_TRUE(TemporaryFilesIn(links.Path()).empty());
  // The links folder still holds just the link, with no temporary or extra file.
  EXPECT_EQ(std::distance(fs::directory_iterator(links.Path()), fs::directory_iterator()), 1);

  // The document's folder is its own, not the link's: paths inside it stay relative, and the
  // data is found whether the document is opened directly or through the link.
  EXPECT_EQ(SavedJson()["maps"][0]["layers"][0]["path"], "data");
  for (const std::string& opened : {path_, link.string()}) {
    SCOPED_TRACE(opened);
    const auto loaded = LoadMapDocument(opened);
    // FilePath reports the path the document was opened by, link or not, while data still resolves
    // from the real folder.
    EXPECT_EQ(loaded->FilePath(), opened);
    const auto towns = std::dynamic_pointer_cast<FeatureLayer>(loaded->FocusMap()->Layer(0));
    ASSERT_NE(towns, nullptr);
    EXPECT_EQ(towns->DataSource().workspacePath, home_ / "data");
    EXPECT_TRUE(towns->Valid());
  }
}

TEST_F(MapDocumentFileTest, SavingFollowsAChainOfRelativeLinksAndRefusesALoop) {
  TempFolder links;
  fs::create_directories(links.Path() / "sub");
  // sub/second.qmap -> ../first.qmap -> <home>/project.qmap, which does not exist yet.
  fs::create_symlink(path_, links.Path() / "first.qmap");
  // This link is relative, so it is resolved against its own folder "sub", which leads to
  // first.qmap and then to path_.
  fs::create_symlink("../first.qmap", links.Path() / "sub/second.qmap");
  const fs::path second = links.Path() / "sub/second.qmap";
  // The end of the chain does not exist yet, so the save must create it there and keep both links
  // as links.
  SaveMapDocument(*document_, second.string());
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(second)));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(links.Path() / "first.qmap")));
  EXPECT_EQ(LoadMapDocument(path_)->FocusMap()->Name(), "Main");
  EXPECT_EQ(LoadMapDocument(second.string())->FocusMap()->Name(), "Main");

  // a.qmap and b.qmap lead to each other, so there is no file at the end to replace.
  fs::create_symlink("b.qmap", links.Path() / "a.qmap");
  fs::create_symlink("a.qmap", links.Path() / "b.qmap");
  const std::string loop = links.Path() / "a.qmap";
  try {
    SaveMapDocument(*document_, loop);
    ADD_FAILURE() << "saved into a loop of links";
  } catch (const Error& e) {
    EXPECT_NE(e.Description().find("Unable to save the map document '" + loop + "'"),
              std::string::npos)
        << e.Description();
    EXPECT_NE(e.Description().find("cannot be followed"), std::string::npos) << e.Description();
  }
  // The refused save leaves the loop's links as they were and no temporary file.
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(loop)));
  EXPECT_TRUE(TemporaryFilesIn(links.Path()).empty());
}

TEST_F(MapDocumentFileTest, AFailedSaveLeavesTheOldFileIntact) {
  // Cases that depend on permissions are skipped under root, where they would not stop the save.
  const bool root = ::geteuid() == 0;  // root writes whatever the permissions say
  struct Case {
    const char* what;
    // Each prepare step sets up the old file where one belongs and returns the path to save to.
    std::function<std::string()> prepare;  // gives the target path; the old file is there
    std::string expected;
    bool skip;
  };
  const std::string old = "the old document\n";
  const std::vector<Case> cases = {
      {"folder does not exist", [&] { return home_ / "missing/doc.qmap"; }, "does not exist",
       false},
      {"a folder in the way",
       [&] {
         fs::create_directories(home_.Path() / "folder.qmap");
         WriteText(home_ / "folder.qmap/inside.txt", old);
         return home_ / "folder.qmap";
       },
       "a folder of that name is in the way", false},
      {"read-only folder",
       [&] {
         fs::create_directories(home_.Path() / "locked");
         WriteText(home_ / "locked/doc.qmap", old);
         fs::permissions(home_.Path() / "locked", fs::perms(0555));
         return home_ / "locked/doc.qmap";
       },
       "cannot create a temporary file", root},
      {"read-only file",
       [&] {
         WriteText(home_ / "readonly.qmap", old);
         fs::permissions(home_.Path() / "readonly.qmap", fs::perms(0444));
         return home_ / "readonly.qmap";
       },
       "the file is read-only", root},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.skip) continue;
    const std::string target = c.prepare();
    try {
      SaveMapDocument(*document_, target);
      ADD_FAILURE() << "saved";
    } catch (const Error& e) {
      EXPECT_NE(e.Description().find("Unable to save the map document '" + target + "'"),
                std::string::npos)
          << e.Description();
      EXPECT_NE(e.Description().find(c.expected), std::string::npos) << e.Description();
    }
    const fs::path folder = fs::path(target).parent_path();
    // Only targets that are regular files are checked for the old text; the missing-folder and
    // folder cases have none.
    if (fs::is_regular_file(target)) {
      EXPECT_EQ(ReadText(target), old);
    }
    EXPECT_TRUE(TemporaryFilesIn(folder).empty());
  }
  // The folder that stood in the way keeps its content.
  EXPECT_EQ(ReadText(home_ / "folder.qmap/inside.txt"), old);
}

TEST_F(MapDocumentFileTest, AWriteFailureHalfwayLeavesTheOldFileIntact) {
  // A file-size limit makes the writing fail part way, as a full disk would; run in a child
  // process so that the limit binds nothing else.
  const std::string old = "the old document\n";
  WriteText(path_, old);
  MapDocument plain;  // no spatial reference: the child runs no PROJ code
  // Two hundred circles are meant to make the saved text larger than the 4096-byte limit set in
  // the child.
  for (int i = 0; i < 200; ++i)
    plain.FocusMap()->GraphicsContainer().AddElement(GraphicElement::NewCircle(i, i, 1));
  // The limit is set only in the child, so the parent process and the rest of the test run without
  // it.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The exit code reports the outcome: 0 for the expected error naming the file and "writing
    // failed", 1 if the save succeeded, 2 for an unclear message, 3 for another exception.
    int code = 1;
    try {
      SaveMapDocument(plain, path_);
    } catch (const Error& e) {
      const bool named = e.Description().find("'" + path_ + "'") != std::string::npos;
      code = named && e.Description().find("writing failed") != std::string::npos ? 0 : 2;
    } catch (...) {
      code = 3;
    }
    ::_exit(code);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The child must end normally; a death by signal fails here rather than being read as an exit
  // code.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "1: saved despite the limit, 2: unclear message, 3: other failure";
  // The save failed part way, yet the old file keeps its text and no temporary file remains.
  EXPECT_EQ(ReadText(path_), old);
  EXPECT_TRUE(TemporaryFilesIn(home_.Path()).empty());
}

}  // namespace
