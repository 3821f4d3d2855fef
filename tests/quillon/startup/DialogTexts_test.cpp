// Every dialog of the extension, opened as users open it (its command on the host, or the
// button of the dialog that opens it): each label, option, check box, button and number box
// shows its whole text in its own font where it is visible in the window: inside its own box,
// inside every parent up to the window (within a frame's border, below a group box's title),
// inside the frame drawn behind it, and under nothing drawn over it (later controls beside it or
// beside any of its parents, frame borders, drawn lines). Each text is checked as filled from
// small layers, again with every count of features or elements at 1,000,000, at 1,300,000 and
// at seven of the font's widest digit, and a text naming the spheroid with each spheroid of the
// catalogue. A message box is wide enough for its title. The windows, with their longest texts,
// are saved as screenshots (dialog_texts_*.png).
//
// CTest runs these checks offscreen and, where xvfb-run is installed, again under a virtual X
// server with the desktop's own platform (xcb), so that they measure the fonts X gives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QRegularExpression>
#include <QStyle>
#include <QTextEdit>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/carto/Graphics.h"
#include "platform/framework/Application.h"
#include "platform/spatialref/SpatialReference.h"
#include "quillon/calc_geometry_ui/frmGeometry.h"
#include "quillon/conversion_ui/ConversionUiTestSupport.h"
#include "quillon/dialogs/frmMessageBox.h"
#include "quillon/dialogs/frmReport_modal.h"
#include "quillon/geodesy/Orvik_Functions.h"
#include "quillon/graphics_to_features/GraphicsTestSupport.h"
#include "quillon/planetary_ui/frmGeoCentric.h"
#include "quillon/progress_ui/frmVelProgressMeter.h"
#include "quillon/progress_ui/frmVelProgressPercent.h"
#include "support/ModalScript.h"

