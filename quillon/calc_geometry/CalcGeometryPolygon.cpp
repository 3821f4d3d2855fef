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
          needsFrame_ = true;
          snapsFrame_ = true;
          break;
        case GeometryMeasure::SpheroidalPerimeter:
          needsFrame_ = true;
          perimeterOfSnapped_ = perimeterOfSnapped_ || snapsFrame_;
          break;
        case GeometryMeasure::PlanarPerimeter:
          wantsStoredLength_ = true;
          break;
        case GeometryMeasure::PlanarArea:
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
    if (!storedPathFits_ || !ReadStoredRings(feature)) return false;
    if (needsFrame_ && !MakeFlatFrame()) return false;
    // The planar measures of the rings as stored, summed ring by ring as the polygon sums them.
    double storedArea = 0, storedLength = 0;
    std::int32_t exteriorRings = 0;
    {
      std::size_t first = 0;
      for (const std::size_t size : ringSizes_) {
        const std::span<const double> x = std::span(stored_.x).subspan(first, size),
                                      y = std::span(stored_.y).subspan(first, size);
        const double area = platform::flat_ring::Area(x, y);
        storedArea += area;
        if (wantsStoredLength_) storedLength += platform::flat_ring::Length(x, y);
        if (area > 0) ++exteriorRings;
        first += size;
      }
    }
    bool sphericalDone = false;
    std::optional<std::string> sphericalFailure;
    double sphericalArea = 0;
    // Whether the frame as the perimeter reads it is proved simple and disjoint: as checked
    // when made, or snapped by less than half the clearance the check proved.
    bool frameProvedSimple = true;
    for (const ResolvedRequest& request : run_.Requests) {
      switch (request.Row.Measure) {
        case GeometryMeasure::PlanarArea:
          writer.Put(request, storedArea);
          break;
        case GeometryMeasure::PlanarPerimeter:
          writer.Put(request, storedLength);
          break;
        case GeometryMeasure::SphericalArea:
          if (!sphericalDone) {
            sphericalDone = true;
            sphericalFailure = Attempt(collector, [&] {
              sphericalArea = mgo::SphericalRingsArea2(flatFrame_.x, flatFrame_.y, ringSizes_,
                                                       componentRings_, spheroid_.a, spheroid_.b);
            });
            // The spheroidal perimeter of the feature measures the frame snapped to its grid
            // from here on, as it measures the polygon the spherical area snaps.
            const double halfClearance = frameClearance_ / 2;
            const double allowedSquared = 0.99 * halfClearance * halfClearance;
            frameProvedSimple = frameClear_;
            for (std::size_t i = 0; i < flatFrame_.Size(); ++i) {
              const double x = flatFrame_.x[i], y = flatFrame_.y[i];
              spheroid_.geographic->Snap(flatFrame_.x[i], flatFrame_.y[i]);
              const double dx = flatFrame_.x[i] - x, dy = flatFrame_.y[i] - y;
              if (!(dx * dx + dy * dy < allowedSquared)) frameProvedSimple = false;
            }
          }
          if (sphericalFailure)
            writer.Fail(request, *sphericalFailure);
          else
            writer.Put(request, sphericalArea);
          break;
        case GeometryMeasure::SpheroidalPerimeter: {
          double length = 0;
          if (mgo::SpheroidalRingsPerimeterDirect(flatFrame_.x, flatFrame_.y, ringSizes_,
                                                  spheroid_.a, spheroid_.b, length,
                                                  frameProvedSimple)) {
            writer.Put(request, length);
          } else {
            // The outline of rings the direct measure does not take: through the polygon.
            platform::Polygon polygon;
            std::size_t first = 0;
            for (const std::size_t size : ringSizes_) {
              std::vector<platform::Coordinate> points(size);
              for (std::size_t i = 0; i < size; ++i) points[i] = flatFrame_.At(first + i);
              polygon.AddRing(platform::Ring::FromPoints(points));
              first += size;
            }
            polygon.SetSpatialReference(spheroid_.geographic);
            PolygonPerimeter(polygon, request, writer, collector);
          }
          break;
        }
        case GeometryMeasure::PartCount:
          writer.PutCount(request, exteriorRings);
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

  // The feature's stored rings, one after another into stored_ with their sizes in ringSizes_,
  // when every ring has at least three lines and finite coordinates; false for anything else
  // (no shape, a ring with fewer lines, true curves, NaN or infinite coordinates), which the
  // general path measures.
  bool ReadStoredRings(const platform::Feature& feature) {
    stored_.Reset(false, false);
    ringSizes_.clear();
    const bool read = feature.VisitStoredLinearParts([&](const double* xy, std::size_t points) {
      const std::size_t first = stored_.Size();
      stored_.Resize(first + points);
      for (std::size_t i = 0; i < points; ++i) {
        stored_.x[first + i] = xy[2 * i];
        stored_.y[first + i] = xy[2 * i + 1];
      }
      ringSizes_.push_back(points);
    });
    if (!read || ringSizes_.empty()) return false;
    for (const std::size_t size : ringSizes_)
      if (size < 4) return false;
    for (std::size_t i = 0; i < stored_.Size(); ++i)
      if (!std::isfinite(stored_.x[i]) || !std::isfinite(stored_.y[i])) return false;
    return true;
  }

  // The stored rings in the measuring frame, into flatFrame_, with their connected components
  // in componentRings_: projected into the geographic system and oriented as Simplify leaves
  // rings it proves simple and disjoint, when their nesting is plain (rings apart, each a shell;
  // or one shell holding every other ring as a hole). False, with nothing reported, where the
  // general path must take the feature: the projection fails, the rings are not proved simple
  // and disjoint (Simplify then repairs them), their nesting is not plain, or a ring has no
  // planar area there.
  bool MakeFlatFrame() {
    flatFrame_.Reset(false, false);
    flatFrame_.x = stored_.x;
    flatFrame_.y = stored_.y;
    try {
      platform::ProjectVertices(spheroid_.projected, spheroid_.geographic, flatFrame_.x,
                                flatFrame_.y);
    } catch (const platform::Error&) {
      return false;
    }
    const std::span<double> x = flatFrame_.x, y = flatFrame_.y;
    const platform::flat_ring::Nesting nesting =
        platform::flat_ring::PlainNesting(x, y, ringSizes_);
    if (nesting == platform::flat_ring::Nesting::Unclear) return false;
    const bool apart = nesting == platform::flat_ring::Nesting::Apart;
    checked_.clear();
    checkedStarts_.clear();
    std::size_t first = 0;
    for (const std::size_t size : ringSizes_) {
      checkedStarts_.push_back(checked_.size());
      if (!platform::exact::AppendCheckableVertices(x.subspan(first, size), y.subspan(first, size),
                                                    platform::exact::SharedVertices::EqualValues,
                                                    checked_) ||
          platform::exact::AllCollinear(std::span(checked_).subspan(checkedStarts_.back())))
        return false;
      first += size;
    }
    views_.clear();
    for (std::size_t r = 0; r < checkedStarts_.size(); ++r) {
      const std::size_t end = r + 1 < checkedStarts_.size() ? checkedStarts_[r + 1] : checked_.size();
      views_.emplace_back(checked_.data() + checkedStarts_[r], end - checkedStarts_[r]);
    }
    // Where the perimeter measures the frame after snapping, the check also proves a clearance
    // that snapping cannot close (it moves a vertex by well under one grid step), so the
    // perimeter need not check the snapped rings again.
    frameClearance_ = perimeterOfSnapped_ ? 4 * spheroid_.geographic->XYResolution() : 0;
    frameClear_ = false;
    if (!(frameClearance_ > 0 ? platform::exact::SimpleAndDisjoint(views_, sweep_,
                                                                   frameClearance_, frameClear_)
                              : platform::exact::SimpleAndDisjoint(views_, sweep_)))
      return false;
    // Shells turned clockwise and holes counter-clockwise, as Simplify orients them; then each
    // ring's role must be the one its orientation gives the spherical area's components.
    first = 0;
    for (std::size_t r = 0; r < ringSizes_.size(); ++r) {
      const std::size_t size = ringSizes_[r];
      const std::span<double> ringX = x.subspan(first, size), ringY = y.subspan(first, size);
      const bool shell = apart || r == 0;
      double area = platform::flat_ring::Area(ringX, ringY);
      if (shell ? area < 0 : area > 0) {
        std::reverse(ringX.begin(), ringX.end());
        std::reverse(ringY.begin(), ringY.end());
        area = platform::flat_ring::Area(ringX, ringY);
      }
      // One ring is its own component whatever the sign of its area.
      if (ringSizes_.size() == 1 ? !(area > 0 || area < 0) : shell ? !(area > 0) : !(area < 0))
        return false;
      first += size;
    }
    componentRings_.assign(apart ? ringSizes_.size() : 1, apart ? 1 : ringSizes_.size());
    return true;
  }

  const ShapeRun& run_;
  SpheroidSetting spheroid_;
  // Whether the run asks for the spherical centroid (else the spherical area is computed
  // without it); whether features may be measured from their stored coordinates
  // (MeasureStored: a projected layer, accepted axes, no centroid requested), and whether those
  // measures need the measuring frame.
  bool wantCentroid_ = false;
  bool storedPathFits_ = false;
  bool wantsStoredLength_ = false;  // a planar perimeter is requested
  bool needsFrame_ = false;
  // Whether the spherical area snaps the frame, and whether it does so before the spheroidal
  // perimeter measures it (in the order of the requests).
  bool snapsFrame_ = false;
  bool perimeterOfSnapped_ = false;
  // The clearance MakeFlatFrame asked its check to prove (0: none), and whether it was proved.
  double frameClearance_ = 0;
  bool frameClear_ = false;
  // MeasureStored's working arrays, reused from feature to feature.
  platform::FlatVertices stored_, flatFrame_;
  std::vector<std::size_t> ringSizes_, checkedStarts_, componentRings_;
  std::vector<platform::exact::PlanePoint> checked_;
  std::vector<std::span<const platform::exact::PlanePoint>> views_;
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
