// The three planetary commands run from the geodesic submenu through their dialogs, answered as
// a user answers them (scripted services, Qt offscreen), into shapefiles and a file
// geodatabase read back with plain OGR; the dialogs' checks, remembered settings and marks; the
// command's location check; screenshots of both dialogs.
#include "quillon/planetary_ui/PlanetaryCommands.h"

#include <gdal.h>
#include <gmock/gmock.h>
#include <ogr_api.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <fstream>
#include <functional>

#include "quillon/calc_geometry_ui/frmSpheroidOptions.h"
#include "quillon/conversion_ui/ConversionUiTestSupport.h"
#include "quillon/dialogs/DialogTestSupport.h"
#include "quillon/dialogs/frmReport_modal.h"
#include "quillon/planetary_ui/frmBoundaryWrap.h"
#include "quillon/planetary_ui/frmGeoCentric.h"
#include "support/ModalScript.h"

namespace quillon {
namespace {

using test::ModalScript;
using ::testing::HasSubstr;

// Looks up a descendant control by its object name, since findChild searches the whole widget tree
// by default. A renamed or missing control throws a runtime_error that names it, so the test fails
// with a readable message instead of dereferencing null.
template <class W>
W& Named(QWidget& parent, const char* name) {
  W* widget = parent.findChild<W*>(QString::fromLatin1(name));
  if (widget == nullptr) throw std::runtime_error(std::string("no control ") + name);
  return *widget;
}

// The first vertex (x, y) of every feature of a class, as plain OGR reads it.
std::vector<std::array<double, 2>> FirstVertices(const std::string& path, const std::string& name) {
  // Drivers must be registered before GDALOpenEx can open a shapefile or a file geodatabase.
  GDALAllRegister();
  GDALDatasetH ds = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
  if (ds == nullptr) throw std::runtime_error("cannot open " + path);
  // For a shapefile, OGR names the layer after the file stem, which is why callers pass "graphic"
  // for graphic.shp.
  OGRLayerH layer = GDALDatasetGetLayerByName(ds, name.c_str());
  if (layer == nullptr) throw std::runtime_error("no layer " + name);
  std::vector<std::array<double, 2>> out;
  // OGR_L_GetNextFeature returns null after the last feature, which ends the loop. Each feature is
  // destroyed once its vertex has been copied out.
  while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
    OGRGeometryH g = OGR_F_GetGeometryRef(f);
    while (g != nullptr && OGR_G_GetGeometryCount(g) > 0) g = OGR_G_GetGeometryRef(g, 0);
    // A feature with no geometry adds nothing, so the result can be shorter than the layer's
    // feature count.
    if (g != nullptr) out.push_back({OGR_G_GetX(g, 0), OGR_G_GetY(g, 0)});
    OGR_F_Destroy(f);
  }
  // Closing the dataset releases the files before a test reopens or inspects them.
  GDALClose(ds);
  return out;
}

// Types the characters into the box as key presses at its caret (a selection is replaced).
void Type(QLineEdit& box, const QString& characters, Qt::Key key = Qt::Key_unknown) {
  // Each character is sent as its own KeyPress carrying that character as its text. sendEvent
  // delivers synchronously, so box.text() already shows the result when this returns. No
  // KeyRelease is sent.
  for (const QChar character : characters) {
    // With the default key, code 0 is sent and the line edit acts on the text alone. Passing
    // Qt::Key_Backspace makes the box delete instead of inserting "\b".
    QKeyEvent press(QEvent::KeyPress, key == Qt::Key_unknown ? 0 : key, Qt::NoModifier,
                    QString(character));
    QApplication::sendEvent(&box, &press);
  }
}

class PlanetaryCommandsTest : public test::ConversionHostTest {
 protected:
  // The base setup runs first. Progress dialogs are set to close by themselves, so the scripts
  // below need no step to answer one.
  void SetUp() override {
    ConversionHostTest::SetUp();
    RestartWithCommandBars();
    extension_->SetProgressDialogAutoClose(true);
  }

