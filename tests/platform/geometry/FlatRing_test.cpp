// Tests of the ring measures and exact checks read from flat vertex arrays: for every ring they
// give the bits (and the failures) of the Ring built from the same vertices.
#include "platform/geometry/FlatRing.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Error.h"
#include "platform/geometry/ExactRingChecks.h"
#include "platform/geometry/Geometry.h"

namespace {

using platform::Coordinate;
using platform::Path;
using platform::Polygon;
using platform::Ring;
namespace exact = platform::exact;

// Compares bit patterns rather than values, so that 0 and -0 count as different and two NaNs count
// as equal; plain EXPECT_EQ on doubles would do the opposite in both cases.
std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

// One named ring input. Each test feeds its points twice: as flat x and y arrays, and as a Ring
// built by StoredRing.
struct RingCase {
  const char* name;
  std::vector<Coordinate> points;  // stored as they stand: a last vertex repeats the first
};

// Used only by the "a NaN vertex" case, where it puts NaN in the Y of one vertex.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Rings of every kind the stored data holds, and the awkward ones.
const std::vector<RingCase>& Cases() {
  // A function-local static, so the table is built on the first call and shared by every test that
  // loops over it.
  static const std::vector<RingCase> cases = {
      {"a clockwise square", {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}},
      {"a counter-clockwise square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}},
      {"far from the origin",
       {{391779.1234, 5820082.5678}, {391779.9, 5821082.1}, {392779.3, 5821082.7},
        {392781.7, 5820080.2}, {391779.1234, 5820082.5678}}},
      {"an unclosed chain", {{0, 0}, {0, 2}, {3, 2}, {3, 0}}},
      {"a repeated vertex", {{0, 0}, {0, 1}, {1, 1}, {1, 1}, {1, 0}, {0, 0}}},
      {"all on one line", {{0, 0}, {1, 1}, {2, 2}, {0, 0}}},
      {"lobes that cancel", {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 0}}},
      {"closed by minus zero", {{-0.0, 0}, {0, 1}, {1, 1}, {1, 0}, {0.0, 0}}},
      {"a NaN vertex", {{0, 0}, {0, kNaN}, {1, 1}, {1, 0}, {0, 0}}},
      {"two lines only", {{0, 0}, {0, 1}, {0, 0}}},
      {"one vertex", {{4, 5}}},
  };
  return cases;
}

// Parallel coordinate arrays: x[k] and y[k] belong to the same vertex, and both vectors always
// have the same length.
struct Arrays {
  std::vector<double> x, y;
};

// Copies only X and Y. Any Z or M on the coordinates does not reach the flat arrays.
Arrays ArraysOf(const std::vector<Coordinate>& points) {
  Arrays arrays;
  for (const Coordinate& c : points) {
    arrays.x.push_back(c.X);
    arrays.y.push_back(c.Y);
  }
  return arrays;
}

// The ring the path reader makes of stored vertices: one AddPoint after another, not closed.
Ring StoredRing(const std::vector<Coordinate>& points) { return Ring(Path::FromPoints(points)); }

// For each case, the flat area and length must have the same bits as the Ring's. The centroid is
// checked against a Polygon holding only that ring, where a thrown platform::Error means no
// centroid, and flat_ring::Centroid must then return nullopt.
TEST(FlatRing, MeasuresGiveTheBitsOfTheRingAndItsPolygon) {
  for (const RingCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const Arrays a = ArraysOf(c.points);
    const Ring ring = StoredRing(c.points);
    EXPECT_EQ(Bits(platform::flat_ring::Area(a.x, a.y)), Bits(ring.Area()));
    EXPECT_EQ(Bits(platform::flat_ring::Length(a.x, a.y)), Bits(ring.Length()));
    Polygon polygon;
    polygon.AddRing(ring);
    // Stays empty when Polygon::Centroid throws, for example for a degenerate ring. The catch
    // below swallows that error on purpose.
    std::optional<Coordinate> expected;
    try {
      const platform::Point centroid = polygon.Centroid();
      expected = Coordinate{centroid.X(), centroid.Y()};
    } catch (const platform::Error&) {
    }
    const std::optional<Coordinate> got = platform::flat_ring::Centroid(a.x, a.y);
    // ASSERT ends this iteration on a mismatch, so the dereferences below never touch an empty
    // optional.
    ASSERT_EQ(got.has_value(), expected.has_value());
    if (got) {
      EXPECT_EQ(Bits(got->X), Bits(expected->X));
      EXPECT_EQ(Bits(got->Y), Bits(expected->Y));
    }
  }
}

TEST(FlatRing, ExactChecksGatherWhatTheRingGathers) {
  for (const RingCase& c : Cases()) {
    // Both ways of treating shared vertices are run, because a case such as "closed by minus zero"
    // can give different results under EqualValues and SameBits.
    for (const auto shared : {exact::SharedVertices::EqualValues, exact::SharedVertices::SameBits}) {
      SCOPED_TRACE(std::string(c.name) +
                   (shared == exact::SharedVertices::SameBits ? ", same bits" : ", equal values"));
      const Arrays a = ArraysOf(c.points);
      std::vector<exact::PlanePoint> fromRing, fromArrays;
      const bool ringTaken =
          exact::AppendCheckableVertices(StoredRing(c.points), shared, fromRing);
      EXPECT_EQ(exact::AppendCheckableVertices(a.x, a.y, shared, fromArrays), ringTaken);
      // When the ring refuses, only the agreement on the returned flag is checked, and whatever
      // was appended is not compared.
      if (!ringTaken) continue;
      // The sizes must match before the loop, which indexes both vectors with the same k.
      ASSERT_EQ(fromArrays.size(), fromRing.size());
      for (std::size_t k = 0; k < fromRing.size(); ++k) {
        EXPECT_EQ(Bits(fromArrays[k].X), Bits(fromRing[k].X)) << k;
        EXPECT_EQ(Bits(fromArrays[k].Y), Bits(fromRing[k].Y)) << k;
      }
    }
  }
}

// Only clear-cut layouts may come back as Apart or OneShellWithHoles. A hole listed first, an
// island, or a vertex within the margin of another ring must give Unclear.
TEST(FlatRing, PlainNestingIsToldFromNestingThatNeedsTheTolerance) {
  using platform::flat_ring::Nesting;
  using Rings = std::vector<std::vector<Coordinate>>;
  const std::vector<Coordinate> square = {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}};
  const std::vector<Coordinate> hole = {{2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}};
  const std::vector<Coordinate> lShape = {{0, 0}, {0, 10}, {5, 10}, {5, 5}, {10, 5}, {10, 0}, {0, 0}};
  // The square's diagonal is sqrt(10² + 10²) = sqrt(200) ≈ 14.14, so the margin is about 1.414e-5.
  // The cases below place a start vertex half of that, about 7.07e-6, away.
  const double margin = 1e-6 * std::sqrt(200.0);  // a millionth of the square's diagonal
  struct Case {
    const char* name;
    Rings rings;
    Nesting nesting;
  };
  const std::vector<Case> cases = {
      {"one ring", {square}, Nesting::Apart},
      {"two squares apart", {square, {{20, 0}, {20, 5}, {25, 5}, {25, 0}, {20, 0}}}, Nesting::Apart},
      {"boxes that overlap, each first vertex outside the other box",
       {{{11, 1}, {11, 2}, {30, 2}, {30, 1}, {11, 1}}, square}, Nesting::Apart},
      {"a square with a hole", {square, hole}, Nesting::OneShellWithHoles},
      {"a square with two holes", {square, hole, {{6, 6}, {8, 6}, {8, 8}, {6, 8}, {6, 6}}},
       Nesting::OneShellWithHoles},
      {"a hole listed before its shell", {hole, square}, Nesting::Unclear},
      {"an island in the box of an L, outside the L",
       {lShape, {{7, 7}, {7, 8}, {8, 8}, {8, 7}, {7, 7}}}, Nesting::Unclear},
      {"a ring starting half a margin from the first ring's box",
       {square, {{10 + margin / 2, 5}, {12, 5}, {12, 3}, {10.5, 3}, {10 + margin / 2, 5}}},
       Nesting::Unclear},
      {"a hole starting half a margin from the shell's line",
       {square, {{margin / 2, 5}, {3, 5}, {3, 3}, {1, 3}, {margin / 2, 5}}}, Nesting::Unclear},
      {"an island in a hole", {square, hole, {{2.5, 2.5}, {3, 2.5}, {3, 3}, {2.5, 2.5}}},
       Nesting::Unclear},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All rings go into one pair of arrays, with sizes holding each ring's point count in order.
    // For example, the square plus its hole gives 10 entries and sizes {5, 5}.
    Arrays a;
    std::vector<std::size_t> sizes;
    for (const auto& ring : c.rings) {
      const Arrays r = ArraysOf(ring);
      a.x.insert(a.x.end(), r.x.begin(), r.x.end());
      a.y.insert(a.y.end(), r.y.begin(), r.y.end());
      sizes.push_back(ring.size());
    }
    EXPECT_EQ(platform::flat_ring::PlainNesting(a.x, a.y, sizes), c.nesting);
  }
}

