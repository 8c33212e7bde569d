// Native charts filled from SQLite result sets and read back after save and reopen: the
// chart's caches and its embedded workbook hold the same new values, nothing of an earlier
// result stays, other sheets and number formats are kept.
#include "ChartFillFixture.h"

#include "common/Globals.h"
#include "filling/GraphFill.h"
#include "platform/AppError.h"
#include "platform/office/Chart.h"
#include "platform/office/ChartData.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/Presentation.h"
#include "platform/office/Shape.h"
#include "support/builder/ZipTools.h"

#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace korrin::test {
namespace {

using modGlobalFunctions::FillLinkedGraph;
using modGlobalFunctions::FillLinkedGraphWithScroll;

// Four categories and two series fill A1:C5. Most results below have another size, so cells left
// over from these rows would show.
const std::vector<std::vector<QString>> kOldRows = {
    {" ", "North", "South"}, {"Q1", "1.5", "2"}, {"Q2", "3", "4"}, {"Q3", "5", "6"}, {"Q4", "7", "8"}};

// Three records against the four old categories: with a header row they end at row 4, and old row
// 5 has to go.
const QStringList kThreeRecords = {
    QStringLiteral("CREATE TABLE t (Label TEXT, A REAL, B REAL)"),
    QStringLiteral("INSERT INTO t VALUES ('x', 1.5, 10), ('y', 2.25, 20), ('z', 3, 30)")};
// rowid order is insertion order here, which the expected lists rely on.
const QString kSelect = QStringLiteral("SELECT Label, A, B FROM t ORDER BY rowid");

// A nullptr item becomes a null QVariant, which stands for the category of an empty row.
QVariantList texts(std::initializer_list<const char*> items) {
  QVariantList out;
  for (const char* i : items) out << (i ? QVariant(QString::fromUtf8(i)) : QVariant());
  return out;
}

// Numbers compared as numbers; null where a gap is expected.
void expectValues(const QVariantList& got, std::initializer_list<std::optional<double>> want, const char* what) {
  // ASSERT_ leaves this helper but not the calling test. It keeps got[i] below within range.
  ASSERT_EQ(got.size(), static_cast<qsizetype>(want.size())) << what;
  int i = 0;
  for (const auto& w : want) {
    if (w) EXPECT_DOUBLE_EQ(got[i].toDouble(), *w) << what << " #" << i;
    else EXPECT_TRUE(got[i].isNull()) << what << " #" << i << " is " << got[i].toString().toStdString();
    ++i;
  }
}

// Wraps the two fill functions for the shape named "Chart", with the flags these tests share. Both
// work on the open presentation, so a test saves and reopens before it looks at the file.
class ChartFillTest : public ChartFillFixture {
 protected:
  void fill(clsConnection& c, bool names) {
    // eof starts as true so that the check after the call proves the fill has set it to false. If
    // the fill throws, that check is skipped and the exception reaches the caller.
    bool eof = true;
    FillLinkedGraph(shape(QStringLiteral("Chart")), c, names, true, false, false, false, eof, false);
    EXPECT_FALSE(eof);
  }
  // start is the number of a record counted from 1, and count is the number of records the page
  // asks for, which may run past the end of the result.
  void fillPage(clsConnection& c, std::int32_t start, std::int32_t count, bool names) {
    bool eof = true;
    FillLinkedGraphWithScroll(shape(QStringLiteral("Chart")), c, start, count, names, true, false, false, eof, false);
    EXPECT_FALSE(eof);
  }
};

TEST_F(ChartFillTest, NamesAndRecordsReplaceTheWholeOldResultInChartAndWorkbook) {
  // With this setting on, the chart must still end up where it was: Left is read before the fill
  // and compared after the reopen.
  setSetting(QStringLiteral("TouchChartAfterUpdate"), "1");
  ShapeSpec chart = chartSpec(kOldRows);
  // The chart starts hidden, so the Visible check below shows that filling makes it visible.
  chart.hidden = true;
  openWith({chart});
  const double left = shape(QStringLiteral("Chart"))->Left();
  auto c = query(kThreeRecords, kSelect);
  fill(*c, true);
  saveAndReopen();

  const auto s = shape(QStringLiteral("Chart"));
  EXPECT_EQ(s->Visible(), office::msoTrue);
  EXPECT_EQ(s->Left(), left);
  const office::ChartTable t = savedChart();
  EXPECT_EQ(t.seriesNames, (QStringList{"A", "B"}));
  EXPECT_EQ(t.categories, texts({"x", "y", "z"}));
  ASSERT_EQ(t.values.size(), 2u);
  expectValues(t.values[0], {1.5, 2.25, 3}, "A");
  expectValues(t.values[1], {10, 20, 30}, "B");

  const auto book = savedWorkbook();
  // Receives the style index of the cells by reference. In the fixture's workbook index 1 is the
  // "0.0" format of the values.
  std::map<std::string, std::string> styles;
  const auto cells = sheetCells(book, &styles);
  const std::map<std::string, std::string> expected = {
      {"A1", "Label"}, {"B1", "A"}, {"C1", "B"},  {"A2", "x"}, {"B2", "1.5"}, {"C2", "10"},
      {"A3", "y"},     {"B3", "2.25"}, {"C3", "20"}, {"A4", "z"}, {"B4", "3"},   {"C4", "30"}};
  // Comparing the whole map also catches leftovers: a Q4 row still in A5:C5 would be an extra
  // entry.
  EXPECT_EQ(cells, expected);
  EXPECT_EQ(tableRef(book), "A1:C4");
  // The values keep their "0.0" format; the other sheet stays.
  for (const char* ref : {"B2", "C2", "B4", "C4"}) EXPECT_EQ(styles[ref], "1") << ref;
  EXPECT_NE(book.at("xl/styles.xml").find("formatCode=\"0.0\""), std::string::npos);
  EXPECT_NE(book.at("xl/worksheets/sheet2.xml").find("keep me"), std::string::npos);
  const std::string chartXml = savedParts().at("ppt/charts/chart1.xml");
  EXPECT_NE(chartXml.find("<c:formatCode>0.0</c:formatCode>"), std::string::npos);
  // The category range has to shrink with the data, from rows 2 to 5 for the old result to rows 2
  // to 4.
  EXPECT_NE(chartXml.find("Sheet1!$A$2:$A$4"), std::string::npos);
}

TEST_F(ChartFillTest, WithoutNamesTheFirstRecordIsTheHeaderRow) {
  openWith({chartSpec(kOldRows)});
  auto c = query(kThreeRecords, kSelect);
  // Without names the record x, 1.5, 10 goes to row 1, so "1.5" and "10" become the series names
  // and the records y and z are left as data in rows 2 and 3.
  fill(*c, false);
  saveAndReopen();

  const office::ChartTable t = savedChart();
  EXPECT_EQ(t.seriesNames, (QStringList{"1.5", "10"}));
  EXPECT_EQ(t.categories, texts({"y", "z"}));
  expectValues(t.values[0], {2.25, 3}, "A");
  const auto book = savedWorkbook();
  const auto cells = sheetCells(book);
  EXPECT_EQ(cells.at("A1"), "x");
  EXPECT_EQ(cells.at("C3"), "30");
  EXPECT_EQ(cells.count("A4"), 0u);
  EXPECT_EQ(tableRef(book), "A1:C3");
}

TEST_F(ChartFillTest, ALaterShorterResultLeavesNothingOfTheEarlierOne) {
  openWith({chartSpec(kOldRows)});
  // Both tables are made in one database, because another query() call would delete the file. The
  // first result is larger than the old rows both ways: five records and three series, A1:D6.
  auto wide = query({QStringLiteral("CREATE TABLE w (L TEXT, A REAL, B REAL, C REAL)"),
                     QStringLiteral("INSERT INTO w VALUES ('a',1,2,3),('b',4,5,6),('c',7,8,9),('d',1,1,1),('e',2,2,2)"),
                     QStringLiteral("CREATE TABLE n (L TEXT, A REAL)"),
                     QStringLiteral("INSERT INTO n VALUES ('only', 42)")},
                    QStringLiteral("SELECT * FROM w ORDER BY rowid"));
  fill(*wide, true);
  // Connects to the existing file instead of calling query(), and so has to load the connection
  // itself.
  auto narrow = databaseConnection(sqlite(path(QStringLiteral("data.sqlite"))), QStringLiteral("SELECT * FROM n"));
  load(*narrow);
  fill(*narrow, true);
  saveAndReopen();

  const office::ChartTable t = savedChart();
  EXPECT_EQ(t.seriesNames, (QStringList{"A"}));
  EXPECT_EQ(t.categories, texts({"only"}));
  expectValues(t.values[0], {42}, "A");
  const auto book = savedWorkbook();
  const std::map<std::string, std::string> expected = {{"A1", "L"}, {"B1", "A"}, {"A2", "only"}, {"B2", "42"}};
  // The whole sheet is compared, so a cell left from A1:D6 outside A1:B2 fails the test.
  EXPECT_EQ(sheetCells(book), expected);
  EXPECT_EQ(tableRef(book), "A1:B2");
}

TEST_F(ChartFillTest, NoRecordsGiveAnEmptyChartAndAValidTable) {
  for (const bool names : {true, false}) {
    SCOPED_TRACE(names ? "with names" : "without names");
    openWith({chartSpec(kOldRows)});
    auto c = query({QStringLiteral("CREATE TABLE IF NOT EXISTS e (Label TEXT, A REAL, B REAL)")},
                   QStringLiteral("SELECT Label, A, B FROM e"));
    // Three columns are selected, yet Columns() has four entries, also when there are no records.
    // Code that takes the number of series from it has to allow for the extra one.
    ASSERT_EQ(c->Columns().size(), 4u);
    fill(*c, names);
    saveAndReopen();
    const office::ChartTable t = savedChart();
    EXPECT_TRUE(t.categories.isEmpty());
    // Both series stay in the chart with no points, so a later result has series to fill.
    ASSERT_EQ(t.values.size(), 2u);
    EXPECT_TRUE(t.values[0].isEmpty());
    // Without names the header row comes from the first record, and here there is none, so the
    // series names are checked just for the other pass.
    if (names) {
      EXPECT_EQ(t.seriesNames, (QStringList{"A", "B"}));
    }
    const auto book = savedWorkbook();
    // A sheet table needs at least one row below its header, so the range ends at row 2 although
    // that row is blank.
    EXPECT_EQ(tableRef(book), "A1:C2");
    EXPECT_EQ(sheetCells(book).count("A2"), 0u);
    // The next pass saves a new deck under the same path, so this one is closed first.
    closeDeck();
  }
}

TEST_F(ChartFillTest, NotAvailableIsAGapWhenFilledAndKeptAsTextOnAPage) {
  // Column A is TEXT so that it can hold "#N/A" beside the number texts '1' and '3', which still
  // have to arrive as numbers.
  const QStringList data = {QStringLiteral("CREATE TABLE t (Label TEXT, A TEXT, B REAL)"),
                            QStringLiteral("INSERT INTO t VALUES ('x', '1', 10), ('y', '#N/A', 20), ('z', '3', 30)")};
  for (const bool page : {false, true}) {
    SCOPED_TRACE(page ? "page" : "whole result");
    openWith({chartSpec(kOldRows)});
    auto c = query(data, kSelect);
    if (page) fillPage(*c, 1, 3, true);
    else fill(*c, true);
    saveAndReopen();
    // The chart shows the same gap in both passes. The difference is in the workbook: a whole
    // result leaves B3 without a value, a page writes the text "#N/A" there.
    expectValues(savedChart().values[0], {1, std::nullopt, 3}, "A");
    const auto cells = sheetCells(savedWorkbook());
    if (page) {
      EXPECT_EQ(cells.at("B3"), "#N/A");
    } else {
      EXPECT_EQ(cells.count("B3"), 0u);
    }
    closeDeck();
  }
}

TEST_F(ChartFillTest, NumbersRoundTripUnderADecimalCommaLocale) {
  // Replaces the locale chosen in SetUp until the end of the test, so both the query and the fill
  // run with a decimal comma.
  LocaleScope locale(QLocale(QLocale::German, QLocale::Germany));
  openWith({chartSpec(kOldRows)});
  // A holds real numbers and B holds texts. '1,5' has to be read as 1.5 by the locale, while the
  // REAL 2.25 must not lose its decimals on the way. The file itself stores both with a point.
  auto c = query({QStringLiteral("CREATE TABLE t (Label TEXT, A REAL, B TEXT)"),
                  QStringLiteral("INSERT INTO t VALUES ('x', 2.25, '1,5'), ('y', 1234.5, '7')")},
                 kSelect);
  fill(*c, true);
  saveAndReopen();
  const office::ChartTable t = savedChart();
  expectValues(t.values[0], {2.25, 1234.5}, "A");
  expectValues(t.values[1], {1.5, 7}, "B");
  const auto cells = sheetCells(savedWorkbook());
  EXPECT_EQ(cells.at("B2"), "2.25");
  EXPECT_EQ(cells.at("C2"), "1.5");
}

// The fixture's workbook with its category cells formatted as dates.
void dateCategories(const QString& deck) {
  // The workbook is a zip inside the deck's zip: it is unpacked, edited and packed again, then put
  // back under its old part name. This changes the file on disk, so call it after the deck is
  // saved and before it is opened.
  auto parts = readZip(deck);
  const std::string bookName = "ppt/embeddings/Microsoft_Excel_Worksheet1.xlsx";
  QTemporaryDir dir;
  const QString bookPath = dir.filePath(QStringLiteral("book.xlsx"));
  korrin::test::writeFile(bookPath, parts.at(bookName));
  auto book = readZip(bookPath);
  // Replaces the first match and no other. A failed ASSERT_ is recorded but leaves just the
  // lambda, so the edits after it still run.
  auto replace = [](std::string& s, const std::string& from, const std::string& to) {
    const auto at = s.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    s.replace(at, from.size(), to);
  };
  std::string& styles = book.at("xl/styles.xml");
  replace(styles, "<numFmts count=\"1\">", "<numFmts count=\"2\"><numFmt numFmtId=\"165\" formatCode=\"dd/mm/yyyy\"/>");
  replace(styles, "<cellXfs count=\"2\">", "<cellXfs count=\"3\">");
  // The new xf is appended as the third, which gives it index 2, the value of s="2" below. The
  // existing indexes 0 and 1 keep their meaning, and the count attributes above are raised to
  // match.
  replace(styles, "</cellXfs>", "<xf numFmtId=\"165\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/></cellXfs>");
  std::string& sheet = book.at("xl/worksheets/sheet1.xml");
  // Rows 2 to 5 are the four old categories. They stay shared strings (t="s"); just their style
  // changes.
  for (int r = 2; r <= 5; ++r) replace(sheet, "<c r=\"A" + std::to_string(r) + "\" t=\"s\">", "<c r=\"A" + std::to_string(r) + "\" s=\"2\" t=\"s\">");
  writeZip(bookPath, {book.begin(), book.end()});
  parts[bookName] = readFile(bookPath);
  writeZip(deck, {parts.begin(), parts.end()});
}

TEST_F(ChartFillTest, DatesInDateCellsBecomeDateSerialsThatTheChartShowsAsDates) {
  // openWith() would open the deck at once, but the date formats have to be written into the file
  // between saving and opening.
  PresentationBuilder b;
  b.addSlide(QStringLiteral("Blank")).add(chartSpec(kOldRows));
  b.save(deck());
  dateCategories(deck());
  openDeck();
  // Five records: the fifth lands below the old rows and takes its column's format.
  auto c = query({QStringLiteral("CREATE TABLE t (Day TEXT, A REAL)"),
                  QStringLiteral("INSERT INTO t VALUES ('9/5/2013', 1), ('9/6/2013', 2), ('9/7/2013', 3), "
                                 "('9/8/2013', 4), ('9/9/2013', 5)")},
                 QStringLiteral("SELECT Day, A FROM t ORDER BY rowid"));
  fill(*c, true);
  saveAndReopen();

  const office::ChartTable t = savedChart();
  // The texts are read month first by the English (United States) locale, although the cells show
  // dd/mm/yyyy. 9/5/2013 is thus 5 September, serial 41522, and not 9 May; the fifth day is 41526.
  expectValues(t.categories, {41522, 41523, 41524, 41525, 41526}, "days");
  std::map<std::string, std::string> styles;
  const auto cells = sheetCells(savedWorkbook(), &styles);
  EXPECT_EQ(cells.at("A2"), "41522");
  EXPECT_EQ(cells.at("A6"), "41526");
  EXPECT_EQ(styles["A2"], "2");
  // A6 lies below the old last row 5 and had no date style of its own; it must get style 2 like
  // the cells above it.
  EXPECT_EQ(styles["A6"], "2");
  // The category cache is numeric and formatted as the sheet shows it.
  pugi::xml_document d;
  d.load_string(savedParts().at("ppt/charts/chart1.xml").c_str());
  // The path goes through numRef, so categories cached as text give no node and the check below
  // fails.
  const pugi::xpath_node cat = d.select_node("//c:ser/c:cat/c:numRef/c:numCache/c:formatCode");
  ASSERT_TRUE(cat);
  EXPECT_STREQ(cat.node().text().get(), "dd/mm/yyyy");
}

TEST_F(ChartFillTest, APageShowsItsRecordsAndEmptyRowsPastTheEnd) {
  // The recursive query makes records r1 to r13 with the values i and i * 10.
  const QStringList thirteen = {
      QStringLiteral("CREATE TABLE t (Label TEXT, A REAL, B REAL)"),
      QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 13) "
                     "INSERT INTO t SELECT 'r' || i, i, i * 10 FROM n")};
  for (const bool names : {true, false}) {
    SCOPED_TRACE(names ? "with names" : "without names");
    openWith({chartSpec(kOldRows)});
    auto c = query(thirteen, kSelect);
    // Records 11 to 15 are asked for and 13 is the last, so two rows stay empty. With names the
    // five rows follow a header and end at row 6. Without names record 11 is the header itself,
    // and four rows end at row 5.
    fillPage(*c, 11, 5, names);
    saveAndReopen();
    const office::ChartTable t = savedChart();
    const auto book = savedWorkbook();
    if (names) {
      EXPECT_EQ(t.seriesNames, (QStringList{"A", "B"}));
      EXPECT_EQ(t.categories, texts({"r11", "r12", "r13", nullptr, nullptr}));
      expectValues(t.values[1], {110, 120, 130, std::nullopt, std::nullopt}, "B");
      EXPECT_EQ(tableRef(book), "A1:C6");
    } else {
      // The page's first record is the header row.
      EXPECT_EQ(t.seriesNames, (QStringList{"11", "110"}));
      EXPECT_EQ(t.categories, texts({"r12", "r13", nullptr, nullptr}));
      EXPECT_EQ(tableRef(book), "A1:C5");
    }
    EXPECT_EQ(sheetCells(book).count("A7"), 0u);
    closeDeck();
  }
}

