// ConversionFrame: the run every feature conversion shares (module "modCreateVertices"). An
// engine is a profile (its texts, output type and own fields) plus a per-feature geometry
// callback; the frame does the rest.
//
// Before anything is made, the run checks that the application has a document and that the
// layer has a feature class whose shape type the profile accepts; the engine's own check
// (ConversionHooks::Prepare) may then refuse the layer with a report of its own.
//
// Progress: the status head is the profile's status text and the layer's name; the log title and
// the record header are its activity text; the percentage dialog shows when the request asks
// for it. The status bar's progress bar starts at position 1.
//
// Output fields: "Uniq_ID" (long, length 8) and the profile's double fields (precision 16, scale
// 8), each made unique against the INPUT class ("_2", "_3", ... on the base name), then a clone
// of each carried field named by ReturnDBASEFieldName against the output fields so far (for
// every output kind). A text field wider than a shapefile holds (254) is carried at 254 into a
// shapefile.
//
// The output class comes from CreateGeneralFeatureClass (the engine's spatial reference and
// extent, the record count, the profile's save prompt; the input class protected). What the
// run reports, names its layer after and hands back in ConversionResult::Output is the class
// actually created, wherever the save dialog put it. An output path without a name (empty, or
// ending in "/") opens the save dialog. No class: the failure report, nothing added.
//
// Records come from one cursor over the class or the layer's selection, each with a copy of its
// shape. For an engine with work to do ahead (ConversionHooks::Ready) they are read ahead in
// batches (PreparedAhead): while this thread converts and writes the records of one batch, the
// MeasureWorkers threads check the shapes of the next one and run Ready on them, so the
// results are those of one thread; a failure met while reading or preparing a record is raised
// at its turn. Other engines read one record at a time through a recycling cursor, as holding
// thousands of records costs more than the workers would save them. Output goes through one
// feature buffer and one buffered insert cursor. Each record
// gets the timed progress update first (a Stop there ends the run before the record is
// touched) and a step of the bar.
// An empty shape, or one with a NaN or infinite coordinate, is listed by OID and skipped;
// otherwise the engine's callback writes its output features through the OutputWriter (Uniq_ID
// counts the features written, from 1) and may say that the shape has no result (listed like an
// empty one). Carried values are read once per record, when its first output feature is
// written; a text longer than its output field (bytes, for a shapefile) is cut at a character
// boundary and named in the report.
//
// Inserts are flushed in growing batches (when the rows waiting reach the rows already
// committed, at least kMinimumFlushBatch): a file-geodatabase flush rewrites the class's
// indexes, so batching keeps the total work linear. Every end flushes first, so the count a
// report gives is what the class holds.
//
// A run ends one of four ways, each hiding the status bar's progress bar:
// - completion: flush, a layer named after the created output added on top of the focus map,
//   the table of contents updated, the bar set to 1 and hidden, the dialog finished, the view's
//   geography refreshed, and the success report;
// - Stop: flush and the cancellation report ("Exited Function Prematurely at Record <i>",
//   "Partial output saved to <output>", the problem block so far); no layer;
// - failure: flush what was written, the failure report (module modCreateVertices, the engine's
//   function name, the failing line, the error, "Analyzing Record #<i - 1>"), and, when a class
//   was created, "Partial output saved to <output>" with its feature count (when the flush
//   fails, that the rows written last could not be saved; a class that cannot be read is not
//   named as saved, see ReportText::PartialOutputText); the error is reported as a top
//   procedure (the error dialog); no layer;
// - refusal by the engine's check: its report, nothing created.
//
// An engine whose output follows the input's shape type chooses it in its check
// (ConversionSetup). An engine that builds one result over all records writes it in
// ConversionHooks::Finish, after the last record and before completion; its profile may keep the
// progress dialog closed (no Stop) and carry the first record's values.
//
// Every text from data or users put into a report (layer, field and coordinate-system names,
// paths, error descriptions) is RTF-escaped.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/geodatabase/Geodatabase.h"
#include "platform/geometry/Geometry.h"
#include "platform/spatialref/SpatialReference.h"
#include "quillon/conversion/ConversionEngines.h"

namespace quillon {

inline constexpr const char* kConversionModule = "modCreateVertices";

// Rows written before the first flush; later flushes wait for as many rows as were committed.
inline constexpr std::int64_t kMinimumFlushBatch = 50000;

// The per-engine values of the frame.
struct ConversionProfile {
  const char* EngineName;    // the failure report's function: "ConvertToVertices"
  const char* Title;         // "Shapes to Vertices" ("... Successful:", "!!!  ... Failed  !!!")
  const char* StatusText;    // status-bar head before the layer name: "Generating Vertices from "
  const char* ActivityText;  // first line of the progress log and the record counter's header
  const char* SavePrompt;    // title of the save dialog when one is needed
  const char* CountNoun;     // after the output count: " vertex points"
  const char* EmptyHeading;  // heading of the skipped features: "Empty Geometries Found:"
  const char* ScopeAll = "Convert All Records (n = ";
  const char* ScopeSelected = "Convert Selected Records (n = ";
  platform::GeometryType OutputType = platform::GeometryType::Point;
  // The double fields after Uniq_ID, in order (their values are given in that order).
  std::vector<std::string> OwnFields = {"X_Coord", "Y_Coord"};
  // The input shape types the engine converts; any other is a failure before anything is made.
  std::vector<platform::GeometryType> AcceptedInput;
  // False: the run never opens the progress dialog (and so cannot be stopped), whatever the
  // request asks; progress shows in the status bar only.
  bool ProgressDialog = true;
  // True: the carried values are read once, from the first record the source delivers (empty
  // shape or not), and written into every output feature; without a record they are null.
  bool CarryFirstRecord = false;
};

// Where the output goes and what its report calls its coordinate system; the input class's
// spatial reference and extent unless the engine's check says otherwise.
struct ConversionSetup {
  platform::SpatialReferencePtr SpatialReference;
  platform::Envelope Extent;
  // The output's shape type and own double fields: the profile's unless the engine's check
  // chooses them by the input (an engine whose output follows the input's shape type).
  platform::GeometryType OutputType = platform::GeometryType::Point;
  std::vector<std::string> OwnFields;

