// aml_func_mod, second half: the tokeniser and substring routines, trimming by character
// sets, thousands commas, the path routines, the numeric-field test and the unique file name.
#include <algorithm>
#include <cmath>

#include "platform/core/Error.h"
#include "platform/geodatabase/Field.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/util/NumberText.h"
#include "quillon/util/NumberedPath.h"
#include "quillon/util/TextCharacters.h"
#include "quillon/util/aml_func_mod.h"

namespace quillon::aml_func_mod {
namespace {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;

// Only the space character counts as blank, and a text made only of spaces gives an empty result.
std::string Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The tokeniser under ParseString and the path routines. Single quotes are special only with
// `quotes`; delimiters at byte positions below `protectedPrefix` are ordinary characters (the
// path routines use this to keep dots in folder names). Returns no tokens when the text
// without its (unprotected) delimiters is blank.
std::vector<std::string> SplitTokens(const std::string& text, char delimiter, bool quotes,
                                     std::size_t protectedPrefix = 0) {
  protectedPrefix = std::min(protectedPrefix, text.size());
  std::string rest = text.substr(protectedPrefix);
  rest.erase(std::remove(rest.begin(), rest.end(), delimiter), rest.end());
  // ‹...› split at "." has no non-blank character left, so no tokens come back and ParseString
  // keeps the caller's list.
  if (Trim(text.substr(0, protectedPrefix) + rest).empty()) return {};

  std::vector<std::string> tokens(1);
  // work is a copy that gets blanked: each piece already taken and each closed pair of quotes
  // become spaces. Trimming work up to the next delimiter therefore yields just the next piece.
  std::string work = text;
  bool inside = false;
  std::size_t openQuote = 0;
  // Every character but the last is examined.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    const char c = text[i];
    if (quotes && c == '\'') {
      if (!inside) {
        openQuote = i;
        inside = true;
      } else {
        // With ‹'a.b'.c› the pair becomes blanks and work reads ‹ a.b .c›. The "." at index 5 then
        // splits off ‹a.b .›, which is later cut to ‹a.b›. An unclosed quote leaves inside set, so
        // no delimiter after it splits.
        work[openQuote] = ' ';
        work[i] = ' ';
        inside = false;
      }
    } else if (c == delimiter && !inside && i >= protectedPrefix) {
      // The piece holds its own delimiter, so it is empty only when the delimiter is a blank; runs
      // of blanks then give no empty tokens. ‹a..b› split at "." gives ‹a›, an empty token and
      // ‹b›.
      std::string piece = Trim(std::string_view(work).substr(0, i + 1));
      if (!piece.empty()) {
        tokens.back() = std::move(piece);
        std::fill(work.begin(), work.begin() + static_cast<std::ptrdiff_t>(i + 1), ' ');
        tokens.emplace_back();
      }
    }
  }
  // The remainder, last character included, becomes the final token. ‹a.› is ‹a.› here, and the
  // loop below strips it to ‹a›.
  tokens.back() = Trim(work);
  for (std::string& token : tokens) {
    if (!token.empty() && token.back() == delimiter) {
      token.pop_back();
      token = Trim(token);
    }
  }
  return tokens;
}

[[noreturn]] void RaiseNoPart(const std::string& path) {
  platform::Raise(platform::ErrorNumber::SubscriptOutOfRange,
                  "Subscript out of range: the path '" + path + "' has no part");
}

std::string Join(const std::vector<std::string>& parts, std::size_t count, char separator) {
  std::string joined;
  for (std::size_t i = 0; i < count; ++i) {
    if (i != 0) joined.push_back(separator);
    joined += parts[i];
  }
  return joined;
}

// Where the last path component begins (after the last "/").
std::size_t LastComponentStart(const std::string& path) {
  // ‹/a.b/c› gives 5, so the "." in the folder name falls in the protected prefix of SplitTokens.
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

using Characters = std::vector<std::string>;

Characters CharactersOf(std::string_view text) {
  Characters characters;
  for (std::string_view c : detail::Characters(text)) characters.emplace_back(c);
  return characters;
}

std::string JoinCharacters(const Characters& characters) {
  std::string text;
  for (const std::string& c : characters) text += c;
  return text;
}

// Index of the first occurrence of find in text at or after `from`; npos when none.
std::size_t FindCharacters(const Characters& text, const Characters& find, std::size_t from) {
  // from may equal the size; the search range is then empty, and a non-empty find is not found.
  if (from > text.size()) return std::string::npos;
  auto it = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), find.begin(),
                        find.end());
  return it == text.end() ? std::string::npos : static_cast<std::size_t>(it - text.begin());
}

}  // namespace

