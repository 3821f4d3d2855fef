// The conversion layer dialog on real layers (shapefiles and file-geodatabase classes written
// with plain OGR): its window and controls for each of the eight conversions (with a screenshot
// of each), the layer list and its preselection, the field list and its filter, the Select All
// Fields toggle, the record options, OK, Cancel and the close box with what each writes into
// the extension, a stored geodatabase that does not open, and the anchors on resize. The output
// browse is shown once in the desktop's own save dialog for its screenshot.
#include "quillon/conversion_ui/frmLayerFields.h"

#include <gmock/gmock.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include "ConversionUiTestSupport.h"
#include "platform/carto/Layer.h"
#include "platform/ui/QtCatalogSaveDialog.h"
#include "quillon/conversion_ui/OutputLocation.h"
#include "quillon/dialogs/DialogTestSupport.h"

namespace quillon {
namespace {

using test::Child;

// Helpers read a list's texts, its tick states or a control's caption, and the fixture reaches
// each control by its object name. Each test builds real layers through the base fixture's
// AddLayer or AddSquares, opens a dialog with Open, drives its controls and checks what lands in
// extension_, messages_, Reports() and shell_. extension_ and the layers outlive a single dialog,
// so tests that open several dialogs in a loop reset the extension values and selections they
// check at the start of every iteration.
std::vector<std::string> Lines(QListWidget& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.count(); ++i) lines.push_back(list.item(i)->text().toStdString());
  return lines;
}
// One entry per row, true only for Qt::Checked, so a partly checked item reads as false.
std::vector<bool> Ticks(QListWidget& list) {
  std::vector<bool> ticks;
  for (int i = 0; i < list.count(); ++i) ticks.push_back(list.item(i)->checkState() == Qt::Checked);
  return ticks;
}
// findChild gives null when no button carries the name, and only then is the name looked up as a
// label.
std::string Caption(QWidget& dialog, const char* name) {
  if (auto* button = dialog.findChild<QAbstractButton*>(QString::fromLatin1(name)))
    return button->text().toStdString();
  return Child<QLabel>(dialog, name)->text().toStdString();
}

// Gives each test the base fixture's application, extension, message and shell recorders and test
// folder.
class frmLayerFieldsTest : public test::ConversionHostTest {
 protected:
  // Opens the dialog on the application for the option.
  void Open(frmLayerFields& dialog, std::int32_t option = ConversionOptions::kLabelPoints) {
    dialog.SetArcApplication(application_);
    dialog.SetConversionOption(option);
  }
  // Each accessor dereferences what Child returns for the object name.
  QListWidget& Layers(QWidget& dialog) { return *Child<QListWidget>(dialog, "lbxLayers"); }
  QListWidget& Fields(QWidget& dialog) { return *Child<QListWidget>(dialog, "lbxFields"); }
  QRadioButton& All(QWidget& dialog) { return *Child<QRadioButton>(dialog, "optAll"); }
  QRadioButton& Selected(QWidget& dialog) { return *Child<QRadioButton>(dialog, "optSel"); }
  QPushButton& OK(QWidget& dialog) { return *Child<QPushButton>(dialog, "cmdOK"); }
  QLineEdit& Output(QWidget& dialog) { return *Child<QLineEdit>(dialog, "txtOutput"); }

