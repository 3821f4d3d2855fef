// CalcGeometryLoop: the feature update loop that the four Calculate Geometry shape loops share
// (module "modCalcGeometry"), WriteNullValues, and the pieces the shape loops build their
// measures from.
//
// A run visits every feature of the layer's class (all records) or of the layer's selection, in
// the cursor's order, and writes nothing but the requested result fields; the shape is never
// stored back. Each feature is counted, polled for a stop, measured and stored in turn: a stop
// or a failure at record i leaves records i onward unchanged, whatever was computed for them
// ahead on the worker threads.
//
// Degenerate input: an empty shape (a null shape, a point with a NaN coordinate, a geometry
// without parts) gets NoValue (-9999) in every field of every requested measure and is listed
// by OID in the empty-feature note. A measure that fails (its geodesic routine reported, it
// raised a platform::Error, or its value is not a finite number) gets NoValue and a line in
// the "Failed Calculations" note; a NoValue the measure itself gives (the azimuth of a closed
// line, the spherical centroid of a polygon whose spherical area is not above zero) is written
// without a note. Neither shapefiles nor file geodatabases can store a shape with NaN or
// infinite coordinates back (GDAL refuses them, and it writes the shape with every update):
// such a feature keeps its former values and is listed as "Not updated" with the format's
// reason, in place of its measure lines; the run goes on.
//
// Failures of the run itself (a cursor that cannot be opened, a result field missing from the
// ResultFieldIndex, a value a field cannot store, any other feature that cannot be stored) end
// the run, reported as an inner procedure to the driver; features stored before keep their new
// values, the feature in hand keeps its old ones. On a file geodatabase, whose failed writes
// drop what was written since the update cursor's last flush (platform/geodatabase Cursor.h),
// the features stored since that flush keep their old values too: the cursor is flushed in
// batches that double with the records stored (at least kMinimumFlushBatch, 10,000).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Containers.h"
#include "platform/geodatabase/Dataset.h"
#include "platform/geometry/Geometry.h"
#include "platform/spatialref/SpatialReference.h"
#include "quillon/calc_geometry/GeometryMeasureTable.h"
#include "quillon/calc_geometry/GeometryOptions.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/progress/ProgressSink.h"

namespace platform {
class Application;
}

namespace quillon {

inline constexpr const char* kCalcGeometryModule = "modCalcGeometry";

// From a result field name (letter case ignored) to the field's position in the class's fields.
using ResultFieldIndex = platform::KeyedCollection<std::int32_t>;

// One request of a run with its row of the measure table and its fields' positions.
struct ResolvedRequest {
  const MeasureRequest* Request = nullptr;  // the request in GeometryOptions::Requests
  GeometryMeasureRow Row;
  std::int32_t FirstField = -1;
  std::int32_t SecondField = -1;  // -1 for a one-field measure
};

// The facts of one run that the loop and the measures share.
struct ShapeRun {
  std::shared_ptr<platform::FeatureLayer> Layer;
  std::shared_ptr<platform::FeatureClass> FeatureClass;
  platform::SpatialReferencePtr SpatialReference;  // the class's; never null
  CoordinateSystemKind Kind = CoordinateSystemKind::Other;
  platform::GeometryType ShapeType = platform::GeometryType::Null;
  std::vector<ResolvedRequest> Requests;  // only requests with a row, in list order
};

// Takes the layer, its class, spatial reference and kind from the options and resolves the
// requests against the index. Raises when the layer or its class is missing, when the class's
// shape type is not shapeType, or when a field name a measure fills is not a key of the index.
ShapeRun PrepareShapeRun(const GeometryOptions& options, platform::GeometryType shapeType,
                         const ResultFieldIndex& resultFieldIndex);

// Puts the values of one feature's measures into its row and keeps the failed-calculation lines
// of the run. Values are written as they are computed, request by request.
class MeasureWriter {
 public:
  void StartFeature(platform::Feature& feature) { feature_ = &feature; }
  // A one-field measure; a value that is not finite is a failure ("not a finite number").
  void Put(const ResolvedRequest& request, double value);
  // A two-field measure (X or longitude first); either value not finite is a failure.
  void PutPair(const ResolvedRequest& request, double x, double y);
  void PutCount(const ResolvedRequest& request, std::int32_t count);
  // NoValue into the measure's field or fields, and a line for the failed-calculations note.
  void Fail(const ResolvedRequest& request, std::string_view reason);
  // The note's lines so far ("  ** OID Value = <oid>:  <caption> (<reason>)\par" CRLF each).
  const std::string& FailureLines() const { return failureLines_; }
  // The feature could not be stored back: its lines are replaced by one line saying so.
  void NotStored(std::int32_t oid, std::string_view reason);

