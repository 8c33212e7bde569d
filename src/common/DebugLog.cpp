// Debug log and error log files.
#include "common/DebugLog.h"

#include "common/ErrorHandling.h"
#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/InterfaceTexts.h"
#include "common/Message.h"
#include "common/modOEM.h"
#include "platform/data/SqlEngine.h"
#include "platform/format/Format.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Clock.h"
#include "platform/system/DesktopOpener.h"
#include "platform/system/FileNames.h"
#include "platform/system/Folders.h"
#include "platform/system/RegularFile.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korrin {

namespace {

bool debugLogCleared = false;
bool errorLogCleared = false;

// The general date of the whole second; the milliseconds are written after it, so they must
// not round the second up.
QString generalDate(const QDateTime& t) {
  QDateTime second = t;
  second.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
  return fmt::Format(fmt::Value(second), QStringLiteral("General Date"));
}

// Deletes the file once per load; a missing file or a failed delete is no error.
void clearOnce(bool& cleared, const QString& path) {
  if (cleared) return;
  cleared = true;
  ::unlink(sys::encodeFileName(path).constData());
}

QString logPath(const char* extension) {
  return modGlobalFunctions::GetDocumentsFolder() + QLatin1String(modDebug::kLogBaseName) +
         QLatin1String(extension);
}

// What a database server says besides its results (PostgreSQL's warnings) is traced here, not
// printed on standard error; from the first connection of the process on.
[[maybe_unused]] const bool serverNoticesTraced = [] {
  data::setServerNoticeSink([](const QString& line) { modDebug::WriteLog(2, QStringLiteral("Connection"), line); });
  return true;
}();

}  // namespace

namespace modDebug {

QString LevelText(std::int32_t level) {
  switch (level) {
    case 0: return QStringLiteral("Event       ");
    case 1: return QStringLiteral("Variable    ");
    case 2: return QStringLiteral("Information ");
    case 3: return QStringLiteral("Error       ");
    default: return {};
  }
}

QString LogLine(const QDateTime& t, const QString& text) {
  return generalDate(t) + QLatin1Char('.') +
         QStringLiteral("%1").arg(t.time().msec(), 3, 10, QLatin1Char('0')) + QLatin1Char(' ') + text;
}

void AppendLogLine(const QString& path, const QString& text) {
  try {
    // One reading of the clock, so the milliseconds belong to the second printed.
    const QByteArray line = (LogLine(sys::Now(), text) + QStringLiteral("\r\n")).toUtf8();
    // The logs stay the user's own (0600, narrowed where an older log was wider); a FIFO or a
    // device in the log's place is skipped, not waited on.
    const int fd = ::open(sys::encodeFileName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        ((st.st_mode & 0177) == 0 || ::fchmod(fd, st.st_mode & 0600) == 0)) {
      sys::writeAll(fd, std::string_view(line.constData(), static_cast<std::size_t>(line.size())));
    }
    ::close(fd);
  } catch (...) {
    // A log line is never worth a failure of the caller.
  }
}

QString DebugLogPath() { return logPath(".dbg"); }

void WriteLog(std::int32_t level, const QString& object, const QString& message) {
  Q_UNUSED(object);
  if (!gDebug) return;
  IgnoringErrors([&] {
    const QString path = DebugLogPath();
    clearOnce(debugLogCleared, path);
    AppendLogLine(path, LevelText(level) + QLatin1Char(' ') + message);
  });
}

void ResetLogClearedFlags() {
  debugLogCleared = false;
  errorLogCleared = false;
}

}  // namespace modDebug

namespace modGlobalFunctions {

QString GetDocumentsFolder() {
  try {
    QString folder = sys::documentsFolder();
    if (folder.isEmpty()) return {};
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
  } catch (...) {
    return {};
  }
}

QString ErrorLogPath() { return logPath(".log"); }

void LogError(const QString& message) {
  IgnoringErrors([&] {
    const QString path = ErrorLogPath();
    clearOnce(errorLogCleared, path);
    modDebug::AppendLogLine(path, message);
  });
  gErrorsLogged = -1;
}

namespace {

// The end of the log, as many whole lines as fit a message box.
QString LastLines(const QString& path) {
  constexpr qint64 kTail = 4096;
  constexpr int kLines = 12;
  sys::RegularFile file(path);
  if (file.problem() != sys::RegularFile::Problem::None) return {};
  const qint64 size = file.status().st_size;
  QByteArray tail(static_cast<qsizetype>(std::min(size, kTail)), '\0');
  const ssize_t got = ::pread(file.descriptor(), tail.data(), static_cast<std::size_t>(tail.size()), std::max<qint64>(size - kTail, 0));
  tail.resize(std::max<qsizetype>(got, 0));
  QStringList lines = QString::fromUtf8(tail).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  // A line cut by the start of the tail is not shown.
  if (size > kTail && !lines.isEmpty()) lines.removeFirst();
  lines.removeAll(QString());
  while (lines.size() > kLines) lines.removeFirst();
  return lines.join(u'\n');
}

}  // namespace

void ShowLogFile() {
  IgnoringErrors([&] {
    const QString path = ErrorLogPath();
    if (sys::openFile(path)) return;
    // Where the desktop has no program for it, the user still learns where it is and what it says.
    ShowMessage(txtTheLogFileCannotBeOpened + u'\n' + path + QStringLiteral("\n\n") + LastLines(path), 64,
                gProductLongName);
  });
}

}  // namespace modGlobalFunctions

}  // namespace korrin
