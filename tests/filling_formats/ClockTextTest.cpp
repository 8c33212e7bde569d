// Clock texts at design time under the virtual clock, for every display type, and the wording
// of failures.
#include "filling_formats/FormatFixture.h"

#include "common/Globals.h"
#include "common/InterfaceTexts.h"
#include "filling/ClockText.h"
#include "platform/AppError.h"
#include "platform/system/VirtualClock.h"

namespace korrin::test {
namespace {

using namespace modGlobalFunctions;

// Checks the text a clock shape shows for a format and a display type, with time supplied by a
// virtual clock. GetClockText is given no clock, so it reads whichever one is current: the
// fixture's clock_ stands at a fixed moment, and a BrokenClock built inside a test takes its place
// and makes the reading fail. The locale and time pattern pinned by FormatFixture keep the named
// formats stable.
class ClockTextTest : public FormatFixture {
 protected:
  sys::VirtualClock clock_{QDateTime(QDate(2024, 3, 5), QTime(13, 45, 10))};
};

TEST_F(ClockTextTest, EachDisplayType) {
  // Type 1 formats the current time, type 3 gives back the format text itself, types 2 and 4 to 6
  // give the not-available text, and numbers outside 1 to 6 give an empty text.
  struct Case {
    const char* format;
    std::int32_t displayType;
    QString expected;
  } cases[] = {
      {"Long Time", 1, QStringLiteral("1:45:10 PM")},
      {"Short Time", 1, QStringLiteral("13:45")},
      {"Short Date", 1, QStringLiteral("3/5/2024")},
      {"dd-mm-yyyy hh:nn", 1, QStringLiteral("05-03-2024 13:45")},
      {"Long Time", 3, QStringLiteral("Long Time")},
      {"dd-mm-yyyy", 3, QStringLiteral("dd-mm-yyyy")},
      {"Long Time", 2, txtNA},
      {"Long Time", 4, txtNA},
      {"Long Time", 5, txtNA},
      {"Long Time", 6, txtNA},
      {"Long Time", 0, QString()},
      {"Long Time", 7, QString()},
      {"Long Time", -1, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.displayType));
    EXPECT_EQ(GetClockText(QString::fromUtf8(c.format), c.displayType), c.expected);
  }
  // The table compares with the constant only, so its wording is pinned here once.
  EXPECT_EQ(txtNA, QStringLiteral("[n/a]"));
}

TEST_F(ClockTextTest, FollowsTheClock) {
  // Sixty thousand milliseconds take 13:45:10 to 13:46:10.
  clock_.advance(60 * 1000);
  EXPECT_EQ(GetClockText(QStringLiteral("hh:nn:ss"), 1), QStringLiteral("13:46:10"));
  clock_.set(QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59)));
  EXPECT_EQ(GetClockText(QStringLiteral("yyyy-mm-dd"), 1), QStringLiteral("2025-12-31"));
}

// A clock backend whose time cannot be read.
class BrokenClock : public sys::VirtualClock {
 public:
  explicit BrokenClock(AppError error) : error_(std::move(error)) {}
  QDateTime now() const override { throw error_; }

 private:
  AppError error_;
};

// The introductory sentence is added only to errors outside the application's own number range.
// The range includes its end: kAppErrorLast keeps its description, while the next number gets the
// prefix.
TEST_F(ClockTextTest, FailuresKeepNumberAndSourceAndExplainForeignErrors) {
  struct Case {
    std::int32_t number;
    const char* description;
    const char* expected;
  } cases[] = {
      {kErrOverflow, "Overflow", "Error setting clock.\r\nOverflow"},
      {AppError::appNumber(3), "Own failure", "Own failure"},
      {kAppErrorLast, "Last own", "Last own"},
      {kAppErrorLast + 1, "Beyond", "Error setting clock.\r\nBeyond"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    // Lives for one pass of the loop, so each row meets a clock that throws that row's error.
    BrokenClock broken(AppError(c.number, QStringLiteral("Somewhere"), QString::fromUtf8(c.description)));
    try {
      GetClockText(QStringLiteral("Long Time"), 1);
      // Without this, a call that throws nothing would skip the handler and the row would pass.
      ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
      EXPECT_EQ(e.number(), c.number);
      EXPECT_EQ(e.source(), QStringLiteral("Somewhere"));
      EXPECT_EQ(e.description(), QString::fromUtf8(c.expected));
      EXPECT_EQ(gErrNumber, static_cast<double>(c.number));
      EXPECT_EQ(gErrSource, QStringLiteral("Somewhere"));
      // The global keeps the description as it was raised, without the prefix that the rethrown
      // error carries.
      EXPECT_EQ(gErrDescription, QString::fromUtf8(c.description));
    }
    // Types that show no time never read the clock.
    EXPECT_EQ(GetClockText(QStringLiteral("Long Time"), 3), QStringLiteral("Long Time"));
  }
}

}  // namespace
}  // namespace korrin::test
