// A1 references and ranges: the forms a connection's range may take, and what is refused.
#include "platform/workbook/CellRange.h"

#include <gtest/gtest.h>

using namespace korrin::workbook;

// Runs each text through parseRange, which gives an optional range with zero-based, inclusive
// bounds. A last row or column of -1 means that side is open: A:C is columns 0 to 2 with last row
// -1. Column letters are then converted both ways, and there a refused column is -1 rather than an
// empty optional.
TEST(CellRange, ParsesTheFormsOfAConnectionRange) {
  struct Case {
    const char* text;
    int firstRow, firstCol, lastRow, lastCol;
  };
  const Case cases[] = {
      {"A1:C10", 0, 0, 9, 2},        {"B2", 1, 1, 1, 1},
      {"$A$1:$C$10", 0, 0, 9, 2},    {"c10:a1", 0, 0, 9, 2},
      {"A:C", 0, 0, -1, 2},          {"3:10", 2, 0, 9, -1},
      {"B3:D", 2, 1, -1, 3},         {"XFD1048576", 1048575, 16383, 1048575, 16383},
      {" A1:B2 ", 0, 0, 1, 1},       {"AA1:AB2", 0, 26, 1, 27},
  };
  for (const Case& c : cases) {
    const auto r = parseRange(QString::fromLatin1(c.text));
    // Ends the test on an empty optional, since the checks below dereference it.
    ASSERT_TRUE(r.has_value()) << c.text;
    EXPECT_EQ(r->firstRow, c.firstRow) << c.text;
    EXPECT_EQ(r->firstCol, c.firstCol) << c.text;
    EXPECT_EQ(r->lastRow, c.lastRow) << c.text;
    EXPECT_EQ(r->lastCol, c.lastCol) << c.text;
  }
}

TEST(CellRange, RefusesWhatIsNoRange) {
  for (const char* text : {"", "A0", "XFE1", "A1048577", "A", "1", "A1:B2:C3", "A:3", "foo bar",
                           "A1;B2", "$$A1", "A1$", "ÄB1", "A99999999999999999999"}) {
    EXPECT_FALSE(parseRange(QString::fromUtf8(text)).has_value()) << text;
  }
}

TEST(CellRange, ColumnLettersRoundTrip) {
  // Both sides of each change in length: 25 is Z and 26 AA, 701 is ZZ and 702 AAA.
  for (int col : {0, 25, 26, 701, 702, 16383}) {
    const QString letters = columnLetters(col);
    EXPECT_EQ(parseColumnLetters(letters.toStdString()), col) << letters.toStdString();
  }
  EXPECT_EQ(columnLetters(0), QStringLiteral("A"));
  EXPECT_EQ(columnLetters(16383), QStringLiteral("XFD"));
  EXPECT_EQ(parseColumnLetters("XFE"), -1);
}