  // A line, a polygon, a multipoint and a point layer, each with one feature.
  void AddOneOfEachKind() {
    // Every layer lands in the same kinds folder, in EPSG:4326, with exactly one feature, so each
    // record caption reads n = 1.
    const auto add = [&](const char* name, OGRwkbGeometryType type, const char* wkt) {
      AddLayer(name,
               {.path = folder_ / "kinds", .type = type, .srs = "EPSG:4326", .features = {{wkt}}});
    };
    add("lines", wkbLineString, "LINESTRING (0 0,1 1)");
    add("parcels", wkbPolygon, "POLYGON ((0 0,0 1,1 1,0 0))");
    add("wells", wkbMultiPoint, "MULTIPOINT ((0 0),(1 1))");
    add("towns", wkbPoint, "POINT (0 0)");
  }
};

// ---- Window and the eight conversions ----------------------------------------------------------

TEST_F(frmLayerFieldsTest, WindowControlsAndPlaces) {
  // Two features, and ShouldContinue set beforehand so the next check proves that opening itself
  // cleared it.
  AddSquares("parcels", 2);
  extension_->SetShouldContinue(true);
  frmLayerFields dialog;
  Open(dialog);
  EXPECT_FALSE(extension_->ShouldContinue());  // opening sets it False

  EXPECT_EQ(dialog.objectName(), "frmLayerFields");
  // Sizes and places are written in twips and converted through TwipsRect, so the expectations
  // follow whatever conversion the dialog uses.
  EXPECT_EQ(dialog.size(), test::TwipsRect(0, 0, 5250, 5250).size());
  EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
  // Each entry gives name, left, top, width and height in twips.
  test::ExpectPlaces(dialog, {
                                 {"txtMessage", 75, 75, 5055, 960},
                                 {"lbxLayers", 75, 1305, 2400, 2010},
                                 {"lbxFields", 2595, 1305, 2535, 1635},
                                 {"cmdSelFields", 2962, 3030, 1800, 300},
                                 {"optAll", 1080, 3525, 4110, 240},
                                 {"optSel", 1080, 3810, 4110, 240},
                                 {"txtOutput", 105, 4440, 4425, 330},
                                 {"cmdGetWorkspace", 4590, 4425, 555, 360},
                                 {"cmdCancel", 1015, 4905, 1065, 345},
                                 {"cmdManual", 2098, 4905, 1065, 345},
                                 {"cmdOK", 3171, 4905, 1065, 345},
                                 {"imgBackTop", 15, 15, 5220, 3390},
                                 {"imgBackMiddle", 15, 3420, 5220, 705},
                                 {"imgBackBottom", 15, 4140, 5220, 720},
                                 {"imgCornerBars", 5025, 5025, 225, 225},
                             });
  // Labels are checked for position and text only; their width must reach the size hint so no
  // caption is clipped.
  const struct {
    const char* name;
    int left, top;
    const char* text;
  } labels[] = {{"lblLayer", 420, 1095, "Select Layer to Convert:"},
                {"lblFields", 3015, 1095, "Select Fields to Include:"},
                {"lblOutputName", 90, 4230, "Output Feature Class:"}};
  for (const auto& label : labels) {
    SCOPED_TRACE(label.name);
    QLabel* shown = Child<QLabel>(dialog, label.name);
    EXPECT_EQ(shown->pos(), test::TwipsRect(label.left, label.top, 0, 0).topLeft());
    EXPECT_GE(shown->width(), shown->sizeHint().width());
    EXPECT_EQ(shown->text().toStdString(), label.text);
  }
  // The caption is the object name less its three-letter prefix: cmdManual gives Manual.
  for (const char* name : {"cmdCancel", "cmdManual", "cmdOK"})
    EXPECT_EQ(Caption(dialog, name), std::string(name).substr(3));
  EXPECT_EQ(Caption(dialog, "cmdSelFields"), "Select All Fields");
  EXPECT_TRUE(OK(dialog).isDefault());
  EXPECT_EQ(Child<QToolButton>(dialog, "cmdGetWorkspace")->toolTip(),
            "Browse for Output Folder...");
  EXPECT_TRUE(Child<QTextEdit>(dialog, "txtMessage")->isReadOnly());
  // Nothing was reported while the dialog opened.
  EXPECT_TRUE(Reports().empty());
}

// One layer of each geometry kind; which of them appear depends on the option, for example option
// 2 lists only the polygon layer parcels, while 64 and 128 also list the point layer towns.
TEST_F(frmLayerFieldsTest, EachConversionShowsItsTextsLayersAndDefaultOutput) {
  AddOneOfEachKind();
  const struct {
    std::int32_t option;
    const char* caption;
    std::vector<std::string> layers;
    const char* output;
    const char* instructionsStart;
    const char* recordCaption;
  } cases[] = {
      {1,
       " Shapes to Vertices:",
       {"lines", "parcels", "wells"},
       "vertex.shp",
       "This function will convert polyline, polygon and multipoint features to a point "
       "shapefile of the feature vertices.  The new",
       "Convert All Records (n = 1)"},
      {2,
       " Polygons to Label Points:",
       {"parcels"},
       "Label_Points.shp",
       "This function will generate a shapefile of points that represent the label points within "
       "each polygon. The new point",
       "Convert All Records (n = 1)"},
      {4,
       " Shapes to Centroids:",
       {"lines", "parcels", "wells"},
       "Centroids.shp",
       "This function will generate a shapefile of points that represent either the planimetric "
       "center of mass (centroid) of polygons or multipoints, or the midpoint of polylines.  The",
       "Convert All Records (n = 1)"},
      {8,
       " Shapes to Spherical Centroids:",
       {"lines", "parcels", "wells"},
       "Spherical_Centroids.shp",
       "This function will generate a shapefile of points that represent the spherical center of "
       "mass (centroid) of polygons (assuming",
       "Convert All Records (n = 1)"},
      {16,
       " Polylines to Polygons:",
       {"lines"},
       "Polygons.shp",
       "This function will convert polyline features to a polygon shapefile by connecting the "
       "start and endpoints",
       "Convert All Records (n = 1)"},
      {32,
       " Polygons to Polylines:",
       {"parcels"},
       "Polylines.shp",
       "This function will convert polygon features to a polyline shapefile, where the polylines "
       "represent",
       "Convert All Records (n = 1)"},
      {64,
       " Split Multipart Features:",
       {"lines", "parcels", "wells", "towns"},
       "Split_Shapes.shp",
       "This function will split any multipart features found in the selected feature class.The "
       "new shapefile",
       "Convert All Records (n = 1)"},
      {128,
       " Combine Features:",
       {"lines", "parcels", "wells", "towns"},
       "Combined_Shapes.shp",
       "This function will combine all specified features into a single geometry.  The new "
       "geometry will be",
       "Combine All Records (n = 1)"},
  };
  // A fresh dialog per option, so no state is carried from one conversion to the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    frmLayerFields dialog;
    Open(dialog, c.option);
    EXPECT_EQ(dialog.windowTitle().toStdString(), c.caption);
    EXPECT_EQ(Lines(Layers(dialog)), c.layers);
    // The first listed layer is preselected when nothing is chosen in the table of contents.
    EXPECT_EQ(Layers(dialog).currentRow(), 0);
    // The default output is the per-option file name in the maps folder, for option 1 the path
    // ending maps/vertex.shp.
    EXPECT_EQ(Output(dialog).text().toStdString(), folder_ / "maps/" + c.output);
    const std::string instructions =
        Child<QTextEdit>(dialog, "txtMessage")->toPlainText().toStdString();
    // The prefix check gives a readable failure; the equality ties the shown text to the catalogue
    // entry itself.
    EXPECT_THAT(instructions, ::testing::StartsWith(c.instructionsStart));
    EXPECT_EQ(instructions, FindConversionOption(c.option)->instructions);
    EXPECT_EQ(All(dialog).text().toStdString(), c.recordCaption);
    EXPECT_TRUE(OK(dialog).isEnabled());
    // Every record caption shows whole, counts included.
    EXPECT_GE(All(dialog).width(), All(dialog).sizeHint().width());
    EXPECT_GE(Selected(dialog).width(), Selected(dialog).sizeHint().width());
    dialog.show();
    // The screenshot name carries the option, for example layer_fields_16.png.
    test::SaveScreenshot(dialog, ("layer_fields_" + std::to_string(c.option) + ".png").c_str());
    dialog.hide();
  }
  // 3 is not among the catalogue's option values, so the lookup finds nothing.
  EXPECT_EQ(FindConversionOption(3), nullptr);
  EXPECT_TRUE(Reports().empty());
}

