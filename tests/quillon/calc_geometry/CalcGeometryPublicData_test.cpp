// Calculate Geometry end to end on public polygon data that Debian ships: the world's countries
// (world.shp, package r-cran-spdata, WGS 1984) and the counties of North Carolina (nc.shp,
// package r-cran-sf, NAD 1927 on the Clarke 1866 spheroid). scripts/common.sh
// (quillon_fetch_public_data, run by test.sh) puts them into QUILLON_PUBLIC_DATA_DIR; without
// them the test skips and names the package.
//
// A copy of the shapefile takes every polygon measure of its (geographic) case in one run. Per
// feature, from the stored rings as plain OGR reads them: the spherical area against the
// spherical excess of MeasureOracles.h (the measure is the area on the sphere of radius
// (a * a * b)^(1/3), not GeographicLib's area on the ellipsoid; 1e-9 relative), the spheroidal
// perimeter against GeographicLib's PolygonArea perimeter of every ring (1 mm), the parts and
// vertices as stored, the centroid inside the feature's extent; the report lists no failure.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/CalcGeometryFixtures.h"

#ifndef QUILLON_PUBLIC_DATA_DIR
#error "QUILLON_PUBLIC_DATA_DIR names the folder of the public test data"
#endif

namespace quillon::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct PublicDataSet {
  const char* name;     // the shapefile's base name
  const char* package;  // the Debian package that ships it
  const char* spheroid;
  double a, b;
};

std::ostream& operator<<(std::ostream& out, const PublicDataSet& set) { return out << set.name; }

// What the oracles need of one stored feature.
struct StoredPolygon {
  long long fid = -1;
  std::vector<std::vector<LonLat>> rings;  // open rings (closing vertex left off), as stored
  int parts = 0;                           // polygons of the stored shape
  int vertices = 0;                        // every stored vertex, closing ones included
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  std::string wkt;  // the shape as a MULTIPOLYGON with every coordinate exact
};

std::vector<StoredPolygon> ReadStoredPolygons(const std::string& folder, const LayerPlan& plan) {
  std::vector<StoredPolygon> polygons;
  const OpenedPlan opened = OpenWithOgr(folder, plan);
  if (opened.layer == nullptr) throw std::runtime_error("no layer " + plan.name);
  while (OGRFeature* raw = opened.layer->GetNextFeature()) {
    StoredPolygon stored;
    stored.fid = raw->GetFID();
    const OGRGeometry* geometry = raw->GetGeometryRef();
    std::vector<const OGRPolygon*> parts;
    if (geometry != nullptr && wkbFlatten(geometry->getGeometryType()) == wkbPolygon) {
      parts.push_back(geometry->toPolygon());
    } else if (geometry != nullptr && wkbFlatten(geometry->getGeometryType()) == wkbMultiPolygon) {
      for (const OGRPolygon* part : *geometry->toMultiPolygon()) parts.push_back(part);
    }
    stored.parts = static_cast<int>(parts.size());
    stored.wkt = "MULTIPOLYGON (";
    for (const OGRPolygon* part : parts) {
      Parts closedRings;
      for (const OGRLinearRing* ring : *part) {
        std::vector<LonLat> closed;
        for (int i = 0; i < ring->getNumPoints(); ++i)
          closed.push_back({ring->getX(i), ring->getY(i)});
        stored.vertices += ring->getNumPoints();
        closedRings.push_back(closed);
        closed.pop_back();
        stored.rings.push_back(std::move(closed));
      }
      stored.wkt += std::string(part == parts.front() ? "" : ", ") +
                    PolygonWkt(closedRings).substr(std::string("POLYGON ").size());
    }
    stored.wkt += ")";
    if (geometry != nullptr) {
      OGREnvelope envelope;
      geometry->getEnvelope(&envelope);
      stored.minX = envelope.MinX;
      stored.minY = envelope.MinY;
      stored.maxX = envelope.MaxX;
      stored.maxY = envelope.MaxY;
    }
    polygons.push_back(std::move(stored));
    OGRFeature::DestroyFeature(raw);
  }
  return polygons;
}

