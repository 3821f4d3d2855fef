// The feature conversions on public polygon data that Debian ships: the world's countries
// (world.shp, package r-cran-spdata, WGS 1984; multipart countries, islands, Antarctica, rings
// across the antimeridian) and the counties of North Carolina (nc.shp, package r-cran-sf,
// NAD 1927). scripts/common.sh (quillon_fetch_public_data, run by test.sh) puts them into
// QUILLON_PUBLIC_DATA_DIR; without them the test skips and names the package.
//
// Each engine runs on a copy with one text field carried; the outputs are read back with plain
// OGR and matched to the input features in order (Uniq_ID counts the non-empty ones):
// - vertices: one point per stored vertex, in the stored order, at the stored coordinates;
// - label points: inside the feature as GEOS sees it (made valid first: some stored rings
//   touch themselves), never on its boundary;
// - centroids: GEOS's centroid of the stored polygon within 1e-9 degrees;
// - spherical centroids: a finite longitude and latitude in the input's own geographic system,
//   inside the county's extent for the small counties;
// and every report is a success report that lists no feature. The shape conversions keep what
// they should, measured with GEOS: polygons to polylines and back keep every boundary length and
// the total area, split keeps every part and the total area, and combine gives the area of GEOS's
// unary union of the stored shapes (for the counties, the state's outline).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ogr_api.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "quillon/conversion/ConversionTestSupport.h"
#include "quillon/conversion/GeosOracle.h"

#ifndef QUILLON_PUBLIC_DATA_DIR
#error "QUILLON_PUBLIC_DATA_DIR names the folder of the public test data"
#endif

namespace quillon::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

struct PublicSet {
  const char* name;     // the shapefile's base name
  const char* package;  // the Debian package that ships it
  const char* carried;  // a text field to carry
  bool smallFeatures;   // every feature spans a few degrees at most
};

// One stored input feature: its shape (owned) and its carried text.
struct StoredFeature {
  OGRGeometryH shape = nullptr;
  std::string carried;
};

class ConversionPublicData : public ConversionTest,
                             public ::testing::WithParamInterface<PublicSet> {
 protected:
  // Every test needs the set: without it the test skips and names the package.
  void SetUp() override {
    ConversionTest::SetUp();
    const PublicSet& set = GetParam();
    if (!Load(set)) {
      GTEST_SKIP() << set.name << ".shp is absent: it comes from the Debian package " << set.package
                   << " (./test.sh fetches it)";
    }
  }

  void TearDown() override {
    for (StoredFeature& feature : stored_) OGR_G_DestroyGeometry(feature.shape);
    ConversionTest::TearDown();
  }

  // Copies the set into the test's folder and reads its non-empty features; false (the test
  // skips) when the set was not fetched.
  bool Load(const PublicSet& set) {
    const fs::path source = fs::path(QUILLON_PUBLIC_DATA_DIR) / (std::string(set.name) + ".shp");
    if (!fs::exists(source)) return false;
    for (const char* extension : {".shp", ".shx", ".dbf", ".prj"}) {
      fs::copy_file(fs::path(QUILLON_PUBLIC_DATA_DIR) / (std::string(set.name) + extension),
                    fs::path(In(std::string(set.name) + extension)));
    }
    GDALAllRegister();
    GDALDatasetH dataset = GDALOpenEx(In(std::string(set.name) + ".shp").c_str(), GDAL_OF_VECTOR,
                                      nullptr, nullptr, nullptr);
    OGRLayerH layer = GDALDatasetGetLayer(dataset, 0);
    while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
      OGRGeometryH shape = OGR_F_GetGeometryRef(feature);
      if (shape != nullptr && !OGR_G_IsEmpty(shape)) {
        stored_.push_back(
            {OGR_G_Clone(shape),
             OGR_F_GetFieldAsString(feature, OGR_F_GetFieldIndex(feature, set.carried))});
      }
      OGR_F_Destroy(feature);
    }
    GDALClose(dataset);
    platform::DataSource data;
    data.workspacePath = folder_.Path();
    data.workspaceType = platform::WorkspaceType::Shapefile;
    data.className = set.name;
    layer_ = std::make_shared<platform::FeatureLayer>(data);
    return layer_->Valid();
  }

  // Runs the engine into <output>.shp and reads the output back; the report must be a success
  // that lists no feature.
  OutputRead Run(Engine engine, const std::string& output, const char* carried) {
    const ConversionResult result =
        engine(Request(layer_, In(output), "Shapefile", {carried}), application_, Sinks());
    EXPECT_THAT(result.Report, HasSubstr(" Successful:\\par"));
    EXPECT_THAT(result.Report, Not(HasSubstr("OID Value")));
    return ReadOutput(In(output + ".shp"), output);
  }

  std::shared_ptr<platform::FeatureLayer> layer_;
  std::vector<StoredFeature> stored_;
};

