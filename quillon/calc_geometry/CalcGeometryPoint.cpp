// The point measures of Calculate Geometry.
#include "quillon/calc_geometry/CalcGeometryPoint.h"

#include "platform/spatialref/SpatialReference.h"

namespace quillon {
namespace {

using ErrorHandling::ReportCollector;
using ErrorHandling::Role;
using ErrorHandling::RunProcedure;

constexpr ShapeLoopFamily kPointFamily{"Calculating Geometry on Points...",
                                       "Calculating Point Attributes..."};

class PointMeasures : public ShapeMeasures {
 public:
  explicit PointMeasures(const ShapeRun& run)
      : run_(run),
        geographic_(run.Kind == CoordinateSystemKind::Projected
                        ? run.SpatialReference->GeographicCoordinateSystem()
                        : nullptr) {}

  void Measure(const platform::GeometryPtr& shape, MeasureWriter& writer,
               const ReportCollector& collector) override {
    if (shape->Type() != platform::GeometryType::Point)
      platform::Raise(platform::ErrorNumber::TypeMismatch, "A feature's shape is not a point");
    const auto& point = static_cast<const platform::Point&>(*shape);
    for (const ResolvedRequest& request : run_.Requests) {
      switch (request.Row.Measure) {
        case GeometryMeasure::PointCoordinates:
          writer.PutPair(request, point.X(), point.Y());
          break;
        case GeometryMeasure::PointLongitudeLatitude: {
          platform::Point copy = point;
          const auto failure = Attempt(collector, [&] { platform::Project(copy, geographic_); });
          if (failure) writer.Fail(request, *failure);
          else writer.PutPair(request, copy.X(), copy.Y());
          break;
        }
        default:
          break;  // no other measure belongs to points
      }
    }
  }

 private:
  const ShapeRun& run_;
  platform::SpatialReferencePtr geographic_;
};

}  // namespace

std::string CalcGeometryPoint(GeometryOptions& options,
                              const std::shared_ptr<platform::Application>& application,
                              const ResultFieldIndex& resultFieldIndex, std::int32_t& recordCount,
                              bool showProgressDialog) {
  std::string result;
  RunProcedure({"CalcGeometryPoint", kCalcGeometryModule, Role::Inner}, [&] {
    const ShapeRun run = PrepareShapeRun(options, platform::GeometryType::Point, resultFieldIndex);
    result = RunShapeLoop(kPointFamily, run, options, application, resultFieldIndex, recordCount,
                          showProgressDialog, [&run]() -> std::unique_ptr<ShapeMeasures> {
                            return std::make_unique<PointMeasures>(run);
                          });
  });
  return result;
}

}  // namespace quillon
