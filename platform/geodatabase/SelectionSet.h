// A selection set: an ordered set (ascending) of OIDs of one table, with cursors over the
// selected rows. OIDs that no longer exist in the table are skipped by the cursors.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "platform/geodatabase/Cursor.h"
#include "platform/geodatabase/Dataset.h"

namespace platform {

class SelectionSet {
 public:
  // An empty selection of the table; raises ObjectNotSet for a null table.
  explicit SelectionSet(std::shared_ptr<platform::Table> table);

  std::int32_t Count() const { return static_cast<std::int32_t>(ids_.size()); }
  std::vector<std::int32_t> IDs() const { return {ids_.begin(), ids_.end()}; }
  void Add(std::int32_t oid) { ids_.insert(oid); }
  void Remove(std::int32_t oid) { ids_.erase(oid); }
  bool Contains(std::int32_t oid) const { return ids_.contains(oid); }
  void Clear() { ids_.clear(); }
  // Cursors over the selected rows that also pass the filter, in OID order.
  CursorPtr Search(const QueryFilter* filter, bool recycling);
  CursorPtr Update(const QueryFilter* filter, bool recycling);
  const std::shared_ptr<platform::Table>& Table() const { return table_; }

 private:
  std::shared_ptr<platform::Table> table_;
  std::set<std::int32_t> ids_;
};

}  // namespace platform
