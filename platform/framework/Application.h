// The host application, as far as the extension's utilities need it so far: the template list
// with the open document's path, the command items by UID, and the current tool.
//
// Start-up (the constructor) writes the host's version text kHostVersion under
// HKEY_LOCAL_MACHINE "Software\ESRI\ArcGIS", value "RealVersion", into the registry store, and
// registers the select tool (kSelectToolUid), whose Execute makes it the current tool.
//
// Templates() lists the templates the open document was built from, in order; the last entry
// is the open document's path, or the user's home folder while the document has not been saved
// (DocumentPath() empty). Command item UIDs are found without regard to letter case.
//
// An Application is not copyable: the items it registers itself refer to it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Containers.h"

namespace platform {

inline constexpr const char* kHostVersion = "10.0";
inline constexpr const char* kHostVersionKeyPath = "Software\\ESRI\\ArcGIS";
inline constexpr const char* kHostVersionValueName = "RealVersion";
inline constexpr const char* kSelectToolUid = "{C22579D1-BC17-11D0-8667-0000F8751720}";

// A command the host knows by its UID.
class CommandItem {
 public:
  CommandItem(std::string uid, std::function<void()> execute);
  const std::string& UID() const { return uid_; }
  // Runs the command; a failure of the command passes to the caller.
  void Execute() const;

 private:
  std::string uid_;
  std::function<void()> execute_;
};

class Application {
 public:
  Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The template list; never empty (see the head of this file).
  std::vector<std::string> Templates() const;
  const std::string& DocumentPath() const { return documentPath_; }
  // The path the open document was saved to or opened from; empty for an unsaved document.
  void SetDocumentPath(std::string path) { documentPath_ = std::move(path); }

  // Registers a command item; raises InvalidArgument for an empty UID, a UID already
  // registered, or an empty action.
  void RegisterCommandItem(const std::string& uid, std::function<void()> execute);
  // The item with that UID; nullptr when none is registered.
  std::shared_ptr<CommandItem> FindCommandItem(std::string_view uid) const;

  // The UID of the current tool; empty while no tool is current.
  const std::string& CurrentTool() const { return currentTool_; }
  void SetCurrentTool(std::string uid) { currentTool_ = std::move(uid); }

 private:
  std::string documentPath_;
  std::string currentTool_;
  KeyedCollection<std::shared_ptr<CommandItem>> commandItems_;
};

// The user's home folder: $HOME, else the password database's entry, else "/".
std::string HomeFolder();

}  // namespace platform
