// The whole desktop host as quillon-desktop starts it: the extension's classes registered, the
// Qt faces of the UI services installed (InstallUiServices), the application started with the
// real extension and bars, the demo document open in the main window. The window must carry
// the "&Quillon" menu (three submenus, then About) and the "Quillon" toolbar; screenshots of the
// window and of the open menu go under the build folder. After File > Open, a tool's new layer
// goes into the document on screen, and Exit asks to save it.
#include "quillon/startup/DesktopStartup.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/desktop/MainWindow.h"
#include "platform/framework/Application.h"
#include "platform/framework/CatalogSaveDialog.h"
#include "platform/framework/ClipboardService.h"
#include "platform/framework/MessageBoxService.h"
#include "platform/framework/ShellService.h"
#include "platform/framework/SpatialReferenceDialog.h"
#include "platform/ui/PrinterService.h"
#include "quillon/conversion_ui/frmLayerFields.h"
#include "quillon/dialogs/frmReport_modal.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/resources/Resources.h"
#include "quillon/startup/RegisterClasses.h"
#include "support/ModalScript.h"
#include "support/QtTestApplication.h"
#include "support/TempFolder.h"

#if defined(QUILLON_DEMO_DOCUMENT) && defined(QUILLON_SCREENSHOT_DIR)

namespace {

// The number of distinct colours on a grid of every third pixel: a blank or single-colour
// picture gives one or two.
int ColourCount(const QImage& image) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); y += 3)
    for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
  return static_cast<int>(colours.size());
}

QString Shot(const char* name) { return QStringLiteral(QUILLON_SCREENSHOT_DIR) + "/" + name; }

class DesktopStartup : public ::testing::Test {
 protected:
  void SetUp() override {
    quillon::test::EnsureQtApplication();
    // The Qt faces show real modal windows, which offscreen would wait for a user forever:
    // the guard fails the test for any that opens and closes it.
    guard_ = std::make_unique<quillon::test::ModalScript>();

    // As quillon-desktop starts.
    application_ = std::make_shared<platform::Application>();
    quillon::InstallUiServices(*application_);
    reportPresenter_ = quillon::PresentReports(application_);
    quillon::RegisterClasses();
    application_->Startup(quillon::ExtensionProgIds(), quillon::CommandBarProgIds());
    window_ = std::make_unique<platform::MainWindow>(application_);
    window_->SetBitmapProvider([](int id) { return quillon::CommandBitmap(id); });
    window_->resize(1200, 800);
    window_->show();
    // Bars replaced while the window was set up go once their deletion has run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void TearDown() override {
    window_.reset();
    application_->Shutdown();
    guard_.reset();
    reportPresenter_.reset();
  }

  QMenu* QuillonMenu() const {
    for (QAction* action : window_->menuBar()->actions())
      if (action->text() == "&Quillon") return action->menu();
    return nullptr;
  }

  std::unique_ptr<quillon::test::ModalScript> guard_;
  std::unique_ptr<quillon::ErrorHandling::ReportPresenter> reportPresenter_;
  std::shared_ptr<platform::Application> application_;
  std::unique_ptr<platform::MainWindow> window_;
};

TEST_F(DesktopStartup, MainWindowCarriesTheExtensionsMenuAndToolbar) {
  ASSERT_TRUE(std::filesystem::exists(QUILLON_DEMO_DOCUMENT)) << QUILLON_DEMO_DOCUMENT;
  ASSERT_TRUE(window_->OpenDocumentFile(QUILLON_DEMO_DOCUMENT));
  window_->View()->ZoomToFullExtent();
  ASSERT_TRUE(window_->View()->FinishRendering());
  EXPECT_GT(window_->View()->FeaturesDrawn(), 10);

  // The main menu: the three submenus with their commands, a separator, then About.
  QMenu* menu = QuillonMenu();
  ASSERT_NE(menu, nullptr);
  const QList<QAction*> items = menu->actions();
  ASSERT_EQ(items.size(), 5);
  struct Sub {
    const char* caption;
    int commands;
  } subs[] = {{"Tools for Features and Shapes", 10},
              {"OCentric/OGraphic Geodesic Tools", 3},
              {"Tools for Graphics", 7}};
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(items[i]->menu(), nullptr) << subs[i].caption;
    EXPECT_EQ(items[i]->text(), subs[i].caption);
    int commands = 0;
    for (QAction* action : items[i]->menu()->actions()) commands += action->isSeparator() ? 0 : 1;
    EXPECT_EQ(commands, subs[i].commands) << subs[i].caption;
  }
  EXPECT_TRUE(items[3]->isSeparator());
  EXPECT_EQ(items[4]->text(), "About Quillon Tools");
  EXPECT_EQ(items[4]->menu(), nullptr);
  EXPECT_FALSE(items[0]->menu()->actions().front()->icon().isNull());

  // One toolbar, holding the main menu as a drop-down button.
  const QList<QToolBar*> toolbars = window_->findChildren<QToolBar*>("Quillon.clsToolBar");
  ASSERT_EQ(toolbars.size(), 1);
  QToolBar* toolbar = toolbars.front();
  EXPECT_EQ(toolbar->windowTitle(), "Quillon");
  EXPECT_TRUE(toolbar->isVisible());
  const QList<QToolButton*> buttons = toolbar->findChildren<QToolButton*>();
  auto dropDown = std::find_if(buttons.begin(), buttons.end(),
                               [](QToolButton* b) { return b->text() == "&Quillon" && b->menu(); });
  ASSERT_NE(dropDown, buttons.end());
  EXPECT_EQ((*dropDown)->menu()->actions().size(), 5);

  const QImage image = window_->grab().toImage();
  ASSERT_TRUE(QDir().mkpath(QUILLON_SCREENSHOT_DIR));
  ASSERT_TRUE(image.save(Shot("main_window_quillon.png")));
  const QImage saved(Shot("main_window_quillon.png"));
  ASSERT_EQ(saved.size(), image.size());
  EXPECT_GT(ColourCount(saved), 50);
}

