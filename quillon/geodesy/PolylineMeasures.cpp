// Spheroidal polyline length and the point along a polyline, built on the Vincenty inverse and
// direct problems. Each segment's length is what DistanceVincentyPoints(2) gives for its end
// points; the point along the polyline is walked with the direct problem
// (PointLineVincentyPerPoint2) on the same axes, from the from point of the segment that holds
// the target.
//
// The segments are measured by the library's inverse iteration without reporting machinery
// (kernels::InverseChain: the same bits as the public operation's own fast path, with the
// reduced latitude of a shared vertex computed once, and no point objects). Only a segment
// that chain gives up on (no convergence, a non-finite value) is measured by the public
// operation, which falls back or reports its failure and counts 0, as a direct call would. The
// one outer procedure reports everything else (missing polyline, bad axes, bad vertices).
#include "quillon/geodesy/PolylineMeasures.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/Error.h"
#include "platform/spatialref/SpatialReference.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/geodesy/Angles.h"
#include "quillon/geodesy/InputChecks.h"
#include "quillon/geodesy/Vincenty.h"
#include "quillon/geodesy/VincentyKernels.h"

namespace quillon::MyGeometricOperations {
namespace {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;
using platform::ErrorNumber::InvalidArgument;

// Calls visit(from, to) for every segment in segment order over all parts (a true curve by its
// end points).
template <class Visit>
void ForEachSegment(const platform::Polycurve& polycurve, Visit visit) {
  const std::int32_t parts = polycurve.PartCount();
  for (std::int32_t p = 0; p < parts; ++p) {
    const platform::Path& path = polycurve.PartAt(p);
    const std::int32_t count = path.SegmentCount();
    for (std::int32_t j = 0; j < count; ++j) {
      const platform::Segment& segment = path.SegmentAt(j);
      visit(segment.From(), segment.To());
    }
  }
}

// The sum of the segments' geodesic lengths on (a, b) with flattening f, added in segment
// order. `reported` measures a pair the chain gave up on: DistanceVincentyNumbers or a call of
// DistanceVincentyNumbers2 with the spheroid's axes, which reports a failed segment and gives
// 0 for it.
template <class Reported>
double SumOfSegmentLengths(const platform::Polyline& polyline, double a, double b, double f,
                           Reported reported) {
  kernels::InverseChain chain(a, b, f);
  double sum = 0;
  ForEachSegment(polyline, [&](const platform::Coordinate& from, const platform::Coordinate& to) {
    double length = 0;
    if (!chain.Length(from.X, from.Y, to.X, to.Y, length)) {
      double startAzimuth = 0, endAzimuth = 0;
      length = reported(from.X, from.Y, to.X, to.Y, startAzimuth, endAzimuth);
    }
    sum = sum + length;
  });
  return sum;
}

// One segment's record: its geodesic length, the running total up to and including it, the
// start azimuth at its from point and the from point's longitude and latitude.
struct SegmentRecord {
  double length;
  double runningTotal;
  double startAzimuth;
  double fromX;
  double fromY;
};

}  // namespace

double SpheroidalPolylineLength(const platform::Polyline* polyline) {
  return RunProcedure({"SpheroidalPolylineLength", kModule, Role::Top}, 0.0, [&] {
    platform::RequireObject(polyline, "polyline");
    checks::RequireFiniteVertices(*polyline, "polyline");
    return SumOfSegmentLengths(*polyline, Wgs84SemiMajorAxis, Wgs84SemiMinorAxis,
                               1 / Wgs84InverseFlattening, DistanceVincentyNumbers);
  });
}

double SpheroidalPolylineLength2(const platform::Polyline* polyline, double a, double b) {
  return RunProcedure({"SpheroidalPolylineLength2", kModule, Role::Top}, 0.0, [&] {
    platform::RequireObject(polyline, "polyline");
    checks::RequireSpheroidAxes(a, b);  // Vincenty's formulae need 0 < b <= a
    checks::RequireFiniteVertices(*polyline, "polyline");
    return SumOfSegmentLengths(*polyline, a, b, (a - b) / a,
                               [a, b](double longitude1, double latitude1, double longitude2,
                                      double latitude2, double& startAzimuth, double& endAzimuth) {
                                 return DistanceVincentyNumbers2(longitude1, latitude1, longitude2,
                                                                 latitude2, startAzimuth,
                                                                 endAzimuth, a, b);
                               });
  });
}

std::shared_ptr<platform::Point> SpheroidalPolylineMidpoint2(const platform::Polyline* polyline,
                                                             double& position, bool isFraction,
                                                             double& totalLength, double a,
                                                             double b) {
  return RunProcedure({"SpheroidalPolylineMidpoint2", kModule, Role::Top}, nullptr, [&] {
    platform::RequireObject(polyline, "polyline");
    checks::RequireSpheroidAxes(a, b);
    checks::RequireFiniteVertices(*polyline, "polyline");

    // The segment records, in segment order.
    const std::int32_t count = polyline->SegmentCount();
    std::vector<SegmentRecord> records;
    records.reserve(static_cast<std::size_t>(count));
    kernels::InverseChain chain(a, b, (a - b) / a);
    double runningTotal = 0;
    ForEachSegment(
        *polyline, [&](const platform::Coordinate& from, const platform::Coordinate& to) {
          kernels::InverseResult solved;
          if (!chain.Inverse(from.X, from.Y, to.X, to.Y, solved)) {
            solved.distance = DistanceVincentyNumbers2(
                from.X, from.Y, to.X, to.Y, solved.startAzimuth, solved.endAzimuth, a, b);
          }
          runningTotal = runningTotal + solved.distance;
          records.push_back({solved.distance, runningTotal, solved.startAzimuth, from.X, from.Y});
        });

    // The total length, written before the search.
    totalLength = runningTotal;

    // The target distance; a fraction is clamped in the caller's variable.
    double target;
    if (isFraction) {
      if (position > 1) position = 1;
      if (!(position >= 0)) position = 0;
      target = position * runningTotal;
    } else {
      if (!std::isfinite(position))
        platform::Raise(InvalidArgument, "The distance along the polyline is not a finite number");
      target = position;
    }

    if (records.empty()) {
      // No segment: no record to walk from. An empty point, without a report.
      auto empty = std::make_shared<platform::Point>();
      empty->SetSpatialReference(polyline->SpatialReference());
      return empty;
    }

    // The first record whose running total is strictly greater than the target; else the last
    // one.
    const SegmentRecord* chosen = &records.back();
    for (const SegmentRecord& record : records) {
      if (record.runningTotal > target) {
        chosen = &record;
        break;
      }
    }

    // The distance along the chosen segment, from its from point.
    const double along = chosen->length - (chosen->runningTotal - target);

    // The segment's from point, in the polyline's spatial reference.
    auto start = std::make_shared<platform::Point>();
    start->PutCoords(chosen->fromX, chosen->fromY);
    start->SetSpatialReference(polyline->SpatialReference());

    // Walk the distance along the segment's geodesic into a second new point, on the same
    // spheroid the lengths were measured on (the given axes), so the point lies at the target
    // whatever spheroid the data's own coordinate system names. The point takes the geographic
    // system of the polyline (its base when projected), or the polyline's own reference when it
    // has no geographic system.
    auto point = std::make_shared<platform::Point>();
    double endAzimuth = 0;
    PointLineVincentyPerPoint2(start.get(), along, chosen->startAzimuth, point.get(), endAzimuth, a,
                               b);
    const platform::SpatialReferencePtr& own = polyline->SpatialReference();
    platform::SpatialReferencePtr geographic = own ? own->GeographicCoordinateSystem() : nullptr;
    point->SetSpatialReference(geographic ? geographic : own);
    return point;
  });
}

}  // namespace quillon::MyGeometricOperations