  // An output that follows the input's shape type: a polyline with Length for polylines, a
  // polygon with Area for polygons, and for points and multipoints the given type and fields.
  void FollowInputShape(platform::GeometryType input, platform::GeometryType pointOutput,
                        std::vector<std::string> pointFields) {
    if (input == platform::GeometryType::Polyline) {
      OutputType = input;
      OwnFields = {"Length"};
    } else if (input == platform::GeometryType::Polygon) {
      OutputType = input;
      OwnFields = {"Area"};
    } else {
      OutputType = pointOutput;
      OwnFields = std::move(pointFields);
    }
  }
};

// Writes the output features of the record in hand.
class OutputWriter {
 public:
  // One output feature: the shape, the next Uniq_ID, the own fields' values (in the profile's
  // order; each must be finite, else Overflow is raised) and the record's carried values.
  void Write(const platform::GeometryPtr& shape, std::initializer_list<double> ownValues);
  // A point feature at (x, y) with x and y as its first two own values; one point object
  // serves the whole run.
  void WritePoint(double x, double y);
  // A feature without a shape and NoValue (-9999) in every own field, for a record whose
  // result could not be computed (the engine then says so, and the record is listed).
  void WriteNoValue();
  // Features written so far (the last Uniq_ID).
  std::int64_t Written() const { return written_; }

 private:
  friend class ConversionRun;
  OutputWriter() = default;
  void Insert(const platform::GeometryPtr& shape, const double* values, std::size_t count);
  // Reads the carried values of the record in hand (null values without a record).
  void ReadValues();

  platform::FeaturePtr buffer_;
  platform::CursorPtr insert_;
  std::int32_t uniqueIdIndex_ = -1;
  std::vector<std::int32_t> ownIndices_;
  std::shared_ptr<platform::Point> point_ = std::make_shared<platform::Point>();
  // Carried fields: input and output positions, and the output's text limit (bytes for a
  // shapefile, characters otherwise; 0 for none or a field that holds no text).
  struct Carried {
    std::int32_t input;
    std::int32_t output;
    std::int32_t textLimit;
    bool bytes;
    std::string outputName;
  };
  std::vector<Carried> carried_;
  const platform::Feature* record_ = nullptr;  // the record in hand
  bool valuesRead_ = false;                    // its carried values are in values_
  bool valuesInBuffer_ = false;                // and set in buffer_
  std::vector<platform::Variant> values_;
  std::string shortened_;  // report lines of the texts cut to fit
  std::int64_t written_ = 0;
  std::int64_t pending_ = 0;  // rows inserted since the last flush
};

struct ConversionHooks {
  // The engine's check and set-up, after the progress job started and before any field or
  // class is made: a refusal report (RTF) ends the run with nothing created.
  std::function<std::optional<std::string>(const platform::FeatureClass& input,
                                           ConversionSetup& setup)>
      Prepare;
  // Optional: the engine's work on a record's shape that needs nothing but the shape, done
  // ahead of the record's turn on the workers (see the head of this file). It may change the
  // shape or put another geometry, or nothing, in its place (what Convert needs of it, so that
  // the record's shape is released on the thread that made it); Convert gets what it leaves.
  // It must be safe to run on several shapes at once. A raise ends the run at the record's
  // turn, as one from Convert would.
  std::function<void(platform::GeometryPtr& shape)> Ready;
  // The output of one record whose shape is neither empty nor holds a non-finite coordinate.
  // The shape is the record's own copy (it is never stored back; the callback may change it).
  // Returns false when the shape has no result: the record is then listed with the empty ones.
  std::function<bool(const platform::GeometryPtr& shape, OutputWriter& out)> Convert;
  // Optional: writes what the run built over all records, after the last one and before the
  // run completes (never after a Stop). Uniq_ID and carried values as for Convert.
  std::function<void(OutputWriter& out)> Finish;
};

// The folder and name that CreateGeneralFeatureClass gets for an output path: the path's
// folder part (ending in "/") and last part; a path without a name (empty, or ending in "/")
// gives the path as the folder and no name, which leaves the choice to the save dialog. Inside
// a feature dataset the folder is the geodatabase's (the dataset's part taken off).
void SplitOutputPath(const std::string& outputPath, bool isFeatureDataset,
                     const std::string& featureDatasetName, std::string& folder, std::string& name);

// The polygon of a record's own shape as the centroid conversions measure it: repaired in place by
// Polygon::Simplify (self-intersections resolved, rings oriented and ordered by how they nest,
// repeated points and rings without area dropped), the repair Calculate Geometry measures a
// projected polygon after. So a bow tie or a hole that crosses its shell has the area of its
// repaired rings, not the stored rings' cancelling signed sum. A polygon that needs no repair
// keeps its rings as stored, and so its values. One that has no area after repair is left
// without rings. The shape must be a polygon with finite coordinates.
platform::Polygon& RepairedPolygon(const platform::GeometryPtr& shape);

// Runs the conversion (see the head of this file); never raises.
ConversionResult RunConversion(const ConversionProfile& profile, const ConversionRequest& request,
                               const std::shared_ptr<platform::Application>& application,
                               const ProgressSinkFactory& progress, const ConversionHooks& hooks);

}  // namespace quillon
