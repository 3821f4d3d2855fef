// Tests of the polyline measures: planar ones against GEOS and the plain bearing, spheroidal ones
// against GeographicLib (lengths, azimuths, the walked midpoint), projected layers through PROJ,
// planetocentric Mars data, the midpoint walked on the requested spheroid, closed lines and lines
// of no length.
#include "quillon/calc_geometry/CalcGeometryPolyline.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "support/CalcGeometryFixtures.h"

namespace quillon::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr double kNoValue = -9999.0;

// The planar bearing from `from` to `to`, degrees clockwise from +Y, 0 to 360.
double Bearing(const LonLat& from, const LonLat& to) {
  const double degrees = std::atan2(to[0] - from[0], to[1] - from[1]) * 180 / std::numbers::pi;
  return degrees < 0 ? degrees + 360 : degrees;
}

using CalcGeometryPolylineMeasures = CalcGeometryTest;

TEST_F(CalcGeometryPolylineMeasures, PlanarMeasuresOfLinesWithoutCoordinateSystem) {
  struct Case {
    const char* name;
    Parts parts;
    double azimuth;  // NoValue for a closed line
  };
  const std::vector<Case> cases = {
      {"due north", {{{0, 0}, {0, 10}}}, 0},
      {"due east", {{{0, 0}, {10, 0}}}, 90},
      {"due south", {{{0, 10}, {0, 0}}}, 180},
      {"due west", {{{10, 0}, {0, 0}}}, 270},
      {"same X, other Y still has an azimuth", {{{5, 0}, {8, 4}, {5, 9}}}, 0},
      {"a closed line", {{{0, 0}, {10, 0}, {10, 10}, {0, 0}}}, kNoValue},
      {"two parts", {{{0, 0}, {0, 10}}, {{5, 5}, {5, 10}, {7, 12}}}, Bearing({0, 0}, {7, 12})},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LayerPlan plan{
        Store::Shapefile, "lines" + std::to_string(n++), wkbLineString, {LineWkt(c.parts)}};
    auto layer = MakeLayer(plan);
    GeometryOptions options = Options(layer, {1, 2, 3, 4, 5, 6, 7});
    const std::string report = Run(options);
    EXPECT_THAT(report, Not(HasSubstr("Failed Calculations")));
    const auto read = Read(plan);
    const auto& v = read[0].numbers;
    const auto geos = MeasureWithGeos(LineWkt(c.parts));
    std::size_t vertices = 0;
    for (const auto& part : c.parts) vertices += part.size();
    EXPECT_NEAR(*v.at("Length"), geos.length, 1e-9);
    EXPECT_EQ(*v.at("Start_X"), c.parts.front().front()[0]);
    EXPECT_EQ(*v.at("Start_Y"), c.parts.front().front()[1]);
    EXPECT_NEAR(*v.at("Mid_X"), geos.middle[0], 1e-9);
    EXPECT_NEAR(*v.at("Mid_Y"), geos.middle[1], 1e-9);
    EXPECT_EQ(*v.at("End_X"), c.parts.back().back()[0]);
    EXPECT_EQ(*v.at("End_Y"), c.parts.back().back()[1]);
    EXPECT_NEAR(*v.at("Azimuth"), c.azimuth, 1e-9);
    EXPECT_EQ(*v.at("Parts"), static_cast<double>(c.parts.size()));
    EXPECT_EQ(*v.at("Vertices"), static_cast<double>(vertices));
  }
  EXPECT_TRUE(Reports().empty());
}

