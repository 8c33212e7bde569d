// The conversions of the macro language that every layer shares, under the user's locale.
// Failures throw AppError: 13 "Type mismatch", 6 "Overflow", 94 "Invalid use of Null".
#pragma once

#include "platform/format/Value.h"

#include <QLocale>
#include <QString>

#include <cstdint>

namespace korrin::fmt {

inline constexpr std::int32_t kErrInvalidUseOfNull = 94;

// True for numbers, Booleans, Empty and text that reads as a number under the locale.
bool IsNumeric(const Value& value, const QLocale& locale = QLocale());
// The value as a double; text read under the locale.
double CDbl(const Value& value, const QLocale& locale = QLocale());
// Whole number, halves to even (2.5 -> 2, 3.5 -> 4), -2147483648..2147483647 or error 6.
std::int32_t CLng(const Value& value, const QLocale& locale = QLocale());
// Whole number, halves to even, -32768..32767 or error 6.
std::int16_t CInt(const Value& value, const QLocale& locale = QLocale());
// A number is True unless 0; text "True"/"False" in any case, or a number under the locale.
bool CBool(const Value& value, const QLocale& locale = QLocale());
// True for dates in range and text that reads as a date under the locale.
bool IsDate(const Value& value, const QLocale& locale = QLocale());
// The date serial of a date, a number or date text under the locale (years 100 to 9999).
double CDate(const Value& value, const QLocale& locale = QLocale());
// General text: numbers to 15 digits with the locale's decimal separator, dates as General
// Date, Booleans "True"/"False", Null and Empty "".
QString CStr(const Value& value, const QLocale& locale = QLocale());
// The leading number of a text, whatever the locale: blanks skipped, "." decimal point,
// E or D exponent, &H/&O; 0 when none; error 6 when it does not fit a double.
double Val(const QString& text);

// Halves to even, as CLng and CInt round.
double roundHalfEven(double value);

}  // namespace korrin::fmt
