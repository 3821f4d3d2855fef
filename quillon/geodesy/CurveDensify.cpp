// Densification of true curves into straight lines for CurveToPolygon and CurveToPolyline.
// Both walk the input's parts in order, copy straight segments and replace each true curve by
// n lines between the points at the fractions k * (1 / n), k = 1..n, of its length, where n is
// the curve's share of the requested count (floor(curve length / total length * requested)),
// at least 8. Both are top procedures: a failure goes to the error reporter and gives null.
#include "quillon/geodesy/CurveDensify.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/Error.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/geodesy/InputChecks.h"

namespace quillon::MyGeometricOperations {
namespace {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;
using platform::GeometryPtr;
using platform::GeometryType;

constexpr std::int64_t kMinimumLines = 8;

// Raises unless the geometry is a polygon or a polyline; returns it as a polycurve.
const platform::Polycurve& RequirePolycurve(const platform::GeometryPtr& geometry) {
  platform::RequireObject(geometry, "geometry");
  const GeometryType type = geometry->Type();
  if (type != GeometryType::Polygon && type != GeometryType::Polyline)
    platform::Raise(platform::ErrorNumber::TypeMismatch,
                    "The geometry is neither a polygon nor a polyline (geometry type " +
                        std::to_string(static_cast<std::int32_t>(type)) + ")");
  const auto& polycurve = static_cast<const platform::Polycurve&>(*geometry);
  checks::RequireFiniteVertices(polycurve, "geometry");
  return polycurve;
}

// Appends the source part's segments to out, true curves replaced by lines. Returns whether a
// curve was replaced.
bool DensifyPart(const platform::Path& source, platform::Path& out, double totalLength,
                 std::int32_t requested) {
  bool replaced = false;
  for (std::int32_t i = 0; i < source.SegmentCount(); ++i) {
    const platform::Segment& segment = source.SegmentAt(i);
    if (segment.Type() == GeometryType::Line) {
      out.AddSegment(segment.CloneSegment());
      continue;
    }
    const double share = segment.Length() / totalLength;
    if (!std::isfinite(share))
      platform::Raise(platform::ErrorNumber::DivisionByZero,
                      "Division by zero: the geometry has a true curve but its total length is "
                      "0, so the curve's share of the point count is 0 divided by 0");
    const double lines = std::floor(share * static_cast<double>(requested));
    const std::int64_t n = lines < static_cast<double>(kMinimumLines)
                               ? kMinimumLines
                               : static_cast<std::int64_t>(lines);
    platform::Coordinate previous = segment.From();
    for (const platform::Coordinate& next :
         segment.PointsAtEqualRatios(static_cast<std::int32_t>(n))) {
      out.AddSegment(std::make_unique<platform::Line>(previous, next));
      previous = next;
    }
    replaced = true;
  }
  return replaced;
}

constexpr const char* kModule = "MyGeometricOperations";

}  // namespace

platform::GeometryPtr CurveToPolygon(const platform::GeometryPtr& geometry,
                                     std::int32_t requested) {
  return RunProcedure({"CurveToPolygon", kModule, Role::Top}, nullptr, [&]() -> GeometryPtr {
    const platform::Polycurve& input = RequirePolycurve(geometry);
    const bool inputIsPolyline = input.Type() == GeometryType::Polyline;
    const platform::SpatialReferencePtr spatialReference = input.SpatialReference();
    const double totalLength = input.Length();
    auto polygon = std::make_shared<platform::Polygon>();
    bool replaced = false;

    for (std::int32_t part = 0; part < input.PartCount(); ++part) {
      const platform::Path& path = input.PartAt(part);
      platform::Ring closed;
      const platform::Path* source = &path;
      if (inputIsPolyline) {
        for (std::int32_t i = 0; i < path.SegmentCount(); ++i)
          closed.AddSegment(path.SegmentAt(i).CloneSegment());
        closed.Close();
        source = &closed;
      }
      platform::Ring ring;
      if (DensifyPart(*source, ring, totalLength, requested)) replaced = true;
      polygon->AddRing(std::move(ring));
    }

    if (inputIsPolyline || replaced) {
      polygon->Simplify();
      polygon->SetSpatialReference(spatialReference);
      return polygon;
    }
    return geometry;
  });
}

platform::GeometryPtr CurveToPolyline(const platform::GeometryPtr& geometry,
                                      std::int32_t requested) {
  return RunProcedure({"CurveToPolyline", kModule, Role::Top}, nullptr, [&]() -> GeometryPtr {
    const platform::Polycurve& input = RequirePolycurve(geometry);
    const bool inputIsPolygon = input.Type() == GeometryType::Polygon;
    const platform::SpatialReferencePtr spatialReference = input.SpatialReference();
    const double totalLength = input.Length();
    auto polyline = std::make_shared<platform::Polyline>();
    bool replaced = false;

    for (std::int32_t part = 0; part < input.PartCount(); ++part) {
      platform::Path path;
      if (DensifyPart(input.PartAt(part), path, totalLength, requested)) replaced = true;
      polyline->AddPath(std::move(path));
    }

    if (inputIsPolygon || replaced) {
      polyline->Simplify();
      polyline->SetSpatialReference(spatialReference);
      return polyline;
    }
    return geometry;
  });
}

}  // namespace quillon::MyGeometricOperations