  // Builds a point layer in WGS 84 by default. A geodatabase layer gets field names longer than
  // ten characters, while a shapefile layer gets short ones. Feature i receives the values i and
  // 10 + i; for example, the second WKT gets "1" and "11".
  std::shared_ptr<platform::FeatureLayer> AddPoints(const std::string& name,
                                                    const std::vector<std::string>& wkts,
                                                    const std::string& srs = "EPSG:4326",
                                                    const std::string& driver = "ESRI Shapefile") {
    test::OgrFixture fixture{
        .driver = driver,
        .path = driver == "OpenFileGDB" ? folder_ / "in.gdb" : folder_ / "shapes",
        .type = wkbPoint,
        .srs = srs,
        .fields = {
            {.name = driver == "OpenFileGDB" ? "Population_2010" : "Pop", .type = OFTInteger},
            {.name = driver == "OpenFileGDB" ? "Population_2011" : "Pop2", .type = OFTInteger}}};
    for (std::size_t i = 0; i < wkts.size(); ++i)
      fixture.features.push_back({wkts[i], {std::to_string(i), std::to_string(10 + i)}});
    return AddLayer(name, fixture);
  }

  // Runs the command from the geodesic submenu; `answer` fills its dialog (and presses OK);
  // returns the report shown ("" when none was).
  template <class Dialog>
  std::string Run(const char* progId, std::function<void(Dialog&)> answer, bool report = true) {
    // Queues the command's dialog as the first scripted step and the report viewer as the second.
    // When `report` is false no viewer step is queued, which is how a cancelled or refused run is
    // tested. A StepsLeft of 0 afterwards shows that every expected dialog actually appeared.
    std::string shown;
    ModalScript script;
    script.Then(ModalScript::For<Dialog>([&](Dialog& dialog) { answer(dialog); }));
    if (report)
      script.Then(ModalScript::For<frmReport_modal>([&](frmReport_modal& viewer) {
        shown = viewer.ReportRtf();
        viewer.cmdOK_Click();
      }));
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void and this one returns the report. The `if` guards against a null item.
    auto item = application_->FindCommandItem(progId);
    EXPECT_NE(item, nullptr);
    if (item) item->Execute();
    EXPECT_EQ(script.StepsLeft(), 0u);
    return shown;
  }

