/*
 * Implements the host's command items, status bar, editor and application. Every change of state
 * ends in a Notify call, which runs the listeners in ascending id order, that is, in the order
 * they were added. Startup checks every extension and bar ProgID before anything starts. It then
 * starts the extensions and builds the command bars recursively through BuildBar and CommandFor.
 * Each command is cached in commands_, so the bars and FindCommandItem share one object per
 * ProgID. Opening and saving a document moves each PersistVariant extension's values between the
 * extension and the document around LoadMapDocument and SaveMapDocument.
 */
#include "platform/framework/Application.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/core/Error.h"
#include "platform/document/MapDocumentFile.h"
#include "platform/framework/Registry.h"

namespace platform {

CommandItem::CommandItem(std::string uid, std::function<void()> execute)
    : uid_(std::move(uid)), execute_(std::move(execute)) {}

void CommandItem::Execute() const {
  // An empty action can only arrive through direct construction, because RegisterCommandItem
  // refuses one and FindCommandItem always supplies one.
  if (!execute_) Raise(ErrorNumber::Automation, "The command " + uid_ + " has no action");
  execute_();
}

// ---------------------------------------------------------------------------------------------
// StatusBar

std::string StatusBar::Message(std::int32_t pane) const {
  // Negative indexes are refused even for reading, as in SetMessage. A non-negative pane that was
  // never written gives empty text rather than raising.
  if (pane < 0) Raise(ErrorNumber::InvalidArgument, "A status bar pane index cannot be negative");
  auto found = panes_.find(pane);
  return found == panes_.end() ? std::string() : found->second;
}

void StatusBar::SetMessage(std::int32_t pane, std::string text) {
  if (pane < 0) Raise(ErrorNumber::InvalidArgument, "A status bar pane index cannot be negative");
  // operator[] creates the pane or overwrites it, and listeners hear of it even when the text is
  // the same.
  panes_[pane] = std::move(text);
  Notify();
}

void StatusBar::ShowProgressBar(const std::string& message, std::int32_t min, std::int32_t max,
                                std::int32_t step, bool onPane) {
  // min equal to max is allowed: the bar then has a single position, and every step stays on it.
  if (min > max) {
    Raise(ErrorNumber::InvalidArgument, "The progress bar's minimum " + std::to_string(min) +
                                            " is greater than its maximum " + std::to_string(max));
  }
  if (step < 0) Raise(ErrorNumber::InvalidArgument, "The progress bar's step cannot be negative");
  progressVisible_ = true;
  progressMessage_ = message;
  min_ = min;
  max_ = max;
  step_ = step;
  // Each call to show restarts the bar at its minimum, even if it was already visible.
  position_ = min;
  onPane_ = onPane;
  Notify();
}

void StatusBar::StepProgressBar() {
  // 64-bit sum: a large step near the maximum cannot overflow.
  const std::int64_t next = static_cast<std::int64_t>(position_) + step_;
  // With min 0, max 10 and step 4, successive steps give 4, 8, 10, 10. A step of 0 leaves the
  // position where it is.
  position_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(next, min_, max_));
  Notify();
}

void StatusBar::SetProgressPosition(std::int32_t position) {
  // This relies on min_ <= max_, which ShowProgressBar enforces. Before any bar is shown both are
  // 0, so every position becomes 0.
  position_ = std::clamp(position, min_, max_);
  Notify();
}

void StatusBar::HideProgressBar() {
  progressVisible_ = false;
  Notify();
}

void StatusBar::PlayAnimation(bool play) {
  animation_ = play;
  Notify();
}

std::int32_t StatusBar::AddListener(Listener listener) {
  // Ids start at 1 and only grow, so the id of a removed listener is never handed out again.
  const std::int32_t id = nextListener_++;
  listeners_.emplace(id, std::move(listener));
  return id;
}

void StatusBar::RemoveListener(std::int32_t id) { listeners_.erase(id); }

void StatusBar::Notify() const {
  for (const auto& [id, listener] : listeners_) {
    if (listener) listener(*this);
  }
}

// ---------------------------------------------------------------------------------------------
// Editor

void Editor::StartEditing() {
  // changed_ is set only by the Application constructor. An Editor used on its own changes state
  // without telling anyone, and the callback runs even when the state does not change.
  state_ = platform::EditState::Editing;
  if (changed_) changed_();
}

