// Tests of the planetary copy engines on shapefiles and file geodatabases written with plain
// OGR and read back with plain OGR: latitudes on WGS 1984 and Mars 2000, round trips, wraps by
// option and custom box, problem lines per feature, Stop, no output, the report's numbers under
// a comma locale; and on public data (world.shp round trip, storm tracks with Z and M).
#include "quillon/planetary/PlanetaryEngines.h"

#include <cpl_conv.h>
#include <gdal.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ogr_api.h>

#include <GeographicLib/PolygonArea.hpp>
#include <clocale>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/carto/Layer.h"
#include "platform/carto/Map.h"
#include "platform/carto/MapDocument.h"
#include "platform/framework/Application.h"
#include "platform/framework/CatalogSaveDialog.h"
#include "quillon/planetary/LatitudeConversion.h"
#include "quillon/progress/StatusBarProgress.h"
#include "support/FixtureLayers.h"
#include "support/OgrFixtures.h"
#include "support/RecordingServices.h"
#include "support/TempFolder.h"

namespace quillon {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Same axes as the latitude conversion tests: 45 on WGS 1984 becomes 45.1924232 planetographic or
// 44.8075768 planetocentric, and 45 on Mars 2000 becomes 44.6617680 planetocentric.
constexpr double kWgsA = 6378137.0;
constexpr double kWgsB = 6356752.31424518;
constexpr double kMarsA = 3396190.0;
constexpr double kMarsB = 3376200.0;

// One feature as plain OGR reads it back.
struct Read {
  // ISO WKT of the geometry, left empty when the feature has none.
  std::string wkt;
  std::vector<std::array<double, 4>> vertices;  // x, y, z, m of every vertex, in order
  // Every field that is set and not null, by name, as OGR formats it as text.
  std::map<std::string, std::string> values;
  double area = 0;  // planar, of a polygon
  // Only set for polygons and multipolygons, from OGR's validity check; other kinds keep true.
  bool valid = true;
  // Becomes false once the feature has a geometry that is not empty.
  bool empty = true;
};

// Descends through sub-geometries, such as the polygons of a multipolygon and the rings of a
// polygon, and takes points only from the leaves, so parts are flattened in order.
void Collect(OGRGeometryH g, std::vector<std::array<double, 4>>& out) {
  const int parts = OGR_G_GetGeometryCount(g);
  if (parts > 0) {
    for (int i = 0; i < parts; ++i) Collect(OGR_G_GetGeometryRef(g, i), out);
    return;
  }
  for (int i = 0; i < OGR_G_GetPointCount(g); ++i)
    out.push_back({OGR_G_GetX(g, i), OGR_G_GetY(g, i), OGR_G_GetZ(g, i), OGR_G_GetM(g, i)});
}

// Opens the file with any vector driver and returns every feature of the named layer in reading
// order; throws when the file or the layer cannot be opened.
std::vector<Read> ReadBack(const std::string& path, const std::string& layerName) {
  GDALAllRegister();
  GDALDatasetH ds = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
  if (ds == nullptr) throw std::runtime_error("cannot open " + path);
  OGRLayerH layer = GDALDatasetGetLayerByName(ds, layerName.c_str());
  if (layer == nullptr) throw std::runtime_error("no layer " + layerName);
  std::vector<Read> reads;
  OGRFeatureDefnH defn = OGR_L_GetLayerDefn(layer);
  while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
    Read r;
    // A feature with no geometry, or an empty one, keeps empty true and gets no WKT or vertices.
    if (OGRGeometryH g = OGR_F_GetGeometryRef(f); g != nullptr && !OGR_G_IsEmpty(g)) {
      r.empty = false;
      char* text = nullptr;
      // OGR allocates the text; it is copied into r.wkt before CPLFree releases it.
      OGR_G_ExportToIsoWkt(g, &text);
      r.wkt = text;
      CPLFree(text);
      Collect(g, r.vertices);
      // wkbFlatten drops the Z and M flags, so polygons with Z or M still get an area and a
      // validity check.
      const auto flat = wkbFlatten(OGR_G_GetGeometryType(g));
      if (flat == wkbPolygon || flat == wkbMultiPolygon) {
        r.area = OGR_G_Area(g);
        r.valid = OGR_G_IsValid(g) != 0;
      }
    }
    // Unset or null fields are left out of values, so at() on them throws.
    for (int i = 0; i < OGR_FD_GetFieldCount(defn); ++i)
      if (OGR_F_IsFieldSetAndNotNull(f, i))
        r.values[OGR_Fld_GetNameRef(OGR_FD_GetFieldDefn(defn, i))] = OGR_F_GetFieldAsString(f, i);
    reads.push_back(std::move(r));
    // Each feature is destroyed once copied; the layer belongs to the dataset closed below.
    OGR_F_Destroy(f);
  }
  GDALClose(ds);
  return reads;
}

class PlanetaryEngines : public test::RecordingServicesTest {
 protected:
  // Installs a scripted save-dialog factory, then gives the application a copy of the recording
  // services, so the engines' dialogs and reports are recorded.
  void SetUp() override {
    RecordingServicesTest::SetUp();
    dialogs_ = std::make_shared<platform::ScriptedCatalogSave>();
    Services().CatalogSaveDialogs = dialogs_->Factory();
    application_ = std::make_shared<platform::Application>();
    application_->Services() = Services();
  }

  // A path inside the test's temporary folder.
  std::string In(const std::string& name) const { return folder_.Path() + "/" + name; }

  std::shared_ptr<platform::FeatureLayer> Layer(test::OgrFixture fixture) {
    // Fixture paths are relative to the temporary folder; a shapefile fixture's path becomes a
    // folder holding <layer>.shp.
    fixture.path = In(fixture.path);
    if (fixture.driver == "ESRI Shapefile") fixture.path += "/" + fixture.layer + ".shp";
    return test::WriteAndOpenLayer(fixture);
  }

