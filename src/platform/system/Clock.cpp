// The real clock backend (Qt's event loop and the file system) and the free functions.
#include "platform/system/Clock.h"
#include "platform/system/FileNames.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QTimer>

#include <sys/stat.h>

#include <atomic>
#include <deque>
#include <mutex>

namespace korrin::sys {
namespace {

class QtTimerEngine : public TimerEngine {
 public:
  explicit QtTimerEngine(std::function<void()> tick) {
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, std::move(tick));
  }
  void start(int intervalMs) override { timer_.start(intervalMs); }
  void stop() override { timer_.stop(); }

 private:
  QTimer timer_;
};

class RealClock : public ClockBackend {
 public:
  QDateTime now() const override { return QDateTime::currentDateTime(); }

  void yield() override {
    runOrphans();
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
  }

  void post(std::function<void()> fn) override {
    if (auto* app = QCoreApplication::instance()) {
      QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
      return;
    }
    // No event loop yet: keep it for the next yield.
    std::lock_guard lock(mutex_);
    orphans_.push_back(std::move(fn));
  }

  QDateTime fileModified(const QString& path) const override {
    // By the name's own bytes: Qt's classes would look up another name where it is not UTF-8.
    struct stat st {};
    if (path.isEmpty() || ::stat(encodeFileName(path).constData(), &st) != 0) return {};
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000);
  }

  std::unique_ptr<TimerEngine> createTimerEngine(std::function<void()> tick) override {
    return std::make_unique<QtTimerEngine>(std::move(tick));
  }

  // Setting the system clock moves neither way.
  qint64 monotonicMs() const override { return started_.elapsed(); }

 private:
  void runOrphans() {
    std::deque<std::function<void()>> batch;
    {
      std::lock_guard lock(mutex_);
      batch.swap(orphans_);
    }
    for (auto& fn : batch) fn();
  }

  std::mutex mutex_;
  std::deque<std::function<void()>> orphans_;
  QElapsedTimer started_ = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
};

RealClock& realClock() {
  static RealClock real;
  return real;
}

std::atomic<ClockBackend*> installed{nullptr};
std::atomic<unsigned> generation{0};

}  // namespace

ClockBackend& clockBackend() {
  ClockBackend* b = installed.load();
  return b ? *b : realClock();
}

ClockBackend* setClockBackend(ClockBackend* backend) {
  ++generation;
  return installed.exchange(backend);
}

unsigned clockGeneration() { return generation.load(); }

QDateTime Now() { return clockBackend().now(); }

QDate Date() { return clockBackend().now().date(); }

double secondsSinceMidnight() {
  return clockBackend().now().time().msecsSinceStartOfDay() / 1000.0;
}

void yield() { clockBackend().yield(); }

void post(std::function<void()> fn) { clockBackend().post(std::move(fn)); }

QDateTime fileModified(const QString& path) { return clockBackend().fileModified(path); }

FileStamp fileStamp(const QString& path) { return clockBackend().fileStamp(path); }

namespace {
FileStamp stampOf(const struct stat& st) {
  FileStamp stamp;
  stamp.device = static_cast<quint64>(st.st_dev);
  stamp.inode = static_cast<quint64>(st.st_ino);
  stamp.nanoseconds = static_cast<qint64>(st.st_mtim.tv_sec) * 1'000'000'000LL + st.st_mtim.tv_nsec;
  stamp.size = static_cast<qint64>(st.st_size);
  stamp.changeNanoseconds = static_cast<qint64>(st.st_ctim.tv_sec) * 1'000'000'000LL + st.st_ctim.tv_nsec;
  return stamp;
}
}  // namespace

FileStamp fileSystemStamp(const QString& path) {
  struct stat st {};
  if (path.isEmpty() || ::stat(encodeFileName(path).constData(), &st) != 0) return {};
  return stampOf(st);
}

FileStamp fileSystemStamp(int descriptor) {
  struct stat st {};
  if (descriptor < 0 || ::fstat(descriptor, &st) != 0) return {};
  return stampOf(st);
}

qint64 monotonicMs() { return clockBackend().monotonicMs(); }

}  // namespace korrin::sys
