// The Calculate Geometry driver: refusals, result fields, dispatch and the report.
#include "quillon/calc_geometry/CalcGeometry.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <utility>

#include "platform/carto/Layer.h"
#include "platform/core/Utf8.h"
#include "platform/framework/Application.h"
#include "platform/geodatabase/SelectionSet.h"
#include "platform/spatialref/SpatialReference.h"
#include "quillon/calc_geometry/CalcGeometryMultipoint.h"
#include "quillon/calc_geometry/CalcGeometryPoint.h"
#include "quillon/calc_geometry/CalcGeometryPolygon.h"
#include "quillon/calc_geometry/CalcGeometryPolyline.h"
#include "quillon/calc_geometry/GeometryMeasureTable.h"
#include "quillon/output_datasets/MyGeneralOperations_Workspaces.h"
#include "quillon/progress/ProgressTime.h"
#include "quillon/report/ReportText.h"
#include "quillon/util/MyGeneralOperations_Numbers.h"
#include "quillon/util/MyGeneralOperations_Time.h"
#include "quillon/util/MyGeneralOperations_Utilities.h"
#include "quillon/util/aml_func_mod.h"

namespace quillon {
namespace {

namespace rt = ReportText;
using ErrorHandling::Role;
using ErrorHandling::RunProcedure;
using rt::kCrLf;

constexpr const char* kCompressedRefusalHead =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 MS Sans "
    "Serif;}{\\f1\\fswiss\\fcharset0 Arial;}}\r\n"
    "{\\*\\generator Msftedit 5.41.15.1507;}\\viewkind4\\uc1\\pard\\qc\\b\\f0\\fs17 FUNCTION "
    "FAILED\\par\r\n"
    "---------------------------------------------------\\par\r\n"
    "\\pard\\b0 The layer '";
constexpr const char* kCompressedRefusalTail =
    "' comes from a compressed file geodatabase.  Compressed file geodatabases cannot be "
    "edited!  Please uncompress the file geodatabase before running this operation.\\par\r\n"
    "\\par\r\n"
    "\\b Hint: \\b0  You can uncompress it by either right-clicking on it in ArcCatalog and "
    "choosing the option 'Uncompress File Geodatabase...', or you can find the uncompress tool "
    "in the ArcToolbox 'Data Management Tools', and then File Geodatabase...\\f1\\fs20\\par\r\n"
    "}";

constexpr const char* kEditSessionRefusal =
    "FUNCTION FAILED:  This fuction is written to run outside of an edit session and therefore "
    "requires that ArcMap not be in edit mode.  Please turn off your edit session before running "
    "this function.";

constexpr const char* kCannotEditRefusal =
    "FUNCTION FAILED:  This layer cannot be edited outside of an edit session.  It may be a "
    "versioned dataset. Please try copying this feature class to a stand-alone dataset and "
    "calculating the geometric attributes on the dataset copy.";

// Placeholders of the spheroid block, filled in the same pass as ReportText's.
constexpr const char* kSpheroidName = "zzzSpheroidName";
constexpr const char* kSemiMajor = "zzzSemiMajor";
constexpr const char* kSemiMinor = "zzzSemiMinor";
constexpr const char* kCoordinateText = "zzzCoordinateSystemText";

// The report with the title given (RTF).
std::string ReportTemplate(const std::string& title) {
  const std::string lines[] = {
      rt::kHeader,
      rt::TitleLine(title),
      rt::kOpeningRule,
      rt::SectionHead("Input Parameters"),
      rt::Item(std::string("Input Feature Layer: ") + rt::kFClass),
      rt::Item(rt::kNumRecs),
      rt::Item(rt::kDoAll),
      rt::Item(rt::kSpRef),
      rt::Item("Geometry Statistics:"),
      rt::kFieldReport,
      rt::kSectionRule,
      rt::SectionHead("Spheroid Parameters"),
      rt::Item(std::string("Spheroid Name: ") + kSpheroidName),
      rt::Item(std::string("Spheroid Semi-Major (Equatorial) Radius: ") + kSemiMajor + " meters"),
      rt::Item(std::string("Spheroid Semi-Minor (Polar) Radius: ") + kSemiMinor + " meters"),
      rt::Item(std::string("Coordinate System: ") + kCoordinateText),
      rt::kSectionRule,
  };
  std::string out;
  for (const std::string& line : lines) out += line + kCrLf;
  return out + rt::kProbReport + rt::kTimeLine + kCrLf + rt::kEnd;
}

// The job's words in the report's title.
constexpr const char* kCalcGeometryWords = "Geometry Calculation";

// The result fields a run writes, each named once (letter case ignored) in request order:
// "the field [A]" or "the fields [A], [B]" (RTF).
std::string ChangedFieldsText(const GeometryOptions& options) {
  std::vector<std::string> names;
  for (const std::string& name : RequestedFieldNames(options)) {
    const bool seen = std::any_of(names.begin(), names.end(), [&](const std::string& known) {
      return platform::EqualsIgnoreCase(known, name);
    });
    if (!seen) names.push_back(name);
  }
  std::string text = names.size() == 1 ? "the field " : "the fields ";
  for (std::size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "[" : ", [") + rt::EscapeRtf(names[i]) + "]";
  return text;
}

// The twelve rows whose measures are taken on the spheroid or its sphere, the spheroidal
// azimuths excepted: they lower the progress dialog's threshold.
bool IsSpheroidalRow(GeometryMeasure measure) {
  return MeasureUsesSpheroid(measure) && measure != GeometryMeasure::SpheroidalStartAzimuth &&
         measure != GeometryMeasure::SpheroidalEndAzimuth;
}

std::string ShapeWord(platform::GeometryType shapeType, std::int32_t count) {
  const char* word = nullptr;
  switch (shapeType) {
    case platform::GeometryType::Point:
      word = "Point";
      break;
    case platform::GeometryType::Multipoint:
      word = "Multipoint";
      break;
    case platform::GeometryType::Polyline:
      word = "Polyline";
      break;
    case platform::GeometryType::Polygon:
      word = "Polygon";
      break;
    default:
      return {};
  }
  return count == 1 ? std::string(word) : std::string(word) + "s";
}

// The last `count` characters (UTF-8 code points) of text.
std::string LastCharacters(const std::string& text, std::size_t count) {
  const std::size_t total = platform::CodePointCount(text);
  if (total <= count) return text;
  return text.substr(platform::CodePointOffset(text, total - count));
}

platform::Field ResultField(const std::string& name) {
  platform::Field field(name, platform::FieldType::Double);
  field.SetPrecision(16);
  field.SetScale(12);
  return field;
}

// Adds the field; returns the format's reason when it was not added, else empty text.
std::string TryAddField(platform::FeatureClass& featureClass, const std::string& name) {
  try {
    featureClass.AddField(ResultField(name));
  } catch (const platform::Error& error) {
    return error.Description();
  }
  return {};
}

std::string FailedToAddField(const platform::UiServices& services, const std::string& name,
                             const std::string& layerName, const std::string& reason) {
  const std::string text = "Failed to add field '" + name + "' to Feature Layer " + layerName + "!";
  services.ShowMessage(text + "  Bailing out..." + (reason.empty() ? "" : kCrLf + reason), "",
                       platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::None);
  return text;
}

// The word for a field type that holds no number, as a user knows it.
const char* FieldKindWord(platform::FieldType type) {
  switch (type) {
    case platform::FieldType::String:
      return "text";
    case platform::FieldType::Date:
      return "date";
    case platform::FieldType::Blob:
      return "blob";
    case platform::FieldType::Raster:
      return "raster";
    case platform::FieldType::GUID:
      return "GUID";
    case platform::FieldType::GlobalID:
      return "global ID";
    case platform::FieldType::XML:
      return "XML";
    default:
      return "non-numeric";
  }
}

}  // namespace

std::string NonNumericFieldKind(const platform::FeatureClass& featureClass,
                                const std::string& name) {
  const std::int32_t position = featureClass.FindField(name);
  if (position < 0) return {};
  const platform::Field& field = featureClass.Fields().Field(position);
  if (!field.Editable() || aml_func_mod::FieldIsNumeric(static_cast<std::int32_t>(field.Type())))
    return {};
  return FieldKindWord(field.Type());
}

std::vector<std::string> RequestedFieldNames(const GeometryOptions& options) {
  std::vector<std::string> names;
  for (const MeasureRequest& request : options.Requests) {
    const int first = FieldBoxIndex(request.Box, 1);
    if (first < 0) continue;
    if (options.FieldBoxInUse[static_cast<std::size_t>(first)]) names.push_back(request.FirstField);
    const int second = FieldBoxIndex(request.Box, 2);
    if (second >= 0 && options.FieldBoxInUse[static_cast<std::size_t>(second)])
      names.push_back(request.SecondField);
  }
  return names;
}

std::string PrepareResultFields(const platform::UiServices& services, GeometryOptions& options,
                                platform::FeatureClass& featureClass, const std::string& layerName,
                                ResultFieldIndex& resultFieldIndex) {
  const std::vector<std::string> names = RequestedFieldNames(options);

  // An existing field that holds no number (text, a date...) would lose its values to numbers:
  // the run stops before any field is added or any feature touched.
  for (const std::string& name : names) {
    const std::string kind = NonNumericFieldKind(featureClass, name);
    if (kind.empty()) continue;
    const char* article = kind == "XML" ? "an " : "a ";  // every other kind begins with a consonant
    const std::string text = "Field '" + name + "' of Feature Layer " + layerName + " is " +
                             article + kind + " field and cannot hold a measure!";
    services.ShowMessage(text + "  Bailing out...", "", platform::MessageBoxButtons::Ok,
                         platform::MessageBoxIcon::None);
    return text;
  }

  // Missing fields: a double field of exactly each requested name, or the run stops here. They
  // are added together (a shapefile's table is rewritten once for all of them); when the format
  // refuses that, they are added one at a time, so that the message names the field it refuses.
  std::vector<platform::Field> missing;
  for (const std::string& name : names) {
    const bool listed = std::any_of(missing.begin(), missing.end(), [&](const auto& field) {
      return platform::EqualsIgnoreCase(field.Name(), name);
    });
    if (!listed && featureClass.FindField(name) < 0) missing.push_back(ResultField(name));
  }
  if (!missing.empty()) {
    try {
      featureClass.AddFields(missing);
    } catch (const platform::Error&) {
      // Reported below, by the field that fails on its own.
    }
  }
  for (const std::string& name : names) {
    if (featureClass.FindField(name) >= 0) continue;
    const std::string reason = TryAddField(featureClass, name);
    if (featureClass.FindField(name) < 0)
      return FailedToAddField(services, name, layerName, reason);
  }

  // Fields that cannot be edited: one substitute per distinct name, the counter running on
  // through the run.
  platform::KeyedCollection<std::string> substitutes;
  std::vector<std::pair<std::string, std::string>> substitutions;
  std::int32_t counter = 1;
  for (const std::string& name : names) {
    std::string current = name;
    if (const std::string* substitute = substitutes.Find(name)) {
      current = *substitute;
    } else {
      const std::int32_t position = featureClass.FindField(current);
      if (!featureClass.Fields().Field(position).Editable()) {
        std::string candidate = current;
        while (featureClass.FindField(candidate) >= 0) {
          counter += 1;
          candidate = LastCharacters(current + std::to_string(counter), 10);
        }
        const std::string reason = TryAddField(featureClass, candidate);
        if (featureClass.FindField(candidate) < 0)
          return FailedToAddField(services, candidate, layerName, reason);
        services.ShowMessage(
            "The field named '" + current + "' was not editable!  Substituting the name '" +
                candidate + "'...",
            "Problem with Field Name '" + current + "':", platform::MessageBoxButtons::Ok,
            platform::MessageBoxIcon::Information);
        substitutes.Add(current, candidate);
        substitutions.emplace_back(current, candidate);
        current = candidate;
      }
    }
    if (!MyGeneralOperations::CheckIfKeyExists(&resultFieldIndex, current))
      resultFieldIndex.Add(current, featureClass.FindField(current));
  }

  // Every request naming a substituted field (letter case ignored) takes the substitute.
  for (const auto& [old, substitute] : substitutions) {
    for (MeasureRequest& request : options.Requests) {
      if (platform::EqualsIgnoreCase(request.FirstField, old)) request.FirstField = substitute;
      if (platform::EqualsIgnoreCase(request.SecondField, old)) request.SecondField = substitute;
    }
  }
  return {};
}

bool CanEditWOEditSession(const platform::TablePtr& table) {
  return RunProcedure({"CanEditWOEditSession", kCalcGeometryModule, Role::Inner}, [&] {
    platform::RequireObject(table, "the table");
    const auto featureClass = std::dynamic_pointer_cast<platform::FeatureClass>(table);
    if (!featureClass)
      platform::Raise(platform::ErrorNumber::Automation,
                      "The table '" + table->Name() +
                          "' does not tell whether it can be edited outside an edit session");
    return featureClass->CanEditWithoutEditSession() && !featureClass->IsVersioned();
  });
}

std::string CalcGeometry(GeometryOptions& options,
                         const std::shared_ptr<platform::Application>& application,
                         const ProgressSinkFactory& progress) {
  // What a run that fails part-way reports besides the error message: how many records it
  // stored before it stopped. Set once the record loop is about to start.
  std::function<std::string(std::int32_t)> stoppedReport;
  std::int32_t recordCount = 0;
  const std::string report = RunProcedure(
      {"CalcGeometry", kCalcGeometryModule, Role::Top}, std::string(), [&]() -> std::string {
        const auto& app = platform::RequireObject(application, "the application");
        // The layer, its class, the class's spatial reference and category.
        const auto layer =
            platform::RequireObject(options.Layer, "the feature layer of the geometry options");
        const auto featureClass =
            platform::RequireObject(layer->FeatureClass(), "the layer's feature class");
        const platform::SpatialReferencePtr spatialReference = featureClass->SpatialReference();
        const std::string category = featureClass->Category();

        // A compressed file geodatabase.
        if (platform::FoldCase(category).find("file geodatabase") != std::string::npos &&
            MyGeneralOperations::CheckIfCompressedFileGDB(featureClass)) {
          return kCompressedRefusalHead + rt::EscapeRtf(layer->Name()) + kCompressedRefusalTail;
        }

        // The kind and the shape type.
        const CoordinateSystemKind kind = ReturnCoordinateSystemKind(spatialReference);
        const platform::GeometryType shapeType = featureClass->ShapeType();

        // An edit session.
        if (app->Editor().EditState() == platform::EditState::Editing) {
          return kEditSessionRefusal;
        }
        // A class that cannot be written outside an edit session.
        if (!CanEditWOEditSession(featureClass)) {
          return kCannotEditRefusal;
        }
        // A spheroid that cannot exist, when a requested measure is taken on it.
        if (const std::string problem = SpheroidAxesProblem(options, shapeType, kind);
            !problem.empty()) {
          return "FUNCTION FAILED:  " + problem + "  Nothing was changed.";
        }

        // The result fields.
        ResultFieldIndex resultFieldIndex;
        const std::string refusal = PrepareResultFields(app->Services(), options, *featureClass,
                                                        layer->Name(), resultFieldIndex);
        if (!refusal.empty()) {
          return refusal;
        }

        // The field report, and whether a spheroidal row is requested.
        std::string fieldReport;
        std::int32_t line = 0;
        bool spheroidalRequested = false;
        for (const MeasureRequest& request : options.Requests) {
          const std::optional<GeometryMeasureRow> row =
              LookUpGeometryMeasure(shapeType, kind, request.Box);
          if (!row) continue;
          if (IsSpheroidalRow(row->Measure)) spheroidalRequested = true;
          const std::pair<std::string_view, const std::string*> fields[] = {
              {row->FirstLabel, &request.FirstField}, {row->SecondLabel, &request.SecondField}};
          for (const auto& [label, name] : fields) {
            if (label.empty() || name->empty()) continue;
            line += 1;
            fieldReport += rt::NumberedEntry(line, std::string(label) + ": \\i Field Name = [" +
                                                       rt::EscapeRtf(*name) + "]\\i0") +
                           kCrLf;
          }
        }

        // The begin time, the count and the progress dialog.
        const ProgressTimePoint beginTime = app->Services().Now();
        std::int32_t count = 0;
        if (options.AllRecords) {
          count = featureClass->FeatureCount();
        } else {
          const auto selection = layer->SelectionSet();
          count = selection ? selection->Count() : 0;
        }
        const bool showProgressDialog = count > 1000 || (spheroidalRequested && count > 10);

        // The shape word and the loop.
        const std::string shapeWord = ShapeWord(shapeType, featureClass->FeatureCount());
        std::string problems;
        // The report, from the problems text and the line that says which features were done.
        const auto fillReport = [app, layer, featureClass, spatialReference, fieldReport, shapeWord,
                                 beginTime,
                                 &options](const std::string& title, const std::string& problemText,
                                           const std::string& doneText) {
          const std::string numRecs =
              "Contains " + std::to_string(featureClass->FeatureCount()) + " " + shapeWord;
          const std::string doAll =
              std::string(options.AllRecords ? "Calculated Geometry for All Features ("
                                             : "Calculated Geometry for Selected Features (") +
              doneText + ")";
          return rt::FillTemplate(
              ReportTemplate(title),
              {{rt::kProbReport, problemText},
               {rt::kFieldReport, fieldReport},
               {rt::kFClass, rt::EscapeRtf(layer->Name())},
               {rt::kSpRef, rt::SpatialReferenceText(spatialReference->Name())},
               {rt::kDoAll, doAll},
               {rt::kNumRecs, numRecs},
               {kSpheroidName, rt::EscapeRtf(options.SpheroidName)},
               {kSemiMajor,
                MyGeneralOperations::TrimZerosAndDecimals(options.SemiMajorAxis, false)},
               {kSemiMinor,
                MyGeneralOperations::TrimZerosAndDecimals(options.SemiMinorAxis, false)},
               {kCoordinateText, options.IsPlanetocentric
                                     ? "Data are in Planetocentric Coordinates"
                                     : "Data are in Planetographic Coordinates"},
               {rt::kTimeSpent,
                MyGeneralOperations::ReturnTimeElapsedRTF(beginTime, app->Services().Now(), 8)}});
        };
        const std::string changedFields = ChangedFieldsText(options);
        stoppedReport = [fillReport, count, changedFields](std::int32_t stored) {
          return fillReport(
              rt::FailedTitle(kCalcGeometryWords),
              "\\b Run Stopped:\\b0  A failure ended the run (see the error message): " +
                  std::to_string(stored) + " of " + std::to_string(count) +
                  " features were written with their new values in " + changedFields +
                  "; the others keep their old values.\\par" + std::string(kCrLf),
              "stopped after " + std::to_string(stored) + " of n = " + std::to_string(count));
        };
        switch (shapeType) {
          case platform::GeometryType::Point:
            problems = CalcGeometryPoint(options, progress, resultFieldIndex, recordCount,
                                         showProgressDialog);
            break;
          case platform::GeometryType::Multipoint:
            problems = CalcGeometryMultipoint(options, progress, resultFieldIndex, recordCount,
                                              showProgressDialog);
            break;
          case platform::GeometryType::Polyline:
            problems = CalcGeometryPolyline(options, progress, resultFieldIndex, recordCount,
                                            showProgressDialog);
            break;
          case platform::GeometryType::Polygon:
            problems = CalcGeometryPolygon(options, progress, resultFieldIndex, recordCount,
                                           showProgressDialog);
            break;
          default:
            break;
        }

        // An open attribute table of the layer.
        if (app->FindTableWindow(featureClass)) app->RefreshTableWindow(featureClass);

        return fillReport(rt::SuccessTitle(kCalcGeometryWords), problems,
                          "n = " + std::to_string(recordCount));
      });
  if (!report.empty() || !stoppedReport) return report;
  // The failure was reported; the report says what the run wrote before it. Building it must
  // not hide that failure behind another one.
  try {
    return stoppedReport(recordCount);
  } catch (...) {
    return "The run stopped after writing " + std::to_string(recordCount) + " features.";
  }
}

}  // namespace quillon
