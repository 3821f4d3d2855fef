/*
 * Tests of the About dialog that CreateAboutBox builds on a started application with recording
 * shell and message services. The tests cover its RTF description, its layout in twips and how its
 * anchors follow a resize, link colours on mouse moves, links and the manual opened through the
 * shell, the system information program started from registry values, GetKeyValue's rules, and
 * closing. Each test starts from a cleared Registry with the classes registered and the
 * application started. TearDown shuts the application down and clears the registry again, so no
 * values carry over between tests. Mouse events are built by hand and delivered with sendEvent.
 */
#include "quillon/about/frmAbout.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QPushButton>
#include <QTextEdit>
#include <filesystem>
#include <fstream>

#include "platform/framework/Application.h"
#include "platform/framework/Registry.h"
#include "platform/framework/ShellService.h"
#include "platform/ui/Twips.h"
#include "quillon/extension/clsExtension.h"
#include "quillon/startup/RegisterClasses.h"
#include "support/QtTestApplication.h"
#include "support/RecordingServices.h"

namespace quillon {
namespace {

// The input devices the synthetic events use are made before main, and so before the shared
// application of any test: at exit they are then destroyed after it (Qt keeps its device
// registry in a static too, and an application destroyed after it crashes).
const bool inputDevicesFirst = [] {
  // Asking for the primary devices creates them, and this runs during static initialisation,
  // before main.
  QPointingDevice::primaryPointingDevice();
  QInputDevice::primaryKeyboard();
  return true;
}();

class frmAboutTest : public test::RecordingServicesTest {
 protected:
  // The application is made once for the suite and checked again in each SetUp, after the base
  // fixture's SetUp has run.
  static void SetUpTestSuite() { test::EnsureQtApplication(); }
  void SetUp() override {
    RecordingServicesTest::SetUp();
    test::EnsureQtApplication();
    // The recording shell must be put into the services before they are copied into the
    // application below; otherwise the dialog would see the previous shell.
    shell_ = std::make_shared<platform::RecordingShellService>();
    Services().Shell = shell_;
    // The registry is cleared and then the classes are registered, so Startup finds exactly the
    // extension classes it is given.
    platform::Registry::Instance().Clear();
    RegisterClasses();
    application_ = std::make_shared<platform::Application>();
    application_->Services() = Services();
    application_->Startup(ExtensionProgIds(), {});
  }
  void TearDown() override {
    // The application is shut down before the registry is cleared, while its classes are still
    // registered.
    application_->Shutdown();
    platform::Registry::Instance().Clear();
    RecordingServicesTest::TearDown();
  }
  void SetLibraryFolder(const std::string& folder) {
    // This points the application's extension at the folder where the dialog looks for the manual.
    FindQuillonExtension(*application_)->SetLibraryFolder(folder);
  }
  template <class T>
  T* Find(QWidget& box, const char* name) {
    // A missing control is reported by name; the caller still gets the null.
    T* found = box.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // Only a release is sent, and LinksAndManualOpenThroughTheShell shows that a release alone is
  // enough to open a link.
  static void Click(QWidget* widget) {
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2),
                        widget->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
  }
  static void MoveOver(QWidget* widget) {
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
  }
  // Link colouring is read from the palette's WindowText colour.
  static QColor TextColour(QLabel* label) { return label->palette().color(QPalette::WindowText); }

