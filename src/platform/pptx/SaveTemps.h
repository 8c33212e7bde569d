// Names of the temporary files a save writes beside its target, and the sweep of those that
// a killed run left behind.
#pragma once

#include <string>

namespace korrin::pptx {

// mkstemp template beside `fileName` in `dir`: "<dir>/.<fileName>.korrin-<host>-<pid>.XXXXXX".
// The zip writer adds a ".XXXXXX" of its own to it while it writes.
std::string saveTempTemplate(const std::string& dir, const std::string& fileName);

// Removes this user's temporary files of that naming for `fileName` in `dir` whose writer is
// gone: written on this host by a process that no longer runs, or untouched for a day. A
// live writer's file is never removed. Best effort: what cannot be removed stays.
void sweepStaleSaveTemps(const std::string& dir, const std::string& fileName);

}  // namespace korrin::pptx
