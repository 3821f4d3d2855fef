// Graphic Elements to Shapes end to end: the command found on the host's graphics submenu, the
// dialog answered through its controls (scripted services, Qt offscreen), the report window,
// the outputs read back with plain OGR; the dialog's states (layout view, no graphics, no
// spatial reference, a selection), its empty-input question and a screenshot.
#include "quillon/graphics_to_features_ui/frmGraphicsShapefile.h"

#include <gmock/gmock.h>

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "platform/framework/Application.h"
#include "quillon/dialogs/DialogTestSupport.h"
#include "quillon/dialogs/frmReport_modal.h"
#include "quillon/extension/clsExtension.h"
#include "quillon/graphics_to_features/GraphicsTestSupport.h"
#include "support/ModalScript.h"

namespace quillon {
namespace {

using platform::GraphicElement;
using test::ModalScript;
using ::testing::HasSubstr;

using test::Control;

class GraphicsShapefileTest : public test::ConversionHostTest {
 protected:
  void SetUp() override {
    ConversionHostTest::SetUp();
    RestartWithCommandBars();
    std::filesystem::create_directories(folder_ / "out");
    FocusMap().SetSpatialReference(platform::SpatialReference::FromEpsg(4326));
    platform::GraphicsContainer& graphics = FocusMap().GraphicsContainer();
    auto marker = test::Named(GraphicElement::NewMarker(15, 10), "Well");
    marker->SetSymbol(test::Coloured(255, 0, 0));
    graphics.AddElement(marker);
    graphics.AddElement(test::Named(GraphicElement::NewLine(test::Line({{0, 0}, {1, 1}})), "Road"));
    graphics.AddElement(GraphicElement::NewCircle(5, 5, 1));
  }

  // Clicks "&Graphic Elements to Shapes" on the host; `answer` works the dialog; when
  // `expectReport`, the report window is read and closed.
  void Click(std::function<void(frmGraphicsShapefile&)> answer, bool expectReport) {
    auto item = application_->FindCommandItem("quillon.cmdnewshapefile");
    ASSERT_NE(item, nullptr);
    ModalScript script;
    script.Then(ModalScript::For<frmGraphicsShapefile>(std::move(answer)));
    if (expectReport)
      script.Then(ModalScript::For<frmReport_modal>([this](frmReport_modal& viewer) {
        report_ = viewer.ReportRtf();
        viewer.cmdOK_Click();
      }));
    report_.clear();
    item->Execute();
    EXPECT_EQ(script.StepsLeft(), 0u);
  }

  // Sets the output text to `name` in the out folder.
  static void Output(frmGraphicsShapefile& dialog, const std::string& path) {
    Control<QLineEdit>(dialog, "txtOutput").setText(QString::fromStdString(path));
  }

