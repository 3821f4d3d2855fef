// The Calculate Geometry dialog's spheroid dialog: layout, hand-over, the three lists, typing,
// the key filter, OK/Cancel/close results in the extension, the planetocentric choice, the
// missing custom file, Manual and Help.
#include "quillon/calc_geometry_ui/frmSpheroidOptionsExt.h"

#include <gmock/gmock.h>

#include <QFontMetrics>
#include <QRadioButton>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <limits>

#include "SpheroidOptionsTestSupport.h"
#include "quillon/dialogs/frmReport_modal.h"

namespace quillon {
namespace {

using test::Child;
using test::Entries;
using ::testing::HasSubstr;
using ::testing::Not;

// The shared state these tests read and write (extension_, folder_, messages_, shell_, Reports(),
// Params() and the custom-file helpers) comes from test::SpheroidOptionsTest; this subclass adds
// no members of its own.
class frmSpheroidOptionsExtTest : public test::SpheroidOptionsTest {};

TEST_F(frmSpheroidOptionsExtTest, LayoutAnchorsAndTexts) {
  frmSpheroidOptionsExt dialog;
  EXPECT_EQ(dialog.windowTitle(), " Advanced Geometry Parameters:");
  EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
  // The window ends just below the bottom row of buttons.
  EXPECT_EQ(dialog.height(), test::TwipsRect(4680, 5010, 1035, 360).bottom() + 1);
  // Each row gives a control's name and its rectangle in twips (left, top, width, height);
  // test::TwipsRect converts it so it can be compared with the widget's pixel geometry.
  struct Control {
    const char* name;
    int left, top, width, height;
  } controls[] = {{"imgCentric", 60, 60, 5775, 1020},   {"optGraphic", 300, 420, 4800, 255},
                  {"optCentric", 300, 720, 4800, 255},  {"cmdHelp", 5355, 120, 375, 375},
                  {"lblCurrent", 180, 1230, 5535, 255}, {"txtMajor", 2970, 1575, 1995, 315},
                  {"txtMinor", 2970, 1935, 1995, 315},  {"cbxESRIPlanets", 180, 3240, 4560, 315},
                  {"cbxOrvik", 180, 4530, 4560, 315},   {"cmdLoadOrvik", 4860, 4515, 855, 345},
                  {"cmdOK", 4680, 5010, 1035, 360}};
  for (const Control& c : controls) {
    SCOPED_TRACE(c.name);
    QWidget* widget = Child<QWidget>(dialog, c.name);
    // An ASSERT inside the loop ends the whole test, so a control missing from the dialog stops
    // here instead of being dereferenced as null.
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), test::TwipsRect(c.left, c.top, c.width, c.height));
  }
  EXPECT_EQ(Text(dialog, "lblCentricVsGraphic"), "Planetocentric vs. Planetographic");
  EXPECT_EQ(Child<QRadioButton>(dialog, "optGraphic")->text(),
            "Data are in Planeto [Geo] Graphic Coordinates");
  EXPECT_EQ(Child<QRadioButton>(dialog, "optCentric")->text(),
            "Data are in Planeto [Geo] Centric Coordinates");
  EXPECT_EQ(Child<QPushButton>(dialog, "cmdHelp")->toolTip(), "Help");
  EXPECT_EQ(Text(dialog, "lblMajor"), "Semi-Major (Equatorial) Radius =");
  EXPECT_EQ(Text(dialog, "lblMinor"), "Semi-Minor (Polar) Radius =");
  EXPECT_EQ(Text(dialog, "lblM1"), "Meters");
  EXPECT_EQ(Text(dialog, "lblESRIPlanetary"), "ESRI Planetary Spheroids:");
  EXPECT_EQ(Text(dialog, "lblESRIEarth"), "ESRI Earth Spheroids (Common):");
  EXPECT_EQ(Text(dialog, "lblOrvik"), "Custom Spheroids [from spheroids.dat:]");
  EXPECT_EQ(Text(dialog, "cmdManual"), "Manual");
  EXPECT_EQ(Text(dialog, "cmdCancel"), "Cancel");
  EXPECT_TRUE(Child<QPushButton>(dialog, "cmdOK")->isDefault());
  // The anchor set of the dialog holds 28 entries; anchoring a control, or dropping one, changes
  // this count.
  EXPECT_EQ(dialog.Anchors().Count(), 28);

