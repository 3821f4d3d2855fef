// Number texts of MyGeneralOperations: TrimZerosAndDecimals and ConvertLongBinary.
#include "quillon/util/MyGeneralOperations_Numbers.h"

#include <bitset>
#include <cmath>
#include <limits>

#include "DatasetsTestSupport.h"

namespace {

using namespace quillon::MyGeneralOperations;

// The recording fixture supplies dialog_ and Reports(); a refused input is expected to leave
// exactly one report naming the routine.
class MyGeneralOperationsNumbers : public quillon::test::RecordingServicesTest {};

// The second argument adds thousands commas to the integer part only. The value is brought to 15
// significant digits and then to at most 15 decimals, with trailing zeros dropped: 0.1 + 0.2,
// stored as 0.30000000000000004, prints as 0.3, and 6356752.314245179 keeps 15 digits as
// 6356752.31424518. 4.9e-16 rounds to zero at the fifteenth decimal, while 5e-16 rounds up to
// 0.000000000000001.
TEST_F(MyGeneralOperationsNumbers, TrimZerosAndDecimalsShowsAtMostFifteenDecimals) {
  struct Case {
    double value;
    std::string plain, grouped;
  };
  const Case cases[] = {
      {2, "2", "2"},
      {2.5, "2.5", "2.5"},
      {0, "0", "0"},
      {100, "100", "100"},  // zeros of the integer part stay
      {1.0 / 3.0, "0.333333333333333", "0.333333333333333"},
      {2.0 / 3.0, "0.666666666666667", "0.666666666666667"},
      {1234567.125, "1234567.125", "1,234,567.125"},
      {-1234567.125, "-1234567.125", "-1,234,567.125"},
      {0.1 + 0.2, "0.3", "0.3"},  // 15 significant digits first
      {6356752.314245179, "6356752.31424518", "6,356,752.31424518"},
      {123456789.123456789, "123456789.123457", "123,456,789.123457"},
      {4.9e-16, "0", "0"},
      {5e-16, "0.000000000000001", "0.000000000000001"},
      {-1e-20, "0", "0"},  // never "-0"
      {-0.0, "0", "0"},
      {1e20, "100000000000000000000", "100,000,000,000,000,000,000"},
      {999999.99999999999, "1000000", "1,000,000"},  // the rounding carries
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrimZerosAndDecimals(c.value, false), c.plain) << c.value;
    EXPECT_EQ(TrimZerosAndDecimals(c.value, true), c.grouped) << c.value;
  }
  EXPECT_TRUE(Reports().empty());
}

// The text overload accepts a sign, an exponent, a bare leading or trailing point and surrounding
// spaces, but refuses commas, hex, inf, nan, a tab, inner spaces, a lone point and anything that
// overflows a double, such as 1e999.
TEST_F(MyGeneralOperationsNumbers, TrimZerosAndDecimalsReadsNumberTextsStrictly) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"1234567.125", "1,234,567.125"},
      {" 2.50 ", "2.5"},
      {"-3", "-3"},
      {"+3", "3"},
      {"1e3", "1,000"},
      {".5", "0.5"},
      {"5.", "5"},
  };
  for (const Case& c : cases) EXPECT_EQ(TrimZerosAndDecimals(c.text, true), c.expected) << c.text;
  EXPECT_TRUE(Reports().empty());

  for (const std::string text :
       {"", "abc", "1,234", "1.2.3", "inf", "nan", "0x10", "1e", "1e999", "\t1", "1 2", "."}) {
    // Clearing the dialog before each text makes the count of one report belong to that text
    // alone.
    dialog_->Clear();
    EXPECT_EQ(TrimZerosAndDecimals(text, false), "") << "'" << text << "'";
    ASSERT_EQ(Reports().size(), 1u) << "'" << text << "'";
    EXPECT_THAT(Reports()[0], ::testing::HasSubstr("\tTrimZerosAndDecimals MyGeneralOperations "));
  }
}

// Infinity and NaN are refused the same way as an unreadable text: an empty result and one report.
TEST_F(MyGeneralOperationsNumbers, TrimZerosAndDecimalsRefusesNumbersThatAreNotFinite) {
  for (double value :
       {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    dialog_->Clear();
    EXPECT_EQ(TrimZerosAndDecimals(value, true), "");
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_THAT(Reports()[0], ::testing::HasSubstr("\tTrimZerosAndDecimals MyGeneralOperations "));
  }
}

// The width only pads with leading zeros and never cuts: 6 at width 2 stays 110 in three digits, a
// width of 0 or below adds nothing, and 120 at width 9 is 1111000 with two zeros in front.
TEST_F(MyGeneralOperationsNumbers, ConvertLongBinaryPadsToTheWidth) {
  struct Case {
    std::int32_t number, width;
    std::string expected;
  };
  const Case cases[] = {
      {256, 9, "100000000"}, {511, 9, "111111111"},
      {6, 2, "110"},         {5, 2, "101"},
      {5, 9, "000000101"},   {1, 9, "000000001"},
      {1, 0, "1"},           {120, 9, "001111000"},
      {1, -4, "1"},          {2147483647, 9, std::string(31, '1')},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ConvertLongBinary(c.number, c.width), c.expected) << c.number << ", " << c.width;
  // Agrees with std::bitset on every mask the layer lists use.
  for (std::int32_t mask = 1; mask <= 511; ++mask)
    ASSERT_EQ(ConvertLongBinary(mask, 9),
              std::bitset<9>(static_cast<unsigned long>(mask)).to_string());
  EXPECT_TRUE(Reports().empty());
}

// Zero, negatives and the smallest int32 all give an empty text and one report carrying the
// routine's line label.
TEST_F(MyGeneralOperationsNumbers, ConvertLongBinaryRefusesNumbersBelowOne) {
  for (std::int32_t number : {0, -1, -6, std::numeric_limits<std::int32_t>::min()}) {
    dialog_->Clear();
    EXPECT_EQ(ConvertLongBinary(number, 9), "") << number;
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_THAT(Reports()[0],
                ::testing::HasSubstr("\tConvertLongBinary MyGeneralOperations Line : "));
  }
}

}  // namespace
