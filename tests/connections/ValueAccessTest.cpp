// Value access on a loaded SQLite connection: display types, end of data, warnings, the lookup
// error, paths made from values, the current record shared with filter placeholders, and the
// column queries.
#include "support/ConnectionFixture.h"

#include "common/Globals.h"
#include "platform/office/OfficeApplication.h"
#include "platform/pptx/PptxApplication.h"

namespace korrin::test {
namespace {

// Reads a seven-row SQLite table through one connection and checks the texts, end-of-data flags
// and errors that come back. The set-up loads that connection before each test, because values can
// be read only from loaded data. Reading a value also moves the connection's current record, which
// GetFilterValue then reads, so the order of calls matters within a test. Two more things outside
// the call's row and column shape the result: design mode, which warnings depend on, and the
// version of the global presentation program, which picks the line break.
class ValueAccessTest : public ConnectionFixture {
 protected:
  void SetUp() override {
    ConnectionFixture::SetUp();
    // The tests count on particular rows: 2 has the NULL cells, 3 a CR LF inside its text, 4 the
    // word used as a file name. Row 7 is the last, so 8 is the first row outside the data.
    makeDatabase(path("figures.db"),
                 {"CREATE TABLE f (Id INTEGER, Sales REAL, Notes TEXT)",
                  "INSERT INTO f VALUES (1, 2.5, 'first'), (2, NULL, NULL), (3, 42, 'a' || char(13, 10) || 'b'),"
                  " (4, 1, 'logo'), (5, 1, 'x'), (6, 1, 'y'), (7, 7.25, 'seventh')"});
    // Sorting by Id makes the row number equal to the Id, which the tests take for granted. The
    // name Figures turns up again in the display texts and in the error message.
    c_ = databaseConnection(sqlite(QStringLiteral("figures.db")), QStringLiteral("SELECT * FROM f ORDER BY Id"),
                            QStringLiteral("Figures"));
    load(*c_);
  }
  // The test framework builds a new fixture for each test, so a changed design mode or SQL text on
  // this connection does not reach the next one.
  std::shared_ptr<clsConnection> c_;
};

TEST_F(ValueAccessTest, DisplayTypesGiveTheirTextsAndLeaveEofSet) {
  struct Case {
    int type;
    // All texts are for row 3, column Sales. Type 1 is the cell's value, the REAL 42 without
    // decimals; the others are built from the connection's name, the column's name and the row
    // number. A type outside 1 to 6, here 9, gives an empty text.
    const char* text;
  } cases[] = {{1, "42"}, {2, "Figures"}, {3, "Sales"}, {4, "3"}, {5, "Sales 3"}, {6, "Figures Sales"}, {9, ""}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.type);
    bool eof = false;
    EXPECT_EQ(c_->GetValueDatabase(3, QStringLiteral("Sales"), k.type, false, &eof), QString::fromUtf8(k.text));
    // The flag starts as false, so a true was set by the call. Only type 1 leaves it false, having
    // found row 3.
    EXPECT_EQ(eof, k.type != 1);
  }
}

TEST_F(ValueAccessTest, RowsOutsideTheDataAndNullCells) {
  for (const bool warnings : {false, true}) {
    // Mode and argument go on and off together in this loop; the check after it takes them apart.
    c_->DesignMode(warnings);
    // The valid rows are 1 to 7, so these lie just outside on both sides.
    for (const double row : {0.0, -1.0, 8.0}) {
      bool eof = false;
      EXPECT_EQ(c_->GetValueDatabase(row, QStringLiteral("Sales"), 1, warnings, &eof),
                warnings ? QStringLiteral("[Row not available in current dataset]") : QString());
      EXPECT_TRUE(eof);
    }
    // Starts as true to prove that the call clears it: a NULL cell is in an existing row and is
    // not the end of the data.
    bool eof = true;
    EXPECT_EQ(c_->GetValueDatabase(2, QStringLiteral("Sales"), 1, warnings, &eof),
              warnings ? QStringLiteral("[Empty]") : QString());
    EXPECT_FALSE(eof);
  }
  // Warnings need design mode too.
  c_->DesignMode(false);
  EXPECT_EQ(c_->GetValueDatabase(2, QStringLiteral("Sales"), 1, true), QString());
}

TEST_F(ValueAccessTest, WithoutDataEveryTypeIsEmptyAndEofKeepsItsValue) {
  // Built but never loaded, so there is no data to read from.
  auto none = databaseConnection(sqlite(QStringLiteral("figures.db")), QStringLiteral("SELECT * FROM f"));
  for (int type = 1; type <= 6; ++type) {
    // Trying both start values shows that the call leaves the flag alone, instead of happening to
    // write the value it already had.
    for (const bool start : {false, true}) {
      bool eof = start;
      EXPECT_EQ(none->GetValueDatabase(1, QStringLiteral("Sales"), type, false, &eof), QString());
      EXPECT_EQ(eof, start);
    }
  }
  // No value makes no path: a bare folder and extension would send the filler to a file that
  // is not there.
  for (const bool start : {false, true}) {
    bool eof = start;
    EXPECT_EQ(none->GetValueObject(1, QStringLiteral("Notes"), QStringLiteral("/pics"), QStringLiteral("jpg"), 1,
                                   false, &eof),
              QString());
    EXPECT_EQ(eof, start);
  }
  EXPECT_EQ(none->GetFilterValue(QStringLiteral("Id")), QString());
  // Not even the empty first entry that a loaded connection's list begins with.
  EXPECT_TRUE(none->Columns().empty());
  EXPECT_FALSE(none->ColumnExists(QStringLiteral("Id")));
  EXPECT_EQ(none->LogicalRecordCount(), 0);
}

TEST_F(ValueAccessTest, ValuesMadeIntoPaths) {
  struct Case {
    const char* folder;
    const char* extension;
    // A slash is put between folder and name unless the folder already ends in a slash or
    // backslash. A trailing space belongs to the folder and stays, an empty extension adds no dot,
    // and an empty folder adds no slash.
    const char* path;
  } cases[] = {
      {"/pics/", "png", "/pics/logo.png"},
      {"/pics", "png", "/pics/logo.png"},
      {"C:\\Pictures\\", "png", "C:\\Pictures\\logo.png"},
      {"/pics ", "", "/pics /logo"},
      {"", "", "logo"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.folder);
    bool eof = false;
    EXPECT_EQ(c_->GetValueObject(4, QStringLiteral("Notes"), QString::fromUtf8(k.folder),
                                 QString::fromUtf8(k.extension), 1, false, &eof),
              QString::fromUtf8(k.path));
    EXPECT_FALSE(eof);
  }
  c_->DesignMode(true);
  // The warning comes back as it is, without folder and extension around it.
  EXPECT_EQ(c_->GetValueObject(2, QStringLiteral("Notes"), QStringLiteral("/pics"), QStringLiteral("jpg"), 1, true),
            QStringLiteral("[Empty]"));
  EXPECT_EQ(c_->GetValueObject(99, QStringLiteral("Notes"), QStringLiteral("/pics"), QStringLiteral("jpg"), 1),
            QString());
  // For GetValueDatabase type 3 is the column's name; here it makes no path.
  EXPECT_EQ(c_->GetValueObject(4, QStringLiteral("Notes"), QStringLiteral("/pics"), QStringLiteral("jpg"), 3),
            QString());
}

TEST_F(ValueAccessTest, AnUnknownColumnRaisesErrorSeventeenOnce) {
  const AppError e = errorOf([&] { c_->GetValueDatabase(1, QStringLiteral("Nope"), 1); });
  EXPECT_EQ(e.number(), appNumber(17));
  EXPECT_TRUE(e.description().startsWith(
      QStringLiteral("Error while retrieving value of column Nope of row 1 (Figures).\r\n")));
  // The caught description follows the line break, and the caught source is kept.
  EXPECT_TRUE(e.description().endsWith(gErrDescription));
  // Every text ends with an empty one, so without this check the one before could pass without
  // proving anything.
  EXPECT_FALSE(gErrDescription.isEmpty());
  EXPECT_EQ(e.source(), gErrSource);

  // Through GetValueObject the error passes unchanged, not wrapped twice.
  const AppError again = errorOf([&] {
    c_->GetValueObject(1, QStringLiteral("Nope"), QString(), QString(), 1);
  });
  EXPECT_EQ(again.number(), appNumber(17));
  // An error wrapped a second time could keep its number but would have a longer description, so
  // the texts are compared too.
  EXPECT_EQ(again.description(), e.description());
}

TEST_F(ValueAccessTest, TheCurrentRecordIsTheLastOneRead) {
  EXPECT_EQ(c_->GetFilterValue(QStringLiteral("Id")), QStringLiteral("1"));  // where loading left it
  c_->GetValueDatabase(7, QStringLiteral("Notes"), 1);
  c_->GetValueDatabase(7, QStringLiteral("Sales"), 1);
  // Column names match whatever their case: "id" finds Id.
  EXPECT_EQ(c_->GetFilterValue(QStringLiteral("id")), QStringLiteral("7"));
  EXPECT_EQ(c_->GetFilterValue(QStringLiteral("Sales")), QStringLiteral("7.25"));
  c_->GetValueDatabase(2, QStringLiteral("Id"), 1);
  EXPECT_EQ(c_->GetFilterValue(QStringLiteral("Notes")), QString());
  // An unknown name fails here as well, but without the number 17 that GetValueDatabase gives it.
  EXPECT_NE(errorOf([&] { c_->GetFilterValue(QStringLiteral("Nope")); }).number(), appNumber(17));
}

TEST_F(ValueAccessTest, DatabaseLineBreaksBecomeLineBreaksOfTheNewerProgram) {
  auto app = pptx::PptxApplication::create();
  gPowerPoint = app;
  // The version is looked up at each read, so it can change between two reads without loading the
  // data again. Below 12 the CR LF stays; from the newer version the pair becomes the single
  // character 11.
  app->SetVersion(QStringLiteral("11.0"));
  EXPECT_EQ(c_->GetValueDatabase(3, QStringLiteral("Notes"), 1), QStringLiteral("a\r\nb"));
  app->SetVersion(QStringLiteral("12.0"));
  EXPECT_EQ(c_->GetValueDatabase(3, QStringLiteral("Notes"), 1), QStringLiteral("a") + QChar(11) + QStringLiteral("b"));
}

TEST_F(ValueAccessTest, ColumnsAndTheirTests) {
  // The empty first entry makes the list count from 1: entry 1 is Id.
  EXPECT_EQ(c_->Columns(), (std::vector<QString>{QString(), "Id", "Sales", "Notes"}));
  EXPECT_TRUE(c_->ColumnExists(QStringLiteral("notes")));
  EXPECT_FALSE(c_->ColumnExists(QStringLiteral("Color")));
  EXPECT_EQ(c_->LogicalRecordCount(), 7);
  EXPECT_FALSE(c_->IsSubQuery());
  // The SQL text is only set, not run; the answer changes without a new load.
  c_->RecordsetSQL(QStringLiteral("select * from f where id = ##filter=Other.Id##"));
  EXPECT_TRUE(c_->IsSubQuery());
  auto text = textConnection(QStringLiteral("x.txt"), false);
  text->RecordsetSQL(QStringLiteral("##FILTER=a.b##"));
  EXPECT_FALSE(text->IsSubQuery());
}

}  // namespace
}  // namespace korrin::test
