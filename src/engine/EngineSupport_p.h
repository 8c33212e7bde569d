// Helpers the engine's handlers share.
#pragma once

#include "common/DebugLog.h"
#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "platform/AppError.h"

#include <QString>

#include <cstdint>

namespace korrin::engine {

inline const QString kObject = QStringLiteral("frmRuntimeTimer");

inline void Log(std::int32_t level, const QString& message) { modDebug::WriteLog(level, kObject, message); }

// The three-digit key of a connection number ("7" and "007" give "007").
inline QString ConnectionKey(const QString& number) {
  return QStringLiteral("%1").arg(number.trimmed().toInt(), 3, 10, QLatin1Char('0'));
}
inline QString ConnectionKey(int number) { return QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0')); }

// Numbers as the debug lines write them (3, 2.5, -1).
inline QString Num(double value) { return QString::number(value, 'g', 15); }

// The errors after which the original switched a timer off for good.
inline bool IsOutageError(double number) {
  return number == static_cast<double>(kErrUnspecified) || number == static_cast<double>(0x80048240u) ||
         number == static_cast<double>(static_cast<std::int32_t>(0x80048240u));
}

}  // namespace korrin::engine
