// Number formats that show dates, and serials turned into dates as the workbook shows them.
#include "platform/workbook/ExcelDate.h"

#include <QString>
#include <QTimeZone>

#include <cmath>

namespace korrin::workbook {
namespace {

constexpr double kLastSerial1900 = 2958466.0;  // 1 Jan 10000
const QDate kZeroDate(1899, 12, 30);

}  // namespace

DateKind dateKindOfCode(std::string_view code) {
  // Only the first section decides (positive numbers); quoted text, escaped and padding
  // characters and bracketed parts (colours, locales, conditions) show no date.
  bool date = false;
  bool time = false;
  bool elapsed = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == ';') break;
    if (c == '"') {
      const std::size_t end = code.find('"', i + 1);
      if (end == std::string_view::npos) break;
      i = end;
      continue;
    }
    if (c == '\\' || c == '_' || c == '*') {
      ++i;
      continue;
    }
    if (c == '[') {
      const std::size_t end = code.find(']', i + 1);
      if (end == std::string_view::npos) break;
      const std::string_view inside = code.substr(i + 1, end - i - 1);
      if (!inside.empty()) {
        const char first = static_cast<char>(inside[0] | 0x20);
        if ((first == 'h' || first == 'm' || first == 's') &&
            inside.find_first_not_of(inside.substr(0, 1)) == std::string_view::npos) {
          elapsed = true;  // [h]:mm counts hours beyond a day: a duration, not a date
        }
      }
      i = end;
      continue;
    }
    switch (c | 0x20) {
      case 'd':
      case 'y':
        date = true;
        break;
      case 'm':  // month or minute; either way a date/time format
      case 'h':
      case 's':
        time = true;
        break;
      default:
        break;
    }
  }
  if (elapsed) return DateKind::None;
  if (date) return DateKind::Date;
  // "m" alone (a month) is a date; with h or s it is a time of day.
  if (time) {
    const bool hourOrSecond = code.find_first_of("hHsS") != std::string_view::npos;
    return hourOrSecond ? DateKind::TimeOnly : DateKind::Date;
  }
  return DateKind::None;
}

DateKind dateKindOfFormat(int id, std::string_view code) {
  if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) ||
      (id >= 50 && id <= 58)) {
    return DateKind::Date;
  }
  if ((id >= 18 && id <= 21) || id == 45 || id == 46 || id == 47 || id == 32 || id == 33) {
    return id == 46 ? DateKind::None : DateKind::TimeOnly;  // 46 is [h]:mm:ss
  }
  if (id < 164 && code.empty()) return DateKind::None;
  return dateKindOfCode(code);
}

std::optional<QDateTime> serialToDateTime(double serial, bool date1904, DateKind kind) {
  if (!std::isfinite(serial) || serial < 0) return std::nullopt;
  if (serial >= kLastSerial1900 - (date1904 ? 1462.0 : 0.0)) return std::nullopt;
  // Whole milliseconds, so 0.5416666 shows 13:00:00 and not 12:59:59.999.
  const auto totalMs = static_cast<std::int64_t>(std::llround(serial * 86'400'000.0));
  std::int64_t days = totalMs / 86'400'000;
  const auto msOfDay = static_cast<int>(totalMs % 86'400'000);
  QDate date;
  if (kind == DateKind::TimeOnly && days == 0) {
    date = kZeroDate;
  } else if (date1904) {
    date = QDate(1904, 1, 1).addDays(days);
  } else if (days < 60) {
    // Serials 1 to 59 count from 31 Dec 1899 because the 1900 system counts a 29 Feb
    // 1900 that never was; serial 60 is that day and shows as 28 Feb.
    date = days == 0 ? kZeroDate : QDate(1899, 12, 31).addDays(days);
  } else if (days == 60) {
    date = QDate(1900, 2, 28);
  } else {
    date = kZeroDate.addDays(days);
  }
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(msOfDay));
}

std::optional<QDateTime> DateCache::serialToDateTime(double serial, bool date1904, DateKind kind) {
  if (!std::isfinite(serial) || serial < 0 || serial >= kLastSerial1900) return std::nullopt;
  // The key is the value in milliseconds, the kind and the date system in the low bits.
  const qint64 key = (std::llround(serial * 86'400'000.0) << 2) | (date1904 ? 2 : 0) |
                     (kind == DateKind::TimeOnly ? 1 : 0);
  if (const auto it = made_.constFind(key); it != made_.constEnd()) return *it;
  const auto made = korrin::workbook::serialToDateTime(serial, date1904, kind);
  if (made) {
    if (made_.size() > 200'000) made_.clear();
    made_.insert(key, *made);
  }
  return made;
}

std::optional<QDateTime> parseIsoDateTime(std::string_view text) {
  if (text.size() > 64) return std::nullopt;
  const QString s = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
  QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
  if (!dt.isValid()) {
    const QTime t = QTime::fromString(s, Qt::ISODateWithMs);
    if (!t.isValid()) return std::nullopt;
    return QDateTime(kZeroDate, t);
  }
  if (dt.timeSpec() != Qt::LocalTime) dt = QDateTime(dt.date(), dt.time());
  return dt;
}

}  // namespace korrin::workbook
