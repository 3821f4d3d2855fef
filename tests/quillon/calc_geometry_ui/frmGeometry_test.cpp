// The Calculate Geometry dialog on real layers (shapefiles and file-geodatabase classes written
// with plain GDAL calls in temporary folders): layout and texts, the layer list and its
// preselection, the layout per case with its spheroid and Advanced button, record options, the
// field boxes (filling, colours, ticking, focus-out), Advanced through the spheroid dialog,
// Cancel, Manual, and OK with its naming rules, both yes/no questions and the stored record.
// Screenshots of every case and of the dialog without layers go to QUILLON_SCREENSHOT_DIR.
#include "quillon/calc_geometry_ui/frmGeometry.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>

#include "SpheroidOptionsTestSupport.h"
#include "platform/carto/Map.h"
#include "platform/carto/MapDocument.h"
#include "platform/framework/Application.h"
#include "platform/framework/ShellService.h"
#include "quillon/calc_geometry/GeometryMeasureTable.h"
#include "quillon/calc_geometry_ui/frmSpheroidOptionsExt.h"
#include "quillon/dialogs/DialogTestSupport.h"
#include "quillon/dialogs/frmMessageBox.h"
#include "quillon/extension/clsExtension.h"
#include "quillon/startup/RegisterClasses.h"
#include "support/ModalScript.h"
#include "support/OgrFixtures.h"
#include "support/QtTestApplication.h"
#include "support/RecordingServices.h"
#include "support/TempFolder.h"

namespace quillon {
namespace {

using platform::GeometryType;
using test::Child;
using test::Entries;
using test::ModalScript;
using ::testing::HasSubstr;
using K = CoordinateSystemKind;

// Real layers are built for the frmGeometry dialog and then driven the way a user would drive it.
// WriteClass turns a shape type, a coordinate system and a field list into a GDAL class. The
// fixture wraps each class in a FeatureLayer in the focus map and names each class from one
// running counter. Open hands the application to the dialog, which reads the map. The helpers then
// click boxes, send key and focus events and let ModalScript answer the modal windows. Each test
// checks the dialog's widgets, the record and flag it leaves on the extension, and the messages
// and reports it raises.
const QColor kYellow(255, 255, 195);
// The two field-box backgrounds the tests expect: kYellow when the box's text names an existing
// numeric field of the layer, kWhite otherwise.
const QColor kWhite(255, 255, 255);
// The expected spheroid labels print each radius to 15 significant digits, so a minor radius of
// 6356752.314245179 shows as 6356752.31424518.
constexpr const char* kWgs84Label =
    "Spheroid: WGS_1984,  Maj.Rad. = 6378137m,  Min.Rad. = 6356752.31424518m";
constexpr const char* kGrs80Label =
    "Spheroid: GRS_1980,  Maj.Rad. = 6378137m,  Min.Rad. = 6356752.31414036m";
constexpr const char* kMarsLabel =
    "Spheroid: Mars_2000_IAU_IAG,  Maj.Rad. = 3396190m,  Min.Rad. = 3376200m";
// The Advanced button's tooltip for a non-geographic layer; a point layer gets kPointIrrelevant
// instead, and an enabled button has no tooltip.
constexpr const char* kGeographicOnly =
    "Advanced functions available only for Geographic Datasets:";
constexpr const char* kPointIrrelevant = "Advanced functions irrelevant for Point feature classes:";
// The first yes/no question starts with this head; every problem line after it ends with "\r\n",
// just as the separator does.
constexpr const char* kProblemHead =
    "The following field names might not be valid, either because they are too long or they "
    "contain invalid characters.  If they are invalid, they may corrupt your data.  Please click "
    "'YES' to continue and use these field names, or 'NO' if you wish to exit and define new "
    "names:\r\n---------------------------------------------------------\r\n";
// The second yes/no question starts with this head, and each field name that would be overwritten
// gets its own line after it.
constexpr const char* kOverwriteHead =
    "The following field names already exist in your dataset, and therefore the existing data "
    "will be overwritten. Please click 'YES' to continue and use these field names, or 'NO' if "
    "you wish to exit and define new names:\r\n"
    "---------------------------------------------------------\r\n";

// ---- Fixture data: classes written with GDAL alone --------------------------------------------

struct NewField {
  const char* name;
  OGRFieldType type;
  // Fields are written without a subtype unless one is given; the geodatabase test uses subtypes
  // to get 16-bit integer and 32-bit real fields.
  OGRFieldSubType subType = OFSTNone;
};

// The WKT of feature i of a small class of the shape type, a few hundredths of a unit apart.
std::string FeatureWkt(OGRwkbGeometryType type, int i) {
  // Feature i starts at (10 + 0.01 i, 20 + 0.01 i), so feature 2 starts at (10.02, 20.02) and the
  // features never share a start point.
  const double x = 10 + 0.01 * i, y = 20 + 0.01 * i;
  // std::to_string writes six decimals, so 10.02 becomes "10.020000".
  const auto p = [](double a, double b) { return std::to_string(a) + " " + std::to_string(b); };
  switch (type) {
    case wkbPoint:
      return "POINT (" + p(x, y) + ")";
    case wkbMultiPoint:
      return "MULTIPOINT ((" + p(x, y) + "),(" + p(x + 0.5, y + 0.5) + "))";
    case wkbLineString:
      return "LINESTRING (" + p(x, y) + "," + p(x + 0.5, y + 0.5) + ")";
    // Any other type gives a closed triangle: the ring returns to its first point after three
    // corners half a unit apart.
    default:
      return "POLYGON ((" + p(x, y) + "," + p(x, y + 0.5) + "," + p(x + 0.5, y + 0.5) + "," +
             p(x, y) + "))";
  }
}

// Writes class `name` with `count` features and the given fields (text fields of width 20, no
// values set) into a shapefile folder or a file geodatabase (made when missing; its classes get
// the Shape_Area and Shape_Length fields); srs is a PROJ/GDAL definition ("EPSG:4326") or empty
// for no coordinate system. Throws std::runtime_error when GDAL refuses anything.
void WriteClass(const std::string& workspace, bool geodatabase, const std::string& name,
                OGRwkbGeometryType type, const std::string& srs,
                const std::vector<NewField>& fields, int count) {
  // A geodatabase class lives inside the workspace folder, so the path is the workspace itself; a
  // shapefile gets its own .shp file named after the class.
  test::OgrFixture fixture{.driver = geodatabase ? "OpenFileGDB" : "ESRI Shapefile",
                           .path = geodatabase ? workspace : workspace + "/" + name + ".shp",
                           .layer = name,
                           .type = type,
                           .srs = srs};
  // Only text fields get a width of 20. Other types pass 0 and keep the driver's default width.
  for (const NewField& wanted : fields)
    fixture.fields.push_back({.name = wanted.name,
                              .type = wanted.type,
                              .width = wanted.type == OFTString ? 20 : 0,
                              .subType = wanted.subType});
  for (int i = 0; i < count; ++i) fixture.features.push_back({FeatureWkt(type, i)});
  // This creation option gives geodatabase classes their Shape_Area and Shape_Length fields, which
  // the dialog then lists as numeric fields.
  if (geodatabase) fixture.options.push_back("CREATE_SHAPE_AREA_AND_LENGTH_FIELDS=YES");
  test::WriteOgrFixture(fixture);
}

// Maps the dialog's shape type to the GDAL type; any type that is not Point, Multipoint or
// Polyline is written as a polygon.
OGRwkbGeometryType OgrType(GeometryType shape) {
  switch (shape) {
    case GeometryType::Point:
      return wkbPoint;
    case GeometryType::Multipoint:
      return wkbMultiPoint;
    case GeometryType::Polyline:
      return wkbLineString;
    default:
      return wkbPolygon;
  }
}

// A class that presents itself with another category text, as a coverage's polygon class does.
class RecategorisedClass : public platform::FeatureClass {
 public:
  // Opens the same workspace entry as `from`, so fields and features are shared and only Category
  // reports the given text.
  RecategorisedClass(const platform::FeatureClass& from, std::string category)
      : platform::FeatureClass(from.Workspace(), from.EntryPtr()), category_(std::move(category)) {}
  // The dialog reads this text to choose the naming rules; the naming test expects a 16-character
  // limit for a layer reporting "Polygon Feature Class".
  std::string Category() const override { return category_; }

 private:
  std::string category_;
};

// ---- Answering modal windows ------------------------------------------------------------------

struct ShownQuestion {
  std::string caption;
  std::string message;
};

// A step answering a yes/no box and noting what it asked.
ModalScript::Step Answer(bool yes, std::vector<ShownQuestion>& shown) {
  // The lambda holds `shown` by reference, so the vector has to outlive the script that runs this
  // step.
  return ModalScript::For<frmMessageBox>([yes, &shown](frmMessageBox& box) {
    // Caption and message are taken before the click, because the click closes the box.
    shown.push_back({box.windowTitle().toStdString(), box.Message()});
    box.findChild<QPushButton*>(yes ? QStringLiteral("cmdYes") : QStringLiteral("cmdNo"))->click();
  });
}

// ---- Reading and driving the dialog -----------------------------------------------------------

QCheckBox& Measure(QWidget& dialog, int box) {
  // Check box n is named "chk" followed by its number, so box 11 is "chk11".
  return *Child<QCheckBox>(dialog, ("chk" + std::to_string(box)).c_str());
}
QComboBox& FieldBoxNamed(QWidget& dialog, const std::string& name) {
  return *Child<QComboBox>(dialog, name.c_str());
}
// The box's Base palette colour is the one that kYellow and kWhite are compared with.
QColor Colour(const QComboBox& box) { return box.palette().color(QPalette::Base); }
std::string Text(const QComboBox& box) { return box.currentText().toStdString(); }
std::string Label(QWidget& dialog, const char* name) {
  return Child<QLabel>(dialog, name)->text().toStdString();
}
// The names of the field boxes not hidden.
std::set<std::string> ShownFieldBoxes(QWidget& dialog) {
  // Walks both possible field boxes of every measure row and collects those not hidden; isHidden
  // ignores whether the dialog itself is shown.
  std::set<std::string> shown;
  for (int box = 1; box <= kMeasureBoxCount; ++box)
    for (int field = 1; field <= 2; ++field) {
      const std::string name = FieldBoxName(box, field);
      // An empty name means that slot has no field box, so it is skipped before any lookup.
      if (!name.empty() && !FieldBoxNamed(dialog, name).isHidden()) shown.insert(name);
    }
  return shown;
}
// Types text at the end of the box's edit part, key by key, as the user does.
void TypeInto(QComboBox& box, const QString& text) {
  // Key events go to the line edit, not the combo box, so the dialog sees a real edit, as it would
  // from the keyboard.
  QLineEdit* edit = box.lineEdit();
  // Puts the cursor at the end so the typed characters are appended rather than inserted where the
  // cursor was.
  edit->setCursorPosition(static_cast<int>(edit->text().size()));
  for (const QChar c : text) {
    // Key code 0 with the character as text: the line edit inserts the text and needs no key
    // mapping.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(edit, &press);
  }
}
// Empties the box's edit part as the user does (select all, delete).
void EraseText(QComboBox& box) {
  // Select all and then Delete empties the edit through a user edit, unlike setEditText, so the
  // colour reset on editing still fires.
  box.lineEdit()->selectAll();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(box.lineEdit(), &press);
}
void Leave(QComboBox& box) {
  // The focus-out goes to the combo box itself, which is where the dialog checks the text.
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(&box, &out);
}

// Ticks the measure boxes, then types a new text into each field box named (box -> text).
void TickAndType(QWidget& dialog, const std::vector<int>& ticked,
                 const std::map<std::string, std::string>& typed) {
  // Boxes are clicked in the given order before any typing, because a field box is only shown once
  // its measure is ticked.
  for (int box : ticked) Measure(dialog, box).click();
  for (const auto& [name, text] : typed) {
    QComboBox& box = FieldBoxNamed(dialog, name);
    // Erasing first makes the typed text replace the laid-out default instead of being added to
    // it.
    EraseText(box);
    TypeInto(box, QString::fromStdString(text));
  }
}

// Each test builds its own layers in the temporary folder, then opens one or more dialogs on the
// host application and extension the base fixture provides.
class frmGeometryTest : public test::ExtensionHostTest {
 protected:
  // The dialog lists layers from this map, so every layer the tests add goes here unless it is
  // added on purpose elsewhere.
  platform::Map& FocusMap() { return *application_->Document()->FocusMap(); }
  void AddToMap(const platform::LayerPtr& layer) {
    // Inserting at LayerCount appends, so the list order in the dialog follows the order the tests
    // add layers in.
    FocusMap().AddLayerAt(layer, FocusMap().LayerCount());
  }

