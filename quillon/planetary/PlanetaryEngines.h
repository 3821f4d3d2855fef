// The planetary copy engines (module modCalcGeometry): each copies every feature of the input
// layer's class (the layer's selection does not limit it) into a new feature class, the shape
// changed per feature and the attributes carried field by field, adds the new class to the
// focus map as a layer named after the class's alias, and returns an RTF report.
//
// - CalcPlanetoGraphicToPlanetoCentric and CalcPlanetoCentricToPlanetoGraphic convert latitudes
//   on the spheroid of the request (FeaturePlanetOGraphicToPlanetOCentric,
//   FeaturePlanetOCentricToPlanetOGraphic) with the longitude shift, then wrap into -180..180
//   (option 1) or 0..360 (option 2); any other option wraps nothing ("No Wrap Option"). Axes
//   not both above 0 (NaN included) stand for the input's own spheroid, as in the geometry
//   routines. The axes used (given, or the input's) must make a sound spheroid (SpheroidAxes:
//   finite, the semi-minor axis not larger than the semi-major one); otherwise the run fails
//   before anything is created: the error dialog and the failure report with the fault, no
//   output class.
// - WrapToBoundaries shifts every shape by the longitude shift (when it is not 0) and wraps it
//   into the request's west, east, south and north boundary (WrapToBoundary).
//
// The output class has the input's shape type, spatial reference and Z and M awareness, lies
// where the request's OutputParameterBlock says (CreateGeneralFeatureClass: the save dialog
// when it names no place, the overwrite question, the input protected) and carries its fields.
//
// Per feature, nothing stops the run; each problem is a line of the report's problem section
// ("  --> ..."), in reading order, and the feature is written with its attributes:
// - an empty shape: written empty, "Feature at OID #<oid> is empty...";
// - a shape with a NaN or infinite coordinate: written empty, "Feature at OID #<oid> has a
//   coordinate that is not a finite number...";
// - a conversion or shift that fails: written empty, "Failed to convert feature at OID #<oid>"
//   with the reason on the next line;
// - a wrap that fails (a shape spanning too many tiles, a coordinate too far away): written with
//   the shape before the wrap, "Failed to wrap feature at OID #<oid>.  Wrap function apparently
//   crashed..." with the reason on the next line;
// - a wrap that leaves nothing: written empty, "Wrapped Feature at OID #<oid> is empty...".
//
// Progress goes to a sink of the caller's factory (the meter dialog when showProgress). Stop
// (seen at a timed update, before the record is touched): the rows so far are flushed and
// counted, the layer is added with "  [Partial]" after its name, and the report carries "NOTE:
// Exited Function Prematurely at Record <i>" after its time block. No output class (the save
// dialog cancelled, a refused location): the message "No Feature Class Created:" CRLF
// "Bailing out..." and a failure report; nothing is added. Any other failure is reported to
// the error dialog (module modCalcGeometry, the engine's name) and its report says what the
// class holds. On every end the sink is finished (its bar hidden, its Stop button "Close").
//
// Numbers in reports use "." whatever the locale; names from data and users are RTF-escaped.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/geodatabase/Geodatabase.h"

#include "quillon/output_datasets/OutputKind.h"
#include "quillon/progress/ProgressSink.h"
#include "quillon/records/frmBoundaryWrapReturn.h"
#include "quillon/records/frmGeoCentricReturn.h"

namespace platform {
class Application;
}

namespace quillon {

inline constexpr const char* kPlanetaryModule = "modCalcGeometry";

struct PlanetaryResult {
  std::string Report;                      // RTF
  std::optional<ConversionOutput> Output;  // the class created, when one was
};

PlanetaryResult CalcPlanetoGraphicToPlanetoCentric(
    const std::shared_ptr<platform::Application>& application, const frmGeoCentricReturn& request,
    const ProgressSinkFactory& progress, bool showProgress);

PlanetaryResult CalcPlanetoCentricToPlanetoGraphic(
    const std::shared_ptr<platform::Application>& application, const frmGeoCentricReturn& request,
    const ProgressSinkFactory& progress, bool showProgress);

PlanetaryResult WrapToBoundaries(const std::shared_ptr<platform::Application>& application,
                                 const frmBoundaryWrapReturn& request,
                                 const ProgressSinkFactory& progress, bool showProgress);

inline constexpr const char* kPlanetarySaveTitle =
    "Enter the name of your new Feature Class or Shapefile:";

// The output names of the input fields for the output kind: a shapefile takes names of at most
// 10 characters (a longer name, or one beginning with a digit, becomes its first 10
// characters, and when these begin with a digit "Z" followed by their last 9), then cleaned of
// characters dBASE refuses and made unique (letter case ignored) against the names before it
// and the shapefile's own "FID" and "Shape" (ReturnDBASEFieldName), so Population_2010 and
// Population_2011 do not both become Population. A geodatabase keeps every name.
std::vector<std::string> PlanetaryOutputFieldNames(const std::vector<platform::Field>& fields,
                                                   OutputKind kind);

// The OutputParameterBlock of a planetary job: the class's shape type and spatial reference,
// the output's folder, name, kind and feature dataset, the copied fields (all but OID,
// geometry, blob and raster fields) under their output names, the save-dialog title and the
// (input name, output name) pairs.
OutputParameterBlock BuildOutputParameterBlock(const platform::FeatureClass& featureClass,
                                               const std::string& folder, const std::string& name,
                                               OutputKind kind, bool inFeatureDataset,
                                               const std::string& dataset);

// The number text of the latitude reports and boxes: 13 decimals, then trailing "0" and "."
// removed (6378137 gives 6378137, -0.5 gives -0.5); "." whatever the locale.
std::string PlanetaryNumberText(double value);

}  // namespace quillon
