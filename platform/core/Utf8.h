// Walking UTF-8 texts one code point at a time.
//
// Texts are kept in UTF-8, but users count characters. These routines cut a byte string into
// units: one unit per well-formed UTF-8 sequence (1 to 4 bytes, one code point), and one unit of
// one byte for every byte that does not begin a well-formed sequence.
//
// Well-formed means the shortest form of a code point that is not a surrogate: a lead byte
// C2..DF, E0..EF or F0..F4 followed by the 1, 2 or 3 continuation bytes (80..BF) of its length,
// where the second byte is narrowed to A0..BF after E0 (no overlong 3-byte forms), to 80..9F
// after ED (no surrogates D800..DFFF), to 90..BF after F0 (no overlong 4-byte forms) and to
// 80..8F after F4 (nothing above U+10FFFF).
//
// Every other byte is an invalid unit of its own, one byte long: a stray continuation byte,
// C0, C1 and F5..FF (which never begin a sequence), and the lead byte of a sequence that is cut
// short by the end of the text or broken by a byte that does not fit; the bytes after that lead
// are read again as units of their own. So any byte string splits into units, no byte is
// skipped, and joining the units gives the text back. A caller that shows an invalid unit takes
// its byte from the text (the unit's code point is U+FFFD for every invalid byte).
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

struct Utf8Unit {
  char32_t codePoint = 0;  // U+FFFD for an invalid byte
  std::size_t length = 0;  // bytes: 1 to 4, 1 for an invalid byte
  bool valid = false;
};

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The unit that starts at text[at]; at must be less than text.size().
Utf8Unit DecodeUtf8(std::string_view text, std::size_t at);

// The number of units of the text: its code points when it is well-formed, each invalid byte
// counted as one more.
std::size_t CodePointCount(std::string_view text);

// The byte offset at which the unit after the first `count` units starts; text.size() when the
// text has no more than `count` units. text.substr(0, CodePointOffset(text, n)) keeps n
// characters.
std::size_t CodePointOffset(std::string_view text, std::size_t count);

// A cut at byte `at` (past the end: at the end) moved forward to the next unit boundary: `at`
// itself when a unit starts there, else the end of the unit it falls inside.
std::size_t CodePointBoundaryAtOrAfter(std::string_view text, std::size_t at);

}  // namespace platform
