#include "quillon/errors/ErrorHandling.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "support/RecordingReports.h"

namespace eh = quillon::ErrorHandling;
using eh::Role;
using platform::Error;

namespace {

// The reports shown, as the error dialog would receive them.
using ShownReports = quillon::test::ReportRecorder;

// The presenter under test is made here, not by RecordingReportsTest, so that the tests see it
// at work.
class ErrorHandlingTest : public ::testing::Test {
 protected:
  std::shared_ptr<ShownReports> dialog = std::make_shared<ShownReports>();
  eh::ReportPresenter presenter{[d = dialog](const std::string& text) { d->Add(text); }};
};

const std::string kHead = "Record Call Stack Sequence - Bottom line is error line.\r\n\r\n";

// Three nested procedures as the convention writes them: each wraps its body with its role.
int lineOfRaise = 0;
void Innermost() {
  eh::RunProcedure({"I2", "ModB", Role::Inner}, [] {
    lineOfRaise = __LINE__ + 1;
    platform::Raise(11, "Division by zero");
  });
}
void Middle() {
  eh::RunProcedure({"I1", "ModA", Role::Inner}, [] { Innermost(); });
}
double Top(bool assignFirst) {
  double result = 0;
  eh::RunProcedure({"T", "ModT", Role::Top}, [&] {
    if (assignFirst) result = 42;
    Middle();
    result = 7;
  });
  return result;
}

}  // namespace

TEST(ErrorLineText, ZeroIsEmptyOtherwiseNumbered) {
  EXPECT_EQ(eh::ErrorLineText(0), "");
  EXPECT_EQ(eh::ErrorLineText(12), "Line : 12");
  EXPECT_EQ(eh::ErrorLineText(-3), "Line : -3");
}

TEST_F(ErrorHandlingTest, FailureInTopProcedureShowsVersionBlockAndLine) {
  int line = 0;
  eh::RunProcedure({"GetNumTimesSaved", "clsExtension", Role::Top}, [&] {
    line = __LINE__ + 1;
    platform::Raise(-2147467259, "Unspecified error");
  });
  ASSERT_EQ(dialog->Shown().size(), 1u);
  EXPECT_EQ(dialog->Shown()[0],
            kHead + "\tGetNumTimesSaved clsExtension Line : " + std::to_string(line) +
                "\r\n\r\nQuillon v. 2.1.85:  Error Number \r\n\t-2147467259\r\nDescription\r\n"
                "\tUnspecified error\r\n\r\n");
}

TEST_F(ErrorHandlingTest, ChainListsOutermostFirstWithoutVersionHeader) {
  EXPECT_EQ(Top(false), 0.0);
  ASSERT_EQ(dialog->Shown().size(), 1u);
  EXPECT_EQ(dialog->Shown()[0],
            kHead + "\tT ModT \r\n\tI1 ModA \r\n\tI2 ModB Line : " + std::to_string(lineOfRaise) +
                "\r\n\r\nError Number \r\n\t11\r\nDescription\r\n\tDivision by zero\r\n\r\n");
}

TEST_F(ErrorHandlingTest, TopProcedureKeepsResultAssignedBeforeTheFailure) {
  EXPECT_EQ(Top(true), 42.0);
}

TEST_F(ErrorHandlingTest, EmptyDescriptionStillHasItsRow) {
  eh::RunProcedure({"P", "M", Role::Top},
                   [] { throw Error(5, "", "src", std::source_location{}); });
  ASSERT_EQ(dialog->Shown().size(), 1u);
  EXPECT_EQ(dialog->Shown()[0], kHead +
                                    "\tP M \r\n\r\nQuillon v. 2.1.85:  Error Number \r\n\t5\r\n"
                                    "Description\r\n\t\r\n\r\n");
}

TEST_F(ErrorHandlingTest, InnerReportKeepsNumberAndSource) {
  try {
    eh::RunProcedure({"I", "M", Role::Inner},
                     [] { throw Error(91, "not set", "host", std::source_location{}); });
    FAIL() << "an inner procedure must raise again";
  } catch (const Error& e) {
    EXPECT_EQ(e.Number(), 91);
    EXPECT_EQ(e.Source(), "host");
    EXPECT_TRUE(e.InChain());
    EXPECT_EQ(e.Description(),
              "\tI M \r\n\r\nError Number \r\n\t91\r\nDescription\r\n\tnot set\r\n\r\n");
  }
  EXPECT_TRUE(dialog->Shown().empty());
}

// The chain state travels in the exception: a failure absorbed by a caller that does not
// report it cannot strip the block from the next, unrelated report.
TEST_F(ErrorHandlingTest, AbsorbedChainDoesNotAffectNextReport) {
  try {
    Middle();
  } catch (const Error&) {
  }
  eh::RunProcedure({"P", "M", Role::Top},
                   [] { throw Error(6, "Overflow", "x", std::source_location{}); });
  ASSERT_EQ(dialog->Shown().size(), 1u);
  EXPECT_NE(dialog->Shown()[0].find("Quillon v. 2.1.85:  Error Number \r\n\t6\r\n"),
            std::string::npos);
}

