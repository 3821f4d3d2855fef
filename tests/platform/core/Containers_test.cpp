/*
 * Checks KeyedCollection, which keeps items under string keys in insertion order and finds them
 * regardless of ASCII case, and VariantArray, an ordered list of typed values read back with
 * std::get. Both throw Error for keys or indexes that are not there. It also checks the case
 * folding and case-blind comparison helpers.
 */
#include "platform/core/Containers.h"

#include <gtest/gtest.h>

using platform::Error;
using platform::KeyedCollection;

TEST(KeyedCollection, KeepsInsertionOrderAndFindsKeysWithoutCase) {
  KeyedCollection<int> c;
  c.Add("Mars_2000", 1);
  c.Add("earth", 2);
  c.Add("ALPHA", 3);
  EXPECT_EQ(c.Count(), 3);
  EXPECT_EQ(c.Keys(), (std::vector<std::string>{"Mars_2000", "earth", "ALPHA"}));
  EXPECT_EQ(c.Item("MARS_2000"), 1);
  EXPECT_EQ(c.Item("alpha"), 3);
  EXPECT_TRUE(c.Contains("Earth"));
  EXPECT_FALSE(c.Contains("Venus"));
  EXPECT_EQ(c.Find("venus"), nullptr);
  EXPECT_EQ(c.KeyAt(2), "ALPHA");
  EXPECT_EQ(c.ItemAt(1), 2);
}

// A key that differs from an existing one only by case is refused, and the first item stays. A
// missing key and indexes outside 0 to Count minus 1 throw.
TEST(KeyedCollection, RefusesDuplicateKeysAndMissingItems) {
  KeyedCollection<std::string> c;
  c.Add("Key", "a");
  EXPECT_THROW(c.Add("KEY", "b"), Error);
  EXPECT_EQ(c.Count(), 1);
  EXPECT_EQ(c.Item("key"), "a");
  EXPECT_THROW(c.Item("other"), Error);
  EXPECT_THROW(c.ItemAt(1), Error);
  EXPECT_THROW(c.ItemAt(-1), Error);
}

TEST(VariantArray, HoldsTypedValuesInOrder) {
  platform::VariantArray a;
  a.Add(3.0);
  a.Add(std::int32_t{7});
  a.Add(std::string("path"));
  a.Add(true);
  ASSERT_EQ(a.Count(), 4);
  EXPECT_EQ(std::get<double>(a.Element(0)), 3.0);
  EXPECT_EQ(std::get<std::int32_t>(a.Element(1)), 7);
  EXPECT_EQ(std::get<std::string>(a.Element(2)), "path");
  EXPECT_TRUE(std::get<bool>(a.Element(3)));
  EXPECT_THROW(a.Element(4), Error);
}

TEST(FoldCase, FoldsOnlyAsciiLetters) {
  // Only the letters A to Z are lowered; digits, the underscore and the trailing non-ASCII bytes
  // stay as they are.
  EXPECT_EQ(platform::FoldCase("AbZ_9\xC3\x89"), "abz_9\xC3\x89");
  EXPECT_TRUE(
      platform::EqualsIgnoreCase("Quillon.clsConvertLabelPoint", "quillon.clsconvertlabelpoint"));
  // Strings of different lengths never compare equal.
  EXPECT_FALSE(platform::EqualsIgnoreCase("abc", "abcd"));
}
