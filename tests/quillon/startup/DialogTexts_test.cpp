// Every dialog of the extension, opened as users open it (its command on the host, or the
// button of the dialog that opens it): each label, option, check box, button and text box shows
// its whole text in its own font, inside its parent and under no control drawn over it, as
// filled from small layers and again with every count of features or elements at 1,000,000;
// and a message box is wide enough for its title.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTextEdit>
#include <functional>
#include <string>
#include <vector>

#include "platform/carto/Graphics.h"
#include "platform/framework/Application.h"
#include "platform/spatialref/SpatialReference.h"
#include "quillon/calc_geometry_ui/frmGeometry.h"
#include "quillon/conversion_ui/ConversionUiTestSupport.h"
#include "quillon/dialogs/frmMessageBox.h"
#include "quillon/dialogs/frmReport_modal.h"
#include "quillon/graphics_to_features/GraphicsTestSupport.h"
#include "quillon/planetary_ui/frmGeoCentric.h"
#include "quillon/progress_ui/frmVelProgressMeter.h"
#include "quillon/progress_ui/frmVelProgressPercent.h"
#include "support/ModalScript.h"

namespace quillon {
namespace {

using test::ModalScript;
using ::testing::IsEmpty;

// The text with every count a dialog shows ("(n = 12)", "[3]") at 1,000,000.
QString WithMillionCounts(QString text) {
  static const QRegularExpression count(QStringLiteral("\\(n = \\d+\\)"));
  static const QRegularExpression bracketed(QStringLiteral("\\[\\d+\\]"));
  text.replace(count, QStringLiteral("(n = 1000000)"));
  text.replace(bracketed, QStringLiteral("[1000000]"));
  return text;
}

// A button's caption as shown: "&&" is one "&", a lone "&" marks the shortcut.
QString Shown(const QString& caption) {
  QString shown;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) ++i;
    shown += caption[i];
  }
  return shown;
}

// A label of dashes and blanks only is a drawn rule, not a text: it may be cut, and it hides
// nothing.
bool IsRule(const QWidget& widget) {
  const auto* label = qobject_cast<const QLabel*>(&widget);
  if (label == nullptr || label->text().isEmpty()) return false;
  for (const QChar c : label->text())
    if (c != QLatin1Char('-') && c != QLatin1Char(' ')) return false;
  return true;
}

// The controls whose faces hide what lies under them.
bool Covers(const QWidget& widget) {
  if (IsRule(widget)) return false;
  return qobject_cast<const QLabel*>(&widget) || qobject_cast<const QAbstractButton*>(&widget) ||
         qobject_cast<const QLineEdit*>(&widget) || qobject_cast<const QComboBox*>(&widget) ||
         qobject_cast<const QAbstractItemView*>(&widget) ||
         qobject_cast<const QTextEdit*>(&widget) || qobject_cast<const QPlainTextEdit*>(&widget);
}

// Where a control's text lies (in its parent's coordinates) and how wide it must be: the text's
// advance in the control's font plus what the control draws beside it.
struct TextPlace {
  QString text;
  int needed = 0;
  QRect span;
};

std::optional<TextPlace> PlaceOfText(const QWidget& control, const QString& text) {
  const QFontMetrics metrics(control.font());
  const QStyle* style = control.style();
  TextPlace place;
  Qt::Alignment alignment = Qt::AlignLeft;
  if (const auto* label = qobject_cast<const QLabel*>(&control)) {
    if (label->wordWrap() || label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
      return std::nullopt;
    place.text = text;
    place.needed = metrics.horizontalAdvance(text) + 2 * label->margin() + 2 * label->frameWidth() +
                   std::max(0, label->indent());
    alignment = label->alignment();
  } else if (qobject_cast<const QRadioButton*>(&control)) {
    place.text = Shown(text);
    place.needed = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
                   style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing) +
                   metrics.horizontalAdvance(place.text);
  } else if (qobject_cast<const QCheckBox*>(&control)) {
    place.text = Shown(text);
    place.needed = style->pixelMetric(QStyle::PM_IndicatorWidth) +
                   style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) +
                   metrics.horizontalAdvance(place.text);
  } else if (qobject_cast<const QPushButton*>(&control)) {
    place.text = Shown(text);
    place.needed = metrics.horizontalAdvance(place.text) + 6;
    alignment = Qt::AlignHCenter;
  } else if (qobject_cast<const QLineEdit*>(&control)) {
    // A number the dialog puts in a box shows whole; a path or a name may scroll.
    bool number = false;
    text.toDouble(&number);
    if (!number) return std::nullopt;
    place.text = text;
    place.needed = metrics.horizontalAdvance(text) + 8;
  } else {
    return std::nullopt;
  }
  const QRect box = control.geometry();
  const int width = std::min(place.needed, box.width());
  int left = box.left();
  if (alignment & Qt::AlignRight)
    left = box.right() + 1 - width;
  else if (alignment & Qt::AlignHCenter)
    left = box.left() + (box.width() - width) / 2;
  place.span = QRect(left, box.top(), width, box.height());
  return place;
}

