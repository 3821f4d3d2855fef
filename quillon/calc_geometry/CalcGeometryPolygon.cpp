// The polygon measures of Calculate Geometry.
#include "quillon/calc_geometry/CalcGeometryPolygon.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/geodatabase/Row.h"
#include "platform/geometry/ExactRingChecks.h"
#include "platform/geometry/FlatRing.h"
#include "platform/geometry/FlatVertices.h"
#include "platform/spatialref/SpatialReference.h"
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
      : run_(run), spheroid_(run, options) {
    storedPathFits_ = spheroid_.projected != nullptr && !spheroid_.planetocentric &&
                      std::isfinite(spheroid_.a) && spheroid_.a > 0 &&
                      std::isfinite(spheroid_.b) && spheroid_.b > 0 && spheroid_.b <= spheroid_.a;
    for (const ResolvedRequest& request : run_.Requests) {
      switch (request.Row.Measure) {
        case GeometryMeasure::SphericalCentroid:
          wantCentroid_ = true;
          storedPathFits_ = false;
          break;
        case GeometryMeasure::SphericalArea:
        case GeometryMeasure::SpheroidalPerimeter:
          needsFrame_ = true;
          break;
        case GeometryMeasure::PlanarArea:
        case GeometryMeasure::PlanarPerimeter:
        case GeometryMeasure::PartCount:
        case GeometryMeasure::VertexCount:
          break;
        default:
          storedPathFits_ = false;
      }
    }
  }

  bool MeasureStored(const platform::Feature& feature, MeasureWriter& writer,
                     const ReportCollector& collector) override {
    if (!storedPathFits_ || !ReadStoredRing(feature)) return false;
    if (needsFrame_ && !MakeFlatFrame()) return false;
    const std::span<const double> x = stored_.x, y = stored_.y;
    const double storedArea = platform::flat_ring::Area(x, y);
    bool sphericalDone = false;
    std::optional<std::string> sphericalFailure;
    double sphericalArea = 0;
    for (const ResolvedRequest& request : run_.Requests) {
      switch (request.Row.Measure) {
        case GeometryMeasure::PlanarArea:
          writer.Put(request, storedArea);
          break;
        case GeometryMeasure::PlanarPerimeter:
          writer.Put(request, 0 + platform::flat_ring::Length(x, y));
          break;
        case GeometryMeasure::SphericalArea:
          if (!sphericalDone) {
            sphericalDone = true;
            sphericalFailure = Attempt(collector, [&] {
              sphericalArea = mgo::SphericalRingArea2(flatFrame_.x, flatFrame_.y, spheroid_.a, spheroid_.b);
            });
            // The spheroidal perimeter of the feature measures the frame snapped to its grid
            // from here on, as it measures the polygon the spherical area snaps.
            for (std::size_t i = 0; i < flatFrame_.Size(); ++i)
              spheroid_.geographic->Snap(flatFrame_.x[i], flatFrame_.y[i]);
          }
          if (sphericalFailure)
            writer.Fail(request, *sphericalFailure);
          else
            writer.Put(request, sphericalArea);
          break;
        case GeometryMeasure::SpheroidalPerimeter: {
          double length = 0;
          if (mgo::SpheroidalRingPerimeterDirect(flatFrame_.x, flatFrame_.y, spheroid_.a, spheroid_.b,
                                                 length)) {
            writer.Put(request, length);
          } else {
            // The outline of a ring the direct measure does not take: through the polygon.
            std::vector<platform::Coordinate> points(flatFrame_.Size());
            for (std::size_t i = 0; i < points.size(); ++i) points[i] = flatFrame_.At(i);
            platform::Polygon polygon;
            polygon.AddRing(platform::Ring::FromPoints(points));
            polygon.SetSpatialReference(spheroid_.geographic);
            PolygonPerimeter(polygon, request, writer, collector);
          }
          break;
        }
        case GeometryMeasure::PartCount:
          writer.PutCount(request, storedArea > 0 ? 1 : 0);
          break;
        case GeometryMeasure::VertexCount:
          writer.PutCount(request, static_cast<std::int32_t>(stored_.Size()));
          break;
        default:
          break;  // not taken by this path (see the constructor)
      }
    }
    return true;
  }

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
      area = mgo::SphericalPolygonArea2(&Working(), wantCentroid_, longitude, latitude,
                                        spheroid_.a, spheroid_.b);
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
    PolygonPerimeter(Working(), request, writer, collector);
  }

  // The spheroidal perimeter of the polygon (in the measuring frame).
  void PolygonPerimeter(const platform::Polygon& polygon, const ResolvedRequest& request,
                        MeasureWriter& writer, const ReportCollector& collector) {
    double length = 0;
    bool outlined = false;
    auto failure = Attempt(collector, [&] {
      length = mgo::SpheroidalPolygonPerimeter2(&polygon, spheroid_.a, spheroid_.b, outlined);
    });
    if (!failure && !outlined) failure = "the rings could not be traced as lines";
    if (failure)
      writer.Fail(request, *failure);
    else
      writer.Put(request, length);
  }

  // The feature's stored shape when it is one ring of at least three lines with finite
  // coordinates, into stored_; false for anything else (no shape, several rings, fewer lines,
  // true curves, NaN or infinite coordinates), which the general path measures.
  bool ReadStoredRing(const platform::Feature& feature) {
    int rings = 0;
    const bool read = feature.VisitStoredLinearParts([&](const double* xy, std::size_t points) {
      if (++rings > 1) return;
      stored_.Reset(false, false);
      stored_.Resize(points);
      for (std::size_t i = 0; i < points; ++i) {
        stored_.x[i] = xy[2 * i];
        stored_.y[i] = xy[2 * i + 1];
      }
    });
    if (!read || rings != 1 || stored_.Size() < 4) return false;
    for (std::size_t i = 0; i < stored_.Size(); ++i)
      if (!std::isfinite(stored_.x[i]) || !std::isfinite(stored_.y[i])) return false;
    return true;
  }

  // The stored ring in the measuring frame, into flatFrame_: projected into the geographic system
  // and, as Simplify leaves a ring it proves simple, turned clockwise. False, with nothing
  // reported, where the general path must take the feature: the projection fails, the ring is
  // not proved simple (Simplify then repairs it), or it has no planar area there.
  bool MakeFlatFrame() {
    flatFrame_.Reset(false, false);
    flatFrame_.x = stored_.x;
    flatFrame_.y = stored_.y;
    try {
      platform::ProjectVertices(spheroid_.projected, spheroid_.geographic, flatFrame_.x, flatFrame_.y);
    } catch (const platform::Error&) {
      return false;
    }
    checked_.clear();
    if (!platform::exact::AppendCheckableVertices(flatFrame_.x, flatFrame_.y,
                                                  platform::exact::SharedVertices::EqualValues,
                                                  checked_) ||
        platform::exact::AllCollinear(checked_))
      return false;
    const std::span<const platform::exact::PlanePoint> ring(checked_);
    if (!platform::exact::SimpleAndDisjoint(std::span(&ring, 1), sweep_)) return false;
    double area = platform::flat_ring::Area(flatFrame_.x, flatFrame_.y);
    if (area < 0) {
      std::reverse(flatFrame_.x.begin(), flatFrame_.x.end());
      std::reverse(flatFrame_.y.begin(), flatFrame_.y.end());
      area = platform::flat_ring::Area(flatFrame_.x, flatFrame_.y);
    }
    return area > 0 || area < 0;
  }

  const ShapeRun& run_;
  SpheroidSetting spheroid_;
  // Whether the run asks for the spherical centroid (else the spherical area is computed
  // without it); whether features may be measured from their stored coordinates
  // (MeasureStored: a projected layer, accepted axes, no centroid requested), and whether those
  // measures need the measuring frame.
  bool wantCentroid_ = false;
  bool storedPathFits_ = false;
  bool needsFrame_ = false;
  // MeasureStored's working arrays, reused from feature to feature.
  platform::FlatVertices stored_, flatFrame_;
  std::vector<platform::exact::PlanePoint> checked_;
  std::vector<platform::exact::SweepSegment> sweep_;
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
