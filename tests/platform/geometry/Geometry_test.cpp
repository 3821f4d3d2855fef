// The simple geometries (points, envelopes, multipoints, bags) and what all geometries share:
// emptiness, extents, deep clones and snapping to the spatial reference's grid.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Error.h"
#include "platform/geometry/Geometry.h"
#include "platform/spatialref/SpatialReference.h"

namespace {

using platform::CircularArc;
using platform::Coordinate;
using platform::Envelope;
using platform::GeometryBag;
using platform::Multipoint;
using platform::Point;
using platform::Polygon;
using platform::Ring;

// A quiet NaN. Placed in X or Y it makes points and envelopes empty, and the tests pass it to
// Include to check that it is ignored.
const double kNan = std::nan("");

// Only X and Y decide emptiness. SetEmpty clears the coordinates but keeps the spatial reference,
// which the last check shows.
TEST(GeometryPoint, IsEmptyWhenXOrYIsNaN) {
  EXPECT_TRUE(Point().IsEmpty());
  EXPECT_TRUE(Point(kNan, 1).IsEmpty());
  EXPECT_TRUE(Point(1, kNan).IsEmpty());
  EXPECT_FALSE(Point(0, 0).IsEmpty());
  Point p(3, 4);
  p.SetZ(kNan);  // Z and M never make a point empty
  EXPECT_FALSE(p.IsEmpty());
  EXPECT_TRUE(Point(kNan, 0).Extent().IsEmpty());
  const auto reference = platform::SpatialReference::Unknown();
  p.SetSpatialReference(reference);
  p.SetEmpty();
  EXPECT_TRUE(p.IsEmpty());
  EXPECT_EQ(p.SpatialReference(), reference);
}

// NaN input and empty envelopes leave the bounds alone, and the constructor sorts its corners.
// Envelope(10, 0, 4, 1) spans x 4..10 and y 0..1, so the union gives x -1..10 and y 0..7: width
// 11, height 7.
TEST(Envelope, IncludesAndUnitesIgnoringEmptyAndNaN) {
  Envelope e;
  EXPECT_TRUE(e.IsEmpty());
  EXPECT_EQ(e.Width(), 0);
  e.Include(kNan, 5);
  EXPECT_TRUE(e.IsEmpty());
  e.Include(2, 3);
  e.Include(-1, 7);
  e.Union(Envelope());
  e.Union(Envelope(10, 0, 4, 1));  // corners in any order
  EXPECT_EQ(e.XMin(), -1);
  EXPECT_EQ(e.YMin(), 0);
  EXPECT_EQ(e.XMax(), 10);
  EXPECT_EQ(e.YMax(), 7);
  EXPECT_EQ(e.Width(), 11);
  EXPECT_EQ(e.Height(), 7);
  EXPECT_TRUE(Envelope(0, kNan, 1, 1).IsEmpty());
}

// The third point is all NaN. It still counts toward PointCount, but it is empty and the extent
// leaves it out.
TEST(Multipoint, PointsCarryTheSpatialReferenceAndIndexesAreChecked) {
  Multipoint points;
  EXPECT_TRUE(points.Extent().IsEmpty());
  points.AddPoint(Coordinate{1, 2, 3});
  points.AddPoint(Point(-4, 8));
  points.AddPoint(Coordinate{kNan, kNan});
  points.SetSpatialReference(platform::SpatialReference::Unknown());
  EXPECT_EQ(points.PointCount(), 3);
  EXPECT_EQ(points.PointAt(0).Z(), 3);
  EXPECT_EQ(points.PointAt(1).SpatialReference(), points.SpatialReference());
  EXPECT_TRUE(points.PointAt(2).IsEmpty());
  const Envelope e = points.Extent();  // the empty point is skipped
  EXPECT_EQ(e.XMin(), -4);
  EXPECT_EQ(e.YMax(), 8);
  // With three points the valid indexes are 0..2, so -1 and 3 are the nearest indexes out of range
  // on each side.
  for (std::int32_t bad : {-1, 3}) {
    try {
      points.PointAt(bad);
      ADD_FAILURE() << bad;
    } catch (const platform::Error& error) {
      EXPECT_EQ(error.Number(), platform::ErrorNumber::SubscriptOutOfRange);
    }
  }
}

// The circle has centre (10, 10) and radius 2, so it spans x 8..12, and the bag's extent is x
// 1..12. Shifting the clone by 100 gives 101..112 while the original stays put, which shows the
// clone is deep.
TEST(GeometryBag, CopiesDeeplyAndUnitesExtents) {
  GeometryBag bag;
  bag.AddGeometry(std::make_shared<Point>(1, 1));
  Polygon polygon;
  Ring ring;
  ring.AddSegment(std::make_unique<CircularArc>(CircularArc::Circle({10, 10}, 2, false)));
  polygon.AddRing(ring);
  bag.AddGeometry(polygon.Clone());
  EXPECT_THROW(bag.AddGeometry(nullptr), platform::Error);
  EXPECT_THROW(bag.GeometryAt(2), platform::Error);
  const Envelope e = bag.Extent();
  EXPECT_EQ(e.XMin(), 1);
  EXPECT_EQ(e.XMax(), 12);
  const auto copy = std::static_pointer_cast<GeometryBag>(bag.Clone());
  copy->TransformCoordinates([](Coordinate& c) { c.X += 100; });
  EXPECT_EQ(bag.Extent().XMin(), 1);
  EXPECT_EQ(copy->Extent().XMin(), 101);
  EXPECT_EQ(copy->Extent().XMax(), 112);
}

// Whether v lies on the grid origin + k * resolution (to rounding).
bool OnGrid(double v, double origin, double resolution) {
  const double k = (v - origin) / resolution;
  return std::abs(k - std::round(k)) < 1e-6;
}

// An arc plus a line, closed. After snapping, every vertex and the arc's centre must lie on the
// reference's grid, the ring must stay closed, and the area may move by no more than 1e-2.
TEST(GeometrySnap, RoundsEveryDefiningCoordinateAndKeepsRingsClosed) {
  const auto reference = platform::SpatialReference::Unknown();
  const double resolution = reference->XYResolution();
  const double ox = reference->FalseOriginX(), oy = reference->FalseOriginY();
  Ring ring;
  ring.AddSegment(std::make_unique<CircularArc>(CircularArc::FromThreePoints(
      {0.123456789, 0.000012345}, {5.55555555, 5.00004444}, {10.98765432, 0.00001111})));
  ring.AddPoint({5.123412341234, -7.77777777});
  ring.Close();
  Polygon polygon;
  polygon.AddRing(ring);
  polygon.SetSpatialReference(reference);
  const double areaBefore = polygon.Area();
  polygon.SnapToSpatialReference();
  const Ring& snapped = polygon.RingAt(0);
  EXPECT_TRUE(snapped.IsClosed());
  for (const Coordinate& c : snapped.Vertices()) {
    EXPECT_TRUE(OnGrid(c.X, ox, resolution)) << c.X;
    EXPECT_TRUE(OnGrid(c.Y, oy, resolution)) << c.Y;
  }
  const auto& arc = static_cast<const CircularArc&>(snapped.SegmentAt(0));
  EXPECT_TRUE(OnGrid(arc.Center().X, ox, resolution));
  EXPECT_NEAR(polygon.Area(), areaBefore, 1e-2);

  Point free(0.123456789, 0.987654321);
  // SnapToSpatialReference needs a spatial reference; without one, X keeps its exact unsnapped
  // value.
  free.SnapToSpatialReference();  // no spatial reference: nothing happens
  EXPECT_EQ(free.X(), 0.123456789);
}

}  // namespace
