// The main window over an Application: documents opened and saved through the application
// with messages on failure, layers whose data has gone, the extension's bars and commands
// (failures in the error dialog), the edit-session switch, the status bar, the lock while a
// job runs, a changed document never dropped without asking, file dialogs starting in the
// document's folder, navigation (Pan at start, the layer menu's Zoom To Layer and Remove, the
// extent kept in the document, the scale in the status bar), layers' colours kept as data is
// added (map, swatches, saved document), and screenshots of the demo document and of the
// public counties layer with its swatch and attribute table.
#include "platform/desktop/MainWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QProgressDialog>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QToolBar>

#include <filesystem>
#include <fstream>

#include "platform/core/ClassRegistry.h"
#include "platform/desktop/DesktopTestSupport.h"
#include "platform/document/MapDocumentFile.h"
#include "platform/framework/Interfaces.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/spatialref/SpatialReference.h"

namespace {

using platform::MainWindow;

class MainWindowTest : public ::testing::Test, quillon::test::QtReady {
 protected:
  void SetUp() override {
    messages_ = std::make_shared<platform::ScriptedMessageBox>();
    application_ = std::make_shared<platform::Application>();
    application_->Services().MessageBox = messages_;
    application_->Services().ErrorDialogs = [d = errors_] { return d; };
  }

  std::unique_ptr<MainWindow> NewWindow() {
    auto window = std::make_unique<MainWindow>(application_);
    window->resize(1000, 700);
    return window;
  }

  static QAction* ActionNamed(const QWidget& window, const QString& text) {
    for (QAction* action : window.findChildren<QAction*>())
      if (action->text() == text) return action;
    return nullptr;
  }