  std::shared_ptr<platform::FeatureLayer> OpenShapefile(const std::string& path) {
    platform::DataSource source;
    // Splits "folder/name.shp" into the workspace folder and the class name, dropping the four
    // characters of ".shp".
    source.workspacePath = path.substr(0, path.rfind('/'));
    source.workspaceType = platform::WorkspaceType::Shapefile;
    source.className = path.substr(path.rfind('/') + 1);
    source.className.resize(source.className.size() - 4);
    auto layer = std::make_shared<platform::FeatureLayer>(source);
    // Throws rather than hand back a layer that cannot be read.
    if (!layer->Valid()) throw std::runtime_error("cannot open " + path);
    return layer;
  }

  // A layer over a file of the public data, or nullptr with `absent` saying how to fetch it.
  std::shared_ptr<platform::FeatureLayer> PublicLayer(const std::string& file,
                                                      const std::string& package,
                                                      std::string& absent) {
    // Files under QUILLON_PUBLIC_DATA_DIR; callers skip their test when the file is absent,
    // quoting absent.
    const std::string path = std::string(QUILLON_PUBLIC_DATA_DIR) + "/" + file;
    if (std::filesystem::exists(path)) return OpenShapefile(path);
    absent = path + " is absent: run scripts/common.sh quillon_fetch_public_data (Debian " +
             package + ") to fetch it";
    return nullptr;
  }

  // The block a dialog builds for the layer and output.
  static OutputParameterBlock Block(const std::shared_ptr<platform::FeatureLayer>& layer,
                                    const std::string& folder, const std::string& name,
                                    std::int32_t kind = 1) {
    // The output kind is passed through as an OutputKind value; the default 1 is used by every
    // call except the geodatabase wrap.
    return BuildOutputParameterBlock(*layer->FeatureClass(), folder, name,
                                     static_cast<OutputKind>(kind), false, {});
  }

  frmGeoCentricReturn Latitude(const std::shared_ptr<platform::FeatureLayer>& layer,
                               const std::string& name, double a, double b, double shift = 0,
                               std::int32_t wrap = 0) {
    // A latitude request; the spheroid name and every number come back in the engine's report.
    frmGeoCentricReturn request;
    request.Layer = layer;
    request.SpheroidName = "Test Spheroid";
    request.SemiMajorAxis = a;
    request.SemiMinorAxis = b;
    request.LongitudeShift = shift;
    request.WrapOption = wrap;
    // The output is written to the temporary folder under name.
    request.OutputParameters = Block(layer, folder_.Path(), name);
    return request;
  }

  frmBoundaryWrapReturn Wrap(const std::shared_ptr<platform::FeatureLayer>& layer,
                             const std::string& name, double west, double north, double east,
                             double south, double shift = 0, std::int32_t option = 0,
                             std::int32_t kind = 1, const std::string& folder = {}) {
    // A wrap request; option 0 takes the box given by west, north, east and south, while 1 and 2
    // wrap to -180..180 and 0..360, as the reports below name them.
    frmBoundaryWrapReturn request;
    request.Layer = layer;
    request.West = west;
    request.North = north;
    request.East = east;
    request.South = south;
    request.WrapOption = option;
    request.LongitudeShift = shift;
    // An empty folder means the temporary folder.
    request.OutputParameters = Block(layer, folder.empty() ? folder_.Path() : folder, name, kind);
    return request;
  }

  // Progress goes to the application's status bar.
  ProgressSinkFactory Sinks() { return StatusBarProgress::Factory(application_); }

  // Holds every input and output of a test.
  test::TempFolder folder_;
  std::shared_ptr<platform::ScriptedCatalogSave> dialogs_;
  std::shared_ptr<platform::Application> application_;
};

test::OgrFixture PointFixture(const std::string& path, const std::string& layer,
                              const std::vector<std::string>& wkts, std::string driver =
                                                                        "ESRI Shapefile") {
  // A point layer on EPSG:4326 with a text field NAME and an integer field Pop.
  test::OgrFixture fixture{.driver = std::move(driver),
                           .path = path,
                           .layer = layer,
                           .type = wkbPoint,
                           .srs = "EPSG:4326",
                           .fields = {{.name = "NAME", .type = OFTString, .width = 20},
                                      {.name = "Pop", .type = OFTInteger}},
                           .features = test::Shapes(wkts)};
  for (std::size_t i = 0; i < fixture.features.size(); ++i)
    fixture.features[i].values = {"p" + std::to_string(i), std::to_string(100 + i)};
  return fixture;
}

TEST_F(PlanetaryEngines, LatitudeConversionOnShapefilesAndGeodatabases) {
  struct Case {
    const char* driver;
    const char* path;
    bool toCentric;
    double a, b, latitude, want;
  };
  // Rows: both directions on a shapefile of WGS 1984 points, and planetographic to planetocentric
  // on Mars from a file geodatabase.
  const Case cases[] = {
      {"ESRI Shapefile", "in", false, kWgsA, kWgsB, 45, 45.1924232},
      {"ESRI Shapefile", "in", true, kWgsA, kWgsB, 45, 44.8075768},
      {"OpenFileGDB", "in.gdb", true, kMarsA, kMarsB, 45, 44.6617680},
  };
  // run keeps layer and output names apart between rows.
  int run = 0;
  for (const Case& c : cases) {
    const std::string layerName = "pts" + std::to_string(run);
    // std::to_string(45.0) writes "45.000000", which the WKT reader takes as 45.
    auto layer = Layer(PointFixture(c.path, layerName,
                                    {"POINT (10 " + std::to_string(c.latitude) + ")",
                                     "POINT (20 90)", "POINT (30 -90)"},
                                    c.driver));
    const std::string out = "out" + std::to_string(run++);
    // A shift of 2 on every row.
    const frmGeoCentricReturn request = Latitude(layer, out, c.a, c.b, 2);
    const PlanetaryResult result =
        c.toCentric ? CalcPlanetoGraphicToPlanetoCentric(application_, request, Sinks(), false)
                    : CalcPlanetoCentricToPlanetoGraphic(application_, request, Sinks(), false);
    ASSERT_TRUE(result.Output);
    EXPECT_THAT(result.Report, HasSubstr(c.toCentric ? "OGraphic to OCentric Conversion Complete:"
                                                     : "OCentric to OGraphic Conversion Complete:"));
    // The report is RTF text, so each line ends with \par.
    EXPECT_THAT(result.Report, HasSubstr("  ** Contains 3 features\\par"));
    EXPECT_THAT(result.Report, Not(HasSubstr("zzz")));
    // Outputs are shapefiles in the temporary folder whatever the input format.
    const auto reads = ReadBack(In(out + ".shp"), out);
    ASSERT_EQ(reads.size(), 3u);
    EXPECT_NEAR(reads[0].vertices[0][1], c.want, 5e-8);
    // 10 + 2, exactly.
    EXPECT_EQ(reads[0].vertices[0][0], 12);  // shifted by 2
    EXPECT_NEAR(reads[1].vertices[0][1], 90, 1e-12);  // poles stay poles
    EXPECT_NEAR(reads[2].vertices[0][1], -90, 1e-12);
    // Attributes come through unchanged.
    EXPECT_EQ(reads[0].values.at("NAME"), "p0");
    EXPECT_EQ(reads[2].values.at("Pop"), "102");
    // The new layer is on top of the focus map, named after the class.
    EXPECT_EQ(application_->Document()->FocusMap()->Layer(0)->Name(), out);
  }
}

