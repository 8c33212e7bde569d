// Exclusive creation of temporary files under random names, and the removal of temporary
// folders through descriptors.
#include "platform/system/TempFiles.h"

#include "platform/AppError.h"
#include "platform/system/FileNames.h"
#include "platform/system/Folders.h"
#include "platform/system/TrustedPath.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace korrin::sys {

QString createTempFile(const QString& prefix, const QString& extension) {
  QString folder;
  const int dir = tempFolderDescriptor(&folder);
  // A random start spreads concurrent callers; the walk then tries every name once.
  const quint32 start = QRandomGenerator::system()->bounded(1u, 0x10000u);
  int lastErrno = 0;
  for (quint32 i = 0; i < 0xFFFFu; ++i) {
    const quint32 n = (start - 1 + i) % 0xFFFFu + 1;
    const QString name = prefix + QString::number(n, 16).toUpper() + extension;
    const int fd = ::openat(dir, encodeFileName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      ::close(dir);
      return folder + QLatin1Char('/') + name;
    }
    lastErrno = errno;
    if (lastErrno != EEXIST) break;
  }
  ::close(dir);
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

bool processGone(long pid) { return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

std::vector<std::string> entriesOf(int folder) {
  std::vector<std::string> names;
  const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return names;
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    return names;
  }
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(d);
  return names;
}

// An earlier run's folder for an embedded workbook's copy: only the copy, whose writer (named
// in the temporary file's name) is gone from this host.
bool onlyAKilledWorkbookCopy(int folder) {
  static const QRegularExpression copy(QRegularExpression::anchoredPattern(
      QStringLiteral("\\.workbook\\.xlsx\\.korrin-%1-([0-9]{1,9})\\.[A-Za-z0-9]{6}(\\.[A-Za-z0-9]{6})?")
          .arg(hostTag())));
  bool found = false;
  for (const std::string& name : entriesOf(folder)) {
    if (name == "workbook.xlsx") continue;
    const QRegularExpressionMatch m = copy.match(QString::fromStdString(name));
    if (!m.hasMatch() || !processGone(m.captured(1).toLong())) return false;
    found = true;
  }
  return found;
}

}  // namespace

QString privateFolderStem() { return folderPrefix() + QString::number(::getpid()) + QLatin1Char('-'); }

QString privateFolderTemplate(const QString& parent) {
  return parent + QLatin1Char('/') + privateFolderStem() + QStringLiteral("XXXXXX");
}

void emptyFolder(int folder) {
  for (const std::string& name : entriesOf(folder)) {
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      const int inner = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (inner < 0) continue;
      emptyFolder(inner);
      ::close(inner);
      ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
    } else {
      ::unlinkat(folder, name.c_str(), 0);
    }
  }
}

void removeFolderAt(int parent, const std::string& name, const struct stat& expected) {
  const int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_dev == expected.st_dev && st.st_ino == expected.st_ino) {
    emptyFolder(fd);
    // The name may have been given to another folder meanwhile: only ours goes.
    struct stat there {};
    if (::fstatat(parent, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && there.st_dev == st.st_dev &&
        there.st_ino == st.st_ino)
      ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
  }
  ::close(fd);
}

void removeStalePrivateFolders(int parent) {
  static const QRegularExpression name(QRegularExpression::anchoredPattern(
      QRegularExpression::escape(folderPrefix()) + QStringLiteral("([0-9]{1,9})-[A-Za-z0-9]{6}")));
  static const QRegularExpression earlier(QRegularExpression::anchoredPattern(QStringLiteral("korrin-[A-Za-z0-9]{6}")));
  for (const std::string& entry : entriesOf(parent)) {
    const QString text = QString::fromStdString(entry);
    const QRegularExpressionMatch m = name.match(text);
    const bool ofEarlierNaming = !m.hasMatch() && earlier.match(text).hasMatch();
    if (!m.hasMatch() && !ofEarlierNaming) continue;
    if (m.hasMatch() && !processGone(m.captured(1).toLong())) continue;
    const int fd = ::openat(parent, entry.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    // Only a real folder of this user, private as ours are made.
    const bool ours = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0777) == 0700;
    const bool stale = ours && (!ofEarlierNaming || onlyAKilledWorkbookCopy(fd));
    ::close(fd);
    if (stale) removeFolderAt(parent, entry, st);
  }
}

void removeStalePrivateFolders(const QString& parent) {
  HeldPath held;
  if (!walkFolder(encodeFileName(parent).toStdString(), Trust::Write, held).isEmpty()) return;
  removeStalePrivateFolders(held.folder());
}

}  // namespace korrin::sys
