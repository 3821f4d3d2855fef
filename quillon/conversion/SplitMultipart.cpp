// Split multipart features, on the conversion frame (ConversionFrame.h): every part of every
// non-empty input feature becomes an output feature of its own, with the input feature's
// carried values, numbered 1, 2, 3, ... across the run. The output's shape type and measure
// follow the input's shape type:
// - multipoint: one point feature per stored point (repeated points included), X_Coord and
//   Y_Coord in the layer's units; a point layer gives one point feature per point;
// - polyline: one polyline per stored path, cleaned up on its own (Polyline::Simplify), Length
//   its planar length;
// - polygon: one polygon per connected component (an exterior ring with the interior rings that
//   lie in it), cleaned up on its own (Polygon::Simplify), Area its planar area, holes
//   subtracted. A polygon whose stored rings do not all fall into components (no exterior ring,
//   or an interior ring that no exterior ring holds) is cleaned up as a whole first, so that no
//   ring is lost; one that clean-up leaves without an exterior ring (no area) gives nothing and
//   is listed with the empty shapes.
// True curves stay curves wherever a part needs no repair. Nothing is projected.
#include <memory>
#include <optional>
#include <string>

#include "platform/geometry/Geometry.h"
#include "quillon/conversion/ConversionEngines.h"
#include "quillon/conversion/ConversionFrame.h"

namespace quillon {
namespace {

using platform::GeometryType;

// The connected components of a polygon, with every stored ring in one of them; the rings are
// moved out of the polygon (the record's own shape, not used afterwards).
std::vector<std::shared_ptr<platform::Polygon>> ComponentsKeepingEveryRing(
    platform::Polygon& polygon) {
  const std::vector<std::vector<std::int32_t>> components = polygon.ComponentRingIndices();
  std::size_t held = 0;
  for (const auto& component : components) held += component.size();
  if (held == static_cast<std::size_t>(polygon.RingCount()))
    return polygon.TakeComponents(components);
  polygon.Simplify();
  return polygon.TakeComponents(polygon.ComponentRingIndices());
}

}  // namespace

ConversionResult SplitMultipart(const ConversionRequest& request,
                                const std::shared_ptr<platform::Application>& application,
                                const ProgressSinkFactory& progress) {
  static const ConversionProfile profile{
      .EngineName = "SplitMultipart",
      .Title = "Split Multipart Shapes",
      .StatusText = "Splitting Multipart Features from ",
      .ActivityText = "Splitting Multipart Features...",
      .SavePrompt = "Specify New Feature Class Name:",
      .CountNoun = " features",
      .EmptyHeading = "Empty Features Found:",
      .ScopeAll = "Split All Records (n = ",
      .ScopeSelected = "Split Selected Records (n = ",
      .AcceptedInput = {GeometryType::Point, GeometryType::Multipoint, GeometryType::Polyline,
                        GeometryType::Polygon}};
  ConversionHooks hooks;
  hooks.Prepare = [](const platform::FeatureClass& input, ConversionSetup& setup) {
    setup.FollowInputShape(input.ShapeType(), GeometryType::Point, {"X_Coord", "Y_Coord"});
    return std::optional<std::string>();
  };
  hooks.Convert = [](const platform::GeometryPtr& shape, OutputWriter& out) {
    switch (shape->Type()) {
      case GeometryType::Point: {
        const auto& point = static_cast<const platform::Point&>(*shape);
        out.WritePoint(point.X(), point.Y());
        return true;
      }
      case GeometryType::Multipoint:
        for (const platform::Coordinate& c :
             static_cast<const platform::Multipoint&>(*shape).Coordinates())
          out.WritePoint(c.X, c.Y);
        return true;
      case GeometryType::Polyline: {
        const auto& lines = static_cast<const platform::Polyline&>(*shape);
        for (std::int32_t k = 0; k < lines.PathCount(); ++k) {
          auto part = std::make_shared<platform::Polyline>();
          part->AddPath(lines.PathAt(k));
          part->Simplify();
          part->SetSpatialReference(shape->SpatialReference());
          out.Write(part, {part->Length()});
        }
        return true;
      }
      default: {
        auto& polygon = static_cast<platform::Polygon&>(*shape);
        const auto components = ComponentsKeepingEveryRing(polygon);
        if (components.empty()) return false;
        for (const std::shared_ptr<platform::Polygon>& component : components) {
          component->SetSpatialReference(shape->SpatialReference());
          component->Simplify();
          out.Write(component, {component->Area()});
        }
        return true;
      }
    }
  };
  return RunConversion(profile, request, application, progress, hooks);
}

}  // namespace quillon
