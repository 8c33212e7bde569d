// The text field page driven by hand on a real SQLite connection: the defaults of one shape,
// choosing connection, column and row (typed, stepped, invalid), the preview, the value format
// dialog, OK that tags and fills, Clear, Cancel, and selections of several shapes.
#include "pages/PageFixture.h"

#include "common/TagSeparator.h"
#include "pages/frmFormat.h"
#include "pages/frmTextFieldPropertyPage.h"
#include "platform/ui/UpDownBuddy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace korrin;
using namespace korrin::test;
using korrin::pages::frmFormat;
using korrin::pages::frmTextFieldPropertyPage;

namespace {

class TextPageTest : public PageFixture {
 protected:
  // Slide 1 holds the given shapes; the model has the connections "Figures" (001) and
  // "Others" (002, the same table under other column names but Region).
  void openDeck(std::vector<ShapeSpec> shapes) {
    PresentationBuilder b = dataDeck();
    SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
    for (auto& shape : shapes) s.add(std::move(shape));
    openModel(b);
    const QString db = figures();
    addConnection(QStringLiteral("001"), db, QStringLiteral("SELECT Region, Amount, Day FROM t"));
    addConnection(QStringLiteral("002"), db, QStringLiteral("SELECT Region, Amount AS Total FROM t"),
                  QStringLiteral("Others"));
  }
  std::unique_ptr<frmTextFieldPropertyPage> open() {
    return openPage<frmTextFieldPropertyPage>("frmTextFieldPropertyPage");
  }
  static QString preview(QWidget& page) { return control<QLineEdit>(page, "txtPreview")->text(); }
  static QPushButton* ok(QWidget& page) { return control<QPushButton>(page, "cmdClose"); }
  static ShapeSpec plain(const QString& name, const QString& text = QStringLiteral("mine")) {
    return ShapeSpec::textBox(name, text);
  }
};

TEST_F(TextPageTest, OneUnlinkedShapeStartsAtTheFirstValueAndOkFillsIt) {
  openDeck({plain(QStringLiteral("A"))});
  select({1});
  auto page = open();
  auto* connections = control<QComboBox>(*page, "cmbActiveConnection");
  EXPECT_EQ(entries(connections), (QStringList{"Figures", "Others"}));
  EXPECT_EQ(connections->currentText(), QStringLiteral("Figures"));
  EXPECT_EQ(entries(control<QComboBox>(*page, "cmbColumns")), (QStringList{"Region", "Amount", "Day"}));
  EXPECT_EQ(control<QComboBox>(*page, "cmbColumns")->currentText(), QStringLiteral("Region"));
  EXPECT_EQ(control<QLineEdit>(*page, "txtRowIndex")->text(), QStringLiteral("1"));
  EXPECT_EQ(preview(*page), QStringLiteral("North"));
  EXPECT_TRUE(ok(*page)->isEnabled());
  chooseEntry(control<QComboBox>(*page, "cmbColumns"), QStringLiteral("Amount"));
  EXPECT_EQ(preview(*page), QStringLiteral("1234.5"));
  pressEnter(*page);
  EXPECT_FALSE(isOpen(*page));
  EXPECT_EQ(dataTags(1), (QStringList{"MUNDARIX COLUMN TYPE=2", "MUNDARIX COLUMN TAG=001",
                                      "MUNDARIX COLUMN COLUMNNAME=Amount", "MUNDARIX COLUMN ROW=1"}));
  EXPECT_EQ(textOf(shape(1)), QStringLiteral("1234.5"));
}

// Tab walks the page as it is read: its own controls from the top, then the bottom row from
// left to right, and round to the top again.
TEST_F(TextPageTest, TabRunsDownThePageThenLeftToRightAlongTheBottomRow) {
  openDeck({plain(QStringLiteral("A"))});
  select({1});
  auto page = open();
  QStringList order;
  QWidget* start = control<QComboBox>(*page, "cmbActiveConnection");
  ASSERT_TRUE(start);
  QWidget* w = start;
  do {
    if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(page.get()) && !w->objectName().isEmpty())
      order << w->objectName();
    w = w->nextInFocusChain();
  } while (w != start && order.size() < 50);
  const QStringList bottom{"chkNoPreview", "cmdClear", "cmdClose", "cmdCancel"};
  ASSERT_GE(order.size(), bottom.size() + 2) << order.join(u' ').toStdString();
  EXPECT_EQ(order.mid(order.size() - bottom.size()), bottom) << order.join(u' ').toStdString();
  EXPECT_EQ(order.indexOf(QStringLiteral("cmdFormat")), order.size() - bottom.size() - 1)
      << order.join(u' ').toStdString();
  // Left to right on the screen as well.
  int x = -1;
  for (const QString& name : bottom) {
    const int left = page->findChild<QWidget*>(name)->mapTo(page.get(), QPoint(0, 0)).x();
    EXPECT_GT(left, x) << name.toStdString();
    x = left;
  }
}

