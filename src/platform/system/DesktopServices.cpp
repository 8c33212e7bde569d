// Files and addresses opened through the desktop.
#include "platform/system/DesktopServices.h"

#include "platform/system/DesktopOpener.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

namespace korrin::sys {

namespace {

// How long xdg-open has to say it found no program. A program it found may run in its place for
// as long as the file is open, so a start that has not failed by then is taken as shown.
constexpr int kVerdictMs = 3000;

// QDesktopServices reports a local file opened once xdg-open has started, also where the desktop
// has no program for it (the failure goes to stderr only); xdg-open's exit status says so.
bool OpenLocalFile(const QUrl& url) {
  const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (opener.isEmpty()) return QDesktopServices::openUrl(url);
  auto* process = new QProcess;
  process->setProgram(opener);
  process->setArguments({url.toLocalFile()});
  process->setStandardInputFile(QProcess::nullDevice());
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->start();
  if (!process->waitForStarted()) {
    delete process;
    return false;
  }
  if (process->waitForFinished(kVerdictMs)) {
    const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    return opened;
  }
  // Still showing the file: it goes when its program ends, and lives on if this one ends first.
  QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
  return true;
}

}  // namespace

void InstallDesktopServices() {
  setDesktopOpener([](const QUrl& url) {
    // QDesktopServices needs a GUI application (the host always is one).
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    if (url.isLocalFile()) return OpenLocalFile(url);
    return QDesktopServices::openUrl(url);
  });
}

}  // namespace korrin::sys
