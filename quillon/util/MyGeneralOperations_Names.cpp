/*
 * Builds names that are free or valid. UniquePath tests a path and then numbered variants of it
 * until nothing exists there, and both file-name operations use it. CleanDBASEName shapes a raw
 * field name, and FreeDBASEName then numbers it until it differs from every taken name.
 * DBASEFieldName gathers the taken names from whichever source is given, turning variant elements
 * into text through VariantText. Each public operation runs inside RunProcedure, whose second
 * argument, empty text, is what comes back after a failure.
 */
#include "quillon/util/MyGeneralOperations_Names.h"

#include <string_view>
#include <type_traits>
#include <variant>

#include "platform/core/Error.h"
#include "platform/geodatabase/Field.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/util/NumberText.h"
#include "quillon/util/NumberedPath.h"
#include "quillon/util/TextCharacters.h"
#include "quillon/util/aml_func_mod.h"

namespace quillon::MyGeneralOperations {
namespace {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;

std::string UniquePath(const std::string& strPath) {
  if (!aml_func_mod::ExistFileDir(strPath)) return strPath;
  const detail::NumberedPath numbered = detail::SplitForNumbering(strPath);
  std::string candidate = numbered.base + numbered.extension;
  // The counter starts at 1 and is raised before use, so after the unnumbered base + extension the
  // first numbered candidate carries 2.
  for (long long counter = 1; aml_func_mod::ExistFileDir(candidate);)
    candidate = numbered.Candidate(++counter);
  return candidate;
}

// A character here is a whole view from detail::Characters, so only a one-byte character can count
// as a digit.
bool IsDigit(std::string_view c) { return c.size() == 1 && c[0] >= '0' && c[0] <= '9'; }

// The first `count` characters of text.
std::string FirstCharacters(std::string_view text, std::size_t count) {
  std::string result;
  for (std::string_view c : detail::Characters(text)) {
    // The post-decrement tests before lowering: with count 2 the first two characters are kept and
    // the third pass breaks, and count 0 gives empty text.
    if (count-- == 0) break;
    result += c;
  }
  return result;
}

// The cleaned name, before the taken names are looked at: "zField" for an empty name, at most
// 10 characters, a letter first and only a-z, A-Z, 0-9 and "_".
std::string CleanDBASEName(const std::string& name) {
  std::string cleaned = name.empty() ? std::string("zField") : FirstCharacters(name, 10);
  const std::vector<std::string_view> characters = detail::Characters(cleaned);
  // Cutting first and then putting "z" in front needs a second cut: ‹1stAvenueRd› is cut to
  // ‹1stAvenueR›, becomes ‹z1stAvenueR› and is cut to ‹z1stAvenue›.
  if (characters.empty() || !detail::IsAsciiLetter(characters.front()))
    cleaned = FirstCharacters("z" + cleaned, 10);
  std::string result;
  // The character filter runs after the letter test, so a name that starts with a non-ASCII letter
  // gets a "z" and that letter then becomes "_".
  for (std::string_view c : detail::Characters(cleaned))
    result += (detail::IsAsciiLetter(c) || IsDigit(c) || c == "_") ? std::string(c) : "_";
  return result;
}

// base, or while it is taken (letter case ignored) its end replaced by the counter 1, 2, ...
std::string FreeDBASEName(const std::string& base, const std::vector<std::string>& taken) {
  const auto isTaken = [&](const std::string& candidate) {
    for (const std::string& name : taken)
      if (platform::EqualsIgnoreCase(name, candidate)) return true;
    return false;
  };
  std::string candidate = base;
  for (long long counter = 0; isTaken(candidate);) {
    const std::string digits = std::to_string(++counter);
    // The base is cut to make room for the digits, so the result stays at 10 characters: a taken
    // ‹RoadLength› becomes ‹RoadLengt1›, and at counter 10 it becomes ‹RoadLeng10›. The guard
    // keeps the unsigned subtraction from wrapping.
    candidate = FirstCharacters(base, digits.size() < 10 ? 10 - digits.size() : 0) + digits;
  }
  return candidate;
}

std::string VariantText(const platform::Variant& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return {};
        } else if constexpr (std::is_same_v<T, bool>) {
          return v ? "True" : "False";
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
          return std::to_string(v);
        } else if constexpr (std::is_same_v<T, double>) {
          platform::RequireFinite(v, "a taken field name");
          return detail::PlainDecimalText(v);
        } else if constexpr (std::is_same_v<T, std::string>) {
          return v;
        } else {
          // Any variant alternative not handled above ends here, so the whole call fails.
          platform::Raise(platform::ErrorNumber::TypeMismatch,
                          "Type mismatch: a taken field name is neither a field nor a text");
        }
      },
      value);
}