  std::shared_ptr<platform::ScriptedMessageBox> messages_;
  std::shared_ptr<platform::RecordingErrorDialog> errors_ =
      std::make_shared<platform::RecordingErrorDialog>();
  std::shared_ptr<platform::Application> application_;
  quillon::test::TempFolder folder_;
};

TEST_F(MainWindowTest, ADocumentThatCannotBeOpenedGivesAMessageAndKeepsTheOpenOne) {
  std::ofstream(folder_ / "broken.qmap") << "{ this is not JSON";
  std::ofstream(folder_ / "foreign.qmap") << R"({"format": "something else", "version": 1})";
  auto window = NewWindow();
  application_->Document()->FocusMap()->SetName("Mine");
  window->Toc()->Rebuild();
  const auto document = application_->Document();
  for (const std::string name : {"missing.qmap", "broken.qmap", "foreign.qmap"}) {
    SCOPED_TRACE(name);
    const std::string path = folder_ / name;
    messages_ = std::make_shared<platform::ScriptedMessageBox>();
    application_->Services().MessageBox = messages_;
    EXPECT_FALSE(window->OpenDocumentFile(path));
    ASSERT_EQ(messages_->Messages().size(), 1u);
    EXPECT_NE(messages_->Messages()[0].text.find(path), std::string::npos)
        << messages_->Messages()[0].text;
    EXPECT_EQ(messages_->Messages()[0].icon, platform::MessageBoxIcon::Critical);
    EXPECT_EQ(application_->Document(), document);
    EXPECT_EQ(window->View()->Document(), document);
    EXPECT_EQ(window->Toc()->topLevelItem(0)->text(0), "Mine");
  }
}

TEST_F(MainWindowTest, SavesAndOpensThroughTheApplication) {
  auto window = NewWindow();
  application_->Document()->FocusMap()->SetName("Saved map");
  const std::string path = folder_ / "saved.qmap";
  ASSERT_TRUE(window->SaveDocumentFile(path));
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_TRUE(window->windowTitle().startsWith("saved.qmap"));

  window->NewDocument();
  EXPECT_EQ(window->Toc()->topLevelItem(0)->text(0), "Layers");
  ASSERT_TRUE(window->OpenDocumentFile(path));
  EXPECT_EQ(window->Toc()->topLevelItem(0)->text(0), "Saved map");
  EXPECT_EQ(window->View()->Document(), application_->Document());

  EXPECT_FALSE(window->SaveDocumentFile(folder_ / "no/such/folder/x.qmap"));
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_NE(messages_->Messages()[0].text.find("could not be saved"), std::string::npos);
  EXPECT_TRUE(messages_->Messages()[0].text.find("x.qmap") != std::string::npos);
}

TEST_F(MainWindowTest, ADatasetPathThatNoLongerExistsShowsTheLayerAsInvalid) {
  const std::string path = folder_ / "data.qmap";
  {
    quillon::test::DesktopData data;
    platform::SaveMapDocument(*data.document, path);
    for (const char* ext : {".shp", ".shx", ".dbf", ".prj", ".cpg"})
      std::filesystem::remove(data.folder / (std::string("squares") + ext));
    auto window = NewWindow();
    ASSERT_TRUE(window->OpenDocumentFile(path));
    QTreeWidgetItem* map = window->Toc()->topLevelItem(0);
    EXPECT_EQ(map->child(2)->text(0), "Squares (data source not found)");
    EXPECT_EQ(map->child(0)->text(0), "Spots");
    window->show();
    window->View()->ZoomToFullExtent();
    ASSERT_TRUE(window->View()->FinishRendering());
    EXPECT_FALSE(window->grab().isNull());
    EXPECT_EQ(window->View()->FeaturesDrawn(), 2 + 1);
    window->View()->SelectFeatures(platform::Envelope(-180, -90, 180, 90), false);
    EXPECT_TRUE(messages_->Messages().empty());

    // Adding data that is not there is refused with a message.
    EXPECT_FALSE(
        window->AddData({data.folder.Path(), platform::WorkspaceType::Shapefile, "squares"}));
    EXPECT_EQ(messages_->Messages().size(), 1u);
    EXPECT_TRUE(window->AddData({data.folder.Path(), platform::WorkspaceType::Shapefile, "spots"}));
    EXPECT_EQ(application_->Document()->FocusMap()->LayerCount(), 4);
    EXPECT_EQ(window->Toc()->topLevelItem(0)->child(0)->text(0), "spots");
  }
}

TEST_F(MainWindowTest, StatusBarFollowsTheApplication) {
  auto window = NewWindow();
  window->show();
  platform::StatusBar& bar = application_->StatusBar();
  bar.SetMessage(0, "Ready to go");
  EXPECT_EQ(window->StatusMessage(), "Ready to go");
  bar.ShowProgressBar("Converting features", 0, 10, 2, true);
  bar.StepProgressBar();
  bar.StepProgressBar();
  EXPECT_TRUE(window->ProgressBar()->isVisible());
  EXPECT_EQ(window->ProgressBar()->value(), 4);
  EXPECT_EQ(window->ProgressBar()->maximum(), 10);
  EXPECT_EQ(window->StatusMessage(), "Converting features");
  bar.HideProgressBar();
  EXPECT_FALSE(window->ProgressBar()->isVisible());
  EXPECT_EQ(window->StatusMessage(), "Ready to go");
}

// While a large layer is read and drawn the status bar says that the map is being drawn, and
// the note goes when the image is shown; it comes again when a zoom starts another drawing.
TEST_F(MainWindowTest, TheStatusBarSaysWhileTheMapIsBeingDrawn) {
  quillon::test::WriteManySquares(folder_.Path(), "many", 20000);
  auto window = NewWindow();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  ASSERT_TRUE(window->View()->FinishRendering());
  EXPECT_EQ(window->DrawingText(), "");
  ASSERT_TRUE(window->AddData({folder_.Path(), platform::WorkspaceType::Shapefile, "many"}));
  for (const char* step : {"the layer added", "a zoom"}) {
    SCOPED_TRACE(step);
    window->View()->repaint();  // the paint that starts reading or drawing
    EXPECT_EQ(window->DrawingText(), MainWindow::kDrawingText);
    EXPECT_TRUE(window->View()->Rendering());
    ASSERT_TRUE(window->View()->FinishRendering());
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->View()->Rendering());
    EXPECT_EQ(window->DrawingText(), "");
    QTest::keyClick(window->View(), Qt::Key_Plus);
  }
}

TEST_F(MainWindowTest, NothingChangesWhileAJobRuns) {
  auto window = NewWindow();
  application_->SetCommandsEnabled(false);
  EXPECT_FALSE(window->View()->Interactive());
  EXPECT_FALSE(window->Toc()->isEnabled());
  EXPECT_FALSE(window->menuBar()->actions().front()->isEnabled());
  EXPECT_FALSE(window->OpenDocumentFile(folder_ / "any.qmap"));
  EXPECT_TRUE(messages_->Messages().empty());
  // The job's loop runs on the window's thread: the window does not close under it.
  window->show();
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  application_->SetCommandsEnabled(true);
  EXPECT_TRUE(window->View()->Interactive());
  EXPECT_TRUE(window->Toc()->isEnabled());
  EXPECT_TRUE(window->menuBar()->actions().front()->isEnabled());
}

// A small extension: a root-level menu (a command, a group separator and a submenu holding a
// failing command) and a toolbar.
struct Clicks {
  static inline int good = 0;
};

