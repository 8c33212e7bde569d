// One date section of a pattern ("dd.mm.yyyy hh:nn", "dddd", "ww", "h:nn AM/PM") and the
// named date and time formats, applied to a date.
#pragma once

#include "platform/format/DateSerial.h"
#include "platform/format/LocalePatterns.h"

#include <QLocale>
#include <QString>

namespace korrin::fmt {

struct DateOptions {
  FirstDayOfWeek firstDay = FirstDayOfWeek::Sunday;
  FirstWeekOfYear firstWeek = FirstWeekOfYear::Jan1;
};

QString renderDateSection(const DateTimeParts& dt, const QString& section, const QLocale& locale,
                          const DateOptions& options = {});
// Short date and long time; the date alone at midnight, the time alone on the zero date.
QString generalDateText(const DateTimeParts& dt, const QLocale& locale);
QString namedDateText(NamedDateFormat name, const DateTimeParts& dt, const QLocale& locale);

}  // namespace korrin::fmt
