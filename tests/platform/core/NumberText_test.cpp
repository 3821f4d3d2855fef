// Strict number texts: the forms ParseStrictNumber takes, the values it gives (checked
// against the C library's strtod on the same digits), and the forms it refuses.
#include "platform/core/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

using platform::ParseStrictNumber;

TEST(ParseStrictNumber, ReadsSignsPointsExponentsAndSurroundingSpaces) {
  struct Case {
    const char* text;
    const char* digits;  // what strtod reads to the same value
  };
  const Case cases[] = {
      {"0", "0"},
      {"12", "12"},
      {"007", "7"},
      {"-3", "-3"},
      {"+3", "3"},
      {"1234567.125", "1234567.125"},
      {".5", "0.5"},
      {"5.", "5"},
      {"-.25", "-0.25"},
      {"1e3", "1000"},
      {"2.5E-4", "0.00025"},
      {"6.3567523E+6", "6356752.3"},
      {"  6378137  ", "6378137"},
      {" -0.1 ", "-0.1"},
      {"0.1", "0.1"},
      {"6356752.314245179", "6356752.314245179"},
      {"1.7976931348623157e308", "1.7976931348623157e308"},  // the largest double
      {"4e-320", "4e-320"},                                  // subnormal: kept
      {"0e999999", "0"},                                     // zero with any exponent
  };
  for (const Case& c : cases) {
    const std::optional<double> value = ParseStrictNumber(c.text);
    ASSERT_TRUE(value.has_value()) << "'" << c.text << "'";
    EXPECT_EQ(*value, std::strtod(c.digits, nullptr)) << "'" << c.text << "'";
  }
}

TEST(ParseStrictNumber, KeepsTheSignOfZero) {
  ASSERT_TRUE(ParseStrictNumber("-0").has_value());
  EXPECT_TRUE(std::signbit(*ParseStrictNumber("-0")));
  EXPECT_FALSE(std::signbit(*ParseStrictNumber("+0.0")));
}

TEST(ParseStrictNumber, RefusesEverythingElse) {
  const std::string refused[] = {
      // empty, blank, words, grouping marks, misplaced points and signs
      "", "   ", "abc", "1,234", "1.2.3", "--1", "+-1", "- 1", "+", "-", ".", "-.", "x1", "1x",
      // exponents without digits or with a fraction
      "e5", ".e5", "1e", "1e+", "1e-", "1e5.5", "1d5",
      // white space other than spaces, or inside the number
      "1 2", "\t1", "1\t", "1\n", "\n", std::string("1\0", 2),
      // forms the C library would read
      "inf", "-inf", "Infinity", "nan", "NAN", "0x10", "0X1p3",
      // out of a double's range: overflow, and underflow to zero
      "1e999", "-1e309", "1e-400"};
  for (const std::string& text : refused) {
    EXPECT_FALSE(ParseStrictNumber(text).has_value()) << "'" << text << "'";
  }
}

TEST(ParseStrictNumber, ReadsOnlyTheViewItIsGiven) {
  // A view cut from a longer text ends where the view ends, not at the text's end.
  const std::string line = "Name,6378137,6356752.3,notes";
  const std::string_view view(line);
  EXPECT_EQ(ParseStrictNumber(view.substr(5, 7)), 6378137.0);
  EXPECT_EQ(ParseStrictNumber(view.substr(13, 9)), 6356752.3);
  EXPECT_FALSE(ParseStrictNumber(view.substr(5, 8)).has_value());  // "6378137,"
}

}  // namespace
