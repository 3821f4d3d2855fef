// A Calculate Geometry run as its own process, for tests that kill it before it ends or run it
// on a disk that fills up: runs quillon::CalcGeometry with the status-bar progress sink on the
// feature class <class> of <folder> (a file geodatabase when the path ends in ".gdb", else a
// shapefile folder), requesting every measure box of the layer's case with its default field
// names (so several result fields are added first), and prints the report.
// Exit status: 0 when the report says the run succeeded, 1 otherwise, 2 on wrong arguments.
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "platform/carto/Layer.h"
#include "platform/framework/Application.h"
#include "platform/geodatabase/Geodatabase.h"
#include "quillon/calc_geometry/CalcGeometry.h"
#include "quillon/calc_geometry/GeometryMeasureTable.h"
#include "quillon/progress/StatusBarProgress.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <shapefile folder> <class>\n", argv[0]);
    return 2;
  }
  try {
    auto application = std::make_shared<platform::Application>();
    const std::string folder = argv[1];
    const bool geodatabase = folder.size() > 4 && folder.compare(folder.size() - 4, 4, ".gdb") == 0;
    auto featureClass = platform::OpenFeatureClassFromPath(
        folder,
        geodatabase ? platform::WorkspaceType::FileGeodatabase : platform::WorkspaceType::Shapefile,
        argv[2]);
    const platform::GeometryType shapeType = featureClass->ShapeType();
    const quillon::CoordinateSystemKind kind =
        quillon::ReturnCoordinateSystemKind(featureClass->SpatialReference());
    auto layer = std::make_shared<platform::FeatureLayer>(featureClass, argv[2]);
    quillon::GeometryOptions options;
    options.Layer = layer;
    options.AllRecords = true;
    for (const quillon::GeometryMeasureRow& row : quillon::GeometryMeasureRows(shapeType, kind))
      options.Requests.push_back(quillon::MeasureRequest{row.Box, std::string(row.FirstField),
                                                         std::string(row.SecondField)});
    options.FieldBoxInUse = quillon::GeometryFieldBoxesInUse(shapeType, kind);
    options.SpheroidName = "WGS 1984";
    options.SemiMajorAxis = 6378137.0;
    options.SemiMinorAxis = 6356752.314245179;
    const std::string report = quillon::CalcGeometry(
        options, application, quillon::StatusBarProgress::Factory(application));
    std::fwrite(report.data(), 1, report.size(), stdout);
    return report.find("Successful") != std::string::npos ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
