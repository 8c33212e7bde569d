// Workbook connections on real .xlsx files made in code: the sheet and range query, trailing
// empty rows, the header row, line breaks in cells, requery and the errors of a missing,
// damaged or mistyped workbook.
#include "support/ConnectionFixture.h"

#include "common/Globals.h"
#include "connections/BlockingPause.h"
#include "support/XlsxWriter.h"
#include "platform/office/OfficeApplication.h"
#include "platform/pptx/PptxApplication.h"

#include <QFile>

namespace korrin::test {
namespace {

// Writes small workbooks to disk and takes workbook connections through opening, reading and
// requerying them. Each test starts with a fresh book.xlsx of two sheets, then either loads it and
// compares counts, names and values, or breaks something and catches the error. The error number
// tells which step failed: 26 for opening, 6 for reading the sheet, 28 for a requery. Requery goes
// by the file's time as the fixture's clock gives it, so a test that rewrites the book must set
// that time as well.
class WorkbookConnectionTest : public ConnectionFixture {
 protected:
  void SetUp() override {
    ConnectionFixture::SetUp();
    // Two data rows below the header: the record counts expected from the sheet Data rest on this
    // number.
    writeBook(2);
  }
  // Replaces the whole file. A different row count lets a test tell reloaded data from the data
  // already in memory.
  void writeBook(int dataRows) {
    SheetData data{QStringLiteral("Data"), {{"Name", "Qty"}}};
    for (int i = 1; i <= dataRows; ++i) data.rows.append({QStringLiteral("item%1").arg(i), double(i)});
    // The space in the sheet's name is why queries put it in quotes. The line feed in the first
    // cell is for the line break test.
    SheetData spaced{QStringLiteral("My Data"), {{"Name", "Qty"}, {"a\nb", 1.0}, {"c", 2.0}}};
    writeXlsx(path("book.xlsx"), {data, spaced});
  }
};

TEST_F(WorkbookConnectionTest, SheetAndRangeMakeTheQuery) {
  struct Case {
    const char* sheet;
    const char* range;
    // The header row is not a record, so A1:B2 covers the names and one data row and gives 1.
    double records;
  } cases[] = {
      {"Data$", "", 2},
      {"'My Data$'", "", 2},
      {"'My Data$'", "A1:B2", 1},
      {"Data", "A1:B2", 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.sheet) + " " + k.range);
    auto c = workbookConnection(QStringLiteral("book.xlsx"), QString::fromUtf8(k.sheet),
                                QString::fromUtf8(k.range), true);
    load(*c);
    EXPECT_EQ(c->RecordCount(), k.records);
    EXPECT_EQ(c->FirstColumn(), QStringLiteral("Name"));
    EXPECT_TRUE(c->ConnectionReady());
  }
}

TEST_F(WorkbookConnectionTest, TrailingEmptyRowsAreNotData) {
  writeXlsx(path("gaps.xlsx"), {{QStringLiteral("S"),
                                 {{"Name", "Qty"},
                                  {"a", 1.0},
                                  {QVariant(), QVariant()},
                                  {"b", QVariant()},
                                  {QVariant(), QVariant()},
                                  {QVariant(), QVariant()}}}});
  // The range goes two rows past the six that were written, so rows that do not exist in the sheet
  // count as empty too.
  auto c = workbookConnection(QStringLiteral("gaps.xlsx"), QStringLiteral("S$"), QStringLiteral("A1:B8"), true);
  load(*c);
  // Rows 5 to 8 are empty and dropped; the empty row 3 inside the data stays.
  EXPECT_EQ(c->RecordCount(), 3);
  // Record 3 is row 4 of the sheet: the header takes row 1 and the empty row 3 is record 2. Its
  // Qty is empty, so one filled cell is enough to make a row data.
  EXPECT_EQ(c->GetValueDatabase(3, QStringLiteral("Name"), 1), QStringLiteral("b"));

  // Columns D and E have no cells, so every row of the range is dropped. That gives zero records
  // and not an error.
  auto none = workbookConnection(QStringLiteral("gaps.xlsx"), QStringLiteral("S$"), QStringLiteral("D1:E4"), false);
  load(*none);
  EXPECT_EQ(none->RecordCount(), 0);
}

TEST_F(WorkbookConnectionTest, HeaderRowAndLogicalRecordCount) {
  auto withHeader = workbookConnection(QStringLiteral("book.xlsx"), QStringLiteral("Data$"), QString(), true);
  load(*withHeader);
  EXPECT_EQ(withHeader->RecordCount(), 2);
  // With a header row this count is one below RecordCount, so 2 becomes 1; without a header the
  // two are equal.
  EXPECT_EQ(withHeader->LogicalRecordCount(), 1);

  auto without = workbookConnection(QStringLiteral("book.xlsx"), QStringLiteral("Data$"), QString(), false);
  load(*without);
  // The row of names is now a record like the others, 1 + 2 = 3, and the columns get made-up
  // names.
  EXPECT_EQ(without->RecordCount(), 3);
  EXPECT_EQ(without->LogicalRecordCount(), 3);
  EXPECT_EQ(without->FirstColumn(), QStringLiteral("F1"));
}

TEST_F(WorkbookConnectionTest, LineBreaksInCellsFollowThePresentationProgramsVersion) {
  auto app = pptx::PptxApplication::create();
  gPowerPoint = app;
  auto c = workbookConnection(QStringLiteral("book.xlsx"), QStringLiteral("'My Data$'"), QString(), true);
  load(*c);
  // The data is already loaded when the version is set, so the line break is converted on reading
  // a value and not on loading. The cell has a lone line feed, yet the older version gets CR LF.
  app->SetVersion(QStringLiteral("11.0"));
  EXPECT_EQ(c->GetValueDatabase(1, QStringLiteral("Name"), 1), QStringLiteral("a\r\nb"));
  app->SetVersion(QStringLiteral("16.0"));
  EXPECT_EQ(c->GetValueDatabase(1, QStringLiteral("Name"), 1), QStringLiteral("a") + QChar(11) + QStringLiteral("b"));
}

TEST_F(WorkbookConnectionTest, RequeryFollowsTheFileAndTheAlwaysRefreshSetting) {
  auto c = workbookConnection(QStringLiteral("book.xlsx"), QStringLiteral("Data$"), QString(), true);
  load(*c);
  // A time before the clock's present, so that the later touch is sure to give the file a
  // different one.
  const QDateTime fileTime = clock_->now().addSecs(-60);
  clock_->setFileTime(path("book.xlsx"), fileTime);
  c->Requery();
  EXPECT_EQ(c->FileTimestamp, fileTime);

  writeBook(4);
  // Gives the new file the old time. The four rows are on disk, but to Requery the file looks
  // unchanged and the two old records stay.
  clock_->setFileTime(path("book.xlsx"), fileTime);
  c->Requery();
  EXPECT_EQ(c->RecordCount(), 2);  // same time, not reloaded

  // With this setting an equal time no longer prevents the reload, so the four rows appear while
  // the timestamp stays the same.
  setSetting(QStringLiteral("ExcelAlwaysRefresh"), "1");
  c->Requery();
  EXPECT_EQ(c->RecordCount(), 4);
  EXPECT_EQ(c->FileTimestamp, fileTime);

  // The clock has to move on before the touch, so that the file's new time is the clock's new
  // present.
  clock_->advance(1000);
  clock_->touch(path("book.xlsx"));
  c->Requery();
  EXPECT_EQ(c->FileTimestamp, clock_->now());
}

TEST_F(WorkbookConnectionTest, MissingAndDamagedWorkbooksRaiseErrorTwentySixWithoutPauses) {
  writeFile(path("junk.xlsx"), QByteArray(2000, 'J'));
  writeFile(path("renamed.xlsx"), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\0'));
  std::vector<int> pauses;
  // Collects the length of each pause. The list must still be empty at the end: a file that is
  // missing or cannot be read has to fail at once, without waiting and trying again.
  SetPauseObserver([&](int ms) { pauses.push_back(ms); });
  for (const char* file : {"gone.xlsx", "junk.xlsx", "renamed.xlsx"}) {
    SCOPED_TRACE(file);
    auto c = workbookConnection(QString::fromUtf8(file), QStringLiteral("Data$"), QString(), true);
    // Only opening is called, so the error has to come from there and not from a later read of the
    // sheet.
    const AppError e = errorOf([&] { c->OpenConnection(); });
    EXPECT_EQ(e.number(), appNumber(26));
    EXPECT_TRUE(e.description().startsWith(QStringLiteral("Error while opening excel file Book. \r\n")));
    EXPECT_TRUE(e.description().contains(QString::fromUtf8(file)));
  }
  EXPECT_TRUE(pauses.empty());
}

TEST_F(WorkbookConnectionTest, AMissingSheetRaisesErrorSixWithTheReadingMessage) {
  auto c = workbookConnection(QStringLiteral("book.xlsx"), QStringLiteral("Nope$"), QString(), true);
  // Succeeds, because the workbook itself is sound; the sheet's name matters only when the
  // recordset is opened.
  c->OpenConnection();
  const AppError e = errorOf([&] { c->OpenRecordset(); });
  EXPECT_EQ(e.number(), appNumber(6));
  EXPECT_TRUE(e.description().startsWith(QStringLiteral("Error while reading excel file Book. \r\n")));
  // A connection that opened but could not read its sheet does not count as ready.
  EXPECT_FALSE(c->ConnectionReady());
}

TEST_F(WorkbookConnectionTest, AFailedRequeryLoadsOnceMoreAndRaisesErrorTwentyEight) {
  auto c = workbookConnection(QStringLiteral("book.xlsx"), QStringLiteral("Data$"), QString(), true);
  load(*c);
  // Removed after a successful load, so it is the requery that finds the file gone.
  QFile::remove(path("book.xlsx"));
  const AppError e = errorOf([&] { c->Requery(); });
  // The cause is a missing file, but during a requery it is raised as 28 and not as the 26 of a
  // first opening.
  EXPECT_EQ(e.number(), appNumber(28));
  EXPECT_TRUE(e.description().startsWith(QStringLiteral("Error requerying excel file Book. \r\n")));
}

}  // namespace
}  // namespace korrin::test
