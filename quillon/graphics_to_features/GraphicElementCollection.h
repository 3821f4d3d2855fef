// GraphicElementCollection: what the Graphic Elements to Shapes dialog knows of the focus map's
// graphics, gathered once when the dialog receives the application (FillGraphicsArrays).
//
// For two scopes (every element of the map's graphics container in drawing order, and the
// selected elements in selection order) and three kinds (point, polyline, polygon) it keeps a
// copy of each element's geometry (owned by the collection: a run may project or reshape it
// without touching the map), the element's name (empty for an unnamed one, in a parallel list),
// whether any of them is named, and the symbol the new layer takes.
//
// An element counts by the type of its geometry, not by its kinds: a point geometry (unless the
// element is a text element), a polyline or a polygon. Group elements are skipped whole (their
// members are not visited either); envelopes, multipoints and elements without a geometry are
// not collected. A selected element is in both scopes, as two copies.
//
// Symbols: an element answers with the symbol typed by its kind (a marker element's marker
// symbol for a point, a line element's line symbol for a polyline, a fill-shape element's fill
// symbol for a polygon). An element that has no symbol of its list's kind (a polyline drawn by
// an element that is no line element) is still collected, and the list's symbol is that of the
// first element of the list that has one; none when no element has.
//
// The option entries are the texts of the dialog's conversion list, five per scope, built from
// that scope's counts (see OptionEntries).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/carto/Graphics.h"
#include "platform/carto/Map.h"

namespace quillon {

// The position of the chosen entry of the conversion list.
namespace GraphicsConversionOption {
inline constexpr std::int32_t kPoints = 0;             // points to a point class
inline constexpr std::int32_t kPolylines = 1;          // polylines to a polyline class
inline constexpr std::int32_t kOutlines = 2;           // polylines and polygons to polylines
inline constexpr std::int32_t kPolygons = 3;           // polygons to a polygon class
inline constexpr std::int32_t kClosedPolygons = 4;     // polylines and polygons to polygons
inline constexpr std::int32_t kCount = 5;
}  // namespace GraphicsConversionOption

// The graphics of one kind in one scope.
struct GraphicKindList {
  std::vector<platform::GeometryPtr> Geometries;  // copies, in scope order
  std::vector<std::string> Names;                 // parallel to Geometries
  bool Named = false;                             // at least one name is not empty
  std::optional<platform::Symbol> Symbol;         // for the new layer; see the head of this file
  std::int32_t Count() const { return static_cast<std::int32_t>(Geometries.size()); }
  // Appends one element's geometry copy and name, taking its symbol while the list has none.
  void Add(platform::GeometryPtr geometry, const std::string& name,
           const platform::Symbol* symbol);
};

// The graphics of one scope and the texts of its conversion list.
struct GraphicScope {
  GraphicKindList Points;
  GraphicKindList Polylines;
  GraphicKindList Polygons;
  std::array<std::string, GraphicsConversionOption::kCount> OptionEntries;
  bool Empty() const { return Points.Count() + Polylines.Count() + Polygons.Count() == 0; }
};

struct GraphicElementCollection {
  GraphicScope All;
  GraphicScope Selected;
};

// The five texts of a scope's conversion list for np points, nl polylines and ng polygons:
// "1) Point Shapefile: 3 Points", "2) Polyline Shapefile: 1 Polyline",
// "3) Polyline Shapefile: 1 Polyline + 0 Polygons", "4) Polygon Shapefile: 2 Polygons",
// "5) Polygon Shapefile: 1 Polyline + 2 Polygons" (singular words for a count of exactly 1).
std::array<std::string, GraphicsConversionOption::kCount> OptionEntries(std::int32_t np,
                                                                        std::int32_t nl,
                                                                        std::int32_t ng);

// Gathers the map's graphics (see the head of this file). Inner procedure of module
// "frmGraphicsShapefile": a failure raises to the caller with its location.
GraphicElementCollection FillGraphicsArrays(const platform::Map& focusMap);

}  // namespace quillon
