// The three-digit form of a connection number.
#include "common/TagNumber.h"

#include "platform/format/Conversions.h"
#include "platform/format/Format.h"

namespace korrin::modGlobalFunctions {

QString FormatTagNumber(const QString& value) {
  try {
    if (!fmt::IsNumeric(fmt::Value(value)) || value.trimmed().isEmpty()) return value;
    return fmt::Format(fmt::Value(value), QStringLiteral("000"));
  } catch (...) {
    return value;
  }
}

}  // namespace korrin::modGlobalFunctions