TEST_F(PlanetaryEngines, RoundTripsComeBackWithin1e12) {
  // Latitudes from near the south pole to 89.999, with one on the equator.
  auto layer = Layer(PointFixture("rt", "pts", {"POINT (1 -89.5)", "POINT (2 -30.25)",
                                                "POINT (3 0)", "POINT (4 12.345678)",
                                                "POINT (5 60)", "POINT (6 89.999)"}));
  for (const auto& [a, b] : {std::pair{kWgsA, kWgsB}, std::pair{kMarsA, kMarsB}}) {
    // A separate middle output for each spheroid.
    const std::string mid = a == kWgsA ? "midw" : "midm";
    ASSERT_TRUE(
        CalcPlanetoGraphicToPlanetoCentric(application_, Latitude(layer, mid, a, b), Sinks(), false)
            .Output);
    // The middle output becomes the input of the return run.
    auto midLayer = OpenShapefile(In(mid + ".shp"));
    const std::string back = mid + "_back";
    ASSERT_TRUE(CalcPlanetoCentricToPlanetoGraphic(application_, Latitude(midLayer, back, a, b),
                                                   Sinks(), false)
                    .Output);
    const auto original = ReadBack(In("rt/pts.shp"), "pts");
    const auto returned = ReadBack(In(back + ".shp"), back);
    ASSERT_EQ(original.size(), returned.size());
    // Each latitude comes back within 1e-12 degrees after planetocentric and back to
    // planetographic.
    for (std::size_t i = 0; i < original.size(); ++i)
      EXPECT_NEAR(returned[i].vertices[0][1], original[i].vertices[0][1], 1e-12) << i;
  }
}

TEST_F(PlanetaryEngines, WrapsPointsAndPolygonsByOptionAndBox) {
  // 190 is past the east edge, 540 and -540 are a turn and a half out, 95 is past the north pole
  // and 720 is two whole turns.
  auto points = Layer(PointFixture("w", "pts",
                                   {"POINT (190 0)", "POINT (540 0)", "POINT (-540 0)",
                                    "POINT (10 95)", "POINT (-10 0)", "POINT (720 0)"}));
  // Option 1 with the -180..180 box, then option 2 with 0..360, both without shift.
  ASSERT_TRUE(WrapToBoundaries(application_, Wrap(points, "w180", -180, 90, 180, -90, 0, 1),
                               Sinks(), false)
                  .Output);
  ASSERT_TRUE(
      WrapToBoundaries(application_, Wrap(points, "w360", 0, 90, 360, -90, 0, 2), Sinks(), false)
          .Output);
  const auto w180 = ReadBack(In("w180.shp"), "w180");
  // Worked numbers for option 1: 190 - 360 = -170; 540 lands on the edge 180 and -540 on -180
  // rather than across them; 720 comes to 0; latitude 95 becomes -85. For option 2, -10 + 360 =
  // 350, 720 ends at 360, and both 540 and -540 end on 180.
  const double want180[][2] = {{-170, 0}, {180, 0}, {-180, 0}, {10, -85}, {-10, 0}, {0, 0}};
  const auto w360 = ReadBack(In("w360.shp"), "w360");
  const double want360[][2] = {{190, 0}, {180, 0}, {180, 0}, {10, -85}, {350, 0}, {360, 0}};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(w180[i].vertices[0][0], want180[i][0]) << i;
    EXPECT_EQ(w180[i].vertices[0][1], want180[i][1]) << i;
    // Latitudes of the 0..360 run are not compared.
    EXPECT_EQ(w360[i].vertices[0][0], want360[i][0]) << i;
  }

  // A polygon from 170 to 190: two parts, area 400, in a file geodatabase too.
  test::OgrFixture polygons{.path = "p",
                            .layer = "poly",
                            .type = wkbPolygon,
                            .srs = "EPSG:4326",
                            .features = test::Shapes({test::SquareWkt(170, -10, 20)})};
  auto polygonLayer = Layer(polygons);
  // Creates the empty geodatabase that serves as the second output's workspace.
  test::WriteOgrFixture({.driver = "OpenFileGDB", .path = In("out.gdb")});
  // Option 0 with the -180..180 box.
  const PlanetaryResult cutResult = WrapToBoundaries(
      application_, Wrap(polygonLayer, "cut", -180, 90, 180, -90), Sinks(), false);
  ASSERT_TRUE(cutResult.Output);
  EXPECT_THAT(cutResult.Report, HasSubstr("Contains 1 features")) << cutResult.Report;
  // The same wrap again, with kind 2 and the out.gdb folder as workspace.
  ASSERT_TRUE(WrapToBoundaries(application_,
                               Wrap(polygonLayer, "cut", -180, 90, 180, -90, 0, 0, 2,
                                    In("out.gdb")),
                               Sinks(), false)
                  .Output);
  for (const auto& [path, name] : {std::pair{In("cut.shp"), "cut"}, {In("out.gdb"), "cut"}}) {
    const auto cut = ReadBack(path, name);
    ASSERT_EQ(cut.size(), 1u) << path;
    EXPECT_THAT(cut[0].wkt, HasSubstr("MULTIPOLYGON"));
    // The two pieces together keep the planar area 20 x 20 = 400.
    EXPECT_NEAR(cut[0].area, 400, 1e-9);
    EXPECT_TRUE(cut[0].valid);
  }

  // A custom box, and a shift then a wrap.
  const PlanetaryResult custom = WrapToBoundaries(
      application_, Wrap(points, "box", 0.5, 10, 100.25, -10, 30, 0), Sinks(), false);
  ASSERT_TRUE(custom.Output);
  EXPECT_THAT(custom.Report, HasSubstr("  ** Option:  Custom Wrap Boundaries\\par"));
  EXPECT_THAT(custom.Report, HasSubstr("  ** Eastern Boundary:  100.25 decimal degrees\\par"));
  EXPECT_THAT(custom.Report, HasSubstr("  ** Longitudinal Shift:  30 decimal degrees\\par"));
  const auto box = ReadBack(In("box.shp"), "box");
  // Every point ends inside the custom box in both coordinates.
  for (const Read& r : box) {
    EXPECT_GE(r.vertices[0][0], 0.5);
    EXPECT_LE(r.vertices[0][0], 100.25);
    EXPECT_GE(r.vertices[0][1], -10);
    EXPECT_LE(r.vertices[0][1], 10);
  }
  // 190 + 30 = 220, and two box widths of 99.75 back gives 20.5, inside 0.5..100.25.
  EXPECT_NEAR(box[0].vertices[0][0], 220 - 2 * 99.75, 1e-9);  // 190 + 30, two widths back
}

