// The host program's entry: the subcommand the arguments name, which makes the Qt application
// its road needs, or else the window road, a Qt application and the main window with the files
// named. The program links Qt Core and the platform library only: the commands run in the
// add-in's headless library and the windows in libkorrin_window.so, each loaded when its road
// is taken.
#include <QString>
#include <QStringList>

#include <dlfcn.h>

#include <csignal>
#include <cstdio>

#include <sys/stat.h>

#include "CommandLibrary.h"
#include "ShowArgument.h"
#include "platform/addins/TrustedLibrary.h"
#include "platform/AppError.h"
#include "platform/system/FileNames.h"
#include "platform/system/Folders.h"

namespace {

// On a server or in CI the session has no runtime folder and Qt warns about it on every run,
// which reads like an error of the command; its own fallback is made in TMPDIR by name, where
// links lead it unjudged. Provide one in the private temporary folder instead, which is made only
// where no one else may rename what lies on the way (else why not is the answer).
QString EnsureRuntimeFolder() {
  if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return {};
  try {
    qputenv("XDG_RUNTIME_DIR", korrin::sys::encodeFileName(korrin::sys::runtimeFolder()));
  } catch (const korrin::AppError& e) {
    return e.description();
  }
  return {};
}

// The headless commands take the arguments: a subcommand, help, or anything that looks like an
// option or a misspelt subcommand (a word that is no file), which they answer with the usage.
bool ForCommands(const QStringList& args) {
  if (args.isEmpty()) return false;
  if (korrin::app::IsShow(args)) return false;
  const QString& first = args.at(0);
  static const QStringList kCommands = {QStringLiteral("refresh"), QStringLiteral("offline"), QStringLiteral("help")};
  if (kCommands.contains(first) || first.startsWith(u'-')) return true;
  struct stat st {};
  const bool exists = ::stat(korrin::sys::encodeFileName(first).constData(), &st) == 0;
  return !exists && !first.contains(u'.') && !first.contains(u'/');
}

// Loads the window library beside the program and runs the window road in it.
int RunWindows(int argc, char** argv) {
  const QString path = korrin::app::ProgramFolder() + QStringLiteral("/libkorrin_window.so");
  // Kept loaded until the process ends, as the windows' objects are.
  QString why;
  void* library = korrin::addins::openTrustedLibrary(path, RTLD_NOW | RTLD_LOCAL, &why);
  const auto run = library ? reinterpret_cast<int (*)(int*, char**)>(::dlsym(library, "KorrinRunWindows")) : nullptr;
  if (!library || !run) {
    if (library) why = QString::fromLocal8Bit(::dlerror());
    std::fprintf(stderr, "korrin: cannot load the window library %s: %s\n", korrin::sys::encodeFileName(path).constData(),
                 why.toLocal8Bit().constData());
    return korrin::app::kExitFailed;
  }
  return run(&argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file-size limit a write then fails with EFBIG and the save's error path runs
  // (the partial copy removed, the error reported) instead of the process being killed.
  std::signal(SIGXFSZ, SIG_IGN);
  // A file name that is not UTF-8 keeps its bytes.
  QStringList args;
  for (int i = 1; i < argc; ++i) args << korrin::sys::decodeFileName(argv[i]);
  if (const QString why = EnsureRuntimeFolder(); !why.isEmpty()) {
    std::fprintf(stderr, "korrin: %s\n", why.toLocal8Bit().constData());
    return korrin::app::kExitFailed;
  }
  // No application object here: starting the GUI platform and the fonts costs a command about
  // as much as a small deck's whole refresh, and only a road that draws needs them.
  if (ForCommands(args)) return korrin::app::RunCommand(args);
  const bool noDisplay = qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
  if (noDisplay && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    // A window nobody can see would wait for ever.
    std::fputs("korrin: there is no display to open the window on (DISPLAY is not set); "
               "the commands that need none: korrin --help\n",
               stderr);
    return 2;  // as for arguments the commands do not understand
  }
  return RunWindows(argc, argv);
}
