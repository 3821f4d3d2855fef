/*
 * Checks a registry that maps prog ids, matched without regard to case, to factory functions.
 * Create and the CreateObject template call the factory anew on each request. CreateObject returns
 * null when the object made lacks the asked interface or when nothing is registered under the id.
 */
#include "platform/core/ClassRegistry.h"

#include <gtest/gtest.h>

namespace {
// LabelPoints derives from both platform::Object and Command, so CreateObject can return it as
// Command; NotACommand derives from Object only.
struct Command {
  virtual ~Command() = default;
  virtual std::string Name() const = 0;
};
struct LabelPoints : platform::Object, Command {
  std::string Name() const override { return "Quillon_PolygonToLabelPoints"; }
};
struct NotACommand : platform::Object {};
}  // namespace

TEST(ClassRegistry, CreatesByProgIdWithoutRegardToCase) {
  platform::ClassRegistry registry;
  registry.Register("Quillon.clsConvertLabelpoint", [] { return std::make_shared<LabelPoints>(); });
  registry.Register("Quillon.Other", [] { return std::make_shared<NotACommand>(); });

  auto command = platform::CreateObject<Command>("Quillon.clsConvertLabelPoint", registry);
  ASSERT_TRUE(command);
  EXPECT_EQ(command->Name(), "Quillon_PolygonToLabelPoints");
  EXPECT_NE(command, platform::CreateObject<Command>("QUILLON.CLSCONVERTLABELPOINT", registry))
      << "every creation makes a new object";

  EXPECT_EQ(platform::CreateObject<Command>("Quillon.Other", registry), nullptr)
      << "an object without the interface gives nothing";
  EXPECT_EQ(registry.Create("Quillon.Missing"), nullptr);
  EXPECT_TRUE(registry.IsRegistered("quillon.other"));
  // ProgIds keeps the spelling each id had when it was registered, in registration order.
  EXPECT_EQ(registry.ProgIds(),
            (std::vector<std::string>{"Quillon.clsConvertLabelpoint", "Quillon.Other"}));
}

// A second Register under a differently cased id replaces the first factory and leaves a single
// id.
TEST(ClassRegistry, RegisteringAgainReplacesTheFactory) {
  platform::ClassRegistry registry;
  registry.Register("A.B", [] { return std::make_shared<NotACommand>(); });
  registry.Register("a.b", [] { return std::make_shared<LabelPoints>(); });
  EXPECT_TRUE(platform::CreateObject<Command>("A.B", registry));
  EXPECT_EQ(registry.ProgIds().size(), 1u);
}
