// The class registry: maps ProgIDs ("Quillon.clsExtension"), compared without regard to
// letter case, to factories that create a new object of the class. Stands in for the host's
// COM class registration. Objects are handed out as shared_ptr<Object>; the host asks for an
// interface with dynamic_cast.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

// Base of every object the host creates by ProgID.
class Object {
 public:
  virtual ~Object() = default;
};

class ClassRegistry {
 public:
  using Factory = std::function<std::shared_ptr<Object>()>;

  // The process-wide registry the host uses.
  static ClassRegistry& Instance();

  // Registers (or replaces) the factory for progId.
  void Register(std::string progId, Factory factory);
  bool IsRegistered(std::string_view progId) const;
  // A new object of the class, or nullptr when the ProgID is unknown.
  std::shared_ptr<Object> Create(std::string_view progId) const;
  // The ProgIDs as registered, in registration order.
  std::vector<std::string> ProgIds() const;

 private:
  struct Entry {
    std::string progId;
    Factory factory;
  };
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> index_;  // folded ProgID -> entry
};

// Creates the class and queries interface I; nullptr when unknown or not an I.
template <class I>
std::shared_ptr<I> CreateObject(std::string_view progId,
                                const ClassRegistry& registry = ClassRegistry::Instance()) {
  return std::dynamic_pointer_cast<I>(registry.Create(progId));
}

}  // namespace platform
