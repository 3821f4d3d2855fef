// Test support: independent oracles for measures of shapes, none of them code of this project:
// PROJ's C API for projected points, GEOS for planar measures, GeographicLib for geodesics and
// geocentric means, and a spherical excess of our own (Eriksson's triangle formula on unit
// vectors) for spherical areas; and WKT texts of vertex lists, to hand shapes to them and to
// fixtures.
//
// Points are (longitude, latitude) in degrees, or (x, y) for planar ones; a and b are the
// semi-axes of the spheroid in metres.
#pragma once

#include <geos_c.h>
#include <proj.h>
#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>

#include <array>
#include <cmath>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillon::test {

using LonLat = std::array<double, 2>;

// (x, y) from one coordinate system to another with PROJ (longitude first for geographic ones).
inline std::array<double, 2> ProjTransform(const std::string& from, const std::string& to, double x,
                                           double y) {
  PJ_CONTEXT* context = proj_context_create();
  PJ* raw = proj_create_crs_to_crs(context, from.c_str(), to.c_str(), nullptr);
  PJ* operation = raw ? proj_normalize_for_visualization(context, raw) : nullptr;
  if (raw) proj_destroy(raw);
  if (!operation) {
    proj_context_destroy(context);
    throw std::runtime_error("PROJ cannot go from " + from + " to " + to);
  }
  const PJ_COORD out = proj_trans(operation, PJ_FWD, proj_coord(x, y, 0, 0));
  proj_destroy(operation);
  proj_context_destroy(context);
  return {out.xy.x, out.xy.y};
}

// GEOS's view of a WKT geometry: area, length, centroid and the point at half the length.
struct GeosMeasures {
  double area = 0, length = 0;
  std::array<double, 2> centroid{}, middle{};
};
inline GeosMeasures MeasureWithGeos(const std::string& wkt) {
  GEOSContextHandle_t context = GEOS_init_r();
  GEOSWKTReader* reader = GEOSWKTReader_create_r(context);
  GEOSGeometry* geometry = GEOSWKTReader_read_r(context, reader, wkt.c_str());
  if (geometry == nullptr) throw std::runtime_error("GEOS cannot read " + wkt);
  GeosMeasures measures;
  GEOSArea_r(context, geometry, &measures.area);
  GEOSLength_r(context, geometry, &measures.length);
  if (GEOSGeometry* centroid = GEOSGetCentroid_r(context, geometry)) {
    GEOSGeomGetX_r(context, centroid, &measures.centroid[0]);
    GEOSGeomGetY_r(context, centroid, &measures.centroid[1]);
    GEOSGeom_destroy_r(context, centroid);
  }
  const int type = GEOSGeomTypeId_r(context, geometry);
  if (type == GEOS_LINESTRING || type == GEOS_MULTILINESTRING) {
    if (GEOSGeometry* middle = GEOSInterpolateNormalized_r(context, geometry, 0.5)) {
      GEOSGeomGetX_r(context, middle, &measures.middle[0]);
      GEOSGeomGetY_r(context, middle, &measures.middle[1]);
      GEOSGeom_destroy_r(context, middle);
    }
  }
  GEOSGeom_destroy_r(context, geometry);
  GEOSWKTReader_destroy_r(context, reader);
  GEOS_finish_r(context);
  return measures;
}

inline GeographicLib::Geodesic Spheroid(double a, double b) {
  return GeographicLib::Geodesic(a, (a - b) / a);
}

// Azimuth in degrees brought into 0 <= az < 360.
inline double Positive(double azimuth) { return azimuth < 0 ? azimuth + 360 : azimuth; }

// A polyline's parts, each a chain of (longitude, latitude) vertices.
using Parts = std::vector<std::vector<LonLat>>;

// The geodesic length of the parts (each pair of vertices a segment, gaps not measured) on (a, b).
inline double GeodesicLength(const Parts& parts, double a, double b) {
  const auto geodesic = Spheroid(a, b);
  double sum = 0;
  for (const auto& chain : parts) {
    for (std::size_t i = 1; i < chain.size(); ++i) {
      double s12 = 0;
      geodesic.Inverse(chain[i - 1][1], chain[i - 1][0], chain[i][1], chain[i][0], s12);
      sum += s12;
    }
  }
  return sum;
}

// The point at half the geodesic length of the parts, walked segment by segment in order.
inline LonLat GeodesicMidpoint(const Parts& parts, double a, double b) {
  const auto geodesic = Spheroid(a, b);
  const double target = GeodesicLength(parts, a, b) / 2;
  double before = 0;
  for (const auto& chain : parts) {
    for (std::size_t i = 1; i < chain.size(); ++i) {
      double s12 = 0, azi1 = 0, azi2 = 0;
      geodesic.Inverse(chain[i - 1][1], chain[i - 1][0], chain[i][1], chain[i][0], s12, azi1, azi2);
      if (before + s12 > target) {
        double lat = 0, lon = 0;
        geodesic.Direct(chain[i - 1][1], chain[i - 1][0], azi1, target - before, lat, lon);
        return {lon, lat};
      }
      before += s12;
    }
  }
  return parts.back().back();
}

