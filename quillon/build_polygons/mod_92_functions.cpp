// The polygon builder (see mod_92_functions.h).
#include "quillon/build_polygons/mod_92_functions.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <utility>

#include "platform/carto/Map.h"
#include "platform/carto/MapDocument.h"
#include "platform/core/Error.h"
#include "platform/framework/Application.h"
#include "platform/geodatabase/SelectionSet.h"
#include "platform/geometry/TopologicalOperations.h"
#include "platform/spatialref/SpatialReference.h"
#include "quillon/build_polygons/LabelPointTransfer.h"
#include "quillon/calc_geometry/CalcGeometryLoop.h"
#include "quillon/calc_geometry/MeasureWorkers.h"
#include "quillon/conversion/ConversionFrame.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/output_datasets/MyGeneralOperations_Create.h"
#include "quillon/output_datasets/OutputKind.h"
#include "quillon/output_datasets/OutputLayer.h"
#include "quillon/progress/ProgressTime.h"
#include "quillon/report/ReportText.h"
#include "quillon/util/MyGeneralOperations_Time.h"
#include "quillon/util/NumberText.h"
#include "quillon/util/aml_func_mod.h"

namespace quillon {

namespace rt = ReportText;
using rt::kCrLf;

namespace {

// This prompt is passed to CreateGeneralFeatureClass when the class is created.
constexpr const char* kSavePrompt = "Specify New Polygon Feature Class Name:";

// "base", or "base_2", "base_3", ...: the first that no carried field bears exactly.
std::string OwnFieldName(const std::string& base, const std::vector<platform::Field>* carried) {
  // When carried is null, the base name comes back unchanged. Example: if carried holds "Area" and
  // "Area_2", the loop tries "Area", then "Area_2", and returns "Area_3".
  std::string candidate = base;
  for (std::int32_t k = 2; FieldNameExists(candidate, carried); ++k)
    candidate = base + "_" + std::to_string(k);
  return candidate;
}

// Each template line gets a CRLF and kEnd closes the text. Run fills the rt:: placeholders through
// FillTemplate.
std::string ReportTemplate(const std::string& tolerance, const std::string& unit) {
  const std::vector<std::string> lines = {
      rt::kHeader,
      rt::TitleLine(rt::CompleteTitle("Build Polygons Function")),
      rt::kOpeningRule,
      rt::SectionHead("Input Parameters"),
      "  ** Input Polyline Feature Layer:  \\b zzzFClass\\b0\\par",
      rt::Item(rt::kDoAll),
      "  ** Cluster Tolerance: " + tolerance + " " + unit + "\\par" + rt::kSectionRule,
      rt::kLabelReport,
      rt::kSectionRule,
      rt::SectionHead("Output"),
      rt::Item(rt::kFilename),
      rt::Item(rt::kSpRef),
      rt::Item(rt::kNumRecs),
      rt::kClosingRule,
      std::string(rt::kProbReport) + rt::kTimeLine,
  };
  std::string text;
  for (const std::string& line : lines) text += line + kCrLf;
  return text + rt::kEnd;
}

// Runs task(0) to task(count - 1) on the measure workers, shared out in four slices per worker
// (slice s takes s, s + slices, ...), and returns when all have run. Each index is worked alone,
// so what the tasks make is what one thread would make.
void OnWorkers(std::size_t count, const std::function<void(std::size_t)>& task) {
  MeasureWorkers& workers = MeasureWorkers::Instance();
  // The slice count is four times the worker count, and at least 4. With 2 threads there are 8
  // slices, and for count 20 slice 0 runs tasks 0, 8 and 16.
  const std::size_t slices = std::max<std::size_t>(1, MeasureThreadCount(0)) * 4;
  workers.Start(slices, [&](std::size_t slice) {
    for (std::size_t k = slice; k < count; k += slices) task(k);
  });
  // Wait must return before this function does, because the worker lambda captures task and count
  // by reference.
  workers.Wait();
}

// Simplifies every polygon in place and returns their planar areas, on the measure workers.
// The first failure, in polygon order, is raised here on the calling thread.
std::vector<double> SimplifiedAreas(const std::vector<std::shared_ptr<platform::Polygon>>& polygons) {
  // Both vectors are sized up front, so each task writes only its own index and needs no lock.
  std::vector<double> areas(polygons.size());
  std::vector<std::exception_ptr> failures(polygons.size());
  OnWorkers(polygons.size(), [&](std::size_t k) {
    try {
      polygons[k]->Simplify();
      areas[k] = polygons[k]->Area();
    } catch (...) {
      failures[k] = std::current_exception();
    }
  });
  // Failures are rethrown in polygon order; only the first is raised and any later ones are
  // dropped.
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
  return areas;
}

// The state of one build, so that a failure sees what was made.
class BuildRun {
 public:
  // The run holds references to the request, the application and the progress factory, so all
  // three must outlive it. velBuildPolygons keeps them alive by building and running the object in
  // one expression.
  BuildRun(const BuildPolygonsRequest& request,
           const std::shared_ptr<platform::Application>& application,
           const ProgressSinkFactory& progress)
      : request_(request), application_(application), progress_(progress) {}