TEST_F(PlanetaryEngines, ProblemFeaturesAreListedAndWritten) {
  // OID 0 a unit square, OID 1 no geometry, OID 2 a square of side 1e9, OID 3 a ring through x =
  // 1e300.
  test::OgrFixture fixture{.path = "bad",
                           .layer = "bad",
                           .type = wkbPolygon,
                           .srs = "EPSG:4326",
                           .fields = {{.name = "NAME", .type = OFTString, .width = 10}},
                           .features = {{test::SquareWkt(0, 0, 1), {"ok"}},
                                        {"", {"none"}},
                                        {test::SquareWkt(0, 0, 1e9), {"huge"}},
                                        {"POLYGON ((0 0,0 1,1e300 1,1 0,0 0))", {"far"}}}};
  auto layer = Layer(fixture);
  const PlanetaryResult result = WrapToBoundaries(
      application_, Wrap(layer, "listed", -180, 90, 180, -90), Sinks(), false);
  ASSERT_TRUE(result.Output);
  // Each problem gets its own line naming its OID.
  EXPECT_THAT(result.Report, HasSubstr("  --> Feature at OID #1 is empty...\\par"));
  EXPECT_THAT(result.Report,
              HasSubstr("  --> Failed to wrap feature at OID #2.  Wrap function apparently "
                        "crashed...\\par"));
  EXPECT_THAT(result.Report, HasSubstr("tiles"));
  EXPECT_THAT(result.Report, HasSubstr("  --> Failed to wrap feature at OID #3."));
  EXPECT_THAT(result.Report, HasSubstr("Wrap to Boundary Conversion Complete:"));
  EXPECT_TRUE(Reports().empty()) << Reports().front();  // listed, never an error dialog each
  const auto reads = ReadBack(In("listed.shp"), "listed");
  // Problem features are still written, one row per input.
  ASSERT_EQ(reads.size(), 4u);
  EXPECT_FALSE(reads[0].empty);
  EXPECT_TRUE(reads[1].empty);
  EXPECT_FALSE(reads[2].empty);  // written as it was, unwrapped
  // The empty feature keeps its attributes.
  EXPECT_EQ(reads[1].values.at("NAME"), "none");
}

