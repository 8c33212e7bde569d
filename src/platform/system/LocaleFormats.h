// The date and time patterns of the user's locale (QLocale()), in Qt's syntax and in the
// macro language's (d, m, yyyy, h, n, s, AM/PM). The conversion itself is the formatter's.
#pragma once

#include <QString>

namespace korrin::sys {

enum class LocalePattern { ShortDate, LongDate, ShortTime, LongTime };

// Qt syntax. Years are always four digits (a stored two-digit year reads back ambiguously) and
// time-zone names are left out (the macro language has none).
QString localeQtPattern(LocalePattern which);

// The same pattern in the macro language's syntax.
QString localePattern(LocalePattern which);

}  // namespace korrin::sys
