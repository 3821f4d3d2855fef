// FlatRing: measures of one ring of straight lines read from its vertex arrays, for readers
// that carry a shape's coordinates as flat arrays (FlatVertices, a store's stored parts) and
// need no Ring built for them.
//
// The ring is the chain of lines through the vertices (x[i], y[i]), i = 0 .. n-1, line i
// running from vertex i to vertex i + 1, exactly the Ring that Path::AddPoint makes of them one
// after another. Each function gives the bits the Ring (or the polygon of that one ring) gives,
// since both evaluate the same line formulas (GeometryMath.h) in the same order. x and y have
// the same length; fewer than two vertices make no line.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "platform/geometry/Geometry.h"

namespace platform::flat_ring {

// Ring::Area: the signed planar area (clockwise positive), in square layer units; 0 without
// lines; an unclosed chain measures as if closed.
double Area(std::span<const double> x, std::span<const double> y);

// Path::Length: the planar length of the lines, in layer units.
double Length(std::span<const double> x, std::span<const double> y);

// Polygon::Centroid of the polygon of this one ring (its area centroid, layer units), or
// nothing where Centroid raises: the ring sweeps no area (no lines, all on one line, or lobes
// that cancel exactly).
std::optional<Coordinate> Centroid(std::span<const double> x, std::span<const double> y);

// Rings given one after another: ring r is the vertices [first, first + ringSizes[r]) of x and
// y, first being the sum of the sizes before it.

// Polygon::Centroid of the polygon of these rings, or nothing where Centroid raises (the rings
// sweep no area together).
std::optional<Coordinate> Centroid(std::span<const double> x, std::span<const double> y,
                                   std::span<const std::size_t> ringSizes);

// How rings that are simple and pairwise disjoint nest, where it is plain to see, judged alike
// exactly and by the polygon's nesting (which calls a point within 2e-7 of a ring's extent
// diagonal of that ring its boundary):
// - Apart: every ring's first vertex lies outside the extent of every other ring widened on
//   each side by a millionth of that extent's diagonal; each ring is a shell of its own.
// - OneShellWithHoles: the first ring holds all others, none of which holds another: the first
//   vertex of every other ring lies inside the first ring (exactly) and farther from each of
//   its lines than a millionth of its extent's diagonal, and outside the widened extents of
//   the rest; the first ring's first vertex lies outside the widened extents of all others.
// - Unclear: anything else (several shells with holes, islands in holes, rings whose extents
//   reach over another's first vertex, fewer than two vertices in a ring).
// One ring is Apart. The answer assumes the rings' simplicity and disjointness, proved apart.
enum class Nesting { Apart, OneShellWithHoles, Unclear };
Nesting PlainNesting(std::span<const double> x, std::span<const double> y,
                     std::span<const std::size_t> ringSizes);

}  // namespace platform::flat_ring
