/*
 * Tests for Application and the services it owns: the process-wide Registry, the template list,
 * the home folder, command items looked up by UID, the status bar, startup from ProgIDs, and
 * document and listener handling. Several tests share global state: the Registry singleton
 * (cleared around the one test that reads it), the ClassRegistry that RegisterFakes fills,
 * environment variables changed through ScopedEnv, and the static FakeCommand::created counter,
 * which is reset before it is checked. The fake extension, command and menu are built only through
 * ClassRegistry, and only when Startup is called on an Application held in a std::shared_ptr.
 */
#include "platform/framework/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/core/ClassRegistry.h"
#include "platform/core/Error.h"
#include "platform/framework/Interfaces.h"
#include "platform/framework/Registry.h"

namespace {

// Sets an environment variable for the length of a scope (unsets it for nullopt).
class ScopedEnv {
 public:
  // The old value is saved before it is overwritten, so the destructor can restore it. The
  // std::optional argument separates "unset" from an empty string, and the 1 passed to setenv
  // forces an overwrite.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  // Restores the variable as it was: the saved text if it was set, otherwise it is removed, so
  // later tests see the same environment.
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept, so the caller's string must outlive the ScopedEnv; string literals
  // do here.
  const char* name_;
  std::optional<std::string> old_;
};

// Clearing the singleton first proves that building the Application, not an earlier test, wrote
// RealVersion. Clearing it afterwards keeps the value from reaching other tests.
TEST(Application, StartUpWritesTheHostVersionIntoTheRegistry) {
  platform::Registry::Instance().Clear();
  platform::Application application;
  EXPECT_EQ(platform::Registry::Instance().TryGetText(platform::RegistryRoot::LocalMachine,
                                                      "Software\\ESRI\\ArcGIS", "RealVersion"),
            "10.0");
  platform::Registry::Instance().Clear();
}

// With HOME fixed and no document path, the list is just the home folder. A set path becomes the
// last entry, and setting an empty path brings the home folder back as last.
TEST(Application, TemplatesEndInTheDocumentPathOrTheHomeFolder) {
  ScopedEnv home("HOME", "/home/analyst");
  platform::Application application;
  EXPECT_EQ(application.Templates(), std::vector<std::string>{"/home/analyst"});
  application.SetDocumentPath("/data/maps/roads.qmap");
  ASSERT_FALSE(application.Templates().empty());
  EXPECT_EQ(application.Templates().back(), "/data/maps/roads.qmap");
  application.SetDocumentPath("");
  EXPECT_EQ(application.Templates().back(), "/home/analyst");
}

// With HOME removed, the folder must still come from somewhere else; only a non-empty absolute
// path is checked.
TEST(Application, HomeFolderFallsBackToThePasswordEntryWithoutHOME) {
  ScopedEnv home("HOME", std::nullopt);
  const std::string folder = platform::HomeFolder();
  EXPECT_FALSE(folder.empty());
  EXPECT_EQ(folder.front(), '/');
}

// Another tool is made current first, so the later check shows that Execute itself switched it
// back to the select tool.
TEST(Application, TheSelectToolMakesItselfCurrent) {
  platform::Application application;
  EXPECT_EQ(application.CurrentTool(), "");
  // UIDs are found without regard to case.
  auto item = application.FindCommandItem("{c22579d1-bc17-11d0-8667-0000f8751720}");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->UID(), platform::kSelectToolUid);
  application.SetCurrentTool("{00000000-0000-0000-0000-000000000001}");
  item->Execute();
  EXPECT_EQ(application.CurrentTool(), platform::kSelectToolUid);
}

// Lookups and duplicate checks ignore case, so "{Abc}" clashes with "{ABC}". A null action and an
// empty UID are also refused.
TEST(Application, RegistersCommandItemsOnceEach) {
  platform::Application application;
  int runs = 0;
  application.RegisterCommandItem("{ABC}", [&] { ++runs; });
  ASSERT_NE(application.FindCommandItem("{abc}"), nullptr);
  application.FindCommandItem("{ABC}")->Execute();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(application.FindCommandItem("{DEF}"), nullptr);
  EXPECT_THROW(application.RegisterCommandItem("{Abc}", [] {}), platform::Error);
  EXPECT_THROW(application.RegisterCommandItem("{DEF}", nullptr), platform::Error);
  EXPECT_THROW(application.RegisterCommandItem("", [] {}), platform::Error);
}

