// The planetary copy engines: one run (PlanetaryRun) that the three engines share, each giving
// its report's parameter lines and its per-feature shape routine. See PlanetaryEngines.h.
#include "quillon/planetary/PlanetaryEngines.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "platform/carto/Layer.h"
#include "platform/carto/Map.h"
#include "platform/carto/MapDocument.h"
#include "platform/core/Error.h"
#include "platform/framework/Application.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/geodesy/SpheroidAxes.h"
#include "quillon/output_datasets/MyGeneralOperations_Create.h"
#include "quillon/output_datasets/MyGeneralOperations_Workspaces.h"
#include "quillon/output_datasets/OutputLayer.h"
#include "quillon/planetary/BoundaryWrap.h"
#include "quillon/planetary/LatitudeConversion.h"
#include "quillon/progress/ProgressTime.h"
#include "quillon/report/ReportText.h"
#include "quillon/util/MyGeneralOperations_Names.h"
#include "quillon/util/MyGeneralOperations_Numbers.h"
#include "quillon/util/MyGeneralOperations_Time.h"
#include "quillon/util/NumberText.h"

namespace quillon {

namespace rt = ReportText;
using platform::GeometryPtr;
using rt::kCrLf;

namespace {

// Rule line that opens both the problem section and the premature-exit note of a report.
constexpr const char* kDashes41 = "-----------------------------------------\\par";
// Rows inserted before the first flush; later flushes wait for as many rows as are committed
// (a file-geodatabase flush rewrites the class's indexes, so batches keep the work linear).
constexpr std::int64_t kFirstFlushBatch = 50000;

// What a shape routine gives for one feature.
struct ShapeOutcome {
  // Body hands this to SetShape as it stands, so a failed or skipped feature is still inserted,
  // with its attributes and an empty shape.
  GeometryPtr shape;     // what the buffer receives (nullptr: an empty shape of the class)
  // Appended to problems_ in the order features are read.
  std::string problem;   // the problem lines (RTF, each ending in "\par" CRLF), or empty
};

using ShapeRoutine = std::function<ShapeOutcome(const GeometryPtr& shape, std::int64_t oid)>;

// Stores into the output buffer, for a shape the routine would turn into the same bytes
// without a problem, what the shape routine would give, without building the geometry; false
// (nothing done) for every other shape, which the shape routine then takes.
using DirectShapeRoutine =
    std::function<bool(const platform::Feature& input, platform::Feature& buffer)>;

// The per-engine values of a run.
struct PlanetaryProfile {
  // Names the engine in the failure report and prefixes the error dialog's text.
  const char* EngineName;
  std::string Words;           // "OGraphic to OCentric Conversion" (the failure report's title)
  // Template splices these lines between the title and the "Output" section.
  std::string ParameterLines;  // report lines 3 to the line before "Output:" (RTF, CRLF-ended)
  std::string Title;           // "OGraphic to OCentric Conversion Complete:"
  ShapeRoutine Shape;
  // Tried first for every feature; when it stores nothing, the ordinary path through Shape runs
  // instead.
  DirectShapeRoutine Direct;  // may be empty
  // Raises to refuse the run's parameters before anything is made; may be empty.
  std::function<void()> Check;
};

// Decimal text of an object ID for the problem lines.
std::string OidText(std::int64_t oid) { return std::to_string(oid); }

// Runs routine with a collector: the reason of the first failure it reported, or nothing.
template <class Routine>
GeometryPtr Collecting(Routine&& routine, std::string& reason) {
  // Reports made while routine runs go to this collector, which lives for the whole call; only the
  // first report's reason is kept.
  ErrorHandling::ReportCollector collector;
  GeometryPtr result = routine();
  if (!collector.Empty()) reason = collector.Reports().front().Reason();
  // A null result with nothing reported still gets a reason, so the problem line never shows an
  // empty "()".
  if (!result && reason.empty()) reason = "no result";
  return result;
}

// The indented, RTF-escaped second line that follows a failure line.
std::string ReasonLine(const std::string& reason) {
  return "        (" + rt::EscapeRtf(reason) + ")\\par" + kCrLf;
}

// The wrap of one converted or shifted shape into the box; the shape unwrapped and a problem
// line when the wrap fails, an empty shape and a line when nothing is left.
ShapeOutcome WrapStep(const GeometryPtr& shape, std::int64_t oid, double west, double east,
                      double south, double north) {
  // Filled by Collecting when the wrap fails or reports.
  std::string reason;
  // The shape is the engine's own copy: wrapped in place where it lies in one tile.
  GeometryPtr wrapped = Collecting(
      [&] { return MyGeometricOperations::WrapOwnedToBoundary(shape, west, east, south, north); },
      reason);
  // On failure the shape goes out as it came in (converted or shifted but not wrapped), with a
  // failure line and its reason.
  if (!wrapped)
    return {shape, "  --> Failed to wrap feature at OID #" + OidText(oid) +
                       ".  Wrap function apparently crashed...\\par" + kCrLf + ReasonLine(reason)};
  // A wrap that leaves nothing is still written, as an empty shape, with a note.
  if (wrapped->IsEmpty())
    return {wrapped, "  --> Wrapped Feature at OID #" + OidText(oid) + " is empty...\\par" + kCrLf};
  return {wrapped, {}};
}

// One run of a copy engine: it creates the output class, copies every input feature with its shape
// put through the profile, and builds the RTF report. It keeps only references to its constructor
// arguments, so it must not outlive them; RunPlanetary builds it and runs it within one
// expression.
class PlanetaryRun {
 public:
  PlanetaryRun(const PlanetaryProfile& profile, const std::shared_ptr<platform::FeatureLayer>& layer,
               const OutputParameterBlock& block,
               const std::shared_ptr<platform::Application>& application,
               const ProgressSinkFactory& progress, bool showProgress)
      : profile_(profile),
        layer_(layer),
        block_(block),
        application_(application),
        progress_(progress),
        showProgress_(showProgress) {}

