// Table filling on real presentations: sizing, field names, start row and column, clearing,
// hyperlinks, formats, visibility, limits, merged cells and a save-and-reopen round trip, with
// SQLite and text-file connections.
#include "support/ConnectionFixture.h"

#include "common/DebugLog.h"
#include "common/Globals.h"
#include "filling/TableFill.h"
#include "filling/ValueFormat.h"
#include "platform/office/ActionSetting.h"
#include "platform/office/ActionSettings.h"
#include "platform/office/Cell.h"
#include "platform/office/Columns.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/Hyperlink.h"
#include "platform/office/Presentation.h"
#include "platform/office/Presentations.h"
#include "platform/office/Rows.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/office/Table.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"
#include "platform/pptx/PptxApplication.h"
#include "support/builder/PresentationBuilder.h"
#include "support/builder/ZipTools.h"

#include <QFile>
#include <QLocale>
#include <QXmlStreamReader>

namespace korrin::test {
namespace {

using Grid = std::vector<std::vector<QString>>;

// The arguments of one fill, named; the defaults are a design-time fill of a plain table.
struct Fill {
  // First data row to show, counted from 1; with 2, North is skipped and South comes first.
  std::int32_t row = 1;
  bool names = false;
  // Table row that receives the first data row. Zero counts as 1; a negative value is refused.
  double startRow = 1;
  double startColumn = 1;
  // Makes the table fit the data, growing or shrinking it: with row = 1 it then ends at row
  // startRow + records - 1. expandColumns does the same for columns.
  bool expandRows = false;
  bool expandColumns = false;
  // Entry k belongs to data column k. Entry 0 belongs to no column, hence the two empty strings
  // before a format for column 2.
  QStringList formats = {};
  double scrollStep = 0;
};

// The tests share one database layout and one set of globals, and each writes its own deck. The
// helpers chain: openTable writes and opens a deck, query loads a connection, fill runs the code
// under test, and texts reads the table back.
class TableFillTest : public ConnectionFixture {
 protected:
  void SetUp() override {
    ConnectionFixture::SetUp();
    savedLocale_ = QLocale();
    // Formatted numbers depend on the default locale. "1,234.50" is expected further down, so the
    // machine's own locale must not show through.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    setSetting(QStringLiteral("TextFileDelimiter"), ";");
    app_ = pptx::PptxApplication::create();
    gPowerPoint = app_;
    gDisplayType = 1;
    // The expected grids are counted from these three sales rows. Amounts are TEXT, so they show
    // as written. `empty` has columns but no rows; `links` is refilled by link().
    makeDatabase(path("data.db"),
                 {"CREATE TABLE sales (region TEXT, amount TEXT)",
                  "INSERT INTO sales VALUES ('North', '10'), ('South', '20'), ('East', '30')",
                  "CREATE TABLE empty (region TEXT, amount TEXT)",
                  "CREATE TABLE links (v TEXT)"});
  }
  void TearDown() override {
    if (presentation_) presentation_->Close();
    presentation_.reset();
    app_.reset();
    QLocale::setDefault(savedLocale_);
    ConnectionFixture::TearDown();
  }

  std::shared_ptr<clsConnection> query(const QString& sql) {
    auto c = databaseConnection(sqlite(path("data.db")), sql);
    load(*c);
    return c;
  }
  std::shared_ptr<clsConnection> sales() { return query(QStringLiteral("SELECT * FROM sales")); }
  // Leaves exactly one row in `links`. The value is pasted into a quoted SQL literal, so it must
  // not contain a single quote.
  std::shared_ptr<clsConnection> link(const QString& value) {
    makeDatabase(path("data.db"), {"DELETE FROM links", "INSERT INTO links VALUES ('" + value + "')"});
    return query(QStringLiteral("SELECT v FROM links"));
  }

  // A deck with one table named "Table" on slide 1, saved and opened.
  std::shared_ptr<office::Shape> openTable(const Grid& cells) {
    PresentationBuilder b;
    b.addSlide().add(ShapeSpec::table(QStringLiteral("Table"), cells)
                         .at(40, 40, 600, 30.0 * static_cast<double>(cells.size())));
    b.save(deck());
    return openDeck();
  }
  // The deck opened before is closed first, since its successor is read from the same path. Shapes
  // obtained from the old deck must not be used after this.
  std::shared_ptr<office::Shape> openDeck(const QString& shape = QStringLiteral("Table")) {
    if (presentation_) presentation_->Close();
    presentation_ = app_->Presentations()->Open(deck());
    return presentation_->Slides()->Item(1)->Shapes()->Item(shape);
  }

