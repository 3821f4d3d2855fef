#include "quillon/graphics_to_features/GraphicsConversion.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/carto/Layer.h"
#include "platform/carto/MapDocument.h"
#include "platform/core/Containers.h"
#include "platform/core/Error.h"
#include "platform/framework/Application.h"
#include "platform/geodatabase/Geodatabase.h"
#include "quillon/calc_geometry/CalcGeometryLoop.h"
#include "quillon/calc_geometry/MeasureWorkers.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/geodesy/CurveDensify.h"
#include "quillon/geodesy/PolylineMeasures.h"
#include "quillon/geodesy/SphericalArea.h"
#include "quillon/output_datasets/MyGeneralOperations_Create.h"
#include "quillon/output_datasets/OutputKind.h"
#include "quillon/output_datasets/OutputLayer.h"
#include "quillon/report/ReportText.h"
#include "quillon/util/MyGeneralOperations_Utilities.h"
#include "quillon/util/aml_func_mod.h"

namespace quillon {

namespace {

namespace rt = ReportText;
const std::string kCrLf = "\r\n";
namespace Opt = GraphicsConversionOption;

constexpr std::int32_t kDensifyPoints = 200;
constexpr const char* kSavePrompt = "Specify New Feature Class Name:";
constexpr const char* kNameLine = "   [Name]:  Names of graphic elements\\par";

// The report template, its path line filled in by the caller.
std::string ReportTemplate(const std::string& pathRtf) {
  return std::string(
             "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 "
             "Arial;}}") +
         kCrLf +
         "{\\*\\generator Msftedit 5.41.15.1507;}\\viewkind4\\uc1\\pard\\qc\\b\\f0\\fs17 "
         "zzzTitle\\b0\\fs17\\par" +
         kCrLf + std::string(72, '-') + "\\par" + kCrLf + "\\pard\\b zzzOptionTitle\\b0\\par" +
         kCrLf + "   zzzOption\\par" + kCrLf + "\\par" + kCrLf + "\\b Attribute Fields:\\b0\\par" +
         kCrLf + "zzzFields" + kCrLf + "\\par" + kCrLf + "\\b Shapefile saved to:\\b0\\par" + kCrLf +
         "   " + pathRtf + "\\par" + kCrLf + "   zzzNumRecs Records\\par" + kCrLf + "\\par" + kCrLf +
         "zzzComment";
}

platform::Field DoubleField(const char* name) {
  platform::Field field(name, platform::FieldType::Double);
  field.SetPrecision(16);
  field.SetScale(8);
  return field;
}

platform::Field NameField() {
  platform::Field field("Name", platform::FieldType::String);
  field.SetPrecision(50);
  field.SetLength(kGraphicNameWidth);
  return field;
}

// The names written, each with its count, under the spelling met first.
class NameTally {
 public:
  void Count(const std::string& name) {
    const std::string key = platform::FoldCase(name);
    const auto found = index_.find(key);
    if (found != index_.end()) {
      ++entries_[found->second].second;
      return;
    }
    index_.emplace(key, entries_.size());
    entries_.emplace_back(name, 1);
  }
  bool Empty() const { return entries_.empty(); }
  // The names list of the report: sorted by character code, the empty name first.
  std::string ListRtf() const {
    std::vector<std::pair<std::string, std::int32_t>> sorted = entries_;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out = std::string(
                          "\\b The following graphic element names were added to the attribute "
                          "table:\\b0\\par") +
                      kCrLf;
    std::int32_t k = 0;
    for (const auto& [name, count] : sorted) {
      const std::string shown = name.empty() ? "<- NO NAME ->" : rt::EscapeRtf(name);
      out += "   " + std::to_string(++k) + "] " + shown + "  (" + std::to_string(count) +
             " elements)\\par" + kCrLf;
    }
    return out;
  }

