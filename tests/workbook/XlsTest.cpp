// Legacy .xls workbooks, from files a spreadsheet program wrote: fixtures/typed.xls (sheets
// "Data" and "My Sheet"; numbers, dates, date-times, times) and fixtures/formulas.xls, saved
// from formulas.fods (one sheet "Sales" whose formulas give each kind of result).
#include "platform/AppError.h"
#include "support/TestEnvironment.h"
#include "workbook/WorkbookTestSupport.h"

#include <QFile>

using namespace korrin;
using namespace korrin::test;
using korrin::workbook::CellType;
using korrin::workbook::Limits;
using korrin::workbook::Table;
using korrin::workbook::Workbook;

namespace {

// Checks reading of the binary .xls format through the same Workbook interface as .xlsx. Two saved
// files cover what a spreadsheet program produces: sheet names, typed cells, dates and formula
// results. Copies and cut-down versions of one of them cover a misleading file name and damage.
// The last test builds its workbook record by record with the helpers of WorkbookTestSupport, to
// reach cases such as a string split across records or a reference to a string that does not
// exist.
const QString kTyped = QStringLiteral(KORRIN_WORKBOOK_FIXTURES "/typed.xls");
// The folder macro has to expand to a plain string literal, since it is joined with the file name
// at compile time.
const QString kFormulas = QStringLiteral(KORRIN_WORKBOOK_FIXTURES "/formulas.xls");

}  // namespace

TEST(Xls, ListsSheetsAndReadsTypedCells) {
  const auto book = Workbook::open(kTyped);
  // A name with a space is listed in quotes, with the "$" inside them.
  EXPECT_EQ(book->sheetNames(), (QStringList{"'My Sheet$'", "Data$"}));
  const Table t = book->read(QStringLiteral("Data$"), {}, true);
  EXPECT_EQ(t.columnNames, (QStringList{"Name", "Amount", "When", "Stamp", "Time"}));
  ASSERT_EQ(t.rows.size(), 2u);
  // A time without a date falls on day zero, 1899-12-30; 13:30 is the fraction 0.5625 of a day.
  EXPECT_EQ(rowSummary(t, 0), (QStringList{"T:alpha", "N:1.5", "D:2024-01-05T00:00:00.000",
                                           "D:2024-02-29T13:30:00.000", "D:1899-12-30T13:30:00.000"}));
  // 1900-03-01 is 61 days after 1899-12-30. Spreadsheets count a 29 February 1900 that never
  // existed, so this is the first date on which their numbering and a plain day count agree. The
  // two empty cells do not change the type of their columns.
  EXPECT_EQ(rowSummary(t, 1), (QStringList{"T:beta", "N:-2", "D:1900-03-01T00:00:00.000", "-", "-"}));
  EXPECT_EQ(t.columnTypes, (std::vector<CellType>{CellType::Text, CellType::Number, CellType::DateTime,
                                                  CellType::DateTime, CellType::DateTime}));

  // The sheet is found without the "$" as well, and "My Sheet" below also without its quotes. Row
  // 1 of this range is sheet row 3.
  const Table range = book->read(QStringLiteral("Data"), QStringLiteral("B2:C3"), false);
  EXPECT_EQ(range.columnNames, (QStringList{"F1", "F2"}));
  EXPECT_EQ(rowSummary(range, 1), (QStringList{"N:-2", "D:1900-03-01T00:00:00.000"}));
  EXPECT_EQ(rowSummary(book->read(QStringLiteral("My Sheet"), {}, false), 0), QStringList{"T:x"});
}

// The format is recognised from the bytes, so the wrong extension must not send the file to the
// .xlsx reader.
TEST(Xls, AnXlsNamedXlsxIsReadByItsContent) {
  const QString path = freshDir(QStringLiteral("wb")) + QStringLiteral("/renamed.xlsx");
  ASSERT_TRUE(QFile::copy(kTyped, path));
  EXPECT_EQ(Workbook::open(path)->read(QStringLiteral("Data$"), {}, true).rows.size(), 2u);
}

TEST(Xls, DamagedAndOversizedFilesGiveClearErrors) {
  QFile f(kTyped);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  // Keeps only the first 1536 bytes, which is three blocks of 512.
  const QString truncated = writeBytes(bytes.left(1536), QStringLiteral("truncated.xls"));
  // Reading may succeed or fail here, since either is acceptable for a cut file. If it fails, the
  // error has to be an AppError that names the file; an exception of another kind leaves the block
  // and fails the test.
  try {
    const auto book = Workbook::open(truncated);
    for (const QString& n : book->sheetNames()) book->read(n, {}, true);
  } catch (const AppError& e) {
    EXPECT_TRUE(e.description().contains(truncated)) << e.description().toStdString();
  }
  Limits limits;
  limits.maxCells = 10;  // the sheets declare 3 x 5 and 1 x 1 cells
  // Sheet "Data" alone needs 3 x 5 = 15 cells, which is over the limit of 10.
  expectWorkbookError([&] { Workbook::open(kTyped, limits)->read(QStringLiteral("Data$"), {}, true); },
                      kTyped, {QStringLiteral("more than the 10 allowed")});
}

