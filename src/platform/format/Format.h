// The Format function of the macro language: a value shown under a named format ("General
// Date", "Currency", ...) or a pattern of up to four sections ("#,##0.00;(#,##0.00)",
// "dd.mm.yyyy hh:nn", "@@@-@@"), under the locale. Text that reads as a number or date under
// the locale is formatted as one; other text comes back unchanged (text codes still apply).
// Never throws: a value a pattern cannot show comes back in its general text.
#pragma once

#include "platform/format/DateSerial.h"
#include "platform/format/Value.h"

#include <QLocale>
#include <QString>

namespace korrin::fmt {

QString Format(const Value& value, const QString& pattern = {},
               FirstDayOfWeek firstDay = FirstDayOfWeek::Sunday,
               FirstWeekOfYear firstWeek = FirstWeekOfYear::Jan1, const QLocale& locale = QLocale());

// The same with the default week rules and an explicit locale.
QString Format(const Value& value, const QString& pattern, const QLocale& locale);

// True when pattern is one of the named formats (any case).
bool isNamedFormat(const QString& pattern);

}  // namespace korrin::fmt
