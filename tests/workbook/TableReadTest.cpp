// Reading tables: used range and given ranges, header names, trailing rows, column types.
#include "platform/AppError.h"
#include "workbook/WorkbookTestSupport.h"

using namespace korrin;
using namespace korrin::test;
using korrin::workbook::CellType;
using korrin::workbook::Table;
using korrin::workbook::Workbook;

namespace {

// Checks how a worksheet's cells turn into a table: which rows and columns are kept, how columns
// get their names, and which type a column takes. The small builders here produce sheet XML, an
// XlsxFixture wraps it into a package, writeFixture puts that on disk, and readTable or
// Workbook::read turns it back into a Table. Expectations are mostly compared through rowSummary,
// whose letter prefix shows the type of a cell next to its value. Each test writes its own
// workbook, so the tests share no state.
std::string num(const std::string& ref, const std::string& v) {
  return "<c r=\"" + ref + "\"><v>" + v + "</v></c>";
}
// The text sits in the cell itself, so a sheet built with this needs no shared strings part. It is
// escaped here, while num puts its value in as given.
std::string str(const std::string& ref, const std::string& v) {
  return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + xmlEscape(v) + "</t></is></c>";
}
// r is the 1-based sheet row. Rows that are left out simply do not exist in the XML, as row 6 in
// gridFixture.
std::string row(int r, const std::string& cells) {
  return "<row r=\"" + std::to_string(r) + "\">" + cells + "</row>";
}

// B2:D5 holds a header row and three data rows; row 7 is empty but formatted.
XlsxFixture gridFixture() {
  XlsxFixture f;
  // The declared dimension B2:D7 reaches past the last value in D5, so a reader that took it at
  // its word would return two rows too many.
  f.sheet("Data",
          row(2, str("B2", "Name") + str("C2", "Amount") + str("D2", "Qty")) +
              row(3, str("B3", "a") + num("C3", "1.5") + num("D3", "1")) +
              row(4, str("B4", "b") + num("C4", "2") + num("D4", "2")) +
              row(5, str("B5", "c") + num("C5", "-3") + num("D5", "3")) +
              row(7, "<c r=\"B7\" s=\"4\"/><c r=\"C7\" s=\"4\"/>"),
          {}, {}, "B2:D7");
  return f;
}

}  // namespace

// Row 1 and column A are empty, so the table must start at B2: three columns rather than four, and
// no leading blank row.
TEST(TableRead, UsedRangeStartsAtTheFirstValueAndEndsAtTheLast) {
  const QString path = writeFixture(gridFixture());
  const Table t = readTable(path, QStringLiteral("Data$"), {}, true);
  EXPECT_EQ(t.columnNames, (QStringList{"Name", "Amount", "Qty"}));
  ASSERT_EQ(t.rows.size(), 3u);
  EXPECT_EQ(rowSummary(t, 0), (QStringList{"T:a", "N:1.5", "N:1"}));
  EXPECT_EQ(rowSummary(t, 2), (QStringList{"T:c", "N:-3", "N:3"}));
  EXPECT_EQ(t.columnTypes, (std::vector<CellType>{CellType::Text, CellType::Number, CellType::Number}));

  // The same cells without a header row: columns are named by position and row 2 becomes data,
  // which gives four rows instead of three.
  const Table raw = readTable(path, QStringLiteral("Data$"), {}, false);
  EXPECT_EQ(raw.columnNames, (QStringList{"F1", "F2", "F3"}));
  ASSERT_EQ(raw.rows.size(), 4u);
  EXPECT_EQ(rowSummary(raw, 0), (QStringList{"T:Name", "T:Amount", "T:Qty"}));
  // With the header row read as data, the number columns hold text too.
  EXPECT_EQ(rowSummary(raw, 1), (QStringList{"T:a", "T:1.5", "T:1"}));
  EXPECT_EQ(raw.columnTypes[1], CellType::Text);
}

