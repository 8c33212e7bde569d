// Shared helpers of the formatter tests: pinned locales and readable date values.
#pragma once

#include "platform/format/DateSerial.h"
#include "platform/format/Value.h"

#include <QLocale>
#include <QString>

#include <ostream>

namespace korrin::fmt::test {

inline QLocale locale(const char* name) { return QLocale(QString::fromLatin1(name)); }

inline Value at(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
  return Value(QDateTime(QDate(y, m, d), QTime(h, n, s)));
}

inline double serial(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
  return joinSerial(QDate(y, m, d), QTime(h, n, s));
}

// 2024-01-15 is a Monday; the time has every field distinct.
inline Value sample() { return at(2024, 1, 15, 17, 4, 3); }

}  // namespace korrin::fmt::test

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE
