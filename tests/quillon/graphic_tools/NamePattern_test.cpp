// The name pattern on its own: a table of patterns and names whose answers are those of the
// matcher that tried every split at each "*" (stars that must give back characters, sets and
// digits after stars, UTF-8 names, case), and a pattern of many stars that cannot match, which
// must be answered in time proportional to pattern by name.
#include "quillon/graphic_tools/NamePattern.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace quillon {
namespace {

TEST(NamePattern, AnswersEveryWildcardAsTheSplittingMatcherDid) {
  const struct {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"", "", true},
      {"", "a", false},
      {"*", "", true},
      {"**", "abc", true},
      {"a*", "a", true},
      {"*a", "bba", true},
      {"*a", "ab", false},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "abcabc", true},
      {"a*b*c", "acb", false},
      // A star must give back what it took: the last "ab" ends the name.
      {"*ab", "aabab", true},
      {"*ab*ab", "abXab", true},
      {"*ab*ab", "abab", true},
      {"*ab*ab", "aba", false},
      {"*a*a*b", "aaaaab", true},
      {"*a*a*b", "aaaaa", false},
      {"*a*a*a*a*a*a*a*a*b", "aaaaaaaab", true},
      {"*a*a*a*a*a*a*a*a*b", "aaaaaaaba", false},
      // Stars then single-character tokens.
      {"*?", "", false},
      {"*?", "x", true},
      {"*??", "x", false},
      {"*#", "Road 7", true},
      {"*#", "Road 7a", false},
      {"*#*#", "a1b2", true},
      {"*#*#", "a1bc", false},
      {"?*?", "ab", true},
      {"?*?", "a", false},
      {"*[0-9]x", "12x3x", true},
      {"*[!a]", "aaab", true},
      {"*[!a]", "aaaa", false},
      {"*[a-c]*[a-c]", "xaxc", true},
      {"*[a-c]*[a-c]", "xaxd", false},
      {"w[]]*", "w]ell", true},
      {"*[-x]", "a-", true},
      // Case is folded for ASCII letters only, in names, literals and ranges.
      {"*ROAD", "the road", true},
      {"[A-C]*", "beta", true},
      {"*É", "café", false},
      {"*é", "café", true},
      {"caf?", "café", true},
      {"*?é", "é", false},
      {"&*", "&b", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
    EXPECT_EQ(NamePattern::Parse(c.pattern).Matches(c.name), c.matches);
  }
}

// Twenty names of 36 letters against a pattern of nine stars that fails at the last letter:
// trying the splits took seconds here; a bound far above the linear matcher's time.
TEST(NamePattern, ManyStarsThatCannotMatchAreAnsweredFast) {
  const NamePattern pattern = NamePattern::Parse("*a*a*a*a*a*a*a*a*b");
  const std::string name(36, 'a');
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(pattern.Matches(name));
  EXPECT_TRUE(pattern.Matches(name + "b"));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_LT(elapsed, std::chrono::seconds(1));
}

}  // namespace
}  // namespace quillon
