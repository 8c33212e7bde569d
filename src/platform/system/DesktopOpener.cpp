// Desktop opener through QDesktopServices, replaceable for tests.
#include "platform/system/DesktopOpener.h"

#include <QDesktopServices>
#include <QGuiApplication>

namespace korrin::sys {
namespace {
UrlOpener& current() {
  static UrlOpener opener;
  return opener;
}
}  // namespace

bool openUrl(const QUrl& url) {
  if (!url.isValid() || url.isEmpty()) return false;
  if (const UrlOpener& o = current()) return o(url);
  // QDesktopServices needs a GUI application (the host always is one).
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  return QDesktopServices::openUrl(url);
}

bool openFile(const QString& path) {
  if (path.isEmpty()) return false;
  return openUrl(QUrl::fromLocalFile(path));
}

UrlOpener setUrlOpener(UrlOpener opener) {
  UrlOpener previous = std::move(current());
  current() = std::move(opener);
  return previous;
}

}  // namespace korrin::sys
