// Tests of the spheroidal polygon perimeter.
//
// The reference is the pair it stands for: PolygonToPolyline, then SpheroidalPolylineLength2 on
// the outline when there is one. Every case must give the same bits, the same "outlined" answer
// and the same failure reports, whichever way the polygon is measured. GeographicLib's geodesic
// inverse summed per segment (1 mm) checks the lengths of the polygons measured straight from
// their rings.
#include "quillon/geodesy/PolygonPerimeter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <GeographicLib/Geodesic.hpp>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "platform/geometry/ExactRingChecks.h"
#include "platform/geometry/Geometry.h"
#include "platform/spatialref/SpatialReference.h"
#include "quillon/geodesy/CentroidsAndOutlines.h"
#include "quillon/geodesy/PolylineMeasures.h"
#include "quillon/geodesy/VincentyKernels.h"
#include "support/GeometryBuilders.h"
#include "support/RecordingReports.h"

namespace {

using namespace quillon::MyGeometricOperations;
using platform::Coordinate;
using platform::Polygon;
using platform::Ring;
using quillon::test::MakeRing;
using quillon::test::XYs;
using ::testing::HasSubstr;

constexpr double kA = 6378137.0;
constexpr double kB = 6356752.31424518;
constexpr double kMarsA = 3396190.0;
constexpr double kMarsB = 3376200.0;
constexpr double kPi = 3.14159265358979323846;

class PolygonPerimeter : public quillon::test::RecordingReportsTest {
 protected:
  // What a measurement gave: its value's bits, whether it was outlined, and its reports.
  struct Outcome {
    std::uint64_t bits = 0;
    double value = 0;
    bool outlined = false;
    std::vector<std::string> reports;
  };

  // The two operations the perimeter stands for, as Calculate Geometry called them.
  Outcome Reference(const Polygon* polygon, double a, double b) {
    dialog_->Clear();
    Outcome outcome;
    const std::shared_ptr<platform::Polyline> outline = PolygonToPolyline(polygon);
    outcome.outlined = outline != nullptr;
    if (outline) outcome.value = SpheroidalPolylineLength2(outline.get(), a, b);
    outcome.bits = std::bit_cast<std::uint64_t>(outcome.value);
    outcome.reports = Reports();
    return outcome;
  }

  // initiallyOutlined: what `outlined` holds before the call, which must overwrite it.
  Outcome Perimeter(const Polygon* polygon, double a, double b, bool initiallyOutlined = false) {
    dialog_->Clear();
    Outcome outcome;
    outcome.outlined = initiallyOutlined;
    outcome.value = SpheroidalPolygonPerimeter2(polygon, a, b, outcome.outlined);
    outcome.bits = std::bit_cast<std::uint64_t>(outcome.value);
    outcome.reports = Reports();
    return outcome;
  }

