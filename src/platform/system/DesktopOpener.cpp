// The opener of files and addresses, replaceable for tests.
#include "platform/system/DesktopOpener.h"

namespace korrin::sys {
namespace {
UrlOpener& current() {
  static UrlOpener opener;
  return opener;
}

UrlOpener& desktop() {
  static UrlOpener opener;
  return opener;
}
}  // namespace

bool openUrl(const QUrl& url) {
  if (!url.isValid() || url.isEmpty()) return false;
  if (const UrlOpener& o = current()) return o(url);
  if (const UrlOpener& o = desktop()) return o(url);
  return false;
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

void setDesktopOpener(UrlOpener opener) { desktop() = std::move(opener); }

}  // namespace korrin::sys
