#include "quillon/util/MyGeneralOperations_Utilities.h"

#include "platform/core/Error.h"
#include "platform/framework/Application.h"
#include "platform/framework/TextBox.h"
#include "platform/framework/UiServices.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/util/aml_func_mod.h"

namespace quillon::MyGeneralOperations {
namespace {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;

constexpr std::int16_t kBackspace = 8;
constexpr std::int16_t kComma = 44;
constexpr std::int16_t kMinus = 45;
constexpr std::int16_t kFullStop = 46;

// The numeric-text test of the full-stop rule (see the header).
bool IsNumericText(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  bool digit = false, point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == ',' && !point) {
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

// The box's text with its selection (if any) taken out, and where the selection began.
struct Unselected {
  std::string before;  // up to the selection (or the caret)
  std::string after;   // from the end of the selection on
};
Unselected WithoutSelection(const platform::TextBox& textBox) {
  const std::string text = textBox.Text();
  const std::size_t start =
      std::min(static_cast<std::size_t>(std::max(textBox.SelStart(), 0)), text.size());
  const std::size_t length =
      std::min(static_cast<std::size_t>(std::max(textBox.SelLength(), 0)), text.size() - start);
  return {text.substr(0, start), text.substr(start + length)};
}

// The text the box would hold once the full stop replaced the selection (or went in at the
// caret) must still be a number.
bool FullStopKeepsNumber(const platform::TextBox& textBox) {
  const Unselected parts = WithoutSelection(textBox);
  return IsNumericText(parts.before + "." + parts.after);
}

// Without a selection the minus toggles the leading sign. Over a selection it first removes the
// selected text, as any typed key does, and then makes sure the text begins with "-", so that the
// digits typed next replace the old value instead of landing beside it.
void TypeMinus(platform::TextBox& textBox) {
  if (textBox.SelLength() > 0) {
    const Unselected parts = WithoutSelection(textBox);
    std::string text = parts.before + parts.after;
    std::int32_t caret = static_cast<std::int32_t>(parts.before.size());
    if (text.empty() || text.front() != '-') {
      text.insert(0, 1, '-');
      ++caret;
    }
    textBox.SetText(text);
    textBox.SetSelStart(caret);
    return;
  }
  const std::string text = textBox.Text();
  const std::int32_t caret = textBox.SelStart();
  if (!text.empty() && text.front() == '-') {
    textBox.SetText(text.substr(1));
    textBox.SetSelStart(caret > 0 ? caret - 1 : 0);
  } else {
    textBox.SetText("-" + text);
    textBox.SetSelStart(caret + 1);
  }
}

// Both filters; `minusToggles` selects CheckNumericReal's minus rule.
void FilterKey(std::int16_t& keyCode, platform::TextBox& textBox, bool minusToggles) {
  if (keyCode == kMinus && minusToggles) {
    keyCode = 0;
    TypeMinus(textBox);
    return;
  }
  if (keyCode == kBackspace || keyCode == kComma || (keyCode >= '0' && keyCode <= '9')) return;
  if (keyCode == kFullStop && FullStopKeepsNumber(textBox)) return;
  keyCode = 0;
}

}  // namespace

void CheckNumericReal(std::int16_t& keyCode, platform::TextBox& textBox) {
  RunProcedure({"CheckNumericReal", kModule, Role::Top},
               [&] { FilterKey(keyCode, textBox, true); });
}

void CheckNumericRealPositive(std::int16_t& keyCode, platform::TextBox& textBox) {
  RunProcedure({"CheckNumericRealPositive", kModule, Role::Top},
               [&] { FilterKey(keyCode, textBox, false); });
}

void OpenDoc(const platform::UiServices& services, const std::string& fileName,
             const std::string& folder) {
  RunProcedure({"OpenDoc", kModule, Role::Top}, [&] {
    const bool endsInSeparator = !folder.empty() && (folder.back() == '/' || folder.back() == '\\');
    const std::string path = endsInSeparator ? folder + fileName : folder + "/" + fileName;
    if (aml_func_mod::FileExists(path)) {
      services.OpenDocument(fileName, folder);
    } else {
      services.ShowMessage(
          "Unable to find the following file:\r\n\r\n" + path + "\r\n\r\nBailing out...",
          "Missing File:", platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::None);
    }
  });
}

bool CompareSpatialReferences(const platform::SpatialReferencePtr& first,
                              const platform::SpatialReferencePtr& second) {
  return RunProcedure({"CompareSpatialReferences", kModule, Role::Top}, false, [&] {
    if (!first || !second) return !first && !second;
    return first->IsSame(*second);
  });
}

void EnableSelectTool(platform::Application* application) {
  RunProcedure({"EnableSelectTool", kModule, Role::Top}, [&] {
    platform::RequireObject(application, "the application");
    const std::shared_ptr<platform::CommandItem> item =
        application->FindCommandItem(platform::kSelectToolUid);
    platform::RequireObject(item, "the select tool's command item");
    item->Execute();
  });
}

}  // namespace quillon::MyGeneralOperations
