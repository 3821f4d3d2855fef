// The polygon builder on its own: the names of its own fields against carried label fields,
// the tolerance text, the report line by line, the early endings and bad input (no polylines,
// an empty selection, lines that bound nothing, a tolerance that is no number above 0, NaN
// coordinates, no class created), an existing output made unique, and the counties of North
// Carolina (nc.shp of Debian's r-cran-sf): their shared boundaries, each edge once, give back
// the 108 parts of the 100 counties with their areas and names. Outputs are read back with
// plain OGR and measured with GEOS.
#include "quillon/build_polygons/mod_92_functions.h"

#include <geos_c.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "quillon/conversion/ConversionTestSupport.h"
#include "quillon/conversion/GeosOracle.h"
#include "quillon/conversion_ui/ConversionUiTestSupport.h"
#include "quillon/progress/StatusBarProgress.h"
#include "support/CalcGeometryFixtures.h"

#ifndef QUILLON_PUBLIC_DATA_DIR
#error "QUILLON_PUBLIC_DATA_DIR names the folder of the public test data"
#endif

namespace quillon {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

TEST(FieldNameExists, ComparesNamesExactly) {
  const std::vector<platform::Field> fields = {platform::Field("AREA", platform::FieldType::Double),
                                               platform::Field("Uniq_ID", platform::FieldType::Integer)};
  EXPECT_TRUE(FieldNameExists("AREA", &fields));
  EXPECT_TRUE(FieldNameExists("Uniq_ID", &fields));
  EXPECT_FALSE(FieldNameExists("Area", &fields));
  EXPECT_FALSE(FieldNameExists("AREA", nullptr));
  const std::vector<platform::Field> none;
  EXPECT_FALSE(FieldNameExists("AREA", &none));
}

// Each case is traced through ToleranceText with the given decimals. 0.001 at 15 decimals loses
// its trailing zeros and gives "0.001". A whole 2 keeps its point as "2.". At 13 decimals, 1e-14
// rounds to nothing and so gives "0.".
TEST(ToleranceText, AtMostTheDecimalsWithoutTrailingZerosAndAWholeNumberWithItsPoint) {
  const struct {
    double value;
    int decimals;
    const char* text;
  } cases[] = {{0.001, 15, "0.001"}, {2, 15, "2."},        {0.0001, 13, "0.0001"},
               {1.5, 15, "1.5"},     {1e-14, 13, "0."},    {123456.25, 15, "123456.25"},
               {1e-9, 15, "0.000000001"}};
  // The value is streamed after the check, so a failing row names the tolerance it came from.
  for (const auto& c : cases) EXPECT_EQ(ToleranceText(c.value, c.decimals), c.text) << c.value;
}

// Writes a shapefile of the given WKB geometries (and NAME texts, when given) with plain OGR.
void WriteShapefile(const fs::path& path, OGRwkbGeometryType type, const std::string& prjWkt,
                    const std::vector<std::vector<unsigned char>>& wkbs,
                    const std::vector<std::string>& names = {}) {
  // The NAME field is made only when names are given, and it is then the only field. This is why
  // the feature loop can set it by index 0.
  GDALDriverH driver = GDALGetDriverByName("ESRI Shapefile");
  // A vector dataset has no raster, so the size and band count are zero and the pixel type is
  // GDT_Unknown.
  GDALDatasetH dataset = GDALCreate(driver, path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
  ASSERT_NE(dataset, nullptr);
  // An empty WKT gives a layer with no spatial reference at all.
  OGRSpatialReferenceH srs = prjWkt.empty() ? nullptr : OSRNewSpatialReference(prjWkt.c_str());
  // The layer takes the file's stem as its name, e.g. "edges" for nc/edges.shp, which is the name
  // the FeatureLayers of the county test open.
  OGRLayerH layer = GDALDatasetCreateLayer(dataset, path.stem().c_str(), srs, type, nullptr);
  if (srs) OSRRelease(srs);
  if (!names.empty()) {
    OGRFieldDefnH field = OGR_Fld_Create("NAME", OFTString);
    OGR_Fld_SetWidth(field, 32);
    OGR_L_CreateField(layer, field, 1);
    OGR_Fld_Destroy(field);
  }
  // The k-th name belongs to the k-th geometry, so a non-empty names list must be as long as wkbs.
  for (std::size_t k = 0; k < wkbs.size(); ++k) {
    OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
    OGRGeometryH geometry = nullptr;
    OGR_G_CreateFromWkb(wkbs[k].data(), nullptr, &geometry, static_cast<int>(wkbs[k].size()));
    // SetGeometryDirectly hands the parsed geometry to the feature, so destroying the feature also
    // frees it.
    OGR_F_SetGeometryDirectly(feature, geometry);
    if (!names.empty()) OGR_F_SetFieldString(feature, 0, names[k].c_str());
    // A failing ASSERT here returns only from this void helper, and the caller goes on.
    ASSERT_EQ(OGR_L_CreateFeature(layer, feature), OGRERR_NONE);
    OGR_F_Destroy(feature);
  }
  // Closing writes the shapefile to disk before the builder opens it.
  GDALClose(dataset);
}

class BuildPolygonsTest : public test::ConversionHostTest {
 protected:
  // A line layer in UTM 12N from WKT texts (in the shapefile folder "lines").
  std::shared_ptr<platform::FeatureLayer> AddLines(const std::string& name,
                                                   const std::vector<std::string>& wkts) {
    // Every layer from AddLines goes into the same "lines" folder, told apart by its name.
    test::OgrFixture fixture{.path = folder_ / "lines", .type = wkbLineString, .srs = "EPSG:32612"};
    for (const std::string& wkt : wkts) fixture.features.push_back({wkt});
    return AddLayer(name, fixture);
  }

  BuildPolygonsRequest Request(std::shared_ptr<platform::FeatureLayer> lines,
                               const std::string& output = "out/Polygons.shp") {
    // The output folder is made first, since every request writes under out/.
    fs::create_directories(folder_ / "out");
    BuildPolygonsRequest request;
    request.PolylineLayer = std::move(lines);
    // This is the tolerance that the report test expects to see printed as "0.001 Meter".
    request.ClusterTolerance = 0.001;
    request.OutputPath = (folder_ / output);
    request.DirectoryType = "Shapefile";
    return request;
  }

  BuildPolygonsResult Build(const BuildPolygonsRequest& request) {
    return velBuildPolygons(request, application_, StatusBarProgress::Factory(application_));
  }
};

// Builds a closed five-vertex ring that goes up, right, down and back to its start. std::to_string
// writes six decimals, e.g. "500000.000000 4000000.000000".
std::string Square(double x, double y, double side) {
  const auto p = [](double a, double b) { return std::to_string(a) + " " + std::to_string(b); };
  return "LINESTRING (" + p(x, y) + "," + p(x, y + side) + "," + p(x + side, y + side) + "," +
         p(x + side, y) + "," + p(x, y) + ")";
}

TEST_F(BuildPolygonsTest, ReportLineByLineAndTheLayerNamedAfterTheClassCreated) {
  // The 2 m square lies wholly inside the 10 m one. Two polygons result: the inner one of 4, and
  // the outer one with a hole of 100 - 4 = 96.
  auto lines = AddLines("boundaries", {Square(500000, 4000000, 10), Square(500004, 4000004, 2)});
  // An output of that name exists already: the class is made beside it with "_2".
  fs::create_directories(folder_ / "out");
  // A Polygons layer already stands in out/, so the requested Polygons.shp name is taken.
  test::OgrFixture existing{.path = folder_ / "out", .layer = "Polygons", .type = wkbPolygon};
  test::WriteOgrFixture(existing);
  const BuildPolygonsResult result = Build(Request(lines));
  ASSERT_TRUE(result.Output);
  EXPECT_EQ(result.Output->Name, "Polygons_2.shp");
  const std::string path = (folder_ / "out/Polygons_2.shp");
  const auto lines_ = test::ReportLines(result.Report);
  const std::vector<std::string> expected = {
      R"({\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f0\fswiss\fcharset0 Arial;}})",
      R"({\*\generator Msftedit 5.41.15.1507;}\viewkind4\uc1\pard\qc\b\f0\fs16 Build Polygons Function Complete:\par)",
      R"(\pard ---------------------------------------------\par)",
      R"(Input Parameters:\b0\par)",
      R"(  ** Input Polyline Feature Layer:  \b boundaries\b0\par)",
      R"(  ** Used all polylines to build polygons (n = 2)\par)",
      R"(  ** Cluster Tolerance: 0.001 Meter\par\b ---------------------------------------------\par)",
      R"(  ** No label point attributes used...\par)",
      "",
      R"(\b ---------------------------------------------\par)",
      R"(Output:\b0\par)",
      "  ** " + path + R"(\par)",
      R"(  ** Spatial Reference:  WGS_1984_UTM_Zone_12N\par)",
      R"(  ** Contains 2 features\par)",
      R"(\b ---------------------------------------------\b0\par)",
  };
  // The two extra lines are the centred line checked by its start and the closing brace.
  ASSERT_GE(lines_.size(), expected.size() + 2);
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(lines_[k], expected[k]) << k;
  // Only this line's start is fixed, so the rest of it is not compared.
  EXPECT_THAT(lines_[expected.size()], ::testing::StartsWith(R"(\pard\qc )"));
  EXPECT_EQ(lines_.back(), "}");

  // The new layer is expected first in the focus map.
  const auto layer = application_->Document()->FocusMap()->Layer(0);
  EXPECT_EQ(layer->Name(), "Polygons_2.shp");
  const test::OutputRead read = test::ReadOutput(path, "Polygons_2");
  // Without label fields the output carries only the builder's own two fields, in this order.
  EXPECT_EQ(read.fieldNames, (std::vector<std::string>{"Uniq_ID", "Area"}));
  std::vector<double> areas;
  test::Geos geos;
  for (std::size_t k = 0; k < read.features.size(); ++k) {
    // Uniq_ID counts from 1 in the order the features are read back.
    EXPECT_EQ(read.features[k].values.at("Uniq_ID"), std::to_string(k + 1));
    // The stored Area must agree with the GEOS area of the written shape.
    EXPECT_NEAR(read.features[k].Number("Area"), geos.Measure(read.features[k].wkt).area, 1e-6);
    areas.push_back(read.features[k].Number("Area"));
  }
  // The areas are sorted because the test does not fix the order of the features.
  std::sort(areas.begin(), areas.end());
  EXPECT_THAT(areas, ::testing::ElementsAre(::testing::DoubleNear(4, 1e-6),
                                            ::testing::DoubleNear(96, 1e-6)));
}

TEST_F(BuildPolygonsTest, OwnFieldsGiveWayToCarriedFieldsOfTheSameExactName) {
  auto lines = AddLines("boundaries", {Square(500000, 4000000, 10)});
  test::OgrFixture points{.path = folder_ / "points", .type = wkbPoint, .srs = "EPSG:32612",
                          .fields = {{.name = "Uniq_ID", .type = OFTInteger},
                                     {.name = "AREA", .type = OFTReal, .width = 12, .precision = 2},
                                     {.name = "Population", .type = OFTInteger}}};
  // The point at (500005, 4000005) lies inside the 10 m square, so its values go to the one
  // polygon.
  points.features.push_back({"POINT (500005 4000005)", {"77", "12.5", "300"}});
  auto labels = AddLayer("labels", points);
  auto request = Request(lines);
  request.TransferLabels = true;
  request.UseAllLabelPoints = true;
  request.LabelLayer = labels;
  // The label fields are taken from the label layer's own field set, by name.
  const platform::Fields& fields = labels->FeatureClass()->Fields();
  for (const char* name : {"Uniq_ID", "AREA", "Population"})
    request.LabelFields.push_back(fields.Field(fields.FindField(name)));
  const BuildPolygonsResult result = Build(request);
  ASSERT_TRUE(result.Output) << result.Report;
  const test::OutputRead read = test::ReadOutput(folder_ / "out/Polygons.shp", "Polygons");
  // Uniq_ID is carried under its own name, so the builder's becomes Uniq_ID_2; AREA differs
  // from Area in letter case only, so Area stays and the carried field becomes AREA1.
  EXPECT_EQ(read.fieldNames,
            (std::vector<std::string>{"Uniq_ID_2", "Area", "Uniq_ID", "AREA1", "Population"}));
  ASSERT_EQ(read.features.size(), 1u);
  // The builder's own id moves to Uniq_ID_2, while the carried Uniq_ID keeps the label's 77.
  EXPECT_EQ(read.features[0].values.at("Uniq_ID_2"), "1");
  EXPECT_EQ(read.features[0].values.at("Uniq_ID"), "77");
  EXPECT_NEAR(read.features[0].Number("AREA1"), 12.5, 1e-9);
  EXPECT_NEAR(read.features[0].Number("Area"), 100, 1e-6);
  // The report lists the fields under their names in the label layer.
  EXPECT_THAT(result.Report, HasSubstr("       1] Uniq_ID\\par\r\n       2] AREA\\par\r\n"
                                       "       3] Population\\par"));
}

TEST_F(BuildPolygonsTest, BadInputEndsWithAClearMessageAndLosesNothing) {
  auto lines = AddLines("boundaries", {Square(500000, 4000000, 10)});
  // Neither line closes: one is a single segment, the other an open L, so no region is bounded.
  auto open = AddLines("open", {"LINESTRING (0 0, 1 1)", "LINESTRING (5 5, 6 5, 6 6)"});
  auto nan = AddLines("nan", {Square(500000, 4000000, 10), "LINESTRING (0 0,1 1,2 2)"});
  // A NaN is written into a stored vertex of the "nan" layer. The run below expects OID 1 to be
  // listed as skipped while the square is still built.
  test::PatchVertex(folder_ / "lines", test::LayerPlan(test::Store::Shapefile, "nan"), 1, 1,
                    std::nan(""), 1);
  // This layer has no features and no coordinate system.
  test::OgrFixture emptyFixture{.path = folder_ / "lines", .type = wkbLineString};
  auto empty = AddLayer("empty", emptyFixture);
  const std::string noPolylines = "No polylines available in '";
  {
    SCOPED_TRACE("an empty class and an empty selection");
    EXPECT_EQ(Build(Request(empty)).Report, "No polylines available in 'empty'!  Function cancelled...");
    auto request = Request(lines);
    // With DoAllRecords off and nothing selected, the count is zero, so the same message names
    // 'boundaries'.
    request.DoAllRecords = false;
    EXPECT_EQ(Build(request).Report,
              "No polylines available in 'boundaries'!  Function cancelled...");
    // Neither cancelled run may leave an output file behind.
    EXPECT_FALSE(fs::exists(folder_ / "out/Polygons.shp"));
  }
  // Zero, a negative value and NaN are each rejected before any class is made.
  for (double tolerance : {0.0, -1.0, std::nan("")}) {
    SCOPED_TRACE(tolerance);
    auto request = Request(lines);
    request.ClusterTolerance = tolerance;
    const auto result = Build(request);
    EXPECT_EQ(result.Report,
              "The cluster tolerance must be a number above 0!  Function cancelled...");
    EXPECT_FALSE(result.Output);
    EXPECT_FALSE(fs::exists(folder_ / "out/Polygons.shp"));
  }
  {
    SCOPED_TRACE("lines that bound nothing: the empty class stays, no layer");
    const auto result = Build(Request(open));
    EXPECT_EQ(result.Report,
              "No polygons were created from 'open'!  Possibly no polylines intersected in such a "
              "way as to create a bounded region.  Function cancelled...");
    // Here the class has already been made, so it remains as an empty shapefile.
    EXPECT_TRUE(fs::exists(folder_ / "out/Polygons.shp"));
    EXPECT_EQ(test::ReadOutput((folder_ / "out/Polygons.shp"), "Polygons").features.size(), 0u);
  }
  // The count is taken here so that only the NaN run's added layer is counted.
  const auto layersBefore = application_->Document()->FocusMap()->LayerCount();
  {
    SCOPED_TRACE("NaN coordinates: the line is skipped and listed, the rest built");
    const auto result = Build(Request(nan));
    EXPECT_THAT(result.Report, HasSubstr("Polylines Skipped:"));
    EXPECT_THAT(result.Report, HasSubstr("  ** OID Value = 1\\par"));
    EXPECT_THAT(result.Report, HasSubstr("Contains 1 features"));
    // The count n = 2 includes the skipped line, while only the square yields a feature.
    EXPECT_THAT(result.Report, HasSubstr("(n = 2)"));
  }
  EXPECT_EQ(application_->Document()->FocusMap()->LayerCount(), layersBefore + 1);
  {
    SCOPED_TRACE("no class: an output kind that is none of the three");
    // The different output name lets the file check below see that nothing at all was written.
    auto request = Request(lines, "out/Other.shp");
    request.DirectoryType = "Somewhere";
    const auto result = Build(request);
    EXPECT_EQ(result.Report, "No output feature class was created; nothing was built.");
    EXPECT_FALSE(result.Output);
    // The failed creation adds no layer beyond the one the NaN run added.
    EXPECT_EQ(application_->Document()->FocusMap()->LayerCount(), layersBefore + 1);
    EXPECT_FALSE(fs::exists(folder_ / "out/Other.shp"));
    ASSERT_FALSE(messages_->Messages().empty());  // the creation's own message
    EXPECT_THAT(messages_->Messages().back().text, HasSubstr("can only create shapefiles"));
  }
}

// ---- the counties of North Carolina ----------------------------------------------------------

class BuildPolygonsPublicData : public BuildPolygonsTest {};
TEST_F(BuildPolygonsPublicData, CountyBoundariesGiveBackEveryPartWithItsAreaAndName) {
  const fs::path source = fs::path(QUILLON_PUBLIC_DATA_DIR) / "nc.shp";
  // Without the public file the test is skipped rather than failed.
  if (!fs::exists(source))
    GTEST_SKIP() << "nc.shp is absent: it comes from the Debian package r-cran-sf (test.sh "
                    "fetches it into " QUILLON_PUBLIC_DATA_DIR ")";
  // The drivers are registered before opening, since plain OGR reads the source here.
  GDALAllRegister();
  GDALDatasetH counties = GDALOpenEx(source.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
  ASSERT_NE(counties, nullptr);
  OGRLayerH layer = GDALDatasetGetLayer(counties, 0);
  char* prj = nullptr;
  // The counties' coordinate system is kept as WKT, so both written shapefiles share it.
  OSRExportToWkt(OGR_L_GetSpatialRef(layer), &prj);
  const std::string prjWkt = prj;
  // GDAL allocated the WKT, so it is freed with CPLFree once it has been copied.
  CPLFree(prj);

  // Every part of every county, its boundary, a point inside it and its county's name.
  GEOSContextHandle_t geos = GEOS_init_r();
  GEOSWKBWriter* writer = GEOSWKBWriter_create_r(geos);
  std::vector<GEOSGeometry*> boundaries;
  std::vector<std::vector<unsigned char>> points;
  std::vector<std::string> names;
  std::vector<double> partAreas;
  std::multimap<std::string, double> areaOfName;
  OGR_L_ResetReading(layer);
  // Each county is turned from OGR into GEOS through little-endian WKB, sized by OGR_G_WkbSize.
  while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
    const std::string name = OGR_F_GetFieldAsString(feature, OGR_F_GetFieldIndex(feature, "NAME"));
    OGRGeometryH shape = OGR_F_GetGeometryRef(feature);
    std::vector<unsigned char> wkb(static_cast<std::size_t>(OGR_G_WkbSize(shape)));
    OGR_G_ExportToWkb(shape, wkbNDR, wkb.data());
    GEOSGeometry* county = GEOSGeomFromWKB_buf_r(geos, wkb.data(), wkb.size());
    // A multipart county is split here, which is how 100 counties give 108 parts.
    for (int p = 0; p < GEOSGetNumGeometries_r(geos, county); ++p) {
      const GEOSGeometry* part = GEOSGetGeometryN_r(geos, county, p);
      // The boundary of a part is its rings as lines. These boundaries are gathered to form the
      // edge set.
      boundaries.push_back(GEOSBoundary_r(geos, part));
      // The point on the surface lies inside the part, so it serves as that part's label point.
      GEOSGeometry* inside = GEOSPointOnSurface_r(geos, part);
      std::size_t size = 0;
      unsigned char* bytes = GEOSWKBWriter_write_r(geos, writer, inside, &size);
      points.emplace_back(bytes, bytes + size);
      GEOSFree_r(geos, bytes);
      GEOSGeom_destroy_r(geos, inside);
      double area = 0;
      GEOSArea_r(geos, part, &area);
      // The names go into a multimap because a county with several parts has one area entry per
      // part.
      areaOfName.emplace(name, area);
      names.push_back(name);
    }
    GEOSGeom_destroy_r(geos, county);
    OGR_F_Destroy(feature);
  }
  GDALClose(counties);
  ASSERT_EQ(names.size(), 108u);
  // The boundaries as lines, each shared edge once: GEOS's noded union of all of them.
  GEOSGeometry* all = GEOSGeom_createCollection_r(geos, GEOS_GEOMETRYCOLLECTION, boundaries.data(),
                                                  static_cast<unsigned>(boundaries.size()));
  // The union nodes the boundaries, so an edge shared by two counties appears once. The collection
  // took ownership of the boundaries, so only `all` and `edges` are destroyed.
  GEOSGeometry* edges = GEOSUnaryUnion_r(geos, all);
  std::vector<std::vector<unsigned char>> lines;
  // Each member of the union is written as its own line feature.
  for (int k = 0; k < GEOSGetNumGeometries_r(geos, edges); ++k) {
    std::size_t size = 0;
    unsigned char* bytes = GEOSWKBWriter_write_r(geos, writer, GEOSGetGeometryN_r(geos, edges, k), &size);
    lines.emplace_back(bytes, bytes + size);
    GEOSFree_r(geos, bytes);
  }
  GEOSGeom_destroy_r(geos, edges);
  GEOSGeom_destroy_r(geos, all);
  GEOSWKBWriter_destroy_r(geos, writer);
  // The GEOS context is ended only after every geometry and the writer are gone.
  GEOS_finish_r(geos);

  fs::create_directories(folder_ / "nc");
  WriteShapefile(folder_ / "nc/edges.shp", wkbLineString, prjWkt, lines);
  WriteShapefile(folder_ / "nc/labels.shp", wkbPoint, prjWkt, points, names);
  // These layers are opened straight from their data sources and are not added to the map.
  auto edgeLayer = std::make_shared<platform::FeatureLayer>(
      platform::DataSource{(folder_ / "nc"), platform::WorkspaceType::Shapefile, "edges"},
      "edges");
  auto labelLayer = std::make_shared<platform::FeatureLayer>(
      platform::DataSource{(folder_ / "nc"), platform::WorkspaceType::Shapefile, "labels"},
      "labels");
  auto request = Request(edgeLayer, "out/Counties.shp");
  // This tolerance is far finer than the default 0.001.
  request.ClusterTolerance = 1e-9;
  request.TransferLabels = true;
  request.UseAllLabelPoints = true;
  request.LabelLayer = labelLayer;
  // NAME is the one field carried from the label points.
  request.LabelFields = {labelLayer->FeatureClass()->Fields().Field(
      labelLayer->FeatureClass()->FindField("NAME"))};
  const BuildPolygonsResult result = Build(request);
  ASSERT_TRUE(result.Output) << result.Report;
  // Every polygon is expected to have received a label point.
  EXPECT_THAT(result.Report, ::testing::Not(HasSubstr("Missing Label Points")));

  const test::OutputRead read = test::ReadOutput((folder_ / "out/Counties.shp"), "Counties");
  ASSERT_EQ(read.features.size(), 108u);
  test::Geos oracle;
  for (const test::OutputFeature& polygon : read.features) {
    const std::string name = polygon.values.at("NAME");
    const double area = oracle.Measure(polygon.wkt).area;
    // The county's part of this area: the name is right when one of its parts has it.
    double nearest = HUGE_VAL;
    const auto [from, to] = areaOfName.equal_range(name);
    for (auto it = from; it != to; ++it) nearest = std::min(nearest, std::abs(it->second - area));
    EXPECT_LE(nearest, 1e-9 * area) << name;
    EXPECT_NEAR(polygon.Number("Area"), area, 5e-9) << name;  // stored with 8 decimals
  }
}

}  // namespace
}  // namespace quillon
