// Spherical centroids: one point per feature on the spheroid of the layer's own coordinate
// system, written in degrees in its geographic system (the base system of a projected layer,
// into which each shape is projected first):
// - multipoint: the mean of its points in earth-centred coordinates at height 0;
// - polygon: the area-weighted centroid on the sphere of the spheroid's volume, of the polygon
//   as repaired (RepairedPolygon, after the projection of a projected layer);
// - polyline: the point at half its geodesic length, segment by segment over its parts.
// A layer without a geographic or projected system is refused before anything is made. A
// centroid that cannot be computed (no spherical area, a failed routine, a shape the projection
// empties) is written as a feature without a shape and NoValue (-9999) in X_Coord and Y_Coord,
// and listed.
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Error.h"
#include "platform/spatialref/SpatialReference.h"
#include "quillon/calc_geometry/CalcGeometryLoop.h"
#include "quillon/conversion/ConversionEngines.h"
#include "quillon/conversion/ConversionFrame.h"
#include "quillon/geodesy/Angles.h"
#include "quillon/geodesy/CentroidsAndOutlines.h"
#include "quillon/geodesy/PolylineMeasures.h"
#include "quillon/geodesy/SphericalArea.h"
#include "quillon/report/ReportText.h"

namespace quillon {
namespace {

using platform::GeometryType;
namespace geo = MyGeometricOperations;

// The report that refuses a layer whose coordinate system is unknown.
std::string UnknownSystemRefusal() {
  const std::string lines[] = {
      ReportText::kHeader,
      ReportText::TitleLine(ReportText::FailedTitle("Features to Spherical Centroids")),
      "Selected Feature Class has unknown coordinate system...\\par",
      "\\par",
      "This function must know the projection of the data in order to calculate the geographic "
      "centroid!  Bailing out...\\par",
      std::string(58, '-') + "\\par",
  };
  std::string out;
  for (const std::string& line : lines) out += line + ReportText::kCrLf;
  return out + ReportText::kEnd;
}

// The centroid (longitude, latitude) of a shape already in geographic degrees, or nothing when
// it cannot be computed.
std::optional<platform::Coordinate> SphericalCentroid(const platform::GeometryPtr& shape, double a,
                                                      double b) {
  std::shared_ptr<platform::Point> point;
  switch (shape->Type()) {
    case GeometryType::Multipoint:
      point = geo::MultipointCentroidSpheroid(static_cast<platform::Multipoint*>(shape.get()), a, b,
                                              0.0);
      break;
    case GeometryType::Polygon: {
      double longitude = geo::NoValue;
      double latitude = geo::NoValue;
      geo::SphericalPolygonArea2Unsnapped(static_cast<const platform::Polygon*>(shape.get()), true,
                                          longitude, latitude, a, b);
      if (longitude == geo::NoValue && latitude == geo::NoValue) return std::nullopt;
      point = std::make_shared<platform::Point>(longitude, latitude);
      break;
    }
    case GeometryType::Polyline: {
      double half = 0.5;
      double totalLength = 0;
      point = geo::SpheroidalPolylineMidpoint2(static_cast<platform::Polyline*>(shape.get()), half,
                                               true, totalLength, a, b);
      break;
    }
    default:
      break;
  }
  if (!point || point->IsEmpty() || !std::isfinite(point->X()) || !std::isfinite(point->Y()))
    return std::nullopt;
  return point->Coords();
}

}  // namespace

ConversionResult ConvertToSphericalCentroid(
    const ConversionRequest& request, const std::shared_ptr<platform::Application>& application,
    const ProgressSinkFactory& progress) {
  static const ConversionProfile profile{
      .EngineName = "ConvertToSphericalCentroid",
      .Title = "Features to Spherical Centroids",
      .StatusText = "Generating Spherical Centroids from ",
      .ActivityText = "Calculating Spherical Centroids...",
      .SavePrompt = "Specify New Spherical Centroid Feature Class Name:",
      .CountNoun = " spherical centroids",
      .EmptyHeading = "Empty Features Found:",
      .AcceptedInput = {GeometryType::Polyline, GeometryType::Polygon, GeometryType::Multipoint}};
  // The spheroid of the layer's system, settled by the check.
  auto spheroid = std::make_shared<std::optional<SpheroidSetting>>();
  ConversionHooks hooks;
  hooks.Prepare = [spheroid](const platform::FeatureClass&,
                             ConversionSetup& setup) -> std::optional<std::string> {
    const platform::SpatialReferencePtr layerSystem = setup.SpatialReference;
    if (!layerSystem || !(layerSystem->IsGeographic() || layerSystem->IsProjected()))
      return UnknownSystemRefusal();
    const platform::SpatialReferencePtr geographic =
        layerSystem->IsProjected()
            ? platform::RequireObject(layerSystem->GeographicCoordinateSystem(),
                                      "the projection's geographic coordinate system")
            : layerSystem;
    if (layerSystem->IsProjected() && !setup.Extent.IsEmpty()) {
      setup.Extent.SetSpatialReference(layerSystem);
      platform::Project(setup.Extent, geographic);
    }
    setup.SpatialReference = geographic;
    spheroid->emplace(geographic->SemiMajorAxis(), geographic->SemiMinorAxis(), layerSystem);
    return std::nullopt;
  };
  // The centroid is worked out ahead, on the workers: the shape gives way to it (a point in
  // degrees, without a spatial reference), or to nothing when it cannot be computed.
  hooks.Ready = [spheroid](platform::GeometryPtr& shape) {
    SpheroidSetting& setting = **spheroid;
    // The routines report their failures as procedures of their own; such a feature is listed.
    const ErrorHandling::ReportCollector collector;
    std::optional<platform::Coordinate> centroid;
    const std::optional<std::string> failure = Attempt(collector, [&] {
      // The record's shape is not used after this, so it is projected itself. A projected
      // polygon is repaired after its projection; one already in degrees here.
      if (!setting.projected && shape->Type() == GeometryType::Polygon) RepairedPolygon(shape);
      const platform::GeometryPtr geographicShape = setting.TakeToMeasuringFrame(shape);
      if (geographicShape && !geographicShape->IsEmpty())
        centroid = SphericalCentroid(geographicShape, setting.a, setting.b);
    });
    shape = failure || !centroid ? nullptr
                                 : std::make_shared<platform::Point>(centroid->X, centroid->Y);
  };
  hooks.Convert = [](const platform::GeometryPtr& shape, OutputWriter& out) {
    if (!shape) {
      out.WriteNoValue();
      return false;
    }
    const auto& centroid = static_cast<const platform::Point&>(*shape);
    out.WritePoint(centroid.X(), centroid.Y());
    return true;
  };
  return RunConversion(profile, request, application, progress, hooks);
}

}  // namespace quillon
