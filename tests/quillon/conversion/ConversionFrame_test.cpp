// The conversion frame, through the four engines: the report line by line, the outputs in every
// store with carried fields of every type, field naming, Stop, failures at a record, refusals
// and outputs that cannot be made, the save dialog's choice and texts cut to fit a shapefile.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/carto/ActiveView.h"
#include "quillon/calc_geometry/MeasureWorkers.h"
#include "quillon/conversion/ConversionFrame.h"
#include "quillon/conversion/ConversionTestSupport.h"
#include "quillon/progress_ui/Progress.h"
#include "quillon/progress_ui/frmVelProgressPercent.h"
#include "quillon/report/ReportText.h"

namespace quillon::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// These are the rule lines the report uses. The 45-dash rule separates report sections, and the
// 58-dash rule closes failure and refusal reports.
const std::string kRule45(45, '-');
const std::string kRule58(58, '-');

// Builds a polygon fixture in EPSG:32633 with a single 20-character NAME text field. Each WKT
// becomes one feature, and an empty string gives an empty shape.
OgrFixture Squares(std::string driver, std::string path, std::string layer,
                   std::vector<std::string> wkts) {
  return OgrFixture{.driver = std::move(driver),
                    .path = std::move(path),
                    .layer = std::move(layer),
                    .type = wkbPolygon,
                    .srs = "EPSG:32633",
                    .fields = {{.name = "NAME", .type = OFTString, .width = 20}},
                    .features = Shapes(wkts)};
}

using ConversionFrame = ConversionTest;

// The success report, line by line, with layer and path names that need escaping; the status
// bar, the new layer, the view and the created output after a completed run.
TEST_F(ConversionFrame, SuccessReportLayerAndStatusBar) {
  // Three features, the middle one empty. Only the first and third give vertices, five each, so
  // ten points in all, matching the vertex loop's last-vertex checks further down.
  OgrFixture fixture = Squares("ESRI Shapefile", "in/parcels.shp", "parcels",
                               {SquareWkt(0, 0, 2), "", SquareWkt(10, 10, 4)});
  // NAME values f0, f1 and f2 let each output point be traced back to its source feature.
  for (std::size_t i = 0; i < fixture.features.size(); ++i)
    fixture.features[i].values = {"f" + std::to_string(i)};
  auto layer = MakeLayer(fixture);
  // The braces in the layer name and the output folder must come out escaped as \{ and \} in the
  // RTF report.
  layer->SetName("Parcels {2024}");
  std::filesystem::create_directories(In("out{1}"));
  const ConversionResult result = ConvertToVertices(
      Request(layer, In("out{1}/Vertices"), "Shapefile", {"NAME"}), application_, Sinks());

  const std::vector<std::string> lines = ReportLines(result.Report);
  // 24 lines in all: the 19 fixed lines compared whole, then the timing lines, a \par and the
  // closing brace.
  ASSERT_EQ(lines.size(), 24u) << result.Report;
  // Only the first 19 lines are compared whole. The begin and complete lines carry times that
  // change from run to run, so they are checked by prefix.
  const std::vector<std::string> head(lines.begin(), lines.begin() + 19);
  EXPECT_THAT(
      head,
      ElementsAre(ReportText::kHeader,
                  std::string(ReportText::kTitleOpener) + "Shapes to Vertices Successful:\\par",
                  "\\pard " + kRule45 + "\\par", "Input Parameters:\\b0\\par",
                  "  ** Input Feature Layer: Parcels \\{2024\\}\\par",
                  "  ** Convert All Records (n = 3)\\par", "  ** Fields to Include:\\par",
                  "       1] NAME\\par", "", "\\b " + kRule45 + "\\par", "Output:\\b0\\par",
                  "  ** " + folder_.Path() + "/out\\{1\\}/Vertices.shp\\par",
                  "  ** Spatial Reference:  WGS_1984_UTM_Zone_33N\\par",
                  "  ** Contains 10 vertex points\\par", "\\b " + kRule45 + "\\b0\\par",
                  "\\b Empty Geometries Found:\\b0  These features were skipped in the "
                  "analysis...\\par",
                  "  ** OID Value = 1\\par", "", "\\b " + kRule45 + "\\b0\\par"));
  EXPECT_THAT(lines[19], StartsWith("\\pard\\qc \\b\\fs16 Analysis Began:\\b0\\i    "));
  EXPECT_THAT(lines[20], StartsWith("\\b\\i0 Analysis Complete:\\b0\\i    "));
  // The elapsed time is expected to round to 0 seconds for this small run.
  EXPECT_EQ(lines[21], "\\b\\i0 Time Elapsed:\\b0\\i    0 seconds...\\par");
  EXPECT_EQ(lines[22], "\\par");
  EXPECT_EQ(lines[23], "}");

  // The progress job: its texts, the percentage dialog when asked, the bar hidden at position 1.
  EXPECT_EQ(sink_.texts.StatusHead, "Generating Vertices from Parcels {2024}");
  EXPECT_EQ(sink_.texts.LogTitle, "Extracting Vertices...");
  EXPECT_EQ(sink_.texts.RecordHeader, "Extracting Vertices...");
  // The sink records the chosen dialog kind and the record count. That count is 3, which includes
  // the empty feature.
  EXPECT_EQ(sink_.kind, ProgressDialogKind::Percent);
  EXPECT_EQ(sink_.recordCount, 3);
  // After a completed run the bar is hidden, but its position is left at 1.
  EXPECT_FALSE(application_->StatusBar().ProgressBarVisible());
  EXPECT_EQ(application_->StatusBar().ProgressPosition(), 1);

  // The new layer on top of the focus map, the contents updated, the geography refreshed.
  ASSERT_EQ(FocusMap().LayerCount(), 1);
  // The added layer takes the file's name, extension included.
  EXPECT_EQ(FocusMap().Layer(0)->Name(), "Vertices.shp");
  EXPECT_EQ(application_->Document()->UpdateContentsCount(), 1);
  const auto& refreshes = application_->Document()->ActiveView().PartialRefreshes();
  ASSERT_EQ(refreshes.size(), 1u);
  // One partial refresh limited to the geography phase, rather than a full redraw.
  EXPECT_EQ(refreshes[0].phase, platform::ViewDrawPhase::Geography);

  ASSERT_TRUE(result.Output);
  // The result describes the output as its workspace folder plus its class name. FullPath() joins
  // the two.
  EXPECT_EQ(result.Output->WorkspacePath, In("out{1}"));
  EXPECT_EQ(result.Output->Name, "Vertices.shp");
  EXPECT_EQ(result.Output->DirectoryType, "Shapefile");
  EXPECT_FALSE(result.Output->IsFeatureDataset);

  // What plain OGR reads: the ten vertices numbered 1 to 10, each with its feature's name.
  const OutputRead read = ReadOutput(In("out{1}/Vertices.shp"), "Vertices");
  // The output's own fields come first, then the carried NAME field.
  EXPECT_THAT(read.fieldNames, ElementsAre("Uniq_ID", "X_Coord", "Y_Coord", "NAME"));
  ASSERT_EQ(read.features.size(), 10u);
  for (std::size_t k = 0; k < 10; ++k) {
    const OutputFeature& point = read.features[k];
    EXPECT_EQ(point.values.at("Uniq_ID"), std::to_string(k + 1));
    ASSERT_TRUE(point.point);
    // The X and Y fields must equal the point geometry exactly, not merely approximately.
    EXPECT_EQ(point.Number("X_Coord"), (*point.point)[0]);
    EXPECT_EQ(point.Number("Y_Coord"), (*point.point)[1]);
    // Points 1 to 5 come from feature 0 and points 6 to 10 from feature 2. Feature 1 was skipped
    // as empty, so its name never appears.
    EXPECT_EQ(point.values.at("NAME"), k < 5 ? "f0" : "f2");
  }
  EXPECT_TRUE(Reports().empty());
}