void Editor::StopEditing() {
  state_ = platform::EditState::NotEditing;
  if (changed_) changed_();
}

// ---------------------------------------------------------------------------------------------
// Application

Application::Application() : document_(std::make_shared<MapDocument>()) {
  // Each construction writes the version value again, overwriting whatever the registry store held
  // under that key.
  Registry::Instance().SetValue(RegistryRoot::LocalMachine, kHostVersionKeyPath,
                                kHostVersionValueName, std::string(kHostVersion));
  // The action captures this, which is why an Application cannot be copied.
  RegisterCommandItem(kSelectToolUid, [this] { SetCurrentTool(kSelectToolUid); });
  editor_.changed_ = [this] { Notify(ApplicationEvent::EditStateChanged); };
}

Application::~Application() = default;

std::vector<std::string> Application::Templates() const {
  // Only this one entry is ever produced, so the list always has exactly one element.
  return {DocumentPath().empty() ? HomeFolder() : DocumentPath()};
}

void Application::NewDocument() {
  // Open table windows are dropped along with the old document. Extensions are not told about the
  // new document.
  document_ = std::make_shared<MapDocument>();
  tableWindows_.clear();
  Notify(ApplicationEvent::DocumentReplaced);
}

void Application::OpenDocument(const std::string& path) {
  // Reading raises for a missing or malformed file before anything here changes.
  std::shared_ptr<MapDocument> opened = LoadMapDocument(path);
  // document_ already points at the new document while the extensions load. If Load raises, the
  // new document therefore stays open.
  document_ = opened;
  tableWindows_.clear();
  for (std::size_t i = 0; i < extensions_.size(); ++i) {
    auto persist = std::dynamic_pointer_cast<PersistVariant>(extensions_[i]);
    if (!persist) continue;
    const std::string id = persist->ID();
    if (!opened->HasExtensionValues(id)) continue;
    VariantStream stream(opened->ExtensionValues(id));
    persist->Load(stream);
  }
  // Clearing the flag after the loads makes the newly opened document count as unchanged, whatever
  // Load did to it.
  opened->SetChanged(false);
  Notify(ApplicationEvent::DocumentReplaced);
}

void Application::SaveDocument(const std::string& path) {
  // An empty path saves back to the document's own file. Saving to a different path makes that
  // path the document's file.
  const std::string target = path.empty() ? document_->FilePath() : path;
  if (target.empty()) {
    Raise(ErrorNumber::InvalidArgument,
          "The document has not been saved before; a file name is needed to save it");
  }
  // The values are stored in the document first, because SaveMapDocument writes them from the
  // document. They stay there even if the write then fails.
  for (const auto& extension : extensions_) {
    auto persist = std::dynamic_pointer_cast<PersistVariant>(extension);
    if (!persist) continue;
    VariantStream stream;
    persist->Save(stream);
    document_->SetExtensionValues(persist->ID(), stream.Values());
  }
  SaveMapDocument(*document_, target);
  // The path and the changed flag are set only after SaveMapDocument returns without raising.
  document_->SetFilePath(target);
  document_->SetChanged(false);
  Notify(ApplicationEvent::DocumentSaved);
}

void Application::Startup(const std::vector<std::string>& extensionProgIds,
                          const std::vector<std::string>& commandBarProgIds) {
  if (started_) Raise(ErrorNumber::InvalidArgument, "The application has already started");
  // The lock is null when no shared_ptr owns this Application. That is checked before anything is
  // created.
  std::shared_ptr<Application> self = weak_from_this().lock();
  if (!self) {
    Raise(ErrorNumber::InvalidArgument,
          "The application must be owned by a shared_ptr to start its extensions");
  }
  const ClassRegistry& registry = ClassRegistry::Instance();

  // Create everything first, so that an unknown ProgID starts nothing.
  std::vector<std::shared_ptr<Extension>> extensions;
  // A bad ProgID raises here, before started_ is set, so a failed Startup leaves nothing running
  // and can be tried again.
  for (const std::string& progId : extensionProgIds) {
    auto extension = std::dynamic_pointer_cast<Extension>(registry.Create(progId));
    if (!extension) {
      Raise(ErrorNumber::InvalidArgument,
            "The extension " + progId + " is not registered or is not an extension");
    }
    extensions.push_back(std::move(extension));
  }
  std::vector<std::shared_ptr<Object>> definitions;
  for (const std::string& progId : commandBarProgIds) {
    std::shared_ptr<Object> definition = registry.Create(progId);
    if (!std::dynamic_pointer_cast<ToolBarDef>(definition) &&
        !std::dynamic_pointer_cast<MenuDef>(definition)) {
      Raise(ErrorNumber::InvalidArgument,
            "The command bar " + progId + " is not registered or is not a bar definition");
    }
    definitions.push_back(std::move(definition));
  }

  // started_ is set and extensions_ filled before any extension's Startup runs. A nested Startup
  // call is therefore refused, and FindExtension already sees every extension.
  started_ = true;
  extensionProgIds_ = extensionProgIds;
  extensions_ = extensions;
  for (const auto& extension : extensions) extension->Startup(self);
  for (std::size_t i = 0; i < definitions.size(); ++i) {
    // Each top-level bar begins with an empty chain of the bars being built.
    std::vector<std::string> building;
    commandBars_.push_back(BuildBar(commandBarProgIds[i], definitions[i], building));
  }
  Notify(ApplicationEvent::CommandBarsChanged);
}