// Polygons of one ring are converted in their stored arrays, the others through the geometry;
// both give every vertex the pair routine's bits, the problems are listed in reading order
// whichever way each feature took, and axes read from the layer's spheroid reach every feature.
TEST_F(PlanetaryEngines, PolygonLatitudesHaveThePairRoutinesBitsWhicheverWayTheyGo) {
  // OID 0 is one ring, 1 has none, 2 a ring with a hole, 3 touches the north pole, 4 has every x
  // at 1e308, 5 is a triangle in the south.
  test::OgrFixture fixture{
      .path = "polys",
      .layer = "polys",
      .type = wkbPolygon,
      .srs = "EPSG:4326",
      .fields = {{.name = "NAME", .type = OFTString, .width = 10}},
      .features = {{"POLYGON ((10 40,10 50,20 50,20 40,10 40))", {"ring"}},
                   {"", {"none"}},
                   {"POLYGON ((0 0,0 30,30 30,30 0,0 0),(5 5,25 5,25 25,5 25,5 5))", {"hole"}},
                   {"POLYGON ((0 80,0 90,10 90,10 80,0 80))", {"pole"}},
                   {"POLYGON ((1e308 -10,1e308 -5,1e308 -6,1e308 -10))", {"far"}},
                   {"POLYGON ((-170 -60,-170 -45.5,-160 -45.5,-170 -60))", {"south"}}}};
  auto layer = Layer(fixture);
  // The input as OGR reads it, for the vertex-by-vertex comparison.
  const auto input = ReadBack(In("polys/polys.shp"), "polys");
  // The layer's spheroid, whose axes the "spheroid" run must use.
  const auto& spheroid = layer->FeatureClass()->SpatialReference();
  struct Run {
    const char* name;
    double a, b, shift;
    double usedA, usedB;  // the axes the conversion runs with
  };
  // "given" passes the Mars axes, "spheroid" passes axes 0 so the layer's spheroid supplies them,
  // and "overflow" a shift of 1e308 that only the far feature cannot take: 1e308 + 1e308 is
  // infinite while every other x plus 1e308 stays finite.
  const Run runs[] = {
      {"given", kMarsA, kMarsB, 2.5, kMarsA, kMarsB},
      {"spheroid", 0, 0, 2.5, spheroid->SemiMajorAxis(), spheroid->SemiMinorAxis()},
      {"overflow", kWgsA, kWgsB, 1e308, kWgsA, kWgsB}};
  for (const Run& run : runs) {
    SCOPED_TRACE(run.name);
    const PlanetaryResult result = CalcPlanetoCentricToPlanetoGraphic(
        application_, Latitude(layer, run.name, run.a, run.b, run.shift), Sinks(), false);
    ASSERT_TRUE(result.Output);
    const auto output = ReadBack(In(std::string(run.name) + ".shp"), run.name);
    ASSERT_EQ(output.size(), input.size());
    const bool overflow = run.shift == 1e308;
    for (std::size_t i = 0; i < input.size(); ++i) {
      SCOPED_TRACE(input[i].values.at("NAME"));
      EXPECT_EQ(output[i].values.at("NAME"), input[i].values.at("NAME"));
      // An empty input, or the far feature under the overflow run, is written with an empty
      // geometry.
      if (input[i].empty || (overflow && input[i].vertices[0][0] == 1e308)) {
        EXPECT_TRUE(output[i].empty);
        continue;
      }
      ASSERT_EQ(output[i].vertices.size(), input[i].vertices.size());
      for (std::size_t v = 0; v < input[i].vertices.size(); ++v) {
        double x = 0, y = 0;
        // Each vertex must equal the pair routine's output for the axes the run uses, bit for bit.
        MyGeometricOperations::XYOCentricToOGraphic(input[i].vertices[v][0],
                                                    input[i].vertices[v][1], run.usedA,
                                                    run.usedB, run.shift, x, y);
        EXPECT_EQ(std::memcmp(&x, &output[i].vertices[v][0], sizeof x), 0) << v;
        EXPECT_EQ(std::memcmp(&y, &output[i].vertices[v][1], sizeof y), 0) << v;
      }
    }
    const std::string empty = "  --> Feature at OID #1 is empty...\\par";
    // OID 4 is the far feature.
    const std::string far = "  --> Failed to convert feature at OID #4...\\par";
    ASSERT_THAT(result.Report, HasSubstr(empty));
    if (overflow) {
      ASSERT_THAT(result.Report, HasSubstr(far));
      // The empty OID 1 is listed before the failed OID 4, in reading order.
      EXPECT_LT(result.Report.find(empty), result.Report.find(far));
      EXPECT_THAT(result.Report, HasSubstr("shifted longitude is not a finite number"));
    } else {
      EXPECT_THAT(result.Report, Not(HasSubstr("Failed to convert")));
    }
    // Features that convert are never listed.
    EXPECT_THAT(result.Report, Not(HasSubstr("OID #0")));
    EXPECT_THAT(result.Report, Not(HasSubstr("OID #2")));
    EXPECT_THAT(result.Report, Not(HasSubstr("OID #3")));
  }
  // Problems only go into the report text; no report dialog was recorded.
  EXPECT_TRUE(Reports().empty()) << Reports().front();
}

TEST_F(PlanetaryEngines, NoOutputGivesAFailureReportAndNothingAdded) {
  auto layer = Layer(PointFixture("n", "pts", {"POINT (1 1)"}));
  // An empty name makes the engine ask for an output through the save dialog, queued here to
  // cancel.
  frmBoundaryWrapReturn request = Wrap(layer, "", -180, 90, 180, -90);  // no name: save dialog
  dialogs_->QueueCancel();
  const PlanetaryResult result = WrapToBoundaries(application_, request, Sinks(), false);
  EXPECT_FALSE(result.Output);
  EXPECT_THAT(result.Report, HasSubstr("Failed"));
  ASSERT_EQ(messages_->Messages().size(), 1u);
  // Exactly one message, the bail-out one, and no layer in the focus map.
  EXPECT_EQ(messages_->Messages()[0].text, "No Feature Class Created:\r\nBailing out...");
  EXPECT_EQ(application_->Document()->FocusMap()->LayerCount(), 0);

  // The input itself as output: protected, so the user is told and asked again (cancelled).
  frmBoundaryWrapReturn self = Wrap(layer, "pts", -180, 90, 180, -90, 0, 0, 1, In("n"));
  dialogs_->QueueCancel();
  EXPECT_FALSE(WrapToBoundaries(application_, self, Sinks(), false).Output);
  // The input shapefile still holds its one feature.
  EXPECT_EQ(ReadBack(In("n/pts.shp"), "pts").size(), 1u);
}

// Axes that make no spheroid fail a latitude run before the output is created: the error is
// reported, the failure report names the fault, and no class or layer is made. (Axes not both
// above 0 stand for the layer's own spheroid: PolygonLatitudesHaveThePairRoutinesBits...)
TEST_F(PlanetaryEngines, ASpheroidThatCannotExistFailsBeforeAnythingIsCreated) {
  auto layer = Layer(PointFixture("in", "pts", {"POINT (10 45)"}));
  // Each row gives axes, a direction and the fault text expected in both the report and the
  // recorded error; unlike the pair routines, which take a longer semi-minor axis, the engines
  // refuse one.
  const struct {
    double a, b;
    bool toCentric;
    const char* fault;
  } cases[] = {
      {6378137, 6400000, true,
       "The semi-minor axis (6400000) is larger than the semi-major axis (6378137)"},
      {5, 3376200, false, "The semi-minor axis (3376200) is larger than the semi-major axis (5)"},
      {std::numeric_limits<double>::infinity(), 1, true,
       "The semi-major axis must be a finite number greater than 0: Infinity"},
  };
  // Reports accumulate across rows, one more per row, since nothing clears them.
  std::size_t reports = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    const frmGeoCentricReturn request = Latitude(layer, "tall", c.a, c.b);
    const PlanetaryResult result =
        c.toCentric ? CalcPlanetoGraphicToPlanetoCentric(application_, request, Sinks(), false)
                    : CalcPlanetoCentricToPlanetoGraphic(application_, request, Sinks(), false);
    EXPECT_FALSE(result.Output);
    EXPECT_THAT(result.Report, HasSubstr("Failed  !!!"));
    EXPECT_THAT(result.Report, HasSubstr(c.fault));
    ASSERT_EQ(Reports().size(), ++reports);
    EXPECT_THAT(Reports().back(), HasSubstr(c.fault));
    // No output file and no layer were made.
    EXPECT_FALSE(std::filesystem::exists(In("tall.shp")));
    EXPECT_EQ(application_->Document()->FocusMap()->LayerCount(), 0);
  }
}