// Label points from shapefile and file-geodatabase inputs into a shapefile folder, a file
// geodatabase and a feature dataset, for all records and a selection, carrying an integer, a
// small integer, a double, a text and a date field.
TEST_F(ConversionFrame, EveryStoreAndEveryCarriedType) {
  // InputGdb writes the output class into the input's own geodatabase. The other three write to a
  // new folder or geodatabase.
  enum class Out { Folder, Gdb, FeatureDataset, InputGdb };
  struct Case {
    const char* name;
    bool gdbInput;
    Out out;
    bool all;
  };
  const Case cases[] = {
      {"shp to shp, all", false, Out::Folder, true},
      {"shp to gdb, selection", false, Out::Gdb, false},
      {"gdb to shp, selection", true, Out::Folder, false},
      {"gdb to gdb, all", true, Out::Gdb, true},
      {"shp to feature dataset, all", false, Out::FeatureDataset, true},
      {"gdb to feature dataset, selection", true, Out::FeatureDataset, false},
      {"gdb into its own geodatabase, all", true, Out::InputGdb, true},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The run number goes into every input and output path, so the cases never share files in the
    // test folder.
    const std::string tag = std::to_string(++run);
    OgrFixture fixture{.driver = c.gdbInput ? "OpenFileGDB" : "ESRI Shapefile",
                       .path = c.gdbInput ? "in" + tag + ".gdb" : "in" + tag + "/parcels.shp",
                       .layer = "parcels",
                       .type = wkbPolygon,
                       .srs = "EPSG:32633",
                       .fields = {{.name = "INT_F", .type = OFTInteger},
                                  {.name = "SMALL_F", .type = OFTInteger, .subType = OFSTInt16},
                                  {.name = "REAL_F", .type = OFTReal, .width = 24, .precision = 8},
                                  {.name = "TEXT_F", .type = OFTString, .width = 30},
                                  {.name = "DATE_F", .type = OFTDate}}};
    // Four 10-unit squares spaced 100 apart. INT_F values such as 70000 do not fit a 16-bit
    // integer, unlike the negative SMALL_F values, and the text values mix an accented letter with
    // braces.
    for (int i = 0; i < 4; ++i)
      fixture.features.push_back(
          {SquareWkt(100.0 * i, 0, 10),
           {std::to_string(70000 + i), std::to_string(-3 - i), std::to_string(1.25 + i),
            "Zoë {" + std::to_string(i) + "}", "2024/05/1" + std::to_string(i)}});
    auto layer = MakeLayer(fixture);
    // Shapefile OIDs start at 0 and geodatabase OIDs at 1. Adding 1 and 3 selects the second and
    // fourth features in both stores.
    const std::int32_t firstOid = c.gdbInput ? 1 : 0;
    if (!c.all) layer->SetSelectedOIDs({firstOid + 1, firstOid + 3});

    std::string outputPath, directoryType = "Shapefile", readPath, readLayer = "Labels";
    if (c.out == Out::Folder) {
      std::filesystem::create_directories(In("out" + tag));
      outputPath = In("out" + tag + "/Labels");
      readPath = outputPath + ".shp";
    } else if (c.out == Out::InputGdb) {
      directoryType = "File Geodatabase";
      readPath = In(fixture.path);
      outputPath = readPath + "/Labels";
    } else {
      // A geodatabase output starts empty. For the feature-dataset cases, a seed point layer with
      // options FEATURE_DATASET=Set1 makes dataset Set1 exist, in the same reference system,
      // before the run.
      OgrFixture gdb{.driver = "OpenFileGDB", .path = In("out" + tag + ".gdb")};
      if (c.out == Out::FeatureDataset) {
        gdb.layer = "seed";
        gdb.type = wkbPoint;
        gdb.srs = "EPSG:32633";
        gdb.options = {"FEATURE_DATASET=Set1"};
      }
      WriteOgrFixture(gdb);
      directoryType = "File Geodatabase";
      outputPath = gdb.path + (c.out == Out::FeatureDataset ? "/Set1/Labels" : "/Labels");
      readPath = gdb.path;
    }
    ConversionRequest request = Request(layer, outputPath, directoryType,
                                        {"INT_F", "SMALL_F", "REAL_F", "TEXT_F", "DATE_F"});
    request.DoAllRecords = c.all;
    request.IsFeatureDataset = c.out == Out::FeatureDataset;
    request.FeatureDatasetName = request.IsFeatureDataset ? "Set1" : "";
    const ConversionResult result = ConvertToLabelPoints(request, application_, Sinks());
    ASSERT_THAT(result.Report, HasSubstr("Polygons to Label Points Successful:")) << result.Report;
    EXPECT_THAT(result.Report, HasSubstr(c.all ? "Convert All Records (n = 4)"
                                               : "Convert Selected Records (n = 2)"));
    ASSERT_TRUE(result.Output);
    EXPECT_EQ(result.Output->IsFeatureDataset, c.out == Out::FeatureDataset);
    // For a folder output the full path gains the .shp extension. For geodatabase outputs it is
    // the requested class path itself.
    EXPECT_EQ(result.Output->FullPath(), c.out == Out::Folder ? readPath : outputPath);
    EXPECT_THAT(result.Report,
                HasSubstr("Contains " + std::string(c.all ? "4" : "2") + " label points"));

    const OutputRead read = ReadOutput(readPath, readLayer);
    // These are the input feature indexes expected in the output, in order. A selection of the
    // second and fourth features gives 1 and 3.
    const std::vector<int> sources = c.all ? std::vector<int>{0, 1, 2, 3} : std::vector<int>{1, 3};
    ASSERT_EQ(read.features.size(), sources.size());
    for (std::size_t k = 0; k < sources.size(); ++k) {
      const int i = sources[k];
      const OutputFeature& point = read.features[k];
      // Uniq_ID numbers output points 1, 2, … in output order, not by input OID, so a selection
      // gives 1 and 2.
      EXPECT_EQ(point.values.at("Uniq_ID"), std::to_string(k + 1));
      ASSERT_TRUE(point.point);
      // A label point must fall strictly inside its square's x range, 100i to 100i + 10.
      EXPECT_GT((*point.point)[0], 100.0 * i);
      EXPECT_LT((*point.point)[0], 100.0 * i + 10);
      EXPECT_EQ(point.values.at("INT_F"), std::to_string(70000 + i));
      EXPECT_EQ(point.values.at("SMALL_F"), std::to_string(-3 - i));
      EXPECT_DOUBLE_EQ(point.Number("REAL_F"), 1.25 + i);
      EXPECT_EQ(point.values.at("TEXT_F"), "Zoë {" + std::to_string(i) + "}");
      EXPECT_EQ(point.values.at("DATE_F"), "2024/05/1" + std::to_string(i));
    }
    EXPECT_TRUE(Reports().empty());
  }
}