  // Static and void so that ASSERT_EQ may be used; on failure it returns from Choose only and
  // leaves the test running. The layer name must match exactly one list entry.
  static void Choose(QWidget& dialog, const std::string& layer, const std::string& output) {
    auto& layers = Named<QListWidget>(dialog, "lbxLayers");
    const auto found = layers.findItems(QString::fromStdString(layer), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << layer;
    layers.setCurrentItem(found[0]);
    Named<QLineEdit>(dialog, "txtOutput").setText(QString::fromStdString(output));
  }
};

TEST_F(PlanetaryCommandsTest, LatitudeCommandsConvertOnEarthAndMars) {
  // Three inputs: WGS 84 shapefile points, points in a Mars coordinate system in a file
  // geodatabase (as the lblCurrent check below shows), and projected UTM points.
  AddPoints("earth", {"POINT (10 45)", "POINT (11 90)"});
  AddPoints("mars", {"POINT (10 45)"}, "ESRI:104905", "OpenFileGDB");
  AddPoints("utm", {"POINT (500000 4000000)"}, "EPSG:32612");

  const std::string toGraphic =
      Run<frmGeoCentric>("Quillon.OCentricToOGraphic", [&](frmGeoCentric& dialog) {
        EXPECT_EQ(dialog.windowTitle(), " Planetocentric to Planetographic:");
        // Only the two geographic layers are listed, so the projected layer is filtered out before
        // the user can pick it.
        EXPECT_EQ(Named<QListWidget>(dialog, "lbxLayers").count(), 2);  // utm is not offered
        Choose(dialog, "earth", folder_ / "maps/graphic.shp");
        Named<QPushButton>(dialog, "cmdOK").click();
      });
  EXPECT_THAT(toGraphic, HasSubstr("OCentric to OGraphic Conversion Complete:"));
  EXPECT_THAT(toGraphic,
              HasSubstr("  ** Spheroid Semi-Major (Equatorial) Radius:  6378137 meters"));
  EXPECT_THAT(toGraphic, HasSubstr("  ** Contains 2 features\\par"));
  auto graphic = FirstVertices(folder_ / "maps/graphic.shp", "graphic");
  ASSERT_EQ(graphic.size(), 2u);
  // Planetocentric 45 becomes a larger planetographic latitude on the WGS 84 spheroid, while the
  // pole at 90 stays exactly 90 to within 1e-12.
  EXPECT_NEAR(graphic[0][1], 45.1924232, 5e-8);
  EXPECT_NEAR(graphic[1][1], 90, 1e-12);

  const std::string toCentric =
      Run<frmGeoCentric>("Quillon.OGraphicToOCentric", [&](frmGeoCentric& dialog) {
        Choose(dialog, "mars", folder_ / "maps/centric.shp");
        EXPECT_THAT(Named<QLabel>(dialog, "lblCurrent").text().toStdString(), HasSubstr("Mars"));
        Named<QPushButton>(dialog, "cmdOK").click();
      });
  EXPECT_THAT(toCentric, HasSubstr("OGraphic to OCentric Conversion Complete:"));
  auto centric = FirstVertices(folder_ / "maps/centric.shp", "centric");
  ASSERT_EQ(centric.size(), 1u);
  // In the opposite direction on Mars, a planetographic latitude of 45 becomes a smaller
  // planetocentric one.
  EXPECT_NEAR(centric[0][1], 44.6617680, 5e-8);
  // Long geodatabase field names become distinct shapefile names, the values kept.
  GDALDatasetH ds =
      GDALOpenEx((folder_ / "maps/centric.shp").c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr);
  ASSERT_NE(ds, nullptr);
  OGRFeatureDefnH defn = OGR_L_GetLayerDefn(GDALDatasetGetLayer(ds, 0));
  // Both geodatabase fields survive. The first is cut to the ten characters "Population", and the
  // second must receive a different name because it would collide after the same cut.
  ASSERT_EQ(OGR_FD_GetFieldCount(defn), 2);
  EXPECT_STREQ(OGR_Fld_GetNameRef(OGR_FD_GetFieldDefn(defn, 0)), "Population");
  EXPECT_STRNE(OGR_Fld_GetNameRef(OGR_FD_GetFieldDefn(defn, 1)), "Population");
  GDALClose(ds);
  // The location of the class created is remembered, and the document marked.
  EXPECT_EQ(extension_->DirectoryType(), "Shapefile");
  EXPECT_TRUE(application_->Document()->IsChanged());
  // After the run the extension no longer returns a dialog.
  EXPECT_EQ(extension_->frmGeoCentricReturn(), nullptr);
}

// The commands were made with the first document: after File > Open and File > New the copy's
// layer goes into the document on screen, the host is told to show it and that document is
// marked changed.
TEST_F(PlanetaryCommandsTest, TheCopysLayerGoesIntoTheCurrentDocumentAndIsShown) {
  // The layer is added after the swap, so it lands in the new document rather than in the one the
  // commands were created with.
  const auto replaced = ReplaceDocument();
  AddPoints("earth", {"POINT (10 45)", "POINT (11 90)"});
  const auto document = application_->Document();
  // The changed flag is cleared and the contents counter captured, so the checks after the run can
  // only pass if the command itself changed them.
  document->SetChanged(false);
  const std::int32_t contents = document->UpdateContentsCount();
  const std::string report =
      Run<frmGeoCentric>("Quillon.OCentricToOGraphic", [&](frmGeoCentric& dialog) {
        Choose(dialog, "earth", folder_ / "maps/graphic.shp");
        Named<QPushButton>(dialog, "cmdOK").click();
      });
  EXPECT_THAT(report, HasSubstr("Conversion Complete:"));
  // The map now holds the source layer plus the converted copy.
  EXPECT_EQ(FocusMap().LayerCount(), 2);
  ExpectNewLayerShown(contents, 2);
  for (const auto& old : replaced) EXPECT_FALSE(old->IsChanged());
}

TEST_F(PlanetaryCommandsTest, WrapCommandWrapsToRangesAndCustomBoxes) {
  // The four points trace the wrap rule. 190 becomes -170. 540 lands on 180 and -540 on -180, so
  // each end of the range keeps its sign. Latitude 95 comes back as -85.
  AddPoints("pts", {"POINT (190 0)", "POINT (540 0)", "POINT (-540 0)", "POINT (10 95)"});
  const std::string report =
      Run<frmBoundaryWrap>("Quillon.clsWrapBoundary", [&](frmBoundaryWrap& dialog) {
        // First opening: custom, the default box.
        EXPECT_TRUE(Named<QRadioButton>(dialog, "optCustom").isChecked());
        EXPECT_EQ(Named<QLineEdit>(dialog, "txtWest").text(), "-180");
        EXPECT_EQ(Named<QLineEdit>(dialog, "txtNorth").text(), "90");
        EXPECT_EQ(Named<QLineEdit>(dialog, "txtEast").text(), "180");
        EXPECT_EQ(Named<QLineEdit>(dialog, "txtSouth").text(), "-90");
        EXPECT_EQ(Named<QLineEdit>(dialog, "txtLongShift").text(), "0");
        Choose(dialog, "pts", folder_ / "maps/w180.shp");
        Named<QRadioButton>(dialog, "optWrap180").click();
        Named<QPushButton>(dialog, "cmdOK").click();
      });
  EXPECT_THAT(report, HasSubstr("Wrap to Boundary Conversion Complete:"));
  EXPECT_THAT(report, HasSubstr("  ** Option:  Wrap to Range -180 to 180 Degrees\\par"));
  const auto wrapped = FirstVertices(folder_ / "maps/w180.shp", "w180");
  ASSERT_EQ(wrapped.size(), 4u);
  EXPECT_EQ(wrapped[0][0], -170);
  EXPECT_EQ(wrapped[1][0], 180);
  EXPECT_EQ(wrapped[2][0], -180);
  EXPECT_EQ(wrapped[3][1], -85);
  // The wrap-to-180 choice is stored as option 1, and the custom west value keeps its default.
  EXPECT_EQ(extension_->LongitudeWrapOption(), 1);
  EXPECT_EQ(extension_->CustomBoundaryWest(), -180);

  // A shift, then a custom box; the next opening shows the settings of the last run.
  Run<frmBoundaryWrap>("Quillon.clsWrapBoundary", [&](frmBoundaryWrap& dialog) {
    // The second opening restores the last option. The custom boundary boxes stay disabled until
    // Custom is chosen again.
    EXPECT_TRUE(Named<QRadioButton>(dialog, "optWrap180").isChecked());
    EXPECT_FALSE(Named<QLineEdit>(dialog, "txtWest").isEnabled());
    Choose(dialog, "pts", folder_ / "maps/box.shp");
    Named<QLineEdit>(dialog, "txtLongShift").setText("-0.25");
    Named<QRadioButton>(dialog, "optCustom").click();
    Named<QLineEdit>(dialog, "txtWest").setText("0");
    Named<QLineEdit>(dialog, "txtEast").setText("100.5");
    Named<QPushButton>(dialog, "cmdOK").click();
  });
  const auto box = FirstVertices(folder_ / "maps/box.shp", "box");
  ASSERT_EQ(box.size(), 4u);
  // Traced: 190 shifted by -0.25 gives 189.75, which lies outside the box 0 to 100.5. One box
  // width is then subtracted, giving 89.25.
  EXPECT_DOUBLE_EQ(box[0][0], 189.75 - 100.5);
  EXPECT_EQ(extension_->LongitudeShift(), -0.25);
  EXPECT_EQ(extension_->CustomBoundaryEast(), 100.5);
}

// A negative number typed over a selected value replaces it, as any typed number does.
TEST_F(PlanetaryCommandsTest, NegativeNumbersTypedOverASelectedValueReplaceIt) {
  AddPoints("pts", {"POINT (10 5)"});
  const std::string report =
      Run<frmBoundaryWrap>("Quillon.clsWrapBoundary", [&](frmBoundaryWrap& dialog) {
        Choose(dialog, "pts", folder_ / "maps/typed.shp");
        Named<QRadioButton>(dialog, "optCustom").click();
        // Each box is focused and fully selected before its number is typed. The leading minus
        // must therefore replace the selection rather than toggle the sign of the old value.
        const std::pair<const char*, const char*> typed[] = {
            {"txtWest", "-170"}, {"txtEast", "-10"}, {"txtLongShift", "-90"}};
        for (const auto& [name, number] : typed) {
          QLineEdit& box = Named<QLineEdit>(dialog, name);
          box.setFocus();
          box.selectAll();
          Type(box, QString::fromLatin1(number));
          EXPECT_EQ(box.text(), QString::fromLatin1(number)) << name;
        }
        // Without a selection the minus still toggles the sign in front of the digits.
        QLineEdit& north = Named<QLineEdit>(dialog, "txtNorth");
        // The caret is placed between the 9 and the 0 of "90". The first minus prefixes the number
        // and moves the caret from 1 to 2, so it stays after the same digit. A second minus
        // removes the sign again.
        north.setCursorPosition(1);
        Type(north, "-");
        EXPECT_EQ(north.text(), "-90");
        EXPECT_EQ(north.cursorPosition(), 2);
        Type(north, "-");
        EXPECT_EQ(north.text(), "90");
        Named<QPushButton>(dialog, "cmdOK").click();
      });
  EXPECT_THAT(report, HasSubstr("Wrap to Boundary Conversion Complete:"));
  EXPECT_EQ(extension_->CustomBoundaryWest(), -170);
  EXPECT_EQ(extension_->CustomBoundaryEast(), -10);
  EXPECT_EQ(extension_->LongitudeShift(), -90);
}

TEST_F(PlanetaryCommandsTest, WrapDialogRefusesBadBoxesInOrderAndMarksThem) {
  AddPoints("pts", {"POINT (1 1)"});
  Run<frmBoundaryWrap>(
      "Quillon.clsWrapBoundary",
      [&](frmBoundaryWrap& dialog) {
        Choose(dialog, "pts", folder_ / "maps/never.shp");
        auto& north = Named<QLineEdit>(dialog, "txtNorth");
        auto& west = Named<QLineEdit>(dialog, "txtWest");
        auto& east = Named<QLineEdit>(dialog, "txtEast");
        // Two faults at once, an empty north and a non-numeric west, yield only the north message.
        // Checks stop at the first fault.
        north.setText("");
        west.setText("x");
        Named<QPushButton>(dialog, "cmdOK").click();
        north.setText("90");
        // West equal to east is refused by a >= comparison, and both boxes are painted yellow.
        west.setText("180");
        east.setText("180");
        Named<QPushButton>(dialog, "cmdOK").click();
        EXPECT_EQ(west.palette().color(QPalette::Base), QColor(Qt::yellow));
        EXPECT_EQ(east.palette().color(QPalette::Base), QColor(Qt::yellow));
        test::SaveScreenshot(dialog, "boundary_wrap_refused.png");
        // A folder that does not exist comes first.
        Named<QLineEdit>(dialog, "txtOutput")
            .setText(QString::fromStdString(folder_ / "gone/never.shp"));
        // West and east are still both 180 here, yet the third message concerns creating the
        // class. That shows the output folder is checked before the boundary values.
        Named<QPushButton>(dialog, "cmdOK").click();
        Named<QPushButton>(dialog, "cmdCancel").click();
      },
      false);
  // Exactly three messages, one per OK click. The bad west value never got a message of its own.
  const auto& shown = messages_->Messages();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].text, "Northern Boundary Value is invalid...");
  EXPECT_EQ(shown[0].title, "Invalid Boundary Value:");
  EXPECT_EQ(shown[1].text, "Western Boundary Value >= Eastern Boundary Value...");
  EXPECT_EQ(shown[1].title, "Invalid Boundary Values:");
  EXPECT_EQ(shown[2].title, "Failed to Create Feature Class:");
  EXPECT_FALSE(extension_->ShouldContinue());
  EXPECT_EQ(extension_->frmBoundaryWrapReturn(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "maps/never.shp"));
}

