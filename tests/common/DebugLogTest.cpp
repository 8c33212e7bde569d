// The debug and error logs: line form under a pinned clock and locale, one clock reading per
// line, deletion at the first write after loading, and no failure when nothing can be written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>

#include "common/DebugLog.h"
#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/InterfaceLanguage.h"
#include "platform/system/DesktopOpener.h"
#include "platform/system/VirtualClock.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestEnvironment.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korrin {
namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

// Newer locale data puts a narrow no-break space before AM/PM.
QString plainBlanks(const QByteArray& utf8) {
  QString s = QString::fromUtf8(utf8);
  s.replace(QChar(0x202F), ' ');
  s.replace(QChar(0x00A0), ' ');
  return s;
}

class DebugLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGlobals();
    modDebug::ResetLogClearedFlags();
    QFile::remove(modDebug::DebugLogPath());
    QFile::remove(modGlobalFunctions::ErrorLogPath());
    savedLocale_ = QLocale();
  }
  void TearDown() override {
    QLocale::setDefault(savedLocale_);
    ResetGlobals();
    modDebug::ResetLogClearedFlags();
  }

  QLocale savedLocale_;
};

TEST_F(DebugLogTest, LogsLieInTheDocumentsFolderNamedAfterTheAddin) {
  const QString docs = modGlobalFunctions::GetDocumentsFolder();
  EXPECT_TRUE(docs.endsWith('/'));
  EXPECT_FALSE(docs.endsWith("//"));
  EXPECT_TRUE(QFileInfo(docs).isDir());
  EXPECT_EQ(modDebug::DebugLogPath(), docs + "KR11ENT.dbg");
  EXPECT_EQ(modGlobalFunctions::ErrorLogPath(), docs + "KR11ENT.log");
}

TEST_F(DebugLogTest, LineFormUnderAPinnedClockAndLocale) {
  const struct {
    const char* what;
    QLocale locale;
    QDateTime at;
    int level;
    const char* line;
  } cases[] = {
      {"24-hour locale", QLocale(QLocale::German, QLocale::Germany),
       QDateTime(QDate(2026, 12, 13), QTime(14, 3, 56, 7)), 0,
       "13.12.2026 14:03:56.007 Event        OnConnection\r\n"},
      {"12-hour locale: the milliseconds follow PM", QLocale(QLocale::English, QLocale::UnitedStates),
       QDateTime(QDate(2026, 12, 13), QTime(14, 3, 56, 120)), 1,
       "12/13/2026 2:03:56 PM.120 Variable     OnConnection\r\n"},
      {"midnight: the date alone", QLocale(QLocale::German, QLocale::Germany),
       QDateTime(QDate(2026, 1, 2), QTime(0, 0)), 2, "02.01.2026.000 Information  OnConnection\r\n"},
      {"no level text for other levels", QLocale(QLocale::German, QLocale::Germany),
       QDateTime(QDate(2026, 1, 2), QTime(9, 5, 0, 999)), 5, "02.01.2026 09:05:00.999  OnConnection\r\n"},
      {"error level", QLocale(QLocale::German, QLocale::Germany),
       QDateTime(QDate(2026, 1, 2), QTime(9, 5, 0, 50)), 3, "02.01.2026 09:05:00.050 Error        OnConnection\r\n"},
  };
  gDebug = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QLocale::setDefault(c.locale);
    sys::VirtualClock clock(c.at);
    modDebug::ResetLogClearedFlags();
    modDebug::WriteLog(c.level, "Application", "OnConnection");
    EXPECT_EQ(plainBlanks(readAll(modDebug::DebugLogPath())), QString::fromUtf8(c.line));
  }
}

TEST_F(DebugLogTest, TheMillisecondsBelongToTheSecondPrinted) {
  // One reading of the clock: 56.999 must never print as second 57 (or 56 with the next
  // reading's milliseconds).
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  sys::VirtualClock clock(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999)));
  EXPECT_EQ(modDebug::LogLine(sys::Now(), "x"), "31.12.2026 23:59:59.999 x");
  EXPECT_EQ(modDebug::LogLine(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 500)), "x"),
            "31.12.2026 23:59:59.500 x");
}

