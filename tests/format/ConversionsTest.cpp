// The conversions every layer shares: tables per conversion, errors, and text round trips.
#include <gtest/gtest.h>

#include "format/FormatTestSupport.h"
#include "platform/AppError.h"
#include "platform/format/Conversions.h"
#include "platform/format/DateSerial.h"

#include <cmath>
#include <limits>

using namespace korrin::fmt;
using korrin::fmt::test::locale;
using korrin::fmt::test::serial;

namespace {

// The error number a conversion throws, or 0 when it succeeds.
template <typename F>
int errorOf(F&& f) {
  // Catches korrin::AppError and nothing else, so any other exception escapes and GoogleTest
  // reports the test as failed. The caller passes a lambda because the conversion has to run
  // inside this try block.
  try {
    f();
  } catch (const korrin::AppError& e) {
    return e.number();
  }
  return 0;
}

// Text must be well formed as a whole for its locale. Grouping is checked: "1,234,567.5" passes,
// but "1,23" has a short group and "1234,567" has four digits ahead of its comma. In German
// "1.234" is a grouped 1234, while "1.5" fails because the point cannot be a decimal mark there.
// "1e999" looks like a number but does not fit a double, so it counts as not numeric.
TEST(Conversions, IsNumericFollowsTheLocale) {
  const struct {
    const char* text;
    const char* locale;
    bool numeric;
  } cases[] = {
      {"42", "en_US", true},         {" 42 ", "en_US", true},       {"-42", "en_US", true},
      {"42-", "en_US", true},        {"+4.5", "en_US", true},       {"(42)", "en_US", true},
      {"$1,234.50", "en_US", true},  {"1,234,567.5", "en_US", true}, {".5", "en_US", true},
      {"5.", "en_US", true},         {"1e5", "en_US", true},        {"1E-5", "en_US", true},
      {"&H1F", "en_US", true},       {"&O17", "en_US", true},       {"1,23", "en_US", false},
      {"1,2345", "en_US", false},    {"1234,567", "en_US", false},  {"1e", "en_US", false},
      {"", "en_US", false},          {"   ", "en_US", false},       {"abc", "en_US", false},
      {"12abc", "en_US", false},     {"1.2.3", "en_US", false},     {"--1", "en_US", false},
      {"1e999", "en_US", false},     {"NaN", "en_US", false},       {"inf", "en_US", false},
      {"&HZZ", "en_US", false},      {"-", "en_US", false},         {"()", "en_US", false},
      {"1.234,5", "de_DE", true},    {"1,5", "de_DE", true},        {"1.234", "de_DE", true},
      {"1.5", "de_DE", false},       {"12,5 €", "de_DE", true},     {"-1,5", "de_DE", true},
      {"1 234,5", "fr_FR", true},    {"1\u202F234,5", "fr_FR", true}, {"−1,5", "sv_SE", true},
  };
  for (const auto& c : cases) {
    // The table holds UTF-8, because the euro sign, the narrow no-break space U+202F and the
    // Swedish minus sign lie outside ASCII. Reading the bytes as Latin-1 would split each of them
    // into several characters.
    EXPECT_EQ(IsNumeric(QString::fromUtf8(c.text), locale(c.locale)), c.numeric) << c.text << " " << c.locale;
  }
  EXPECT_TRUE(IsNumeric(Value(3.5)));
  EXPECT_TRUE(IsNumeric(Value(true)));
  // An empty Value counts as numeric, although the empty text in the table above does not. The
  // kind of the value decides here, not how it would print.
  EXPECT_TRUE(IsNumeric(Value()));
  EXPECT_FALSE(IsNumeric(Value::null()));
  // A date is refused here even though CDbl turns a date into its serial number, so IsNumeric must
  // not be used to predict whether CDbl will succeed.
  EXPECT_FALSE(IsNumeric(Value(QDate(2024, 1, 15))));
}

TEST(Conversions, CDblReadsTheLocaleAndReportsMismatchAndOverflow) {
  EXPECT_EQ(CDbl(QStringLiteral("1,234.5"), locale("en_US")), 1234.5);
  EXPECT_EQ(CDbl(QStringLiteral("1.234,5"), locale("de_DE")), 1234.5);
  EXPECT_EQ(CDbl(QStringLiteral("(12)"), locale("en_US")), -12.0);
  // Four hex digits are read as a signed 16-bit number: 0xFFFF is 65535, and 65535 - 65536 gives
  // -1. The next value, &H10000, no longer fits 16 bits and stays positive.
  EXPECT_EQ(CDbl(QStringLiteral("&HFFFF")), -1.0);
  EXPECT_EQ(CDbl(QStringLiteral("&H10000")), 65536.0);
  // A number too small for a double quietly becomes 0, whereas one too large, such as 1e999 below,
  // throws an overflow error.
  EXPECT_EQ(CDbl(QStringLiteral("1e-400")), 0.0);
  // True converts to -1, not to the 1 that a C++ bool would give.
  EXPECT_EQ(CDbl(true), -1.0);
  EXPECT_EQ(CDbl(Value()), 0.0);
  EXPECT_EQ(CDbl(Value::date(45306.5)), 45306.5);
  EXPECT_EQ(errorOf([] { CDbl(QStringLiteral("abc")); }), korrin::kErrTypeMismatch);
  EXPECT_EQ(errorOf([] { CDbl(QStringLiteral("1.5"), locale("de_DE")); }), korrin::kErrTypeMismatch);
  EXPECT_EQ(errorOf([] { CDbl(QStringLiteral("1e999")); }), korrin::kErrOverflow);
  // Null has an error of its own, separate from the mismatch for unreadable text, while an empty
  // Value converts to 0 without an error.
  EXPECT_EQ(errorOf([] { CDbl(Value::null()); }), kErrInvalidUseOfNull);
}

TEST(Conversions, WholeNumbersRoundHalvesToEven) {
  const struct {
    double value;
    // LLONG_MIN can serve as the marker because CLng already overflows beyond 32 bits, so it
    // cannot be a real result. INT_MIN does the same for the 16-bit CInt.
    long long lng;  // expected CLng, or LLONG_MIN for overflow
    int integer;    // expected CInt, or INT_MIN for overflow
  } cases[] = {
      {2.5, 2, 2},         {3.5, 4, 4},        {-2.5, -2, -2},      {-3.5, -4, -4},
      {0.5, 0, 0},         {1.5, 2, 2},        {2.4999, 2, 2},      {2.5001, 3, 3},
      {32766.5, 32766, 32766},                 {32767.5, 32768, INT_MIN},
      {-32768.5, -32768, -32768},              {-32769, -32769, INT_MIN},
      {2147483647.4, 2147483647, INT_MIN},     {2147483647.5, LLONG_MIN, INT_MIN},
      {-2147483648.5, -2147483648LL, INT_MIN}, {-2147483649.0, LLONG_MIN, INT_MIN},
      {std::numeric_limits<double>::quiet_NaN(), LLONG_MIN, INT_MIN},
      {std::numeric_limits<double>::infinity(), LLONG_MIN, INT_MIN},
  };
  for (const auto& c : cases) {
    if (c.lng == LLONG_MIN) {
      EXPECT_EQ(errorOf([&] { CLng(c.value); }), korrin::kErrOverflow) << c.value;
    } else {
      EXPECT_EQ(CLng(c.value), c.lng) << c.value;
    }
    // CInt is checked apart from CLng because one value can pass the first and overflow the
    // second: 32768 is a valid CLng result and too large for CInt.
    if (c.integer == INT_MIN) {
      EXPECT_EQ(errorOf([&] { CInt(c.value); }), korrin::kErrOverflow) << c.value;
    } else {
      EXPECT_EQ(CInt(c.value), c.integer) << c.value;
    }
  }
  EXPECT_EQ(CLng(QStringLiteral("2.5"), locale("en_US")), 2);
  // The text is read under its locale first and rounded afterwards: "3,5" becomes 3.5 in German,
  // then 4.
  EXPECT_EQ(CLng(QStringLiteral("3,5"), locale("de_DE")), 4);
  EXPECT_EQ(CLng(true), -1);
  EXPECT_EQ(errorOf([] { CLng(QStringLiteral("x")); }), korrin::kErrTypeMismatch);
  // The comparison uses ==, for which -0.0 and 0.0 are equal, so this line accepts either sign of
  // zero.
  EXPECT_EQ(roundHalfEven(-0.5), 0.0);
}

// Words match whatever their case and surrounding spaces, and numeric text is true when it is not
// zero, so "2.5" gives true without being rounded. An empty Value is false, yet empty text is a
// type mismatch. "yes" is refused, although Format has a Yes/No format that writes it.
TEST(Conversions, CBoolFromNumbersAndTrueFalseWords) {
  const struct {
    Value value;
    // Sharing one field between results and errors works as long as error numbers are above 1,
    // since the loop takes anything greater than 1 as an expected error.
    int expected;  // 1 true, 0 false, else the error number
  } cases[] = {
      {"True", 1},   {"true", 1},   {"FALSE", 0},  {" True ", 1}, {"1", 1},    {"-1", 1},
      {"0", 0},      {"2.5", 1},    {0.0, 0},      {3, 1},        {Value(), 0}, {true, 1},
      {"yes", korrin::kErrTypeMismatch},            {"", korrin::kErrTypeMismatch},
      {"Wahr", korrin::kErrTypeMismatch},           {Value::null(), kErrInvalidUseOfNull},
  };
  for (const auto& c : cases) {
    if (c.expected > 1) {
      EXPECT_EQ(errorOf([&] { CBool(c.value, locale("en_US")); }), c.expected) << c.value.text().toStdString();
    } else {
      EXPECT_EQ(CBool(c.value, locale("en_US")), c.expected == 1) << c.value.text().toStdString();
    }
  }
}

// Text without a date lands on day zero, 1899-12-30, so "17:04" is the plain fraction 1024 / 1440,
// about 0.711, and "12:00 AM" is 0. Two-digit years split between centuries: 24 is 2024 but 30 is
// 1930. The order of day and month is not swapped to rescue a bad date, so "13/1/2024" fails in
// en_US. Year 100 is accepted, while "0099" and "99999" are refused.
TEST(Conversions, DatesReadTheFormsTheLocaleTypes) {
  const struct {
    const char* text;
    const char* locale;
    double expected;  // NAN: not a date
  } cases[] = {
      {"1/15/2024", "en_US", serial(2024, 1, 15)},
      {"1/15/24", "en_US", serial(2024, 1, 15)},
      {"1/15/30", "en_US", serial(1930, 1, 15)},
      {"2024-01-15", "en_US", serial(2024, 1, 15)},
      {"2024-01-15 17:04:03", "en_US", serial(2024, 1, 15, 17, 4, 3)},
      {"2024-01-15T17:04:03", "en_US", serial(2024, 1, 15, 17, 4, 3)},
      {"1/15/2024 5:04:03 PM", "en_US", serial(2024, 1, 15, 17, 4, 3)},
      {"January 15, 2024", "en_US", serial(2024, 1, 15)},
      {"Monday, January 15, 2024", "en_US", serial(2024, 1, 15)},
      {"15 Jan 2024", "en_US", serial(2024, 1, 15)},
      {"Jan 15 2024", "en_US", serial(2024, 1, 15)},
      {"17:04", "en_US", serial(1899, 12, 30, 17, 4)},
      {"5:04 PM", "en_US", serial(1899, 12, 30, 17, 4)},
      {"5 PM", "en_US", serial(1899, 12, 30, 17)},
      {"12:00 AM", "en_US", 0.0},
      {"12:30 pm", "en_US", serial(1899, 12, 30, 12, 30)},
      {"15.01.2024", "de_DE", serial(2024, 1, 15)},
      {"15.01.24", "de_DE", serial(2024, 1, 15)},
      {"15.1.2024 17:04:03", "de_DE", serial(2024, 1, 15, 17, 4, 3)},
      {"Montag, 15. Januar 2024", "de_DE", serial(2024, 1, 15)},
      {"15. März 2024", "de_DE", serial(2024, 3, 15)},
      {"15 March 2024", "de_DE", serial(2024, 3, 15)},
      {"17:04:03", "de_DE", serial(1899, 12, 30, 17, 4, 3)},
      {"2024-01-15", "de_DE", serial(2024, 1, 15)},
      {"1/1/100", "en_US", serial(100, 1, 1)},
      {"12/31/9999 11:59:59 PM", "en_US", serial(9999, 12, 31, 23, 59, 59)},
      {"lunes, 15 de enero de 2024", "es_ES", serial(2024, 1, 15)},
      {"13/1/2024", "en_US", NAN},
      {"2/30/2024", "en_US", NAN},
      {"15.01.2024", "en_US", NAN},
      {"hello", "en_US", NAN},
      {"12", "en_US", NAN},
      {"1/15", "en_US", NAN},
      {"25:00", "en_US", NAN},
      {"10:61", "en_US", NAN},
      {"13:00 PM", "en_US", NAN},
      {"1/1/99999", "en_US", NAN},
      {"1/1/0099", "en_US", NAN},
      {"", "en_US", NAN},
      {"1/15/2024 5:04 PM 6:00", "en_US", NAN},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    const QLocale l = locale(c.locale);
    // NAN compares unequal to everything, itself included, so the marker has to be found with
    // isnan and not with ==.
    if (std::isnan(c.expected)) {
      EXPECT_FALSE(IsDate(text, l)) << c.text;
      // IsDate and CDate must agree on every row: text that IsDate refuses has to make CDate
      // throw, and text it accepts has to convert.
      EXPECT_EQ(errorOf([&] { CDate(text, l); }), korrin::kErrTypeMismatch) << c.text;
    } else {
      EXPECT_TRUE(IsDate(text, l)) << c.text;
      // Most clock times have no exact binary fraction; 17:04:03 is 61443 / 86400 of a day. Half a
      // second of tolerance absorbs that error and still catches a result that is one second off.
      EXPECT_NEAR(CDate(text, l), c.expected, 0.5 / 86400) << c.text << " " << c.locale;
    }
  }
  EXPECT_EQ(CDate(45306.5), 45306.5);
  // A plain number is taken as a serial, so one outside the date range is an overflow and not a
  // type mismatch as for unreadable text.
  EXPECT_EQ(errorOf([] { CDate(1e10); }), korrin::kErrOverflow);
  // CDate accepts this same number two lines above, but IsDate answers by kind: a bare number is
  // no date until Value::date marks it as one.
  EXPECT_FALSE(IsDate(45306.5));
  EXPECT_TRUE(IsDate(Value::date(45306.5)));
}

TEST(Conversions, CStrOfNumbersDatesAndBooleans) {
  const struct {
    Value value;
    const char* locale;
    const char* expected;
  } cases[] = {
      {1234.5, "en_US", "1234.5"},
      {1234.5, "de_DE", "1234,5"},
      {100, "en_US", "100"},
      {-0.5, "en_US", "-0.5"},
      {0.1 + 0.2, "en_US", "0.3"},
      {1.0 / 3.0, "en_US", "0.333333333333333"},
      {123456789012345.0, "en_US", "123456789012345"},
      {1e15, "en_US", "1E+15"},
      {1234567890123456.0, "en_US", "1.23456789012346E+15"},
      {1e20, "en_US", "1E+20"},
      {1.5e20, "de_DE", "1,5E+20"},
      {0.0001, "en_US", "0.0001"},
      {0.00001, "en_US", "1E-05"},
      {1.5e-10, "en_US", "1.5E-10"},
      {0.0, "en_US", "0"},
      {true, "en_US", "True"},
      {false, "de_DE", "False"},
      {Value(), "en_US", ""},
      {Value::null(), "en_US", ""},
      {"text", "en_US", "text"},
      {korrin::fmt::test::sample(), "en_US", "1/15/2024 5:04:03 PM"},
      {korrin::fmt::test::sample(), "de_DE", "15.01.2024 17:04:03"},
      {korrin::fmt::test::at(2024, 1, 15), "en_US", "1/15/2024"},
      {Value(QTime(17, 4, 3)), "en_US", "5:04:03 PM"},
      {Value::date(0.0), "en_US", "12:00:00 AM"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CStr(c.value, locale(c.locale)), QString::fromUtf8(c.expected)) << c.expected;
  }
}

// Val reads the longest usable start of the text and ignores the rest, so "12abc" is 12 and "abc"
// is 0 with no error. Blanks between digits are skipped, a comma ends the number, and "d" works as
// an exponent letter: "1d3" is 1000. An exponent without digits is dropped, which leaves 1 for
// "1e".
TEST(Conversions, ValIgnoresTheLocale) {
  const std::pair<const char*, double> cases[] = {
      {"123", 123},   {"  1 2 3", 123}, {"12abc", 12},    {"-12.5e2", -1250}, {"1,234", 1},
      {"1,5", 1},     {"abc", 0},       {"", 0},          {"&HFF", 255},      {"&HFFFF", -1},
      {"&O17", 15},   {".5", 0.5},      {"1d3", 1000},    {"1e", 1},          {"&HFFzz", 255},
      {"+7", 7},      {"1.2.3", 1.2},   {"1e-400", 0},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(Val(QString::fromLatin1(text)), expected) << text;
  }
  // Val takes no locale argument, so the process-wide default is the one way a locale could reach
  // it. German would expose a dependency, because "1.5" is not a number there. The default is set
  // again two lines below so that German does not leak into later tests.
  QLocale::setDefault(locale("de_DE"));
  EXPECT_EQ(Val(QStringLiteral("1.5")), 1.5);
  QLocale::setDefault(locale("en_US"));
  EXPECT_EQ(errorOf([] { Val(QStringLiteral("1e999")); }), korrin::kErrOverflow);
}

// Whatever CStr writes must be readable by CDate or CDbl under the same locale. The serials cover
// a time without a date, a date without a time, a day before day zero, a leap day, one second past
// midnight, and the outer years 100 and 9999. The years 1930 and 2029 guard against a locale whose
// short date writes two-digit years.
TEST(Conversions, TextOfDatesAndNumbersReadsBackUnderEveryLocale) {
  const double serials[] = {
      serial(2024, 1, 15, 17, 4, 3), serial(2024, 1, 15),       serial(1899, 12, 30, 9, 5, 7),
      serial(100, 1, 1),             serial(9999, 12, 31, 23, 59, 59), serial(1930, 6, 1, 0, 0, 1),
      serial(2029, 12, 31, 12, 0),   serial(1899, 12, 29, 6, 0), serial(2000, 2, 29, 23, 59, 59),
  };
  // Each number has no more than 15 significant digits, the most CStr writes, so the text can
  // restore the value. One with 16 digits would come back changed.
  const double numbers[] = {0.0, -1.5, 1234.5678, 1e-7, 123456789012345.0, 1.5e300, -2.5e-300};
  for (const char* name : {"en_US", "de_DE", "en_GB", "fr_FR", "fi_FI", "nl_NL", "es_ES", "sv_SE",
                           "da_DK", "ja_JP", "pt_BR", "it_IT"}) {
    const QLocale l = locale(name);
    for (double s : serials) {
      // Value::date makes CStr write a date; a bare double would be written as a number.
      const QString text = CStr(Value::date(s), l);
      // ASSERT stops the test here because CDate would throw on unreadable text and hide which
      // text and locale were at fault.
      ASSERT_TRUE(IsDate(text, l)) << name << " " << text.toStdString();
      EXPECT_NEAR(CDate(text, l), s, 0.5 / 86400) << name << " " << text.toStdString();
    }
    for (double n : numbers) {
      const QString text = CStr(n, l);
      ASSERT_TRUE(IsNumeric(text, l)) << name << " " << text.toStdString();
      EXPECT_DOUBLE_EQ(CDbl(text, l), n) << name << " " << text.toStdString();
    }
  }
}

TEST(Conversions, DateSerialsOfQtDateTimes) {
  // Before day zero the fraction still runs forward from midnight. Here -1.5 means day -1,
  // 1899-12-29, plus half a day, giving noon. Plain arithmetic would put it at noon on 1899-12-28,
  // so negative serials cannot simply be added to a base date.
  EXPECT_EQ(serialFromDateTime(QDateTime(QDate(1899, 12, 29), QTime(12, 0))), -1.5);
  EXPECT_EQ(dateTimeFromSerial(-1.5), QDateTime(QDate(1899, 12, 29), QTime(12, 0)));
  EXPECT_EQ(dateTimeFromSerial(45306.5), QDateTime(QDate(2024, 1, 15), QTime(12, 0)));
  EXPECT_FALSE(dateTimeFromSerial(kMaxDateSerial + 1).isValid());
  EXPECT_FALSE(dateTimeFromSerial(kMinDateSerial - 1).isValid());
  EXPECT_TRUE(dateTimeFromSerial(kMinDateSerial).isValid());
  // A serial a hair below midnight rounds into the next day, never to 24:00.
  const auto parts = splitSerial(45306.0 - 1e-9);
  // The result must be checked before it is dereferenced below. The 1e-9 of a day taken off is
  // about 0.09 milliseconds, less than QTime can hold, so the time has to round up and carry into
  // the date.
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->date, QDate(2024, 1, 15));
  EXPECT_EQ(parts->time, QTime(0, 0));
}

TEST(Conversions, ValuesFromVariants) {
  EXPECT_TRUE(Value::fromVariant(QVariant()).isNull());
  // This variant has a type but no value. Asking it for an int would yield 0, so the conversion
  // must test for null before it looks at the type.
  EXPECT_TRUE(Value::fromVariant(QVariant(QMetaType::fromType<int>())).isNull());
  EXPECT_EQ(Value::fromVariant(QVariant(5)).kind(), Value::Kind::Number);
  EXPECT_EQ(Value::fromVariant(QVariant(true)).kind(), Value::Kind::Boolean);
  EXPECT_EQ(Value::fromVariant(QVariant(QStringLiteral("x"))).kind(), Value::Kind::Text);
  EXPECT_EQ(Value::fromVariant(QVariant(QDate(2024, 1, 15))).number(), 45306.0);
  EXPECT_EQ(Value::fromVariant(QVariant(QTime(12, 0))).number(), 0.5);
  // An invalid QDate becomes Null, not an error or an odd serial, which lets missing dates pass
  // through the formatter as empty text.
  EXPECT_TRUE(Value(QDate()).isNull());
}

}  // namespace