  void ExpectSameAsReference(const Polygon* polygon, double a, double b) {
    const Outcome expected = Reference(polygon, a, b);
    const Outcome actual = Perimeter(polygon, a, b, !expected.outlined);
    EXPECT_EQ(actual.bits, expected.bits) << actual.value << " != " << expected.value;
    EXPECT_EQ(actual.outlined, expected.outlined);
    EXPECT_EQ(actual.reports, expected.reports);
  }
};

// A clockwise blob of n vertices around (cx, cy) with a mean radius in degrees; wobble gives
// its irregularity. counterClockwise reverses it (a hole).
XYs Blob(double cx, double cy, double radius, int n, bool counterClockwise = false,
         double wobble = 0.1) {
  XYs points;
  for (int k = 0; k < n; ++k) {
    const double t = -2 * kPi * k / n;
    const double r = radius * (1 + wobble * std::sin(3 * t + 0.4) + 0.5 * wobble * std::cos(5 * t));
    points.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
  }
  if (counterClockwise) std::reverse(points.begin(), points.end());
  return points;
}

std::shared_ptr<Polygon> PolygonOf(const std::vector<XYs>& rings) {
  auto polygon = quillon::test::MakePolygon(rings);
  polygon->SetSpatialReference(platform::SpatialReference::FromEpsg(4326));
  return polygon;
}

// GeographicLib's geodesic lengths of every segment of every ring, summed.
double GeographicLibPerimeter(const Polygon& polygon, double a, double b) {
  const GeographicLib::Geodesic geodesic(a, (a - b) / a);
  double sum = 0;
  for (std::int32_t r = 0; r < polygon.RingCount(); ++r) {
    const Ring& ring = polygon.RingAt(r);
    for (std::int32_t j = 0; j < ring.SegmentCount(); ++j) {
      const Coordinate from = ring.SegmentAt(j).From();
      const Coordinate to = ring.SegmentAt(j).To();
      double length = 0;
      geodesic.Inverse(from.Y, from.X, to.Y, to.X, length);
      sum += length;
    }
  }
  return sum;
}

TEST_F(PolygonPerimeter, EqualsTheOutlineMeasuredAsAPolylineBitForBit) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::function<std::shared_ptr<Polygon>()> make;
    double a = kA, b = kB;
    bool ringsAreTheOutline = false;  // measured straight from its rings: check with the oracle
  };
  const XYs exterior = Blob(15.2, 45.1, 0.01, 52);
  const XYs hole = Blob(15.2, 45.1, 0.003, 12, true);
  const std::vector<Case> cases = {
      {"one clockwise ring", [&] { return PolygonOf({exterior}); }, kA, kB, true},
      {"one clockwise ring on Mars", [&] { return PolygonOf({exterior}); }, kMarsA, kMarsB, true},
      {"a ring with a hole",
       [&] {
         return PolygonOf({exterior, hole});
       }},
      {"a hole stored before its exterior ring",
       [&] {
         return PolygonOf({hole, exterior});
       }},
      {"several exterior rings",
       [&] {
         return PolygonOf({Blob(15.19, 45.1, 0.004, 26), Blob(15.21, 45.1, 0.004, 25),
                           Blob(15.2, 45.13, 0.002, 7)});
       },
       kA, kB, true},
      {"an island in the hole of another ring",
       [&] {
         return PolygonOf(
             {exterior, Blob(15.2, 45.1, 0.005, 20, true), Blob(15.2, 45.1, 0.002, 9)});
       }},
      {"a repeated point",
       [&] {
         XYs points = exterior;
         points.insert(points.begin() + 10, points[10]);
         return PolygonOf({points});
       }},
      {"a zero-length closing segment",
       [&] {
         XYs points = exterior;
         points.push_back(points.front());
         points.push_back(points.front());
         return PolygonOf({points});
       }},
      {"a zero-length segment in the second exterior ring",
       [&] {
         XYs second = Blob(15.3, 45.1, 0.004, 20);
         second.insert(second.begin() + 5, second[5]);
         return PolygonOf({exterior, second});
       }},
      {"a self-intersecting ring",
       [] {
         return PolygonOf({{{0, 0}, {0, 2}, {2, 0.5}, {2, 1.8}}});
       }},
      {"a ring that folds back on itself",
       [] {
         return PolygonOf({{{0, 0}, {0, 2}, {0, 1}, {1, 1}, {1, 0}}});
       }},
      {"a flat ring",
       [] {
         return PolygonOf({{{0, 0}, {1, 1}, {2, 2}}});
       }},
      {"a true curve",
       [] {
         auto polygon = std::make_shared<Polygon>();
         Ring ring;
         ring.AddSegment(std::make_unique<platform::CircularArc>(
             platform::CircularArc::Circle({15.2, 45.1}, 0.01, false)));
         polygon->AddRing(std::move(ring));
         return polygon;
       }},
      {"lines and an arc",
       [] {
         auto polygon = std::make_shared<Polygon>();
         Ring ring;
         ring.AddSegment(
             std::make_unique<platform::Line>(Coordinate{15, 45}, Coordinate{15, 45.01}));
         ring.AddSegment(
             std::make_unique<platform::CircularArc>(platform::CircularArc::FromThreePoints(
                 {15, 45.01}, {15.005, 45.015}, {15.01, 45.01})));
         ring.AddSegment(
             std::make_unique<platform::Line>(Coordinate{15.01, 45.01}, Coordinate{15.01, 45}));
         ring.AddSegment(
             std::make_unique<platform::Line>(Coordinate{15.01, 45}, Coordinate{15, 45}));
         polygon->AddRing(std::move(ring));
         return polygon;
       }},
      {"+0 and -0 at a shared vertex",
       [] {
         auto polygon = std::make_shared<Polygon>();
         Ring ring;
         ring.AddSegment(std::make_unique<platform::Line>(Coordinate{0, 0.5}, Coordinate{0, 1}));
         ring.AddSegment(std::make_unique<platform::Line>(Coordinate{0, 1}, Coordinate{1, 1}));
         ring.AddSegment(std::make_unique<platform::Line>(Coordinate{1, 1}, Coordinate{0.5, 0.0}));
         ring.AddSegment(
             std::make_unique<platform::Line>(Coordinate{0.5, -0.0}, Coordinate{0, 0.5}));
         polygon->AddRing(std::move(ring));
         return polygon;
       }},
      {"a nearly antipodal segment",
       [] {
         return PolygonOf({{{0, 0}, {0, 1}, {179.5, 0.5}}});
       }},
      {"a counter-clockwise ring only",
       [&] { return PolygonOf({Blob(15.2, 45.1, 0.01, 52, true)}); }},
      {"a counter-clockwise ring outside the exterior ring",
       [&] {
         return PolygonOf({exterior, Blob(15.3, 45.1, 0.003, 12, true)});
       }},
      {"an empty polygon", [] { return std::make_shared<Polygon>(); }},
      {"an empty ring beside an exterior ring",
       [&] {
         auto polygon = PolygonOf({exterior});
         polygon->AddRing(Ring());
         return polygon;
       }},
      {"a missing polygon", [] { return std::shared_ptr<Polygon>(); }},
      {"a NaN vertex",
       [&] {
         return PolygonOf({{{0, 0}, {0, nan}, {1, 1}, {1, 0}}});
       }},
      {"a semi-minor axis above the semi-major axis", [&] { return PolygonOf({exterior}); }, kB,
       kA},
      {"a NaN semi-major axis", [&] { return PolygonOf({exterior}); }, nan, kB},
      {"a zero semi-minor axis", [&] { return PolygonOf({exterior}); }, kA, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::shared_ptr<Polygon> polygon = c.make();
    ExpectSameAsReference(polygon.get(), c.a, c.b);
    if (c.ringsAreTheOutline) {
      const Outcome actual = Perimeter(polygon.get(), c.a, c.b);
      EXPECT_TRUE(actual.outlined);
      EXPECT_TRUE(actual.reports.empty());
      EXPECT_NEAR(actual.value, GeographicLibPerimeter(*polygon, c.a, c.b), 1e-3);
    }
  }
}

