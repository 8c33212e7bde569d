// Small helpers of the data tests: catching the expected error, opening a connection, and
// the table of cursor moves every recordset must follow.
#pragma once

#include <gtest/gtest.h>

#include "platform/AppError.h"
#include "platform/data/Connection.h"
#include "platform/data/Recordset.h"

#include <memory>

namespace korrin::test {

// The AppError fn throws; a test failure (and a blank error) when it throws none.
template <class Fn>
AppError errorOf(Fn&& fn) {
  try {
    fn();
  } catch (const AppError& e) {
    return e;
  }
  ADD_FAILURE() << "expected an error";
  return AppError(0, QString(), QString());
}

std::shared_ptr<data::Connection> openConnection(const QString& connectionString);

// Walks a freshly opened recordset of `records` rows through BOF, EOF and every move, checking
// AbsolutePosition after each step and error 3021 where no move is allowed.
void checkNavigation(data::Recordset& rs, std::int64_t records);

}  // namespace korrin::test