// Own fields are made unique against the input class; carried names are made dBASE-safe and
// unique against the output fields so far, for a geodatabase output too, while the report lists
// the input names.
TEST_F(ConversionFrame, OwnAndCarriedFieldNames) {
  // Both output kinds must produce the same field names, even though a geodatabase itself would
  // accept the longer names.
  for (const bool gdbOutput : {false, true}) {
    SCOPED_TRACE(gdbOutput ? "into a file geodatabase" : "into a shapefile");
    const std::string tag = gdbOutput ? "g" : "s";
    // Uniq_ID, Uniq_ID_2 and X_Coord in the input collide with names the output creates for
    // itself.
    OgrFixture fixture{.driver = "OpenFileGDB",
                       .path = "in" + tag + ".gdb",
                       .layer = "towns",
                       .type = wkbPolygon,
                       .srs = "EPSG:32633",
                       .fields = {{.name = "Uniq_ID", .type = OFTInteger},
                                  {.name = "Uniq_ID_2", .type = OFTInteger},
                                  {.name = "X_Coord", .type = OFTReal},
                                  {.name = "Population_2020", .type = OFTInteger},
                                  {.name = "Population_2021", .type = OFTInteger}},
                       .features = {{SquareWkt(0, 0, 2), {"41", "42", "43", "2020", "2021"}}}};
    auto layer = MakeLayer(fixture);
    std::string path;
    if (gdbOutput) {
      WriteOgrFixture({.driver = "OpenFileGDB", .path = In("out.gdb")});
      path = In("out.gdb/Centroids");
    } else {
      path = In("Centroids");
    }
    const ConversionResult result =
        ConvertToCentroids(Request(layer, path, gdbOutput ? "File Geodatabase" : "Shapefile",
                                   {"Uniq_ID", "Population_2020", "Population_2021"}),
                           application_, Sinks());
    // The report lists the carried fields under their input names, not the names they get in the
    // output.
    EXPECT_THAT(result.Report, HasSubstr("       1] Uniq_ID\\par\r\n"
                                         "       2] Population_2020\\par\r\n"
                                         "       3] Population_2021\\par\r\n"));
    const OutputRead read =
        ReadOutput(gdbOutput ? In("out.gdb") : In("Centroids.shp"), "Centroids");
    std::vector<std::string> names = read.fieldNames;
    // Only the geodatabase output has OBJECTID. Removing it lets both outputs be compared against
    // one list.
    std::erase(names, "OBJECTID");
    // The own Uniq_ID skips Uniq_ID and Uniq_ID_2 to become Uniq_ID_3, X_Coord becomes X_Coord_2,
    // and Y_Coord is free. Carried Uniq_ID then clashes with nothing. Population_2020 is cut to
    // ten characters, Population. Population_2021 would cut to the same name, so it becomes
    // Populatio1.
    EXPECT_THAT(names, ElementsAre("Uniq_ID_3", "X_Coord_2", "Y_Coord", "Uniq_ID", "Population",
                                   "Populatio1"));
    ASSERT_EQ(read.features.size(), 1u);
    const OutputFeature& point = read.features[0];
    EXPECT_EQ(point.values.at("Uniq_ID_3"), "1");
    EXPECT_EQ(point.values.at("Uniq_ID"), "41");
    // The centroid of the 2-unit square at the origin is (1, 1).
    EXPECT_EQ(point.Number("X_Coord_2"), 1);
    EXPECT_EQ(point.Number("Y_Coord"), 1);
    EXPECT_EQ(point.values.at("Population"), "2020");
    EXPECT_EQ(point.values.at("Populatio1"), "2021");
  }
}