namespace quillon {
namespace {

using test::ModalScript;
using ::testing::IsEmpty;

// The text with every count a dialog shows ("(n = 12)", "[3]") written with `digits`.
QString WithCounts(QString text, const QString& digits) {
  static const QRegularExpression count(QStringLiteral("\\(n = \\d+\\)"));
  static const QRegularExpression bracketed(QStringLiteral("\\[\\d+\\]"));
  text.replace(count, QStringLiteral("(n = %1)").arg(digits));
  text.replace(bracketed, QStringLiteral("[%1]").arg(digits));
  return text;
}

// Seven times the digit that is widest in the font: the widest count a layer of a million and
// more features can show there (a font need not give its digits one width).
QString WidestSevenDigits(const QFont& font) {
  const QFontMetrics metrics(font);
  QChar widest = QLatin1Char('0');
  for (char digit = '1'; digit <= '9'; ++digit)
    if (metrics.horizontalAdvance(QLatin1Char(digit)) > metrics.horizontalAdvance(widest))
      widest = QLatin1Char(digit);
  return QString(7, widest);
}

// The spheroids a user can choose in the spheroid dialogs (earth and planetary), by name with
// their axes in metres.
struct NamedSpheroid {
  std::string name;
  double major = 0, minor = 0;
};

const std::vector<NamedSpheroid>& CatalogueSpheroids() {
  static const std::vector<NamedSpheroid> spheroids = [] {
    std::vector<NamedSpheroid> all;
    const auto catalogue = Orvik_Functions::GetSpheroids(std::string());
    if (!catalogue) {
      ADD_FAILURE() << "The spheroid catalogue could not be read.";
      return all;
    }
    for (const auto* list : {&catalogue->earth, &catalogue->planetary})
      for (std::int32_t i = 0; i < list->Count(); ++i) {
        const Orvik_Functions::SpheroidRecord& record = list->ItemAt(i);
        all.push_back({record.key, record.semiMajorAxis, record.semiMinorAxis});
      }
    return all;
  }();
  return spheroids;
}

// The texts a control may show in place of `text`: the text itself; with its counts at
// 1,000,000, at 1,300,000 and at seven of the font's widest digit; a text naming the spheroid
// (Calculate Geometry's "Spheroid: ...", the spheroid dialogs' "Current Spheroid = ..." and
// "Load '...' Parameters") with each spheroid of the catalogue.
QStringList Variants(const QWidget& control, const QString& text) {
  QStringList variants{text};
  for (const QString& digits :
       {QStringLiteral("1000000"), QStringLiteral("1300000"), WidestSevenDigits(control.font())})
    variants.append(WithCounts(text, digits));
  static const QRegularExpression spheroidLabel(QStringLiteral("^Spheroid: .*,  Maj\\.Rad\\. = "));
  static const QRegularExpression currentSpheroid(QStringLiteral("^Current Spheroid = "));
  static const QRegularExpression loadSpheroid(QStringLiteral("^&?Load '.*' Parameters$"));
  for (const NamedSpheroid& spheroid : CatalogueSpheroids()) {
    if (text.contains(spheroidLabel))
      variants.append(
          QString::fromStdString(SpheroidLabelText(spheroid.name, spheroid.major, spheroid.minor)));
    else if (text.contains(currentSpheroid))
      variants.append(QStringLiteral("Current Spheroid = ") +
                      QString::fromStdString(spheroid.name));
    else if (text.contains(loadSpheroid))
      variants.append(
          QStringLiteral("Load '%1' Parameters").arg(QString::fromStdString(spheroid.name)));
  }
  variants.removeDuplicates();
  return variants;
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
  return widget.autoFillBackground() || qobject_cast<const QLabel*>(&widget) ||
         qobject_cast<const QAbstractButton*>(&widget) || qobject_cast<const QLineEdit*>(&widget) ||
         qobject_cast<const QComboBox*>(&widget) ||
         qobject_cast<const QAbstractItemView*>(&widget) ||
         qobject_cast<const QTextEdit*>(&widget) || qobject_cast<const QPlainTextEdit*>(&widget);
}

// A plain frame or a group box: a border (and a group box's title) drawn around the controls
// that lie on it.
bool IsFrame(const QWidget& widget) {
  if (qobject_cast<const QGroupBox*>(&widget)) return true;
  const auto* frame = qobject_cast<const QFrame*>(&widget);
  return frame != nullptr && frame->metaObject() == &QFrame::staticMetaObject &&
         frame->frameShape() != QFrame::NoFrame;
}

// What a visible widget hides of the widgets drawn before it, in its parent's coordinates: its
// whole face for a control or a filled panel; the border (and a group box's title) of a frame,
// the whole of a drawn line; and what its own children hide.
QRegion Hidden(const QWidget& widget) {
  const QRect box = widget.geometry();
  if (Covers(widget)) return box;
  QRegion hidden;
  if (IsFrame(widget)) {
    const auto* frame = qobject_cast<const QFrame*>(&widget);
    const bool line = frame != nullptr && (frame->frameShape() == QFrame::HLine ||
                                           frame->frameShape() == QFrame::VLine);
    hidden = line ? QRegion(box)
                  : QRegion(box).subtracted(widget.contentsRect().translated(box.topLeft()));
  }
  for (const QObject* child : widget.children()) {
    const auto* inner = qobject_cast<const QWidget*>(child);
    if (inner == nullptr || inner->isWindow() || inner->isHidden()) continue;
    hidden += Hidden(*inner).translated(box.topLeft()).intersected(box);
  }
  return hidden;
}

// Where a control shows its text: the rectangle the text and what the control draws beside it
// (an option's circle, a check box's square, a frame, margins) need, as wide as those and as
// high as its lines (or the circle or square), in the control's own coordinates, placed by the
// control's alignment.
struct TextPlace {
  QString text;
  QRect span;
};

std::optional<TextPlace> PlaceOfText(const QWidget& control, const QString& text) {
  const QFontMetrics metrics(control.font());
  const QStyle* style = control.style();
  TextPlace place;
  int needed = 0;
  int high = metrics.height();
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
  if (const auto* label = qobject_cast<const QLabel*>(&control)) {
    if (label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
      return std::nullopt;
    place.text = text;
    alignment = label->alignment();
    const int beside = 2 * label->margin() + 2 * label->frameWidth() + std::max(0, label->indent());
    if (label->wordWrap() || text.contains(QLatin1Char('\n'))) {
      // Lines broken at blanks within the label's width (a word longer than that still needs
      // its whole width), or at the text's own line ends.
      const int width = label->wordWrap() ? std::max(1, label->width() - beside) : 0;
      const int flags = Qt::AlignLeft | (label->wordWrap() ? Qt::TextWordWrap : 0);
      const QRect lines = metrics.boundingRect(QRect(0, 0, width, 0), flags, text);
      needed = lines.width() + beside;
      high = lines.height();
    } else {
      needed = metrics.horizontalAdvance(text) + beside;
    }
  } else if (qobject_cast<const QRadioButton*>(&control)) {
    place.text = Shown(text);
    needed = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) +
             style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing) +
             metrics.horizontalAdvance(place.text);
    high = std::max(high, style->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight));
  } else if (qobject_cast<const QCheckBox*>(&control)) {
    place.text = Shown(text);
    needed = style->pixelMetric(QStyle::PM_IndicatorWidth) +
             style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing) +
             metrics.horizontalAdvance(place.text);
    high = std::max(high, style->pixelMetric(QStyle::PM_IndicatorHeight));
  } else if (qobject_cast<const QPushButton*>(&control)) {
    place.text = Shown(text);
    needed = metrics.horizontalAdvance(place.text) + 6;
    alignment = Qt::AlignCenter;
  } else if (qobject_cast<const QLineEdit*>(&control)) {
    // A number the dialog puts in a box shows whole; a path or a name may scroll.
    bool number = false;
    text.toDouble(&number);
    if (!number) return std::nullopt;
    place.text = text;
    needed = metrics.horizontalAdvance(text) + 8;
  } else {
    return std::nullopt;
  }
  const QRect box = control.rect();
  int left = 0;
  if (alignment & Qt::AlignRight)
    left = box.width() - needed;
  else if (alignment & Qt::AlignHCenter)
    left = (box.width() - needed) / 2;
  int top = (box.height() - high) / 2;
  if (alignment & Qt::AlignTop)
    top = 0;
  else if (alignment & Qt::AlignBottom)
    top = box.height() - high;
  place.span = QRect(left, top, needed, high);
  return place;
}

