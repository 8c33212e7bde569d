// The error scheme: the error table, catching into the shared copies, the pass-through/replace
// rule of raising members and the routes of reporting members (progress window, message box
// with its Cancel memory, error log).
#include <gtest/gtest.h>

#include "common/AppErrors.h"
#include "common/DebugLog.h"
#include "common/ErrorHandling.h"
#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/Settings.h"
#include "common/SplashSink.h"
#include "common/modOEM.h"
#include "platform/registry/Registry.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScriptedUi.h"
#include "support/FakeSplash.h"

#include <QFile>
#include <QRegularExpression>

#include <memory>
#include <stdexcept>
#include <vector>

namespace korrin {
namespace {

constexpr std::int32_t kPlatformError = 91;  // "object variable not set": outside the range

using RecordingSplash = test::FakeSplash;

// The entries of the error log, each without its date, time and milliseconds; an entry whose
// text holds CR LF spans several lines of the file.
QStringList LoggedTexts() {
  QFile f(modGlobalFunctions::ErrorLogPath());
  if (!f.open(QIODevice::ReadOnly)) return {};
  QString content = QString::fromUtf8(f.readAll());
  if (content.endsWith(QStringLiteral("\r\n"))) content.chop(2);
  // "<date>[ <time>].<ms> <text>" under the pinned English locale.
  static const QRegularExpression entryStart(QStringLiteral("^\\d.*?\\.\\d{3} "));
  QStringList texts;
  for (const QString& line : content.split(QStringLiteral("\r\n"))) {
    const QRegularExpressionMatch m = entryStart.match(line);
    if (m.hasMatch())
      texts << line.mid(m.capturedLength());
    else if (!texts.isEmpty())
      texts.last() += QStringLiteral("\r\n") + line;
  }
  return texts;
}

ui::ScriptedUi& Script() { return *ui::ScriptedUi::current(); }

class ErrorSchemeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGlobals();
    gProductLongName = QStringLiteral("Korrin Enterprise Edition");
    QFile::remove(modGlobalFunctions::ErrorLogPath());
    modDebug::ResetLogClearedFlags();
  }
  void TearDown() override {
    reg::deleteValue(reg::Root::LocalMachine, modGlobalFunctions::SettingsKeyPath(),
                     QStringLiteral("HideMsgBoxErrorsDuringPresentation"));
    ResetGlobals();
  }
  // A caught error, as a handler's first step leaves it.
  static void Caught(double number, const QString& source, const QString& description) {
    CatchError(AppError(static_cast<std::int32_t>(number), source, description));
  }
  std::shared_ptr<RecordingSplash> OpenSplash() {
    auto splash = std::make_shared<RecordingSplash>();
    gSplash = splash;
    return splash;
  }
};

TEST(AppErrorTableTest, NumbersAndFilledDescriptions) {
  struct Case {
    AppErrorRow row;
    std::int32_t number;
    std::initializer_list<QString> values;
    QString text;
  } cases[] = {
      {apperr::OpeningFile, -2147221501, {"Sales", "no such file"},
       "Error while opening file Sales. \r\nno such file"},
      {apperr::FillingValues, -2147221491, {"inner"}, "Error while filling values. \r\ninner"},
      {apperr::RetrievingValue, -2147221487, {"Price", "3", "bad row", "Sales"},
       "Error while retrieving value of column Price of row 3 (Sales).\r\nbad row"},
      {apperr::OpeningRecordset, -2147221498, {"as caught"}, "as caught"},
      {apperr::SavingScrollStep, -2147221483, {"ignored"}, "Error while saving scroll step information."},
      {apperr::ReadingExcelSheets, -2147221475, {"a.xlsx", "x"},
       "Error while reading sheets from excel file a.xlsx. \r\nx"},
      // Values are inserted once: a name holding "%2" is not filled again.
      {apperr::OpeningDatabase, -2147221500, {"50%2 off", "down"},
       "Error while opening database 50%2 off. \r\ndown"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.row.number(), c.number) << c.row.n;
    EXPECT_EQ(AppErrorDescription(c.row, c.values), c.text) << c.row.n;
  }
  EXPECT_EQ(FillErrorText(apperr::SettingClock, {"late"}), QStringLiteral("Error setting clock.\r\nlate"));
  EXPECT_EQ(AddInErrorSource(), QStringLiteral("KR11ENT"));
  EXPECT_EQ(AddInErrorSource(u"clsConnection"), QStringLiteral("KR11ENT.clsConnection"));
}