// A Stop at the timed update of record 4 keeps exactly what records 1 to 3 gave, flushed and
// readable; the cancellation report names the record, the output and the empty shape met; no
// layer is added and the bar is hidden.
TEST_F(ConversionFrame, StopKeepsExactlyTheRecordsBeforeIt) {
  for (const bool gdb : {false, true}) {
    SCOPED_TRACE(gdb ? "file geodatabase" : "shapefile");
    const std::string tag = gdb ? "g" : "s";
    std::vector<std::string> wkts;
    // The square of OID 1 is empty: the shape met before the stop.
    for (int oid = 0; oid < 10; ++oid) wkts.push_back(oid == 1 ? "" : SquareWkt(10.0 * oid, 0, 1));
    auto layer = MakeLayer(Squares(gdb ? "OpenFileGDB" : "ESRI Shapefile",
                                   gdb ? "in" + tag + ".gdb" : "in" + tag + "/parcels.shp",
                                   "parcels", wkts));
    std::string path = In("Vertices"), readPath = path + ".shp", type = "Shapefile";
    if (gdb) {
      WriteOgrFixture({.driver = "OpenFileGDB", .path = In("out.gdb")});
      path = In("out.gdb/Vertices");
      readPath = In("out.gdb");
      type = "File Geodatabase";
    }
    const ConversionResult result =
        ConvertToVertices(Request(layer, path, type), application_, Sinks(4));
    // The cancellation report names the class path for a geodatabase and the .shp file for a
    // shapefile.
    const std::string shown = gdb ? path : readPath;
    // A stopped run's report holds only the title, the partial-output line and the empty shapes
    // met, with no input or output sections.
    EXPECT_THAT(ReportLines(result.Report),
                ElementsAre(ReportText::kHeader,
                            std::string(ReportText::kTitleOpener) +
                                "Exited Function Prematurely at Record 4\\par",
                            "Partial output saved to " + shown + "\\par",
                            "\\b Empty Geometries Found:\\b0  These features were skipped in the "
                            "analysis...\\par",
                            std::string("  ** OID Value = ") + (gdb ? "2" : "1") + "\\par", "",
                            "\\b " + kRule45 + "\\b0\\par", "", "}"));
    const OutputRead read = ReadOutput(readPath, "Vertices");
    ASSERT_EQ(read.features.size(), 10u);  // records 1 and 3: five vertices each
    // The last kept point is number 10. Its x of 20 is a vertex of record 3's square at x = 20.
    EXPECT_EQ(read.features[9].values.at("Uniq_ID"), "10");
    EXPECT_EQ(read.features[9].Number("X_Coord"), 20);
    EXPECT_EQ(FocusMap().LayerCount(), 0);
    EXPECT_FALSE(application_->StatusBar().ProgressBarVisible());
    ASSERT_TRUE(result.Output);
    EXPECT_EQ(result.Output->FullPath(), shown);
    EXPECT_TRUE(Reports().empty());
  }
}

// Beyond the first flush batch: a Stop in a file geodatabase keeps every point written before
// it, those flushed in a batch and those flushed at the stop alike.
TEST_F(ConversionFrame, AStopAfterABatchFlushKeepsEveryPointBeforeIt) {
  OgrFixture fixture = Squares("OpenFileGDB", "many.gdb", "many", {});
  // 12000 squares of side 0.5 on a 100 by 120 grid, each giving five vertices.
  for (int i = 0; i < 12000; ++i) fixture.features.push_back({SquareWkt(i % 100, i / 100, 0.5)});
  auto layer = MakeLayer(fixture);
  WriteOgrFixture({.driver = "OpenFileGDB", .path = In("out.gdb")});
  // Stopping at record 11000 keeps records 1 to 10999, so 5 × 10999 = 54995 points, including
  // those already flushed in earlier batches.
  const ConversionResult result = ConvertToVertices(
      Request(layer, In("out.gdb/Vertices"), "File Geodatabase"), application_, Sinks(11000));
  EXPECT_THAT(result.Report, HasSubstr("Exited Function Prematurely at Record 11000\\par"));
  const OutputRead read = ReadOutput(In("out.gdb"), "Vertices");
  ASSERT_EQ(read.features.size(), 5u * 10999u);
  EXPECT_EQ(read.features.back().values.at("Uniq_ID"), std::to_string(5 * 10999));
}

