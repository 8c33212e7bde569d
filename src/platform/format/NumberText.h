// Numbers as the user's locale writes them: reading text as a number, and the language's
// general text form of a number.
#pragma once

#include <QLocale>
#include <QString>

namespace korrin::fmt {

struct ParsedNumber {
  enum class Status { Ok, NotNumber, Overflow };
  Status status = Status::NotNumber;
  double value = 0.0;
  bool ok() const { return status == Status::Ok; }
};

// Reads text as the locale writes numbers: blanks around, a sign before or after, brackets for
// negative, the currency symbol, grouping in threes, the decimal separator, an exponent,
// and &H/&O prefixes.
ParsedNumber parseNumber(const QString& text, const QLocale& locale = QLocale());

// Digits of a "&H" (base 16) or "&O" (base 8) number: up to 4 hex / 6 octal digits are a
// 16-bit value (&HFFFF is -1), longer ones 32-bit; more than 32 bits overflow.
ParsedNumber radixNumber(QStringView digits, int base);

// The general text of a number: up to 15 significant digits, the locale's decimal separator,
// no grouping, "1E+20" / "1E-05" outside 1E-4 .. 1E+15.
QString numberToText(double value, const QLocale& locale = QLocale());

// Decimal separator and group separator as used by the formatter.
QString decimalSeparator(const QLocale& locale);
QString groupSeparator(const QLocale& locale);

}  // namespace korrin::fmt
