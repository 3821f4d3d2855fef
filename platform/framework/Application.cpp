#include "platform/framework/Application.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <utility>

#include "platform/core/Error.h"
#include "platform/framework/Registry.h"

namespace platform {

CommandItem::CommandItem(std::string uid, std::function<void()> execute)
    : uid_(std::move(uid)), execute_(std::move(execute)) {}

void CommandItem::Execute() const {
  if (!execute_) Raise(ErrorNumber::Automation, "The command " + uid_ + " has no action");
  execute_();
}

Application::Application() {
  Registry::Instance().SetValue(RegistryRoot::LocalMachine, kHostVersionKeyPath,
                                kHostVersionValueName, std::string(kHostVersion));
  RegisterCommandItem(kSelectToolUid, [this] { SetCurrentTool(kSelectToolUid); });
}

std::vector<std::string> Application::Templates() const {
  return {documentPath_.empty() ? HomeFolder() : documentPath_};
}

void Application::RegisterCommandItem(const std::string& uid, std::function<void()> execute) {
  if (uid.empty()) Raise(ErrorNumber::InvalidArgument, "A command item needs a UID");
  if (!execute) Raise(ErrorNumber::InvalidArgument, "The command item " + uid + " has no action");
  commandItems_.Add(uid, std::make_shared<CommandItem>(uid, std::move(execute)));
}

std::shared_ptr<CommandItem> Application::FindCommandItem(std::string_view uid) const {
  const std::shared_ptr<CommandItem>* item = commandItems_.Find(uid);
  return item == nullptr ? nullptr : *item;
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && *found->pw_dir != '\0') {
    return found->pw_dir;
  }
  return "/";
}

}  // namespace platform
