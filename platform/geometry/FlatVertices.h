// FlatVertices: the vertices of one path as flat arrays, X and Y always, Z and M when the path
// carries them: the form a store reads shapes into and writes them from in one call per path
// (OGR's getPoints / setPoints), so that no per-vertex call or object stands between the
// stored coordinates and the path's lines.
//
// It is a working buffer, not a geometry: the path built from it (AppendTo) or written through
// it (Assign) is the platform's one geometry model. Values pass through unchanged, bit for bit;
// absent Z and M are NaN in the path, as everywhere in the model.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/geometry/Geometry.h"

namespace platform {

class FlatVertices {
 public:
  // Empties the arrays and sets which of Z and M they hold; the capacity is kept.
  void Reset(bool hasZ, bool hasM) {
    x.clear();
    y.clear();
    z.clear();
    m.clear();
    hasZ_ = hasZ;
    hasM_ = hasM;
  }
  // Sizes the arrays for count vertices (their values to be written by the caller).
  void Resize(std::size_t count) {
    x.resize(count);
    y.resize(count);
    z.resize(hasZ_ ? count : 0);
    m.resize(hasM_ ? count : 0);
  }
  std::size_t Size() const { return x.size(); }
  bool HasZ() const { return hasZ_; }
  bool HasM() const { return hasM_; }

  // The vertex at i as a coordinate (Z and M NaN where the arrays hold none).
  Coordinate At(std::size_t i) const {
    return Coordinate{x[i], y[i], hasZ_ ? z[i] : kNaN, hasM_ ? m[i] : kNaN};
  }

  // Appends the vertices to the path as lines, the first one joined to the path's end: it
  // starts the path when the path is empty and is skipped when it repeats the path's end in X
  // and Y (the joint between two stored parts of one curve). Every later vertex is kept as
  // stored, repeats included.
  void AppendTo(Path& path) const;

  // Takes the path's vertices (those Path::ForEachVertex gives) with Z and M as the arrays
  // hold them (see Reset).
  void Assign(const Path& path, bool hasZ, bool hasM);

  std::vector<double> x, y, z, m;

 private:
  bool hasZ_ = false;
  bool hasM_ = false;
};

}  // namespace platform