TEST_F(PlanetaryCommandsTest, GeoCentricRadiiTurnCustomOnlyByTheUserAndMustBeNumbers) {
  AddPoints("earth", {"POINT (10 45)"});
  Run<frmGeoCentric>(
      "Quillon.OGraphicToOCentric",
      [&](frmGeoCentric& dialog) {
        Choose(dialog, "earth", folder_ / "maps/never.shp");
        // The radius boxes and name are filled from the selected layer's spheroid, and that fill
        // does not count as a custom choice.
        EXPECT_EQ(dialog.SpheroidName(), "WGS_1984");  // the layer's, set by the dialog
        auto& major = Named<QLineEdit>(dialog, "txtMajor");
        EXPECT_EQ(major.text(), "6378137");
        test::SaveScreenshot(dialog, "geocentric_layer_spheroid.png");
        major.selectAll();
        Type(major, "abc");  // letters are refused by the key filter
        EXPECT_EQ(major.text(), "6378137");
        EXPECT_EQ(dialog.SpheroidName(), "WGS_1984");
        // The refused letters left the selection in place, so a single backspace empties the box.
        // This user edit is what switches the name to the custom spheroid.
        Type(major, "\b", Qt::Key_Backspace);  // the user empties the box
        EXPECT_EQ(major.text(), "");
        EXPECT_EQ(dialog.SpheroidName(), kCustomSpheroid);
        Named<QPushButton>(dialog, "cmdOK").click();
        // OK with an empty radius marks the box yellow, and typing into it clears the mark.
        EXPECT_EQ(major.palette().color(QPalette::Base), QColor(Qt::yellow));
        test::SaveScreenshot(dialog, "geocentric_refused_radius.png");
        Type(major, "1");
        EXPECT_NE(major.palette().color(QPalette::Base), QColor(Qt::yellow));
        Named<QPushButton>(dialog, "cmdCancel").click();
      },
      false);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].title, "Invalid Spheroid Parameter:");
  EXPECT_FALSE(extension_->ShouldContinue());
  EXPECT_EQ(extension_->frmGeoCentricReturn(), nullptr);
}

