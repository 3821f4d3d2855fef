// Spheroidal polyline length and the point along a polyline, built on the Vincenty inverse and
// direct problems. Each segment's length comes from DistanceVincentyPoints(2), which reports
// its own failures and then counts 0; the point along the polyline is walked with the direct
// problem (PointLineVincentyPerPoint2) on the same axes, from the from point of the segment
// that holds the target.
#include "quillon/geodesy/PolylineMeasures.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/Error.h"
#include "platform/spatialref/SpatialReference.h"
#include "quillon/geodesy/Angles.h"
#include "quillon/geodesy/InputChecks.h"
#include "quillon/geodesy/Vincenty.h"
#include "quillon/host/ErrorHandling.h"

namespace quillon::MyGeometricOperations {
namespace {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;
using platform::ErrorNumber::InvalidArgument;

// The sum of the segments' geodesic lengths, added in segment order. `distance` is
// DistanceVincentyPoints or a call of DistanceVincentyPoints2 with the spheroid's axes; a
// segment it reports as failed counts 0.
template <class Distance>
double SumOfSegmentLengths(const platform::Polyline& polyline, Distance distance) {
  double sum = 0;
  const std::int32_t count = polyline.SegmentCount();
  for (std::int32_t i = 0; i < count; ++i) {
    const platform::Segment& segment = polyline.SegmentAt(i);
    const platform::Point from = segment.FromPoint();
    const platform::Point to = segment.ToPoint();
    double startAzimuth = 0, endAzimuth = 0;
    sum = sum + distance(&from, &to, startAzimuth, endAzimuth);
  }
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
  double result = 0;
  RunProcedure({"SpheroidalPolylineLength", kModule, Role::Top}, [&] {
    platform::RequireObject(polyline, "polyline");
    checks::RequireFiniteVertices(*polyline, "polyline");
    result = SumOfSegmentLengths(*polyline, DistanceVincentyPoints);
  });
  return result;
}

double SpheroidalPolylineLength2(const platform::Polyline* polyline, double a, double b) {
  double result = 0;
  RunProcedure({"SpheroidalPolylineLength2", kModule, Role::Top}, [&] {
    platform::RequireObject(polyline, "polyline");
    checks::RequireSpheroidAxes(a, b);  // Vincenty's formulae need 0 < b <= a
    checks::RequireFiniteVertices(*polyline, "polyline");
    result = SumOfSegmentLengths(
        *polyline, [a, b](const platform::Point* from, const platform::Point* to,
                          double& startAzimuth, double& endAzimuth) {
          return DistanceVincentyPoints2(from, to, startAzimuth, endAzimuth, a, b);
        });
  });
  return result;
}

std::shared_ptr<platform::Point> SpheroidalPolylineMidpoint2(const platform::Polyline* polyline,
                                                             double& position, bool isFraction,
                                                             double& totalLength, double a,
                                                             double b) {
  std::shared_ptr<platform::Point> result;
  RunProcedure({"SpheroidalPolylineMidpoint2", kModule, Role::Top}, [&] {
    platform::RequireObject(polyline, "polyline");
    checks::RequireSpheroidAxes(a, b);
    checks::RequireFiniteVertices(*polyline, "polyline");

    // 1. The segment records, in segment order.
    const std::int32_t count = polyline->SegmentCount();
    std::vector<SegmentRecord> records;
    records.reserve(static_cast<std::size_t>(count));
    double runningTotal = 0;
    for (std::int32_t i = 0; i < count; ++i) {
      const platform::Segment& segment = polyline->SegmentAt(i);
      const platform::Point from = segment.FromPoint();
      const platform::Point to = segment.ToPoint();
      double startAzimuth = 0, endAzimuth = 0;
      const double length =
          DistanceVincentyPoints2(&from, &to, startAzimuth, endAzimuth, a, b);
      runningTotal = runningTotal + length;
      records.push_back({length, runningTotal, startAzimuth, from.X(), from.Y()});
    }

    // 2. The total length, written before the search.
    totalLength = runningTotal;

    // 3. The target distance; a fraction is clamped in the caller's variable.
    double target;
    if (isFraction) {
      if (position > 1) position = 1;
      if (!(position >= 0)) position = 0;
      target = position * runningTotal;
    } else {
      if (!std::isfinite(position))
        platform::Raise(InvalidArgument,
                        "The distance along the polyline is not a finite number");
      target = position;
    }

    if (records.empty()) {
      // No segment: no record to walk from. An empty point, without a report.
      auto empty = std::make_shared<platform::Point>();
      empty->SetSpatialReference(polyline->SpatialReference());
      result = empty;
      return;
    }

    // 4. The first record whose running total is strictly greater than the target; else the
    //    last one.
    const SegmentRecord* chosen = &records.back();
    for (const SegmentRecord& record : records) {
      if (record.runningTotal > target) {
        chosen = &record;
        break;
      }
    }

    // 5. The distance along the chosen segment, from its from point.
    const double along = chosen->length - (chosen->runningTotal - target);

    // 6. The segment's from point, in the polyline's spatial reference.
    auto start = std::make_shared<platform::Point>();
    start->PutCoords(chosen->fromX, chosen->fromY);
    start->SetSpatialReference(polyline->SpatialReference());

    // 7. Walk the distance along the segment's geodesic into a second new point, on the same
    //    spheroid the lengths were measured on (the given axes), so the point lies at the
    //    target whatever spheroid the data's own coordinate system names. The point takes the
    //    geographic system of the polyline (its base when projected), or the polyline's own
    //    reference when it has no geographic system.
    auto point = std::make_shared<platform::Point>();
    double endAzimuth = 0;
    PointLineVincentyPerPoint2(start.get(), along, chosen->startAzimuth, point.get(), endAzimuth,
                               a, b);
    const platform::SpatialReferencePtr& own = polyline->SpatialReference();
    platform::SpatialReferencePtr geographic = own ? own->GeographicCoordinateSystem() : nullptr;
    point->SetSpatialReference(geographic ? geographic : own);
    result = point;
  });
  return result;
}

}  // namespace quillon::MyGeometricOperations