// Formulas are not calculated on reading; the values come from the results stored in the file.
// Revenue is 3 x 1.5 = 4.5 in the first row and 10 x 2 = 20 in the second.
TEST(Xls, FormulaCellsGiveTheResultTheProgramSaved) {
  const Table t = Workbook::open(kFormulas)->read(QStringLiteral("Sales$"), {}, true);
  EXPECT_EQ(t.columnNames,
            (QStringList{"Item", "Units", "Price", "Revenue", "Label", "Bulk", "Ratio", "Note", "Due"}));
  ASSERT_EQ(t.rows.size(), 2u);
  // Revenue = Units x Price; a text result (from the STRING record), a boolean, an error in a
  // number column, an empty text and a number shown as a date.
  EXPECT_EQ(rowSummary(t, 0), (QStringList{"T:Pen", "N:3", "N:1.5", "N:4.5", "T:Pen x3", "B:0",
                                           "E:#DIV/0!", "T:few", "D:2024-01-08T00:00:00.000"}));
  EXPECT_EQ(rowSummary(t, 1), (QStringList{"T:Ink", "N:10", "N:2", "N:20", "T:Ink x10", "B:1", "N:0.5",
                                           "T:", "D:2024-01-15T00:00:00.000"}));
  EXPECT_EQ(t.columnTypes[3], CellType::Number);
  EXPECT_EQ(t.columnTypes[5], CellType::Boolean);
  // The first row holds #DIV/0! here and the second 0.5; the error does not turn the column into
  // text.
  EXPECT_EQ(t.columnTypes[6], CellType::Number);
  EXPECT_EQ(t.columnTypes[8], CellType::DateTime);
}

TEST(Xls, CellRecordsOfEveryKind) {
  // A shared string whose characters resume in a CONTINUE record, switching to UTF-16 there.
  const QByteArray sst = biffRecord(0x00FC, le32(2) + le32(2) + le16(3) + QByteArray(1, '\0') + "abc" +
                                                le16(4) + QByteArray(1, '\0') + "ab") +
                         biffRecord(0x003C, QByteArray(1, '\1') + QByteArray("\xA9\x03\xE9\x00", 4));
  // Format 164 shows a date; XF 1 uses it.
  const QByteArray formats = biffRecord(0x041E, le16(164) + le16(10) + QByteArray(1, '\0') + "yyyy-mm-dd") +
                             biffRecord(0x00E0, le16(0) + le16(0) + QByteArray(16, '\0')) +
                             biffRecord(0x00E0, le16(0) + le16(164) + QByteArray(16, '\0'));
  // The start shared by the cells of the data row: row 1 counted from zero, then the column and
  // the index of the XF that formats the cell.
  const auto cell = [](std::uint32_t col, std::uint32_t xf) { return le16(1) + le16(col) + le16(xf); };
  QByteArray number = cell(0, 0);
  // The length is given explicitly because the bytes contain zeros, at which a plain C string
  // would end.
  for (const char c : QByteArray("\x00\x00\x00\x00\x00\x00\xF8\x3F", 8)) number.append(c);  // 1.5
  // The last two of the eight result bytes are FF FF, which says that the result is not a number.
  // The zero at the start marks a text, which follows in a STRING record.
  const QByteArray formulaText = cell(4, 0) + QByteArray("\x00\x00\x00\x00\x00\x00\xFF\xFF", 8) +
                                 QByteArray(6, '\0');
  // Row 0 supplies the headers and row 1 one cell for each of columns 0 to 7. In MULRK values the
  // two low bits are flags: 2 marks an integer and 1 a division by 100, so (1234 << 2) | 3 reads
  // as 12.34. Another record stands between the formula and its STRING record, and the reader must
  // still pair the two. The later "stray" text must not replace "ok".
  const QByteArray sheet =
      biffRecord(0x00FD, le16(0) + le16(0) + le16(0) + le32(0)) +
      biffRecord(0x00FD, le16(0) + le16(1) + le16(0) + le32(1)) +
      biffRecord(0x00FD, le16(0) + le16(2) + le16(0) + le32(7)) +  // no such string: no value
      biffRecord(0x0203, number) +
      // MULRK: the integer 12 and 1234 / 100, then 43105 under the date format.
      biffRecord(0x00BD, le16(1) + le16(1) + le16(0) + le32((12u << 2) | 2) + le16(0) +
                             le32((1234u << 2) | 3) + le16(1) + le32((43105u << 2) | 2) + le16(3)) +
      biffRecord(0x0006, formulaText) + biffRecord(0x04BC, QByteArray(8, '\0')) +
      biffRecord(0x0207, le16(2) + QByteArray(1, '\0') + "ok") +
      biffRecord(0x0207, le16(5) + QByteArray(1, '\0') + "stray") +  // no formula before it
      biffRecord(0x0205, le16(1) + le16(5) + le16(0) + QByteArray("\x01\x00", 2)) +
      biffRecord(0x0205, le16(1) + le16(6) + le16(0) + QByteArray("\x17\x01", 2)) +  // #REF!: alone in its column, read as text
      biffRecord(0x0204, le16(1) + le16(7) + le16(0) + le16(2) + QByteArray(1, '\1') +
                             QByteArray("\x3A\x04\x30\x04", 4));
  const QString path = writeBytes(compoundFileWith(biffBook(sst + formats, sheet)), QStringLiteral("records.xls"));
  const Table t = Workbook::open(path)->read(QStringLiteral("Sheet1$"), {}, true);
  // The second name joins "ab" from the first record with two UTF-16 characters from the CONTINUE
  // record. The third header refers to string 7 of 2 and so counts as blank, and the columns after
  // it have no header cell.
  EXPECT_EQ(t.columnNames, (QStringList{"abc", QStringLiteral("ab\u03A9\u00E9"), "F3", "F4", "F5", "F6", "F7", "F8"}));
  ASSERT_EQ(t.rows.size(), 1u);
  // 43105 is a date only because its cell uses XF 1; the two numbers before it use XF 0 and stay
  // numbers.
  EXPECT_EQ(rowSummary(t, 0), (QStringList{"N:1.5", "N:12", "N:12.34", "D:2018-01-05T00:00:00.000", "T:ok",
                                           "B:1", "T:#REF!", QStringLiteral("T:\u043A\u0430")}));
}
