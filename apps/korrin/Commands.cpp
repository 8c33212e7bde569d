// The headless commands, handed to the add-in library.
#include "Commands.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include <cstdio>
#include <exception>
#include <vector>

#include "platform/addins/ClassRecords.h"
#include "platform/addins/EntryPoints.h"

namespace korrin::app {

namespace {

void PrintError(const QString& text) {
  std::fputs((QStringLiteral("korrin: ") + text + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
  std::fflush(stderr);
}

}  // namespace

// Asked of the system: a command runs before any application object, which is what would
// otherwise answer it.
QString ProgramFolder() {
  return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

QString CommandLibraryPath() {
  try {
    const auto record = addins::FindClassRecord(QStringLiteral("KR11ENT.Connect"));
    if (record && !record->libraryPath.isEmpty()) return record->libraryPath;
  } catch (const std::exception&) {
    // A hive that cannot be read holds no record; the library reports it when it reads its settings.
  }
  return ProgramFolder() + QStringLiteral("/libKR11ENT.so");
}

int RunCommand(const QStringList& args) {
  const QString addin = CommandLibraryPath();
  // The commands run in its headless half, which loads no library that draws; the add-in itself
  // must still be there.
  if (!QFileInfo(addin).isFile()) {
    PrintError(QStringLiteral("cannot load the add-in library %1: no such file").arg(addin));
    return kExitFailed;
  }
  const QString path = QFileInfo(addin).absolutePath() + QStringLiteral("/libKR11ENT_headless.so");
  // Kept loaded until the process ends: the command's objects may outlive this call.
  void* library = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    PrintError(QStringLiteral("cannot load the add-in library %1: %2").arg(path, QString::fromLocal8Bit(::dlerror())));
    return kExitFailed;
  }
  const auto run = reinterpret_cast<addins::RunCommandFunction>(::dlsym(library, addins::kRunCommandEntry));
  if (!run) {
    PrintError(QStringLiteral("the add-in library %1 lacks the entry point %2: %3")
                   .arg(path, QLatin1String(addins::kRunCommandEntry), QString::fromLocal8Bit(::dlerror())));
    return kExitFailed;
  }
  std::vector<QByteArray> bytes;
  for (const QString& arg : args) bytes.push_back(arg.toLocal8Bit());
  std::vector<const char*> argv;
  for (const QByteArray& b : bytes) argv.push_back(b.constData());
  argv.push_back(nullptr);
  return run(static_cast<int>(bytes.size()), argv.data());
}

}  // namespace korrin::app
