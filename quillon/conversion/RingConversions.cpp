// The two ring conversions on the conversion frame (ConversionFrame.h), one output feature per
// non-empty input feature, measured in the layer's own units (never projected):
//
// - Polygons to polylines: the polygon is cleaned up (Polygon::Simplify), then each connected
//   component, cleaned up again (unless the first clean-up kept the rings as stored, which
//   leaves the components clean), gives its exterior ring followed by the interior rings it
//   holds, each as one closed path in the ring's order and direction (exterior clockwise,
//   interior counter-clockwise), true curves kept. "Length" is the total planar length of the
//   paths: the polygon's whole boundary, holes included. A non-empty polygon that clean-up leaves
//   without an exterior ring (all rings without area) has no polyline: it is listed with the
//   empty shapes and the run goes on.
// - Polylines to polygons: each path, as stored, becomes one ring, closed by one straight line
//   back to its first point when it does not end there; the polygon of these rings is cleaned up
//   (roles by nesting, self-intersections repaired, degenerate rings dropped). "Area" is the
//   planar area of the result, holes subtracted. A polyline whose rings have no area (two
//   points, or points on one line) gives an empty polygon with Area 0.
#include <memory>

#include "platform/geometry/Geometry.h"
#include "quillon/conversion/ConversionEngines.h"
#include "quillon/conversion/ConversionFrame.h"

namespace quillon {

using platform::GeometryType;

ConversionResult PolygonsToPolylines(const ConversionRequest& request,
                                     const std::shared_ptr<platform::Application>& application,
                                     const ProgressSinkFactory& progress) {
  static const ConversionProfile profile{.EngineName = "PolygonsToPolylines",
                                         .Title = "Polygons to Polylines",
                                         .StatusText = "Generating Polylines from ",
                                         .ActivityText = "Converting Polygons to Polylines...",
                                         .SavePrompt = "Specify New Polyline Class Name:",
                                         .CountNoun = " polylines",
                                         .EmptyHeading = "Empty Polygons Found:",
                                         .OutputType = GeometryType::Polyline,
                                         .OwnFields = {"Length"},
                                         .AcceptedInput = {GeometryType::Polygon}};
  ConversionHooks hooks;
  hooks.Convert = [](const platform::GeometryPtr& shape, OutputWriter& out) {
    auto& polygon = static_cast<platform::Polygon&>(*shape);
    // A polygon the exact check accepted as it was has clean components: cleaning them up
    // again would leave them as they are, so only repaired polygons' components get it.
    const bool keptAsStored = polygon.Simplify();
    auto line = std::make_shared<platform::Polyline>();
    if (keptAsStored) {
      // The clean-up left each exterior ring followed by the holes it owns, exterior rings in
      // stored order: the stored order is already the components' order, exterior ring first
      // in each, so the rings move into the polyline as they stand, with no roles worked out.
      // Any ring kept this way means an exterior ring (the outermost one).
      if (polygon.RingCount() == 0) return false;
      for (platform::Ring& ring : polygon.TakeRings()) line->AddPath(std::move(ring));
    } else {
      if (polygon.ExteriorRingCount() == 0) return false;
      for (const std::shared_ptr<platform::Polygon>& component : polygon.ConnectedComponents()) {
        component->Simplify();
        for (const std::int32_t exterior : component->ExteriorRingIndices()) {
          line->AddPath(component->RingAt(exterior));
          for (const std::int32_t interior : component->InteriorRingIndices(exterior))
            line->AddPath(component->RingAt(interior));
        }
      }
    }
    line->Simplify();
    line->SetSpatialReference(shape->SpatialReference());
    out.Write(line, {line->Length()});
    return true;
  };
  return RunConversion(profile, request, application, progress, hooks);
}

ConversionResult PolylinesToPolygons(const ConversionRequest& request,
                                     const std::shared_ptr<platform::Application>& application,
                                     const ProgressSinkFactory& progress) {
  static const ConversionProfile profile{.EngineName = "PolylinesToPolygons",
                                         .Title = "Polylines to Polygons",
                                         .StatusText = "Generating Polygons from ",
                                         .ActivityText = "Converting Polylines to Polygons...",
                                         .SavePrompt = "Specify New Polygon Feature Class Name:",
                                         .CountNoun = " polygons",
                                         .EmptyHeading = "Empty Polylines Found:",
                                         .OutputType = GeometryType::Polygon,
                                         .OwnFields = {"Area"},
                                         .AcceptedInput = {GeometryType::Polyline}};
  ConversionHooks hooks;
  hooks.Convert = [](const platform::GeometryPtr& shape, OutputWriter& out) {
    const auto& line = static_cast<const platform::Polyline&>(*shape);
    auto polygon = std::make_shared<platform::Polygon>();
    for (std::int32_t k = 0; k < line.PathCount(); ++k) {
      platform::Ring ring(line.PathAt(k));
      ring.Close();
      polygon->AddRing(std::move(ring));
    }
    polygon->Simplify();
    polygon->SetSpatialReference(shape->SpatialReference());
    out.Write(polygon, {polygon->Area()});
    return true;
  };
  return RunConversion(profile, request, application, progress, hooks);
}

}  // namespace quillon