 private:
  std::vector<std::pair<std::string, std::int32_t>> entries_;
  std::unordered_map<std::string, std::size_t> index_;
};

// What one branch converts and how it is described.
struct Branch {
  platform::GeometryType outputType = platform::GeometryType::Point;
  std::vector<const GraphicKindList*> kinds;  // in writing order
  const std::optional<platform::Symbol>* symbol = nullptr;
  std::string optionText;
  std::string emptyLine;
  std::string emptyTitle;
};

Branch ChooseBranch(const GraphicScope& scope, std::int32_t option, bool selected) {
  const std::string scopeWord = selected ? "selected" : "all";
  const std::string noWord = selected ? "No selected graphic " : "No graphic ";
  const std::string tail = " in map!  No new Feature Class will be made.";
  Branch branch;
  switch (option) {
    case Opt::kPoints:
      branch = {platform::GeometryType::Point, {&scope.Points}, &scope.Points.Symbol,
                "Convert " + scopeWord + " graphic points to Point Feature Class",
                noWord + "points" + tail, "Unable to Make Point Feature Class:"};
      break;
    case Opt::kPolylines:
      branch = {platform::GeometryType::Polyline, {&scope.Polylines}, &scope.Polylines.Symbol,
                "Convert " + scopeWord + " graphic polylines to Polyline Feature Class",
                noWord + "polylines" + tail, "Unable to Make Polyline Feature Class:"};
      break;
    case Opt::kOutlines:
      branch = {platform::GeometryType::Polyline,
                {&scope.Polylines, &scope.Polygons},
                &scope.Polylines.Symbol,
                "Convert " + scopeWord + " graphic polylines and polygons to Polyline Feature Class",
                noWord + "polylines or polygons" + tail,
                "Unable to Make Polyline Feature Class:"};
      break;
    case Opt::kPolygons:
      branch = {platform::GeometryType::Polygon, {&scope.Polygons}, &scope.Polygons.Symbol,
                "Convert " + scopeWord + " graphic polygons to Polygon Feature Class",
                noWord + "polygons" + tail, "Unable to Make Polygon Feature Class:"};
      break;
    case Opt::kClosedPolygons:
      branch = {platform::GeometryType::Polygon,
                {&scope.Polylines, &scope.Polygons},
                &scope.Polygons.Symbol,
                "Convert " + scopeWord + " graphic polylines and polygons to Polygon Feature Class",
                noWord + "polylines or polygons" + tail, "Unable to Make Polygon Feature Class:"};
      break;
    default:
      platform::Raise(platform::ErrorNumber::InvalidArgument,
                      "No conversion is chosen in the list (option " + std::to_string(option) +
                          ")");
  }
  return branch;
}

// The output system and the geographic system a graphic without a usable spatial reference is
// read in (the output itself when it is geographic, else its geographic base), made once a run.
struct OutputSystems {
  platform::SpatialReferencePtr output;
  platform::SpatialReferencePtr geographic;
};

// The system a geometry is read in: its own, or the geographic one when it has no usable one.
const platform::SpatialReferencePtr& ReadIn(const platform::Geometry& geometry,
                                            const OutputSystems& systems) {
  const platform::SpatialReferencePtr& own = geometry.SpatialReference();
  return own && !own->IsUnknown() ? own : systems.geographic;
}

// Whether each system a run meets is the output system, compared once per system object (on
// the calling thread: comparing reads the systems' definitions).
class SameAsOutput {
 public:
  explicit SameAsOutput(const platform::SpatialReferencePtr& output) : output_(output) {}
  bool operator()(const platform::SpatialReferencePtr& reference) {
    const auto found = known_.find(reference.get());
    if (found != known_.end()) return found->second;
    const bool same = MyGeneralOperations::CompareSpatialReferences(output_, reference);
    known_.emplace(reference.get(), same);
    return same;
  }

