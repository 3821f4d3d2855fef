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

bool NamePattern::Matches(std::string_view name) const { return MatchFrom(0, Decode(name), 0); }

bool NamePattern::MatchFrom(std::size_t token, const std::u32string& name, std::size_t at) const {
  // Iterative over single-character tokens; "*" tries each split (runs of "*" are merged, so
  // the work stays bounded by tokens x name length per star).
  while (token < tokens_.size()) {
    const Token& t = tokens_[token];
    if (t.kind == Token::AnyRun) {
      for (std::size_t from = at; from <= name.size(); ++from)
        if (MatchFrom(token + 1, name, from)) return true;
      return false;
    }
    if (at >= name.size()) return false;
    const char32_t c = name[at];
    bool ok = false;
    switch (t.kind) {
      case Token::Literal:
        ok = c == t.literal;
        break;
      case Token::AnyOne:
        ok = true;
        break;
      case Token::Digit:
        ok = c >= U'0' && c <= U'9';
        break;
      case Token::Set: {
        bool in = false;
        for (const auto& [from, to] : t.ranges) in = in || (c >= from && c <= to);
        ok = in != t.negated;
        break;
      }
      case Token::AnyRun:
        break;
    }
    if (!ok) return false;
    ++token;
    ++at;
  }
  return at == name.size();
}

}  // namespace quillon
