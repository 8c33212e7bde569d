// The design-time text of clock shapes.
#include "filling/ClockText.h"

#include "common/AppErrors.h"
#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/InterfaceTexts.h"
#include "platform/AppError.h"
#include "platform/format/Format.h"
#include "platform/system/Clock.h"

#include <cmath>

namespace korrin::modGlobalFunctions {

// Picks the text a clock shape shows by its display type: a formatted current time, the raw
// format, a fixed text or nothing. Whatever is thrown on the way is caught, put into the gErr
// globals and thrown again as an AppError built from them.
QString GetClockText(const QString& dateTimeFormat, std::int32_t displayType) {
  try {
    switch (displayType) {
      case 1:
        return fmt::Format(fmt::Value(sys::Now()), dateTimeFormat);
      case 3:
        return dateTimeFormat;
      case 2:
      case 4:
      case 5:
      case 6:
        return txtNA;
      default:
        return {};
    }
  } catch (...) {
    CatchError();
    // A number already in the application range keeps its description, so a finished message isn't
    // wrapped in the clock text again.
    const QString description =
        AppError::inAppRange(gErrNumber)
            ? gErrDescription
            : FillErrorText(apperr::SettingClock, {gErrDescription});
    throw AppError(static_cast<std::int32_t>(std::llround(gErrNumber)), gErrSource, description);
  }
}

}  // namespace korrin::modGlobalFunctions
