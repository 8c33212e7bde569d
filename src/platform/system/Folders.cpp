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
// (a link there is judged as every walk judges one), and removed with everything in it when the
// process ends.
class PrivateFolder {
 public:
  explicit PrivateFolder(const QString& parent) {
    HeldPath held;
    if (const QString why = walkFolder(encodeFileName(parent).toStdString(), Trust::Write, held); !why.isEmpty())
      fail(parent, why);
    removeStalePrivateFolders(decodeFileName(QByteArray::fromStdString(held.folderPath())));
    const std::string stem = encodeFileName(privateFolderStem()).toStdString();
    for (int attempt = 0; attempt < 100 && path_.isEmpty(); ++attempt) {
      const std::string name = stem + randomSuffix();
      if (::mkdirat(held.folder(), name.c_str(), 0700) == 0) {
        path_ = decodeFileName(QByteArray::fromStdString(held.pathOf(name)));
      } else if (errno != EEXIST) {
        fail(parent, QString::fromLocal8Bit(std::strerror(errno)));
      }
    }
    if (path_.isEmpty()) fail(parent, QStringLiteral("every name is taken"));
  }
  ~PrivateFolder() { QDir(path_).removeRecursively(); }
  const QString& path() const { return path_; }

 private:
  [[noreturn]] static void fail(const QString& parent, const QString& why) {
    throw AppError(kErrPathNotFound, QStringLiteral("Folders"),
                   QStringLiteral("Cannot create a private temporary folder in %1: %2").arg(parent, why));
  }
  QString path_;
};

}  // namespace

QString tempFolder() {
  static std::unique_ptr<PrivateFolder> dir;
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  if (!dir || !QFileInfo(dir->path()).isDir()) {
    dir.reset();
    // TMPDIR as given: QDir::tempPath() answers where its links lead, unjudged.
    QString parent = decodeFileName(qgetenv("TMPDIR"));
    if (parent.isEmpty()) parent = QStringLiteral("/tmp");
    dir = std::make_unique<PrivateFolder>(withoutTrailingSlash(parent));
  }
  return withoutTrailingSlash(dir->path());
}

}  // namespace korrin::sys
