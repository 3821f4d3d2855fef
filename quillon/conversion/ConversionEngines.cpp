// The planar point conversions: vertices, label points and centroids, each a profile and a
// per-feature geometry callback on the conversion frame (ConversionFrame.h).
#include "quillon/conversion/ConversionEngines.h"

#include "platform/core/Error.h"
#include "quillon/calc_geometry/CalcGeometryLoop.h"
#include "quillon/conversion/ConversionFrame.h"
#include "quillon/geodesy/CentroidsAndOutlines.h"

namespace quillon {

using platform::GeometryType;

// Vertices: one point per vertex of each polyline, polygon (ring after ring, each with its
// closing vertex) or multipoint, in the shape's own order, with its coordinates in the layer's
// system; a true curve gives its end vertices only.
ConversionResult ConvertToVertices(const ConversionRequest& request,
                                   const std::shared_ptr<platform::Application>& application,
                                   const ProgressSinkFactory& progress) {
  static const ConversionProfile profile{
      .EngineName = "ConvertToVertices",
      .Title = "Shapes to Vertices",
      .StatusText = "Generating Vertices from ",
      .ActivityText = "Extracting Vertices...",
      .SavePrompt = "Specify New Vertex Feature Class Name:",
      .CountNoun = " vertex points",
      .EmptyHeading = "Empty Geometries Found:",
      .AcceptedInput = {GeometryType::Polyline, GeometryType::Polygon, GeometryType::Multipoint}};
  ConversionHooks hooks;
  hooks.Convert = [](const platform::GeometryPtr& shape, OutputWriter& out) {
    if (shape->Type() == GeometryType::Multipoint) {
      for (const platform::Coordinate& c :
           static_cast<const platform::Multipoint&>(*shape).Coordinates())
        out.WritePoint(c.X, c.Y);
      return true;
    }
    const auto& curve = static_cast<const platform::Polycurve&>(*shape);
    for (std::int32_t part = 0; part < curve.PartCount(); ++part) {
      curve.PartAt(part).ForEachVertex(
          [&out](const platform::Coordinate& c) { out.WritePoint(c.X, c.Y); });
    }
    return true;
  };
  return RunConversion(profile, request, application, progress, hooks);
}

// Label points: GEOS's point on the surface of each polygon, strictly inside it (one point for
// the whole polygon, whatever its parts and holes). A polygon whose rings all lack area has
// none: it is listed and skipped. Rings that cross need no repair first: the point lies inside
// the shape as repaired all the same.
ConversionResult ConvertToLabelPoints(const ConversionRequest& request,
                                      const std::shared_ptr<platform::Application>& application,
                                      const ProgressSinkFactory& progress) {
  static const ConversionProfile profile{
      .EngineName = "ConvertToLabelPoints",
      .Title = "Polygons to Label Points",
      .StatusText = "Generating Label Points from ",
      .ActivityText = "Calculating Label Points...",
      .SavePrompt = "Specify New Label Point Feature Class Name:",
      .CountNoun = " label points",
      .EmptyHeading = "Empty Polygons Found:",
      .AcceptedInput = {GeometryType::Polygon}};
  ConversionHooks hooks;
  hooks.Convert = [](const platform::GeometryPtr& shape, OutputWriter& out) {
    const platform::Point label = static_cast<const platform::Polygon&>(*shape).LabelPoint();
    if (label.IsEmpty()) return false;
    out.WritePoint(label.X(), label.Y());
    return true;
  };
  return RunConversion(profile, request, application, progress, hooks);
}

// Centroids, in the layer's system: a polygon's area centroid over all the rings of its repaired
// shape (RepairedPolygon; none for a polygon without area after repair: listed and skipped), the
// point halfway along a polyline's length (its parts in order, gaps not measured), a
// multipoint's mean X and mean Y (a sum or mean that is not finite ends the run with the
// failure report).
ConversionResult ConvertToCentroids(const ConversionRequest& request,
                                    const std::shared_ptr<platform::Application>& application,
                                    const ProgressSinkFactory& progress) {
  static const ConversionProfile profile{
      .EngineName = "ConvertToCentroids",
      .Title = "Shapes to Centroids",
      .StatusText = "Generating Centroids from ",
      .ActivityText = "Calculating Centroids...",
      .SavePrompt = "Specify New Centroid Feature Class Name:",
      .CountNoun = " centroids",
      .EmptyHeading = "Empty Geometries Found:",
      .AcceptedInput = {GeometryType::Polygon, GeometryType::Polyline, GeometryType::Multipoint}};
  ConversionHooks hooks;
  // A polygon's centroid is worked out ahead, on the workers (its repair is most of the cost):
  // the polygon gives way to its centroid (a point without the layer's spatial reference, only
  // read for its coordinates), or to nothing when it has no area.
  hooks.Ready = [](platform::GeometryPtr& shape) {
    if (shape->Type() != GeometryType::Polygon) return;
    const std::optional<platform::Point> centroid =
        RepairedPolygon(shape).CentroidUnlessArealess();
    shape = centroid ? std::make_shared<platform::Point>(centroid->X(), centroid->Y()) : nullptr;
  };
  hooks.Convert = [](const platform::GeometryPtr& shape, OutputWriter& out) {
    if (!shape) return false;  // a polygon without area
    switch (shape->Type()) {
      case GeometryType::Point: {  // a polygon's centroid
        const auto& centroid = static_cast<const platform::Point&>(*shape);
        out.WritePoint(centroid.X(), centroid.Y());
        return true;
      }
      case GeometryType::Polyline: {
        const platform::Point half =
            static_cast<const platform::Polyline&>(*shape).PointAtRatio(0.5);
        out.WritePoint(half.X(), half.Y());
        return true;
      }
      default: {
        // The mean reports an overflow as a procedure of its own; here it ends the run.
        const ErrorHandling::ReportCollector collector;
        std::shared_ptr<platform::Point> mean;
        if (const std::optional<std::string> failure = Attempt(collector, [&] {
              mean = MyGeometricOperations::MultipointCentroid(
                  static_cast<const platform::Multipoint*>(shape.get()));
            }))
          platform::Raise(platform::ErrorNumber::Overflow,
                          "The mean of the multipoint's points cannot be computed: " + *failure);
        platform::RequireObject(mean, "the multipoint's mean point");
        out.WritePoint(mean->X(), mean->Y());
        return true;
      }
    }
  };
  return RunConversion(profile, request, application, progress, hooks);
}

}  // namespace quillon
