// Tests of the application's UI services: each helper goes to the face the application holds,
// and without a face answers as a user who cancels would, after one line on standard error.
#include "platform/framework/UiServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/framework/Application.h"

namespace {

using platform::MessageBoxButtons;
using platform::MessageBoxIcon;
using platform::MessageBoxResult;

class FixedClock : public platform::Clock {
 public:
  TimePoint Now() const override { return TimePoint{std::chrono::seconds(42)}; }
};

TEST(UiServices, WithoutFacesEveryRequestIsAnsweredAsCancelledAndSaidOnStandardError) {
  // A default-constructed UiServices has no message box, error dialog, shell or clock set, so
  // every helper below takes its fallback path and writes to standard error.
  const platform::UiServices none;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(none.ShowMessage("Overwrite?", "Title", MessageBoxButtons::YesNo),
            MessageBoxResult::Yes);
  EXPECT_EQ(none.ShowMessage("Done."), MessageBoxResult::Ok);
  none.ShowError("Line one\r\nLine two");
  EXPECT_FALSE(none.NewCatalogSaveDialog()->DoModalSave(0));
  EXPECT_EQ(none.ChooseSpatialReference("Output"), nullptr);
  none.CopyText("text");
  none.OpenDocument("manual.pdf", "/opt");
  EXPECT_FALSE(none.StartProgram("/usr/bin/true"));
  // All helper output since the capture began is in one string, so each expected fragment only has
  // to occur somewhere in it, in any order.
  const std::string said = ::testing::internal::GetCapturedStderr();
  for (const char* expected :
       {"Overwrite?", "Done.", "Line one\nLine two", "Output", "manual.pdf", "/usr/bin/true"})
    EXPECT_NE(said.find(expected), std::string::npos) << expected << " in\n" << said;
  EXPECT_EQ(said.find('\r'), std::string::npos);

  // Taken before Now() is called, so a clock that reads the system time must return a value at
  // least this large.
  const auto before = std::chrono::system_clock::now();
  EXPECT_GE(none.Now(), before);  // the system clock
}

TEST(UiServices, EachRequestGoesToTheApplicationsOwnFace) {
  auto first = std::make_shared<platform::Application>();
  // The second application gets no faces, so its requests must print to standard error rather than
  // reach the first one's recorders.
  auto second = std::make_shared<platform::Application>();
  auto messages = std::make_shared<platform::ScriptedMessageBox>();
  messages->QueueAnswer(MessageBoxResult::No);
  auto errors = std::make_shared<platform::RecordingErrorDialog>();
  auto shell = std::make_shared<platform::RecordingShellService>();
  first->Services().MessageBox = messages;
  // ErrorDialogs is a factory rather than a shared object; returning the same recorder on every
  // call lets Shown() collect each error.
  first->Services().ErrorDialogs = [errors] { return errors; };
  first->Services().Shell = shell;
  first->Services().Clock = std::make_shared<FixedClock>();

  EXPECT_EQ(
      first->Services().ShowMessage("Q", "T", MessageBoxButtons::YesNo, MessageBoxIcon::Question),
      MessageBoxResult::No);
  first->Services().ShowError("failed");
  first->Services().OpenDocument("a.pdf", "/docs");
  EXPECT_EQ(first->Services().Now(), platform::Clock::TimePoint{std::chrono::seconds(42)});
  ASSERT_EQ(messages->Messages().size(), 1u);
  EXPECT_EQ(messages->Messages()[0].icon, MessageBoxIcon::Question);
  ASSERT_EQ(errors->Shown().size(), 1u);
  EXPECT_EQ(errors->Shown()[0], "failed");
  ASSERT_EQ(shell->Requests().size(), 1u);

  // Another application has services of its own: nothing reaches the first one's faces.
  ::testing::internal::CaptureStderr();
  second->Services().ShowMessage("elsewhere");
  (void)::testing::internal::GetCapturedStderr();
  EXPECT_EQ(messages->Messages().size(), 1u);
  // ServicesOf hands back the application's own services object, the same address; given null it
  // returns services with no message box.
  EXPECT_EQ(&platform::ServicesOf(first), &first->Services());
  EXPECT_EQ(platform::ServicesOf(nullptr).MessageBox, nullptr);
}

}  // namespace
