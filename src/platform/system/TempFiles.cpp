// Exclusive creation of temporary files under random names.
#include "platform/system/TempFiles.h"

#include "platform/AppError.h"
#include "platform/system/Folders.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace korrin::sys {

QString createTempFile(const QString& prefix, const QString& extension) {
  const QString folder = tempFolder();
  // A random start spreads concurrent callers; the walk then tries every name once.
  const quint32 start = QRandomGenerator::system()->bounded(1u, 0x10000u);
  int lastErrno = 0;
  for (quint32 i = 0; i < 0xFFFFu; ++i) {
    const quint32 n = (start - 1 + i) % 0xFFFFu + 1;
    const QString path = folder + QLatin1Char('/') + prefix +
                         QString::number(n, 16).toUpper() + extension;
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    lastErrno = errno;
    if (lastErrno != EEXIST) break;
  }
  throw AppError(kErrPathNotFound, QStringLiteral("TempFiles"),
                 QStringLiteral("Cannot create a temporary file \"%1...%2\" in %3: %4")
                     .arg(prefix, extension, folder,
                          lastErrno == EEXIST ? QStringLiteral("every name is taken")
                                              : QString::fromLocal8Bit(std::strerror(lastErrno))));
}

}  // namespace korrin::sys
