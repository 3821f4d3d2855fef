// Test support for the desktop window: a small data set on disk and a document over it.
//
// The folder holds, in WGS 1984, "squares" (three 10-degree squares with their lower left
// corners at (0, 0), (20, 0) and (40, 0), NAME "A", "B", "C") and "spots" (points at (5, 25)
// and (25, 25)); and "blocks" in UTM zone 33N, one square from (480000, 0) to (520000, 40000)
// metres (about 14.82 to 15.18 E, 0 to 0.36 N). The document's focus map "Layers" (WGS 1984)
// holds, top to bottom: Spots, the group "Group" with Blocks, and Squares.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/carto/MapDocument.h"
#include "platform/geodatabase/Geodatabase.h"
#include "platform/spatialref/SpatialReference.h"
#include "support/GeometryBuilders.h"
#include "support/QtTestApplication.h"
#include "support/TempFolder.h"

namespace quillon::test {

// A base to list first among a fixture's bases (or members): the QApplication exists before
// any widget member is made.
struct QtReady {
  QtReady() { EnsureQtApplication(); }
};

inline platform::FeatureClassPtr MakeClass(const std::string& folder, const std::string& name,
                                           platform::GeometryType type, platform::SpatialReferencePtr sr,
                                           const std::vector<platform::GeometryPtr>& shapes,
                                           const std::vector<std::string>& names) {
  platform::Fields fields;
  platform::Field shape("Shape", platform::FieldType::Geometry);
  platform::GeometryDef def;
  def.geometryType = type;
  def.spatialReference = std::move(sr);
  shape.SetGeometryDefinition(def);
  fields.AddField(shape);
  platform::Field nameField("NAME", platform::FieldType::String);
  nameField.SetLength(20);
  fields.AddField(nameField);
  auto ws = platform::WorkspaceFactory::ForType(platform::WorkspaceType::Shapefile)->OpenFromFile(folder);
  auto featureClass = ws->CreateFeatureClass(name, fields, 1, "Shape", "");
  auto cursor = featureClass->Insert(true);
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    auto buffer = featureClass->CreateFeatureBuffer();
    buffer->SetShape(shapes[i]);
    buffer->SetValue(featureClass->FindField("NAME"), i < names.size() ? names[i] : std::string());
    cursor->InsertFeature(*buffer);
  }
  cursor->Flush();
  return featureClass;
}

inline platform::GeometryPtr Square(double x, double y, double size) {
  return MakePolygon({{{x, y}, {x, y + size}, {x + size, y + size}, {x + size, y}}});
}

struct DesktopData {
  TempFolder folder;
  std::shared_ptr<platform::MapDocument> document = std::make_shared<platform::MapDocument>();
  platform::FeatureLayerPtr squares, spots, blocks;
  platform::GroupLayerPtr group;

  DesktopData() {
    const auto wgs84 = platform::SpatialReference::FromEpsg(4326);
    MakeClass(folder.Path(), "squares", platform::GeometryType::Polygon, wgs84,
              {Square(0, 0, 10), Square(20, 0, 10), Square(40, 0, 10)}, {"A", "B", "C"});
    MakeClass(folder.Path(), "spots", platform::GeometryType::Point, wgs84,
              {std::make_shared<platform::Point>(5, 25), std::make_shared<platform::Point>(25, 25)}, {"P", "Q"});
    MakeClass(folder.Path(), "blocks", platform::GeometryType::Polygon, platform::SpatialReference::FromEpsg(32633),
              {Square(480000, 0, 40000)}, {"U"});
    squares = Layer("squares", "Squares");
    spots = Layer("spots", "Spots");
    blocks = Layer("blocks", "Blocks");
    group = std::make_shared<platform::GroupLayer>("Group");
    group->Add(blocks);
    const auto& map = document->FocusMap();
    map->SetSpatialReference(wgs84);
    map->AddLayer(squares);
    map->AddLayer(group);
    map->AddLayer(spots);
  }

  platform::FeatureLayerPtr Layer(const std::string& className, const std::string& name) const {
    return std::make_shared<platform::FeatureLayer>(
        platform::DataSource{folder.Path(), platform::WorkspaceType::Shapefile, className}, name);
  }
};

}  // namespace quillon::test
