// One-pass placeholder filling for interface texts and error descriptions.
#include "common/Placeholders.h"

namespace korrin {

QString FillPlaceholders(const QString& text,
                         std::span<const std::pair<QStringView, QString>> values) {
  QString out;
  out.reserve(text.size());
  const QStringView rest(text);
  qsizetype i = 0;
  while (i < text.size()) {
    bool replaced = false;
    for (const auto& [token, value] : values) {
      if (!token.isEmpty() && rest.mid(i).startsWith(token)) {
        out += value;
        i += token.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text.at(i++);
  }
  return out;
}

}  // namespace korrin