  std::shared_ptr<platform::RecordingShellService> shell_;
  std::shared_ptr<platform::Application> application_;
};

TEST_F(frmAboutTest, DescriptionEndsWithTheSaveCount) {
  struct Case {
    std::int32_t count;
    const char* lastLine;
  } cases[] = {
      {0, "This ArcMap document has been saved 0 times...\\par\r\n}"},
      {1, "This ArcMap document has been saved 1 times...\\par\r\n}"},
      {12345, "This ArcMap document has been saved 12345 times...\\par\r\n}"},
  };
  for (const Case& c : cases) {
    // The count goes into the last line as it is: 0 and 1 also read "times".
    const std::string rtf = AboutDescriptionRtf(c.count);
    EXPECT_TRUE(rtf.ends_with(c.lastLine)) << rtf;
  }
  const std::string rtf = AboutDescriptionRtf(3);
  EXPECT_TRUE(
      rtf.starts_with("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{"
                      "\\f0\\fswiss\\fprq2\\fcharset0 Arial;}}\r\n"));
  // Twelve pieces, each ended by CRLF, then the closing brace.
  std::size_t lines = 0;
  // Each search resumes two characters past the last CRLF, so every pair is counted once; twelve
  // pairs are expected.
  for (std::size_t at = rtf.find("\r\n"); at != std::string::npos; at = rtf.find("\r\n", at + 2))
    ++lines;
  EXPECT_EQ(lines, 12u);
  EXPECT_NE(rtf.find("\\r\\n---------------------------------------------------\\par"), 0u);
  // The separator is exactly 51 dashes: one run is found, and no run of 52 exists.
  EXPECT_NE(rtf.find(std::string(51, '-') + "\\par\r\n"), std::string::npos);
  EXPECT_EQ(rtf.find(std::string(52, '-')), std::string::npos);
  // The two spaces after the full stop are part of the expected text.
  EXPECT_NE(rtf.find("graphics.  All tools"), std::string::npos);
}

TEST_F(frmAboutTest, LoadedBoxShowsVersionCaptionAndDescription) {
  // Here the save count is 7, and it shows up in the description checked below.
  auto box = CreateAboutBox(application_, 7);
  EXPECT_EQ(box->windowTitle(), " About Quillon Tools:");
  EXPECT_EQ(Find<QLabel>(*box, "lblVersion")->text(), "Version 2.1.85");
  EXPECT_TRUE(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  const QString text = Find<QTextEdit>(*box, "rtfAbout")->toPlainText();
  EXPECT_TRUE(text.startsWith("About Quillon Tools\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("This ArcMap document has been saved 7 times..."))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromUtf8("Vincenty\u2019s equations")));
  // A loaded dialog gives the product link a custom bitmap cursor and reports no error.
  EXPECT_EQ(Find<QLabel>(*box, "lblProductLink")->cursor().shape(), Qt::BitmapCursor);
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(Find<QPushButton>(*box, "cmdSysInfo")->text(), "&System Info...");
}

TEST_F(frmAboutTest, WithoutExtensionLoadStopsAfterTheVersion) {
  // With no save count the load reports one error from its Form_Load and stops after the version:
  // the description stays empty and the link cursor is never set.
  auto box = CreateAboutBox(application_, std::nullopt);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_NE(Reports()[0].find("Form_Load frmAbout"), std::string::npos) << Reports()[0];
  EXPECT_EQ(Find<QLabel>(*box, "lblVersion")->text(), "Version 2.1.85");
  EXPECT_TRUE(Find<QTextEdit>(*box, "rtfAbout")->toPlainText().isEmpty());
  EXPECT_NE(Find<QLabel>(*box, "lblProductLink")->cursor().shape(), Qt::BitmapCursor);
}

TEST_F(frmAboutTest, ControlsAtTheirPlacesInTwips) {
  auto box = CreateAboutBox(application_, 0);
  struct Case {
    const char* name;
    int left, top, width, height;
  } cases[] = {
      {"imgSaguaro", 465, 0, 5940, 1605},       {"rtfAbout", 105, 1575, 6900, 2370},
      {"imgBottomInset", 75, 3990, 5415, 1365}, {"cmdOK", 5655, 4065, 1245, 345},
      {"cmdSysInfo", 5670, 4515, 1245, 345},    {"cmdManual", 5670, 4965, 1245, 345},
      {"imgCornerBars", 6870, 5205, 225, 225},
  };
  // 7095 by 5430 twips is 473 by 362 pixels.
  EXPECT_EQ(box->size(), QSize(platform::TwipsToPixels(7095), platform::TwipsToPixels(5430)));
  for (const Case& c : cases) {
    // For example, rtfAbout at 105, 1575, 6900 and 2370 twips lands at 7, 105, 460 and 158 pixels.
    QWidget* control = Find<QWidget>(*box, c.name);
    EXPECT_EQ(control->geometry(),
              QRect(platform::TwipsToPixels(c.left), platform::TwipsToPixels(c.top),
                    platform::TwipsToPixels(c.width), platform::TwipsToPixels(c.height)))
        << c.name;
  }
  // Labels start at their places (their width follows the text).
  EXPECT_EQ(Find<QLabel>(*box, "lblAuthorLink")->pos(), QPoint(96, 328));
}

// Regression: at the size in twips the contact line ran past the inset picture under the
// buttons, and the button captions filled the buttons edge to edge.
TEST_F(frmAboutTest, EveryTextFitsAtItsSize) {
  auto box = CreateAboutBox(application_, 0);
  // Showing the dialog and processing events lets the layout and size hints settle before they are
  // measured.
  box->show();
  QCoreApplication::processEvents();
  const QRect inset = Find<QWidget>(*box, "imgBottomInset")->geometry();
  for (const char* name :
       {"lblVersion", "lblProductTitle", "lblProductLink", "lblContactUs", "lblAuthorLink"}) {
    QLabel* label = Find<QLabel>(*box, name);
    // A label at least as wide as its hint shows all of its text, and each label lies inside the
    // inset picture.
    EXPECT_GE(label->width(), label->sizeHint().width()) << name;
    EXPECT_TRUE(inset.contains(label->geometry())) << name;
  }
  for (const char* name : {"cmdOK", "cmdSysInfo", "cmdManual"}) {
    QPushButton* button = Find<QPushButton>(*box, name);
    // The '&' only marks a mnemonic and is not drawn, so it is left out of the measured width; 2
    // pixels are allowed on each side.
    const QString caption = button->text().remove('&');
    EXPECT_LE(button->fontMetrics().horizontalAdvance(caption) + 2 * 2, button->width()) << name;
    EXPECT_FALSE(button->geometry().intersects(inset)) << name;
  }
}

TEST_F(frmAboutTest, ControlsFollowAResize) {
  auto box = CreateAboutBox(application_, 0);
  EXPECT_EQ(box->Anchors().Count(), 12);
  box->show();
  const QSize before = box->size();
  // The dialog is made 100 pixels wider and 50 taller.
  box->resize(before + QSize(100, 50));
  QCoreApplication::processEvents();
  // Buttons and corner keep their distance from the right and bottom edges.
  EXPECT_EQ(Find<QWidget>(*box, "cmdOK")->geometry(), QRect(377 + 100, 271 + 50, 83, 23));
  EXPECT_EQ(Find<QWidget>(*box, "imgCornerBars")->geometry(), QRect(458 + 100, 347 + 50, 15, 15));
  // The description stretches; the labels keep their left and move down.
  EXPECT_EQ(Find<QWidget>(*box, "rtfAbout")->geometry(), QRect(7, 105, 460 + 100, 158 + 50));
  EXPECT_EQ(Find<QWidget>(*box, "lblVersion")->pos(), QPoint(25, 280 + 50));
  // The banner keeps its centre at the same fraction of the width: (31 + 198) / 473 of 573,
  // less half its width, is 79.4.
  EXPECT_EQ(Find<QWidget>(*box, "imgSaguaro")->geometry(), QRect(79, 0, 396, 107));
}

TEST_F(frmAboutTest, LinksAndManualOpenThroughTheShell) {
  auto box = CreateAboutBox(application_, 0);
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "quillon_about_manual";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / kManualFileName) << "%PDF-1.4\n";
  SetLibraryFolder(folder.string());

  // The product link opens its web page with no working folder, the author link opens a "mailto:"
  // address, and the manual opens by file name with the library folder as its working folder.
  Click(Find<QLabel>(*box, "lblProductLink"));
  Click(Find<QLabel>(*box, "lblAuthorLink"));
  Find<QPushButton>(*box, "cmdManual")->click();
  ASSERT_EQ(shell_->Requests().size(), 3u);
  EXPECT_EQ(shell_->Requests()[0].path, kProductWebPage);
  EXPECT_EQ(shell_->Requests()[0].workingFolder, "");
  EXPECT_EQ(shell_->Requests()[1].path, std::string("mailto:") + kAuthorMail);
  EXPECT_EQ(shell_->Requests()[2].path, kManualFileName);
  EXPECT_EQ(shell_->Requests()[2].workingFolder, folder.string());
  EXPECT_TRUE(messages_->Messages().empty());

  // A missing manual is told, and nothing is opened.
  SetLibraryFolder((folder / "nowhere").string());
  Find<QPushButton>(*box, "cmdManual")->click();
  // The request count stays at 3: a missing manual never reaches the shell.
  EXPECT_EQ(shell_->Requests().size(), 3u);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_NE(messages_->Messages()[0].text.find("Unable to find the following file:"),
            std::string::npos);
  std::filesystem::remove_all(folder);
}

TEST_F(frmAboutTest, MouseMovesColourTheLinks) {
  auto box = CreateAboutBox(application_, 0);
  QLabel* product = Find<QLabel>(*box, "lblProductLink");
  QLabel* author = Find<QLabel>(*box, "lblAuthorLink");
  // At rest the product link is blue and the author link is dark green, and a link under the mouse
  // turns red.
  const QColor blue(0, 0, 255), red(255, 0, 0), green(0, 64, 0);
  MoveOver(product);
  EXPECT_EQ(TextColour(product), red);
  EXPECT_EQ(TextColour(author), green);
  // Moving over the description leaves both colours as they are; only the links, the inset and the
  // bare form change them.
  MoveOver(Find<QWidget>(*box, "rtfAbout"));  // no change
  EXPECT_EQ(TextColour(product), red);
  MoveOver(author);
  EXPECT_EQ(TextColour(product), blue);
  EXPECT_EQ(TextColour(author), red);
  MoveOver(Find<QWidget>(*box, "imgBottomInset"));
  EXPECT_EQ(TextColour(author), green);
  MoveOver(product);
  QMouseEvent background(QEvent::MouseMove, QPointF(3, 200), box->mapToGlobal(QPointF(3, 200)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  // The point must have no child under it, so that the move reaches the form's background and
  // resets the product link.
  ASSERT_EQ(box->childAt(3, 200), nullptr);
  QCoreApplication::sendEvent(box.get(), &background);
  EXPECT_EQ(TextColour(product), blue);
}

TEST_F(frmAboutTest, SystemInformationFromTheRegistryStore) {
  // This holds a reference to the shell's list, so it shows every program started later.
  const std::vector<std::string>& started = shell_->Programs();
  auto box = CreateAboutBox(application_, 0);
  auto& registry = platform::Registry::Instance();

  // With an empty store, nothing is started and the message has an empty title.
  box->StartSysInfo();  // nothing in the store
  EXPECT_TRUE(started.empty());
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text, "System Information Is Unavailable At This Time");
  EXPECT_EQ(messages_->Messages()[0].title, "");

  // Only the location: the program must be in that folder.
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "quillon_msinfo";
  std::filesystem::create_directories(folder);
  // With only the location value set, the program must exist in that folder: while it is missing,
  // a second message is shown; once the file exists, it starts by its full path.
  registry.SetValue(platform::RegistryRoot::LocalMachine, kMsInfoLocationKey, "MSINFO",
                    folder.string());
  box->StartSysInfo();
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(messages_->Messages().size(), 2u);
  std::ofstream(folder / "MSINFO32.EXE") << "x";
  box->StartSysInfo();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], (folder / "MSINFO32.EXE").string());

  // PATH is started as it is, without a test that it exists; a failed start shows the message.
  registry.SetValue(platform::RegistryRoot::LocalMachine, kMsInfoKey, "PATH", "/no/such/msinfo");
  box->StartSysInfo();
  ASSERT_EQ(started.size(), 2u);
  EXPECT_EQ(started[1], "/no/such/msinfo");
  EXPECT_EQ(messages_->Messages().size(), 2u);
  shell_->SetStartAnswer(false);
  // When the shell reports that the start failed, a third message is shown.
  box->StartSysInfo();
  EXPECT_EQ(messages_->Messages().size(), 3u);
  std::filesystem::remove_all(folder);
}

TEST_F(frmAboutTest, GetKeyValueCutsOneTrailingNulAndRefusesOversizedData) {
  auto& registry = platform::Registry::Instance();
  const auto root = platform::RegistryRoot::LocalMachine;
  // One trailing NUL is cut; 1024 bytes are accepted and 1025 refused; a number comes back as
  // decimal text.
  registry.SetValue(root, "K", "withNul", std::string("abc\0", 4));
  registry.SetValue(root, "K", "plain", std::string("abc"));
  registry.SetValue(root, "K", "long", std::string(1025, 'x'));
  registry.SetValue(root, "K", "fits", std::string(1024, 'x'));
  registry.SetValue(root, "K", "empty", std::string());
  registry.SetValue(root, "K", "number", std::int32_t{255});
  struct Case {
    const char* value;
    bool ok;
    std::string text;
  } cases[] = {
      {"withNul", true, "abc"}, {"plain", true, "abc"},
      {"long", false, ""},      {"fits", true, std::string(1024, 'x')},
      {"number", true, "255"},  {"missing", false, ""},
  };
  for (const Case& c : cases) {
    // Each failing case expects "", so the previous text is cleared on a refusal as well as on a
    // miss.
    std::string text = "previous";
    EXPECT_EQ(frmAbout::GetKeyValue(root, "K", c.value, text), c.ok) << c.value;
    EXPECT_EQ(text, c.text) << c.value;
  }
  std::string text = "previous";
  // A missing key fails without a report, while an empty value fails with exactly one report.
  EXPECT_FALSE(frmAbout::GetKeyValue(root, "NoSuchKey", "plain", text));
  EXPECT_TRUE(Reports().empty());
  EXPECT_FALSE(frmAbout::GetKeyValue(root, "K", "empty", text));
  EXPECT_EQ(Reports().size(), 1u);
}

TEST_F(frmAboutTest, EscAndCloseClose) {
  auto box = CreateAboutBox(application_, 0);
  box->show();
  // OK hides the dialog with a Rejected result, and Escape also closes it.
  Find<QPushButton>(*box, "cmdOK")->click();
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(box->result(), QDialog::Rejected);
  box->show();
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(box.get(), &esc);
  EXPECT_FALSE(box->isVisible());
}

TEST_F(frmAboutTest, Screenshot) {
  // The shown dialog, with a save count of 42, is grabbed into a PNG in the folder set at build
  // time; a size over 1000 bytes checks that an image with content was written.
  auto box = CreateAboutBox(application_, 42);
  box->show();
  QCoreApplication::processEvents();
  const QString folder = QStringLiteral(QUILLON_SCREENSHOT_DIR);
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString file = folder + "/about.png";
  ASSERT_TRUE(box->grab().save(file));
  EXPECT_GT(QFileInfo(file).size(), 1000);
}

}  // namespace
}  // namespace quillon
