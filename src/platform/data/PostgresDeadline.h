// A time limit the client keeps for a PostgreSQL statement. The server's own limit
// (statement_timeout) does nothing while the server hangs, and the client library would wait for
// its answer for ever; past this limit the session's socket is shut down, the wait ends and the
// statement fails as over a lost connection.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace korrin::data {

class PostgresDeadline {
 public:
  // Watches the session's socket for `seconds` of real time (0: no limit).
  PostgresDeadline(int socket, int seconds);
  // Stops the watch.
  ~PostgresDeadline();
  PostgresDeadline(const PostgresDeadline&) = delete;
  PostgresDeadline& operator=(const PostgresDeadline&) = delete;

  bool expired() const { return expired_.load(); }

 private:
  std::mutex mutex_;
  std::condition_variable finished_;
  bool done_ = false;
  std::atomic<bool> expired_{false};
  std::thread watch_;
};

}  // namespace korrin::data
