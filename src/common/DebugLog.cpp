// Debug log and error log files.
#include "common/DebugLog.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "platform/format/Format.h"
#include "platform/system/Clock.h"
#include "platform/system/DesktopOpener.h"
#include "platform/system/Folders.h"

#include <QFile>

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
  QFile::remove(path);
}

QString logPath(const char* extension) {
  return modGlobalFunctions::GetDocumentsFolder() + QLatin1String(modDebug::kLogBaseName) +
         QLatin1String(extension);
}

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
    const QString line = LogLine(sys::Now(), text) + QStringLiteral("\r\n");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    file.write(line.toUtf8());
    file.close();
  } catch (...) {
    // A log line is never worth a failure of the caller.
  }
}

QString DebugLogPath() { return logPath(".dbg"); }

void WriteLog(std::int32_t level, const QString& object, const QString& message) {
  Q_UNUSED(object);
  if (!gDebug) return;
  try {
    const QString path = DebugLogPath();
    clearOnce(debugLogCleared, path);
    AppendLogLine(path, LevelText(level) + QLatin1Char(' ') + message);
  } catch (...) {
  }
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
  try {
    const QString path = ErrorLogPath();
    clearOnce(errorLogCleared, path);
    modDebug::AppendLogLine(path, message);
  } catch (...) {
  }
  gErrorsLogged = -1;
}

void ShowLogFile() {
  try {
    sys::openFile(ErrorLogPath());
  } catch (...) {
  }
}

}  // namespace modGlobalFunctions

}  // namespace korrin
