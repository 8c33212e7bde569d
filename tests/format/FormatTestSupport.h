// Shared helpers of the formatter tests: pinned locales, readable date values and the case table.
#pragma once

#include <gtest/gtest.h>

#include "platform/format/DateSerial.h"
#include "platform/format/Format.h"
#include "platform/format/Value.h"

#include <QLocale>
#include <QString>

#include <initializer_list>
#include <ostream>
#include <string>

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

// One value formatted with one pattern under one locale, and the text it must give.
struct Case {
  Value value;
  const char* pattern;
  const char* locale;
  const char* expected;
};

inline void check(const std::initializer_list<Case>& cases) {
  for (const auto& c : cases) {
    EXPECT_EQ(Format(c.value, QString::fromUtf8(c.pattern), locale(c.locale)), QString::fromUtf8(c.expected))
        << "pattern [" << c.pattern << "] locale " << c.locale << " value "
        << (c.value.isText() ? c.value.text().toStdString() : std::to_string(c.value.number()));
  }
}

}  // namespace korrin::fmt::test

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE
