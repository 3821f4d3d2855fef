// From the desktop's map view to a feature class: graphics drawn and selected with real mouse
// events (polygon, curve, circle, marker tools; the select tool's rubber band), Graphic
// Elements to Shapes run from the graphics submenu on the selection, and the new layer drawn
// with the first polygon's symbol; screenshots of the map before and after.
#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QImage>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

#include "platform/desktop/MapView.h"
#include "platform/framework/Application.h"
#include "quillon/dialogs/DialogTestSupport.h"
#include "quillon/dialogs/frmReport_modal.h"
#include "quillon/graphics_to_features/GraphicsTestSupport.h"
#include "quillon/graphics_to_features_ui/frmGraphicsShapefile.h"
#include "support/ModalScript.h"

namespace quillon {
namespace {

using platform::MapTool;
using test::ModalScript;

class DesktopGraphicsTest : public test::ConversionHostTest {
 protected:
  void SetUp() override {
    ConversionHostTest::SetUp();
    RestartWithCommandBars();
    FocusMap().SetSpatialReference(platform::SpatialReference::FromEpsg(4326));
    application_->Document()->ActiveView().SetExtent(platform::Envelope(0, 0, 60, 40));
    // The view is made once the fixture has made the Qt application.
    view_ = std::make_unique<platform::MapView>();
    view_->resize(600, 400);
    view_->SetDocument(application_->Document());
    view_->show();
  }
  void TearDown() override {
    view_.reset();
    ConversionHostTest::TearDown();
  }

  void Mouse(QEvent::Type type, QPointF at) {
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, at, view_->mapToGlobal(at), Qt::LeftButton, buttons, {});
    QCoreApplication::sendEvent(view_.get(), &event);
  }
  void Click(double x, double y) {
    Mouse(QEvent::MouseButtonPress, Screen(x, y));
    Mouse(QEvent::MouseButtonRelease, Screen(x, y));
  }
  void Drag(double x0, double y0, double x1, double y1) {
    Mouse(QEvent::MouseButtonPress, Screen(x0, y0));
    Mouse(QEvent::MouseMove, Screen(x1, y1));
    Mouse(QEvent::MouseButtonRelease, Screen(x1, y1));
  }
  QPointF Screen(double x, double y) { return view_->Transform().ToScreen(x, y); }

  int PixelsOf(const QColor& colour) {
    const QImage image = view_->grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) == colour) ++count;
    return count;
  }

  std::unique_ptr<platform::MapView> view_;
};

TEST_F(DesktopGraphicsTest, DrawnAndSelectedGraphicsBecomeALayerDrawnWithTheirSymbol) {
  platform::GraphicsContainer& graphics = FocusMap().GraphicsContainer();
  view_->SetTool(MapTool::DrawPolygon);
  Click(5, 5);
  Click(20, 5);
  Mouse(QEvent::MouseButtonDblClick, Screen(12, 18));
  view_->SetTool(MapTool::DrawCircle);
  Drag(35, 20, 38, 24);  // radius 5
  view_->SetTool(MapTool::DrawCurve);
  Click(5, 30);
  Click(20, 36);
  Mouse(QEvent::MouseButtonDblClick, Screen(35, 32));
  view_->SetTool(MapTool::DrawPoint);
  Click(50, 10);
  ASSERT_EQ(graphics.ElementCount(), 4);
  platform::Symbol blue;
  blue.color = {10, 120, 200, 255};
  blue.outlineColor = {0, 0, 0, 255};
  graphics.Element(0)->SetSymbol(blue);
  graphics.Element(0)->SetName("Field");
  graphics.Element(1)->SetName("Pond");

  // The rubber band of the select tool takes the polygon and the circle.
  view_->SetTool(MapTool::SelectElements);
  Drag(1, 1, 44, 27);
  ASSERT_EQ(graphics.SelectionCount(), 2);
  test::SaveScreenshot(*view_, "graphics_map_before_conversion.png");

  const std::string path = (folder_ / "drawn.shp");
  ModalScript script;
  script.Then(ModalScript::For<frmGraphicsShapefile>([&](frmGraphicsShapefile& dialog) {
    dialog.findChild<QListWidget*>(QStringLiteral("lbxGraphics"))->setCurrentRow(3);
    dialog.findChild<QLineEdit*>(QStringLiteral("txtOutput"))->setText(QString::fromStdString(path));
    dialog.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
  }));
  std::string report;
  script.Then(ModalScript::For<frmReport_modal>([&](frmReport_modal& viewer) {
    report = viewer.ReportRtf();
    viewer.cmdOK_Click();
  }));
  application_->FindCommandItem("quillon.cmdnewshapefile")->Execute();
  EXPECT_EQ(script.StepsLeft(), 0u);
  EXPECT_THAT(report, ::testing::HasSubstr("   2 polygon graphics\\par"));

  const auto rows = test::ReadRows(path, "drawn");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].values.at("Name"), "Field");
  EXPECT_EQ(rows[1].pointCount, 201);

  view_->Reload();
  ASSERT_TRUE(view_->FinishRendering());
  test::SaveScreenshot(*view_, "graphics_map_after_conversion.png");
  // Without the graphics, the blue comes from the new layer alone.
  graphics.DeleteAllElements();
  view_->Reload();
  ASSERT_TRUE(view_->FinishRendering());
  EXPECT_GT(PixelsOf(QColor(10, 120, 200)), 500);
}

}  // namespace
}  // namespace quillon