// Geographic layers: every spheroidal measure against GeographicLib on the requested spheroid;
// with planetocentric data the measures are taken on planetographic latitudes and the midpoint is
// written back planetocentric, while the start and end points stay as stored.
TEST_F(CalcGeometryPolylineMeasures, GeographicLinesAgainstGeographicLib) {
  struct Case {
    const char* name;
    std::string srs;
    Parts parts;
    double a, b;
    bool planetocentric;
  };
  const std::vector<Case> cases = {
      {"a long line", "EPSG:4326", {{{-74.0, 40.7}, {-0.1, 51.5}}}, kWgsA, kWgsB, false},
      {"three vertices", "EPSG:4326", {{{10, 45}, {11, 45.5}, {11.5, 47}}}, kWgsA, kWgsB, false},
      {"two parts",
       "EPSG:4326",
       {{{10, 45}, {10, 46}}, {{20, 0}, {21, 0}, {21, 3}}},
       kWgsA,
       kWgsB,
       false},
      {"a closed line",
       "EPSG:4326",
       {{{10, 45}, {11, 45}, {11, 46}, {10, 45}}},
       kWgsA,
       kWgsB,
       false},
      {"planetocentric Mars",
       MarsWkt(),
       {{{137.4, -4.6}, {140.0, 10.0}, {150.0, 35.0}}},
       kMarsA,
       kMarsB,
       true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LayerPlan plan{
        Store::Shapefile, "lines" + std::to_string(n++), wkbLineString, {LineWkt(c.parts)}, c.srs};
    auto layer = MakeLayer(plan);
    GeometryOptions options = Options(layer, {1, 2, 3, 4, 5, 6, 7, 8}, c.a, c.b, c.planetocentric);
    const std::string report = Run(options);
    EXPECT_THAT(report, Not(HasSubstr("Failed Calculations")));
    const auto readBack = Read(plan);
    const auto& v = readBack[0].numbers;

    Parts graphic = c.parts;
    if (c.planetocentric)
      for (auto& part : graphic)
        for (auto& p : part) p[1] = ToGraphic(p[1], c.a, c.b);
    LonLat middle = GeodesicMidpoint(graphic, c.a, c.b);
    if (c.planetocentric) middle[1] = ToCentric(middle[1], c.a, c.b);
    const LonLat& first = graphic.front().front();
    const LonLat& last = graphic.back().back();
    const bool closed = first == last;
    const auto azimuths = GeodesicAzimuths(first, last, c.a, c.b);

    EXPECT_NEAR(*v.at("Sph_Len"), GeodesicLength(graphic, c.a, c.b), 1e-3);
    EXPECT_EQ(*v.at("Start_X"), c.parts.front().front()[0]);
    EXPECT_EQ(*v.at("Start_Y"), c.parts.front().front()[1]);
    EXPECT_NEAR(*v.at("Mid_X"), middle[0], 1e-8);
    EXPECT_NEAR(*v.at("Mid_Y"), middle[1], 1e-8);
    EXPECT_EQ(*v.at("End_X"), c.parts.back().back()[0]);
    EXPECT_EQ(*v.at("End_Y"), c.parts.back().back()[1]);
    EXPECT_NEAR(*v.at("Start_Az"), closed ? kNoValue : azimuths[0], 1e-7);
    EXPECT_NEAR(*v.at("End_Az"), closed ? kNoValue : azimuths[1], 1e-7);
    EXPECT_EQ(*v.at("Parts"), static_cast<double>(c.parts.size()));
  }
  EXPECT_TRUE(Reports().empty());
}

// The midpoint is walked on the requested spheroid, not on the data's own: a layer in WGS 1984
// measured with the Mars axes gets the point at half the Mars length.
TEST_F(CalcGeometryPolylineMeasures, TheMidpointIsWalkedOnTheRequestedSpheroid) {
  const Parts parts = {{{10, 10}, {40, 50}, {80, 55}}};
  const LayerPlan plan{Store::Shapefile, "lines", wkbLineString, {LineWkt(parts)}, "EPSG:4326"};
  auto layer = MakeLayer(plan);
  GeometryOptions options = Options(layer, {1, 3}, kMarsA, kMarsB, false, "Mars 2000");
  Run(options);
  const auto readBack = Read(plan);
  const auto& v = readBack[0].numbers;
  const LonLat onMars = GeodesicMidpoint(parts, kMarsA, kMarsB);
  const LonLat onEarth = GeodesicMidpoint(parts, kWgsA, kWgsB);
  ASSERT_GT(std::hypot(onMars[0] - onEarth[0], onMars[1] - onEarth[1]), 1e-5);
  EXPECT_NEAR(*v.at("Mid_X"), onMars[0], 1e-8);
  EXPECT_NEAR(*v.at("Mid_Y"), onMars[1], 1e-8);
  EXPECT_NEAR(*v.at("Sph_Len"), GeodesicLength(parts, kMarsA, kMarsB), 1e-3);
}

// Projected layers: planar measures against GEOS, spheroidal ones on the lines taken into the
// layer's geographic system by PROJ, the spheroidal midpoint projected back.
TEST_F(CalcGeometryPolylineMeasures, ProjectedLinesAgainstProjAndGeographicLib) {
  const std::string utm = "EPSG:32633";
  const std::vector<Parts> lines = {
      {{{500000, 4000000}, {520000, 4050000}}},
      {{{480000, 5000000}, {490000, 5010000}, {495000, 5030000}},
       {{300000, 5100000}, {310000, 5100000}}},
  };
  std::vector<std::string> wkts;
  for (const Parts& line : lines) wkts.push_back(LineWkt(line));
  const LayerPlan plan{Store::FileGdb, "lines", wkbLineString, wkts, utm};
  auto layer = MakeLayer(plan);
  GeometryOptions options = Options(layer, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  const std::string report = Run(options);
  EXPECT_THAT(report, Not(HasSubstr("Failed Calculations")));
  const auto read = Read(plan);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& v = read[i].numbers;
    const Parts& line = lines[i];
    Parts geographic = line;
    for (auto& part : geographic)
      for (auto& p : part) p = ProjTransform(utm, "EPSG:4326", p[0], p[1]);
    const auto geos = MeasureWithGeos(LineWkt(line));
    const LonLat middle = GeodesicMidpoint(geographic, kWgsA, kWgsB);
    const auto middleUtm = ProjTransform("EPSG:4326", utm, middle[0], middle[1]);
    const auto azimuths =
        GeodesicAzimuths(geographic.front().front(), geographic.back().back(), kWgsA, kWgsB);

    EXPECT_NEAR(*v.at("Plan_Len"), geos.length, 1e-6);
    EXPECT_NEAR(*v.at("Sph_Len"), GeodesicLength(geographic, kWgsA, kWgsB), 1e-3);
    EXPECT_EQ(*v.at("Start_X"), line.front().front()[0]);
    EXPECT_NEAR(*v.at("Mid_X"), geos.middle[0], 1e-6);
    EXPECT_NEAR(*v.at("Mid_Y"), geos.middle[1], 1e-6);
    EXPECT_NEAR(*v.at("Sph_Mid_X"), middleUtm[0], 1e-3);
    EXPECT_NEAR(*v.at("Sph_Mid_Y"), middleUtm[1], 1e-3);
    EXPECT_EQ(*v.at("End_Y"), line.back().back()[1]);
    EXPECT_NEAR(*v.at("Prj_Az"), Bearing(line.front().front(), line.back().back()), 1e-9);
    EXPECT_NEAR(*v.at("Start_Az"), azimuths[0], 1e-7);
    EXPECT_NEAR(*v.at("End_Az"), azimuths[1], 1e-7);
    EXPECT_EQ(*v.at("Parts"), static_cast<double>(line.size()));
  }
  EXPECT_TRUE(Reports().empty());
}

// A line whose vertices all lie at one place is read with every stored vertex (the reader once
// dropped the repeats, which left an empty shape listed as an empty feature): it measures no
// length, its points are that place, its parts and vertices are counted as stored, and its
// azimuths, which no direction defines, are NoValue without a failed-calculation line; in
// projected and geographic layers alike, the lines around it measured as before.
TEST_F(CalcGeometryPolylineMeasures, ALineWhoseVerticesAllLieAtOnePlaceMeasuresNoLength) {
  struct Case {
    const char* name;
    std::string srs;
    LonLat place;
    std::vector<int> boxes;
  };
  const std::vector<Case> cases = {
      {"projected", "EPSG:32633", {500000, 4000000}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {"geographic", "EPSG:4326", {10, 45}, {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LonLat next{c.place[0] + 0.5, c.place[1] + 0.5};
    const LayerPlan plan{Store::Shapefile,
                         "lines" + std::to_string(n++),
                         wkbLineString,
                         {LineWkt({{c.place, next}}), LineWkt({{c.place, c.place, c.place}})},
                         c.srs};
    auto layer = MakeLayer(plan);
    GeometryOptions options = Options(layer, c.boxes);
    const std::string report = Run(options);
    EXPECT_THAT(report, Not(HasSubstr("Empty Features Found")));
    EXPECT_THAT(report, Not(HasSubstr("Failed Calculations")));
    const auto read = Read(plan);
    for (const std::string& name : RequestedFieldNames(options)) {
      SCOPED_TRACE(name);
      EXPECT_NE(read[0].numbers.at(name), kNoValue);
      const std::optional<double> value = read[1].numbers.at(name);
      ASSERT_TRUE(value);
      if (name.ends_with("_Len"))
        EXPECT_EQ(*value, 0.0);
      else if (name.ends_with("_X"))
        EXPECT_NEAR(*value, c.place[0], 1e-6);
      else if (name.ends_with("_Y"))
        EXPECT_NEAR(*value, c.place[1], 1e-6);
      else if (name.ends_with("_Az"))
        EXPECT_EQ(*value, kNoValue);
      else if (name == "Parts")
        EXPECT_EQ(*value, 1.0);
      else if (name == "Vertices")
        EXPECT_EQ(*value, 3.0);
      else
        ADD_FAILURE() << "no expectation for " << name;
    }
  }
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
}  // namespace quillon::test
