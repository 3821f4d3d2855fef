// Markers drawn once per quarter-pixel offset and stamped (see MarkerStamps.h).
#include "platform/desktop/MarkerStamps.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// x * a / 255 for each of the four 8-bit channels of x, rounded as QPainter rounds its blends.
inline std::uint32_t ByteMul(std::uint32_t x, std::uint32_t a) {
  // Red and blue are scaled together in the 0xff00ff lanes; adding the product's own high byte and
  // 0x80 rounds the division by 255. For example, a channel of 255 with a = 255 gives 65025, then
  // 65025 + 254 + 128 = 65407, and 65407 >> 8 = 255.
  std::uint32_t t = (x & 0xff00ff) * a;
  t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
  t &= 0xff00ff;
  // Alpha and green are shifted down into the same lanes; their rounded quotients land in the high
  // byte of each lane, which is already their place in the pixel, so the mask keeps them without
  // shifting back.
  x = ((x >> 8) & 0xff00ff) * a;
  x = x + ((x >> 8) & 0xff00ff) + 0x800080;
  x &= 0xff00ff00;
  return x | t;
}

// Only the colour's alpha is checked; an absent pen or brush hides nothing but also lets nothing
// through.
bool OpaqueOrAbsent(const QPen& pen) {
  return pen.style() == Qt::NoPen || pen.color().alpha() == 255;
}

bool OpaqueOrAbsent(const QBrush& brush) {
  return brush.style() == Qt::NoBrush || brush.color().alpha() == 255;
}

}  // namespace

MarkerStamp::MarkerStamp(const SymbolStyle& style, Shape shape)
    : shape_(shape), opaque_(OpaqueOrAbsent(style.pen) && OpaqueOrAbsent(style.brush)) {
  const double size = style.markerSize;
  // An absent pen adds no margin; any other pen adds at least one pixel, so a pen of width 0 still
  // counts as one pixel wide.
  const double pen = style.pen.style() == Qt::NoPen ? 0.0 : std::max(style.pen.widthF(), 1.0);
  // The marker, its pen (a square's corner joins reach out by up to the pen's width) and a
  // pixel of antialiasing, from the centre.
  origin_ = static_cast<int>(std::ceil(size / 2 + pen)) + 1;
  // For example, size 10 with pen 2 gives origin_ = ceil(5 + 2) + 1 = 8 and side_ = 18.
  side_ = 2 * origin_ + 2;  // and the last phase's offset
  const auto area = static_cast<std::size_t>(side_) * side_;
  // The buffers start at zero because QPainter draws onto the wrapped memory as it is, so each
  // phase image starts transparent.
  pixels_.assign(area * kPhases * kPhases, 0);
  spans_.assign(static_cast<std::size_t>(side_) * kPhases * kPhases, Span{});
  for (int py = 0; py < kPhases; ++py) {
    for (int px = 0; px < kPhases; ++px) {
      // Phase (px, py) sits at index py * kPhases + px, the same order that Pixels() and Spans()
      // read.
      std::uint32_t* bits = pixels_.data() + static_cast<std::size_t>(py * kPhases + px) * area;
      // The QImage wraps this phase's slice of pixels_ in place, so the painter writes straight
      // into the stamp.
      QImage image(reinterpret_cast<uchar*>(bits), side_, side_, side_ * 4,
                   QImage::Format_ARGB32_Premultiplied);
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing, true);
      painter.setPen(style.pen);
      painter.setBrush(style.brush);
      // The centre lies px and py quarters of a pixel right of and below the top left corner of
      // pixel (origin_, origin_).
      const QPointF centre(origin_ + static_cast<double>(px) / kPhases,
                           origin_ + static_cast<double>(py) / kPhases);
      if (shape == Shape::Square) {
        painter.drawRect(QRectF(centre - QPointF(size / 2, size / 2), QSizeF(size, size)));
      } else {
        painter.drawEllipse(centre, size / 2, size / 2);
      }
      // The painter is ended before the rows are scanned, so every drawn pixel is in the buffer.
      painter.end();
      Span* spans = spans_.data() + static_cast<std::size_t>(py * kPhases + px) * side_;
      for (int row = 0; row < side_; ++row) {
        const std::uint32_t* line = bits + static_cast<std::size_t>(row) * side_;
        // A row that is wholly transparent ends with begin == end == side_, an empty span that
        // StampUnder skips.
        int begin = 0, end = side_;
        while (begin < end && line[begin] == 0) ++begin;
        while (end > begin && line[end - 1] == 0) --end;
        spans[row] = {static_cast<std::int16_t>(begin), static_cast<std::int16_t>(end)};
      }
    }
  }
}

