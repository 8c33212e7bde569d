// The table list in the provider's forms, and every form of a table reference that reads it.
#include "platform/AppError.h"
#include "workbook/WorkbookTestSupport.h"

using namespace korrin;
using namespace korrin::test;
using korrin::workbook::Workbook;

namespace {

// Builds workbooks from small pieces of sheet XML, then checks which names sheetNames lists and
// which references read accepts. Each worksheet in the shared fixture holds one cell with a text
// of its own, so the value read back tells which sheet a reference reached. Listing and reading
// follow different rules: read also takes forms that are never listed, such as a name without its
// $ or in another case.
const std::string kOneCell = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>%</t></is></c></row>";

// Puts the text in place of the first % in the template. The text goes in as raw XML, so it must
// hold no unescaped & or <.
std::string oneCell(const std::string& text) {
  std::string s = kOneCell;
  s.replace(s.find('%'), 1, text);
  return s;
}

// A third argument of 0 ties LocalName and Print_Area to one sheet. _FilterDatabase has no such
// argument, so its built-in prefix alone must keep it off the list. A sheet or workbook-level
// range name added here also needs its place in the expected list.
XlsxFixture listFixture() {
  XlsxFixture f;
  f.sheet("Sheet1", oneCell("s1"))
      .sheet("My Sheet", oneCell("my"))
      .sheet("O'Neil", oneCell("oneil"))
      .sheet("2019", oneCell("y2019"))
      .sheet("Données", oneCell("donnees"))
      .sheet("Hidden", oneCell("hidden"), "hidden")
      .sheet("Deep", oneCell("deep"), "veryHidden")
      .chartSheet("Chart1")
      .sheet("a-b", oneCell("ab"))
      .definedName("Prices", "Sheet1!$A$1:$A$1")
      .definedName("Spaced", "'My Sheet'!$A$1")
      .definedName("LocalName", "Sheet1!$A$1", 0)
      .definedName("_xlnm.Print_Area", "Sheet1!$A$1:$B$2", 0)
      .definedName("_xlnm._FilterDatabase", "Sheet1!$A$1:$B$2")
      .definedName("Broken", "#REF!")
      .definedName("BrokenSheet", "Sheet1!#REF!")
      .definedName("Constant", "42")
      .definedName("Formula", "SUM(Sheet1!$A$1:$A$2)")
      .definedName("TwoAreas", "Sheet1!$A$1,Sheet1!$B$2")
      .definedName("ThreeD", "Sheet1:Hidden!$A$1")
      .definedName("OnChart", "Chart1!$A$1");
  return f;
}

}  // namespace

// In a quoted sheet name the $ stands inside the quotes and an apostrophe is doubled; range names
// carry no $. The opening quote counts in the sort, which puts '2019$' and 'My Sheet$' ahead of
// Deep$.
TEST(SheetList, ListsWorksheetsAndRangeNamesAsTheProviderDoes) {
  const QString path = writeFixture(listFixture());
  const QStringList names = Workbook::open(path)->sheetNames();
  // Sorted without regard to case; hidden sheets listed; chart sheets, sheet-level names,
  // built-in names and names that are no single range left out.
  const QStringList expected = {QStringLiteral("'2019$'"),    QStringLiteral("'a-b$'"),
                                QStringLiteral("'My Sheet$'"), QStringLiteral("'O''Neil$'"),
                                QStringLiteral("Deep$"),       QStringLiteral("Données$"),
                                QStringLiteral("Hidden$"),     QStringLiteral("Prices"),
                                QStringLiteral("Sheet1$"),     QStringLiteral("Spaced")};
  EXPECT_EQ(names, expected);
}

TEST(SheetList, EveryFormOfAReferenceReadsItsSheet) {
  const QString path = writeFixture(listFixture());
  // One open book serves all cases, so a read must not depend on the reads before it.
  const auto book = Workbook::open(path);
  struct Case {
    QString ref;
    QString firstValue;
  };
  const Case cases[] = {
      {QStringLiteral("Sheet1$"), QStringLiteral("s1")},
      {QStringLiteral("Sheet1"), QStringLiteral("s1")},
      {QStringLiteral("sheet1$"), QStringLiteral("s1")},
      {QStringLiteral("'My Sheet$'"), QStringLiteral("my")},
      {QStringLiteral("'My Sheet'$"), QStringLiteral("my")},
      {QStringLiteral("My Sheet$"), QStringLiteral("my")},
      {QStringLiteral("My Sheet"), QStringLiteral("my")},
      {QStringLiteral("'O''Neil$'"), QStringLiteral("oneil")},
      {QStringLiteral("O'Neil$"), QStringLiteral("oneil")},
      // The stored name with its apostrophes removed, as older records keep it.
      {QStringLiteral("ONeil$"), QStringLiteral("oneil")},
      {QStringLiteral("'2019$'"), QStringLiteral("y2019")},
      {QStringLiteral("Données$"), QStringLiteral("donnees")},
      {QStringLiteral("Hidden$"), QStringLiteral("hidden")},
      {QStringLiteral("Deep$"), QStringLiteral("deep")},
      {QStringLiteral("Prices"), QStringLiteral("s1")},
      {QStringLiteral("prices"), QStringLiteral("s1")},
      {QStringLiteral("Spaced"), QStringLiteral("my")},
      {QStringLiteral("Sheet1$A1:A1"), QStringLiteral("s1")},
      {QStringLiteral("'My Sheet$A1'"), QStringLiteral("my")},
  };
  for (const Case& c : cases) {
    // Read without a header, so that the only row counts as data.
    const workbook::Table t = book->read(c.ref, {}, false);
    // Must stop the test when no row came back, because the next line indexes the first row.
    ASSERT_EQ(t.rows.size(), 1u) << c.ref.toStdString();
    EXPECT_EQ(t.rows[0][0].value.toString(), c.firstValue) << c.ref.toStdString();
  }
}

TEST(SheetList, UnknownReferencesAreClearErrors) {
  const QString path = writeFixture(listFixture());
  const auto book = Workbook::open(path);
  // Chart1$ and LocalName exist in the workbook but are no readable tables. Prices$ fails although
  // Prices works, since the $ asks for a sheet. Sheet1$ZZZZ1 names a real sheet but a column
  // beyond XFD.
  for (const QString& ref : {QStringLiteral("Sheet9$"), QStringLiteral("Chart1$"),
                             QStringLiteral("LocalName"), QStringLiteral("Broken"),
                             QStringLiteral("Prices$"), QStringLiteral(""),
                             QStringLiteral("Sheet1$ZZZZ1")}) {
    expectWorkbookError([&] { book->read(ref, {}, false); }, path, {ref});
  }
  // A defined name already is a range.
  expectWorkbookError([&] { book->read(QStringLiteral("Prices"), QStringLiteral("A1"), false); },
                      path, {QStringLiteral("Prices")});
}

// Having no worksheets is no error on opening: the list is empty, and only the read of the chart
// sheet fails.
TEST(SheetList, AWorkbookWithoutWorksheetsListsNothing) {
  XlsxFixture f;
  f.chartSheet("Chart1");
  const QString path = writeFixture(f);
  const auto book = Workbook::open(path);
  EXPECT_TRUE(book->sheetNames().isEmpty());
  expectWorkbookError([&] { book->read(QStringLiteral("Chart1$"), {}, true); }, path);
}