class GoodCommand : public platform::Command {
 public:
  bool Enabled() override { return true; }
  bool Checked() override { return false; }
  std::string Name() override { return "Good"; }
  std::string Caption() override { return "Good Command"; }
  std::string Tooltip() override { return "Does good"; }
  std::string Message() override { return ""; }
  std::string HelpFile() override { return ""; }
  std::int32_t HelpContextID() override { return 0; }
  std::int32_t BitmapId() override { return 7; }
  std::string Category() override { return "Test"; }
  void OnCreate(std::shared_ptr<platform::Application>) override {}
  void OnClick() override { ++Clicks::good; }
};

class FailingCommand : public GoodCommand {
 public:
  std::string Caption() override { return "Failing Command"; }
  bool Enabled() override { throw platform::Error(platform::ErrorNumber::Automation, "no state"); }
  void OnClick() override {
    platform::Raise(platform::ErrorNumber::InvalidArgument, "The input was refused");
  }
};

class TestBar : public platform::MenuDef, public platform::RootLevelMenu {
 public:
  explicit TestBar(std::vector<platform::ItemDef> items, std::string caption)
      : items_(std::move(items)), caption_(std::move(caption)) {}
  std::int32_t ItemCount() override { return static_cast<std::int32_t>(items_.size()); }
  void GetItemInfo(std::int32_t pos, platform::ItemDef& item) override {
    item = items_.at(static_cast<std::size_t>(pos));
  }
  std::string Name() override { return caption_; }
  std::string Caption() override { return caption_; }

 private:
  std::vector<platform::ItemDef> items_;
  std::string caption_;
};

class TestSubMenu : public platform::MenuDef {
 public:
  std::int32_t ItemCount() override { return 1; }
  void GetItemInfo(std::int32_t, platform::ItemDef& item) override {
    item = {"DesktopTest.Failing", false, 0};
  }
  std::string Name() override { return "More"; }
  std::string Caption() override { return "More"; }
};

class TestToolBar : public platform::ToolBarDef {
 public:
  std::int32_t ItemCount() override { return 1; }
  void GetItemInfo(std::int32_t, platform::ItemDef& item) override {
    item = {"DesktopTest.Good", false, 0};
  }
  std::string Name() override { return "Test Tools"; }
  std::string Caption() override { return "Test Tools"; }
};

class TestExtension : public platform::Extension {
 public:
  std::string Name() override { return "Test"; }
  void Startup(std::shared_ptr<platform::Application>) override {}
  void Shutdown() override {}
};

TEST_F(MainWindowTest, BuildsTheExtensionBarsAndRunsTheirCommands) {
  auto& registry = platform::ClassRegistry::Instance();
  registry.Register("DesktopTest.Extension", [] { return std::make_shared<TestExtension>(); });
  registry.Register("DesktopTest.Good", [] { return std::make_shared<GoodCommand>(); });
  registry.Register("DesktopTest.Failing", [] { return std::make_shared<FailingCommand>(); });
  registry.Register("DesktopTest.SubMenu", [] { return std::make_shared<TestSubMenu>(); });
  registry.Register("DesktopTest.ToolBar", [] { return std::make_shared<TestToolBar>(); });
  registry.Register("DesktopTest.Menu", [] {
    return std::make_shared<TestBar>(
        std::vector<platform::ItemDef>{{"DesktopTest.Good", false, 0},
                                       {"DesktopTest.SubMenu", true, 0},
                                       {"DesktopTest.Unregistered", false, 0}},
        "Test Menu");
  });
  application_->Startup({"DesktopTest.Extension"}, {"DesktopTest.ToolBar", "DesktopTest.Menu"});
  auto window = NewWindow();
  std::vector<int> bitmapsAsked;
  window->SetBitmapProvider([&](int id) {
    bitmapsAsked.push_back(id);
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    return pixmap;
  });

  QMenu* menu = nullptr;
  for (QAction* action : window->menuBar()->actions())
    if (action->text() == "Test Menu") menu = action->menu();
  ASSERT_NE(menu, nullptr);
  const QList<QAction*> items = menu->actions();
  ASSERT_EQ(items.size(), 3);  // the command, the group's separator, the submenu
  EXPECT_EQ(items[0]->text(), "Good Command");
  EXPECT_TRUE(items[1]->isSeparator());
  ASSERT_NE(items[2]->menu(), nullptr);
  EXPECT_EQ(items[2]->text(), "More");
  EXPECT_EQ(items[2]->menu()->actions().front()->text(), "Failing Command");
  EXPECT_FALSE(items[2]->menu()->actions().front()->isEnabled());  // Enabled raised: disabled

  QToolBar* toolbar = nullptr;
  for (QToolBar* bar : window->findChildren<QToolBar*>())
    if (bar->windowTitle() == "Test Tools") toolbar = bar;
  ASSERT_NE(toolbar, nullptr);
  ASSERT_EQ(toolbar->actions().size(), 1);
  EXPECT_FALSE(toolbar->actions().front()->icon().isNull());
  EXPECT_NE(std::find(bitmapsAsked.begin(), bitmapsAsked.end(), 7), bitmapsAsked.end());

  const int before = Clicks::good;
  window->CommandAction("DesktopTest.Good")->trigger();
  EXPECT_EQ(Clicks::good, before + 1);
  window->CommandAction("desktoptest.failing")->setEnabled(true);
  window->CommandAction("desktoptest.failing")->trigger();
  ASSERT_EQ(errors_->Shown().size(), 1u);
  EXPECT_NE(errors_->Shown()[0].find("The input was refused"), std::string::npos);
  EXPECT_NE(errors_->Shown()[0].find("Failing Command"), std::string::npos);

  // While a job runs commands do not run.
  application_->SetCommandsEnabled(false);
  window->ExecuteCommand(application_->CommandBars().front()->Items.front().Command);
  EXPECT_EQ(Clicks::good, before + 1);
  application_->SetCommandsEnabled(true);

  // The edit-session switch drives the application's editor.
  QAction* editing = ActionNamed(*window, "Editing");
  ASSERT_NE(editing, nullptr);
  editing->trigger();
  EXPECT_EQ(application_->Editor().EditState(), platform::EditState::Editing);
  editing->trigger();
  EXPECT_EQ(application_->Editor().EditState(), platform::EditState::NotEditing);
  window.reset();
  application_->Shutdown();
}

