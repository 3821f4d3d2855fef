// The multipoint measures of Calculate Geometry.
#include "quillon/calc_geometry/CalcGeometryMultipoint.h"

#include "platform/spatialref/SpatialReference.h"
#include "quillon/geodesy/CentroidsAndOutlines.h"
#include "quillon/planetary/LatitudeConversion.h"

namespace quillon {
namespace {

namespace mgo = MyGeometricOperations;
using ErrorHandling::ReportCollector;

constexpr ShapeLoopFamily kMultipointFamily{"Calculating Geometry on Multipoints...",
                                            "Calculating Multipoint Attributes..."};

constexpr const char* kNoCentroid = "no centroid was computed";

class MultipointMeasures : public ShapeMeasures {
 public:
  MultipointMeasures(const ShapeRun& run, const GeometryOptions& options) : run_(run), spheroid_(run, options) {}

  void Measure(const platform::GeometryPtr& shape, MeasureWriter& writer,
               const ReportCollector& collector) override {
    if (shape->Type() != platform::GeometryType::Multipoint)
      platform::Raise(platform::ErrorNumber::TypeMismatch, "A feature's shape is not a multipoint");
    const auto& multipoint = static_cast<const platform::Multipoint&>(*shape);

    // Planetocentric data: the planetographic copy every spheroidal measure of this feature
    // uses, made before the first request.
    platform::GeometryPtr graphic = shape;
    std::optional<std::string> graphicFailure;
    if (spheroid_.planetocentric) {
      graphicFailure = Attempt(collector, [&] {
        graphic = mgo::FeaturePlanetOCentricToPlanetOGraphic(shape, spheroid_.a, spheroid_.b, 0.0);
      });
      if (!graphicFailure && !graphic) graphicFailure = "the latitudes could not be converted";
    }

    for (const ResolvedRequest& request : run_.Requests) {
      switch (request.Row.Measure) {
        case GeometryMeasure::MeanCentroid: {
          std::shared_ptr<platform::Point> centroid;
          auto failure = Attempt(collector, [&] { centroid = mgo::MultipointCentroid(&multipoint); });
          if (!failure && (!centroid || centroid->IsEmpty())) failure = kNoCentroid;
          if (failure) writer.Fail(request, *failure);
          else writer.PutPair(request, centroid->X(), centroid->Y());
          break;
        }
        case GeometryMeasure::SpheroidalCentroid:
          if (spheroid_.projected) SpheroidalCentroidProjected(request, multipoint, writer, collector);
          else SpheroidalCentroidGeographic(request, graphic, graphicFailure, writer, collector);
          break;
        case GeometryMeasure::PointCount:
          writer.PutCount(request, multipoint.PointCount());
          break;
        default:
          break;  // no other measure belongs to multipoints
      }
    }
  }

 private:
  // The points taken into the geographic system, the centroid on the spheroid, projected back.
  void SpheroidalCentroidProjected(const ResolvedRequest& request,
                                   const platform::Multipoint& multipoint, MeasureWriter& writer,
                                   const ReportCollector& collector) {
    std::shared_ptr<platform::Point> centroid;
    auto failure = Attempt(collector, [&] {
      platform::Multipoint inGeographic = multipoint;
      platform::Project(inGeographic, spheroid_.geographic);
      centroid = mgo::MultipointCentroidSpheroid(&inGeographic, spheroid_.a, spheroid_.b, 0.0);
      if (!centroid) return;
      centroid->SetSpatialReference(spheroid_.geographic);
      platform::Project(*centroid, spheroid_.projected);
    });
    if (!failure && !centroid) failure = kNoCentroid;
    if (failure) writer.Fail(request, *failure);
    else writer.PutPair(request, centroid->X(), centroid->Y());
  }

  void SpheroidalCentroidGeographic(const ResolvedRequest& request,
                                    const platform::GeometryPtr& graphic,
                                    const std::optional<std::string>& graphicFailure,
                                    MeasureWriter& writer, const ReportCollector& collector) {
    if (graphicFailure) {
      writer.Fail(request, *graphicFailure);
      return;
    }
    platform::GeometryPtr centroid;
    auto failure = Attempt(collector, [&] {
      centroid = mgo::MultipointCentroidSpheroid(
          static_cast<const platform::Multipoint*>(graphic.get()), spheroid_.a, spheroid_.b, 0.0);
      if (centroid && spheroid_.planetocentric)
        centroid = mgo::FeaturePlanetOGraphicToPlanetOCentric(centroid, spheroid_.a, spheroid_.b, 0.0);
    });
    if (!failure && !centroid) failure = kNoCentroid;
    if (failure) {
      writer.Fail(request, *failure);
      return;
    }
    const auto& point = static_cast<const platform::Point&>(*centroid);
    writer.PutPair(request, point.X(), point.Y());
  }

  const ShapeRun& run_;
  SpheroidSetting spheroid_;
};

}  // namespace

std::string CalcGeometryMultipoint(GeometryOptions& options,
                                          const ProgressSinkFactory& progress,
                                          const ResultFieldIndex& resultFieldIndex,
                                          std::int32_t& recordCount, bool showProgressDialog) {
  return RunShapeProcedure<MultipointMeasures>("CalcGeometryMultipoint", platform::GeometryType::Multipoint, kMultipointFamily, options,
                                  progress, resultFieldIndex, recordCount, showProgressDialog);
}

}  // namespace quillon