  // Wider and taller: lists and boxes stretch, Load buttons and the bottom row follow the
  // right (and bottom) edge, the top frame grows in height only.
  QWidget* list = Child<QWidget>(dialog, "cbxESRIEarth");
  QWidget* load = Child<QWidget>(dialog, "cmdLoadESRIEarth");
  QWidget* ok = Child<QWidget>(dialog, "cmdOK");
  QWidget* frame = Child<QWidget>(dialog, "imgCentric");
  // The baselines are read after show(), so each comparison below measures only the effect of the
  // one resize by 100 pixels wide and 40 tall.
  dialog.show();
  const QRect list0 = list->geometry(), load0 = load->geometry(), ok0 = ok->geometry(),
              frame0 = frame->geometry();
  dialog.resize(dialog.width() + 100, dialog.height() + 40);
  // Worked through: cbxESRIEarth keeps its left edge and grows 100 pixels wider, cmdLoadESRIEarth
  // slides 100 right, cmdOK moves by (100, 40), and imgCentric only gains 40 in height.
  EXPECT_EQ(list->geometry(), list0.adjusted(0, 0, 100, 0));
  EXPECT_EQ(load->geometry(), load0.translated(100, 0));
  EXPECT_EQ(ok->geometry(), ok0.translated(100, 40));
  EXPECT_EQ(frame->geometry(), frame0.adjusted(0, 0, 0, 40));
  // Neither building the dialog nor resizing it should have raised an error report.
  EXPECT_TRUE(Reports().empty());
}

TEST_F(frmSpheroidOptionsExtTest, HandOverShowsTheInitialSpheroidAndSortedLists) {
  // Clearing the flag first shows that the hand-over itself marks the extension as cancelled,
  // which stays so until OK succeeds.
  extension_->SetCurrentSpheroidCanceled(false);
  frmSpheroidOptionsExt dialog;
  dialog.SetArcApplication(Params());
  EXPECT_EQ(Text(dialog, "lblCurrent"), "Current Spheroid = WGS 1984");
  EXPECT_EQ(Text(dialog, "txtMajor"), "6378137");
  EXPECT_EQ(Text(dialog, "txtMinor"), "6356752.31424518");
  EXPECT_EQ(Text(dialog, "cmdLoadCurrent"), "Load 'WGS 1984' Parameters");
  EXPECT_TRUE(Child<QRadioButton>(dialog, "optGraphic")->isChecked());
  EXPECT_FALSE(Child<QRadioButton>(dialog, "optCentric")->isChecked());
  EXPECT_TRUE(Child<QPushButton>(dialog, "cmdOK")->isEnabled());
  EXPECT_TRUE(extension_->CurrentSpheroidCanceled());
  // Edit tracking is on once the hand-over has filled the boxes, yet the working name is still the
  // handed-over one, so the dialog's own filling of the boxes did not count as typing.
  EXPECT_TRUE(dialog.EditTracking());
  EXPECT_EQ(dialog.WorkingName(), "WGS 1984");

  // Byte order: upper case before lower case; the repeated name keeps its number.
  auto* custom = Child<QComboBox>(dialog, "cbxOrvik");
  EXPECT_EQ(Entries(*custom),
            (std::vector<std::string>{"Earth fine", "Moon", "Moon (2)", "Zeta", "alpha"}));
  EXPECT_TRUE(custom->isEnabled());
  EXPECT_EQ(custom->currentIndex(), 0);
  // The catalogue is read again from the same folder, so the two ESRI lists are checked against
  // its sorted keys rather than against a fixed list; more than 50 planetary entries shows the
  // list was not left short.
  const auto catalog = Orvik_Functions::GetSpheroids(folder_.Path());
  ASSERT_NE(catalog, nullptr);
  auto* planets = Child<QComboBox>(dialog, "cbxESRIPlanets");
  auto* earth = Child<QComboBox>(dialog, "cbxESRIEarth");
  EXPECT_EQ(Entries(*planets), Sorted(catalog->planetaryKeys));
  EXPECT_EQ(Entries(*earth), Sorted(catalog->earthKeys));
  EXPECT_GT(planets->count(), 50);
  EXPECT_EQ(planets->currentIndex(), 0);
  EXPECT_EQ(earth->currentIndex(), 0);
  EXPECT_TRUE(Reports().empty());

  // The screenshot is only a visual record; no assertion rests on it.
  dialog.show();
  test::SaveScreenshot(dialog, "spheroid_options_ext.png");
}