TEST_F(TextPageTest, TheRowIsTypedSteppedAndRefusedWhenItIsNoRow) {
  openDeck({plain(QStringLiteral("A"))});
  select({1});
  auto page = open();
  auto* row = control<QLineEdit>(*page, "txtRowIndex");
  typeInto(row, QStringLiteral("2"));
  tabOut(row);
  EXPECT_EQ(preview(*page), QStringLiteral("South")) << "the preview follows when the box is left";
  auto* arrows = control<ui::UpDownBuddy>(*page, "udRow");
  arrows->stepUp();
  EXPECT_EQ(row->text(), QStringLiteral("3"));
  EXPECT_EQ(preview(*page), QString()) << "row 3 holds an empty region";
  arrows->stepDown();
  arrows->stepDown();
  arrows->stepDown();
  EXPECT_EQ(row->text(), QStringLiteral("1")) << "after the first step the arrows stop at 1";
  for (const QString& typed : {QStringLiteral("0"), QStringLiteral("-3"), QStringLiteral("abc"), QString()}) {
    typeInto(row, typed);
    tabOut(row);
    EXPECT_FALSE(ok(*page)->isEnabled()) << typed.toStdString();
    EXPECT_EQ(preview(*page), QString()) << typed.toStdString();
  }
  typeInto(row, QStringLiteral("2"));
  EXPECT_TRUE(ok(*page)->isEnabled());
  click(ok(*page));
  EXPECT_EQ(tag(1, "MUNDARIX COLUMN ROW"), QStringLiteral("2"));
  EXPECT_EQ(textOf(shape(1)), QStringLiteral("South"));
}

TEST_F(TextPageTest, ChangingTheConnectionKeepsAColumnOfTheSameName) {
  openDeck({textField(QStringLiteral("A"), QStringLiteral("001"), QStringLiteral("Region"), 2),
            textField(QStringLiteral("B"), QStringLiteral("001"), QStringLiteral("Amount"), 1)});
  select({2});
  auto page = open();
  auto* columns = control<QComboBox>(*page, "cmbColumns");
  EXPECT_EQ(columns->currentText(), QStringLiteral("Amount"));
  chooseEntry(control<QComboBox>(*page, "cmbActiveConnection"), QStringLiteral("Others"));
  EXPECT_EQ(columns->currentIndex(), -1);
  EXPECT_FALSE(ok(*page)->isEnabled());
  chooseEntry(columns, QStringLiteral("Region"));
  chooseEntry(control<QComboBox>(*page, "cmbActiveConnection"), QStringLiteral("Figures"));
  EXPECT_EQ(columns->currentText(), QStringLiteral("Region"));
  EXPECT_EQ(preview(*page), QStringLiteral("North"));
}

TEST_F(TextPageTest, TheFormatDialogFormatsThePreviewAndTheShape) {
  openDeck({textField(QStringLiteral("A"), QStringLiteral("001"), QStringLiteral("Amount"), 1)});
  select({1});
  auto page = open();
  EXPECT_EQ(preview(*page), QStringLiteral("1234.5"));
  // Cancel changes nothing.
  script().expectDialog<frmFormat>([](frmFormat& d) {
    EXPECT_EQ(d.MyValue, QStringLiteral("1234.5"));
    showActive(d);
    control<QListWidget>(d, "lbCategory")->setCurrentRow(2);
    pressEscape(d);
  });
  click(control<QPushButton>(*page, "cmdFormat"));
  EXPECT_EQ(preview(*page), QStringLiteral("1234.5"));
  script().expectDialog<frmFormat>([](frmFormat& d) {
    showActive(d);
    control<QListWidget>(d, "lbCategory")->setCurrentRow(1);
    typeInto(control<QLineEdit>(d, "txtDecimalPlaces"), QStringLiteral("2"));
    click(control<QCheckBox>(d, "chkUse1000Separator"));
    EXPECT_EQ(control<QLabel>(d, "lblSample")->text(), QStringLiteral("1,234.50"));
    click(control<QPushButton>(d, "cmdClose"));
  });
  click(control<QPushButton>(*page, "cmdFormat"));
  EXPECT_EQ(preview(*page), QStringLiteral("1,234.50"));
  click(ok(*page));
  const QString sep = modGlobalFunctions::GetTagSeparator();
  EXPECT_EQ(tag(1, "MUNDARIX FORMAT"), QStringLiteral("1") + sep + QStringLiteral("2") + sep + QStringLiteral("1"));
  EXPECT_EQ(textOf(shape(1)), QStringLiteral("1,234.50"));
}

TEST_F(TextPageTest, SeveralUnlinkedShapesKeepTheirTextWhenNothingIsChosen) {
  openDeck({plain(QStringLiteral("A"), QStringLiteral("first")), plain(QStringLiteral("B"), QStringLiteral("second"))});
  select({1, 2});
  auto page = open();
  EXPECT_EQ(control<QComboBox>(*page, "cmbActiveConnection")->currentIndex(), -1);
  ASSERT_TRUE(ok(*page)->isEnabled());
  click(ok(*page));
  EXPECT_EQ(textOf(shape(1)), QStringLiteral("first"));
  EXPECT_EQ(textOf(shape(2)), QStringLiteral("second"));
  EXPECT_EQ(dataTags(1), QStringList());
  EXPECT_EQ(dataTags(2), QStringList());
}