TEST(TableRead, RangesSelectRowsAndColumns) {
  const QString path = writeFixture(gridFixture());
  struct Case {
    QString range;
    bool header;
    QStringList names;
    std::size_t rows;
    QStringList firstRow;
  };
  // An open-ended range starts at the sheet's edge. "C:D" begins in row 1, which is blank, so the
  // names are generated and the old header row becomes data. "3:4" begins in column A, which gives
  // a leading "-", and stops at D, the last used column. Corners may come in reverse order, as in
  // "D5:B2". A range wholly outside the data, "F10:G20", keeps its two columns but has no rows.
  const Case cases[] = {
      {"B2:D5", true, {"Name", "Amount", "Qty"}, 3, {"T:a", "N:1.5", "N:1"}},
      {"C3:D4", false, {"F1", "F2"}, 2, {"N:1.5", "N:1"}},
      {"C3:D4", true, {"1#5", "1"}, 1, {"N:2", "N:2"}},  // "." in a name becomes "#"
      {"B3", false, {"F1"}, 1, {"T:a"}},
      // Columns outside the used range stay in the table; rows past the data do not.
      {"A1:E100", true, {"F1", "F2", "F3", "F4", "F5"}, 4, {"-", "T:Name", "T:Amount", "T:Qty", "-"}},
      {"C:D", true, {"F1", "F2"}, 4, {"T:Amount", "T:Qty"}},
      {"3:4", false, {"F1", "F2", "F3", "F4"}, 2, {"-", "T:a", "N:1.5", "N:1"}},
      {"$B$2:$C$3", true, {"Name", "Amount"}, 1, {"T:a", "N:1.5"}},
      {"D5:B2", true, {"Name", "Amount", "Qty"}, 3, {"T:a", "N:1.5", "N:1"}},
      {"F10:G20", true, {"F1", "F2"}, 0, {}},
  };
  // One open workbook serves every case, so this also checks that a read leaves nothing behind
  // that changes the next one.
  const auto book = Workbook::open(path);
  for (const Case& c : cases) {
    const Table t = book->read(QStringLiteral("Data$"), c.range, c.header);
    EXPECT_EQ(t.columnNames, c.names) << c.range.toStdString();
    ASSERT_EQ(t.rows.size(), c.rows) << c.range.toStdString();
    // rowSummary asks for the row with at(), which throws when the table has no rows.
    if (c.rows > 0) {
      EXPECT_EQ(rowSummary(t, 0), c.firstRow) << c.range.toStdString();
    }
    // A stored row may be shorter than the header, because empty cells at its end are not kept.
    // Its last stored cell therefore has to hold something; rowSummary shows the rest as "-".
    for (const auto& r : t.rows) {
      EXPECT_LE(r.size(), static_cast<std::size_t>(c.names.size())) << c.range.toStdString();
      if (!r.empty()) {
        EXPECT_NE(r.back().type, CellType::Empty) << c.range.toStdString();
      }
    }
  }
  // Two colons do not make a range, and the error has to quote the text that was passed in.
  expectWorkbookError([&] { book->read(QStringLiteral("Data$"), QStringLiteral("A1:B2:C3"), true); },
                      path, {QStringLiteral("A1:B2:C3")});
}

TEST(TableRead, BlankAndRepeatedHeadersGetPositionNames) {
  XlsxFixture f;
  // B1 is missing altogether while D1 holds two spaces; both count as blank. Names are given from
  // left to right, so B1 has already taken "F2" when the real header "F2" in E1 is reached.
  f.sheet("S", row(1, str("A1", "Id") + str("C1", "id") + str("D1", "  ") + str("E1", "F2") +
                          str("F1", "F2") + num("G1", "2024")) +
                   row(2, num("A2", "1") + num("B2", "2") + num("C2", "3") + num("D2", "4") +
                          num("E2", "5") + num("F2", "6") + num("G2", "7")));
  const Table t = readTable(writeFixture(f), QStringLiteral("S$"), {}, true);
  // Blank B1 -> F2; "id" repeats "Id" -> F3; blank D1 -> F4; "F2" is taken by then -> F5;
  // the second "F2" -> F6; a number header is its text.
  EXPECT_EQ(t.columnNames, (QStringList{"Id", "F2", "F3", "F4", "F5", "F6", "2024"}));
}

// The reverse of the test before: the real header "F2" comes first, so the name generated for the
// blank B1 is the one that has to give way, and it becomes "F2_2".
TEST(TableRead, GeneratedNameCollidingWithAHeaderGetsASuffix) {
  XlsxFixture f;
  f.sheet("S", row(1, str("A1", "F2") + str("C1", "x")) + row(2, num("A2", "1") + num("B2", "2")));
  const Table t = readTable(writeFixture(f), QStringLiteral("S$"), {}, true);
  EXPECT_EQ(t.columnNames, (QStringList{"F2", "F2_2", "x"}));
}

