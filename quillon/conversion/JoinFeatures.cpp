// Combine features, on the conversion frame (ConversionFrame.h): every non-empty shape of the
// records (all, or the layer's selection) is collected, and after the last record one feature
// is written: their union (platform::ConstructUnion, one cascaded union over all shapes), with
// Uniq_ID 1, one measure of the combined shape and the carried values of the first record the
// source delivered (null when there is none). By the input's shape type:
// - points and multipoints: a multipoint holding each distinct (X, Y) once (coincident means
//   exactly equal), Count its number of points;
// - polylines: the lines noded and merged where they overlap or meet, Length its planar length;
// - polygons: overlaps and shared edges dissolved, Area its planar area.
// Measures are in the layer's units. True curves are replaced by lines in the union. Nothing is
// written before the last record has been read: the run shows progress in the status bar only
// and cannot be stopped. With no shape to combine (every shape empty, or no record at all) the
// one feature has an empty shape and the measure 0; empty shapes are listed.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry/Geometry.h"
#include "platform/geometry/TopologicalOperations.h"
#include "quillon/conversion/ConversionEngines.h"
#include "quillon/conversion/ConversionFrame.h"

namespace quillon {
namespace {

using platform::GeometryType;

// What one run collects.
struct Combination {
  GeometryType output = GeometryType::Polygon;
  std::vector<platform::GeometryPtr> shapes;
  platform::SpatialReferencePtr spatialReference;
};

// An empty shape of the output's type.
platform::GeometryPtr EmptyShape(GeometryType type) {
  switch (type) {
    case GeometryType::Multipoint:
      return std::make_shared<platform::Multipoint>();
    case GeometryType::Polyline:
      return std::make_shared<platform::Polyline>();
    default:
      return std::make_shared<platform::Polygon>();
  }
}

}  // namespace

ConversionResult JoinFeatures(const ConversionRequest& request,
                              const std::shared_ptr<platform::Application>& application,
                              const ProgressSinkFactory& progress) {
  static const ConversionProfile profile{
      .EngineName = "JoinFeatures",
      .Title = "Join Features",
      .StatusText = "Joining Features from ",
      .ActivityText = "",
      .SavePrompt = "Specify New Merged Feature Class Name:",
      .CountNoun = " feature",
      .EmptyHeading = "Empty Features Found:",
      .ScopeAll = "Joined All Records (n = ",
      .ScopeSelected = "Joined Selected Records (n = ",
      .AcceptedInput = {GeometryType::Point, GeometryType::Multipoint, GeometryType::Polyline,
                        GeometryType::Polygon},
      .ProgressDialog = false,
      .CarryFirstRecord = true};
  const auto combination = std::make_shared<Combination>();
  ConversionHooks hooks;
  hooks.Prepare = [combination](const platform::FeatureClass& input, ConversionSetup& setup) {
    setup.FollowInputShape(input.ShapeType(), GeometryType::Multipoint, {"Count"});
    combination->output = setup.OutputType;
    combination->spatialReference = setup.SpatialReference;
    return std::optional<std::string>();
  };
  hooks.Convert = [combination](const platform::GeometryPtr& shape, OutputWriter&) {
    combination->shapes.push_back(shape);
    return true;
  };
  hooks.Finish = [combination](OutputWriter& out) {
    platform::GeometryPtr combined = platform::ConstructUnion(combination->shapes);
    combination->shapes.clear();
    if (combined->IsEmpty()) combined = EmptyShape(combination->output);
    combined->SetSpatialReference(combination->spatialReference);
    double measure = 0;
    switch (combination->output) {
      case GeometryType::Multipoint:
        measure = static_cast<const platform::Multipoint&>(*combined).PointCount();
        break;
      case GeometryType::Polyline:
        measure = static_cast<const platform::Polyline&>(*combined).Length();
        break;
      default:
        measure = static_cast<const platform::Polygon&>(*combined).Area();
        break;
    }
    out.Write(combined, {measure});
  };
  return RunConversion(profile, request, application, progress, hooks);
}

}  // namespace quillon