// Run as the desktop runs it, with the percentage dialog: its log opens with the engine's
// activity text, and its Stop button ends the run at the next timed update with exactly the
// points of the records before it.
TEST_F(ConversionFrame, TheProgressDialogsStopButton) {
  std::vector<std::string> wkts;
  for (int i = 0; i < 40; ++i) wkts.push_back(SquareWkt(10.0 * i, 0, 1));
  auto layer = MakeLayer(Squares("ESRI Shapefile", "in/parcels.shp", "parcels", wkts));
  // Collects every percentage dialog that is loaded and not yet unloaded.
  const auto openDialogs = [] {
    std::vector<frmVelProgressPercent*> open;
    for (QWidget* widget : QApplication::allWidgets()) {
      auto* dialog = dynamic_cast<frmVelProgressPercent*>(widget);
      if (dialog != nullptr && dialog->IsLoaded() && !dialog->IsUnloaded()) open.push_back(dialog);
    }
    return open;
  };
  // The clock advances 300 ms on each reading. At the 60th reading the hook clicks Stop on the one
  // open dialog.
  auto clock = std::make_shared<SteppingClock>(TestStart(), std::chrono::milliseconds(300));
  clock->onReading = [&](int reading) {
    if (reading != 60) return;
    const auto dialogs = openDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    // The click is posted rather than made here, so the run meets it only at a later timed update.
    PostClick(dialogs[0]->cmdStop());
  };
  application_->Services().Clock = clock;
  ConversionRequest request = Request(layer, In("Labels"));
  request.ShowProgress = true;
  const ConversionResult result =
      ConvertToLabelPoints(request, application_, ProgressJob::Factory(application_));
  // Cleared so that later readings of the shared clock do not call a hook capturing this test's
  // locals.
  clock->onReading = nullptr;

  std::smatch match;
  // The stop record depends on when the posted click is handled, so the test reads it from the
  // report instead of fixing it.
  ASSERT_TRUE(std::regex_search(result.Report, match,
                                std::regex(R"(Exited Function Prematurely at Record (\d+)\\par)")))
      << result.Report;
  const int stoppedAt = std::stoi(match[1].str());
  EXPECT_GT(stoppedAt, 2);
  EXPECT_LT(stoppedAt, 40);
  const OutputRead read = ReadOutput(In("Labels.shp"), "Labels");
  // One label point per record before the stop: a stop at record r keeps r - 1 points, numbered up
  // to r - 1.
  ASSERT_EQ(read.features.size(), static_cast<std::size_t>(stoppedAt - 1));
  EXPECT_EQ(read.features.back().values.at("Uniq_ID"), std::to_string(stoppedAt - 1));
  EXPECT_FALSE(application_->StatusBar().ProgressBarVisible());
  EXPECT_EQ(FocusMap().LayerCount(), 0);

  const auto dialogs = openDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  const std::string log = dialogs[0]->txtDetailsText();
  // rfind at position 0 returning 0 means the log starts with the activity text followed by the
  // job start line.
  EXPECT_EQ(log.rfind("Calculating Label Points...\r\nBegan Job: ", 0), 0u) << log;
  EXPECT_THAT(log, HasSubstr("Operation cancelled prematurely at "));
  EXPECT_THAT(log, Not(HasSubstr("Calculations Complete...")));
  // Closing the dialog and flushing deferred deletes keeps it from staying open into the next
  // test.
  for (frmVelProgressPercent* dialog : dialogs)
    if (const auto frame = dialog->Frame()) frame->Close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A failure at record 3 names that record and the error, flushes what records 1 and 2 wrote and
// says so; the class stays valid; the error dialog shows the engine's location.
TEST_F(ConversionFrame, FailureAtARecordLeavesAValidClassAndSaysWhatItHolds) {
  struct Case {
    const char* name;
    OgrFixture fixture;
    Engine engine;
    const char* engineName;
    const char* title;
    std::vector<std::string> carried;
    int errorNumber;
    bool ownLine;  // the failure is raised by the conversion itself
    const char* noun;
  };
  // In the first case, 1e300 in BIG cannot be written to a shapefile field at the third feature.
  // In the second, the mean of two 1e308 x values overflows at the third feature. Both end in
  // Overflow.
  const Case cases[] = {
      {"a value the shapefile cannot store",
       {.driver = "OpenFileGDB",
        .path = "big.gdb",
        .layer = "big",
        .type = wkbPolygon,
        .srs = "EPSG:32633",
        .fields = {{.name = "BIG", .type = OFTReal}},
        .features = {{SquareWkt(0, 0, 2), {"1"}},
                     {SquareWkt(5, 0, 2), {"2"}},
                     {SquareWkt(9, 0, 2), {"1e300"}},
                     {SquareWkt(13, 0, 2), {"4"}}}},
       &ConvertToCentroids,
       "ConvertToCentroids",
       "Shapes to Centroids",
       {"BIG"},
       platform::ErrorNumber::Overflow,
       false,
       " centroids"},
      {"a multipoint mean that overflows",
       {.path = "mp/points.shp",
        .layer = "points",
        .type = wkbMultiPoint,
        .srs = "EPSG:32633",
        .features = Shapes({"MULTIPOINT ((0 0), (2 2))", "MULTIPOINT ((4 4))",
                            "MULTIPOINT ((1e308 0), (1e308 0))", "MULTIPOINT ((5 5))"})},
       &ConvertToCentroids,
       "ConvertToCentroids",
       "Shapes to Centroids",
       {},
       platform::ErrorNumber::Overflow,
       true,
       " centroids"},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = "Out" + std::to_string(++run);
    auto layer = MakeLayer(c.fixture);
    const ConversionResult result =
        c.engine(Request(layer, In(out), "Shapefile", c.carried), application_, Sinks());
    const std::vector<std::string> lines = ReportLines(result.Report);
    // Failure reports have 12 lines: title, module, function, line number, error, rule, the
    // record, the partial output and its count, then the closing brace.
    ASSERT_EQ(lines.size(), 12u) << result.Report;
    EXPECT_EQ(lines[1],
              std::string(ReportText::kTitleOpener) + "!!!  " + c.title + " Failed  !!!\\par");
    EXPECT_EQ(lines[3], "Module = modCreateVertices\\par");
    EXPECT_EQ(lines[4], std::string("Function = ") + c.engineName + "\\par");
    if (c.ownLine)
      EXPECT_THAT(lines[5], Not("Line Number = 0\\par"));
    else
      EXPECT_EQ(lines[5], "Line Number = 0\\par");
    EXPECT_THAT(lines[6], StartsWith("Error " + std::to_string(c.errorNumber) + ":  "));
    EXPECT_EQ(lines[7], kRule58 + "\\par");
    // For a failure at the third feature, the report reads record #2 and the partial output holds
    // 2 points.
    EXPECT_EQ(lines[8], "Analyzing Record #2\\par");
    EXPECT_EQ(lines[9], "Partial output saved to " + In(out) + ".shp\\par");
    EXPECT_EQ(lines[10], std::string("Contains 2") + c.noun + "\\par");
    EXPECT_EQ(lines[11], "}");
    EXPECT_EQ(ReadOutput(In(out) + ".shp", out).features.size(), 2u);
    EXPECT_EQ(FocusMap().LayerCount(), 0);
    EXPECT_FALSE(application_->StatusBar().ProgressBarVisible());
    // Exactly one error report is expected, naming the engine's function and module with the given
    // error number.
    ExpectOneReport(std::string(c.engineName) + " modCreateVertices ", c.errorNumber);
  }
}

// Outputs that cannot be made end with the failure report and add nothing; a layer without a
// coordinate system is refused by the spherical centroids with their own report.
TEST_F(ConversionFrame, RefusalsAndOutputsThatCannotBeMade) {
  auto layer =
      MakeLayer(Squares("ESRI Shapefile", "in/parcels.shp", "parcels", {SquareWkt(0, 0, 1)}));
  // Checks that nothing was produced: no output in the result, no layer added and the progress bar
  // hidden.
  const auto expectNoOutput = [&](const ConversionResult& result) {
    EXPECT_FALSE(result.Output);
    EXPECT_EQ(FocusMap().LayerCount(), 0);
    EXPECT_FALSE(application_->StatusBar().ProgressBarVisible());
  };
  // Checks a failure raised before any record was read (#-1), with no partial output. The recorded
  // reports are then cleared, so each block starts with none.
  const auto expectFailure = [&](const ConversionResult& result, const char* engineName) {
    EXPECT_THAT(result.Report, HasSubstr(std::string("Function = ") + engineName + "\\par"));
    EXPECT_THAT(result.Report, HasSubstr("Analyzing Record #-1\\par"));
    EXPECT_THAT(result.Report, Not(HasSubstr("Partial output")));
    expectNoOutput(result);
    EXPECT_THAT(Reports(), Not(::testing::IsEmpty()));
    dialog_->Clear();
  };

  {
    SCOPED_TRACE("no coordinate system");
    // No srs is given, so the layer's coordinate system is unknown.
    auto bare = MakeLayer(OgrFixture{.path = "bare/lines.shp",
                                     .layer = "lines",
                                     .type = wkbLineString,
                                     .features = Shapes({"LINESTRING (0 0, 1 1)"})});
    std::filesystem::create_directories(In("sph"));
    const ConversionResult result =
        ConvertToSphericalCentroid(Request(bare, In("sph/Spherical")), application_, Sinks());
    // The refusal is the whole report. It comes with no error report and creates no file.
    EXPECT_EQ(result.Report,
              std::string(ReportText::kHeader) + "\r\n" + ReportText::kTitleOpener +
                  "!!!  Features to Spherical Centroids Failed  !!!\\par\r\n"
                  "Selected Feature Class has unknown coordinate system...\\par\r\n"
                  "\\par\r\n"
                  "This function must know the projection of the data in order to calculate "
                  "the geographic centroid!  Bailing out...\\par\r\n" +
                  kRule58 + "\\par\r\n}");
    expectNoOutput(result);
    EXPECT_TRUE(std::filesystem::is_empty(In("sph")));
    EXPECT_TRUE(Reports().empty());
  }
  {
    SCOPED_TRACE("a shape type the conversion does not take");
    // A point layer is not an input that label points take.
    auto points = MakeLayer(OgrFixture{.path = "pts/points.shp",
                                       .layer = "points",
                                       .type = wkbPoint,
                                       .srs = "EPSG:32633",
                                       .features = Shapes({"POINT (1 1)"})});
    std::filesystem::create_directories(In("lbl"));
    const ConversionResult result =
        ConvertToLabelPoints(Request(points, In("lbl/Labels")), application_, Sinks());
    EXPECT_THAT(result.Report, HasSubstr("this conversion does not take"));
    expectFailure(result, "ConvertToLabelPoints");
    EXPECT_TRUE(std::filesystem::is_empty(In("lbl")));
  }
  {
    SCOPED_TRACE("an output equal to the input");
    // The output path names the input shapefile itself. The user is told, the save dialog opens
    // with no queued answer, and the run fails without touching the input.
    const ConversionResult result =
        ConvertToVertices(Request(layer, In("in/parcels")), application_, Sinks());
    // Messages and dialogs accumulate across these blocks, which is why the later counts are 2.
    ASSERT_EQ(messages_->Messages().size(), 1u);
    EXPECT_THAT(messages_->Messages().back().text, HasSubstr("is the input of this tool"));
    ASSERT_EQ(dialogs_->Dialogs().size(), 1u);  // the save dialog, cancelled
    EXPECT_EQ(dialogs_->Dialogs()[0].title, "Specify New Vertex Feature Class Name:");
    expectFailure(result, "ConvertToVertices");
    EXPECT_EQ(ReadOutput(In("in/parcels.shp"), "parcels").features.size(), 1u);
  }
  {
    SCOPED_TRACE("an output path without a name: the save dialog, cancelled");
    std::filesystem::create_directories(In("unnamed"));
    const ConversionResult result =
        ConvertToCentroids(Request(layer, In("unnamed") + "/"), application_, Sinks());
    // The second save dialog in total; the first one came from the block above.
    ASSERT_EQ(dialogs_->Dialogs().size(), 2u);
    EXPECT_EQ(dialogs_->Dialogs().back().title, "Specify New Centroid Feature Class Name:");
    expectFailure(result, "ConvertToCentroids");
    EXPECT_TRUE(std::filesystem::is_empty(In("unnamed")));
  }
  {
    SCOPED_TRACE("an output kind that is none of the three");
    std::filesystem::create_directories(In("any"));
    // An empty directory type matches none of the three accepted output kinds.
    const ConversionResult result =
        ConvertToLabelPoints(Request(layer, In("any/Labels"), ""), application_, Sinks());
    ASSERT_EQ(messages_->Messages().size(), 2u);
    EXPECT_EQ(messages_->Messages().back().title, "Invalid Output Type:");
    expectFailure(result, "ConvertToLabelPoints");
  }
  {
    SCOPED_TRACE("a name the file geodatabase refuses");
    WriteOgrFixture({.driver = "OpenFileGDB", .path = In("names.gdb")});
    // "1 bad-name" is a class name the file geodatabase refuses, so the run fails when creating
    // the output.
    const ConversionResult result = ConvertToCentroids(
        Request(layer, In("names.gdb/1 bad-name"), "File Geodatabase"), application_, Sinks());
    expectFailure(result, "ConvertToCentroids");
  }
  {
    SCOPED_TRACE("a read-only folder");
    std::filesystem::create_directories(In("locked"));
    ReadOnlyFolder locked(In("locked"));
    // Permissions do not bind root: /proc is a folder no one may create a file in.
    const std::string folder = locked.Ok() ? In("locked") : "/proc";
    const ConversionResult result =
        ConvertToVertices(Request(layer, folder + "/Vertices"), application_, Sinks());
    expectFailure(result, "ConvertToVertices");
    EXPECT_FALSE(std::filesystem::exists(folder + "/Vertices.shp"));
    // The locked folder stays empty whichever folder was actually tried.
    EXPECT_TRUE(std::filesystem::is_empty(In("locked")));
  }
}

// After the save dialog chose another place, the layer, the report's output line and the result
// name the class created there.
TEST_F(ConversionFrame, TheSaveDialogsChoiceNamesTheOutput) {
  auto layer =
      MakeLayer(Squares("ESRI Shapefile", "in/parcels.shp", "parcels", {SquareWkt(0, 0, 1)}));
  WriteOgrFixture({.driver = "OpenFileGDB", .path = In("chosen.gdb")});
  // The user keeps the existing output and chooses a class in a geodatabase instead.
  WriteShapefile(In("out"), "Labels", wkbPoint, {"POINT (1 1)"});
  messages_->QueueAnswer(platform::MessageBoxResult::No);
  platform::CatalogLocation location;
  location.fullName = In("chosen.gdb");
  location.category = platform::CatalogCategory::kFileGdb;
  dialogs_->QueueSave(location, "Chosen");
  const ConversionResult result =
      ConvertToLabelPoints(Request(layer, In("out/Labels")), application_, Sinks());
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].title, "Feature Class Already Exists:");
  ASSERT_EQ(dialogs_->Dialogs().size(), 1u);
  EXPECT_EQ(dialogs_->Dialogs()[0].title, "Specify New Label Point Feature Class Name:");
  EXPECT_THAT(result.Report, HasSubstr("  ** " + In("chosen.gdb") + "/Chosen\\par"));
  ASSERT_TRUE(result.Output);
  EXPECT_EQ(result.Output->FullPath(), In("chosen.gdb") + "/Chosen");
  EXPECT_EQ(result.Output->DirectoryType, "File Geodatabase");
  ASSERT_EQ(FocusMap().LayerCount(), 1);
  EXPECT_EQ(FocusMap().Layer(0)->Name(), "Chosen");
  EXPECT_EQ(ReadOutput(In("chosen.gdb"), "Chosen").features.size(), 1u);
  EXPECT_EQ(ReadOutput(In("out/Labels.shp"), "Labels").features.size(), 1u);  // kept as it was
}

