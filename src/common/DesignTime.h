// Whether the system is at design time, which decides where an error goes: to the user, or
// to the error log while a slide show runs.
#pragma once

namespace korrin::modGlobalFunctions {

// True when no slide show is running.
bool IsDesignTime();

}  // namespace korrin::modGlobalFunctions
