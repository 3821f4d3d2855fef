/*
 * Checks Error, the exception thrown by platform::Raise and the Require helpers. It carries an
 * error number, a description and the file and line where it was raised. The helpers return their
 * argument when it passes the check and otherwise throw with the given name in the description.
 */
#include "platform/core/Error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using platform::Error;

TEST(Error, RecordsWhereItWasRaised) {
  // The Raise call sits two lines below, and Line must report that call's line, while File must
  // report this test file.
  const int line = __LINE__ + 2;
  try {
    platform::Raise(platform::ErrorNumber::DivisionByZero, "Division by zero");
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), 11);
    EXPECT_EQ(e.Line(), static_cast<std::uint32_t>(line));
    EXPECT_EQ(e.File(), __FILE__);
    EXPECT_FALSE(e.InChain());
    EXPECT_STREQ(e.what(), "Division by zero");
  }
}

// An infinite value throws with Overflow but a NaN throws with InvalidArgument. Both descriptions
// contain the name that was passed in.
TEST(Error, RequireFiniteNamesTheValue) {
  EXPECT_EQ(platform::RequireFinite(2.5, "x"), 2.5);
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  try {
    platform::RequireFinite(inf, "sin sigma");
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), platform::ErrorNumber::Overflow);
    EXPECT_NE(e.Description().find("sin sigma"), std::string::npos);
  }
  try {
    platform::RequireFinite(nan, "latitude");
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), platform::ErrorNumber::InvalidArgument);
    EXPECT_NE(e.Description().find("latitude"), std::string::npos);
  }
}

// A non-null pointer is returned unchanged, and a null one throws ObjectNotSet naming the
// argument.
TEST(Error, RequireObjectRefusesNull) {
  int value = 1;
  EXPECT_EQ(platform::RequireObject(&value, "point"), &value);
  int* none = nullptr;
  try {
    platform::RequireObject(none, "first point");
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), platform::ErrorNumber::ObjectNotSet);
    EXPECT_NE(e.Description().find("first point"), std::string::npos);
  }
}