TEST_F(ChartFillTest, TheSameRecordsAgainLeaveTheDeckAsSavedAndAChangedRecordIsWritten) {
  openWith({chartSpec(kOldRows)});
  auto c = query(kThreeRecords, kSelect);
  for (const bool page : {false, true}) {
    SCOPED_TRACE(page ? "a page" : "every record");
    // Repeats the same fill on the same connection. The page pass takes records 2 and 3.
    auto refill = [&] { page ? fillPage(*c, 2, 2, true) : fill(*c, true); };
    refill();
    pres_->Save();
    const std::string saved = readFile(deck());
    refill();
    // Checked before the next Save: a fill that writes equal values again must not mark the
    // presentation as changed. The byte comparison below then shows that saving leaves the file as
    // it was.
    EXPECT_EQ(pres_->Saved(), office::msoTrue);
    pres_->Save();
    EXPECT_EQ(readFile(deck()), saved);
  }

  // The last pass left the page with y and z in the chart, so this fill brings back x as well as
  // the new value 9 for y.
  auto changed = query(kThreeRecords + QStringList{QStringLiteral("UPDATE t SET A = 9 WHERE Label = 'y'")}, kSelect);
  fill(*changed, true);
  EXPECT_EQ(pres_->Saved(), office::msoFalse);
  saveAndReopen();
  expectValues(savedChart().values[0], {1.5, 9, 3}, "A");
  EXPECT_EQ(sheetCells(savedWorkbook()).at("B3"), "9");
}

