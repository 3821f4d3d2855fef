// The six graphic element commands found on the host's graphics submenu: the four direct ones
// on the map and in the layout view, Select Graphics through its controls (the kind boxes, the
// name list in its order, patterns, a refused pattern) and Name Elements (all, selected, the
// empty-name confirmation); screenshots of both dialogs.
#include <gmock/gmock.h>

#include <QCheckBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <algorithm>

#include "platform/framework/Application.h"
#include "quillon/dialogs/DialogTestSupport.h"
#include "quillon/graphic_tools_ui/frmNameElements.h"
#include "quillon/graphic_tools_ui/frmSelectGraphics.h"
#include "quillon/graphics_to_features/GraphicsTestSupport.h"
#include "support/ModalScript.h"

namespace quillon {
namespace {

using platform::GraphicElement;
using test::ModalScript;
using ::testing::ElementsAre;

using test::Control;

class GraphicToolsUiTest : public test::ConversionHostTest {
 protected:
  // The host is restarted with its command bars after the base setup, so the prog IDs that Run
  // looks up exist before any test body runs.
  void SetUp() override {
    ConversionHostTest::SetUp();
    RestartWithCommandBars();
  }
  // FocusMap() is evaluated on every call rather than stored, so after a document is replaced this
  // reaches the map of the document now open.
  platform::GraphicsContainer& Graphics() { return FocusMap().GraphicsContainer(); }
  platform::GraphicElementPtr Add(platform::GraphicElementPtr element) {
    Graphics().AddElement(element);
    return element;
  }
  // The ASSERT_NE returns from Run only: a missing command fails the test, but the calling test
  // keeps going with nothing executed.
  void Run(const char* progId) {
    auto item = application_->FindCommandItem(progId);
    ASSERT_NE(item, nullptr) << progId;
    item->Execute();
  }
  template <class Dialog>
  void Open(const char* progId, std::function<void(Dialog&)> answer) {
    ModalScript script;
    script.Then(ModalScript::For<Dialog>(std::move(answer)));
    Run(progId);
    EXPECT_EQ(script.StepsLeft(), 0u);
  }
  // Names come in the order SelectedElements returns them, so checks on this vector also check
  // that order.
  std::vector<std::string> SelectedNames() {
    std::vector<std::string> names;
    for (const auto& element : Graphics().SelectedElements()) names.push_back(element->Name());
    return names;
  }
};

TEST_F(GraphicToolsUiTest, DirectCommandsOnTheMapAndInTheLayoutView) {
  // The marker at (5,5) lies inside the rectangle, so the selected bounds are (0,0)-(10,20)
  // throughout.
  auto a = Add(GraphicElement::NewRectangle(platform::Envelope(0, 0, 10, 20)));
  auto b = Add(GraphicElement::NewMarker(5, 5));
  Run("quillon.clsselallelements");
  EXPECT_EQ(Graphics().SelectionCount(), 2);
  // Flip with every element selected leaves none selected; the second flip selects both again.
  Run("quillon.clsflipgraphicsel");
  EXPECT_EQ(Graphics().SelectionCount(), 0);
  Run("quillon.clsflipgraphicsel");
  EXPECT_EQ(Graphics().SelectionCount(), 2);
  // The zoom adds a margin to each axis: a width of 10 becomes 10.5 and a height of 20 becomes 21,
  // so XMin is -0.25 and YMax is 20.5.
  Run("quillon.clszoomtoselected");
  const platform::Envelope extent = FocusMap().ActiveView().Extent();
  EXPECT_DOUBLE_EQ(extent.XMin(), -0.25);
  EXPECT_DOUBLE_EQ(extent.YMax(), 20.5);
  Run("quillon.clsunselelements");
  EXPECT_EQ(Graphics().SelectionCount(), 0);
  EXPECT_TRUE(application_->Document()->IsChanged());

  // In the layout view the zoom still takes the map's selection but sets the page layout's extent:
  // XMax is 10 + 0.25.
  application_->Document()->SetLayoutViewActive(true);
  Graphics().SelectElement(a);
  Run("quillon.clszoomtoselected");
  const platform::Envelope layout = application_->Document()->PageLayout().ActiveView().Extent();
  EXPECT_DOUBLE_EQ(layout.XMax(), 10.25);
  EXPECT_TRUE(Reports().empty());
}

// The commands were made with the first document; after File > Open (and File > New) they act
// on the document on screen and leave the ones replaced alone.
TEST_F(GraphicToolsUiTest, DirectCommandsActOnTheDocumentOpenedOrMadeAfterThem) {
  // The first pass replaces the document by opening one; the second opens and then makes a new
  // one. replaced holds each document that was set aside.
  for (const bool thenNew : {false, true}) {
    SCOPED_TRACE(thenNew ? "opened, then new" : "opened");
    const auto replaced = ReplaceDocument(thenNew);
    Add(GraphicElement::NewRectangle(platform::Envelope(0, 0, 10, 20)));
    Add(GraphicElement::NewMarker(5, 5));
    Run("quillon.clsselallelements");
    EXPECT_EQ(Graphics().SelectionCount(), 2);
    Run("quillon.clsflipgraphicsel");
    EXPECT_EQ(Graphics().SelectionCount(), 0);
    Run("quillon.clsflipgraphicsel");
    Run("quillon.clszoomtoselected");
    EXPECT_DOUBLE_EQ(FocusMap().ActiveView().Extent().YMax(), 20.5);
    EXPECT_TRUE(application_->Document()->IsChanged());
    // Clearing the flag first shows that unselect all on its own marks the new document changed.
    application_->Document()->SetChanged(false);
    Run("quillon.clsunselelements");
    EXPECT_EQ(Graphics().SelectionCount(), 0);
    EXPECT_TRUE(application_->Document()->IsChanged());
    // The commands must not touch any replaced document.
    for (const auto& document : replaced) EXPECT_FALSE(document->IsChanged());
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(GraphicToolsUiTest, SelectGraphicsListsNamesInCodeOrderAndRefusesABadPattern) {
  // The elements are two markers, a line, two circles and one unnamed text; the text gets no entry
  // in the name list.
  Add(test::Named(GraphicElement::NewMarker(0, 0), "Road"));
  Add(test::Named(GraphicElement::NewMarker(1, 0), "apple"));
  Add(test::Named(GraphicElement::NewLine(test::Line({{0, 0}, {1, 1}})), "ROAD"));
  Add(test::Named(GraphicElement::NewCircle(0, 0, 1), "Zebra"));
  Add(test::Named(GraphicElement::NewCircle(3, 0, 1), "Roads"));
  Add(GraphicElement::NewText(0, 0, "unnamed"));

  Open<frmSelectGraphics>("quillon.clsselgraphics", [](frmSelectGraphics& dialog) {
    auto& list = Control<QListWidget>(dialog, "lbxNamesActive");
    std::vector<std::string> entries;
    for (int i = 0; i < list.count(); ++i) entries.push_back(list.item(i)->text().toStdString());
    // Names are grouped without regard to ASCII case under their first spelling ("Road" and "ROAD"
    // give "Road [2]") and sorted by character code, so "Zebra" comes before "apple".
    EXPECT_THAT(entries, ElementsAre("Road [2]", "Roads [1]", "Zebra [1]", "apple [1]"));
    EXPECT_EQ(Control<QCheckBox>(dialog, "chkPoints").text().toStdString(), "Points [2]");
    EXPECT_EQ(Control<QCheckBox>(dialog, "chkCircles").text().toStdString(), "Circles [2]");
    // There are no frames, so the Frames box cannot be ticked.
    EXPECT_FALSE(Control<QCheckBox>(dialog, "chkFrames").isEnabled());
    test::SaveScreenshot(dialog, "select_graphics_dialog.png");
    // A "[" never closed: refused with a message, nothing selected, the dialog stays.
    Control<QCheckBox>(dialog, "chkText").setChecked(true);
    Control<QLineEdit>(dialog, "txtName").setText(QStringLiteral("[Ro"));
    // With the unreadable pattern, OK shows one message and leaves the dialog open, with nothing
    // selected.
    Control<QPushButton>(dialog, "cmdOK").click();
    EXPECT_TRUE(dialog.isVisible());
    // Then a readable pattern with the text kind.
    Control<QLineEdit>(dialog, "txtName").setText(QStringLiteral("z*"));
    // Entry 0 is "Road [2]", which adds both spellings; "z*" matches "Zebra"; the ticked text kind
    // adds the unnamed text.
    list.item(0)->setCheckState(Qt::Checked);
    Control<QPushButton>(dialog, "cmdOK").click();
  });
  // The second OK shows no message, so the only message is the refusal of "[Ro".
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].title, "Invalid Name Pattern:");
  EXPECT_THAT(SelectedNames(), ElementsAre("", "Road", "ROAD", "Zebra"));
  EXPECT_TRUE(application_->Document()->IsChanged());
  ASSERT_FALSE(FocusMap().ActiveView().PartialRefreshes().empty());
  EXPECT_EQ(FocusMap().ActiveView().PartialRefreshes().back().phase, 26);
}

TEST_F(GraphicToolsUiTest, NameElementsAllSelectedAndTheEmptyNameConfirmation) {
  auto a = Add(GraphicElement::NewMarker(0, 0));
  auto b = Add(test::Named(GraphicElement::NewMarker(1, 1), "old"));
  auto c = Add(GraphicElement::NewMarker(2, 2));
  Graphics().SelectElement(b);
  Graphics().SelectElement(c);
  Open<frmNameElements>("quillon.clsnamegraphics", [](frmNameElements& dialog) {
    // The counts are of all three markers and of the two selected ones; with a selection, the
    // dialog starts on "Name Selected".
    EXPECT_EQ(Control<QRadioButton>(dialog, "optAll").text().toStdString(),
              "Name All Graphics (n = 3)");
    EXPECT_EQ(Control<QRadioButton>(dialog, "optSel").text().toStdString(),
              "Name Selected Graphics (n = 2)");
    EXPECT_TRUE(Control<QRadioButton>(dialog, "optSel").isChecked());
    test::SaveScreenshot(dialog, "name_elements_dialog.png");
    Control<QLineEdit>(dialog, "txtName").setText(QStringLiteral("Well"));
    Control<QPushButton>(dialog, "cmdOK").click();
  });
  // Only the selected b and c are renamed; a keeps its empty name.
  EXPECT_EQ(a->Name(), "");
  EXPECT_EQ(b->Name(), "Well");
  EXPECT_EQ(c->Name(), "Well");
  EXPECT_TRUE(application_->Document()->IsChanged());

  // Answers are taken in the order the confirmation boxes appear: Cancel for the first OK, Ok for
  // the second.
  messages_->QueueAnswer(platform::MessageBoxResult::Cancel);
  messages_->QueueAnswer(platform::MessageBoxResult::Ok);
  Open<frmNameElements>("quillon.clsnamegraphics", [](frmNameElements& dialog) {
    // txtName starts empty in this new dialog, so naming all three asks for confirmation first.
    Control<QRadioButton>(dialog, "optAll").click();
    Control<QPushButton>(dialog, "cmdOK").click();  // Cancel in the confirmation
    // After Cancel in the confirmation the dialog stays open and nothing is renamed.
    EXPECT_TRUE(dialog.isVisible());
    Control<QPushButton>(dialog, "cmdOK").click();  // OK
  });
  ASSERT_EQ(messages_->Messages().size(), 2u);
  EXPECT_EQ(messages_->Messages()[0].title, "Confirm Action:");
  EXPECT_EQ(messages_->Messages()[0].text,
            "Your 'Name' value is an empty string, so your 3 graphic elements will be\r\n"
            "assigned no name (i.e. they will be assigned the empty string for a name).\r\n"
            "Any existing name will be removed.\r\n\r\n"
            "Please click 'OK' to confirm this action, or 'Cancel' to exit without making "
            "changes...");
  // The confirmed empty name replaces b's "Well".
  EXPECT_EQ(b->Name(), "");
}

// Select Graphics and Create Shapefile open two thirds of the way across the free width, their
// tops at two thirds of the screen's height less a third of their own; Name Elements opens with
// its centre a third of the way across and down the screen. A window that would stick out is
// brought onto the screen. (The frame the window gets when shown may move it a few pixels.)
TEST_F(GraphicToolsUiTest, DialogsOpenWhereTheirDesignPlacesThem) {
  Add(test::Named(GraphicElement::NewMarker(0, 0), "Well"));
  const struct {
    const char* progId;
    // Each position is a fraction of the screen's size less a fraction of the window's own frame
    // size.
    double screenX, ownX, screenY, ownY;
  } cases[] = {{"quillon.clsselgraphics", 2.0 / 3, 2.0 / 3, 2.0 / 3, 1.0 / 3},
               {"quillon.cmdnewshapefile", 2.0 / 3, 2.0 / 3, 2.0 / 3, 1.0 / 3},
               {"quillon.clsnamegraphics", 1.0 / 3, 1.0 / 2, 1.0 / 3, 1.0 / 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.progId);
    ModalScript script;
    script.Then([&c](QWidget& window) {
      const QScreen* screen = QGuiApplication::primaryScreen();
      ASSERT_NE(screen, nullptr);
      const QRect area = screen->availableGeometry();
      const QRect frame = window.frameGeometry();
      // For example, on a 1920-pixel screen a 300-pixel-wide Select Graphics frame expects left =
      // 1280 - 200 = 1080, and Name Elements expects 640 - 150 = 490.
      const double left = screen->geometry().width() * c.screenX - frame.width() * c.ownX;
      const double top = screen->geometry().height() * c.screenY - frame.height() * c.ownY;
      // The clamp bounds below are ordered only if the frame fits the available area; std::clamp
      // with a low bound above the high one is undefined.
      ASSERT_TRUE(area.width() >= frame.width() && area.height() >= frame.height());
      EXPECT_NEAR(frame.left(),
                  std::clamp(left, 1.0 * area.left(), 1.0 * (area.right() + 1 - frame.width())), 4);
      EXPECT_NEAR(frame.top(),
                  std::clamp(top, 1.0 * area.top(), 1.0 * (area.bottom() + 1 - frame.height())), 4);
      // Rejecting closes the modal dialog so that Run returns and the next case can run.
      static_cast<QDialog&>(window).reject();
    });
    Run(c.progId);
    EXPECT_EQ(script.StepsLeft(), 0u);
  }
}

}  // namespace
}  // namespace quillon
