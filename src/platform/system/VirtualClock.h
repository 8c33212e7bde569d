// A clock that only moves when a test moves it. Constructing one installs it as the clock
// backend; destroying it puts the previous backend back.
#pragma once

#include "platform/system/Clock.h"

#include <QHash>

#include <deque>
#include <functional>
#include <map>
#include <memory>

namespace korrin::sys {

class VirtualClock : public ClockBackend {
 public:
  // Starts at a fixed, ordinary working day unless told otherwise.
  explicit VirtualClock(const QDateTime& start = defaultStart());
  ~VirtualClock() override;
  VirtualClock(const VirtualClock&) = delete;
  VirtualClock& operator=(const VirtualClock&) = delete;

  static QDateTime defaultStart();

  // Sets the time without firing timers (a jump of the system clock); a timer whose due time
  // was jumped over fires once at the next advance.
  void set(const QDateTime& t);
  // Moves time forward by ms, running posted work and firing each timer as it falls due, in
  // time order. A tick may itself advance the clock; its own timer is then not re-entered.
  void advance(qint64 ms);
  // Runs the work posted so far (work posted meanwhile waits for the next call). Returns how
  // many items ran.
  int runPosted();
  int pendingPosted() const { return static_cast<int>(posted_.size()); }
  // Number of timers armed now.
  int armedTimers() const;

  // Pins a file's modification time (it wins over the file system's own).
  void setFileTime(const QString& path, const QDateTime& t);
  // Stamps a file with the current virtual time, as writing it now would.
  void touch(const QString& path) { setFileTime(path, now_); }

  QDateTime now() const override { return now_; }
  void yield() override;
  void post(std::function<void()> fn) override;
  QDateTime fileModified(const QString& path) const override;
  // A pinned time stands for the file's whole modification time; the size is the file's own.
  FileStamp fileStamp(const QString& path) const override;
  std::unique_ptr<TimerEngine> createTimerEngine(std::function<void()> tick) override;

 private:
  class Engine;
  struct Entry {
    Engine* engine = nullptr;
    qint64 due = 0;  // msecs since epoch of now_
    int interval = 0;
  };
  void arm(Engine* e, int intervalMs);
  void disarm(Engine* e);

  // Engines hold a weak reference, so a timer that outlives its clock stays harmless.
  std::shared_ptr<VirtualClock*> self_ = std::make_shared<VirtualClock*>(this);
  QDateTime now_;
  ClockBackend* previous_ = nullptr;
  std::deque<std::function<void()>> posted_;
  QHash<QString, QDateTime> fileTimes_;
  std::map<quint64, Entry> armed_;  // by arming order, so equal due times fire in that order
  quint64 nextSeq_ = 0;
};

}  // namespace korrin::sys
