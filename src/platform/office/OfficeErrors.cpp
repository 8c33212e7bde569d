// Raising the object model's failures with one wording.
#include "platform/office/OfficeErrors.h"

#include "platform/AppError.h"
#include "platform/office/OfficeConstants.h"

namespace korrin::office {

void throwOutOfRange(const QString& source, std::int64_t index, std::int64_t count,
                     const QString& noun) {
  throw AppError(kErrObjectModel, source,
                 QStringLiteral("%1 : Item %2 is out of range (%3 %4).")
                     .arg(source)
                     .arg(index)
                     .arg(count)
                     .arg(noun));
}

void throwInvalidRequest(const QString& source, const QString& description) {
  throw AppError(kErrObjectModel, source,
                 QStringLiteral("%1 : Invalid request. %2").arg(source, description));
}

void throwObjectGone(const QString& source) {
  throw AppError(kErrObjectModel, source,
                 QStringLiteral("%1 : Object does not exist (it was deleted or its "
                                "presentation was closed).")
                     .arg(source));
}

}  // namespace korrin::office
