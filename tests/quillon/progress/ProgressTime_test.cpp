/*
 * Checks the pure progress helpers against tables of worked values: the estimated total time as
 * elapsed × count ÷ number in 64-bit arithmetic, the h:mm:ss text for time left, the
 * single-precision percentage and its shortest text, whole-second differences, and the time-stamp
 * format. Each case prints its inputs on failure.
 */
#include "quillon/progress/ProgressTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

namespace quillon {
namespace {

// Traced: 40 s at 250 of 1000 gives 40 × 1000 ÷ 250 = 160. Halves round to the even neighbour, and
// a record number of 0 returns the elapsed time unchanged.
TEST(ProgressTime, EstimatedTotalUses64BitArithmeticAndRoundsHalvesToEven) {
  struct Case {
    std::int64_t elapsed;
    std::int32_t number, count;
    std::int64_t total;
  } cases[] = {
      {40, 250, 1000, 160},
      // 716 s * 3,000,000 = 2,148,000,000 passes 2^31 - 1: the 32-bit product overflowed.
      {716, 1000000, 3000000, 2148},
      {716, 1, 3000000, 2148000000},
      {2200, 1000000, 1000000, 2200},  // a million records after 36 minutes
      {1, 2, 3, 2},                    // 1.5 -> 2 (even)
      {5, 2, 1, 2},                    // 2.5 -> 2 (even)
      {7, 2, 1, 4},                    // 3.5 -> 4 (even)
      {10, 3, 1, 3},                   // 3.33 -> 3
      {0, 500, 1000, 0},
      {12, 0, 1000, 12},                         // no record yet: nothing estimated beyond
      {100000, 1, 2147483647, 214748364700000},  // the largest count
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EstimatedTotalSeconds(c.elapsed, c.number, c.count), c.total)
        << c.elapsed << " s at " << c.number << " of " << c.count;
  }
}

// Hours are not wrapped at 24, and a negative value gets a leading minus before the whole h:mm:ss.
TEST(ProgressTime, TimeLeftTextIsHoursMinutesSeconds) {
  struct Case {
    std::int64_t left;
    const char* text;
  } cases[] = {
      {0, "0:00:00"},    {120, "0:02:00"},    {59, "0:00:59"},       {3600, "1:00:00"},
      {1432, "0:23:52"}, {86399, "23:59:59"}, {360000, "100:00:00"}, {2147998568, "596666:16:08"},
      {-65, "-0:01:05"},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeLeftText(c.left), c.text) << c.left;
}

// Shows up to two decimals with trailing zeros dropped. A count of zero or less gives "0", and 1
// of 3,000,000 rounds down to "0".
TEST(ProgressTime, PercentageInSinglePrecisionAndShortestText) {
  struct Case {
    std::int32_t number, count;
    const char* text;
  } cases[] = {
      {250, 1000, "25"}, {1, 8, "12.5"},
      {1, 2, "50"},      {7, 10000, "0.07"},
      {1, 3, "33.33"},   {2, 3, "66.67"},
      {1, 1000, "0.1"},  {1, 2000, "0.05"},
      {1, 1, "100"},     {0, 10, "0"},
      {5, 0, "0"},       {5, -3, "0"},
      {1, 3000000, "0"}, {1000000, 3000000, "33.33"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PercentText(ProgressPercentage(c.number, c.count)), c.text)
        << c.number << " of " << c.count;
  }
  EXPECT_FLOAT_EQ(ProgressFraction(1, 4), 0.25f);
  EXPECT_EQ(ProgressFraction(3, 0), 0.0f);
}

// Counts the whole-second boundaries crossed, not the duration. From 0.9 s to 1.1 s gives 1, 999
// ms from a boundary gives 0, and reversed arguments give a negative result.
TEST(ProgressTime, WholeSecondsCountSecondBoundaries) {
  using namespace std::chrono;
  const ProgressTimePoint t0 = sys_days{year{2026} / 3 / 2} + hours{10};
  EXPECT_EQ(WholeSecondsBetween(t0 + milliseconds(900), t0 + milliseconds(1100)), 1);
  EXPECT_EQ(WholeSecondsBetween(t0, t0 + milliseconds(999)), 0);
  EXPECT_EQ(WholeSecondsBetween(t0, t0 + seconds(716)), 716);
  EXPECT_EQ(WholeSecondsBetween(t0 + seconds(3), t0), -3);
}

TEST(ProgressTime, TimeStampIsClockTimeCommaTwoBlanksAndShortDate) {
  const ProgressTimePoint t{std::chrono::seconds(1772445600)};
  EXPECT_EQ(TimeStampText(t), ClockTimeText(t) + ",  " + ShortDateText(t));
}

}  // namespace
}  // namespace quillon
