/*
 * Sorts a range of a text vector in place by std::string's byte comparison. StringsAscending runs
 * as a top procedure and rejects indices outside the vector. It then hands the range to the
 * recursive Sort, which partitions around the element PivotIndex picks.
 */
#include "quillon/util/QuickSort.h"

#include <utility>

#include "platform/core/Error.h"
#include "quillon/errors/ErrorHandling.h"

namespace quillon::QuickSort {
namespace {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;

// (low + high) / 2 to the nearest whole number, halves to the even neighbour.
std::size_t PivotIndex(std::size_t low, std::size_t high) {
  const std::size_t sum = low + high;
  std::size_t middle = sum / 2;
  // An odd sum leaves a half, which goes to the even neighbour: a sum of 3 gives 2, and a sum of 5
  // also gives 2.
  if (sum % 2 == 1 && middle % 2 == 1) ++middle;
  return middle;
}

void Sort(std::vector<std::string>& items, std::size_t low, std::size_t high) {
  // Indices are signed in the loop: hi may step below low (to low - 1 >= -1).
  auto lo = static_cast<std::ptrdiff_t>(low);
  auto hi = static_cast<std::ptrdiff_t>(high);
  const auto first = static_cast<std::ptrdiff_t>(low);
  const auto last = static_cast<std::ptrdiff_t>(high);
  // The pivot is copied, since the swaps below may move its element.
  const std::string pivot = items[PivotIndex(low, high)];
  const auto at = [&](std::ptrdiff_t i) -> std::string& { return items[static_cast<std::size_t>(i)]; };
  while (lo <= hi) {
    while (at(lo) < pivot && lo < last) ++lo;
    while (pivot < at(hi) && hi > first) --hi;
    if (lo <= hi) {
      std::swap(at(lo), at(hi));
      ++lo;
      --hi;
    }
  }
  // At this point hi and lo have crossed, and each side that still holds more than one element is
  // sorted on its own.
  if (first < hi) Sort(items, low, static_cast<std::size_t>(hi));
  if (lo < last) Sort(items, static_cast<std::size_t>(lo), high);
}

}  // namespace

void StringsAscending(std::vector<std::string>& items, std::int32_t low, std::int32_t high) {
  RunProcedure({"StringsAscending", kModule, Role::Top}, [&] {
    if (low > high) return;
    // When low >= 0 and low <= high both hold, high cannot be negative, so the cast of high below
    // is reached only with a non-negative value.
    if (low < 0 || static_cast<std::size_t>(high) >= items.size())
      platform::Raise(platform::ErrorNumber::SubscriptOutOfRange,
                      "Subscript out of range: " + std::to_string(low) + " to " +
                          std::to_string(high) + " in an array of " +
                          std::to_string(items.size()) + " texts");
    Sort(items, static_cast<std::size_t>(low), static_cast<std::size_t>(high));
  });
}

}  // namespace quillon::QuickSort