// The lists sort by character codes, not by the locale's collation: upper case before lower
// case, and a letter outside ASCII (UTF-8 lead byte C3) after every ASCII letter, "\xC3\x89"
// (capital E acute) before "\xC3\xA9" (small e acute).
TEST_F(frmSpheroidOptionsExtTest, CustomListSortsAccentedNamesAfterAsciiByCharacterCodes) {
  // Each line holds a name, the semi-major axis, the semi-minor axis and a fourth text field; the
  // lines are written out of order, so the order the list shows comes from its sort alone.
  WriteCustomFile(
      "\xC3\xA9toile,1000,900,a\n"
      "zebra,1000,900,b\n"
      "Zoo,1000,900,c\n"
      "\xC3\x89toile,1000,900,d\n"
      "apple,1000,900,e\n");
  frmSpheroidOptionsExt dialog;
  dialog.SetArcApplication(Params());
  EXPECT_EQ(Entries(*Child<QComboBox>(dialog, "cbxOrvik")),
            (std::vector<std::string>{"Zoo", "apple", "zebra", "\xC3\x89toile", "\xC3\xA9toile"}));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(frmSpheroidOptionsExtTest, EachLoadButtonTakesTheShownEntry) {
  const auto catalog = Orvik_Functions::GetSpheroids(folder_.Path());
  ASSERT_NE(catalog, nullptr);
  frmSpheroidOptionsExt dialog;
  // The starting name "Start" is in none of the lists, so before each Load click the working name
  // differs from the picked key.
  dialog.SetArcApplication(Params("Start", 10, 9));
  struct Case {
    const char* list;
    const char* button;
    const platform::KeyedCollection<Orvik_Functions::SpheroidRecord>* catalogue;
    int index;
  } cases[] = {{"cbxESRIPlanets", "cmdLoadESRIPlanetary", &catalog->planetary, 3},
               {"cbxESRIEarth", "cmdLoadESRIEarth", &catalog->earth, 7},
               {"cbxOrvik", "cmdLoadOrvik", &*catalog->custom, 0},
               {"cbxOrvik", "cmdLoadOrvik", &*catalog->custom, 2}};
  for (const Case& c : cases) {
    auto* list = Child<QComboBox>(dialog, c.list);
    list->setCurrentIndex(c.index);
    const std::string key = list->currentText().toStdString();
    SCOPED_TRACE(key);
    // The record is looked up by the text the list shows, so the repeated custom name is found
    // under its numbered key "Moon (2)".
    const auto& record = c.catalogue->Item(key);
    // Picking changes nothing until the Load button.
    EXPECT_NE(dialog.WorkingName(), key);
    Child<QPushButton>(dialog, c.button)->click();
    EXPECT_EQ(Text(dialog, "lblCurrent"), "Current Spheroid = " + key);
    EXPECT_EQ(dialog.WorkingName(), key);
    EXPECT_EQ(dialog.WorkingMajorAxis(), record.semiMajorAxis);
    EXPECT_EQ(dialog.WorkingMinorAxis(), record.semiMinorAxis);
    EXPECT_EQ(Text(dialog, "txtMajor"), SpheroidAxisText(record.semiMajorAxis));
    EXPECT_EQ(Text(dialog, "txtMinor"), SpheroidAxisText(record.semiMinorAxis));
  }
  // The last load was "Moon (2)", its name as the list shows it.
  Child<QPushButton>(dialog, "cmdOK")->click();
  // The planetographic button is still checked from the hand-over, so the extension is told the
  // data are not geocentric.
  EXPECT_FALSE(extension_->CurrentSpheroidCanceled());
  EXPECT_EQ(extension_->CurrentSpheroidName(), "Moon (2)");
  EXPECT_EQ(extension_->CurrentSpheroidMajorAxis(), 1738100.0);
  EXPECT_EQ(extension_->CurrentSpheroidMinorAxis(), 1736000.0);
  EXPECT_FALSE(extension_->CurrentSpheroidGeocentric());
  EXPECT_TRUE(Reports().empty());
}

TEST_F(frmSpheroidOptionsExtTest, AxisTextRule) {
  // The cases pin the format: whole values print with no point, 6356752.314245179 shows as
  // 6356752.31424518, 0.1234567890123456 stops after 13 decimals, and 4e-14 prints as 0.
  const struct {
    double axis;
    const char* text;
  } cases[] = {{6378137.0, "6378137"},
               {6356752.314245179, "6356752.31424518"},
               {0.0, "0"},
               {1000.5, "1000.5"},
               {0.00000000000004, "0"},
               {0.1234567890123456, "0.1234567890123"},
               {100.0, "100"}};
  // Streaming the input axis means a failing case names the value that went wrong.
  for (const auto& c : cases) EXPECT_EQ(SpheroidAxisText(c.axis), c.text) << c.axis;
}

TEST_F(frmSpheroidOptionsExtTest, TypingMakesACustomSpheroidAndLoadCurrentRestores) {
  frmSpheroidOptionsExt dialog;
  dialog.SetArcApplication(Params());
  auto* major = Child<QLineEdit>(dialog, "txtMajor");
  auto* minor = Child<QLineEdit>(dialog, "txtMinor");
  // Type adds the key at the end of the existing text, so "6378137" becomes "63781371" and the
  // spheroid turns custom.
  test::SpheroidOptionsTest::Type(*major, "1");
  EXPECT_EQ(major->text(), "63781371");
  EXPECT_EQ(Text(dialog, "lblCurrent"), "Current Spheroid = <-- CUSTOM -->");
  Child<QPushButton>(dialog, "cmdOK")->click();
  EXPECT_EQ(extension_->CurrentSpheroidName(), "Custom Spheroid");
  EXPECT_EQ(extension_->CurrentSpheroidMajorAxis(), 63781371.0);
  // The untouched minor axis reaches the extension at full precision, 6356752.314245179, not the
  // 15-digit text the box shows, so only an edited box is read back from its text.
  EXPECT_EQ(extension_->CurrentSpheroidMinorAxis(), 6356752.314245179);

  // Emptying a box disables OK; any two axes above 0 enable it (OK itself checks their order).
  minor->clear();
  // kNoAxis is the working value for an empty box, and it keeps OK disabled.
  EXPECT_EQ(dialog.WorkingMinorAxis(), kNoAxis);
  EXPECT_FALSE(Child<QPushButton>(dialog, "cmdOK")->isEnabled());
  // Here 70000000.5 is larger than the major axis 63781371, yet OK is enabled, because the order
  // of the axes is judged only when OK is clicked.
  minor->setText("70000000.5");
  EXPECT_TRUE(Child<QPushButton>(dialog, "cmdOK")->isEnabled());
  EXPECT_EQ(dialog.WorkingMinorAxis(), 70000000.5);
  // Pasted text that is no number counts as no axis.
  minor->setText("12,5");
  EXPECT_FALSE(Child<QPushButton>(dialog, "cmdOK")->isEnabled());

  // Load Current restores the handed-over name and both full-precision axes, and enables OK again.
  Child<QPushButton>(dialog, "cmdLoadCurrent")->click();
  EXPECT_EQ(Text(dialog, "lblCurrent"), "Current Spheroid = WGS 1984");
  EXPECT_EQ(dialog.WorkingName(), "WGS 1984");
  EXPECT_EQ(dialog.WorkingMajorAxis(), 6378137.0);
  EXPECT_EQ(dialog.WorkingMinorAxis(), 6356752.314245179);
  EXPECT_EQ(major->text(), "6378137");
  EXPECT_TRUE(Child<QPushButton>(dialog, "cmdOK")->isEnabled());
  EXPECT_TRUE(Reports().empty());
}

// OK refuses axes that make no spheroid with a message naming the box, which takes the focus;
// the dialog stays open and the extension keeps its spheroid. Both dialogs share this OK.
TEST_F(frmSpheroidOptionsExtTest, OkRefusesASpheroidThatCannotExist) {
  const struct {
    const char *major, *minor;
    const char* box;
    std::string message;
  } cases[] = {
      {"6378137", "6400000", "txtMinor",
       "The Semi-Minor (Polar) Radius is not valid...\r\nThe semi-minor axis (6400000) is larger "
       "than the semi-major axis (6378137)"},
      {"5", "3376200", "txtMinor",
       "The Semi-Minor (Polar) Radius is not valid...\r\nThe semi-minor axis (3376200) is larger "
       "than the semi-major axis (5)"},
  };
  // The extension starts from its own spheroid, Kept with axes 7 and 6, so each refusal can be
  // seen to leave it untouched.
  extension_->SetCurrentSpheroidName("Kept");
  extension_->SetCurrentSpheroidMajorAxis(7);
  extension_->SetCurrentSpheroidMinorAxis(6);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    frmSpheroidOptionsExt dialog;
    dialog.SetArcApplication(Params());
    // The dialog is shown so that focusWidget() reflects where a refusal really moves the focus.
    dialog.show();
    Child<QLineEdit>(dialog, "txtMajor")->setText(QString::fromLatin1(c.major));
    Child<QLineEdit>(dialog, "txtMinor")->setText(QString::fromLatin1(c.minor));
    // The message count is taken before the click, so exactly one new message must come from this
    // click alone.
    const std::size_t shown = messages_->Messages().size();
    Child<QPushButton>(dialog, "cmdOK")->click();
    ASSERT_EQ(messages_->Messages().size(), shown + 1);
    EXPECT_EQ(messages_->Messages().back().title, "Invalid Spheroid Parameter:");
    EXPECT_EQ(messages_->Messages().back().text, c.message);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.focusWidget(), Child<QWidget>(dialog, c.box));
    EXPECT_TRUE(extension_->CurrentSpheroidCanceled());
    EXPECT_EQ(extension_->CurrentSpheroidName(), "Kept");
    EXPECT_EQ(extension_->CurrentSpheroidMinorAxis(), 6.0);
    EXPECT_EQ(Text(dialog, "txtMinor"), c.minor);  // what the user typed stays
  }
  // A sphere is a spheroid: equal axes pass.
  frmSpheroidOptionsExt dialog;
  dialog.SetArcApplication(Params());
  Child<QLineEdit>(dialog, "txtMinor")->setText("6378137");
  Child<QPushButton>(dialog, "cmdOK")->click();
  EXPECT_FALSE(extension_->CurrentSpheroidCanceled());
  EXPECT_EQ(extension_->CurrentSpheroidMinorAxis(), 6378137.0);
  EXPECT_TRUE(Reports().empty());
}