TEST_F(DebugLogTest, LevelTextsAreTwelveCharacters) {
  for (int level : {0, 1, 2, 3}) EXPECT_EQ(modDebug::LevelText(level).size(), 12) << level;
  EXPECT_TRUE(modDebug::LevelText(-1).isEmpty());
  EXPECT_TRUE(modDebug::LevelText(4).isEmpty());
}

TEST_F(DebugLogTest, WithDebuggingOffNoLogIsCreatedOrDeleted) {
  const QString path = modDebug::DebugLogPath();
  modDebug::WriteLog(0, "Application", "OnConnection");
  EXPECT_FALSE(QFile::exists(path));
  writeFile(path, "old run\r\n");
  modDebug::WriteLog(3, "Application", "boom");
  EXPECT_EQ(readAll(path), "old run\r\n");
}

TEST_F(DebugLogTest, TheFirstTraceAfterLoadingStartsANewLogAndTheRestAppend) {
  gDebug = true;
  sys::VirtualClock clock;
  const QString path = modDebug::DebugLogPath();
  writeFile(path, "old run\r\n");
  modDebug::WriteLog(0, "clsConnection", "first");
  modDebug::WriteLog(2, "clsConnection", "second");
  QString log = QString::fromUtf8(readAll(path));
  EXPECT_FALSE(log.contains("old run"));
  EXPECT_EQ(log.count("\r\n"), 2);
  EXPECT_TRUE(log.contains(" first\r\n"));
  EXPECT_FALSE(log.contains("clsConnection")) << "the object name is not written";
  // A new load of the add-in starts again.
  modDebug::ResetLogClearedFlags();
  modDebug::WriteLog(0, "x", "third");
  log = QString::fromUtf8(readAll(path));
  EXPECT_EQ(log.count("\r\n"), 1);
  EXPECT_TRUE(log.endsWith(" third\r\n"));
}

TEST_F(DebugLogTest, TheErrorLogStartsAfreshOncePerLoadAndSetsTheFlag) {
  sys::VirtualClock clock;
  const QString path = modGlobalFunctions::ErrorLogPath();
  writeFile(path, "earlier load\r\n");
  EXPECT_EQ(gErrorsLogged, 0);
  modGlobalFunctions::LogError("Error setting connection tag. (-2147221503-clsConnection)");
  EXPECT_EQ(gErrorsLogged, -1);
  gErrorsLogged = 0;  // a new show begins; the log is kept
  modGlobalFunctions::LogError("second");
  EXPECT_EQ(gErrorsLogged, -1);
  const QString log = QString::fromUtf8(readAll(path));
  EXPECT_FALSE(log.contains("earlier load"));
  EXPECT_TRUE(log.contains(" Error setting connection tag. (-2147221503-clsConnection)\r\n"));
  EXPECT_TRUE(log.endsWith(" second\r\n"));
  EXPECT_FALSE(log.contains("Error       ")) << "no level text in the error log";
}

TEST_F(DebugLogTest, LogsAreReadableByTheUserAlone) {
  const struct {
    const char* what;
    mode_t existing;  // 0: no file yet
    mode_t expected;
  } cases[] = {
      {"new log", 0, 0600},
      {"log left readable by all", 0644, 0600},
      {"log open to all", 0666, 0600},
      {"log the user made write-only", 0200, 0200},
  };
  auto modeOf = [](const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 07777u;
  };
  for (const QString& path : {modDebug::DebugLogPath(), modGlobalFunctions::ErrorLogPath()}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(path.toStdString() + ": " + c.what);
      QFile::remove(path);
      if (c.existing != 0) {
        writeFile(path, "earlier\r\n");
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.existing), 0);
      }
      modDebug::AppendLogLine(path, "line");
      EXPECT_EQ(modeOf(path), c.expected);
      EXPECT_TRUE(readAll(path).endsWith(" line\r\n"));
    }
  }
  // Through the routines that start the logs afresh as well.
  gDebug = true;
  QFile::remove(modDebug::DebugLogPath());
  QFile::remove(modGlobalFunctions::ErrorLogPath());
  modDebug::WriteLog(0, "Application", "OnConnection");
  modGlobalFunctions::LogError("Error setting clock.");
  EXPECT_EQ(modeOf(modDebug::DebugLogPath()), 0600u);
  EXPECT_EQ(modeOf(modGlobalFunctions::ErrorLogPath()), 0600u);
}

