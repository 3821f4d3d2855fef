// The field list: bounds-checked access and lookup by name without regard to letter case.
#include "platform/geodatabase/Field.h"

#include "platform/core/Containers.h"
#include "platform/core/Error.h"

namespace platform {

// The negative test comes first, before the cast to size_t; either out-of-range case raises
// SubscriptOutOfRange naming the index and the list's length.
const Field& Fields::Field(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= fields_.size())
    Raise(ErrorNumber::SubscriptOutOfRange, "Subscript out of range: there is no field " +
                                                std::to_string(index) + " (the list has " +
                                                std::to_string(fields_.size()) + ")");
  return fields_[static_cast<std::size_t>(index)];
}

std::int32_t Fields::FindField(std::string_view name) const {
  // A linear scan that returns the first match, so of two names differing only in letter case the
  // lower index wins; -1 when no name matches.
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (EqualsIgnoreCase(fields_[i].Name(), name)) return static_cast<std::int32_t>(i);
  return -1;
}

}  // namespace platform
