// Test support for the conversion dialog and commands: a running host with the extension (the
// Calculate Geometry dialogs' host), a saved map document in the test's folder, the scripted
// catalog save dialog, and small layers written with plain OGR.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/carto/Map.h"
#include "platform/carto/MapDocument.h"
#include "platform/framework/CatalogSaveDialog.h"
#include "quillon/calc_geometry_ui/SpheroidOptionsTestSupport.h"
#include "quillon/extension/CommandBars.h"
#include "support/OgrFixtures.h"

namespace quillon::test {

// A square polygon of side 1 at (x, y), as WKT.
inline std::string SquareWkt(double x, double y) {
  const auto p = [](double a, double b) { return std::to_string(a) + " " + std::to_string(b); };
  return "POLYGON ((" + p(x, y) + "," + p(x, y + 1) + "," + p(x + 1, y + 1) + "," + p(x + 1, y) +
         "," + p(x, y) + "))";
}

class ConversionHostTest : public ExtensionHostTest {
 protected:
  void SetUp() override {
    ExtensionHostTest::SetUp();
    std::filesystem::create_directories(folder_ / "maps");
    application_->SetDocumentPath(folder_ / "maps/Demo.qmap");
    saves_ = std::make_shared<platform::ScriptedCatalogSave>();
    application_->Services().CatalogSaveDialogs = saves_->Factory();
  }

  // A host with the extension's menus and toolbar, in place of the one the fixture started,
  // so that commands run as the host finds them (FindCommandItem). Call before adding layers.
  void RestartWithCommandBars() {
    application_->Shutdown();
    application_ = std::make_shared<platform::Application>();
    application_->Services() = Services();
    application_->Services().CatalogSaveDialogs = saves_->Factory();
    application_->Startup(ExtensionProgIds(), CommandBarProgIds());
    application_->SetDocumentPath(folder_ / "maps/Demo.qmap");
    extension_ = FindQuillonExtension(*application_);
    ASSERT_NE(extension_, nullptr);
    extension_->SetLibraryFolder(folder_.Path());
  }

  platform::Map& FocusMap() { return *application_->Document()->FocusMap(); }

  // Replaces the document after the commands were made, as File > Open and File > New do: the
  // open one is saved and opened again, and with thenNew a new one is made after it (keeping
  // the test's document path). Returns the documents replaced, unchanged, so that a test can
  // check that a command touched none of them.
  std::vector<std::shared_ptr<platform::MapDocument>> ReplaceDocument(bool thenNew = true) {
    std::vector<std::shared_ptr<platform::MapDocument>> replaced{application_->Document()};
    const std::string path = folder_ / "maps/Replaced.qmap";
    application_->SaveDocument(path);
    application_->OpenDocument(path);
    if (thenNew) {
      replaced.push_back(application_->Document());
      application_->NewDocument();
      application_->SetDocumentPath(folder_ / "maps/Demo.qmap");
    }
    for (const auto& document : replaced) {
      EXPECT_NE(document, application_->Document());
      EXPECT_FALSE(document->IsChanged());
    }
    return replaced;
  }

  // What a tool that makes a class must leave in the document on screen: the class's layer on
  // top of the focus map, readable, with `features` features; the host told to show it (contents
  // updated since the count `contents`); the document marked changed.
  void ExpectNewLayerShown(std::int32_t contents, std::int32_t features) {
    const auto& document = *application_->Document();
    ASSERT_GT(FocusMap().LayerCount(), 0);
    const auto added = std::dynamic_pointer_cast<platform::FeatureLayer>(FocusMap().Layer(0));
    ASSERT_NE(added, nullptr);
    ASSERT_NE(added->FeatureClass(), nullptr) << added->DataSourceError();
    EXPECT_EQ(added->FeatureClass()->FeatureCount(), features);
    EXPECT_GT(document.UpdateContentsCount(), contents);
    EXPECT_TRUE(document.IsChanged());
  }

  // Writes a layer with plain OGR into `path` (a shapefile folder or a ".gdb" folder), adds a
  // layer over it named `layerName` to the end of the focus map and returns it. Shapefile
  // classes are named like the layer; geodatabase classes too unless className is given.
  std::shared_ptr<platform::FeatureLayer> AddLayer(const std::string& layerName, OgrFixture fixture,
                                                   bool inMap = true) {
    const bool geodatabase = fixture.driver == "OpenFileGDB";
    if (fixture.layer.empty()) fixture.layer = layerName;
    const std::string workspace = fixture.path;
    if (!geodatabase) fixture.path = workspace + "/" + fixture.layer + ".shp";
    WriteOgrFixture(fixture);
    auto layer = std::make_shared<platform::FeatureLayer>(
        platform::DataSource{workspace,
                             geodatabase ? platform::WorkspaceType::FileGeodatabase
                                         : platform::WorkspaceType::Shapefile,
                             fixture.layer},
        layerName);
    if (inMap) FocusMap().AddLayerAt(layer, FocusMap().LayerCount());
    return layer;
  }

  // A shapefile of `count` unit squares with the fields ID (integer) and NAME (text).
  std::shared_ptr<platform::FeatureLayer> AddSquares(const std::string& layerName, int count,
                                                     const std::string& subfolder = "shapes") {
    OgrFixture fixture{.path = folder_ / subfolder,
                       .type = wkbPolygon,
                       .srs = "EPSG:32612",
                       .fields = {{.name = "ID", .type = OFTInteger},
                                  {.name = "NAME", .type = OFTString, .width = 20}}};
    for (int i = 0; i < count; ++i)
      fixture.features.push_back(
          {SquareWkt(500000 + 2 * i, 4000000), {std::to_string(i + 1), "n" + std::to_string(i)}});
    return AddLayer(layerName, fixture);
  }

  std::shared_ptr<platform::ScriptedCatalogSave> saves_;
};

}  // namespace quillon::test
