/*
 * Tests the UTF-8 helpers. DecodeUtf8 reads one unit at a byte offset and gives its code point,
 * its byte length and whether it is valid. Any byte that does not start a complete, well-formed
 * sequence comes back as the replacement character with length 1. Because of that, stepping by
 * each unit's length walks any byte string to its end, and CodePointCount counts the same units.
 * CodePointOffset and CodePointBoundaryAtOrAfter turn an argument into a byte offset that never
 * splits a unit.
 */
#include "platform/core/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using platform::CodePointBoundaryAtOrAfter;
using platform::CodePointCount;
using platform::CodePointOffset;
using platform::DecodeUtf8;
using platform::kReplacementCharacter;

namespace {

struct DecodeCase {
  const char* name;
  std::string text;  // decoded at its first byte
  char32_t codePoint;
  std::size_t length;
  bool valid;
};

// Well-formed cases sit at both ends of each length's range and on each side of the surrogates.
// Every malformed case expects length 1, so a rejected lead byte never consumes the bytes after
// it; those bytes are read again as their own units.
const DecodeCase kDecodeCases[] = {
    // Well-formed sequences, at both ends of each length's range.
    {"ascii letter", "A", U'A', 1, true},
    {"nul", std::string(1, '\0'), 0, 1, true},
    {"last ascii", "\x7F", 0x7F, 1, true},
    {"first two-byte", "\xC2\x80", 0x80, 2, true},
    {"e acute", "\xC3\xA9", 0xE9, 2, true},
    {"last two-byte", "\xDF\xBF", 0x7FF, 2, true},
    {"first three-byte", "\xE0\xA0\x80", 0x800, 3, true},
    {"euro sign", "\xE2\x82\xAC", 0x20AC, 3, true},
    {"below the surrogates", "\xED\x9F\xBF", 0xD7FF, 3, true},
    {"above the surrogates", "\xEE\x80\x80", 0xE000, 3, true},
    {"last three-byte", "\xEF\xBF\xBF", 0xFFFF, 3, true},
    {"first four-byte", "\xF0\x90\x80\x80", 0x10000, 4, true},
    {"emoji", "\xF0\x9F\x98\x80", 0x1F600, 4, true},
    {"last code point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
    {"only the first sequence is read",
     "\xC3\xA9"
     "abc",
     0xE9, 2, true},
    // Cut short by the end of the text.
    {"truncated two-byte", "\xC3", kReplacementCharacter, 1, false},
    {"truncated three-byte", "\xE2\x82", kReplacementCharacter, 1, false},
    {"truncated four-byte", "\xF0\x9F\x98", kReplacementCharacter, 1, false},
    // Broken by a byte that is no continuation byte.
    {"two-byte broken by ascii",
     "\xC3"
     "A",
     kReplacementCharacter, 1, false},
    {"three-byte broken at its end",
     "\xE2\x82"
     "A",
     kReplacementCharacter, 1, false},
    {"three-byte broken in its middle",
     "\xE2"
     "A\xAC",
     kReplacementCharacter, 1, false},
    {"four-byte broken by a lead byte", "\xF0\x9F\x98\xC3", kReplacementCharacter, 1, false},
    // Overlong forms.
    {"overlong nul", "\xC0\x80", kReplacementCharacter, 1, false},
    {"overlong two-byte", "\xC1\xBF", kReplacementCharacter, 1, false},
    {"overlong three-byte", "\xE0\x80\x80", kReplacementCharacter, 1, false},
    {"longest overlong three-byte", "\xE0\x9F\xBF", kReplacementCharacter, 1, false},
    {"overlong four-byte", "\xF0\x80\x80\x80", kReplacementCharacter, 1, false},
    {"longest overlong four-byte", "\xF0\x8F\xBF\xBF", kReplacementCharacter, 1, false},
    // Surrogates.
    {"first surrogate", "\xED\xA0\x80", kReplacementCharacter, 1, false},
    {"last surrogate", "\xED\xBF\xBF", kReplacementCharacter, 1, false},
    // Beyond U+10FFFF and bytes that never begin a sequence.
    {"above the last code point", "\xF4\x90\x80\x80", kReplacementCharacter, 1, false},
    {"lead byte F5", "\xF5\x80\x80\x80", kReplacementCharacter, 1, false},
    {"byte FF", "\xFF", kReplacementCharacter, 1, false},
    // Stray continuation bytes.
    {"first continuation byte", "\x80", kReplacementCharacter, 1, false},
    {"last continuation byte",
     "\xBF"
     "A",
     kReplacementCharacter, 1, false},
};

// Every case decodes at offset 0, so only the bytes from the start up to the first unit's length
// matter; the "abc" after the e acute is never read.
TEST(Utf8Decode, ReadsWellFormedSequencesAndTakesEveryOtherByteAlone) {
  for (const DecodeCase& c : kDecodeCases) {
    const platform::Utf8Unit unit = DecodeUtf8(c.text, 0);
    EXPECT_EQ(unit.codePoint, c.codePoint) << c.name;
    EXPECT_EQ(unit.length, c.length) << c.name;
    EXPECT_EQ(unit.valid, c.valid) << c.name;
  }
}

TEST(Utf8Decode, ASequenceCutByTheEndOfTheTextIsInvalidWhereverItStarts) {
  const std::string text =
      "ab\xE2\x82\xAC"
      "c\xE2\x82";
  // The bytes are a, b, E2 82 AC, c, E2 82, so offset 2 is the start of the three-byte euro sign.
  EXPECT_EQ(DecodeUtf8(text, 2).length, 3u);
  EXPECT_TRUE(DecodeUtf8(text, 2).valid);
  // Offset 6 holds E2 82 with nothing after it: only two of the three bytes that E2 needs are
  // there.
  EXPECT_FALSE(DecodeUtf8(text, 6).valid);
  EXPECT_FALSE(DecodeUtf8(text, 3).valid);  // a continuation byte read on its own
}

// The units of a text, each as its bytes.
std::vector<std::string> Units(std::string_view text) {
  std::vector<std::string> units;
  // Each step moves by the decoded length, which is at least 1 in every case above, so the loop
  // always ends. The unit is decoded twice: once for the step and once for the substring.
  for (std::size_t at = 0; at < text.size(); at += DecodeUtf8(text, at).length)
    units.emplace_back(text.substr(at, DecodeUtf8(text, at).length));
  return units;
}

// Joining the units must give back the text exactly, so no byte is dropped or merged across a
// broken sequence.
TEST(Utf8Decode, AnyByteStringSplitsIntoUnitsThatJoinToTheText) {
  const struct {
    std::string text;
    std::vector<std::string> units;
  } cases[] = {
      {"", {}},
      {"h\xC3\xA9llo", {"h", "\xC3\xA9", "l", "l", "o"}},
      {"\xF0\x9F\x98\x80!", {"\xF0\x9F\x98\x80", "!"}},
      // The bytes after a broken lead byte are read again: the stray ones alone, the whole
      // sequence that follows as one unit.
      {"\xE2\x82\xC3\xA9", {"\xE2", "\x82", "\xC3\xA9"}},
      {"\xED\xA0\x80", {"\xED", "\xA0", "\x80"}},
      {"\xC0\xAF", {"\xC0", "\xAF"}},
      {"a\xF0\x9F\x98", {"a", "\xF0", "\x9F", "\x98"}},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> units = Units(c.text);
    EXPECT_EQ(units, c.units) << c.text;
    std::string joined;
    for (const std::string& unit : units) joined += unit;
    EXPECT_EQ(joined, c.text);
    // The count must equal the number of units, with each invalid byte counted as one.
    EXPECT_EQ(CodePointCount(c.text), c.units.size()) << c.text;
  }
}

// A cut of a text: the function's argument and the byte offset it gives.
struct CutCase {
  std::string text;
  std::size_t argument;
  std::size_t offset;
};

// Both cut functions take a text and a size_t and return a byte offset, so one template checks
// either one. A failure prints the text and the argument.
template <class Cut>
void ExpectCuts(Cut cut, const std::vector<CutCase>& cases) {
  for (const CutCase& c : cases)
    EXPECT_EQ(cut(c.text, c.argument), c.offset) << c.text << " " << c.argument;
}

TEST(Utf8Cut, AnOffsetAfterSomeUnitsKeepsThemWhole) {
  // The argument is a count of units. For example, with "h\xC3\xA9llo", 2 units are h (1 byte)
  // plus e acute (2 bytes), which gives offset 3. A count past the end gives the text's size.
  ExpectCuts(CodePointOffset, {
                                  {"h\xC3\xA9llo", 0, 0},
                                  {"h\xC3\xA9llo", 1, 1},
                                  {"h\xC3\xA9llo", 2, 3},
                                  {"h\xC3\xA9llo", 5, 6},
                                  {"h\xC3\xA9llo", 9, 6},  // more than the text has: all of it
                                  {"\xF0\x9F\x98\x80x", 1, 4},
                                  {"\xE2\x82", 1, 1},  // a cut-short sequence: a unit per byte
                                  {"", 3, 0},
                              });
}

TEST(Utf8Cut, ACutInsideAUnitMovesToItsEnd) {
  // The argument is a byte offset. An offset inside a unit moves forward to that unit's end:
  // offsets 1 and 3 fall inside the four-byte emoji and both give 4. An offset past the end, such
  // as 99, gives the size, 6.
  ExpectCuts(CodePointBoundaryAtOrAfter, {
                                             {"h\xC3\xA9llo", 0, 0},
                                             {"h\xC3\xA9llo", 1, 1},
                                             {"h\xC3\xA9llo", 2, 3},
                                             {"h\xC3\xA9llo", 3, 3},
                                             {"h\xC3\xA9llo", 6, 6},
                                             {"h\xC3\xA9llo", 99, 6},
                                             {"\xF0\x9F\x98\x80x", 1, 4},
                                             {"\xF0\x9F\x98\x80x", 3, 4},
                                             {"\xF0\x9F\x98\x80x", 5, 5},
                                             {"\xE2\x82\xAC", 2, 3},
                                             {"\xE2\x82", 1, 1},  // invalid bytes stand alone
                                         });
}

}  // namespace