// File > Open, then a conversion from the Quillon menu: its layer shows in the table of
// contents of the document opened, the title marks that document changed, and Exit asks
// whether to save it (Cancel keeps the window).
TEST_F(DesktopStartup, AToolAfterFileOpenChangesTheOpenDocumentAndExitAsksToSave) {
  window_->SetFileChooser([](platform::MainWindow::FileDialogKind, const QString&, const QString&,
                             const QString&) { return QStringLiteral(QUILLON_DEMO_DOCUMENT); });
  QAction* open = nullptr;
  QAction* exit = nullptr;
  for (QAction* action : window_->findChildren<QAction*>()) {
    if (action->text() == "&Open...") open = action;
    if (action->text() == "E&xit") exit = action;
  }
  ASSERT_NE(open, nullptr);
  ASSERT_NE(exit, nullptr);
  open->trigger();
  ASSERT_EQ(application_->DocumentPath(), QUILLON_DEMO_DOCUMENT);
  EXPECT_FALSE(window_->windowTitle().contains('*'));

  quillon::test::TempFolder output;
  const std::string centroids = output.Path() + "/parcel_centres";
  guard_.reset();
  bool asked = false;
  {
    using quillon::test::ModalScript;
    ModalScript script(
        {ModalScript::For<quillon::frmLayerFields>([&](quillon::frmLayerFields& dialog) {
           auto& layers = *dialog.findChild<QListWidget*>("lbxLayers");
           const auto found = layers.findItems("Parcels (UTM 33N)", Qt::MatchExactly);
           ASSERT_EQ(found.size(), 1);
           layers.setCurrentItem(found[0]);
           dialog.findChild<QRadioButton*>("optAll")->click();
           dialog.findChild<QLineEdit*>("txtOutput")->setText(QString::fromStdString(centroids));
           dialog.findChild<QPushButton*>("cmdOK")->click();
         }),
         ModalScript::For<quillon::frmReport_modal>(
             [](quillon::frmReport_modal& viewer) { viewer.cmdOK_Click(); }),
         ModalScript::For<QMessageBox>([&](QMessageBox& box) {
           asked = box.text().startsWith("Save changes to Demo.qmap");
           box.button(QMessageBox::Cancel)->click();
         })});
    QAction* tool = window_->CommandAction("Quillon.clsConvertCentroid");
    ASSERT_NE(tool, nullptr);
    tool->trigger();
    EXPECT_TRUE(window_->windowTitle().startsWith("Demo.qmap*"))
        << window_->windowTitle().toStdString();
    EXPECT_FALSE(window_->Toc()
                     ->findItems("parcel_centres", Qt::MatchStartsWith | Qt::MatchRecursive)
                     .isEmpty());
    exit->trigger();
    EXPECT_EQ(script.StepsLeft(), 0u);
  }
  EXPECT_TRUE(asked);
  EXPECT_TRUE(window_->isVisible());
  EXPECT_TRUE(application_->Document()->IsChanged());
  guard_ = std::make_unique<quillon::test::ModalScript>();
}