TEST_F(ErrorSchemeTest, CatchingCopiesNumberSourceAndDescription) {
  try {
    throw AppError(AppError::appNumber(17), QStringLiteral("src"), QStringLiteral("desc"));
  } catch (...) {
    CatchError();
  }
  EXPECT_EQ(gErrNumber, -2147221487.0);
  EXPECT_EQ(gErrSource, QStringLiteral("src"));
  EXPECT_EQ(gErrDescription, QStringLiteral("desc"));

  try {
    throw std::runtime_error("disk full");
  } catch (...) {
    CatchError();
  }
  EXPECT_EQ(gErrNumber, static_cast<double>(kErrUnspecified));
  EXPECT_EQ(gErrSource, QStringLiteral("KR11ENT"));
  EXPECT_EQ(gErrDescription, QStringLiteral("disk full"));

  try {
    throw 42;
  } catch (...) {
    CatchError();
  }
  EXPECT_EQ(gErrNumber, static_cast<double>(kErrUnspecified));
  EXPECT_FALSE(gErrDescription.isEmpty());
}

TEST_F(ErrorSchemeTest, RaisingPassesApplicationErrorsThroughOnlyWhereTheRowSaysSo) {
  struct Case {
    const char* what;
    AppErrorRow row;
    std::int32_t caught;
    std::int32_t raised;
    QString source;
    QString description;
  } cases[] = {
      // Opening a connection always replaces: the inner description becomes %2.
      {"open replaces app error", apperr::OpeningFile, AppError::appNumber(17), AppError::appNumber(3),
       "own", "Error while opening file Sales. \r\ninner"},
      {"open replaces platform error", apperr::OpeningExcelFile, kPlatformError,
       AppError::appNumber(26), "own", "Error while opening excel file Sales. \r\ninner"},
      {"lookup passes app error", apperr::RequeryingData, AppError::appNumber(4),
       AppError::appNumber(4), "inner-src", "inner"},
      {"last number of the range passes", apperr::RequeryingData, AppError::appNumber(9999),
       AppError::appNumber(9999), "inner-src", "inner"},
      {"first number past the range is replaced", apperr::RequeryingData,
       AppError::appNumber(10000), AppError::appNumber(15), "own",
       "Error while requerying data. \r\nSales"},
      {"lookup replaces platform error", apperr::RequeryingData, kPlatformError,
       AppError::appNumber(15), "own", "Error while requerying data. \r\nSales"},
  };
  for (const Case& c : cases) {
    Caught(c.caught, QStringLiteral("inner-src"), QStringLiteral("inner"));
    try {
      RaiseOwnError(c.row, QStringLiteral("own"), {QStringLiteral("Sales"), gErrDescription});
      ADD_FAILURE() << c.what << ": nothing raised";
    } catch (const AppError& e) {
      EXPECT_EQ(e.number(), c.raised) << c.what;
      EXPECT_EQ(e.source(), c.source) << c.what;
      EXPECT_EQ(e.description(), c.description) << c.what;
    }
  }
}

TEST_F(ErrorSchemeTest, BlobTestRaisesValueErrorWithEmptyDescriptionAndCaughtSource) {
  Caught(kPlatformError, QStringLiteral("driver"), QStringLiteral("no field"));
  try {
    RaiseOwnErrorWithDescription(apperr::RetrievingValue, gErrSource, QString());
    ADD_FAILURE() << "nothing raised";
  } catch (const AppError& e) {
    EXPECT_EQ(e.number(), AppError::appNumber(17));
    EXPECT_EQ(e.source(), QStringLiteral("driver"));
    EXPECT_TRUE(e.description().isEmpty());
  }
}

