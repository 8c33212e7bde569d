// Reads the locale's time pattern in the regional-settings syntax ("h:mm:ss tt", "HH:mm:ss").
#include "common/SystemTimeFormat.h"

#include "platform/format/LocalePatterns.h"

#include <QLocale>

namespace korrin::modGlobalFunctions {
namespace {

std::function<QString()>& source() {
  static std::function<QString()> s;
  return s;
}

}  // namespace

QString GetSystemTimeFormat() {
  try {
    const QString pattern =
        source() ? source()() : fmt::windowsTimeFormat(QLocale());
    return pattern.trimmed();
  } catch (...) {
    return {};
  }
}

void SetSystemTimeFormatSource(std::function<QString()> s) { source() = std::move(s); }

}  // namespace korrin::modGlobalFunctions