  std::string report_;
};

TEST_F(GraphicsShapefileTest, EveryOptionAndEveryEmptyClassFromTheSubmenu) {
  const struct {
    int row;  // -1: an empty class of `kind`
    const char* kind;
    const char* name;
    OGRwkbGeometryType type;
    long long count;
  } cases[] = {
      {0, nullptr, "opt1", wkbPoint, 1},       {1, nullptr, "opt2", wkbLineString, 1},
      {2, nullptr, "opt3", wkbLineString, 2},  {3, nullptr, "opt4", wkbPolygon, 1},
      {4, nullptr, "opt5", wkbPolygon, 2},     {-1, "optPoint", "empty_p", wkbPoint, 0},
      {-1, "optPolyline", "empty_l", wkbLineString, 0},
      {-1, "optPolygon", "empty_g", wkbPolygon, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (folder_ / "out") + "/" + c.name + ".shp";
    Click(
        [&](frmGraphicsShapefile& dialog) {
          // No selection: create-empty mode, the all scope's texts greyed, OK enabled (polygon).
          EXPECT_TRUE(Control<QRadioButton>(dialog, "optNew").isChecked());
          EXPECT_FALSE(Control<QListWidget>(dialog, "lbxGraphics").isEnabled());
          EXPECT_TRUE(Control<QPushButton>(dialog, "cmdOK").isEnabled());
          Output(dialog, path);
          if (c.row >= 0) {
            Control<QRadioButton>(dialog, "optConvert").click();
            EXPECT_FALSE(Control<QPushButton>(dialog, "cmdOK").isEnabled());
            auto& list = Control<QListWidget>(dialog, "lbxGraphics");
            EXPECT_EQ(list.item(4)->text().toStdString(),
                      "5) Polygon Shapefile: 1 Polyline + 1 Polygon");
            list.setCurrentRow(c.row);
          } else {
            Control<QRadioButton>(dialog, c.kind).click();
          }
          ASSERT_TRUE(Control<QPushButton>(dialog, "cmdOK").isEnabled());
          Control<QPushButton>(dialog, "cmdOK").click();
        },
        true);
    const create_test::ReadLayer read = create_test::ReadBack((folder_ / "out"), c.name);
    ASSERT_TRUE(read.found);
    EXPECT_EQ(wkbFlatten(read.geometryType), c.type);
    EXPECT_EQ(read.featureCount, c.count);
    EXPECT_THAT(report_, HasSubstr(path));
    EXPECT_EQ(extension_->DirectoryPath(), (folder_ / "out"));
    EXPECT_EQ(extension_->DirectoryType(), "Shapefile");
  }
  // Names carried: the point class holds "Well" and its layer the marker's symbol.
  const auto rows = test::ReadRows((folder_ / "out/opt1.shp"), "opt1");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].values.at("Name"), "Well");
  EXPECT_TRUE(application_->Document()->IsChanged());
}

// The command was made with the first document: after File > Open and File > New it converts
// the graphics of the document on screen, puts the layer there, tells the host to show it and
// marks that document changed.
TEST_F(GraphicsShapefileTest, ConvertsTheGraphicsOfTheCurrentDocument) {
  const auto replaced = ReplaceDocument();
  FocusMap().SetSpatialReference(platform::SpatialReference::FromEpsg(4326));
  FocusMap().GraphicsContainer().AddElement(test::Named(GraphicElement::NewMarker(3, 4), "Pump"));
  const auto document = application_->Document();
  document->SetChanged(false);
  const std::int32_t contents = document->UpdateContentsCount();
  const std::string path = (folder_ / "out") + "/pumps.shp";
  Click(
      [&](frmGraphicsShapefile& dialog) {
        Output(dialog, path);
        Control<QRadioButton>(dialog, "optConvert").click();
        Control<QListWidget>(dialog, "lbxGraphics").setCurrentRow(0);
        Control<QPushButton>(dialog, "cmdOK").click();
      },
      true);
  const auto rows = test::ReadRows(path, "pumps");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].values.at("Name"), "Pump");
  EXPECT_EQ(FocusMap().LayerCount(), 1);
  ExpectNewLayerShown(contents, 1);
  for (const auto& old : replaced) {
    EXPECT_FALSE(old->IsChanged());
    EXPECT_EQ(old->FocusMap()->LayerCount(), 0);
  }
}

TEST_F(GraphicsShapefileTest, SelectedGraphicsOpenInConvertModeAndAScreenshot) {
  platform::GraphicsContainer& graphics = FocusMap().GraphicsContainer();
  graphics.SelectElement(graphics.Element(2));
  const std::string path = (folder_ / "out") + "/selected.shp";
  Click(
      [&](frmGraphicsShapefile& dialog) {
        EXPECT_TRUE(Control<QRadioButton>(dialog, "optConvert").isChecked());
        auto& selected = Control<QCheckBox>(dialog, "chkSelected");
        EXPECT_TRUE(selected.isChecked());
        auto& list = Control<QListWidget>(dialog, "lbxGraphics");
        EXPECT_EQ(list.item(3)->text().toStdString(), "4) Polygon Shapefile: 1 Polygon");
        EXPECT_EQ(list.currentRow(), -1);
        EXPECT_EQ(Control<QLabel>(dialog, "lblSpRef").text().toStdString(),
                  "Spatial Reference = GCS_WGS_1984");
        list.setCurrentRow(0);
        // Unticking refills with the all scope and clears the choice.
        selected.click();
        EXPECT_EQ(list.currentRow(), -1);
        EXPECT_FALSE(Control<QPushButton>(dialog, "cmdOK").isEnabled());
        selected.click();
        list.setCurrentRow(3);
        Output(dialog, path);
        test::SaveScreenshot(dialog, "graphics_to_shapes_dialog.png");
        Control<QPushButton>(dialog, "cmdOK").click();
      },
      true);
  EXPECT_EQ(create_test::ReadBack((folder_ / "out"), "selected").featureCount, 1);
  EXPECT_THAT(report_, HasSubstr("Convert selected graphic polygons to Polygon Feature Class"));
}