// The texts are compared with their blanks exactly as stored.
TEST_F(frmLayerFieldsTest, InstructionTextsKeepTheirBlanksAsWritten) {
  // Two blanks between some sentences, none between the first two of option 64.
  EXPECT_THAT(FindConversionOption(4)->instructions,
              ::testing::HasSubstr("midpoint of polylines.  The new point shapefile"));
  EXPECT_THAT(FindConversionOption(8)->instructions,
              ::testing::EndsWith("to the centroid shapefile by selecting the respective "
                                  "attribute fields."));
  EXPECT_THAT(FindConversionOption(64)->instructions,
              ::testing::HasSubstr("feature class.The new shapefile"));
  EXPECT_THAT(FindConversionOption(128)->instructions,
              ::testing::HasSubstr("dissolved into each other. You may transfer"));
  // The catalogue holds exactly the eight options exercised above.
  EXPECT_EQ(AllConversionOptions().size(), 8u);
}

// ---- Layer list ---------------------------------------------------------------------------------

TEST_F(frmLayerFieldsTest, NoLayerOfTheKindLeavesTheListsEmptyAndOKDisabled) {
  // Only a point layer exists, so the label-points conversion finds nothing to list.
  AddLayer("towns", {.path = folder_ / "kinds", .type = wkbPoint, .features = {{"POINT (0 0)"}}});
  frmLayerFields dialog;
  Open(dialog, ConversionOptions::kLabelPoints);
  EXPECT_EQ(Layers(dialog).count(), 0);
  EXPECT_EQ(Fields(dialog).count(), 0);
  EXPECT_TRUE(All(dialog).isChecked());
  EXPECT_FALSE(OK(dialog).isEnabled());
  EXPECT_EQ(Output(dialog).text().toStdString(), folder_ / "maps/Label_Points.shp");
  // Without a layer no count is known and the captions keep their plain form.
  EXPECT_EQ(All(dialog).text(), "Convert All Records");  // the design captions
  EXPECT_EQ(Selected(dialog).text(), "Convert Selected Records");
  EXPECT_TRUE(Reports().empty());
}