void ParseString(const std::string& text, std::vector<std::string>& tokens, char delimiter) {
  try {
    std::vector<std::string> found = SplitTokens(text, delimiter, true);
    if (!found.empty()) tokens = std::move(found);
  } catch (...) {
    // ParseString never reports; the caller's list stays as it was.
  }
}

std::string Subst(const std::string& text, const std::string& find,
                  const std::optional<std::string>& replacement) {
  std::string result;
  RunProcedure({"Subst", kModule, Role::Top}, [&] {
    // result is set first, so the early return for an empty find or an empty replacement gives the
    // text back unchanged.
    result = text;
    if (find.empty() || (replacement && replacement->empty())) return;
    Characters characters = CharactersOf(text);
    const Characters target = CharactersOf(find);
    std::size_t position = 0;
    if (!replacement) {
      // Delete: at each hit remove the first occurrence in the whole text, then search again
      // from the hit's position.
      for (std::size_t hit;
           (hit = FindCharacters(characters, target, position)) != std::string::npos;) {
        // The erased occurrence is the first one in the whole text, and the search then resumes at
        // hit rather than at the start. That is why ‹aabb› without ‹ab› ends as ‹ab›: the ‹ab› the
        // erase forms at 0 lies before position 1.
        const std::size_t first = FindCharacters(characters, target, 0);
        characters.erase(characters.begin() + static_cast<std::ptrdiff_t>(first),
                         characters.begin() + static_cast<std::ptrdiff_t>(first + target.size()));
        position = hit;
      }
    } else {
      // Overwrite: the length never changes; the next search starts behind the replacement.
      const Characters with = CharactersOf(*replacement);
      for (std::size_t hit;
           (hit = FindCharacters(characters, target, position)) != std::string::npos;) {
        // Writing stops at the text's end, so the length never changes. ‹a.b.c› with ‹.› and ‹XY›
        // writes at 1 and 3, giving ‹aXYXY›, and the search from 5 finds nothing.
        for (std::size_t k = 0; k < with.size() && hit + k < characters.size(); ++k)
          characters[hit + k] = with[k];
        position = hit + with.size();
      }
    }
    result = JoinCharacters(characters);
  });
  return result;
}

std::string After(const std::string& text, const std::string& find) {
  return RunProcedure({"After", kModule, Role::Top}, std::string(), [&] {
    // This is a byte search. An empty find is found at 0, so After gives the whole text and Before
    // the empty text.
    const std::size_t hit = text.find(find);
    return hit == std::string::npos ? std::string() : text.substr(hit + find.size());
  });
}

std::string Before(const std::string& text, const std::string& find) {
  return RunProcedure({"Before", kModule, Role::Top}, std::string(), [&] {
    const std::size_t hit = text.find(find);
    return hit == std::string::npos ? std::string() : text.substr(0, hit);
  });
}

std::string BasicTrimAvenue(std::string& text, const std::string& leftChars,
                            const std::string& rightChars) {
  return RunProcedure({"BasicTrimAvenue", kModule, Role::Top}, std::string(), [&] {
    std::vector<std::string_view> characters = detail::Characters(text);
    // The right end is trimmed first, and the left scan stops where it ended, so a text made only
    // of set characters becomes empty. ‹xAbcX› with "x" on both sides gives ‹Abc›.
    std::size_t begin = 0, end = characters.size();
    while (end > begin && detail::InSetIgnoreCase(characters[end - 1], rightChars)) --end;
    while (begin < end && detail::InSetIgnoreCase(characters[begin], leftChars)) ++begin;
    std::string trimmed;
    for (std::size_t i = begin; i < end; ++i) trimmed += characters[i];
    text = trimmed;
    return trimmed;
  });
}