#if defined(QUILLON_DEMO_DOCUMENT) && defined(QUILLON_SCREENSHOT_DIR)
TEST_F(MainWindowTest, ScreenshotOfTheDemoDocument) {
  auto window = NewWindow();
  window->resize(1200, 800);
  window->show();
  ASSERT_TRUE(window->OpenDocumentFile(QUILLON_DEMO_DOCUMENT))
      << messages_->Messages().front().text;
  window->View()->ZoomToFullExtent();
  ASSERT_TRUE(window->View()->FinishRendering());

  QTreeWidgetItem* earth = window->Toc()->topLevelItem(0);
  ASSERT_NE(earth, nullptr);
  EXPECT_EQ(earth->text(0), "Earth");
  for (QTreeWidgetItemIterator it(window->Toc()); *it; ++it)
    EXPECT_FALSE((*it)->text(0).contains("data source not found")) << (*it)->text(0).toStdString();

  const QImage image = window->grab().toImage();
  EXPECT_GT(window->View()->FeaturesDrawn(), 10);
  ASSERT_TRUE(QDir().mkpath(QUILLON_SCREENSHOT_DIR));
  const QString file = QString(QUILLON_SCREENSHOT_DIR) + "/main_window.png";
  ASSERT_TRUE(image.save(file));
  const QImage saved(file);
  ASSERT_EQ(saved.size(), image.size());
  QSet<QRgb> colours;
  for (int y = 0; y < saved.height(); y += 3)
    for (int x = 0; x < saved.width(); x += 3) colours.insert(saved.pixel(x, y));
  EXPECT_GT(colours.size(), 50);

  window->SetLayoutView(true);
  window->View()->ZoomToFullExtent();
  EXPECT_TRUE(
      window->grab().toImage().save(QString(QUILLON_SCREENSHOT_DIR) + "/main_window_layout.png"));
}
#endif

}  // namespace

