#include "platform/framework/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/core/Error.h"
#include "platform/framework/Registry.h"

namespace {

// Sets an environment variable for the length of a scope (unsets it for nullopt).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Application, StartUpWritesTheHostVersionIntoTheRegistry) {
  platform::Registry::Instance().Clear();
  platform::Application application;
  EXPECT_EQ(platform::Registry::Instance().TryGetText(platform::RegistryRoot::LocalMachine,
                                                      "Software\\ESRI\\ArcGIS", "RealVersion"),
            "10.0");
  platform::Registry::Instance().Clear();
}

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

TEST(Application, HomeFolderFallsBackToThePasswordEntryWithoutHOME) {
  ScopedEnv home("HOME", std::nullopt);
  const std::string folder = platform::HomeFolder();
  EXPECT_FALSE(folder.empty());
  EXPECT_EQ(folder.front(), '/');
}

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

}  // namespace
