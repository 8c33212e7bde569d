// The field separator of multi-field tag values.
#include "common/TagSeparator.h"

#include "common/Settings.h"

namespace korrin::modGlobalFunctions {
namespace {

// Chooses between tab and line feed as field separator from a setting read at each call, and
// splits or cleans record texts to suit. Reading tolerates the other separator, while cleaning
// follows the current one.
const QString kTab(QChar(9));
const QString kLineFeed(QChar(10));

}  // namespace

QString GetTagSeparator() {
  QString setting;
  try {
    setting = GetSettingValue(QStringLiteral("2000FileFormat"), QString());
  } catch (...) {
    // An unreadable setting counts as not set.
  }
  return setting == QLatin1String("1") ? kTab : kLineFeed;
}

QString OtherTagSeparator() { return GetTagSeparator() == kTab ? kLineFeed : kTab; }

QStringList SplitTagRecord(const QString& value,
                           const std::function<bool(const QStringList&)>& parses) {
  const QString separator = GetTagSeparator();
  QStringList fields = value.split(separator);
  if (parses(fields)) return fields;
  QStringList other = value.split(separator == kTab ? kLineFeed : kTab);
  // When neither split parses, the caller still gets the fields of the current separator.
  return parses(other) ? other : fields;
}

QString TagField(const QString& text) {
  QString field = text;
  field.replace(QChar(13), QChar(' '));
  field.replace(QChar(10), QChar(' '));
  // Matters for tab only, as line feeds are already gone: "a<tab>b" becomes "a b", but keeps its
  // tab under the line feed setting.
  field.replace(GetTagSeparator(), QStringLiteral(" "));
  return field;
}

}  // namespace korrin::modGlobalFunctions
