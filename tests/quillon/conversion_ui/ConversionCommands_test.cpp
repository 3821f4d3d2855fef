// The eight conversion commands: the dialog answered as a user answers it, then what the
// command hands its engine (a probe stands in for the engine: the request, the progress
// threshold), the report, what it clears and remembers, and the paths that end without a run
// (Cancel, the close box, the conversions this version does not have).
//
// ConversionCommandsEndToEnd runs the four engines of this version from the shapes submenu
// through the dialog's controls into shapefiles and a feature dataset of a file geodatabase,
// and reads the outputs back with plain OGR.
#include "quillon/conversion_ui/ConversionCommands.h"

#include <gdal.h>
#include <gmock/gmock.h>
#include <ogr_api.h>

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <numeric>

#include "ConversionUiTestSupport.h"
#include "quillon/conversion/GeosOracle.h"
#include "quillon/conversion_ui/frmLayerFields.h"
#include "quillon/dialogs/frmReport_modal.h"
#include "quillon/extension/CommandBars.h"
#include "quillon/extension/Commands.h"
#include "support/ModalScript.h"

namespace quillon {
namespace {

using test::ModalScript;

template <class W>
W& Named(QWidget& parent, const char* name) {
  W* widget = parent.findChild<W*>(QString::fromLatin1(name));
  if (widget == nullptr) throw std::runtime_error(std::string("no control ") + name);
  return *widget;
}

constexpr const char* kProbeReport = "{\\rtf1 probe report}";

// What a probe's engine was asked, and what it says it made.
struct RequestLog {
  virtual ~RequestLog() = default;
  std::vector<ConversionRequest> requests;
  std::optional<ConversionOutput> created;
};

// A command whose engine is replaced by a recorder.
template <class Command>
class Probe : public Command, public RequestLog {
 protected:
  ConversionResult RunEngine(const ConversionRequest& request) override {
    requests.push_back(request);
    return {kProbeReport, created};
  }
};

class ConversionCommandsTest : public test::ConversionHostTest {
 protected:
  // Clicks the command; the dialog is answered by `answer` (OK by default) and, when the dialog
  // was confirmed, the report is read and closed. Any other window fails the test.
  void Click(QuillonCommand& command, std::function<void(frmLayerFields&)> answer = {},
             bool expectReport = true) {
    command.OnCreate(application_);
    ModalScript script;
    script.Then(ModalScript::For<frmLayerFields>([answer](frmLayerFields& dialog) {
      if (answer)
        answer(dialog);
      else
        Named<QPushButton>(dialog, "cmdOK").click();
    }));
    if (expectReport)
      script.Then(ModalScript::For<frmReport_modal>([this](frmReport_modal& viewer) {
        report_ = viewer.ReportRtf();
        viewer.cmdOK_Click();
      }));
    report_.clear();
    command.OnClick();
    EXPECT_EQ(script.StepsLeft(), 0u);
  }