TEST_F(TextPageTest, SeveralShapesShowOnlyWhatTheyShareAndKeepWhatDiffers) {
  openDeck({textField(QStringLiteral("A"), QStringLiteral("001"), QStringLiteral("Region"), 2),
            textField(QStringLiteral("B"), QStringLiteral("002"), QStringLiteral("Region"), 2),
            plain(QStringLiteral("C"))});
  select({1, 2});
  {
    auto page = open();
    EXPECT_EQ(control<QComboBox>(*page, "cmbActiveConnection")->currentIndex(), -1);
    EXPECT_EQ(control<QLineEdit>(*page, "txtRowIndex")->text(), QStringLiteral("2"));
    EXPECT_TRUE(ok(*page)->isEnabled());
    auto* row = control<QLineEdit>(*page, "txtRowIndex");
    typeInto(row, QStringLiteral("1"));
    tabOut(row);
    click(ok(*page));
  }
  EXPECT_EQ(tag(1, "MUNDARIX COLUMN TAG"), QStringLiteral("001"));
  EXPECT_EQ(tag(2, "MUNDARIX COLUMN TAG"), QStringLiteral("002"));
  EXPECT_EQ(tag(1, "MUNDARIX COLUMN ROW"), QStringLiteral("1"));
  EXPECT_EQ(tag(2, "MUNDARIX COLUMN ROW"), QStringLiteral("1"));
  EXPECT_EQ(textOf(shape(1)), QStringLiteral("North"));
  EXPECT_EQ(textOf(shape(2)), QStringLiteral("North"));

  // A linked and an unlinked shape share nothing.
  select({1, 3});
  auto page = open();
  EXPECT_EQ(control<QComboBox>(*page, "cmbActiveConnection")->currentIndex(), -1);
  EXPECT_EQ(control<QLineEdit>(*page, "txtRowIndex")->text(), QString());
}

TEST_F(TextPageTest, ClearThenANewChoiceThenOkLeavesNoDataTags) {
  openDeck({textField(QStringLiteral("A"), QStringLiteral("001"), QStringLiteral("Region"), 2),
            textField(QStringLiteral("B"), QStringLiteral("001"), QStringLiteral("Amount"), 1)});
  select({1, 2});
  auto page = open();
  click(control<QPushButton>(*page, "cmdClear"));
  EXPECT_EQ(control<QLineEdit>(*page, "txtRowIndex")->text(), QStringLiteral("0"));
  EXPECT_EQ(control<QComboBox>(*page, "cmbColumns")->count(), 0);
  chooseEntry(control<QComboBox>(*page, "cmbActiveConnection"), QStringLiteral("Others"));
  auto* row = control<QLineEdit>(*page, "txtRowIndex");
  typeInto(row, QStringLiteral("3"));
  tabOut(row);
  click(ok(*page));
  EXPECT_EQ(dataTags(1), QStringList());
  EXPECT_EQ(dataTags(2), QStringList());
}

TEST_F(TextPageTest, ManualUpdateDesignWritesTheTagsButNoValue) {
  openDeck({plain(QStringLiteral("A"))});
  select({1});
  setSetting(QStringLiteral("ManualUpdateDesign"), "1");
  auto page = open();
  click(ok(*page));
  EXPECT_EQ(tag(1, "MUNDARIX COLUMN COLUMNNAME"), QStringLiteral("Region"));
  EXPECT_EQ(textOf(shape(1)), QStringLiteral("mine"));
}

TEST_F(TextPageTest, CancelAndEscWriteNothing) {
  for (bool escape : {false, true}) {
    openDeck({textField(QStringLiteral("A"), QStringLiteral("001"), QStringLiteral("Region"), 2)});
    select({1});
    auto page = open();
    chooseEntry(control<QComboBox>(*page, "cmbColumns"), QStringLiteral("Day"));
    if (escape)
      pressEscape(*page);
    else
      click(control<QPushButton>(*page, "cmdCancel"));
    EXPECT_FALSE(isOpen(*page));
    EXPECT_EQ(tag(1, "MUNDARIX COLUMN COLUMNNAME"), QStringLiteral("Region"));
    EXPECT_EQ(textOf(shape(1)), QStringLiteral("old"));
  }
}

TEST_F(TextPageTest, AGroupAloneIsNotLinked) {
  openDeck({ShapeSpec::group(QStringLiteral("G"), {plain(QStringLiteral("in 1")), plain(QStringLiteral("in 2"))})});
  select({1});
  auto page = open();
  EXPECT_TRUE(page->SelectedShapes().empty());
  EXPECT_EQ(control<QComboBox>(*page, "cmbActiveConnection")->currentText(), QStringLiteral("Figures"));
  EXPECT_FALSE(ok(*page)->isEnabled());
}

}  // namespace
