// Build Polygons end to end: the command found on the shapes submenu is clicked, the dialog is
// answered through its controls (scripted services, Qt offscreen), the builder writes a
// shapefile that plain OGR reads back, and GEOS measures the polygons. Covered: crossing and
// nested squares, the cluster tolerance at its edge, a line net with dangles and overshoots,
// label points (all or selected, first or closest, a point on a shared boundary, a polygon
// without one, AREA carried beside Area, label points in another coordinate system), the report
// line by line; the dialog's own rules (the tolerance read strictly, OK's conditions, the
// grayed transfer box, what OK and Cancel write, placement on the screen) with screenshots of
// its states; and what the command hands over and clears.
#include "quillon/build_polygons_ui/clsBuildPolygon.h"

#include <gmock/gmock.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <algorithm>
#include <functional>

#include "quillon/build_polygons_ui/frmBuildParams.h"
#include "quillon/conversion/ConversionTestSupport.h"
#include "quillon/conversion/GeosOracle.h"
#include "quillon/conversion_ui/ConversionUiTestSupport.h"
#include "quillon/dialogs/DialogTestSupport.h"
#include "quillon/dialogs/frmReport_modal.h"
#include "quillon/extension/clsExtension.h"
#include "support/ModalScript.h"

namespace quillon {
namespace {

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using test::ModalScript;

// Looks up a control by its object name and throws when it is absent, so a missing control fails
// with its name instead of a null dereference.
template <class W>
W& Named(QWidget& parent, const char* name) {
  W* widget = parent.findChild<W*>(QString::fromLatin1(name));
  if (widget == nullptr) throw std::runtime_error(std::string("no control ") + name);
  return *widget;
}

// Walks (x0,y0), (x0,y1), (x1,y1), (x1,y0) and back to the start. Ring(0, 0, 10, 10) bounds a
// square of 100.
std::string Ring(double x0, double y0, double x1, double y1) {
  const auto p = [](double a, double b) { return std::to_string(a) + " " + std::to_string(b); };
  return "LINESTRING (" + p(x0, y0) + "," + p(x0, y1) + "," + p(x1, y1) + "," + p(x1, y0) + "," +
         p(x0, y0) + ")";
}

// What the user does in the dialog.
struct Answer {
  std::string lineLayer = {};            // chosen in lbxLayers ("" keeps the proposal)
  std::string tolerance = {};            // typed into txtCluster ("" keeps the default)
  bool selectedLines = false;            // optSel
  std::string pointLayer = {};           // "" leaves the transfer off
  std::vector<std::string> fields = {};  // ticked in lbxFields
  bool selectedPoints = false;       // optSelLabelPoints
  bool firstPoint = false;           // optFirstLabelPoint (else closest to the centroid)
};

// The order of these steps matters. The line layer and the tolerance are set first. The transfer
// is then switched on before the point layer is chosen. The field list is filled through the click
// handler before any fields are ticked.
void Fill(frmBuildParams& dialog, const Answer& answer) {
  auto& layers = Named<QListWidget>(dialog, "lbxLayers");
  if (!answer.lineLayer.empty()) {
    const auto found = layers.findItems(QString::fromStdString(answer.lineLayer), Qt::MatchExactly);
    if (found.isEmpty()) throw std::runtime_error("no line layer " + answer.lineLayer);
    // The first exact match becomes the current line layer.
    layers.setCurrentItem(found[0]);
  }
  if (!answer.tolerance.empty())
    Named<QLineEdit>(dialog, "txtCluster").setText(QString::fromStdString(answer.tolerance));
  if (answer.selectedLines) Named<QRadioButton>(dialog, "optSel").click();
  if (!answer.pointLayer.empty()) {
    // A single click switches the label transfer on.
    Named<QCheckBox>(dialog, "chkUseLabelPoints").click();
    auto& points = Named<QComboBox>(dialog, "cbxPointLayers");
    points.setCurrentIndex(points.findText(QString::fromStdString(answer.pointLayer)));
    // The handler is called directly so that lbxFields holds the chosen layer's fields before they
    // are ticked.
    dialog.cbxPointLayers_Click();
    auto& fields = Named<QListWidget>(dialog, "lbxFields");
    // at(0) throws when a field name is not listed, so a misspelt field fails the test.
    for (const std::string& name : answer.fields)
      fields.findItems(QString::fromStdString(name), Qt::MatchExactly)
          .at(0)
          ->setCheckState(Qt::Checked);
    // Both radio pairs are always clicked, so each run sets them fully rather than inheriting the
    // last one.
    Named<QRadioButton>(dialog, answer.selectedPoints ? "optSelLabelPoints" : "optAllLabelPoints")
        .click();
    Named<QRadioButton>(dialog, answer.firstPoint ? "optFirstLabelPoint" : "optCentroidLabelPoint")
        .click();
  }
}

class BuildPolygonsCommandTest : public test::ConversionHostTest {
 protected:
  // The restart brings up the command bars, which is where FindCommandItem finds the command.
  void SetUp() override {
    ConversionHostTest::SetUp();
    RestartWithCommandBars();
  }