// The lines of a chain measured side by side have the bits of each line measured alone, over
// several blocks and across the antimeridian, with repeated vertices (length 0) between; a
// line the iteration gives up on, anywhere in the chain, makes the whole chain give up.
TEST_F(PolygonPerimeter, LinesSideBySideHaveTheBitsOfEachLineAlone) {
  using quillon::MyGeometricOperations::kernels::InverseChain;
  using platform::exact::PlanePoint;
  std::vector<PlanePoint> vertices;
  for (int k = 0; k < 21; ++k)
    vertices.push_back({179.9 + 0.013 * k * (k % 3 == 0 ? -1 : 1) + (k > 10 ? -359.8 : 0),
                        -30 + 0.7 * k});
  vertices.insert(vertices.begin() + 5, vertices[4]);
  vertices.insert(vertices.begin() + 12, 2, vertices[11]);
  std::vector<double> lengths(vertices.size() - 1);
  InverseChain together(kA, kB, (kA - kB) / kA);
  ASSERT_TRUE(together.Lengths(std::span<const PlanePoint>(vertices), lengths.data()));
  for (std::size_t k = 0; k + 1 < vertices.size(); ++k) {
    InverseChain alone(kA, kB, (kA - kB) / kA);
    double expected = -1;
    ASSERT_TRUE(alone.Length(vertices[k].X, vertices[k].Y, vertices[k + 1].X, vertices[k + 1].Y,
                             expected));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(lengths[k]), std::bit_cast<std::uint64_t>(expected))
        << k;
  }
  // A near-antipodal line (the iteration does not converge) in the second block.
  vertices.insert(vertices.begin() + 13, {{179.5, 0.5}, {0, 0}});
  lengths.resize(vertices.size() - 1);
  EXPECT_FALSE(together.Lengths(std::span<const PlanePoint>(vertices), lengths.data()));
}

