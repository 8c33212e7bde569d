// Dates and times as the user's locale writes them: reading text as a date, and the
// language's general text of a date.
#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace korrin::fmt {

// The serial of a date or time typed in the locale's forms: its short and long date, with or
// without a time (h:mm, h:mm:ss, AM/PM), a time alone, ISO yyyy-mm-dd, and month names in the
// locale's language or English. Two-digit years 00-29 are 2000-2029, 30-99 are 1930-1999.
// Nothing when the text is no date of year 100 to 9999.
std::optional<double> parseDateText(const QString& text, const QLocale& locale = QLocale());

// The general date text of a serial ("1/15/2024 5:04:03 PM", "15.01.2024 17:04:03"); empty when
// the serial is out of range.
QString dateToText(double serial, const QLocale& locale = QLocale());

}  // namespace korrin::fmt
