/*
 * Out-of-line parts of the host containers: bounds-checked element access for VariantArray and the
 * ASCII case folding that KeyedCollection uses to index and look up its keys.
 */
#include "platform/core/Containers.h"

namespace platform {

const Variant& VariantArray::Element(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= items_.size())
    Raise(ErrorNumber::SubscriptOutOfRange, "Subscript out of range");
  return items_[static_cast<std::size_t>(index)];
}

std::string FoldCase(std::string_view text) {
  std::string folded(text);
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  // Folding keeps the byte length, so texts of different sizes can never match and the two folded
  // copies are not made.
  return a.size() == b.size() && FoldCase(a) == FoldCase(b);
}

}  // namespace platform