  std::shared_ptr<platform::FeatureLayer> AddLines(const std::string& name,
                                                   const std::vector<std::string>& wkts) {
    test::OgrFixture fixture{.path = folder_ / "lines", .type = wkbLineString, .srs = "EPSG:32612"};
    for (const std::string& wkt : wkts) fixture.features.push_back({wkt});
    return AddLayer(name, fixture);
  }

  // Label points with NAME (text) and AREA (double) from (x, y, name, area) entries.
  std::shared_ptr<platform::FeatureLayer> AddPoints(
      const std::string& name, const std::vector<std::tuple<double, double, std::string, double>>& points,
      const std::string& srs = "EPSG:32612") {
    test::OgrFixture fixture{.path = folder_ / "points", .type = wkbPoint, .srs = srs,
                             .fields = {{.name = "NAME", .type = OFTString, .width = 20},
                                        {.name = "AREA", .type = OFTReal, .width = 12, .precision = 3}}};
    // Each entry becomes a point with its NAME and AREA values, in the order of the fields.
    for (const auto& [x, y, label, area] : points) {
      char wkt[128];
      // %.17g keeps every digit of a double, so geographic coordinates are written back unrounded.
      std::snprintf(wkt, sizeof wkt, "POINT (%.17g %.17g)", x, y);
      // std::to_string writes the area with six decimals, e.g. 1.5 as "1.500000".
      fixture.features.push_back({wkt, {label, std::to_string(area)}});
    }
    return AddLayer(name, fixture);
  }

  // Clicks Build Polygons on the shapes submenu; the dialog is answered by `answer` and OK, the
  // report (when the dialog was confirmed) read and closed.
  void Click(const std::function<void(frmBuildParams&)>& answer, bool expectReport = true) {
    auto item = application_->FindCommandItem("Quillon.clsBuildPolygon");
    ASSERT_NE(item, nullptr);
    // The script answers the modal windows in the order they open: the dialog first, then the
    // report viewer when one is expected.
    ModalScript script;
    script.Then(ModalScript::For<frmBuildParams>([answer](frmBuildParams& dialog) { answer(dialog); }));
    if (expectReport)
      script.Then(ModalScript::For<frmReport_modal>([this](frmReport_modal& viewer) {
        // The report text is taken before OK closes the viewer.
        report_ = viewer.ReportRtf();
        viewer.cmdOK_Click();
      }));
    // The report is cleared beforehand, so a run that shows no report leaves report_ empty.
    report_.clear();
    item->Execute();
    // Every scripted step must have been used, i.e. each expected window actually opened.
    EXPECT_EQ(script.StepsLeft(), 0u);
  }

  void Run(const Answer& answer) {
    Click([&](frmBuildParams& dialog) {
      Fill(dialog, answer);
      Named<QPushButton>(dialog, "cmdOK").click();
    });
  }

  // The class the last run made, as plain OGR reads it.
  test::OutputRead Output() {
    // The path is the one the extension holds for the last output. The layer name is its stem.
    const std::string path = extension_->NewShapefileLocation();
    return test::ReadOutput(path, std::filesystem::path(path).stem());
  }

  std::vector<double> SortedAreas(const test::OutputRead& read) {
    test::Geos geos;
    std::vector<double> areas;
    for (const auto& feature : read.features) {
      // The stored Area is checked against GEOS, and the GEOS area is what gets sorted.
      EXPECT_NEAR(feature.Number("Area"), geos.Measure(feature.wkt).area, 1e-6);
      areas.push_back(geos.Measure(feature.wkt).area);
    }
    std::sort(areas.begin(), areas.end());
    return areas;
  }

