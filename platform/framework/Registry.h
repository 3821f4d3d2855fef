// The registry store: a read-only (for the extension) stand-in for the Windows registry.
//
// A value lives under a root, a key path and a value name, and is either text or a long
// (32-bit signed). Key paths and value names are found without regard to letter case (ASCII
// folding), as the Windows registry finds them; the key path is kept as one text with "\" as
// its separator ("Software\ESRI\ArcGIS") and is not split or normalised otherwise.
//
// The host writes its own values at start-up (the application writes its version text, see
// platform/framework/Application.h); the extension only reads. Tests write the values they need
// with SetValue and empty the store with Clear. All members are safe to call from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

enum class RegistryRoot : std::int32_t { ClassesRoot, CurrentUser, LocalMachine, Users };

// Text or long.
using RegistryValue = std::variant<std::string, std::int32_t>;

class Registry {
 public:
  // The process-wide store.
  static Registry& Instance();

  // Stores value under (root, keyPath, valueName), replacing a value stored there before.
  void SetValue(RegistryRoot root, std::string_view keyPath, std::string_view valueName,
                RegistryValue value);

  // The value stored there; nullopt when the key or the value does not exist.
  std::optional<RegistryValue> TryGetValue(RegistryRoot root, std::string_view keyPath,
                                           std::string_view valueName) const;

  // The value read as text, whatever its type: a text value as stored, a long value as its
  // decimal digits (with a leading "-" when negative). nullopt when the key or the value does
  // not exist. An empty text value gives an empty text, not nullopt.
  std::optional<std::string> TryGetText(RegistryRoot root, std::string_view keyPath,
                                        std::string_view valueName) const;

  // True when a value has been stored under exactly this key path (keys below it do not count).
  bool KeyExists(RegistryRoot root, std::string_view keyPath) const;

  // Removes every key and value (for tests).
  void Clear();

 private:
  mutable std::mutex mutex_;
  // (root, folded key path) -> (folded value name -> value)
  std::map<std::pair<RegistryRoot, std::string>, std::map<std::string, RegistryValue>> keys_;
};

}  // namespace platform
