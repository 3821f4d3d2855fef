// The conversion frame: checks, fields, output creation, the record loop, flushing and the
// three reports (see ConversionFrame.h).
#include "quillon/conversion/ConversionFrame.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

#include "platform/carto/Layer.h"
#include "platform/carto/Map.h"
#include "platform/carto/MapDocument.h"
#include "platform/core/Error.h"
#include "platform/core/Utf8.h"
#include "platform/framework/Application.h"
#include "quillon/calc_geometry/CalcGeometryLoop.h"
#include "quillon/calc_geometry/MeasureWorkers.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/geodesy/Angles.h"
#include "quillon/output_datasets/MyGeneralOperations_Create.h"
#include "quillon/output_datasets/OutputKind.h"
#include "quillon/output_datasets/OutputLayer.h"
#include "quillon/progress/ProgressTime.h"
#include "quillon/report/ReportText.h"
#include "quillon/util/MyGeneralOperations_Names.h"
#include "quillon/util/MyGeneralOperations_Time.h"
#include "quillon/util/aml_func_mod.h"

namespace quillon {

namespace rt = ReportText;
using rt::kCrLf;

namespace {

constexpr std::int32_t kShapefileTextWidth = 254;

// name, or name_2, name_3, ... : the first that the input class has no field of.
std::string UniqueAgainst(const platform::FeatureClass& input, const std::string& name) {
  std::string candidate = name;
  for (std::int32_t k = 2; input.FindField(candidate) >= 0; ++k)
    candidate = name + "_" + std::to_string(k);
  return candidate;
}

// The length of text cut to at most limit bytes, at a UTF-8 character boundary.
std::size_t ByteCut(const std::string& text, std::size_t limit) {
  std::size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

std::string EmptyHeadingLine(const char* heading) {
  return std::string("\\b ") + heading +
         "\\b0  These features were skipped in the analysis...\\par";
}

constexpr const char* kShortenedHeading =
    "\\b Text Values Shortened:\\b0  These values were longer than their output field holds and "
    "were cut to fit...\\par";

// A record read ahead of its turn: its shape (a copy of its own), whether the engine converts it
// and the engine's work on it done, or what ended reading or preparing it. A record without a
// feature stands for a failure of the cursor, after the records read before it.
struct PendingRecord {
  platform::FeaturePtr feature;
  platform::GeometryPtr shape;
  bool usable = false;  // neither empty nor holding a NaN or infinite coordinate
  std::exception_ptr failure;
};

// The cursor's next record into pending (what it held before is dropped); false at the end. A
// failure of the cursor is kept in pending, to be raised at its turn, and sets failed, which
// ends the reading.
bool ReadRecord(platform::Cursor& cursor, PendingRecord& pending, bool& failed) {
  if (failed) return false;
  pending = PendingRecord{};
  try {
    pending.feature = cursor.NextFeature();
    return pending.feature != nullptr;
  } catch (...) {
    pending.failure = std::current_exception();
    failed = true;
    return true;
  }
}

// Reads and checks the record's shape and runs the engine's Ready on it; on any thread.
void PrepareRecord(const ConversionHooks& hooks, PendingRecord& pending) {
  if (!pending.feature) return;
  try {
    pending.shape = pending.feature->ShapeCopy();
    pending.usable = pending.shape && !pending.shape->IsEmpty() &&
                     !HasNonFiniteCoordinates(*pending.shape);
    if (pending.usable && hooks.Ready) hooks.Ready(pending.shape);
  } catch (...) {
    pending.failure = std::current_exception();
  }
}

}  // namespace

void SplitOutputPath(const std::string& outputPath, bool isFeatureDataset,
                     const std::string& featureDatasetName, std::string& folder,
                     std::string& name) {
  folder = outputPath;
  name.clear();
  if (!folder.empty() && folder.back() != '/') {
    folder = aml_func_mod::ReturnDir(outputPath);
    name = aml_func_mod::ReturnFilename(outputPath);
  }
  if (isFeatureDataset && !featureDatasetName.empty()) {
    const std::string datasetPart = "/" + featureDatasetName + "/";
    if (folder.size() > datasetPart.size() &&
        platform::EqualsIgnoreCase(folder.substr(folder.size() - datasetPart.size()), datasetPart))
      folder.resize(folder.size() - datasetPart.size() + 1);
  }
}

// ---- OutputWriter ----------------------------------------------------------------------------

void OutputWriter::Insert(const platform::GeometryPtr& shape, const double* values,
                          std::size_t count) {
  if (count > ownIndices_.size())
    platform::Raise(platform::ErrorNumber::InvalidArgument,
                    "More values than own fields for an output feature");
  if (written_ >= std::numeric_limits<std::int32_t>::max())
    platform::Raise(platform::ErrorNumber::Overflow,
                    "Overflow: more output features than a long Uniq_ID can number");
  buffer_->SetShape(shape);
  buffer_->SetValue(uniqueIdIndex_, platform::Variant{static_cast<std::int32_t>(written_ + 1)});
  for (std::size_t k = 0; k < count; ++k)
    buffer_->SetValue(ownIndices_[k], platform::Variant{values[k]});
  if (!carried_.empty()) {
    if (!valuesRead_) ReadValues();  // once per record, when its first feature is written
    // The buffer keeps its values from one insert to the next, so the record's carried values
    // are set once, for its first output feature, and serve the features after it.
    if (!valuesInBuffer_) {
      for (std::size_t k = 0; k < carried_.size(); ++k)
        buffer_->SetValue(carried_[k].output, values_[k]);
      valuesInBuffer_ = true;
    }
  }
  insert_->InsertFeature(*buffer_);
  ++written_;
  ++pending_;
}

void OutputWriter::ReadValues() {
  values_.clear();
  valuesInBuffer_ = false;
  for (const Carried& field : carried_) {
    if (record_ == nullptr) {
      values_.emplace_back();
      continue;
    }
    platform::Variant value = record_->Value(field.input);
    if (auto* text = std::get_if<std::string>(&value); text != nullptr && field.textLimit > 0) {
      const std::size_t limit = static_cast<std::size_t>(field.textLimit);
      const std::size_t length = field.bytes ? text->size() : platform::CodePointCount(*text);
      if (length > limit) {
        text->resize(field.bytes ? ByteCut(*text, limit) : platform::CodePointOffset(*text, limit));
        shortened_ += "  ** OID Value = " + std::to_string(record_->OID()) + ":  " +
                      rt::EscapeRtf(field.outputName) + "\\par" + kCrLf;
      }
    }
    values_.push_back(std::move(value));
  }
  valuesRead_ = true;
}

void OutputWriter::Write(const platform::GeometryPtr& shape,
                         std::initializer_list<double> ownValues) {
  for (double value : ownValues) platform::RequireFinite(value, "an output value");
  Insert(shape, ownValues.begin(), ownValues.size());
}

void OutputWriter::WritePoint(double x, double y) {
  platform::RequireFinite(x, "the output point's X");
  platform::RequireFinite(y, "the output point's Y");
  point_->PutCoords(x, y);
  const double values[] = {x, y};
  Insert(point_, values, 2);
}

void OutputWriter::WriteNoValue() {
  const std::vector<double> values(ownIndices_.size(), MyGeometricOperations::NoValue);
  Insert(nullptr, values.data(), values.size());
}

// ---- the run ---------------------------------------------------------------------------------

// The state of one run, so that every end (completion, Stop, failure) sees what was made.
class ConversionRun {
 public:
  ConversionRun(const ConversionProfile& profile, const ConversionRequest& request,
                const std::shared_ptr<platform::Application>& application,
                const ProgressSinkFactory& progress, const ConversionHooks& hooks)
      : profile_(profile),
        request_(request),
        application_(application),
        progress_(progress),
        hooks_(hooks) {}