 private:
  platform::Feature* feature_ = nullptr;
  std::string failureLines_;
};

// The reason a computation failed, or nothing: runs compute() and returns the reason of the
// first top report it gave to the collector, else the reason of a platform::Error it raised.
template <class Compute>
std::optional<std::string> Attempt(const ErrorHandling::ReportCollector& collector,
                                   Compute&& compute) {
  const std::size_t mark = collector.Count();
  try {
    compute();
  } catch (const platform::Error& error) {
    return ErrorHandling::CollectedReport{{}, error.Number(), error.Description()}.Reason();
  }
  if (collector.Count() > mark) return collector.Reports()[mark].Reason();
  return std::nullopt;
}

// What a shape loop computes for one feature whose shape is not empty.
class ShapeMeasures {
 public:
  virtual ~ShapeMeasures() = default;
  // Computes and writes every resolved request of the run for this shape, in list order. The
  // shape is the feature's own geometry object; it may be changed (it is never stored).
  virtual void Measure(const platform::GeometryPtr& shape, MeasureWriter& writer,
                       const ErrorHandling::ReportCollector& collector) = 0;
  // Computes and writes the same values as Measure straight from the feature's stored
  // coordinates, without building its shape, where the loop can do so for this feature; false,
  // having written and reported nothing, where it cannot (the loop then reads the shape and
  // calls Measure). The loop tries it first for every feature.
  virtual bool MeasureStored(const platform::Feature& /*feature*/, MeasureWriter& /*writer*/,
                             const ErrorHandling::ReportCollector& /*collector*/) {
    return false;
  }
};

// The spheroid and coordinate systems the measures of a multipoint, polyline or polygon run take
// from the request and the layer. a and b (metres) are replaced for the rest of the run when a
// latitude conversion takes the data's own axes; planetocentric holds only for geographic
// layers; projected is the layer's projected system and geographic its geographic system (both
// null unless the layer is projected).
//
// The spherical and spheroidal measures are computed in the measuring frame: geographic
// coordinates with planetographic latitudes. ToMeasuringFrame takes a shape there and
// ToLayerCoordinates takes a point found there (a centroid, a midpoint) back.
struct SpheroidSetting {
  SpheroidSetting(const ShapeRun& run, const GeometryOptions& options)
      : a(options.SemiMajorAxis),
        b(options.SemiMinorAxis),
        planetocentric(options.IsPlanetocentric && run.Kind == CoordinateSystemKind::Geographic),
        projected(run.Kind == CoordinateSystemKind::Projected ? run.SpatialReference : nullptr),
        geographic(projected ? projected->GeographicCoordinateSystem() : nullptr) {}
  // The spheroid (a, b) of a layer whose system is projectedSystem when it is projected (null or
  // any other system: measured as it stands); latitudes are planetographic.
  SpheroidSetting(double semiMajorAxis, double semiMinorAxis,
                  const platform::SpatialReferencePtr& layerSystem)
      : a(semiMajorAxis),
        b(semiMinorAxis),
        planetocentric(false),
        projected(layerSystem && layerSystem->IsProjected() ? layerSystem : nullptr),
        geographic(projected ? projected->GeographicCoordinateSystem() : nullptr) {}

  // In a projected layer a copy of the shape projected into the geographic system; a polyline
  // or polygon copy is then simplified (projection can bring vertices together and turn rings),
  // while a multipoint keeps every point, as each one weighs in its centroid. For planetocentric
  // data the planetographic copy. Otherwise the shape itself. nullptr when the latitudes could
  // not be converted (the conversion has reported why); raises when the projection fails.
  platform::GeometryPtr ToMeasuringFrame(const platform::GeometryPtr& shape);
  // The same for a shape the caller no longer needs as it stands: in a projected layer the
  // shape itself is projected and simplified instead of a copy (the same values).
  platform::GeometryPtr TakeToMeasuringFrame(const platform::GeometryPtr& shape);
  // The point (in the measuring frame) in the layer's coordinates: projected from the geographic
  // system in a projected layer (the point itself, moved), a planetocentric copy for
  // planetocentric data, else the point itself. nullptr when the latitude could not be
  // converted; raises when the projection fails.
  platform::GeometryPtr ToLayerCoordinates(const std::shared_ptr<platform::Point>& point);

  double a;
  double b;
  bool planetocentric;
  platform::SpatialReferencePtr projected;
  platform::SpatialReferencePtr geographic;
};

// One feature's shape in the measuring frame, made at the first measure that needs it and kept
// for the feature's other measures, or the reason it could not be made.
class MeasuringFrameShape {
 public:
  // noShapeReason: the failure line when the conversion gives no shape without saying why.
  explicit MeasuringFrameShape(const char* noShapeReason) : noShapeReason_(noShapeReason) {}

