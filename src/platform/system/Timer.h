// The timer control: Enabled and Interval as the macro language has them, driven by the clock
// backend (Qt's event loop in production, a VirtualClock in tests).
#pragma once

#include <functional>
#include <memory>

namespace korrin::sys {

class TimerEngine;

class Timer {
 public:
  static constexpr int kMaxInterval = 65535;

  // Out of line: the engine is incomplete here.
  Timer();
  explicit Timer(std::function<void()> onTimer);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  bool Enabled() const { return enabled_; }
  void setEnabled(bool on);
  int Interval() const { return interval_; }
  // 0 to 65535 ms; 0 never fires. Changing it while enabled restarts the count. Anything
  // outside the range raises "Invalid property value" (380) and leaves the timer as it was.
  void setInterval(int ms);
  void setOnTimer(std::function<void()> fn) { onTimer_ = std::move(fn); }

  // True while the tick handler runs; a tick that falls due meanwhile is dropped.
  bool inTick() const { return inTick_; }

 private:
  void rearm();
  void fire();

  std::function<void()> onTimer_;
  std::unique_ptr<TimerEngine> engine_;
  unsigned engineGeneration_ = 0;
  bool enabled_ = false;
  int interval_ = 0;
  bool inTick_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace korrin::sys
