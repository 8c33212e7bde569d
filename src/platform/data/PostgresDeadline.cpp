/*
 * Limits a wait on a socket: a thread sleeps on a condition variable until the destructor signals
 * it or the time runs out, and in the second case it shuts the socket down.
 */
#include "platform/data/PostgresDeadline.h"

#include <sys/socket.h>

#include <chrono>

namespace korrin::data {

PostgresDeadline::PostgresDeadline(int socket, int seconds) {
  if (socket < 0 || seconds <= 0) return;
  watch_ = std::thread([this, socket, seconds] {
    std::unique_lock lock(mutex_);
    if (finished_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) return;
    // Set before the shutdown, so that a caller woken by the broken connection already finds
    // expired() true.
    expired_ = true;
    ::shutdown(socket, SHUT_RDWR);
  });
}

PostgresDeadline::~PostgresDeadline() {
  if (!watch_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    done_ = true;
  }
  finished_.notify_all();
  watch_.join();
}

}  // namespace korrin::data
