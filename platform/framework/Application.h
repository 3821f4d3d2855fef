// The host application: its map document, status bar, extensions, command bars built from the
// extensions' bar definitions, the template list, the command items by UID, the current tool,
// the editor's edit state, the open attribute-table windows, and whether the host's commands
// are enabled.
//
// Construction writes the host's version text kHostVersion under HKEY_LOCAL_MACHINE
// "Software\ESRI\ArcGIS", value "RealVersion", into the registry store, creates a new document
// and registers the select tool (kSelectToolUid), whose Execute makes it the current tool.
//
// Templates() lists the templates the open document was built from, in order; the last entry
// is the open document's path, or the user's home folder while the document has not been saved
// (DocumentPath() empty). Command item UIDs are found without regard to letter case.
//
// Start-up (Startup) creates each extension by ProgID through the ClassRegistry and calls its
// Startup with the application, then creates each bar definition (a ToolBarDef, or a MenuDef,
// which is a root-level menu when it is also a RootLevelMenu) and builds its command bar: each
// item in order with its ID and group flag, and either the command created from the item's
// ProgID or, for an ID naming a menu definition, the nested bar built the same way. A command
// object is created once per ProgID, on the first item that needs it, and its OnCreate is called
// with the application then; later items with the same ProgID share it. An item whose ProgID is
// not registered keeps neither a command nor a bar. Startup needs the application to be owned
// by a shared_ptr (the extensions and commands receive it) and refuses otherwise.
//
// Documents: OpenDocument reads a ".qmap" file through LoadMapDocument; a missing or malformed
// file raises platform::Error and the open document stays as it was. After reading, each
// extension that persists itself (PersistVariant) and has values in the file gets Load with
// them; one without values in the file is not called. SaveDocument calls each such extension's
// Save, stores the values in the document under its persistence ID, then writes the file
// atomically through SaveMapDocument; on failure the error raised names the file and the
// reason, and the old file stays as it was.
//
// Listeners (AddListener) hear which part of the application changed; the desktop window
// observes them. The status bar has listeners of its own.
//
// An Application is not copyable: the items it registers itself refer to it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/carto/MapDocument.h"
#include "platform/core/Containers.h"
#include "platform/framework/Interfaces.h"
#include "platform/framework/UiServices.h"
#include "platform/geodatabase/Dataset.h"

namespace platform {

inline constexpr const char* kHostVersion = "10.0";
inline constexpr const char* kHostVersionKeyPath = "Software\\ESRI\\ArcGIS";
inline constexpr const char* kHostVersionValueName = "RealVersion";
inline constexpr const char* kSelectToolUid = "{C22579D1-BC17-11D0-8667-0000F8751720}";

// A command the host knows by its UID.
class CommandItem {
 public:
  CommandItem(std::string uid, std::function<void()> execute);
  const std::string& UID() const { return uid_; }
  // Runs the command; a failure of the command passes to the caller.
  void Execute() const;

 private:
  std::string uid_;
  std::function<void()> execute_;
};

// The status bar: pane texts by index (0 is the message pane), one progress bar and the
// animation. The progress position starts at the minimum, each step adds the step and stays
// within [minimum, maximum]. Listeners are called after every change.
class StatusBar {
 public:
  using Listener = std::function<void(const StatusBar&)>;

  // The text of a pane; empty for a pane never written. Raises InvalidArgument for pane < 0.
  std::string Message(std::int32_t pane) const;
  void SetMessage(std::int32_t pane, std::string text);

  // Shows the progress bar with a message; raises InvalidArgument when min > max or step < 0.
  void ShowProgressBar(const std::string& message, std::int32_t min, std::int32_t max,
                       std::int32_t step, bool onPane);
  void StepProgressBar();
  // Moves the progress bar to position, brought into the bar's minimum..maximum as a step is.
  void SetProgressPosition(std::int32_t position);
  void HideProgressBar();
  bool ProgressBarVisible() const { return progressVisible_; }
  std::int32_t ProgressPosition() const { return position_; }
  std::int32_t ProgressMin() const { return min_; }
  std::int32_t ProgressMax() const { return max_; }
  std::int32_t ProgressStep() const { return step_; }
  const std::string& ProgressMessage() const { return progressMessage_; }
  bool ProgressOnPane() const { return onPane_; }

  void PlayAnimation(bool play);
  bool AnimationPlaying() const { return animation_; }

  // Adds a listener; the number returned removes it.
  std::int32_t AddListener(Listener listener);
  void RemoveListener(std::int32_t id);

 private:
  void Notify() const;

  std::map<std::int32_t, std::string> panes_;
  bool progressVisible_ = false;
  std::string progressMessage_;
  std::int32_t min_ = 0, max_ = 0, step_ = 0, position_ = 0;
  bool onPane_ = false;
  bool animation_ = false;
  std::int32_t nextListener_ = 1;
  std::map<std::int32_t, Listener> listeners_;
};

enum class EditState { NotEditing, Editing };

// The editor's edit session.
class Editor {
 public:
  platform::EditState EditState() const { return state_; }
  void StartEditing();
  void StopEditing();

