/*
 * Builds the desktop main window around an Application: a central map view, a table-of-contents
 * dock, attribute table docks below, a status bar, built-in File and View menus and tools, and
 * menus and toolbars rebuilt from the application's command bars. The window follows the
 * application through events, status bar listeners, and a 300 ms poll that compares the document
 * and its contents count with what it last showed. Actions that change the document check
 * CommandsEnabled first. Extension commands are called through Ask or try blocks, so their
 * failures become fallbacks or messages.
 */
#include "platform/desktop/MainWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "platform/core/Error.h"
#include "platform/geodatabase/Geodatabase.h"
#include "platform/spatialref/SpatialReference.h"

namespace platform {

namespace {

constexpr const char* kAppTitle = "Quillon Tools";

// Only the last part of the path: "/maps/city.qmap" gives "city.qmap".
std::string FileNameOf(const std::string& path) {
  return QFileInfo(QString::fromStdString(path)).fileName().toStdString();
}

// Metres in one unit of a projected system, read from the UNIT that ends its ESRI WKT (the
// projection's linear unit); 0 when there is none.
double MetersPerUnit(const SpatialReference& system) {
  const std::string wkt = system.ToEsriWkt();
  const std::size_t at = wkt.rfind("UNIT[");
  if (at == std::string::npos) return 0;
  // Example: for UNIT["Meter",1.0]] the number is read between the comma and the next "]", which
  // gives "1.0".
  const std::size_t comma = wkt.find(',', at);
  const std::size_t end = wkt.find(']', at);
  if (comma == std::string::npos || end == std::string::npos || comma > end) return 0;
  bool ok = false;
  const double meters =
      QString::fromStdString(wkt.substr(comma + 1, end - comma - 1)).trimmed().toDouble(&ok);
  // A zero, negative, non-finite or unreadable factor gives 0, which MapScaleText takes as no
  // linear unit.
  return ok && std::isfinite(meters) && meters > 0 ? meters : 0;
}

// Runs a call on an extension object; any failure counts as `fallback`.
template <class T, class F>
T Ask(F&& call, T fallback) {
  try {
    // Exceptions of every type are caught here, and the fallback takes the place of the answer.
    return call();
  } catch (...) {
    return fallback;
  }
}

}  // namespace

QString MapScaleText(const SpatialReference* system, double unitsPerPixel, int dotsPerInch) {
  // A zero, negative or non-finite size gives an empty text.
  if (!std::isfinite(unitsPerPixel) || unitsPerPixel <= 0) return {};
  if (system && system->IsProjected()) {
    const double meters = MetersPerUnit(*system);
    if (meters > 0 && dotsPerInch > 0) {
      // A pixel is 1/dpi inch of the screen; the scale is ground metres per screen metre.
      const double scale = unitsPerPixel * meters / (0.0254 / dotsPerInch);
      // "," groups the thousands whatever the locale.
      QString digits = QString::number(static_cast<qlonglong>(std::llround(std::min(scale, 1e15))));
      // Commas are put in from the right every three digits. For 10 m per pixel at 96 dpi, a pixel
      // is about 0.0002646 m, the scale is about 37795, and it shows as "1:37,795".
      for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QChar(','));
      return QStringLiteral("1:%1").arg(digits);
    }
  }
  // Otherwise the map units per pixel are shown with four significant digits, in degrees for a
  // geographic system.
  const QString value = QString::number(unitsPerPixel, 'g', 4);
  if (system && system->IsGeographic()) return QStringLiteral("%1\u00b0 per pixel").arg(value);
  return QStringLiteral("%1 units per pixel").arg(value);
}

