// Graphic Elements to Shapes without its dialog: the collection of the focus map's graphics,
// the conversion run of each option into shapefiles and a file geodatabase, the values read
// back with plain OGR against independent oracles (PROJ through OGR for the projected point,
// GeographicLib for lengths and for the spherical excess of the densified circle), the report
// line by line, and the bad inputs (no graphics, NaN coordinates, a name too long, an element
// without a symbol, a map without a spatial reference).
#include "quillon/graphics_to_features/GraphicsConversion.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>
#include <ogr_srs_api.h>
#include <gmock/gmock.h>

#include <cmath>
#include <limits>

#include "GraphicsTestSupport.h"
#include "platform/framework/Application.h"
#include "quillon/graphics_to_features/GraphicElementCollection.h"

namespace quillon {
namespace {

using platform::ElementKind;
using platform::GraphicElement;
using test::Named;
using test::OgrRow;
using test::ReadRows;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class GraphicsConversionTest : public test::ConversionHostTest {
 protected:
  // Each test's map starts in WGS 84 (EPSG 4326), and an out folder exists for every output.
  void SetUp() override {
    ConversionHostTest::SetUp();
    std::filesystem::create_directories(folder_ / "out");
    FocusMap().SetSpatialReference(platform::SpatialReference::FromEpsg(4326));
  }

  platform::GraphicsContainer& Graphics() { return FocusMap().GraphicsContainer(); }
  platform::GraphicElementPtr Add(platform::GraphicElementPtr element) {
    Graphics().AddElement(element);
    return element;
  }

  // A request for the conversion `option` into the shapefile `name` of the out folder.
  GraphicsConversionRequest Convert(std::int32_t option, const std::string& name,
                                    int epsg = 4326, bool selected = false) {
    GraphicsConversionRequest request;
    // CreateEmpty is false, so Option picks the conversion; the empty-class tests turn it on
    // themselves.
    request.CreateEmpty = false;
    request.Option = option;
    request.SelectedOnly = selected;
    request.Folder = (folder_ / "out");
    request.Name = name;
    request.OutputSpatialReference = platform::SpatialReference::FromEpsg(epsg);
    return request;
  }

  GraphicsConversionResult Run(const GraphicsConversionRequest& request) {
    // The arrays are refilled from the focus map on each call, so elements added or deleted
    // between runs are taken into account.
    collection_ = FillGraphicsArrays(FocusMap());
    return RunGraphicsConversion(request, collection_, application_);
  }

  std::vector<OgrRow> Rows(const std::string& name) {
    // The layer inside each shapefile is read under the file's own base name.
    return ReadRows(folder_ / ("out/" + name + ".shp"), name);
  }

  GraphicElementCollection collection_;
};

TEST_F(GraphicsConversionTest, CollectionSortsByGeometryAndTakesTheFirstSymbolOfItsKind) {
  // Not collected: a text, a group (and its member), an envelope element.
  Add(GraphicElement::NewText(1, 1, "label"));
  Add(GraphicElement::NewGroup({Named(GraphicElement::NewMarker(5, 5), "inGroup")}));
  Add(std::make_shared<GraphicElement>(ElementKind::Rectangle,
                                       std::make_shared<platform::Envelope>(0, 0, 1, 1)));
  // A polyline drawn by an element that is no line element: collected, without a symbol.
  Add(std::make_shared<GraphicElement>(ElementKind::None, test::Line({{0, 0}, {1, 1}})));
  auto line = Add(GraphicElement::NewLine(test::Line({{0, 0}, {2, 0}})));
  line->SetSymbol(test::Coloured(0, 0, 255));
  auto circle = Add(Named(GraphicElement::NewCircle(0, 0, 1), "pond"));
  circle->SetSymbol(test::Coloured(0, 255, 0));
  Add(GraphicElement::NewRectangle(platform::Envelope(0, 0, 2, 2)));
  auto marker = Add(GraphicElement::NewMarker(3, 4));
  marker->SetSymbol(test::Coloured(255, 0, 0));
  Graphics().SelectElement(marker);
  Graphics().SelectElement(circle);

  // Expected: one point (the group's member is not collected); two polylines (the kindless one and
  // the line); two polygons (the circle and the rectangle). The envelope element is not collected.
  const GraphicElementCollection c = FillGraphicsArrays(FocusMap());
  EXPECT_EQ(c.All.Points.Count(), 1);
  EXPECT_EQ(c.All.Polylines.Count(), 2);
  EXPECT_EQ(c.All.Polygons.Count(), 2);
  // Names follow the order the elements were added. Named is true because one polygon has a
  // non-empty name; no polyline has a name.
  EXPECT_THAT(c.All.Polygons.Names, ElementsAre("pond", ""));
  EXPECT_TRUE(c.All.Polygons.Named);
  EXPECT_FALSE(c.All.Polylines.Named);
  // The kindless polyline has no symbol, so the line's blue is taken as the first symbol of its
  // kind.
  ASSERT_TRUE(c.All.Polylines.Symbol.has_value());
  EXPECT_EQ(c.All.Polylines.Symbol->color, test::Coloured(0, 0, 255).color);
  EXPECT_EQ(c.All.Polygons.Symbol->color, test::Coloured(0, 255, 0).color);
  // Only the marker and the circle are selected.
  EXPECT_EQ(c.Selected.Points.Count(), 1);
  EXPECT_EQ(c.Selected.Polygons.Count(), 1);
  EXPECT_EQ(c.Selected.Polylines.Count(), 0);
  // Copies: changing one leaves the element alone.
  EXPECT_NE(c.All.Points.Geometries[0].get(), marker->Geometry().get());
  // Each count is written in the singular or plural; options 3 and 5 add the polylines and
  // polygons together.
  EXPECT_THAT(c.All.OptionEntries,
              ElementsAre("1) Point Shapefile: 1 Point", "2) Polyline Shapefile: 2 Polylines",
                          "3) Polyline Shapefile: 2 Polylines + 2 Polygons",
                          "4) Polygon Shapefile: 2 Polygons",
                          "5) Polygon Shapefile: 2 Polylines + 2 Polygons"));
  // Selected option 3: no selected polylines, plus the one selected circle.
  EXPECT_THAT(c.Selected.OptionEntries[2], "3) Polyline Shapefile: 0 Polylines + 1 Polygon");
  // The entries are built from counts alone; 1 polyline is written in the singular.
  EXPECT_THAT(OptionEntries(0, 1, 2)[4], "5) Polygon Shapefile: 1 Polyline + 2 Polygons");
}

TEST_F(GraphicsConversionTest, PointsAreProjectedAndNamesTalliedUnderTheirFirstSpelling) {
  // Graphics without a spatial reference hold longitudes and latitudes.
  Add(Named(GraphicElement::NewMarker(15, 10), "Well"))->SetSymbol(test::Coloured(200, 0, 0));
  Add(GraphicElement::NewMarker(16, 10));
  Add(Named(GraphicElement::NewMarker(17, 10), "well"));
  Add(Named(GraphicElement::NewMarker(18, 10), "{Odd} \\ name"));
  Add(GraphicElement::NewText(15, 10, "not a point"));

  // UTM zone 33N has its central meridian at 15°E, so the marker at longitude 15 gets the false
  // easting, X = 500000.
  const GraphicsConversionResult result = Run(Convert(GraphicsConversionOption::kPoints, "pts", 32633));
  ASSERT_EQ(result.End, GraphicsRunEnd::Created);
  const std::vector<OgrRow> rows = Rows("pts");
  // Four records, one for each marker; the text is not a point graphic.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_NEAR(rows[0].numbers.at("X_Coord"), 500000.0, 1e-3);
  EXPECT_NEAR(rows[0].numbers.at("Y_Coord"), 1105412.49, 5e-3);  // the value to the centimetre
  // Within a millimetre of PROJ's own transformation through plain OGR.
  OGRSpatialReferenceH wgs84 = test::EpsgReference(4326), utm = test::EpsgReference(32633);
  // Independent check: the same point is transformed through plain OGR and compared to the stored
  // coordinates.
  OGRCoordinateTransformationH toUtm = OCTNewCoordinateTransformation(wgs84, utm);
  double x = 15, y = 10;
  ASSERT_TRUE(OCTTransform(toUtm, 1, &x, &y, nullptr));
  OCTDestroyCoordinateTransformation(toUtm);
  OSRRelease(wgs84);
  OSRRelease(utm);
  EXPECT_NEAR(rows[0].numbers.at("X_Coord"), x, 1e-3);
  EXPECT_NEAR(rows[0].numbers.at("Y_Coord"), y, 1e-3);
  EXPECT_THAT(rows[0].wkt, HasSubstr("POINT (500000"));
  // Unique_ID runs from 1 in the order the markers were added.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(rows[static_cast<std::size_t>(i)].numbers.at("Unique_ID"), i + 1);
  EXPECT_EQ(rows[1].values.at("Name"), "");
  // A record keeps its own spelling even though the tally groups it under "Well".
  EXPECT_EQ(rows[2].values.at("Name"), "well");
  EXPECT_EQ(rows[3].values.at("Name"), "{Odd} \\ name");

  // The names list: sorted by code, the empty name first, "Well" counting "well" too; user text
  // escaped.
  EXPECT_THAT(result.Report, HasSubstr("   1] <- NO NAME ->  (1 elements)\\par\r\n"
                                       "   2] Well  (2 elements)\\par\r\n"
                                       "   3] \\{Odd\\} \\\\ name  (1 elements)\\par\r\n\r\n}"));
  EXPECT_THAT(result.Report, HasSubstr("[X_Coord]:  Coordinates in WGS_1984_UTM_Zone_33N\\par"));
  EXPECT_THAT(result.Report, HasSubstr("*** Data Frame Projection = GCS_WGS_1984\\par"));

  // The layer: named without ".shp", with the first marker's symbol; the document changed and
  // the element selection tool current.
  const auto layer =
      std::dynamic_pointer_cast<platform::FeatureLayer>(FocusMap().Layer(0));
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->Name(), "pts");
  ASSERT_TRUE(layer->RendererSymbol().has_value());
  EXPECT_EQ(layer->RendererSymbol()->color, test::Coloured(200, 0, 0).color);
  EXPECT_TRUE(application_->Document()->IsChanged());
  // After the run, the element selection tool is current.
  EXPECT_EQ(application_->CurrentTool(), platform::kSelectToolUid);
  ASSERT_TRUE(result.Output.has_value());
  // The output path ends in .shp, while the layer's name does not.
  EXPECT_EQ(result.Output->FullPath(), folder_ / "out/pts.shp");
}

TEST_F(GraphicsConversionTest, CircleIsDensifiedTo200SegmentsWithItsSphericalArea) {
  Add(Named(GraphicElement::NewCircle(0, 0, 1), "circle"));
  const GraphicsConversionResult result = Run(Convert(GraphicsConversionOption::kPolygons, "area"));
  ASSERT_EQ(result.End, GraphicsRunEnd::Created);
  const std::vector<OgrRow> rows = Rows("area");
  ASSERT_EQ(rows.size(), 1u);
  // 201 vertices: the 200 segments plus a closing vertex that repeats the first.
  EXPECT_EQ(rows[0].pointCount, 201);  // 200 segments, closed
  const double area = rows[0].numbers.at("Area");
  // About π·(111195 m)², where one degree on this sphere is about 111195 m: π × 1.2364e10 ≈
  // 3.884e10 m².
  EXPECT_NEAR(area, 3.8836e10, 0.0005e10);

  // The spherical excess of the stored ring on the same sphere, by GeographicLib (flattening 0).
  const double a = 6378137.0, b = 6356752.31424518;
  // cbrt(a²b) is the radius of the sphere with the ellipsoid's volume, about 6371001 m; flattening
  // 0 makes it a sphere.
  const GeographicLib::Geodesic sphere(std::cbrt(a * a * b), 0);
  GeographicLib::PolygonArea polygon(sphere);
  // The closing vertex is skipped because PolygonArea closes the ring itself. Ring pairs hold
  // (longitude, latitude), so second comes before first.
  for (std::size_t i = 0; i + 1 < rows[0].ring.size(); ++i)
    polygon.AddPoint(rows[0].ring[i].second, rows[0].ring[i].first);
  double perimeter = 0, excess = 0;
  // With sign set to true the area is signed by the ring's direction, hence the abs below. The
  // tolerance of 1e-9 requires the same sphere, not only a close estimate.
  polygon.Compute(false, true, perimeter, excess);
  EXPECT_NEAR(area, std::abs(excess), std::abs(excess) * 1e-9);
}

TEST_F(GraphicsConversionTest, PolylineLengthsAgreeWithGeographicLib) {
  const std::vector<std::pair<double, double>> vertices = {{0, 0}, {10, 10}, {20, 0}, {-120, 60}};
  Add(GraphicElement::NewLine(test::Line(vertices)));
  ASSERT_EQ(Run(Convert(GraphicsConversionOption::kPolylines, "len")).End, GraphicsRunEnd::Created);
  const std::vector<OgrRow> rows = Rows("len");
  ASSERT_EQ(rows.size(), 1u);
  double expected = 0;
  for (std::size_t i = 0; i + 1 < vertices.size(); ++i) {
    double s12 = 0;
    // Inverse takes latitude before longitude. Summing each geodesic on the WGS 84 ellipsoid gives
    // the expected length to within 1 mm.
    GeographicLib::Geodesic::WGS84().Inverse(vertices[i].second, vertices[i].first,
                                              vertices[i + 1].second, vertices[i + 1].first, s12);
    expected += s12;
  }
  EXPECT_NEAR(rows[0].numbers.at("Length"), expected, 1e-3);
}

TEST_F(GraphicsConversionTest, TwoKindsShareTheRunningNumberAndEachWritesNamesByItsOwnFlag) {
  // Three named open lines of three vertices each, followed by an unnamed rectangle and an unnamed
  // circle.
  for (int i = 0; i < 3; ++i)
    Add(Named(GraphicElement::NewLine(test::Line({{0.0 + i, 0}, {0.5 + i, 1}, {1.0 + i, 0}})),
              "road" + std::to_string(i)));
  Add(GraphicElement::NewRectangle(platform::Envelope(0, 2, 1, 3)));
  Add(GraphicElement::NewCircle(5, 5, 1));

  // Option 4: the open lines closed into rings, then the polygons; polygons unnamed.
  const GraphicsConversionResult closed =
      Run(Convert(GraphicsConversionOption::kClosedPolygons, "closed"));
  ASSERT_EQ(closed.End, GraphicsRunEnd::Created);
  std::vector<OgrRow> rows = Rows("closed");
  // The three closed lines come first, then the two polygons, with one Unique_ID sequence across
  // both kinds.
  ASSERT_EQ(rows.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(rows[static_cast<std::size_t>(i)].numbers.at("Unique_ID"), i + 1);
  EXPECT_EQ(rows[0].values.at("Name"), "road0");
  // rows[3] is the rectangle; polygons are unnamed, so its Name is empty.
  EXPECT_EQ(rows[3].values.at("Name"), "");
  // Closing a line adds a copy of its first vertex.
  EXPECT_EQ(rows[0].pointCount, 4);  // three vertices and the closing one
  EXPECT_GT(rows[0].numbers.at("Area"), 0);
  EXPECT_THAT(closed.Report, HasSubstr("   3 polyline graphics\\par\r\n   2 polygon graphics\\par"));
  EXPECT_THAT(closed.Report, HasSubstr("   1] road0  (1 elements)"));
  // The polygons' Named flag is false, so no NO NAME line is tallied for them.
  EXPECT_THAT(closed.Report, Not(HasSubstr("NO NAME")));

  // Option 2 into a file geodatabase: no Unique_ID; the rectangle's outline keeps its corners.
  test::WriteOgrFixture({.driver = "OpenFileGDB", .path = (folder_ / "out/g.gdb")});
  GraphicsConversionRequest request = Convert(GraphicsConversionOption::kOutlines, "outlines");
  request.Folder = (folder_ / "out/g.gdb");
  request.Kind = OutputKind::FileGeodatabase;
  ASSERT_EQ(Run(request).End, GraphicsRunEnd::Created);
  rows = ReadRows(request.Folder, "outlines");
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_FALSE(rows[0].HasField("Unique_ID"));
  // Rows 0 to 2 are the lines; row 3 is the rectangle outline, with 4 corners plus the closing
  // one; row 4 is the circle with 201 vertices.
  EXPECT_EQ(rows[3].pointCount, 5);
  EXPECT_EQ(rows[4].pointCount, 201);
  // The 1° square near latitude 2° to 3° is about 111 km a side; 1.5 km per side allows for degree
  // lengths varying with latitude.
  EXPECT_NEAR(rows[3].numbers.at("Length"), 4 * 111000.0, 4 * 1500.0);
}

TEST_F(GraphicsConversionTest, EmptyClassesHaveTheirFieldsAndNoRecords) {
  const struct {
    EmptyClassKind kind;
    const char* name;
    std::vector<std::string> fields;
    const char* lines;
  } cases[] = {
      {EmptyClassKind::Point, "p", {"Unique_ID", "X_Coord", "Y_Coord"},
       "   [X_Coord]\\par\r\n   [Y_Coord]\\par"},
      {EmptyClassKind::Polyline, "l", {"Unique_ID", "Length"}, "   [Length]\\par"},
      {EmptyClassKind::Polygon, "g", {"Unique_ID", "Area"}, "   [Area]\\par"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Option 0 is set, but EmptyKind picks the class because CreateEmpty is true.
    GraphicsConversionRequest request = Convert(0, c.name);
    request.CreateEmpty = true;
    request.EmptyKind = c.kind;
    const GraphicsConversionResult result = Run(request);
    ASSERT_EQ(result.End, GraphicsRunEnd::Created);
    const create_test::ReadLayer read = create_test::ReadBack((folder_ / "out"), c.name);
    ASSERT_TRUE(read.found);
    EXPECT_EQ(read.featureCount, 0);
    std::vector<std::string> names;
    for (const auto& field : read.fields) names.push_back(field.name);
    // Unique_ID comes first, then the measure fields of the class.
    EXPECT_EQ(names, c.fields);
    EXPECT_THAT(result.Report, HasSubstr(c.lines));
    EXPECT_THAT(result.Report, HasSubstr("   0 Records\\par"));
    // No graphic gives an empty class its symbol: the map gives it one of its own.
    const auto layer = std::dynamic_pointer_cast<platform::FeatureLayer>(FocusMap().Layer(0));
    ASSERT_TRUE(layer->RendererSymbol().has_value());
    // Red is the colour the point test gives its marker; no graphic is converted here to supply a
    // symbol.
    EXPECT_FALSE(layer->RendererSymbol()->color == test::Coloured(200, 0, 0).color);
  }
}

TEST_F(GraphicsConversionTest, ReportLineByLine) {
  Add(GraphicElement::NewMarker(1, 2));
  Add(GraphicElement::NewMarker(3, 4));
  const GraphicsConversionResult result = Run(Convert(GraphicsConversionOption::kPoints, "two"));
  // The report quotes this exact path.
  const std::string path = (folder_ / "out") + "/two.shp";
  // Each RTF line is checked exactly, through the two-record count and the closing empty line and
  // brace.
  EXPECT_THAT(
      test::RtfLines(result.Report),
      ElementsAre(
          "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 "
          "Arial;}}",
          "{\\*\\generator Msftedit 5.41.15.1507;}\\viewkind4\\uc1\\pard\\qc\\b\\f0\\fs17 Graphics "
          "to Feature Classes Conversion Complete\\b0\\fs17\\par",
          std::string(72, '-') + "\\par", "\\pard\\b Conversion Option:\\b0\\par",
          "   Convert all graphic points to Point Feature Class\\par", "\\par",
          "\\b Attribute Fields:\\b0\\par", "   [X_Coord]:  Coordinates in GCS_WGS_1984\\par",
          "   [Y_Coord]:  Coordinates in GCS_WGS_1984\\par",
          "          *** Data Frame Projection = GCS_WGS_1984\\par", "\\par",
          "\\b Shapefile saved to:\\b0\\par", "   " + path + "\\par", "   2 Records\\par", "\\par",
          "\\b Conversion Count:\\b0\\par", "   2 point graphics\\par", "\\par", "", "}"));
}

TEST_F(GraphicsConversionTest, NothingToConvertAsksAndCreatesNothing) {
  Add(GraphicElement::NewMarker(1, 2));
  // Selected-only with nothing selected: Ok means go back (StayOpen), Cancel closes the dialog
  // (Close).
  for (const auto answer : {platform::MessageBoxResult::Ok, platform::MessageBoxResult::Cancel}) {
    messages_->QueueAnswer(answer);
    const GraphicsConversionResult result =
        Run(Convert(GraphicsConversionOption::kOutlines, "none", 4326, true));
    EXPECT_EQ(result.End, answer == platform::MessageBoxResult::Ok ? GraphicsRunEnd::StayOpen
                                                                    : GraphicsRunEnd::Close);
    ASSERT_FALSE(messages_->Messages().empty());
    EXPECT_EQ(messages_->Messages().back().title, "Unable to Make Polyline Feature Class:");
    EXPECT_EQ(messages_->Messages().back().text,
              "No selected graphic polylines or polygons in map!  No new Feature Class will be "
              "made.\r\nDo you wish to go back and make a different selection?");
  }
  // Text graphics only: no point class.
  Graphics().DeleteAllElements();
  Add(GraphicElement::NewText(1, 2, "label"));
  messages_->QueueAnswer(platform::MessageBoxResult::Ok);
  EXPECT_EQ(Run(Convert(GraphicsConversionOption::kPoints, "none")).End, GraphicsRunEnd::StayOpen);
  EXPECT_EQ(messages_->Messages().back().title, "Unable to Make Point Feature Class:");
  EXPECT_THAT(messages_->Messages().back().text,
              HasSubstr("No graphic points in map!  No new Feature Class will be made."));
  // After the refusals no file exists, no layer was added and the document is unchanged.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "out/none.shp"));
  EXPECT_EQ(FocusMap().LayerCount(), 0);
  EXPECT_FALSE(application_->Document()->IsChanged());
}

TEST_F(GraphicsConversionTest, BadElementsAreListedWithMinus9999AndNothingIsLost) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A NaN X makes the marker an empty point; it is still written, not dropped.
  Add(Named(std::make_shared<GraphicElement>(ElementKind::Marker,
                                             std::make_shared<platform::Point>(nan, 3.0)),
            "broken"));
  Add(Named(GraphicElement::NewMarker(10, 20), "fine"));
  const GraphicsConversionResult result = Run(Convert(GraphicsConversionOption::kPoints, "bad"));
  ASSERT_EQ(result.End, GraphicsRunEnd::Created);
  const std::vector<OgrRow> rows = Rows("bad");
  ASSERT_EQ(rows.size(), 2u);
  // Both coordinates hold the no-measure value rather than 0.
  EXPECT_EQ(rows[0].numbers.at("X_Coord"), kNoMeasure);
  EXPECT_EQ(rows[0].numbers.at("Y_Coord"), kNoMeasure);
  EXPECT_EQ(rows[0].values.at("Name"), "broken");
  EXPECT_EQ(rows[1].numbers.at("X_Coord"), 10);
  // A point with a coordinate that is not a number is an empty point.
  EXPECT_THAT(result.Report, HasSubstr("Graphic element #1 (broken): its shape is empty; written "
                                       "with an empty shape or -9999\\par"));
  EXPECT_TRUE(Reports().empty());

  // A line with a vertex that is not a number: an empty shape and -9999, never 0.
  auto broken = std::make_shared<platform::Polyline>();
  broken->AddPoint({0, 0});
  broken->AddPoint({nan, 1});
  Add(std::make_shared<GraphicElement>(ElementKind::Line, broken));
  const GraphicsConversionResult lines = Run(Convert(GraphicsConversionOption::kPolylines, "badl"));
  ASSERT_EQ(lines.End, GraphicsRunEnd::Created);
  const std::vector<OgrRow> lineRows = Rows("badl");
  ASSERT_EQ(lineRows.size(), 1u);
  EXPECT_EQ(lineRows[0].numbers.at("Length"), kNoMeasure);
  // The broken line is written with an empty shape, so it has no vertices.
  EXPECT_EQ(lineRows[0].pointCount, 0);
  // Elements are numbered by their record in this run; the line is the first polyline.
  EXPECT_THAT(lines.Report, HasSubstr("Graphic element #1: its coordinates are not finite numbers"));
  EXPECT_TRUE(Reports().empty());
}

// A run of more elements than are converted ahead at a time (ellipses, circles, lines closed
// into rings and polygons, one with a coordinate that is not a number in the middle): every
// record is its own element's, in writing order (the lines, then the polygons), with its own
// place, area and name, and the broken one is listed under its own number.
TEST_F(GraphicsConversionTest, ManyElementsAreWrittenInOrderEachWithItsOwnShapeAndArea) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr int kElements = 2600;
  // 1703 % 4 == 3, so element 1703 is one of the zigzag lines.
  constexpr int kBroken = 1703;  // a line
  std::vector<std::string> lineNames, polygonNames;
  std::vector<std::pair<double, double>> lineCentres, polygonCentres;
  // Elements cycle by i % 4: 0 an ellipse, 1 a circle, 2 a rectangle, 3 a zigzag line. That gives
  // 650 lines and 1950 polygons, placed from (-150,-50) to about (135.9,46.2).
  for (int i = 0; i < kElements; ++i) {
    const double x = -150 + 0.11 * i, y = -50 + 0.037 * i;
    const std::string name = "e" + std::to_string(i);
    if (i % 4 == 3) {
      // A zigzag whose closing line touches it: closed into a ring that needs repair.
      const double middle = i == kBroken ? nan : x + 0.02;
      Add(Named(GraphicElement::NewLine(
                    test::Line({{x, y}, {x + 0.01, y + 0.01}, {middle, y}, {x + 0.03, y + 0.01},
                                {x + 0.04, y}})),
                name));
      lineNames.push_back(name);
      lineCentres.push_back({x + 0.02, y + 0.005});
      continue;
    }
    Add(Named(i % 4 == 0   ? GraphicElement::NewEllipse(x, y, 0.04, 0.5, 0.1 * (i % 7))
              : i % 4 == 1 ? GraphicElement::NewCircle(x, y, 0.03)
                           : GraphicElement::NewRectangle(
                                 platform::Envelope(x - 0.02, y - 0.01, x + 0.02, y + 0.01)),
              name));
    polygonNames.push_back(name);
    polygonCentres.push_back({x, y});
  }
  const GraphicsConversionResult result =
      Run(Convert(GraphicsConversionOption::kClosedPolygons, "many"));
  ASSERT_EQ(result.End, GraphicsRunEnd::Created);
  const std::vector<OgrRow> rows = Rows("many");
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kElements));
  // Expected writing order: all lines in the order they were added, then all polygons.
  std::vector<std::string> names = lineNames;
  names.insert(names.end(), polygonNames.begin(), polygonNames.end());
  std::vector<std::pair<double, double>> centres = lineCentres;
  centres.insert(centres.end(), polygonCentres.begin(), polygonCentres.end());
  const std::string broken = "e" + std::to_string(kBroken);
  std::size_t brokenRecord = 0;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    SCOPED_TRACE(names[k]);
    const OgrRow& row = rows[k];
    ASSERT_EQ(row.values.at("Name"), names[k]);
    EXPECT_EQ(row.numbers.at("Unique_ID"), static_cast<double>(k + 1));
    // The broken record keeps its name and place in the sequence but has an empty shape and the
    // no-measure area.
    if (names[k] == broken) {
      brokenRecord = k + 1;
      EXPECT_EQ(row.pointCount, 0);
      EXPECT_EQ(row.numbers.at("Area"), kNoMeasure);
      continue;
    }
    // The mean of the first ring's vertices lies at the element's centre; the area is about
    // that of the element's shape (square degrees at its latitude, 111 km a degree).
    double sx = 0, sy = 0;
    // The closing vertex is skipped so the first vertex is not counted twice in the mean.
    for (std::size_t v = 0; v + 1 < row.ring.size(); ++v) {
      sx += row.ring[v].first;
      sy += row.ring[v].second;
    }
    const double n = static_cast<double>(row.ring.size() - 1);
    EXPECT_NEAR(sx / n, centres[k].first, 0.03);
    EXPECT_NEAR(sy / n, centres[k].second, 0.03);
    const int i = std::stoi(names[k].substr(1));
    // Areas in square degrees; the closed zigzag is two triangles with base 0.02 and height 0.01,
    // giving 2·0.5·0.02·0.01 = 0.0002.
    const double degrees = i % 4 == 0   ? M_PI * 0.04 * 0.02
                           : i % 4 == 1 ? M_PI * 0.03 * 0.03
                           : i % 4 == 2 ? 0.04 * 0.02
                                        : 2 * 0.5 * 0.02 * 0.01;
    // Square degrees become m² at 111195 m per degree, with longitude shrunk by cos(latitude); for
    // example, a rectangle at latitude 0 is 0.0008 × 1.2364e10 ≈ 9.89e6 m².
    const double expected = degrees * 111195.0 * 111195.0 * std::cos(centres[k].second * M_PI / 180);
    EXPECT_NEAR(row.numbers.at("Area"), expected, 0.01 * expected);
  }
  // This fails if the broken element's record was never seen.
  ASSERT_NE(brokenRecord, 0u);
  // e1703 is the 426th line (1703 = 3 + 4·425) and lines are written first, so it is record 426.
  const std::string line = "Graphic element #" + std::to_string(brokenRecord) + " (" + broken +
                           "): its coordinates are not finite numbers";
  EXPECT_NE(result.Report.find(line), std::string::npos) << line;
  EXPECT_TRUE(Reports().empty());
}

