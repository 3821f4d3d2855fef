/*
 * Implements the shared command answers. Each getter runs its value inside a top procedure named
 * after the interface member in the command's module, and falls back to a fixed value on failure.
 * Subclasses supply Click and may override the protected value methods; Created runs only for
 * commands that hold the extension.
 */
#include "quillon/extension/QuillonCommand.h"

#include <utility>

#include "platform/core/Error.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/extension/clsExtension.h"

namespace quillon {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;

QuillonCommand::QuillonCommand(const CommandTexts& texts, bool holdsExtension)
    : texts_(texts), holdsExtension_(holdsExtension) {}

namespace {

// T is deduced from fallback, so the fallback fixes the answer's type. The body's result comes
// back when it succeeds, and the fallback comes back after a failure.
template <class T, class F>
T Answer(const CommandTexts& texts, const char* member, T fallback, F&& body) {
  return RunProcedure({member, texts.className, Role::Top}, std::move(fallback),
                      [&]() -> T { return body(); });
}

}  // namespace

bool QuillonCommand::Enabled() {
  return Answer(texts_, "ICommand_Enabled", true, [&] { return EnabledValue(); });
}
bool QuillonCommand::Checked() {
  return Answer(texts_, "ICommand_Checked", false, [] { return false; });
}
std::string QuillonCommand::Name() {
  // The fallback is the name itself, so Name answers the table's name even after a failure.
  return Answer(texts_, "ICommand_Name", std::string(texts_.name),
                [&] { return std::string(texts_.name); });
}
std::string QuillonCommand::Caption() {
  // Goes through the virtual CaptionValue, so a subclass can change the caption while a failure
  // still gives an empty string.
  return Answer(texts_, "ICommand_Caption", std::string(),
                [&] { return std::string(CaptionValue()); });
}
std::string QuillonCommand::Tooltip() {
  return Answer(texts_, "ICommand_Tooltip", std::string(),
                [&] { return std::string(TooltipValue()); });
}
std::string QuillonCommand::Message() {
  return Answer(texts_, "ICommand_Message", std::string(),
                [&] { return std::string(MessageValue()); });
}
std::string QuillonCommand::HelpFile() {
  return Answer(texts_, "ICommand_HelpFile", std::string(), [] { return std::string(); });
}
std::int32_t QuillonCommand::HelpContextID() {
  return Answer(texts_, "ICommand_HelpContextID", std::int32_t{0}, [] { return std::int32_t{0}; });
}
std::int32_t QuillonCommand::BitmapId() {
  return Answer(texts_, "ICommand_Bitmap", std::int32_t{0}, [&] { return texts_.bitmap; });
}
std::string QuillonCommand::Category() {
  return Answer(texts_, "ICommand_Category", std::string(kCommandCategory),
                [] { return std::string(kCommandCategory); });
}

void QuillonCommand::OnCreate(std::shared_ptr<platform::Application> hook) {
  RunProcedure({"ICommand_OnCreate", texts_.className, Role::Top}, [&] {
    application_ = std::move(hook);
    // application_ is stored before this check, and the extension lookup and Created follow it, so
    // Created can already use Application() and Extension().
    platform::RequireObject(application_, "application");
    if (holdsExtension_) {
      extension_ = FindQuillonExtension(*application_);
      Created();
    }
  });
}

std::shared_ptr<platform::MapDocument> QuillonCommand::Document() const {
  return application_ ? application_->Document() : nullptr;
}

void QuillonCommand::OnClick() {
  RunProcedure({"ICommand_OnClick", texts_.className, Role::Top}, [&] { Click(); });
}

}  // namespace quillon