  ConversionResult Run() {
    try {
      return Body();
    } catch (...) {
      return Failed(platform::CurrentExceptionAsError());
    }
  }

 private:
  ConversionResult Body();
  ConversionResult Failed(const platform::Error& error);
  // Flushes the rows inserted so far and ends the insert cursor; the class's feature count.
  std::int32_t CommitAndCount();
  std::string ProblemReport() const;

  const ConversionProfile& profile_;
  const ConversionRequest& request_;
  const std::shared_ptr<platform::Application>& application_;
  const ProgressSinkFactory& progress_;
  const ConversionHooks& hooks_;

  std::int32_t record_ = 0;  // records fetched so far
  platform::FeatureClassPtr output_;
  std::optional<ConversionOutput> created_;
  OutputWriter writer_;
  std::string listed_;  // problem items of the skipped records
};

std::int32_t ConversionRun::CommitAndCount() {
  if (writer_.insert_) {
    writer_.insert_->Flush();
    writer_.insert_.reset();
  }
  writer_.buffer_.reset();
  return output_->FeatureCount();
}

std::string ConversionRun::ProblemReport() const {
  std::string report = rt::ProblemReport(EmptyHeadingLine(profile_.EmptyHeading), listed_);
  if (!writer_.shortened_.empty())
    report += rt::ProblemReport(kShortenedHeading, writer_.shortened_);
  return report;
}

ConversionResult ConversionRun::Body() {
  const auto& app = platform::RequireObject(application_, "the application");
  const auto document = platform::RequireObject(app->Document(), "the map document");
  const auto& layer = platform::RequireObject(request_.Layer, "the input layer");
  const auto input = platform::RequireObject(layer->FeatureClass(), "the input layer's class");
  const platform::GeometryType shapeType = input->ShapeType();
  if (std::find(profile_.AcceptedInput.begin(), profile_.AcceptedInput.end(), shapeType) ==
      profile_.AcceptedInput.end())
    platform::Raise(platform::ErrorNumber::InvalidArgument,
                    "The features of layer '" + layer->Name() +
                        "' are of a shape type this conversion does not take (type " +
                        std::to_string(static_cast<int>(shapeType)) + ")");

  // The record count and the progress job.
  std::shared_ptr<platform::SelectionSet> selection;
  std::int32_t count = 0;
  if (request_.DoAllRecords) {
    count = input->FeatureCount();
  } else {
    selection = platform::RequireObject(layer->SelectionSet(), "the layer's selection set");
    count = selection->Count();
  }
  const std::unique_ptr<ProgressSink> job = progress_(
      ProgressTexts{profile_.StatusText + layer->Name(), profile_.ActivityText,
                    profile_.ActivityText},
      count, request_.ShowProgress && profile_.ProgressDialog, ProgressDialogKind::Percent);
  platform::RequireObject(job, "the progress sink");
  app->StatusBar().SetProgressPosition(1);
  const ProgressTimePoint beginTime = app->Services().Now();

  // The engine's own check.
  ConversionSetup setup{input->SpatialReference(), input->Extent(), profile_.OutputType,
                        profile_.OwnFields};
  if (hooks_.Prepare) {
    if (std::optional<std::string> refusal = hooks_.Prepare(*input, setup))
      return ConversionResult{std::move(*refusal), std::nullopt};
  }

  // Own fields, made unique against the input class.
  const auto outputKind = static_cast<std::int32_t>(OutputKindOfText(request_.DirectoryType));
  std::vector<platform::Field> fields;
  std::vector<std::string> fieldNames;
  platform::Field uniqueId(UniqueAgainst(*input, "Uniq_ID"), platform::FieldType::Integer);
  uniqueId.SetLength(8);
  uniqueId.SetPrecision(0);
  fields.push_back(uniqueId);
  for (const std::string& base : setup.OwnFields) {
    platform::Field field(UniqueAgainst(*input, base), platform::FieldType::Double);
    field.SetPrecision(16);
    field.SetScale(8);
    fields.push_back(std::move(field));
  }
  for (const platform::Field& field : fields) fieldNames.push_back(field.Name());
  const std::size_t ownCount = fields.size();

  // Carried fields: clones under dBASE-safe names unique in the output so far.
  std::vector<std::string> carriedInputNames;
  for (const platform::Field& source : request_.Fields) {
    platform::Field clone = source;
    std::string name = source.Name();
    clone.SetName(MyGeneralOperations::ReturnDBASEFieldName(name, fieldNames));
    if (clone.Name().empty())
      platform::Raise(platform::ErrorNumber::InvalidArgument,
                      "No valid output name for the field '" + source.Name() + "'");
    if (outputKind == 1 && clone.Type() == platform::FieldType::String &&
        clone.Length() > kShapefileTextWidth)
      clone.SetLength(kShapefileTextWidth);
    fieldNames.push_back(clone.Name());
    fields.push_back(std::move(clone));
    carriedInputNames.push_back(source.Name());
  }

  // The output: the caller's location (a feature dataset's class named below its geodatabase).
  // A path without a name (empty, or ending in "/") leaves the choice to the save dialog.
  std::string folder;
  std::string name;
  SplitOutputPath(request_.OutputPath, request_.IsFeatureDataset, request_.FeatureDatasetName,
                  folder, name);
  platform::GeometryType outputType = setup.OutputType;
  const MyGeneralOperations::ProtectedInputs protectedInputs{input};
  output_ = MyGeneralOperations::CreateGeneralFeatureClass(
      app->Services(), protectedInputs, outputType, setup.SpatialReference, folder, name,
      outputKind, &fields, profile_.SavePrompt, request_.IsFeatureDataset,
      request_.FeatureDatasetName, false, &setup.Extent, count);
  if (!output_)
    platform::Raise(platform::ErrorNumber::ObjectNotSet,
                    "No output feature class was created, so nothing was converted");
  created_ = CreatedOutput(*output_);

  // The buffer, the insert cursor and the field positions.
  writer_.buffer_ = output_->CreateFeatureBuffer();
  writer_.insert_ = output_->Insert(true);
  const auto outputPosition = [this](const std::string& fieldName) {
    const std::int32_t position = output_->FindField(fieldName);
    if (position < 0)
      platform::Raise(platform::ErrorNumber::InvalidArgument,
                      "The output has no field '" + fieldName + "'");
    return position;
  };
  writer_.uniqueIdIndex_ = outputPosition(fieldNames[0]);
  for (std::size_t k = 1; k < ownCount; ++k)
    writer_.ownIndices_.push_back(outputPosition(fieldNames[k]));
  const bool shapefile = created_->DirectoryType == std::string("Shapefile");
  for (std::size_t k = 0; k < carriedInputNames.size(); ++k) {
    const std::int32_t inputPosition = input->FindField(carriedInputNames[k]);
    if (inputPosition < 0)
      platform::Raise(platform::ErrorNumber::InvalidArgument,
                      "The field '" + carriedInputNames[k] + "' is not in the input class");
    const std::string& outputName = fieldNames[ownCount + k];
    const std::int32_t position = outputPosition(outputName);
    const platform::Field& field = output_->Fields().Field(position);
    std::int32_t limit = 0;
    if (field.Type() == platform::FieldType::String) {
      limit = field.Length();
      if (shapefile && (limit <= 0 || limit > kShapefileTextWidth)) limit = kShapefileTextWidth;
    }
    writer_.carried_.push_back({inputPosition, position, limit, shapefile, outputName});
  }

  // The records. For an engine with work to do ahead (ConversionHooks::Ready), the workers
  // read and check the shapes of one batch and do that work on them while this thread converts
  // and writes the batch before. Without it there is nothing for the workers to gain against
  // what holding thousands of records costs, so this thread reads, prepares and converts one
  // record after the other through a recycling cursor.
  const bool ahead = static_cast<bool>(hooks_.Ready);
  const platform::CursorPtr cursor =
      selection ? selection->Search(nullptr, !ahead) : input->Search(nullptr, !ahead);
  bool readFailed = false;
  const auto read = [&cursor, &readFailed](PendingRecord& pending) {
    return ReadRecord(*cursor, pending, readFailed);
  };
  std::int64_t committed = 0;
  // One record's turn; false when a Stop ends the run before it.
  const auto turn = [&](PendingRecord& pending) {
    if (!pending.feature) std::rethrow_exception(pending.failure);  // the cursor failed
    ++record_;
    if (!job->NextRecord()) return false;
    job->StepProgressBar();
    if (pending.failure) std::rethrow_exception(pending.failure);
    writer_.record_ = pending.feature.get();
    if (!profile_.CarryFirstRecord)
      writer_.valuesRead_ = false;
    else if (record_ == 1)
      writer_.ReadValues();
    const bool defined = pending.usable && hooks_.Convert(pending.shape, writer_);
    if (!defined) listed_ += rt::ProblemItem(pending.feature->OID()) + kCrLf;
    if (writer_.pending_ >= std::max(kMinimumFlushBatch, committed)) {
      writer_.insert_->Flush();
      committed += writer_.pending_;
      writer_.pending_ = 0;
    }
    return true;
  };
  bool stopped = false;
  if (ahead) {
    PreparedAhead<PendingRecord> records(
        MeasureThreadCount(0), kFirstReadAheadBatch, kReadAheadBatch, read,
        [this](std::size_t, PendingRecord& pending) { PrepareRecord(hooks_, pending); });
    while (PendingRecord* const pending = records.Next()) {
      if (!turn(*pending)) {
        stopped = true;
        break;
      }
    }
  } else {
    PendingRecord pending;
    while (read(pending)) {
      PrepareRecord(hooks_, pending);
      if (!turn(pending)) {
        stopped = true;
        break;
      }
    }
  }
  writer_.record_ = nullptr;

  const std::string outputPath = created_->FullPath();
  if (stopped) {
    CommitAndCount();
    job->Finish();
    return ConversionResult{
        rt::CancellationReport(job->RecordNumber(), outputPath, ProblemReport()), created_};
  }

  // Completion.
  if (hooks_.Finish) hooks_.Finish(writer_);
  const std::int32_t written = CommitAndCount();
  AddOutputLayer(*document, std::make_shared<platform::FeatureLayer>(output_, created_->Name));
  app->StatusBar().SetProgressPosition(1);
  job->Finish();
  document->ActiveView().PartialRefresh(platform::ViewDrawPhase::Geography, nullptr, nullptr);

  const std::string scope = request_.DoAllRecords ? profile_.ScopeAll : profile_.ScopeSelected;
  std::string report = rt::FillTemplate(
      rt::StandardReportTemplate(rt::SuccessTitle(profile_.Title)),
      {{rt::kProbReport, ProblemReport()},
       {rt::kFieldReport, rt::FieldReport(carriedInputNames)},
       {rt::kFClass, rt::EscapeRtf(layer->Name())},
       {rt::kSpRef, rt::SpatialReferenceText(setup.SpatialReference->Name())},
       {rt::kDoAll, scope + std::to_string(count) + ")"},
       {rt::kFilename, rt::EscapeRtf(outputPath)},
       {rt::kNumRecs, "Contains " + std::to_string(written) + profile_.CountNoun},
       {rt::kTimeSpent,
        MyGeneralOperations::ReturnTimeElapsedRTF(beginTime, app->Services().Now(), 8)}});
  return ConversionResult{std::move(report), created_};
}

ConversionResult ConversionRun::Failed(const platform::Error& error) {
  // What the failed run leaves: the rows inserted before the failure, flushed.
  std::string outputRtf;
  if (output_ && created_)
    outputRtf = rt::PartialOutputText(
        created_->FullPath(), profile_.CountNoun, [this] { return CommitAndCount(); },
        [this] { return output_->FeatureCount(); });
  // The failing line, when the failure was raised in the conversion's own code.
  std::int32_t line = 0;
  if (!error.InChain() && error.File().find("quillon/conversion/") != std::string::npos)
    line = static_cast<std::int32_t>(error.Line());
  const std::string reason =
      ErrorHandling::CollectedReport{{}, error.Number(), error.Description()}.Reason();
  std::string report = rt::FailureReport(profile_.Title, kConversionModule, profile_.EngineName,
                                         line, error.Number(), reason, record_, outputRtf);
  ErrorHandling::ReportError(true,
                             std::string(profile_.EngineName) + " " + kConversionModule + " " +
                                 ErrorHandling::ErrorLineText(line),
                             error);
  return ConversionResult{std::move(report), created_};
}

platform::Polygon& RepairedPolygon(const platform::GeometryPtr& shape) {
  auto& polygon = static_cast<platform::Polygon&>(*shape);
  polygon.Simplify();
  return polygon;
}

ConversionResult RunConversion(const ConversionProfile& profile, const ConversionRequest& request,
                               const std::shared_ptr<platform::Application>& application,
                               const ProgressSinkFactory& progress, const ConversionHooks& hooks) {
  try {
    return ConversionRun(profile, request, application, progress, hooks).Run();
  } catch (...) {  // the error dialog itself failed: the report still goes back
    return ConversionResult{rt::FailureReport(profile.Title, kConversionModule, profile.EngineName,
                                              0, platform::CurrentExceptionAsError().Number(),
                                              platform::CurrentExceptionAsError().Description(), 0),
                            std::nullopt};
  }
}

}  // namespace quillon