TEST_F(ChartFillTest, MoreRecordsThanASixteenBitCountOverflowAndLeaveTheChartAlone) {
  openWith({chartSpec(kOldRows)});
  // 32768 records are one more than 32767, the largest signed 16-bit number.
  auto big = query(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 32768) "
                                  "SELECT 'c' || i AS Label, i AS A FROM n"));
  ASSERT_EQ(big->RecordCount(), 32768);
  const AppError e = errorOf([&] { fill(*big, true); });
  EXPECT_EQ(e.number(), kErrOverflow);
  // Start 32767 and count 2 each fit into 16 bits, but the page's last record would be number
  // 32768.
  const AppError page = errorOf([&] { fillPage(*big, 32767, 2, true); });
  EXPECT_EQ(page.number(), kErrOverflow);
  // Nothing has been saved or reopened, so this reads the open presentation: the old categories
  // must still be there after both errors.
  EXPECT_EQ(savedChart().categories, texts({"Q1", "Q2", "Q3", "Q4"}));
}

TEST_F(ChartFillTest, AOneColumnResultFillsTheCategoriesAndLeavesAChartToFillAgain) {
  const QStringList labels = {QStringLiteral("CREATE TABLE l (Label TEXT)"),
                              QStringLiteral("INSERT INTO l VALUES ('a'), ('b')")};
  for (const bool page : {false, true}) {
    SCOPED_TRACE(page ? "page" : "whole result");
    openWith({chartSpec(kOldRows)});
    auto c = query(labels, QStringLiteral("SELECT Label FROM l ORDER BY rowid"));
    if (page) fillPage(*c, 1, 2, true);
    else fill(*c, true);
    saveAndReopen();

    const office::ChartTable t = savedChart();
    EXPECT_EQ(t.categories, texts({"a", "b"}));
    // One series stays, without a name or values.
    EXPECT_EQ(t.seriesNames, QStringList{QString()});
    // The lone series keeps two points without values, one per category, while the sheet loses its
    // columns B and C.
    ASSERT_EQ(t.values.size(), 1u);
    expectValues(t.values[0], {std::nullopt, std::nullopt}, "values");
    const auto book = savedWorkbook();
    const std::map<std::string, std::string> expected = {{"A1", "Label"}, {"A2", "a"}, {"A3", "b"}};
    EXPECT_EQ(sheetCells(book), expected);
    EXPECT_EQ(tableRef(book), "A1:A3");

    // A later result with values fills the chart as before.
    auto wide = query(kThreeRecords, kSelect);
    // The chart now has one nameless series and a table of one column, A1:A3. The fill must bring
    // back the second series and the names.
    fill(*wide, true);
    saveAndReopen();
    const office::ChartTable again = savedChart();
    EXPECT_EQ(again.seriesNames, (QStringList{"A", "B"}));
    expectValues(again.values[1], {10, 20, 30}, "B");
    closeDeck();
  }
}