// Read as minimum 10, maximum 25 and step 10, the position starts at 10, steps to 20, and the next
// step (30) is held at 25. Positions 1 and 99 are pulled back to 10 and 25.
TEST(Application, TheStatusBarKeepsPanesAndAProgressWithinItsRange) {
  platform::Application application;
  platform::StatusBar& bar = application.StatusBar();
  int heard = 0;
  const std::int32_t id = bar.AddListener([&](const platform::StatusBar&) { ++heard; });
  bar.SetMessage(0, "Reading features...");
  EXPECT_EQ(bar.Message(0), "Reading features...");
  // A pane that was never set reads as empty rather than throwing; only a negative index (checked
  // at the end) throws.
  EXPECT_EQ(bar.Message(3), "");
  bar.ShowProgressBar("Converting", 10, 25, 10, true);
  EXPECT_TRUE(bar.ProgressBarVisible());
  EXPECT_EQ(bar.ProgressPosition(), 10);
  bar.StepProgressBar();
  EXPECT_EQ(bar.ProgressPosition(), 20);
  bar.StepProgressBar();
  EXPECT_EQ(bar.ProgressPosition(), 25);  // held at the maximum
  bar.SetProgressPosition(12);
  EXPECT_EQ(bar.ProgressPosition(), 12);
  bar.SetProgressPosition(1);
  EXPECT_EQ(bar.ProgressPosition(), 10);  // held at the minimum
  bar.SetProgressPosition(99);
  EXPECT_EQ(bar.ProgressPosition(), 25);
  bar.PlayAnimation(true);
  EXPECT_TRUE(bar.AnimationPlaying());
  bar.HideProgressBar();
  EXPECT_FALSE(bar.ProgressBarVisible());
  // Nine listener calls, one per change: the message, the show, two steps, three position sets,
  // the animation and the hide. The Message and position reads do not notify.
  EXPECT_EQ(heard, 9);
  bar.RemoveListener(id);
  bar.SetMessage(0, "");
  EXPECT_EQ(heard, 9);
  // A minimum of 5 above a maximum of 1 is refused.
  EXPECT_THROW(bar.ShowProgressBar("Bad", 5, 1, 1, false), platform::Error);
  EXPECT_THROW(bar.Message(-1), platform::Error);
}

// A stand-in extension and commands, registered under test ProgIDs.
class FakeExtension : public platform::Extension, public platform::PersistVariant {
 public:
  std::string Name() override { return "Fake"; }
  // Records only whether a non-null application was handed in.
  void Startup(std::shared_ptr<platform::Application> app) override { started = app != nullptr; }
  void Shutdown() override { shutDown = true; }
  // The ID differs from the ProgID it is registered under, so FindExtension can be checked against
  // both names.
  std::string ID() override { return "Test.FakeExtension.Persist"; }
  // Expects an int32 at the front of the stream; std::get throws std::bad_variant_access for any
  // other alternative.
  void Load(platform::VariantStream& stream) override {
    value = std::get<std::int32_t>(stream.Read());
  }
  void Save(platform::VariantStream& stream) override { stream.Write(value); }
  bool started = false, shutDown = false;
  std::int32_t value = 0;
};

class FakeCommand : public platform::Command {
 public:
  bool Enabled() override { return true; }
  bool Checked() override { return false; }
  std::string Name() override { return "Fake_Command"; }
  std::string Caption() override { return "&Fake"; }
  std::string Tooltip() override { return ""; }
  std::string Message() override { return ""; }
  std::string HelpFile() override { return ""; }
  std::int32_t HelpContextID() override { return 0; }
  std::int32_t BitmapId() override { return 0; }
  std::string Category() override { return "Test"; }
  // Counts OnCreate calls across all instances, which shows whether one command object is shared
  // by several menu items.
  void OnCreate(std::shared_ptr<platform::Application>) override { ++created; }
  void OnClick() override { ++clicks; }
  // Static and shared by every FakeCommand, so each test that checks it must reset it first.
  static inline int created = 0;
  int clicks = 0;
};

class FakeMenu : public platform::MenuDef {
 public:
  std::int32_t ItemCount() override { return 3; }
  // pos must be 0, 1 or 2, since it indexes the three-entry array directly. The first two items
  // name the same ProgID, the third names one never registered, and only the item at position 1
  // starts a group.
  void GetItemInfo(std::int32_t pos, platform::ItemDef& def) override {
    const char* ids[] = {"Test.FakeCommand", "Test.FakeCommand", "Test.NotRegistered"};
    def.ID = ids[pos];
    def.Group = pos == 1;
  }
  std::string Name() override { return "FakeMenu"; }
  std::string Caption() override { return "&Fake"; }
};

