// Date and time patterns, named date formats and week rules under pinned locales.
#include <gtest/gtest.h>

#include "format/FormatTestSupport.h"
#include "platform/format/Format.h"

using namespace korrin::fmt;
using korrin::fmt::test::at;
using korrin::fmt::test::check;
using korrin::fmt::test::locale;
using korrin::fmt::test::sample;

namespace {

// Names match without regard to case, as the last row shows. Some formats take their shape from
// the locale, while Short Time uses the 24-hour clock even in en_US, where Long Time uses 12
// hours. Medium Time pads the hour to two digits and Long Time does not.
TEST(FormatDate, NamedFormatsFollowTheLocale) {
  // Each row gives the value, the format, the locale and the expected text, in that order; the
  // other tables passed to check read the same way.
  check({
      {sample(), "General Date", "en_US", "1/15/2024 5:04:03 PM"},
      {sample(), "Long Date", "en_US", "Monday, January 15, 2024"},
      {sample(), "Medium Date", "en_US", "15-Jan-24"},
      {sample(), "Short Date", "en_US", "1/15/2024"},
      {sample(), "Long Time", "en_US", "5:04:03 PM"},
      {sample(), "Medium Time", "en_US", "05:04 PM"},
      {sample(), "Short Time", "en_US", "17:04"},
      {sample(), "General Date", "de_DE", "15.01.2024 17:04:03"},
      {sample(), "Long Date", "de_DE", "Montag, 15. Januar 2024"},
      {sample(), "Short Date", "de_DE", "15.01.2024"},
      {sample(), "Long Time", "de_DE", "17:04:03"},
      {sample(), "Short Time", "de_DE", "17:04"},
      {sample(), "General Date", "en_GB", "15/01/2024 17:04:03"},
      {sample(), "short date", "en_US", "1/15/2024"},
  });
}

// A time of midnight is left out, and so is the date when it is day zero. When both are empty, as
// for serial 0, the time is printed so that the result is not blank. For dates, an empty pattern
// and "c" give the same result as the named format.
TEST(FormatDate, GeneralDateDropsTheEmptyPart) {
  check({
      {at(2024, 1, 15), "General Date", "en_US", "1/15/2024"},
      {Value(QTime(17, 4, 3)), "General Date", "en_US", "5:04:03 PM"},
      {Value::date(0.0), "General Date", "en_US", "12:00:00 AM"},
      {Value::date(0.0), "General Date", "de_DE", "00:00:00"},
      {at(2024, 1, 15), "", "de_DE", "15.01.2024"},
      {sample(), "", "en_US", "1/15/2024 5:04:03 PM"},
      {at(2024, 1, 15), "c", "en_US", "1/15/2024"},
      {sample(), "c", "de_DE", "15.01.2024 17:04:03"},
  });
}

// The number of repeated letters picks the form: d, dd, ddd and dddd run from a bare number to the
// full day name, while ddddd and dddddd are the short and long locale dates. "y" alone is the day
// of the year, 366 for the last day of a leap year, and "q" is the quarter, so August gives 3. A
// backslash or quotes keep letters from being read as codes.
TEST(FormatDate, DayMonthYearCodes) {
  check({
      {sample(), "dd.mm.yyyy hh:nn", "en_US", "15.01.2024 17:04"},
      {sample(), "dd-mm-yyyy", "en_US", "15-01-2024"},
      {sample(), "d-m-yy", "en_US", "15-1-24"},
      {sample(), "ddd dddd", "en_US", "Mon Monday"},
      {sample(), "mmm mmmm", "en_US", "Jan January"},
      {sample(), "ddd dddd mmm mmmm", "de_DE", "Mo Montag Jan Januar"},
      // A month name next to a day takes the form the language uses there.
      {sample(), "mmmm", "ru_RU", "январь"},
      {sample(), "d mmmm", "ru_RU", "15 января"},
      {sample(), "ddddd", "en_US", "1/15/2024"},
      {sample(), "dddddd", "en_US", "Monday, January 15, 2024"},
      {sample(), "ttttt", "en_US", "5:04:03 PM"},
      {sample(), "y q", "en_US", "15 1"},
      {at(2024, 8, 1), "q", "en_US", "3"},
      {at(2024, 12, 31), "y", "en_US", "366"},
      {at(100, 1, 1), "dd/mm/yyyy", "en_US", "01/01/0100"},
      {at(9999, 12, 31, 23, 59, 59), "yyyy-mm-dd hh:nn:ss", "en_US", "9999-12-31 23:59:59"},
      {sample(), "\\d\\a\\y d \"of\" mmmm", "en_US", "day 15 of January"},
  });
}

// A bare "/" or ":" stands for the locale's own separator, so the German date gets points and the
// Finnish time does too. A pattern that needs the real character must escape or quote it, as in
// the last two rows.
TEST(FormatDate, SlashAndColonAreTheLocaleSeparators) {
  check({
      {sample(), "dd/mm/yyyy", "de_DE", "15.01.2024"},
      {sample(), "dd/mm/yyyy", "en_US", "15/01/2024"},
      {sample(), "hh:nn:ss", "fi_FI", "17.04.03"},
      {sample(), "dd\\/mm", "de_DE", "15/01"},
      {sample(), "dd\"/\"mm", "de_DE", "15/01"},
  });
}

// An AM/PM marker anywhere in the pattern changes how the hour before it prints, so the whole
// pattern must be known before "h" is written. On that clock hours 0 and 12 both print as 12. The
// marker's letter case carries over to the output, and "AM/PM" prints PM under de_DE as well.
TEST(FormatDate, TimeCodesAndTwelveHourClock) {
  check({
      {sample(), "h:mm", "en_US", "17:04"},  // m right after an hour is minutes
      {sample(), "hh:mm:ss", "en_US", "17:04:03"},
      {sample(), "mm", "en_US", "01"},
      {sample(), "h mmm", "en_US", "17 Jan"},  // only "m" and "mm" turn into minutes
      {sample(), "h:nn:ss AM/PM", "en_US", "5:04:03 PM"},
      {sample(), "hh:nn am/pm", "en_US", "05:04 pm"},
      {sample(), "h A/P", "en_US", "5 P"},
      {sample(), "h a/p", "en_US", "5 p"},
      {sample(), "h AMPM", "en_US", "5 PM"},
      {at(2024, 1, 15, 0, 0, 0), "h AM/PM", "en_US", "12 AM"},
      {at(2024, 1, 15, 12, 0, 0), "h AM/PM", "en_US", "12 PM"},
      {at(2024, 1, 15, 0, 0, 0), "hh:nn:ss", "en_US", "00:00:00"},
      {at(2024, 1, 15, 9, 5, 7), "h:n:s", "en_US", "9:5:7"},
      {sample(), "h:mm AM/PM", "de_DE", "5:04 PM"},
  });
}

// The pattern decides how the value is read. A date pattern takes a number, or text holding one,
// as a serial: 45306.5 is noon on 2024-01-15. A number pattern takes a date as its serial, and
// 17:04:03 is about 0.711 of a day, hence 45306.71. Text that cannot be read the way the pattern
// needs is returned unchanged.
TEST(FormatDate, NumbersAndTextAsDates) {
  check({
      {45306.5, "yyyy-mm-dd hh:nn", "en_US", "2024-01-15 12:00"},
      {"45306.5", "yyyy-mm-dd hh:nn", "en_US", "2024-01-15 12:00"},
      {-1.5, "yyyy-mm-dd hh:nn", "en_US", "1899-12-29 12:00"},
      {sample(), "0.00", "en_US", "45306.71"},
      {"2024-01-15", "dd.mm.yyyy", "en_US", "15.01.2024"},
      {"1/15/2024 5:04:03 PM", "yyyy-mm-dd hh:nn:ss", "en_US", "2024-01-15 17:04:03"},
      {"15.01.2024", "yyyy-mm-dd", "de_DE", "2024-01-15"},
      {"15.01.2024 17:04", "Long Date", "de_DE", "Montag, 15. Januar 2024"},
      {"17:04:03", "Long Time", "en_US", "5:04:03 PM"},
      {"hello", "dd.mm.yyyy", "en_US", "hello"},
      {"hello", "Long Date", "en_US", "hello"},
      {"2024-01-15", "0.00", "en_US", "2024-01-15"},  // a date text is no number
  });
}

// Format does not throw where CDate reports an overflow: a serial outside the range falls back to
// the value's plain text. The invalid QDate takes another route, since it is already Null when the
// Value is built and so gives empty text.
TEST(FormatDate, OutOfRangeDatesComeBackAsTheirOwnText) {
  check({
      {1e10, "yyyy", "en_US", "10000000000"},
      {"99999999", "Short Date", "en_US", "99999999"},
      {-700000.0, "Long Date", "en_US", "-700000"},
      {Value(QDate()), "Short Date", "en_US", ""},
  });
}

// The expected numbers are text because Format returns text. The locale sets the rules in the rows
// that use System.
struct WeekCase {
  QDate date;
  // Affects both results: it is the day numbered 1 by "w" and the day on which "ww" moves to the
  // next week.
  FirstDayOfWeek firstDay;
  FirstWeekOfYear firstWeek;
  const char* locale;
  const char* expectedWeek;
  const char* expectedWeekday;
};

// With FirstFourDays a week belongs to the year that holds at least four of its days. The week of
// Monday 2024-12-30 has five days in 2025, so it is week 1, while the week ending 2021-01-03 has
// three days in 2021 and stays week 53 of 2020. FirstFullWeek leaves the days before the first
// complete week in the old year. With Jan1, 2024 opens with a short week, January 7 starts week 2,
// and January 15 falls in week 3.
TEST(FormatDate, WeekAndWeekdayRules) {
  const WeekCase cases[] = {
      {QDate(2024, 1, 1), FirstDayOfWeek::Sunday, FirstWeekOfYear::Jan1, "en_US", "1", "2"},
      {QDate(2024, 1, 15), FirstDayOfWeek::Sunday, FirstWeekOfYear::Jan1, "en_US", "3", "2"},
      {QDate(2024, 12, 31), FirstDayOfWeek::Sunday, FirstWeekOfYear::Jan1, "en_US", "53", "3"},
      {QDate(2023, 1, 1), FirstDayOfWeek::Monday, FirstWeekOfYear::FirstFourDays, "en_US", "52", "7"},
      {QDate(2024, 12, 30), FirstDayOfWeek::Monday, FirstWeekOfYear::FirstFourDays, "en_US", "1", "1"},
      {QDate(2021, 1, 3), FirstDayOfWeek::Monday, FirstWeekOfYear::FirstFourDays, "en_US", "53", "7"},
      {QDate(2023, 1, 1), FirstDayOfWeek::Monday, FirstWeekOfYear::FirstFullWeek, "en_US", "52", "7"},
      {QDate(2022, 1, 3), FirstDayOfWeek::Monday, FirstWeekOfYear::FirstFullWeek, "en_US", "1", "1"},
      {QDate(2024, 1, 13), FirstDayOfWeek::Sunday, FirstWeekOfYear::Jan1, "en_US", "2", "7"},
      // System: the locale's first day (Monday in Germany, Sunday in the US).
      {QDate(2024, 1, 15), FirstDayOfWeek::System, FirstWeekOfYear::System, "de_DE", "3", "1"},
      {QDate(2024, 1, 15), FirstDayOfWeek::System, FirstWeekOfYear::System, "en_US", "3", "2"},
  };
  for (const auto& c : cases) {
    // Built from a QDate so that the value has the date kind and reaches Format without any text
    // parsing.
    const Value v(c.date);
    // The first day is cast to int in the message because a scoped enum has no stream output of
    // its own.
    EXPECT_EQ(Format(v, QStringLiteral("ww"), c.firstDay, c.firstWeek, locale(c.locale)),
              QString::fromLatin1(c.expectedWeek))
        << c.date.toString(Qt::ISODate).toStdString() << " first day " << static_cast<int>(c.firstDay);
    EXPECT_EQ(Format(v, QStringLiteral("w"), c.firstDay, c.firstWeek, locale(c.locale)),
              QString::fromLatin1(c.expectedWeekday))
        << c.date.toString(Qt::ISODate).toStdString();
  }
}

// Leaving out the week arguments is not the same as passing System. Under de_DE, System would
// start the week on Monday and make this Sunday day 7, but the defaults keep it at 1 whatever the
// locale.
TEST(FormatDate, DefaultWeekRulesAreSundayAndFirstOfJanuary) {
  // 2023-01-01 is a Sunday: with Sunday first and January 1 in week 1, it opens week 1.
  EXPECT_EQ(Format(Value(QDate(2023, 1, 1)), QStringLiteral("w ww"), locale("de_DE")), QStringLiteral("1 1"));
  EXPECT_EQ(Format(Value(QDate(2023, 1, 1)), QStringLiteral("w ww")), QStringLiteral("1 1"));
}

}  // namespace