// The custom list's label names the file the list comes from, shortened to fit its label
// when the path is long; the whole path is in the tooltip.
TEST_F(frmSpheroidOptionsExtTest, TheCustomListNamesTheFilesRealPath) {
  frmSpheroidOptionsExt dialog;
  dialog.SetArcApplication(Params());
  auto* label = Child<QLabel>(dialog, "lblOrvik");
  // folder_ joined with "spheroids.dat" gives the full path, which the tooltip always carries
  // whatever the label shows.
  const std::string path = folder_ / "spheroids.dat";
  EXPECT_EQ(label->toolTip().toStdString(), path);
  const QFontMetrics metrics(label->font());
  const std::string full = "Custom Spheroids [from " + path + ":]";
  // The full text is expected only when it fits the label's width, because a long temporary folder
  // makes the label shorten it.
  if (metrics.horizontalAdvance(QString::fromStdString(full)) <= label->width()) {
    EXPECT_EQ(Text(dialog, "lblOrvik"), full);
  }

  // A long folder: the label keeps its head and the file's name, and fits.
  const std::string deep = folder_ / (std::string(120, 'd') + "/" + std::string(60, 'e'));
  std::filesystem::create_directories(deep);
  // The next dialog looks for spheroids.dat in this new folder, as its tooltip below shows.
  extension_->SetLibraryFolder(deep);
  frmSpheroidOptionsExt again;
  again.SetArcApplication(Params());
  auto* deepLabel = Child<QLabel>(again, "lblOrvik");
  const std::string text = deepLabel->text().toStdString();
  EXPECT_THAT(text, ::testing::StartsWith("Custom Spheroids [from /"));
  EXPECT_THAT(text, ::testing::EndsWith("/spheroids.dat:]"));
  // The font metrics come from the first dialog's label; both labels are measured with them.
  EXPECT_LE(metrics.horizontalAdvance(deepLabel->text()), deepLabel->width());
  EXPECT_EQ(deepLabel->toolTip().toStdString(), deep + "/spheroids.dat");
}