  std::string report_;
};

TEST_F(BuildPolygonsCommandTest, RegionsOfLineWorkFromTheMenuThroughTheDialog) {
  // Squares 0..10 and 5..15 overlap in a 5 x 5 = 25 region, which leaves 100 - 25 = 75 on each
  // side.
  AddLines("crossing", {Ring(0, 0, 10, 10), Ring(5, 5, 15, 15)});
  AddLines("nested", {Ring(0, 0, 10, 10), Ring(4, 4, 6, 6)});
  // The corners are left open by 0.0004. At tolerance 0.001 they snap shut and give one region of
  // 100. At 0.0001 they stay open and give none.
  AddLines("gapped", {"LINESTRING (0 0.0004,0 10)", "LINESTRING (0.0004 10,10 10)",
                      "LINESTRING (10 9.9996,10 0)", "LINESTRING (9.9996 0,0 0)"});
  // The outer lines overshoot by 0.5. The divider at x = 10 stops 0.0005 short of y = 0, within
  // 0.001, so it splits 20 x 10 into two regions of 100. The last two lines bound nothing.
  AddLines("net", {"LINESTRING (-0.5 0,20.5 0)", "LINESTRING (0 -0.5,0 10.5)",
                   "LINESTRING (20 -0.5,20 10.5)", "LINESTRING (-0.5 10,20.5 10)",
                   "LINESTRING (10 0.0005,10 10)", "LINESTRING (3 3,5 5)",
                   "LINESTRING (25 25,30 30)"});
  const struct {
    const char* layer;
    const char* tolerance;
    std::vector<double> areas;  // empty: no polygon
  } cases[] = {
      {"crossing", "0.001", {25, 75, 75}},
      {"nested", "0.001", {4, 96}},
      {"gapped", "0.001", {100}},
      {"gapped", "0.0001", {}},
      {"net", "0.001", {100, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.layer) + " at " + c.tolerance);
    // A case with no expected areas must end with the "no polygons" report instead of an output.
    Run({.lineLayer = c.layer, .tolerance = c.tolerance});
    if (c.areas.empty()) {
      EXPECT_EQ(report_, std::string("No polygons were created from '") + c.layer +
                             "'!  Possibly no polylines intersected in such a way as to create a "
                             "bounded region.  Function cancelled...");
      continue;
    }
    const test::OutputRead read = Output();
    EXPECT_EQ(read.fieldNames, (std::vector<std::string>{"Uniq_ID", "Area"}));
    const auto areas = SortedAreas(read);
    ASSERT_EQ(areas.size(), c.areas.size());
    // The areas are compared in sorted order, within 0.01.
    for (std::size_t k = 0; k < areas.size(); ++k) EXPECT_NEAR(areas[k], c.areas[k], 0.01);
    EXPECT_THAT(report_, HasSubstr("Cluster Tolerance: " + std::string(c.tolerance) + " Meter"));
    EXPECT_THAT(report_, HasSubstr("Contains " + std::to_string(c.areas.size()) + " features"));
  }
  EXPECT_TRUE(Reports().empty());
}

// The command was made with the first document: after File > Open and File > New the new
// polygons' layer goes into the document on screen, the host is told to show it in the table
// of contents (contents updated) and that document is marked changed.
TEST_F(BuildPolygonsCommandTest, TheNewLayerGoesIntoTheCurrentDocumentAndIsShown) {
  // ReplaceDocument returns the documents it replaced. Those are checked below to stay unchanged.
  const auto replaced = ReplaceDocument();
  AddLines("crossing", {Ring(0, 0, 10, 10), Ring(5, 5, 15, 15)});
  const auto document = application_->Document();
  document->SetChanged(false);
  // The contents count is taken before the run, so the check below can compare against it.
  const std::int32_t contents = document->UpdateContentsCount();
  Run({.lineLayer = "crossing", .tolerance = "0.001"});
  EXPECT_THAT(report_, HasSubstr("Contains 3 features"));
  // The map then holds the line layer and the new polygon layer.
  EXPECT_EQ(FocusMap().LayerCount(), 2);
  ExpectNewLayerShown(contents, 3);
  for (const auto& old : replaced) EXPECT_FALSE(old->IsChanged());
  EXPECT_TRUE(Reports().empty());
}

TEST_F(BuildPolygonsCommandTest, LabelPointsGiveTheirValuesByTheChosenRules) {
  // Regions: west 75 (A without B), middle 25 (A and B), east 75 (B without A), and a square
  // far off without any point.
  AddLines("parcels", {Ring(0, 0, 10, 10), Ring(5, 5, 15, 15), Ring(20, 0, 30, 10)});
  // (2,2) lies in the west region only. (8,8) and (7.5,7.4) both lie in the middle 5..10 square.
  // (10,7) lies on x = 10, the line between the middle and east regions.
  auto labels = AddPoints("labels", {{2, 2, "west", 1.5},
                                     {8, 8, "middle far", 2.5},
                                     {7.5, 7.4, "middle near", 3.5},
                                     {10, 7, "on the edge", 4.5}});
  const struct {
    const char* name;
    bool selected, first;
    std::vector<std::int32_t> selection;
    // NAME and AREA1 by region: west, middle, east; the far square is listed as missing.
    std::map<std::string, std::pair<std::string, std::string>> expected;
  } cases[] = {
      {"all, first", false, true, {}, {{"west", {"west", "1.5"}},
                                       {"middle", {"middle far", "2.5"}},
                                       {"east", {"on the edge", "4.5"}}}},
      {"all, closest", false, false, {}, {{"west", {"west", "1.5"}},
                                          {"middle", {"middle near", "3.5"}},
                                          {"east", {"on the edge", "4.5"}}}},
      {"selected, closest", true, false, {0, 3}, {{"west", {"west", "1.5"}},
                                                  {"middle", {"on the edge", "4.5"}},
                                                  {"east", {"on the edge", "4.5"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The selection is set before every case, so an empty one clears the previous case's
    // selection.
    labels->SetSelectedOIDs(c.selection);
    Run({.lineLayer = "parcels", .tolerance = "0.001", .pointLayer = "labels",
         .fields = {"NAME", "AREA"}, .selectedPoints = c.selected, .firstPoint = c.first});
    const test::OutputRead read = Output();
    EXPECT_EQ(read.fieldNames, (std::vector<std::string>{"Uniq_ID", "Area", "NAME", "AREA1"}));
    ASSERT_EQ(read.features.size(), 4u);
    std::string missingOid;
    for (std::size_t k = 0; k < read.features.size(); ++k) {
      const auto& feature = read.features[k];
      const double area = feature.Number("Area");
      // Only the far square has an x of 20 in its WKT. Its OID in the report is expected to equal
      // its read-back index.
      if (feature.wkt.find("20 ") != std::string::npos) {  // the square far off
        EXPECT_EQ(feature.values.count("NAME"), 0u);
        missingOid = std::to_string(k);
        continue;
      }
      // West and east both measure 75: the west one lies left of x = 5.
      const std::string region = std::abs(area - 25) < 1e-6 ? "middle"
                                 : feature.wkt.find("(0 ") != std::string::npos ||
                                           feature.wkt.find(",0 ") != std::string::npos
                                     ? "west"
                                     : "east";
      EXPECT_EQ(feature.values.at("NAME"), c.expected.at(region).first) << region;
      EXPECT_NEAR(feature.Number("AREA1"), std::stod(c.expected.at(region).second), 1e-9);
    }
    const auto lines = test::ReportLines(report_);
    const auto at = std::find(lines.begin(), lines.end(), "\\b Label Point Layer:   \\b0 labels\\par");
    ASSERT_NE(at, lines.end());
    // The nine lines run from the layer heading to the section's closing rule.
    const std::vector<std::string> section(at, at + 9);
    EXPECT_THAT(section,
                ElementsAre("\\b Label Point Layer:   \\b0 labels\\par",
                            c.selected ? "  ** Option:  Consider only selected label points\\par"
                                       : "  ** Option:  Consider all label points\\par",
                            c.first ? "  ** Option:  If multiple points in polygon, use first point\\par"
                                    : "  ** Option:  If multiple points in polygon, use point "
                                      "closest to polygon centroid\\par",
                            "  ** Attribute Fields to Include:\\par", "       1] NAME\\par",
                            "       2] AREA\\par", "", "",
                            "\\b ---------------------------------------------\\par"));
    // The missing section lists exactly one OID: the far square's.
    const auto missing = std::find(lines.begin(), lines.end(),
                                   "\\b Missing Label Points:\\b0  These polygons had no label "
                                   "points within the polygon boundary...\\par");
    ASSERT_NE(missing, lines.end());
    EXPECT_EQ(*(missing + 1), "  ** OID Value = " + missingOid + "\\par");
    EXPECT_EQ(*(missing + 2), "");
    EXPECT_EQ(*(missing + 3), "\\b ---------------------------------------------\\b0\\par");
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(BuildPolygonsCommandTest, LabelPointsInAnotherCoordinateSystemAreFoundThere) {
  // This is a 100 m square in UTM zone 12N.
  AddLines("utm", {Ring(500000, 4000000, 500100, 4000100)});
  // The square's middle, in geographic coordinates of the same datum.
  OGRSpatialReferenceH utm = OSRNewSpatialReference(nullptr);
  OGRSpatialReferenceH wgs = OSRNewSpatialReference(nullptr);
  OSRImportFromEPSG(utm, 32612);
  OSRImportFromEPSG(wgs, 4326);
  // With the traditional GIS axis order, x is longitude and y is latitude for EPSG:4326 too.
  OSRSetAxisMappingStrategy(utm, OAMS_TRADITIONAL_GIS_ORDER);
  OSRSetAxisMappingStrategy(wgs, OAMS_TRADITIONAL_GIS_ORDER);
  OGRCoordinateTransformationH toWgs = OCTNewCoordinateTransformation(utm, wgs);
  double x = 500050, y = 4000050;
  // The square's middle is turned into longitude and latitude, then written as a geographic point.
  ASSERT_TRUE(OCTTransform(toWgs, 1, &x, &y, nullptr));
  OCTDestroyCoordinateTransformation(toWgs);
  OSRDestroySpatialReference(utm);
  OSRDestroySpatialReference(wgs);
  // At this latitude, 0.01 degrees of longitude is roughly 900 m east. That puts "outside" well
  // beyond the square's 50 m half-width.
  AddPoints("geographic", {{x, y, "inside", 1}, {x + 0.01, y, "outside", 2}}, "EPSG:4326");
  Run({.lineLayer = "utm", .tolerance = "0.001", .pointLayer = "geographic", .fields = {"NAME"}});
  const test::OutputRead read = Output();
  ASSERT_EQ(read.features.size(), 1u);
  EXPECT_EQ(read.features[0].values.at("NAME"), "inside");
  // The output keeps the lines' UTM system, not the points'.
  EXPECT_THAT(read.srsName, HasSubstr("UTM"));
  EXPECT_THAT(report_, ::testing::Not(HasSubstr("Missing Label Points")));
}

TEST_F(BuildPolygonsCommandTest, TheToleranceIsReadStrictlyBeforeAnythingIsWritten) {
  AddLines("crossing", {Ring(0, 0, 10, 10)});
  // The texts fail in different ways: a decimal comma, an unfinished exponent, zero, a negative
  // value, and a lone point.
  for (const char* text : {"0,5", "1e", "0", "-2", ". "}) {
    SCOPED_TRACE(text);
    // These sentinels show that a rejected tolerance writes neither the output path nor the
    // tolerance.
    extension_->SetNewShapefileLocation("unchanged");
    extension_->SetBuildClusterTolerance(7);
    const std::size_t shown = messages_->Messages().size();
    Click(
        [&](frmBuildParams& dialog) {
          // Typed text goes through the key filter; the box is set whole here, as a paste does.
          Named<QLineEdit>(dialog, "txtCluster").setText(QString::fromLatin1(text));
          Named<QPushButton>(dialog, "cmdOK").click();
          // A rejected OK leaves the dialog open, so Cancel has to close it and no report follows.
          EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
          Named<QPushButton>(dialog, "cmdCancel").click();
        },
        false);
    // Each rejection shows exactly one message, and its text echoes what was typed.
    ASSERT_EQ(messages_->Messages().size(), shown + 1);
    EXPECT_EQ(messages_->Messages().back().title, "Invalid Cluster Tolerance:");
    EXPECT_EQ(messages_->Messages().back().text,
              std::string("The cluster tolerance must be a number above 0:\r\n") + text);
    EXPECT_EQ(extension_->NewShapefileLocation(), "unchanged");
    EXPECT_EQ(extension_->BuildClusterTolerance(), 7);
  }
}

TEST_F(BuildPolygonsCommandTest, DialogStatesOkRulesAndScreenshots) {
  {
    SCOPED_TRACE("no polyline and no point layer");
    // With an empty map there is nothing to choose, so OK and the tolerance box start disabled.
    frmBuildParams dialog;
    dialog.SetArcApplication(application_);
    EXPECT_EQ(Named<QLabel>(dialog, "lblUnits").text().toStdString(),
              "Units:  [No Polyline Layer Selected]");
    EXPECT_FALSE(Named<QPushButton>(dialog, "cmdOK").isEnabled());
    EXPECT_FALSE(Named<QLineEdit>(dialog, "txtCluster").isEnabled());
    // The partly checked state is how the transfer box shows as grayed.
    EXPECT_EQ(Named<QCheckBox>(dialog, "chkUseLabelPoints").checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(Named<QComboBox>(dialog, "cbxPointLayers").currentText().toStdString(),
              kNoPointLayers);
    EXPECT_FALSE(Named<QListWidget>(dialog, "lbxFields").isEnabled());
    dialog.show();
    test::SaveScreenshot(dialog, "build_polygons_empty_map.png");
    // On the screen whatever its placement rule says.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Only the top-left corner is checked to lie within the screen's available area.
    EXPECT_TRUE(screen.contains(dialog.frameGeometry().topLeft()));
    dialog.hide();
  }
  auto lines = AddLines("roads", {Ring(0, 0, 10, 10)});
  auto points = AddPoints("labels", {{1, 1, "a", 1}, {2, 2, "b", 2}, {3, 3, "c", 3}});
  // Only one of the three label points is selected.
  points->SetSelectedOIDs({1});
  {
    frmBuildParams dialog;
    dialog.SetArcApplication(application_);
    EXPECT_EQ(dialog.windowTitle().toStdString(), " Build Polygons:");
    EXPECT_EQ(Named<QLineEdit>(dialog, "txtCluster").text().toStdString(), "0.001");
    EXPECT_EQ(Named<QLabel>(dialog, "lblUnits").text().toStdString(), "Units: Meter");
    EXPECT_EQ(Named<QRadioButton>(dialog, "optAll").text().toStdString(), "Use All Polylines (n = 1)");
    // No line is selected, so the selected-lines choice is disabled.
    EXPECT_FALSE(Named<QRadioButton>(dialog, "optSel").isEnabled());
    EXPECT_TRUE(Named<QRadioButton>(dialog, "optCentroidLabelPoint").isChecked());
    EXPECT_EQ(Named<QLineEdit>(dialog, "txtOutput").text().toStdString(),
              folder_ / "maps/Polygons.shp");
    EXPECT_TRUE(Named<QPushButton>(dialog, "cmdOK").isEnabled());
    dialog.show();
    test::SaveScreenshot(dialog, "build_polygons_opened.png");
    // Transfer on: OK waits for a field; the selection's count is offered and chosen.
    Named<QCheckBox>(dialog, "chkUseLabelPoints").click();
    // With the transfer on, OK stays disabled until at least one field is ticked.
    EXPECT_FALSE(Named<QPushButton>(dialog, "cmdOK").isEnabled());
    // Because points are selected, the selected-points choice is offered and already chosen.
    EXPECT_TRUE(Named<QRadioButton>(dialog, "optSelLabelPoints").isChecked());
    EXPECT_EQ(Named<QRadioButton>(dialog, "optSelLabelPoints").text().toStdString(),
              "Only Selected Points (n = 1)");
    EXPECT_EQ(Named<QRadioButton>(dialog, "optAllLabelPoints").text().toStdString(),
              "Consider All Label Points (n = 3)");
    // The button ticks every field, and its caption then turns to unselecting them.
    Named<QPushButton>(dialog, "cmdSelFields").click();
    EXPECT_TRUE(Named<QPushButton>(dialog, "cmdOK").isEnabled());
    EXPECT_EQ(Named<QPushButton>(dialog, "cmdSelFields").text().toStdString(), "Unselect All Fields");
    test::SaveScreenshot(dialog, "build_polygons_label_points.png");
    // An empty tolerance disables OK again.
    Named<QLineEdit>(dialog, "txtCluster").clear();
    EXPECT_FALSE(Named<QPushButton>(dialog, "cmdOK").isEnabled());
    dialog.hide();
  }
}

TEST_F(BuildPolygonsCommandTest, TypedOutputFollowsTheTextRuleIntoAFileGeodatabase) {
  AddLines("crossing", {Ring(0, 0, 10, 10), Ring(5, 5, 15, 15)});
  // An existing geodatabase makes out.gdb a workspace for the typed path to name.
  test::OgrFixture geodatabase{.driver = "OpenFileGDB", .path = folder_ / "out.gdb",
                               .layer = "existing", .type = wkbPoint};
  test::WriteOgrFixture(geodatabase);
  Click([&](frmBuildParams& dialog) {
    // A path inside a .gdb folder sets the output kind to File Geodatabase, as checked below.
    Named<QLineEdit>(dialog, "txtOutput").setText(QString::fromStdString(folder_ / "out.gdb/Parcels"));
    Named<QPushButton>(dialog, "cmdOK").click();
  });
  EXPECT_EQ(extension_->DirectoryType(), "File Geodatabase");
  EXPECT_EQ(extension_->NewShapefileLocation(), folder_ / "out.gdb/Parcels");
  const test::OutputRead read = test::ReadOutput(folder_ / "out.gdb", "Parcels");
  // The squares are 0..10 and 5..15, so the regions are one overlap of 25 and two remainders of
  // 75.
  EXPECT_EQ(SortedAreas(read), (std::vector<double>{25, 75, 75}));
  EXPECT_THAT(report_, HasSubstr("out.gdb/Parcels\\par"));
}

TEST_F(BuildPolygonsCommandTest, TheCommandHandsOverClearsAndRemembers) {
  auto lines = AddLines("roads", {Ring(0, 0, 10, 10)});
  auto points = AddPoints("labels", {{1, 1, "a", 1}});
  application_->Document()->SetChanged(false);
  // Transfer left off with "First Label Point" chosen: the builder gets no point layer.
  Click([&](frmBuildParams& dialog) {
    Named<QCheckBox>(dialog, "chkUseLabelPoints").click();
    Named<QRadioButton>(dialog, "optFirstLabelPoint").click();
    // The second click switches the transfer back off, while the first-point choice is still
    // saved.
    Named<QCheckBox>(dialog, "chkUseLabelPoints").click();
    Named<QPushButton>(dialog, "cmdOK").click();
  });
  EXPECT_TRUE(extension_->BuildUseFirstLabelPoint());
  EXPECT_FALSE(extension_->BuildShouldTransferLabels());
  EXPECT_THAT(report_, HasSubstr("  ** No label point attributes used...\\par"));
  // Only the line layer is handed over. The field list and point layer are null because the
  // transfer was off.
  EXPECT_EQ(extension_->SelectedLayer(), lines);
  EXPECT_EQ(extension_->SelectedFields(), nullptr);
  EXPECT_EQ(extension_->SelectedPointLayer(), nullptr);
  EXPECT_TRUE(application_->Document()->IsChanged());
  // The default path was used, and the map shows the new layer under its file name.
  EXPECT_EQ(extension_->NewShapefileLocation(), folder_ / "maps/Polygons.shp");
  EXPECT_EQ(application_->Document()->FocusMap()->Layer(0)->Name(), "Polygons.shp");
  // The which-point choice comes back at the next opening; Cancel builds nothing.
  application_->Document()->SetChanged(false);
  // Polygons.shp now exists, so the next opening proposes Polygons_2.shp.
  Click(
      [&](frmBuildParams& dialog) {
        EXPECT_TRUE(Named<QRadioButton>(dialog, "optFirstLabelPoint").isChecked());
        EXPECT_EQ(Named<QLineEdit>(dialog, "txtOutput").text().toStdString(),
                  folder_ / "maps/Polygons_2.shp");
        Named<QPushButton>(dialog, "cmdCancel").click();
      },
      false);
  // Cancel stops the run, clears the chosen layer and leaves the document unchanged.
  EXPECT_FALSE(extension_->ShouldContinue());
  EXPECT_EQ(extension_->SelectedLayer(), nullptr);
  EXPECT_FALSE(application_->Document()->IsChanged());
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
}  // namespace quillon