// Radii that make no spheroid are refused on OK by the shared check: the box to correct is
// marked, named in the message and takes the focus; the dialog stays open with its choices.
TEST_F(PlanetaryCommandsTest, GeoCentricRefusesRadiiThatMakeNoSpheroid) {
  AddPoints("earth", {"POINT (10 45)"});
  const struct {
    const char *major, *minor;
    const char* box;
    std::string message;
  } cases[] = {
      // Mars's radii typed the wrong way round.
      {"3376200", "3396190", "txtMinor",
       "The Semi-Minor (Polar) Radius is not valid...\r\nThe semi-minor axis (3396190) is larger "
       "than the semi-major axis (3376200)"},
      {"0", "3376200", "txtMajor",
       "The Semi-Major (Equatorial) Radius is not valid...\r\nThe semi-major axis must be a "
       "finite number greater than 0: 0"},
      {"", "3376200", "txtMajor", "The Semi-Major (Equatorial) Radius is not valid..."},
  };
  // The message count is captured before each case, so each case is checked for exactly one new
  // message.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const std::size_t shown = messages_->Messages().size();
    Run<frmGeoCentric>(
        "Quillon.OGraphicToOCentric",
        [&](frmGeoCentric& dialog) {
          Choose(dialog, "earth", folder_ / "maps/never.shp");
          auto& major = Named<QLineEdit>(dialog, "txtMajor");
          auto& minor = Named<QLineEdit>(dialog, "txtMinor");
          major.selectAll();
          Type(major, QString::fromLatin1(c.major));
          // For the empty case no keys are typed and the selection remains, so a backspace clears
          // the box.
          if (QString::fromLatin1(c.major).isEmpty()) Type(major, "\b", Qt::Key_Backspace);
          minor.selectAll();
          Type(minor, QString::fromLatin1(c.minor));
          Named<QPushButton>(dialog, "cmdOK").click();
          // A refused OK leaves the dialog open with the minor radius as typed. Cancel then ends
          // the run without a report.
          EXPECT_TRUE(dialog.isVisible());
          auto& box = Named<QLineEdit>(dialog, c.box);
          EXPECT_EQ(box.palette().color(QPalette::Base), QColor(Qt::yellow));
          EXPECT_EQ(dialog.focusWidget(), &box);
          EXPECT_EQ(minor.text().toStdString(), c.minor);
          Named<QPushButton>(dialog, "cmdCancel").click();
        },
        false);
    ASSERT_EQ(messages_->Messages().size(), shown + 1);
    EXPECT_EQ(messages_->Messages().back().title, "Invalid Spheroid Parameter:");
    EXPECT_EQ(messages_->Messages().back().text, c.message);
    EXPECT_FALSE(extension_->ShouldContinue());
    EXPECT_EQ(extension_->frmGeoCentricReturn(), nullptr);
  }
  EXPECT_FALSE(std::filesystem::exists(folder_ / "maps/never.shp"));
}

