// The three-digit form of a connection number.
#include "common/TagNumber.h"

#include "platform/format/Conversions.h"
#include "platform/format/Format.h"

#include <optional>

namespace korrin::modGlobalFunctions {

namespace {

// Plain digits, as every stored connection number is: padded to three without asking the
// locale anything. Nullopt for anything else, which takes the formatter's road.
std::optional<QString> PaddedDigits(const QString& value) {
  if (value.isEmpty() || value.size() > 9) return std::nullopt;
  std::int32_t number = 0;
  for (const QChar c : value) {
    if (c.unicode() < '0' || c.unicode() > '9') return std::nullopt;
    number = number * 10 + (c.unicode() - '0');
  }
  return QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}

}  // namespace

QString FormatTagNumber(const QString& value) {
  if (const auto padded = PaddedDigits(value)) return *padded;
  try {
    if (!fmt::IsNumeric(fmt::Value(value)) || value.trimmed().isEmpty()) return value;
    return fmt::Format(fmt::Value(value), QStringLiteral("000"));
  } catch (...) {
    return value;
  }
}

}  // namespace korrin::modGlobalFunctions
