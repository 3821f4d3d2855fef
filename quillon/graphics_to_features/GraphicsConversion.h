// The run behind the OK button of Graphic Elements to Shapes: it creates an empty point,
// polyline or polygon feature class, or turns one set of the collected graphics
// (GraphicElementCollection) into a new feature class, adds it to the focus map as a layer and
// returns the report. The dialog reads the user's choices into a GraphicsConversionRequest and
// decides from the result what happens to itself (stay open, close, or show the report).
//
// Output fields, after those the creation gives (shape, object identity and, for a shapefile,
// "Unique_ID", which receives the running number 1, 2, ... in writing order):
// - points: "X_Coord", "Y_Coord" (the point in the output system's units);
// - polylines: "Length", metres along the geodesics of the WGS 1984 spheroid between the
//   vertices, measured on a geographic copy; curves are densified first (200 points shared by
//   length, at least 8 per curve);
// - polygons: "Area", square metres on the sphere of radius about 6371 km, measured on a
//   geographic copy; curves densified as for lines, a polyline's paths closed into rings;
// - "Name" (text, 254 characters) when an element of a converted kind is named: each element of
//   a named kind writes its name, the empty one included, and is counted in the names list
//   (letter case ignored: a name is listed under its first spelling).
// Doubles have precision 16 and scale 8.
//
// Spatial references: a graphic without one, or with an unknown one, is read as longitudes and
// latitudes of the output's geographic system; it is projected to the output system unless the
// two are the same.
//
// What is not converted as asked is listed in the report and the run goes on: an element whose
// coordinates are not finite, or whose shape cannot be densified or projected, is written with
// an empty shape and -9999 in its measures; a length or area that cannot be measured is written
// as -9999. Before anything is created, a name longer than the "Name" field can hold stops the
// run with a message (nothing created, the dialog stays open), and a scope without graphics of
// the chosen kinds asks whether to go back (OK) or close (Cancel).
//
// Text from data and users (names, spatial-reference names, the path) is escaped in the report;
// the report's path and the layer's name come from the class actually created.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/spatialref/SpatialReference.h"
#include "quillon/conversion/ConversionEngines.h"
#include "quillon/graphics_to_features/GraphicElementCollection.h"
#include "quillon/output_datasets/OutputKind.h"

namespace platform {
class Application;
}

namespace quillon {

// The kind of an empty class (the dialog's optPoint, optPolyline, optPolygon).
enum class EmptyClassKind { Point, Polyline, Polygon };

struct GraphicsConversionRequest {
  bool CreateEmpty = true;                          // optNew; false: optConvert
  EmptyClassKind EmptyKind = EmptyClassKind::Polygon;
  bool SelectedOnly = false;                        // chkSelected
  std::int32_t Option = -1;                         // GraphicsConversionOption, 0 to 4
  std::string Folder;                               // shapefile folder or geodatabase path
  std::string Name;                                 // the class's name (".shp" for a shapefile)
  OutputKind Kind = OutputKind::Shapefile;
  bool InFeatureDataset = false;
  std::string DatasetName;
  platform::SpatialReferencePtr OutputSpatialReference;  // geographic or projected
};

// What the dialog does after the run.
enum class GraphicsRunEnd {
  Created,   // a class was made: hide, show the report, close
  StayOpen,  // nothing made (question answered OK, save dialog cancelled, refused, failure)
  Close,     // the empty-input question answered Cancel: close, nothing made
};

struct GraphicsConversionResult {
  GraphicsRunEnd End = GraphicsRunEnd::StayOpen;
  std::string Report;                      // RTF; empty unless Created
  std::optional<ConversionOutput> Output;  // the class created
};

// The width of the "Name" field.
inline constexpr std::int32_t kGraphicNameWidth = 254;

// The value written where a measure has no defined result.
inline constexpr double kNoMeasure = -9999.0;

// The run (see the head of this file). The collection's geometry copies may be changed in place
// (aligned, projected). Top procedure "cmdOK_Click" of module "frmGraphicsShapefile": a
// failure is reported and ends the run with StayOpen (a class already created stays).
GraphicsConversionResult RunGraphicsConversion(
    const GraphicsConversionRequest& request, GraphicElementCollection& collection,
    const std::shared_ptr<platform::Application>& application);

}  // namespace quillon