  // A new shapefile class and a layer over it, appended to the focus map (or not, when
  // inMap is false). The class name is the layer name unless className is given.
  std::shared_ptr<platform::FeatureLayer> AddShapefile(const std::string& layerName,
                                                       GeometryType shape, const std::string& srs,
                                                       const std::vector<NewField>& fields = {},
                                                       int count = 3, bool inMap = true) {
    // Class names come from one running counter, so two layers with the same layer name still get
    // their own classes (c1, c2, ...).
    const std::string className = "c" + std::to_string(++classes_);
    const std::string workspace = folder_ / "shapes";
    // All shapefiles of a test share the "shapes" folder as their workspace.
    WriteClass(workspace, false, className, OgrType(shape), srs, fields, count);
    // The layer name shown in the dialog is layerName; the class name stays hidden behind the data
    // source.
    auto layer = std::make_shared<platform::FeatureLayer>(
        platform::DataSource{workspace, platform::WorkspaceType::Shapefile, className}, layerName);
    if (inMap) AddToMap(layer);
    return layer;
  }
  std::shared_ptr<platform::FeatureLayer> AddGeodatabaseClass(
      const std::string& layerName, GeometryType shape, const std::string& srs,
      const std::vector<NewField>& fields = {}, int count = 3) {
    // All geodatabase classes of a test go into the one data.gdb, which WriteClass makes the first
    // time.
    const std::string className = "c" + std::to_string(++classes_);
    const std::string workspace = folder_ / "data.gdb";
    WriteClass(workspace, true, className, OgrType(shape), srs, fields, count);
    auto layer = std::make_shared<platform::FeatureLayer>(
        platform::DataSource{workspace, platform::WorkspaceType::FileGeodatabase, className},
        layerName);
    AddToMap(layer);
    return layer;
  }
  // A layer over the class of `like` that calls itself a "Polygon Feature Class".
  std::shared_ptr<platform::FeatureLayer> AddPolygonFeatureClassLayer(
      const std::string& layerName, const platform::FeatureLayer& like) {
    auto featureClass = like.FeatureClass();
    // EXPECT rather than ASSERT: an ASSERT cannot be used in a function that returns a value.
    EXPECT_NE(featureClass, nullptr);
    // The layer wraps the recategorised class directly instead of a data source, so it has the
    // same features as `like` but different naming rules.
    auto layer = std::make_shared<platform::FeatureLayer>(
        std::make_shared<RecategorisedClass>(*featureClass, "Polygon Feature Class"), layerName);
    AddToMap(layer);
    return layer;
  }

  // Opens the dialog on the application and selects line `row` of its layer list.
  void Open(frmGeometry& dialog, int row = 0) {
    // Handing over the application is what makes the dialog read the map, fill its layer list and
    // pick its first layer.
    dialog.SetArcApplication(application_);
    // Row 0 is left to the dialog's own preselection; only other rows are chosen explicitly
    // afterwards.
    if (row != 0) Child<QListWidget>(dialog, "lbxLayers")->setCurrentRow(row);
  }

  // Shared by AddShapefile and AddGeodatabaseClass, so class names stay unique across both kinds
  // of workspace within a test.
  int classes_ = 0;
};

// ---- Opening and layout -----------------------------------------------------------------------

TEST_F(frmGeometryTest, WindowControlsTextsAndColours) {
  // One projected polygon layer is enough for the dialog to fill its controls.
  AddShapefile("parcels", GeometryType::Polygon, "EPSG:26912");
  // Set beforehand so the check below shows that opening the dialog clears the continue flag.
  extension_->SetShouldContinue(true);
  frmGeometry dialog;
  Open(dialog);
  EXPECT_FALSE(extension_->ShouldContinue());

  EXPECT_EQ(dialog.windowTitle(), " Calculate Geometry");
  EXPECT_EQ(dialog.objectName(), "frmGeometry");
  // Equal minimum and maximum sizes fix the dialog at 608 by 399 pixels.
  EXPECT_EQ(dialog.minimumSize(), QSize(608, 399));
  EXPECT_EQ(dialog.maximumSize(), QSize(608, 399));
  const Qt::WindowFlags flags = dialog.windowFlags();
  EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  // Without a primary screen, as on some headless runs, the position is not checked.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    EXPECT_NEAR(dialog.frameGeometry().center().x(), area.center().x(), 1);
    // The dialog sits at a third of the screen height: on a 1080-pixel screen its top is 360 -
    // 199.5 = 160.5, give or take a pixel.
    EXPECT_NEAR(dialog.frameGeometry().top(), area.height() / 3.0 - dialog.height() / 2.0, 1);
  }

  // Places are in twips at 15 per pixel, so cmdCancel at 375, 5235 sits at 25, 349 and is 71 by 23
  // pixels.
  test::ExpectPlaces(
      dialog, {
                  {"txtMessage", 0, 0, 9075, 960},        {"imgLayers", 0, 990, 3060, 4155},
                  {"lbxLayers", 90, 1305, 2880, 3180},    {"optAll", 60, 4590, 2985, 225},
                  {"optSel", 60, 4860, 2985, 225},        {"cmdCancel", 375, 5235, 1065, 345},
                  {"cmdAdvanced", 1560, 5235, 1065, 345}, {"cmdManual", 375, 5595, 1065, 345},
                  {"cmdOK", 1560, 5595, 1065, 345},       {"imgOptions", 3090, 990, 5985, 4965},
                  {"chk1", 3270, 2160, 1920, 240},        {"chk2", 3270, 2505, 1920, 240},
                  {"chk11", 3270, 5610, 1920, 240},       {"cbx11", 5310, 2115, 1740, 315},
                  {"cbx12", 7215, 2115, 1740, 315},       {"cbx62", 7215, 3840, 1740, 315},
                  {"cbx81", 5310, 4530, 1740, 315},       {"cbx91", 5295, 4875, 1740, 315},
                  {"cbx101", 5295, 5220, 1740, 315},      {"cbx111", 5295, 5565, 1740, 315},
              });
  // The spheroid's text breaks onto its second line where it is longer than one.
  test::ExpectPlaces(dialog, {{"lblSpheroidOptions", 3195, 1335, 5775, 420}});
  EXPECT_TRUE(Child<QLabel>(dialog, "lblSpheroidOptions")->wordWrap());
  // Labels sit at their places, sized to their texts.
  struct Sized {
    const char* name;
    int left, top;
    const char* text;
  } labels[] = {{"lblLayer", 773, 1095, "Select Feature Layer:"},
                {"lblSelGeometry", 3180, 1770, "Select Geometry:"},
                {"lblFields", 5325, 1770, "Enter name for new field, or select existing field:"},
                {"lbSelFeatureType", 3195, 1080, nullptr}};
  // lbSelFeatureType has no fixed text here because its text depends on the layer's case.
  for (const Sized& sized : labels) {
    SCOPED_TRACE(sized.name);
    QLabel* label = Child<QLabel>(dialog, sized.name);
    ASSERT_NE(label, nullptr);
    // Only the top-left corner is compared; the width is checked against the size hint instead.
    EXPECT_EQ(label->pos(), test::TwipsRect(sized.left, sized.top, 0, 0).topLeft());
    // A label at least as wide as its size hint shows its whole text without cutting it off.
    EXPECT_GE(label->width(), label->sizeHint().width());
    if (sized.text != nullptr) {
      EXPECT_EQ(label->text().toStdString(), sized.text);
    }
  }
  // The case title is bold 8.25-point Arial, while the spheroid text below it is not bold.
  const QFont typeFont = Child<QLabel>(dialog, "lbSelFeatureType")->font();
  EXPECT_EQ(typeFont.family(), "Arial");
  EXPECT_TRUE(typeFont.bold());
  EXPECT_DOUBLE_EQ(typeFont.pointSizeF(), 8.25);
  EXPECT_FALSE(Child<QLabel>(dialog, "lblSpheroidOptions")->font().bold());
  // The rule under the headings runs from 3180 to 8970 twips at 2010.
  const QRect rule = Child<QWidget>(dialog, "Line1")->geometry();
  // 3180 / 15 = 212 and 8970 / 15 = 598 as the end of the rule, 2010 / 15 = 134 as its top.
  EXPECT_EQ(rule.left(), 212);
  EXPECT_EQ(rule.right() + 1, 598);
  EXPECT_EQ(rule.top(), 134);

