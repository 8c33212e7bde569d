// Where the add-in lives, where the user's documents go, and the process's private temp folder.
#include "platform/system/Folders.h"

#include "platform/AppError.h"
#include "platform/system/TempFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <dlfcn.h>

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
    const QFileInfo library(QString::fromLocal8Bit(info.dli_fname));
    // Loaded through its descriptor (addins::openTrustedLibrary): the name leads to the file.
    if (library.filePath().startsWith(QLatin1String("/proc/self/fd/"))) {
      const QString file = library.canonicalFilePath();
      if (!file.isEmpty()) return withoutTrailingSlash(QFileInfo(file).absolutePath());
    }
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

QString tempFolder() {
  // mkdtemp underneath: an unpredictable name, created exclusively with mode 0700.
  static std::unique_ptr<QTemporaryDir> dir;
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  if (!dir || !dir->isValid() || !QFileInfo(dir->path()).isDir()) {
    removeStalePrivateFolders(QDir::tempPath());
    dir = std::make_unique<QTemporaryDir>(privateFolderTemplate(QDir::tempPath()));
    if (!dir->isValid()) {
      const QString why = dir->errorString();
      dir.reset();
      throw AppError(kErrPathNotFound, QStringLiteral("Folders"),
                     QStringLiteral("Cannot create a private temporary folder in %1: %2")
                         .arg(QDir::tempPath(), why));
    }
  }
  return withoutTrailingSlash(dir->path());
}

}  // namespace korrin::sys
