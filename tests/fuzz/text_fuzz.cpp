// Fuzz harness: the number and text routines (platform/core NumberText and Utf8, quillon/util
// NumberText, MyGeneralOperations_Numbers and the text and path routines of aml_func_mod).
// The input is cut at its first two NUL bytes into a text, a second text and a third; each
// routine runs on them, and a few of their documented properties are checked.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/NumberText.h"
#include "platform/core/Utf8.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/util/MyGeneralOperations_Numbers.h"
#include "quillon/util/NumberText.h"
#include "quillon/util/aml_func_mod.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool WellFormed(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const platform::Utf8Unit unit = platform::DecodeUtf8(text, at);
    if (!unit.valid) return false;
    at += unit.length;
  }
  return true;
}

void Utf8Routines(std::string_view text) {
  std::size_t units = 0;
  std::string joined;
  for (std::size_t at = 0; at < text.size(); ++units) {
    const platform::Utf8Unit unit = platform::DecodeUtf8(text, at);
    Check(unit.length >= 1 && unit.length <= 4 && at + unit.length <= text.size());
    Check(unit.valid || (unit.length == 1 && unit.codePoint == platform::kReplacementCharacter));
    Check(platform::CodePointBoundaryAtOrAfter(text, at) == at);
    if (unit.length > 1)
      Check(platform::CodePointBoundaryAtOrAfter(text, at + 1) == at + unit.length);
    joined.append(text.substr(at, unit.length));
    at += unit.length;
  }
  Check(joined == text);
  Check(platform::CodePointCount(text) == units);
  Check(platform::CodePointOffset(text, units) == text.size());
  Check(platform::CodePointOffset(text, units / 2) <= text.size());
}

void NumberRoutines(const std::string& text) {
  const std::optional<double> number = platform::ParseStrictNumber(text);
  if (number) {
    Check(std::isfinite(*number));
    // The plain decimal text of a number reads back as the number rounded to 15 digits.
    const std::string plain = quillon::detail::PlainDecimalText(*number);
    const std::optional<double> back = platform::ParseStrictNumber(plain);
    Check(back.has_value());
    Check(std::abs(*back - *number) <= 1e-14 * std::abs(*number));
    for (int decimals : {0, 3, 15, 30})
      Check(!quillon::detail::FixedDecimalText(*number, decimals, decimals == 3).empty());
    Check(quillon::MyGeneralOperations::TrimZerosAndDecimals(text, true) ==
          quillon::MyGeneralOperations::TrimZerosAndDecimals(*number, true));
    Check(!quillon::aml_func_mod::InsertCommas(*number).empty());
  } else {
    Check(quillon::MyGeneralOperations::TrimZerosAndDecimals(text, false).empty());
  }
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits.push_back(c);
  Check(quillon::detail::GroupThousands(digits).size() ==
        digits.size() + (digits.empty() ? 0 : (digits.size() - 1) / 3));
  if (!text.empty()) {
    const auto value = static_cast<std::int32_t>(static_cast<unsigned char>(text[0]));
    const auto width = static_cast<std::int32_t>(text.size() % 40);
    (void)quillon::MyGeneralOperations::ConvertLongBinary(value, width);
  }
}

void TextRoutines(std::string text, const std::string& second, const std::string& third) {
  namespace aml = quillon::aml_func_mod;
  std::vector<std::string> tokens;
  for (char delimiter : {'.', ',', ' ', '\''}) aml::ParseString(text, tokens, delimiter);
  Check(aml::Subst(text, second, std::nullopt).size() <= text.size());
  // Overwriting keeps the length in characters; of well-formed texts (bytes of broken ones can
  // join into new characters where they meet).
  if (WellFormed(text) && WellFormed(third)) {
    Check(platform::CodePointCount(aml::Subst(text, second, third)) ==
          platform::CodePointCount(text));
  }
  Check(aml::After(text, second).size() <= text.size());
  Check(aml::Before(text, second).size() <= text.size());
  (void)aml::ClipExtension(text);
  (void)aml::SetExtension(text, second);
  (void)aml::ReturnDir(text);
  (void)aml::ReturnFilename(text);
  std::string trimmed = text;
  Check(aml::BasicTrimAvenue(trimmed, second, third).size() <= text.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t first = input.find('\0');
  const std::string text = input.substr(0, first);
  const std::size_t second = first == std::string::npos ? first : input.find('\0', first + 1);
  const std::string find =
      first == std::string::npos ? "" : input.substr(first + 1, second - first - 1);
  const std::string replacement = second == std::string::npos ? "" : input.substr(second + 1);
  quillon::ErrorHandling::ReportCollector reports;  // refusals are reported, not shown
  Utf8Routines(input);
  NumberRoutines(text);
  TextRoutines(text, find, replacement);
  return 0;
}
