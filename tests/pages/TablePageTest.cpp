// The table page driven by hand: picking the connection, the start cell and the options, the
// column format dialog, OK that tags and fills the table at once, Clear that empties it, a
// stored first-row start with column names that an unchanged OK keeps, and scrolling slides.
#include "pages/PageFixture.h"

#include "common/TagSeparator.h"
#include "pages/frmTablePropertyPage.h"
#include "pages/frmTableFormat.h"
#include "platform/office/Cell.h"
#include "platform/office/Table.h"
#include "platform/ui/UpDownBuddy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

using namespace korrin;
using namespace korrin::test;
using korrin::pages::frmTablePropertyPage;
using korrin::pages::frmTableFormat;

namespace {

// Drives the table page on tables whose cells start as "x", so that a cell left alone, filled or
// emptied can be told apart. openDeck opens the deck and adds two connections to one database;
// they appear in the page's list as row 0 for "001" and row 1 for "002". Tests select shapes, open
// the page, pick a row and press a button, then read tags and cells back from the shapes. Dialog
// scripts have to be queued before the click that opens the dialog.
class TablePageTest : public PageFixture {
 protected:
  // Five rows by three columns: enough for a row of names, the three records and one spare row,
  // and for the three columns of "001".
  static ShapeSpec emptyTable(const QString& name) {
    return ShapeSpec::table(name, std::vector<std::vector<QString>>(5, std::vector<QString>(3, QStringLiteral("x"))));
  }
  // Gives a table the tags that OK would have written, so that a test can start from a stored link
  // without a first pass through the page.
  static ShapeSpec linkedTable(const QString& name, const QString& key, const QString& startRow, const QString& copy) {
    return emptyTable(name)
        .tag(QStringLiteral("MUNDARIX COLUMN TYPE"), QStringLiteral("5"))
        .tag(QStringLiteral("MUNDARIX COLUMN TAG"), key)
        .tag(QStringLiteral("MUNDARIX COPYFIELDNAMES"), copy)
        .tag(QStringLiteral("MUNDARIX STARTFILLINGROWAT"), startRow)
        .tag(QStringLiteral("MUNDARIX STARTFILLINGCOLUMNAT"), QStringLiteral("1"));
  }
  void openDeck(std::vector<ShapeSpec> shapes, const TagList& slideTags = {}) {
    PresentationBuilder b = dataDeck();
    SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
    for (auto& shape : shapes) s.add(std::move(shape));
    s.tags = slideTags;
    openModel(b);
    const QString db = figures();
    addConnection(QStringLiteral("001"), db, QStringLiteral("SELECT Region, Amount, Day FROM t"));
    // This connection has the Region column alone, which lets a test see what becomes of cells and
    // formats for columns it lacks.
    addConnection(QStringLiteral("002"), db, QStringLiteral("SELECT Region FROM t"), QStringLiteral("Others"));
  }
  std::unique_ptr<frmTablePropertyPage> open() {
    // The connections are handed over before the model, as the list on this page is filled from
    // them.
    return openPage<frmTablePropertyPage>("frmTablePropertyPage", true);
  }
  QString cell(std::int32_t shapeAt, std::int32_t r, std::int32_t c) const {
    return textOf(shape(shapeAt)->Table()->Cell(r, c)->Shape());
  }
  static void pick(QWidget& page, int row) {
    auto* list = control<QListWidget>(page, "lstConnectionList");
    // The list gets the focus before its row changes, as it would when a user clicks into it.
    focusInto(list);
    list->setCurrentRow(row);
  }
  static QString sep() { return modGlobalFunctions::GetTagSeparator(); }
  // The shape's column format tags, as "NAME=spec" in order.
  QStringList formatTags(std::int32_t at) const {
    // The column's name is part of the tag's name, in upper case: the format of Amount is kept
    // under "MUNDARIX TABLEFORMAT AMOUNT".
    QStringList formats;
    for (const QString& t : dataTags(at))
      if (t.startsWith(QLatin1String("MUNDARIX TABLEFORMAT"))) formats << t;
    return formats;
  }
};

TEST_F(TablePageTest, PickingAConnectionAndFormatsLinksAndFillsTheTable) {
  openDeck({emptyTable(QStringLiteral("T"))});
  select({1});
  auto page = open();
  // An untagged table selects no connection, even though two are on offer, and OK and the format
  // button wait for a pick.
  EXPECT_EQ(control<QListWidget>(*page, "lstConnectionList")->currentRow(), -1);
  EXPECT_FALSE(control<QPushButton>(*page, "cmdClose")->isEnabled());
  EXPECT_FALSE(control<QPushButton>(*page, "btnFormat")->isEnabled());
  pick(*page, 0);
  EXPECT_TRUE(control<QPushButton>(*page, "cmdClose")->isEnabled());
  // The start row is 1 before this click. Left there, the first record would share its row with
  // the column names.
  click(control<QCheckBox>(*page, "chkCopyFieldnames"));
  EXPECT_EQ(control<QLineEdit>(*page, "txtStartFillingRow")->text(), QStringLiteral("2"))
      << "ticking the names moves a first-row start below them";
  // This only queues the steps. They run inside the click on btnFormat, when the page opens its
  // format dialog.
  script().expectDialog<frmTableFormat>([](frmTableFormat& d) {
    showActive(d);
    EXPECT_EQ(entries(d.ComboColumn), (QStringList{"Region", "Amount", "Day"}));
    chooseEntry(d.ComboColumn, QStringLiteral("Amount"));
    control<QListWidget>(d, "lbCategory")->setCurrentRow(1);
    typeInto(control<QLineEdit>(d, "txtDecimalPlaces"), QStringLiteral("1"));
    click(control<QPushButton>(d, "cmdClose"));
  });
  click(control<QPushButton>(*page, "btnFormat"));
  click(control<QPushButton>(*page, "cmdClose"));
  EXPECT_FALSE(isOpen(*page));
  // The format reads category row 1, one decimal place, then a third field of 0. Region and Day
  // were not formatted and get no tag.
  EXPECT_EQ(dataTags(1), (QStringList{"MUNDARIX COLUMN TYPE=5", "MUNDARIX COLUMN TAG=001",
                                      "MUNDARIX COPYFIELDNAMES=1", "MUNDARIX STARTFILLINGROWAT=2",
                                      "MUNDARIX STARTFILLINGCOLUMNAT=1", "MUNDARIX EXPANDROWS=0",
                                      "MUNDARIX EXPANDCOLUMNS=0",
                                      "MUNDARIX TABLEFORMAT AMOUNT=1" + sep() + "1" + sep() + "0"}));
  // The names go into the first row, the records from the start row on.
  EXPECT_EQ(cell(1, 1, 1), QStringLiteral("Region"));
  EXPECT_EQ(cell(1, 2, 1), QStringLiteral("North"));
  // The second column shows the format at work: 1234.5 already has one decimal place and stays as
  // it is.
  EXPECT_EQ(cell(1, 2, 2), QStringLiteral("1234.5"));
  // The stored amount is 99.25, which one decimal place rounds up to 99.3. Rounding a half to the
  // even digit would give 99.2.
  EXPECT_EQ(cell(1, 3, 2), QStringLiteral("99.3"));
}

TEST_F(TablePageTest, AnUnchangedOkKeepsAFirstRowStartWithColumnNames) {
  openDeck({linkedTable(QStringLiteral("T"), QStringLiteral("001"), QStringLiteral("1"), QStringLiteral("1"))});
  select({1});
  // The table is filled before the page opens, so that the cells after OK are compared with a real
  // fill and not with the "x" of an empty table.
  model_->FillValues(false);
  QStringList before;
  for (int r = 1; r <= 5; ++r) before << cell(1, r, 1);
  auto page = open();
  EXPECT_EQ(control<QListWidget>(*page, "lstConnectionList")->currentRow(), 0);
  EXPECT_TRUE(control<QCheckBox>(*page, "chkCopyFieldnames")->isChecked());
  // The stored tags ask for column names and a start at row 1 together. Opening the page must show
  // that pair as it is; the move to row 2 belongs to the user's tick alone.
  EXPECT_EQ(control<QLineEdit>(*page, "txtStartFillingRow")->text(), QStringLiteral("1"));
  pressEnter(*page);
  EXPECT_EQ(tag(1, "MUNDARIX STARTFILLINGROWAT"), QStringLiteral("1"));
  QStringList after;
  for (int r = 1; r <= 5; ++r) after << cell(1, r, 1);
  EXPECT_EQ(after, before) << "the records stay where they were";
}

TEST_F(TablePageTest, TablesOfDifferentConnectionsShowNoneUntilOneIsPicked) {
  // The tables differ in both connection and start row, so the page has no common value to show
  // for either.
  openDeck({linkedTable(QStringLiteral("A"), QStringLiteral("001"), QStringLiteral("3"), QStringLiteral("0")),
            linkedTable(QStringLiteral("B"), QStringLiteral("002"), QStringLiteral("4"), QStringLiteral("0"))});
  select({1, 2});
  auto page = open();
  EXPECT_EQ(control<QListWidget>(*page, "lstConnectionList")->currentRow(), -1);
  EXPECT_FALSE(control<QPushButton>(*page, "cmdClose")->isEnabled());
  EXPECT_FALSE(control<QPushButton>(*page, "btnFormat")->isEnabled());
  // Neither stored start, 3 or 4, is shown. The box falls back to 1, and that is the value the
  // step below counts from.
  EXPECT_EQ(control<QLineEdit>(*page, "txtStartFillingRow")->text(), QStringLiteral("1"));
  pick(*page, 1);
  auto* row = control<QLineEdit>(*page, "txtStartFillingRow");
  // One step up from 1 gives 2, which OK then writes to both tables in place of their own 3 and 4.
  control<ui::UpDownBuddy>(*page, "UpDownStartFillingRow")->stepUp();
  EXPECT_EQ(row->text(), QStringLiteral("2"));
  click(control<QPushButton>(*page, "cmdClose"));
  for (int i : {1, 2}) {
    EXPECT_EQ(tag(i, "MUNDARIX COLUMN TAG"), QStringLiteral("002"));
    EXPECT_EQ(tag(i, "MUNDARIX STARTFILLINGROWAT"), QStringLiteral("2"));
    // The pick replaces the link of both tables, and both are filled at once from the new start
    // row.
    EXPECT_EQ(cell(i, 2, 1), QStringLiteral("North"));
  }
}

TEST_F(TablePageTest, ClearEmptiesTheTableWhateverTheSetting) {
  openDeck({linkedTable(QStringLiteral("T"), QStringLiteral("001"), QStringLiteral("1"), QStringLiteral("0"))});
  select({1});
  // This setting holds back the filling on OK, but it must not hold back the emptying after Clear.
  setSetting(QStringLiteral("ManualUpdateDesign"), "1");
  auto page = open();
  click(control<QPushButton>(*page, "cmdClear"));
  // Clear enables OK on its own, without a connection being picked, since removing the link is a
  // complete change.
  EXPECT_TRUE(control<QPushButton>(*page, "cmdClose")->isEnabled());
  click(control<QPushButton>(*page, "cmdClose"));
  EXPECT_EQ(dataTags(1), QStringList());
  // The cells must be empty. An "x" here would mean that the tags went but the table was not
  // emptied.
  for (int r = 1; r <= 5; ++r) EXPECT_EQ(cell(1, r, 1), QString());
}

// Clear, then a connection picked, then OK: the table is linked to what was picked, keeps the
// column formats it stores for that connection's columns, and is filled.
TEST_F(TablePageTest, ClearThenAPickedConnectionLinksTheTableToIt) {
  // One row of the test: a label for the failure message, the table to start from, the list row to
  // pick, and the connection number, format tags and amount expected after OK.
  struct Case {
    const char* table;
    ShapeSpec shape;
    int picked;
    QString number;
    QStringList formats;
    QString amount;  // the first row's second cell as filled
  };
  const QString twoPlaces = "1" + sep() + "2" + sep() + "0";
  // The stored format survives when "001" is picked again, so the amount reads 1234.50. A table
  // coming from "002" has none and reads 1234.5. In the last case "002" offers no second column,
  // so that cell ends up empty instead of "x".
  const Case cases[] = {
      {"linked to the connection picked again",
       linkedTable(QStringLiteral("T"), QStringLiteral("001"), QStringLiteral("1"), QStringLiteral("0"))
           .tag(QStringLiteral("MUNDARIX TABLEFORMAT AMOUNT"), twoPlaces),
       0, QStringLiteral("001"), {"MUNDARIX TABLEFORMAT AMOUNT=" + twoPlaces}, QStringLiteral("1234.50")},
      {"linked to another connection",
       linkedTable(QStringLiteral("T"), QStringLiteral("002"), QStringLiteral("1"), QStringLiteral("0")), 0,
       QStringLiteral("001"), {}, QStringLiteral("1234.5")},
      {"not linked", emptyTable(QStringLiteral("T")), 1, QStringLiteral("002"), {}, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    // Each case opens a fresh deck, so no tags or cells carry over. The database file is made once
    // and then reused.
    openDeck({c.shape});
    select({1});
    auto page = open();
    click(control<QPushButton>(*page, "cmdClear"));
    // Unlike on the object page, a pick after Clear takes back the removal and links the table
    // anew.
    pick(*page, c.picked);
    click(control<QPushButton>(*page, "cmdClose"));
    EXPECT_EQ(tag(1, "MUNDARIX COLUMN TYPE"), QStringLiteral("5"));
    EXPECT_EQ(tag(1, "MUNDARIX COLUMN TAG"), c.number);
    EXPECT_EQ(formatTags(1), c.formats);
    EXPECT_EQ(cell(1, 1, 1), QStringLiteral("North"));
    EXPECT_EQ(cell(1, 1, 2), c.amount);
  }
}

// The page shows the stored formats of the picked connection's columns, matched by name
// without regard to case; OK writes back those of its columns only.
TEST_F(TablePageTest, StoredColumnFormatsAreShownForTheConnectionsColumns) {
  const QString twoPlaces = "1" + sep() + "2" + sep() + "0";
  // "001" has no column called GONE, so the second format is a leftover that OK has to drop.
  openDeck({linkedTable(QStringLiteral("T"), QStringLiteral("001"), QStringLiteral("1"), QStringLiteral("0"))
                .tag(QStringLiteral("MUNDARIX TABLEFORMAT AMOUNT"), twoPlaces)
                .tag(QStringLiteral("MUNDARIX TABLEFORMAT GONE"), QStringLiteral("5") + sep() + "0" + sep() + "0")});
  select({1});
  auto page = open();
  // Entry 0 is empty and each column follows in query order. The stored spelling AMOUNT is matched
  // to Amount and kept in front of its format, while a column without a format is its bare name.
  EXPECT_EQ(page->ColumnFormats(), (std::vector<QString>{QString(), QStringLiteral("Region"),
                                                         "AMOUNT" + sep() + twoPlaces, QStringLiteral("Day")}));
  script().expectDialog<frmTableFormat>([](frmTableFormat& d) {
    showActive(d);
    // The dialog opens on Region, the first column, and shows row 0, general, for a column that
    // stores no format.
    EXPECT_EQ(control<QListWidget>(d, "lbCategory")->currentRow(), 0) << "Region has no format";
    chooseEntry(d.ComboColumn, QStringLiteral("Amount"));
    EXPECT_EQ(control<QListWidget>(d, "lbCategory")->currentRow(), 1);
    EXPECT_EQ(control<QLineEdit>(d, "txtDecimalPlaces")->text(), QStringLiteral("2"));
    // Cancel must leave the page's formats as they were, so the OK that follows writes the stored
    // two places again.
    click(control<QPushButton>(d, "cmdCancel"));
  });
  click(control<QPushButton>(*page, "btnFormat"));
  click(control<QPushButton>(*page, "cmdClose"));
  EXPECT_EQ(tag(1, "MUNDARIX TABLEFORMAT AMOUNT"), twoPlaces);
  EXPECT_FALSE(dataTags(1).join(u' ').contains(QLatin1String("GONE"))) << "a column the connection lacks";
  EXPECT_EQ(cell(1, 1, 2), QStringLiteral("1234.50"));
}

// Several tables of one connection keep their own column formats through OK; a column whose
// format the user changes takes that format in every table.
TEST_F(TablePageTest, EachTableKeepsItsOwnColumnFormatsUnlessTheUserChangesThem) {
  const QString twoPlaces = "1" + sep() + "2" + sep() + "0";
  // Category row 3 is date, with one more field for the choice within it.
  const QString shortDate = "3" + sep() + "2";
  // Category row 5 is percentage, here with no decimal places.
  const QString percent = "5" + sep() + "0" + sep() + "0";
  openDeck({linkedTable(QStringLiteral("A"), QStringLiteral("001"), QStringLiteral("1"), QStringLiteral("0"))
                .tag(QStringLiteral("MUNDARIX TABLEFORMAT AMOUNT"), twoPlaces),
            linkedTable(QStringLiteral("B"), QStringLiteral("001"), QStringLiteral("1"), QStringLiteral("0"))
                .tag(QStringLiteral("MUNDARIX TABLEFORMAT DAY"), shortDate)});
  select({1, 2});
  {
    auto page = open();
    // Both tables share "001", so the page can select it although their column formats differ.
    EXPECT_EQ(control<QListWidget>(*page, "lstConnectionList")->currentRow(), 0);
    // OK without a change must not merge the formats: neither table may pick up the other's tag.
    pressEnter(*page);
  }
  EXPECT_EQ(formatTags(1), QStringList{"MUNDARIX TABLEFORMAT AMOUNT=" + twoPlaces});
  EXPECT_EQ(formatTags(2), QStringList{"MUNDARIX TABLEFORMAT DAY=" + shortDate});
  EXPECT_EQ(cell(1, 1, 2), QStringLiteral("1234.50"));
  // Table A shows 1234.50 from the same record, so each table was filled with its own formats.
  EXPECT_EQ(cell(2, 1, 2), QStringLiteral("1234.5")) << "filled with its own formats";

  auto page = open();
  script().expectDialog<frmTableFormat>([](frmTableFormat& d) {
    showActive(d);
    // Day is visited but not changed. Merely looking at a column must not count as a change, or
    // its format would be written to both tables.
    chooseEntry(d.ComboColumn, QStringLiteral("Day"));
    chooseEntry(d.ComboColumn, QStringLiteral("Amount"));
    control<QListWidget>(d, "lbCategory")->setCurrentRow(5);
    typeInto(control<QLineEdit>(d, "txtDecimalPlaces"), QStringLiteral("0"));
    click(control<QPushButton>(d, "cmdClose"));
  });
  click(control<QPushButton>(*page, "btnFormat"));
  click(control<QPushButton>(*page, "cmdClose"));
  // Table A takes the new Amount format and still has none for Day.
  EXPECT_EQ(formatTags(1), QStringList{"MUNDARIX TABLEFORMAT AMOUNT=" + percent});
  // Table B gains the Amount format and keeps its own date format, since Day was not changed.
  EXPECT_EQ(formatTags(2), (QStringList{"MUNDARIX TABLEFORMAT AMOUNT=" + percent, "MUNDARIX TABLEFORMAT DAY=" + shortDate}));
}

TEST_F(TablePageTest, ManualUpdateDesignTagsWithoutFilling) {
  openDeck({emptyTable(QStringLiteral("T"))});
  select({1});
  // Set before the page opens. OK then writes the link but leaves the filling to a later update.
  setSetting(QStringLiteral("ManualUpdateDesign"), "1");
  auto page = open();
  pick(*page, 0);
  click(control<QPushButton>(*page, "cmdClose"));
  EXPECT_EQ(tag(1, "MUNDARIX COLUMN TAG"), QStringLiteral("001"));
  // The "x" from the start is still there, though the tag above shows that the link was stored.
  EXPECT_EQ(cell(1, 1, 1), QStringLiteral("x"));
}

TEST_F(TablePageTest, AConnectionThatScrollsOnTheSlideCannotGrowRows) {
  const QString sep = QStringLiteral("\n");
  // The 2 at the end of the tag's name ties the scrolling to connection "002", which is row 1 of
  // the list.
  openDeck({emptyTable(QStringLiteral("T"))},
           {{QStringLiteral("MUNDARIX SCROLLSTEP2"), "-1" + sep + "2" + sep + "3000" + sep + "False" + sep + "1"}});
  select({1});
  auto page = open();
  auto* rows = control<QCheckBox>(*page, "chkExpandRows");
  pick(*page, 1);
  EXPECT_FALSE(rows->isEnabled());
  // Going back to "001", which does not scroll here, must enable the box again. The state follows
  // the current pick and does not stick.
  pick(*page, 0);
  EXPECT_TRUE(rows->isEnabled());
}

TEST_F(TablePageTest, CancelAndEscWriteNothing) {
  for (bool escape : {false, true}) {
    openDeck({emptyTable(QStringLiteral("T"))});
    select({1});
    auto page = open();
    // A pick is pending when the page is left, so there is something that Cancel or Esc could
    // wrongly write.
    pick(*page, 0);
    if (escape)
      pressEscape(*page);
    else
      click(control<QPushButton>(*page, "cmdCancel"));
    EXPECT_EQ(dataTags(1), QStringList());
    EXPECT_EQ(cell(1, 1, 1), QStringLiteral("x"));
  }
}

}  // namespace
