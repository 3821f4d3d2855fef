// EnvelopeIndex: an in-memory spatial index of boxes (points are boxes of no size), packed once
// by the sort-tile-recursive rule and then only queried. Items are numbered 0 .. n - 1 in the
// order they were given; a query reports every item whose box meets the query box (touching
// edges included), each once, in no particular order: callers that need the items' own order
// sort what the query gives.
//
// Coordinates are in any one unit. A box with a NaN coordinate is never reported; an empty
// index reports nothing. Building costs O(n log n), a query O(log n + items reported).
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

struct IndexBox {
  double XMin, YMin, XMax, YMax;
  bool Meets(const IndexBox& other) const {
    return XMin <= other.XMax && other.XMin <= XMax && YMin <= other.YMax && other.YMin <= YMax;
  }
};

class EnvelopeIndex {
 public:
  EnvelopeIndex() = default;
  explicit EnvelopeIndex(const std::vector<IndexBox>& boxes);

  std::int32_t Size() const { return static_cast<std::int32_t>(itemBoxes_.size()); }

  // Appends the numbers of the items whose boxes meet `query` to `found` (it is not cleared).
  void Query(const IndexBox& query, std::vector<std::int32_t>& found) const;

 private:
  struct Node {
    IndexBox box;
    std::int32_t first;  // first child: a node of the level below, or a leaf entry
    std::int32_t count;
  };
  // Leaf entries: item numbers in packed order, with their boxes beside them.
  std::vector<std::int32_t> items_;
  std::vector<IndexBox> itemBoxes_;
  // The packed tree, bottom up: the first level's nodes point into items_, each higher
  // level's nodes into the level below, and the top level holds the root node(s).
  std::vector<std::vector<Node>> levels_;
};

}  // namespace platform