TEST_F(PlanetaryEngines, ReportNumbersUseADotUnderACommaLocale) {
  // The current locale is saved so it can be restored.
  const char* old = std::setlocale(LC_ALL, nullptr);
  const std::string saved = old ? old : "C";
  // Tries two locales with a comma decimal separator; the test skips when neither is installed.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr &&
      std::setlocale(LC_ALL, "fr_FR.UTF-8") == nullptr)
    GTEST_SKIP() << "no comma locale installed (de_DE.UTF-8 or fr_FR.UTF-8)";
  auto layer = Layer(PointFixture("l", "pts", {"POINT (1 1)"}));
  const PlanetaryResult result = CalcPlanetoCentricToPlanetoGraphic(
      application_, Latitude(layer, "loc", 6378137.5, kWgsB, -0.25, 1), Sinks(), false);
  // Restored before any expectation, so a failing check still leaves the locale as it was.
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_THAT(result.Report, HasSubstr("Radius:  6378137.5 meters"));
  EXPECT_THAT(result.Report, HasSubstr("Shift:  -0.25 decimal degrees"));
  EXPECT_THAT(result.Report, HasSubstr("Wrap Option:  Wrap to Range -180 to 180 Degrees"));
}

// A sink whose user presses Stop before record stopAt; it records whether the run finished it
// with its Stop button renamed "Close".
class StopAt : public ProgressSink {
 public:
  // closed receives the flag Finish is given and must outlive the sink.
  StopAt(std::int32_t stopAt, bool* closed) : stopAt_(stopAt), closed_(closed) {}
  // Each call counts a record; the call for record stopAt answers false, as a Stop press would,
  // and every earlier call true.
  bool NextRecord() override { return ++record_ != stopAt_; }
  void StepProgressBar() override {}
  void Log(const std::string&) override {}
  // Stays true from record stopAt on.
  bool ShouldStop() const override { return record_ >= stopAt_; }
  void Finish(bool renameStopToClose) override { *closed_ = renameStopToClose; }
  std::int32_t RecordNumber() const override { return record_; }

 private:
  std::int32_t stopAt_;
  std::int32_t record_ = 0;
  bool* closed_;
};

TEST_F(PlanetaryEngines, StopKeepsWhatWasWrittenAndSaysWhere) {
  std::vector<std::string> wkts;
  // The point of OID 1 is empty: met before the stop, it is listed twice in the report.
  for (int oid = 0; oid < 10; ++oid)
    wkts.push_back(oid == 1 ? "" : "POINT (" + std::to_string(170 + oid * 3) + " 1)");
  // Ten points from longitude 170 up by 3, some past 180, with OID 1 empty.
  auto layer = Layer(PointFixture("s", "pts", wkts));
  bool closed = false;
  // The factory ignores its texts, count and kind, and gives each run a sink that stops at record
  // 5 and shares closed.
  const ProgressSinkFactory stopAtFive = [&](const ProgressTexts&, std::int32_t, bool,
                                             ProgressDialogKind) {
    return std::make_unique<StopAt>(5, &closed);
  };
  const PlanetaryResult result = WrapToBoundaries(
      application_, Wrap(layer, "partial", -180, 90, 180, -90, 0, 1), stopAtFive, true);
  ASSERT_TRUE(result.Output);
  // The run renamed Stop to Close when it finished.
  EXPECT_TRUE(closed);
  // Records 1 to 4 are written, the empty OID 1 among them; record 5 is where the stop came.
  EXPECT_THAT(result.Report, HasSubstr("  ** Contains 4 features\\par"));
  EXPECT_THAT(result.Report, HasSubstr("NOTE:  Exited Function Prematurely at Record 5\\par"));
  const std::string empty = "  --> Feature at OID #1 is empty...\\par";
  const std::size_t first = result.Report.find(empty);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(result.Report.find(empty, first + 1), std::string::npos);
  EXPECT_EQ(ReadBack(In("partial.shp"), "partial").size(), 4u);
  // The added layer's name marks the output as partial.
  EXPECT_EQ(application_->Document()->FocusMap()->Layer(0)->Name(), "partial  [Partial]");
}

