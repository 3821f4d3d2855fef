// Point markers drawn once and stamped: how the renderer (MapRenderer.h) draws point features.
//
// MarkerStamp is one marker of a symbol style (SymbolPainter.h): a circle or a square of the
// style's marker size in pixels, filled with the brush and outlined with the pen, antialiased,
// drawn by QPainter once per quarter-pixel offset of its centre (4 x 4 small images) as it
// would draw it there. A point's centre is rounded to the nearest quarter pixel, so a stamped
// marker lies at most 1/8 pixel from where a marker drawn on its own would lie, and its pixels
// are the ones QPainter gives for that centre.
//
// StampedPoints collects the markers of one run of points (features drawn one after another
// with nothing else between, with the markers of one style) in a transparent image of the view's
// size, the last point first: each marker goes under what is already there (destination over),
// which gives the pixels of drawing the points first to last, each over the ones before. A point is
// skipped when its marker lies wholly off the image, or, for a marker whose pen and brush are
// opaque, when a later point of the run already stamped the same marker at the same quarter-pixel
// position: that marker hides it wholly but for its antialiased edge, where drawing both would only
// darken the edge a little. Markers with translucent colours are all stamped, so that points
// piled on one another darken as they do when each is drawn. DrawOver then lays the run over
// the painter's device (source over, one image draw) and clears for the next run.
//
// Degenerate cases: sizes and pen widths come clamped from the style (1..200 pixels, pen
// 0..50; a pen of width 0 is one pixel wide); centres that are not finite are skipped.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/desktop/SymbolPainter.h"

class QPainter;

namespace platform {

class MarkerStamp {
 public:
  enum class Shape : std::uint8_t { Circle, Square };
  static constexpr int kPhases = 4;  // offsets of a centre per pixel, in x and in y

  MarkerStamp(const SymbolStyle& style, Shape shape);

  Shape Kind() const { return shape_; }
  // Whether the marker's pen and brush are opaque, so that it hides a copy of itself below.
  bool Opaque() const { return opaque_; }
  // How far the marker's pixels reach from its centre's pixel, in whole pixels, on any side.
  int Reach() const { return origin_; }

  // The pixels of the marker centred at phase (px, py) quarters of a pixel right of and below
  // the top left corner of pixel (Reach(), Reach()) of the image: Side() x Side() premultiplied
  // ARGB, and for each row the columns [begin, end) outside which it is transparent.
  int Side() const { return side_; }
  const std::uint32_t* Pixels(int px, int py) const {
    return pixels_.data() + static_cast<std::size_t>(py * kPhases + px) * side_ * side_;
  }
  struct Span {
    std::int16_t begin = 0, end = 0;
  };
  const Span* Spans(int px, int py) const {
    return spans_.data() + static_cast<std::size_t>(py * kPhases + px) * side_;
  }

 private:
  Shape shape_;
  bool opaque_ = false;
  int origin_ = 0;
  int side_ = 0;
  std::vector<std::uint32_t> pixels_;  // every phase's image, one after another
  std::vector<Span> spans_;            // every phase's rows, one after another
};

class StampedPoints {
 public:
  // For a view (and the painter's device) of that size in pixels.
  explicit StampedPoints(QSize size);

  // Stamps the marker centred at (x, y) pixels under what the run holds already (see the
  // head of this file); false when the point was skipped.
  bool StampUnder(const MarkerStamp& marker, double x, double y);
  // Lays the run over the painter's device, whose pixels are the view's, and empties it.
  void DrawOver(QPainter& painter);

 private:
  static constexpr int kTile = 8;
  void ClearTiles();
  // Whether every pixel of columns [left, right) of rows [top, bottom) is opaque, told by tiles.
  bool Covered(int left, int top, int right, int bottom) const;

  int width_, height_;
  std::vector<std::uint32_t> pixels_;  // premultiplied ARGB of the run, width_ x height_
  // For each kTile x kTile tile of the image, how many of its pixels are opaque (a tile cut
  // by the image's edge counts its missing pixels as opaque): a marker whose box lies in full
  // tiles is hidden, and its pixels need not be read.
  int tilesAcross_;
  std::vector<std::uint8_t> tiles_;
  QRect dirty_;  // where the run has stamped
  // For each marker shape, per pixel, a bit per phase: an opaque marker of that shape was
  // stamped there in this run. Made at the first opaque marker of the shape.
  std::array<std::vector<std::uint16_t>, 2> stamped_;
  bool masksUsed_ = false;  // a bit was set since the last DrawOver
};

}  // namespace platform
