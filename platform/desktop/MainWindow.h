// The main window of the desktop host, over an Application: the File menu (New, Open, Save,
// Save As, Add Data, Exit), the View menu (data or layout view, full extent), the Tools
// toolbar (pan, select features, select elements, draw point, line, polygon, rectangle,
// circle, ellipse and text, the edit-session switch), the extensions' root-level menus and
// toolbars built from Application::CommandBars(), the table of contents, the map view,
// attribute tables docked below the map and a status bar (message pane, progress bar, the
// map's coordinate system, its scale and the cursor coordinates) whose message pane and
// progress bar follow Application::StatusBar(). While the map view reads or draws its layers
// (MapView::Rendering), the status bar says "Drawing the map..." beside the message pane; the
// text goes when the image of the current state is shown.
//
// Navigation: the Zoom In, Zoom Out and Pan tools (Pan is active from the start), the View
// menu's Zoom In ("+") and Zoom Out ("-") around the centre, Full Extent, and in a layer's
// context menu Zoom To Layer and Remove. The scale shows as "1:n"
// for a projected map, as degrees per pixel for a geographic one and as units per pixel
// otherwise (MapScaleText).
//
// Documents are opened, saved and replaced only through the Application's document calls; a
// failure shows a message box naming the file and the reason, and the open document stays.
// Before a changed document is replaced (New, Open) or the window closes (Exit, the close
// box), the user is asked Save / Don't Save / Cancel: Cancel, a cancelled Save As and a save
// that fails keep the window, the document and its changed flag as they are.
//
// File dialogs (Open, Save As, Add Data) start in the open document's folder, or in the home
// folder while the document has not been saved; they are reached through a chooser that tests
// replace (SetFileChooser).
// Executing an extension command calls its OnClick; a failure that escapes it is shown in the
// error dialog. While the Application's commands are disabled (a job runs), the window's
// menus, toolbars, table of contents and map view take no input.
//
// Toolbar bitmaps come from a provider the program installs (by bitmap id; a null pixmap for
// none), so that this window does not depend on the extension; without one, buttons show
// their captions.
#pragma once

#include <QMainWindow>
#include <QPixmap>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/AttributeTableWindow.h"
#include "platform/desktop/MapView.h"
#include "platform/desktop/TocWidget.h"
#include "platform/framework/Application.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QProgressBar;
class QTimer;
class QToolBar;

namespace platform {

class SpatialReference;

// The status bar's scale text (see the head of this file): unitsPerPixel in the map's units,
// dotsPerInch of the screen. Empty for a scale that is not finite and positive.
QString MapScaleText(const SpatialReference* system, double unitsPerPixel, int dotsPerInch);

class MainWindow : public QMainWindow {
 public:
  explicit MainWindow(std::shared_ptr<Application> application, QWidget* parent = nullptr);
  ~MainWindow() override;

  const std::shared_ptr<Application>& App() const { return application_; }
  MapView* View() const { return mapView_; }
  TocWidget* Toc() const { return toc_; }

  // Installs the toolbar bitmap provider and builds the extension bars again.
  void SetBitmapProvider(std::function<QPixmap(int)> provider);

  // What a file dialog asks for.
  enum class FileDialogKind { Open, Save, Folder };
  // Shows a file dialog: its kind, caption, starting folder and name filter; the path chosen,
  // empty when cancelled.
  using FileChooser = std::function<QString(FileDialogKind, const QString& caption,
                                            const QString& folder, const QString& filter)>;
  void SetFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }
  // The folder file dialogs start in (see the head of this file).
  QString DialogFolder() const;

  // File operations without file dialogs; each returns whether it succeeded and shows a
  // message box on failure. New and Open first ask about a changed document (false when the
  // user cancels or the save fails).
  bool NewDocument();
  bool OpenDocumentFile(const std::string& path);
  bool SaveDocumentFile(const std::string& path);
  // Asks Save / Don't Save / Cancel when the document is changed (Save goes through Save As
  // for a document never saved). True when the document may be replaced: it was not changed,
  // it was saved, or the user chose Don't Save.
  bool MaybeSaveChanges();
  // Adds a layer over the data source to the focus map (on top); refused with a message when
  // the data cannot be opened.
  bool AddData(const DataSource& dataSource);

