// The system locale's time format, as the regional settings write it.
#pragma once

#include <QString>

#include <functional>

namespace korrin::modGlobalFunctions {

// The locale's long time pattern with seconds in regional-settings syntax ("h:mm:ss tt",
// "HH:mm:ss"), trimmed; empty when it cannot be read.
QString GetSystemTimeFormat();

// Tests put a pattern source of their own in place of the locale; an empty function restores it.
void SetSystemTimeFormatSource(std::function<QString()> source);

}  // namespace korrin::modGlobalFunctions
