// Date serials and week numbering.
#include "platform/format/DateSerial.h"

#include <cmath>

namespace korrin::fmt {

namespace {
constexpr qint64 kSecondsPerDay = 86400;
constexpr qint64 kMsPerDay = 86400000;

FirstDayOfWeek resolve(FirstDayOfWeek firstDay, const QLocale& locale) {
  if (firstDay >= FirstDayOfWeek::Sunday && firstDay <= FirstDayOfWeek::Saturday) return firstDay;
  // Qt counts Monday 1 .. Sunday 7; the language Sunday 1 .. Saturday 7.
  return static_cast<FirstDayOfWeek>(static_cast<int>(locale.firstDayOfWeek()) % 7 + 1);
}

// First day of week 1 of a year under the rule.
QDate weekOneStart(int year, FirstDayOfWeek firstDay, FirstWeekOfYear rule) {
  const QDate jan1(year, 1, 1);
  const int before = weekday(jan1, firstDay) - 1;  // days of jan1's week that lie in the old year
  switch (rule) {
    case FirstWeekOfYear::FirstFourDays:
      return before <= 3 ? jan1.addDays(-before) : jan1.addDays(7 - before);
    case FirstWeekOfYear::FirstFullWeek:
      return before == 0 ? jan1 : jan1.addDays(7 - before);
    default:
      return jan1.addDays(-before);
  }
}
}  // namespace

QDate zeroDate() { return QDate(1899, 12, 30); }

bool isDateSerialInRange(double serial) {
  return std::isfinite(serial) && serial > kMinDateSerial - 1.0 && serial < kMaxDateSerial + 1.0 / 86400.0;
}

std::optional<DateTimeParts> splitSerial(double serial) {
  if (!isDateSerialInRange(serial)) return std::nullopt;
  const double day = std::trunc(serial);
  qint64 seconds = std::llround(std::fabs(serial - day) * kSecondsPerDay);
  QDate date = zeroDate().addDays(static_cast<qint64>(day));
  if (seconds >= kSecondsPerDay) {
    date = date.addDays(1);
    seconds = 0;
  }
  if (!date.isValid() || date.year() < 100 || date.year() > 9999) return std::nullopt;
  return DateTimeParts{date, QTime(0, 0).addSecs(static_cast<int>(seconds))};
}

double joinSerial(QDate date, QTime time) {
  const double days = static_cast<double>(zeroDate().daysTo(date));
  const double fraction =
      time.isValid() ? static_cast<double>(time.msecsSinceStartOfDay()) / kMsPerDay : 0.0;
  return days >= 0 ? days + fraction : days - fraction;
}

double serialFromDateTime(const QDateTime& dateTime) {
  return joinSerial(dateTime.date(), dateTime.time());
}

QDateTime dateTimeFromSerial(double serial) {
  if (!isDateSerialInRange(serial)) return {};
  const double day = std::trunc(serial);
  qint64 ms = std::llround(std::fabs(serial - day) * kMsPerDay);
  QDate date = zeroDate().addDays(static_cast<qint64>(day));
  if (ms >= kMsPerDay) {
    date = date.addDays(1);
    ms = 0;
  }
  if (date.year() < 100 || date.year() > 9999) return {};
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

int weekday(QDate date, FirstDayOfWeek firstDay, const QLocale& locale) {
  const int first = static_cast<int>(resolve(firstDay, locale));
  const int sundayBased = date.dayOfWeek() % 7 + 1;
  return (sundayBased - first + 7) % 7 + 1;
}

int weekOfYear(QDate date, FirstDayOfWeek firstDay, FirstWeekOfYear firstWeek,
               const QLocale& locale) {
  firstDay = resolve(firstDay, locale);
  if (firstWeek == FirstWeekOfYear::System) firstWeek = FirstWeekOfYear::Jan1;
  QDate start = weekOneStart(date.year(), firstDay, firstWeek);
  if (date < start) {
    start = weekOneStart(date.year() - 1, firstDay, firstWeek);
  } else if (firstWeek == FirstWeekOfYear::FirstFourDays) {
    const QDate next = weekOneStart(date.year() + 1, firstDay, firstWeek);
    if (date >= next) return 1;
  }
  return static_cast<int>(start.daysTo(date) / 7) + 1;
}

}  // namespace korrin::fmt
