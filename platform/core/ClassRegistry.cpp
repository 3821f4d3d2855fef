/*
 * Registers factories under ProgIDs and creates objects from them, with letter case ignored.
 * Entries sit in a vector in registration order, and an unordered map from the case-folded ProgID
 * to the entry's position serves the lookups. Register, IsRegistered and Create all fold the ID
 * with FoldCase before looking it up.
 */
#include "platform/core/ClassRegistry.h"

#include "platform/core/Containers.h"

namespace platform {

ClassRegistry& ClassRegistry::Instance() {
  static ClassRegistry registry;
  return registry;
}

// Re-registering in any letter case replaces the spelling and the factory in place and keeps the
// entry's position. Registering "A.b" and then "a.B" leaves one entry, spelt "a.B".
void ClassRegistry::Register(std::string progId, Factory factory) {
  std::string folded = FoldCase(progId);
  if (auto it = index_.find(folded); it != index_.end()) {
    entries_[it->second] = Entry{std::move(progId), std::move(factory)};
    return;
  }
  // The index is recorded before push_back, so entries_.size() is the new entry's position.
  index_.emplace(std::move(folded), entries_.size());
  entries_.push_back(Entry{std::move(progId), std::move(factory)});
}

bool ClassRegistry::IsRegistered(std::string_view progId) const {
  return index_.contains(FoldCase(progId));
}

std::shared_ptr<Object> ClassRegistry::Create(std::string_view progId) const {
  auto it = index_.find(FoldCase(progId));
  // A registered but empty factory gives nullptr, as an unknown ProgID does.
  if (it == index_.end() || !entries_[it->second].factory) return nullptr;
  return entries_[it->second].factory();
}

std::vector<std::string> ClassRegistry::ProgIds() const {
  std::vector<std::string> ids;
  ids.reserve(entries_.size());
  for (const auto& e : entries_) ids.push_back(e.progId);
  return ids;
}

}  // namespace platform
