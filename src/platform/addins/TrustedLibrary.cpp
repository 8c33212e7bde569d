// The trust check before dlopen.
#include "platform/addins/TrustedLibrary.h"

#include "platform/system/FileNames.h"
#include "platform/system/TrustedPath.h"

#include <QStringList>

#include <cerrno>

#include <dlfcn.h>
#include <sys/stat.h>

namespace korrin::addins {

QString libraryRefusal(const QString& path) {
  if (QString why = sys::untrustedLibrary(path); !why.isEmpty()) return why;
  // The file names of the libraries the build makes, "," between them.
  static const QStringList kNeighbours = QStringLiteral(KORRIN_LIBRARY_FILES).split(QLatin1Char(','));
  const QString folder = path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
  for (const QString& name : kNeighbours) {
    const QString neighbour = folder + name;
    if (neighbour == path) continue;
    struct stat st {};
    if (::lstat(sys::encodeFileName(neighbour).constData(), &st) != 0 && errno == ENOENT) continue;
    const QString subject = QStringLiteral("the library %1 beside it").arg(neighbour);
    if (QString why = sys::untrustedLibrary(neighbour, subject); !why.isEmpty()) return why;
  }
  return {};
}

void* openTrustedLibrary(const QString& path, int flags, QString* why) {
  const QString refused = libraryRefusal(path);
  if (!refused.isEmpty()) {
    *why = refused;
    return nullptr;
  }
  ::dlerror();
  // By the bytes the check examined.
  void* handle = ::dlopen(sys::encodeFileName(path).constData(), flags);
  if (!handle) {
    const char* text = ::dlerror();
    *why = text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown error");
  }
  return handle;
}

}  // namespace korrin::addins