// A text field wider than a shapefile holds is carried at 254; values longer than their output
// field are cut at a character boundary and named in the report; a geodatabase keeps them.
TEST_F(ConversionFrame, LongTextsAreCutToTheShapefileWidthAndNamed) {
  // 300 one-byte characters, and 200 two-byte characters making 400 bytes.
  const std::string ascii(300, 'a');
  std::string accented;
  for (int k = 0; k < 200; ++k) accented += "é";  // 400 bytes
  auto layer = MakeLayer(OgrFixture{.driver = "OpenFileGDB",
                                    .path = "texts.gdb",
                                    .layer = "texts",
                                    .type = wkbPolygon,
                                    .srs = "EPSG:32633",
                                    .fields = {{.name = "NOTE", .type = OFTString, .width = 400}},
                                    .features = {{SquareWkt(0, 0, 1), {ascii}},
                                                 {SquareWkt(2, 0, 1), {accented}},
                                                 {SquareWkt(4, 0, 1), {"short"}}}});
  const ConversionResult toShapefile = ConvertToLabelPoints(
      Request(layer, In("Labels"), "Shapefile", {"NOTE"}), application_, Sinks());
  EXPECT_THAT(toShapefile.Report,
              HasSubstr("\\b Text Values Shortened:\\b0  These values were longer than their "
                        "output field holds and were cut to fit...\\par\r\n"
                        "  ** OID Value = 1:  NOTE\\par\r\n"
                        "  ** OID Value = 2:  NOTE\\par\r\n"));
  const OutputRead read = ReadOutput(In("Labels.shp"), "Labels");
  // The 400-wide input field is carried at 254, the widest a shapefile text field holds.
  EXPECT_EQ(read.fieldWidths.at("NOTE"), 254);
  ASSERT_EQ(read.features.size(), 3u);
  // The plain value keeps its first 254 bytes.
  EXPECT_EQ(read.features[0].values.at("NOTE"), ascii.substr(0, 254));
  EXPECT_EQ(read.features[1].values.at("NOTE"), accented.substr(0, 254));  // 127 characters
  EXPECT_EQ(read.features[2].values.at("NOTE"), "short");

  WriteOgrFixture({.driver = "OpenFileGDB", .path = In("wide.gdb")});
  const ConversionResult toGdb = ConvertToLabelPoints(
      Request(layer, In("wide.gdb/Labels"), "File Geodatabase", {"NOTE"}), application_, Sinks());
  // The geodatabase keeps the full values, so the report has no shortened section.
  EXPECT_THAT(toGdb.Report, Not(HasSubstr("Shortened")));
  const OutputRead wide = ReadOutput(In("wide.gdb"), "Labels");
  ASSERT_EQ(wide.features.size(), 3u);
  EXPECT_EQ(wide.features[0].values.at("NOTE"), ascii);
  EXPECT_EQ(wide.features[1].values.at("NOTE"), accented);
}

