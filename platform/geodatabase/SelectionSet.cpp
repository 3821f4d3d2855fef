// Selection sets: OIDs of one table in ascending order, with cursors over them.
#include "platform/geodatabase/SelectionSet.h"

#include "platform/geodatabase/Internal.h"

namespace platform {

namespace detail {
CursorPtr MakeCursor(const std::shared_ptr<Table>& table, CursorState::Kind kind,
                     const QueryFilter* filter, bool recycling,
                     const std::vector<std::int32_t>* ids, bool buffering);
}

SelectionSet::SelectionSet(std::shared_ptr<platform::Table> table) : table_(std::move(table)) {
  RequireObject(table_, "the table of a selection set");
}

CursorPtr SelectionSet::Search(const QueryFilter* filter, bool recycling) {
  const std::vector<std::int32_t> ids = IDs();
  return detail::MakeCursor(table_, detail::CursorState::Kind::Search, filter, recycling, &ids,
                            false);
}

CursorPtr SelectionSet::Update(const QueryFilter* filter, bool recycling) {
  const std::vector<std::int32_t> ids = IDs();
  return detail::MakeCursor(table_, detail::CursorState::Kind::Update, filter, recycling, &ids,
                            false);
}

}  // namespace platform