  // Forgets the shape of the feature before.
  void StartFeature() { *this = MeasuringFrameShape(noShapeReason_); }
  // Makes the shape at the feature's first call; the reason it could not be made, or nothing.
  const std::optional<std::string>& Make(SpheroidSetting& spheroid,
                                         const platform::GeometryPtr& shape,
                                         const ErrorHandling::ReportCollector& collector);
  // The shape Make made; only valid after a Make that gave no reason.
  const platform::GeometryPtr& Shape() const { return shape_; }

 private:
  const char* noShapeReason_;
  bool made_ = false;
  platform::GeometryPtr shape_;
  std::optional<std::string> failure_;
};

// The texts of one shape loop.
struct ShapeLoopFamily {
  const char* LogTitle;      // "Calculating Geometry on Polygons..."
  const char* RecordHeader;  // "Calculating Polygon Attributes..."
};

// Makes the measures of one slice of a batch (each slice of features gets its own object, so
// that per-feature state is never shared between threads).
using ShapeMeasuresFactory = std::function<std::unique_ptr<ShapeMeasures>()>;

// Runs the loop (see the head of this file) and returns its problems text. recordCount is set,
// before the first feature is read, to the number of records the run visits; when a failure
// ends the run, to the number of records whose new values the class keeps (the others keep
// their old values).
// Every request whose box has a row in the measure table of the run's case is resolved to its
// field positions before the first feature; a request without a row writes nothing, for an
// empty shape too. Per feature: the timed progress update (status bar, and the progress dialog
// frmVelProgressMeter when showProgressDialog, whose Stop ends the run before the record of
// that update is touched), a step of the status-bar progress bar, the measures and one store
// through the update cursor. The loop thread reads the features in batches and stores them;
// the MeasureWorkers threads read the shapes and compute the measures of the batch meanwhile,
// each slice of a batch with its own object from makeMeasures. The measures of one feature run
// inside an ErrorHandling::ReportCollector, so that the geodesic routines' reports (they
// report as top procedures) come back to the loop instead of opening an error dialog each.
// The problems text: nothing when nothing happened; otherwise, in this order, the stop line
// ("Exited Function Prematurely at Record <i>\par", with "Note:  " in front when a note
// follows), the empty-feature note and the failed-calculations note. No text is built for a
// feature unless it is empty or a measure fails.
std::string RunShapeLoop(const ShapeLoopFamily& family, const ShapeRun& run,
                         const GeometryOptions& options, const ProgressSinkFactory& progress,
                         const ResultFieldIndex& resultFieldIndex, std::int32_t& recordCount,
                         bool showProgressDialog, const ShapeMeasuresFactory& makeMeasures);

// The body of each of the four shape loops (CalcGeometryPoint and its siblings): an inner
// procedure named name that prepares the run for shapeType, builds the shape's measures
// (Measures constructed from the run and the options) and runs the loop.
template <class Measures>
std::string RunShapeProcedure(const char* name, platform::GeometryType shapeType,
                              const ShapeLoopFamily& family, GeometryOptions& options,
                              const ProgressSinkFactory& progress,
                              const ResultFieldIndex& resultFieldIndex, std::int32_t& recordCount,
                              bool showProgressDialog) {
  return ErrorHandling::RunProcedure({name, kCalcGeometryModule, ErrorHandling::Role::Inner}, [&] {
    const ShapeRun run = PrepareShapeRun(options, shapeType, resultFieldIndex);
    return RunShapeLoop(family, run, options, progress, resultFieldIndex, recordCount,
                        showProgressDialog, [&run, &options]() -> std::unique_ptr<ShapeMeasures> {
                          return std::make_unique<Measures>(run, options);
                        });
  });
}

// Whether a vertex of the shape (or the point itself) has a NaN or infinite X or Y: such a shape
// has no measure, and no format stores it (platform/geometry).
using platform::HasNonFiniteCoordinates;

// Puts NoValue into every field the requested measures of the case fill: for each request with a
// row in the case of shapeType and kind, its first field and, for a two-field measure, its
// second (names looked up in the index; a name missing there raises). Only the row buffer
// changes; the caller stores the feature. A failure is reported as an inner procedure.
void WriteNullValues(const std::vector<MeasureRequest>& requests, platform::GeometryType shapeType,
                     CoordinateSystemKind kind, platform::Feature& feature,
                     const ResultFieldIndex& resultFieldIndex);

}  // namespace quillon