// Adds factories to the global ClassRegistry under test ProgIDs; both startup tests call this
// before Startup.
void RegisterFakes() {
  auto& registry = platform::ClassRegistry::Instance();
  registry.Register("Test.FakeExtension", [] { return std::make_shared<FakeExtension>(); });
  registry.Register("Test.FakeCommand", [] { return std::make_shared<FakeCommand>(); });
  registry.Register("Test.FakeMenu", [] { return std::make_shared<FakeMenu>(); });
}

TEST(Application, StartupBuildsBarsAndFindsExtensionsAndCommands) {
  RegisterFakes();
  FakeCommand::created = 0;
  auto application = std::make_shared<platform::Application>();
  // The menu ProgID is given in lower case, so bar ProgIDs must also match without regard to case.
  application->Startup({"Test.FakeExtension"}, {"test.fakemenu"});
  auto extension =
      std::dynamic_pointer_cast<FakeExtension>(application->FindExtension("TEST.FAKEEXTENSION"));
  ASSERT_NE(extension, nullptr);
  EXPECT_TRUE(extension->started);
  // The same extension is also found by its ID(), and in a different case.
  EXPECT_EQ(application->FindExtension("test.fakeextension.persist"), extension);
  EXPECT_EQ(application->FindExtension("Test.Other"), nullptr);

  ASSERT_EQ(application->CommandBars().size(), 1u);
  const auto& bar = *application->CommandBars()[0];
  EXPECT_EQ(bar.Kind, platform::CommandBarKind::Menu);
  EXPECT_EQ(bar.Name, "FakeMenu");
  ASSERT_EQ(bar.Items.size(), 3u);
  EXPECT_FALSE(bar.Items[0].Group);
  EXPECT_TRUE(bar.Items[1].Group);
  // Both items name the same ProgID, and the counter staying at 1 shows that OnCreate ran for a
  // single shared object.
  EXPECT_EQ(bar.Items[0].Command, bar.Items[1].Command);  // created once
  EXPECT_EQ(FakeCommand::created, 1);
  EXPECT_EQ(bar.Items[2].Command, nullptr);  // an unknown ProgID keeps no object
  EXPECT_EQ(bar.Items[2].Bar, nullptr);

  // Executing the item found by the command's ProgID reaches its OnClick.
  application->FindCommandItem("TEST.FAKECOMMAND")->Execute();
  EXPECT_EQ(std::dynamic_pointer_cast<FakeCommand>(bar.Items[0].Command)->clicks, 1);

  application->Shutdown();
  EXPECT_TRUE(extension->shutDown);
  // After Shutdown, extensions can no longer be found.
  EXPECT_EQ(application->FindExtension("Test.FakeExtension"), nullptr);
}

TEST(Application, StartupRefusesUnknownClassesAndAnUnsharedApplication) {
  RegisterFakes();
  auto application = std::make_shared<platform::Application>();
  // An unknown ProgID throws, and so does one whose object is not a bar definition. After either,
  // the application reports that it has not started.
  EXPECT_THROW(application->Startup({"Test.Missing"}, {}), platform::Error);
  EXPECT_THROW(application->Startup({}, {"Test.FakeCommand"}), platform::Error);  // not a bar
  EXPECT_FALSE(application->IsStarted());
  platform::Application local;
  // A stack Application is refused: it is not owned by a std::shared_ptr, and extensions take the
  // application as one.
  EXPECT_THROW(local.Startup({"Test.FakeExtension"}, {}), platform::Error);
}

TEST(Application, SaveWithoutAPathIsRefusedAndJobsDisableTheCommands) {
  platform::Application application;
  // Saving needs a path; an empty one throws.
  EXPECT_THROW(application.SaveDocument(""), platform::Error);
  std::vector<platform::ApplicationEvent> events;
  application.AddListener([&](platform::ApplicationEvent e) { events.push_back(e); });
  application.SetCommandsEnabled(false);
  EXPECT_FALSE(application.CommandsEnabled());
  application.Editor().StartEditing();
  EXPECT_EQ(application.Editor().EditState(), platform::EditState::Editing);
  application.Editor().StopEditing();
  // One notification for the commands change and one each for starting and stopping an edit, in
  // that order.
  EXPECT_EQ(events, (std::vector<platform::ApplicationEvent>{
                        platform::ApplicationEvent::CommandsEnabledChanged,
                        platform::ApplicationEvent::EditStateChanged,
                        platform::ApplicationEvent::EditStateChanged}));
  const auto before = application.Document();
  // NewDocument swaps in a different, non-null document object.
  application.NewDocument();
  EXPECT_NE(application.Document(), before);
  EXPECT_NE(application.Document(), nullptr);
}

}  // namespace