class CalcGeometryPublicData : public CalcGeometryTest,
                               public ::testing::WithParamInterface<PublicDataSet> {};

TEST_P(CalcGeometryPublicData, EveryPolygonMeasureAgainstTheOracles) {
  const PublicDataSet& set = GetParam();
  namespace fs = std::filesystem;
  const fs::path source = fs::path(QUILLON_PUBLIC_DATA_DIR) / (std::string(set.name) + ".shp");
  if (!fs::exists(source))
    GTEST_SKIP() << source.string() << " is absent: it comes from the Debian package "
                 << set.package << " (test.sh fetches it with quillon_fetch_public_data when "
                 << "apt-get download works)";

  // A copy: the run writes into its data, never into the fetched files.
  const LayerPlan plan{Store::Shapefile, set.name, wkbPolygon};
  for (const char* extension : {".shp", ".shx", ".dbf", ".prj"}) {
    fs::path from = source;
    from.replace_extension(extension);
    ASSERT_TRUE(fs::exists(from)) << from;
    fs::copy_file(from, fs::path(folder_.Path()) / from.filename());
  }

  const std::vector<StoredPolygon> stored = ReadStoredPolygons(folder_.Path(), plan);
  ASSERT_FALSE(stored.empty());

  auto layer = OpenLayer(plan);
  ASSERT_EQ(KindOf(*layer), CoordinateSystemKind::Geographic);
  GeometryOptions options = Options(layer, {1, 2, 3, 4, 5}, set.a, set.b, false, set.spheroid);
  const std::string report = Run(options);
  ASSERT_THAT(report, HasSubstr("Successful"))
      << (Reports().empty() ? std::string("no report") : Reports()[0]);
  EXPECT_THAT(report, Not(HasSubstr("Failed Calculations")));
  EXPECT_THAT(report, Not(HasSubstr("Empty Features")));

  const std::vector<ReadFeature> read = Read(plan);
  ASSERT_EQ(read.size(), stored.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    const StoredPolygon& polygon = stored[i];
    const auto& v = read[i].numbers;
    SCOPED_TRACE("FID " + std::to_string(polygon.fid) + " (" + read[i].name + ")");
    ASSERT_EQ(read[i].fid, polygon.fid);
    double area = 0, perimeter = 0;
    for (const std::vector<LonLat>& ring : polygon.rings) {
      area += SphericalRingArea(ring, set.a, set.b);
      perimeter += GeodesicPerimeter(ring, set.a, set.b);
    }
    ASSERT_TRUE(v.at("Sph_Area") && v.at("Sph_Len") && v.at("Longitude") && v.at("Latitude"));
    EXPECT_NEAR(*v.at("Sph_Area"), area, 1e-9 * std::abs(area));
    EXPECT_NEAR(*v.at("Sph_Len"), perimeter, 1e-3);
    EXPECT_EQ(*v.at("Parts"), polygon.parts);
    EXPECT_EQ(*v.at("Vertices"), polygon.vertices);
    EXPECT_GE(*v.at("Longitude"), polygon.minX);
    EXPECT_LE(*v.at("Longitude"), polygon.maxX);
    EXPECT_GE(*v.at("Latitude"), polygon.minY);
    EXPECT_LE(*v.at("Latitude"), polygon.maxY);
  }
  EXPECT_TRUE(Reports().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Debian, CalcGeometryPublicData,
    ::testing::Values(PublicDataSet{"world", "r-cran-spdata", "WGS 1984", kWgsA, kWgsB},
                      PublicDataSet{"nc", "r-cran-sf", "Clarke 1866", 6378206.4,
                                    6378206.4 * (1 - 1 / 294.978698213898)}),
    [](const ::testing::TestParamInfo<PublicDataSet>& dataSet) {
      return std::string(dataSet.param.name);
    });

}  // namespace
}  // namespace quillon::test
