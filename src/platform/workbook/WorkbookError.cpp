// Builds the reader's error messages in one form.
#include "platform/workbook/WorkbookError.h"

namespace korrin::workbook {

void throwFileError(const QString& fileName, const QString& what, std::int32_t number) {
  throw AppError(number, kErrorSource, QStringLiteral("Workbook %1: %2").arg(fileName, what));
}

void throwPartError(const QString& fileName, const QString& part, const QString& what) {
  throw AppError(kErrUnspecified, kErrorSource,
                 QStringLiteral("Workbook %1, part %2: %3").arg(fileName, part, what));
}

}  // namespace korrin::workbook
