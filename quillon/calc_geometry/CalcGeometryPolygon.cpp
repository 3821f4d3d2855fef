// The polygon measures of Calculate Geometry.
#include "quillon/calc_geometry/CalcGeometryPolygon.h"

#include "quillon/geodesy/Angles.h"
#include "quillon/geodesy/PolygonPerimeter.h"
#include "quillon/geodesy/SphericalArea.h"

namespace quillon {
namespace {

namespace mgo = MyGeometricOperations;
using ErrorHandling::ReportCollector;
using mgo::NoValue;

constexpr ShapeLoopFamily kPolygonFamily{"Calculating Geometry on Polygons...",
                                         "Calculating Polygon Attributes..."};

class PolygonMeasures : public ShapeMeasures {
 public:
  PolygonMeasures(const ShapeRun& run, const GeometryOptions& options)
      : run_(run), spheroid_(run, options) {}

  void Measure(const platform::GeometryPtr& shape, MeasureWriter& writer,
               const ReportCollector& collector) override {
    if (shape->Type() != platform::GeometryType::Polygon)
      platform::Raise(platform::ErrorNumber::TypeMismatch, "A feature's shape is not a polygon");
    feature_ = FeatureState{};
    feature_.shape = &shape;
    frame_.StartFeature();
    const auto& polygon = static_cast<const platform::Polygon&>(*shape);

    for (const ResolvedRequest& request : run_.Requests) {
      switch (request.Row.Measure) {
        case GeometryMeasure::PlanarArea:
          writer.Put(request, polygon.Area());
          break;
        case GeometryMeasure::PlanarCentroid: {
          platform::Point centroid;
          const auto failure = Attempt(collector, [&] { centroid = polygon.Centroid(); });
          if (failure)
            writer.Fail(request, *failure);
          else
            writer.PutPair(request, centroid.X(), centroid.Y());
          break;
        }
        case GeometryMeasure::PlanarPerimeter:
          writer.Put(request, polygon.Length());
          break;
        case GeometryMeasure::SphericalArea:
          Spherical(collector);
          if (feature_.sphericalFailure)
            writer.Fail(request, *feature_.sphericalFailure);
          else
            writer.Put(request, feature_.area);
          break;
        case GeometryMeasure::SphericalCentroid:
          SphericalCentroid(request, writer, collector);
          break;
        case GeometryMeasure::SpheroidalPerimeter:
          SpheroidalPerimeter(request, writer, collector);
          break;
        case GeometryMeasure::PartCount:
          writer.PutCount(request, polygon.ExteriorRingCount());
          break;
        case GeometryMeasure::VertexCount:
          writer.PutCount(request, polygon.PointCount());
          break;
        default:
          break;  // no other measure belongs to polygons
      }
    }
  }

 private:
  struct FeatureState {
    const platform::GeometryPtr* shape = nullptr;
    bool sphericalDone = false;
    std::optional<std::string> sphericalFailure;
    double area = NoValue;
    double longitude = NoValue, latitude = NoValue;
  };

  // The polygon of the spherical and spheroidal measures, in the measuring frame; only valid
  // after a MakeWorking that gave no reason.
  platform::Polygon& Working() const { return static_cast<platform::Polygon&>(*frame_.Shape()); }
  const std::optional<std::string>& MakeWorking(const ReportCollector& collector) {
    return frame_.Make(spheroid_, *feature_.shape, collector);
  }

  // The spherical area and centroid, from one evaluation.
  void Spherical(const ReportCollector& collector) {
    if (feature_.sphericalDone) return;
    feature_.sphericalDone = true;
    if (const auto& workingFailure = MakeWorking(collector)) {
      feature_.sphericalFailure = workingFailure;
      return;
    }
    double area = 0, longitude = NoValue, latitude = NoValue;
    feature_.sphericalFailure = Attempt(collector, [&] {
      area = mgo::SphericalPolygonArea2(&Working(), true, longitude, latitude, spheroid_.a,
                                        spheroid_.b);
    });
    if (feature_.sphericalFailure) return;
    feature_.area = area;
    feature_.longitude = longitude;
    feature_.latitude = latitude;
  }

  void SphericalCentroid(const ResolvedRequest& request, MeasureWriter& writer,
                         const ReportCollector& collector) {
    Spherical(collector);
    if (feature_.sphericalFailure) {
      writer.Fail(request, *feature_.sphericalFailure);
      return;
    }
    if (feature_.longitude == NoValue && feature_.latitude == NoValue) {
      writer.PutPair(request, NoValue, NoValue);  // no area above zero: no centroid, and no failure
      return;
    }
    auto point = std::make_shared<platform::Point>(feature_.longitude, feature_.latitude);
    platform::GeometryPtr written;
    auto failure = Attempt(collector, [&] { written = spheroid_.ToLayerCoordinates(point); });
    if (!failure && !written)
      failure = "the centroid could not be taken back to the layer's coordinates";
    if (failure) {
      writer.Fail(request, *failure);
      return;
    }
    const auto& centroid = static_cast<const platform::Point&>(*written);
    writer.PutPair(request, centroid.X(), centroid.Y());
  }

  void SpheroidalPerimeter(const ResolvedRequest& request, MeasureWriter& writer,
                           const ReportCollector& collector) {
    if (const auto& workingFailure = MakeWorking(collector)) {
      writer.Fail(request, *workingFailure);
      return;
    }
    double length = 0;
    bool outlined = false;
    auto failure = Attempt(collector, [&] {
      length = mgo::SpheroidalPolygonPerimeter2(&Working(), spheroid_.a, spheroid_.b, outlined);
    });
    if (!failure && !outlined) failure = "the rings could not be traced as lines";
    if (failure)
      writer.Fail(request, *failure);
    else
      writer.Put(request, length);
  }

  const ShapeRun& run_;
  SpheroidSetting spheroid_;
  FeatureState feature_;
  MeasuringFrameShape frame_{"the polygon could not be taken into geographic coordinates"};
};

}  // namespace

std::string CalcGeometryPolygon(GeometryOptions& options, const ProgressSinkFactory& progress,
                                const ResultFieldIndex& resultFieldIndex, std::int32_t& recordCount,
                                bool showProgressDialog) {
  return RunShapeProcedure<PolygonMeasures>("CalcGeometryPolygon", platform::GeometryType::Polygon,
                                            kPolygonFamily, options, progress, resultFieldIndex,
                                            recordCount, showProgressDialog);
}

}  // namespace quillon
