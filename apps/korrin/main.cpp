// The host program's entry: a Qt application (offscreen when no display is there), then the
// subcommand the arguments name.
#include <QApplication>
#include <QDir>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

#include "Commands.h"

namespace {

// On a server or in CI the session has no runtime folder and Qt warns about it on every run,
// which reads like an error of the command. Provide the private folder Qt would fall back to;
// one that is not ours alone (a link, another owner, open modes) is left for Qt to refuse.
void EnsureRuntimeFolder() {
  if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
  const QByteArray dir = QDir::tempPath().toLocal8Bit() + "/runtime-korrin-" + QByteArray::number(getuid());
  ::mkdir(dir.constData(), 0700);
  struct stat st {};
  if (::lstat(dir.constData(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 0777) != 0700) return;
  qputenv("XDG_RUNTIME_DIR", dir);
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file-size limit a write then fails with EFBIG and the save's error path runs
  // (the partial copy removed, the error reported) instead of the process being killed.
  std::signal(SIGXFSZ, SIG_IGN);
  const bool noDisplay = qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
  if (noDisplay && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  EnsureRuntimeFolder();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("korrin"));
  return korrin::app::RunCommand(QApplication::arguments().mid(1));
}