TEST_F(PlanetaryCommandsTest, ADamagedSpheroidFileLosesNothing) {
  AddPoints("earth", {"POINT (10 45)"});
  {
    // Binary mode writes the CRLF endings unchanged. The explicit length of 16 keeps the embedded
    // zero byte that a C-string constructor would stop at.
    std::ofstream file(folder_ / "spheroids.dat", std::ios::binary);
    file << std::string("\x00\xff\xfe garbage,,\r\n", 16) << "Broken,abc,1,x\r\n";
  }
  std::string report;
  // The three steps run in order. The spheroid picker opens from inside the first step's button
  // click, so the second step answers it before that click returns.
  ModalScript script(
      {ModalScript::For<frmGeoCentric>([&](frmGeoCentric& dialog) {
         Choose(dialog, "earth", folder_ / "maps/kept.shp");
         Named<QPushButton>(dialog, "cmdGetSpheroid").click();  // answered by the next step
         EXPECT_EQ(dialog.SpheroidName(), "WGS_1984");  // the cancelled pick changed nothing
         EXPECT_EQ(Named<QLineEdit>(dialog, "txtMajor").text(), "6378137");
         Named<QPushButton>(dialog, "cmdOK").click();
       }),
       ModalScript::For<frmSpheroidOptions>(
           [](frmSpheroidOptions& pick) { pick.cmdCancel_Click(); }),
       ModalScript::For<frmReport_modal>([&](frmReport_modal& viewer) {
         report = viewer.ReportRtf();
         viewer.cmdOK_Click();
       })});
  auto item = application_->FindCommandItem("Quillon.OCentricToOGraphic");
  ASSERT_NE(item, nullptr);
  item->Execute();
  EXPECT_EQ(script.StepsLeft(), 0u);
  // The report still names the layer's spheroid, so the unreadable file changed nothing.
  EXPECT_THAT(report, HasSubstr("  ** Spheroid Name:  WGS_1984\\par"));
  EXPECT_EQ(FirstVertices(folder_ / "maps/kept.shp", "kept").size(), 1u);
}

