// Taking hyperlink values apart.
#include "filling/HyperlinkValue.h"

#include <QStringList>

namespace korrin::modGlobalFunctions {

namespace {

const QString& prefix() {
  static const QString p = QStringLiteral("HYPERLINK://");
  return p;
}

// The pieces after the prefix, split at every "#"; empty when the value has no prefix.
QStringList pieces(const QString& value) {
  const qsizetype at = value.indexOf(prefix(), 0, Qt::CaseInsensitive);
  if (at < 0) return {};
  return value.mid(at + prefix().size()).split(QLatin1Char('#'));
}

}  // namespace

bool IsHyperlinkValue(const QString& value) {
  return value.contains(prefix(), Qt::CaseInsensitive);
}

QString GetHyperlinkText(const QString& value) {
  if (!IsHyperlinkValue(value)) return value;
  return pieces(value).value(0);
}

QString GetHyperlinkAddress(const QString& value) {
  if (!IsHyperlinkValue(value)) return value;
  return pieces(value).value(1);
}

}  // namespace korrin::modGlobalFunctions