std::string Pixels(const QRect& rect) {
  return std::to_string(rect.left()) + ".." + std::to_string(rect.right() + 1) + " x " +
         std::to_string(rect.top()) + ".." + std::to_string(rect.bottom() + 1);
}

std::string NameOf(const QWidget& widget) {
  const std::string name = widget.objectName().toStdString();
  return name.empty() ? std::string(widget.metaObject()->className()) : name;
}

// What hides part of a text whose place is `span` (in the control's coordinates) in the window:
// the control's own box; then, from the control up to the window, each widget's parent (inside
// its frame, below a group box's title), the frames drawn behind it (the text must keep inside
// the frame the widget lies on and off any other), and everything drawn after it (later
// siblings of the control and of each parent). One entry for each, empty when all shows.
std::vector<std::string> WhatHides(const QWidget& window, const QWidget& control,
                                   const QRect& span) {
  const auto inWindow = [&](const QWidget& widget, const QRect& rect) {
    return rect.translated(widget.mapTo(&window, QPoint(0, 0)));
  };
  const QRect text = inWindow(control, span);
  QRegion shown(text);
  std::vector<std::string> hiders;
  const auto keepWithin = [&](const QRect& area, const std::string& what) {
    const QRegion rest = shown.intersected(area);
    if (rest == shown) return;
    hiders.push_back("runs out of " + what + " (text at " + Pixels(text) + ", inside at " +
                     Pixels(area) + ")");
    shown = rest;
  };
  const auto keepOff = [&](const QRegion& area, const std::string& what) {
    const QRegion rest = shown.subtracted(area);
    if (rest == shown) return;
    hiders.push_back("lies under " + what + " (text at " + Pixels(text) + ", hidden at " +
                     Pixels(shown.subtracted(rest).boundingRect()) + ")");
    shown = rest;
  };
  keepWithin(inWindow(control, control.rect()), "its own box " + NameOf(control));
  for (const QWidget* widget = &control; widget != &window; widget = widget->parentWidget()) {
    const QWidget& parent = *widget->parentWidget();
    const QObjectList& siblings = parent.children();
    const qsizetype at = siblings.indexOf(widget);
    for (qsizetype k = 0; k < siblings.size(); ++k) {
      const auto* sibling = qobject_cast<const QWidget*>(siblings[k]);
      if (sibling == nullptr || k == at || sibling->isWindow() || !sibling->isVisibleTo(&window))
        continue;
      if (k > at) {
        keepOff(Hidden(*sibling).translated(parent.mapTo(&window, QPoint(0, 0))), NameOf(*sibling));
      } else if (IsFrame(*sibling)) {
        if (sibling->geometry().contains(widget->geometry().topLeft()))
          keepWithin(inWindow(*sibling, sibling->contentsRect()), "the frame " + NameOf(*sibling));
        else
          keepOff(QRegion(inWindow(parent, sibling->geometry())),
                  "the frame " + NameOf(*sibling) + " it does not lie on");
      }
    }
    keepWithin(inWindow(parent, parent.contentsRect()), "its parent " + NameOf(parent));
  }
  return hiders;
}

