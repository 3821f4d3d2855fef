/*
 * Keeps registry values in one mutex-guarded map per process. Each entry is keyed by root and
 * FoldCase'd key path, and inside it by FoldCase'd value name. Lookups fold their arguments in the
 * same way, so letter case never matters.
 */
#include "platform/framework/Registry.h"

#include <utility>

#include "platform/core/Containers.h"

namespace platform {

Registry& Registry::Instance() {
  static Registry registry;
  return registry;
}

void Registry::SetValue(RegistryRoot root, std::string_view keyPath, std::string_view valueName,
                        RegistryValue value) {
  std::lock_guard lock(mutex_);
  // operator[] creates the key entry when it is missing; KeyExists relies on this.
  keys_[{root, FoldCase(keyPath)}][FoldCase(valueName)] = std::move(value);
}

std::optional<RegistryValue> Registry::TryGetValue(RegistryRoot root, std::string_view keyPath,
                                                   std::string_view valueName) const {
  std::lock_guard lock(mutex_);
  auto key = keys_.find({root, FoldCase(keyPath)});
  if (key == keys_.end()) return std::nullopt;
  auto value = key->second.find(FoldCase(valueName));
  if (value == key->second.end()) return std::nullopt;
  // Returns a copy while the lock is held.
  return value->second;
}

std::optional<std::string> Registry::TryGetText(RegistryRoot root, std::string_view keyPath,
                                                std::string_view valueName) const {
  // TryGetValue takes the lock itself; locking again here would deadlock on the non-recursive
  // mutex.
  std::optional<RegistryValue> value = TryGetValue(root, keyPath, valueName);
  if (!value) return std::nullopt;
  if (const auto* text = std::get_if<std::string>(&*value)) return *text;
  // Holds only an int32 here, so std::get cannot throw. For example, -5 gives "-5".
  return std::to_string(std::get<std::int32_t>(*value));
}

bool Registry::KeyExists(RegistryRoot root, std::string_view keyPath) const {
  std::lock_guard lock(mutex_);
  return keys_.contains({root, FoldCase(keyPath)});
}

void Registry::Clear() {
  std::lock_guard lock(mutex_);
  keys_.clear();
}

}  // namespace platform