TEST_F(ErrorSchemeTest, FillErrorAtDesignTimeIsAskedWithOkCancelAndTheProductTitle) {
  const QString inner = AppErrorDescription(apperr::RetrievingValue, {"Price", "3", "bad", "Sales"});
  Caught(AppError::appNumber(17), QStringLiteral("clsConnection"), inner);
  Script().expectMessage(ui::vbOK, QString(), 49);
  ReportCaughtError(reporter::FillRoad);
  ASSERT_EQ(Script().messages().size(), 1u);
  EXPECT_EQ(Script().messages()[0].prompt, QStringLiteral("Error while filling values. \r\n") + inner);
  EXPECT_EQ(Script().messages()[0].title, QStringLiteral("Korrin Enterprise Edition"));
  EXPECT_TRUE(LoggedTexts().isEmpty());
}

TEST_F(ErrorSchemeTest, CancelStopsTheMessagesOfOneRunOnly) {
  ReportMemory run;
  Caught(kPlatformError, "s", "first");
  Script().expectMessage(ui::vbCancel, QStringLiteral("first"), 49);
  ReportCaughtError(reporter::FillRoad, &run);
  // Not shown and not logged: the strict script fails the test on any further box.
  Caught(kPlatformError, "s", "second");
  ReportCaughtError(reporter::FillRoad, &run);
  EXPECT_TRUE(LoggedTexts().isEmpty());

  ReportMemory nextRun;
  Caught(kPlatformError, "s", "third");
  Script().expectMessage(ui::vbOK, QStringLiteral("third"), 49);
  ReportCaughtError(reporter::FillRoad, &nextRun);
  Caught(kPlatformError, "s", "fourth");
  Script().expectMessage(ui::vbOK, QStringLiteral("fourth"), 49);
  ReportCaughtError(reporter::FillRoad, &nextRun);
}

TEST_F(ErrorSchemeTest, SuppressedMessageCountsAsOk) {
  reg::writeValue(reg::Root::LocalMachine, modGlobalFunctions::SettingsKeyPath(),
                  QStringLiteral("HideMsgBoxErrorsDuringPresentation"), reg::Value::string("1"));
  ReportMemory run;
  Caught(kPlatformError, "s", "first");
  ReportCaughtError(reporter::FillRoad, &run);
  EXPECT_FALSE(run.cancelled());
  EXPECT_TRUE(Script().messages().empty());
  EXPECT_TRUE(LoggedTexts().isEmpty());
}

TEST_F(ErrorSchemeTest, ProgressWindowCollectsTheRoadsErrorsUnchanged) {
  auto splash = OpenSplash();
  Caught(kPlatformError, "s", "fill failed");
  ReportCaughtError(reporter::FillRoad);
  Caught(AppError::appNumber(4), "s", "open failed");
  ReportCaughtError(reporter::OpenRoad);
  EXPECT_EQ(splash->errors, (QStringList{"fill failed", "open failed"}));
  // Members off the two roads show their message even while the window is open.
  Caught(kPlatformError, "s", "copy failed");
  Script().expectMessage(ui::vbOK, QString(), 48);
  ReportCaughtError(reporter::SendPresentation);
  EXPECT_EQ(Script().messages().at(0).prompt, QStringLiteral("copy failed"));
  EXPECT_EQ(splash->errors.size(), 2u);
}

TEST_F(ErrorSchemeTest, DuringAShowTheFillRoadStillUsesAnOpenWindowButTheOpenRoadLogs) {
  gSlideShowRunning = true;
  auto splash = OpenSplash();
  Caught(kPlatformError, "src", "fill failed");
  ReportCaughtError(reporter::FillRoad);
  Caught(kPlatformError, "src", "open failed");
  ReportCaughtError(reporter::OpenRoad);
  EXPECT_EQ(splash->errors, QStringList{"fill failed"});
  EXPECT_EQ(LoggedTexts(),
            QStringList{"Error while opening presentation. \r\nopen failed (-2147221490-src)"});
}

