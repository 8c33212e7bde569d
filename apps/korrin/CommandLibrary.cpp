// The headless commands, handed to the add-in library.
#include "CommandLibrary.h"


#include <dlfcn.h>

#include <cstdio>
#include <exception>
#include <vector>

#include "platform/AppError.h"
#include "platform/addins/ClassRecords.h"
#include "platform/addins/EntryPoints.h"
#include "platform/addins/TrustedLibrary.h"
#include "platform/system/FileNames.h"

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
  return sys::folderOf(sys::realFileName(QStringLiteral("/proc/self/exe")));
}

QString CommandLibraryPath(QString* error) {
  try {
    const auto record = addins::FindClassRecord(QStringLiteral("KR11ENT.Connect"));
    if (record && !record->libraryPath.isEmpty()) return record->libraryPath;
  } catch (const std::exception& e) {
    // The registered library may be another than the one beside the program: none is run.
    const auto* app = dynamic_cast<const AppError*>(&e);
    *error = app ? app->description() : QString::fromLocal8Bit(e.what());
    return {};
  }
  return ProgramFolder() + QStringLiteral("/libKR11ENT.so");
}

int RunCommand(const QStringList& args) {
  QString unreadable;
  const QString addin = CommandLibraryPath(&unreadable);
  if (addin.isEmpty()) {
    PrintError(QStringLiteral("the add-in registration cannot be read: %1").arg(unreadable));
    return kExitFailed;
  }
  // The commands run in its headless half, which loads no library that draws; the add-in itself
  // must still be there, and be one the loader would run.
  if (const QString refused = addins::libraryRefusal(addin); !refused.isEmpty()) {
    PrintError(QStringLiteral("cannot load the add-in library %1: %2").arg(addin, refused));
    return kExitFailed;
  }
  const QString path = sys::folderOf(addin) + QStringLiteral("/libKR11ENT_headless.so");
  // Kept loaded until the process ends: the command's objects may outlive this call.
  QString why;
  void* library = addins::openTrustedLibrary(path, RTLD_NOW | RTLD_LOCAL, &why);
  if (!library) {
    PrintError(QStringLiteral("cannot load the add-in library %1: %2").arg(path, why));
    return kExitFailed;
  }
  const auto run = reinterpret_cast<addins::RunCommandFunction>(::dlsym(library, addins::kRunCommandEntry));
  if (!run) {
    PrintError(QStringLiteral("the add-in library %1 lacks the entry point %2: %3")
                   .arg(path, QLatin1String(addins::kRunCommandEntry), QString::fromLocal8Bit(::dlerror())));
    return kExitFailed;
  }
  std::vector<QByteArray> bytes;
  for (const QString& arg : args) bytes.push_back(sys::encodeFileName(arg));
  std::vector<const char*> argv;
  for (const QByteArray& b : bytes) argv.push_back(b.constData());
  argv.push_back(nullptr);
  return run(static_cast<int>(bytes.size()), argv.data());
}

}  // namespace korrin::app