TEST_P(ConversionPublicData, FourPointConversions) {
  const PublicSet& set = GetParam();
  ASSERT_FALSE(stored_.empty());
  const std::string carried = std::string(set.carried).substr(0, 10);

  // Vertices: every stored vertex in order.
  {
    const OutputRead out = Run(ConvertToVertices, "vertices", set.carried);
    std::size_t at = 0;
    for (const StoredFeature& feature : stored_) {
      const auto walk = [&](OGRGeometryH ring) {
        for (int i = 0; i < OGR_G_GetPointCount(ring); ++i, ++at) {
          ASSERT_LT(at, out.features.size());
          const OutputFeature& point = out.features[at];
          ASSERT_TRUE(point.point.has_value());
          EXPECT_EQ((*point.point)[0], OGR_G_GetX(ring, i));
          EXPECT_EQ((*point.point)[1], OGR_G_GetY(ring, i));
          EXPECT_EQ(point.Number("Uniq_ID"), static_cast<double>(at + 1));
          EXPECT_EQ(point.values.at(carried), feature.carried);
        }
      };
      const bool multi = wkbFlatten(OGR_G_GetGeometryType(feature.shape)) == wkbMultiPolygon;
      const int parts = multi ? OGR_G_GetGeometryCount(feature.shape) : 1;
      for (int p = 0; p < parts; ++p) {
        OGRGeometryH polygon = multi ? OGR_G_GetGeometryRef(feature.shape, p) : feature.shape;
        for (int r = 0; r < OGR_G_GetGeometryCount(polygon); ++r)
          walk(OGR_G_GetGeometryRef(polygon, r));
      }
    }
    EXPECT_EQ(at, out.features.size());
  }

  // Label points: strictly inside; centroids: GEOS's.
  {
    const OutputRead labels = Run(ConvertToLabelPoints, "labels", set.carried);
    const OutputRead centroids = Run(ConvertToCentroids, "centroids", set.carried);
    ASSERT_EQ(labels.features.size(), stored_.size());
    ASSERT_EQ(centroids.features.size(), stored_.size());
    for (std::size_t i = 0; i < stored_.size(); ++i) {
      SCOPED_TRACE(stored_[i].carried);
      EXPECT_EQ(labels.features[i].values.at(carried), stored_[i].carried);
      OGRGeometryH valid = OGR_G_MakeValid(stored_[i].shape);
      OGRGeometryH label = OGR_G_CreateGeometry(wkbPoint);
      OGR_G_SetPoint_2D(label, 0, (*labels.features[i].point)[0], (*labels.features[i].point)[1]);
      EXPECT_TRUE(OGR_G_Contains(valid, label));
      OGR_G_DestroyGeometry(label);
      OGR_G_DestroyGeometry(valid);

      OGRGeometryH centroid = OGR_G_CreateGeometry(wkbPoint);
      ASSERT_EQ(OGR_G_Centroid(stored_[i].shape, centroid), OGRERR_NONE);
      EXPECT_NEAR((*centroids.features[i].point)[0], OGR_G_GetX(centroid, 0), 1e-9);
      EXPECT_NEAR((*centroids.features[i].point)[1], OGR_G_GetY(centroid, 0), 1e-9);
      // The field holds the coordinate to the 8 decimals a shapefile's double field keeps.
      EXPECT_NEAR(centroids.features[i].Number("X_Coord"), (*centroids.features[i].point)[0], 5e-9);
      OGR_G_DestroyGeometry(centroid);
    }
  }

  // Spherical centroids: finite, in range, in the input's own geographic system.
  {
    const OutputRead out = Run(ConvertToSphericalCentroid, "spherical", set.carried);
    ASSERT_EQ(out.features.size(), stored_.size());
    for (std::size_t i = 0; i < stored_.size(); ++i) {
      SCOPED_TRACE(stored_[i].carried);
      ASSERT_TRUE(out.features[i].point.has_value());
      const double lon = (*out.features[i].point)[0], lat = (*out.features[i].point)[1];
      EXPECT_TRUE(std::isfinite(lon) && std::abs(lon) <= 180.0) << lon;
      EXPECT_TRUE(std::isfinite(lat) && std::abs(lat) <= 90.0) << lat;
      if (set.smallFeatures) {
        OGREnvelope extent;
        OGR_G_GetEnvelope(stored_[i].shape, &extent);
        EXPECT_GE(lon, extent.MinX);
        EXPECT_LE(lon, extent.MaxX);
        EXPECT_GE(lat, extent.MinY);
        EXPECT_LE(lat, extent.MaxY);
      }
    }
  }
}

