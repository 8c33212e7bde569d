// One read of a database off the window's thread: it opens a session of its own, runs one
// statement into a recordset and closes the session. The window's thread starts it and later
// looks whether it is done; it never waits for it, so a server that hangs holds up nothing but
// this read. The session's own time limits make sure that the read ends some time.
#pragma once

#include "platform/data/Engine.h"

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

namespace korrin::data {
class Recordset;
}

namespace korrin {

class BackgroundRead {
 public:
  struct Request {
    QString connectionString;  // resolved
    QString source;            // the statement or table, placeholders already in place
    int options = 0;           // as Recordset::Open takes them
    int connectTimeout = 5;    // seconds
    int commandTimeout = 30;   // seconds
  };

  // Starts the read on a thread of its own (or at once, when reads run inline).
  static std::shared_ptr<BackgroundRead> Start(Request request);

  bool Done() const { return done_.load(std::memory_order_acquire); }
  // Once done: the rows read, or nullptr and the failure's number and text.
  std::unique_ptr<data::Recordset> TakeResult();
  double FailureNumber() const;
  QString Failure() const;
  data::SqlDialect Dialect() const;

  // Where reads run: beside the caller; or inside Start, as a read done at once, which is
  // what a virtual clock gets unless told otherwise (its test moves time without waiting for
  // threads, as a blocking pause jumps it).
  enum class Mode { FollowClock, Inline, Threads };
  static void SetMode(Mode mode);
  // Tests: blocks until no read started is running any more.
  static void WaitForAll();

  ~BackgroundRead();

 private:
  BackgroundRead() = default;
  void run(const Request& request);

  std::atomic<bool> done_{false};
  mutable std::mutex mutex_;
  std::unique_ptr<data::Recordset> result_;
  double failureNumber_ = 0;
  QString failure_;
  data::SqlDialect dialect_ = data::SqlDialect::Unknown;
};

}  // namespace korrin