TEST_F(ErrorHandlingTest, EachReportIsShownWithItsOwnText) {
  eh::RunProcedure({"A", "M", Role::Top}, [] { platform::Raise(5, "first"); });
  eh::RunProcedure({"B", "M", Role::Top}, [] { platform::Raise(5, "second"); });
  ASSERT_EQ(dialog->Shown().size(), 2u);
  EXPECT_NE(dialog->Shown()[1].find("second"), std::string::npos);
  EXPECT_EQ(dialog->Shown()[1].find("first"), std::string::npos);
}

TEST_F(ErrorHandlingTest, ForeignExceptionsBecomeNumberedErrorsWithoutLine) {
  struct Case {
    std::function<void()> raise;
    int number;
    std::string description;
  };
  const Case cases[] = {
      {[] { throw std::bad_alloc(); }, 7, "Out of memory"},
      {[] { throw std::runtime_error("GEOS said no"); }, 440, "GEOS said no"},
      {[] { throw 3; }, 440, "Unknown failure"},
  };
  for (const auto& c : cases) {
    dialog->Clear();
    eh::RunProcedure({"P", "M", Role::Top}, c.raise);
    ASSERT_EQ(dialog->Shown().size(), 1u);
    EXPECT_EQ(dialog->Shown()[0], kHead + "\tP M \r\n\r\nQuillon v. 2.1.85:  Error Number \r\n\t" +
                                      std::to_string(c.number) + "\r\nDescription\r\n\t" +
                                      c.description + "\r\n\r\n");
  }
}

