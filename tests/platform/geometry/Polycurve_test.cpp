// Polycurves and polylines: indexes across parts, length against GEOS, points at ratios along
// multipart lines with gaps and along arcs, densification and topological clean-up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Error.h"
#include "platform/geometry/Geometry.h"
#include "platform/spatialref/SpatialReference.h"
#include "tests/platform/geometry/GeometryTestSupport.h"

namespace {

using platform::CircularArc;
using platform::Coordinate;
using platform::Line;
using platform::Path;
using platform::Polyline;
using namespace geometry_test;

// Two straight parts with a gap of 90 between them: (0,0)-(10,0) and (100,0)-(100,10).
Polyline TwoParts() {
  // The first part is 10 long with 2 lines, and the second is 10 long with 1 line. Together they
  // have 3 segments and 5 points, and the 90-long gap between them is not part of the line.
  Polyline line;
  line.AddPath(Path::FromPoints({{0, 0}, {4, 0}, {10, 0}}));
  line.AddPath(Path::FromPoints({{100, 0}, {100, 10}}));
  return line;
}

// Segment and point indexes run on across parts: segment 2 and point 3 are the first ones of the
// second part. -1 and 3 fall just outside the 0..2 segment range.
TEST(Polyline, IndexesRunAcrossParts) {
  const Polyline line = TwoParts();
  EXPECT_EQ(line.PathCount(), 2);
  EXPECT_EQ(line.SegmentCount(), 3);
  EXPECT_EQ(line.PointCount(), 5);
  EXPECT_EQ(line.SegmentAt(2).From().X, 100);
  EXPECT_EQ(line.PointAt(3).X, 100);
  EXPECT_EQ(line.FromPoint().X(), 0);
  EXPECT_EQ(line.ToPoint().Y(), 10);
  for (std::int32_t bad : {-1, 3}) {
    try {
      line.SegmentAt(bad);
      ADD_FAILURE() << bad;
    } catch (const platform::Error& e) {
      EXPECT_EQ(e.Number(), platform::ErrorNumber::SubscriptOutOfRange);
    }
  }
  EXPECT_THROW(line.PointAt(5), platform::Error);
  EXPECT_THROW(line.PathAt(2), platform::Error);
}

// GEOS measures the same two parts as a MULTILINESTRING and gets 20, which shows the gap is not
// counted.
TEST(Polyline, LengthMatchesGeos) {
  const GeosOracle oracle("MULTILINESTRING ((0 0, 4 0, 10 0), (100 0, 100 10))");
  EXPECT_DOUBLE_EQ(TwoParts().Length(), oracle.Length());
}

// The ratio times 20 gives a distance measured over the parts only. For 0.75 that is 15, which
// lands 5 into the second part at (100, 5). Ratios below 0 or above 1 clamp to the ends, and NaN
// raises.
TEST(Polyline, PointAtRatioSkipsTheGapsBetweenParts) {
  struct Case {
    double ratio, x, y;
  };
  const Polyline line = TwoParts();  // 20 long
  for (const Case& c : std::vector<Case>{{0, 0, 0},
                                         {0.1, 2, 0},
                                         {0.5, 10, 0},
                                         {0.75, 100, 5},
                                         {1, 100, 10},
                                         {-2, 0, 0},
                                         {3, 100, 10}}) {
    const platform::Point p = line.PointAtRatio(c.ratio);
    EXPECT_NEAR(p.X(), c.x, 1e-12) << c.ratio;
    EXPECT_NEAR(p.Y(), c.y, 1e-12) << c.ratio;
  }
  EXPECT_THROW(line.PointAtRatio(std::nan("")), platform::Error);
}

TEST(Polyline, PointAtRatioFollowsArcsAndCarriesTheSpatialReference) {
  // A half circle of radius 1 (length Pi) followed by a line of length Pi.
  Polyline line;
  Path path;
  path.AddSegment(
      std::make_unique<CircularArc>(CircularArc::FromCenter({1, 0}, {0, 0}, {2, 0}, false)));
  path.AddPoint({2 + kPi, 0});
  line.AddPath(std::move(path));
  line.SetSpatialReference(platform::SpatialReference::Unknown());
  EXPECT_DOUBLE_EQ(line.Length(), 2 * kPi);
  const platform::Point top = line.PointAtRatio(0.25);
  EXPECT_NEAR(top.X(), 1, 1e-15);
  EXPECT_NEAR(top.Y(), 1, 1e-15);  // clockwise from the west end runs over the top
  const platform::Point alongLine = line.PointAtRatio(0.75);
  EXPECT_NEAR(alongLine.X(), 2 + kPi / 2, 1e-14);
  EXPECT_EQ(alongLine.SpatialReference(), line.SpatialReference());
}

// An empty polyline gives empty points and extent and a length of 0, and none of these calls
// raise.
TEST(Polyline, EmptyPolylineGivesEmptyPoints) {
  Polyline line;
  EXPECT_TRUE(line.IsEmpty());
  EXPECT_TRUE(line.PointAtRatio(0.5).IsEmpty());
  EXPECT_TRUE(line.FromPoint().IsEmpty());
  EXPECT_TRUE(line.Extent().IsEmpty());
  EXPECT_EQ(line.Length(), 0);
}

// The repeats in the first path collapse to (0,0), (1,0), (2,1). The second path holds only a
// repeated point, and the empty path has nothing, so both go. The curved path loses its
// zero-length line back to (5, 0) and keeps only the arc.
TEST(Polyline, SimplifyDropsRepeatedPointsAndEmptyPartsKeepingCurves) {
  Polyline line;
  line.AddPath(Path::FromPoints({{0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 0}, {2, 1}}));
  line.AddPath(Path::FromPoints({{5, 5}, {5, 5}}));  // nothing but a repeated point
  Path curved;
  curved.AddSegment(
      std::make_unique<CircularArc>(CircularArc::FromThreePoints({3, 0}, {4, 1}, {5, 0})));
  curved.AddPoint({5, 0});
  line.AddPath(std::move(curved));
  line.AddPath(Path());
  line.Simplify();
  ASSERT_EQ(line.PathCount(), 2);
  EXPECT_EQ(line.PathAt(0).PointCount(), 3);
  EXPECT_EQ(line.PathAt(1).SegmentCount(), 1);
  EXPECT_EQ(line.PathAt(1).SegmentAt(0).Type(), platform::GeometryType::CircularArc);
}

// A polyline with nothing to remove must come back with the same segment types and end points, in
// the same order.
TEST(Polyline, SimplifyKeepsACleanPolylineWholeAndTreatsSignedZerosAsRepeats) {
  Polyline clean;
  clean.AddPath(Path::FromPoints({{0, 0}, {1, 0}, {1, 1}, {0, 0}}));
  Path curved;
  curved.AddPoint({2, 0});
  curved.AddSegment(
      std::make_unique<CircularArc>(CircularArc::FromThreePoints({2, 0}, {3, 1}, {4, 0})));
  clean.AddPath(std::move(curved));
  Polyline simplified = clean;
  simplified.Simplify();
  ASSERT_EQ(simplified.PathCount(), 2);
  ASSERT_EQ(simplified.SegmentCount(), clean.SegmentCount());
  for (std::int32_t i = 0; i < clean.SegmentCount(); ++i) {
    EXPECT_EQ(simplified.SegmentAt(i).Type(), clean.SegmentAt(i).Type()) << i;
    EXPECT_EQ(simplified.SegmentAt(i).From().X, clean.SegmentAt(i).From().X) << i;
    EXPECT_EQ(simplified.SegmentAt(i).To().Y, clean.SegmentAt(i).To().Y) << i;
  }

  // 0 and -0 are the same point: the line between them has no length and goes.
  Polyline zeros;
  // Four lines, of which (0,0)-(-0,0) and (1,-0)-(1,0) have zero length. Two lines of length 1
  // remain.
  zeros.AddPath(Path::FromPoints({{0, 0}, {-0.0, 0}, {1, -0.0}, {1, 0}, {2, 0}}));
  zeros.Simplify();
  EXPECT_EQ(zeros.SegmentCount(), 2);
  EXPECT_EQ(zeros.Length(), 2);
}

// A 5-long line followed by a counter-clockwise quarter circle of radius 10, 5π long. Densify(0)
// must use at least 2 lines for the quarter turn, so 3 or more segments in total. Chords are
// shorter than the arc, and the end point stays exact.
TEST(Polyline, DensifyReplacesCurvesWithinTheDeviation) {
  Polyline line;
  Path path;
  path.AddPoint({-5, 0});
  path.AddPoint({0, 0});
  path.AddSegment(
      std::make_unique<CircularArc>(CircularArc::FromCenter({0, 10}, {0, 0}, {10, 10}, true)));
  line.AddPath(std::move(path));
  const double exact = line.Length();
  Polyline coarse = line, fine = line;
  coarse.Densify(0);
  fine.Densify(1e-6);
  EXPECT_TRUE(line.HasTrueCurves());
  EXPECT_FALSE(coarse.HasTrueCurves());
  EXPECT_GE(coarse.SegmentCount(), 1 + 2);  // at least 8 lines per full turn
  EXPECT_NEAR(fine.Length(), exact, 1e-5);
  EXPECT_LT(coarse.Length(), exact);
  EXPECT_EQ(coarse.ToPoint().X(), 10);
  EXPECT_EQ(coarse.ToPoint().Y(), 10);
}

// The arc through (0,0), (1,1), (2,0) lies on the unit circle about (1, 0). The extent must reach
// its top at y 1, even though the arc's stored vertices are only its end points.
TEST(Polyline, ExtentHoldsTheArcsBulge) {
  Polyline line;
  Path path;
  path.AddSegment(
      std::make_unique<CircularArc>(CircularArc::FromThreePoints({0, 0}, {1, 1}, {2, 0})));
  line.AddPath(std::move(path));
  line.AddPath(Path::FromPoints({{5, -1}, {6, -2}}));
  const platform::Envelope e = line.Extent();
  EXPECT_EQ(e.XMin(), 0);
  EXPECT_DOUBLE_EQ(e.YMax(), 1);
  EXPECT_EQ(e.YMin(), -2);
  EXPECT_EQ(e.XMax(), 6);
}

// The NaN runs through length and PointAtRatio without raising. Densify and Simplify must keep
// both parts.
TEST(Polyline, NaNCoordinatesCarryThroughWithoutFailing) {
  Polyline line;
  line.AddPath(Path::FromPoints({{0, 0}, {std::nan(""), 1}, {2, 2}}));
  Path curved;
  curved.AddSegment(std::make_unique<CircularArc>(
      CircularArc::FromCenter({std::nan(""), 0}, {5, 0}, {5, 1}, true)));
  line.AddPath(std::move(curved));
  EXPECT_TRUE(std::isnan(line.Length()));
  EXPECT_TRUE(line.PointAtRatio(0.5).IsEmpty());
  EXPECT_FALSE(line.Extent().IsEmpty());  // the finite coordinates still bound it
  line.Densify(0);
  line.Simplify();
  EXPECT_EQ(line.PathCount(), 2);
}

}  // namespace