std::shared_ptr<CommandBar> Application::BuildBar(const std::string& progId,
                                                  const std::shared_ptr<Object>& definition,
                                                  std::vector<std::string>& building) {
  auto bar = std::make_shared<CommandBar>();
  bar->ID = progId;
  std::int32_t count = 0;
  std::function<void(std::int32_t, ItemDef&)> itemInfo;
  if (auto toolBar = std::dynamic_pointer_cast<ToolBarDef>(definition)) {
    bar->Kind = CommandBarKind::ToolBar;
    bar->Name = toolBar->Name();
    bar->Caption = toolBar->Caption();
    count = toolBar->ItemCount();
    itemInfo = [toolBar](std::int32_t pos, ItemDef& def) { toolBar->GetItemInfo(pos, def); };
  } else {
    // Top-level definitions were checked in Startup, and nested ones arrive only as MenuDef, so
    // menu is not null here.
    auto menu = std::dynamic_pointer_cast<MenuDef>(definition);
    bar->Kind = std::dynamic_pointer_cast<RootLevelMenu>(definition) ? CommandBarKind::RootLevelMenu
                                                                     : CommandBarKind::Menu;
    bar->Name = menu->Name();
    bar->Caption = menu->Caption();
    count = menu->ItemCount();
    itemInfo = [menu](std::int32_t pos, ItemDef& def) { menu->GetItemInfo(pos, def); };
  }
  // The chain holds case-folded ProgIDs from the top bar down to this one. If menu A lists B and B
  // lists A, the chain is [a, b] when B reaches A, so that item keeps its ID but gets neither a
  // Command nor a Bar.
  building.push_back(FoldCase(progId));
  for (std::int32_t pos = 0; pos < count; ++pos) {
    ItemDef def;
    itemInfo(pos, def);
    CommandBarItem item;
    item.ID = def.ID;
    item.Group = def.Group;
    item.SubType = def.SubType;
    // A nested menu that contains itself (directly or further down) is not expanded again.
    const bool cycle =
        std::find(building.begin(), building.end(), FoldCase(def.ID)) != building.end();
    if (!cycle) {
      // Passing null only looks up commands already made, so a ProgID that already has a command
      // is not created again.
      std::shared_ptr<platform::Command> known = CommandFor(def.ID, nullptr);
      if (known) {
        item.Command = known;
      } else {
        std::shared_ptr<Object> created = ClassRegistry::Instance().Create(def.ID);
        // A menu definition always becomes a nested bar. A created object that is neither a menu
        // nor a command leaves the item empty.
        if (std::dynamic_pointer_cast<MenuDef>(created)) {
          item.Bar = BuildBar(def.ID, created, building);
        } else if (created) {
          item.Command = CommandFor(def.ID, created);
        }
      }
    }
    bar->Items.push_back(std::move(item));
  }
  building.pop_back();
  return bar;
}

std::shared_ptr<platform::Command> Application::CommandFor(const std::string& progId,
                                                           const std::shared_ptr<Object>& created) {
  // The match ignores letter case, and the first cached entry that matches wins.
  for (const auto& [id, command] : commands_) {
    if (EqualsIgnoreCase(id, progId)) return command;
  }
  auto command = std::dynamic_pointer_cast<platform::Command>(created);
  if (!command) return nullptr;
  commands_.emplace_back(progId, command);
  // OnCreate runs once per ProgID, after the command has been cached.
  command->OnCreate(shared_from_this());
  return command;
}

