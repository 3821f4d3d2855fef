#include "quillon/graphic_tools/NamePattern.h"

#include "platform/core/Error.h"
#include "platform/core/Utf8.h"

namespace quillon {

namespace {

char32_t Fold(char32_t c) { return (c >= U'A' && c <= U'Z') ? c - U'A' + U'a' : c; }

std::u32string Decode(std::string_view text) {
  std::u32string out;
  for (std::size_t at = 0; at < text.size();) {
    const platform::Utf8Unit unit = platform::DecodeUtf8(text, at);
    out.push_back(Fold(unit.codePoint));
    at += unit.length;
  }
  return out;
}

}  // namespace

NamePattern NamePattern::Parse(std::string_view pattern) {
  const std::u32string text = Decode(pattern);
  NamePattern result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    Token token;
    switch (text[i]) {
      case U'*':
        token.kind = Token::AnyRun;
        break;
      case U'?':
        token.kind = Token::AnyOne;
        break;
      case U'#':
        token.kind = Token::Digit;
        break;
      case U'[': {
        token.kind = Token::Set;
        std::size_t j = i + 1;
        if (j < text.size() && text[j] == U'!') {
          token.negated = true;
          ++j;
        }
        const std::size_t first = j;
        bool closed = false;
        while (j < text.size()) {
          if (text[j] == U']' && j > first) {
            closed = true;
            break;
          }
          const char32_t from = text[j];
          if (j + 2 < text.size() && text[j + 1] == U'-' && text[j + 2] != U']') {
            const char32_t to = text[j + 2];
            if (to < from)
              platform::Raise(platform::ErrorNumber::InvalidArgument,
                              "The name pattern has a range whose end comes before its start");
            token.ranges.emplace_back(from, to);
            j += 3;
          } else {
            token.ranges.emplace_back(from, from);
            ++j;
          }
        }
        if (!closed)
          platform::Raise(platform::ErrorNumber::InvalidArgument,
                          "The name pattern has a \"[\" that is never closed by \"]\"");
        i = j;
        break;
      }
      default:
        token.literal = text[i];
        break;
    }
    // Runs of "*" match like one.
    if (token.kind == Token::AnyRun && !result.tokens_.empty() &&
        result.tokens_.back().kind == Token::AnyRun)
      continue;
    result.tokens_.push_back(std::move(token));
  }
  return result;
}

bool NamePattern::Matches(std::string_view name) const {
  // One pass over the tokens keeps, for every length k of the name's beginning, whether the
  // tokens so far match exactly those k characters. Every token but "*" takes exactly one
  // character, so a token moves each reached length on by one; "*" reaches every length at or
  // after the first one reached. Time is tokens x name length, memory one flag per length.
  const std::u32string text = Decode(name);
  std::vector<char> reached(text.size() + 1, 0);
  reached[0] = 1;
  for (const Token& token : tokens_) {
    if (token.kind == Token::AnyRun) {
      for (std::size_t k = 1; k <= text.size(); ++k) reached[k] = reached[k] || reached[k - 1];
      continue;
    }
    bool any = false;
    for (std::size_t k = text.size(); k > 0; --k) {
      reached[k] = reached[k - 1] && TakesOne(token, text[k - 1]);
      any = any || reached[k];
    }
    reached[0] = 0;
    if (!any) return false;
  }
  return reached[text.size()] != 0;
}

bool NamePattern::TakesOne(const Token& token, char32_t c) {
  switch (token.kind) {
    case Token::Literal:
      return c == token.literal;
    case Token::AnyOne:
      return true;
    case Token::Digit:
      return c >= U'0' && c <= U'9';
    case Token::Set: {
      bool in = false;
      for (const auto& [from, to] : token.ranges) in = in || (c >= from && c <= to);
      return in != token.negated;
    }
    case Token::AnyRun:
      break;
  }
  return false;
}

}  // namespace quillon
