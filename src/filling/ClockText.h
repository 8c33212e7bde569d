// The text a clock shape shows while the presentation is being designed.
#pragma once

#include <QString>

#include <cstdint>

namespace korrin::modGlobalFunctions {

// By display type: 1 the current time under the clock's format (a named format or a pattern),
// 3 the format itself, 2/4/5/6 txtNA, anything else "". A failure is stored in the gErr...
// variables and raised again with its number and source; outside the application range the
// description is "Error setting clock." with the caught one on the next line.
QString GetClockText(const QString& dateTimeFormat, std::int32_t displayType);

}  // namespace korrin::modGlobalFunctions
