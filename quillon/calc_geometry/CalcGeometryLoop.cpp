// The shared Calculate Geometry update loop: request resolution, the measure writer, the loop
// with its progress job and the problem notes, and WriteNullValues.
#include "quillon/calc_geometry/CalcGeometryLoop.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/carto/Layer.h"
#include "platform/core/Error.h"
#include "platform/geodatabase/SelectionSet.h"
#include "quillon/geodesy/Angles.h"
#include "quillon/ui_support/Progress.h"
#include "quillon/ui_support/ReportText.h"

namespace quillon {
namespace {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;
using MyGeometricOperations::NoValue;
using ReportText::kCrLf;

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
    case platform::GeometryType::Point: return "point";
    case platform::GeometryType::Multipoint: return "multipoint";
    case platform::GeometryType::Polyline: return "polyline";
    case platform::GeometryType::Polygon: return "polygon";
    default: return "unknown";
  }
}

}  // namespace

ShapeRun PrepareShapeRun(const GeometryOptions& options, platform::GeometryType shapeType,
                         const ResultFieldIndex& resultFieldIndex) {
  ShapeRun run;
  run.Layer = platform::RequireObject(options.Layer, "the feature layer of the geometry options");
  run.FeatureClass = platform::RequireObject(run.Layer->FeatureClass(), "the layer's feature class");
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

void MeasureWriter::NotStored(std::size_t mark, std::int32_t oid, std::string_view reason) {
  failureLines_.resize(std::min(mark, failureLines_.size()));
  failureLines_ += "  ** OID Value = " + std::to_string(oid) +
                   ":  Not updated (the shape has NaN or infinite coordinates, which cannot be "
                   "stored back; the feature keeps its former values: " +
                   ReportText::EscapeRtf(reason) + ")\\par" + kCrLf;
}

// ---- the loop --------------------------------------------------------------------------------

namespace {

bool Finite(const platform::Coordinate& c) { return std::isfinite(c.X) && std::isfinite(c.Y); }

// Whether a vertex of the shape (or the point itself) has a NaN or infinite X or Y.
bool HasNonFiniteCoordinates(const platform::Geometry& shape) {
  switch (shape.Type()) {
    case platform::GeometryType::Point:
      return !Finite(static_cast<const platform::Point&>(shape).Coords());
    case platform::GeometryType::Multipoint:
      for (const platform::Coordinate& c : static_cast<const platform::Multipoint&>(shape).Coordinates())
        if (!Finite(c)) return true;
      return false;
    case platform::GeometryType::Polyline:
    case platform::GeometryType::Polygon: {
      const auto& curve = static_cast<const platform::Polycurve&>(shape);
      for (std::int32_t i = 0; i < curve.PointCount(); ++i)
        if (!Finite(curve.PointAt(i))) return true;
      return false;
    }
    default:
      return false;
  }
}

}  // namespace

std::string RunShapeLoop(const ShapeLoopFamily& family, const ShapeRun& run,
                         const GeometryOptions& options,
                         const std::shared_ptr<platform::Application>& application,
                         const ResultFieldIndex& resultFieldIndex, std::int32_t& recordCount,
                         bool showProgressDialog, ShapeMeasures& measures) {
  platform::RequireObject(application, "the application");
  // 2. The cursor and the count.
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

  // 3 to 5. The status bar and, when asked for, the progress dialog.
  ProgressJob job(application,
                  ProgressTexts{"Calculating Geometry on " + run.Layer->Name(), family.LogTitle,
                                family.RecordHeader},
                  count, showProgressDialog, ProgressDialogKind::Meter);

  std::string oidList;
  MeasureWriter writer;
  bool stopped = false;

  // 6 and 7. The features.
  while (platform::FeaturePtr feature = cursor->NextFeature()) {
    if (!job.NextRecord()) {
      stopped = true;
      break;
    }
    job.StepProgressBar();
    const platform::GeometryPtr shape = feature->Shape();
    const std::size_t oidMark = oidList.size();
    const std::size_t failureMark = writer.FailureLines().size();
    writer.StartFeature(*feature);
    if (!shape || shape->IsEmpty()) {
      oidList += "  ** OID Value = " + std::to_string(feature->OID()) + "\\par" + kCrLf;
      WriteNullValues(options.Requests, run.ShapeType, run.Kind, *feature, resultFieldIndex);
    } else {
      ErrorHandling::ReportCollector collector;
      measures.Measure(shape, writer, collector);
    }
    try {
      cursor->UpdateFeature(*feature);
    } catch (const platform::Error& error) {
      if (!shape || !HasNonFiniteCoordinates(*shape)) throw;
      oidList.resize(oidMark);
      writer.NotStored(failureMark, feature->OID(), error.Description());
    }
  }
  const bool emptyFound = !oidList.empty();
  // 8 and 9 (or the end of a stop): the bar hidden, the dialog completed or left as it stands.
  job.Finish();

  // 10 and C. The problems text.
  const bool failures = !writer.FailureLines().empty();
  std::string problems;
  if (stopped) {
    problems = std::string(emptyFound || failures ? "Note:  " : "") +
               "Exited Function Prematurely at Record " + std::to_string(job.RecordNumber()) +
               "\\par" + kCrLf;
  }
  if (emptyFound)
    problems += ReportText::FillTemplate(kEmptyFeatureNote, {{ReportText::kRunningProblems, oidList}});
  if (failures)
    problems += std::string(kFailedCalculationsHead) + writer.FailureLines() + kCrLf +
                ReportText::kClosingRule + kCrLf;
  return problems;
}

void WriteNullValues(const std::vector<MeasureRequest>& requests, platform::GeometryType shapeType,
                     CoordinateSystemKind kind, platform::Feature& feature,
                     const ResultFieldIndex& resultFieldIndex) {
  RunProcedure({"WriteNullValues", kCalcGeometryModule, Role::Inner}, [&] {
    for (const MeasureRequest& request : requests) {
      const std::optional<GeometryMeasureRow> row = LookUpGeometryMeasure(shapeType, kind, request.Box);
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