// What is wrong with the texts of the window's visible controls, one line each.
std::vector<std::string> CutTexts(QWidget& window, const std::string& title) {
  std::vector<std::string> problems;
  const auto report = [&](const QWidget& control, const QString& text, const std::string& what) {
    problems.push_back(title + " / " + control.objectName().toStdString() + " \"" +
                       text.toStdString() + "\": " + what);
  };
  for (QWidget* control : window.findChildren<QWidget*>()) {
    if (!control->isVisibleTo(&window) || control->parentWidget() == nullptr) continue;
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(control))
      text = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
      text = button->text();
    else if (const auto* box = qobject_cast<const QLineEdit*>(control))
      text = box->text();
    if (text.isEmpty() || IsRule(*control)) continue;
    QStringList texts{text};
    if (WithMillionCounts(text) != text) texts.append(WithMillionCounts(text));
    for (const QString& shown : texts) {
      const std::optional<TextPlace> place = PlaceOfText(*control, shown);
      if (!place) continue;
      if (place->needed > control->width()) {
        report(*control, place->text,
               "needs " + std::to_string(place->needed) + " px, has " +
                   std::to_string(control->width()));
        continue;
      }
      const QWidget& parent = *control->parentWidget();
      if (!parent.rect().contains(place->span)) {
        report(*control, place->text,
               "runs out of its parent " + parent.objectName().toStdString() + " (to " +
                   std::to_string(place->span.right() + 1) + " px of " +
                   std::to_string(parent.width()) + ")");
        continue;
      }
      // Siblings made later are drawn over it.
      const QObjectList& siblings = parent.children();
      for (qsizetype k = siblings.indexOf(control) + 1; k < siblings.size(); ++k) {
        const auto* sibling = qobject_cast<const QWidget*>(siblings[k]);
        if (sibling == nullptr || !sibling->isVisibleTo(&window) || !Covers(*sibling)) continue;
        if (sibling->geometry().intersects(place->span))
          report(*control, place->text,
                 "lies under " + sibling->objectName().toStdString() + " (text from " +
                     std::to_string(place->span.left()) + " to " +
                     std::to_string(place->span.right() + 1) + " px, it from " +
                     std::to_string(sibling->x()) + ")");
      }
    }
  }
  return problems;
}

// Whether a window is wide enough for its title in the title bar's font, beside the icon and
// the three buttons of its frame (about 110 pixels together).
void ExpectTitleFits(const QWidget& window) {
  const QFontMetrics metrics(QFontDatabase::systemFont(QFontDatabase::TitleFont));
  EXPECT_GE(window.width(), metrics.horizontalAdvance(window.windowTitle()) + 110)
      << window.windowTitle().toStdString();
}

class DialogTextsTest : public test::ConversionHostTest {
 protected:
  void SetUp() override {
    ConversionHostTest::SetUp();
    RestartWithCommandBars();
    // Geographic, on Clarke 1866: its semi-minor axis, worked out from the flattening, shows
    // many digits. One feature selected: both record options show counts.
    test::OgrFixture parcels{
        .path = folder_ / "parcels",
        .type = wkbPolygon,
        .srs = "EPSG:4267",
        .features = test::Shapes(
            {test::SquareWkt(-110, 40), test::SquareWkt(-108, 40), test::SquareWkt(-106, 40)})};
    AddLayer("Parcels with a long layer name", parcels)->SetSelectedOIDs({1});
    test::OgrFixture lines{
        .path = folder_ / "lines",
        .type = wkbLineString,
        .srs = "EPSG:32612",
        .features = test::Shapes({"LINESTRING (0 0, 10 0)", "LINESTRING (10 0, 10 10)"})};
    AddLayer("Roads", lines)->SetSelectedOIDs({0});
    test::OgrFixture points{.path = folder_ / "points",
                            .type = wkbPoint,
                            .srs = "EPSG:4326",
                            .features = test::Shapes({"POINT (10 20)", "POINT (30 40)"})};
    AddLayer("Craters", points);
    FocusMap().SetSpatialReference(platform::SpatialReference::FromEpsg(4326));
    platform::GraphicsContainer& graphics = FocusMap().GraphicsContainer();
    using platform::GraphicElement;
    graphics.AddElement(test::Named(GraphicElement::NewMarker(1, 1), "A well with a long name"));
    graphics.AddElement(GraphicElement::NewCircle(5, 5, 1));
    graphics.AddElement(GraphicElement::NewEllipse(2, 1, 2, 0.5, 0));
    graphics.AddElement(GraphicElement::NewRectangle(platform::Envelope(0, 0, 10, 20)));
    graphics.AddElement(GraphicElement::NewText(0, 0, "label"));
    graphics.SelectElement(graphics.Elements().front());
  }

