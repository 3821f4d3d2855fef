// The shared test of two semi-axes: which pairs make a spheroid, and which axis a fault names.
#include "quillon/geodesy/SpheroidAxes.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/core/Error.h"

namespace {

using quillon::SpheroidAxes::Axis;
using quillon::SpheroidAxes::FindAxesFault;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Each row is fed to FindAxesFault. Axis and text are compared only when a fault comes back. Equal
// axes (the sphere row) and very small positive axes both count as sound.
TEST(SpheroidAxes, SoundPairsAndTheAxisEachFaultNames) {
  struct Case {
    double a, b;
    bool sound;
    Axis axis;
    const char* text;
  };
  // The rows fix the order of the checks. The semi-major axis is judged first, so {-1, -2} and
  // {kInf, kInf} name it although both axes are bad. {0, 1} also names the semi-major axis, so the
  // size comparison runs only after both axes pass the finite-and-positive test.
  const Case cases[] = {
      {6378137, 6356752.314245179, true, Axis::SemiMajor, ""},
      {1737400, 1737400, true, Axis::SemiMajor, ""},  // a sphere
      {1e-300, 1e-300, true, Axis::SemiMajor, ""},
      {6378137, 6400000, false, Axis::SemiMinor,
       "The semi-minor axis (6400000) is larger than the semi-major axis (6378137)"},
      {5, 3376200, false, Axis::SemiMinor,
       "The semi-minor axis (3376200) is larger than the semi-major axis (5)"},
      {0, 1, false, Axis::SemiMajor,
       "The semi-major axis must be a finite number greater than 0: 0"},
      {-1, -2, false, Axis::SemiMajor,
       "The semi-major axis must be a finite number greater than 0: -1"},
      {kNaN, 1, false, Axis::SemiMajor,
       "The semi-major axis must be a finite number greater than 0: NaN"},
      {kInf, 1, false, Axis::SemiMajor,
       "The semi-major axis must be a finite number greater than 0: Infinity"},
      {1, 0, false, Axis::SemiMinor,
       "The semi-minor axis must be a finite number greater than 0: 0"},
      {1, kNaN, false, Axis::SemiMinor,
       "The semi-minor axis must be a finite number greater than 0: NaN"},
      {kInf, kInf, false, Axis::SemiMajor,
       "The semi-major axis must be a finite number greater than 0: Infinity"},
  };
  for (const Case& c : cases) {
    // Prints the pair of every failing row, since the loop itself names no row.
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
    const auto fault = FindAxesFault(c.a, c.b);
    // ASSERT ends the whole test at the first row whose soundness disagrees, so a missing fault
    // never reaches the dereferences below.
    ASSERT_EQ(!fault.has_value(), c.sound);
    if (!fault) continue;
    EXPECT_EQ(fault->axis, c.axis);
    EXPECT_EQ(fault->text, c.text);
  }
}

// RequireSoundAxes accepts a sound pair silently. For an unsound one it raises a platform::Error
// numbered InvalidArgument whose description is the same text FindAxesFault gives for that pair.
TEST(SpheroidAxes, RequireRaisesTheFaultsText) {
  EXPECT_NO_THROW(quillon::SpheroidAxes::RequireSoundAxes(2, 1));
  try {
    quillon::SpheroidAxes::RequireSoundAxes(1, 2);
    // Reached only when the call returns normally. A thrown type other than platform::Error is not
    // caught here, so it escapes and fails the test.
    FAIL() << "no failure raised";
  } catch (const platform::Error& error) {
    EXPECT_EQ(error.Number(), platform::ErrorNumber::InvalidArgument);
    EXPECT_EQ(error.Description(),
              "The semi-minor axis (2) is larger than the semi-major axis (1)");
  }
}

}  // namespace