  // Run, and after a failure that followed the creation of the class: what was written
  // flushed, and the failure raised on with the partial output named.
  BuildPolygonsResult Guarded();

 private:
  BuildPolygonsResult Run();

  const BuildPolygonsRequest& request_;
  const std::shared_ptr<platform::Application>& application_;
  const ProgressSinkFactory& progress_;
  // output_, created_ and insert_ are members so that Guarded can flush the insert cursor and name
  // the class after a failure.
  platform::FeatureClassPtr output_;
  std::optional<ConversionOutput> created_;
  platform::CursorPtr insert_;
};

BuildPolygonsResult BuildRun::Run() {
  const auto& app = platform::RequireObject(application_, "the application");
  const auto document = platform::RequireObject(app->Document(), "the map document");
  const auto& layer = platform::RequireObject(request_.PolylineLayer, "the polyline layer");
  const auto lines = platform::RequireObject(layer->FeatureClass(), "the polyline layer's class");
  const ProgressTimePoint beginTime = app->Services().Now();
  // This raises before anything is created, so Guarded passes the error on unchanged.
  if (lines->ShapeType() != platform::GeometryType::Polyline)
    platform::Raise(platform::ErrorNumber::InvalidArgument,
                    "The layer '" + layer->Name() + "' does not hold polylines");

  // The lines, in cursor order.
  std::shared_ptr<platform::SelectionSet> selection;
  std::int32_t count = 0;
  if (request_.DoAllRecords) {
    count = lines->FeatureCount();
  } else {
    selection = platform::RequireObject(layer->SelectionSet(), "the layer's selection set");
    count = selection->Count();
  }
  const std::unique_ptr<ProgressSink> job =
      progress_(ProgressTexts{"Building Polygons from " + layer->Name(), "Building Polygons",
                              "Building Polygons"},
                count, false, ProgressDialogKind::Percent);
  const platform::CursorPtr cursor =
      selection ? selection->Search(nullptr, true) : lines->Search(nullptr, true);
  std::vector<platform::GeometryPtr> shapes;
  std::string skipped;
  std::int32_t used = 0;
  // used counts every feature read, including those with a null or empty shape. Only shapes
  // holding a non-finite coordinate are listed by OID as skipped.
  while (const platform::FeaturePtr feature = cursor->NextFeature()) {
    ++used;
    platform::GeometryPtr shape = feature->ShapeCopy();
    if (shape && !shape->IsEmpty() && HasNonFiniteCoordinates(*shape)) {
      skipped += rt::ProblemItem(feature->OID()) + kCrLf;
      continue;
    }
    if (shape && !shape->IsEmpty()) shapes.push_back(std::move(shape));
  }
  if (used == 0 || shapes.empty())
    return {"No polylines available in '" + layer->Name() + "'!  Function cancelled...", {}};
  // !(x > 0) rejects zero and negative tolerances as well.
  if (!std::isfinite(request_.ClusterTolerance) || !(request_.ClusterTolerance > 0))
    return {"The cluster tolerance must be a number above 0!  Function cancelled...", {}};

  const platform::SpatialReferencePtr spatialReference = lines->SpatialReference();
  const std::string unit = ToleranceUnitText(spatialReference);

  // The output's place, made unique on disk.
  std::string folder;
  std::string name;
  SplitOutputPath(request_.OutputPath, request_.IsFeatureDataset, request_.FeatureDatasetName,
                  folder, name);
  if (!name.empty()) name = aml_func_mod::ReturnFilename(aml_func_mod::MakeUniqueFilename(folder + name));

  // The fields: the own two, then the carried label fields.
  std::unique_ptr<LabelPointTransfer> transfer;
  if (request_.TransferLabels)
    transfer = std::make_unique<LabelPointTransfer>(request_.LabelLayer,
                                                    request_.UseAllLabelPoints,
                                                    request_.UseFirstLabelPoint,
                                                    request_.LabelFields, spatialReference);
  // The own field names avoid the label field names only when a transfer runs. Plan then renames
  // the label copies against the own names.
  const std::vector<platform::Field>* carried =
      request_.TransferLabels ? &request_.LabelFields : nullptr;
  // The own fields come first, so the label copies are the ones renamed on a clash.
  platform::Field uniqueId(OwnFieldName("Uniq_ID", carried), platform::FieldType::Integer);
  uniqueId.SetLength(8);
  uniqueId.SetPrecision(0);
  platform::Field area(OwnFieldName("Area", carried), platform::FieldType::Double);
  area.SetPrecision(16);
  area.SetScale(8);
  std::vector<platform::Field> fields = {uniqueId, area};
  std::vector<std::string> names = {uniqueId.Name(), area.Name()};
  if (transfer) transfer->Plan(fields, names);

  // The class.
  platform::GeometryType polygonType = platform::GeometryType::Polygon;
  const platform::Envelope extent = lines->Extent();
  output_ = MyGeneralOperations::CreateGeneralFeatureClass(
      app->Services(), MyGeneralOperations::ProtectedInputs{lines}, polygonType, spatialReference,
      folder, name, static_cast<std::int32_t>(OutputKindOfText(request_.DirectoryType)), &fields,
      kSavePrompt, request_.IsFeatureDataset, request_.FeatureDatasetName, false, &extent, count);
  // A null class ends the run with a message and no exception.
  if (!output_) return {"No output feature class was created; nothing was built.", {}};
  // From here on, a failure is raised with the partial output named.
  created_ = CreatedOutput(*output_);
  // Bind runs only after the class exists, because it looks up the planned names in it.
  if (transfer) transfer->Bind(*output_);
  const std::int32_t idIndex = output_->FindField(uniqueId.Name());
  const std::int32_t areaIndex = output_->FindField(area.Name());
  if (idIndex < 0 || areaIndex < 0)
    platform::Raise(platform::ErrorNumber::InvalidArgument, "The new class lacks its own fields");

  // The polygons, one feature each.
  const auto polygons = ConstructPolygonsFromLines(std::move(shapes), request_.ClusterTolerance);
  if (polygons.empty())
    return {"No polygons were created from '" + layer->Name() +
                "'!  Possibly no polylines intersected in such a way as to create a bounded "
                "region.  Function cancelled...",
            {}};
  // A failure here comes after created_ is set, so Guarded reports the class even though nothing
  // was inserted yet.
  const std::vector<double> areas = SimplifiedAreas(polygons);
  const platform::FeaturePtr buffer = output_->CreateFeatureBuffer();
  insert_ = output_->Insert(true);
  std::string missing;
  std::int32_t written = 0;
  for (std::size_t k = 0; k < polygons.size(); ++k) {
    const auto& polygon = polygons[k];
    job->NextRecord();
    buffer->SetShape(polygon);
    // Uniq_ID runs from 1 to n in polygon order.
    buffer->SetValue(idIndex, platform::Variant{written + 1});
    // RequireFinite raises on a non-finite area instead of writing it.
    buffer->SetValue(areaIndex, platform::Variant{platform::RequireFinite(areas[k], "an area")});
    // Without a transfer every polygon counts as labelled.
    const bool labelled = !transfer || transfer->Transfer(*polygon, *buffer);
    // The buffer is reused for every polygon, so an unlabelled one would otherwise keep the
    // previous polygon's values.
    if (!labelled) transfer->ClearValues(*buffer);  // never a neighbour's values
    const std::int32_t oid = insert_->InsertFeature(*buffer);
    // The missing list uses the OID that the insert returned.
    if (!labelled) missing += rt::ProblemItem(oid) + kCrLf;
    ++written;
  }
  // The cursor is reset right after flushing, so Guarded never flushes it a second time.
  insert_->Flush();
  insert_.reset();
  job->Finish();

  AddOutputLayer(*document, std::make_shared<platform::FeatureLayer>(output_, created_->Name));
  document->ActiveView().PartialRefresh(platform::ViewDrawPhase::Geography, nullptr, nullptr);

  std::string problems = rt::ProblemReport(
      "\\b Polylines Skipped:\\b0  These polylines hold a coordinate that is not a finite number "
      "and took no part...\\par",
      skipped);
  if (!missing.empty()) problems += LabelPointTransfer::MissingSection(missing);
  std::string report = rt::FillTemplate(
      ReportTemplate(ToleranceText(request_.ClusterTolerance, 15), rt::EscapeRtf(unit)),
      {{rt::kProbReport, problems},
       {rt::kLabelReport,
        transfer ? transfer->LabelSection() : LabelPointTransfer::NoTransferSection()},
       {rt::kFClass, rt::EscapeRtf(layer->Name())},
       {rt::kSpRef, rt::SpatialReferenceText(spatialReference ? spatialReference->Name() : "")},
       {rt::kDoAll, std::string(request_.DoAllRecords
                                    ? "Used all polylines to build polygons (n = "
                                    : "Used only selected polylines to build polygons (n = ") +
                        std::to_string(used) + ")"},
       {rt::kFilename, rt::EscapeRtf(created_->FullPath())},
       {rt::kNumRecs, "Contains " + std::to_string(output_->FeatureCount()) + " features"},
       {rt::kTimeSpent,
        MyGeneralOperations::ReturnTimeElapsedRTF(beginTime, app->Services().Now(), 8)}});
  return {std::move(report), created_};
}

BuildPolygonsResult BuildRun::Guarded() {
  try {
    return Run();
  } catch (...) {
    if (!created_) throw;
    // The error is captured before the nested try, so a flush failure cannot replace it.
    const platform::Error error = platform::CurrentExceptionAsError();
    std::string holds;
    try {
      if (insert_) insert_->Flush();
      insert_.reset();
      // The raised error keeps the original number, and this text is appended to its description
      // together with the output path.
      holds = "; it holds " + std::to_string(output_->FeatureCount()) + " features";
    } catch (const std::exception& flushError) {
      holds = "; its last features could not be saved: " + std::string(flushError.what());
    }
    platform::Raise(error.Number(), error.Description() + "  Partial output saved to " +
                                        created_->FullPath() + holds + ".");
  }
}

}  // namespace

// The comparison is exact and case-sensitive, and a null list holds no names.
bool FieldNameExists(const std::string& name, const std::vector<platform::Field>* fields) {
  if (fields == nullptr) return false;
  for (const platform::Field& field : *fields)
    if (field.Name() == name) return true;
  return false;
}

std::vector<std::shared_ptr<platform::Polygon>> ConstructPolygonsFromLines(
    std::vector<platform::GeometryPtr> lines, double clusterTolerance) {
  // OnWorkers is handed on, so the construction can share out its work on the measure workers.
  return platform::ConstructPolygonsFromGeometries(std::move(lines), clusterTolerance, OnWorkers);
}

std::string ToleranceText(double tolerance, int decimals) {
  std::string text = detail::FixedDecimalText(tolerance, decimals, false);
  // A text without a decimal point gets one appended, so "3" becomes "3.". Otherwise trailing
  // zeros are removed up to the point, so "0.500" becomes "0.5" and "3.000" becomes "3.".
  if (text.find('.') == std::string::npos) return text + ".";
  while (text.back() == '0') text.pop_back();
  return text;
}

std::string ToleranceUnitText(const platform::SpatialReferencePtr& spatialReference) {
  // Geographic systems are checked first, and a null or unknown reference gives "Unknown
  // Coordinates".
  if (spatialReference && spatialReference->IsGeographic()) return "Decimal Degrees";
  if (!spatialReference || spatialReference->IsUnknown()) return "Unknown Coordinates";
  return spatialReference->LinearUnitName();
}

BuildPolygonsResult velBuildPolygons(const BuildPolygonsRequest& request,
                                     const std::shared_ptr<platform::Application>& application,
                                     const ProgressSinkFactory& progress) {
  // BuildRun is constructed and run inside the lambda, so the references it keeps stay valid for
  // the whole run. Errors pass through RunProcedure under the name velBuildPolygons.
  return ErrorHandling::RunProcedure({"velBuildPolygons", kBuildModule, ErrorHandling::Role::Inner},
                                     [&] { return BuildRun(request, application, progress).Guarded(); });
}

}  // namespace quillon