TEST_F(ErrorSchemeTest, DuringAShowErrorsAreLoggedWithSignedNumberAndCaughtSource) {
  gSlideShowRunning = true;
  struct Case {
    ReportingMember member;
    std::int32_t number;
    QString description;
    QString line;
  } cases[] = {
      {reporter::FillRoad, AppError::appNumber(17), "lookup", "lookup (-2147221487-src)"},
      {reporter::FillRoad, kPlatformError, "requery", "requery (-2147221491-src)"},
      {reporter::OpenRoad, AppError::appNumber(3), "inner", "inner (-2147221501-src)"},
      {reporter::CreateOfflinePPT, kPlatformError, "disk",
       "Error while creating off-line presentation. \r\ndisk (-2147221480-src)"},
      {reporter::SendPresentation, kPlatformError, "net",
       "Error while sending presentation. \r\nnet (-2147221484-src)"},
      {reporter::SendPresentation, AppError::appNumber(20), "net", "net (-2147221484-src)"},
  };
  QStringList expected;
  for (const Case& c : cases) {
    Caught(c.number, QStringLiteral("src"), c.description);
    ReportCaughtError(c.member);
    expected << c.line;
  }
  EXPECT_EQ(LoggedTexts(), expected);
  EXPECT_EQ(gErrorsLogged, -1);
}

TEST_F(ErrorSchemeTest, AlwaysLoggedMembersLogAtDesignTimeAndShowNothing) {
  ASSERT_FALSE(gSlideShowRunning);
  OpenSplash();
  Caught(kPlatformError, "src", "tag write failed");
  ReportCaughtError(reporter::SetSlideTags);
  Caught(AppError::appNumber(10), "src", "shape tags");
  ReportCaughtError(reporter::SetDistributionListTags);
  Caught(kPlatformError, "src", "x");
  ReportCaughtError(reporter::SetDistributionListTags);
  EXPECT_EQ(LoggedTexts(),
            (QStringList{"Error while saving scroll step information. (-2147221483-src)",
                         "shape tags (-2147221494-src)",
                         "Error while saving distribution list tags. (-2147221485-src)"}));
  EXPECT_TRUE(std::static_pointer_cast<RecordingSplash>(gSplash)->errors.empty());
}

TEST_F(ErrorSchemeTest, DesignTimeMessagesOfTheOtherMembers) {
  struct Case {
    ReportingMember member;
    std::int32_t number;
    QString prompt;
  } cases[] = {
      {reporter::OpenRoad, kPlatformError, "inner"},
      {reporter::CreateOfflinePPT, kPlatformError, "Error while creating off-line presentation. \r\ninner"},
      {reporter::CreateOfflinePPT, AppError::appNumber(14), "inner"},
      {reporter::SendPresentation, kPlatformError, "inner"},
  };
  for (const Case& c : cases) {
    Caught(c.number, "src", "inner");
    Script().expectMessage(ui::vbOK, QString(), 48);
    ReportCaughtError(c.member);
    ASSERT_FALSE(Script().messages().empty());
    EXPECT_EQ(Script().messages().back().prompt, c.prompt);
    EXPECT_EQ(Script().messages().back().title, gProductLongName);
  }
  EXPECT_TRUE(LoggedTexts().isEmpty());
}

TEST_F(ErrorSchemeTest, AFailureWhileReportingIsSwallowed) {
  auto splash = OpenSplash();
  splash->failOnAddError = true;
  Caught(kPlatformError, "src", "lost");
  EXPECT_NO_THROW(ReportCaughtError(reporter::FillRoad));
  // The copies of the caught error stay as the handler left them.
  EXPECT_EQ(gErrDescription, QStringLiteral("lost"));
}

TEST(ErrorLogLineTest, NumberIsWrittenAsSignedDecimal) {
  EXPECT_EQ(ErrorLogLine("t", AppError::appNumber(13), "s"), QStringLiteral("t (-2147221491-s)"));
  EXPECT_EQ(ErrorLogLine("t", 91, "s"), QStringLiteral("t (91-s)"));
  EXPECT_EQ(ErrorLogLine("", 0, ""), QStringLiteral(" (0-)"));
}

}  // namespace
}  // namespace korrin