MainWindow::MainWindow(std::shared_ptr<Application> application, QWidget* parent)
    : QMainWindow(parent), application_(std::move(RequireObject(application, "the application"))) {
  mapView_ = new MapView(this);
  setCentralWidget(mapView_);

  toc_ = new TocWidget(this);
  auto* dock = new QDockWidget(tr("Table Of Contents"), this);
  dock->setObjectName("TableOfContents");
  dock->setFeatures(QDockWidget::DockWidgetMovable);
  dock->setWidget(toc_);
  addDockWidget(Qt::LeftDockWidgetArea, dock);
  // The table of contents starts 230 pixels wide.
  resizeDocks({dock}, {230}, Qt::Horizontal);

  message_ = new QLabel(this);
  coordinates_ = new QLabel(this);
  coordinates_->setMinimumWidth(220);
  coordinates_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  scale_ = new QLabel(this);
  scale_->setObjectName("MapScale");
  system_ = new QLabel(this);
  system_->setObjectName("MapCoordinateSystem");
  drawing_ = new QLabel(this);
  drawing_->setObjectName("MapDrawing");
  progress_ = new QProgressBar(this);
  progress_->setMaximumWidth(200);
  progress_->setVisible(false);
  // The message takes the stretch. Permanent widgets sit at the right in the order they are added,
  // so the coordinates end at the far right.
  statusBar()->addWidget(message_, 1);
  statusBar()->addPermanentWidget(drawing_);
  statusBar()->addPermanentWidget(progress_);
  statusBar()->addPermanentWidget(system_);
  statusBar()->addPermanentWidget(scale_);
  statusBar()->addPermanentWidget(coordinates_);

  // The built-in menus are added before RebuildCommandBars adds the extension menus, so they come
  // first on the menu bar.
  BuildFileMenu();
  BuildViewMenuAndTools();

  mapView_->SetCursorListener([this](double x, double y, bool inside) {
    // Outside the map, or at a non-finite position, the coordinate field is emptied.
    coordinates_->setText(
        inside && std::isfinite(x) && std::isfinite(y)
            ? QStringLiteral("%1, %2").arg(QString::number(x, 'f', 4), QString::number(y, 'f', 4))
            : QString());
  });
  mapView_->SetSelectionListener([this] { ShowSelectionInTables(); });
  mapView_->SetExtentListener([this] { UpdateMapStatus(); });
  mapView_->SetDrawingListener(
      [this](bool drawing) { drawing_->setText(drawing ? tr(kDrawingText) : QString()); });
  toc_->SetVisibilityListener([this] { mapView_->update(); });
  toc_->SetZoomToLayerHandler([this](LayerPtr layer) {
    // Zooming changes the view, so it is refused while commands are disabled.
    if (layer && application_->CommandsEnabled()) mapView_->ZoomToLayer(*layer);
  });
  toc_->SetRemoveLayerHandler([this](MapPtr map, LayerPtr layer) { RemoveLayer(map, layer); });
  toc_->SetOpenTableHandler(
      [this](TablePtr table, FeatureLayerPtr layer) { OpenAttributeTable(table, layer); });
  // Activating a map makes it the focus map and switches to data view, then reruns
  // OnDocumentReplaced so that the view, table of contents and status show it.
  toc_->SetActivateMapHandler([this](MapPtr map) {
    if (!application_->CommandsEnabled()) return;
    application_->Document()->SetFocusMap(map);
    application_->Document()->SetLayoutViewActive(false);
    OnDocumentReplaced();
  });

  // Both listener tokens are kept so that the destructor can remove them before this window is
  // destroyed.
  appListener_ =
      application_->AddListener([this](ApplicationEvent event) { OnApplicationEvent(event); });
  statusListener_ = application_->StatusBar().AddListener(
      [this](const StatusBar& bar) { OnStatusBarChanged(bar); });

  poll_ = new QTimer(this);
  connect(poll_, &QTimer::timeout, this, [this] { Poll(); });
  // The poll catches changes that raise no event: a replaced document, a changed contents count,
  // or a tool chosen in the application.
  poll_->start(300);

  resize(1100, 720);
  panAction_->setChecked(true);  // a left drag pans from the start
  // The document is shown before the command bars are built, and the enabled state is applied last
  // so that it also covers the bars just built.
  OnDocumentReplaced();
  RebuildCommandBars();
  OnStatusBarChanged(application_->StatusBar());
  ApplyCommandsEnabled();
}

MainWindow::~MainWindow() {
  application_->RemoveListener(appListener_);
  application_->StatusBar().RemoveListener(statusListener_);
}

void MainWindow::SetBitmapProvider(std::function<QPixmap(int)> provider) {
  bitmapProvider_ = std::move(provider);
  // Icons are set only when actions are built, so the bars are rebuilt to pick up the new
  // provider.
  RebuildCommandBars();
}

void MainWindow::BuildFileMenu() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  ownMenus_.push_back(file);
  file->addAction(tr("&New"), QKeySequence::New, this, [this] { NewDocument(); });
  file->addAction(tr("&Open..."), QKeySequence::Open, this, [this] { OpenWithDialog(); });
  file->addAction(tr("&Save"), QKeySequence::Save, this, [this] {
    // An untitled document has no path yet, so Save falls back to Save As.
    if (application_->DocumentPath().empty()) {
      SaveAsWithDialog();
    } else {
      SaveDocumentFile(application_->DocumentPath());
    }
  });
  file->addAction(tr("Save &As..."), this, [this] { SaveAsWithDialog(); });
  file->addSeparator();
  QMenu* add = file->addMenu(tr("Add &Data"));
  add->addAction(tr("&Shapefile..."), this, [this] { AddShapefileWithDialog(); });
  add->addAction(tr("File &Geodatabase Feature Class..."), this,
                 [this] { AddGeodatabaseClassWithDialog(); });
  file->addSeparator();
  file->addAction(tr("E&xit"), QKeySequence::Quit, this, [this] { close(); });
}

