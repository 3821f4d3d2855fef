// Helpers shared by the geometry tests: an independent GEOS oracle that measures WKT texts
// (its own GEOS context, no code of the geometry model involved) and fine polyline
// approximations of curves sampled straight from their parametric definitions.
#pragma once

#include <geos_c.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/geometry/Geometry.h"

namespace geometry_test {

using platform::Coordinate;

inline constexpr double kPi = 3.14159265358979323846;

// Measures a WKT text with GEOS.
class GeosOracle {
 public:
  explicit GeosOracle(const std::string& wkt) : ctx_(GEOS_init_r()) {
    reader_ = GEOSWKTReader_create_r(ctx_);
    geometry_ = GEOSWKTReader_read_r(ctx_, reader_, wkt.c_str());
    if (!geometry_) throw std::runtime_error("GEOS could not read " + wkt);
  }
  ~GeosOracle() {
    GEOSGeom_destroy_r(ctx_, geometry_);
    GEOSWKTReader_destroy_r(ctx_, reader_);
    GEOS_finish_r(ctx_);
  }
  GeosOracle(const GeosOracle&) = delete;
  GeosOracle& operator=(const GeosOracle&) = delete;

  double Area() const {
    double a = 0;
    GEOSArea_r(ctx_, geometry_, &a);
    return a;
  }
  double Length() const {
    double l = 0;
    GEOSLength_r(ctx_, geometry_, &l);
    return l;
  }
  Coordinate Centroid() const { return TakePoint(GEOSGetCentroid_r(ctx_, geometry_)); }
  Coordinate PointOnSurface() const { return TakePoint(GEOSPointOnSurface_r(ctx_, geometry_)); }
  bool Contains(double x, double y) const {
    GEOSGeometry* p = GEOSGeom_createPointFromXY_r(ctx_, x, y);
    const char inside = GEOSContains_r(ctx_, geometry_, p);
    GEOSGeom_destroy_r(ctx_, p);
    return inside == 1;
  }

 private:
  // The coordinates of a point GEOS made, which is destroyed.
  Coordinate TakePoint(GEOSGeometry* point) const {
    Coordinate result;
    GEOSGeomGetX_r(ctx_, point, &result.X);
    GEOSGeomGetY_r(ctx_, point, &result.Y);
    GEOSGeom_destroy_r(ctx_, point);
    return result;
  }

  GEOSContextHandle_t ctx_;
  GEOSWKTReader* reader_;
  GEOSGeometry* geometry_;
};

// "x y, x y, ..." of the points, the first repeated at the end when `close`.
inline std::string WktPoints(const std::vector<Coordinate>& points, bool close) {
  std::ostringstream out;
  out.precision(17);
  for (std::size_t i = 0; i < points.size(); ++i) {
    out << (i ? ", " : "") << points[i].X << " " << points[i].Y;
  }
  if (close) out << ", " << points.front().X << " " << points.front().Y;
  return out.str();
}

// WKT of one polygon given as rings of points (first ring the shell).
inline std::string WktPolygon(const std::vector<std::vector<Coordinate>>& rings) {
  std::string wkt = "POLYGON (";
  for (std::size_t i = 0; i < rings.size(); ++i) {
    wkt += (i ? ", (" : "(") + WktPoints(rings[i], true) + ")";
  }
  return wkt + ")";
}

// n + 1 points of the curve f over [0, 1].
inline std::vector<Coordinate> Sample(const std::function<Coordinate(double)>& f, int n) {
  std::vector<Coordinate> points;
  points.reserve(static_cast<std::size_t>(n) + 1);
  for (int i = 0; i <= n; ++i) points.push_back(f(static_cast<double>(i) / n));
  return points;
}

inline double ChainLength(const std::vector<Coordinate>& points) {
  double length = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    length += std::hypot(points[i].X - points[i - 1].X, points[i].Y - points[i - 1].Y);
  }
  return length;
}

// The point at `distance` along the chain.
inline Coordinate ChainPointAt(const std::vector<Coordinate>& points, double distance) {
  double walked = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const double step = std::hypot(points[i].X - points[i - 1].X, points[i].Y - points[i - 1].Y);
    if (walked + step >= distance && step > 0) {
      const double t = (distance - walked) / step;
      return Coordinate{points[i - 1].X + t * (points[i].X - points[i - 1].X),
                        points[i - 1].Y + t * (points[i].Y - points[i - 1].Y)};
    }
    walked += step;
  }
  return points.back();
}

}  // namespace geometry_test
