// A time limit for SQLite statements: a progress handler that asks the clock every few thousand
// steps of the statement and interrupts it once the limit has passed. A recursive query
// without end, or one over a huge join, would otherwise run until the process is killed.
#pragma once

#include <QtGlobal>

struct sqlite3;

namespace korrin::data {

class SqliteDeadline {
 public:
  // Limits the statements the connection runs from now on to `seconds` (0: no limit).
  SqliteDeadline(sqlite3* db, int seconds);
  // Takes the handler off again.
  ~SqliteDeadline();
  SqliteDeadline(const SqliteDeadline&) = delete;
  SqliteDeadline& operator=(const SqliteDeadline&) = delete;

  // Whether the limit stopped a statement (it then failed with SQLITE_INTERRUPT).
  bool expired() const { return expired_; }

 private:
  static int check(void* self);

  sqlite3* db_;
  qint64 start_ = 0;
  qint64 limitMs_ = 0;
  bool expired_ = false;
};

}  // namespace korrin::data