// Lines of the custom file whose axes make no spheroid are left out of the list and named in one
// message when the dialog is handed over; the dialog opens with the sound lines.
TEST_F(frmSpheroidOptionsExtTest, CustomLinesLeftOutAreNamedInAMessage) {
  WriteCustomFile(
      "Good,3396190,3376200,Mars\r\n"
      "Tall,5,3376200,bad\r\n"
      "Fat,6378137,6400000,bad\r\n");
  frmSpheroidOptionsExt dialog;
  dialog.SetArcApplication(Params());
  EXPECT_EQ(Entries(*Child<QComboBox>(dialog, "cbxOrvik")), std::vector<std::string>{"Good"});
  // Exactly one message is expected, however many lines are left out.
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].title, "Custom Spheroids Left Out:");
  EXPECT_EQ(messages_->Messages()[0].text,
            "These lines of " + (folder_ / "spheroids.dat") +
                " were left out of the custom spheroids: their axes make no spheroid.\r\n"
                "line 2 (Tall): The semi-minor axis (3376200) is larger than the semi-major axis "
                "(5)\r\n"
                "line 3 (Fat): The semi-minor axis (6400000) is larger than the semi-major axis "
                "(6378137)");
  EXPECT_TRUE(Reports().empty());

  // Many such lines: the first ten are named, the rest counted.
  std::string many;
  for (int i = 0; i < 13; ++i) many += "Fat" + std::to_string(i) + ",1,2,x\n";
  WriteCustomFile(many);
  frmSpheroidOptionsExt again;
  again.SetArcApplication(Params());
  // The first dialog's message is still recorded, so the new one is at index 1.
  ASSERT_EQ(messages_->Messages().size(), 2u);
  EXPECT_THAT(messages_->Messages()[1].text, HasSubstr("line 10 (Fat9)"));
  EXPECT_THAT(messages_->Messages()[1].text, Not(HasSubstr("line 11")));
  EXPECT_THAT(messages_->Messages()[1].text, ::testing::EndsWith("\r\n... and 3 more."));
}