TEST_F(DesktopStartup, OpenMenuAndShapesSubmenu) {
  ASSERT_TRUE(window_->OpenDocumentFile(QUILLON_DEMO_DOCUMENT));
  window_->View()->ZoomToFullExtent();
  ASSERT_TRUE(window_->View()->FinishRendering());
  QMenu* menu = QuillonMenu();
  ASSERT_NE(menu, nullptr);
  QAction* shapes = menu->actions().front();
  ASSERT_NE(shapes->menu(), nullptr);

  // The menu drops from its entry in the menu bar; the submenu opens beside its entry.
  const QRect entry = window_->menuBar()->actionGeometry(menu->menuAction());
  menu->popup(window_->menuBar()->mapToGlobal(entry.bottomLeft()));
  menu->setActiveAction(shapes);
  QMenu* sub = shapes->menu();
  sub->popup(menu->mapToGlobal(menu->actionGeometry(shapes).topRight()));
  QCoreApplication::processEvents();
  ASSERT_TRUE(menu->isVisible());
  ASSERT_TRUE(sub->isVisible());

  // One picture: the window with both menus drawn where they are on the screen.
  QImage canvas = window_->grab().toImage();
  {
    QPainter painter(&canvas);
    painter.drawPixmap(window_->mapFromGlobal(menu->pos()), menu->grab());
    painter.drawPixmap(window_->mapFromGlobal(sub->pos()), sub->grab());
  }
  const QImage subImage = sub->grab().toImage();
  EXPECT_GT(ColourCount(subImage), 10);
  EXPECT_GE(subImage.height(), 10 * 16);  // ten commands of at least the icon height
  ASSERT_TRUE(QDir().mkpath(QUILLON_SCREENSHOT_DIR));
  ASSERT_TRUE(canvas.save(Shot("quillon_menu.png")));
  sub->hide();
  menu->hide();
}

// The demo map's graphics from the Tools for Graphics menu: Select All, then Zoom to Selected,
// shows every graphic whole in the window, its text "Demo Region" included; the text alone
// then zooms to a view that shows it whole at its own size, in the middle.
TEST_F(DesktopStartup, ZoomToSelectedGraphicsShowsTheDemoGraphicsTextIncluded) {
  ASSERT_TRUE(window_->OpenDocumentFile(QUILLON_DEMO_DOCUMENT));
  platform::MapView& view = *window_->View();
  view.ZoomToFullExtent();
  const auto trigger = [&](const QString& caption) {
    for (QAction* action : window_->findChildren<QAction*>()) {
      if (action->text() == caption) {
        action->trigger();
        return;
      }
    }
    ADD_FAILURE() << caption.toStdString();
  };
  const std::shared_ptr<platform::MapDocument> document = application_->Document();
  const platform::GraphicsContainer& graphics = document->FocusMap()->GraphicsContainer();
  platform::GraphicElementPtr text;
  for (const platform::GraphicElementPtr& element : graphics.Elements())
    if (element->HasKind(platform::ElementKind::Text)) text = element;
  ASSERT_NE(text, nullptr);
  // An element's box in the window's pixels as the window shows it now.
  const auto onScreen = [&](const platform::GraphicElement& element) {
    const platform::Envelope box = element.QueryBounds(document->ActiveView().Display());
    const platform::ViewTransform& t = view.Transform();
    return QRectF(t.ToScreen(box.XMin(), box.YMax()), t.ToScreen(box.XMax(), box.YMin()))
        .normalized();
  };
  const QRectF window = QRectF(view.rect()).adjusted(-1, -1, 1, 1);
  const double textWide = onScreen(*text).width();

  trigger("Select All Graphic &Elements");
  trigger("&Zoom to Selected Graphic Elements");
  ASSERT_TRUE(view.FinishRendering());
  QRectF all;
  for (const platform::GraphicElementPtr& element : graphics.Elements()) {
    const QRectF box = onScreen(*element);
    EXPECT_TRUE(window.contains(box.center()) && window.contains(box.topLeft()) &&
                window.contains(box.bottomRight()))
        << element->Name() << " " << box.x() << "," << box.y() << " " << box.width() << "x"
        << box.height();
    all = all.isNull() ? box : all.united(box);
  }
  // The graphics fill the window in one direction, within the margin of the zoom.
  EXPECT_GT(std::max(all.width() / view.width(), all.height() / view.height()), 0.85);
  ASSERT_TRUE(QDir().mkpath(QUILLON_SCREENSHOT_DIR));
  ASSERT_TRUE(window_->grab().toImage().save(Shot("main_window_zoom_to_graphics.png")));

  trigger("&Unselect All Graphic Elements");
  document->FocusMap()->GraphicsContainer().SelectElement(text);
  trigger("&Zoom to Selected Graphic Elements");
  const QRectF alone = onScreen(*text);
  EXPECT_TRUE(window.contains(alone.topLeft()) && window.contains(alone.bottomRight()));
  EXPECT_NEAR(alone.width(), textWide, 0.5);
  EXPECT_NEAR(alone.center().x(), view.width() / 2.0, 1);
  EXPECT_NEAR(alone.center().y(), view.height() / 2.0, 1);
}

}  // namespace

#endif
