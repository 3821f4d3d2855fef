// Elapsed-time blocks of MyGeneralOperations. The fixture pins the zone (UTC) and the locale
// ("C": long date %m/%d/%y, long time %H:%M:%S) so that whole blocks can be compared.
#include "quillon/util/MyGeneralOperations_Time.h"

#include <ctime>

#include "DatasetsTestSupport.h"

namespace {

using namespace quillon::MyGeneralOperations;
using namespace std::chrono;

// The fixture pins TZ and LC_ALL for each test and puts back whatever was set before, so the
// formatted dates and times do not depend on the machine's settings and do not leak into other
// tests.
class MyGeneralOperationsTime : public quillon::test::RecordingServicesTest {
 protected:
  void SetUp() override {
    RecordingServicesTest::SetUp();
    // The old values are saved before setenv overwrites them; an unset variable is kept as an
    // empty optional so that TearDown can unset it again.
    Save("TZ", tz_);
    Save("LC_ALL", lcAll_);
    setenv("TZ", "UTC", 1);
    setenv("LC_ALL", "C", 1);
    // tzset makes the C time functions reread TZ; without it the new zone may not take effect.
    tzset();
  }
  void TearDown() override {
    Restore("TZ", tz_);
    Restore("LC_ALL", lcAll_);
    tzset();
    RecordingServicesTest::TearDown();
  }

  static TimePoint At(int year, unsigned month, unsigned day, int hour, int minute, int second,
                      int millisecond = 0) {
    // sys_days counts from the civil date in UTC, so At(2024, 3, 16, 0, 0, 45) is 45 seconds after
    // that midnight with no zone offset.
    return sys_days{std::chrono::year{year} / month / day} + hours{hour} + minutes{minute} +
           seconds{second} + milliseconds{millisecond};
  }
  // The phrase of the plain block's third line.
  static std::string Phrase(const TimePoint& begin, const TimePoint& end) {
    const std::string block = ReturnTimeElapsed(begin, end);
    const std::string label = "Time Elapsed: ";
    const std::size_t start = block.find(label);
    if (start == std::string::npos) return "<no label>";
    // The length leaves out the label and the four characters \r\n\r\n that close the plain block,
    // so only the phrase with its "..." remains.
    return block.substr(start + label.size(), block.size() - start - label.size() - 4);
  }

 private:
  static void Save(const char* name, std::optional<std::string>& slot) {
    if (const char* value = std::getenv(name)) slot = value;
  }
  static void Restore(const char* name, const std::optional<std::string>& slot) {
    if (slot)
      setenv(name, slot->c_str(), 1);
    else
      unsetenv(name);
  }
  std::optional<std::string> tz_, lcAll_;
};

// Leading units that are zero are left out, but once a unit appears every smaller one follows,
// zero or not, and a count of 1 takes the singular. 3000000000 seconds is 34722 days (2999980800
// seconds) plus 19200 seconds, which is 5 hours and 20 minutes.
TEST_F(MyGeneralOperationsTime, ThePhraseRunsFromTheLargestUnitDownToSeconds) {
  struct Case {
    long long span;
    std::string phrase;
  };
  const Case cases[] = {
      {0, "0 seconds..."},
      {1, "1 second..."},
      {59, "59 seconds..."},
      {60, "1 minute, 0 seconds..."},
      {61, "1 minute, 1 second..."},
      {3600, "1 hour, 0 minutes, 0 seconds..."},
      {3725, "1 hour, 2 minutes, 5 seconds..."},
      {86400, "1 day, 0 hours, 0 minutes, 0 seconds..."},
      {90061, "1 day, 1 hour, 1 minute, 1 second..."},
      {2 * 86400 + 2 * 3600 + 2 * 60 + 2, "2 days, 2 hours, 2 minutes, 2 seconds..."},
      {86399, "23 hours, 59 minutes, 59 seconds..."},
      // Beyond the 32-bit range of seconds (about 68 years): 64-bit arithmetic.
      {3000000000LL, "34722 days, 5 hours, 20 minutes, 0 seconds..."},
      {-5, "-5 seconds..."},
  };
  const TimePoint begin = At(2024, 3, 15, 10, 0, 0);
  for (const Case& c : cases) EXPECT_EQ(Phrase(begin, begin + seconds{c.span}), c.phrase) << c.span;
  EXPECT_TRUE(Reports().empty());
}

// Both ends are cut to whole seconds before subtracting: 0.2 seconds across a second boundary
// counts as 1, while 0.8 seconds inside one second counts as 0.
TEST_F(MyGeneralOperationsTime, TheSpanCountsSecondBoundaries) {
  EXPECT_EQ(Phrase(At(2024, 3, 15, 10, 0, 0, 900), At(2024, 3, 15, 10, 0, 1, 100)), "1 second...");
  EXPECT_EQ(Phrase(At(2024, 3, 15, 10, 0, 0, 100), At(2024, 3, 15, 10, 0, 0, 900)), "0 seconds...");
}

TEST_F(MyGeneralOperationsTime, ThePlainBlockAcrossMidnight) {
  EXPECT_EQ(ReturnTimeElapsed(At(2024, 3, 15, 23, 59, 30), At(2024, 3, 16, 0, 0, 45)),
            "Analysis Began: 03/15/24;  23:59:30\r\n"
            "Analysis Complete: 03/16/24;  00:00:45\r\n"
            "Time Elapsed: 1 minute, 15 seconds...\r\n\r\n");
}

// The size is given in points and written doubled after \fs, since RTF counts half points: 8 gives
// fs16 and 7 gives fs14. From 23:59:30 to 01:02:35 the next day is 3785 seconds, which is 1 hour,
// 3 minutes, 5 seconds.
TEST_F(MyGeneralOperationsTime, TheRtfBlockSetsTheSizeInHalfPoints) {
  const TimePoint begin = At(2024, 3, 15, 23, 59, 30);
  const TimePoint end = At(2024, 3, 16, 1, 2, 35);
  EXPECT_EQ(ReturnTimeElapsedRTF(begin, end, 8),
            "\\b\\fs16 Analysis Began:\\b0\\i    03/15/24 at 23:59:30\\par\r\n"
            "\\b\\i0 Analysis Complete:\\b0\\i    03/16/24 at 01:02:35\\par\r\n"
            "\\b\\i0 Time Elapsed:\\b0\\i    1 hour, 3 minutes, 5 seconds...\\par\r\n");
  const std::string small = ReturnTimeElapsedRTF(begin, begin, 7);
  // rfind with a start of 0 can only match at the front, so this checks that the block begins with
  // the fs14 label.
  EXPECT_EQ(small.rfind("\\b\\fs14 Analysis Began:", 0), 0u);
  EXPECT_NE(small.find("\\b\\i0 Time Elapsed:\\b0\\i    0 seconds...\\par\r\n"), std::string::npos);
  EXPECT_EQ(small.find("Time Elapsed:"), small.rfind("Time Elapsed:"));  // the label once
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