  // Anything Body raises becomes a failure report through Failed, so no exception leaves a run.
  PlanetaryResult Run() {
    try {
      return Body();
    } catch (...) {
      return Failed(platform::CurrentExceptionAsError());
    }
  }

 private:
  PlanetaryResult Body();
  PlanetaryResult Failed(const platform::Error& error);
  // The report skeleton with placeholders that Complete fills.
  std::string Template() const;
  // Fills the placeholders of report; count is the number of rows in the output class.
  std::string Complete(std::string report, std::int32_t count) const;
  std::string ProblemSection() const;
  // Flushes and releases the insert cursor, then counts the output's rows; a second call only
  // counts.
  std::int32_t CommitAndCount();

  // References, not copies: valid only while RunPlanetary's arguments live.
  const PlanetaryProfile& profile_;
  const std::shared_ptr<platform::FeatureLayer>& layer_;
  const OutputParameterBlock& block_;
  const std::shared_ptr<platform::Application>& application_;
  const ProgressSinkFactory& progress_;
  bool showProgress_;

  // Null until Body creates it, which is why Failed tests it before finishing.
  std::unique_ptr<ProgressSink> job_;
  ProgressTimePoint beginTime_{};
  // Records read so far, including the one at which the user stopped; it is shown in the
  // premature-exit note and the failure report.
  std::int32_t record_ = 0;
  // Null until the output class exists; Complete and Failed test it.
  platform::FeatureClassPtr output_;
  // Set as soon as the class exists and returned with every later result, failures included, so
  // the caller always learns of an output that was made.
  std::optional<ConversionOutput> created_;
  // The open insert cursor; reset by CommitAndCount once its rows are flushed.
  platform::CursorPtr insert_;
  // RTF problem lines gathered over the whole run.
  std::string problems_;
};

// The zzz markers are placeholders that Complete replaces through FillTemplate once the run is
// over.
std::string PlanetaryRun::Template() const {
  return std::string(rt::kHeader) + kCrLf + rt::TitleLine(profile_.Title) + kCrLf +
         profile_.ParameterLines + rt::kSectionRule + kCrLf + rt::SectionHead("Output") + kCrLf +
         "  ** Feature Class:  zzzFilename\\par" + kCrLf +
         "  ** Workspace:  zzzFileWorkspace\\par" + kCrLf + "  ** zzzNumRecs\\par" + kCrLf +
         rt::kClosingRule + kCrLf + "zzzProbReport" + rt::kTimeLine + kCrLf;
}

// Empty when no feature had a problem, so the section and its dash rule vanish from the report.
std::string PlanetaryRun::ProblemSection() const {
  if (problems_.empty()) return {};
  return std::string(kDashes41) + kCrLf +
         "NOTE:  The following problems were found in the dataset:\\par" + kCrLf + problems_;
}

std::string PlanetaryRun::Complete(std::string report, std::int32_t count) const {
  // Without an output the file name and workspace placeholders are filled with empty text.
  const auto workspace = output_ ? output_->Workspace() : nullptr;
  report = rt::FillTemplate(
      report,
      {{rt::kProbReport, ProblemSection()},
       {rt::kFilename, output_ ? rt::EscapeRtf(output_->BrowseName()) : std::string()},
       {rt::kFileWorkspace, workspace ? rt::EscapeRtf(workspace->PathName()) : std::string()},
       {rt::kNumRecs, "Contains " + std::to_string(count) + " features"},
       {rt::kTimeSpent,
        MyGeneralOperations::ReturnTimeElapsedRTF(beginTime_, application_->Services().Now(), 8)}});
  return report + kCrLf + rt::kEnd;
}

// Rows still buffered are flushed before counting, so the count includes them.
std::int32_t PlanetaryRun::CommitAndCount() {
  if (insert_) {
    insert_->Flush();
    insert_.reset();
  }
  return output_->FeatureCount();
}

// Check runs before anything is created, so refused parameters raise into Run's catch while
// output_ is still null and the failure report describes no output.
PlanetaryResult PlanetaryRun::Body() {
  if (profile_.Check) profile_.Check();
  const auto& app = platform::RequireObject(application_, "the application");
  const auto document = platform::RequireObject(app->Document(), "the map document");
  const auto& layer = platform::RequireObject(layer_, "the input layer");
  const auto input = platform::RequireObject(layer->FeatureClass(), "the input layer's class");
  beginTime_ = app->Services().Now();

  // Sizes the progress meter and is passed to the class creation as the expected row count.
  const std::int32_t count = input->FeatureCount();
  job_ = progress_(ProgressTexts{"Converting Features...", "Calculating...", "Calculating Data..."},
                   count, showProgress_, ProgressDialogKind::Meter);
  platform::RequireObject(job_, "the progress sink");
  app->StatusBar().SetProgressPosition(1);

  // The output, with the input's shape type, system and vertex values.
  platform::GeometryType type = input->ShapeType();
  std::string path = block_.WorkspacePath;
  std::string name = block_.OutputName;
  const platform::Envelope extent = input->Extent();
  const MyGeneralOperations::ProtectedInputs protectedInputs{input};
  // The block's spatial reference wins; the input's is used only when the block has none.
  output_ = MyGeneralOperations::CreateGeneralFeatureClass(
      app->Services(), protectedInputs, type,
      block_.SpatialReference ? block_.SpatialReference : input->SpatialReference(), path, name,
      block_.WorkspaceType, &block_.FieldsToCopy, block_.SaveDialogTitle, block_.IsFeatureDataset,
      block_.FeatureDatasetName, false, &extent, count,
      MyGeneralOperations::VertexValues{input->HasZ(), input->HasM()});
  // A missing class is shown to the user and answered with a failure report, not raised.
  if (!output_) {
    app->Services().ShowMessage("No Feature Class Created:\r\nBailing out...", {},
                                platform::MessageBoxButtons::Ok);
    job_->Finish(true);
    return PlanetaryResult{
        rt::FailureReport(profile_.Words, kPlanetaryModule, profile_.EngineName, 0, 0,
                          "'CreateGeneralFeatureClass' Function failed unexpectedly: no feature "
                          "class was created, so nothing was copied",
                          0),
        std::nullopt};
  }
  created_ = CreatedOutput(*output_);

  // The attribute copy map.
  std::vector<MyGeneralOperations::FieldListElement> pairs;
  // Each pair from BuildOutputParameterBlock maps an input field name to its output name.
  for (const auto& [inName, outName] : block_.FieldNamePairs)
    pairs.emplace_back(MyGeneralOperations::FieldNamePair{inName, outName});
  const MyGeneralOperations::FieldCopyMap copyMap =
      MyGeneralOperations::MakeFieldNameVarArray(input, output_, pairs, true);
  // Every entry must have a field on both sides; a missing one raises, and since the class already
  // exists Failed describes it as partial output.
  for (const auto& entry : copyMap)
    if (entry.inputIndex < 0 || entry.outputIndex < 0)
      platform::Raise(platform::ErrorNumber::InvalidArgument,
                      "The field '" + entry.inputName + "' has no place in the output ('" +
                          entry.outputName + "')");

  // A recycling cursor: each row read is used up before the next (its shape is copied or
  // converted into the buffer), so one row object serves them all.
  const platform::CursorPtr cursor = input->Search(nullptr, true);
  // One buffer serves every row: Body sets its shape and every copied attribute before each
  // insert.
  const platform::FeaturePtr buffer = output_->CreateFeatureBuffer();
  insert_ = output_->Insert(true);
  std::int64_t committed = 0;
  std::int64_t pending = 0;
  bool stopped = false;
  // Each input row is inserted in the output; problem rows included.
  while (const platform::FeaturePtr feature = cursor->NextFeature()) {
    // Counted before the cancel check, so a stop reports the record at which it happened.
    ++record_;
    // False means the user stopped the run; rows already inserted are kept and flushed below.
    if (!job_->NextRecord()) {
      stopped = true;
      break;
    }
    if (!profile_.Direct || !profile_.Direct(*feature, *buffer)) {
      const std::int64_t oid = feature->OID();
      // The feature's own copy, which ConvertOwnedLatitudes may change in place.
      const GeometryPtr shape = feature->ShapeCopy();
      ShapeOutcome outcome;
      // Empty and non-finite shapes never reach the shape routine; outcome.shape stays null, so
      // the row is written with an empty shape.
      if (!shape || shape->IsEmpty()) {
        outcome.problem = "  --> Feature at OID #" + OidText(oid) + " is empty...\\par" + kCrLf;
      } else if (platform::HasNonFiniteCoordinates(*shape)) {
        outcome.problem = "  --> Feature at OID #" + OidText(oid) +
                          " has a coordinate that is not a finite number...\\par" + kCrLf;
      } else {
        outcome = profile_.Shape(shape, oid);
      }
      problems_ += outcome.problem;
      // Only on this path: Direct has already stored its shape into the buffer.
      buffer->SetShape(outcome.shape);
    }
    // Attributes are copied even for rows whose shape failed.
    for (const auto& entry : copyMap)
      buffer->SetValue(entry.outputIndex, feature->Value(entry.inputIndex));
    insert_->InsertFeature(*buffer);
    job_->StepProgressBar();
    // Example: with committed at 100000, the next flush waits for 100000 more rows, not 50000.
    if (++pending >= std::max(kFirstFlushBatch, committed)) {
      insert_->Flush();
      committed += pending;
      pending = 0;
    }
  }

  // Built after the loop so the premature-exit note can be appended after its time line.
  std::string report = Template();
  // Taken from the class, not from record_, so it counts the rows actually stored.
  const std::int32_t written = CommitAndCount();
  std::string layerName = output_->AliasName();
  if (stopped) {
    report += std::string(kDashes41) + kCrLf + "NOTE:  Exited Function Prematurely at Record " +
              std::to_string(record_) + "\\par" + kCrLf;
    if (!problems_.empty()) report += ProblemSection() + kCrLf;
    report += std::string(kDashes41) + kCrLf;
    // Marks the added layer as holding only part of the input.
    layerName += "  [Partial]";
  }
  // The output is added to the map even after a stop.
  auto newLayer = std::make_shared<platform::FeatureLayer>(output_, layerName);
  newLayer->SetVisible(true);
  AddOutputLayer(*document, newLayer);
  app->StatusBar().SetProgressPosition(0);
  job_->Finish(true);
  return PlanetaryResult{Complete(std::move(report), written), created_};
}

// Called from Run's catch for any raise out of Body, at whatever stage.
PlanetaryResult PlanetaryRun::Failed(const platform::Error& error) {
  std::string outputRtf;
  // Only when the class exists; PartialOutputText gets callbacks that commit and count, or count
  // alone.
  if (output_ && created_)
    outputRtf = rt::PartialOutputText(
        created_->FullPath(), " features", [this] { return CommitAndCount(); },
        [this] { return output_->FeatureCount(); });
  // job_ is null when the failure came before the progress sink was made.
  if (job_) job_->Finish(true);
  const std::string reason =
      ErrorHandling::CollectedReport{{}, error.Number(), error.Description()}.Reason();
  // Shows the error dialog, the first argument being true.
  ErrorHandling::ReportError(
      true, std::string(profile_.EngineName) + " " + kPlanetaryModule + " ", error);
  // record_ tells where the run stopped; created_ still points the caller at any partial output.
  return PlanetaryResult{rt::FailureReport(profile_.Words, kPlanetaryModule, profile_.EngineName,
                                           0, error.Number(), reason, record_, outputRtf),
                         created_};
}

// The temporary PlanetaryRun lives until Run returns, which keeps its references valid.
PlanetaryResult RunPlanetary(const PlanetaryProfile& profile,
                             const std::shared_ptr<platform::FeatureLayer>& layer,
                             const OutputParameterBlock& block,
                             const std::shared_ptr<platform::Application>& application,
                             const ProgressSinkFactory& progress, bool showProgress) {
  try {
    return PlanetaryRun(profile, layer, block, application, progress, showProgress).Run();
  } catch (...) {  // the error dialog itself failed: a report still goes back
    const platform::Error error = platform::CurrentExceptionAsError();
    return PlanetaryResult{rt::FailureReport(profile.Words, kPlanetaryModule, profile.EngineName,
                                             0, error.Number(), error.Description(), 0),
                           std::nullopt};
  }
}

// Blank text when the request carries no layer.
std::string LayerName(const std::shared_ptr<platform::FeatureLayer>& layer) {
  return layer ? rt::EscapeRtf(layer->Name()) : std::string();
}

// The latitude engines: convert, then wrap by the option.
PlanetaryResult RunLatitudeEngine(bool toCentric,
                                  const std::shared_ptr<platform::Application>& application,
                                  const frmGeoCentricReturn& request,
                                  const ProgressSinkFactory& progress, bool showProgress) {
  // Used in the title, the failure report and the conversion type line.
  const char* words = toCentric ? "OGraphic to OCentric" : "OCentric to OGraphic";
  // 1 and 2 wrap to fixed ranges; any other value means no wrap.
  const std::int32_t option = request.WrapOption;
  const char* wrapText = option == 1   ? "Wrap to Range -180 to 180 Degrees"
                         : option == 2 ? "Wrap to Range 0 to 360 Degrees"
                                       : "No Wrap Option";
  // The lambdas capture these by reference: when they are not both above 0, the first converted
  // feature replaces them with the data's spheroid axes and every later feature (and the direct
  // path, which refuses such axes) uses those. The parameter lines below were already built with
  // the requested values.
  double a = request.SemiMajorAxis;
  double b = request.SemiMinorAxis;
  const double shift = request.LongitudeShift;
  // Infinities are also shown as "(not a number)".
  const auto number = [](double value) {
    return std::isfinite(value) ? PlanetaryNumberText(value) : std::string("(not a number)");
  };
  PlanetaryProfile profile;
  profile.EngineName =
      toCentric ? "CalcPlanetoGraphicToPlanetoCentric" : "CalcPlanetoCentricToPlanetoGraphic";
  profile.Words = std::string(words) + " Conversion";
  profile.Title = rt::CompleteTitle(profile.Words);
  profile.ParameterLines =
      std::string(rt::kOpeningRule) + kCrLf + rt::SectionHead("Input Parameters") + kCrLf +
      "  ** Conversion Type: " + words + "\\par" + kCrLf + "  ** Input Feature Layer: " +
      LayerName(request.Layer) + "\\par" + kCrLf + rt::kSectionRule + kCrLf +
      rt::SectionHead("Spheroid Parameters") + kCrLf + "  ** Spheroid Name:  " +
      rt::EscapeRtf(request.SpheroidName) + "\\par" + kCrLf +
      "  ** Spheroid Semi-Major (Equatorial) Radius:  " + number(a) + " meters\\par" + kCrLf +
      "  ** Spheroid Semi-Minor (Polar) Radius:  " + number(b) + " meters\\par" + kCrLf +
      "  ** Longitudinal Shift:  " + number(shift) + " decimal degrees\\par" + kCrLf +
      "  ** Wrap Option:  " + wrapText + "\\par" + kCrLf;
  // Axes that make no spheroid would give every feature a meaningless latitude. Axes not both
  // above 0 ask the geometry routines for the data's own spheroid: that one is checked instead.
  profile.Check = [&] {
    // The axes to test: the requested ones, or the data's when those ask for them.
    double usedA = a;
    double usedB = b;
    // Written as !(a > 0) so that a NaN also takes the data's spheroid.
    if (!(a > 0) || !(b > 0)) {
      const auto featureClass = request.Layer ? request.Layer->FeatureClass() : nullptr;
      const auto spatialReference = featureClass ? featureClass->SpatialReference() : nullptr;
      // Without a geographic system the routines refuse each feature themselves.
      if (!spatialReference || !spatialReference->IsGeographic()) return;
      usedA = spatialReference->SemiMajorAxis();
      usedB = spatialReference->SemiMinorAxis();
    }
    // Raises for axes that make no spheroid; the run stops before the output is created.
    SpheroidAxes::RequireSoundAxes(usedA, usedB);
  };
  // Runs for every feature the direct path leaves.
  profile.Shape = [&](const GeometryPtr& shape, std::int64_t oid) -> ShapeOutcome {
    std::string reason;
    const GeometryPtr converted = Collecting(
        // The shape read is the engine's own copy: converted in place.
        [&] { return MyGeometricOperations::ConvertOwnedLatitudes(toCentric, shape, a, b, shift); },
        reason);
    // A conversion failure writes an empty shape and is never wrapped.
    if (!converted)
      return {nullptr, "  --> Failed to convert feature at OID #" + OidText(oid) + "...\\par" +
                           kCrLf + ReasonLine(reason)};
    // Latitude bounds stay -90 to 90 for both wrap options; only the longitude range differs.
    if (option == 1) return WrapStep(converted, oid, -180, 180, -90, 90);
    if (option == 2) return WrapStep(converted, oid, 0, 360, -90, 90);
    return {converted, {}};
  };
  // Without a wrap, a polygon of one ring is converted in the stored vertex arrays and written
  // from them: the same bytes, with no geometry built and taken apart again.
  // The conversion is made once for the run (a callable made per feature would be allocated
  // per feature).
  const std::function<bool(double*, double*, std::size_t)> convert =
      [&](double* x, double* y, std::size_t count) {
        // When ConvertLatitudeArrays returns false it has changed nothing, so the feature goes on
        // to profile.Shape, whose routine reports the reason.
        return MyGeometricOperations::ConvertLatitudeArrays(toCentric, x, y, count, a, b, shift);
      };
  // Only without a wrap: wrapping needs a built geometry.
  if (option != 1 && option != 2) {
    profile.Direct = [&](const platform::Feature& input, platform::Feature& buffer) {
      return input.StoreTransformedShape(buffer, convert);
    };
  }
  return RunPlanetary(profile, request.Layer, request.OutputParameters, application, progress,
                      showProgress);
}

}  // namespace

// Fixed text with thirteen decimals, then trailing zeros and the dot removed:
// 6378137.0000000000000 becomes 6378137 and 0.5000000000000 becomes 0.5; a result of "-" (a tiny
// negative) becomes "0".
std::string PlanetaryNumberText(double value) {
  std::string text = detail::FixedDecimalText(value, 13, false);
  while (!text.empty() && text.back() == '0') text.pop_back();
  while (!text.empty() && text.back() == '.') text.pop_back();
  if (text.empty() || text == "-") text = "0";
  return text;
}

// Returns one name per field, in the same order; for a shapefile the two reserved names take part
// in the uniqueness check and are then dropped.
std::vector<std::string> PlanetaryOutputFieldNames(const std::vector<platform::Field>& fields,
                                                   OutputKind kind) {
  // A shapefile's own fields take "FID" and "Shape" first.
  std::vector<std::string> names;
  if (kind == OutputKind::Shapefile) names = {"FID", "Shape"};
  const std::size_t own = names.size();
  for (const platform::Field& field : fields) {
    std::string name = field.Name();
    if (kind == OutputKind::Shapefile) {
      // Names longer than 10 characters are cut to 10; a name with a leading digit gets "Z" before
      // the last 9 of those 10, so 1234567890AB becomes Z234567890 and 9lives becomes Z9lives.
      const bool digitFirst = !name.empty() && name[0] >= '0' && name[0] <= '9';
      if (name.size() > 10 || digitFirst) {
        std::string first = name.substr(0, 10);
        if (digitFirst) first = "Z" + first.substr(first.size() > 9 ? first.size() - 9 : 0);
        name = first;
      }
      // Cleaned of what dBASE refuses and unique against the names before it.
      MyGeneralOperations::ReturnDBASEFieldName(name, names);
    }
    names.push_back(name);
  }
  // Drops the reserved names so that names[i] belongs to fields[i].
  return std::vector<std::string>(names.begin() + static_cast<std::ptrdiff_t>(own), names.end());
}

// Describes an output class like featureClass, with the copied fields renamed for the output kind.
OutputParameterBlock BuildOutputParameterBlock(const platform::FeatureClass& featureClass,
                                               const std::string& folder, const std::string& name,
                                               OutputKind kind, bool inFeatureDataset,
                                               const std::string& dataset) {
  OutputParameterBlock block;
  block.GeometryType = static_cast<std::int32_t>(featureClass.ShapeType());
  block.SpatialReference = featureClass.SpatialReference();
  block.WorkspacePath = folder;
  block.OutputName = name;
  block.WorkspaceType = static_cast<std::int32_t>(kind);
  block.SaveDialogTitle = kPlanetarySaveTitle;
  block.IsFeatureDataset = inFeatureDataset;
  block.FeatureDatasetName = inFeatureDataset ? dataset : std::string();
  std::vector<platform::Field> copied;
  const platform::Fields& fields = featureClass.Fields();
  for (std::int32_t i = 0; i < fields.FieldCount(); ++i) {
    const platform::Field& field = fields.Field(i);
    // Object ID, geometry, blob and raster fields are not copied.
    switch (field.Type()) {
      case platform::FieldType::OID:
      case platform::FieldType::Geometry:
      case platform::FieldType::Blob:
      case platform::FieldType::Raster:
        continue;
      default:
        copied.push_back(field);
    }
  }
  // Aligned index by index with copied.
  const std::vector<std::string> names = PlanetaryOutputFieldNames(copied, kind);
  for (std::size_t i = 0; i < copied.size(); ++i) {
    platform::Field clone = copied[i];
    clone.SetName(names[i]);
    block.FieldsToCopy.push_back(std::move(clone));
    // Old name to new name, read back by Body to build its copy map.
    block.FieldNamePairs.emplace_back(copied[i].Name(), names[i]);
  }
  return block;
}

// The planetographic-to-planetocentric engine.
PlanetaryResult CalcPlanetoGraphicToPlanetoCentric(
    const std::shared_ptr<platform::Application>& application, const frmGeoCentricReturn& request,
    const ProgressSinkFactory& progress, bool showProgress) {
  return RunLatitudeEngine(true, application, request, progress, showProgress);
}

// The planetocentric-to-planetographic engine.
PlanetaryResult CalcPlanetoCentricToPlanetoGraphic(
    const std::shared_ptr<platform::Application>& application, const frmGeoCentricReturn& request,
    const ProgressSinkFactory& progress, bool showProgress) {
  return RunLatitudeEngine(false, application, request, progress, showProgress);
}

// Shifts, then wraps each feature to the request's box; it has no Check and no direct path, so
// every feature goes through the shape routine.
PlanetaryResult WrapToBoundaries(const std::shared_ptr<platform::Application>& application,
                                 const frmBoundaryWrapReturn& request,
                                 const ProgressSinkFactory& progress, bool showProgress) {
  const std::int32_t option = request.WrapOption;
  // The option only chooses this label; the box always comes from the request's four boundaries.
  const char* optionText = option == 1   ? "Wrap to Range -180 to 180 Degrees"
                           : option == 2 ? "Wrap to Range 0 to 360 Degrees"
                                         : "Custom Wrap Boundaries";
  const auto number = [](double value) {
    return std::isfinite(value) ? MyGeneralOperations::TrimZerosAndDecimals(value, false)
                                : std::string("(not a number)");
  };
  const double west = request.West;
  const double east = request.East;
  const double south = request.South;
  const double north = request.North;
  const double shift = request.LongitudeShift;
  PlanetaryProfile profile;
  profile.EngineName = "WrapToBoundaries";
  profile.Words = "Wrap to Boundary Conversion";
  profile.Title = rt::CompleteTitle(profile.Words);
  profile.ParameterLines =
      std::string(rt::kOpeningRule) + kCrLf + rt::SectionHead("Input Parameters") + kCrLf +
      "  ** Conversion Type: Wrap to Boundary\\par" + kCrLf + "  ** Input Feature Layer: " +
      LayerName(request.Layer) + "\\par" + kCrLf + rt::kSectionRule + kCrLf +
      rt::SectionHead("Boundary Parameters") + kCrLf + "  ** Option:  " + optionText + "\\par" +
      kCrLf + "  ** Western Boundary:  " + number(west) + " decimal degrees\\par" + kCrLf +
      "  ** Northern Boundary:  " + number(north) + " decimal degrees\\par" + kCrLf +
      "  ** Eastern Boundary:  " + number(east) + " decimal degrees\\par" + kCrLf +
      "  ** Southern Boundary:  " + number(south) + " decimal degrees\\par" + kCrLf +
      "  ** Longitudinal Shift:  " + number(shift) + " decimal degrees\\par" + kCrLf;
  // The shape is the engine's own copy, like the one read by the latitude engines.
  profile.Shape = [&](const GeometryPtr& shape, std::int64_t oid) -> ShapeOutcome {
    GeometryPtr shifted = shape;
    // With no shift the shape goes straight to the wrap, unchanged.
    if (shift != 0) {
      std::string reason;
      shifted = Collecting([&] { return MyGeometricOperations::FeatureLongitudeShift(shape, shift); },
                           reason);
      // A failed shift writes an empty shape, which is never wrapped.
      if (!shifted)
        return {nullptr, "  --> Failed to shift feature at OID #" + OidText(oid) + "...\\par" +
                             kCrLf + ReasonLine(reason)};
    }
    return WrapStep(shifted, oid, west, east, south, north);
  };
  return RunPlanetary(profile, request.Layer, request.OutputParameters, application, progress,
                      showProgress);
}

}  // namespace quillon
