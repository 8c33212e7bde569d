// Files and addresses opened through QDesktopServices.
#include "platform/system/DesktopServices.h"

#include "platform/system/DesktopOpener.h"

#include <QDesktopServices>
#include <QGuiApplication>

namespace korrin::sys {

void InstallDesktopServices() {
  setDesktopOpener([](const QUrl& url) {
    // QDesktopServices needs a GUI application (the host always is one).
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    return QDesktopServices::openUrl(url);
  });
}

}  // namespace korrin::sys
