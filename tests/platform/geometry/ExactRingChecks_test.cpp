// Exact ring checks: the orientation predicate against GEOS's exact orientation index on
// near-collinear grids (where the rounded determinant is wrong), the segment and fold tests at
// the one-unit-in-the-last-place margin, the gathering of checkable vertices under both
// shared-vertex rules, and the sweep's verdict on simple, touching and crossing rings.
#include "platform/geometry/ExactRingChecks.h"

#include <geos_c.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/geometry/Geometry.h"

namespace {

using platform::Coordinate;
using platform::Ring;
using namespace platform::exact;

constexpr double kUlpHalf = 0x1p-53;  // one unit in the last place of 0.5

int GeosOrientation(GEOSContextHandle_t ctx, const PlanePoint& a, const PlanePoint& b,
                    const PlanePoint& c) {
  return GEOSOrientationIndex_r(ctx, a.X, a.Y, b.X, b.Y, c.X, c.Y);
}

int RoundedOrientation(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c) {
  const double det = (a.X - c.X) * (b.Y - c.Y) - (a.Y - c.Y) * (b.X - c.X);
  return det > 0 ? 1 : (det < 0 ? -1 : 0);
}

TEST(ExactRingChecksOrientation, MatchesGeosOnANearCollinearGridAtEveryScale) {
  GEOSContextHandle_t ctx = GEOS_init_r();
  int roundedWrong = 0;
  const PlanePoint b{12, 12}, c{24, 24};
  for (int i = 0; i < 48; ++i) {
    for (int j = 0; j < 48; ++j) {
      const PlanePoint a{0.5 + i * kUlpHalf, 0.5 + j * kUlpHalf};
      const int expected = GeosOrientation(ctx, a, b, c);
      ASSERT_NE(expected, 2);
      EXPECT_EQ(Orientation(a, b, c), expected) << i << ", " << j;
      // The same turn traversed the other way, and scaled by powers of two (sign unchanged)
      // to both ends of the exact range.
      EXPECT_EQ(Orientation(c, b, a), -expected) << i << ", " << j;
      for (const double scale : {0x1p300, 0x1p-300}) {
        const PlanePoint as{a.X * scale, a.Y * scale}, bs{b.X * scale, b.Y * scale},
            cs{c.X * scale, c.Y * scale};
        EXPECT_EQ(Orientation(as, bs, cs), expected) << i << ", " << j << " scale " << scale;
      }
      if (RoundedOrientation(a, b, c) != expected) ++roundedWrong;
    }
  }
  GEOS_finish_r(ctx);
  // The grid is hard: the plainly rounded determinant gets many of these wrong.
  EXPECT_GT(roundedWrong, 100);
}

TEST(ExactRingChecksOrientation, ExactRangeExcludesNonFiniteAndExtremeMagnitudes) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const double v : {0.0, -0.0, 1e-100, -1e-100, 1.0, 1e100, -1e100}) {
    EXPECT_TRUE(InExactRange(v)) << v;
  }
  for (const double v : {nan, inf, -inf, 1e-101, -1e-101, 5e-324, 1.0000001e100, -1e101}) {
    EXPECT_FALSE(InExactRange(v)) << v;
  }
}

struct MeetCase {
  std::string name;
  PlanePoint p1, p2, q1, q2;
  bool meet;
};