namespace {

using platform::MessageBoxResult;

// What a changed document meets when it is about to be replaced or closed: each answer of the
// Save / Don't Save / Cancel box, for New, Open and closing the window.
TEST_F(MainWindowTest, AChangedDocumentIsNeverDroppedWithoutAsking) {
  const std::string other = folder_ / "other.qmap";
  {
    platform::MapDocument saved;
    saved.FocusMap()->SetName("Other");
    platform::SaveMapDocument(saved, other);
  }
  enum class Action { New, Open, Close };
  struct Case {
    const char* name;
    Action action;
    MessageBoxResult answer;
    bool saveFails;  // the document's file cannot be written
    bool replaced;   // the document was replaced (or the window closed)
    bool stillChanged;
  };
  const Case cases[] = {
      {"new, cancel", Action::New, MessageBoxResult::Cancel, false, false, true},
      {"new, don't save", Action::New, MessageBoxResult::No, false, true, true},
      {"new, save", Action::New, MessageBoxResult::Yes, false, true, false},
      {"open, cancel", Action::Open, MessageBoxResult::Cancel, false, false, true},
      {"open, save fails", Action::Open, MessageBoxResult::Yes, true, false, true},
      {"open, don't save", Action::Open, MessageBoxResult::No, false, true, true},
      {"close, cancel", Action::Close, MessageBoxResult::Cancel, false, false, true},
      {"close, save fails", Action::Close, MessageBoxResult::Yes, true, false, true},
      {"close, save", Action::Close, MessageBoxResult::Yes, false, true, false},
      {"close, don't save", Action::Close, MessageBoxResult::No, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto window = NewWindow();
    window->show();
    const std::string mine = folder_ / "mine.qmap";
    ASSERT_TRUE(window->SaveDocumentFile(mine));
    if (c.saveFails) application_->SetDocumentPath(folder_ / "no/such/folder/mine.qmap");
    const auto document = application_->Document();
    document->FocusMap()->SetName("Changed");
    document->SetChanged();
    messages_ = std::make_shared<platform::ScriptedMessageBox>();
    messages_->QueueAnswer(c.answer);
    application_->Services().MessageBox = messages_;

    // New through its key, as a user presses it; Exit from the menu (the offscreen platform
    // gives Quit no key).
    QApplication::setActiveWindow(window.get());
    bool done = false;
    switch (c.action) {
      case Action::New:
        QTest::keyClick(window.get(), Qt::Key_N, Qt::ControlModifier);
        done = application_->Document() != document;
        break;
      case Action::Open:
        done = window->OpenDocumentFile(other);
        break;
      case Action::Close:
        ActionNamed(*window, "E&xit")->trigger();
        done = !window->isVisible();
        break;
    }
    ASSERT_GE(messages_->Messages().size(), 1u);
    EXPECT_EQ(messages_->Messages()[0].buttons, platform::MessageBoxButtons::SaveDontSaveCancel);
    EXPECT_NE(messages_->Messages()[0].text.find("Save changes"), std::string::npos);
    EXPECT_EQ(done, c.replaced);
    EXPECT_EQ(document->IsChanged(), c.stillChanged);
    if (!c.replaced) {
      EXPECT_EQ(application_->Document(), document);
      EXPECT_TRUE(window->isVisible());
    }
    if (c.saveFails) {
      ASSERT_EQ(messages_->Messages().size(), 2u);  // the failure is told
      EXPECT_NE(messages_->Messages()[1].text.find("could not be saved"), std::string::npos);
    }
    if (c.answer == MessageBoxResult::Yes && !c.saveFails) {
      EXPECT_EQ(platform::LoadMapDocument(mine)->FocusMap()->Name(), "Changed");
    }
  }

  // An unchanged document goes without a question.
  auto window = NewWindow();
  messages_ = std::make_shared<platform::ScriptedMessageBox>();
  application_->Services().MessageBox = messages_;
  application_->Document()->SetChanged(false);
  EXPECT_TRUE(window->NewDocument());
  EXPECT_TRUE(messages_->Messages().empty());
}

// Save for a document never saved goes through Save As; a cancelled Save As keeps everything.
TEST_F(MainWindowTest, SavingAnUntitledDocumentAsksForAFileInTheHomeFolder) {
  auto window = NewWindow();
  window->show();
  std::vector<QString> folders;
  QString answer;
  window->SetFileChooser(
      [&](MainWindow::FileDialogKind, const QString&, const QString& folder, const QString&) {
        folders.push_back(folder);
        return answer;
      });
  application_->Document()->SetChanged();
  messages_->QueueAnswer(MessageBoxResult::Yes);
  EXPECT_FALSE(window->close());  // Save As cancelled
  EXPECT_TRUE(window->isVisible());
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders[0], QDir::homePath());

  answer = QString::fromStdString(folder_ / "named");
  messages_->QueueAnswer(MessageBoxResult::Yes);
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(std::filesystem::exists(folder_ / "named.qmap"));
  EXPECT_FALSE(application_->Document()->IsChanged());

  // Once saved, the dialogs start in the document's folder.
  answer.clear();
  ActionNamed(*window, "&Shapefile...")->trigger();
  ASSERT_EQ(folders.size(), 3u);
  EXPECT_EQ(folders[2], QString::fromStdString(folder_.Path()));
  EXPECT_EQ(window->DialogFolder(), QString::fromStdString(folder_.Path()));
}

}  // namespace

