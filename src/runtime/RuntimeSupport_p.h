// Small helpers the runtime's source files share.
#pragma once

#include "platform/AppError.h"

#include <QString>

#include <cstdint>

namespace korrin::runtime_detail {

inline const QString kObjectName = QStringLiteral("clsRuntime");

// A connection number text ("7", "007") as an index 0 to 999; raises a type mismatch for a text
// that is no whole number and a subscript error outside the range.
inline std::int32_t ConnectionIndex(const QString& number) {
  bool ok = false;
  const double v = number.trimmed().toDouble(&ok);
  if (!ok) throw AppError(kErrTypeMismatch, QStringLiteral("clsRuntime"), QStringLiteral("Type mismatch"));
  const long long n = static_cast<long long>(v < 0 ? v - 0.5 : v + 0.5);
  if (n < 0 || n > 999)
    throw AppError(kErrSubscriptOutOfRange, QStringLiteral("clsRuntime"), QStringLiteral("Subscript out of range"));
  return static_cast<std::int32_t>(n);
}

}  // namespace korrin::runtime_detail
