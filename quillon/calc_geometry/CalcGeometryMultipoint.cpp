// The multipoint measures of Calculate Geometry.
#include "quillon/calc_geometry/CalcGeometryMultipoint.h"

#include "quillon/geodesy/CentroidsAndOutlines.h"

namespace quillon {
namespace {

namespace mgo = MyGeometricOperations;
using ErrorHandling::ReportCollector;

constexpr ShapeLoopFamily kMultipointFamily{"Calculating Geometry on Multipoints...",
                                            "Calculating Multipoint Attributes..."};

constexpr const char* kNoCentroid = "no centroid was computed";

class MultipointMeasures : public ShapeMeasures {
 public:
  MultipointMeasures(const ShapeRun& run, const GeometryOptions& options)
      : run_(run), spheroid_(run, options) {}

  void Measure(const platform::GeometryPtr& shape, MeasureWriter& writer,
               const ReportCollector& collector) override {
    // A shape of any other type raises TypeMismatch, which is what makes the static_cast below to
    // a multipoint sound.
    if (shape->Type() != platform::GeometryType::Multipoint)
      platform::Raise(platform::ErrorNumber::TypeMismatch, "A feature's shape is not a multipoint");
    const auto& multipoint = static_cast<const platform::Multipoint&>(*shape);
    // The measuring frame is restarted for each feature before any request is measured, so the
    // spheroidal centroid makes its frame from this shape.
    frame_.StartFeature();

    // Requests are measured in the run's order, each writing its own fields through the writer.
    for (const ResolvedRequest& request : run_.Requests) {
      switch (request.Row.Measure) {
        case GeometryMeasure::MeanCentroid: {
          std::shared_ptr<platform::Point> centroid;
          auto failure =
              Attempt(collector, [&] { centroid = mgo::MultipointCentroid(&multipoint); });
          // Attempt gives a reason only when the call raised; a call that ran but gave a null or
          // empty point still fails, with kNoCentroid, so PutPair never reads a missing point.
          if (!failure && (!centroid || centroid->IsEmpty())) failure = kNoCentroid;
          if (failure)
            writer.Fail(request, *failure);
          else
            writer.PutPair(request, centroid->X(), centroid->Y());
          break;
        }
        case GeometryMeasure::SpheroidalCentroid:
          SpheroidalCentroid(request, shape, writer, collector);
          break;
        case GeometryMeasure::PointCount:
          // Every stored point is counted, repeats included.
          writer.PutCount(request, multipoint.PointCount());
          break;
        default:
          break;  // no other measure belongs to multipoints
      }
    }
  }

 private:
  // The centroid on the spheroid of the points in the measuring frame, taken back to the
  // layer's coordinates.
  void SpheroidalCentroid(const ResolvedRequest& request, const platform::GeometryPtr& shape,
                          MeasureWriter& writer, const ReportCollector& collector) {
    // A frame that cannot be made fails this request with the frame's reason, and no centroid is
    // tried.
    if (const auto& frameFailure = frame_.Make(spheroid_, shape, collector)) {
      writer.Fail(request, *frameFailure);
      return;
    }
    platform::GeometryPtr centroid;
    auto failure = Attempt(collector, [&] {
      // The frame's shape is read as a multipoint because it was made from this multipoint; height
      // 0.0 puts the points on the surface of the spheroid (a, b).
      const std::shared_ptr<platform::Point> inFrame = mgo::MultipointCentroidSpheroid(
          static_cast<const platform::Multipoint*>(frame_.Shape().get()), spheroid_.a, spheroid_.b,
          0.0);
      // A null centroid in the frame leaves centroid null, which then fails with kNoCentroid
      // rather than being taken back.
      if (inFrame) centroid = spheroid_.ToLayerCoordinates(inFrame);
    });
    if (!failure && !centroid) failure = kNoCentroid;
    if (failure) {
      writer.Fail(request, *failure);
      return;
    }
    // The cast relies on ToLayerCoordinates giving back a point for a point.
    const auto& point = static_cast<const platform::Point&>(*centroid);
    writer.PutPair(request, point.X(), point.Y());
  }

  const ShapeRun& run_;
  SpheroidSetting spheroid_;
  MeasuringFrameShape frame_{"the latitudes could not be converted"};
};

}  // namespace

// Runs the shared shape loop with MultipointMeasures over the layer's multipoints, under this
// procedure name and progress texts, passing the caller's options, progress, field index, record
// count and dialog flag straight through.
std::string CalcGeometryMultipoint(GeometryOptions& options, const ProgressSinkFactory& progress,
                                   const ResultFieldIndex& resultFieldIndex,
                                   std::int32_t& recordCount, bool showProgressDialog) {
  return RunShapeProcedure<MultipointMeasures>(
      "CalcGeometryMultipoint", platform::GeometryType::Multipoint, kMultipointFamily, options,
      progress, resultFieldIndex, recordCount, showProgressDialog);
}

}  // namespace quillon