TEST_F(PlanetaryEngines, LatitudeReportLineByLine) {
  // One point and one empty feature.
  auto layer = Layer(PointFixture("r", "pts", {"POINT (1 1)", ""}));
  const PlanetaryResult result = CalcPlanetoGraphicToPlanetoCentric(
      application_, Latitude(layer, "lines", kWgsA, kWgsB, 180, 2), Sinks(), false);
  ASSERT_TRUE(result.Output);
  std::vector<std::string> lines;
  // Splits on \r\n; the text after the last \r\n is not collected.
  for (std::size_t start = 0, at; (at = result.Report.find("\r\n", start)) != std::string::npos;
       start = at + 2)
    lines.push_back(result.Report.substr(start, at - start));
  const std::vector<std::string> expected = {
      R"({\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f0\fswiss\fcharset0 Arial;}})",
      R"({\*\generator Msftedit 5.41.15.1507;}\viewkind4\uc1\pard\qc\b\f0\fs16 OGraphic to OCentric Conversion Complete:\par)",
      R"(\pard ---------------------------------------------\par)",
      R"(Input Parameters:\b0\par)",
      R"(  ** Conversion Type: OGraphic to OCentric\par)",
      R"(  ** Input Feature Layer: pts\par)",
      R"(\b ---------------------------------------------\par)",
      R"(Spheroid Parameters:\b0\par)",
      R"(  ** Spheroid Name:  Test Spheroid\par)",
      R"(  ** Spheroid Semi-Major (Equatorial) Radius:  6378137 meters\par)",
      R"(  ** Spheroid Semi-Minor (Polar) Radius:  6356752.31424518 meters\par)",
      R"(  ** Longitudinal Shift:  180 decimal degrees\par)",
      R"(  ** Wrap Option:  Wrap to Range 0 to 360 Degrees\par)",
      R"(\b ---------------------------------------------\par)",
      R"(Output:\b0\par)",
      R"(  ** Feature Class:  lines\par)",
      "  ** Workspace:  " + folder_.Path() + R"(\par)",
      R"(  ** Contains 2 features\par)",
      R"(\b ---------------------------------------------\b0\par)",
      R"(-----------------------------------------\par)",
      R"(NOTE:  The following problems were found in the dataset:\par)",
      R"(  --> Feature at OID #1 is empty...\par)",
  };
  ASSERT_GE(lines.size(), expected.size());
  // Lines are compared exactly, spacing and the workspace path included.
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << i;
  EXPECT_THAT(lines[expected.size()], HasSubstr(R"(\pard\qc \b\fs16 Analysis Began:)"));
  // The RTF document ends with a closing brace on its own line.
  EXPECT_EQ(result.Report.substr(result.Report.size() - 3), "\r\n}");
}

TEST(PlanetaryNumberText, TrimsThirteenDecimals) {
  // Whole numbers have no decimal point, 6356752.31424518 keeps all its digits, and 0 and
  // negatives print plainly.
  EXPECT_EQ(PlanetaryNumberText(6378137), "6378137");
  EXPECT_EQ(PlanetaryNumberText(6356752.31424518), "6356752.31424518");
  EXPECT_EQ(PlanetaryNumberText(0), "0");
  EXPECT_EQ(PlanetaryNumberText(-0.5), "-0.5");
  EXPECT_EQ(PlanetaryNumberText(180), "180");
}

TEST(PlanetaryOutputFieldNames, ShapefileNamesAreShortUniqueAndClean) {
  std::vector<platform::Field> fields;
  // Names longer than ten characters, two sharing their first ten, two starting with a digit, a
  // short one, the shapefile's identity field name, and one with a hyphen and a space.
  for (const char* name : {"Population_2010", "Population_2011", "2010_pop", "2010_population",
                           "short", "FID", "A-B c"})
    fields.emplace_back(name, platform::FieldType::Double);
  const auto shapefile = PlanetaryOutputFieldNames(fields, OutputKind::Shapefile);
  ASSERT_EQ(shapefile.size(), fields.size());
  // Cut to ten characters; the second name collides and becomes nine characters plus a digit.
  EXPECT_EQ(shapefile[0], "Population");
  EXPECT_EQ(shapefile[1], "Populatio1");
  EXPECT_LE(shapefile[1].size(), 10u);
  // A leading digit gets a Z in front; for the longer name the expected "Z010_popul" is still ten
  // characters.
  EXPECT_EQ(shapefile[2], "Z2010_pop");
  EXPECT_EQ(shapefile[3], "Z010_popul");
  EXPECT_EQ(shapefile[4], "short");
  EXPECT_NE(shapefile[5], "FID");  // the shapefile's own identity field
  // The hyphen and the space become underscores.
  EXPECT_EQ(shapefile[6], "A_B_c");
  const auto geodatabase = PlanetaryOutputFieldNames(fields, OutputKind::FileGeodatabase);
  // Geodatabase names are kept whole, leading digit included.
  EXPECT_EQ(geodatabase[0], "Population_2010");
  EXPECT_EQ(geodatabase[3], "2010_population");
}

// ---- public data ------------------------------------------------------------------------

std::string PublicData(const std::string& name) {
  return std::string(QUILLON_PUBLIC_DATA_DIR) + "/" + name;
}

// Signed area in square metres on the WGS 1984 ellipsoid of one vertex list taken as a single
// polygon; GeographicLib takes latitude first, so y goes before x.
double SpheroidalArea(const std::vector<std::array<double, 4>>& ring) {
  GeographicLib::PolygonArea area(GeographicLib::Geodesic::WGS84());
  for (const auto& v : ring) area.AddPoint(v[1], v[0]);
  double perimeter = 0, value = 0;
  // reverse false and sign true: opposite ring orientations give opposite signs, so the comparison
  // below takes the magnitude for its tolerance.
  area.Compute(false, true, perimeter, value);
  return value;
}

TEST_F(PlanetaryEngines, WorldShiftedWrappedAndBackKeepsEveryArea) {
  // Only the path is needed here, for ReadBack.
  const std::string world = PublicData("world.shp");
  std::string absent;
  auto layer = PublicLayer("world.shp", "r-cran-spdata", absent);
  if (!layer) GTEST_SKIP() << absent;
  // Shift 90 and wrap to -180..180, then shift -90 and wrap again.
  ASSERT_TRUE(
      WrapToBoundaries(application_, Wrap(layer, "there", -180, 90, 180, -90, 90, 1), Sinks(), false)
          .Output);
  auto there = OpenShapefile(In("there.shp"));
  ASSERT_TRUE(
      WrapToBoundaries(application_, Wrap(there, "back", -180, 90, 180, -90, -90, 1), Sinks(), false)
          .Output);
  const auto original = ReadBack(world, "world");
  const auto shifted = ReadBack(In("there.shp"), "there");
  const auto returned = ReadBack(In("back.shp"), "back");
  ASSERT_EQ(original.size(), returned.size());
  int cut = 0;
  for (std::size_t i = 0; i < original.size(); ++i) {
    if (original[i].empty) continue;
    // Planar area within one part in 10^9 after the shift and after the return.
    EXPECT_NEAR(shifted[i].area, original[i].area, 1e-9 * original[i].area) << i;
    EXPECT_NEAR(returned[i].area, original[i].area, 1e-9 * original[i].area) << i;
    EXPECT_TRUE(shifted[i].valid) << i;
    EXPECT_TRUE(returned[i].valid) << i;
    // Pieces meet exactly at the seam: every vertex at +-180 is exact, none in between.
    bool crosses = false;
    for (const auto& v : shifted[i].vertices) {
      EXPECT_LE(std::fabs(v[0]), 180);
      // A vertex exactly at 180 or -180 marks a feature cut at the seam.
      if (std::fabs(v[0]) == 180) crosses = true;
    }
    cut += crosses;
    // Uncut countries (one part, not touching the 90 E seam) keep their spheroidal area.
    bool touches = false;
    // Vertices at or east of 90 before the shift pass 180 after it and are wrapped.
    for (const auto& v : original[i].vertices) touches |= v[0] >= 90 - 1e-9;
    // Only single polygons on both sides with more than three vertices are compared on the
    // ellipsoid.
    if (!touches && original[i].wkt.rfind("POLYGON", 0) == 0 &&
        returned[i].wkt.rfind("POLYGON", 0) == 0 && original[i].vertices.size() > 3) {
      EXPECT_NEAR(SpheroidalArea(returned[i].vertices), SpheroidalArea(original[i].vertices),
                  1e-6 * std::fabs(SpheroidalArea(original[i].vertices)) + 1)
          << i;
    }
  }
  EXPECT_GT(cut, 5);  // the countries across 90 E (Russia, China, India, ...) were cut
}

