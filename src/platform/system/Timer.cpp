// The timer control on top of the clock backend's timer engines.
#include "platform/system/Timer.h"

#include "platform/AppError.h"
#include "platform/system/Clock.h"

namespace korrin::sys {

namespace {
constexpr std::int32_t kErrInvalidPropertyValue = 380;
}

Timer::Timer() = default;
Timer::Timer(std::function<void()> onTimer) : onTimer_(std::move(onTimer)) {}

Timer::~Timer() {
  *alive_ = false;
  engine_.reset();
}

void Timer::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  rearm();
}

void Timer::setInterval(int ms) {
  if (ms < 0 || ms > kMaxInterval) {
    throw AppError(kErrInvalidPropertyValue, QStringLiteral("Timer"),
                   QStringLiteral("Invalid property value: the interval %1 ms is outside 0 to %2.")
                       .arg(ms)
                       .arg(kMaxInterval));
  }
  interval_ = ms;
  rearm();
}

void Timer::rearm() {
  if (engine_ && engineGeneration_ != clockGeneration()) engine_.reset();
  if (!enabled_ || interval_ == 0) {
    if (engine_) engine_->stop();
    return;
  }
  if (!engine_) {
    engineGeneration_ = clockGeneration();
    engine_ = clockBackend().createTimerEngine([this] { fire(); });
  }
  engine_->start(interval_);
}

void Timer::fire() {
  // A tick that yields may let this timer fall due again; the running tick owns it until done.
  if (inTick_ || !enabled_ || interval_ == 0 || !onTimer_) return;
  inTick_ = true;
  const std::shared_ptr<bool> alive = alive_;
  const std::function<void()> handler = onTimer_;
  handler();
  if (*alive) inTick_ = false;
}

}  // namespace korrin::sys