TEST_F(ChartFillTest, CellsAResultLeavesEmptyKeepTheirFormatsForTheNextResult) {
  const QStringList days = {QStringLiteral("CREATE TABLE t (Day TEXT, A REAL, B REAL)"),
                            QStringLiteral("INSERT INTO t VALUES ('9/5/2013', 1, 10), ('9/6/2013', 2, 20), ('9/7/2013', 3, 30)")};
  struct Case {
    const char* name;
    QString sql;
  };
  // Each first result leaves other cells empty: no records clears the data rows, one record clears
  // those below row 2, and one series clears column C. The full result then needs the formats of
  // just those cells.
  const std::vector<Case> cases = {{"no records", QStringLiteral("SELECT Day, A, B FROM t WHERE 0")},
                                   {"one record", QStringLiteral("SELECT Day, A, B FROM t ORDER BY rowid LIMIT 1")},
                                   {"one series", QStringLiteral("SELECT Day, A FROM t ORDER BY rowid")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PresentationBuilder b;
    b.addSlide(QStringLiteral("Blank")).add(chartSpec(kOldRows));
    b.save(deck());
    dateCategories(deck());
    // The first fill starts from date categories in rows 2 to 5, style 2, and values of style 1.
    openDeck();
    auto first = query(days, c.sql);
    fill(*first, true);
    saveAndReopen();
    auto all = query(days, QStringLiteral("SELECT Day, A, B FROM t ORDER BY rowid"));
    fill(*all, true);
    saveAndReopen();

    // The dates are dates again, the values keep "0.0", in the sheet and in the chart.
    const office::ChartTable t = savedChart();
    expectValues(t.categories, {41522, 41523, 41524}, "days");
    std::map<std::string, std::string> styles;
    const auto cells = sheetCells(savedWorkbook(), &styles);
    EXPECT_EQ(cells.at("A4"), "41524");
    // Row 4 is the last of the three records and was left empty by two of the three first results,
    // so its style shows whether the format was kept.
    for (const char* ref : {"A2", "A4"}) EXPECT_EQ(styles[ref], "2") << ref;
    for (const char* ref : {"B2", "B4", "C2", "C4"}) EXPECT_EQ(styles[ref], "1") << ref;
    pugi::xml_document d;
    d.load_string(savedParts().at("ppt/charts/chart1.xml").c_str());
    const pugi::xpath_node_set categories = d.select_nodes("//c:ser/c:cat/c:numRef/c:numCache/c:formatCode");
    // One category cache and one value cache per series. The counts matter because the loops over
    // the formats would pass on an empty set.
    EXPECT_EQ(categories.size(), 2u);
    for (pugi::xpath_node f : categories) EXPECT_STREQ(f.node().text().get(), "dd/mm/yyyy");
    const pugi::xpath_node_set values = d.select_nodes("//c:ser/c:val/c:numRef/c:numCache/c:formatCode");
    EXPECT_EQ(values.size(), 2u);
    for (pugi::xpath_node f : values) EXPECT_STREQ(f.node().text().get(), "0.0");
    closeDeck();
  }
}

TEST_F(ChartFillTest, ColumnsOfOneNameShowTheNamesOfTheSheetsHeaderRowInTheChart) {
  openWith({chartSpec(kOldRows)});
  // Names alike but for case are the same name to a sheet's table.
  auto c = query(kThreeRecords, QStringLiteral("SELECT Label, A AS Total, B AS total FROM t ORDER BY rowid"));
  fill(*c, true);
  saveAndReopen();

  const auto book = savedWorkbook();
  const auto cells = sheetCells(book);
  EXPECT_EQ(cells.at("B1"), "Total");
  // "total" equals "Total" but for case, so it gets a number. A sheet table needs distinct column
  // names, and the header cell must agree with the name in the table part.
  EXPECT_EQ(cells.at("C1"), "total2");
  pugi::xml_document table;
  table.load_string(book.at("xl/tables/table1.xml").c_str());
  // XPath counts from 1, so this is the table column for C.
  EXPECT_STREQ(table.select_node("//tableColumn[3]").node().attribute("name").value(), "total2");
  // The series names come from the sheet's header row, with "total2", and not from the names in
  // the query.
  EXPECT_EQ(savedChart().seriesNames, (QStringList{"Total", "total2"}));
}

TEST_F(ChartFillTest, ColumnsOfOneNameKeepTheirOwnValues) {
  // One query repeats a name exactly, the other differs in case alone. Values looked up by name
  // could give both series the same numbers, so the two columns hold different ones: 1.5, 2.25, 3
  // and 10, 20, 30.
  const QStringList sqls = {QStringLiteral("SELECT Label, A AS X, B AS X FROM t ORDER BY rowid"),
                            QStringLiteral("SELECT Label, A AS Total, B AS total FROM t ORDER BY rowid")};
  for (const bool page : {false, true})
    for (const QString& sql : sqls) {
      // Names the pass and the query in a failure message, as four combinations run through the
      // same checks.
      SCOPED_TRACE((page ? "page: " : "whole result: ") + sql.toStdString());
      openWith({chartSpec(kOldRows)});
      auto c = query(kThreeRecords, sql);
      if (page) fillPage(*c, 1, 3, true);
      else fill(*c, true);
      saveAndReopen();
      const office::ChartTable t = savedChart();
      ASSERT_EQ(t.values.size(), 2u);
      expectValues(t.values[0], {1.5, 2.25, 3}, "first");
      expectValues(t.values[1], {10, 20, 30}, "second");
      const auto cells = sheetCells(savedWorkbook());
      EXPECT_EQ(cells.at("B2"), "1.5");
      EXPECT_EQ(cells.at("C2"), "10");
      closeDeck();
    }
}

}  // namespace
}  // namespace korrin::test
