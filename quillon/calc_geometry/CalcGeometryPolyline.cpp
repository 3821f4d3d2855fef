// The polyline measures of Calculate Geometry.
#include "quillon/calc_geometry/CalcGeometryPolyline.h"

#include "quillon/geodesy/Angles.h"
#include "quillon/geodesy/PolylineMeasures.h"
#include "quillon/geodesy/Vincenty.h"

namespace quillon {
namespace {

namespace mgo = MyGeometricOperations;
using ErrorHandling::ReportCollector;
using mgo::NoValue;

// The two texts the shared shape loop shows for a polyline run; CalcGeometryPolyline at the end of
// this file hands them to RunShapeProcedure.
constexpr ShapeLoopFamily kPolylineFamily{"Calculating Geometry on Polylines...",
                                          "Calculating Polyline Attributes..."};

// Measures one feature per Measure call and writes each requested row in the run's order. The
// spheroidal values are computed at their first request and kept in feature_, so length and
// midpoint share one walk along the line and both azimuths share one Vincenty call.
class PolylineMeasures : public ShapeMeasures {
 public:
  PolylineMeasures(const ShapeRun& run, const GeometryOptions& options)
      : run_(run), spheroid_(run, options) {}

  void Measure(const platform::GeometryPtr& shape, MeasureWriter& writer,
               const ReportCollector& collector) override {
    // A shape of another type is raised as an error through platform::Raise instead of being
    // measured.
    if (shape->Type() != platform::GeometryType::Polyline)
      platform::Raise(platform::ErrorNumber::TypeMismatch, "A feature's shape is not a polyline");
    // Resets the per-feature cache; without this a later feature would write the spheroidal
    // values, or the failures, of the one before.
    feature_ = FeatureState{};
    feature_.shape = static_cast<const platform::Polyline*>(shape.get());
    // Keeps the shared pointer's address because frame_.Make takes the GeometryPtr itself; it is
    // only valid during this Measure call.
    feature_.shapePtr = &shape;
    // Starts a new feature in the frame, so the geographic copy used here belongs to this shape
    // and not to the previous one.
    frame_.StartFeature();
    const platform::Polyline& line = *feature_.shape;

    for (const ResolvedRequest& request : run_.Requests) {
      switch (request.Row.Measure) {
        case GeometryMeasure::PlanarLength:
          writer.Put(request, line.Length());
          break;
        case GeometryMeasure::StartPoint: {
          const platform::Point from = line.FromPoint();
          writer.PutPair(request, from.X(), from.Y());
          break;
        }
        case GeometryMeasure::PlanarMidpoint: {
          const platform::Point middle = line.PointAtRatio(0.5);
          writer.PutPair(request, middle.X(), middle.Y());
          break;
        }
        case GeometryMeasure::EndPoint: {
          const platform::Point to = line.ToPoint();
          writer.PutPair(request, to.X(), to.Y());
          break;
        }
        case GeometryMeasure::PlanarAzimuth: {
          const platform::Point from = line.FromPoint();
          const platform::Point to = line.ToPoint();
          double bearing = NoValue;
          // Attempt returns the failure text, if any; bearing is only written when none was
          // reported.
          const auto failure = Attempt(collector, [&] { bearing = mgo::CalcBearing2(&from, &to); });
          if (failure)
            writer.Fail(request, *failure);
          else
            writer.Put(request, bearing);
          break;
        }
        // SpheroidalLength and SpheroidalMidpoint run the same walk; whichever request comes first
        // computes both values and the other reads the cache.
        case GeometryMeasure::SpheroidalLength:
          SpheroidalMidpoint(collector);
          if (feature_.walkFailure)
            writer.Fail(request, *feature_.walkFailure);
          else
            writer.Put(request, feature_.length);
          break;
        case GeometryMeasure::SpheroidalMidpoint:
          SpheroidalMidpoint(collector);
          // A failed copy or walk fails the midpoint with the same reason; midpointFailure only
          // means the way back to layer coordinates failed, while the length is still written.
          if (feature_.walkFailure)
            writer.Fail(request, *feature_.walkFailure);
          else if (feature_.midpointFailure)
            writer.Fail(request, *feature_.midpointFailure);
          else
            writer.PutPair(request, feature_.midX, feature_.midY);
          break;
        case GeometryMeasure::SpheroidalStartAzimuth:
        case GeometryMeasure::SpheroidalEndAzimuth: {
          Azimuths(collector);
          // Both azimuth rows read one cached computation; the row's measure picks which of the
          // two values is written.
          const bool start = request.Row.Measure == GeometryMeasure::SpheroidalStartAzimuth;
          if (feature_.azimuthFailure)
            writer.Fail(request, *feature_.azimuthFailure);
          else
            writer.Put(request, start ? feature_.startAzimuth : feature_.endAzimuth);
          break;
        }
        case GeometryMeasure::PartCount:
          writer.PutCount(request, line.PathCount());
          break;
        case GeometryMeasure::VertexCount:
          writer.PutCount(request, line.PointCount());
          break;
        default:
          // Measures of other shape types never reach here, so their fields are left unwritten.
          break;  // no other measure belongs to polylines
      }
    }
  }