std::string DBASEFieldName(std::string& strName, const std::vector<std::string>* taken,
                           const platform::VariantArray* takenVariants,
                           const platform::Fields* takenFields) {
  return RunProcedure({"ReturnDBASEFieldName", kModule, Role::Top}, std::string(), [&] {
    std::string name = CleanDBASEName(strName);
    std::vector<std::string> names;
    // The public overloads pass only one non-null source, and the copy lets the other sources be
    // appended to it.
    if (taken != nullptr) names = *taken;
    if (takenVariants != nullptr)
      for (const platform::Variant& value : *takenVariants) names.push_back(VariantText(value));
    if (takenFields != nullptr)
      for (std::int32_t i = 0; i < takenFields->FieldCount(); ++i)
        names.push_back(takenFields->Field(i).Name());
    if (!names.empty()) name = FreeDBASEName(name, names);
    // strName is written only here, so a failure earlier leaves the caller's text as it was.
    strName = name;
    return name;
  });
}

}  // namespace

std::string MakeUniqueShapeFilename(const std::string& strPath) {
  return RunProcedure({"MakeUniqueShapeFilename", kModule, Role::Top}, std::string(),
                      [&] { return UniquePath(strPath); });
}

std::string MakeUniquedBASEName(const std::string& strPath) {
  return RunProcedure({"MakeUniquedBASEName", kModule, Role::Top}, std::string(),
                      [&] { return UniquePath(strPath); });
}

std::string ReturnDBASEFieldName(std::string& strName) {
  return DBASEFieldName(strName, nullptr, nullptr, nullptr);
}

std::string ReturnDBASEFieldName(std::string& strName,
                                 const std::vector<std::string>& pExistingNames) {
  return DBASEFieldName(strName, &pExistingNames, nullptr, nullptr);
}

std::string ReturnDBASEFieldName(std::string& strName,
                                 const platform::VariantArray& pExistingNames) {
  return DBASEFieldName(strName, nullptr, &pExistingNames, nullptr);
}

std::string ReturnDBASEFieldName(std::string& strName, const platform::Fields& pExistingNames) {
  return DBASEFieldName(strName, nullptr, nullptr, &pExistingNames);
}

std::string ReplaceBadChars(const std::string& strText, bool booReplaceDots,
                            bool booReplaceBackslashes, bool booReplaceSpaces,
                            bool booMustStartWithLetter) {
  return RunProcedure({"ReplaceBadChars", kModule, Role::Top}, std::string(), [&] {
    // Empty text would have no first character to test below, so it gets its answer here.
    if (strText.empty()) return std::string("z");
    std::string kept = "abcdefghijklmnopqrstuvwxyz0123456789_";
    if (!booReplaceDots) kept += ".";
    if (!booReplaceBackslashes) kept += "\\";
    if (!booReplaceSpaces) kept += " ";
    std::string text;
    // InSetIgnoreCase matches letters in either case, so the lowercase set also keeps A-Z. Each
    // refused character becomes a single "_", however many bytes it had.
    for (std::string_view c : detail::Characters(strText))
      text += detail::InSetIgnoreCase(c, kept) ? std::string(c) : "_";
    const std::vector<std::string_view> characters = detail::Characters(text);
    // text is not empty here, because strText was not, so front() has a character to test.
    if (booMustStartWithLetter && !detail::IsAsciiLetter(characters.front())) text = "z" + text;
    return text;
  });
}

}  // namespace quillon::MyGeneralOperations
