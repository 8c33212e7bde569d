// Filling the error table's descriptions and naming the add-in as an error source.
#include "common/AppErrors.h"

#include "common/Placeholders.h"

#include <iterator>
#include <vector>

namespace korrin {

QString FillErrorText(QStringView description, std::initializer_list<QString> values) {
  static const QStringView tokens[] = {u"%1", u"%2", u"%3", u"%4"};
  // A token given no value stays in the text as it is.
  std::vector<std::pair<QStringView, QString>> pairs;
  for (const QString& value : values) {
    if (pairs.size() == std::size(tokens)) break;
    pairs.emplace_back(tokens[pairs.size()], value);
  }
  return FillPlaceholders(description.toString(), pairs);
}

QString AddInErrorSource(QStringView member) {
  QString source = QStringLiteral("KR11ENT");
  if (!member.isEmpty()) source += QLatin1Char('.') + member.toString();
  return source;
}

}  // namespace korrin
