// The major version of the presentation program.
#include "common/PowerPointVersion.h"

#include "platform/format/Conversions.h"
#include "platform/office/OfficeApplication.h"

namespace korrin::modGlobalFunctions {

std::int16_t GetPowerPointMajorVersion(const std::shared_ptr<office::Application>& application) {
  try {
    if (!application) return 0;
    const QString version = application->Version();
    const qsizetype dot = version.indexOf(QLatin1Char('.'));
    if (dot < 0) return 0;
    return fmt::CInt(fmt::Value(version.left(dot)));
  } catch (...) {
    return 0;
  }
}

}  // namespace korrin::modGlobalFunctions
