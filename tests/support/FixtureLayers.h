// Test support: a fixture written with plain OGR (OgrFixtures.h) opened as a feature layer of
// the platform, as a map would hold it.
#pragma once

#include <memory>
#include <stdexcept>

#include "platform/carto/Layer.h"
#include "support/OgrFixtures.h"

namespace quillon::test {

// Writes the fixture (its path as given: a .shp file for a shapefile, the .gdb folder for a
// file geodatabase) and opens its layer; throws std::runtime_error when it cannot be opened.
inline std::shared_ptr<platform::FeatureLayer> WriteAndOpenLayer(const OgrFixture& fixture) {
  const bool shapefile = fixture.driver == "ESRI Shapefile";
  WriteOgrFixture(fixture);
  platform::DataSource source;
  source.workspacePath = shapefile ? fixture.path.substr(0, fixture.path.rfind('/')) : fixture.path;
  source.workspaceType =
      shapefile ? platform::WorkspaceType::Shapefile : platform::WorkspaceType::FileGeodatabase;
  source.className = fixture.layer;
  auto layer = std::make_shared<platform::FeatureLayer>(source);
  if (!layer->Valid())
    throw std::runtime_error("cannot open " + fixture.layer + ": " + layer->DataSourceError());
  return layer;
}

}  // namespace quillon::test
