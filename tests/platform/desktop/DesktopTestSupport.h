// Test support for the desktop window: a small data set on disk, written with plain OGR
// (OgrFixtures.h), and a document over it.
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
#include "support/OgrFixtures.h"
#include "support/QtTestApplication.h"
#include "support/TempFolder.h"

namespace quillon::test {

struct DesktopData {
  TempFolder folder;
  std::shared_ptr<platform::MapDocument> document = std::make_shared<platform::MapDocument>();
  platform::FeatureLayerPtr squares, spots, blocks;
  platform::GroupLayerPtr group;

  DesktopData() {
    WriteShapefile(folder.Path(), "squares", wkbPolygon,
                   {SquareWkt(0, 0, 10), SquareWkt(20, 0, 10), SquareWkt(40, 0, 10)}, 4326,
                   {"A", "B", "C"});
    WriteShapefile(folder.Path(), "spots", wkbPoint, {"POINT (5 25)", "POINT (25 25)"}, 4326,
                   {"P", "Q"});
    WriteShapefile(folder.Path(), "blocks", wkbPolygon, {SquareWkt(480000, 0, 40000)}, 32633,
                   {"U"});
    squares = Layer("squares", "Squares");
    spots = Layer("spots", "Spots");
    blocks = Layer("blocks", "Blocks");
    group = std::make_shared<platform::GroupLayer>("Group");
    group->Add(blocks);
    const auto& map = document->FocusMap();
    map->SetSpatialReference(platform::SpatialReference::FromEpsg(4326));
    map->AddLayer(squares);
    map->AddLayer(group);
    map->AddLayer(spots);
  }

  platform::FeatureLayerPtr Layer(const std::string& className, const std::string& name) const {
    return std::make_shared<platform::FeatureLayer>(
        platform::DataSource{folder.Path(), platform::WorkspaceType::Shapefile, className}, name);
  }
};

// Writes folder/name.shp in WGS 1984: count squares of 0.08 degrees, 400 to a row, 0.1 degrees
// apart from (0, 0) (100,000 of them cover 40 by 25 degrees).
inline void WriteManySquares(const std::string& folder, const std::string& name, int count) {
  std::vector<std::string> squares;
  squares.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    squares.push_back(SquareWkt((i % 400) * 0.1, (i / 400) * 0.1, 0.08));
  WriteShapefile(folder, name, wkbPolygon, squares, 4326, {});
}

}  // namespace quillon::test