TEST_F(DebugLogTest, AFifoInPlaceOfALogIsSkippedWithoutWaiting) {
  const QString path = modDebug::DebugLogPath();
  ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  // Held open for reading, so an open that does not check would succeed and write into it.
  const int reader = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  modDebug::AppendLogLine(path, "lost");
  char buffer[64];
  EXPECT_LE(::read(reader, buffer, sizeof buffer), 0) << "a line went into the FIFO";
  ::close(reader);
  QFile::remove(path);
}

TEST_F(DebugLogTest, AnUnwritableLogIsSkippedWithoutFailing) {
  gDebug = true;
  // A folder where the files should be: nothing can be deleted or opened there.
  ASSERT_TRUE(QDir().mkpath(modDebug::DebugLogPath()));
  ASSERT_TRUE(QDir().mkpath(modGlobalFunctions::ErrorLogPath()));
  EXPECT_NO_THROW(modDebug::WriteLog(0, "Application", "lost"));
  EXPECT_NO_THROW(modGlobalFunctions::LogError("lost too"));
  EXPECT_EQ(gErrorsLogged, -1) << "set even though the line was lost";
  QDir(modDebug::DebugLogPath()).removeRecursively();
  QDir(modGlobalFunctions::ErrorLogPath()).removeRecursively();
}

TEST_F(DebugLogTest, ADocumentsFolderThatCannotBeMadeLosesTheLinesQuietly) {
  gDebug = true;
  const QString docs = modGlobalFunctions::GetDocumentsFolder();
  ASSERT_TRUE(QDir(docs).removeRecursively());
  writeFile(docs.chopped(1), "a file where the folder should be");
  EXPECT_NO_THROW(modDebug::WriteLog(0, "Application", "lost"));
  EXPECT_NO_THROW(modGlobalFunctions::LogError("lost"));
  EXPECT_EQ(gErrorsLogged, -1);
  QFile::remove(docs.chopped(1));
  QDir().mkpath(docs);
}

TEST_F(DebugLogTest, ShowLogFileOpensTheErrorLogWithTheDesktop) {
  std::vector<QUrl> opened;
  const auto previous = sys::setUrlOpener([&](const QUrl& u) {
    opened.push_back(u);
    return true;
  });
  EXPECT_NO_THROW(modGlobalFunctions::ShowLogFile());
  sys::setUrlOpener(previous);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl::fromLocalFile(modGlobalFunctions::ErrorLogPath()));
}

// Where the desktop has no program for the log, the user learns where it is and what it says
// last: its latest lines, whole, the oldest of a long log left out.
TEST_F(DebugLogTest, ALogTheDesktopCannotOpenIsNamedWithItsLastLines) {
  modDeclares::SetLanguage(QStringLiteral("EN"));
  for (int i = 1; i <= 400; ++i) modGlobalFunctions::LogError(QStringLiteral("failure number %1").arg(i));
  const auto previous = sys::setUrlOpener([](const QUrl&) { return false; });
  ui::ScriptedUi script;
  script.expectMessage(ui::vbOK, modGlobalFunctions::ErrorLogPath());
  EXPECT_NO_THROW(modGlobalFunctions::ShowLogFile());
  sys::setUrlOpener(previous);
  const auto shown = script.messages();
  ASSERT_EQ(shown.size(), 1u);
  const QString prompt = shown[0].prompt;
  EXPECT_TRUE(prompt.contains(QStringLiteral("failure number 400"))) << prompt.toStdString();
  EXPECT_TRUE(prompt.contains(QStringLiteral("failure number 389"))) << prompt.toStdString();
  EXPECT_FALSE(prompt.contains(QStringLiteral("failure number 388"))) << prompt.toStdString();
  EXPECT_TRUE(prompt.startsWith(QStringLiteral("No program opens the log file here."))) << prompt.toStdString();
  EXPECT_LT(prompt.size(), 2000);
  script.verifyAndClear();
}

}  // namespace
}  // namespace korrin