TEST_F(ErrorHandlingTest, NoFailureNoReport) {
  bool ran = false;
  eh::RunProcedure({"P", "M", Role::Top}, [&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_TRUE(dialog->Shown().empty());
}

// Presenters nest: the newest one shows, and its end gives the thread back to the one before.
TEST_F(ErrorHandlingTest, NestedPresenterTakesReportsUntilItEnds) {
  ShownReports inner;
  {
    eh::ReportPresenter nested{[&inner](const std::string& text) { inner.Add(text); }};
    eh::RunProcedure({"A", "M", Role::Top}, [] { platform::Raise(5, "inner"); });
  }
  eh::RunProcedure({"B", "M", Role::Top}, [] { platform::Raise(5, "outer"); });
  ASSERT_EQ(inner.Shown().size(), 1u);
  EXPECT_NE(inner.Shown()[0].find("inner"), std::string::npos);
  ASSERT_EQ(dialog->Shown().size(), 1u);
  EXPECT_NE(dialog->Shown()[0].find("outer"), std::string::npos);
}

// ---- RunProcedure with a value -----------------------------------------------------------------

namespace {

// A result type with neither a default constructor nor a copy.
struct Measured {
  explicit Measured(int v) : value(std::make_unique<int>(v)) {}
  std::unique_ptr<int> value;
};

}  // namespace

// The body's value comes back as it is; its type, not the neutral value's, sets the result type.
TEST_F(ErrorHandlingTest, ValueFormsReturnTheBodysValueWithoutReport) {
  const auto fraction = eh::RunProcedure({"P", "M", Role::Top}, 0, [] { return 2.5; });
  static_assert(std::is_same_v<decltype(fraction), const double>);
  EXPECT_EQ(fraction, 2.5);
  EXPECT_EQ(eh::RunProcedure({"P", "M", Role::Inner}, [] { return std::string("inner"); }),
            "inner");
  const Measured measured =
      eh::RunProcedure({"P", "M", Role::Top}, Measured(-1), [] { return Measured(7); });
  ASSERT_NE(measured.value, nullptr);
  EXPECT_EQ(*measured.value, 7);
  EXPECT_TRUE(dialog->Shown().empty());
}

// After a reported failure a top procedure gives its neutral value, also one that cannot be
// copied or default-constructed, and the report names the procedure and the failing line.
TEST_F(ErrorHandlingTest, TopValueFormReturnsNeutralAfterShowingTheReport) {
  int line = 0;
  const double value = eh::RunProcedure({"Area", "Geo", Role::Top}, -1.0, [&]() -> double {
    line = __LINE__ + 1;
    platform::Raise(6, "Overflow");
  });
  EXPECT_EQ(value, -1.0);
  ASSERT_EQ(dialog->Shown().size(), 1u);
  EXPECT_EQ(dialog->Shown()[0],
            kHead + "\tArea Geo Line : " + std::to_string(line) +
                "\r\n\r\nQuillon v. 2.1.85:  Error Number \r\n\t6\r\nDescription\r\n"
                "\tOverflow\r\n\r\n");

  dialog->Clear();
  const Measured measured = eh::RunProcedure({"Centre", "Geo", Role::Top}, Measured(-1), [] {
    Middle();  // a failure that comes through two inner procedures
    return Measured(7);
  });
  ASSERT_NE(measured.value, nullptr);
  EXPECT_EQ(*measured.value, -1);
  ASSERT_EQ(dialog->Shown().size(), 1u);
  EXPECT_EQ(dialog->Shown()[0],
            kHead +
                "\tCentre Geo \r\n\tI1 ModA \r\n\tI2 ModB Line : " + std::to_string(lineOfRaise) +
                "\r\n\r\nError Number \r\n\t11\r\nDescription\r\n\tDivision by zero\r\n\r\n");
}

// An inner procedure raises its failure on, grown by its location, whether or not a neutral
// value was given; it returns nothing and shows nothing.
TEST_F(ErrorHandlingTest, InnerValueFormsRaiseTheFailureOn) {
  int line = 0;
  const auto raising = [&] {
    line = __LINE__ + 1;
    platform::Raise(9, "Subscript out of range");
    return 1;
  };
  const std::function<int()> forms[] = {
      [&] {
        return eh::RunProcedure({"Pick", "Mod", Role::Inner}, raising);
      },
      [&] {
        return eh::RunProcedure({"Pick", "Mod", Role::Inner}, -1, raising);
      },
  };
  for (const auto& form : forms) {
    bool returned = false;
    try {
      form();
      returned = true;
    } catch (const Error& e) {
      EXPECT_EQ(e.Number(), 9);
      EXPECT_TRUE(e.InChain());
      EXPECT_EQ(e.Description(), "\tPick Mod Line : " + std::to_string(line) +
                                     "\r\n\r\nError Number \r\n\t9\r\nDescription\r\n"
                                     "\tSubscript out of range\r\n\r\n");
    }
    EXPECT_FALSE(returned) << "an inner procedure must raise again";
  }
  EXPECT_TRUE(dialog->Shown().empty());
}

// ---- ReportCollector -------------------------------------------------------------------------

// While a collector lives, top reports of its thread land in it (location, number, the failure's
// own description as Reason) and no dialog is made; inner procedures still raise; collectors
// nest; the thread's reports go to the dialog again once the last collector has ended.
TEST_F(ErrorHandlingTest, CollectorTakesTopReportsOfItsThreadInsteadOfTheDialog) {
  {
    eh::ReportCollector outer;
    int line = 0;
    eh::RunProcedure({"Direct", "ModD", Role::Top}, [&] {
      line = __LINE__ + 1;
      platform::Raise(5, "Bad axis");
    });
    EXPECT_EQ(Top(false), 0.0);     // a failure grown through two inner procedures
    EXPECT_THROW(Middle(), Error);  // inner procedures raise as always
    ASSERT_EQ(outer.Count(), 2u);
    EXPECT_EQ(outer.Reports()[0].location, "Direct ModD Line : " + std::to_string(line));
    EXPECT_EQ(outer.Reports()[0].number, 5);
    EXPECT_EQ(outer.Reports()[0].Reason(), "Bad axis");
    EXPECT_EQ(outer.Reports()[1].location, "T ModT ");
    EXPECT_EQ(outer.Reports()[1].number, 11);
    EXPECT_EQ(outer.Reports()[1].Reason(), "Division by zero");
    EXPECT_NE(outer.Reports()[1].description.find("\tI1 ModA \r\n\tI2 ModB"), std::string::npos);

    {
      eh::ReportCollector inner;
      eh::RunProcedure({"P", "M", Role::Top}, [] { platform::Raise(6, "Overflow"); });
      EXPECT_EQ(inner.Count(), 1u);
      EXPECT_EQ(outer.Count(), 2u);
    }
    eh::RunProcedure({"Q", "M", Role::Top}, [] { platform::Raise(6, "again"); });
    EXPECT_EQ(outer.Count(), 3u);

    // Another thread has neither collector nor presenter: its report goes to standard error,
    // never to this thread's collector or dialog (no window is opened off the UI thread).
    ::testing::internal::CaptureStderr();
    std::thread other([] {
      eh::RunProcedure({"Other", "M", Role::Top}, [] { platform::Raise(5, "elsewhere"); });
    });
    other.join();
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("elsewhere"), std::string::npos);
    EXPECT_TRUE(dialog->Shown().empty());
    EXPECT_EQ(outer.Count(), 3u);
    outer.Clear();
    EXPECT_TRUE(outer.Empty());
  }
  eh::RunProcedure({"After", "M", Role::Top}, [] { platform::Raise(5, "shown"); });
  ASSERT_EQ(dialog->Shown().size(), 1u);
  EXPECT_NE(dialog->Shown()[0].find("shown"), std::string::npos);
}