 private:
  // What one feature computed at the first need of each spheroidal value.
  struct FeatureState {
    const platform::Polyline* shape = nullptr;
    const platform::GeometryPtr* shapePtr = nullptr;
    bool walkDone = false;
    std::optional<std::string> walkFailure;      // length and midpoint both failed
    std::optional<std::string> midpointFailure;  // only the midpoint's way back failed
    double length = NoValue;
    double midX = NoValue, midY = NoValue;
    bool azimuthsDone = false;
    std::optional<std::string> azimuthFailure;
    double startAzimuth = NoValue, endAzimuth = NoValue;
  };

  // The line in the measuring frame; only valid after a MakeCopy that gave no reason.
  const platform::Polyline& Copy() const {
    return static_cast<const platform::Polyline&>(*frame_.Shape());
  }
  // Returns the frame's failure reason, which is empty when the geographic copy can be used.
  const std::optional<std::string>& MakeCopy(const ReportCollector& collector) {
    return frame_.Make(spheroid_, *feature_.shapePtr, collector);
  }

  // The spheroidal length and the point at half of it, in the layer's coordinates.
  void SpheroidalMidpoint(const ReportCollector& collector) {
    // walkDone is set before any work, so a failure is recorded once and later requests reuse it
    // instead of trying again.
    if (feature_.walkDone) return;
    feature_.walkDone = true;
    if (const auto& copyFailure = MakeCopy(collector)) {
      feature_.walkFailure = copyFailure;
      return;
    }
    std::shared_ptr<platform::Point> point;
    // The midpoint is asked for at half of the spheroidal length, which the call returns through
    // length.
    double position = 0.5;
    double length = NoValue;
    feature_.walkFailure = Attempt(collector, [&] {
      point = mgo::SpheroidalPolylineMidpoint2(&Copy(), position, true, length, spheroid_.a,
                                               spheroid_.b);
    });
    // A null point without a reported failure still counts as a failure, so point is never
    // dereferenced while null below.
    if (!feature_.walkFailure && !point) feature_.walkFailure = "no midpoint was computed";
    if (feature_.walkFailure) return;
    // The length is stored before the midpoint is taken back, so a failure on the way back still
    // leaves a usable length.
    feature_.length = length;
    // The first vertex of the stored shape is already in layer coordinates, so this case needs no
    // projection back.
    if (point->IsEmpty()) {
      // No segment to walk along (every vertex at one place): the line's one location.
      const platform::Point from = feature_.shape->FromPoint();
      feature_.midX = from.X();
      feature_.midY = from.Y();
      return;
    }
    platform::GeometryPtr back;
    // Projects the point back, or turns it back to planetocentric, so it is written in the layer's
    // coordinates.
    feature_.midpointFailure =
        Attempt(collector, [&] { back = spheroid_.ToLayerCoordinates(point); });
    if (!feature_.midpointFailure && !back)
      feature_.midpointFailure = "the midpoint could not be taken back to the layer's coordinates";
    if (feature_.midpointFailure) return;
    const auto& written = static_cast<const platform::Point&>(*back);
    feature_.midX = written.X();
    feature_.midY = written.Y();
  }

  // The azimuths of the geodesic from the copy's first vertex to its last.
  void Azimuths(const ReportCollector& collector) {
    if (feature_.azimuthsDone) return;
    feature_.azimuthsDone = true;
    if (const auto& copyFailure = MakeCopy(collector)) {
      feature_.azimuthFailure = copyFailure;
      return;
    }
    // No segment survived on the copy: both azimuths stay NoValue without any failure line.
    if (Copy().IsEmpty()) return;  // every vertex at one place: NoValue, no geodesic
    const platform::Point from = Copy().FromPoint();
    const platform::Point to = Copy().ToPoint();
    // Exact equality, as with a line that closes on its first vertex, leaves both azimuths NoValue
    // and Vincenty is not called.
    if (from.X() == to.X() && from.Y() == to.Y()) return;  // NoValue, no geodesic
    double startAzimuth = NoValue, endAzimuth = NoValue;
    feature_.azimuthFailure = Attempt(collector, [&] {
      (void)mgo::DistanceVincentyPoints2(&from, &to, startAzimuth, endAzimuth, spheroid_.a,
                                         spheroid_.b);
    });
    if (feature_.azimuthFailure) return;
    feature_.startAzimuth = startAzimuth;
    feature_.endAzimuth = endAzimuth;
  }

  const ShapeRun& run_;
  SpheroidSetting spheroid_;
  FeatureState feature_;
  // The text passed in here is the reason reported when the copy cannot be made.
  MeasuringFrameShape frame_{"the line could not be taken into geographic coordinates"};
};

}  // namespace

std::string CalcGeometryPolyline(GeometryOptions& options, const ProgressSinkFactory& progress,
                                 const ResultFieldIndex& resultFieldIndex,
                                 std::int32_t& recordCount, bool showProgressDialog) {
  // Instantiates the shared loop with PolylineMeasures; the name given here identifies the
  // procedure in reports.
  return RunShapeProcedure<PolylineMeasures>(
      "CalcGeometryPolyline", platform::GeometryType::Polyline, kPolylineFamily, options, progress,
      resultFieldIndex, recordCount, showProgressDialog);
}

}  // namespace quillon