  // Returns what FillLinkedTable returns: whether the table changed. `noData` starts false, so a
  // true in noDataOut was set by the fill. If the fill throws, noDataOut is not written; a test
  // that checks it after a failure has to call FillLinkedTable directly.
  static bool fill(const std::shared_ptr<office::Shape>& shape, clsConnection& c, const Fill& f,
                   bool* noDataOut = nullptr) {
    bool noData = false;
    const bool changed = modGlobalFunctions::FillLinkedTable(
        shape, c, f.row, f.names, f.startRow, f.startColumn, f.expandRows, f.expandColumns,
        f.formats, noData, f.scrollStep);
    if (noDataOut) *noDataOut = noData;
    return changed;
  }

  static std::shared_ptr<office::TextRange> text(office::Shape& shape, int r, int c) {
    return shape.Table()->Cell(r, c)->Shape()->TextFrame()->TextRange();
  }
  static Grid texts(office::Shape& shape) {
    auto table = shape.Table();
    Grid g(static_cast<std::size_t>(table->Rows()->Count()));
    for (std::size_t r = 0; r < g.size(); ++r)
      for (int c = 1; c <= table->Columns()->Count(); ++c)
        g[r].push_back(table->Cell(static_cast<int>(r) + 1, c)->Shape()->TextFrame()->TextRange()->Text());
    return g;
  }

