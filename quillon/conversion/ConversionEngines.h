// The feature conversion engines (module "modCreateVertices"): each reads the features of one
// feature layer (all records or the layer's selection), writes a new feature class of its own
// kind with its own fields and the attribute fields the user chose to carry, reports progress
// to a sink made by the caller's ProgressSinkFactory (the status bar, and the progress dialog
// with its Stop button when the request asks for it), adds the new class to the focus map and
// returns the job's report as RTF: the success report, the cancellation report ("Exited
// Function Prematurely at Record <i>", "Partial output saved to <path>") or the failure report
// ("!!!  <title> Failed  !!!"). An engine never raises to its caller.
//
// The conversion commands (conversion_ui/) fill the request from the extension after the
// layer dialog closed with OK, call the engine, show the report, and write the output the
// engine actually created (ConversionResult::Output) back as the remembered location.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/carto/Layer.h"
#include "platform/geodatabase/Field.h"
#include "quillon/progress/ProgressSink.h"

namespace platform {
class Application;
}

namespace quillon {

// What the layer dialog handed over, as the command reads it from the extension.
struct ConversionRequest {
  std::shared_ptr<platform::FeatureLayer> Layer;  // the input layer
  std::vector<platform::Field> Fields;            // attribute fields to carry, in the user's order
  bool DoAllRecords = true;                       // False: the layer's selection
  std::string OutputPath;          // full path of the new output: location, "/", output name
  std::string DirectoryType;       // "Shapefile", "File Geodatabase", "Personal Geodatabase" or ""
  bool IsFeatureDataset = false;   // the output goes into a feature dataset ...
  std::string FeatureDatasetName;  // ... of this name, inside the geodatabase
  bool ShowProgress = false;       // show the progress dialog and allow stopping
};

// The feature class a run created, as the output-location component remembers it: its
// workspace path (a folder or a ".gdb" folder, no trailing "/"), its name as created (a
// shapefile's with ".shp"), the kind's text and its feature dataset.
struct ConversionOutput {
  std::string WorkspacePath;
  std::string Name;
  std::string DirectoryType;
  bool IsFeatureDataset = false;
  std::string FeatureDatasetName;
  // The path shown in reports and used as the next default: WorkspacePath, "/", the feature
  // dataset and "/" when there is one, Name.
  std::string FullPath() const;
};

// The output a class stands for, read from the class itself (its workspace, name and feature
// dataset), so that what a tool reports and remembers is what was actually created.
ConversionOutput CreatedOutput(const platform::FeatureClass& output);

struct ConversionResult {
  std::string Report;                      // RTF
  std::optional<ConversionOutput> Output;  // empty when no class was created
};

// One point per vertex of every non-empty polyline, polygon or multipoint.
ConversionResult ConvertToVertices(const ConversionRequest& request,
                                   const std::shared_ptr<platform::Application>& application,
                                   const ProgressSinkFactory& progress);
// One label point (strictly inside) per non-empty polygon.
ConversionResult ConvertToLabelPoints(const ConversionRequest& request,
                                      const std::shared_ptr<platform::Application>& application,
                                      const ProgressSinkFactory& progress);
// One planar centroid (polygon), midpoint (polyline) or mean point (multipoint) per feature.
ConversionResult ConvertToCentroids(const ConversionRequest& request,
                                    const std::shared_ptr<platform::Application>& application,
                                    const ProgressSinkFactory& progress);
// One centroid on the spheroid of the layer's coordinate system per feature, in geographic
// coordinates.
ConversionResult ConvertToSphericalCentroid(
    const ConversionRequest& request, const std::shared_ptr<platform::Application>& application,
    const ProgressSinkFactory& progress);
// One polyline per non-empty polygon: its rings as closed paths, each exterior ring followed by
// its holes; Length is the whole boundary's planar length.
ConversionResult PolygonsToPolylines(const ConversionRequest& request,
                                     const std::shared_ptr<platform::Application>& application,
                                     const ProgressSinkFactory& progress);
// One polygon per non-empty polyline: each path closed into a ring, the rings cleaned up into a
// valid polygon; Area is its planar area.
ConversionResult PolylinesToPolygons(const ConversionRequest& request,
                                     const std::shared_ptr<platform::Application>& application,
                                     const ProgressSinkFactory& progress);
// One feature per part of every non-empty feature: points of a multipoint (or a point layer's
// points), paths of a polyline, connected components of a polygon, each with its own measure.
ConversionResult SplitMultipart(const ConversionRequest& request,
                                const std::shared_ptr<platform::Application>& application,
                                const ProgressSinkFactory& progress);
// One feature combining every non-empty shape: the points into one multipoint without
// repeats, the polylines or polygons into their union; Uniq_ID 1, the first record's values.
ConversionResult JoinFeatures(const ConversionRequest& request,
                              const std::shared_ptr<platform::Application>& application,
                              const ProgressSinkFactory& progress);

}  // namespace quillon