TEST(ExactRingChecksSegments, MeetOnlyWhenTheyShareAPoint) {
  const std::vector<MeetCase> cases = {
      {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, true},
      {"shared end point", {0, 0}, {1, 1}, {1, 1}, {2, 0}, true},
      {"end on the other's interior", {0, 0}, {2, 0}, {1, 0}, {1, 5}, true},
      {"end just above the other", {0, 0}, {2, 0}, {1, 1e-100}, {1, 5}, false},
      {"collinear overlap", {0, 0}, {2, 0}, {1, 0}, {3, 0}, true},
      {"collinear, one inside the other", {0, 0}, {4, 4}, {1, 1}, {2, 2}, true},
      {"collinear, apart", {0, 0}, {1, 0}, {2, 0}, {3, 0}, false},
      {"parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}, false},
      {"lines cross beyond the segments", {0, 0}, {1, 1}, {3, 0}, {2, 1}, false},
      {"end on a skew line", {0, 0}, {3, 1}, {1.5, 0.5}, {1.5, 4}, true},
      {"end one ulp off a skew line",
       {0, 0},
       {3, 1},
       {1.5, std::nextafter(0.5, 1.0)},
       {1.5, 4},
       false},
  };
  for (const MeetCase& c : cases) {
    EXPECT_EQ(SegmentsMeet(c.p1, c.p2, c.q1, c.q2), c.meet) << c.name;
    EXPECT_EQ(SegmentsMeet(c.q1, c.q2, c.p1, c.p2), c.meet) << c.name << " (swapped)";
    EXPECT_EQ(SegmentsMeet(c.p2, c.p1, c.q2, c.q1), c.meet) << c.name << " (reversed)";
  }
}

TEST(ExactRingChecksSegments, FoldBackOnlyWhenTheTurnIsStraightBack) {
  EXPECT_TRUE(FoldsBack({0, 0}, {2, 0}, {1, 0}));       // back, shorter
  EXPECT_TRUE(FoldsBack({0, 0}, {2, 0}, {-1, 0}));      // back, past the start
  EXPECT_TRUE(FoldsBack({0, 0}, {0, 2}, {0, 1}));       // vertical, back
  EXPECT_FALSE(FoldsBack({0, 0}, {2, 0}, {3, 0}));      // straight on
  EXPECT_FALSE(FoldsBack({0, 0}, {0, 2}, {0, 3}));      // vertical, straight on
  EXPECT_FALSE(FoldsBack({0, 0}, {2, 0}, {1, 1e-90}));  // a sharp but real turn
}

TEST(ExactRingChecksCollinear, ToleranceIsRelativeToTheReach) {
  const std::vector<PlanePoint> none;
  EXPECT_TRUE(AllCollinear(std::span<const PlanePoint>(none)));
  EXPECT_TRUE(AllCollinear(std::vector<PlanePoint>{{3, 3}, {3, 3}, {3, 3}}));
  EXPECT_TRUE(AllCollinear(std::vector<PlanePoint>{{0, 0}, {1000, 0}, {500, 1e-10}, {0, 0}}));
  EXPECT_FALSE(AllCollinear(std::vector<PlanePoint>{{0, 0}, {1000, 0}, {500, 1e-8}, {0, 0}}));
  EXPECT_FALSE(AllCollinear(std::vector<PlanePoint>{{0, 0}, {1, 0}, {0, 1}, {0, 0}}));
  // A non-finite point is never judged collinear (Coordinate and PlanePoint alike).
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(AllCollinear(std::vector<PlanePoint>{{0, 0}, {1, 0}, {nan, 0}}));
  EXPECT_FALSE(AllCollinear(std::vector<Coordinate>{{0, 0}, {1, 0}, {nan, 0}}));
  EXPECT_TRUE(AllCollinear(std::vector<Coordinate>{{0, 0}, {1, 1}, {2, 2}, {0, 0}}));
}

// Points that wind round a thin strip many times enclose area many times over; while they stay
// within the tolerance of one line they are still collinear, and just beyond it they are not.
TEST(ExactRingChecksCollinear, ManyWindingsAroundAThinStripDoNotDecide) {
  for (const double offset : {0.9e-12, 2e-12}) {
    SCOPED_TRACE(offset);
    std::vector<PlanePoint> points{{0, 0}};
    for (int turn = 0; turn < 200; ++turn) {
      points.push_back({1e6, 0});
      points.push_back({1e6, offset * 1e6});
      points.push_back({0, offset * 1e6});
      points.push_back({0, 0});
    }
    EXPECT_EQ(AllCollinear(points), offset < 1e-12);
  }
}

Ring RingOfLines(const std::vector<std::pair<Coordinate, Coordinate>>& lines) {
  Ring ring;
  for (const auto& [from, to] : lines) ring.AddSegment(std::make_unique<platform::Line>(from, to));
  return ring;
}

TEST(ExactRingChecksVertices, GathersClosedChainsAndRefusesTheRest) {
  // A closed square: its vertices, closed, appended after what the buffer held.
  std::vector<PlanePoint> points{{7, 7}};
  const Ring square = Ring::FromPoints({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  ASSERT_TRUE(AppendCheckableVertices(square, SharedVertices::SameBits, points));
  ASSERT_EQ(points.size(), 6u);
  EXPECT_EQ(points[0].X, 7);
  EXPECT_EQ(points[1].X, 0);
  EXPECT_EQ(points[3].X, 1);
  EXPECT_EQ(points[3].Y, 1);
  EXPECT_EQ(points[5].X, 0);
  EXPECT_EQ(points[5].Y, 0);

  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::string name;
    Ring ring;
  };
  std::vector<Case> refused;
  refused.push_back({"two lines", RingOfLines({{{0, 0}, {1, 0}}, {{1, 0}, {0, 0}}})});
  refused.push_back({"zero-length line", Ring::FromPoints({{0, 0}, {0, 1}, {0, 1}, {1, 0}})});
  refused.push_back({"NaN", Ring::FromPoints({{0, 0}, {0, nan}, {1, 1}, {1, 0}})});
  refused.push_back({"huge", Ring::FromPoints({{0, 0}, {0, 1e101}, {1, 1}, {1, 0}})});
  refused.push_back({"tiny", Ring::FromPoints({{0, 0}, {0, 1e-101}, {1, 1}, {1, 0}})});
  refused.push_back({"huge first point", Ring::FromPoints({{1e101, 0}, {0, 1}, {1, 1}, {1, 0}})});
  refused.push_back(
      {"disconnected",
       RingOfLines({{{0, 0}, {0, 1}}, {{0, 1}, {1, 1}}, {{1, 0.5}, {1, 0}}, {{1, 0}, {0, 0}}})});
  refused.push_back({"open", RingOfLines({{{0, 0}, {0, 1}}, {{0, 1}, {1, 1}}, {{1, 1}, {1, 0}}})});
  {
    Ring curved = RingOfLines({{{0, 0}, {0, 1}}, {{0, 1}, {1, 1}}});
    curved.AddSegment(std::make_unique<platform::CircularArc>(
        platform::CircularArc::FromThreePoints({1, 1}, {1.2, 0.5}, {1, 0})));
    curved.AddSegment(std::make_unique<platform::Line>(Coordinate{1, 0}, Coordinate{0, 0}));
    refused.push_back({"curve", std::move(curved)});
  }
  for (const Case& c : refused) {
    for (const SharedVertices rule : {SharedVertices::EqualValues, SharedVertices::SameBits}) {
      std::vector<PlanePoint> gathered;
      EXPECT_FALSE(AppendCheckableVertices(c.ring, rule, gathered)) << c.name;
    }
  }
}

TEST(ExactRingChecksVertices, SignedZerosMeetByValueButNotByBits) {
  // Consecutive lines whose shared vertex differs only in the sign of a zero.
  const Ring inner =
      RingOfLines({{{0, 0}, {-0.0, 1}}, {{0.0, 1}, {1, 1}}, {{1, 1}, {1, 0}}, {{1, 0}, {0, 0}}});
  // Closed only by value: the last line ends at -0.
  const Ring closing =
      RingOfLines({{{0, 0}, {0, 1}}, {{0, 1}, {1, 1}}, {{1, 1}, {1, 0}}, {{1, 0}, {-0.0, 0}}});
  for (const Ring* ring : {&inner, &closing}) {
    std::vector<PlanePoint> byValue, byBits;
    EXPECT_TRUE(AppendCheckableVertices(*ring, SharedVertices::EqualValues, byValue));
    EXPECT_FALSE(AppendCheckableVertices(*ring, SharedVertices::SameBits, byBits));
  }
}

// The vertices of each ring through the points, gathered for the sweep.
std::vector<std::vector<PlanePoint>> Gathered(const std::vector<std::vector<Coordinate>>& rings) {
  std::vector<std::vector<PlanePoint>> vertices;
  for (const auto& points : rings) {
    std::vector<PlanePoint>& gathered = vertices.emplace_back();
    EXPECT_TRUE(
        AppendCheckableVertices(Ring::FromPoints(points), SharedVertices::EqualValues, gathered));
  }
  return vertices;
}

bool Simple(const std::vector<std::vector<Coordinate>>& rings) {
  const std::vector<std::vector<PlanePoint>> vertices = Gathered(rings);
  std::vector<std::span<const PlanePoint>> views(vertices.begin(), vertices.end());
  std::vector<SweepSegment> scratch{{9, 9, 9, 9, 9, 9}};  // stale contents are replaced
  return SimpleAndDisjoint(views, scratch);
}

TEST(ExactRingChecksSweep, AcceptsOnlySimpleDisjointRings) {
  using Points = std::vector<Coordinate>;
  const Points square{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  EXPECT_TRUE(Simple({square}));
  EXPECT_TRUE(Simple({square, {{2, 2}, {8, 2}, {8, 8}, {2, 8}}}));           // nested
  EXPECT_TRUE(Simple({square, {{20, 0}, {20, 10}, {30, 10}, {30, 0}}}));     // apart
  EXPECT_FALSE(Simple({{{0, 0}, {10, 10}, {10, 0}, {0, 10}}}));              // bow-tie
  EXPECT_FALSE(Simple({square, {{10, 10}, {10, 20}, {20, 20}, {20, 10}}}));  // corner touch
  EXPECT_FALSE(Simple({square, {{2, 0}, {5, 5}, {8, 0}}}));                  // shares an edge
  EXPECT_FALSE(Simple({square, {{5, 5}, {5, 12}, {6, 12}, {6, 5}}}));        // crossing rings
  // A ring touching itself at a vertex that is not a neighbour's.
  EXPECT_FALSE(Simple({{{0, 0}, {0, 10}, {5, 5}, {10, 10}, {10, 0}, {5, 5}}}));
  // A spike that runs back along itself; in a ring of 3 lines (all neighbours) only the fold
  // test can see it.
  EXPECT_FALSE(Simple({{{0, 0}, {0, 10}, {10, 10}, {10, 5}, {15, 5}, {10, 5}, {10, 0}}}));
  EXPECT_TRUE(Simple({{{0, 0}, {10, 0}, {5, 1}}}));
  EXPECT_FALSE(Simple({{{0, 0}, {10, 0}, {5, 0}}}));
  // Inside the tolerance-free margin: one ulp apart is apart, and a ulp across is a crossing.
  const double up = std::nextafter(10.0, 11.0), down = std::nextafter(10.0, 9.0);
  EXPECT_TRUE(Simple({square, {{up, 0}, {up, 10}, {20, 10}, {20, 0}}}));
  EXPECT_FALSE(Simple({square, {{down, 1}, {down, 9}, {20, 9}, {20, 1}}}));
}

// Whether the rings are simple and disjoint, and in `clear` whether they keep the clearance.
bool SimpleWithClearance(const std::vector<std::vector<Coordinate>>& rings, double clearance,
                         bool& clear) {
  const std::vector<std::vector<PlanePoint>> vertices = Gathered(rings);
  std::vector<std::span<const PlanePoint>> views(vertices.begin(), vertices.end());
  std::vector<SweepSegment> scratch;
  clear = true;  // must be overwritten
  const bool simple = SimpleAndDisjoint(views, scratch, clearance, clear);
  EXPECT_EQ(simple, Simple(rings));  // the clearance never changes the answer
  return simple;
}

TEST(ExactRingChecksSweep, ClearanceIsTheNearestApproachOfLinesThatMustNotMeet) {
  using Points = std::vector<Coordinate>;
  const Points square{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  struct Case {
    const char* name;
    std::vector<Points> rings;
    double nearest;  // the smallest distance the clearance is measured on
  };
  const std::vector<Case> cases{
      {"hole 1 from its shell", {square, {{1, 2}, {8, 2}, {8, 8}, {2, 8}}}, 1},
      {"rings 1 apart", {square, {{11, 0}, {11, 10}, {20, 10}, {20, 0}}}, 1},
      // Across the ring: the lines x = 0 and x = 0.5 of a thin strip.
      {"thin strip", {{{0, 0}, {0, 10}, {0.5, 10}, {0.5, 0}}}, 0.5},
      // A sharp corner: no line meets another that is not its neighbour, but the far end of
      // one neighbour comes within 10 / sqrt(101) of the other (from (0, 0) to (10, 0)-(0, 1)).
      {"sharp corner", {{{0, 0}, {0, 1}, {10, 0}}}, 10 / std::sqrt(101.0)},
      // Nearly straight on: a vertex between two lines in line keeps its neighbours' far ends
      // at their full length from the other line.
      {"vertex in a straight edge", {{{0, 0}, {0, 3}, {0, 6}, {6, 6}, {6, 0}}}, 3},
      // The closing vertex joins the last line to the first.
      {"sharp closing corner", {{{10, 0}, {0, 0}, {0, 1}}}, 10 / std::sqrt(101.0)},
  };
  for (const Case& c : cases) {
    bool clear = false;
    ASSERT_TRUE(SimpleWithClearance(c.rings, c.nearest * 0.99, clear)) << c.name;
    EXPECT_TRUE(clear) << c.name;
    ASSERT_TRUE(SimpleWithClearance(c.rings, c.nearest * 1.01, clear)) << c.name;
    EXPECT_FALSE(clear) << c.name;
  }
  // Rings that are not simple never count as clear.
  bool clear = true;
  EXPECT_FALSE(SimpleWithClearance({square, {{10, 10}, {10, 20}, {20, 20}, {20, 10}}}, 1e-9,
                                   clear));
  EXPECT_FALSE(clear);
}

TEST(ExactRingChecksSweep, RingsThatKeepAClearanceStaySimpleWhenMovedByLessThanHalfOfIt) {
  using Points = std::vector<Coordinate>;
  const std::vector<std::vector<Points>> shapes{
      {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {{1, 2}, {8, 2}, {8, 8}, {2, 8}}},
      {{{0, 0}, {0, 1}, {10, 0}}},
      {{{0, 0}, {0, 10}, {5, 1}, {10, 10}, {10, 0}}},  // a deep notch
      {{{0, 0}, {0, 3}, {0, 6}, {6, 6}, {6, 0}}},
  };
  // Every vertex pushed by just under half the clearance in each of eight directions, a
  // ring's closing vertex with its first; a move that breaks simplicity would show here.
  for (std::size_t s = 0; s < shapes.size(); ++s) {
    double clearance = 0;
    for (double tried = 8; tried > 1e-3 && clearance == 0; tried /= 2) {
      bool clear = false;
      ASSERT_TRUE(SimpleWithClearance(shapes[s], tried, clear));
      if (clear) clearance = tried;
    }
    ASSERT_GT(clearance, 0) << s;
    const double step = 0.4999 * clearance;
    for (std::size_t seed = 0; seed < 64; ++seed) {
      std::vector<Points> moved = shapes[s];
      std::size_t k = seed;
      for (Points& ring : moved)
        for (Coordinate& p : ring) {
          const double angle = static_cast<double>(k++ * 5 % 8) * std::acos(-1.0) / 4;
          p.X += step * std::cos(angle);
          p.Y += step * std::sin(angle);
        }
      EXPECT_TRUE(Simple(moved)) << "shape " << s << ", moves " << seed;
    }
  }
}

}  // namespace
