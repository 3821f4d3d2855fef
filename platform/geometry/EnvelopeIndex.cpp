// The packed box index (see EnvelopeIndex.h): leaves of up to kNodeCapacity entries, tiles by X
// then Y at every level.
#include "platform/geometry/EnvelopeIndex.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace platform {
namespace {

// Fan-out of the tree: a leaf holds up to 16 entries and each higher node up to 16 nodes of the
// level below.
constexpr std::int32_t kNodeCapacity = 16;

// Halving each coordinate before adding keeps the sum from overflowing when both coordinates are
// huge finite values.
double CentreX(const IndexBox& b) { return b.XMin * 0.5 + b.XMax * 0.5; }
double CentreY(const IndexBox& b) { return b.YMin * 0.5 + b.YMax * 0.5; }

IndexBox Cover(const IndexBox& a, const IndexBox& b) {
  return {std::min(a.XMin, b.XMin), std::min(a.YMin, b.YMin), std::max(a.XMax, b.XMax),
          std::max(a.YMax, b.YMax)};
}

// Orders `order` (indexes into boxes) into sort-tile-recursive tiles of `capacity`.
void TileOrder(std::vector<std::int32_t>& order, const std::vector<IndexBox>& boxes) {
  // For n = 1000, nodes = ceil(1000 / 16) = 63 and slices = ceil(sqrt 63) = 8, so sliceSize = 128.
  // Entries are sorted by centre X, then each run of 128 is sorted by centre Y, so consecutive
  // groups of 16 form compact tiles. The last run holds 104 entries.
  const std::size_t n = order.size();
  const auto byX = [&](std::int32_t a, std::int32_t b) {
    return CentreX(boxes[static_cast<std::size_t>(a)]) < CentreX(boxes[static_cast<std::size_t>(b)]);
  };
  const auto byY = [&](std::int32_t a, std::int32_t b) {
    return CentreY(boxes[static_cast<std::size_t>(a)]) < CentreY(boxes[static_cast<std::size_t>(b)]);
  };
  std::sort(order.begin(), order.end(), byX);
  const auto nodes = static_cast<std::size_t>(
      std::ceil(static_cast<double>(n) / static_cast<double>(kNodeCapacity)));
  const auto slices = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(nodes))));
  // The max keeps the loop's step above zero.
  const std::size_t sliceSize = std::max<std::size_t>(1, slices * kNodeCapacity);
  for (std::size_t begin = 0; begin < n; begin += sliceSize) {
    const std::size_t end = std::min(n, begin + sliceSize);
    std::sort(order.begin() + static_cast<std::ptrdiff_t>(begin),
              order.begin() + static_cast<std::ptrdiff_t>(end), byY);
  }
}

}  // namespace

EnvelopeIndex::EnvelopeIndex(const std::vector<IndexBox>& boxes) {
  std::vector<std::int32_t> order;
  order.reserve(boxes.size());
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const IndexBox& b = boxes[i];
    // Boxes with any NaN coordinate are left out, so they are never reported. Kept entries keep
    // their original numbers.
    if (std::isnan(b.XMin) || std::isnan(b.YMin) || std::isnan(b.XMax) || std::isnan(b.YMax))
      continue;
    order.push_back(static_cast<std::int32_t>(i));
  }
  // An empty index leaves levels_ empty, and Query then returns at once.
  if (order.empty()) return;
  TileOrder(order, boxes);
  // Maps each packed position back to the caller's item number.
  items_ = order;
  itemBoxes_.reserve(order.size());
  for (std::int32_t i : order) itemBoxes_.push_back(boxes[static_cast<std::size_t>(i)]);

  // Leaves over the entries, then levels over the nodes below until one node is left.
  std::vector<IndexBox> childBoxes = itemBoxes_;
  // Each pass groups childBoxes in runs of 16 into nodes, whose first and count index the level
  // below (items_ on level 0). For 1000 entries this gives 63 leaves, then 4 nodes, then 1 root.
  while (true) {
    std::vector<Node> level;
    for (std::size_t first = 0; first < childBoxes.size(); first += kNodeCapacity) {
      const std::size_t end = std::min(childBoxes.size(), first + kNodeCapacity);
      IndexBox box = childBoxes[first];
      for (std::size_t k = first + 1; k < end; ++k) box = Cover(box, childBoxes[k]);
      level.push_back(
          {box, static_cast<std::int32_t>(first), static_cast<std::int32_t>(end - first)});
    }
    levels_.push_back(std::move(level));
    if (levels_.back().size() == 1) break;
    // Tile the new level's nodes too, so that the level above stays compact.
    std::vector<IndexBox> nodeBoxes;
    for (const Node& node : levels_.back()) nodeBoxes.push_back(node.box);
    std::vector<std::int32_t> nodeOrder(nodeBoxes.size());
    std::iota(nodeOrder.begin(), nodeOrder.end(), 0);
    // Permuting this level's nodes leaves their first and count valid. childBoxes follows the new
    // order, so the next level's indexes match the reordered nodes.
    TileOrder(nodeOrder, nodeBoxes);
    std::vector<Node> reordered;
    childBoxes.clear();
    for (std::int32_t k : nodeOrder) {
      reordered.push_back(levels_.back()[static_cast<std::size_t>(k)]);
      childBoxes.push_back(reordered.back().box);
    }
    levels_.back() = std::move(reordered);
  }
}

void EnvelopeIndex::Query(const IndexBox& query, std::vector<std::int32_t>& found) const {
  if (levels_.empty()) return;
  // (level, node) pairs still to visit.
  std::vector<std::pair<std::size_t, std::int32_t>> stack;
  const std::size_t top = levels_.size() - 1;
  for (std::size_t k = 0; k < levels_[top].size(); ++k)
    stack.emplace_back(top, static_cast<std::int32_t>(k));
  while (!stack.empty()) {
    const auto [level, index] = stack.back();
    stack.pop_back();
    const Node& node = levels_[level][static_cast<std::size_t>(index)];
    // A node whose box misses the query prunes its whole subtree.
    if (!node.box.Meets(query)) continue;
    for (std::int32_t k = node.first; k < node.first + node.count; ++k) {
      // On level 0, k indexes items_ and itemBoxes_. Each entry sits in exactly one leaf, so it is
      // reported at most once.
      if (level == 0) {
        if (itemBoxes_[static_cast<std::size_t>(k)].Meets(query))
          found.push_back(items_[static_cast<std::size_t>(k)]);
      } else {
        // An explicit stack walks the tree depth-first without recursion.
        stack.emplace_back(level - 1, k);
      }
    }
  }
}

}  // namespace platform
