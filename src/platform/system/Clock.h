// The one source of time: Now, Date, Timer, timer ticks, file times and yield all go through
// the current backend, so that a test that installs a VirtualClock controls time completely.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

namespace korrin::sys {

// What tells one version of a file from another: which file the path names (a save written
// beside and renamed over it is another), its modification time in full and its size. A file
// rewritten within the same second (or millisecond) as the last read still differs. The change
// time is kept too, for those that must also tell a rewrite in place whose modification time
// was put back (cp -p, rsync --inplace -t): no one can set it (sameChange).
struct FileStamp {
  quint64 device = 0;
  quint64 inode = 0;
  qint64 nanoseconds = 0;        // the modification time since the epoch, in nanoseconds
  qint64 size = -1;              // -1 when there is no file
  qint64 changeNanoseconds = 0;  // the change time (status or content), in nanoseconds
  bool exists() const { return size >= 0; }
  friend bool operator==(const FileStamp& a, const FileStamp& b) {
    return a.device == b.device && a.inode == b.inode && a.nanoseconds == b.nanoseconds && a.size == b.size;
  }
  bool sameChange(const FileStamp& other) const { return *this == other && changeNanoseconds == other.changeNanoseconds; }
};

// The stamp the file system gives a file, from its own status (no backend involved).
FileStamp fileSystemStamp(const QString& path);
// The stamp of a file held open: the very file, whatever its name leads to now.
FileStamp fileSystemStamp(int descriptor);

// Drives one timer: start (re)arms it with an interval, stop disarms it. Created by a backend.
class TimerEngine {
 public:
  virtual ~TimerEngine() = default;
  virtual void start(int intervalMs) = 0;
  virtual void stop() = 0;
};

class ClockBackend {
 public:
  virtual ~ClockBackend() = default;
  // Local date and time, to the millisecond.
  virtual QDateTime now() const = 0;
  // Lets pending work run (the macro language's DoEvents).
  virtual void yield() = 0;
  // Runs fn later, from the event loop or the next yield; never from inside this call.
  virtual void post(std::function<void()> fn) = 0;
  // Last modification time of a file; invalid when it does not exist.
  virtual QDateTime fileModified(const QString& path) const = 0;
  // The file's full modification time and size; by default the file system's.
  virtual FileStamp fileStamp(const QString& path) const { return fileSystemStamp(path); }
  // A timer engine that calls tick each time the interval elapses.
  virtual std::unique_ptr<TimerEngine> createTimerEngine(std::function<void()> tick) = 0;
  // Milliseconds on a clock that only moves forward, to measure how long work takes; by
  // default those of now().
  virtual qint64 monotonicMs() const { return now().toMSecsSinceEpoch(); }
};

// The backend in use: the real clock unless a test has installed another.
ClockBackend& clockBackend();

// Installs a backend (nullptr restores the real clock). The caller keeps ownership and must
// keep it alive while installed. Returns the previous one (nullptr when it was the real clock).
ClockBackend* setClockBackend(ClockBackend* backend);

// Counts backend changes, so timers notice that their engine belongs to a retired backend.
unsigned clockGeneration();

// The macro language's Now: local date and time, milliseconds included.
QDateTime Now();
// The macro language's Date: today.
QDate Date();
// The macro language's Timer: seconds since midnight, with the milliseconds as a fraction.
double secondsSinceMidnight();

// DoEvents.
void yield();
// Queues work for the event loop (or the next yield under a virtual clock).
void post(std::function<void()> fn);
// The macro language's FileDateTime; invalid when the file does not exist.
QDateTime fileModified(const QString& path);
// The file's modification time to the nanosecond and its size; exists() false when it is missing.
FileStamp fileStamp(const QString& path);
// The backend's forward-only milliseconds: only differences between two readings mean anything.
qint64 monotonicMs();

}  // namespace korrin::sys