TEST(TableRead, TrailingEmptyRowsGoButAnEmptyTextStays) {
  XlsxFixture f;
  // The order matters, since cells refer to these by index: 0 is the empty text and 1 is "a".
  f.strings({"", "a"});
  // Row 3 holds a text of length zero, which is a value. Row 4 has only a style and row 6 a
  // formula with no saved result, so neither counts and the table ends at row 3.
  f.sheet("S", row(1, str("A1", "h")) + row(2, "<c r=\"A2\" t=\"s\"><v>1</v></c>") +
                   row(3, "<c r=\"A3\" t=\"s\"><v>0</v></c>") + row(4, "<c r=\"A4\" s=\"1\"/>") +
                   row(6, "<c r=\"A6\"><f>B1</f></c>"));
  const Table t = readTable(writeFixture(f), QStringLiteral("S$"), {}, true);
  ASSERT_EQ(t.rows.size(), 2u);
  // "T:" is a text cell without characters; a cell with no value would read "-".
  EXPECT_EQ(rowSummary(t, 1), (QStringList{"T:"}));
  // An explicit range past the data ends at the last row with a value as well.
  const Table r = readTable(writeFixture(f), QStringLiteral("S$"), QStringLiteral("A1:A50"), true);
  EXPECT_EQ(r.rows.size(), 2u);
}

// Even without cells the table has one column, F1, and a column without values is typed Text. The
// header flag makes no difference here.
TEST(TableRead, EmptySheetGivesOneColumnAndNoRows) {
  XlsxFixture f;
  f.sheet("Empty", "");
  for (bool header : {true, false}) {
    const Table t = readTable(writeFixture(f), QStringLiteral("Empty$"), {}, header);
    EXPECT_EQ(t.columnNames, QStringList{"F1"});
    EXPECT_TRUE(t.rows.empty());
    EXPECT_EQ(t.columnTypes, std::vector<CellType>{CellType::Text});
  }
}

TEST(TableRead, MixedColumnsBecomeTextAndLoseNoValue) {
  XlsxFixture f;
  // Ten numbers, then a text far below the first rows a sample would look at.
  std::string data = row(1, str("A1", "Mixed") + str("B1", "Dates") + str("C1", "Flags") + str("D1", "Err"));
  // Rows 2 to 11 are uniform in each column: a number, a date (45296 under style 1), a boolean
  // that is 1 in odd rows, and the number 1. Row 12 then breaks all but the boolean column.
  for (int r = 2; r <= 11; ++r) {
    data += row(r, num("A" + std::to_string(r), std::to_string(r)) +
                       "<c r=\"B" + std::to_string(r) + "\" s=\"1\"><v>45296</v></c>" +
                       "<c r=\"C" + std::to_string(r) + "\" t=\"b\"><v>" + (r % 2 ? "1" : "0") + "</v></c>" +
                       num("D" + std::to_string(r), "1"));
  }
  data += row(12, str("A12", "n/a") + num("B12", "0.25") + "<c r=\"C12\" t=\"b\"><v>1</v></c>" +
                      "<c r=\"D12\" t=\"e\"><v>#DIV/0!</v></c>");
  f.sheet("S", data);
  const Table t = readTable(writeFixture(f), QStringLiteral("S$"), {}, true);
  ASSERT_EQ(t.rows.size(), 11u);
  // A text among numbers makes column A Text, and a plain number among dates does the same to
  // column B. The error in column D does not: the column stays Number and the error remains
  // visible in its cell.
  EXPECT_EQ(t.columnTypes, (std::vector<CellType>{CellType::Text, CellType::Text, CellType::Boolean,
                                                  CellType::Number}));
  // Values in a column that became Text are converted, not dropped: 2 reads "2" and the date
  // serial reads "2024-01-05".
  EXPECT_EQ(rowSummary(t, 0), (QStringList{"T:2", "T:2024-01-05", "B:0", "N:1"}));
  EXPECT_EQ(rowSummary(t, 10), (QStringList{"T:n/a", "T:0.25", "B:1", "E:#DIV/0!"}));
}

// The value of a merged area is not copied into the other cells it covers. B1, under A1:B1, counts
// as a blank header and gets "F2"; A3, under A2:A3, stays empty.
TEST(TableRead, MergedCellsHoldTheirValueInTheTopLeftCell) {
  XlsxFixture f;
  f.sheet("S", row(1, str("A1", "Region") + "<c r=\"B1\"/>" + str("C1", "Total")) +
                   row(2, str("A2", "North") + str("B2", "x") + num("C2", "5")) +
                   row(3, "<c r=\"A3\"/>" + str("B3", "y") + num("C3", "6")),
          {}, "<mergeCells count=\"2\"><mergeCell ref=\"A1:B1\"/><mergeCell ref=\"A2:A3\"/></mergeCells>");
  const Table t = readTable(writeFixture(f), QStringLiteral("S$"), {}, true);
  EXPECT_EQ(t.columnNames, (QStringList{"Region", "F2", "Total"}));
  EXPECT_EQ(rowSummary(t, 1), (QStringList{"-", "T:y", "N:6"}));
}
