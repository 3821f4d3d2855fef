// The point measures of Calculate Geometry.
#include "quillon/calc_geometry/CalcGeometryPoint.h"

#include "platform/spatialref/SpatialReference.h"

namespace quillon {
namespace {

using ErrorHandling::ReportCollector;

constexpr ShapeLoopFamily kPointFamily{"Calculating Geometry on Points...",
                                       "Calculating Point Attributes..."};

class PointMeasures : public ShapeMeasures {
 public:
  // The geographic system is looked up once per run, and only for a projected layer; otherwise it
  // stays null.
  PointMeasures(const ShapeRun& run, const GeometryOptions&)
      : run_(run),
        geographic_(run.Kind == CoordinateSystemKind::Projected
                        ? run.SpatialReference->GeographicCoordinateSystem()
                        : nullptr) {}

  void Measure(const platform::GeometryPtr& shape, MeasureWriter& writer,
               const ReportCollector& collector) override {
    // A shape of any other type raises TypeMismatch, so the static_cast below only ever sees a
    // point.
    if (shape->Type() != platform::GeometryType::Point)
      platform::Raise(platform::ErrorNumber::TypeMismatch, "A feature's shape is not a point");
    const auto& point = static_cast<const platform::Point&>(*shape);
    for (const ResolvedRequest& request : run_.Requests) {
      switch (request.Row.Measure) {
        case GeometryMeasure::PointCoordinates:
          // The coordinates are written as stored, with no projection.
          writer.PutPair(request, point.X(), point.Y());
          break;
        case GeometryMeasure::PointLongitudeLatitude: {
          // The projection works on a copy so the feature's own shape stays as stored; a raise
          // from Project becomes this request's failure reason, and only a projection that
          // succeeds writes longitude and latitude.
          platform::Point copy = point;
          const auto failure = Attempt(collector, [&] { platform::Project(copy, geographic_); });
          if (failure)
            writer.Fail(request, *failure);
          else
            writer.PutPair(request, copy.X(), copy.Y());
          break;
        }
        default:
          break;  // no other measure belongs to points
      }
    }
  }

 private:
  const ShapeRun& run_;
  // Null unless the layer is projected; it is the target of the longitude and latitude projection.
  platform::SpatialReferencePtr geographic_;
};

}  // namespace

// Runs the shared shape loop with PointMeasures over the layer's points, passing the caller's
// arguments straight through.
std::string CalcGeometryPoint(GeometryOptions& options, const ProgressSinkFactory& progress,
                              const ResultFieldIndex& resultFieldIndex, std::int32_t& recordCount,
                              bool showProgressDialog) {
  return RunShapeProcedure<PointMeasures>("CalcGeometryPoint", platform::GeometryType::Point,
                                          kPointFamily, options, progress, resultFieldIndex,
                                          recordCount, showProgressDialog);
}

}  // namespace quillon