// A view with no width or height still gets one pixel on each side.
StampedPoints::StampedPoints(QSize size)
    : width_(std::max(1, size.width())),
      height_(std::max(1, size.height())),
      pixels_(static_cast<std::size_t>(width_) * height_, 0),
      tilesAcross_((width_ + kTile - 1) / kTile) {
  tiles_.resize(static_cast<std::size_t>(tilesAcross_) * ((height_ + kTile - 1) / kTile));
  ClearTiles();
}

void StampedPoints::ClearTiles() {
  // A tile cut by the image's right or bottom edge starts with its missing pixels counted.
  const int tilesDown = static_cast<int>(tiles_.size()) / tilesAcross_;
  for (int ty = 0; ty < tilesDown; ++ty) {
    const int rows = std::min(kTile, height_ - ty * kTile);
    for (int tx = 0; tx < tilesAcross_; ++tx) {
      const int cols = std::min(kTile, width_ - tx * kTile);
      // For example, a width of 20 leaves the last tile column 4 wide; a full-height tile there
      // starts at 64 - 32 = 32, so it reads full once its 32 real pixels are opaque.
      tiles_[static_cast<std::size_t>(ty) * tilesAcross_ + tx] =
          static_cast<std::uint8_t>(kTile * kTile - rows * cols);
    }
  }
}

bool StampedPoints::Covered(int left, int top, int right, int bottom) const {
  // The bounds are exclusive and already clipped to the image, so the integer divisions give the
  // first and last tiles touched.
  for (int ty = top / kTile; ty <= (bottom - 1) / kTile; ++ty) {
    const std::uint8_t* row = tiles_.data() + static_cast<std::size_t>(ty) * tilesAcross_;
    for (int tx = left / kTile; tx <= (right - 1) / kTile; ++tx)
      if (row[tx] != kTile * kTile) return false;
  }
  return true;
}