  std::string report_;
};

TEST_F(ConversionCommandsTest, ProgressDialogIsAskedForAboveTheThreshold) {
  auto parcels = AddSquares("parcels", 2001);
  test::OgrFixture lines{.path = folder_ / "shapes", .type = wkbLineString};
  for (int i = 0; i < 501; ++i) lines.features.push_back({"LINESTRING (0 0, 1 1)"});
  auto roads = AddLayer("roads", lines);
  const auto firstOids = [](int n) {
    std::vector<std::int32_t> oids(static_cast<std::size_t>(n));
    std::iota(oids.begin(), oids.end(), 0);
    return oids;
  };
  const struct {
    const char* command;
    std::function<std::unique_ptr<QuillonCommand>()> make;
    int threshold;
    bool lines = false;  // the dialog proposes the line layer
  } cases[] = {
      {"label points", [] { return std::make_unique<Probe<clsConvertLabelpoint>>(); }, 2000},
      {"centroids", [] { return std::make_unique<Probe<clsConvertCentroid>>(); }, 2000},
      {"spherical centroids", [] { return std::make_unique<Probe<clsConvertSphCentroid>>(); }, 20},
      {"vertices", [] { return std::make_unique<Probe<clsShapesToVertices>>(); }, 500},
      {"polygons to polylines", [] { return std::make_unique<Probe<clsConvertToPolyline>>(); },
       500},
      {"polylines to polygons", [] { return std::make_unique<Probe<clsConvertToPolygon>>(); }, 500,
       true},
      {"split", [] { return std::make_unique<Probe<clsConvertSplit>>(); }, 2000},
  };
  for (const auto& c : cases) {
    for (int count : {c.threshold, c.threshold + 1}) {
      SCOPED_TRACE(std::string(c.command) + " " + std::to_string(count));
      (c.lines ? roads : parcels)->SetSelectedOIDs(firstOids(count));
      auto command = c.make();
      Click(*command);
      const auto& requests = dynamic_cast<RequestLog&>(*command).requests;
      ASSERT_EQ(requests.size(), 1u);
      EXPECT_FALSE(requests[0].DoAllRecords);
      EXPECT_EQ(requests[0].ShowProgress, count > c.threshold);
    }
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(ConversionCommandsTest, CombineAsksForTheProgressDialogEvenForOneRecord) {
  AddSquares("parcels", 1);
  Probe<clsConvertJoin> command;
  Click(command);
  ASSERT_EQ(command.requests.size(), 1u);
  EXPECT_TRUE(command.requests[0].ShowProgress);
}

TEST_F(ConversionCommandsTest, ARunHandsOverTheChoicesShowsTheReportAndClearsTheFields) {
  auto layer = AddSquares("parcels", 3);
  application_->Document()->SetChanged(false);
  Probe<clsConvertLabelpoint> command;
  // The engine made its class elsewhere than asked (the user chose another place when asked
  // before overwriting): that place is remembered.
  command.created = ConversionOutput{folder_ / "city.gdb", "Chosen", "File Geodatabase", false, ""};
  Click(command, [](frmLayerFields& dialog) {
    Named<QListWidget>(dialog, "lbxFields").item(1)->setCheckState(Qt::Checked);
    Named<QPushButton>(dialog, "cmdOK").click();
  });

  ASSERT_EQ(command.requests.size(), 1u);
  const ConversionRequest& request = command.requests[0];
  EXPECT_EQ(request.Layer, layer);
  ASSERT_EQ(request.Fields.size(), 1u);
  EXPECT_EQ(request.Fields[0].Name(), "NAME");
  EXPECT_TRUE(request.DoAllRecords);
  EXPECT_EQ(request.OutputPath, folder_ / "maps/Label_Points.shp");
  EXPECT_EQ(request.DirectoryType, "Shapefile");
  EXPECT_FALSE(request.IsFeatureDataset);
  EXPECT_FALSE(request.ShowProgress);

  EXPECT_EQ(report_, kProbeReport);
  EXPECT_EQ(extension_->SelectedFeatureClass(), nullptr);
  EXPECT_EQ(extension_->SelectedFields(), nullptr);
  EXPECT_EQ(extension_->SelectedLayer(), layer);  // kept
  EXPECT_TRUE(extension_->ShouldContinue());
  EXPECT_TRUE(application_->Document()->IsChanged());
  EXPECT_EQ(extension_->NewShapefileLocation(), folder_ / "city.gdb/Chosen");
  EXPECT_EQ(extension_->DirectoryPath(), folder_ / "city.gdb");
  EXPECT_EQ(extension_->DirectoryType(), "File Geodatabase");
  EXPECT_TRUE(Reports().empty());
}

TEST_F(ConversionCommandsTest, CancelOrTheCloseBoxRunsNothing) {
  auto layer = AddSquares("parcels", 3);
  const struct {
    const char* what;
    bool closeBox;
    std::function<void(frmLayerFields&)> answer;
  } cases[] = {
      {"Cancel", false, [](frmLayerFields& d) { Named<QPushButton>(d, "cmdCancel").click(); }},
      {"close box", true, [](frmLayerFields& d) { d.close(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    application_->Document()->SetChanged(false);
    // What an earlier dialog confirmed must not run again.
    extension_->SetShouldContinue(true);
    const auto fields = std::make_shared<SelectedFields>();
    extension_->SetSelectedFields(fields);
    extension_->SetSelectedLayer(layer);
    Probe<clsConvertCentroid> command;
    Click(command, c.answer, /*expectReport=*/false);
    EXPECT_TRUE(command.requests.empty());
    EXPECT_FALSE(extension_->ShouldContinue());
    EXPECT_FALSE(application_->Document()->IsChanged());
    // Cancel clears the chosen fields; the close box writes nothing.
    EXPECT_EQ(extension_->SelectedFields(), c.closeBox ? fields : nullptr);
  }
  EXPECT_TRUE(messages_->Messages().empty());
}

// The four shape conversions open the layer dialog with their option's caption and default
// output, and hand the confirmed choices to their engine.
TEST_F(ConversionCommandsTest, ShapeConversionsOpenTheirOwnDialog) {
  AddSquares("parcels", 2);
  AddLayer(
      "roads",
      {.path = folder_ / "shapes", .type = wkbLineString, .features = {{"LINESTRING (0 0,1 1)"}}});
  const struct {
    const char* command;
    std::function<std::unique_ptr<QuillonCommand>()> make;
    const char* caption;
    const char* output;
    const char* layer;
  } cases[] = {
      {"polylines to polygons", [] { return std::make_unique<Probe<clsConvertToPolygon>>(); },
       " Polylines to Polygons:", "Polygons.shp", "roads"},
      {"polygons to polylines", [] { return std::make_unique<Probe<clsConvertToPolyline>>(); },
       " Polygons to Polylines:", "Polylines.shp", "parcels"},
      {"split", [] { return std::make_unique<Probe<clsConvertSplit>>(); },
       " Split Multipart Features:", "Split_Shapes.shp", "parcels"},
      {"combine", [] { return std::make_unique<Probe<clsConvertJoin>>(); },
       " Combine Features:", "Combined_Shapes.shp", "parcels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    std::string caption, output;
    auto command = c.make();
    Click(*command, [&](frmLayerFields& dialog) {
      caption = dialog.windowTitle().toStdString();
      output = Named<QLineEdit>(dialog, "txtOutput").text().toStdString();
      Named<QPushButton>(dialog, "cmdOK").click();
    });
    EXPECT_EQ(caption, c.caption);
    EXPECT_EQ(output, folder_ / "maps/" + c.output);
    const auto& requests = dynamic_cast<RequestLog&>(*command).requests;
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Layer->Name(), c.layer);
    EXPECT_EQ(report_, kProbeReport);
  }
  EXPECT_TRUE(messages_->Messages().empty());
}

// ---- End to end
// -----------------------------------------------------------------------------------

// What a class written by a run holds, read with plain OGR: its feature count, the Uniq_ID
// values in order and the text values of a carried field.
struct ReadBack {
  bool opened = false;
  int count = 0;
  std::vector<int> ids;
  std::vector<std::string> carried;
  std::vector<double> measures;   // of measureField, when given
  std::vector<std::string> wkts;  // the shapes as ISO WKT ("" for none)
};

ReadBack ReadWithOgr(const std::string& dataSource, const std::string& layerName,
                     const std::string& carriedField, const std::string& measureField = "") {
  ReadBack back;
  GDALAllRegister();
  GDALDatasetH dataset = GDALOpenEx(dataSource.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
  if (dataset == nullptr) return back;
  if (OGRLayerH layer = GDALDatasetGetLayerByName(dataset, layerName.c_str())) {
    back.opened = true;
    OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
    const int id = OGR_FD_GetFieldIndex(definition, "Uniq_ID");
    const int carried = OGR_FD_GetFieldIndex(definition, carriedField.c_str());
    const int measure =
        measureField.empty() ? -1 : OGR_FD_GetFieldIndex(definition, measureField.c_str());
    OGR_L_ResetReading(layer);
    while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
      ++back.count;
      if (id >= 0) back.ids.push_back(OGR_F_GetFieldAsInteger(feature, id));
      if (carried >= 0) back.carried.emplace_back(OGR_F_GetFieldAsString(feature, carried));
      if (measure >= 0) back.measures.push_back(OGR_F_GetFieldAsDouble(feature, measure));
      char* wkt = nullptr;
      OGRGeometryH shape = OGR_F_GetGeometryRef(feature);
      if (shape != nullptr && OGR_G_ExportToIsoWkt(shape, &wkt) == OGRERR_NONE) {
        back.wkts.emplace_back(wkt);
        CPLFree(wkt);
      } else {
        back.wkts.emplace_back();
      }
      OGR_F_Destroy(feature);
    }
  }
  GDALClose(dataset);
  return back;
}

class ConversionCommandsEndToEnd : public ConversionCommandsTest {
 protected:
  void SetUp() override {
    ConversionCommandsTest::SetUp();
    RestartWithCommandBars();
    test::WriteOgrFixture({.driver = "OpenFileGDB",
                           .path = folder_ / "out.gdb",
                           .layer = "Marker",
                           .type = wkbPoint,
                           .srs = "EPSG:32612",
                           .options = {"FEATURE_DATASET=Results"}});
  }

  // Runs the command from the shapes submenu: in its dialog the layer named `layer` ("" keeps
  // the one proposed), all records or the selection, the field NAME carried and `output` typed;
  // returns the report shown.
  std::string RunFromMenu(const char* progId, const std::string& layer, bool selection,
                          const std::string& output) {
    std::string report;
    ModalScript script(
        {ModalScript::For<frmLayerFields>([&](frmLayerFields& dialog) {
           if (!layer.empty()) {
             auto& layers = Named<QListWidget>(dialog, "lbxLayers");
             const auto found = layers.findItems(QString::fromStdString(layer), Qt::MatchExactly);
             ASSERT_EQ(found.size(), 1);
             layers.setCurrentItem(found[0]);
           }
           Named<QRadioButton>(dialog, selection ? "optSel" : "optAll").click();
           const auto name = Named<QListWidget>(dialog, "lbxFields")
                                 .findItems(QStringLiteral("NAME"), Qt::MatchExactly);
           ASSERT_EQ(name.size(), 1);
           name[0]->setCheckState(Qt::Checked);
           Named<QLineEdit>(dialog, "txtOutput").setText(QString::fromStdString(output));
           Named<QPushButton>(dialog, "cmdOK").click();
         }),
         ModalScript::For<frmReport_modal>([&](frmReport_modal& viewer) {
           report = viewer.ReportRtf();
           viewer.cmdOK_Click();
         })});
    auto item = application_->FindCommandItem(progId);
    EXPECT_NE(item, nullptr);
    if (item) item->Execute();
    EXPECT_EQ(script.StepsLeft(), 0u);
    return report;
  }
};

TEST_F(ConversionCommandsEndToEnd, FourEnginesWriteWhatTheLayerHolds) {
  auto layer = AddSquares("parcels", 3);
  layer->SetSelectedOIDs({1, 2});
  const std::string gdb = folder_ / "out.gdb";
  const struct {
    const char* progId;
    bool selection;
    std::string output;      // typed into txtOutput
    std::string dataSource;  // where plain OGR reads it
    std::string layerName;
    int points;
    std::vector<std::string> names;  // the carried NAME values in order
  } cases[] = {
      {"Quillon.clsConvertLabelpoint",
       false,
       folder_ / "maps/labels",
       folder_ / "maps/labels.shp",
       "labels",
       3,
       {"n0", "n1", "n2"}},
      {"Quillon.clsConvertLabelpoint",
       true,
       gdb + "/Results/labels",
       gdb,
       "labels",
       2,
       {"n1", "n2"}},
      {"Quillon.clsConvertCentroid",
       false,
       gdb + "/Results/centroids",
       gdb,
       "centroids",
       3,
       {"n0", "n1", "n2"}},
      {"Quillon.clsConvertSphCentroid",
       true,
       folder_ / "maps/spherical",
       folder_ / "maps/spherical.shp",
       "spherical",
       2,
       {"n1", "n2"}},
      // A square gives its four corners and the closing vertex.
      {"Quillon.clsShapesToVertices",
       false,
       folder_ / "maps/vertices",
       folder_ / "maps/vertices.shp",
       "vertices",
       15,
       {"n0", "n0", "n0", "n0", "n0", "n1", "n1", "n1", "n1", "n1", "n2", "n2", "n2", "n2", "n2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    const std::string report = RunFromMenu(c.progId, "", c.selection, c.output);
    EXPECT_THAT(report, ::testing::HasSubstr("Successful:"));
    const ReadBack back = ReadWithOgr(c.dataSource, c.layerName, "NAME");
    ASSERT_TRUE(back.opened);
    EXPECT_EQ(back.count, c.points);
    std::vector<int> expectedIds(static_cast<std::size_t>(c.points));
    std::iota(expectedIds.begin(), expectedIds.end(), 1);
    EXPECT_EQ(back.ids, expectedIds);
    EXPECT_EQ(back.carried, c.names);
    // The next default lies where this output was made.
    EXPECT_EQ(extension_->NewShapefileLocation().rfind(c.output, 0), 0u);
    EXPECT_EQ(extension_->SelectedFields(), nullptr);
  }
  EXPECT_TRUE(Reports().empty());
}

// The commands were made with the first document: after File > Open and File > New a
// conversion adds its layer to the document on screen, tells the host to show it (contents
// updated) and marks that document changed. Run again into the same class, the overwrite
// takes the layer of the deleted class out: one readable layer of that name is left.
TEST_F(ConversionCommandsEndToEnd, AConversionAddsOneLayerToTheCurrentDocument) {
  const auto replaced = ReplaceDocument();
  AddSquares("parcels", 3);
  const auto document = application_->Document();
  std::string name;
  for (const int run : {1, 2}) {
    SCOPED_TRACE(run);
    document->SetChanged(false);
    const std::int32_t contents = document->UpdateContentsCount();
    const std::string report =
        RunFromMenu("Quillon.clsConvertCentroid", "parcels", false, folder_ / "maps/centroids");
    EXPECT_THAT(report, ::testing::HasSubstr("Successful:"));
    EXPECT_TRUE(document->IsChanged());
    EXPECT_GT(document->UpdateContentsCount(), contents);
    ASSERT_EQ(FocusMap().LayerCount(), 2);
    if (run == 1) name = FocusMap().Layer(0)->Name();
    int named = 0;
    for (const auto& layer : FocusMap().Layers(true)) {
      if (layer->Name() != name) continue;
      ++named;
      const auto feature = std::dynamic_pointer_cast<platform::FeatureLayer>(layer);
      ASSERT_NE(feature, nullptr);
      ASSERT_NE(feature->FeatureClass(), nullptr);
      EXPECT_EQ(feature->FeatureClass()->FeatureCount(), 3);
    }
    EXPECT_EQ(named, 1);
  }
  // The overwrite was asked once, with No as the answer Enter gives.
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].defaultButton, platform::MessageBoxDefault::Second);
  for (const auto& old : replaced) {
    EXPECT_FALSE(old->IsChanged());
    EXPECT_EQ(old->FocusMap()->LayerCount(), 0);
  }
  EXPECT_TRUE(Reports().empty());
}

// The four shape conversions from the shapes submenu, through the dialog's controls, into
// shapefiles and a feature dataset of a file geodatabase; GEOS measures what plain OGR reads.
TEST_F(ConversionCommandsEndToEnd, ShapeEnginesWriteWhatTheLayerHolds) {
  const std::string shapes = folder_ / "shapes";
  const auto layerOf = [&](const std::string& name, OGRwkbGeometryType type,
                           const std::vector<std::string>& wkts) {
    test::OgrFixture fixture{.path = shapes,
                             .type = type,
                             .srs = "EPSG:32612",
                             .fields = {{.name = "NAME", .type = OFTString, .width = 20}}};
    for (std::size_t i = 0; i < wkts.size(); ++i)
      fixture.features.push_back({wkts[i], {name + std::to_string(i)}});
    return AddLayer(name, fixture);
  };
  AddSquares("parcels", 3);
  layerOf("roads", wkbLineString, {"LINESTRING (0 0, 0 10, 10 10, 10 0)", "LINESTRING (0 0, 5 5)"});
  // Ten selected features of 3 or 2 unit squares (25 parts), and two of one square unselected.
  std::vector<std::string> lots;
  for (int i = 0; i < 12; ++i) {
    const int parts = i < 5 ? 3 : (i < 10 ? 2 : 1);
    std::string wkt = "MULTIPOLYGON (";
    for (int p = 0; p < parts; ++p) {
      const std::string square = test::SquareWkt(10.0 * i, 10.0 * p);
      wkt += (p > 0 ? ", " : "") + square.substr(square.find('('));
    }
    lots.push_back(wkt + ")");
  }
  layerOf("lots", wkbMultiPolygon, lots)->SetSelectedOIDs({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  layerOf("overlaps", wkbPolygon,
          {"POLYGON ((0 0, 0 2, 2 2, 2 0, 0 0))", "POLYGON ((1 1, 1 3, 3 3, 3 1, 1 1))"});
  layerOf("adjoining", wkbPolygon,
          {"POLYGON ((0 0, 0 1, 1 1, 1 0, 0 0))", "POLYGON ((1 0, 1 1, 2 1, 2 0, 1 0))"});
  layerOf("lines", wkbLineString, {"LINESTRING (0 0, 2 0)", "LINESTRING (1 0, 3 0)"});
  layerOf("sites", wkbPoint, {"POINT (0 0)", "POINT (1 1)", "POINT (0 0)"});

  std::vector<std::string> split;  // the carried names of the 25 parts
  for (int i = 0; i < 10; ++i) split.insert(split.end(), i < 5 ? 3 : 2, "lots" + std::to_string(i));
  const std::string gdb = folder_ / "out.gdb";
  const struct {
    const char* progId;
    const char* layer;
    bool selection;
    int records;             // the records the run reads
    std::string output;      // typed into txtOutput
    std::string dataSource;  // where plain OGR reads it
    std::string layerName;
    const char* measureField;
    std::vector<double> measures;  // each feature's, also what GEOS measures of its shape
    std::vector<std::string> names;
    int parts;  // GEOS's part count over all output features
  } cases[] = {
      {"Quillon.clsConvertToPolyline",
       "parcels",
       false,
       3,
       folder_ / "maps/rings",
       folder_ / "maps/rings.shp",
       "rings",
       "Length",
       {4, 4, 4},
       {"n0", "n1", "n2"},
       3},
      // An open square closes into a square; a two-point line gives an empty polygon.
      {"Quillon.clsConvertToPolygon",
       "roads",
       false,
       2,
       gdb + "/Results/areas",
       gdb,
       "areas",
       "Area",
       {100, 0},
       {"roads0", "roads1"},
       1},
      // Overlapping squares dissolve: 4 + 4 - 1.
      {"Quillon.clsConvertJoin",
       "overlaps",
       false,
       2,
       folder_ / "maps/merged",
       folder_ / "maps/merged.shp",
       "merged",
       "Area",
       {7},
       {"overlaps0"},
       1},
      {"Quillon.clsConvertJoin",
       "adjoining",
       false,
       2,
       gdb + "/Results/block",
       gdb,
       "block",
       "Area",
       {2},
       {"adjoining0"},
       1},
      {"Quillon.clsConvertJoin",
       "lines",
       false,
       2,
       folder_ / "maps/line",
       folder_ / "maps/line.shp",
       "line",
       "Length",
       {3},
       {"lines0"},
       1},
      {"Quillon.clsConvertJoin",
       "sites",
       false,
       3,
       gdb + "/Results/sites",
       gdb,
       "sites",
       "Count",
       {2},
       {"sites0"},
       2},
      // Ten selected features of 25 unit squares in all.
      {"Quillon.clsConvertSplit", "lots", true, 10, gdb + "/Results/parts", gdb, "parts", "Area",
       std::vector<double>(25, 1.0), split, 25},
  };
  test::Geos geos;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    const std::string report = RunFromMenu(c.progId, c.layer, c.selection, c.output);
    EXPECT_THAT(report, ::testing::HasSubstr("Successful:"));
    EXPECT_THAT(report,
                ::testing::HasSubstr("Records (n = " + std::to_string(c.records) + ")\\par"));
    const ReadBack back = ReadWithOgr(c.dataSource, c.layerName, "NAME", c.measureField);
    ASSERT_TRUE(back.opened);
    ASSERT_EQ(back.count, static_cast<int>(c.measures.size()));
    std::vector<int> expectedIds(c.measures.size());
    std::iota(expectedIds.begin(), expectedIds.end(), 1);
    EXPECT_EQ(back.ids, expectedIds);
    EXPECT_EQ(back.carried, c.names);
    int parts = 0;
    for (std::size_t k = 0; k < c.measures.size(); ++k) {
      EXPECT_NEAR(back.measures[k], c.measures[k], 1e-9) << k;
      const test::GeosMeasure measure = geos.Measure(back.wkts[k]);
      EXPECT_NEAR(std::string(c.measureField) == "Area"     ? measure.area
                  : std::string(c.measureField) == "Length" ? measure.length
                                                            : measure.parts,
                  c.measures[k], 1e-9)
          << back.wkts[k];
      parts += measure.parts;
    }
    EXPECT_EQ(parts, c.parts);
    EXPECT_EQ(extension_->NewShapefileLocation().rfind(c.output, 0), 0u);
  }
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
}  // namespace quillon