namespace {

QAction* MenuAction(QMenu& menu, const QString& text) {
  for (QAction* action : menu.actions())
    if (action->text() == text) return action;
  return nullptr;
}

// Pan is the tool at start: a left drag moves the map.
TEST_F(MainWindowTest, PanIsActiveAtStartAndTheLayerMenuZoomsAndRemoves) {
  quillon::test::DesktopData data;
  application_->Document()->FocusMap()->SetSpatialReference(
      platform::SpatialReference::FromEpsg(4326));
  auto window = NewWindow();
  window->show();
  EXPECT_EQ(window->View()->Tool(), platform::MapTool::Pan);
  ASSERT_TRUE(window->AddData({data.folder.Path(), platform::WorkspaceType::Shapefile, "squares"}));
  ASSERT_TRUE(window->AddData({data.folder.Path(), platform::WorkspaceType::Shapefile, "spots"}));
  platform::MapView* view = window->View();
  const double centre = view->Transform().CenterX();
  QTest::mousePress(view, Qt::LeftButton, {}, QPoint(200, 200));
  QTest::mouseMove(view, QPoint(230, 200));
  QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(230, 200));
  EXPECT_NEAR(view->Transform().CenterX(), centre - 30 / view->Transform().Scale(), 1e-9);

  // "+" and "-" zoom wherever the focus is: here in the table of contents.
  QApplication::setActiveWindow(window.get());
  window->Toc()->setFocus();
  const double scale = view->Transform().Scale();
  QTest::keyClick(window->Toc(), Qt::Key_Plus);
  EXPECT_NEAR(view->Transform().Scale(), scale * 1.5, 1e-9 * scale);
  QTest::keyClick(window->Toc(), Qt::Key_Minus);
  EXPECT_NEAR(view->Transform().Scale(), scale, 1e-9 * scale);

  // Zoom To Layer shows the spots (5..25 E at 25 N) with a margin.
  QTreeWidgetItem* map = window->Toc()->topLevelItem(0);
  QTreeWidgetItem* spots = map->child(0);
  ASSERT_EQ(spots->text(0), "spots");
  auto menu = window->Toc()->ContextMenuFor(spots);
  ASSERT_NE(menu, nullptr);
  MenuAction(*menu, "Zoom To Layer")->trigger();
  const platform::Envelope shown = application_->Document()->ActiveView().Extent();
  EXPECT_NEAR((shown.XMin() + shown.XMax()) / 2, 15, 1e-6);
  EXPECT_NEAR((shown.YMin() + shown.YMax()) / 2, 25, 1e-6);
  EXPECT_NEAR(shown.Width(), 20 * 1.1, 1e-6);

  // Remove takes the layer and its attribute table away and marks the document changed.
  application_->Document()->SetChanged(false);
  auto squares = std::dynamic_pointer_cast<platform::FeatureLayer>(
      application_->Document()->FocusMap()->Layer(1));
  window->OpenAttributeTable(squares->FeatureClass(), squares);
  ASSERT_EQ(window->TableWindows().size(), 1u);
  auto squaresMenu = window->Toc()->ContextMenuFor(map->child(1));
  MenuAction(*squaresMenu, "Remove")->trigger();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(application_->Document()->FocusMap()->LayerCount(), 1);
  EXPECT_TRUE(application_->Document()->IsChanged());
  EXPECT_TRUE(window->TableWindows().empty());
  EXPECT_EQ(window->Toc()->topLevelItem(0)->childCount(), 1);

  // Not while a job runs.
  application_->SetCommandsEnabled(false);
  auto locked = window->Toc()->ContextMenuFor(window->Toc()->topLevelItem(0)->child(0));
  EXPECT_FALSE(MenuAction(*locked, "Remove")->isEnabled());
  application_->SetCommandsEnabled(true);
}

