// The short pauses between tries of opening a data source. They block the thread (no events
// run meanwhile); under a virtual clock the clock jumps by the pause instead of sleeping.
#pragma once

#include <functional>

namespace korrin {

void BlockingPause(int milliseconds);

// Tests: called with the length of each pause before it is taken (nullptr removes it).
void SetPauseObserver(std::function<void(int)> observer);

}  // namespace korrin
