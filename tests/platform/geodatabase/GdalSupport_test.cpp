// The GDAL message capture: what each way of keeping messages keeps, and that an operation that
// heeds only failures and data loss still sees them.
#include "platform/geodatabase/GdalSupport.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::detail::ErrorCapture;

// One message to raise through CPLError: its level and its text. The text goes in as a "%s"
// argument, so a percent sign in it is not read as a format directive.
struct Emitted {
  CPLErr level;
  const char* text;
};

// One scenario: how the capture keeps messages, what is emitted and in what order, and what the
// capture must then report.
struct KeepCase {
  const char* name;
  ErrorCapture::Keep keep;
  std::vector<Emitted> emitted;
  std::vector<std::string> kept;  // the texts kept, in order
  bool failure;
  bool dataLoss;
  std::string text;  // ErrorCapture::Text()
};

TEST(GdalErrorCapture, KeepsWhatItsOperationHeeds) {
  using Keep = ErrorCapture::Keep;
  const Emitted perRow{CE_Warning, "Geometry of polygon of fid 3 cannot be translated"};
  const Emitted cut{CE_Warning, "Value 'abcdef' of field NAME has been truncated to 5 characters"};
  // The newline, the run of spaces and the trailing spaces are expected to collapse, so the kept
  // text reads "Read error at offset 100".
  const Emitted failed{CE_Failure, "Read error\n  at offset 100  "};
  const KeepCase cases[] = {
      {"everything: a plain warning is kept and is the text when nothing failed",
       Keep::Everything,
       {perRow},
       {perRow.text},
       false,
       false,
       perRow.text},
      {"failures only: a plain warning is dropped",
       Keep::FailuresAndDataLoss,
       {perRow},
       {},
       false,
       false,
       ""},
      {"failures only: a data-loss warning is kept",
       Keep::FailuresAndDataLoss,
       {perRow, cut},
       {cut.text},
       false,
       true,
       cut.text},
      {"failures only: a failure is kept, on one line",
       Keep::FailuresAndDataLoss,
       {perRow, failed, perRow},
       {"Read error at offset 100"},
       true,
       false,
       "Read error at offset 100"},
      {"everything: a failure leaves plain warnings out of the text",
       Keep::Everything,
       {perRow, failed},
       {perRow.text, "Read error at offset 100"},
       true,
       false,
       "Read error at offset 100"},
  };
  for (const KeepCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh capture for each case, built before any message of the case is emitted.
    ErrorCapture capture(c.keep);
    for (const Emitted& e : c.emitted) CPLError(e.level, CPLE_AppDefined, "%s", e.text);
    std::vector<std::string> kept;
    for (const auto& message : capture.Messages()) kept.push_back(message.text);
    // Under FailuresAndDataLoss the plain per-row warnings around the failure are dropped, while
    // Everything keeps them.
    EXPECT_EQ(kept, c.kept);
    EXPECT_EQ(capture.HasFailure(), c.failure);
    EXPECT_EQ(capture.HasDataLoss(), c.dataLoss);
    // Text() gives the failure when there is one, even under Everything with a plain warning kept
    // before it. Without a failure it gives the kept warning, or "" when none is kept.
    EXPECT_EQ(capture.Text(), c.text);
  }
}

}  // namespace
