// Errors of the workbook reader: every message names the file, and the part when one is at
// fault, so that the data layer can wrap it in its own message unchanged.
#pragma once

#include "platform/AppError.h"

#include <QString>

#include <cstdint>

namespace korrin::workbook {

inline const QString kErrorSource = QStringLiteral("korrin::workbook");

// "Workbook <file>: <what>" / "Workbook <file>, part <part>: <what>".
[[noreturn]] void throwFileError(const QString& fileName, const QString& what,
                                 std::int32_t number = kErrUnspecified);
[[noreturn]] void throwPartError(const QString& fileName, const QString& part,
                                 const QString& what);

}  // namespace korrin::workbook
