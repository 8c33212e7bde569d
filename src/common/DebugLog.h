// The debug log: a trace file in the user's Documents folder, written only when debugging is
// on, one line per traced event, started afresh at the first traced event after loading.
#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace korrin::modDebug {

// The add-in's own file name without extension; the logs are named after it.
inline constexpr char kLogBaseName[] = "KR11ENT";

// Traces one event: level 0 event, 1 variable, 2 information, 3 error (others: no level text).
// Returns at once when gDebug is off; never raises. The object name is not written.
void WriteLog(std::int32_t level, const QString& object, const QString& message);

// Appends one line "<general date>.<ms> <text>" with CR LF to the file, which is kept at mode
// 0600 or narrower; a path that is not a regular file is skipped. Never raises.
void AppendLogLine(const QString& path, const QString& text);

// The line AppendLogLine writes for text at time t (without the CR LF): date, time and the
// milliseconds all from the one reading t.
QString LogLine(const QDateTime& t, const QString& text);

// The twelve-character level text ("Event       "...), or empty.
QString LevelText(std::int32_t level);

// Where the debug log goes: the Documents folder and "KR11ENT.dbg".
QString DebugLogPath();

// Back to the state of a fresh load: the next write starts new log files.
void ResetLogClearedFlags();

}  // namespace korrin::modDebug
