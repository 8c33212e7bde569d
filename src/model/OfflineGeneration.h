// The off-line generation itself: the road the progress window's timer runs, and the road of an
// automation run, which has no window.
#pragma once

#include <memory>

namespace korrin {

class ConnectionCollection;
class SplashSink;

namespace office {
class Presentation;
}

// The window's road: a copy of `presentation` saved under a temporary name, opened untitled and
// turned into the off-line presentation, which is returned. It yields between its steps, so that
// the window repaints, and reports to `progress`. A failing step raises; a copy it opened is
// closed again.
std::shared_ptr<office::Presentation> GenerateOfflineCopy(const std::shared_ptr<office::Presentation>& presentation,
                                                          SplashSink& progress);

// An automation run's road: the presentation the run opened for itself, and closes without
// saving, becomes the off-line presentation: no temporary file is written and read again, and
// nothing waits for a window. `loaded`, when given, are the presentation's connections as the
// fill just loaded them, which the copy then reads instead of loading them again. Sets the
// generation's flags and clears them whatever happens; a failing step raises.
void GenerateOfflineInPlace(const std::shared_ptr<office::Presentation>& presentation, SplashSink* progress,
                            std::shared_ptr<ConnectionCollection> loaded);

}  // namespace korrin
