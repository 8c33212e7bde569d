// Patterns and values that users and data can throw at the formatter: it must answer, never
// crash, hang or blow up its output.
#include <gtest/gtest.h>

#include "format/FormatTestSupport.h"
#include "platform/AppError.h"
#include "platform/format/Conversions.h"
#include "platform/format/Format.h"

#include <limits>
#include <random>

using namespace korrin::fmt;
using korrin::fmt::test::locale;

namespace {

// Throws random patterns, broken patterns and extreme values at Format, and hostile text at the
// conversions, to see that they come back with an answer. The list built here mixes zeros of both
// signs, doubles at the ends of their range, NaN, infinity, dates at and far outside the limits,
// and text holding pattern characters. The random test draws from it and checks a size bound; the
// other two tests bring fixed inputs.
QList<Value> awkwardValues() {
  return {Value(0.0), Value(-0.0), Value(1234.5678), Value(-1234.5678), Value(1e308), Value(-1e308),
          Value(5e-324), Value(std::numeric_limits<double>::quiet_NaN()),
          Value(std::numeric_limits<double>::infinity()), Value::date(kMinDateSerial),
          Value::date(kMaxDateSerial), Value::date(-1e9), Value(true), Value(), Value::null(),
          Value(QStringLiteral("n/a")), Value(QStringLiteral("1/15/2024 5:04 PM")),
          Value(QStringLiteral("1.234,5")), Value(QStringLiteral("")), Value(QString(300, u'9')),
          Value(QStringLiteral("\"quoted\" \\ ; @"))};
}

TEST(FormatRobustness, RandomPatternsNeverCrashOrExplode) {
  const QString alphabet = QStringLiteral("0#.,%E+-e@&<>!dmyhnswqctAaPp/:;\"\\ xX");
  // The fixed seed replays the same rounds on each run, so a reported pattern can be reproduced.
  // Adding or reordering rng() calls changes what all later rounds test.
  std::mt19937 rng(20240115u);
  const QList<Value> values = awkwardValues();
  const QLocale locales[] = {locale("en_US"), locale("de_DE"), locale("ja_JP"), locale("ar_EG")};
  for (int round = 0; round < 3000; ++round) {
    QString pattern;
    const int length = static_cast<int>(rng() % 48);
    for (int k = 0; k < length; ++k) pattern += alphabet[static_cast<qsizetype>(rng() % alphabet.size())];
    const Value& value = values[static_cast<qsizetype>(rng() % values.size())];
    const QLocale& l = locales[rng() % 4];
    const auto firstDay = static_cast<FirstDayOfWeek>(rng() % 8);
    const auto firstWeek = static_cast<FirstWeekOfYear>(rng() % 4);
    // With 0 to 47 pattern characters the bound below runs from 1024 to 64 * 47 + 1024 = 4032. The
    // constant leaves room for long values such as the 300 nines or the 309 digits of 1e308.
    const QString out = Format(value, pattern, firstDay, firstWeek, l);
    // Every code expands to a bounded text (a general date is the longest), plus the value itself.
    EXPECT_LE(out.size(), 64 * pattern.size() + 1024) << pattern.toStdString();
  }
}

TEST(FormatRobustness, VeryLongAndMalformedPatterns) {
  const QLocale l = locale("en_US");
  EXPECT_EQ(Format(5, QString(100000, u'0'), l).size(), 100000);
  EXPECT_EQ(Format(5, QStringLiteral("0.") + QString(100000, u'#'), l), QStringLiteral("5."));
  // Each percent sign multiplies by 100 and is also shown: one digit, 40000 zeros, 20000 signs. A
  // double would overflow after about 154 of them, so the scaling has to work on digits.
  EXPECT_EQ(Format(5, QStringLiteral("0") + QString(20000, u'%'), l).size(), 1 + 40000 + 20000);
  // Each trailing comma divides by 1000, so three already bring 1234567 down to 0.
  EXPECT_EQ(Format(1234567, QStringLiteral("0") + QString(20000, u','), l), QStringLiteral("0"));
  EXPECT_EQ(Format(1.5, QStringLiteral("0.0E+") + QString(5000, u'0'), l).size(), 3 + 2 + 5000);
  EXPECT_EQ(Format(5, QStringLiteral("0\"unterminated"), l), QStringLiteral("5unterminated"));
  EXPECT_EQ(Format(5, QStringLiteral("0\\"), l), QStringLiteral("5"));
  EXPECT_EQ(Format(5, QStringLiteral(";;;;;;"), l), QString());
  EXPECT_EQ(Format(-5, QStringLiteral(";;;;;;"), l), QStringLiteral("-"));
  EXPECT_EQ(Format(korrin::fmt::test::sample(), QString(10000, u'd'), l).isEmpty(), false);
  EXPECT_EQ(Format(QStringLiteral("abc"), QString(50000, u'@'), l).size(), 50000);
  EXPECT_EQ(Format(QStringLiteral("x"), QString(100000, u'"'), l), QStringLiteral("x"));
}

TEST(FormatRobustness, ConversionsOnHostileText) {
  const QLocale l = locale("de_DE");
  const QString hostile[] = {QString(100000, u'9'), QString(5000, u'1') + QStringLiteral("e99999"),
                             QStringLiteral("1e-99999999999"), QString(100000, u' '),
                             QStringLiteral("&H") + QString(1000, u'F'), QStringLiteral("\u0000\u0001"),
                             QString(1000, u':'), QString(1000, u'1') + QStringLiteral(":1")};
  for (const QString& text : hostile) {
    (void)IsNumeric(text, l);
    (void)IsDate(text, l);
    // Val and CDbl may refuse text with an AppError, and have a try each so that a refusal by one
    // does not skip the other. IsNumeric and IsDate stand outside: they must not throw.
    try {
      (void)Val(text);
    } catch (const korrin::AppError&) {
    }
    try {
      (void)CDbl(text, l);
    } catch (const korrin::AppError&) {
    }
  }
  SUCCEED();
}

}  // namespace
