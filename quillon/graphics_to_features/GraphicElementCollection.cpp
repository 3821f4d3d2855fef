/*
 * Walks the focus map's graphics container twice, once over all elements and once over the
 * selected ones, sorting each element by its geometry type into that scope's point, polyline or
 * polygon list. Each list keeps cloned geometries, names, whether any name is set and the first
 * symbol offered. After both passes, each scope's five conversion texts are built from its counts.
 */
#include "quillon/graphics_to_features/GraphicElementCollection.h"

#include "quillon/errors/ErrorHandling.h"

namespace quillon {

namespace {

constexpr const char* kModule = "frmGraphicsShapefile";

std::string Counted(std::int32_t count, const char* singular, const char* plural) {
  // Only a count of exactly 1 takes the singular, so 0 gives "0 Polygons".
  return std::to_string(count) + (count == 1 ? singular : plural);
}

// Sorts one element into the scope by the type of its geometry.
void Collect(const platform::GraphicElement& element, GraphicScope& scope) {
  // A group is skipped before its geometry is read, and its members are not visited.
  if (element.HasKind(platform::ElementKind::Group)) return;
  const platform::GeometryPtr own = element.Geometry();
  if (!own) return;
  switch (own->Type()) {
    case platform::GeometryType::Point:
      // A text element has a point geometry but is not collected.
      if (element.HasKind(platform::ElementKind::Text)) return;
      // The clone gives the collection its own copy, which it may change without touching the map.
      scope.Points.Add(own->Clone(), element.Name(), element.MarkerSymbol());
      return;
    case platform::GeometryType::Polyline:
      scope.Polylines.Add(own->Clone(), element.Name(), element.LineSymbol());
      return;
    case platform::GeometryType::Polygon:
      scope.Polygons.Add(own->Clone(), element.Name(), element.FillSymbol());
      return;
    default:
      return;
  }
}

}  // namespace

void GraphicKindList::Add(platform::GeometryPtr geometry, const std::string& name,
                          const platform::Symbol* symbol) {
  Geometries.push_back(std::move(geometry));
  Names.push_back(name);
  // Named stays true once set; a later empty name never clears it.
  if (!name.empty()) Named = true;
  // The symbol is copied from the first element that offers one; a null symbol leaves the list
  // waiting for the next element.
  if (!Symbol && symbol != nullptr) Symbol = *symbol;
}

std::array<std::string, GraphicsConversionOption::kCount> OptionEntries(std::int32_t np,
                                                                        std::int32_t nl,
                                                                        std::int32_t ng) {
  const std::string points = Counted(np, " Point", " Points");
  const std::string lines = Counted(nl, " Polyline", " Polylines");
  const std::string polygons = Counted(ng, " Polygon", " Polygons");
  return {"1) Point Shapefile: " + points, "2) Polyline Shapefile: " + lines,
          "3) Polyline Shapefile: " + lines + " + " + polygons,
          "4) Polygon Shapefile: " + polygons,
          "5) Polygon Shapefile: " + lines + " + " + polygons};
}

GraphicElementCollection FillGraphicsArrays(const platform::Map& focusMap) {
  return ErrorHandling::RunProcedure(
      {"FillGraphicsArrays", kModule, ErrorHandling::Role::Inner}, [&] {
        GraphicElementCollection collection;
        const platform::GraphicsContainer& container = focusMap.GraphicsContainer();
        for (const platform::GraphicElementPtr& element : container.Elements())
          Collect(*element, collection.All);
        // Selected elements are cloned again here, apart from their copies in All.
        for (const platform::GraphicElementPtr& element : container.SelectedElements())
          Collect(*element, collection.Selected);
        // For example, 3 points, 1 polyline and 2 polygons give "3) Polyline Shapefile: 1 Polyline
        // + 2 Polygons".
        for (GraphicScope* scope : {&collection.All, &collection.Selected})
          scope->OptionEntries = OptionEntries(scope->Points.Count(), scope->Polylines.Count(),
                                               scope->Polygons.Count());
        return collection;
      });
}

}  // namespace quillon
