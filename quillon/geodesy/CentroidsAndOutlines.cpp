// Multipoint centroids and polygon outlines. The geocentric centroid converts every point with
// SpheroidalLatLongToCart, averages the three sums and converts the mean back with
// SpheroidalCartToLatLong; the planar centroid averages X and Y; the outline copies the rings
// of each connected component into paths.
#include "quillon/geodesy/CentroidsAndOutlines.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Error.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/geodesy/Angles.h"
#include "quillon/geodesy/Coordinates.h"
#include "quillon/geodesy/InputChecks.h"

namespace quillon::MyGeometricOperations {
namespace {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;
using platform::ErrorNumber::DivisionByZero;
using platform::ErrorNumber::InvalidArgument;

// Relative distance (a fraction of the semi-major axis) within which the geocentric mean counts
// as the spheroid's centre.
constexpr double kCentreTolerance = 1e-9;

void RequireFiniteCoordinates(const platform::Multipoint& multipoint) {
  const std::vector<platform::Coordinate>& points = multipoint.Coordinates();
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (!std::isfinite(points[i].X) || !std::isfinite(points[i].Y))
      platform::Raise(InvalidArgument,
                      "The multipoint has a point with a NaN or infinite coordinate (point " +
                          std::to_string(i) + ")");
  }
}

[[noreturn]] void RaiseEmptyMultipoint() {
  platform::Raise(DivisionByZero, "The multipoint has no points: its mean is 0 divided by 0");
}

// A new path holding copies of the ring's segments, in order.
platform::Path PathFromRing(const platform::Ring& ring) {
  platform::Path path;
  for (std::int32_t i = 0; i < ring.SegmentCount(); ++i)
    path.AddSegment(ring.SegmentAt(i).CloneSegment());
  return path;
}

}  // namespace

std::shared_ptr<platform::Point> MultipointCentroidSpheroid(const platform::Multipoint* multipoint,
                                                            double a, double b, double h) {
  return RunProcedure({"MultipointCentroidSpheroid", kModule, Role::Top}, nullptr, [&] {
    platform::RequireObject(multipoint, "multipoint");
    checks::RequirePositiveAxes(a, b);
    if (!std::isfinite(h))
      platform::Raise(InvalidArgument, "The height above the spheroid is not a finite number");
    RequireFiniteCoordinates(*multipoint);

    const std::int32_t n = multipoint->PointCount();
    double sumX = 0, sumY = 0, sumZ = 0;
    for (std::int32_t i = 0; i < n; ++i) {
      const platform::Coordinate& c = multipoint->Coordinates()[static_cast<std::size_t>(i)];
      double x = 0, y = 0, z = 0;
      SpheroidalLatLongToCart(c.X, c.Y, x, y, z, a, b, h);
      sumX = sumX + x;
      sumY = sumY + y;
      sumZ = sumZ + z;
    }
    if (n == 0) RaiseEmptyMultipoint();
    const double count = static_cast<double>(n);
    const double meanX = platform::RequireFinite(sumX / count, "the mean X");
    const double meanY = platform::RequireFinite(sumY / count, "the mean Y");
    const double meanZ = platform::RequireFinite(sumZ / count, "the mean Z");
    // A mean at (or within a billionth of the semi-major axis of) the spheroid's centre has no
    // direction, so no longitude or latitude: two antipodal points, or points spread evenly
    // around the body.
    if (std::hypot(meanX, meanY, meanZ) <= kCentreTolerance * a)
      platform::Raise(InvalidArgument,
                      "The mean geocentric position of the points lies at the centre of the "
                      "spheroid, so the centroid has no direction (the points balance each other, "
                      "as two antipodal points do)");

    double longitude = 0, latitude = 0;
    SpheroidalCartToLatLong(longitude, latitude, meanX, meanY, meanZ, a, b);
    // Deep inside, close to the centre near the equatorial plane (closer to the polar axis than
    // the meridian's evolute, at most e^2 * a), Bowring's single pass gives no latitude in
    // -90..90: the points nearly balance each other and have no geodetic centroid.
    if (!(latitude >= -90 && latitude <= 90))
      platform::Raise(InvalidArgument,
                      "The mean geocentric position of the points lies so close to the centre "
                      "of the spheroid that it has no geodetic latitude (the points nearly "
                      "balance each other, as nearly antipodal points do)");

    auto point = std::make_shared<platform::Point>();
    point->PutCoords(longitude, latitude);
    return point;
  });
}

std::shared_ptr<platform::Point> MultipointCentroid(const platform::Multipoint* multipoint) {
  std::shared_ptr<platform::Point> result;
  RunProcedure({"MultipointCentroid", kModule, Role::Top}, [&] {
    platform::RequireObject(multipoint, "multipoint");
    RequireFiniteCoordinates(*multipoint);

    double sumX = 0, sumY = 0;
    for (const platform::Coordinate& c : multipoint->Coordinates()) {
      sumX = sumX + c.X;
      sumY = sumY + c.Y;
    }
    result = std::make_shared<platform::Point>();
    const std::int32_t n = multipoint->PointCount();
    if (n == 0) RaiseEmptyMultipoint();
    const double count = static_cast<double>(n);
    result->PutCoords(platform::RequireFinite(sumX / count, "the mean X"),
                      platform::RequireFinite(sumY / count, "the mean Y"));
    result->SetSpatialReference(multipoint->SpatialReference());
  });
  return result;
}

std::shared_ptr<platform::Polyline> PolygonToPolyline(const platform::Polygon* polygon) {
  return RunProcedure({"PolygonToPolyline", kModule, Role::Top}, nullptr, [&] {
    platform::RequireObject(polygon, "polygon");
    checks::RequireFiniteVertices(*polygon, "polygon");

    const platform::SpatialReferencePtr spatialReference = polygon->SpatialReference();
    auto polyline = std::make_shared<platform::Polyline>();

    const std::vector<std::shared_ptr<platform::Polygon>> components =
        polygon->ConnectedComponents();
    if (components.empty())
      platform::Raise(InvalidArgument,
                      "The polygon has no exterior ring, so it has no connected component");

    for (const std::shared_ptr<platform::Polygon>& component : components) {
      component->Simplify();
      const std::vector<std::int32_t> exteriors = component->ExteriorRingIndices();
      if (exteriors.empty())
        platform::Raise(InvalidArgument,
                        "A connected component of the polygon has no exterior ring after "
                        "simplification");
      // Clean-up may split one ring into several exterior rings (a ring that touches itself at a
      // vertex becomes one ring per lobe): every one of them, with its holes, is outline.
      for (const std::int32_t exterior : exteriors) {
        polyline->AddPath(PathFromRing(component->RingAt(exterior)));
        for (std::int32_t interior : component->InteriorRingIndices(exterior))
          polyline->AddPath(PathFromRing(component->RingAt(interior)));
      }
    }

    polyline->Simplify();
    polyline->SetSpatialReference(spatialReference);
    return polyline;
  });
}

}  // namespace quillon::MyGeometricOperations