TEST_F(GraphicsShapefileTest, LayoutViewNoGraphicsAndNoSpatialReferenceOfferEmptyClassesOnly) {
  application_->Document()->SetLayoutViewActive(true);
  Click(
      [](frmGraphicsShapefile& dialog) {
        auto& list = Control<QListWidget>(dialog, "lbxGraphics");
        ASSERT_EQ(list.count(), 1);
        EXPECT_EQ(list.item(0)->text().toStdString(), "Conversion Unavailable in Layout View...");
        EXPECT_FALSE(Control<QRadioButton>(dialog, "optConvert").isEnabled());
        EXPECT_TRUE(Control<QPushButton>(dialog, "cmdOK").isEnabled());
        Control<QPushButton>(dialog, "cmdCancel").click();
      },
      false);
  application_->Document()->SetLayoutViewActive(false);
  FocusMap().GraphicsContainer().DeleteAllElements();
  FocusMap().SetSpatialReference(nullptr);
  auto dialogs = std::make_shared<platform::ScriptedSpatialReferenceDialog>();
  application_->Services().SpatialReferenceDialog = dialogs;
  dialogs->QueueAnswer(platform::SpatialReference::FromEpsg(32633));
  Click(
      [](frmGraphicsShapefile& dialog) {
        EXPECT_EQ(Control<QListWidget>(dialog, "lbxGraphics").item(0)->text().toStdString(),
                  "No graphics available...");
        EXPECT_EQ(Control<QLabel>(dialog, "lblSpRef").text().toStdString(),
                  "Spatial Reference = <-- No Spatial Reference Set -->");
        EXPECT_FALSE(Control<QPushButton>(dialog, "cmdOK").isEnabled());
        Control<QPushButton>(dialog, "cmdSpRef").click();
        EXPECT_EQ(Control<QLabel>(dialog, "lblSpRef").text().toStdString(),
                  "Spatial Reference = WGS_1984_UTM_Zone_33N");
        EXPECT_TRUE(Control<QPushButton>(dialog, "cmdOK").isEnabled());
        Control<QPushButton>(dialog, "cmdCancel").click();
      },
      false);
  EXPECT_EQ(FocusMap().LayerCount(), 0);
  EXPECT_FALSE(application_->Document()->IsChanged());
}

TEST_F(GraphicsShapefileTest, NothingToConvertOkGoesBackCancelCloses) {
  platform::GraphicsContainer& graphics = FocusMap().GraphicsContainer();
  graphics.SelectElement(graphics.Element(0));  // a marker only
  messages_->QueueAnswer(platform::MessageBoxResult::Ok);
  messages_->QueueAnswer(platform::MessageBoxResult::Cancel);
  Click(
      [&](frmGraphicsShapefile& dialog) {
        Control<QListWidget>(dialog, "lbxGraphics").setCurrentRow(1);
        Control<QPushButton>(dialog, "cmdOK").click();
        EXPECT_TRUE(dialog.isVisible());  // OK: back to the dialog
        Control<QPushButton>(dialog, "cmdOK").click();  // Cancel: it closes
      },
      false);
  ASSERT_EQ(messages_->Messages().size(), 2u);
  EXPECT_EQ(messages_->Messages()[0].title, "Unable to Make Polyline Feature Class:");
  EXPECT_EQ(FocusMap().LayerCount(), 0);
}

// OK into a place that does not exist or takes no new file (/proc: permissions do not bind
// root) says so once, names the folder, and leaves the dialog open as the user set it; nothing
// is made and no report is shown.
TEST_F(GraphicsShapefileTest, AnOutputPlaceThatCannotBeWrittenKeepsTheDialogOpen) {
  const struct {
    std::string output, named;
  } cases[] = {{"/proc/NewShape.shp", "/proc cannot be written"},
               {folder_ / "nowhere/NewShape.shp", (folder_ / "nowhere") + " is not a valid"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    const std::size_t shown = messages_->Messages().size();
    Click(
        [&](frmGraphicsShapefile& dialog) {
          Control<QRadioButton>(dialog, "optPolygon").click();
          Output(dialog, c.output);
          Control<QPushButton>(dialog, "cmdOK").click();
          EXPECT_TRUE(dialog.isVisible());
          EXPECT_EQ(Control<QLineEdit>(dialog, "txtOutput").text().toStdString(), c.output);
          EXPECT_TRUE(Control<QRadioButton>(dialog, "optPolygon").isChecked());
          Control<QPushButton>(dialog, "cmdCancel").click();
        },
        false);
    ASSERT_EQ(messages_->Messages().size(), shown + 1);
    EXPECT_EQ(messages_->Messages().back().title, "Failed to Create Feature Class:");
    EXPECT_THAT(messages_->Messages().back().text, HasSubstr(c.named));
  }
  EXPECT_EQ(FocusMap().LayerCount(), 0);
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
}  // namespace quillon