void MainWindow::BuildViewMenuAndTools() {
  QMenu* view = menuBar()->addMenu(tr("&View"));
  ownMenus_.push_back(view);
  auto* views = new QActionGroup(this);
  dataViewAction_ = view->addAction(tr("&Data View"), this, [this] { SetLayoutView(false); });
  layoutViewAction_ = view->addAction(tr("&Layout View"), this, [this] { SetLayoutView(true); });
  for (QAction* a : {dataViewAction_, layoutViewAction_}) {
    a->setCheckable(true);
    // The group makes the two view actions exclusive, so exactly one of them is checked once
    // SetLayoutView has run.
    views->addAction(a);
  }
  view->addSeparator();
  // "+" and "-" zoom wherever the focus is in the window (the map view answers them itself
  // too); "=" is "+" without Shift on most keyboards.
  const auto zoomKeys = [this](double factor) {
    if (application_->CommandsEnabled())
      mapView_->ZoomAt(factor, QPointF(mapView_->width() / 2.0, mapView_->height() / 2.0));
  };
  // Each press scales by 1.5 about the view's centre, and Zoom Out uses the inverse, so one press
  // of each returns to the start.
  QAction* zoomIn = view->addAction(tr("Zoom &In"), this, [zoomKeys] { zoomKeys(1.5); });
  zoomIn->setShortcuts({QKeySequence(Qt::Key_Plus), QKeySequence(Qt::Key_Equal)});
  QAction* zoomOut = view->addAction(tr("Zoom &Out"), this, [zoomKeys] { zoomKeys(1 / 1.5); });
  zoomOut->setShortcut(QKeySequence(Qt::Key_Minus));
  QAction* full =
      view->addAction(tr("&Full Extent"), this, [this] { mapView_->ZoomToFullExtent(); });
  view->addAction(tr("&Refresh"), QKeySequence::Refresh, this, [this] {
    toc_->Rebuild();
    mapView_->Reload();
  });

  QToolBar* tools = addToolBar(tr("Tools"));
  tools->setObjectName("Tools");
  tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
  ownToolBars_.push_back(tools);
  toolGroup_ = new QActionGroup(this);
  // ExclusiveOptional allows the checked tool to be unchecked, which leaves no tool active.
  toolGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  struct ToolDef {
    const char* caption;
    MapTool tool;
  };
  const ToolDef defs[] = {{"Zoom In", MapTool::ZoomIn},
                          {"Zoom Out", MapTool::ZoomOut},
                          {"Pan", MapTool::Pan},
                          {"Select Features", MapTool::SelectFeatures},
                          {"Select Elements", MapTool::SelectElements},
                          {"Point", MapTool::DrawPoint},
                          {"Line", MapTool::DrawLine},
                          {"Curve", MapTool::DrawCurve},
                          {"Polygon", MapTool::DrawPolygon},
                          {"Rectangle", MapTool::DrawRectangle},
                          {"Circle", MapTool::DrawCircle},
                          {"Ellipse", MapTool::DrawEllipse},
                          {"Text", MapTool::DrawText}};
  for (const ToolDef& def : defs) {
    // A separator divides the navigation and selection tools from the drawing tools.
    if (def.tool == MapTool::DrawPoint) tools->addSeparator();
    QAction* action = tools->addAction(tr(def.caption));
    action->setCheckable(true);
    toolGroup_->addAction(action);
    const MapTool tool = def.tool;
    connect(action, &QAction::toggled, this, [this, tool](bool on) {
      if (on) {
        mapView_->SetTool(tool);
        // The application is told only about the element selection tool, by kSelectToolUid; every
        // other tool is reported as an empty tool.
        application_->SetCurrentTool(tool == MapTool::SelectElements ? kSelectToolUid : "");
      } else if (mapView_->Tool() == tool) {
        mapView_->SetTool(MapTool::None);
        application_->SetCurrentTool("");
      }
    });
    if (def.tool == MapTool::SelectElements) selectElementsAction_ = action;
    if (def.tool == MapTool::Pan) panAction_ = action;
  }
  tools->addSeparator();
  tools->addAction(full);
  editingAction_ = tools->addAction(tr("Editing"));
  editingAction_->setCheckable(true);
  connect(editingAction_, &QAction::triggered, this, [this](bool on) {
    try {
      if (on) {
        application_->Editor().StartEditing();
      } else {
        application_->Editor().StopEditing();
      }
    } catch (const Error& e) {
      ShowFailure(e.Description());
    }
    // The check state is reset from the editor afterwards, so after a failed start or stop the
    // button still shows the real edit state.
    editingAction_->setChecked(application_->Editor().EditState() == EditState::Editing);
  });
}