// The countries (one ring or many, Fiji and Russia in parts) converted by the engine give the
// same .shp and .shx bytes as each shape read, converted by the geometry routine and set on the
// row written, whichever way the engine took for each country.
TEST_F(PlanetaryEngines, WorldLatitudesAreWrittenAsTheGeometryRoutineWritesThem) {
  std::string absent;
  auto layer = PublicLayer("world.shp", "r-cran-spdata", absent);
  if (!layer) GTEST_SKIP() << absent;
  // Planetographic to planetocentric on the Mars axes with shift 12.5.
  const PlanetaryResult result = CalcPlanetoGraphicToPlanetoCentric(
      application_, Latitude(layer, "engine", kMarsA, kMarsB, 12.5), Sinks(), false);
  ASSERT_TRUE(result.Output);
  // No feature is listed as a problem.
  EXPECT_THAT(result.Report, Not(HasSubstr("-->")));

  const std::string folder = In("routine");
  std::filesystem::create_directories(folder);
  const auto input = layer->FeatureClass();
  // A class with only a shape field, of the input's polygon type, spatial reference, Z and M;
  // attributes do not enter .shp and .shx, the only files compared.
  platform::Fields fields;
  platform::Field shapeField("Shape", platform::FieldType::Geometry);
  platform::GeometryDef definition;
  definition.geometryType = platform::GeometryType::Polygon;
  definition.spatialReference = input->SpatialReference();
  definition.hasZ = input->HasZ();
  definition.hasM = input->HasM();
  shapeField.SetGeometryDefinition(definition);
  fields.AddField(shapeField);
  auto output = platform::WorkspaceFactory::ForType(platform::WorkspaceType::Shapefile)
                    ->OpenFromFile(folder)
                    ->CreateFeatureClass("engine", fields, 1, "Shape");
  {
    // The cursors live in this block and are gone before the files are read.
    auto read = input->Search(nullptr, false);
    auto insert = output->Insert(true);
    auto buffer = output->CreateFeatureBuffer();
    while (auto feature = read->NextFeature()) {
      double a = kMarsA, b = kMarsB;
      // Each copied shape is converted by the geometry routine with the engine run's axes and
      // shift, then inserted.
      buffer->SetShape(MyGeometricOperations::ConvertOwnedLatitudes(true, feature->ShapeCopy(), a,
                                                                    b, 12.5));
      insert->InsertFeature(*buffer);
    }
  }
  const auto bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  for (const char* extension : {".shp", ".shx"}) {
    SCOPED_TRACE(extension);
    const std::string engine = bytes(In(std::string("engine") + extension));
    // A size floor, so two missing or empty files cannot pass as equal.
    EXPECT_GT(engine.size(), 100u);
    EXPECT_TRUE(engine == bytes(folder + "/engine" + extension));
  }
}

TEST_F(PlanetaryEngines, StormTracksKeepZAndMThroughShiftAndWrap) {
  const std::string storms = PublicData("storms_xyzm.shp");
  std::string absent;
  auto layer = PublicLayer("storms_xyzm.shp", "r-cran-sf", absent);
  if (!layer) GTEST_SKIP() << absent;
  // Shift 120 and option 2 into 0..360.
  ASSERT_TRUE(WrapToBoundaries(application_, Wrap(layer, "storm", 0, 90, 360, -90, 120, 2),
                               Sinks(), false)
                  .Output);
  const auto original = ReadBack(storms, "storms_xyzm");
  const auto wrapped = ReadBack(In("storm.shp"), "storm");
  ASSERT_EQ(original.size(), wrapped.size());
  for (std::size_t i = 0; i < original.size(); ++i) {
    // Every input vertex is in the output with its Z and M, moved by the shift into 0..360.
    std::multimap<std::pair<double, double>, std::pair<double, double>> out;
    // Keyed by exact x and y; a multimap because a track may repeat a position.
    for (const auto& v : wrapped[i].vertices) out.insert({{v[0], v[1]}, {v[2], v[3]}});
    for (const auto& v : original[i].vertices) {
      // Expected x: shifted by 120 and brought into 0..360 by whole turns, leaving 0 and 360 as
      // they are.
      double x = v[0] + 120;
      while (x > 360) x -= 360;
      while (x < 0) x += 360;
      const auto [from, to] = out.equal_range({x, v[1]});
      // Some output vertex has exactly this position.
      ASSERT_NE(from, to) << i << " " << v[0] << " " << v[1];
      bool same = false;
      for (auto at = from; at != to; ++at)
        same |= at->second.first == v[2] && at->second.second == v[3];
      EXPECT_TRUE(same) << i << ": Z " << v[2] << " M " << v[3] << " at " << v[0] << " " << v[1];
    }
  }
}

}  // namespace
}  // namespace quillon