  std::shared_ptr<pptx::PptxApplication> app_;
  std::shared_ptr<office::Presentation> presentation_;
  QLocale savedLocale_;
};

TEST_F(TableFillTest, FillsTheDataAreaAndSizesTheTable) {
  // With expansion the last table row is startRow + records - 1, and columns work alike. Six rows,
  // startRow 2 and three records: 2 + 3 - 1 = 4, so two rows go. startColumn 3 and two data
  // columns: 3 + 2 - 1 = 4, so one column is added. Without expansion the size stays and cells
  // past the data are blanked.
  struct Case {
    const char* what;
    Grid table;
    Fill f;
    Grid expected;
    bool noData;
  } cases[] = {
      {"plain, no expansion: the rows after the data are cleared",
       {{"a", "b"}, {"c", "d"}, {"e", "f"}, {"g", "h"}},
       {},
       {{"North", "10"}, {"South", "20"}, {"East", "30"}, {"", ""}},
       false},
      {"rows grow to the data under a header row",
       {{"h1", "h2"}, {"x", "y"}},
       {.names = true, .startRow = 2, .expandRows = true},
       {{"region", "amount"}, {"North", "10"}, {"South", "20"}, {"East", "30"}},
       false},
      {"rows shrink to the data",
       {{"h1", "h2"}, {"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"}, {"5", "5"}},
       {.startRow = 2, .expandRows = true},
       {{"h1", "h2"}, {"North", "10"}, {"South", "20"}, {"East", "30"}},
       false},
      {"start column 3 of three: a fourth column, names in (1,3) and (1,4)",
       {{"L1", "L2", "x"}, {"L3", "L4", "y"}},
       {.names = true, .startRow = 2, .startColumn = 3, .expandColumns = true},
       {{"L1", "L2", "region", "amount"}, {"L3", "L4", "North", "10"}},
       false},
      {"columns shrink to the data; a zero start counts as 1",
       {{"a", "b", "c", "d"}},
       {.startRow = 0, .startColumn = 0, .expandColumns = true},
       {{"North", "10"}},
       false},
      {"columns after the data are emptied",
       {{"a", "b", "c"}, {"d", "e", "f"}},
       {},
       {{"North", "10", ""}, {"South", "20", ""}},
       false},
      {"names in row 1 are overwritten by data row 1 when the data starts there",
       {{"a", "b"}, {"c", "d"}},
       {.names = true},
       {{"North", "10"}, {"South", "20"}},
       false},
      {"the data from a later row on",
       {{"a", "b"}, {"c", "d"}, {"e", "f"}},
       {.row = 2},
       {{"South", "20"}, {"East", "30"}, {"", ""}},
       false},
      {"a first table row past the data: no data",
       {{"a", "b"}, {"c", "d"}},
       {.row = 4},
       {{"", ""}, {"", ""}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto shape = openTable(c.table);
    auto conn = sales();
    bool noData = false;
    fill(shape, *conn, c.f, &noData);
    EXPECT_EQ(texts(*shape), c.expected);
    EXPECT_EQ(noData, c.noData);
  }
}

TEST_F(TableFillTest, RowOneIsNeverDeleted) {
  // Zero records ask for 1 + 0 - 1 = 0 rows. One row is kept and blanked instead; both columns
  // stay because expandColumns is off.
  auto none = query(QStringLiteral("SELECT * FROM empty"));
  auto shape = openTable({{"a", "b"}, {"c", "d"}, {"e", "f"}});
  bool noData = false;
  fill(shape, *none, {.expandRows = true}, &noData);
  EXPECT_TRUE(noData);
  EXPECT_EQ(texts(*shape), (Grid{{"", ""}}));
}

TEST_F(TableFillTest, AConnectionWithoutColumnsLeavesTheFirstColumn) {
  // Without load() the connection has no columns to offer, so expansion asks for 1 + 0 - 1 = 0
  // columns. Column 1 is kept and emptied; the two rows stay because expandRows is off.
  auto unloaded = databaseConnection(sqlite(path("data.db")), QStringLiteral("SELECT * FROM sales"));
  auto shape = openTable({{"a", "b", "c"}, {"d", "e", "f"}});
  fill(shape, *unloaded, {.expandColumns = true});
  EXPECT_EQ(texts(*shape), (Grid{{""}, {""}}));
}

TEST_F(TableFillTest, EmptyRowsAreRemovedOnlyWhileScrollingWithTheSetting) {
  // From data row 2 on, two of the three records are left for the four rows below the header, so
  // two rows run empty. They go when the setting is "1" and scrollStep is above 0; either one
  // alone leaves them in the table, blank.
  struct Case {
    const char* setting;
    double scrollStep;
    Grid expected;
  } cases[] = {
      {"1", 2, {{"h", "h"}, {"South", "20"}, {"East", "30"}}},
      {nullptr, 2, {{"h", "h"}, {"South", "20"}, {"East", "30"}, {"", ""}, {"", ""}}},
      {"1", 0, {{"h", "h"}, {"South", "20"}, {"East", "30"}, {"", ""}, {"", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.setting ? c.setting : "unset") << " step " << c.scrollStep);
    setSetting(QStringLiteral("RemoveEmptyTableRows"), c.setting);
    auto shape = openTable({{"h", "h"}, {"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"}});
    auto conn = sales();
    fill(shape, *conn, {.row = 2, .startRow = 2, .scrollStep = c.scrollStep});
    EXPECT_EQ(texts(*shape), c.expected);
  }
}

TEST_F(TableFillTest, LabelsBeforeTheStartColumnSurviveWhenTheDataRunsOut) {
  auto shape = openTable({{"", "Region", "Amount"},
                          {"first", "x", "x"},
                          {"second", "x", "x"},
                          {"third", "x", "x"},
                          {"fourth", "x", "x"},
                          {"fifth", "x", "x"}});
  auto conn = sales();
  // Column 1 lies before startColumn and so outside the data area. Table rows 5 and 6 lie past the
  // three records and are cleared from column 2 on; clearing whole rows would wipe "fourth" and
  // "fifth".
  EXPECT_TRUE(fill(shape, *conn, {.startRow = 2, .startColumn = 2}));
  EXPECT_EQ(texts(*shape), (Grid{{"", "Region", "Amount"},
                                 {"first", "North", "10"},
                                 {"second", "South", "20"},
                                 {"third", "East", "30"},
                                 {"fourth", "", ""},
                                 {"fifth", "", ""}}));
}

TEST_F(TableFillTest, OnlyDataCellsThatChangeCountAsChanges) {
  // The fourth row is blank from the start. If blanking an empty cell counted as a change, the
  // first fill would report one.
  auto shape = openTable({{"North", "10"}, {"South", "20"}, {"East", "30"}, {"", ""}});
  auto conn = sales();
  EXPECT_FALSE(fill(shape, *conn, {})) << "the table already shows the data";

  makeDatabase(path("data.db"), {"UPDATE sales SET amount = '25' WHERE region = 'South'"});
  auto changed = sales();
  EXPECT_TRUE(fill(shape, *changed, {}));
  EXPECT_EQ(texts(*shape)[1][1], "25");
  EXPECT_FALSE(fill(shape, *changed, {}));

  // Rows the data no longer reaches are emptied, and that is a change of the table.
  auto fewer = query(QStringLiteral("SELECT * FROM sales WHERE region <> 'East'"));
  // Two records leave table row 3 past the data: clearing "East" and "30" counts as a change, and
  // the repeat below finds the row already blank.
  EXPECT_TRUE(fill(shape, *fewer, {}));
  EXPECT_EQ(texts(*shape)[2], (std::vector<QString>{"", ""}));
  EXPECT_FALSE(fill(shape, *fewer, {}));
}

TEST_F(TableFillTest, OtherDisplayTypesWriteTheirTextsThenClearTheDataRows) {
  auto shape = openTable({{"h1", "h2"}, {"a", "b"}, {"c", "d"}});
  auto conn = sales();
  // With this value the header names are still written, but the data rows end empty and noData is
  // true although the connection has three records.
  gDisplayType = 3;
  bool noData = false;
  fill(shape, *conn, {.names = true, .startRow = 2}, &noData);
  EXPECT_TRUE(noData);
  EXPECT_EQ(texts(*shape), (Grid{{"region", "amount"}, {"", ""}, {"", ""}}));
}

TEST_F(TableFillTest, ScrollingOrExpandingTablesAreHiddenOnlyInAShowWithoutData) {
  struct Case {
    bool show;
    std::int32_t row;
    double scrollStep;
    bool expandRows;
    std::int32_t visible;
  } cases[] = {
      {true, 4, 1, false, office::msoFalse},   // a show, no data: hidden
      {false, 4, 1, false, office::msoTrue},   // design time, no data: shown
      {true, 1, 1, false, office::msoTrue},    // a show with data: shown
      {true, 4, 0, true, office::msoFalse},    // expanding without scrolling counts too
      {true, 4, 0, false, office::msoFalse},   // neither: left as it was (hidden before)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "show " << c.show << " row " << c.row << " step " << c.scrollStep);
    auto shape = openTable({{"a", "b"}, {"c", "d"}});
    shape->SetVisible(office::msoFalse);
    // Scrolling or expanding tables start visible, so a hidden result must come from the fill. The
    // table that does neither starts hidden, so the last case shows that the fill does not turn it
    // visible.
    if (c.scrollStep > 0 || c.expandRows) shape->SetVisible(office::msoTrue);
    gSlideShowRunning = c.show;
    auto conn = sales();
    fill(shape, *conn, {.row = c.row, .expandRows = c.expandRows, .scrollStep = c.scrollStep});
    EXPECT_EQ(shape->Visible(), c.visible);
  }
}

TEST_F(TableFillTest, HyperlinkValuesBecomeClickActionsAndCountOnlyWhenTheyChange) {
  auto shape = openTable({{"x"}});
  auto click = [&] { return text(*shape, 1, 1)->ActionSettings()->Item(office::ppMouseClick); };

  auto report = link("HYPERLINK://Report#https://example.org/r.pdf");
  EXPECT_TRUE(fill(shape, *report, {}));
  EXPECT_EQ(text(*shape, 1, 1)->Text(), "Report");
  EXPECT_EQ(click()->Action(), office::ppActionHyperlink);
  EXPECT_EQ(click()->Hyperlink()->Address(), "https://example.org/r.pdf");
  EXPECT_FALSE(fill(shape, *report, {})) << "rewritten, but the same link";

  // Same text, new address: a comparison of texts alone would miss this change.
  auto moved = link("HYPERLINK://Report#https://example.org/r2.pdf");
  EXPECT_TRUE(fill(shape, *moved, {}));
  EXPECT_EQ(click()->Hyperlink()->Address(), "https://example.org/r2.pdf");

  auto renamed = link("HYPERLINK://Paper#https://example.org/r2.pdf");
  EXPECT_TRUE(fill(shape, *renamed, {}));
  EXPECT_EQ(text(*shape, 1, 1)->Text(), "Paper");

  // A value that is no link any more must not keep the old address behind its text, even
  // when the text stays the same.
  auto plain = link("Paper");
  EXPECT_TRUE(fill(shape, *plain, {}));
  EXPECT_EQ(text(*shape, 1, 1)->Text(), "Paper");
  EXPECT_EQ(click()->Action(), office::ppActionNone);
  EXPECT_EQ(click()->Hyperlink()->Address(), "");
  EXPECT_FALSE(fill(shape, *plain, {}));

  // The file is checked as well as the object model. A slide keeps the hlinkClick element in its
  // XML and the address in its relationships part, and neither may be left behind.
  presentation_->Save();
  const std::string slide = readZip(deck())["ppt/slides/slide1.xml"];
  const std::string rels = readZip(deck())["ppt/slides/_rels/slide1.xml.rels"];
  EXPECT_EQ(slide.find("hlinkClick"), std::string::npos);
  EXPECT_EQ(rels.find("example.org"), std::string::npos);
}

TEST_F(TableFillTest, AStaleLinkDoesNotComeBackThroughAClearedCell) {
  auto shape = openTable({{"x"}, {"y"}});
  auto two = query(QStringLiteral("SELECT 'HYPERLINK://A#https://a.example/' AS v UNION ALL "
                                  "SELECT 'HYPERLINK://B#https://b.example/'"));
  fill(shape, *two, {});
  auto one = query(QStringLiteral("SELECT 'A' AS v"));
  fill(shape, *one, {});  // row 2 runs out of data and is cleared
  auto again = query(QStringLiteral("SELECT 'A' AS v UNION ALL SELECT 'B'"));
  // Row 2 goes from empty to "B". If clearing had removed the text but kept the link, the old
  // address would now sit behind the new text.
  fill(shape, *again, {});
  EXPECT_EQ(texts(*shape), (Grid{{"A"}, {"B"}}));
  for (int r = 1; r <= 2; ++r)
    EXPECT_EQ(text(*shape, r, 1)->ActionSettings()->Item(office::ppMouseClick)->Action(),
              office::ppActionNone)
        << "row " << r;
}

TEST_F(TableFillTest, ColumnFormatsApplyByDataColumn) {
  const QString number = modGlobalFunctions::BuildColumnFormatSpec(
      QStringLiteral("AMOUNT"), modGlobalFunctions::fmtNumber, 2, 1, 0, 0, QString(), 0, QString());
  // 1234.5 makes the format visible: under en_US it gains a thousands separator and a second
  // decimal.
  makeDatabase(path("data.db"), {"UPDATE sales SET amount = '1234.5' WHERE region = 'North'"});
  // The format for column 2 is read from index 2. A list of two entries ends before that, and the
  // value then stays as it is, just as with a column name that carries no format.
  struct Case {
    const char* what;
    QStringList formats;
    QString amount;
  } cases[] = {
      {"an entry for the second column", {"", "", number}, "1,234.50"},
      {"a bare column name", {"", "", "AMOUNT"}, "1234.5"},
      {"a list shorter than the columns", {"", ""}, "1234.5"},
      {"no list", {}, "1234.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto shape = openTable({{"a", "b"}});
    auto conn = sales();
    fill(shape, *conn, {.formats = c.formats});
    EXPECT_EQ(texts(*shape), (Grid{{"North", c.amount}}));
  }
}

TEST_F(TableFillTest, ATableInAPlaceholderIsFilled) {
  PresentationBuilder b;
  ShapeSpec table = ShapeSpec::table(QStringLiteral("Table"), {{"a", "b"}});
  // The p:ph element turns the table's frame into a placeholder, so Type() answers msoPlaceholder
  // and not the table type. A fill that went by the type alone would pass it over.
  table.extraNvPr = "<p:ph idx=\"1\"/>";
  b.addSlide().add(table);
  b.save(deck());
  auto shape = openDeck();
  ASSERT_EQ(shape->Type(), office::msoPlaceholder);
  auto conn = sales();
  EXPECT_TRUE(fill(shape, *conn, {.expandRows = true}));
  EXPECT_EQ(texts(*shape), (Grid{{"North", "10"}, {"South", "20"}, {"East", "30"}}));
}

TEST_F(TableFillTest, OtherShapesAreNotFilled) {
  PresentationBuilder b;
  b.addSlide().add(ShapeSpec::textBox(QStringLiteral("Box"), QStringLiteral("keep")));
  b.save(deck());
  auto box = openDeck(QStringLiteral("Box"));
  // Switched on so that the Left() check below covers this setting too: a shape that is not a
  // table must stay where it is.
  setSetting(QStringLiteral("TouchTableAfterUpdate"), "1");
  const double left = box->Left();
  auto conn = sales();
  bool noData = false;
  EXPECT_FALSE(fill(box, *conn, {.expandRows = true, .scrollStep = 1}, &noData));
  EXPECT_TRUE(noData);
  EXPECT_EQ(box->TextFrame()->TextRange()->Text(), "keep");
  EXPECT_EQ(box->Left(), left);
}

TEST_F(TableFillTest, FailuresReachTheCallerUnchanged) {
  PresentationBuilder b;
  // A text placeholder has the same Type() as a placeholder holding a table, but asking it for a
  // table fails.
  ShapeSpec body = ShapeSpec::placeholder(QStringLiteral("body"), 1, QStringLiteral("text"));
  body.name = QStringLiteral("Body");
  b.addSlide().add(body);
  b.save(deck());
  auto placeholder = openDeck(QStringLiteral("Body"));
  ASSERT_EQ(placeholder->Type(), office::msoPlaceholder);
  // The platform's own error serves as the yardstick, so the test holds whatever its number and
  // wording are.
  const AppError expected = errorOf([&] { placeholder->Table(); });
  auto conn = sales();
  bool noData = false;
  // Called directly because fill() would lose noData when the call throws.
  const AppError got = errorOf([&] {
    modGlobalFunctions::FillLinkedTable(placeholder, *conn, 1, false, 1, 1, false, false, {},
                                        noData, 0);
  });
  EXPECT_EQ(got.number(), expected.number());
  EXPECT_EQ(got.source(), expected.source());
  EXPECT_EQ(got.description(), expected.description());
  // It was false before the call, so the fill reports "no data" even when it fails.
  EXPECT_TRUE(noData);
  EXPECT_EQ(gErrNumber, expected.number());
}

TEST_F(TableFillTest, TablesBeyond32767RowsOrColumnsOrBeforeRowOneAreRefusedBeforeAnyChange) {
  // The recursion adds 1 while i < 32767 and so yields exactly 1 to 32767, the largest value of a
  // signed 16-bit integer.
  makeDatabase(path("data.db"),
               {"CREATE TABLE big (n INTEGER)",
                "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 32767) "
                "INSERT INTO big SELECT i FROM s"});
  auto big = query(QStringLiteral("SELECT n FROM big"));
  ASSERT_EQ(big->RecordCount(), 32767);
  auto conn = sales();
  // The limit is on the size needed, not on the records: startRow 2 with 32767 records gives 2 +
  // 32767 - 1 = 32768 rows, one too many, and startColumn 32767 with two columns gives 32768
  // columns. A start row of 40000 is refused even without expansion. Negative starts raise a
  // subscript error instead of an overflow.
  struct Case {
    const char* what;
    clsConnection* conn;
    Fill f;
    std::int32_t number;
    const char* message;
  } cases[] = {
      {"32767 records under a header row", big.get(), {.startRow = 2, .expandRows = true},
       kErrOverflow, "would need 32768 rows"},
      {"a start row past the limit", conn.get(), {.startRow = 40000}, kErrOverflow,
       "would need 40000 rows"},
      {"columns up to a start column past the limit", conn.get(),
       {.startColumn = 32767, .expandColumns = true}, kErrOverflow, "would need 32768 columns"},
      {"a negative start row", conn.get(), {.startRow = -2, .expandRows = true},
       kErrSubscriptOutOfRange, "from row -2"},
      {"a negative start column", conn.get(), {.startColumn = -1, .expandColumns = true},
       kErrSubscriptOutOfRange, "from column -1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // This table must come back unchanged after the error, which shows that the limits are checked
    // before a row, column or text is touched.
    auto shape = openTable({{"a", "b"}, {"c", "d"}});
    bool noData = false;
    const AppError e = errorOf([&] {
      modGlobalFunctions::FillLinkedTable(shape, *c.conn, c.f.row, c.f.names, c.f.startRow,
                                          c.f.startColumn, c.f.expandRows, c.f.expandColumns,
                                          c.f.formats, noData, c.f.scrollStep);
    });
    EXPECT_EQ(e.number(), c.number);
    EXPECT_TRUE(e.description().contains(QLatin1String(c.message))) << e.description().toStdString();
    EXPECT_TRUE(e.description().contains(QLatin1String("\"Table\"")));
    EXPECT_EQ(texts(*shape), (Grid{{"a", "b"}, {"c", "d"}}));
  }
  // Exactly at the limit is allowed.
  auto shape = openTable({{"n"}});
  // 1 + 32767 - 1 = 32767 rows, and the last record must land in the last one.
  EXPECT_TRUE(fill(shape, *big, {.expandRows = true}));
  EXPECT_EQ(shape->Table()->Rows()->Count(), 32767);
  EXPECT_EQ(text(*shape, 32767, 1)->Text(), "32767");
}

// Where the merges of a saved table are: per row, each cell's merge attributes.
Grid mergesOf(const std::string& slideXml, int* gridColumns) {
  // An ordinary cell gives an empty string, so a row reading "gridSpan=2", "hMerge=1", "" has
  // three cells, the first two merged.
  Grid rows;
  *gridColumns = 0;
  QXmlStreamReader x(QByteArray::fromStdString(slideXml));
  while (!x.atEnd()) {
    // readNextStartElement() returns false at an end tag. Going on instead of stopping lets the
    // loop climb out again and visit elements at any depth until the document ends.
    if (!x.readNextStartElement()) continue;
    if (x.name() == QLatin1String("gridCol")) ++*gridColumns;
    if (x.name() == QLatin1String("tr")) rows.emplace_back();
    if (x.name() == QLatin1String("tc")) {
      QStringList parts;
      for (const auto& a : x.attributes())
        parts << a.name().toString() + QLatin1Char('=') + a.value().toString();
      // Sorted so that the order of attributes in the file does not matter.
      parts.sort();
      rows.back().push_back(parts.join(QLatin1Char(' ')));
    }
  }
  return rows;
}

TEST_F(TableFillTest, MergedCellsKeepTheirSpansWhenTheTableGrows) {
  // Row 1: a title over columns 1 and 2; column 3 under a second title. Rows 2 and 3 of
  // column 1: one label spanning both.
  PresentationBuilder b;
  b.addSlide().add(ShapeSpec::table(QStringLiteral("Table"),
                                    {{"Title", "", "T2"}, {"Label", "x", "y"}, {"", "x", "y"}})
                       .at(40, 40, 600, 90));
  auto parts = b.parts();
  for (auto& [name, bytes] : parts) {
    if (name != "ppt/slides/slide1.xml") continue;
    // Counts the cells in document order, three per row: 1 to 3 are row 1, 4 to 6 row 2, 7 to 9
    // row 3. So cells 1 and 2 form the title, and 4 and 7 the label in column 1.
    int tc = 0;
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
      // The closing bracket is part of the match, so longer names such as a:tcPr are left alone.
      // The match is six characters long, hence the step of 6 below.
      if (bytes.compare(i, 6, "<a:tc>") == 0) {
        ++tc;
        const char* open = tc == 1 ? "<a:tc gridSpan=\"2\">"
                           : tc == 2 ? "<a:tc hMerge=\"1\">"
                           : tc == 4 ? "<a:tc rowSpan=\"2\">"
                           : tc == 7 ? "<a:tc vMerge=\"1\">"
                                     : "<a:tc>";
        out += open;
        i += 6;
      } else {
        out += bytes[i++];
      }
    }
    bytes = out;
  }
  writeZip(deck(), parts);
  auto shape = openDeck();

  auto conn = sales();
  // 2 + 3 - 1 = 4 rows and 2 + 2 - 1 = 3 columns: one row is added and the columns stay. The data
  // area starts under the title and to the right of the label, so neither is overwritten.
  fill(shape, *conn, {.names = false, .startRow = 2, .startColumn = 2, .expandRows = true,
                      .expandColumns = true});
  presentation_->Save();

  int gridColumns = 0;
  const Grid merges = mergesOf(readZip(deck())["ppt/slides/slide1.xml"], &gridColumns);
  EXPECT_EQ(gridColumns, 3);
  ASSERT_EQ(merges.size(), 4u);
  EXPECT_EQ(merges[0], (std::vector<QString>{"gridSpan=2", "hMerge=1", ""}));
  EXPECT_EQ(merges[1], (std::vector<QString>{"rowSpan=2", "", ""}));
  EXPECT_EQ(merges[2], (std::vector<QString>{"vMerge=1", "", ""}));
  // The added row must be plain: a vMerge copied from the row above would stretch the label's
  // span.
  EXPECT_EQ(merges[3], (std::vector<QString>{"", "", ""}));

  // Now one more column than the table has: the merges stay where they were.
  auto wide = query(QStringLiteral("SELECT region, amount, amount AS again FROM sales"));
  // Three data columns from column 2 on need 2 + 3 - 1 = 4 columns. The table already has its four
  // rows, so this fill adds a column and no row.
  fill(shape, *wide, {.startRow = 2, .startColumn = 2, .expandRows = true, .expandColumns = true});
  presentation_->Save();
  const Grid wider = mergesOf(readZip(deck())["ppt/slides/slide1.xml"], &gridColumns);
  EXPECT_EQ(gridColumns, 4);
  ASSERT_EQ(wider.size(), 4u);
  EXPECT_EQ(wider[0], (std::vector<QString>{"gridSpan=2", "hMerge=1", "", ""}));
  EXPECT_EQ(wider[1], (std::vector<QString>{"rowSpan=2", "", "", ""}));
  EXPECT_EQ(wider[2], (std::vector<QString>{"vMerge=1", "", "", ""}));
  EXPECT_EQ(texts(*shape), (Grid{{"Title", "", "T2", ""},
                                 {"Label", "North", "10", "10"},
                                 {"", "South", "20", "20"},
                                 {"", "East", "30", "30"}}));
}

TEST_F(TableFillTest, AFilledTableSurvivesSaveAndReopen) {
  // One header line and three records; the count of 3 checked below shows that the header is not
  // taken for data.
  writeFile(path("data.txt"), "Name;Site\r\nAnn;HYPERLINK://Home#https://ann.example/\r\nBob;b\r\nCy;c\r\n");
  auto conn = textConnection(QStringLiteral("data.txt"), true);
  load(*conn);
  ASSERT_EQ(conn->RecordCount(), 3);
  auto shape = openTable({{"h", "h"}, {"x", "x"}});
  EXPECT_TRUE(fill(shape, *conn, {.names = true, .startRow = 2, .expandRows = true}));
  presentation_->Save();
  presentation_->Close();
  presentation_.reset();

  // A second application opens the file, so what is checked comes from the saved deck and not from
  // objects still in memory.
  auto other = pptx::PptxApplication::create();
  auto reopened = other->Presentations()->Open(deck());
  auto table = reopened->Slides()->Item(1)->Shapes()->Item(QStringLiteral("Table"));
  EXPECT_EQ(texts(*table), (Grid{{"Name", "Site"}, {"Ann", "Home"}, {"Bob", "b"}, {"Cy", "c"}}));
  auto click = text(*table, 2, 2)->ActionSettings()->Item(office::ppMouseClick);
  EXPECT_EQ(click->Action(), office::ppActionHyperlink);
  EXPECT_EQ(click->Hyperlink()->Address(), "https://ann.example/");
  // Filling the reopened table again changes nothing.
  EXPECT_FALSE(fill(table, *conn, {.names = true, .startRow = 2, .expandRows = true}));
  reopened->Close();
}

TEST_F(TableFillTest, TraceLines) {
  gDebug = true;
  modDebug::ResetLogClearedFlags();
  QFile::remove(modDebug::DebugLogPath());
  auto shape = openTable({{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}, {"j", "k", "l"}});
  // One column and two records meet a table of four rows and three columns: the columns shrink to
  // 1 + 1 - 1 = 1, and table row 4 runs past the data.
  auto conn = query(QStringLiteral("SELECT region FROM sales WHERE region <> 'East'"));
  fill(shape, *conn, {.names = true, .startRow = 2, .expandColumns = true});
  gDebug = false;

  QFile log(modDebug::DebugLogPath());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  QStringList lines;
  for (const QString& line : QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"))) {
    // Drops whatever stands before the tag on a line and skips lines without it.
    const qsizetype at = line.indexOf(QLatin1String("Filllinkedtable"));
    if (at >= 0) lines << line.mid(at);
  }
  // The first line gives row, names, start row and start column. "dbr 1" to "dbr 3" are the steps
  // for table rows 2 to 4: rows 2 and 3 get North and South, row 4 an empty value, and the later
  // "C 4 1" concerns that same cell again. Trailing blanks are part of the text compared.
  EXPECT_EQ(lines, (QStringList{"Filllinkedtable 1 True 2 1 ",
                                "Filllinkedtable D1",
                                "Filllinkedtable D1",
                                "Filllinkedtable D5",
                                "Filllinkedtable 1 ",
                                "Filllinkedtable dbr 1",
                                "Filllinkedtable set value A 2 1 North",
                                "Filllinkedtable dbr 2",
                                "Filllinkedtable set value A 3 1 South",
                                "Filllinkedtable dbr 3",
                                "Filllinkedtable set value A 4 1 ",
                                "Filllinkedtable dbr done",
                                "Filllinkedtable 2 ",
                                "Filllinkedtable set value C 4 1 ",
                                "Filllinkedtable 3 ",
                                "Filllinkedtable done"}));
}

}  // namespace
}  // namespace korrin::test
