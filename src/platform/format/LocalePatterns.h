// The locale's date and time forms in the syntax of Windows regional settings and of the
// formatter's pattern language, and the named date and time formats built from them.
#pragma once

#include <QLocale>
#include <QString>

namespace korrin::fmt {

enum class NamedDateFormat { LongDate, MediumDate, ShortDate, LongTime, MediumTime, ShortTime };

// A Qt date/time pattern in Windows regional-settings syntax ("h:mm:ss AP t" -> "h:mm:ss tt");
// the time zone and milliseconds are dropped.
QString qtToWindowsPattern(const QString& qtPattern);
// A Qt date/time pattern in the formatter's syntax ("dd.MM.yy HH:mm" -> "dd\.mm\.yy hh\:nn").
QString qtToMacroPattern(const QString& qtPattern);

// The locale's own forms as Qt patterns, as Windows shows them: the short date with a
// four-digit year, the long time without a time zone.
QString qtShortDatePattern(const QLocale& locale = QLocale());
QString qtLongDatePattern(const QLocale& locale = QLocale());
QString qtLongTimePattern(const QLocale& locale = QLocale());
QString qtShortTimePattern(const QLocale& locale = QLocale());

// The system's time format in Windows syntax ("h:mm:ss tt", "HH:mm:ss").
QString windowsTimeFormat(const QLocale& locale = QLocale());

// The formatter pattern of a named date or time format under the locale.
QString namedDatePattern(NamedDateFormat name, const QLocale& locale = QLocale());

// What "/" and ":" stand for in a date pattern under the locale.
QString dateSeparator(const QLocale& locale = QLocale());
QString timeSeparator(const QLocale& locale = QLocale());

}  // namespace korrin::fmt
