// The planetary conversion's spheroid dialog: no planetocentric area, its own layout and module
// name, and an OK that leaves CurrentSpheroidGeocentric alone.
#include "quillon/calc_geometry_ui/frmSpheroidOptions.h"

#include <gmock/gmock.h>

#include <QRadioButton>

#include "SpheroidOptionsTestSupport.h"

namespace quillon {
namespace {

using test::Child;
using test::Entries;
using ::testing::HasSubstr;

// Adds nothing to test::SpheroidOptionsTest. The extension_, Params, Text, Type, Reports and
// RemoveCustomFile used below all come from that base.
class frmSpheroidOptionsTest : public test::SpheroidOptionsTest {};

TEST_F(frmSpheroidOptionsTest, LayoutWithoutTheTopArea) {
  frmSpheroidOptions dialog;
  EXPECT_EQ(dialog.windowTitle(), " Spheroid Parameters:");
  EXPECT_EQ(dialog.objectName(), "frmSpheroidOptions");
  EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
  // The planetocentric picture, its label, both option buttons and the help button must not exist
  // under these names. Streaming the name makes a failure say which one is still there.
  for (const char* absent :
       {"imgCentric", "lblCentricVsGraphic", "optGraphic", "optCentric", "cmdHelp"})
    EXPECT_EQ(dialog.findChild<QWidget*>(QString::fromLatin1(absent)), nullptr) << absent;
  // Counting every radio button, named or not, catches option buttons that survive under another
  // name.
  EXPECT_EQ(dialog.findChildren<QRadioButton*>().size(), 0);
  // Each entry gives a control's expected position and size in twips. test::TwipsRect converts
  // them to the rectangle that geometry() must return.
  struct Control {
    const char* name;
    int left, top, width, height;
  } controls[] = {{"imgBackCurrent", 60, 60, 5775, 1200},   {"lblCurrent", 180, 150, 5535, 255},
                  {"txtMajor", 2970, 495, 1995, 315},       {"lblM2", 5040, 885, 675, 255},
                  {"cmdLoadCurrent", 180, 1440, 5535, 375}, {"cbxESRIEarth", 180, 2805, 4560, 315},
                  {"cmdManual", 2460, 3930, 1035, 360},     {"cmdOK", 4680, 3930, 1035, 360}};
  for (const Control& c : controls) {
    SCOPED_TRACE(c.name);
    QWidget* widget = Child<QWidget>(dialog, c.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), test::TwipsRect(c.left, c.top, c.width, c.height));
  }
  // QRect::bottom() is top + height - 1, so the dialog is exactly as tall as the bottom edge of
  // cmdOK.
  EXPECT_EQ(dialog.height(), test::TwipsRect(4680, 3930, 1035, 360).bottom() + 1);
  EXPECT_EQ(dialog.Anchors().Count(), 23);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(frmSpheroidOptionsTest, OkLeavesGeocentricAsItWas) {
  // The test runs once with each value of the flag. The flag must come back from OK exactly as it
  // was set beforehand.
  for (bool geocentric : {true, false}) {
    SCOPED_TRACE(geocentric);
    extension_->SetCurrentSpheroidGeocentric(geocentric);
    frmSpheroidOptions dialog;
    dialog.SetArcApplication(Params("Mars 2000", 3396190, 3376200));
    EXPECT_EQ(Text(dialog, "lblCurrent"), "Current Spheroid = Mars 2000");
    EXPECT_EQ(Text(dialog, "cmdLoadCurrent"), "Load 'Mars 2000' Parameters");
    // The extension reads as cancelled before OK is pressed. Only cmdOK clears that state.
    EXPECT_TRUE(extension_->CurrentSpheroidCanceled());
    auto* custom = Child<QComboBox>(dialog, "cbxOrvik");
    // Index 4 is the entry named "alpha". After loading it, the major axis still shows the Mars
    // value, and OK stores the name "alpha" with both Mars axes.
    custom->setCurrentIndex(4);  // "alpha"
    Child<QPushButton>(dialog, "cmdLoadOrvik")->click();
    EXPECT_EQ(Text(dialog, "txtMajor"), "3396190");
    Child<QPushButton>(dialog, "cmdOK")->click();
    EXPECT_FALSE(extension_->CurrentSpheroidCanceled());
    EXPECT_EQ(extension_->CurrentSpheroidName(), "alpha");
    EXPECT_EQ(extension_->CurrentSpheroidMajorAxis(), 3396190.0);
    EXPECT_EQ(extension_->CurrentSpheroidMinorAxis(), 3376200.0);
    EXPECT_EQ(extension_->CurrentSpheroidGeocentric(), geocentric);
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(frmSpheroidOptionsTest, TypingAndTheKeyFilterAsInTheAdvancedDialog) {
  frmSpheroidOptions dialog;
  dialog.SetArcApplication(Params());
  auto* minor = Child<QLineEdit>(dialog, "txtMinor");
  // Neither "-" nor "." changes the text. The field keeps the default minor axis as shown,
  // 6356752.31424518.
  Type(*minor, "-");
  Type(*minor, ".");
  EXPECT_EQ(minor->text(), "6356752.31424518");
  // Appending "7" gives 6356752.314245187. Any edit turns the current label into the custom
  // marker, and the working minor axis becomes exactly the typed value.
  Type(*minor, "7");
  EXPECT_EQ(Text(dialog, "lblCurrent"), "Current Spheroid = <-- CUSTOM -->");
  EXPECT_EQ(dialog.WorkingMinorAxis(), 6356752.314245187);
  EXPECT_EQ(dialog.WorkingMajorAxis(), 6378137.0);
  // Cancel leaves the extension cancelled with an empty name.
  Child<QPushButton>(dialog, "cmdCancel")->click();
  EXPECT_TRUE(extension_->CurrentSpheroidCanceled());
  EXPECT_EQ(extension_->CurrentSpheroidName(), "");
}

TEST_F(frmSpheroidOptionsTest, FailuresNameThisModule) {
  // Without the custom file the combo box is disabled. Clicking its load button still runs the
  // handler, which raises exactly one report naming the handler and this module, and leaves the
  // working name at the default from Params.
  RemoveCustomFile();
  frmSpheroidOptions dialog;
  dialog.SetArcApplication(Params());
  EXPECT_FALSE(Child<QComboBox>(dialog, "cbxOrvik")->isEnabled());
  Child<QPushButton>(dialog, "cmdLoadOrvik")->click();
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_THAT(Reports()[0], HasSubstr("cmdLoadOrvik_Click frmSpheroidOptions "));
  EXPECT_EQ(dialog.WorkingName(), "WGS 1984");
}

TEST_F(frmSpheroidOptionsTest, Screenshot) {
  frmSpheroidOptions dialog;
  dialog.SetArcApplication(Params("Moon (2)", 1738100, 1736000));
  // The dialog is shown so that the screenshot has something rendered to capture.
  dialog.show();
  test::SaveScreenshot(dialog, "spheroid_options.png");
}

}  // namespace
}  // namespace quillon
