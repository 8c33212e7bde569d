// The progress handler behind a statement's time limit, on the clock a test can drive.
#include "platform/data/SqliteDeadline.h"

#include "platform/system/Clock.h"

#include <sqlite3.h>

namespace korrin::data {

namespace {
// Steps of the virtual machine between two looks at the clock: often enough to stop within a
// fraction of a second, seldom enough to cost nothing measurable.
constexpr int kStepsBetweenChecks = 10000;
}  // namespace

SqliteDeadline::SqliteDeadline(sqlite3* db, int seconds)
    : db_(db), start_(sys::monotonicMs()), limitMs_(static_cast<qint64>(seconds) * 1000) {
  if (db_ && limitMs_ > 0) sqlite3_progress_handler(db_, kStepsBetweenChecks, &SqliteDeadline::check, this);
}

SqliteDeadline::~SqliteDeadline() {
  if (db_ && limitMs_ > 0) sqlite3_progress_handler(db_, 0, nullptr, nullptr);
}

int SqliteDeadline::check(void* self) {
  auto* d = static_cast<SqliteDeadline*>(self);
  if (sys::monotonicMs() - d->start_ <= d->limitMs_) return 0;
  d->expired_ = true;
  return 1;
}

}  // namespace korrin::data
