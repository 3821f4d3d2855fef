// The polygon builder (module "mod_92_functions"): makes polygons from the regions that the
// polylines of one layer bound, within a cluster tolerance, writes them into a new polygon
// feature class with a running identifier and the area, optionally gives each polygon the
// attribute values of a label point that lies in it (LabelPointTransfer.h), adds the new class
// to the focus map and returns the report.
//
// velBuildPolygons, in order:
// - reads the shapes of the layer's polylines (the whole class, or the layer's selection) in
//   cursor order; a shape with a coordinate that is not a finite number takes no part and is
//   listed in the report ("Polylines Skipped");
// - without a line left: the plain text "No polylines available in '<layer>'!  Function
//   cancelled..." and nothing is created. A cluster tolerance that is not a number above 0 is
//   refused the same way, with its own plain text, before anything is created;
// - the output: the path's folder and name, made unique on disk (MakeUniqueFilename: an
//   existing "Polygons.shp" gives "Polygons_2.shp"), created by CreateGeneralFeatureClass in the
//   polyline class's spatial reference with "Uniq_ID" (long, length 8) and "Area" (double,
//   precision 16, scale 8), each renamed "_2", "_3", ... while a carried label field has
//   exactly that name (FieldNameExists), then the carried label fields. The polyline class is
//   protected: no output replaces it. No class created (the save dialog cancelled, an output
//   kind that is not one of the three): the plain text "No output feature class was created;
//   nothing was built." and nothing else is touched;
// - the polygons: ConstructPolygonsFromLines (the clustering rule is written at
//   platform::ConstructPolygonsFromGeometries); none: the plain text "No polygons were created
//   from '<layer>'!  Possibly no polylines intersected in such a way as to create a bounded
//   region.  Function cancelled..."; the empty class stays and is not added to the map;
// - one feature per polygon, in the order the construction gives them: the polygon simplified,
//   Uniq_ID 1, 2, 3, ..., Area its planar area (square units of the coordinate system), and
//   the label point's values; a polygon without a label point is listed by its object identity
//   in the new class under "Missing Label Points";
// - a layer named after the class as created (a shapefile's ".shp" included) added to the focus
//   map, the view's geography refreshed, and the RTF report; the output line names the class as
//   created and Result::Output hands its location to the command to remember.
// Progress shows on the status bar only; the build cannot be stopped.
//
// A failure after the class was created flushes what was written and raises on (an inner
// procedure of "mod_92_functions"), its description naming the partial output and what it
// holds; nothing is added to the map.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/carto/Layer.h"
#include "platform/geodatabase/Field.h"
#include "platform/geometry/Geometry.h"
#include "quillon/conversion/ConversionEngines.h"
#include "quillon/progress/ProgressSink.h"

namespace platform {
class Application;
}

namespace quillon {

inline constexpr const char* kBuildModule = "mod_92_functions";

// What the command hands the builder, read from the extension after the dialog's OK.
struct BuildPolygonsRequest {
  std::shared_ptr<platform::FeatureLayer> PolylineLayer;  // the lines
  bool DoAllRecords = true;                                // False: the layer's selection
  double ClusterTolerance = 0;          // in the unit of the polyline class's coordinate system
  bool TransferLabels = false;          // give the polygons label-point attributes
  bool UseAllLabelPoints = false;       // False: only the label layer's selection
  bool UseFirstLabelPoint = false;      // False: the point closest to the polygon's centroid
  std::shared_ptr<platform::FeatureLayer> LabelLayer;  // the label points (transfer only)
  std::vector<platform::Field> LabelFields;            // fields of the label class to carry
  std::string OutputPath;                              // full path of the new class
  std::string DirectoryType;       // "Shapefile", "File Geodatabase", "Personal Geodatabase"
  bool IsFeatureDataset = false;   // the output goes into a feature dataset ...
  std::string FeatureDatasetName;  // ... of this name
};

struct BuildPolygonsResult {
  std::string Report;                      // RTF, or one line of plain text
  std::optional<ConversionOutput> Output;  // the class created, when one was
};

BuildPolygonsResult velBuildPolygons(const BuildPolygonsRequest& request,
                                     const std::shared_ptr<platform::Application>& application,
                                     const ProgressSinkFactory& progress);

// True when a field of the list has exactly this name (letter case counts); false for none.
bool FieldNameExists(const std::string& name, const std::vector<platform::Field>* fields);

// The polygons the lines bound within the tolerance (platform::ConstructPolygonsFromGeometries);
// lines moved in are released as soon as their paths are copied, and GEOS's regions are turned
// into polygons on the measure workers.
std::vector<std::shared_ptr<platform::Polygon>> ConstructPolygonsFromLines(
    std::vector<platform::GeometryPtr> lines, double clusterTolerance);

// The tolerance as the report and the dialog write it: rounded to 15 significant digits, at
// most `decimals` decimals without trailing zeros, at least one digit before the ".", and a
// whole number with a trailing "." ("2.").
std::string ToleranceText(double tolerance, int decimals);

// The unit of a tolerance in the system: "Decimal Degrees" (geographic), "Unknown Coordinates"
// (unknown or none), else the projected system's linear unit ("Meter").
std::string ToleranceUnitText(const platform::SpatialReferencePtr& spatialReference);

}  // namespace quillon