TEST_F(frmSpheroidOptionsExtTest, KeyFilterRefusesSignsLettersAndASecondPoint) {
  frmSpheroidOptionsExt dialog;
  dialog.SetArcApplication(Params("Start", 12, 11));
  auto* major = Child<QLineEdit>(dialog, "txtMajor");
  auto* minor = Child<QLineEdit>(dialog, "txtMinor");
  // Each key is typed into both boxes; all are refused, so the text stays "12" and "11" and
  // nothing turns the spheroid custom.
  for (const char* key : {"-", "+", "a", "e", " ", "/"}) {
    test::SpheroidOptionsTest::Type(*major, QString::fromLatin1(key));
    test::SpheroidOptionsTest::Type(*minor, QString::fromLatin1(key));
  }
  EXPECT_EQ(major->text(), "12");
  EXPECT_EQ(minor->text(), "11");
  EXPECT_EQ(dialog.WorkingName(), "Start");  // nothing typed: still the initial spheroid
  // The first point is accepted, the second is refused because the text already has one, so ".",
  // "5", "." gives "12.5".
  test::SpheroidOptionsTest::Type(*major, ".");
  test::SpheroidOptionsTest::Type(*major, "5");
  test::SpheroidOptionsTest::Type(*major, ".");
  EXPECT_EQ(major->text(), "12.5");
  EXPECT_EQ(dialog.WorkingMajorAxis(), 12.5);
  EXPECT_EQ(dialog.WorkingName(), "Custom Spheroid");
  // Calling the key handler directly shows how a key is refused: it sets the key code it is given
  // to 0.
  std::int16_t minus = 45;
  dialog.txtMinor_KeyPress(minus);
  EXPECT_EQ(minus, 0);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(frmSpheroidOptionsExtTest, ZeroAxesKeepOkDisabledUntilALoad) {
  frmSpheroidOptionsExt dialog;
  // With both axes at 0 the boxes show "0" and OK stays disabled; typing 5 into one box is not
  // enough, since both axes must be above 0.
  dialog.SetArcApplication(Params("Nothing", 0, 0));
  EXPECT_EQ(Text(dialog, "txtMajor"), "0");
  EXPECT_EQ(Text(dialog, "txtMinor"), "0");
  EXPECT_FALSE(Child<QPushButton>(dialog, "cmdOK")->isEnabled());
  Child<QLineEdit>(dialog, "txtMajor")->setText("5");
  EXPECT_FALSE(Child<QPushButton>(dialog, "cmdOK")->isEnabled());
  // Loading the first Earth entry gives two positive axes, which enables OK.
  Child<QPushButton>(dialog, "cmdLoadESRIEarth")->click();
  EXPECT_TRUE(Child<QPushButton>(dialog, "cmdOK")->isEnabled());
}

TEST_F(frmSpheroidOptionsExtTest, CancelAndCloseBoxLeaveTheExtensionsSpheroid) {
  extension_->SetCurrentSpheroidName("Kept");
  extension_->SetCurrentSpheroidMajorAxis(7);
  extension_->SetCurrentSpheroidMinorAxis(6);
  // The same checks run once for the Cancel button and once for closing the window.
  for (bool viaCancel : {true, false}) {
    SCOPED_TRACE(viaCancel);
    // The flag is cleared each round, so the true value at the end comes from this round's dialog.
    extension_->SetCurrentSpheroidCanceled(false);
    frmSpheroidOptionsExt dialog;
    dialog.SetArcApplication(Params());
    // A planetary spheroid is loaded first, so there is a working spheroid that differs from the
    // extension's and has to be thrown away.
    Child<QPushButton>(dialog, "cmdLoadESRIPlanetary")->click();
    dialog.show();
    if (viaCancel)
      Child<QPushButton>(dialog, "cmdCancel")->click();
    else
      dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(extension_->CurrentSpheroidCanceled());
    EXPECT_EQ(extension_->CurrentSpheroidName(), "Kept");
    EXPECT_EQ(extension_->CurrentSpheroidMajorAxis(), 7.0);
    EXPECT_EQ(extension_->CurrentSpheroidMinorAxis(), 6.0);
  }
}

TEST_F(frmSpheroidOptionsExtTest, PlanetocentricIsChosenAnewAtEveryOpening) {
  {
    frmSpheroidOptionsExt dialog;
    dialog.SetArcApplication(Params());
    // Checking the planetocentric button unchecks the planetographic one, and OK passes the choice
    // on as geocentric.
    Child<QRadioButton>(dialog, "optCentric")->setChecked(true);
    EXPECT_FALSE(Child<QRadioButton>(dialog, "optGraphic")->isChecked());
    Child<QPushButton>(dialog, "cmdOK")->click();
    EXPECT_TRUE(extension_->CurrentSpheroidGeocentric());
  }
  // A new dialog starts planetographic again even though the extension now holds geocentric, so
  // the choice is not carried into the next opening.
  frmSpheroidOptionsExt dialog;
  dialog.SetArcApplication(Params());
  EXPECT_TRUE(Child<QRadioButton>(dialog, "optGraphic")->isChecked());
  Child<QPushButton>(dialog, "cmdOK")->click();
  EXPECT_FALSE(extension_->CurrentSpheroidGeocentric());
}

TEST_F(frmSpheroidOptionsExtTest, MissingFileGreysTheCustomListAndItsLoadReports) {
  RemoveCustomFile();
  frmSpheroidOptionsExt dialog;
  dialog.SetArcApplication(Params());
  auto* custom = Child<QComboBox>(dialog, "cbxOrvik");
  // With no file the list holds a single placeholder entry, is disabled, and its base colour is
  // set to the button colour.
  EXPECT_EQ(Entries(*custom), std::vector<std::string>{"<-- Missing 'spheroids.dat' file -->"});
  EXPECT_FALSE(custom->isEnabled());
  EXPECT_EQ(custom->palette().color(QPalette::Base),
            QGuiApplication::palette().color(QPalette::Button));
  auto* load = Child<QPushButton>(dialog, "cmdLoadOrvik");
  // The Load button stays enabled; clicking it files one error report and leaves the working
  // spheroid and the boxes as they were handed over.
  EXPECT_TRUE(load->isEnabled());
  ASSERT_TRUE(Reports().empty());
  load->click();
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_THAT(Reports()[0], HasSubstr("cmdLoadOrvik_Click frmSpheroidOptionsExt"));
  EXPECT_EQ(dialog.WorkingName(), "WGS 1984");
  EXPECT_EQ(Text(dialog, "lblCurrent"), "Current Spheroid = WGS 1984");
  EXPECT_EQ(Text(dialog, "txtMinor"), "6356752.31424518");
  // The file appearing later fills the list at the next opening.
  WriteCustomFile(test::kCustomFile);
  frmSpheroidOptionsExt again;
  again.SetArcApplication(Params());
  EXPECT_TRUE(Child<QComboBox>(again, "cbxOrvik")->isEnabled());
  EXPECT_EQ(Child<QComboBox>(again, "cbxOrvik")->palette().color(QPalette::Base),
            QGuiApplication::palette().color(QPalette::Base));
}

// Mended: an axis that is not a finite number (or a missing extension) is reported, not shown
// as garbage or crashed on; the caller still finds the dialog counting as cancelled.
TEST_F(frmSpheroidOptionsExtTest, BadHandOverIsReportedNotCrashed) {
  extension_->SetCurrentSpheroidCanceled(true);
  frmSpheroidOptionsExt dialog;
  // A NaN major axis gives exactly one report, and the extension still counts the dialog as
  // cancelled.
  dialog.SetArcApplication(Params("Bad", std::numeric_limits<double>::quiet_NaN(), 5));
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_THAT(Reports()[0], HasSubstr("ArcApplication frmSpheroidOptionsExt"));
  EXPECT_TRUE(extension_->CurrentSpheroidCanceled());
  frmSpheroidOptionsExt orphan;
  SpheroidDialogParams params = Params();
  // Without an extension, the hand-over and the OK click add two more reports, and the last of
  // them comes from cmdOK_Click.
  params.extension.reset();
  orphan.SetArcApplication(params);
  orphan.cmdOK_Click();
  EXPECT_EQ(Reports().size(), 3u);
  EXPECT_THAT(Reports()[2], HasSubstr("cmdOK_Click frmSpheroidOptionsExt"));
}

TEST_F(frmSpheroidOptionsExtTest, ManualOpensTheLibrarysManual) {
  frmSpheroidOptionsExt dialog;
  dialog.SetArcApplication(Params());
  Child<QPushButton>(dialog, "cmdManual")->click();
  // With no manual in the library folder, nothing is sent to the shell and the user gets one
  // "Missing File:" message.
  EXPECT_TRUE(shell_->Requests().empty());
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].title, "Missing File:");
  // Once a file with a PDF header exists, the same click asks the shell to open it by its bare
  // name, with the library folder as the working folder.
  std::ofstream(folder_ / "Quillon_Manual.pdf") << "%PDF";
  Child<QPushButton>(dialog, "cmdManual")->click();
  ASSERT_EQ(shell_->Requests().size(), 1u);
  EXPECT_EQ(shell_->Requests()[0].path, "Quillon_Manual.pdf");
  EXPECT_EQ(shell_->Requests()[0].workingFolder, folder_.Path());
}