TEST_F(GraphicsConversionTest, NameTooLongForTheFieldIsRefusedBeforeAnythingIsCreated) {
  // A name of 300 characters exceeds the 254-character limit of the Name field.
  Add(Named(GraphicElement::NewMarker(1, 2), std::string(300, 'x')));
  const GraphicsConversionResult result = Run(Convert(GraphicsConversionOption::kPoints, "long"));
  EXPECT_EQ(result.End, GraphicsRunEnd::StayOpen);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_THAT(messages_->Messages()[0].text, HasSubstr("longer than the 254 characters"));
  // The length check comes before anything is created, so no shapefile exists.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "out/long.shp"));
}

TEST_F(GraphicsConversionTest, MapWithoutSpatialReferenceSaysUnknown) {
  // With no spatial reference on the map, the report names the frame's projection as Unknown,
  // while the output is still written in EPSG 4326.
  FocusMap().SetSpatialReference(nullptr);
  Add(GraphicElement::NewMarker(1, 2));
  const GraphicsConversionResult result =
      Run(Convert(GraphicsConversionOption::kPoints, "unk", 4326, false));
  ASSERT_EQ(result.End, GraphicsRunEnd::Created);
  EXPECT_THAT(result.Report, HasSubstr("*** Data Frame Projection = Unknown\\par"));
}

}  // namespace
}  // namespace quillon
