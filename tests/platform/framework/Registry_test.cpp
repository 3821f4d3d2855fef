/*
 * Tests the process-wide Registry store: keys and value names are matched without regard to case,
 * each root is a separate store, any value can be read as text, a missing value reads as
 * std::nullopt, and SetValue replaces a value. A fixture clears the singleton before and after
 * each test, since every test shares it.
 */
#include "platform/framework/Registry.h"

#include <gtest/gtest.h>

namespace {

using platform::Registry;
using platform::RegistryRoot;

// Clearing in both SetUp and TearDown keeps values from earlier tests, or from Application tests,
// out of these checks.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { Registry::Instance().Clear(); }
  void TearDown() override { Registry::Instance().Clear(); }
  Registry& registry_ = Registry::Instance();
};

TEST_F(RegistryTest, FindsKeysAndValueNamesWithoutRegardToCase) {
  registry_.SetValue(RegistryRoot::LocalMachine, "Software\\ESRI\\ArcGIS", "RealVersion",
                     std::string("10.0"));
  EXPECT_EQ(
      registry_.TryGetText(RegistryRoot::LocalMachine, "SOFTWARE\\esri\\arcgis", "realversion"),
      "10.0");
  EXPECT_TRUE(registry_.KeyExists(RegistryRoot::LocalMachine, "software\\ESRI\\ARCGIS"));
  // Roots are separate stores, and keys are not split at "\": a parent key is not a key.
  EXPECT_FALSE(
      registry_.TryGetText(RegistryRoot::CurrentUser, "Software\\ESRI\\ArcGIS", "RealVersion"));
  // Only whole key paths exist, so a shorter prefix of a stored key is not found.
  EXPECT_FALSE(registry_.KeyExists(RegistryRoot::LocalMachine, "Software\\ESRI"));
}

TEST_F(RegistryTest, ReadsEveryValueAsTextAndTellsMissingFromEmpty) {
  registry_.SetValue(RegistryRoot::LocalMachine, "K", "Text", std::string("9.3.1"));
  registry_.SetValue(RegistryRoot::LocalMachine, "K", "Empty", std::string());
  registry_.SetValue(RegistryRoot::LocalMachine, "K", "Long", std::int32_t{-5});
  EXPECT_EQ(registry_.TryGetText(RegistryRoot::LocalMachine, "K", "Text"), "9.3.1");
  EXPECT_EQ(registry_.TryGetText(RegistryRoot::LocalMachine, "K", "Empty"), std::string());
  // An int32 is read as its decimal text, so -5 reads as "-5".
  EXPECT_EQ(registry_.TryGetText(RegistryRoot::LocalMachine, "K", "Long"), "-5");
  EXPECT_EQ(registry_.TryGetValue(RegistryRoot::LocalMachine, "K", "Long"),
            platform::RegistryValue(std::int32_t{-5}));
  // A missing value and a missing key both give std::nullopt, which differs from the empty string
  // stored under "Empty".
  EXPECT_EQ(registry_.TryGetText(RegistryRoot::LocalMachine, "K", "Missing"), std::nullopt);
  EXPECT_EQ(registry_.TryGetText(RegistryRoot::LocalMachine, "Missing", "Text"), std::nullopt);
}

TEST_F(RegistryTest, SetValueReplacesAndClearEmpties) {
  registry_.SetValue(RegistryRoot::Users, "K", "V", std::string("one"));
  // Key and value names differ only in case, so this replaces the text "one" with the number 2.
  registry_.SetValue(RegistryRoot::Users, "k", "v", std::int32_t{2});
  EXPECT_EQ(registry_.TryGetText(RegistryRoot::Users, "K", "V"), "2");
  registry_.Clear();
  EXPECT_FALSE(registry_.KeyExists(RegistryRoot::Users, "K"));
}

}  // namespace
