// Internal helper of the text routines: cutting a UTF-8 text into its characters.
//
// The design's texts count characters; this system keeps texts in UTF-8. Characters() gives
// one view per character: the bytes of one well-formed UTF-8 sequence (1 to 4 bytes), or a
// single byte where the bytes are not well-formed UTF-8 (so any byte string splits, nothing is
// lost, and joining the views gives the text back).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::detail {

// The length of the well-formed UTF-8 sequence starting at text[at]; 1 for a byte that does
// not start one.
inline std::size_t CharacterLength(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 1;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 1;
  }
  if (at + length > text.size()) return 1;
  if (byte(at + 1) < low || byte(at + 1) > high) return 1;
  for (std::size_t i = 2; i < length; ++i)
    if ((byte(at + i) & 0xC0) != 0x80) return 1;
  return length;
}

inline std::vector<std::string_view> Characters(std::string_view text) {
  std::vector<std::string_view> characters;
  characters.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = CharacterLength(text, at);
    characters.push_back(text.substr(at, length));
    at += length;
  }
  return characters;
}

// ASCII letters: the 26 Latin letters in either case.
inline bool IsAsciiLetter(std::string_view character) {
  if (character.size() != 1) return false;
  const char c = character[0];
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether the character occurs among the characters of set, ASCII letters matched in either case.
inline bool InSetIgnoreCase(std::string_view character, std::string_view set) {
  for (std::string_view member : Characters(set)) {
    if (member.size() != character.size()) continue;
    if (member.size() == 1 ? FoldAscii(member[0]) == FoldAscii(character[0]) : member == character)
      return true;
  }
  return false;
}

}  // namespace quillon::detail