// The status bar's scale: 1:n for projected maps, degrees per pixel for geographic ones.
TEST(MapScaleText, ShowsTheScaleInTheMapsTerms) {
  const auto utm = platform::SpatialReference::FromEpsg(32633);
  const auto feet = platform::SpatialReference::FromEpsg(2263);  // New York, US survey feet
  const auto wgs = platform::SpatialReference::FromEpsg(4326);
  struct Case {
    const platform::SpatialReference* system;
    double unitsPerPixel;
    const char* expected;
  };
  const Case cases[] = {
      {utm.get(), 1.0, "1:3,780"},  // a 96-dpi pixel is 0.26458 mm
      {utm.get(), 1000.0, "1:3,779,528"},
      {feet.get(), 1.0, "1:1,152"},
      {wgs.get(), 0.0125, "0.0125\u00b0 per pixel"},
      {nullptr, 2.5, "2.5 units per pixel"},
      {utm.get(), 0.0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::MapScaleText(c.system, c.unitsPerPixel, 96), QString::fromUtf8(c.expected))
        << c.expected;
}

// The extent the user was looking at comes back with the document.
// Add Data through the menu twice: the first layer keeps its colour, the second gets another;
// the map and the table of contents show each layer in its symbol's colour, and the symbols
// come back with the saved document.
TEST_F(MainWindowTest, AddedLayersKeepTheirColoursInTheMapTheTocAndTheDocument) {
  quillon::test::DesktopData data;
  auto window = NewWindow();
  window->show();
  std::vector<QString> answers = {QString::fromStdString(data.folder / "squares.shp"),
                                  QString::fromStdString(data.folder / "spots.shp")};
  window->SetFileChooser([&](MainWindow::FileDialogKind, const QString&, const QString&,
                             const QString&) {
    const QString answer = answers.front();
    answers.erase(answers.begin());
    return answer;
  });
  QAction* addShapefile = ActionNamed(*window, "&Shapefile...");
  ASSERT_NE(addShapefile, nullptr);
  const auto& map = application_->Document()->FocusMap();
  auto symbolOf = [&](std::int32_t index) {
    auto layer = std::dynamic_pointer_cast<platform::FeatureLayer>(map->Layer(index));
    EXPECT_TRUE(layer && layer->RendererSymbol());
    return layer && layer->RendererSymbol() ? *layer->RendererSymbol() : platform::Symbol{};
  };
  auto rgb = [](const platform::Color& c) { return QColor(c.red, c.green, c.blue); };

  addShapefile->trigger();
  ASSERT_EQ(map->LayerCount(), 1);
  const platform::Symbol squares = symbolOf(0);
  addShapefile->trigger();
  ASSERT_EQ(map->LayerCount(), 2);
  EXPECT_EQ(symbolOf(1), squares) << "the first layer's colour changed";
  const platform::Symbol spots = symbolOf(0);
  EXPECT_NE(rgb(spots.color), rgb(squares.color));

  // The swatches in the table of contents.
  for (const auto& [index, symbol] : {std::pair{0, spots}, {1, squares}}) {
    const QTreeWidgetItem* item = window->Toc()->ItemFor(map->Layer(index).get());
    ASSERT_NE(item, nullptr);
    const QImage swatch = item->icon(0).pixmap(platform::TocWidget::kSwatchSize).toImage();
    EXPECT_EQ(swatch.pixelColor(swatch.width() / 2, swatch.height() / 2), rgb(symbol.color))
        << index;
  }
  // The map: the inside of the first square (0..10) in the squares' colour.
  window->View()->ZoomToLayer(*map->Layer(1));
  ASSERT_TRUE(window->View()->FinishRendering());
  const QImage image = window->View()->grab().toImage();
  EXPECT_EQ(image.pixelColor(window->View()->Transform().ToScreen(5, 5).toPoint()),
            rgb(squares.color));

  const std::string path = folder_ / "symbols.qmap";
  ASSERT_TRUE(window->SaveDocumentFile(path));
  window->NewDocument();
  ASSERT_TRUE(window->OpenDocumentFile(path));
  const auto& reopened = application_->Document()->FocusMap();
  ASSERT_EQ(reopened->LayerCount(), 2);
  for (const auto& [index, symbol] : {std::pair{0, spots}, {1, squares}}) {
    auto layer = std::dynamic_pointer_cast<platform::FeatureLayer>(reopened->Layer(index));
    ASSERT_TRUE(layer && layer->RendererSymbol()) << index;
    EXPECT_EQ(*layer->RendererSymbol(), symbol) << index;
  }
}

TEST_F(MainWindowTest, TheExtentIsSavedAndRestoredWithTheDocument) {
  quillon::test::DesktopData data;
  const std::string path = folder_ / "extent.qmap";
  platform::SaveMapDocument(*data.document, path);
  auto window = NewWindow();
  window->show();
  ASSERT_TRUE(window->OpenDocumentFile(path));
  window->View()->ZoomToEnvelope(platform::Envelope(10, 5, 20, 15));
  const platform::Envelope looked = application_->Document()->ActiveView().Extent();
  ASSERT_TRUE(window->SaveDocumentFile(path));
  ASSERT_TRUE(window->NewDocument());
  ASSERT_TRUE(window->OpenDocumentFile(path));
  const platform::ViewTransform& t = window->View()->Transform();
  EXPECT_NEAR(t.CenterX(), (looked.XMin() + looked.XMax()) / 2, 1e-9);
  EXPECT_NEAR(t.CenterY(), (looked.YMin() + looked.YMax()) / 2, 1e-9);
  EXPECT_NEAR(1 / t.Scale(), looked.Width() / window->View()->width(), 1e-9);
  EXPECT_TRUE(window->ScaleText().endsWith(QString::fromUtf8("\u00b0 per pixel")))
      << window->ScaleText().toStdString();
  EXPECT_EQ(window->CoordinateSystemText(), "GCS_WGS_1984");
}

#if defined(QUILLON_PUBLIC_DATA_DIR) && defined(QUILLON_SCREENSHOT_DIR)
// The counties of North Carolina with their attribute table docked below the map.
TEST_F(MainWindowTest, ScreenshotOfTheCountiesAndTheirTable) {
  const std::string folder = QUILLON_PUBLIC_DATA_DIR;
  if (!std::filesystem::exists(folder + "/nc.shp"))
    GTEST_SKIP() << "the public counties layer is not there (" << folder
                 << "/nc.shp); ./test.sh fetches it";
  auto window = NewWindow();
  window->resize(1400, 900);
  window->show();
  ASSERT_TRUE(window->AddData({folder, platform::WorkspaceType::Shapefile, "nc"}));
  auto layer = std::dynamic_pointer_cast<platform::FeatureLayer>(
      application_->Document()->FocusMap()->Layer(0));
  ASSERT_NE(layer, nullptr);
  platform::AttributeTableWindow* table = window->OpenAttributeTable(layer->FeatureClass(), layer);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->RowCount(), 100);
  // The table sits inside the main window, below the map, not over it.
  const QRect tableArea(table->mapTo(window.get(), QPoint(0, 0)), table->size());
  const QRect mapArea(window->View()->mapTo(window.get(), QPoint(0, 0)), window->View()->size());
  EXPECT_TRUE(window->rect().contains(tableArea));
  EXPECT_FALSE(tableArea.intersects(mapArea));
  EXPECT_GE(tableArea.top(), mapArea.bottom());

  // A row click selects the county on the map.
  QTableView* view = table->View();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                    view->visualRect(view->model()->index(3, 1)).center());
  EXPECT_EQ(layer->SelectedOIDs(), (std::vector<std::int32_t>{table->RowOID(3)}));
  window->View()->ZoomToLayer(*layer);
  ASSERT_TRUE(window->View()->FinishRendering());
  EXPECT_EQ(window->View()->FeaturesDrawn(), 100);
  EXPECT_TRUE(window->ScaleText().endsWith(QString::fromUtf8("\u00b0 per pixel")));
  EXPECT_EQ(window->CoordinateSystemText(), "GCS_North_American_1927");

  const QImage image = window->grab().toImage();
  // The counties' swatch is seen in the table of contents, in the layer's colour.
  ASSERT_TRUE(layer->RendererSymbol().has_value());
  const platform::Color colour = layer->RendererSymbol()->color;
  const QRect tocArea(window->Toc()->mapTo(window.get(), QPoint(0, 0)), window->Toc()->size());
  int swatchPixels = 0;
  for (int y = tocArea.top(); y <= tocArea.bottom(); ++y)
    for (int x = tocArea.left(); x <= tocArea.right(); ++x)
      if (image.pixelColor(x, y) == QColor(colour.red, colour.green, colour.blue)) ++swatchPixels;
  EXPECT_GE(swatchPixels, 50);
  ASSERT_TRUE(QDir().mkpath(QUILLON_SCREENSHOT_DIR));
  const QString file = QString(QUILLON_SCREENSHOT_DIR) + "/main_window_counties.png";
  ASSERT_TRUE(image.save(file));
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
  EXPECT_GT(colours.size(), 50);
}
#endif

}  // namespace