TEST_F(frmSpheroidOptionsExtTest, HelpShowsTheTextInAModalReport) {
  frmSpheroidOptionsExt dialog;
  dialog.SetArcApplication(Params());
  std::string shownRtf;
  QString shownCaption;
  // The click blocks until the modal report closes, so this zero-delay timer runs inside the
  // report's event loop, records its text and caption, and closes it so the click can return.
  QTimer::singleShot(0, [&] {
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* viewer = dynamic_cast<frmReport_modal*>(window);
          viewer != nullptr && viewer->isVisible()) {
        shownRtf = viewer->ReportRtf();
        shownCaption = viewer->windowTitle();
        viewer->close();
      }
  });
  Child<QPushButton>(dialog, "cmdHelp")->click();
  EXPECT_EQ(shownCaption, "Planetocentric vs. Planetographic:");
  EXPECT_EQ(shownRtf, SpheroidCentricHelpRtf());
  const std::string& help = shownRtf;
  // The help text is pinned by its 14 line breaks, one known phrase, and its last 11 characters,
  // which close the RTF group.
  EXPECT_EQ(std::count(help.begin(), help.end(), '\n'), 14);
  EXPECT_THAT(help, HasSubstr("define \"Latitude\" as"));
  EXPECT_EQ(help.substr(help.size() - 11), "\\par }\r\n \r\n");
  // Opening Help leaves the working spheroid as it was handed over.
  EXPECT_EQ(dialog.WorkingName(), "WGS 1984");
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
}  // namespace quillon