void MainWindow::RebuildCommandBars() {
  for (QMenu* menu : extensionMenus_) {
    menuBar()->removeAction(menu->menuAction());
    // deleteLater leaves the deletion to the event loop, so a rebuild started from a signal of one
    // of these menus does not destroy it while it is still in use.
    menu->deleteLater();
  }
  for (QToolBar* bar : extensionToolBars_) {
    removeToolBar(bar);
    bar->deleteLater();
  }
  extensionMenus_.clear();
  extensionToolBars_.clear();
  // commands_ is cleared along with the bars because its actions belong to the menus and toolbars
  // being deleted.
  commands_.clear();
  for (const std::shared_ptr<CommandBar>& bar : application_->CommandBars()) {
    if (!bar) continue;
    const QString caption = QString::fromStdString(bar->Caption.empty() ? bar->Name : bar->Caption);
    if (bar->Kind == CommandBarKind::RootLevelMenu) {
      QMenu* menu = menuBar()->addMenu(caption);
      FillMenu(menu, *bar);
      extensionMenus_.push_back(menu);
    } else if (bar->Kind == CommandBarKind::ToolBar) {
      QToolBar* toolbar = addToolBar(caption);
      toolbar->setObjectName(QString::fromStdString(bar->ID));
      toolbar->setIconSize(QSize(16, 16));
      bool first = true;
      for (const CommandBarItem& item : bar->Items) {
        // An item's Group flag puts a separator before it, except before the first item.
        if (item.Group && !first) toolbar->addSeparator();
        first = false;
        if (item.Command) {
          toolbar->addAction(NewCommandAction(toolbar, item));
        } else if (item.Bar) {
          auto* button = new QToolButton(toolbar);
          button->setText(QString::fromStdString(item.Bar->Caption));
          button->setPopupMode(QToolButton::InstantPopup);
          auto* menu = new QMenu(button);
          FillMenu(menu, *item.Bar);
          button->setMenu(menu);
          toolbar->addWidget(button);
        }
      }
      extensionToolBars_.push_back(toolbar);
    }
    // Context menus (CommandBarKind::Menu) are not placed on the window.
  }
  UpdateCommandStates();
  ApplyCommandsEnabled();
}

void MainWindow::FillMenu(QMenu* menu, const CommandBar& bar) {
  // States are read again each time a menu is about to open, so menus show each command's current
  // Enabled and Checked answers.
  connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandStates(); });
  bool first = true;
  for (const CommandBarItem& item : bar.Items) {
    if (!item.Command && !item.Bar) continue;  // an item whose ProgID is not registered
    if (item.Group && !first) menu->addSeparator();
    first = false;
    if (item.Command) {
      menu->addAction(NewCommandAction(menu, item));
    } else {
      QMenu* sub = menu->addMenu(
          QString::fromStdString(item.Bar->Caption.empty() ? item.Bar->Name : item.Bar->Caption));
      FillMenu(sub, *item.Bar);
    }
  }
}

QAction* MainWindow::NewCommandAction(QObject* parent, const CommandBarItem& item) {
  const std::shared_ptr<Command> command = item.Command;
  // Each question to the command goes through Ask. A failing Caption falls back to the item's ID;
  // the other questions fall back to an empty text or bitmap 0.
  const QString caption = QString::fromStdString(Ask([&] { return command->Caption(); }, item.ID));
  auto* action = new QAction(caption, parent);
  const QString tip =
      QString::fromStdString(Ask([&] { return command->Tooltip(); }, std::string()));
  // Without a tooltip of its own, the caption serves as one.
  action->setToolTip(tip.isEmpty() ? caption : tip);
  action->setStatusTip(
      QString::fromStdString(Ask([&] { return command->Message(); }, std::string())));
  const std::int32_t bitmap = Ask([&] { return command->BitmapId(); }, std::int32_t{0});
  if (bitmapProvider_ && bitmap != 0) {
    const QPixmap pixmap = bitmapProvider_(bitmap);
    if (!pixmap.isNull()) action->setIcon(QIcon(pixmap));
  }
  connect(action, &QAction::triggered, this, [this, command] { ExecuteCommand(command); });
  // Recorded so that UpdateCommandStates can refresh the action and CommandAction can find it by
  // ID.
  commands_.push_back({action, item.ID, command});
  return action;
}

QAction* MainWindow::CommandAction(const std::string& progId) const {
  for (const BuiltCommand& built : commands_) {
    // IDs are compared without regard to case, so any spelling of a ProgID finds its action.
    if (QString::fromStdString(built.id).compare(QString::fromStdString(progId),
                                                 Qt::CaseInsensitive) == 0)
      return built.action;
  }
  return nullptr;
}

