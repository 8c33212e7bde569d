// A test clock: time, timers, posted work and file times move only when the test says so.
#include "platform/system/VirtualClock.h"

#include "platform/system/FileNames.h"

#include <algorithm>

namespace korrin::sys {

class VirtualClock::Engine : public TimerEngine {
 public:
  Engine(std::weak_ptr<VirtualClock*> owner, std::function<void()> tick)
      : owner_(std::move(owner)), tick_(std::move(tick)) {}
  ~Engine() override { stop(); }
  void start(int intervalMs) override {
    if (auto o = owner_.lock()) (*o)->arm(this, intervalMs);
  }
  void stop() override {
    if (auto o = owner_.lock()) (*o)->disarm(this);
  }
  // A copy, so that a tick may destroy its own timer.
  std::function<void()> tick() const { return tick_; }

 private:
  std::weak_ptr<VirtualClock*> owner_;
  std::function<void()> tick_;
};

QDateTime VirtualClock::defaultStart() {
  return QDateTime(QDate(2024, 3, 14), QTime(9, 30, 0));
}

VirtualClock::VirtualClock(const QDateTime& start) : now_(start) {
  previous_ = setClockBackend(this);
}

VirtualClock::~VirtualClock() {
  // Engines that outlive the clock must not reach back into it.
  self_.reset();
  armed_.clear();
  setClockBackend(previous_);
}

void VirtualClock::set(const QDateTime& t) { now_ = t; }

void VirtualClock::advance(qint64 ms) {
  const qint64 target = now_.toMSecsSinceEpoch() + (ms > 0 ? ms : 0);
  runPosted();
  for (;;) {
    auto next = armed_.end();
    for (auto it = armed_.begin(); it != armed_.end(); ++it) {
      if (it->second.due <= target && (next == armed_.end() || it->second.due < next->second.due))
        next = it;
    }
    if (next == armed_.end()) break;
    // A nested advance inside a tick, or a jump of the clock, may already have gone past this
    // timer's due time: it fires once, late, and counts on from then (no burst of catch-up ticks).
    const qint64 fireAt = std::max(next->second.due, now_.toMSecsSinceEpoch());
    now_ = QDateTime::fromMSecsSinceEpoch(fireAt);
    Engine* engine = next->second.engine;
    const int interval = next->second.interval;
    // Re-armed before the tick, as a running timer is; keeps its place among equal times.
    const Entry entry{engine, fireAt + interval, interval};
    armed_.erase(next);
    armed_[nextSeq_++] = entry;
    engine->tick()();
    runPosted();
  }
  if (target > now_.toMSecsSinceEpoch()) now_ = QDateTime::fromMSecsSinceEpoch(target);
  runPosted();
}

int VirtualClock::runPosted() {
  std::deque<std::function<void()>> batch;
  batch.swap(posted_);
  for (auto& fn : batch) fn();
  return static_cast<int>(batch.size());
}

int VirtualClock::armedTimers() const { return static_cast<int>(armed_.size()); }

void VirtualClock::setFileTime(const QString& path, const QDateTime& t) {
  fileTimes_.insert(absoluteFileName(path), t);
}

void VirtualClock::yield() { runPosted(); }

void VirtualClock::post(std::function<void()> fn) { posted_.push_back(std::move(fn)); }

QDateTime VirtualClock::fileModified(const QString& path) const {
  const FileStamp stamp = fileSystemStamp(path);
  if (!stamp.exists()) return {};
  const auto it = fileTimes_.constFind(absoluteFileName(path));
  return it != fileTimes_.constEnd() ? *it : QDateTime::fromMSecsSinceEpoch(stamp.nanoseconds / 1'000'000);
}

FileStamp VirtualClock::fileStamp(const QString& path) const {
  FileStamp stamp = fileSystemStamp(path);
  if (!stamp.exists()) return stamp;
  const auto it = fileTimes_.constFind(absoluteFileName(path));
  if (it != fileTimes_.constEnd()) stamp.nanoseconds = it->toMSecsSinceEpoch() * 1'000'000LL;
  return stamp;
}

std::unique_ptr<TimerEngine> VirtualClock::createTimerEngine(std::function<void()> tick) {
  return std::make_unique<Engine>(self_, std::move(tick));
}

void VirtualClock::arm(Engine* e, int intervalMs) {
  disarm(e);
  if (intervalMs <= 0) return;
  armed_[nextSeq_++] = Entry{e, now_.toMSecsSinceEpoch() + intervalMs, intervalMs};
}

void VirtualClock::disarm(Engine* e) {
  for (auto it = armed_.begin(); it != armed_.end(); ++it) {
    if (it->second.engine == e) {
      armed_.erase(it);
      return;
    }
  }
}

}  // namespace korrin::sys