// The near-antipodal case above is only worth having if the fast iteration really gives up on
// that segment (so that the polygon goes the reporting way); and the failures must show where
// the two operations report them.
TEST_F(PolygonPerimeter, FailuresAreReportedWhereTheOutlineAndTheLengthReportThem) {
  quillon::MyGeometricOperations::kernels::InverseChain chain(kA, kB, (kA - kB) / kA);
  double length = 0;
  EXPECT_FALSE(chain.Length(179.5, 0.5, 0, 0, length));

  bool outlined = true;
  EXPECT_EQ(SpheroidalPolygonPerimeter2(nullptr, kA, kB, outlined), 0);
  EXPECT_FALSE(outlined);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_THAT(Reports()[0], HasSubstr("\tPolygonToPolyline MyGeometricOperations Line : "));

  dialog_->Clear();
  const Polygon empty;
  outlined = true;
  EXPECT_EQ(SpheroidalPolygonPerimeter2(&empty, kA, kB, outlined), 0);
  EXPECT_FALSE(outlined);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_THAT(Reports()[0], HasSubstr("no exterior ring"));

  dialog_->Clear();
  const auto polygon = PolygonOf({Blob(15.2, 45.1, 0.01, 52)});
  outlined = false;
  EXPECT_EQ(SpheroidalPolygonPerimeter2(polygon.get(), kB, kA, outlined), 0);
  EXPECT_TRUE(outlined);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_THAT(Reports()[0], HasSubstr("\tSpheroidalPolylineLength2 MyGeometricOperations Line : "));
  EXPECT_THAT(Reports()[0], HasSubstr("larger than the semi-major axis"));
}

// A ring that touches itself at a vertex is split by clean-up into one exterior ring per lobe;
// the perimeter is every lobe's length (it once took only the first lobe, half the length of two
// equal lobes). Against GeographicLib over the stored rings (1 mm), and the outline holds one path
// per lobe.
TEST_F(PolygonPerimeter, EveryLobeOfARingThatTouchesItselfCounts) {
  struct Case {
    const char* name;
    std::vector<XYs> rings;
    std::int32_t paths;
  };
  // Two clockwise unit squares meeting at (11, 21), stored as one ring.
  const XYs twoLobes = {{10, 20}, {10, 21}, {11, 21}, {11, 22}, {12, 22},
                        {12, 21}, {11, 21}, {11, 20}, {10, 20}};
  // Three clockwise lobes of different sizes meeting at (0, 50).
  const XYs threeLobes = {{0, 50},   {-1, 50}, {-1, 51},  {0, 50},      {0.5, 51},
                          {1, 50.5}, {0, 50},  {0.2, 49}, {-0.3, 49.2}, {0, 50}};
  const std::vector<Case> cases = {
      {"two lobes sharing a vertex", {twoLobes}, 2},
      {"three lobes sharing a vertex", {threeLobes}, 3},
      {"two lobes and an island", {twoLobes, Blob(30, 20, 0.5, 16)}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto polygon = PolygonOf(c.rings);
    const std::shared_ptr<platform::Polyline> outline = PolygonToPolyline(polygon.get());
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->PartCount(), c.paths);
    bool outlined = false;
    const double perimeter = SpheroidalPolygonPerimeter2(polygon.get(), kA, kB, outlined);
    EXPECT_TRUE(outlined);
    EXPECT_NEAR(perimeter, GeographicLibPerimeter(*polygon, kA, kB), 1e-3);
    ExpectSameAsReference(polygon.get(), kA, kB);
  }
  EXPECT_TRUE(Reports().empty());
}

// Irregular blobs like the ones Calculate Geometry meets (some with a hole, some of two
// islands, some at high latitude or across the antimeridian), each against the pair.
TEST_F(PolygonPerimeter, MatchesTheOutlineOnManyIrregularPolygons) {
  std::mt19937_64 random(20261214);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE(i);
    const double cx = i % 7 == 0 ? 179.995 : -180 + 360 * unit(random);
    const double cy = -85 + 170 * unit(random);
    const double radius = 0.002 + 0.05 * unit(random);
    const int n = 4 + static_cast<int>(60 * unit(random));
    std::vector<XYs> rings;
    if (i % 5 == 1) {
      rings.push_back(Blob(cx - radius, cy, radius * 0.4, n, false, 0.2 * unit(random)));
      rings.push_back(Blob(cx + radius, cy, radius * 0.4, n / 2 + 3, false, 0.2 * unit(random)));
    } else {
      rings.push_back(Blob(cx, cy, radius, n, false, 0.3 * unit(random)));
      if (i % 5 == 3) rings.push_back(Blob(cx, cy, radius * 0.3, 12, true));
    }
    const auto polygon = PolygonOf(rings);
    ExpectSameAsReference(polygon.get(), kA, kB);
  }
  EXPECT_TRUE(Reports().empty());
}

