// Module QuickSort: in-place ascending sort of a range of texts.
//
// StringsAscending(items, low, high) sorts items[low..high] (inclusive, 0-based) by byte value
// (for UTF-8, code point order; case-sensitive: "B" before "a", "Zebra" before "apple", a text
// before its own extensions). It is a recursive quicksort whose pivot is items[m], m being
// (low + high) / 2 rounded to the nearest whole number with halves going to the even
// neighbour ((0 + 3) / 2 gives 2, (1 + 4) / 2 gives 2). Equal texts end side by side; the
// order of equal texts is not kept.
//
// A top procedure of module "QuickSort": an index outside the array is a failure, shown in the
// error dialog, and the array is left as it stood (an empty range, low > high, sorts nothing
// and is no failure).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillon::QuickSort {

inline constexpr const char* kModule = "QuickSort";

void StringsAscending(std::vector<std::string>& items, std::int32_t low, std::int32_t high);

}  // namespace quillon::QuickSort
