/*
 * Checks StringsAscending, which sorts an inclusive index range of a string vector in place. It is
 * tried on fixed cases, against std::sort on random and reversed data, on part of a vector, and on
 * indices outside it. Order goes by character code, so upper case comes before lower case and the
 * UTF-8 bytes of é come after z. Out-of-range indices leave the vector untouched and give one
 * report.
 */
#include "quillon/util/QuickSort.h"

#include <algorithm>
#include <random>

#include <gmock/gmock.h>

#include "support/RecordingServices.h"

namespace {

using quillon::QuickSort::StringsAscending;
using Texts = std::vector<std::string>;

class QuickSort : public quillon::test::RecordingServicesTest {
 protected:
  // The bounds are inclusive, so a whole vector ends at size - 1.
  static void SortAll(Texts& items) {
    StringsAscending(items, 0, static_cast<std::int32_t>(items.size()) - 1);
  }
};

TEST_F(QuickSort, SortsByCharacterCode) {
  struct Case {
    Texts items, sorted;
  };
  const Case cases[] = {
      {{"only"}, {"only"}},
      {{"b", "a"}, {"a", "b"}},
      {{"apple", "Zebra"}, {"Zebra", "apple"}},   // upper case first
      {{"a", "B"}, {"B", "a"}},
      {{"WGS 1984 (2)", "WGS 1984", "WGS"}, {"WGS", "WGS 1984", "WGS 1984 (2)"}},
      {{"x", "y", "x", "y", "x"}, {"x", "x", "x", "y", "y"}},
      {{"\xC3\xA9t\xC3\xA9", "zoo", "apple"}, {"apple", "zoo", "\xC3\xA9t\xC3\xA9"}},
      {{"", "a", ""}, {"", "", "a"}},
  };
  // Each case is copied because SortAll changes items in place and the table is const.
  for (Case c : cases) {
    SortAll(c.items);
    EXPECT_EQ(c.items, c.sorted);
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(QuickSort, AgreesWithStdSortOnRandomArrays) {
  // A fixed seed makes every round repeatable, so the round number shown in a failure is enough to
  // rebuild its input.
  std::mt19937 random(20240315);
  for (int round = 0; round < 300; ++round) {
    const auto size = std::uniform_int_distribution<int>(1, 60)(random);
    // Drawing from only the first 1 to 4 letters of "aBbZ", with lengths 0 to 3 that include empty
    // texts, produces many equal strings.
    const auto letters = std::uniform_int_distribution<int>(1, 4)(random);  // many duplicates
    Texts items;
    for (int i = 0; i < size; ++i) {
      std::string text;
      const auto length = std::uniform_int_distribution<int>(0, 3)(random);
      for (int k = 0; k < length; ++k)
        text.push_back(static_cast<char>("aBbZ"[std::uniform_int_distribution<int>(0, letters - 1)(random)]));
      items.push_back(text);
    }
    Texts expected = items;
    std::sort(expected.begin(), expected.end());
    SortAll(items);
    ASSERT_EQ(items, expected) << "round " << round;
  }
  Texts sorted(500), reversed;
  for (std::size_t i = 0; i < sorted.size(); ++i) sorted[i] = std::to_string(100000 + i);
  reversed.assign(sorted.rbegin(), sorted.rend());
  SortAll(reversed);
  EXPECT_EQ(reversed, sorted);
}

TEST_F(QuickSort, SortsOnlyTheRangeGiven) {
  Texts items{"d", "c", "b", "a", "0"};
  // Indices 1 to 3 hold c, b, a and become a, b, c; the items at 0 and 4 are not touched.
  StringsAscending(items, 1, 3);
  EXPECT_EQ(items, (Texts{"d", "a", "b", "c", "0"}));
  StringsAscending(items, 3, 2);  // an empty range sorts nothing and is no failure
  EXPECT_EQ(items, (Texts{"d", "a", "b", "c", "0"}));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(QuickSort, AnIndexOutsideTheArrayIsReported) {
  Texts items{"b", "a"};
  StringsAscending(items, 0, 2);
  EXPECT_EQ(items, (Texts{"b", "a"}));
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_THAT(Reports()[0], ::testing::HasSubstr("\tStringsAscending QuickSort Line : "));
  dialog_->Clear();
  StringsAscending(items, -1, 1);
  EXPECT_EQ(Reports().size(), 1u);
}

}  // namespace