// The azimuths (0 to 360) at both ends of the geodesic from `from` to `to`, the second in the
// direction of travel.
inline std::array<double, 2> GeodesicAzimuths(const LonLat& from, const LonLat& to, double a,
                                              double b) {
  double s12 = 0, azi1 = 0, azi2 = 0;
  Spheroid(a, b).Inverse(from[1], from[0], to[1], to[0], s12, azi1, azi2);
  return {Positive(azi1), Positive(azi2)};
}

// The perimeter of a closed ring (first vertex not repeated) on (a, b), by GeographicLib.
inline double GeodesicPerimeter(const std::vector<LonLat>& ring, double a, double b) {
  const auto geodesic = Spheroid(a, b);
  GeographicLib::PolygonArea polygon(geodesic, false);
  for (const LonLat& p : ring) polygon.AddPoint(p[1], p[0]);
  double perimeter = 0, area = 0;
  polygon.Compute(false, true, perimeter, area);
  return perimeter;
}

// The signed area of a ring (first vertex not repeated) on the sphere of radius
// (a * a * b)^(1/3): the spherical excess of a fan of triangles from the first vertex, each by
// tan(E / 2) = a.(b x c) / (1 + a.b + b.c + c.a); clockwise (as seen from outside) positive.
inline double SphericalRingArea(const std::vector<LonLat>& ring, double a, double b) {
  const double radius = std::cbrt(a * a * b);
  const auto unit = [](const LonLat& p) {
    const double lon = p[0] * std::numbers::pi / 180, lat = p[1] * std::numbers::pi / 180;
    return std::array<double, 3>{std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon),
                                 std::sin(lat)};
  };
  const auto dot = [](const std::array<double, 3>& u, const std::array<double, 3>& v) {
    return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
  };
  double excess = 0;
  const auto p0 = unit(ring[0]);
  for (std::size_t i = 1; i + 1 < ring.size(); ++i) {
    const auto p1 = unit(ring[i]);
    const auto p2 = unit(ring[i + 1]);
    const std::array<double, 3> cross{p1[1] * p2[2] - p1[2] * p2[1], p1[2] * p2[0] - p1[0] * p2[2],
                                      p1[0] * p2[1] - p1[1] * p2[0]};
    const double numerator = dot(p0, cross);
    const double denominator = 1 + dot(p0, p1) + dot(p1, p2) + dot(p2, p0);
    excess += 2 * std::atan2(numerator, denominator);
  }
  return -excess * radius * radius;
}

// Planetocentric latitude to planetographic and back on (a, b), degrees.
inline double ToGraphic(double latitude, double a, double b) {
  return std::atan((a / b) * (a / b) * std::tan(latitude * std::numbers::pi / 180)) * 180 /
         std::numbers::pi;
}
inline double ToCentric(double latitude, double a, double b) {
  return std::atan(std::tan(latitude * std::numbers::pi / 180) / ((a / b) * (a / b))) * 180 /
         std::numbers::pi;
}

// The geocentric mean of the points on (a, b) at height h, taken back to longitude, latitude
// with GeographicLib's exact reverse.
inline LonLat GeocentricCentroid(const std::vector<LonLat>& points, double a, double b,
                                 double h = 0) {
  const GeographicLib::Geocentric body(a, (a - b) / a);
  double sx = 0, sy = 0, sz = 0;
  for (const LonLat& p : points) {
    double x = 0, y = 0, z = 0;
    body.Forward(p[1], p[0], h, x, y, z);
    sx += x;
    sy += y;
    sz += z;
  }
  const double n = static_cast<double>(points.size());
  double lat = 0, lon = 0, height = 0;
  body.Reverse(sx / n, sy / n, sz / n, lat, lon, height);
  return {lon, lat};
}

// WKT texts from vertex lists (17 significant digits, so the stored doubles are the given ones).
inline std::string CoordinatesWkt(const std::vector<LonLat>& points, bool parenthesised = false) {
  std::ostringstream wkt;
  wkt.precision(17);
  for (std::size_t i = 0; i < points.size(); ++i) {
    wkt << (i ? ", " : "") << (parenthesised ? "(" : "") << points[i][0] << " " << points[i][1]
        << (parenthesised ? ")" : "");
  }
  return wkt.str();
}
inline std::string MultipointWkt(const std::vector<LonLat>& points) {
  return "MULTIPOINT (" + CoordinatesWkt(points, true) + ")";
}
inline std::string LineWkt(const Parts& parts) {
  if (parts.size() == 1) return "LINESTRING (" + CoordinatesWkt(parts[0]) + ")";
  std::string wkt = "MULTILINESTRING (";
  for (std::size_t i = 0; i < parts.size(); ++i)
    wkt += std::string(i ? ", " : "") + "(" + CoordinatesWkt(parts[i]) + ")";
  return wkt + ")";
}
// Rings given closed (last vertex equal to the first), in the order and orientation given.
inline std::string PolygonWkt(const Parts& rings) {
  std::string wkt = "POLYGON (";
  for (std::size_t i = 0; i < rings.size(); ++i)
    wkt += std::string(i ? ", " : "") + "(" + CoordinatesWkt(rings[i]) + ")";
  return wkt + ")";
}

}  // namespace quillon::test