// Engines that work ahead on the workers read thousands of records before their turn; a Stop
// and a failure still fall between the same records as in a run on one thread. 6,000 squares,
// record r (OID r - 1) at x = 10 (r - 1): a Stop at record 4,000 keeps exactly the points of the
// records before it, for centroids and spherical centroids; work ahead that fails at record
// 4,500 ends the run there with the 4,499 points before it, which were converted from what the
// work ahead left, and that work ran on other threads than the run's.
TEST_F(ConversionFrame, WorkAheadKeepsStopsAndFailuresBetweenTheSameRecords) {
  std::vector<std::string> wkts;
  // 6000 squares of side 2, so the centroid of record r lies at (10(r - 1) + 1, 1).
  for (int i = 0; i < 6000; ++i) wkts.push_back(SquareWkt(10.0 * i, 0, 2));
  auto layer = MakeLayer(Squares("ESRI Shapefile", "in/many.shp", "many", wkts));

  for (const Engine engine : {&ConvertToCentroids, &ConvertToSphericalCentroid}) {
    const std::string out = engine == &ConvertToCentroids ? "Planar" : "Spherical";
    SCOPED_TRACE(out);
    // Stopping at record 4000 must keep exactly 3999 points, even though work ahead may already
    // have read later records.
    const ConversionResult result = engine(Request(layer, In(out)), application_, Sinks(4000));
    EXPECT_THAT(result.Report, HasSubstr("Exited Function Prematurely at Record 4000\\par"));
    const OutputRead read = ReadOutput(In(out) + ".shp", out);
    ASSERT_EQ(read.features.size(), 3999u);
    EXPECT_EQ(read.features.back().values.at("Uniq_ID"), "3999");
    if (engine == &ConvertToCentroids) {
      // Record 3999's centroid: 10 × 3998 + 1 = 39981.
      EXPECT_EQ(read.features.back().Number("X_Coord"), 10.0 * 3998 + 1);
      EXPECT_EQ(read.features.back().Number("Y_Coord"), 1);
    }
    EXPECT_FALSE(application_->StatusBar().ProgressBarVisible());
  }

  // A custom engine, run through RunConversion with its own hooks, that takes only polygons.
  const ConversionProfile profile{.EngineName = "AheadProbe",
                                  .Title = "Ahead Probe",
                                  .StatusText = "Probing ",
                                  .ActivityText = "Probing...",
                                  .SavePrompt = "Probe Output:",
                                  .CountNoun = " points",
                                  .EmptyHeading = "Empty Geometries Found:",
                                  .AcceptedInput = {platform::GeometryType::Polygon}};
  std::mutex mutex;
  std::set<std::thread::id> threads;
  ConversionHooks hooks;
  // Ready runs in the work ahead, possibly on several threads at once, so the thread set is filled
  // under the lock. The square at x = 44990 is record 4500, and it raises there. Every other
  // square becomes the point (xmin, ymax), whose y is 2.
  hooks.Ready = [&](platform::GeometryPtr& shape) {
    {
      const std::lock_guard lock(mutex);
      threads.insert(std::this_thread::get_id());
    }
    const platform::Envelope extent = shape->Extent();
    if (extent.XMin() == 10.0 * 4499)
      platform::Raise(platform::ErrorNumber::InvalidArgument, "the probe fails here");
    shape = std::make_shared<platform::Point>(extent.XMin(), extent.YMax());
  };
  // Writes one output point per point shape. Any other shape returns false.
  hooks.Convert = [](const platform::GeometryPtr& shape, OutputWriter& out) {
    if (shape->Type() != platform::GeometryType::Point) return false;
    const auto& point = static_cast<const platform::Point&>(*shape);
    out.WritePoint(point.X(), point.Y());
    return true;
  };
  const ConversionResult failed =
      RunConversion(profile, Request(layer, In("Probe")), application_, Sinks(), hooks);
  EXPECT_THAT(failed.Report, HasSubstr("!!!  Ahead Probe Failed  !!!"));
  EXPECT_THAT(failed.Report, HasSubstr("the probe fails here"));
  // The report names record #4499, and the 4499 points of the records before the failure are kept,
  // the last at x = 44980.
  EXPECT_THAT(failed.Report, HasSubstr("Analyzing Record #4499\\par"));
  EXPECT_THAT(failed.Report, HasSubstr("Contains 4499 points\\par"));
  const OutputRead probe = ReadOutput(In("Probe.shp"), "Probe");
  ASSERT_EQ(probe.features.size(), 4499u);
  EXPECT_EQ(probe.features.back().Number("X_Coord"), 10.0 * 4498);
  EXPECT_EQ(probe.features.back().Number("Y_Coord"), 2);
  // Checked only when MeasureThreadCount(0) reports more than one thread: the Ready calls must
  // then all have run on threads other than the test's.
  if (MeasureThreadCount(0) > 1) {
    EXPECT_FALSE(threads.count(std::this_thread::get_id()));
  }
  ExpectOneReport("AheadProbe modCreateVertices ", platform::ErrorNumber::InvalidArgument);
}

// An empty selection reads no record: the output is made, added and reported empty.
TEST_F(ConversionFrame, AnEmptySelectionGivesAnEmptyClass) {
  auto layer =
      MakeLayer(Squares("ESRI Shapefile", "in/parcels.shp", "parcels", {SquareWkt(0, 0, 1)}));
  ConversionRequest request = Request(layer, In("Centroids"));
  // Selected records only, with no OID selected.
  request.DoAllRecords = false;
  const ConversionResult result = ConvertToCentroids(request, application_, Sinks());
  EXPECT_THAT(result.Report, HasSubstr("  ** Convert Selected Records (n = 0)\\par"));
  EXPECT_THAT(result.Report, HasSubstr("  ** Contains 0 centroids\\par"));
  EXPECT_THAT(result.Report, Not(HasSubstr("Empty Geometries Found")));
  EXPECT_TRUE(ReadOutput(In("Centroids.shp"), "Centroids").features.empty());
  // The empty output is still created and added to the map.
  EXPECT_EQ(FocusMap().LayerCount(), 1);
  EXPECT_FALSE(application_->StatusBar().ProgressBarVisible());
}

}  // namespace
}  // namespace quillon::test