bool StampedPoints::StampUnder(const MarkerStamp& marker, double x, double y) {
  constexpr int kPhases = MarkerStamp::kPhases;
  const int reach = marker.Reach(), side = marker.Side();
  // Off the image (or not finite): nothing to stamp. The bounds also keep the quarter-pixel
  // numbers below within int.
  if (!(x > -reach - 1 && x < width_ + reach + 1 && y > -reach - 1 && y < height_ + reach + 1))
    return false;
  // For example, x = -0.3 gives qx = lround(-1.2) = -1, so cx = -1 and px = 3.
  const auto qx = static_cast<int>(std::lround(x * kPhases));
  const auto qy = static_cast<int>(std::lround(y * kPhases));
  const int cx = qx >= 0 ? qx / kPhases : -((-qx + kPhases - 1) / kPhases);  // floor
  const int cy = qy >= 0 ? qy / kPhases : -((-qy + kPhases - 1) / kPhases);
  const int px = qx - cx * kPhases, py = qy - cy * kPhases;
  const int left = cx - reach, top = cy - reach;
  const int rowBegin = std::max(0, -top), rowEnd = std::min(side, height_ - top);
  const int colBegin = std::max(0, -left), colEnd = std::min(side, width_ - left);
  if (rowBegin >= rowEnd || colBegin >= colEnd) return false;
  // Under pixels that are all opaque already, a marker changes nothing.
  if (Covered(left + colBegin, top + rowBegin, left + colEnd, top + rowEnd)) return true;
  // Only markers whose centre pixel lies on the image are tracked, so opaque markers centred off
  // the image are always stamped.
  if (marker.Opaque() && cx >= 0 && cx < width_ && cy >= 0 && cy < height_) {
    std::vector<std::uint16_t>& stamped = stamped_[static_cast<int>(marker.Kind())];
    if (stamped.empty()) stamped.assign(pixels_.size(), 0);
    masksUsed_ = true;
    std::uint16_t& bits = stamped[static_cast<std::size_t>(cy) * width_ + cx];
    // The 16 bits of a pixel's mask entry are its 4 x 4 phases.
    const auto bit = static_cast<std::uint16_t>(1u << (py * kPhases + px));
    if (bits & bit) return false;  // hidden under the same marker, stamped later
    bits |= bit;
  }
  const std::uint32_t* source = marker.Pixels(px, py);
  const MarkerStamp::Span* spans = marker.Spans(px, py);
  int drawnTop = rowEnd, drawnBottom = rowBegin;
  for (int row = rowBegin; row < rowEnd; ++row) {
    const int begin = std::max<int>(spans[row].begin, colBegin);
    const int end = std::min<int>(spans[row].end, colEnd);
    if (begin >= end) continue;
    drawnTop = std::min(drawnTop, row);
    drawnBottom = row + 1;
    const std::uint32_t* from = source + static_cast<std::size_t>(row) * side;
    std::uint32_t* to = pixels_.data() + static_cast<std::size_t>(top + row) * width_ + left;
    std::uint8_t* tiles =
        tiles_.data() + static_cast<std::size_t>((top + row) / kTile) * tilesAcross_;
    for (int col = begin; col < end; ++col) {
      const std::uint32_t below = to[col];
      const std::uint32_t cover = below >> 24;
      if (cover == 255) continue;
      // Destination over in premultiplied ARGB: the stamp adds only through the part of the pixel
      // that is still uncovered.
      const std::uint32_t now = below + ByteMul(from[col], 255 - cover);
      to[col] = now;
      // A pixel turns opaque at most once, because opaque pixels are skipped above, so each tile's
      // count grows by one per pixel and stays within kTile * kTile.
      if ((now >> 24) == 255) ++tiles[(left + col) / kTile];
    }
  }
  if (drawnTop < drawnBottom)
    dirty_ |= QRect(left + colBegin, top + drawnTop, colEnd - colBegin, drawnBottom - drawnTop);
  return true;
}

void StampedPoints::DrawOver(QPainter& painter) {
  if (!dirty_.isEmpty()) {
    // The run's pixels are wrapped in place; the painter's transform, opacity and composition mode
    // are reset so that the run lands pixel for pixel with source over, and restored afterwards.
    const QImage run(reinterpret_cast<const uchar*>(pixels_.data()), width_, height_, width_ * 4,
                     QImage::Format_ARGB32_Premultiplied);
    painter.save();
    painter.resetTransform();
    painter.setOpacity(1);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(dirty_.topLeft(), run, dirty_);
    painter.restore();
    // Only the dirty rectangle is cleared, because stamping writes nowhere else, so the rest of
    // the buffer is still zero.
    for (int row = dirty_.top(); row <= dirty_.bottom(); ++row) {
      const std::size_t at = static_cast<std::size_t>(row) * width_ + dirty_.left();
      std::memset(pixels_.data() + at, 0, sizeof(std::uint32_t) * dirty_.width());
    }
  }
  ClearTiles();
  if (masksUsed_) {
    for (std::vector<std::uint16_t>& stamped : stamped_)
      if (!stamped.empty()) std::fill(stamped.begin(), stamped.end(), 0);
  }
  masksUsed_ = false;
  dirty_ = QRect();
}

}  // namespace platform
