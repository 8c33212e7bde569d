// The trust check before dlopen.
#include "platform/addins/TrustedLibrary.h"

#include "platform/system/TrustedPath.h"

#include <QFile>

#include <dlfcn.h>

namespace korrin::addins {

void* openTrustedLibrary(const QString& path, int flags, QString* why) {
  const QString refused = sys::untrustedLibrary(path);
  if (!refused.isEmpty()) {
    *why = refused;
    return nullptr;
  }
  ::dlerror();
  void* handle = ::dlopen(QFile::encodeName(path).constData(), flags);
  if (!handle) {
    const char* text = ::dlerror();
    *why = text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown error");
  }
  return handle;
}

}  // namespace korrin::addins
