// QuillonCommand: the one pattern every command of the extension follows.
//
// A command answers constants from its table (CommandTexts): Name, Caption, Tooltip, Message,
// BitmapId (the resource number of its 16x16 picture) and Category "Tarkwell"; HelpFile is
// empty, HelpContextID 0, Checked False, Enabled True. OnCreate keeps the application (and, for
// the commands that hold it, the extension found by "Quillon.clsExtension"). Document() is the
// application's open document at the moment it is asked, never one kept from OnCreate: after
// File > New or File > Open every command acts on the document on screen. OnClick runs the
// command's action (Click, which every command defines).
//
// Every member is a top procedure named "ICommand_<member>" in the module of the class name;
// after a failure a getter returns its constant.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/carto/MapDocument.h"
#include "platform/framework/Application.h"
#include "platform/framework/Interfaces.h"

namespace quillon {

class clsExtension;

inline constexpr const char* kCommandCategory = "Tarkwell";
inline constexpr const char* kProductTitle = "Quillon Tools";

struct CommandTexts {
  const char* className;  // module name of failure locations
  const char* name;
  const char* caption;
  const char* tooltip;
  const char* message;
  std::int32_t bitmap;
};

class QuillonCommand : public platform::Command {
 public:
  // holdsExtension: OnCreate also finds and keeps the extension.
  QuillonCommand(const CommandTexts& texts, bool holdsExtension);

  bool Enabled() override;
  bool Checked() override;
  std::string Name() override;
  std::string Caption() override;
  std::string Tooltip() override;
  std::string Message() override;
  std::string HelpFile() override;
  std::int32_t HelpContextID() override;
  std::int32_t BitmapId() override;
  std::string Category() override;
  void OnCreate(std::shared_ptr<platform::Application> hook) override;
  void OnClick() override;

  const std::shared_ptr<platform::Application>& Application() const { return application_; }
  // The application's open document now; nullptr before OnCreate.
  std::shared_ptr<platform::MapDocument> Document() const;
  const std::shared_ptr<clsExtension>& Extension() const { return extension_; }

 protected:
  // The constant answers; a command whose texts vary overrides these.
  virtual bool EnabledValue() { return true; }
  virtual const char* CaptionValue() { return texts_.caption; }
  virtual const char* TooltipValue() { return texts_.tooltip; }
  virtual const char* MessageValue() { return texts_.message; }
  // After the application is kept (and the extension found).
  virtual void Created() {}
  // The action; by default the not-yet-available message.
  virtual void Click() = 0;

  const CommandTexts& texts_;

 private:
  bool holdsExtension_;
  std::shared_ptr<platform::Application> application_;
  std::shared_ptr<clsExtension> extension_;
};

}  // namespace quillon