QString TextOf(const QWidget& control) {
  if (const auto* label = qobject_cast<const QLabel*>(&control)) return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) return button->text();
  if (const auto* box = qobject_cast<const QLineEdit*>(&control)) return box->text();
  return {};
}

// Sets the text a control shows (a label sized to its text is sized again, as the dialogs do
// when they change such a text).
void ShowText(QWidget& control, const QString& text) {
  if (TextOf(control) == text) return;
  if (auto* label = qobject_cast<QLabel*>(&control)) {
    const bool fitted = label->size() == label->sizeHint();
    label->setText(text);
    if (fitted) label->adjustSize();
  } else if (auto* button = qobject_cast<QAbstractButton*>(&control)) {
    button->setText(text);
  } else if (auto* box = qobject_cast<QLineEdit*>(&control)) {
    box->setText(text);
  }
}

// What is wrong with the texts of the window's visible controls, one line each: every text, and
// every variant of it (Variants), must show whole in the window. Each control is left showing
// the variant that takes the most room (the longest, or the one on the most lines), for a
// screenshot of the worst case.
std::vector<std::string> CutTexts(QWidget& window, const std::string& title) {
  std::vector<std::string> problems;
  std::vector<std::pair<QWidget*, QString>> largest;
  for (QWidget* control : window.findChildren<QWidget*>()) {
    if (!control->isVisibleTo(&window) || control->isWindow()) continue;
    const QString original = TextOf(*control);
    if (original.isEmpty() || IsRule(*control)) continue;
    QString largestText = original;
    int largestArea = -1;
    for (const QString& variant : Variants(*control, original)) {
      ShowText(*control, variant);
      const std::optional<TextPlace> place = PlaceOfText(*control, variant);
      if (place) {
        const int area = place->span.width() * place->span.height();
        if (area > largestArea) {
          largestArea = area;
          largestText = variant;
        }
        for (const std::string& hider : WhatHides(window, *control, place->span))
          problems.push_back(title + " / " + NameOf(*control) + " \"" + place->text.toStdString() +
                             "\" (" + std::to_string(place->span.width()) + " px): " + hider);
      }
      ShowText(*control, original);
    }
    if (largestText != original) largest.emplace_back(control, largestText);
  }
  for (const auto& [control, text] : largest) ShowText(*control, text);
  return problems;
}

// Whether a window is wide enough for its title in the title bar's font, beside the icon and
// the three buttons of its frame (about 110 pixels together).
void ExpectTitleFits(const QWidget& window) {
  const QFontMetrics metrics(QFontDatabase::systemFont(QFontDatabase::TitleFont));
  EXPECT_GE(window.width(), metrics.horizontalAdvance(window.windowTitle()) + 110)
      << window.windowTitle().toStdString();
}

// The .prj of the public North Carolina counties (nc.shp): NAD27 on Clarke 1866 with its
// inverse flattening.
constexpr const char* kCountiesPrj =
    "GEOGCS[\"GCS_North_American_1927\",DATUM[\"D_North_American_1927\","
    "SPHEROID[\"Clarke_1866\",6378206.4,294.9786982]],PRIMEM[\"Greenwich\",0],"
    "UNIT[\"Degree\",0.017453292519943295]]";