// Rings given as vertex arrays: measured straight, to the bits of their polygon, exactly where
// the polygon is measured straight from its rings; refused (the caller measures the polygon)
// where its outline is not the rings as they stand. A caller that has proved simple rings
// simple gets the same answer: every other reason to refuse them still holds.
TEST_F(PolygonPerimeter, RingArraysGiveTheBitsOfTheirPolygonWhereMeasuredStraight) {
  const XYs square = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  struct Case {
    const char* name;
    std::vector<XYs> rings;
    bool straight;
    bool simple = true;  // each ring simple, the rings disjoint
  };
  const std::vector<Case> cases = {
      {"a clockwise square", {square}, true},
      {"an irregular clockwise ring",
       {{{14.2, 45.1}, {14.25, 45.3}, {14.6, 45.35}, {14.7, 45.12}}}, true},
      {"two islands", {square, {{3, 0}, {3, 2}, {4, 2}, {4, 0}}}, true},
      {"a counter-clockwise square", {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, false},
      {"a square with a hole", {{{0, 0}, {0, 3}, {3, 3}, {3, 0}}, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}},
       true},
      {"a square with two holes",
       {{{0, 0}, {0, 3}, {3, 3}, {3, 0}}, {{1, 1}, {2, 1}, {2, 2}, {1, 2}},
        {{2.2, 2.2}, {2.8, 2.2}, {2.8, 2.8}}},
       true},
      {"a hole listed before its shell",
       {{{1, 1}, {2, 1}, {2, 2}, {1, 2}}, {{0, 0}, {0, 3}, {3, 3}, {3, 0}}}, false},
      {"a hole touching its shell", {{{0, 0}, {0, 3}, {3, 3}, {3, 0}}, {{0, 1}, {2, 1}, {2, 2}, {1, 2}}},
       false, false},
      {"a counter-clockwise ring outside a clockwise one",
       {{{0, 0}, {0, 3}, {3, 3}, {3, 0}}, {{5, 1}, {6, 1}, {6, 2}, {5, 2}}}, false},
      {"a repeated vertex", {{{0, 0}, {0, 1}, {1, 1}, {1, 1}, {1, 0}}}, false, false},
      {"two lobes touching", {{{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 0}}},
       false, false},
      {"all on one line", {{{0, 0}, {1, 1}, {2, 2}}}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Polygon polygon;
    std::vector<double> x, y;
    std::vector<std::size_t> sizes;
    for (const XYs& points : c.rings) {
      polygon.AddRing(MakeRing(points));
      const Ring& ring = polygon.RingAt(polygon.RingCount() - 1);
      for (std::int32_t i = 0; i < ring.PointCount(); ++i) {
        x.push_back(ring.PointAt(i).X);
        y.push_back(ring.PointAt(i).Y);
      }
      sizes.push_back(static_cast<std::size_t>(ring.PointCount()));
    }
    double perimeter = -1;
    ASSERT_EQ(SpheroidalRingsPerimeterDirect(x, y, sizes, kA, kB, perimeter), c.straight);
    if (c.simple) {
      double provedPerimeter = -1;
      EXPECT_EQ(SpheroidalRingsPerimeterDirect(x, y, sizes, kA, kB, provedPerimeter, true),
                c.straight);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(provedPerimeter),
                std::bit_cast<std::uint64_t>(perimeter));
    }
    if (!c.straight) {
      EXPECT_EQ(perimeter, -1.0);
      continue;
    }
    bool outlined = false;
    const double expected = SpheroidalPolygonPerimeter2(&polygon, kA, kB, outlined);
    EXPECT_TRUE(outlined);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(perimeter), std::bit_cast<std::uint64_t>(expected));
  }
  // Axes the length does not accept are left to the polygon's measure (which reports them).
  std::vector<double> x = {0, 0, 1, 1, 0}, y = {0, 1, 1, 0, 0};
  const std::vector<std::size_t> sizes = {5};
  double perimeter = -1;
  EXPECT_FALSE(SpheroidalRingsPerimeterDirect(x, y, sizes, kB, kA, perimeter));
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