void MainWindow::UpdateCommandStates() {
  for (const BuiltCommand& built : commands_) {
    built.action->setEnabled(Ask([&] { return built.command->Enabled(); }, false));
    const bool checked = Ask([&] { return built.command->Checked(); }, false);
    // Once an action is checkable it stays checkable, so a command that is only checked some of
    // the time can still be shown unchecked.
    built.action->setCheckable(checked || built.action->isCheckable());
    built.action->setChecked(checked);
  }
}

void MainWindow::ExecuteCommand(const std::shared_ptr<Command>& command) {
  if (!command || !application_->CommandsEnabled()) return;
  // Read through Ask, so a failing Caption only costs the failure report its name.
  const std::string caption = Ask([&] { return command->Caption(); }, std::string());
  try {
    command->OnClick();
  } catch (...) {
    // Every type of exception is converted into an Error for the report.
    ReportCommandFailure(caption, CurrentExceptionAsError());
  }
  // The command may have changed the document: look at it now rather than at the next tick.
  Poll();
  UpdateCommandStates();
}

void MainWindow::ReportCommandFailure(const std::string& caption, const Error& error) {
  // Example: "Export failed." followed by the lines "Error Number<TAB>5" and
  // "Description<TAB>...", with CR LF line breaks.
  application_->Services().ShowError(
      (caption.empty() ? std::string("A command") : caption) + " failed.\r\n\r\nError Number\t" +
      std::to_string(error.Number()) + "\r\nDescription\t" + error.Description());
}

void MainWindow::ShowFailure(const std::string& text) {
  application_->Services().ShowMessage(text, {}, MessageBoxButtons::Ok, MessageBoxIcon::Critical);
}