void Application::Shutdown() {
  if (!started_) return;
  // Extensions are shut down in the reverse of their start-up order.
  for (auto extension = extensions_.rbegin(); extension != extensions_.rend(); ++extension)
    (*extension)->Shutdown();
  commandBars_.clear();
  commands_.clear();
  extensions_.clear();
  extensionProgIds_.clear();
  started_ = false;
  Notify(ApplicationEvent::CommandBarsChanged);
}

std::shared_ptr<Extension> Application::FindExtension(std::string_view uid) const {
  for (std::size_t i = 0; i < extensions_.size(); ++i) {
    // For each extension the ProgID is tried before the persistence ID. An earlier extension that
    // matches either way wins over a later one.
    if (EqualsIgnoreCase(extensionProgIds_[i], uid)) return extensions_[i];
    auto persist = std::dynamic_pointer_cast<PersistVariant>(extensions_[i]);
    if (persist && EqualsIgnoreCase(persist->ID(), uid)) return extensions_[i];
  }
  return nullptr;
}

void Application::RegisterCommandItem(const std::string& uid, std::function<void()> execute) {
  if (uid.empty()) Raise(ErrorNumber::InvalidArgument, "A command item needs a UID");
  if (!execute) Raise(ErrorNumber::InvalidArgument, "The command item " + uid + " has no action");
  commandItems_.Add(uid, std::make_shared<CommandItem>(uid, std::move(execute)));
}

std::shared_ptr<CommandItem> Application::FindCommandItem(std::string_view uid) const {
  // Registered items come before bar commands. A bar command gets a new wrapper on every call, and
  // the wrapper holds its own reference, so it outlives a Shutdown that clears commands_.
  if (const std::shared_ptr<CommandItem>* item = commandItems_.Find(uid)) return *item;
  for (const auto& [id, command] : commands_) {
    if (EqualsIgnoreCase(id, uid)) {
      std::shared_ptr<platform::Command> held = command;
      return std::make_shared<CommandItem>(id, [held] { held->OnClick(); });
    }
  }
  return nullptr;
}

std::shared_ptr<TableWindow> Application::FindTableWindow(const TablePtr& table) const {
  RequireObject(table, "table");
  for (const auto& window : tableWindows_) {
    // Windows are matched by pointer identity of the table, not by the data it shows.
    if (window->Table == table) return window;
  }
  return nullptr;
}

std::shared_ptr<TableWindow> Application::OpenTableWindow(const TablePtr& table) {
  // A table that already has a window returns that window, and no event is sent.
  if (auto window = FindTableWindow(table)) return window;
  auto window = std::make_shared<TableWindow>();
  window->Table = table;
  tableWindows_.push_back(window);
  Notify(ApplicationEvent::TableWindowsChanged);
  return window;
}

void Application::RefreshTableWindow(const TablePtr& table) {
  if (auto window = FindTableWindow(table)) {
    ++window->RefreshCount;
    Notify(ApplicationEvent::TableWindowsChanged);
  }
}

void Application::SetCommandsEnabled(bool enabled) {
  // The event is sent only when the value actually changes.
  if (commandsEnabled_ == enabled) return;
  commandsEnabled_ = enabled;
  Notify(ApplicationEvent::CommandsEnabledChanged);
}

std::int32_t Application::AddListener(Listener listener) {
  const std::int32_t id = nextListener_++;
  listeners_.emplace(id, std::move(listener));
  return id;
}

void Application::RemoveListener(std::int32_t id) { listeners_.erase(id); }

void Application::Notify(ApplicationEvent event) const {
  for (const auto& [id, listener] : listeners_) {
    if (listener) listener(event);
  }
}

std::string HomeFolder() {
  // A HOME that is set but empty counts as unset.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when no limit is known, so 16384 bytes are used instead.
  std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r can return 0 with found still null when the user has no entry.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && *found->pw_dir != '\0') {
    return found->pw_dir;
  }
  return "/";
}

const UiServices& ServicesOf(const std::shared_ptr<Application>& application) {
  // The empty set is built on the first call without an application, and every such call shares it
  // until the program exits.
  static const UiServices none;
  return application ? application->Services() : none;
}

}  // namespace platform
