// quillon-geodesy-examples: a short tour of the geodesic library on real places, printed as
// a table. It is the main program until the desktop host exists.
#include <cstdio>
#include <memory>

#include "platform/geometry/Geometry.h"
#include "platform/spatialref/SpatialReference.h"
#include "quillon/geodesy/MyGeometricOperations.h"

namespace geo = quillon::MyGeometricOperations;
using platform::Coordinate;

// Runs four independent demonstrations in turn: point-to-point distances, a polygon area with
// centroid, a polyline length with midpoint, and a distance on Mars.
int main() {
  std::printf("Quillon Tools geodesic library examples (WGS 1984 unless noted)\n\n");

  struct Place {
    const char* name;
    double lon, lat;
  };
  // Each row is a from/to pair given as longitude then latitude in degrees, the order Place
  // declares; the last pair lies on the equator 179.7 degrees apart, nearly antipodal.
  const Place pairs[][2] = {
      {{"London", -0.1276, 51.5072}, {"New York", -74.0060, 40.7128}},
      {{"Sydney", 151.2093, -33.8688}, {"Santiago", -70.6693, -33.4489}},
      {{"Quito", -78.4678, -0.1807}, {"Singapore", 103.8198, 1.3521}},
      {{"Equator 0E", 0.0, 0.0}, {"Equator 179.7E", 179.7, 0.0}},
  };
  // Column widths match the row format below: 12 and 15 characters for the names, 18 for the
  // distance and 12 for each azimuth.
  std::printf("%-12s %-15s %18s %12s %12s\n", "From", "To", "Distance (m)", "Start az.", "End az.");
  for (const auto& p : pairs) {
    double startAz = 0, endAz = 0;
    const double d =
        geo::DistanceVincentyNumbers(p[0].lon, p[0].lat, p[1].lon, p[1].lat, startAz, endAz);
    std::printf("%-12s %-15s %18.3f %12.6f %12.6f\n", p[0].name, p[1].name, d, startAz, endAz);
  }

  // A 1-degree cell at the equator and a square with a hole, clockwise exterior rings.
  auto polygon = std::make_shared<platform::Polygon>();
  polygon->AddRing(platform::Ring::FromPoints({{0, 0}, {0, 2}, {2, 2}, {2, 0}}));
  // This ring runs counter-clockwise, against the clockwise exterior, and spans 0.5 to 1.5
  // degrees, one degree on a side.
  polygon->AddRing(platform::Ring::FromPoints({{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}, {0.5, 1.5}}));
  // EPSG 4326 is geographic WGS 1984, so the ring coordinates above are longitude and latitude in
  // degrees.
  polygon->SetSpatialReference(platform::SpatialReference::FromEpsg(4326));
  double cLon = 0, cLat = 0;
  // The semi-axes are passed explicitly, and the centroid comes back through cLon and cLat.
  const double area = geo::SphericalPolygonArea2(polygon.get(), true, cLon, cLat,
                                                 geo::Wgs84SemiMajorAxis, geo::Wgs84SemiMinorAxis);
  std::printf(
      "\nSquare 0..2 deg with a 1-degree hole: spherical area %.1f m2, centroid (%.9f, %.9f)\n",
      area, cLon, cLat);

  platform::Polyline line;
  line.AddPoint(Coordinate{0, 0});
  line.AddPoint(Coordinate{1, 0});
  line.AddPoint(Coordinate{1, 1});
  line.SetSpatialReference(platform::SpatialReference::FromEpsg(4326));
  double position = 0.5, total = 0;
  auto mid = geo::SpheroidalPolylineMidpoint2(&line, position, true, total, geo::Wgs84SemiMajorAxis,
                                              geo::Wgs84SemiMinorAxis);
  // A null midpoint prints as (0, 0) instead of being dereferenced.
  std::printf("Polyline (0,0)-(1,0)-(1,1): spheroidal length %.3f m, midpoint (%.9f, %.9f)\n",
              total, mid ? mid->X() : 0.0, mid ? mid->Y() : 0.0);

  // Mars (IAU 2000 spheroid) as a planetary example.
  if (auto mars = platform::SpatialReference::SpheroidFromCode(107905)) {
    double s = 0, e = 0;
    // Reached only when code 107905 resolves to a spheroid, whose own axes replace the WGS 1984
    // ones; otherwise this example prints nothing.
    const double d =
        geo::DistanceVincentyNumbers2(0, 0, 90, 45, s, e, mars->semiMajorAxis, mars->semiMinorAxis);
    std::printf("On %s: (0,0) to (90,45) is %.3f m, start azimuth %.6f\n", mars->name.c_str(), d,
                s);
  }
  return 0;
}