// Polygons to polylines and back: every polyline's Length is GEOS's boundary length of the
// stored polygon, and the polygons rebuilt from the polylines hold the stored total area
// (1e-9 relative).
TEST_P(ConversionPublicData, RingConversionsKeepLengthsAndAreas) {
  const PublicSet& set = GetParam();
  const std::string carried = std::string(set.carried).substr(0, 10);
  double storedLength = 0;
  double storedArea = 0;
  for (const StoredFeature& feature : stored_) {
    OGRGeometryH boundary = OGR_G_Boundary(feature.shape);
    storedLength += OGR_G_Length(boundary);
    OGR_G_DestroyGeometry(boundary);
    storedArea += OGR_G_Area(feature.shape);
  }

  const OutputRead lines = Run(PolygonsToPolylines, "rings", set.carried);
  ASSERT_EQ(lines.features.size(), stored_.size());
  Geos geos;
  double length = 0;
  for (std::size_t i = 0; i < stored_.size(); ++i) {
    EXPECT_EQ(lines.features[i].values.at(carried), stored_[i].carried);
    const GeosMeasure measure = geos.Measure(lines.features[i].wkt);
    EXPECT_TRUE(measure.closedParts) << stored_[i].carried;
    EXPECT_NEAR(lines.features[i].Number("Length"), measure.length, 5e-9 + 1e-12 * measure.length);
    length += measure.length;
  }
  EXPECT_NEAR(length, storedLength, 1e-9 * storedLength);

  platform::DataSource rings{folder_.Path(), platform::WorkspaceType::Shapefile, "rings"};
  layer_ = std::make_shared<platform::FeatureLayer>(rings);
  ASSERT_TRUE(layer_->Valid());
  const OutputRead polygons = Run(PolylinesToPolygons, "rebuilt", carried.c_str());
  ASSERT_EQ(polygons.features.size(), stored_.size());
  double area = 0;
  for (std::size_t i = 0; i < stored_.size(); ++i) {
    const GeosMeasure measure = geos.Measure(polygons.features[i].wkt);
    EXPECT_NEAR(polygons.features[i].Number("Area"), measure.area, 5e-9 + 1e-12 * measure.area);
    area += measure.area;
  }
  EXPECT_NEAR(area, storedArea, 1e-9 * storedArea);
}

// Split: one polygon per stored polygon part, each with its feature's carried value and its own
// area (GEOS's), the total area kept (1e-9 relative).
TEST_P(ConversionPublicData, SplitKeepsEveryPartAndTheTotalArea) {
  const PublicSet& set = GetParam();
  const std::string carried = std::string(set.carried).substr(0, 10);
  std::vector<std::string> owners;  // the carried value of each stored part, in order
  double storedArea = 0;
  for (const StoredFeature& feature : stored_) {
    const bool multi = wkbFlatten(OGR_G_GetGeometryType(feature.shape)) == wkbMultiPolygon;
    owners.insert(owners.end(), multi ? OGR_G_GetGeometryCount(feature.shape) : 1, feature.carried);
    storedArea += OGR_G_Area(feature.shape);
  }
  const OutputRead parts = Run(SplitMultipart, "parts", set.carried);
  ASSERT_EQ(parts.features.size(), owners.size());
  // nc.shp has a field AREA of its own, so the measure is Area_2 there.
  const std::string areaField = layer_->FeatureClass()->FindField("Area") >= 0 ? "Area_2" : "Area";
  Geos geos;
  double area = 0;
  for (std::size_t i = 0; i < owners.size(); ++i) {
    EXPECT_EQ(parts.features[i].values.at(carried), owners[i]);
    const GeosMeasure measure = geos.Measure(parts.features[i].wkt);
    EXPECT_EQ(measure.parts, 1) << owners[i];
    EXPECT_NEAR(parts.features[i].Number(areaField), measure.area, 5e-9 + 1e-12 * measure.area);
    area += measure.area;
  }
  EXPECT_NEAR(area, storedArea, 1e-9 * storedArea);
}

// Combine: one feature whose area is that of GEOS's unary union of the stored shapes (for the
// counties, the state's outline), carrying the first record's value.
TEST_P(ConversionPublicData, CombineGivesTheOutlineOfEveryShape) {
  const PublicSet& set = GetParam();
  const std::string carried = std::string(set.carried).substr(0, 10);
  std::vector<std::string> wkts;
  for (const StoredFeature& feature : stored_) {
    char* text = nullptr;
    OGR_G_ExportToWkt(feature.shape, &text);
    wkts.emplace_back(text);
    CPLFree(text);
  }
  const std::string areaField = layer_->FeatureClass()->FindField("Area") >= 0 ? "Area_2" : "Area";
  const OutputRead combined = Run(JoinFeatures, "combined", set.carried);
  ASSERT_EQ(combined.features.size(), 1u);
  EXPECT_EQ(combined.features[0].values.at(carried), stored_.front().carried);
  Geos geos;
  const GeosMeasure outline = geos.UnionOf(wkts);
  const GeosMeasure measure = geos.Measure(combined.features[0].wkt);
  EXPECT_NEAR(combined.features[0].Number(areaField), outline.area, 1e-9 * outline.area);
  EXPECT_NEAR(measure.area, outline.area, 1e-9 * outline.area);
  EXPECT_EQ(measure.parts, outline.parts);
}

INSTANTIATE_TEST_SUITE_P(Debian, ConversionPublicData,
                         ::testing::Values(PublicSet{"world", "r-cran-spdata", "name_long", false},
                                           PublicSet{"nc", "r-cran-sf", "NAME", true}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace quillon::test