TEST_F(PlanetaryCommandsTest, TheClickChecksTheRememberedLocationFirst) {
  AddPoints("pts", {"POINT (1 1)"});
  struct Case {
    std::string path, type;
    bool kept;
  };
  // Every combination other than a non-empty path with the type "Shapefile" is replaced by the
  // maps folder as a shapefile location, with IsFeatureDataset cleared.
  const Case cases[] = {
      {"", "Shapefile", false},
      {folder_ / "shapes", "", false},
      {folder_ / "shapes", "Coverage", false},
      {folder_ / "shapes", "File Geodatabase", false},
      {folder_ / "shapes", "Shapefile", true},
  };
  for (const Case& c : cases) {
    extension_->SetDirectoryPath(c.path);
    extension_->SetDirectoryType(c.type);
    // IsFeatureDataset is set to true each time, so the false read back can only come from the
    // command's reset.
    extension_->SetIsFeatureDataset(true);
    Run<frmBoundaryWrap>(
        "Quillon.clsWrapBoundary",
        [&](frmBoundaryWrap& dialog) { Named<QPushButton>(dialog, "cmdCancel").click(); }, false);
    if (c.kept) {
      EXPECT_EQ(extension_->DirectoryPath(), c.path);
    } else {
      EXPECT_EQ(extension_->DirectoryPath(), folder_ / "maps") << c.path << " " << c.type;
      EXPECT_EQ(extension_->DirectoryType(), "Shapefile");
      EXPECT_FALSE(extension_->IsFeatureDataset());
    }
  }
  EXPECT_FALSE(application_->Document()->IsChanged());  // cancelled clicks mark nothing
}

