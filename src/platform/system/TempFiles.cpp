// Exclusive creation of temporary files under random names.
#include "platform/system/TempFiles.h"

#include "platform/AppError.h"
#include "platform/system/Folders.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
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

namespace {

// Eight hex digits naming this host: a process id means something only where it ran.
QString hostTag() {
  char name[256] = {};
  ::gethostname(name, sizeof name - 1);
  std::uint32_t h = 2166136261u;
  for (const char* c = name; *c; ++c) h = (h ^ static_cast<unsigned char>(*c)) * 16777619u;
  return QStringLiteral("%1").arg(h, 8, 16, QLatin1Char('0'));
}

QString folderPrefix() { return QStringLiteral("korrin-") + hostTag() + QLatin1Char('-'); }

}  // namespace

QString privateFolderStem() { return folderPrefix() + QString::number(::getpid()) + QLatin1Char('-'); }

QString privateFolderTemplate(const QString& parent) {
  return parent + QLatin1Char('/') + privateFolderStem() + QStringLiteral("XXXXXX");
}

void removeStalePrivateFolders(const QString& parent) {
  static const QRegularExpression name(QRegularExpression::anchoredPattern(
      QRegularExpression::escape(folderPrefix()) + QStringLiteral("([0-9]{1,9})-[A-Za-z0-9]{6}")));
  const QDir dir(parent);
  for (const QString& entry : dir.entryList({folderPrefix() + QLatin1Char('*')},
                                            QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System)) {
    const QRegularExpressionMatch m = name.match(entry);
    if (!m.hasMatch()) continue;
    const QString path = dir.filePath(entry);
    struct stat st {};
    // Only a real folder of this user, private as ours are made.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != ::geteuid() || (st.st_mode & 0777) != 0700)
      continue;
    const pid_t pid = static_cast<pid_t>(m.captured(1).toLong());
    if (pid <= 0 || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    // Links inside are removed, never followed.
    QDir(path).removeRecursively();
  }
}

}  // namespace korrin::sys