 private:
  platform::SpatialReferencePtr output_;
  std::unordered_map<const platform::SpatialReference*, bool> known_;
};

// Gives the geometry the system it is read in, then projects it to the output system unless
// that is the same (sameAsOutput, decided beforehand for that system); true when it was
// projected. Raises when it cannot be projected.
bool Align(platform::Geometry& geometry, const OutputSystems& systems, bool sameAsOutput) {
  if (geometry.SpatialReference() != ReadIn(geometry, systems))
    geometry.SetSpatialReference(systems.geographic);
  if (sameAsOutput) return false;
  platform::Project(geometry, systems.output);
  return true;
}

// A value computed by a measure routine that reports its own failures: nullopt when it
// reported one or gave a value that is not finite.
template <class F>
std::optional<double> Measured(F&& measure) {
  ErrorHandling::ReportCollector collector;
  const double value = measure();
  if (!collector.Empty() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// One element's shape and measures, ready to be written.
struct Converted {
  platform::GeometryPtr shape;          // empty geometry of the output type when not defined
  std::vector<double> values;           // the branch's measures, kNoMeasure when not defined
  std::string problem;                  // why something is not defined; empty when all is
};

platform::GeometryPtr EmptyOf(platform::GeometryType type,
                              const platform::SpatialReferencePtr& output) {
  platform::GeometryPtr empty;
  switch (type) {
    case platform::GeometryType::Point:
      empty = std::make_shared<platform::Point>();
      break;
    case platform::GeometryType::Polyline:
      empty = std::make_shared<platform::Polyline>();
      break;
    default:
      empty = std::make_shared<platform::Polygon>();
      break;
  }
  empty->SetSpatialReference(output);
  return empty;
}

// One element's conversion; sameAsOutput says whether the system it is read in is the output
// system. Raises only on a failure that ends the run.
Converted ConvertElement(const platform::GeometryPtr& geometry, platform::GeometryType outputType,
                         const OutputSystems& systems, bool sameAsOutput) {
  const platform::SpatialReferencePtr& output = systems.output;
  const std::size_t valueCount = outputType == platform::GeometryType::Point ? 2 : 1;
  Converted result{EmptyOf(outputType, output), std::vector<double>(valueCount, kNoMeasure), {}};
  if (!geometry || geometry->IsEmpty()) {
    result.problem = "its shape is empty";
    return result;
  }
  if (HasNonFiniteCoordinates(*geometry)) {
    result.problem = "its coordinates are not finite numbers";
    return result;
  }
  platform::GeometryPtr shape;
  if (outputType == platform::GeometryType::Point) {
    shape = geometry;  // the collection's copy, aligned in place
  } else {
    ErrorHandling::ReportCollector collector;
    shape = outputType == platform::GeometryType::Polyline
                ? MyGeometricOperations::CurveToPolyline(geometry, kDensifyPoints)
                : MyGeometricOperations::CurveToPolygon(geometry, kDensifyPoints);
    if (!shape || !collector.Empty()) {
      result.problem = "its curves cannot be densified";
      return result;
    }
  }
  // Densification returns a new, simplified shape; the input itself when there was nothing to
  // densify (a polygon of straight edges), which is not simplified yet.
  const bool simplified = shape != geometry;
  bool projected = false;
  try {
    projected = Align(*shape, systems, sameAsOutput);
  } catch (const platform::Error& error) {
    result.problem = std::string("it cannot be projected: ") + error.what();
    return result;
  }
  if (HasNonFiniteCoordinates(*shape)) {
    result.problem = "it cannot be projected to the output's coordinate system";
    return result;
  }

  if (auto point = std::dynamic_pointer_cast<platform::Point>(shape)) {
    result.shape = shape;
    result.values = {point->X(), point->Y()};
    return result;
  }
  // Clean-up (a simplified shape that kept its coordinates needs none again), then the measure
  // on a geographic copy.
  if (!simplified || projected) {
    if (auto line = std::dynamic_pointer_cast<platform::Polyline>(shape)) line->Simplify();
    if (auto polygon = std::dynamic_pointer_cast<platform::Polygon>(shape)) polygon->Simplify();
  }
  result.shape = shape;
  platform::GeometryPtr geographic = shape;
  if (!output->IsGeographic()) {
    geographic = shape->Clone();
    try {
      platform::Project(*geographic, systems.geographic);
    } catch (const platform::Error& error) {
      result.problem = std::string("its measure cannot be taken: ") + error.what();
      return result;
    }
    if (auto line = std::dynamic_pointer_cast<platform::Polyline>(geographic)) line->Simplify();
    if (auto polygon = std::dynamic_pointer_cast<platform::Polygon>(geographic))
      polygon->Simplify();
  }
  std::optional<double> measure;
  if (auto line = std::dynamic_pointer_cast<platform::Polyline>(geographic)) {
    measure = Measured([&] { return MyGeometricOperations::SpheroidalPolylineLength(line.get()); });
    if (!measure) result.problem = "its length cannot be measured";
  } else if (auto polygon = std::dynamic_pointer_cast<platform::Polygon>(geographic)) {
    double unusedX = 0, unusedY = 0;
    measure = Measured(
        [&] { return MyGeometricOperations::SphericalPolygonArea(polygon.get(), false, unusedX, unusedY); });
    if (!measure) result.problem = "its area cannot be measured";
  }
  if (measure) result.values[0] = *measure;
  return result;
}

// The conversions of a run's elements, in writing order, computed ahead of the writing loop in
// batches: while the loop writes one batch, the measure workers convert the next. Conversions
// work on the collection's own copies, one element per task, so the results are those of one
// thread. Only a run in which nothing is projected converts on the workers (projecting reads the
// systems' definitions, which are shared); any other converts on the calling thread, a batch at
// a time. A failure raised while converting an element is raised again when that element's
// turn comes, so the elements before it are written as in a run on one thread.
class ConversionsAhead {
 public:
  struct Item {
    const platform::GeometryPtr* geometry;
    bool sameAsOutput;
  };

  ConversionsAhead(std::vector<Item> items, platform::GeometryType outputType,
                   const OutputSystems& systems, bool onWorkers)
      : items_(std::move(items)),
        outputType_(outputType),
        systems_(systems),
        ahead_(Slices(onWorkers), kBatch, kBatch,
               [this](Pending& pending) {
                 if (read_ == items_.size()) return false;
                 pending.item = &items_[read_++];
                 return true;
               },
               [this](std::size_t, Pending& pending) { Convert(pending); }) {}

  // The next element's conversion; there are as many as items.
  Converted Next() {
    Pending* const pending = ahead_.Next();
    if (pending == nullptr)
      platform::Raise(platform::ErrorNumber::InvalidArgument,
                      "More graphics were written than were converted");
    if (pending->failure) std::rethrow_exception(pending->failure);
    return std::move(pending->converted);
  }

 private:
  static constexpr std::size_t kBatch = 1024;
  static constexpr std::size_t kSlicesPerThread = 4;  // slices go to whichever worker is free
  struct Pending {
    const Item* item = nullptr;
    Converted converted;
    std::exception_ptr failure;
  };

  static std::size_t Slices(bool onWorkers) {
    const std::size_t threads = onWorkers ? MeasureThreadCount(0) : 1;
    return threads > 1 ? threads * kSlicesPerThread : 1;
  }

  void Convert(Pending& pending) const {
    try {
      pending.converted = ConvertElement(*pending.item->geometry, outputType_, systems_,
                                         pending.item->sameAsOutput);
    } catch (...) {
      pending.failure = std::current_exception();
    }
  }

  std::vector<Item> items_;
  platform::GeometryType outputType_;
  const OutputSystems& systems_;
  std::size_t read_ = 0;  // items handed to the read-ahead so far
  PreparedAhead<Pending> ahead_;
};

std::string SpatialReferenceName(const platform::SpatialReferencePtr& reference) {
  return reference ? reference->Name() : std::string("Unknown");
}

// The first name of the branch's named kinds that the "Name" field cannot hold; nullopt when
// every name fits.
std::optional<std::string> NameTooLong(const Branch& branch) {
  for (const GraphicKindList* kind : branch.kinds) {
    if (!kind->Named) continue;
    for (const std::string& name : kind->Names)
      if (name.size() > static_cast<std::size_t>(kGraphicNameWidth)) return name;
  }
  return std::nullopt;
}

std::string Shortened(const std::string& text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "...";
}

GraphicsConversionResult Run(const GraphicsConversionRequest& request,
                             GraphicElementCollection& collection,
                             const std::shared_ptr<platform::Application>& application) {
  const auto app = platform::RequireObject(application, "the application");
  const auto document = platform::RequireObject(app->Document(), "the map document");
  const platform::MapPtr focusMap = document->FocusMap();
  const platform::UiServices& services = app->Services();
  const platform::SpatialReferencePtr output =
      platform::RequireObject(request.OutputSpatialReference, "the output spatial reference");
  if (output->IsUnknown())
    platform::Raise(platform::ErrorNumber::InvalidArgument,
                    "The output has no known coordinate system: set its spatial reference");

  const platform::Envelope extent = focusMap->ActiveView().FullExtent();
  std::string title, optionTitle, optionText, fieldLines, comment;
  std::vector<platform::Field> fields;
  platform::GeometryType geometryType = platform::GeometryType::Polygon;
  std::int32_t expected = 20;
  Branch branch;
  const GraphicScope& scope = request.SelectedOnly ? collection.Selected : collection.All;

  if (request.CreateEmpty) {
    title = "Empty Shapefile Created and Added to Map";
    optionTitle = "Feature Class Option:";
    switch (request.EmptyKind) {
      case EmptyClassKind::Point:
        geometryType = platform::GeometryType::Point;
        fields = {DoubleField("X_Coord"), DoubleField("Y_Coord")};
        optionText = "Create Empty Point Feature Class";
        fieldLines = std::string("   [X_Coord]\\par") + kCrLf + "   [Y_Coord]\\par";
        break;
      case EmptyClassKind::Polyline:
        geometryType = platform::GeometryType::Polyline;
        fields = {DoubleField("Length")};
        optionText = "Create Empty Polyline Feature Class";
        fieldLines = "   [Length]\\par";
        break;
      case EmptyClassKind::Polygon:
        geometryType = platform::GeometryType::Polygon;
        fields = {DoubleField("Area")};
        optionText = "Create Empty Polygon Feature Class";
        fieldLines = "   [Area]\\par";
        break;
    }
  } else {
    title = "Graphics to Feature Classes Conversion Complete";
    optionTitle = "Conversion Option:";
    comment = std::string("\\b Conversion Count:\\b0\\par") + kCrLf;
    branch = ChooseBranch(scope, request.Option, request.SelectedOnly);
    optionText = branch.optionText;
    geometryType = branch.outputType;
    expected = 0;
    bool named = false;
    for (const GraphicKindList* kind : branch.kinds) {
      expected += kind->Count();
      named = named || kind->Named;
    }
    if (expected == 0) {
      const platform::MessageBoxResult answer = services.ShowMessage(
          branch.emptyLine + kCrLf + "Do you wish to go back and make a different selection?",
          branch.emptyTitle, platform::MessageBoxButtons::OkCancel);
      return {answer == platform::MessageBoxResult::Ok ? GraphicsRunEnd::StayOpen
                                                       : GraphicsRunEnd::Close,
              {},
              std::nullopt};
    }
    if (const std::optional<std::string> tooLong = NameTooLong(branch)) {
      services.ShowMessage("The graphic element name '" + Shortened(*tooLong, 60) +
                               "' is longer than the " + std::to_string(kGraphicNameWidth) +
                               " characters the \"Name\" field can hold." + kCrLf +
                               "Shorten it with Name Graphic Elements.  No new Feature Class "
                               "was made.",
                           branch.emptyTitle);
      return {};
    }
    const std::string outputName = rt::EscapeRtf(SpatialReferenceName(output));
    switch (geometryType) {
      case platform::GeometryType::Point:
        fields = {DoubleField("X_Coord"), DoubleField("Y_Coord")};
        fieldLines = "   [X_Coord]:  Coordinates in " + outputName + "\\par" + kCrLf +
                     "   [Y_Coord]:  Coordinates in " + outputName + "\\par" + kCrLf +
                     (request.SelectedOnly ? "          *** Data Frame Projection  "
                                           : "          *** Data Frame Projection = ") +
                     rt::EscapeRtf(SpatialReferenceName(focusMap->SpatialReference())) + "\\par";
        break;
      case platform::GeometryType::Polyline:
        fields = {DoubleField("Length")};
        fieldLines =
            "   [Length]: Length (m) calculated from geodesic curves over WGS84 spheroid\\par";
        break;
      default:
        fields = {DoubleField("Area")};
        fieldLines =
            "   [Area]: Area (m^2) calculated on spherical polygon (sphere radius ~6371 km)\\par";
        break;
    }
    if (named) {
      fields.push_back(NameField());
      fieldLines += kCrLf + kNameLine;
    }
  }

  std::string folder = request.Folder;
  std::string name = request.Name;
  const MyGeneralOperations::ProtectedInputs noInputs;
  const platform::FeatureClassPtr created = MyGeneralOperations::CreateGeneralFeatureClass(
      services, noInputs, geometryType, output, folder, name,
      static_cast<std::int32_t>(request.Kind), &fields, kSavePrompt, request.InFeatureDataset,
      request.DatasetName, true, &extent, expected);
  if (!created) return {};
  const ConversionOutput createdOutput = CreatedOutput(*created);

  std::string problems;
  if (!request.CreateEmpty) {
    const platform::FeaturePtr buffer = created->CreateFeatureBuffer();
    const platform::CursorPtr cursor = created->Insert(true);
    const std::int32_t uniqueId = created->FindField("Unique_ID");
    const std::int32_t nameIndex = created->FindField("Name");
    std::vector<std::int32_t> valueIndices;
    for (const platform::Field& field : fields)
      if (field.Type() == platform::FieldType::Double)
        valueIndices.push_back(created->FindField(field.Name()));
    NameTally tally;
    std::int32_t runningNumber = 0;
    const OutputSystems systems{
        output, output->IsGeographic() ? output : output->GeographicCoordinateSystem()};
    // Which elements are read in the output system, decided here once per system; the
    // conversions run ahead on the workers when none is projected.
    SameAsOutput sameAsOutput(output);
    std::vector<ConversionsAhead::Item> items;
    bool projects = !output->IsGeographic();
    for (const GraphicKindList* kind : branch.kinds) {
      for (const platform::GeometryPtr& geometry : kind->Geometries) {
        const bool same = geometry && sameAsOutput(ReadIn(*geometry, systems));
        projects = projects || (geometry && !same);
        items.push_back({&geometry, same});
      }
    }
    ConversionsAhead conversions(std::move(items), geometryType, systems, !projects);
    for (const GraphicKindList* kind : branch.kinds) {
      if (kind->Count() == 0) continue;
      const char* word = kind == &scope.Points      ? " point graphics\\par"
                         : kind == &scope.Polylines ? " polyline graphics\\par"
                                                    : " polygon graphics\\par";
      comment += "   " + std::to_string(kind->Count()) + word + kCrLf;
      for (std::size_t i = 0; i < kind->Geometries.size(); ++i) {
        ++runningNumber;
        const Converted converted = conversions.Next();
        buffer->SetShape(converted.shape);
        if (uniqueId >= 0) buffer->SetValue(uniqueId, platform::Variant{runningNumber});
        for (std::size_t k = 0; k < valueIndices.size(); ++k)
          buffer->SetValue(valueIndices[k], platform::Variant{converted.values[k]});
        if (nameIndex >= 0) {
          if (kind->Named) {
            buffer->SetValue(nameIndex, platform::Variant{kind->Names[i]});
            tally.Count(kind->Names[i]);
          } else {
            buffer->SetValue(nameIndex, platform::Variant{std::string()});
          }
        }
        cursor->InsertFeature(*buffer);
        if (!converted.problem.empty()) {
          std::string who = "Graphic element #" + std::to_string(runningNumber);
          if (!kind->Names[i].empty()) who += " (" + rt::EscapeRtf(kind->Names[i]) + ")";
          problems += "  ** " + who + ": " + rt::EscapeRtf(converted.problem) +
                      "; written with an empty shape or -9999\\par" + kCrLf;
        }
      }
    }
    cursor->Flush();
    comment += std::string("\\par") + kCrLf;
    if (!problems.empty())
      comment += std::string("\\b Not converted as asked:\\b0\\par") + kCrLf + problems +
                 "\\par" + kCrLf;
    if (!tally.Empty()) comment += tally.ListRtf();
  }

  // The report's path line names the class as created.
  std::string report = rt::FillTemplate(
      ReportTemplate(rt::EscapeRtf(createdOutput.FullPath())),
      {{"zzzTitle", title},
       {"zzzOptionTitle", optionTitle},
       {"zzzOption", optionText},
       {"zzzFields", fieldLines},
       {"zzzNumRecs", std::to_string(created->FeatureCount())},
       {"zzzComment", comment}});
  report += kCrLf + "}";

  auto layer = std::make_shared<platform::FeatureLayer>(
      created, aml_func_mod::ClipExtension(createdOutput.Name));
  if (!request.CreateEmpty && branch.symbol != nullptr && branch.symbol->has_value())
    layer->SetRendererSymbol(**branch.symbol);
  AddOutputLayer(*document, layer);
  document->SetChanged(true);
  MyGeneralOperations::EnableSelectTool(app.get());
  services.Beep();
  return {GraphicsRunEnd::Created, std::move(report), createdOutput};
}

}  // namespace

GraphicsConversionResult RunGraphicsConversion(
    const GraphicsConversionRequest& request, GraphicElementCollection& collection,
    const std::shared_ptr<platform::Application>& application) {
  return ErrorHandling::RunProcedure(
      {"cmdOK_Click", "frmGraphicsShapefile", ErrorHandling::Role::Top},
      GraphicsConversionResult{}, [&] { return Run(request, collection, application); });
}

}  // namespace quillon
