// The shared Calculate Geometry update loop: request resolution, the measure writer, the loop
// with its progress job and the problem notes, and WriteNullValues.
#include "quillon/calc_geometry/CalcGeometryLoop.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>
#include <vector>

#include "platform/carto/Layer.h"
#include "platform/core/Error.h"
#include "platform/geodatabase/SelectionSet.h"
#include "platform/spatialref/SpatialReference.h"
#include "quillon/calc_geometry/MeasureWorkers.h"
#include "quillon/geodesy/Angles.h"
#include "quillon/planetary/LatitudeConversion.h"
#include "quillon/report/ReportText.h"

namespace quillon {
namespace {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;
using MyGeometricOperations::NoValue;
using ReportText::kCrLf;

// The smallest batch of records stored between two flushes of the update cursor.
constexpr std::int32_t kMinimumFlushBatch = 10000;

constexpr const char* kEmptyFeatureNote =
    "\\b Empty Features Found:\\b0  These features have no geometry and were skipped in the "
    "analysis. \r\n"
    "\\b Note:\\b0  All field values for these records have been set to -9999.  Please be "
    "aware of this if you calculate statistics on the geometry fields...\\par\r\n"
    "zzzRunningProblems\r\n"
    "\\b ---------------------------------------------\\b0\\par\r\n";

constexpr const char* kFailedCalculationsHead =
    "\\b Failed Calculations:\\b0  These measures could not be calculated for these features, "
    "and their field values have been set to -9999.  Please be aware of this if you calculate "
    "statistics on the geometry fields...\\par\r\n";

// The position of a result field name; raises when the index does not hold it.
std::int32_t FieldPosition(const ResultFieldIndex& index, const std::string& name, int box) {
  const std::int32_t* position = index.Find(name);
  if (position == nullptr)
    platform::Raise(platform::ErrorNumber::InvalidArgument,
                    "The result field '" + name + "' of measure box " + std::to_string(box) +
                        " is not among the fields prepared for this run");
  return *position;
}

const char* ShapeNounOf(platform::GeometryType type) {
  switch (type) {
    case platform::GeometryType::Point:
      return "point";
    case platform::GeometryType::Multipoint:
      return "multipoint";
    case platform::GeometryType::Polyline:
      return "polyline";
    case platform::GeometryType::Polygon:
      return "polygon";
    default:
      return "unknown";
  }
}

}  // namespace

ShapeRun PrepareShapeRun(const GeometryOptions& options, platform::GeometryType shapeType,
                         const ResultFieldIndex& resultFieldIndex) {
  ShapeRun run;
  run.Layer = platform::RequireObject(options.Layer, "the feature layer of the geometry options");
  run.FeatureClass =
      platform::RequireObject(run.Layer->FeatureClass(), "the layer's feature class");
  run.ShapeType = run.FeatureClass->ShapeType();
  if (run.ShapeType != shapeType)
    platform::Raise(platform::ErrorNumber::InvalidArgument,
                    std::string("The layer's features are not ") + ShapeNounOf(shapeType) + "s");
  run.SpatialReference = run.FeatureClass->SpatialReference();
  run.Kind = ReturnCoordinateSystemKind(run.SpatialReference);
  for (const MeasureRequest& request : options.Requests) {
    const std::optional<GeometryMeasureRow> row =
        LookUpGeometryMeasure(shapeType, run.Kind, request.Box);
    if (!row) continue;
    ResolvedRequest resolved;
    resolved.Request = &request;
    resolved.Row = *row;
    resolved.FirstField = FieldPosition(resultFieldIndex, request.FirstField, request.Box);
    if (row->HasSecondField())
      resolved.SecondField = FieldPosition(resultFieldIndex, request.SecondField, request.Box);
    run.Requests.push_back(resolved);
  }
  return run;
}

// ---- MeasureWriter ---------------------------------------------------------------------------

void MeasureWriter::Put(const ResolvedRequest& request, double value) {
  if (!std::isfinite(value)) {
    Fail(request, "the value is not a finite number");
    return;
  }
  feature_->SetValue(request.FirstField, platform::Variant{value});
}

void MeasureWriter::PutPair(const ResolvedRequest& request, double x, double y) {
  if (!std::isfinite(x) || !std::isfinite(y)) {
    Fail(request, "the coordinates are not finite numbers");
    return;
  }
  feature_->SetValue(request.FirstField, platform::Variant{x});
  if (request.SecondField >= 0) feature_->SetValue(request.SecondField, platform::Variant{y});
}

void MeasureWriter::PutCount(const ResolvedRequest& request, std::int32_t count) {
  feature_->SetValue(request.FirstField, platform::Variant{count});
}

void MeasureWriter::Fail(const ResolvedRequest& request, std::string_view reason) {
  feature_->SetValue(request.FirstField, platform::Variant{NoValue});
  if (request.SecondField >= 0) feature_->SetValue(request.SecondField, platform::Variant{NoValue});
  failureLines_ += "  ** OID Value = " + std::to_string(feature_->OID()) + ":  " +
                   std::string(request.Row.Caption) + " (" + ReportText::EscapeRtf(reason) +
                   ")\\par" + kCrLf;
}

void MeasureWriter::NotStored(std::int32_t oid, std::string_view reason) {
  failureLines_ = "  ** OID Value = " + std::to_string(oid) +
                  ":  Not updated (the shape has NaN or infinite coordinates, which cannot be "
                  "stored back; the feature keeps its former values: " +
                  ReportText::EscapeRtf(reason) + ")\\par" + kCrLf;
}

// ---- the measuring frame ---------------------------------------------------------------------

namespace {

// Projects the shape itself into the geographic system and simplifies a polyline or polygon.
void ProjectAndSimplify(platform::Geometry& shape, const platform::SpatialReferencePtr& system) {
  platform::Project(shape, system);
  if (shape.Type() == platform::GeometryType::Polyline)
    static_cast<platform::Polyline&>(shape).Simplify();
  else if (shape.Type() == platform::GeometryType::Polygon)
    static_cast<platform::Polygon&>(shape).Simplify();
}

}  // namespace

platform::GeometryPtr SpheroidSetting::ToMeasuringFrame(const platform::GeometryPtr& shape) {
  if (projected) {
    platform::GeometryPtr copy = shape->Clone();
    ProjectAndSimplify(*copy, geographic);
    return copy;
  }
  if (planetocentric)
    return MyGeometricOperations::FeaturePlanetOCentricToPlanetOGraphic(shape, a, b, 0.0);
  return shape;
}

platform::GeometryPtr SpheroidSetting::TakeToMeasuringFrame(const platform::GeometryPtr& shape) {
  if (!projected) return ToMeasuringFrame(shape);
  ProjectAndSimplify(*shape, geographic);
  return shape;
}

platform::GeometryPtr SpheroidSetting::ToLayerCoordinates(
    const std::shared_ptr<platform::Point>& point) {
  if (projected) {
    point->SetSpatialReference(geographic);
    platform::Project(*point, projected);
    return point;
  }
  if (planetocentric)
    return MyGeometricOperations::FeaturePlanetOGraphicToPlanetOCentric(point, a, b, 0.0);
  return point;
}

const std::optional<std::string>& MeasuringFrameShape::Make(
    SpheroidSetting& spheroid, const platform::GeometryPtr& shape,
    const ErrorHandling::ReportCollector& collector) {
  if (made_) return failure_;
  made_ = true;
  failure_ = Attempt(collector, [&] { shape_ = spheroid.ToMeasuringFrame(shape); });
  if (!failure_ && !shape_) failure_ = noShapeReason_;
  return failure_;
}

// ---- the loop --------------------------------------------------------------------------------

namespace {

// One feature read ahead of its turn: its shape and measures computed by a worker, or what
// ended the computation.
struct PendingFeature {
  platform::FeaturePtr feature;
  bool empty = false;
  MeasureWriter writer;        // the feature's values are in its row; its failure lines here
  std::exception_ptr failure;  // a failure that ends the run when the feature's turn comes
};

// Computes the feature's measures into its row: straight from its stored coordinates where the
// measures can, else from its shape (a copy of its own, released here, on the thread that made
// it).
void MeasureFeature(ShapeMeasures& measures, PendingFeature& pending) {
  try {
    pending.writer.StartFeature(*pending.feature);
    ErrorHandling::ReportCollector collector;
    if (measures.MeasureStored(*pending.feature, pending.writer, collector)) return;
    const platform::GeometryPtr shape = pending.feature->ShapeCopy();
    pending.empty = !shape || shape->IsEmpty();
    if (pending.empty) return;
    measures.Measure(shape, pending.writer, collector);
  } catch (...) {
    pending.failure = std::current_exception();
  }
}

}  // namespace

std::string RunShapeLoop(const ShapeLoopFamily& family, const ShapeRun& run,
                         const GeometryOptions& options, const ProgressSinkFactory& progress,
                         const ResultFieldIndex& resultFieldIndex, std::int32_t& recordCount,
                         bool showProgressDialog, const ShapeMeasuresFactory& makeMeasures) {
  // The cursor and the count.
  platform::CursorPtr cursor;
  std::int32_t count = 0;
  if (options.AllRecords) {
    cursor = run.FeatureClass->Update(nullptr, false);
    count = run.FeatureClass->FeatureCount();
  } else {
    const auto selection =
        platform::RequireObject(run.Layer->SelectionSet(), "the layer's selection set");
    cursor = selection->Update(nullptr, false);
    count = selection->Count();
  }
  recordCount = count;
  // A failure that ends the run leaves recordCount at the number of records whose values the
  // class keeps (see `kept` below).
  std::int32_t stored = 0;
  struct StoredOnFailure {
    std::int32_t& recordCount;
    const std::int32_t& stored;
    int exceptions = std::uncaught_exceptions();
    ~StoredOnFailure() {
      if (std::uncaught_exceptions() > exceptions) recordCount = stored;
    }
  } const storedOnFailure{recordCount, stored};

  // The progress sink: the status bar and, when asked for, the progress dialog.
  const std::unique_ptr<ProgressSink> job =
      progress(ProgressTexts{"Calculating Geometry on " + run.Layer->Name(), family.LogTitle,
                             family.RecordHeader},
               count, showProgressDialog, ProgressDialogKind::Meter);
  platform::RequireObject(job, "the progress sink");

  // The slices of a batch, each with measures of its own.
  const std::size_t slices = std::max<std::size_t>(1, MeasureThreadCount(options.MeasureThreads));
  std::vector<std::unique_ptr<ShapeMeasures>> measures;
  for (std::size_t k = 0; k < slices; ++k) measures.push_back(makeMeasures());

  std::string oidList;
  std::string failureLines;
  bool stopped = false;

  // The features: while the workers measure one batch, this thread stores the batch before it
  // and, feature by feature, reads the one after it into the places it has stored.
  PreparedAhead<PendingFeature> features(
      slices, kFirstReadAheadBatch, kReadAheadBatch,
      [&cursor](PendingFeature& pending) {
        pending.feature = cursor->NextFeature();
        return pending.feature != nullptr;
      },
      [&measures](std::size_t slice, PendingFeature& pending) {
        MeasureFeature(*measures[slice], pending);
      });
  // The records stored by the cursor's last flush, which the class keeps whatever happens next.
  // A file-geodatabase class keeps nothing written since its last flush when a write fails
  // (platform/geodatabase Cursor.h), so the cursor is flushed in batches that grow with the
  // records stored (each flush copies the class once, so the total work stays linear), and a
  // failure flushes what it can before the count is given.
  std::int32_t kept = 0;
  bool flushing = false;
  try {
    while (PendingFeature* const pending = features.Next()) {
      if (!job->NextRecord()) {
        stopped = true;
        break;
      }
      job->StepProgressBar();
      if (pending->failure) std::rethrow_exception(pending->failure);
      platform::Feature& feature = *pending->feature;
      if (pending->empty) {
        oidList += "  ** OID Value = " + std::to_string(feature.OID()) + "\\par" + kCrLf;
        WriteNullValues(options.Requests, run.ShapeType, run.Kind, feature, resultFieldIndex);
      }
      try {
        cursor->UpdateFeature(feature);
        ++stored;
      } catch (const platform::Error& error) {
        // Only a shape with NaN or infinite coordinates is let off (the format cannot store
        // it back); it is read again here, on this rare path, rather than checked for each
        // feature.
        if (pending->empty || !HasNonFiniteCoordinates(*feature.ShapeCopy())) throw;
        pending->writer.NotStored(feature.OID(), error.Description());
      }
      failureLines += pending->writer.FailureLines();
      if (stored - kept >= std::max(kMinimumFlushBatch, kept)) {
        flushing = true;
        cursor->Flush();
        flushing = false;
        kept = stored;
      }
    }
  } catch (...) {
    if (!flushing) {
      try {
        cursor->Flush();
        kept = stored;
      } catch (const platform::Error&) {
        // Only the records of the last flush are kept; the failure in hand is the one reported.
      }
    }
    stored = kept;
    throw;
  }
  const bool emptyFound = !oidList.empty();
  // At the end or at a stop: the bar hidden, the dialog completed or left as it stands.
  job->Finish();

  // The problems text.
  const bool failures = !failureLines.empty();
  std::string problems;
  if (stopped) {
    problems = std::string(emptyFound || failures ? "Note:  " : "") +
               "Exited Function Prematurely at Record " + std::to_string(job->RecordNumber()) +
               "\\par" + kCrLf;
  }
  if (emptyFound)
    problems +=
        ReportText::FillTemplate(kEmptyFeatureNote, {{ReportText::kRunningProblems, oidList}});
  if (failures)
    problems += std::string(kFailedCalculationsHead) + failureLines + kCrLf +
                ReportText::kClosingRule + kCrLf;
  return problems;
}

void WriteNullValues(const std::vector<MeasureRequest>& requests, platform::GeometryType shapeType,
                     CoordinateSystemKind kind, platform::Feature& feature,
                     const ResultFieldIndex& resultFieldIndex) {
  RunProcedure({"WriteNullValues", kCalcGeometryModule, Role::Inner}, [&] {
    for (const MeasureRequest& request : requests) {
      const std::optional<GeometryMeasureRow> row =
          LookUpGeometryMeasure(shapeType, kind, request.Box);
      if (!row) continue;
      feature.SetValue(FieldPosition(resultFieldIndex, request.FirstField, request.Box),
                       platform::Variant{NoValue});
      if (row->HasSecondField())
        feature.SetValue(FieldPosition(resultFieldIndex, request.SecondField, request.Box),
                         platform::Variant{NoValue});
    }
  });
}

}  // namespace quillon