  // Each button's text is its name without the "cmd" prefix: "cmdManual" shows "Manual".
  for (const char* name : {"cmdCancel", "cmdAdvanced", "cmdManual", "cmdOK"})
    EXPECT_EQ(Child<QPushButton>(dialog, name)->text().toStdString(), std::string(name).substr(3));
  EXPECT_TRUE(Child<QPushButton>(dialog, "cmdOK")->isDefault());

  // The window colour and the two alternating check-box colours are fixed RGB values.
  EXPECT_EQ(dialog.palette().color(QPalette::Window), QColor(212, 208, 200));
  // Odd boxes get the darker shade, so box 1 is (226, 222, 214) and box 2 is (235, 231, 223).
  for (int box = 1; box <= 11; ++box)
    EXPECT_EQ(Measure(dialog, box).palette().color(QPalette::Window),
              box % 2 == 1 ? QColor(226, 222, 214) : QColor(235, 231, 223))
        << box;

  // One paragraph in 8-point Arial, "Important:" alone in bold.
  QTextDocument* intro = Child<QTextEdit>(dialog, "txtMessage")->document();
  // The intro is read back as plain text; the lambda below looks up words in it to find their
  // formats.
  const std::string plain = intro->toPlainText().toStdString();
  // The paragraph mark ends the one paragraph; nothing follows it.
  EXPECT_EQ(intro->firstBlock().text().toStdString() + "\n", plain);
  EXPECT_THAT(plain, ::testing::StartsWith("This function will calculate a number of geometric "
                                           "attributes of points, multipoints, polygons and "
                                           "polylines and add them to your feature attribute "
                                           "table.  You may add"));
  EXPECT_THAT(plain, HasSubstr("descriptions of the geometric measures. Important:  This "
                               "function will modify your feature class!"));
  EXPECT_THAT(plain, ::testing::EndsWith("please make a backup copy of your data before running "
                                         "this function.\n"));
  // QTextCursor::charFormat gives the format of the character before the cursor, so a position two
  // characters into the words lands inside them.
  const auto at = [&](const std::string& words) {
    QTextCursor cursor(intro);
    cursor.setPosition(
        static_cast<int>(QString::fromStdString(plain).indexOf(QString::fromStdString(words))) + 2);
    return cursor.charFormat();
  };
  EXPECT_TRUE(at("Important:").font().bold());
  EXPECT_FALSE(at("This function will modify").font().bold());
  EXPECT_FALSE(at("number of geometric").font().bold());
  EXPECT_DOUBLE_EQ(at("number of geometric").font().pointSizeF(), 8.0);
  // Reports collects error reports; every test that expects none checks it at its end.
  EXPECT_TRUE(Reports().empty());
}

TEST_F(frmGeometryTest, NoCandidateLayerLaysOutTheEmptyDialog) {
  // A raster layer and a feature layer over a missing folder: neither is a candidate, so the list
  // stays empty.
  FocusMap().AddLayer(std::make_shared<platform::RasterLayer>("image", folder_ / "x.tif", true));
  AddToMap(std::make_shared<platform::FeatureLayer>(
      platform::DataSource{folder_ / "missing", platform::WorkspaceType::Shapefile, "gone"},
      "gone"));
  extension_->SetShouldContinue(true);
  frmGeometry dialog;
  Open(dialog);

  EXPECT_EQ(Child<QListWidget>(dialog, "lbxLayers")->count(), 0);
  EXPECT_FALSE(extension_->ShouldContinue());
  // With no layer, only Cancel, Manual, the intro text and the rule stay enabled.
  const std::set<std::string> kept = {"cmdCancel", "cmdManual", "txtMessage", "Line1"};
  int controls = 0;
  // Only direct children with an object name are counted and checked, so unnamed layout helpers do
  // not count.
  for (QWidget* control : dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    const std::string name = control->objectName().toStdString();
    if (name.empty()) continue;
    ++controls;
    EXPECT_EQ(control->isEnabled(), kept.contains(name)) << name;
  }
  // The sum shows that every named control is included in the count, 44 in all.
  EXPECT_EQ(controls, 16 + 11 + 17);
  for (int box = 1; box <= 11; ++box) {
    EXPECT_EQ(Measure(dialog, box).text(), "No Feature Layers") << box;
    EXPECT_FALSE(Measure(dialog, box).isHidden()) << box;
    EXPECT_FALSE(Measure(dialog, box).isChecked()) << box;
  }
  EXPECT_TRUE(Child<QRadioButton>(dialog, "optAll")->isChecked());
  EXPECT_EQ(Child<QRadioButton>(dialog, "optAll")->text(), "Calculate All Records");
  EXPECT_FALSE(Child<QRadioButton>(dialog, "optSel")->isChecked());
  EXPECT_EQ(Child<QRadioButton>(dialog, "optSel")->text(), "Only Selected Records");
  EXPECT_EQ(Label(dialog, "lbSelFeatureType"), "Selected Feature Class and Characteristics");
  EXPECT_EQ(Label(dialog, "lblSpheroidOptions"), "Spheroid Parameters:");
  EXPECT_TRUE(ShownFieldBoxes(dialog).empty());
  // An unused field box holds one empty entry, so a field box never has zero entries.
  EXPECT_EQ(Entries(FieldBoxNamed(dialog, "cbx11")), std::vector<std::string>{""});
  // A value-initialised array is all false: with no layer, no field box is in use.
  EXPECT_EQ(dialog.FieldBoxInUse(), (std::array<bool, kFieldBoxCount>{}));
  EXPECT_TRUE(Reports().empty());

  dialog.show();
  test::SaveScreenshot(dialog, "calc_geometry_no_layers.png");
  // Cancel still answers.
  extension_->SetGeometryOptions(std::make_shared<GeometryOptions>());
  Child<QPushButton>(dialog, "cmdCancel")->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(extension_->GeometryOptions(), nullptr);
}

TEST_F(frmGeometryTest, ListsCandidateLayersAndPreselectsTheTableOfContentsLayer) {
  auto roads = AddShapefile("Roads", GeometryType::Polyline, "EPSG:26912");
  auto group = std::make_shared<platform::GroupLayer>("Group");
  AddToMap(group);
  // Wells and the ROADS layer are created outside the map and then put into the group, so they
  // reach the dialog only through the group.
  auto wells = AddShapefile("Wells", GeometryType::Point, "EPSG:4326", {}, 3, false);
  auto roadsAgain = AddShapefile("ROADS", GeometryType::Polyline, "", {}, 3, false);
  group->Add(wells);
  group->Add(roadsAgain);
  auto parcels = AddShapefile("Parcels", GeometryType::Polygon, "EPSG:4326");
  // A raster with the name of a listed layer, to show that names of non-feature layers are never
  // matched.
  auto raster = std::make_shared<platform::RasterLayer>("Parcels", folder_ / "p.tif", true);
  AddToMap(raster);
  AddToMap(std::make_shared<platform::FeatureLayer>(
      platform::DataSource{folder_ / "missing", platform::WorkspaceType::Shapefile, "gone"},
      "gone"));
  // A feature layer outside the focus map, named like a listed one in other letters.
  auto outside = std::make_shared<platform::FeatureLayer>(
      platform::DataSource{folder_ / "elsewhere", platform::WorkspaceType::Shapefile, "x"},
      "pArCeLs");

  // Each case selects one item in the document and gives the row and case title the dialog should
  // preselect.
  struct Case {
    const char* what;
    platform::LayerPtr selected;
    int row;
    std::string selectedName;
    GeometryType shape;
    K kind;
  } cases[] = {
      {"nothing", nullptr, 0, "", GeometryType::Polyline, K::Projected},
      {"raster named like a line", raster, 0, "", GeometryType::Polyline, K::Projected},
      {"group layer", group, 0, "", GeometryType::Polyline, K::Projected},
      {"layer inside a group", wells, 1, "Wells", GeometryType::Point, K::Geographic},
      {"other letter case", outside, 3, "pArCeLs", GeometryType::Polygon, K::Geographic},
      {"two lines of that name: the later", roads, 2, "Roads", GeometryType::Polyline, K::Other},
  };
  // A fresh dialog for each case, because preselection happens only when the dialog opens.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A null selection and selections that match no listed layer both fall back to row 0.
    application_->Document()->SetSelectedItem(c.selected);
    frmGeometry dialog;
    Open(dialog);
    auto* list = Child<QListWidget>(dialog, "lbxLayers");
    // Four rows: the group's layers are listed at the group's place, and the raster, the group and
    // the missing layer are left out.
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(0)->text(), "Roads");
    EXPECT_EQ(list->item(1)->text(), "Wells");
    EXPECT_EQ(list->item(2)->text(), "ROADS");
    EXPECT_EQ(list->item(3)->text(), "Parcels");
    // Names match in any letter case, and with two matches the later row wins: selecting "Roads"
    // picks row 2, "ROADS".
    EXPECT_EQ(list->currentRow(), c.row);
    // The name is the selected item's own name, so the layer outside the map gives "pArCeLs" while
    // row 3 reads "Parcels".
    EXPECT_EQ(dialog.SelectedLayerName(), c.selectedName);
    EXPECT_EQ(Label(dialog, "lbSelFeatureType"), GeometryCaseTitle(c.shape, c.kind));
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(frmGeometryTest, EachLayerLaysOutItsCaseSpheroidAndAdvancedButton) {
  AddShapefile("geo polygons", GeometryType::Polygon, "EPSG:4326");
  AddShapefile("utm polygons", GeometryType::Polygon, "EPSG:26912");
  AddShapefile("bare polygons", GeometryType::Polygon, "");
  AddShapefile("geo points", GeometryType::Point, "EPSG:4326");
  // This definition gives the Mars spheroid label and counts as geographic, so Advanced is enabled
  // for these lines.
  AddShapefile("mars lines", GeometryType::Polyline, "ESRI:104905");
  AddShapefile("utm multipoints", GeometryType::Multipoint, "EPSG:26912");
  AddShapefile("bare points", GeometryType::Point, "");
  struct Case {
    int row;
    GeometryType shape;
    K kind;
    const char* label;
    bool advanced;
    const char* tip;
    // The spheroid the dialog holds afterwards (an unknown layer keeps the one before).
    const char* spheroid;
    double a, b;
  } cases[] = {
      {0, GeometryType::Polygon, K::Geographic, kWgs84Label, true, "", "WGS_1984", 6378137.0,
       6356752.314245179},
      {1, GeometryType::Polygon, K::Projected, kGrs80Label, false, kGeographicOnly, "GRS_1980",
       6378137.0, 6356752.314140356},
      {2, GeometryType::Polygon, K::Other, "Spheroid Unknown", false, kGeographicOnly, "GRS_1980",
       6378137.0, 6356752.314140356},
      {3, GeometryType::Point, K::Geographic, kWgs84Label, false, kPointIrrelevant, "WGS_1984",
       6378137.0, 6356752.314245179},
      {4, GeometryType::Polyline, K::Geographic, kMarsLabel, true, "", "Mars_2000_IAU_IAG",
       3396190.0, 3376200.0},
      {5, GeometryType::Multipoint, K::Projected, kGrs80Label, false, kGeographicOnly, "GRS_1980",
       6378137.0, 6356752.314140356},
      {6, GeometryType::Point, K::Other, "Spheroid Unknown", false, kPointIrrelevant, "GRS_1980",
       6378137.0, 6356752.314140356},
  };
  // One dialog is reused across the cases, so each new layout has to undo what the previous case
  // left.
  frmGeometry dialog;
  Open(dialog);
  auto* list = Child<QListWidget>(dialog, "lbxLayers");
  for (const Case& c : cases) {
    SCOPED_TRACE(list->item(c.row)->text().toStdString());
    // Ticked boxes of the layer before are unticked by the new layout.
    if (list->currentRow() != c.row) Measure(dialog, 1).setChecked(true);
    list->setCurrentRow(c.row);
    EXPECT_EQ(Label(dialog, "lbSelFeatureType"), GeometryCaseTitle(c.shape, c.kind));
    EXPECT_EQ(Label(dialog, "lblSpheroidOptions"), c.label);
    auto* advanced = Child<QPushButton>(dialog, "cmdAdvanced");
    EXPECT_EQ(advanced->isEnabled(), c.advanced);
    EXPECT_EQ(advanced->toolTip().toStdString(), c.tip);
    // A layer with no coordinate system keeps the previous spheroid: rows 2 and 6 keep the
    // GRS_1980 of the rows before them.
    EXPECT_EQ(dialog.SpheroidName(), c.spheroid);
    EXPECT_EQ(dialog.SemiMajorAxis(), c.a);
    // The minor radius is compared within 1e-6 because it is derived and not stored exactly.
    EXPECT_NEAR(dialog.SemiMinorAxis(), c.b, 1e-6);
    const auto rows = GeometryMeasureRows(c.shape, c.kind);
    ASSERT_FALSE(rows.empty());
    for (int box = 1; box <= 11; ++box) {
      SCOPED_TRACE(box);
      QCheckBox& check = Measure(dialog, box);
      EXPECT_FALSE(check.isChecked());
      // Rows beyond the case's measure list are hidden, and their captions are empty.
      EXPECT_EQ(check.isHidden(), box > static_cast<int>(rows.size()));
      const std::string caption =
          box <= static_cast<int>(rows.size()) ? std::string(rows[box - 1].Caption) : "";
      EXPECT_EQ(check.text().toStdString(), caption);
    }
    // Which field boxes are in use follows only the shape and the coordinate system kind, as
    // GeometryFieldBoxesInUse gives it.
    EXPECT_EQ(dialog.FieldBoxInUse(), GeometryFieldBoxesInUse(c.shape, c.kind));
    EXPECT_TRUE(ShownFieldBoxes(dialog).empty());
    // OK stays disabled until at least one measure is ticked.
    EXPECT_FALSE(Child<QPushButton>(dialog, "cmdOK")->isEnabled());
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(frmGeometryTest, RecordOptionsShowCountsAndTheSelection) {
  auto selected = AddShapefile("selected", GeometryType::Point, "EPSG:4326", {}, 500);
  // Twelve object IDs, 100 to 111, selected on the first layer only.
  std::vector<std::int32_t> twelve;
  for (std::int32_t oid = 100; oid < 112; ++oid) twelve.push_back(oid);
  // With a selection, the dialog preselects "Only Selected Records" and shows the count n = 12.
  selected->SetSelectedOIDs(twelve);
  // A second layer with the same 500 features and no selection, where the selection option is
  // disabled and All is ticked.
  AddShapefile("unselected", GeometryType::Point, "EPSG:4326", {}, 500);
  struct Case {
    int row;
    bool allTicked, selTicked, selEnabled;
    const char* selCaption;
  } cases[] = {{0, false, true, true, "Selected Records (n = 12)"},
               {1, true, false, false, "Selected Records (n = 0)"},
               {0, false, true, true, "Selected Records (n = 12)"}};
  frmGeometry dialog;
  Open(dialog);
  // The third case goes back to row 0 to show that the record options are worked out again for
  // each layer, not kept.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    Child<QListWidget>(dialog, "lbxLayers")->setCurrentRow(c.row);
    auto* all = Child<QRadioButton>(dialog, "optAll");
    auto* sel = Child<QRadioButton>(dialog, "optSel");
    // The All caption counts every feature of the layer, 500 here, whatever is selected.
    EXPECT_EQ(all->text(), "Calculate All Records (n = 500)");
    EXPECT_TRUE(all->isEnabled());
    EXPECT_EQ(all->isChecked(), c.allTicked);
    EXPECT_EQ(sel->text().toStdString(), c.selCaption);
    EXPECT_EQ(sel->isEnabled(), c.selEnabled);
    EXPECT_EQ(sel->isChecked(), c.selTicked);
  }
  EXPECT_TRUE(Reports().empty());
}

// ---- Field boxes ------------------------------------------------------------------------------

TEST_F(frmGeometryTest, FieldBoxesOfferNumericFieldsAndTheDefaultName) {
  // All projected polygon layers: cbx11 defaults to "Plan_Area", cbx31/cbx32 to Cent_X/Cent_Y.
  AddShapefile("no numbers", GeometryType::Polygon, "EPSG:26912",
               {{"NAME", OFTString}, {"Stamp", OFTDate}});
  // Here plan_area, the fourth field, matches the default name in another letter case; a match
  // makes the list only the numeric fields with the match chosen.
  AddShapefile(
      "third matches", GeometryType::Polygon, "EPSG:26912",
      {{"Count", OFTInteger}, {"Width", OFTReal}, {"NAME", OFTString}, {"plan_area", OFTReal}});
  AddShapefile("first matches", GeometryType::Polygon, "EPSG:26912",
               {{"PLAN_AREA", OFTReal}, {"Other", OFTInteger}});
  AddShapefile("none matches", GeometryType::Polygon, "EPSG:26912",
               {{"Count", OFTInteger}, {"Width", OFTReal}});
  // A text field named like the default is not offered, so cbx11 keeps Plan_Area in white, while
  // the real Cent_X makes cbx31 yellow.
  AddShapefile("text of that name", GeometryType::Polygon, "EPSG:26912",
               {{"Plan_Area", OFTString}, {"Stamp", OFTDate}, {"Cent_X", OFTReal}});
  using V = std::vector<std::string>;
  struct Box {
    V entries;
    int index;
    QColor colour;
  };
  // For each layer: the numeric field names and the expected entries, chosen index and colour of
  // three of the field boxes.
  struct Case {
    int row;
    V numeric;
    Box cbx11, cbx31, cbx32;
  } cases[] = {
      {0, {}, {{"Plan_Area"}, 0, kWhite}, {{"Cent_X"}, 0, kWhite}, {{"Cent_Y"}, 0, kWhite}},
      {1,
       {"Count", "Width", "plan_area"},
       {{"Count", "Width", "plan_area"}, 2, kYellow},
       {{"Cent_X", "Count", "Width", "plan_area"}, 0, kWhite},
       {{"Cent_Y", "Count", "Width", "plan_area"}, 0, kWhite}},
      {2,
       {"PLAN_AREA", "Other"},
       {{"PLAN_AREA", "Other"}, 0, kYellow},
       {{"Cent_X", "PLAN_AREA", "Other"}, 0, kWhite},
       {{"Cent_Y", "PLAN_AREA", "Other"}, 0, kWhite}},
      {3,
       {"Count", "Width"},
       {{"Plan_Area", "Count", "Width"}, 0, kWhite},
       {{"Cent_X", "Count", "Width"}, 0, kWhite},
       {{"Cent_Y", "Count", "Width"}, 0, kWhite}},
      // One box of a measure pale yellow, the other white; the text field is never offered.
      {4,
       {"Cent_X"},
       {{"Plan_Area", "Cent_X"}, 0, kWhite},
       {{"Cent_X"}, 0, kYellow},
       {{"Cent_Y", "Cent_X"}, 0, kWhite}},
  };
  frmGeometry dialog;
  Open(dialog);
  // One dialog for all rows: changing the layer refills the field boxes from the new layer's
  // fields.
  for (const Case& c : cases) {
    Child<QListWidget>(dialog, "lbxLayers")->setCurrentRow(c.row);
    SCOPED_TRACE(Child<QListWidget>(dialog, "lbxLayers")->currentItem()->text().toStdString());
    // Only numeric fields, in field order; text and date fields such as NAME and Stamp are never
    // listed.
    EXPECT_EQ(dialog.NumericFieldNames(), c.numeric);
    const std::pair<const char*, const Box*> boxes[] = {
        {"cbx11", &c.cbx11}, {"cbx31", &c.cbx31}, {"cbx32", &c.cbx32}};
    for (const auto& [name, expected] : boxes) {
      SCOPED_TRACE(name);
      QComboBox& box = FieldBoxNamed(dialog, name);
      EXPECT_EQ(Entries(box), expected->entries);
      EXPECT_EQ(box.currentIndex(), expected->index);
      // The box shows the entry at its index, so the default name or the matched field is what OK
      // would use.
      EXPECT_EQ(Text(box), expected->entries[static_cast<std::size_t>(expected->index)]);
      EXPECT_EQ(Colour(box), expected->colour);
    }
    // A field box the case does not use keeps its one empty entry.
    EXPECT_EQ(Entries(FieldBoxNamed(dialog, "cbx12")), V{""});
    EXPECT_TRUE(ShownFieldBoxes(dialog).empty());
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(frmGeometryTest, GeodatabaseNumericFieldsOfEveryTypeButNotTheObjectId) {
  // Every field type of a geodatabase class; the object ID field is added by GDAL itself.
  auto layer = AddGeodatabaseClass("gdb polygons", GeometryType::Polygon, "EPSG:26912",
                                   {{"Small", OFTInteger, OFSTInt16},
                                    {"Whole", OFTInteger},
                                    {"Label", OFTString},
                                    {"Single", OFTReal, OFSTFloat32},
                                    {"Plan_Area", OFTReal},
                                    {"Stamp", OFTDateTime}});
  frmGeometry dialog;
  Open(dialog);
  // Every numeric type, the geodatabase's own length and area included, in the class's field
  // order; no object ID, text or date.
  const std::set<std::string> numeric = {"Small",     "Whole",        "Single",
                                         "Plan_Area", "Shape_Length", "Shape_Area"};
  std::vector<std::string> inFieldOrder;
  const auto featureClass = layer->FeatureClass();
  ASSERT_NE(featureClass, nullptr);
  // The expected order comes from the class as GDAL wrote it, so the check does not depend on
  // where the geodatabase places its own fields.
  for (std::int32_t i = 0; i < featureClass->Fields().FieldCount(); ++i)
    if (numeric.contains(featureClass->Fields().Field(i).Name()))
      inFieldOrder.push_back(featureClass->Fields().Field(i).Name());
  // All six numeric names have to be found, which shows that the Shape_ fields were written too.
  EXPECT_EQ(inFieldOrder.size(), numeric.size());
  EXPECT_EQ(dialog.NumericFieldNames(), inFieldOrder);
  EXPECT_EQ(Text(FieldBoxNamed(dialog, "cbx11")), "Plan_Area");
  EXPECT_EQ(Colour(FieldBoxNamed(dialog, "cbx11")), kYellow);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(frmGeometryTest, TickingShowsTheRowsFieldBoxesAndDrivesOk) {
  AddShapefile("utm polygons", GeometryType::Polygon, "EPSG:26912");
  AddShapefile("geo lines", GeometryType::Polyline, "EPSG:4326");
  using S = std::set<std::string>;
  // Each step clicks one box and gives the field boxes shown and whether OK is enabled afterwards.
  struct Step {
    int box;
    bool tick;
    S shown;
    bool ok;
  } steps[] = {
      {3, true, {"cbx31", "cbx32"}, true}, {1, true, {"cbx11", "cbx31", "cbx32"}, true},
      {3, false, {"cbx11"}, true},         {7, true, {"cbx11", "cbx71"}, true},
      {1, false, {"cbx71"}, true},         {7, false, {}, false},
      {8, true, {"cbx81"}, true},          {8, false, {}, false},
  };
  frmGeometry dialog;
  Open(dialog);
  EXPECT_FALSE(Child<QPushButton>(dialog, "cmdOK")->isEnabled());
  for (const Step& step : steps) {
    SCOPED_TRACE(std::to_string(step.box) + (step.tick ? " ticked" : " unticked"));
    // click() toggles the box, so the same step list both ticks and unticks.
    Measure(dialog, step.box).click();
    EXPECT_EQ(Measure(dialog, step.box).isChecked(), step.tick);
    EXPECT_EQ(ShownFieldBoxes(dialog), step.shown);
    EXPECT_EQ(Child<QPushButton>(dialog, "cmdOK")->isEnabled(), step.ok);
  }
  // Another layer while boxes are ticked: every box unticked, boxes hidden, OK disabled.
  Measure(dialog, 2).click();
  Measure(dialog, 4).click();
  EXPECT_TRUE(Child<QPushButton>(dialog, "cmdOK")->isEnabled());
  // Row 1 is the geographic polyline layer, whose layout differs from the polygon layer's.
  Child<QListWidget>(dialog, "lbxLayers")->setCurrentRow(1);
  for (int box = 1; box <= 11; ++box) EXPECT_FALSE(Measure(dialog, box).isChecked()) << box;
  EXPECT_TRUE(ShownFieldBoxes(dialog).empty());
  EXPECT_FALSE(Child<QPushButton>(dialog, "cmdOK")->isEnabled());
  // Box 1 of a geographic polyline layer has one field box.
  Measure(dialog, 1).click();
  EXPECT_EQ(ShownFieldBoxes(dialog), S{"cbx11"});
  EXPECT_TRUE(Reports().empty());
}

TEST_F(frmGeometryTest, LeavingAFieldBoxColoursItByTheLayersNumericFields) {
  AddShapefile("areas", GeometryType::Polygon, "EPSG:26912",
               {{"AREA", OFTReal}, {"NAME", OFTString}, {"Count", OFTInteger}});
  using V = std::vector<std::string>;
  // The list a box keeps when its text matches nothing: the default name and then every numeric
  // field.
  const V defaultList = {"Plan_Area", "AREA", "Count"};
  struct Case {
    const char* typed;
    std::string text;
    QColor colour;
    V entries;
  } cases[] = {
      {"area", "AREA", kYellow, {"AREA", "Count"}},
      {"COUNT", "Count", kYellow, {"AREA", "Count"}},
      {"NAME", "NAME", kWhite, defaultList},  // a text field is no existing numeric field
      {"Brand_New", "Brand_New", kWhite, defaultList},
      {"AREA ", "AREA ", kWhite, defaultList},
  };
  // A fresh dialog for each case so the colour and entries depend only on the typed text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each dialog opens on the projected polygon layer, so box 1 is Plan. Area with field box
    // cbx11.
    frmGeometry dialog;
    Open(dialog);
    Measure(dialog, 1).click();
    QComboBox& box = FieldBoxNamed(dialog, "cbx11");
    EraseText(box);
    TypeInto(box, QString::fromLatin1(c.typed));
    // Typing alone always leaves the box white; the check happens only when the box is left.
    EXPECT_EQ(Colour(box), kWhite);
    // On leaving, a match in any letter case takes the field's own spelling ("area" becomes
    // "AREA") and drops the default name from the list; a trailing space prevents a match.
    Leave(box);
    EXPECT_EQ(Text(box), c.text);
    EXPECT_EQ(Colour(box), c.colour);
    EXPECT_EQ(Entries(box), c.entries);
  }

  // A dialog without ticked boxes: a hidden field box can still be edited and left directly.
  frmGeometry dialog;
  Open(dialog);
  QComboBox& box = FieldBoxNamed(dialog, "cbx11");
  // Typing after a match paints the box white at once.
  EraseText(box);
  TypeInto(box, "area");
  Leave(box);
  ASSERT_EQ(Colour(box), kYellow);
  // One more character after a match makes the box white at once, before it is left.
  TypeInto(box, "x");
  EXPECT_EQ(Text(box), "AREAx");
  EXPECT_EQ(Colour(box), kWhite);
  // Choosing an entry of the list is no edit: the colour changes when the box is left.
  box.setCurrentIndex(1);
  EXPECT_EQ(Text(box), "Count");
  EXPECT_EQ(Colour(box), kWhite);
  Leave(box);
  EXPECT_EQ(Colour(box), kYellow);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(frmGeometryTest, MovingTheFocusOutOfAFieldBoxChecksIt) {
  AddShapefile("areas", GeometryType::Polygon, "EPSG:26912", {{"Cent_Y", OFTReal}});
  frmGeometry dialog;
  Open(dialog);
  // Real focus changes need a shown and active window; without them setFocus delivers no
  // focus-out.
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  Measure(dialog, 3).click();
  QComboBox& first = FieldBoxNamed(dialog, "cbx31");
  QComboBox& second = FieldBoxNamed(dialog, "cbx32");
  // cbx32 starts yellow because the layer has a real Cent_Y field, which is cbx32's default name.
  ASSERT_EQ(Colour(second), kYellow);
  // The focus is put into cbx32 first so moving it to cbx31 later makes cbx32 lose it.
  second.setFocus(Qt::OtherFocusReason);
  EraseText(second);
  TypeInto(second, "cent_y");
  EXPECT_EQ(Colour(second), kWhite);
  // Moving the focus to the other field box is what sends cbx32 its focus-out.
  first.setFocus(Qt::TabFocusReason);
  // The focus change is delivered through the event loop, so it is processed before the checks.
  QApplication::processEvents();
  EXPECT_EQ(Text(second), "Cent_Y");
  EXPECT_EQ(Colour(second), kYellow);
  EXPECT_TRUE(Reports().empty());
}

// ---- Advanced, Cancel, Manual -----------------------------------------------------------------

// Steps for the advanced spheroid dialog.
ModalScript::Step SpheroidDialog(std::function<void(frmSpheroidOptionsExt&)> act) {
  return ModalScript::For<frmSpheroidOptionsExt>(std::move(act));
}

TEST_F(frmGeometryTest, AdvancedTakesTheSpheroidAndLatitudeKindUnlessCancelled) {
  AddShapefile("geo polygons", GeometryType::Polygon, "EPSG:4326");
  frmGeometry dialog;
  Open(dialog);
  auto* advanced = Child<QPushButton>(dialog, "cmdAdvanced");
  // Advanced is enabled only because the layer is geographic and not points.
  ASSERT_TRUE(advanced->isEnabled());
  std::string handedName, handedMajor, handedMinor;
  QWidget* owner = nullptr;
  {
    // The script lives in this block, so its step applies only to the one modal dialog that the
    // click opens.
    ModalScript script({SpheroidDialog([&](frmSpheroidOptionsExt& ext) {
      // The values the dialog hands over are captured first; the step then types a custom spheroid
      // and chooses planetocentric.
      owner = ext.parentWidget();
      handedName = ext.findChild<QLabel*>("lblCurrent")->text().toStdString();
      handedMajor = ext.findChild<QLineEdit*>("txtMajor")->text().toStdString();
      handedMinor = ext.findChild<QLineEdit*>("txtMinor")->text().toStdString();
      // Nine decimals, more than the label's 15 significant digits can show.
      ext.findChild<QLineEdit*>("txtMajor")->setText("1737400.123456789");
      ext.findChild<QLineEdit*>("txtMinor")->setText("1737000");
      ext.findChild<QRadioButton*>("optCentric")->setChecked(true);
      ext.findChild<QPushButton*>("cmdOK")->click();
    })});
    advanced->click();
    // Exactly one modal window was answered, so Advanced opened no other dialog.
    EXPECT_EQ(script.StepsRun(), 1u);
  }
  // The spheroid dialog is parented on frmGeometry.
  EXPECT_EQ(owner, &dialog);
  EXPECT_EQ(handedName, "Current Spheroid = WGS_1984");
  EXPECT_EQ(handedMajor, "6378137");
  // The minor radius is handed over in the same 15-digit form as the label.
  EXPECT_EQ(handedMinor, "6356752.31424518");
  const char* customLabel =
      "Spheroid: Custom Spheroid,  Maj.Rad. = 1737400.12345679m,  Min.Rad. = 1737000m";
  EXPECT_EQ(Label(dialog, "lblSpheroidOptions"), customLabel);
  EXPECT_EQ(dialog.SpheroidName(), "Custom Spheroid");
  EXPECT_EQ(dialog.SemiMajorAxis(), 1737400.123456789);  // the full double, not the label's
  EXPECT_EQ(dialog.SemiMinorAxis(), 1737000.0);
  EXPECT_TRUE(dialog.IsPlanetocentric());

  // Cancel, and closing the spheroid dialog by its close box, change nothing.
  const std::vector<ModalScript::Step> leaving = {
      SpheroidDialog([](frmSpheroidOptionsExt& ext) {
        // Loading another spheroid and then leaving by Cancel or by the close box must leave the
        // dialog's spheroid as it was.
        ext.findChild<QPushButton*>("cmdLoadESRIEarth")->click();
        ext.findChild<QPushButton*>("cmdCancel")->click();
      }),
      SpheroidDialog([](frmSpheroidOptionsExt& ext) {
        ext.findChild<QPushButton*>("cmdLoadESRIEarth")->click();
        ext.close();
      })};
  // Each way of leaving gets its own script and click, with the same checks afterwards.
  for (const ModalScript::Step& leave : leaving) {
    ModalScript script({leave});
    advanced->click();
    EXPECT_EQ(script.StepsRun(), 1u);
    EXPECT_EQ(Label(dialog, "lblSpheroidOptions"), customLabel);
    EXPECT_EQ(dialog.SpheroidName(), "Custom Spheroid");
    EXPECT_EQ(dialog.SemiMajorAxis(), 1737400.123456789);
    EXPECT_TRUE(dialog.IsPlanetocentric());
  }

  // A fresh spheroid dialog starts planetographic: OK there clears the planetocentric choice.
  {
    // OK with no changes keeps the custom spheroid but takes the dialog's default latitude kind.
    ModalScript script({SpheroidDialog(
        [](frmSpheroidOptionsExt& ext) { ext.findChild<QPushButton*>("cmdOK")->click(); })});
    advanced->click();
  }
  EXPECT_FALSE(dialog.IsPlanetocentric());
  EXPECT_EQ(dialog.SpheroidName(), "Custom Spheroid");
  EXPECT_TRUE(Reports().empty());
}

TEST_F(frmGeometryTest, PlanetocentricChoiceSurvivesOnlyOtherGeographicNonPointLayers) {
  AddShapefile("geo polygons", GeometryType::Polygon, "EPSG:4326");
  AddShapefile("mars polygons", GeometryType::Polygon, "ESRI:104905");
  AddShapefile("utm polygons", GeometryType::Polygon, "EPSG:26912");
  AddShapefile("bare polygons", GeometryType::Polygon, "");
  AddShapefile("geo points", GeometryType::Point, "EPSG:4326");
  struct Case {
    int row;
    bool planetocentric;
    const char* label;
  } cases[] = {{1, true, kMarsLabel},
               {2, false, kGrs80Label},
               {3, false, "Spheroid Unknown"},
               {4, false, kWgs84Label}};
  // One dialog; before each case the first layer is marked planetocentric again.
  frmGeometry dialog;
  Open(dialog);
  auto* list = Child<QListWidget>(dialog, "lbxLayers");
  // The first geographic polygon layer, marked planetocentric through Advanced.
  const auto markOnFirstLayer = [&] {
    list->setCurrentRow(0);
    // The step ticks planetocentric and confirms, so after the click the choice is set.
    ModalScript script({SpheroidDialog([](frmSpheroidOptionsExt& ext) {
      ext.findChild<QRadioButton*>("optCentric")->setChecked(true);
      ext.findChild<QPushButton*>("cmdOK")->click();
    })});
    Child<QPushButton>(dialog, "cmdAdvanced")->click();
  };
  // Each case switches from the marked geographic polygon layer to another layer and checks
  // whether the choice is kept.
  for (const Case& c : cases) {
    SCOPED_TRACE(list->item(c.row)->text().toStdString());
    markOnFirstLayer();
    ASSERT_TRUE(dialog.IsPlanetocentric());
    // Only the Mars polygon layer, also geographic and not points, keeps the choice; projected,
    // unknown and point layers clear it.
    list->setCurrentRow(c.row);
    EXPECT_EQ(dialog.IsPlanetocentric(), c.planetocentric);
    EXPECT_EQ(Label(dialog, "lblSpheroidOptions"), c.label);
  }
  // The record carries the choice.
  markOnFirstLayer();
  // Row 1 is the Mars polygon layer, so the stored record also carries its spheroid name.
  list->setCurrentRow(1);
  ASSERT_TRUE(dialog.IsPlanetocentric());
  // One ticked box is enough to enable OK.
  Measure(dialog, 1).click();
  Child<QPushButton>(dialog, "cmdOK")->click();
  ASSERT_NE(extension_->GeometryOptions(), nullptr);
  EXPECT_TRUE(extension_->GeometryOptions()->IsPlanetocentric);
  EXPECT_EQ(extension_->GeometryOptions()->SpheroidName, "Mars_2000_IAU_IAG");
  EXPECT_TRUE(Reports().empty());
}

TEST_F(frmGeometryTest, CancelClearsTheOptionsWhileTheCloseBoxKeepsThem) {
  AddShapefile("utm polygons", GeometryType::Polygon, "EPSG:26912");
  // The same steps twice: once leaving by Cancel, once by the window's close box.
  for (bool viaCancel : {true, false}) {
    SCOPED_TRACE(viaCancel ? "Cancel" : "close box");
    auto earlier = std::make_shared<GeometryOptions>();
    // A record set beforehand shows what each way of leaving does to an earlier record.
    extension_->SetGeometryOptions(earlier);
    frmGeometry dialog;
    Open(dialog);
    dialog.show();
    Measure(dialog, 1).click();
    // Both ways reject the dialog and clear the continue flag.
    if (viaCancel)
      Child<QPushButton>(dialog, "cmdCancel")->click();
    else
      dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    // QDialog::Rejected is also the result of a dialog never accepted, so this holds for the close
    // box too.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(extension_->ShouldContinue());
    // Cancel sets the record to null; the close box leaves the earlier record in place.
    EXPECT_EQ(extension_->GeometryOptions(), viaCancel ? nullptr : earlier);
  }
  // Escape does nothing.
  frmGeometry dialog;
  Open(dialog);
  dialog.show();
  // Escape sent to the shown dialog would normally reject a QDialog; here the dialog stays
  // visible.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&dialog, &escape);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(Reports().empty());
}

TEST_F(frmGeometryTest, CancelAfterADeclinedOkLeavesNoOptions) {
  AddShapefile("utm polygons", GeometryType::Polygon, "EPSG:26912");
  frmGeometry dialog;
  Open(dialog);
  dialog.show();
  Measure(dialog, 1).click();
  QComboBox& box = FieldBoxNamed(dialog, "cbx11");
  EraseText(box);
  // Sixteen characters: too long for a shapefile field, so OK asks the first question.
  TypeInto(box, "Planimetric_Area");
  std::vector<ShownQuestion> shown;
  {
    // The question is answered No, and the dialog stays open for new names.
    ModalScript script({Answer(false, shown)});
    Child<QPushButton>(dialog, "cmdOK")->click();
  }
  // Exactly one question: after No, the overwrite question is never reached.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(dialog.isVisible());
  // Cancel after the declined OK still clears the record and the flag.
  Child<QPushButton>(dialog, "cmdCancel")->click();
  EXPECT_EQ(extension_->GeometryOptions(), nullptr);
  EXPECT_FALSE(extension_->ShouldContinue());
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(frmGeometryTest, ManualOpensTheLibrarysManualOrSaysItIsMissing) {
  AddShapefile("utm polygons", GeometryType::Polygon, "EPSG:26912");
  frmGeometry dialog;
  Open(dialog);
  Measure(dialog, 2).click();
  // Without the PDF in the folder, Manual reports the missing file in a message and asks the shell
  // for nothing.
  Child<QPushButton>(dialog, "cmdManual")->click();
  // The recording shell service keeps every open request, so no entry means nothing was opened.
  EXPECT_TRUE(shell_->Requests().empty());
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].title, "Missing File:");
  // The message includes the full path the dialog looked for.
  EXPECT_THAT(messages_->Messages()[0].text, HasSubstr(folder_ / "Quillon_Manual.pdf"));
  // Nothing else changed.
  EXPECT_TRUE(Measure(dialog, 2).isChecked());
  EXPECT_TRUE(Child<QPushButton>(dialog, "cmdOK")->isEnabled());

  // Writing any file under that name is enough; the content is not checked by the dialog.
  std::ofstream(folder_ / "Quillon_Manual.pdf") << "%PDF";
  Child<QPushButton>(dialog, "cmdManual")->click();
  ASSERT_EQ(shell_->Requests().size(), 1u);
  // The shell is asked to open the bare file name with the folder as its working folder.
  EXPECT_EQ(shell_->Requests()[0].path, "Quillon_Manual.pdf");
  EXPECT_EQ(shell_->Requests()[0].workingFolder, folder_.Path());
  EXPECT_TRUE(Reports().empty());
}

// ---- OK ---------------------------------------------------------------------------------------

TEST_F(frmGeometryTest, OkStoresTheRecordAndCloses) {
  auto layer =
      AddShapefile("utm polygons", GeometryType::Polygon, "EPSG:26912", {{"Count", OFTInteger}}, 5);
  // Two of five features selected, so the dialog preselects the selected-records option and OK
  // stores AllRecords as false.
  layer->SetSelectedOIDs({1, 3});
  extension_->SetShouldContinue(true);
  frmGeometry dialog;
  Open(dialog);
  dialog.show();
  // ASSERT because the record check below depends on the selected-records option being chosen.
  ASSERT_TRUE(Child<QRadioButton>(dialog, "optSel")->isChecked());
  // Ticking in the order 8, 3, 1 shows that requests are stored in box order, not in click order.
  for (int box : {8, 3, 1}) Measure(dialog, box).click();
  // Only the vertex box gets a new name; the other boxes keep their default names.
  QComboBox& vertices = FieldBoxNamed(dialog, "cbx81");
  EraseText(vertices);
  TypeInto(vertices, "Verts");
  // A box ticked and unticked again contributes nothing.
  Measure(dialog, 5).click();
  Measure(dialog, 5).click();
  // With default names and a new name that all pass the naming rules, OK asks no question.
  Child<QPushButton>(dialog, "cmdOK")->click();

  EXPECT_TRUE(messages_->Messages().empty());
  EXPECT_TRUE(extension_->ShouldContinue());
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  const auto options = extension_->GeometryOptions();
  ASSERT_NE(options, nullptr);
  // The record holds the layer object itself, compared by pointer.
  EXPECT_EQ(options->Layer, layer);
  EXPECT_FALSE(options->AllRecords);
  ASSERT_EQ(options->Requests.size(), 3u);
  // One request per ticked box, each with its box number and one or two field names; an unused
  // second name is empty.
  const std::tuple<int, std::string, std::string> requests[] = {
      {1, "Plan_Area", ""}, {3, "Cent_X", "Cent_Y"}, {8, "Verts", ""}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(options->Requests[i].Box, std::get<0>(requests[i]));
    EXPECT_EQ(options->Requests[i].FirstField, std::get<1>(requests[i]));
    EXPECT_EQ(options->Requests[i].SecondField, std::get<2>(requests[i]));
  }
  // The record keeps the in-use field boxes of the layer's case, projected polygons here.
  EXPECT_EQ(options->FieldBoxInUse, GeometryFieldBoxesInUse(GeometryType::Polygon, K::Projected));
  EXPECT_EQ(options->SpheroidName, "GRS_1980");
  EXPECT_EQ(options->SemiMajorAxis, 6378137.0);
  EXPECT_NEAR(options->SemiMinorAxis, 6356752.314140356, 1e-6);
  EXPECT_FALSE(options->IsPlanetocentric);
  // An empty problem text means the stored record matches the layer's case.
  EXPECT_EQ(GeometryOptionsProblem(*options, GeometryType::Polygon, K::Projected), "");

  // All records, and an emptied field box reaching the record as empty text.
  frmGeometry again;
  Open(again);
  // Choosing All stores AllRecords as true.
  Child<QRadioButton>(again, "optAll")->click();
  Measure(again, 7).click();
  // The emptied box is stored as it is: OK does not refuse an empty name.
  EraseText(FieldBoxNamed(again, "cbx71"));
  Child<QPushButton>(again, "cmdOK")->click();
  EXPECT_TRUE(messages_->Messages().empty());
  ASSERT_NE(extension_->GeometryOptions(), nullptr);
  // A second OK stores a new record object rather than changing the first.
  EXPECT_NE(extension_->GeometryOptions(), options);
  EXPECT_TRUE(extension_->GeometryOptions()->AllRecords);
  ASSERT_EQ(extension_->GeometryOptions()->Requests.size(), 1u);
  EXPECT_EQ(extension_->GeometryOptions()->Requests[0].Box, 7);
  EXPECT_EQ(extension_->GeometryOptions()->Requests[0].FirstField, "");
  EXPECT_TRUE(Reports().empty());
}

TEST_F(frmGeometryTest, NamingRulesFollowTheDataSource) {
  auto shapefile = AddShapefile("shapefile", GeometryType::Polygon, "EPSG:26912");
  // The coverage layer shares the shapefile's class but reports "Polygon Feature Class", which
  // switches to coverage rules.
  AddPolygonFeatureClassLayer("coverage", *shapefile);
  AddGeodatabaseClass("geodatabase", GeometryType::Polygon, "EPSG:26912");
  // The enum values are the list rows, since the three layers are added in this order.
  enum Source { Shp = 0, Coverage = 1, Gdb = 2 };
  const std::string begins = "  (Begins with invalid character '";
  const std::string contains = "  (Contains invalid character '";
  // Each case types one name into cbx11 and gives the tail of every problem line the first
  // question should show.
  struct Case {
    Source source;
    const char* name;
    std::vector<std::string> problems;  // the tail of each problem line, in order
  } cases[] = {
      {Shp, "Planimetric_Area", {"  (> 10 characters)"}},
      {Shp, "Ab_Cdefghij", {"  (> 10 characters)"}},
      {Shp, "Ab_Cdefghi", {}},
      {Shp, "1st-Area", {begins + "1')", contains + "-')"}},
      {Shp, "-a", {begins + "-')", contains + "-')"}},
      {Shp, "my area", {contains + " ')"}},
      {Shp, "_Area", {begins + "_')"}},
      {Shp, "AREA_2B", {}},
      {Shp, "a.b.c", {contains + ".')", contains + ".')"}},
      // Characters, not bytes: "Área" is four characters, its first one quoted whole.
      {Shp, "\xC3\x81rea", {begins + "\xC3\x81')", contains + "\xC3\x81')"}},
      {Shp, "Lange_\xC3\xA9t\xC3\xA9", {contains + "\xC3\xA9')", contains + "\xC3\xA9')"}},
      {Coverage, "Planimetric_Area", {}},
      {Coverage, "Planimetric_Areas", {"  (> 16 characters)"}},
      {Coverage, "1st-Area", {begins + "1')", contains + "-')"}},
      {Gdb, "1st-Area", {}},
      {Gdb, "Planimetric_Area_with-dash", {}},
  };
  // A fresh dialog for each case; a stored record is cleared first so each case starts without
  // one.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.source) + " " + c.name);
    // A null record at the start makes the nullptr check below meaningful for a declined OK.
    extension_->SetGeometryOptions(nullptr);
    frmGeometry dialog;
    // Row 0 is left to preselection; the shapefile is the first row, so that still selects it.
    Open(dialog, c.source);
    dialog.show();
    Measure(dialog, 1).click();
    QComboBox& box = FieldBoxNamed(dialog, "cbx11");
    EraseText(box);
    TypeInto(box, QString::fromUtf8(c.name));
    std::vector<ShownQuestion> shown;
    {
      // A No answer is scripted in case a question comes; names without problems never open it.
      ModalScript script({Answer(false, shown)});
      Child<QPushButton>(dialog, "cmdOK")->click();
    }
    // Names without problems are stored as typed and close the dialog; "Ab_Cdefghi" at exactly 10
    // characters passes the shapefile limit.
    if (c.problems.empty()) {
      EXPECT_TRUE(shown.empty());
      ASSERT_NE(extension_->GeometryOptions(), nullptr);
      EXPECT_EQ(extension_->GeometryOptions()->Requests.at(0).FirstField, c.name);
      EXPECT_FALSE(dialog.isVisible());
      continue;
    }
    // A name can bring several lines: "1st-Area" both begins with a digit and contains a dash, and
    // "a.b.c" lists its dot twice, once per dot.
    std::string expected = kProblemHead;
    // Each line names the box's option caption and the name typed, with the problem after it.
    for (const std::string& problem : c.problems)
      expected +=
          std::string("  --> Option 'Plan. Area',  Field Name = ") + c.name + problem + "\r\n";
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, " Possible Problems with Field Names:");
    EXPECT_EQ(shown[0].message, expected);
    // Declined: the dialog stays as it was and nothing is stored.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(extension_->GeometryOptions(), nullptr);
    EXPECT_FALSE(extension_->ShouldContinue());
    EXPECT_TRUE(Measure(dialog, 1).isChecked());
    EXPECT_EQ(Text(box), c.name);
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(frmGeometryTest, OverwriteQuestionListsEveryExistingNumericField) {
  AddShapefile("centroids", GeometryType::Polygon, "EPSG:26912",
               {{"Cent_X", OFTReal}, {"Cent_Y", OFTReal}, {"Label", OFTString}});
  // Each case ticks boxes, types names into some field boxes and gives the option caption and name
  // of every expected overwrite line.
  struct Case {
    const char* what;
    std::map<std::string, std::string> typed;  // field box -> name typed (others as laid out)
    std::vector<int> ticked;
    std::vector<std::string> lines;  // option caption and name of each overwrite line
  } cases[] = {
      {"both existing fields of one measure",
       {},
       {3},
       {"Plan. Centroid|Cent_X", "Plan. Centroid|Cent_Y"}},
      {"other letter case still exists",
       {{"cbx31", "cent_x"}},
       {3},
       {"Plan. Centroid|cent_x", "Plan. Centroid|Cent_Y"}},
      {"one name in two boxes is listed twice",
       {{"cbx11", "Cent_X"}, {"cbx32", "New_Y"}},
       {1, 3},
       {"Plan. Area|Cent_X", "Plan. Centroid|Cent_X"}},
  };
  // A fresh dialog and a null record for each case, so each case stores or declines on its own.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    extension_->SetGeometryOptions(nullptr);
    frmGeometry dialog;
    Open(dialog);
    dialog.show();
    // cbx31 and cbx32 default to Cent_X and Cent_Y, which both exist as real fields, so ticking
    // box 3 alone gives two lines.
    TickAndType(dialog, c.ticked, c.typed);
    std::vector<ShownQuestion> shown;
    {
      // No is scripted, so after the question the dialog stays open and nothing is stored.
      ModalScript script({Answer(false, shown)});
      Child<QPushButton>(dialog, "cmdOK")->click();
    }
    if (c.lines.empty()) {
      EXPECT_TRUE(shown.empty());
      EXPECT_NE(extension_->GeometryOptions(), nullptr);
      continue;
    }
    // The expected message is the head and then one line per overwritten field, in box order.
    std::string expected = kOverwriteHead;
    for (const std::string& line : c.lines) {
      // The caption and the name are split at the bar in each expected line.
      const auto bar = line.find('|');
      expected += "  --> Option '" + line.substr(0, bar) +
                  "',  Field Name = " + line.substr(bar + 1) + "\r\n";
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, " Confirm Field Names:");
    EXPECT_EQ(shown[0].message, expected);
    EXPECT_EQ(extension_->GeometryOptions(), nullptr);
    EXPECT_TRUE(dialog.isVisible());
  }
  EXPECT_TRUE(Reports().empty());
}

// A field that exists but holds no number (text, a date) is refused with a message naming it,
// before any question, and the dialog stays open as it was; with new names OK goes on. (A text
// field was once taken without a question and overwritten with numbers.)
TEST_F(frmGeometryTest, AFieldThatHoldsNoNumberIsRefusedAndTheDialogStaysOpen) {
  // Cent_X and Cent_Y exist as numbers; Label holds text and When holds dates, which no measure
  // can be written to.
  AddShapefile("centroids", GeometryType::Polygon, "EPSG:26912",
               {{"Cent_X", OFTReal}, {"Cent_Y", OFTReal}, {"Label", OFTString}, {"When", OFTDate}});
  struct Case {
    const char* what;
    std::map<std::string, std::string> typed;  // field box -> name typed (others as laid out)
    std::vector<int> ticked;
    std::string lines;    // the refused fields' lines
    bool overwriteAfter;  // with new names, the overwrite question comes (Cent_X stays)
  } cases[] = {
      {"a text field",
       {{"cbx11", "Label"}},
       {1},
       "  --> Option 'Plan. Area',  Field Name = Label  (text field)\r\n",
       false},
      {"a date field in a second box, letter case aside, beside existing numeric fields",
       {{"cbx32", "WHEN"}},
       {1, 3},
       "  --> Option 'Plan. Centroid',  Field Name = WHEN  (date field)\r\n",
       true},
      {"both, listed in box order",
       {{"cbx11", "When"}, {"cbx31", "label"}, {"cbx32", "New_Y"}},
       {1, 3},
       "  --> Option 'Plan. Area',  Field Name = When  (date field)\r\n"
       "  --> Option 'Plan. Centroid',  Field Name = label  (text field)\r\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    extension_->SetGeometryOptions(nullptr);
    extension_->SetShouldContinue(false);  // as the command leaves it before the dialog opens
    frmGeometry dialog;
    Open(dialog);
    dialog.show();
    TickAndType(dialog, c.ticked, c.typed);
    // Refusals go through the message service, not a frmMessageBox, so the count before OK tells
    // apart the new one.
    const std::size_t messagesBefore = messages_->Messages().size();
    {
      // A script with no steps: any question appearing here would not be answered.
      ModalScript script;  // no question is asked
      Child<QPushButton>(dialog, "cmdOK")->click();
    }
    // Exactly one refusal message, listing every refused field with its type in box order.
    ASSERT_EQ(messages_->Messages().size(), messagesBefore + 1);
    const auto shown = messages_->Messages().back();
    EXPECT_EQ(shown.title, " Fields That Cannot Hold Measures:");
    EXPECT_EQ(shown.text,
              "The following fields exist in your dataset but do not hold numbers, so they "
              "cannot hold the measures.  Please choose a numeric field or a new field name for "
              "each of them:\r\n---------------------------------------------------------\r\n" +
                  c.lines);
    // The refusal uses a warning icon rather than a question.
    EXPECT_EQ(shown.icon, platform::MessageBoxIcon::Warning);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(extension_->GeometryOptions(), nullptr);
    EXPECT_FALSE(extension_->ShouldContinue());
    for (int box : c.ticked) EXPECT_TRUE(Measure(dialog, box).isChecked());
    for (const auto& [name, text] : c.typed) EXPECT_EQ(Text(FieldBoxNamed(dialog, name)), text);

    // New names: OK stores the record (the overwrite question answered for existing numbers).
    for (const auto& [name, text] : c.typed) {
      QComboBox& box = FieldBoxNamed(dialog, name);
      EraseText(box);
      // New names are built from the box names ("N_cbx11"), so none of them exists in the layer.
      TypeInto(box, QString::fromStdString("N_" + name));
    }
    std::vector<ShownQuestion> asked;
    {
      std::vector<ModalScript::Step> steps;
      // Only the second case still has an existing numeric field (cbx31 keeps Cent_X), so only it
      // is asked the overwrite question, answered Yes.
      if (c.overwriteAfter) steps.push_back(Answer(true, asked));
      ModalScript script(steps);
      Child<QPushButton>(dialog, "cmdOK")->click();
    }
    // The second OK raises no new refusal, so the count stays one above the earlier count.
    EXPECT_EQ(messages_->Messages().size(), messagesBefore + 1);
    EXPECT_EQ(asked.size(), c.overwriteAfter ? 1u : 0u);
    EXPECT_NE(extension_->GeometryOptions(), nullptr);
    EXPECT_FALSE(dialog.isVisible());
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(frmGeometryTest, QuestionsComeInOrderAndEitherNoKeepsTheDialogOpen) {
  // Both centroid defaults exist as real fields, so ticking box 3 always leads to the overwrite
  // question.
  auto layer = AddShapefile("centroids", GeometryType::Polygon, "EPSG:26912",
                            {{"Cent_X", OFTReal}, {"Cent_Y", OFTReal}});
  struct Case {
    std::vector<bool> answers;
    std::vector<std::string> captions;  // questions asked, in order
    bool stored;
  } cases[] = {
      {{false}, {" Possible Problems with Field Names:"}, false},
      {{true, false}, {" Possible Problems with Field Names:", " Confirm Field Names:"}, false},
      {{true, true}, {" Possible Problems with Field Names:", " Confirm Field Names:"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers.size());
    // A null record at the start shows that a declined OK stores nothing.
    extension_->SetGeometryOptions(nullptr);
    frmGeometry dialog;
    Open(dialog);
    dialog.show();
    // Box 1 brings the naming problem and box 3 the overwrite, so both questions can come from one
    // OK.
    Measure(dialog, 1).click();
    Measure(dialog, 3).click();
    QComboBox& area = FieldBoxNamed(dialog, "cbx11");
    EraseText(area);
    // A name that begins with a digit is a problem for a shapefile, so the first question is asked
    // first.
    TypeInto(area, "2nd_Area");
    std::vector<ShownQuestion> shown;
    std::vector<ModalScript::Step> steps;
    // One step per answer in order; a No on the first question stops before the second.
    for (bool yes : c.answers) steps.push_back(Answer(yes, shown));
    {
      ModalScript script(steps);
      Child<QPushButton>(dialog, "cmdOK")->click();
    }
    ASSERT_EQ(shown.size(), c.captions.size());
    for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i].caption, c.captions[i]);
    // The overwrite message is checked only in cases where the second question was asked.
    if (shown.size() == 2) {
      EXPECT_EQ(shown[1].message, std::string(kOverwriteHead) +
                                      "  --> Option 'Plan. Centroid',  Field Name = Cent_X\r\n"
                                      "  --> Option 'Plan. Centroid',  Field Name = Cent_Y\r\n");
    }
    EXPECT_EQ(extension_->ShouldContinue(), c.stored);
    EXPECT_EQ(dialog.isVisible(), !c.stored);
    if (!c.stored) {
      EXPECT_EQ(extension_->GeometryOptions(), nullptr);
      // Everything as it was: ticks, names, colours.
      EXPECT_TRUE(Measure(dialog, 1).isChecked());
      EXPECT_TRUE(Measure(dialog, 3).isChecked());
      EXPECT_EQ(Text(area), "2nd_Area");
      // The colours are unchanged after a declined question: cbx31 still names the existing Cent_X
      // and stays yellow.
      EXPECT_EQ(Colour(FieldBoxNamed(dialog, "cbx31")), kYellow);
      EXPECT_TRUE(Child<QPushButton>(dialog, "cmdOK")->isEnabled());
    } else {
      const auto options = extension_->GeometryOptions();
      ASSERT_NE(options, nullptr);
      EXPECT_EQ(options->Layer, layer);
      ASSERT_EQ(options->Requests.size(), 2u);
      EXPECT_EQ(options->Requests[0].FirstField, "2nd_Area");
      EXPECT_EQ(options->Requests[1].FirstField, "Cent_X");
      EXPECT_EQ(options->Requests[1].SecondField, "Cent_Y");
    }
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(frmGeometryTest, WithoutTheExtensionTheHandOverIsReported) {
  // A second application of its own, started without the extension, so the dialog finds no
  // extension to hand over to.
  auto bare = std::make_shared<platform::Application>();
  // The application is started with empty arguments, and shut down at the end of the test.
  bare->Startup({}, {});
  bare->Document()->FocusMap()->AddLayer(
      AddShapefile("utm polygons", GeometryType::Polygon, "EPSG:26912", {}, 3, false));
  frmGeometry dialog;
  // Without the extension the dialog reports the failure and lists no layer, even though the map
  // holds one.
  dialog.SetArcApplication(bare);
  // The report names the method and the form; Reports keeps them in the order they were raised.
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_THAT(Reports()[0], HasSubstr("ArcApplication frmGeometry"));
  EXPECT_THAT(Reports()[0], HasSubstr("Quillon Tools extension was not found"));
  EXPECT_EQ(Child<QListWidget>(dialog, "lbxLayers")->count(), 0);
  // Cancel has no extension to clear the record on, so it reports too.
  Child<QPushButton>(dialog, "cmdCancel")->click();
  ASSERT_EQ(Reports().size(), 2u);
  EXPECT_THAT(Reports()[1], HasSubstr("cmdCancel_Click frmGeometry"));
  bare->Shutdown();
}

// ---- Screenshots ------------------------------------------------------------------------------

TEST_F(frmGeometryTest, ScreenshotOfEveryCase) {
  // Four shapes times three coordinate system kinds: twelve layers and twelve screenshots.
  const std::pair<GeometryType, const char*> shapes[] = {{GeometryType::Point, "point"},
                                                         {GeometryType::Multipoint, "multipoint"},
                                                         {GeometryType::Polyline, "polyline"},
                                                         {GeometryType::Polygon, "polygon"}};
  const std::tuple<K, const char*, const char*> kinds[] = {
      {K::Geographic, "geographic", "EPSG:4326"},
      {K::Projected, "projected", "EPSG:26912"},
      {K::Other, "unknown", ""}};
  // Layers are added shape by shape and kind by kind, so their rows follow that same nesting
  // order.
  for (const auto& [shape, shapeWord] : shapes)
    for (const auto& [kind, kindWord, srs] : kinds)
      AddShapefile(std::string(shapeWord) + " (" + kindWord + ")", shape, srs,
                   {{"Cent_X", OFTReal}, {"Vertices", OFTInteger}}, 4);
  // The first layer is the geographic point layer; with two selected features its screenshot shows
  // the selected-records option ticked.
  auto* selectedLayer = FocusMap().Layer(0).get();
  // Every layer here is a FeatureLayer, so the cast is taken by reference.
  dynamic_cast<platform::FeatureLayer&>(*selectedLayer).SetSelectedOIDs({0, 2});
  // The row counter follows the same nested order as the layers were added in, so each dialog
  // opens on its own layer.
  int row = 0;
  for (const auto& [shape, shapeWord] : shapes)
    for (const auto& [kind, kindWord, srs] : kinds) {
      SCOPED_TRACE(std::string(shapeWord) + " " + kindWord);
      frmGeometry dialog;
      Open(dialog, row++);
      const auto rows = GeometryMeasureRows(shape, kind);
      ASSERT_FALSE(rows.empty());
      Measure(dialog, 1).click();
      // The last row is ticked too, so each screenshot shows field boxes at the top and the bottom
      // of the measure list.
      if (rows.size() > 1) Measure(dialog, static_cast<int>(rows.size())).click();
      dialog.show();
      test::SaveScreenshot(
          dialog, ("calc_geometry_" + std::string(shapeWord) + "_" + kindWord + ".png").c_str());
    }
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
}  // namespace quillon
