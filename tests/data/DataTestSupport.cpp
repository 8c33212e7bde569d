// Helpers of the data tests.
#include "data/DataTestSupport.h"

#include "platform/data/DataConstants.h"
#include "platform/data/DataErrors.h"

#include <functional>
#include <string>
#include <vector>

namespace korrin::test {

using namespace korrin::data;

// Opens connections for the tests and drives an open recordset through a table of moves. A step
// pairs a move with the position it must reach, and the walk runs the steps in order on one
// cursor, so a step starts where the one before it ended and cannot be moved or dropped alone. An
// empty recordset takes a path of its own, where no move is allowed.
std::shared_ptr<Connection> openConnection(const QString& connectionString) {
  auto c = std::make_shared<Connection>(connectionString);
  c->Open();
  return c;
}

namespace {

// Zero can stand for a refused move because records count from 1 and the BOF and EOF markers are
// negative.
struct Step {
  std::string what;
  std::function<void(Recordset&)> move;
  std::int64_t position;  // AbsolutePosition afterwards, or 0 for "error 3021, position kept"
};

}  // namespace

void checkNavigation(Recordset& rs, std::int64_t n) {
  // ASSERT returns from this helper alone; the calling test goes on.
  ASSERT_EQ(rs.State(), adStateOpen);
  ASSERT_EQ(rs.RecordCount(), n);
  const auto first = [](Recordset& r) { r.MoveFirst(); };
  const auto last = [](Recordset& r) { r.MoveLast(); };
  const auto next = [](Recordset& r) { r.MoveNext(); };
  const auto previous = [](Recordset& r) { r.MovePrevious(); };
  const auto by = [](std::int64_t k) { return [k](Recordset& r) { r.Move(k); }; };

  if (n == 0) {
    EXPECT_TRUE(rs.Bof());
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(rs.AbsolutePosition(), adPosUnknown);
    const std::vector<Step> refused{{"MoveFirst", first, 0}, {"MoveLast", last, 0},  {"MoveNext", next, 0},
                                    {"MovePrevious", previous, 0}, {"Move 1", by(1), 0}, {"Move -1", by(-1), 0},
                                    {"Move 0", by(0), 0}};
    for (const Step& s : refused) {
      EXPECT_EQ(errorOf([&] { s.move(rs); }).number(), kErrNoCurrentRecord) << s.what;
      EXPECT_TRUE(rs.Bof() && rs.Eof()) << s.what;
    }
    if (rs.Fields().Count() > 0) {
      EXPECT_EQ(errorOf([&] { rs.Fields().Item(0).Value(); }).number(), kErrNoCurrentRecord);
    }
    return;
  }

  EXPECT_FALSE(rs.Bof());
  EXPECT_FALSE(rs.Eof());
  EXPECT_EQ(rs.AbsolutePosition(), 1);
  // With n = 3, Move -8 from record 3 stops at BOF instead of failing. BOF then counts as 0, so
  // Move 3 lands on record 3, and EOF counts as n + 1, so Move -1 from there lands on 3 again.
  // With n = 1 the last two steps become Move 0 and stay on record 1.
  const std::vector<Step> steps{
      {"MoveLast", last, n},
      {"MoveNext past the end", next, adPosEOF},
      {"MoveNext at EOF", next, 0},
      {"Move 1 at EOF", by(1), 0},
      {"Move 0 at EOF", by(0), 0},
      {"MovePrevious from EOF", previous, n},
      {"Move before the start", by(-(n + 5)), adPosBOF},
      {"MovePrevious at BOF", previous, 0},
      {"Move -1 at BOF", by(-1), 0},
      {"MoveNext from BOF", next, 1},
      {"MovePrevious to BOF", previous, adPosBOF},
      {"Move n from BOF", by(n), n},
      {"Move past the end", by(n + 10), adPosEOF},
      {"Move back from EOF", by(-1), n},
      {"MoveFirst", first, 1},
      {"Move 0 on a record", by(0), 1},
      {"Move n-1", by(n - 1), n},
      {"Move -(n-1)", by(-(n - 1)), 1},
  };
  for (const Step& s : steps) {
    // Read before the move, to prove that a refused one leaves the cursor in place, at BOF or EOF.
    const std::int64_t before = rs.AbsolutePosition();
    if (s.position == 0) {
      EXPECT_EQ(errorOf([&] { s.move(rs); }).number(), kErrNoCurrentRecord) << s.what;
      EXPECT_EQ(rs.AbsolutePosition(), before) << s.what;
      continue;
    }
    s.move(rs);
    EXPECT_EQ(rs.AbsolutePosition(), s.position) << s.what;
    EXPECT_EQ(rs.Bof(), s.position == adPosBOF) << s.what;
    EXPECT_EQ(rs.Eof(), s.position == adPosEOF) << s.what;
    if (s.position > 0 && rs.Fields().Count() > 0) {
      EXPECT_NO_THROW(rs.Fields().Item(0).Value()) << s.what;
    } else if (rs.Fields().Count() > 0) {
      EXPECT_EQ(errorOf([&] { rs.Fields().Item(0).Value(); }).number(), kErrNoCurrentRecord) << s.what;
    }
  }
}

}  // namespace korrin::test
