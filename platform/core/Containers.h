// Host containers: the variant value, the variant array, and the keyed collection.
//
// Variant holds one of the host's plain value kinds: empty, Boolean, long (32-bit), double,
// text, date (a calendar date and clock time with no zone, as date fields store them).
// VariantArray is an ordered list of them (Count, Element, Add). KeyedCollection<T>
// keeps items in the order added, each under a text key found without regard to letter case
// (ASCII case folding, as the host compares keys); adding a key that is present is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Error.h"

namespace platform {

// A date value: calendar date (year, month 1-12, day 1-31) and clock time (hour 0-23,
// minute, second), no time zone.
struct DateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

using Variant = std::variant<std::monostate, bool, std::int32_t, double, std::string, DateTime>;

class VariantArray {
 public:
  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
  const Variant& Element(std::int32_t index) const;
  void Add(const Variant& value) { items_.push_back(value); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<Variant> items_;
};

// Lower-cases ASCII letters; other bytes unchanged.
std::string FoldCase(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

template <class T>
class KeyedCollection {
 public:
  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }

  // Appends item under key; raises InvalidArgument when the key is already present.
  void Add(std::string key, T item) {
    std::string folded = FoldCase(key);
    if (index_.contains(folded))
      Raise(ErrorNumber::InvalidArgument,
            "Key is already associated with an element of this collection: " + key);
    index_.emplace(std::move(folded), items_.size());
    items_.emplace_back(std::move(key), std::move(item));
  }
  bool Contains(std::string_view key) const { return index_.contains(FoldCase(key)); }
  // The item under key; raises InvalidArgument when absent.
  const T& Item(std::string_view key) const {
    auto it = index_.find(FoldCase(key));
    if (it == index_.end())
      Raise(ErrorNumber::InvalidArgument,
            "Invalid procedure call or argument: no item with key " + std::string(key));
    return items_[it->second].second;
  }
  const T* Find(std::string_view key) const {
    auto it = index_.find(FoldCase(key));
    return it == index_.end() ? nullptr : &items_[it->second].second;
  }
  // Items by 0-based position in insertion order, with the key as it was added.
  const std::string& KeyAt(std::int32_t index) const { return At(index).first; }
  const T& ItemAt(std::int32_t index) const { return At(index).second; }
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    keys.reserve(items_.size());
    for (const auto& entry : items_) keys.push_back(entry.first);
    return keys;
  }

 private:
  const std::pair<std::string, T>& At(std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= items_.size())
      Raise(ErrorNumber::SubscriptOutOfRange, "Subscript out of range");
    return items_[static_cast<std::size_t>(index)];
  }
  std::vector<std::pair<std::string, T>> items_;
  std::unordered_map<std::string, std::size_t> index_;
};

}  // namespace platform