  void SetLayoutView(bool layout);
  // Opens (or raises) the attribute table window of the table; layer may be null.
  AttributeTableWindow* OpenAttributeTable(const TablePtr& table, const FeatureLayerPtr& layer);
  const std::vector<AttributeTableWindow*>& TableWindows() const { return tableWindows_; }

  // Builds the extension menus and toolbars again from Application::CommandBars().
  void RebuildCommandBars();
  // The action of the extension command with that ProgID (the first one built); nullptr.
  QAction* CommandAction(const std::string& progId) const;
  // Runs a command as a click on it would (nothing while commands are disabled).
  void ExecuteCommand(const std::shared_ptr<Command>& command);
  // Asks every extension command for its enabled and checked state.
  void UpdateCommandStates();

  // The status bar's message pane, coordinates and progress bar.
  QString StatusMessage() const;
  QString CoordinateText() const;
  QString ScaleText() const;
  QString CoordinateSystemText() const;
  // The status bar's drawing note: kDrawingText while the map is being drawn, else empty.
  QString DrawingText() const;
  static constexpr const char* kDrawingText = "Drawing the map...";
  QProgressBar* ProgressBar() const { return progress_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  struct BuiltCommand {
    QAction* action;
    std::string id;
    std::shared_ptr<Command> command;
  };

  void BuildFileMenu();
  void BuildViewMenuAndTools();
  void FillMenu(QMenu* menu, const CommandBar& bar);
  QAction* NewCommandAction(QObject* parent, const CommandBarItem& item);
  void OnApplicationEvent(ApplicationEvent event);
  void OnStatusBarChanged(const StatusBar& statusBar);
  void OnDocumentReplaced();
  void ApplyCommandsEnabled();
  void Poll();
  void UpdateTitle();
  void ReloadTableWindows();
  void ShowSelectionInTables();
  void RemoveLayer(const MapPtr& map, const LayerPtr& layer);
  void UpdateMapStatus();
  void ShowFailure(const std::string& text);
  void ReportCommandFailure(const std::string& caption, const Error& error);
  bool OpenWithoutAsking(const std::string& path);
  QString ChooseFile(FileDialogKind kind, const QString& caption, const QString& filter);
  void OpenWithDialog();
  bool SaveAsWithDialog();
  void AddShapefileWithDialog();
  void AddGeodatabaseClassWithDialog();

  std::shared_ptr<Application> application_;
  std::shared_ptr<MapDocument> shownDocument_;
  std::int32_t seenContentsCount_ = -1;
  std::int32_t appListener_ = 0;
  std::int32_t statusListener_ = 0;

  MapView* mapView_;
  TocWidget* toc_;
  QLabel* message_;
  QLabel* coordinates_;
  QLabel* scale_;
  QLabel* system_;
  QLabel* drawing_;
  QProgressBar* progress_;
  QTimer* poll_;
  QActionGroup* toolGroup_ = nullptr;
  QAction* selectElementsAction_ = nullptr;
  QAction* panAction_ = nullptr;
  QAction* editingAction_ = nullptr;
  QAction* dataViewAction_ = nullptr;
  QAction* layoutViewAction_ = nullptr;
  std::vector<QMenu*> ownMenus_;
  std::vector<QToolBar*> ownToolBars_;
  std::vector<QMenu*> extensionMenus_;
  std::vector<QToolBar*> extensionToolBars_;
  std::vector<BuiltCommand> commands_;
  std::vector<AttributeTableWindow*> tableWindows_;
  std::function<QPixmap(int)> bitmapProvider_;
  FileChooser chooseFile_;
};

}  // namespace platform
