// Where the add-in lives, where the user's documents go, and the process's private temp folder.
#include "platform/system/Folders.h"

#include "platform/AppError.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/FileNames.h"
#include "platform/system/TempFiles.h"
#include "platform/system/TrustedPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <memory>
#include <mutex>

namespace korrin::sys {

namespace {
QString withoutTrailingSlash(QString path) {
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}
}  // namespace

QString addinFolder() {
  const QString overridden = qEnvironmentVariable("KORRIN_ADDIN_DIR");
  if (!overridden.isEmpty()) return withoutTrailingSlash(QDir::cleanPath(overridden));
  // The library this code is linked into, which is the add-in when it runs inside the host.
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&addinFolder), &info) != 0 && info.dli_fname &&
      info.dli_fname[0] == '/') {
    // The path the library was judged and loaded by (addins::openTrustedLibrary names it so),
    // not where its file is now: an upgrade may have replaced it.
    const QFileInfo library(decodeFileName(info.dli_fname));
    return withoutTrailingSlash(library.absolutePath());
  }
  if (QCoreApplication::instance()) return withoutTrailingSlash(QCoreApplication::applicationDirPath());
  return withoutTrailingSlash(QDir::currentPath());
}

QString documentsFolder() {
  QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (path.isEmpty()) path = QDir::homePath() + QStringLiteral("/Documents");
  QDir().mkpath(path);
  return withoutTrailingSlash(path);
}

namespace {

// The process's private folder, made in the temporary folder held open after it was walked to
// (a link there is judged as every walk judges one), held open itself, and removed with
// everything in it, through those descriptors, when the process ends. The parent must be one in
// which no one else may rename: the folder is also handed out by name, and another user's
// rename of it, and a link put in its place, would lead that name and this removal elsewhere.
class PrivateFolder {
 public:
  explicit PrivateFolder(const QString& parent) {
    HeldPath held;
    if (const QString why = walkFolder(encodeFileName(parent).toStdString(), Trust::Settings, held); !why.isEmpty())
      fail(parent, why);
    removeStalePrivateFolders(held.folder());
    const std::string stem = encodeFileName(privateFolderStem()).toStdString();
    for (int attempt = 0; attempt < 100 && name_.empty(); ++attempt) {
      const std::string name = stem + randomSuffix();
      if (::mkdirat(held.folder(), name.c_str(), 0700) == 0) {
        name_ = name;
      } else if (errno != EEXIST) {
        fail(parent, QString::fromLocal8Bit(std::strerror(errno)));
      }
    }
    if (name_.empty()) fail(parent, QStringLiteral("every name is taken"));
    folder_ = ::openat(held.folder(), name_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder_ < 0 || ::fstat(folder_, &status_) != 0) fail(parent, QString::fromLocal8Bit(std::strerror(errno)));
    path_ = decodeFileName(QByteArray::fromStdString(held.pathOf(name_)));
    parent_ = std::move(held);
  }
  ~PrivateFolder() {
    if (folder_ < 0) return;
    emptyFolder(folder_);
    removeFolderAt(parent_.folder(), name_, status_);
    ::close(folder_);
  }
  const QString& path() const { return path_; }
  int descriptor() const { return folder_; }
  // Whether the folder made is still there under its name.
  bool inPlace() const {
    struct stat there {};
    return ::fstatat(parent_.folder(), name_.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(there.st_mode) &&
           there.st_dev == status_.st_dev && there.st_ino == status_.st_ino;
  }

 private:
  [[noreturn]] static void fail(const QString& parent, const QString& why) {
    throw AppError(kErrPathNotFound, QStringLiteral("Folders"),
                   QStringLiteral("Cannot create a private temporary folder in %1: %2").arg(parent, why));
  }
  HeldPath parent_;
  std::string name_;
  int folder_ = -1;
  struct stat status_ {};
  QString path_;
};

std::mutex privateMutex;
std::unique_ptr<PrivateFolder> privateFolder;

// The folder, made again when someone removed it; the caller holds privateMutex.
PrivateFolder& heldPrivateFolder() {
  if (!privateFolder || !privateFolder->inPlace()) {
    privateFolder.reset();
    // TMPDIR as given: QDir::tempPath() answers where its links lead, unjudged.
    QString parent = decodeFileName(qgetenv("TMPDIR"));
    if (parent.isEmpty()) parent = QStringLiteral("/tmp");
    privateFolder = std::make_unique<PrivateFolder>(withoutTrailingSlash(parent));
  }
  return *privateFolder;
}

}  // namespace

QString tempFolder() {
  std::lock_guard lock(privateMutex);
  return withoutTrailingSlash(heldPrivateFolder().path());
}

int tempFolderDescriptor(QString* path) {
  std::lock_guard lock(privateMutex);
  PrivateFolder& folder = heldPrivateFolder();
  if (path) *path = withoutTrailingSlash(folder.path());
  const int fd = ::fcntl(folder.descriptor(), F_DUPFD_CLOEXEC, 0);
  if (fd < 0)
    throw AppError(kErrPathNotFound, QStringLiteral("Folders"),
                   QStringLiteral("The private temporary folder %1 cannot be used: %2")
                       .arg(folder.path(), QString::fromLocal8Bit(std::strerror(errno))));
  return fd;
}

QString runtimeFolder() {
  QString folder;
  const int dir = tempFolderDescriptor(&folder);
  const bool made = ::mkdirat(dir, "runtime", 0700) == 0 || errno == EEXIST;
  const int error = errno;
  struct stat st {};
  const bool ours = made && ::fstatat(dir, "runtime", &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) &&
                    st.st_uid == ::geteuid() && (st.st_mode & 0777) == 0700;
  ::close(dir);
  if (!ours)
    throw AppError(kErrPathNotFound, QStringLiteral("Folders"),
                   QStringLiteral("Cannot create a runtime folder in %1: %2")
                       .arg(folder, QString::fromLocal8Bit(std::strerror(made ? EEXIST : error))));
  return folder + QStringLiteral("/runtime");
}

}  // namespace korrin::sys