std::string InsertCommas(double value) {
  return RunProcedure({"InsertCommas", kModule, Role::Top}, std::string(), [&] {
    platform::RequireFinite(value, "the number to format");
    std::string text = detail::PlainDecimalText(value);
    std::string sign;
    // The sign is set aside so only digits are grouped: -1000 gives ‹-› and ‹1,000›. The fraction,
    // such as ‹.5678› of 1234.5678, is appended untouched.
    if (!text.empty() && text.front() == '-') {
      sign = "-";
      text.erase(0, 1);
    }
    const std::size_t point = text.find('.');
    const std::string integerPart = text.substr(0, point);
    return sign + detail::GroupThousands(integerPart) +
           (point == std::string::npos ? std::string() : text.substr(point));
  });
}

std::string ClipExtension(const std::string& path) {
  return RunProcedure({"ClipExtension", kModule, Role::Top}, std::string(), [&] {
    // Dots before the last "/" are protected, so ‹/maps1.2/roads› is one part and comes back
    // whole. ‹a.b.shp› drops only ‹shp›, and ‹roads.› gives ‹roads› because its final dot is
    // stripped.
    const std::vector<std::string> parts = SplitTokens(path, '.', false, LastComponentStart(path));
    if (parts.empty()) RaiseNoPart(path);
    return parts.size() == 1 ? parts[0] : Join(parts, parts.size() - 1, '.');
  });
}

std::string SetExtension(const std::string& path, const std::string& extension) {
  return RunProcedure({"SetExtension", kModule, Role::Top}, std::string(),
                      [&] { return ClipExtension(path) + "." + extension; });
}

std::string ReturnDir(const std::string& path) {
  return RunProcedure({"ReturnDir", kModule, Role::Top}, std::string(), [&] {
    // A leading "/" makes an empty first part, which the join turns back into the leading "/".
    // ‹/data/roads.shp› gives the parts ‹›, ‹data› and ‹roads.shp›, and so ‹/data/›.
    const std::vector<std::string> parts = SplitTokens(path, '/', false);
    if (parts.empty()) RaiseNoPart(path);
    return (parts.size() == 1 ? parts[0] : Join(parts, parts.size() - 1, '/')) + "/";
  });
}

std::string ReturnFilename(const std::string& path) {
  return RunProcedure({"ReturnFilename", kModule, Role::Top}, std::string(), [&] {
    const std::vector<std::string> parts = SplitTokens(path, '/', false);
    if (parts.empty()) RaiseNoPart(path);
    // The final "/" is never split on, so ‹/data/› ends in the part ‹data›.
    return parts.back();
  });
}

bool FieldIsNumeric(std::int32_t fieldType) { return fieldType >= 0 && fieldType <= 3; }

bool FieldIsNumeric(const platform::Field* field) {
  return RunProcedure({"FieldIsNumeric", kModule, Role::Top}, false, [&] {
    platform::RequireObject(field, "the field");
    return FieldIsNumeric(static_cast<std::int32_t>(field->Type()));
  });
}

std::string MakeUniqueFilename(const std::string& path) {
  return RunProcedure({"MakeUniqueFilename", kModule, Role::Top}, std::string(), [&] {
    if (!ExistFileDir(path)) return path;
    const detail::NumberedPath numbered = detail::SplitForNumbering(path);
    // Counting starts at 2 and runs until a name is free: ‹/out/polys.txt› tries
    // ‹/out/polys_2.txt›, then ‹/out/polys_3.txt›, and so on. ExistFileDir counts hidden files and
    // dangling links as taken.
    for (long long counter = 2;; ++counter) {
      std::string candidate = numbered.Candidate(counter);
      if (!ExistFileDir(candidate)) return candidate;
    }
  });
}

}  // namespace quillon::aml_func_mod
