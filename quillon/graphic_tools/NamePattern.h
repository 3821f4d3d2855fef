// NamePattern: the name pattern of Select Graphic Elements, read whole before anything is
// selected.
//
// A name matches when the whole name is matched by the whole pattern:
// - "*" matches any run of characters, the empty run included;
// - "?" matches any one character, "#" any one digit 0 to 9;
// - "[list]" matches any one character of the list, "[!list]" any one character not in it; in a
//   list, two characters joined by "-" stand for the range between them ("[a-c]"), a "-" first
//   or last stands for itself, and "]" right after "[" or "[!" is a character of the list;
// - every other character matches itself ("&" only an ampersand).
// Letters are compared without regard to case (ASCII letters; other characters exactly, by
// code point); ranges are compared on the lower-case letters. Text is UTF-8 and is matched by
// code point. A "[" that is never closed, or a range whose end comes before its start, makes
// the pattern unreadable: Parse raises InvalidArgument with a message that says why, and
// nothing is matched.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class NamePattern {
 public:
  // Reads the pattern (see the head of this file); raises InvalidArgument for one that cannot
  // be read.
  static NamePattern Parse(std::string_view pattern);

  // Whether the whole name matches the whole pattern, in time proportional to the pattern's
  // tokens times the name's characters.
  bool Matches(std::string_view name) const;

 private:
  struct Token {
    enum Kind { Literal, AnyRun, AnyOne, Digit, Set } kind = Literal;
    char32_t literal = 0;
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges;  // for Set
  };
  // Whether the single-character token takes the (case-folded) character c.
  static bool TakesOne(const Token& token, char32_t c);

  std::vector<Token> tokens_;
};

}  // namespace quillon
