// Raising package errors with one wording and one number.
#include "platform/pptx/PackageError.h"

#include "platform/AppError.h"

namespace korrin::pptx {

void throwPackageError(const QString& file, const std::string& part, const QString& what) {
  QString text = file.isEmpty() ? QStringLiteral("(presentation)") : file;
  if (!part.empty()) text += QStringLiteral(": ") + QString::fromUtf8(part.c_str());
  text += QStringLiteral(": ") + what;
  throw AppError(kErrUnspecified, QStringLiteral("Korrin.Pptx"), text);
}

}  // namespace korrin::pptx
