// Dates as the macro language stores them: days since 30 December 1899, the fraction being the
// time of day; and the week rules of its date functions.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <optional>

namespace korrin::fmt {

// Numbered as the language numbers them; System takes the locale's.
enum class FirstDayOfWeek { System = 0, Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };
// Which week counts as week 1: the one holding 1 January, the first with four days, the first full one.
enum class FirstWeekOfYear { System = 0, Jan1, FirstFourDays, FirstFullWeek };

// 1 January 100 and the last second of 31 December 9999.
inline constexpr double kMinDateSerial = -657434.0;
inline constexpr double kMaxDateSerial = 2958465.0 + 86399.0 / 86400.0;

// The day serial 0 stands for.
QDate zeroDate();

// A serial split into calendar date and time of day, rounded to whole seconds.
struct DateTimeParts {
  QDate date;
  QTime time;
  bool hasDate() const { return date != zeroDate(); }
  bool hasTime() const { return time != QTime(0, 0); }
};

// True when serial names a date from year 100 to 9999.
bool isDateSerialInRange(double serial);
// Date and time of a serial (seconds rounded); nothing when out of range or not finite.
std::optional<DateTimeParts> splitSerial(double serial);
// The serial of a date and time (before 1899-12-30 the time counts away from zero, as stored).
double joinSerial(QDate date, QTime time);
// The serial of a date-time as its own clock shows it (no time-zone shift).
double serialFromDateTime(const QDateTime& dateTime);
// A local date-time from a serial, to the millisecond; invalid when out of range.
QDateTime dateTimeFromSerial(double serial);

// Day of the week, 1 for firstDay.
int weekday(QDate date, FirstDayOfWeek firstDay, const QLocale& locale = QLocale());
// Week of the year (1..54) under the two rules; days before week 1 count in last year's weeks.
int weekOfYear(QDate date, FirstDayOfWeek firstDay, FirstWeekOfYear firstWeek,
               const QLocale& locale = QLocale());

}  // namespace korrin::fmt
