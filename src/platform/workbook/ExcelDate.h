// Date serials of workbooks: which number formats show a date or time, and the serial's
// calendar date under the 1900 system (with its phantom 29 February 1900) or the 1904 one.
#pragma once

#include <QDateTime>
#include <QHash>

#include <optional>
#include <string_view>

namespace korrin::workbook {

enum class DateKind { None, Date, TimeOnly };

// What a number format shows, from its built-in id or, for custom ids, its code.
DateKind dateKindOfFormat(int numFmtId, std::string_view formatCode);
// The same for a custom code alone.
DateKind dateKindOfCode(std::string_view formatCode);

// The local date and time a serial shows, to the millisecond; nothing for a serial no date
// can show (negative, beyond 31 Dec 9999, not finite). A time of day alone (kind TimeOnly
// and 0 <= serial < 1) sits on 30 Dec 1899, the zero date of the add-in's dates.
std::optional<QDateTime> serialToDateTime(double serial, bool date1904, DateKind kind);

// The same, remembering what it made: a sheet repeats the same dates many times, and making
// a local date and time asks the system for the time zone each time.
class DateCache {
 public:
  std::optional<QDateTime> serialToDateTime(double serial, bool date1904, DateKind kind);

 private:
  QHash<qint64, QDateTime> made_;
};

// Parses the ISO 8601 text of a "d" (date) cell; nothing when it is not one.
std::optional<QDateTime> parseIsoDateTime(std::string_view text);

}  // namespace korrin::workbook