  // Runs the command; `windows` checks each window it opens, in order, and closes it.
  void Open(const char* progId, std::vector<ModalScript::Step> windows) {
    SCOPED_TRACE(progId);
    ModalScript script;
    for (ModalScript::Step& step : windows) script.Then(std::move(step));
    auto item = application_->FindCommandItem(progId);
    ASSERT_NE(item, nullptr);
    item->Execute();
    EXPECT_EQ(script.StepsLeft(), 0u);
  }

  // A step that checks the window's texts, runs `more` (which may open further windows) and
  // closes it.
  ModalScript::Step Check(std::string name, std::function<void(QWidget&)> more = {}) {
    return [this, name, more](QWidget& window) {
      for (const std::string& problem : CutTexts(window, name)) problems_.push_back(problem);
      if (more) more(window);
      if (auto* dialog = qobject_cast<QDialog*>(&window)) dialog->reject();
      window.close();
    };
  }

  std::vector<std::string> problems_;
};

TEST_F(DialogTextsTest, EveryTextFitsItsControl) {
  const auto click = [](const char* button) {
    return [button](QWidget& window) {
      auto* found = window.findChild<QPushButton*>(QString::fromLatin1(button));
      ASSERT_NE(found, nullptr) << button;
      found->click();
    };
  };
  Open("Quillon.clsConvertGeometry",
       {Check("Calculate Geometry", click("cmdAdvanced")), Check("Advanced Geometry Parameters")});
  for (const char* progId : {"Quillon.clsConvertLabelpoint", "Quillon.clsConvertCentroid",
                             "Quillon.clsConvertSphCentroid", "Quillon.clsShapesToVertices",
                             "Quillon.clsConvertToPolygon", "Quillon.clsConvertToPolyline",
                             "Quillon.clsConvertSplit", "Quillon.clsConvertJoin"})
    Open(progId, {Check(progId)});
  Open("Quillon.clsBuildPolygon", {Check("Build Polygons")});
  Open("Quillon.OGraphicToOCentric",
       {Check("Planetographic to planetocentric", click("cmdGetSpheroid")),
        Check("Spheroid Parameters")});
  Open("Quillon.OCentricToOGraphic", {Check("Planetocentric to planetographic")});
  Open("Quillon.clsWrapBoundary", {Check("Wrap Boundary")});
  Open("Quillon.cmdNewShapefile", {Check("Create Shapefile")});
  Open("Quillon.clsSelGraphics", {Check("Select Graphics")});
  Open("Quillon.clsNameGraphics", {Check("Name Elements")});

  frmReport_modal report(application_->Services());
  report.SetReportRtf("{\\rtf1 Report\\par}");
  for (const std::string& problem : CutTexts(report, "Report")) problems_.push_back(problem);
  frmVelProgressMeter meter;
  meter.SetProgRecCount(1000000);
  for (const std::string& problem : CutTexts(meter, "Progress meter")) problems_.push_back(problem);
  meter.Frame()->Close();
  frmVelProgressPercent percent;
  percent.SetProgRecCount(1000000);
  for (const std::string& problem : CutTexts(percent, "Progress percent"))
    problems_.push_back(problem);
  percent.Frame()->Close();

  for (const std::string& problem : problems_) ADD_FAILURE() << problem;
}

// The extension's yes/no box grows to the width its title needs.
TEST_F(DialogTextsTest, MessageBoxesAreWideEnoughForTheirTitles) {
  for (const char* caption : {" Possible Problems with Field Names:", " Confirm Field Names:",
                              " Fields That Cannot Hold Measures:"}) {
    frmMessageBox box;
    box.SetArcApplication(application_);
    box.SetMessage("Field names:\r\n  AREA");
    box.setWindowTitle(QString::fromLatin1(caption));
    ExpectTitleFits(box);
    EXPECT_THAT(CutTexts(box, caption), IsEmpty());
  }
}

}  // namespace
}  // namespace quillon
