// Internal helper of the text routines: cutting a UTF-8 text into its characters.
//
// The tools count positions and lengths of texts in characters; this system keeps texts in UTF-8.
// Characters() gives one view per character: the bytes of one unit of platform::DecodeUtf8, that is
// one well-formed UTF-8 sequence (1 to 4 bytes) or a single byte where the bytes are not
// well-formed UTF-8 (so any byte string splits, nothing is lost, and joining the views gives the
// text back).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Utf8.h"

namespace quillon::detail {

inline std::vector<std::string_view> Characters(std::string_view text) {
  std::vector<std::string_view> characters;
  characters.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = platform::DecodeUtf8(text, at).length;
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

inline char FoldAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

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