// The window as it shows, saved in the screenshot folder as dialog_texts_<name>.png offscreen
// and dialog_texts_<platform>_<name>.png on another platform (names made of letters, digits and
// underscores).
void SaveShot(QWidget& window, const std::string& name) {
#ifdef QUILLON_SCREENSHOT_DIR
  QString file = QString::fromStdString(name).toLower();
  file.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("_"));
  const QString platform = QGuiApplication::platformName();
  if (platform != QStringLiteral("offscreen")) file = platform + QLatin1Char('_') + file;
  const QString folder = QStringLiteral(QUILLON_SCREENSHOT_DIR);
  ASSERT_TRUE(QDir().mkpath(folder));
  EXPECT_TRUE(window.grab().save(folder + QStringLiteral("/dialog_texts_") + file +
                                 QStringLiteral(".png")));
#endif
}

class DialogTextsTest : public test::ConversionHostTest {
 protected:
  void SetUp() override {
    ConversionHostTest::SetUp();
    RestartWithCommandBars();
    // Geographic, on Clarke 1866 as the public counties' .prj gives it (nc.shp of r-cran-sf):
    // the semi-minor axis, worked out from the inverse flattening, shows many digits. One
    // feature selected: both record options show counts.
    test::OgrFixture parcels{
        .path = folder_ / "parcels",
        .type = wkbPolygon,
        .srs = kCountiesPrj,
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

  // A step that checks the window's texts, saves its screenshot (when shots_), runs `more`
  // (which may open further windows) and closes it.
  ModalScript::Step Check(std::string name, std::function<void(QWidget&)> more = {}) {
    return [this, name, more](QWidget& window) {
      CheckWindow(window, name);
      if (more) more(window);
      if (auto* dialog = qobject_cast<QDialog*>(&window)) dialog->reject();
      window.close();
    };
  }

  void CheckWindow(QWidget& window, const std::string& name) {
    for (const std::string& problem : CutTexts(window, fontName_ + name))
      problems_.push_back(problem);
    if (shots_) SaveShot(window, name);
  }

  // Opens every dialog, the report and the progress windows and checks their texts.
  void CheckEveryWindow() {
    const auto click = [](const char* button) {
      return [button](QWidget& window) {
        auto* found = window.findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(found, nullptr) << button;
        found->click();
      };
    };
    Open("Quillon.clsConvertGeometry", {Check("Calculate Geometry", click("cmdAdvanced")),
                                        Check("Advanced Geometry Parameters")});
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
    Open("Quillon.cmdAbout", {Check("About")});

    frmReport_modal report(application_->Services());
    report.SetReportRtf("{\\rtf1 Report\\par}");
    CheckWindow(report, "Report");
    frmVelProgressMeter meter;
    meter.SetProgRecCount(1000000);
    CheckWindow(meter, "Progress meter");
    meter.Frame()->Close();
    frmVelProgressPercent percent;
    percent.SetProgRecCount(1000000);
    CheckWindow(percent, "Progress percent");
    percent.Frame()->Close();
  }

  std::vector<std::string> problems_;
  std::string fontName_;
  bool shots_ = true;
};

// The application's font for a while: what a desktop under X gives every window that names no
// font of its own (the offscreen platform and a plain X server give "Sans Serif" at 9 points).
class DesktopFont {
 public:
  explicit DesktopFont(const QFont& font) : saved_(QApplication::font()) {
    QApplication::setFont(font);
  }
  ~DesktopFont() { QApplication::setFont(saved_); }

 private:
  QFont saved_;
};

// The dialogs show their texts in their own design font, so that the desktop's font cannot cut
// them: the checks pass with the platform's font and again with a larger one, such as the 11
// points a KDE desktop's settings give every Qt window under X.
TEST_F(DialogTextsTest, EveryTextShowsWholeInItsWindow) {
  CheckEveryWindow();
  {
    QFont larger(QStringLiteral("DejaVu Sans"));
    larger.setPointSizeF(11);
    const DesktopFont desktop(larger);
    fontName_ = "(desktop font DejaVu Sans 11 pt) ";
    shots_ = false;
    CheckEveryWindow();
  }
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
