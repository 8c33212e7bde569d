// Blocking pauses that follow the clock backend.
#include "connections/BlockingPause.h"

#include "platform/system/Clock.h"
#include "platform/system/VirtualClock.h"

#include <QThread>

namespace korrin {
namespace {

std::function<void(int)>& observer() {
  static std::function<void(int)> fn;
  return fn;
}

}  // namespace

void BlockingPause(int milliseconds) {
  if (milliseconds <= 0) return;
  if (observer()) observer()(milliseconds);
  if (auto* clock = dynamic_cast<sys::VirtualClock*>(&sys::clockBackend())) {
    // A jump: no timer fires and no posted work runs, as during a real blocking pause.
    clock->set(clock->now().addMSecs(milliseconds));
    return;
  }
  QThread::msleep(static_cast<unsigned long>(milliseconds));
}

void SetPauseObserver(std::function<void(int)> fn) { observer() = std::move(fn); }

}  // namespace korrin