 private:
  friend class Application;
  platform::EditState state_ = platform::EditState::NotEditing;
  std::function<void()> changed_;
};

// An open attribute-table window (recorded; the desktop shows it).
struct TableWindow {
  TablePtr Table;
  std::int32_t RefreshCount = 0;
};

enum class CommandBarKind { ToolBar, Menu, RootLevelMenu };

struct CommandBar;

// One item of a built command bar.
struct CommandBarItem {
  std::string ID;
  bool Group = false;
  std::int32_t SubType = 0;
  std::shared_ptr<platform::Command> Command;  // the command; nullptr for a nested bar
  std::shared_ptr<CommandBar> Bar;             // the nested menu; nullptr for a command
};

// A command bar built from a bar definition.
struct CommandBar {
  std::string ID;  // the ProgID of the definition
  std::string Name;
  std::string Caption;
  CommandBarKind Kind = CommandBarKind::ToolBar;
  std::vector<CommandBarItem> Items;
};

// What changed, for application listeners.
enum class ApplicationEvent {
  DocumentReplaced,  // New/OpenDocument
  DocumentSaved,
  CommandBarsChanged,  // Startup/Shutdown
  CommandsEnabledChanged,
  EditStateChanged,
  TableWindowsChanged,
};

class Application : public std::enable_shared_from_this<Application> {
 public:
  using Listener = std::function<void(ApplicationEvent)>;

  Application();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // The template list; never empty (see the head of this file).
  std::vector<std::string> Templates() const;
  // The path the open document was saved to or opened from; empty for an unsaved document.
  const std::string& DocumentPath() const { return document_->FilePath(); }
  void SetDocumentPath(std::string path) { document_->SetFilePath(std::move(path)); }

  // The open document; never null.
  std::shared_ptr<MapDocument> Document() const { return document_; }
  void NewDocument();
  void OpenDocument(const std::string& path);
  // Saves to path; an empty path saves to the document's own file path (InvalidArgument when
  // it has none).
  void SaveDocument(const std::string& path);

  // The user-interface services of this application (UiServices.h); the composition root
  // fills them.
  UiServices& Services() { return services_; }
  const UiServices& Services() const { return services_; }

  platform::StatusBar& StatusBar() { return statusBar_; }
  const platform::StatusBar& StatusBar() const { return statusBar_; }
  platform::Editor& Editor() { return editor_; }
  const platform::Editor& Editor() const { return editor_; }

  // Start-up and shutdown (see the head of this file). Startup raises InvalidArgument naming
  // an extension ProgID that is not registered or not an extension, or a bar ProgID that is
  // not a bar definition, before anything starts; it refuses a second start-up.
  void Startup(const std::vector<std::string>& extensionProgIds,
               const std::vector<std::string>& commandBarProgIds);
  // Shuts the extensions down in the reverse order of start-up, then releases the command bars,
  // the commands and the extensions. Does nothing when not started.
  void Shutdown();
  bool IsStarted() const { return started_; }

  const std::vector<std::shared_ptr<Extension>>& Extensions() const { return extensions_; }
  // The extension whose persistence ID or ProgID equals uid without regard to case; nullptr.
  std::shared_ptr<Extension> FindExtension(std::string_view uid) const;
  const std::vector<std::shared_ptr<CommandBar>>& CommandBars() const { return commandBars_; }

  // Registers a command item; raises InvalidArgument for an empty UID, a UID already
  // registered, or an empty action.
  void RegisterCommandItem(const std::string& uid, std::function<void()> execute);
  // The item with that UID, or the command of a built bar with that ProgID (its Execute calls
  // OnClick); nullptr when none is known.
  std::shared_ptr<CommandItem> FindCommandItem(std::string_view uid) const;

  // The UID of the current tool; empty while no tool is current.
  const std::string& CurrentTool() const { return currentTool_; }
  void SetCurrentTool(std::string uid) { currentTool_ = std::move(uid); }

  // Attribute-table windows. Find gives the window showing that table or nullptr; Open gives
  // that window, opening it first when needed; Refresh counts a refresh of an open window and
  // does nothing for a table without one. ObjectNotSet for a null table.
  std::shared_ptr<TableWindow> FindTableWindow(const TablePtr& table) const;
  std::shared_ptr<TableWindow> OpenTableWindow(const TablePtr& table);
  void RefreshTableWindow(const TablePtr& table);
  const std::vector<std::shared_ptr<TableWindow>>& TableWindows() const { return tableWindows_; }

  // While a job runs, the host's commands and map changes are disabled.
  void SetCommandsEnabled(bool enabled);
  bool CommandsEnabled() const { return commandsEnabled_; }

  std::int32_t AddListener(Listener listener);
  void RemoveListener(std::int32_t id);

 private:
  void Notify(ApplicationEvent event) const;
  std::shared_ptr<CommandBar> BuildBar(const std::string& progId,
                                       const std::shared_ptr<Object>& definition,
                                       std::vector<std::string>& building);
  std::shared_ptr<platform::Command> CommandFor(const std::string& progId,
                                                const std::shared_ptr<Object>& created);

  std::shared_ptr<MapDocument> document_;
  UiServices services_;
  platform::StatusBar statusBar_;
  platform::Editor editor_;
  std::string currentTool_;
  KeyedCollection<std::shared_ptr<CommandItem>> commandItems_;
  bool started_ = false;
  std::vector<std::string> extensionProgIds_;
  std::vector<std::shared_ptr<Extension>> extensions_;
  std::vector<std::shared_ptr<CommandBar>> commandBars_;
  std::vector<std::pair<std::string, std::shared_ptr<platform::Command>>> commands_;
  std::vector<std::shared_ptr<TableWindow>> tableWindows_;
  bool commandsEnabled_ = true;
  std::int32_t nextListener_ = 1;
  std::map<std::int32_t, Listener> listeners_;
};

// The services of the application; without one, a set with no faces, which answers every
// request as a user who cancels would (see UiServices.h).
const UiServices& ServicesOf(const std::shared_ptr<Application>& application);

// The user's home folder: $HOME, else the password database's entry, else "/".
std::string HomeFolder();

}  // namespace platform