TEST_F(PlanetaryCommandsTest, DefaultFolderOfRootAndUnsavedDocuments) {
  application_->SetDocumentPath("/Demo.qmap");
  // A document saved at the filesystem root gives "/" as its folder, and an unsaved document falls
  // back to the user's home directory.
  EXPECT_EQ(PlanetaryDefaultFolder(application_), "/");
  application_->SetDocumentPath("");
  EXPECT_EQ(PlanetaryDefaultFolder(application_), QDir::homePath().toStdString());
}

TEST_F(PlanetaryCommandsTest, ScreenshotsOfBothDialogs) {
  AddPoints("earth", {"POINT (10 45)"});
  // The dialogs are built directly from these parameters rather than through a command, so nothing
  // runs when they are cancelled.
  PlanetaryDialogParams params;
  params.Application = application_;
  params.Extension = extension_;
  params.Caption = " Planetocentric to Planetographic:";
  params.Instructions = kLatitudeInstructions;
  {
    frmGeoCentric dialog;
    dialog.SetArcApplication(params);
    dialog.show();
    test::SaveScreenshot(dialog, "geocentric_open.png");
    // Selecting the first layer fills the spheroid fields that the second screenshot shows.
    Named<QListWidget>(dialog, "lbxLayers").setCurrentRow(0);
    test::SaveScreenshot(dialog, "geocentric_layer.png");
    dialog.cmdCancel_Click();
  }
  {
    frmBoundaryWrap dialog;
    dialog.SetArcApplication(params);
    dialog.show();
    test::SaveScreenshot(dialog, "boundary_wrap_custom.png");
    Named<QRadioButton>(dialog, "optWrap360").click();
    test::SaveScreenshot(dialog, "boundary_wrap_360.png");
    dialog.cmdCancel_Click();
  }
}

}  // namespace
}  // namespace quillon