// Two layers share the name lots; their feature counts (2 and 3) tell in the captions which one
// got chosen.
TEST_F(frmLayerFieldsTest, PreselectsTheLayerSelectedInTheTableOfContents) {
  auto first = AddSquares("parcels", 1, "a");
  auto twin = AddSquares("lots", 2, "b");
  auto later = AddSquares("lots", 3, "c");
  // A group layer is not listed, so choosing it falls back to the first row.
  auto group = std::make_shared<platform::GroupLayer>("group");
  const struct {
    const char* what;
    platform::LayerPtr selected;
    int row;
    const char* allCaption;
  } cases[] = {
      {"a listed layer", first, 0, "Convert All Records (n = 1)"},
      {"two layers of the name: the later one", twin, 2, "Convert All Records (n = 3)"},
      {"a group layer", group, 0, "Convert All Records (n = 1)"},
      {"nothing", nullptr, 0, "Convert All Records (n = 1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The table-of-contents choice must be set before the dialog opens, as Open reads it.
    application_->Document()->SetSelectedItem(c.selected);
    frmLayerFields dialog;
    Open(dialog);
    EXPECT_EQ(Layers(dialog).currentRow(), c.row);
    // The count caption matches the preselected layer without any further event.
    EXPECT_EQ(All(dialog).text().toStdString(), c.allCaption);  // shown at once
    EXPECT_EQ(Fields(dialog).count(), 2);
  }
  (void)later;
}

// ---- Records ------------------------------------------------------------------------------------

TEST_F(frmLayerFieldsTest, RecordOptionsShowTheCountsAndChooseTheSelection) {
  // A hundred features, so the All caption shows n = 100 in every case.
  auto layer = AddSquares("parcels", 100);
  const struct {
    std::int32_t option;
    std::vector<std::int32_t> selected;
    const char* all;
    const char* sel;
    bool selChosen;
  } cases[] = {
      {2, {4, 5, 6}, "Convert All Records (n = 100)", "Convert Selected Records (n = 3)", true},
      {2, {}, "Convert All Records (n = 100)", "Convert Selected Records (n = 0)", false},
      {128, {4, 5, 6}, "Combine All Records (n = 100)", "Combine Selected Records (n = 3)", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sel);
    // The layer's selection persists across iterations, so each case sets its own before the
    // dialog opens.
    layer->SetSelectedOIDs(c.selected);
    frmLayerFields dialog;
    Open(dialog, c.option);
    EXPECT_EQ(All(dialog).text().toStdString(), c.all);
    EXPECT_EQ(Selected(dialog).text().toStdString(), c.sel);
    // With a selection the Selected option is chosen; with none it is disabled and All is chosen
    // instead.
    EXPECT_EQ(Selected(dialog).isChecked(), c.selChosen);
    EXPECT_EQ(All(dialog).isChecked(), !c.selChosen);
    EXPECT_EQ(Selected(dialog).isEnabled(), c.selChosen);
    EXPECT_TRUE(All(dialog).isEnabled());
  }
}

// ---- Fields -------------------------------------------------------------------------------------

TEST_F(frmLayerFieldsTest, ListsTheCarriedFieldsUnderTheirAliases) {
  // The geodatabase class gets the driver's extra area and length fields; only the aliased NAME
  // field appears, so those are left out of the list.
  auto gdbLayer = AddLayer("gdb parcels", {.driver = "OpenFileGDB",
                                           .path = folder_ / "data.gdb",
                                           .layer = "parcels",
                                           .type = wkbPolygon,
                                           .srs = "EPSG:32612",
                                           .fields = {{.name = "NAME", .width = 20}},
                                           .features = {{test::SquareWkt(0, 0), {"a"}}},
                                           .options = {"CREATE_SHAPE_AREA_AND_LENGTH_FIELDS=YES"}});
  // The list shows the alias, not the field name.
  gdbLayer->SetFieldAlias("NAME", "Parcel name");
  AddLayer("ids", {.path = folder_ / "shapes",
                   .type = wkbPolygon,
                   .fields = {{.name = "ID", .type = OFTInteger}},
                   .features = {{test::SquareWkt(0, 0), {"1"}}}});
  // This shapefile's only field is named shape_area, and it is left out too, so the filter goes by
  // the name rather than by where the field came from.
  AddLayer("bare", {.path = folder_ / "shapes",
                    .type = wkbPolygon,
                    .fields = {{.name = "shape_area", .type = OFTReal}},
                    .features = {{test::SquareWkt(0, 0)}}});
  frmLayerFields dialog;
  Open(dialog);
  EXPECT_EQ(Lines(Fields(dialog)), std::vector<std::string>{"Parcel name"});
  // Fields start unticked.
  EXPECT_EQ(Ticks(Fields(dialog)), std::vector<bool>{false});

  // Changing the layer row refills the field list for that layer.
  Layers(dialog).setCurrentRow(1);
  EXPECT_EQ(Lines(Fields(dialog)), std::vector<std::string>{"ID"});

  // Every field passed over: Select All Fields changes its caption alone.
  Layers(dialog).setCurrentRow(2);
  // With no fields listed, the toggle below has nothing to tick.
  EXPECT_EQ(Fields(dialog).count(), 0);
  Child<QPushButton>(dialog, "cmdSelFields")->click();
  EXPECT_EQ(Caption(dialog, "cmdSelFields"), "Unselect All Fields");
  EXPECT_EQ(Fields(dialog).count(), 0);
  EXPECT_TRUE(Reports().empty());
}

// Two layers with two fields each, so switching the layer replaces the list with one of the same
// length.
TEST_F(frmLayerFieldsTest, SelectAllFieldsTogglesAndAnotherLayerStartsAfresh) {
  AddSquares("parcels", 2);
  AddSquares("lots", 2, "lots");
  frmLayerFields dialog;
  Open(dialog);
  QPushButton& toggle = *Child<QPushButton>(dialog, "cmdSelFields");
  // A tick made by hand leaves the toggle caption unchanged.
  Fields(dialog).item(1)->setCheckState(Qt::Checked);  // by hand: the toggle stays
  EXPECT_EQ(toggle.text(), "Select All Fields");
  toggle.click();
  EXPECT_EQ(Ticks(Fields(dialog)), (std::vector<bool>{true, true}));
  EXPECT_EQ(toggle.text(), "Unselect All Fields");
  // The toggle also moves the current row to the top.
  EXPECT_EQ(Fields(dialog).currentRow(), 0);
  toggle.click();
  EXPECT_EQ(Ticks(Fields(dialog)), (std::vector<bool>{false, false}));
  EXPECT_EQ(toggle.text(), "Select All Fields");

  // The toggle is left in its Unselect state before switching layers, to show that the switch
  // resets both the ticks and the caption.
  toggle.click();
  Layers(dialog).setCurrentRow(1);
  EXPECT_EQ(Ticks(Fields(dialog)), (std::vector<bool>{false, false}));
  EXPECT_EQ(toggle.text(), "Select All Fields");
}

// ---- Closing ------------------------------------------------------------------------------------

TEST_F(frmLayerFieldsTest, OKWritesTheChoicesIntoTheExtension) {
  // Three of ten features selected, so the dialog opens with Selected records chosen and n = 3.
  auto layer = AddSquares("parcels", 10);
  layer->SetSelectedOIDs({1, 2, 3});
  const struct {
    bool tickName;
    bool allRecords;
    std::vector<std::string> fields;
    std::int32_t count;
  } cases[] = {{false, false, {}, 3}, {true, true, {"NAME"}, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    // Cleared first, so the non-null check below proves the dialog wrote a list of its own.
    extension_->SetSelectedFields(nullptr);
    frmLayerFields dialog;
    Open(dialog);
    if (c.tickName) Fields(dialog).item(1)->setCheckState(Qt::Checked);
    if (c.allRecords) All(dialog).click();
    // The output has no .shp ending and is stored as typed; its parent folder becomes the
    // directory path.
    Output(dialog).setText(QString::fromStdString(folder_ / "maps/out"));
    OK(dialog).click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(extension_->ShouldContinue());
    EXPECT_EQ(extension_->NewShapefileLocation(), folder_ / "maps/out");
    EXPECT_EQ(extension_->SelectedLayer(), layer);
    ASSERT_NE(extension_->SelectedFields(), nullptr);  // an empty list, not none
    std::vector<std::string> names;
    for (const auto& field : extension_->SelectedFields()->Fields) names.push_back(field.Name());
    EXPECT_EQ(names, c.fields);
    EXPECT_EQ(extension_->DirectoryPath(), folder_ / "maps");
    // A plain folder is recorded as Shapefile and not as a feature dataset.
    EXPECT_EQ(extension_->DirectoryType(), "Shapefile");
    EXPECT_FALSE(extension_->IsFeatureDataset());
    EXPECT_EQ(extension_->DoAllRecords(), c.allRecords);
    EXPECT_EQ(extension_->AnalysisRecordCount(), c.count);
  }
  EXPECT_TRUE(Reports().empty());
}

// A folder that does not exist, or one no file can be made in (/proc: permissions do not bind
// root), is named in one message; the dialog stays open with what the user chose.
TEST_F(frmLayerFieldsTest, OKIntoAMissingOrUnwritableFolderIsRefusedWithNothingWritten) {
  AddSquares("parcels", 2);
  const struct {
    std::string output, message;
  } cases[] = {
      {folder_ / "nowhere/out.shp", "Unable to create Feature Class:\r\n" + (folder_ / "nowhere") +
                                        " is not a valid workspace..."},
      {"/proc/out.shp",
       "Unable to create Feature Class:\r\n/proc cannot be written: no new file can be made in "
       "it..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    // A marker value that must survive the refused OK.
    extension_->SetNewShapefileLocation("before");
    // messages_ collects across iterations, so the count before opening is kept and exactly one
    // more message is expected.
    const std::size_t shown = messages_->Messages().size();
    frmLayerFields dialog;
    Open(dialog);
    dialog.show();
    // The row is noted so the check after OK shows the dialog kept the user's choice.
    const int row = Child<QListWidget>(dialog, "lbxLayers")->currentRow();
    Output(dialog).setText(QString::fromStdString(c.output));
    OK(dialog).click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(extension_->ShouldContinue());
    EXPECT_EQ(extension_->NewShapefileLocation(), "before");
    EXPECT_EQ(extension_->SelectedLayer(), nullptr);
    ASSERT_EQ(messages_->Messages().size(), shown + 1);
    EXPECT_EQ(messages_->Messages().back().text, c.message);
    EXPECT_EQ(Output(dialog).text().toStdString(), c.output);
    EXPECT_EQ(Child<QListWidget>(dialog, "lbxLayers")->currentRow(), row);
    dialog.hide();
  }
  EXPECT_TRUE(Reports().empty());
}

// Both ways of closing leave ShouldContinue false, as opening set it.
TEST_F(frmLayerFieldsTest, CancelAndTheCloseBoxWriteOnlyWhatTheyMust) {
  auto layer = AddSquares("parcels", 2);
  const auto earlierFields = std::make_shared<SelectedFields>();
  for (bool closeBox : {false, true}) {
    SCOPED_TRACE(closeBox);
    // Every earlier value is set again each round, so the close box and Cancel are each checked
    // against the same starting state.
    extension_->SetSelectedLayer(layer);
    extension_->SetSelectedFields(earlierFields);
    extension_->SetDirectoryPath("/earlier");
    extension_->SetDirectoryType("File Geodatabase");
    extension_->SetNewShapefileLocation("/earlier/out");
    frmLayerFields dialog;
    Open(dialog);
    dialog.show();
    // The changed output must not reach the extension by either way of closing.
    Output(dialog).setText(QString::fromStdString(folder_ / "maps/changed"));
    if (closeBox)
      dialog.close();
    else
      Child<QPushButton>(dialog, "cmdCancel")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(extension_->ShouldContinue());
    // Cancel clears the chosen layer and fields, while the close box leaves both as they were; the
    // paths and output location survive both.
    EXPECT_EQ(extension_->SelectedLayer(), closeBox ? layer : nullptr);
    EXPECT_EQ(extension_->SelectedFields(), closeBox ? earlierFields : nullptr);
    EXPECT_EQ(extension_->DirectoryPath(), "/earlier");
    EXPECT_EQ(extension_->DirectoryType(), "File Geodatabase");
    EXPECT_EQ(extension_->NewShapefileLocation(), "/earlier/out");
  }
}

TEST_F(frmLayerFieldsTest, AStoredGeodatabaseThatDoesNotOpenIsReportedAndTheOutputLeftEmpty) {
  AddSquares("parcels", 2);
  // An empty folder with the geodatabase ending, stored as the destination, which then fails to
  // open.
  std::filesystem::create_directories(folder_ / "broken.gdb");
  extension_->SetDirectoryPath(folder_ / "broken.gdb");
  extension_->SetDirectoryType("File Geodatabase");
  frmLayerFields dialog;
  Open(dialog);
  // The failure is reported once, and names the option and the dialog.
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_THAT(Reports()[0], ::testing::HasSubstr("ConversionOption frmLayerFields"));
  EXPECT_EQ(dialog.windowTitle(), " Polygons to Label Points:");
  // The rest of the dialog fills as usual: the title and the two fields of parcels.
  EXPECT_EQ(Fields(dialog).count(), 2);
  EXPECT_EQ(Output(dialog).text(), "");
  // OK keeps its rule; the folder check refuses the empty output.
  EXPECT_TRUE(OK(dialog).isEnabled());
  OK(dialog).click();
  EXPECT_FALSE(extension_->ShouldContinue());
  // This is the test's first message, so the refusal is the only entry.
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].title, "Failed to Create Feature Class:");
}

// The dialog must be shown so the resize is laid out.
TEST_F(frmLayerFieldsTest, ControlsFollowTheirAnchorsOnResize) {
  AddSquares("parcels", 2);
  frmLayerFields dialog;
  Open(dialog);
  dialog.show();
  const auto before = [&](const char* name) { return Child<QWidget>(dialog, name)->geometry(); };
  std::map<std::string, QRect> was;
  for (const char* name :
       {"lbxLayers", "lbxFields", "txtMessage", "txtOutput", "imgBackTop", "cmdGetWorkspace",
        "cmdSelFields", "imgCornerBars", "cmdOK", "cmdCancel", "cmdManual"})
    was[name] = before(name);
  // The dialog grows by 200 by 100, and each check compares against those deltas.
  const int dw = 200, dh = 100;
  dialog.resize(dialog.width() + dw, dialog.height() + dh);
  // Lets the resize and the relayout take effect before the geometries are read.
  QApplication::processEvents();
  const auto now = [&](const char* name) { return Child<QWidget>(dialog, name)->geometry(); };
  // The lists keep their horizontal proportions and stretch downwards.
  EXPECT_GT(now("lbxLayers").width(), was["lbxLayers"].width());
  EXPECT_EQ(now("lbxLayers").top(), was["lbxLayers"].top());
  // The layer list keeps its top but takes all of the added height.
  EXPECT_EQ(now("lbxLayers").height(), was["lbxLayers"].height() + dh);
  EXPECT_EQ(now("lbxFields").height(), was["lbxFields"].height() + dh);
  // The instructions, the output box and the frames stretch across.
  for (const char* name : {"txtMessage", "txtOutput", "imgBackTop"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(now(name).left(), was[name].left());
    EXPECT_EQ(now(name).width(), was[name].width() + dw);
  }
  // Browse, Select All Fields and the corner keep their distance to the right and bottom.
  for (const char* name : {"cmdGetWorkspace", "cmdSelFields", "imgCornerBars"}) {
    SCOPED_TRACE(name);
    // These move by both deltas and keep their size: Select All Fields moves down with the bottom
    // edge even though it sits under the field list.
    EXPECT_EQ(now(name).topLeft(), was[name].topLeft() + QPoint(dw, dh));
    EXPECT_EQ(now(name).size(), was[name].size());
  }
  // OK, Cancel and Manual keep their left and their distance to the bottom.
  for (const char* name : {"cmdOK", "cmdCancel", "cmdManual"}) {
    SCOPED_TRACE(name);
    // Only the vertical delta applies to the three buttons.
    EXPECT_EQ(now(name).topLeft(), was[name].topLeft() + QPoint(0, dh));
  }
  dialog.hide();
}

TEST_F(frmLayerFieldsTest, ManualOpensTheManualInTheLibraryFolder) {
  // A minimal file with the manual's name in the test folder, where the manual is looked for.
  std::ofstream(folder_ / "Quillon_Manual.pdf") << "%PDF";
  frmLayerFields dialog;
  Open(dialog);
  Child<QPushButton>(dialog, "cmdManual")->click();
  ASSERT_EQ(shell_->Requests().size(), 1u);
  // The request names the bare file and passes the folder as working folder.
  EXPECT_EQ(shell_->Requests()[0].path, "Quillon_Manual.pdf");
  EXPECT_EQ(shell_->Requests()[0].workingFolder, folder_.Path());
}

// ---- The output browse in the desktop's save dialog
// -----------------------------------------------

TEST_F(frmLayerFieldsTest, OutputBrowseOpensTheSaveDialogAtTheProposedOutput) {
  AddSquares("parcels", 2, "maps");
  // The browse is made to use the real Qt save dialog instead of a recorder.
  application_->Services().CatalogSaveDialogs = [] {
    return std::make_shared<platform::QtCatalogSaveDialog>();
  };
  frmLayerFields dialog;
  Open(dialog);
  dialog.show();
  std::string lookIn, name;
  // The click below blocks in the save dialog's modal loop; this timer runs inside that loop,
  // reads the proposed folder and name, takes the screenshot and cancels.
  QTimer::singleShot(50, [&] {
    QWidget* save = QApplication::activeModalWidget();
    ASSERT_NE(save, nullptr);
    lookIn = save->findChild<QLineEdit*>(QStringLiteral("lookIn"))->text().toStdString();
    name = save->findChild<QLineEdit*>(QStringLiteral("name"))->text().toStdString();
    test::SaveScreenshot(*save, "output_browse.png");
    save->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
  });
  // A fallback that rejects any modal dialog still open after five seconds, so a failed lookup
  // above cannot hang the test.
  QTimer::singleShot(5000, [] {
    if (auto* left = qobject_cast<QDialog*>(QApplication::activeModalWidget())) left->reject();
  });
  Child<QToolButton>(dialog, "cmdGetWorkspace")->click();
  // The save dialog opens in the folder and on the file name of the proposed output.
  EXPECT_EQ(lookIn, folder_ / "maps");
  EXPECT_EQ(name, "Label_Points.shp");
  // Cancelling the save dialog leaves the output as it was.
  EXPECT_EQ(Output(dialog).text().toStdString(), folder_ / "maps/Label_Points.shp");
  dialog.hide();
}

}  // namespace
}  // namespace quillon