namespace {

// While a job runs with 100,000 polygons on the map, the job's progress window keeps its pace:
// each of its updates (a repaint and the events pumped, as a job's timed update makes them)
// takes well under 100 ms, however far the map's drawing has come.
TEST_F(MainWindowTest, AJobsProgressWindowKeepsItsPaceWhileALargeLayerIsShown) {
  quillon::test::WriteManySquares(folder_.Path(), "many", 100000);
  auto window = NewWindow();
  window->show();
  ASSERT_TRUE(window->AddData({folder_.Path(), platform::WorkspaceType::Shapefile, "many"}));
  QElapsedTimer reading;
  reading.start();
  while (reading.elapsed() < 100) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

  application_->SetCommandsEnabled(false);  // the job starts
  QProgressDialog progress("Calculating", "Stop", 0, 50);
  progress.show();
  qint64 slowest = 0;
  for (int i = 0; i <= 50; ++i) {
    QElapsedTimer update;
    update.start();
    progress.setValue(i);
    progress.repaint();
    window->View()->update();  // the map asks to be drawn again meanwhile
    QCoreApplication::processEvents();
    slowest = std::max(slowest, update.elapsed());
  }
  EXPECT_LT(slowest, 100) << "a progress update took " << slowest << " ms";
  application_->SetCommandsEnabled(true);  // the job ends: the map is read and drawn
  ASSERT_TRUE(window->View()->FinishRendering());
  EXPECT_EQ(window->View()->FeaturesDrawn(), 100000);
}

}  // namespace
