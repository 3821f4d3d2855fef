// The main window over an Application: documents opened and saved through the application
// with messages on failure, layers whose data has gone, the extension's bars and commands
// (failures in the error dialog), the edit-session switch, the status bar, the lock while a
// job runs, and a screenshot of the demo document.
#include "platform/desktop/MainWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSet>
#include <QToolBar>

#include <filesystem>
#include <fstream>

#include "platform/core/ClassRegistry.h"
#include "platform/desktop/DesktopTestSupport.h"
#include "platform/document/MapDocumentFile.h"
#include "platform/framework/Interfaces.h"
#include "platform/framework/MessageBoxService.h"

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

TEST_F(MainWindowTest, NothingChangesWhileAJobRuns) {
  auto window = NewWindow();
  application_->SetCommandsEnabled(false);
  EXPECT_FALSE(window->View()->Interactive());
  EXPECT_FALSE(window->Toc()->isEnabled());
  EXPECT_FALSE(window->menuBar()->actions().front()->isEnabled());
  EXPECT_FALSE(window->OpenDocumentFile(folder_ / "any.qmap"));
  EXPECT_TRUE(messages_->Messages().empty());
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