// Three rings in one polygon, the last left unclosed. The flat centroid over the sizes must match
// the Polygon's centroid bit for bit.
TEST(FlatRing, CentroidOfSeveralRingsIsThePolygons) {
  const std::vector<std::vector<Coordinate>> rings = {
      {{391779.1234, 5820082.5678}, {391779.9, 5821082.1}, {392779.3, 5821082.7},
       {392781.7, 5820080.2}, {391779.1234, 5820082.5678}},
      {{392000.25, 5820500.5}, {392300.75, 5820500.5}, {392300.75, 5820800.125},
       {392000.25, 5820500.5}},
      {{400000, 5820000}, {400000, 5820100}, {400100, 5820100}}};  // unclosed
  Polygon polygon;
  Arrays a;
  std::vector<std::size_t> sizes;
  for (const auto& ring : rings) {
    polygon.AddRing(StoredRing(ring));
    const Arrays r = ArraysOf(ring);
    a.x.insert(a.x.end(), r.x.begin(), r.x.end());
    a.y.insert(a.y.end(), r.y.begin(), r.y.end());
    sizes.push_back(ring.size());
  }
  // Called without a try, so the test fails if Polygon::Centroid throws for these rings.
  const platform::Point expected = polygon.Centroid();
  const std::optional<Coordinate> got = platform::flat_ring::Centroid(a.x, a.y, sizes);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(Bits(got->X), Bits(expected.X()));
  EXPECT_EQ(Bits(got->Y), Bits(expected.Y()));
}

}  // namespace
