// The field separator of multi-field tag values, and the reading and writing of such values
// so that a record written under either setting can always be read back.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace korrin::modGlobalFunctions {

// Tab when the setting "2000FileFormat" is "1", otherwise line feed. Read at every call.
QString GetTagSeparator();

// The separator that GetTagSeparator does not currently give.
QString OtherTagSeparator();

// The fields of a multi-field value: split at the current separator; only when that split does
// not parse (parses answers false) and the split at the other separator does, the latter.
QStringList SplitTagRecord(const QString& value,
                           const std::function<bool(const QStringList&)>& parses);

// A field ready to be joined into a record: CR, LF and the current separator become a blank.
QString TagField(const QString& text);

}  // namespace korrin::modGlobalFunctions