bool MainWindow::MaybeSaveChanges() {
  const auto document = application_->Document();
  // An unchanged document needs no question.
  if (!document->IsChanged()) return true;
  const std::string path = application_->DocumentPath();
  const std::string name = path.empty() ? std::string("Untitled") : FileNameOf(path);
  switch (application_->Services().ShowMessage(
      "Save changes to " + name + " before closing it?\n\nIf you don't save, the changes are lost.",
      {}, MessageBoxButtons::SaveDontSaveCancel, MessageBoxIcon::Warning)) {
    // Yes saves (through Save As when there is no path yet) and goes on only if the save succeeds.
    // No discards the changes. Cancel, or closing the box, stops the operation.
    case MessageBoxResult::Yes:
      return path.empty() ? SaveAsWithDialog() : SaveDocumentFile(path);
    case MessageBoxResult::No:
      return true;
    default:
      return false;
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // While a job runs its loop lives on this window's thread: the window stays.
  if (!application_->CommandsEnabled() || !MaybeSaveChanges()) {
    event->ignore();
    return;
  }
  event->accept();
}

bool MainWindow::NewDocument() {
  if (!application_->CommandsEnabled() || !MaybeSaveChanges()) return false;
  try {
    application_->NewDocument();
  } catch (const Error& e) {
    ShowFailure("A new map document could not be made.\n\n" + e.Description());
    return false;
  }
  return true;
}

bool MainWindow::OpenDocumentFile(const std::string& path) {
  if (!application_->CommandsEnabled() || !MaybeSaveChanges()) return false;
  return OpenWithoutAsking(path);
}

bool MainWindow::OpenWithoutAsking(const std::string& path) {
  if (!application_->CommandsEnabled()) return false;
  try {
    // Error is caught before std::exception because it derives from it; both end in a failure
    // message and false.
    application_->OpenDocument(path);
  } catch (const Error& e) {
    ShowFailure("The map document \"" + path + "\" could not be opened.\n\n" + e.Description());
    return false;
  } catch (const std::exception& e) {
    ShowFailure("The map document \"" + path + "\" could not be opened.\n\n" + e.what());
    return false;
  }
  return true;
}

bool MainWindow::SaveDocumentFile(const std::string& path) {
  if (!application_->CommandsEnabled()) return false;
  try {
    application_->SaveDocument(path);
  } catch (const Error& e) {
    ShowFailure("The map document could not be saved to \"" + path + "\".\n\n" + e.Description());
    return false;
  } catch (const std::exception& e) {
    ShowFailure("The map document could not be saved to \"" + path + "\".\n\n" + e.what());
    return false;
  }
  // The title is refreshed so that it shows the saved file's name.
  UpdateTitle();
  return true;
}

bool MainWindow::AddData(const DataSource& dataSource) {
  if (!application_->CommandsEnabled()) return false;
  auto layer = std::make_shared<FeatureLayer>(dataSource);
  auto featureClass = layer->FeatureClass();
  // When the data source cannot be opened, the layer gives the reason in DataSourceError and
  // nothing is added.
  if (!featureClass) {
    ShowFailure("The data \"" + dataSource.className + "\" in \"" + dataSource.workspacePath +
                "\" could not be added.\n\n" + layer->DataSourceError());
    return false;
  }
  const auto document = application_->Document();
  const MapPtr& map = document->FocusMap();
  // Taken before AddLayer, so the zoom below happens only when the layer is the first one in the
  // map.
  const bool first = map->LayerCount() == 0;
  try {
    // A map whose system is missing or unknown takes the system of the data being added.
    if (!map->SpatialReference() || map->SpatialReference()->IsUnknown())
      map->SetSpatialReference(featureClass->SpatialReference());
    map->AddLayer(layer);
  } catch (const Error& e) {
    ShowFailure("The data \"" + dataSource.className + "\" could not be added.\n\n" +
                e.Description());
    return false;
  }
  document->SetChanged();
  toc_->Rebuild();
  mapView_->Reload();
  if (first && !document->IsLayoutViewActive()) mapView_->ZoomToFullExtent();
  return true;
}

void MainWindow::SetLayoutView(bool layout) {
  const auto document = application_->Document();
  // While commands are disabled, the document keeps its view and the two actions are set back to
  // match it.
  if (application_->CommandsEnabled()) document->SetLayoutViewActive(layout);
  dataViewAction_->setChecked(!document->IsLayoutViewActive());
  layoutViewAction_->setChecked(document->IsLayoutViewActive());
  mapView_->update();
}

AttributeTableWindow* MainWindow::OpenAttributeTable(const TablePtr& table,
                                                     const FeatureLayerPtr& layer) {
  if (!table) return nullptr;
  // The application is told of every opening, even for a table whose window is already shown.
  application_->OpenTableWindow(table);
  for (AttributeTableWindow* window : tableWindows_) {
    // Each table has one window: opening it again reloads that window and raises its dock.
    if (window->Table() == table) {
      window->Reload();
      if (auto* dock = qobject_cast<QDockWidget*>(window->parentWidget())) {
        dock->show();
        dock->raise();
      }
      return window;
    }
  }
  // The table docks below the map, beside it rather than over it; tables opened later share
  // that place as tabs.
  auto* window = new AttributeTableWindow(table, layer);
  auto* dock = new QDockWidget(window->windowTitle(), this);
  dock->setObjectName("AttributeTable");
  dock->setAttribute(Qt::WA_DeleteOnClose);
  // Both the dock and the window delete themselves on close; the window's destroyed handler below
  // then drops it from tableWindows_ and deletes the dock.
  window->setAttribute(Qt::WA_DeleteOnClose);
  dock->setWidget(window);
  QDockWidget* neighbour = nullptr;
  for (AttributeTableWindow* open : tableWindows_)
    if (auto* other = qobject_cast<QDockWidget*>(open->parentWidget())) neighbour = other;
  addDockWidget(Qt::BottomDockWidgetArea, dock);
  if (neighbour != nullptr) {
    tabifyDockWidget(neighbour, dock);
  } else {
    // The first table dock takes a third of the window's height, and at least 160 pixels.
    resizeDocks({dock}, {std::max(160, height() / 3)}, Qt::Vertical);
  }
  // The dock's caption follows the titles that Reload sets, including the read-failure title.
  connect(window, &QWidget::windowTitleChanged, dock, &QDockWidget::setWindowTitle);
  // A user selection in the table redraws the map so that it shows the layer's new selection.
  window->SetSelectionListener([this] { mapView_->update(); });
  connect(window, &QObject::destroyed, this, [this, window, dock] {
    tableWindows_.erase(std::remove(tableWindows_.begin(), tableWindows_.end(), window),
                        tableWindows_.end());
    dock->deleteLater();
  });
  tableWindows_.push_back(window);
  dock->show();
  dock->raise();
  return window;
}

void MainWindow::ReloadTableWindows() {
  for (AttributeTableWindow* window : tableWindows_) window->Reload();
}

void MainWindow::ShowSelectionInTables() {
  for (AttributeTableWindow* window : tableWindows_) window->ShowLayerSelection();
}

void MainWindow::RemoveLayer(const MapPtr& map, const LayerPtr& layer) {
  if (!map || !layer || !application_->CommandsEnabled()) return;
  try {
    map->DeleteLayer(layer);
  } catch (const Error& e) {
    ShowFailure("The layer \"" + layer->Name() + "\" could not be removed.\n\n" + e.Description());
    return;
  }
  const auto document = application_->Document();
  // A removed layer must not stay as the document's selected item.
  if (document->SelectedItem() == layer) document->SetSelectedItem(nullptr);
  // The table of a removed feature layer goes with it.
  if (auto feature = std::dynamic_pointer_cast<FeatureLayer>(layer)) {
    // A copy is walked because a closed window is erased from tableWindows_ by its destroyed
    // handler.
    for (AttributeTableWindow* window : std::vector<AttributeTableWindow*>(tableWindows_))
      if (window->Layer() == feature) window->close();
  }
  document->SetChanged();
  toc_->Rebuild();
  mapView_->Reload();
  UpdateTitle();
}

QString MainWindow::ScaleText() const { return scale_->text(); }
QString MainWindow::CoordinateSystemText() const { return system_->text(); }
QString MainWindow::DrawingText() const { return drawing_->text(); }

void MainWindow::UpdateMapStatus() {
  const auto document = application_->Document();
  // Layout view is measured in page inches, so no map scale or coordinate system is shown.
  if (document->IsLayoutViewActive()) {
    scale_->setText(tr("Page (inches)"));
    system_->clear();
    return;
  }
  const SpatialReferencePtr& system = document->FocusMap()->SpatialReference();
  // Transform().Scale() is taken as pixels per map unit, so its inverse is map units per pixel.
  const double unitsPerPixel = 1.0 / mapView_->Transform().Scale();
  system_->setText(QString::fromStdString(system ? system->Name() : std::string("Unknown")));
  // The screen's horizontal logical dots per inch turn pixels into screen distance for the scale.
  scale_->setText(MapScaleText(system.get(), unitsPerPixel, logicalDpiX()));
}

void MainWindow::OnApplicationEvent(ApplicationEvent event) {
  switch (event) {
    case ApplicationEvent::DocumentReplaced:
      OnDocumentReplaced();
      break;
    case ApplicationEvent::DocumentSaved:
      UpdateTitle();
      break;
    case ApplicationEvent::CommandBarsChanged:
      RebuildCommandBars();
      break;
    case ApplicationEvent::CommandsEnabledChanged:
      ApplyCommandsEnabled();
      break;
    case ApplicationEvent::EditStateChanged:
      editingAction_->setChecked(application_->Editor().EditState() == EditState::Editing);
      break;
    case ApplicationEvent::TableWindowsChanged:
      ReloadTableWindows();
      break;
  }
}

void MainWindow::OnDocumentReplaced() {
  const auto document = application_->Document();
  // The same document shown again, as when a map is activated, keeps its table windows.
  if (document != shownDocument_) {
    // The windows of the old document's tables go with it.
    for (AttributeTableWindow* window : std::vector<AttributeTableWindow*>(tableWindows_))
      window->close();
  }
  shownDocument_ = document;
  // The contents count is recorded here so that the next Poll does not reload what was just shown.
  seenContentsCount_ = document->UpdateContentsCount();
  mapView_->SetDocument(document);
  toc_->SetDocument(document);
  SetLayoutView(document->IsLayoutViewActive());
  UpdateTitle();
  UpdateMapStatus();
}

void MainWindow::OnStatusBarChanged(const StatusBar& bar) {
  if (bar.ProgressBarVisible()) {
    // A maximum below the minimum is raised to it: a minimum of 10 and a maximum of 5 give the
    // range 10 to 10.
    progress_->setRange(bar.ProgressMin(), std::max(bar.ProgressMin(), bar.ProgressMax()));
    progress_->setValue(bar.ProgressPosition());
    progress_->setVisible(true);
    // The progress message wins; without one, the message of panel 0 is shown.
    message_->setText(QString::fromStdString(
        bar.ProgressMessage().empty() ? bar.Message(0) : bar.ProgressMessage()));
  } else {
    progress_->setVisible(false);
    message_->setText(QString::fromStdString(bar.Message(0)));
  }
}

void MainWindow::ApplyCommandsEnabled() {
  const bool enabled = application_->CommandsEnabled();
  for (QMenu* menu : ownMenus_) menu->menuAction()->setEnabled(enabled);
  for (QMenu* menu : extensionMenus_) menu->menuAction()->setEnabled(enabled);
  for (QToolBar* bar : ownToolBars_) bar->setEnabled(enabled);
  for (QToolBar* bar : extensionToolBars_) bar->setEnabled(enabled);
  toc_->SetEnabledForChanges(enabled);
  mapView_->SetInteractive(enabled);
}

void MainWindow::Poll() {
  const auto document = application_->Document();
  if (document != shownDocument_) {
    OnDocumentReplaced();
  } else if (document->UpdateContentsCount() != seenContentsCount_) {
    seenContentsCount_ = document->UpdateContentsCount();
    toc_->Rebuild();
    mapView_->Reload();
    UpdateMapStatus();
  }
  // When the application has made the element selection tool current, the matching tool button is
  // checked, and its toggled handler then sets the map tool.
  if (application_->CurrentTool() == kSelectToolUid &&
      mapView_->Tool() != MapTool::SelectElements && selectElementsAction_ != nullptr)
    selectElementsAction_->setChecked(true);
  // The title is checked on every tick so that the "*" follows changes made anywhere;
  // setWindowTitle runs only when the text differs.
  UpdateTitle();
}

void MainWindow::UpdateTitle() {
  const auto document = application_->Document();
  const std::string path = application_->DocumentPath();
  QString title = QString::fromStdString(path.empty() ? std::string("Untitled") : FileNameOf(path));
  if (document->IsChanged()) title += "*";
  title += QString(" - ") + kAppTitle;
  if (windowTitle() != title) setWindowTitle(title);
}

QString MainWindow::StatusMessage() const { return message_->text(); }
QString MainWindow::CoordinateText() const { return coordinates_->text(); }

QString MainWindow::DialogFolder() const {
  const std::string path = application_->DocumentPath();
  // Dialogs open in the document's folder, or in the home folder for an untitled document.
  if (path.empty()) return QDir::homePath();
  return QFileInfo(QString::fromStdString(path)).absolutePath();
}

QString MainWindow::ChooseFile(FileDialogKind kind, const QString& caption, const QString& filter) {
  const QString folder = DialogFolder();
  // When a chooseFile_ hook is set, it replaces the native dialogs and receives the same kind,
  // caption, folder and filter.
  if (chooseFile_) return chooseFile_(kind, caption, folder, filter);
  switch (kind) {
    case FileDialogKind::Open:
      return QFileDialog::getOpenFileName(this, caption, folder, filter);
    case FileDialogKind::Save:
      return QFileDialog::getSaveFileName(this, caption, folder, filter);
    case FileDialogKind::Folder:
      return QFileDialog::getExistingDirectory(this, caption, folder);
  }
  return {};
}

void MainWindow::OpenWithDialog() {
  if (!application_->CommandsEnabled() || !MaybeSaveChanges()) return;
  const QString path = ChooseFile(FileDialogKind::Open, tr("Open"), tr("Map documents (*.qmap)"));
  // MaybeSaveChanges has already asked about unsaved changes, so the file opens without asking
  // again.
  if (!path.isEmpty()) OpenWithoutAsking(path.toStdString());
}

bool MainWindow::SaveAsWithDialog() {
  QString path = ChooseFile(FileDialogKind::Save, tr("Save As"), tr("Map documents (*.qmap)"));
  if (path.isEmpty()) return false;
  // ".qmap" is appended when it is missing in any letter case: "map" becomes "map.qmap", while
  // "MAP.QMAP" stays as it is.
  if (!path.endsWith(".qmap", Qt::CaseInsensitive)) path += ".qmap";
  return SaveDocumentFile(path.toStdString());
}

void MainWindow::AddShapefileWithDialog() {
  const QString path = ChooseFile(FileDialogKind::Open, tr("Add Data"), tr("Shapefiles (*.shp)"));
  if (path.isEmpty()) return;
  const QFileInfo info(path);
  // A shapefile's workspace is its folder, and its class is the file name without its last suffix:
  // "roads.v2.shp" gives "roads.v2".
  AddData(DataSource{info.absolutePath().toStdString(), WorkspaceType::Shapefile,
                     info.completeBaseName().toStdString()});
}

void MainWindow::AddGeodatabaseClassWithDialog() {
  const QString folder =
      ChooseFile(FileDialogKind::Folder, tr("Add Data: choose a file geodatabase (.gdb)"), {});
  if (folder.isEmpty()) return;
  std::vector<std::string> names;
  try {
    auto workspace = WorkspaceFactory::ForType(WorkspaceType::FileGeodatabase)
                         ->OpenFromFile(folder.toStdString());
    names = workspace->FeatureClassNames();
  } catch (const Error& e) {
    // A folder that does not open as a file geodatabase is reported and nothing is added.
    ShowFailure("\"" + folder.toStdString() + "\" is not a file geodatabase that can be read.\n\n" +
                e.Description());
    return;
  }
  if (names.empty()) {
    ShowFailure("The file geodatabase \"" + folder.toStdString() + "\" holds no feature class.");
    return;
  }
  QStringList items;
  for (const std::string& name : names) items << QString::fromStdString(name);
  bool ok = false;
  const QString chosen =
      QInputDialog::getItem(this, tr("Add Data"), tr("Feature class:"), items, 0, false, &ok);
  if (ok)
    AddData(DataSource{folder.toStdString(), WorkspaceType::FileGeodatabase, chosen.toStdString()});
}

}  // namespace platform
