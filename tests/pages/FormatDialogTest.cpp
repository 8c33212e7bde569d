// The two value-format dialogs: the fields each category shows, the sample each category and
// its fields give under a pinned locale, the default currency by language, the decimals box
// that holds no number, and the column format dialog's list of column entries.
#include "pages/PageFixture.h"

#include "common/InterfaceLanguage.h"
#include "common/TagSeparator.h"
#include "filling/ValueFormat.h"
#include "pages/FormatFields.h"
#include "pages/frmFormat.h"
#include "pages/frmTableFormat.h"
#include "platform/ui/ListFill.h"
#include "platform/ui/UpDownBuddy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using namespace korrin;
using namespace korrin::test;
using korrin::pages::frmFormat;
using korrin::pages::frmTableFormat;

namespace {

// It adds nothing to the page fixture. It gives these tests their suite name and is the base of
// the column dialog's tests further down.
class FormatDialogTest : public PageFixture {};

// Clicks an entry of a list box as the mouse does.
void clickEntry(QListWidget* list, int row) {
  ASSERT_NE(list, nullptr);
  // A list that the current category hides cannot be clicked by a user, so this stops a test from
  // setting a row there. A failed ASSERT leaves only this helper; the calling test runs on with
  // the row unchanged.
  ASSERT_TRUE(list->isVisibleTo(list->window())) << list->objectName().toStdString() << " is hidden";
  focusInto(list);
  list->setCurrentRow(row);
  // Lets events still queued by the row change run, so that the fields and the sample are up to
  // date when the caller reads them.
  QCoreApplication::processEvents();
}

// Visibility is asked relative to the dialog, so a field counts as shown when neither it nor a
// parent inside the dialog is hidden. A name the dialog does not have is left out without an
// error, so it turns up as a difference in the comparison.
QStringList shownFields(QWidget& dialog) {
  QStringList shown;
  for (const char* name : {"lblType", "lbTypeDate", "lbTypeTime", "lblDecimalPlaces", "txtDecimalPlaces",
                           "udDecimalPlaces", "chkUse1000Separator", "lblCurrencySymbol", "txtCurrencySymbol",
                           "frmCurrencyPosition", "txtCustom"}) {
    QWidget* w = dialog.findChild<QWidget*>(QLatin1String(name));
    if (w && w->isVisibleTo(&dialog)) shown << QLatin1String(name);
  }
  return shown;
}

// Shown in place of the sample while the decimals box holds nothing usable. The tests refuse 341,
// the first count above the range.
const QString kDecimalsRange = QStringLiteral("Decimal places: 0 – 340");

const QStringList kNumberFields = {"lblDecimalPlaces", "txtDecimalPlaces", "udDecimalPlaces", "chkUse1000Separator"};

TEST_F(FormatDialogTest, EachCategoryShowsOnlyItsFieldsInBothDialogs) {
  const QStringList currency = kNumberFields + QStringList{"lblCurrencySymbol", "txtCurrencySymbol", "frmCurrencyPosition"};
  // The index is the row in the category list: 0 General, 1 Number, 2 Currency, 3 Date, 4 Time, 5
  // Percent, 6 Custom. The same numbers open the stored specs in the tests below.
  const std::vector<QStringList> expected = {
      {}, kNumberFields, currency, {"lblType", "lbTypeDate"}, {"lblType", "lbTypeTime"}, kNumberFields,
      {"lblType", "txtCustom"}};
  frmFormat value;
  frmTableFormat table;
  for (QDialog* dialog : {static_cast<QDialog*>(&value), static_cast<QDialog*>(&table)}) {
    showActive(*dialog);
    auto* categories = control<QListWidget>(*dialog, "lbCategory");
    ASSERT_EQ(categories->count(), 7);
    for (int c = 0; c < 7; ++c) {
      clickEntry(categories, c);
      QStringList want = expected[static_cast<std::size_t>(c)];
      QStringList got = shownFields(*dialog);
      // Both lists are sorted because shownFields answers in its own order of names. Only the set
      // of visible fields matters here, not where they stand.
      want.sort();
      got.sort();
      EXPECT_EQ(got, want) << dialog->objectName().toStdString() << " category " << c;
      EXPECT_TRUE(control<QGroupBox>(*dialog, "frmSample")->isVisibleTo(dialog));
    }
  }
}

// One row fills one fresh dialog. The symbol and its side are used for category 2 only, the type
// for 3 and 4, and the pattern for 6; in other rows these members are just placeholders.
struct SampleCase {
  int category;
  QString decimals;     // typed into the decimals box ("" leaves it)
  bool thousands;
  QString symbol;       // typed into the symbol box, then left
  bool end;             // the symbol after the number
  int type;             // date or time type
  QString custom;       // typed into the pattern box, then left
  QString value;
  QString sample;
};

TEST_F(FormatDialogTest, TheSampleShowsTheValueUnderWhatTheFieldsSay) {
  // Two roundings meet here. The typed count 2.5 goes to the even 2, so 3.14159 shows as 3.14,
  // while values round halves up: 99.25 with one place becomes 99.3. Percent multiplies by 100
  // first, so 0.256 gives 25.6%.
  const std::vector<SampleCase> cases = {
      {0, "", false, "", false, 0, "", "1234.5", "1234.5"},
      {1, "2", true, "", false, 0, "", "1234.5", "1,234.50"},
      {1, "0", false, "", false, 0, "", "1234.4", "1234"},
      {1, "2.5", false, "", false, 0, "", "3.14159", "3.14"},  // halves to even: 2 places
      {2, "2", true, "EUR", false, 0, "", "1234.5", "EUR1,234.50"},
      {2, "1", false, "kr", true, 0, "", "99.25", "99.3kr"},
      {3, "", false, "", false, 2, "", "2025-01-31", "1/31/2025"},
      {3, "", false, "", false, 1, "", "2025-01-31", "Friday, January 31, 2025"},
      {4, "", false, "", false, 0, "", "14:05:09", "2:05:09 PM"},
      {4, "", false, "", false, 1, "", "14:05:09", "14:05"},
      {5, "1", false, "", false, 0, "", "0.256", "25.6%"},
      {6, "", false, "", false, 0, "0.0", "3.14159", "3.1"},
  };
  for (const SampleCase& c : cases) {
    SCOPED_TRACE(c.value.toStdString() + " category " + std::to_string(c.category));
    frmFormat dialog;
    dialog.sValue(c.value);
    dialog.sFormat(QString());
    showActive(dialog);
    // The category comes first because its fields stay hidden until it is chosen. The empty spec
    // has opened the dialog on General with the thousands box unticked, so a single click further
    // down ticks it.
    clickEntry(control<QListWidget>(dialog, "lbCategory"), c.category);
    if (!c.decimals.isEmpty()) typeInto(control<QLineEdit>(dialog, "txtDecimalPlaces"), c.decimals);
    auto* thousands = control<QCheckBox>(dialog, "chkUse1000Separator");
    if (c.thousands) click(thousands);
    if (c.category == 2) {
      typeInto(control<QLineEdit>(dialog, "txtCurrencySymbol"), c.symbol);
      // The symbol box is left before the sample is read, as is the pattern box below. The
      // decimals box needs no such step in these tests.
      tabOut(control<QLineEdit>(dialog, "txtCurrencySymbol"));
      click(control<QRadioButton>(dialog, c.end ? "optEnd" : "optBegin"));
    }
    if (c.category == 3) clickEntry(control<QListWidget>(dialog, "lbTypeDate"), c.type);
    if (c.category == 4) clickEntry(control<QListWidget>(dialog, "lbTypeTime"), c.type);
    if (c.category == 6) {
      typeInto(control<QLineEdit>(dialog, "txtCustom"), c.custom);
      tabOut(control<QLineEdit>(dialog, "txtCustom"));
    }
    EXPECT_EQ(control<QLabel>(dialog, "lblSample")->text(), c.sample);
    click(control<QPushButton>(dialog, "cmdClose"));
    EXPECT_FALSE(dialog.MyCancelled);
    EXPECT_FALSE(isOpen(dialog));
    // The spec the dialog hands back shows the same sample, and loads back into the same fields.
    EXPECT_EQ(modGlobalFunctions::FormatValue(c.value, dialog.sFormat()), c.sample);
    // This second dialog is never shown, so the two setters alone have to fill the fields and the
    // sample. Getting the same spec out again shows that loading and storing do not drift.
    frmFormat again;
    again.sValue(c.value);
    again.sFormat(dialog.sFormat());
    EXPECT_EQ(again.sFormat(), dialog.sFormat());
    EXPECT_EQ(control<QLabel>(again, "lblSample")->text(), c.sample);
  }
}

TEST_F(FormatDialogTest, AnEmptySpecShowsGeneralWithTheLanguagesCurrency) {
  struct Case {
    const char* language;
    QString symbol;
    bool end;
  };
  // DE and NL put the euro sign before the number, EN and ES put the dollar sign after it. The
  // language is set before the dialogs of each pass are made.
  for (const Case& c : {Case{"DE", QStringLiteral("€"), false}, Case{"NL", QStringLiteral("€"), false},
                        Case{"EN", QStringLiteral("$"), true}, Case{"ES", QStringLiteral("$"), true}}) {
    modDeclares::SetLanguage(QString::fromLatin1(c.language));
    frmFormat dialog;
    dialog.sValue(QStringLiteral("42.5"));
    dialog.sFormat(QString());
    EXPECT_EQ(control<QListWidget>(dialog, "lbCategory")->currentRow(), 0) << c.language;
    EXPECT_EQ(control<QLineEdit>(dialog, "txtDecimalPlaces")->text(), QStringLiteral("0")) << c.language;
    EXPECT_FALSE(control<QCheckBox>(dialog, "chkUse1000Separator")->isChecked());
    EXPECT_EQ(control<QLineEdit>(dialog, "txtCurrencySymbol")->text(), c.symbol) << c.language;
    EXPECT_EQ(control<QRadioButton>(dialog, "optEnd")->isChecked(), c.end) << c.language;
    EXPECT_EQ(control<QLabel>(dialog, "lblSample")->text(), QStringLiteral("42.5"));

    // The column dialog gives a column without a format the same currency.
    frmTableFormat table;
    ui::fillList(*table.ComboColumn, {QStringLiteral("Amount")});
    table.ComboColumn->setCurrentIndex(0);
    // Slot 0 of the list is an empty filler, so the entry of a column stands at its position
    // counted from 1. An entry that is just the column's name means that no format is stored for
    // it.
    table.Formats({QString(), QStringLiteral("Amount")});
    EXPECT_EQ(control<QLineEdit>(table, "txtCurrencySymbol")->text(), c.symbol) << c.language;
    EXPECT_EQ(control<QRadioButton>(table, "optEnd")->isChecked(), c.end) << c.language;
  }
}

TEST_F(FormatDialogTest, DecimalsThatHoldNoNumberKeepTheDialogOpenWhereTheCategoryUsesThem) {
  frmFormat dialog;
  dialog.sValue(QStringLiteral("1234.5"));
  // A number spec is the category, the decimals and the thousands flag, joined by the tag
  // separator. Here 1, 2 and 0 mean Number with two places and no thousands separator, so 1234.5
  // shows as 1234.50.
  dialog.sFormat(QStringLiteral("1") + modGlobalFunctions::GetTagSeparator() + QStringLiteral("2") +
                 modGlobalFunctions::GetTagSeparator() + QStringLiteral("0"));
  showActive(dialog);
  auto* sample = control<QLabel>(dialog, "lblSample");
  EXPECT_EQ(sample->text(), QStringLiteral("1234.50"));
  auto* decimals = control<QLineEdit>(dialog, "txtDecimalPlaces");
  // While the box holds no count a format can show, the sample says what it takes.
  for (const QString& typed : {QStringLiteral("abc"), QString(), QStringLiteral("-3"), QStringLiteral("341")}) {
    typeInto(decimals, typed);
    EXPECT_EQ(sample->text(), kDecimalsRange) << typed.toStdString();
    pressEnter(dialog);
    EXPECT_TRUE(isOpen(dialog)) << typed.toStdString() << ": OK would lose the decimals";
    // MyCancelled stays true until an OK is accepted, so a caller that checks it after a refused
    // OK still sees no result. The focus goes back to the box that has to be corrected.
    EXPECT_TRUE(dialog.MyCancelled);
    EXPECT_TRUE(decimals->hasFocus());
  }
  // Under a category without decimals the box does not matter.
  clickEntry(control<QListWidget>(dialog, "lbCategory"), 0);
  click(control<QPushButton>(dialog, "cmdClose"));
  EXPECT_FALSE(isOpen(dialog));
  EXPECT_FALSE(dialog.MyCancelled);
  EXPECT_EQ(dialog.sFormat(), QStringLiteral("0"));
}

// A spec stored with more places than the arrows reach opens with its own sample, and OK keeps
// it; a count typed beyond what a format can show is refused with a word where the sample was.
TEST_F(FormatDialogTest, DecimalsBeyondTheArrowsAreTakenAsFarAsAFormatShowsThem) {
  const QString sep = modGlobalFunctions::GetTagSeparator();
  // Number with 12 places and no thousands separator. The arrows stop at 10, so loading must not
  // cut the stored count to their range; 1234.5 then shows eleven zeros after the 5.
  const QString twelve = "1" + sep + "12" + sep + "0";
  frmFormat dialog;
  dialog.sValue(QStringLiteral("1234.5"));
  dialog.sFormat(twelve);
  showActive(dialog);
  auto* sample = control<QLabel>(dialog, "lblSample");
  EXPECT_EQ(control<QLineEdit>(dialog, "txtDecimalPlaces")->text(), QStringLiteral("12"));
  EXPECT_EQ(sample->text(), QStringLiteral("1234.500000000000"));
  typeInto(control<QLineEdit>(dialog, "txtDecimalPlaces"), QStringLiteral("341"));
  EXPECT_EQ(sample->text(), kDecimalsRange);
  pressEnter(dialog);
  EXPECT_TRUE(isOpen(dialog));
  typeInto(control<QLineEdit>(dialog, "txtDecimalPlaces"), QStringLiteral("12"));
  pressEnter(dialog);
  EXPECT_FALSE(isOpen(dialog));
  EXPECT_FALSE(dialog.MyCancelled);
  EXPECT_EQ(dialog.sFormat(), twelve);

  frmTableFormat table;
  ui::fillList(*table.ComboColumn, {QStringLiteral("Amount"), QStringLiteral("Day")});
  table.ComboColumn->setCurrentIndex(0);
  // A column's entry is its name, the separator and then the same spec as in the value dialog. The
  // column dialog brings its own sample number, 13427.6812892, which twelve places fill up with
  // five zeros.
  table.Formats({QString(), "Amount" + sep + twelve, QStringLiteral("Day")});
  showActive(table);
  EXPECT_EQ(control<QLabel>(table, "lblSample")->text(), QStringLiteral("13427.681289200000"));
  // Going to Day and back makes the dialog store the entry of Amount and load it again. The 12 has
  // to survive that trip too, not just the first loading.
  chooseEntry(table.ComboColumn, QStringLiteral("Day"));
  chooseEntry(table.ComboColumn, QStringLiteral("Amount"));
  EXPECT_EQ(control<QLineEdit>(table, "txtDecimalPlaces")->text(), QStringLiteral("12"));
  typeInto(control<QLineEdit>(table, "txtDecimalPlaces"), QStringLiteral("x"));
  EXPECT_EQ(control<QLabel>(table, "lblSample")->text(), kDecimalsRange);
  typeInto(control<QLineEdit>(table, "txtDecimalPlaces"), QStringLiteral("12"));
  pressEnter(table);
  EXPECT_FALSE(table.MyCancelled);
  EXPECT_EQ(table.Formats()[1], "Amount" + sep + twelve);
}

TEST_F(FormatDialogTest, TheArrowsStepTheDecimalsWithinZeroToTen) {
  frmFormat dialog;
  dialog.sValue(QStringLiteral("2.5"));
  dialog.sFormat(QStringLiteral("1") + modGlobalFunctions::GetTagSeparator() + QStringLiteral("9") +
                 modGlobalFunctions::GetTagSeparator() + QStringLiteral("0"));
  showActive(dialog);
  auto* arrows = control<ui::UpDownBuddy>(dialog, "udDecimalPlaces");
  // From 9 the first step reaches 10 and the second must change nothing. The twelve steps down are
  // two more than the way to 0, so the lower end is tested in the same manner.
  arrows->stepUp();
  arrows->stepUp();
  EXPECT_EQ(control<QLineEdit>(dialog, "txtDecimalPlaces")->text(), QStringLiteral("10"));
  EXPECT_EQ(control<QLabel>(dialog, "lblSample")->text(), QStringLiteral("2.5000000000"));
  for (int i = 0; i < 12; ++i) arrows->stepDown();
  EXPECT_EQ(control<QLineEdit>(dialog, "txtDecimalPlaces")->text(), QStringLiteral("0"));
  // With no decimals left 2.5 becomes 3. Rounding halves to even would give 2.
  EXPECT_EQ(control<QLabel>(dialog, "lblSample")->text(), QStringLiteral("3")) << "formatting rounds halves up";
}

TEST_F(FormatDialogTest, CancelEscAndTheCloseBoxHandBackNothing) {
  for (int way = 0; way < 3; ++way) {
    frmFormat dialog;
    dialog.sValue(QStringLiteral("5"));
    dialog.sFormat(QString());
    showActive(dialog);
    // Percent is chosen first, so there is a change to throw away. The caller learns of it through
    // MyCancelled, which must still be true after each of the three ways out.
    clickEntry(control<QListWidget>(dialog, "lbCategory"), 5);
    if (way == 0) click(control<QPushButton>(dialog, "cmdCancel"));
    if (way == 1) pressEscape(dialog);
    if (way == 2) closeWithCloseBox(dialog);
    EXPECT_FALSE(isOpen(dialog)) << way;
    EXPECT_TRUE(dialog.MyCancelled) << way;
  }
}

// ---- the column format dialog ---------------------------------------------------------

class TableFormatTest : public FormatDialogTest {
 protected:
  // Opened as the table page opens it, on three columns.
  void open(frmTableFormat& dialog, const std::vector<QString>& formats) {
    // The columns are filled in and the first one is made current before the formats arrive, so
    // the dialog opens on Region, whose entry is in slot 1.
    ui::fillList(*dialog.ComboColumn, {QStringLiteral("Region"), QStringLiteral("Amount"), QStringLiteral("Day")});
    dialog.ComboColumn->setCurrentIndex(0);
    dialog.Formats(formats);
    showActive(dialog);
  }
  static QString sep() { return modGlobalFunctions::GetTagSeparator(); }
};

TEST_F(TableFormatTest, EachCategoryShowsItsFixedSample) {
  frmTableFormat dialog;
  // No value is handed in here. Each category brings its own sample, so the number shown changes
  // with the category even before a field is touched.
  open(dialog, {QString(), QStringLiteral("Region"), QStringLiteral("Amount"), QStringLiteral("Day")});
  auto* categories = control<QListWidget>(dialog, "lbCategory");
  auto* sample = control<QLabel>(dialog, "lblSample");
  EXPECT_EQ(sample->text(), QStringLiteral("3724.35789"));
  clickEntry(categories, 1);
  typeInto(control<QLineEdit>(dialog, "txtDecimalPlaces"), QStringLiteral("2"));
  click(control<QCheckBox>(dialog, "chkUse1000Separator"));
  EXPECT_EQ(sample->text(), QStringLiteral("13,427.68"));
  clickEntry(categories, 3);
  clickEntry(control<QListWidget>(dialog, "lbTypeDate"), 2);
  EXPECT_EQ(sample->text(), QStringLiteral("6/2/2025"));
  clickEntry(categories, 4);
  clickEntry(control<QListWidget>(dialog, "lbTypeTime"), 0);
  EXPECT_EQ(sample->text(), QStringLiteral("2:05:09 PM"));
  clickEntry(categories, 5);
  // Only the decimals are typed anew. The thousands box is one field shared by Number, Currency
  // and Percent, so the tick made under Number also puts the comma into 7,325.4%.
  typeInto(control<QLineEdit>(dialog, "txtDecimalPlaces"), QStringLiteral("1"));
  EXPECT_EQ(sample->text(), QStringLiteral("7,325.4%")) << "the separator ticked under Number stays ticked";
  clickEntry(categories, 6);
  // Three zeros ask for at least three digits, so the sample of this category comes out as 008.
  typeInto(control<QLineEdit>(dialog, "txtCustom"), QStringLiteral("000"));
  tabOut(control<QLineEdit>(dialog, "txtCustom"));
  EXPECT_EQ(sample->text(), QStringLiteral("008"));
}

TEST_F(TableFormatTest, SwitchingColumnsKeepsEachColumnsFormatAndOkHandsBackTheList) {
  frmTableFormat dialog;
  // Region and Day have no format yet; Amount holds category 5 with one decimal and no thousands
  // separator. The test changes Amount and Day and leaves Region as it was.
  open(dialog, {QString(), QStringLiteral("Region"), QStringLiteral("Amount") + sep() + QStringLiteral("5") + sep() +
                                                         QStringLiteral("1") + sep() + QStringLiteral("0"),
                QStringLiteral("Day")});
  auto* categories = control<QListWidget>(dialog, "lbCategory");
  EXPECT_EQ(categories->currentRow(), 0);
  chooseEntry(dialog.ComboColumn, QStringLiteral("Amount"));
  EXPECT_EQ(categories->currentRow(), 5);
  EXPECT_EQ(control<QLineEdit>(dialog, "txtDecimalPlaces")->text(), QStringLiteral("1"));
  clickEntry(categories, 1);
  typeInto(control<QLineEdit>(dialog, "txtDecimalPlaces"), QStringLiteral("3"));
  // Leaving a column stores its fields in its entry without an OK. That is why Amount shows Number
  // with 3 places again when the test comes back to it.
  chooseEntry(dialog.ComboColumn, QStringLiteral("Day"));
  clickEntry(categories, 3);
  clickEntry(control<QListWidget>(dialog, "lbTypeDate"), 1);
  chooseEntry(dialog.ComboColumn, QStringLiteral("Amount"));
  EXPECT_EQ(categories->currentRow(), 1);
  EXPECT_EQ(control<QLineEdit>(dialog, "txtDecimalPlaces")->text(), QStringLiteral("3"));
  pressEnter(dialog);
  EXPECT_FALSE(isOpen(dialog));
  EXPECT_FALSE(dialog.MyCancelled);
  const std::vector<QString> formats = dialog.Formats();
  ASSERT_EQ(formats.size(), 4u);
  // Region was shown but not edited, and still comes back with the category 0 added to its name.
  EXPECT_EQ(formats[1], QStringLiteral("Region") + sep() + QStringLiteral("0"));
  EXPECT_EQ(formats[2], QStringLiteral("Amount") + sep() + QStringLiteral("1") + sep() + QStringLiteral("3") + sep() + QStringLiteral("0"));
  // A date spec is only the category and the row of the date type, here 3 and 1, with no decimals
  // or thousands flag.
  EXPECT_EQ(formats[3], QStringLiteral("Day") + sep() + QStringLiteral("3") + sep() + QStringLiteral("1"));
}

TEST_F(TableFormatTest, GeneralIsStoredAsTheNameAndZero) {
  frmTableFormat dialog;
  open(dialog, {QString(), QStringLiteral("Region"), QStringLiteral("Amount"), QStringLiteral("Day")});
  // Region gets its entry by being left and Amount by OK while it is current, so both ways of
  // storing are covered.
  chooseEntry(dialog.ComboColumn, QStringLiteral("Amount"));
  click(control<QPushButton>(dialog, "cmdClose"));
  EXPECT_EQ(dialog.Formats()[1], QStringLiteral("Region") + sep() + QStringLiteral("0"));
  EXPECT_EQ(dialog.Formats()[2], QStringLiteral("Amount") + sep() + QStringLiteral("0"));
}

TEST_F(TableFormatTest, DecimalsThatHoldNoNumberKeepTheColumnAndTheDialog) {
  frmTableFormat dialog;
  open(dialog, {QString(), QStringLiteral("Region"), QStringLiteral("Amount"), QStringLiteral("Day")});
  clickEntry(control<QListWidget>(dialog, "lbCategory"), 1);
  typeInto(control<QLineEdit>(dialog, "txtDecimalPlaces"), QStringLiteral("x"));
  // Changing the column has to store Region first, which "x" makes impossible. The combo box
  // therefore goes back to Region and the typed text stays for the user to correct; OK is refused
  // for the same reason.
  chooseEntry(dialog.ComboColumn, QStringLiteral("Amount"));
  EXPECT_EQ(dialog.ComboColumn->currentText(), QStringLiteral("Region")) << "the edits of Region would be lost";
  EXPECT_EQ(control<QLineEdit>(dialog, "txtDecimalPlaces")->text(), QStringLiteral("x"));
  click(control<QPushButton>(dialog, "cmdClose"));
  EXPECT_TRUE(isOpen(dialog));
  EXPECT_TRUE(dialog.MyCancelled);
  typeInto(control<QLineEdit>(dialog, "txtDecimalPlaces"), QStringLiteral("4"));
  click(control<QPushButton>(dialog, "cmdClose"));
  EXPECT_FALSE(dialog.MyCancelled);
  EXPECT_EQ(dialog.Formats()[1], QStringLiteral("Region") + sep() + QStringLiteral("1") + sep() + QStringLiteral("4") + sep() + QStringLiteral("0"));
}

TEST_F(TableFormatTest, CancelDiscardsEvenSwitchedColumnsAndAnEmptyListComesBackUnchanged) {
  frmTableFormat dialog;
  open(dialog, {QString(), QStringLiteral("Region"), QStringLiteral("Amount"), QStringLiteral("Day")});
  clickEntry(control<QListWidget>(dialog, "lbCategory"), 2);
  // The switch would store Currency for Region, yet Esc must still report the whole dialog as
  // cancelled. A caller has to look at MyCancelled before it takes the list.
  chooseEntry(dialog.ComboColumn, QStringLiteral("Day"));
  pressEscape(dialog);
  EXPECT_TRUE(dialog.MyCancelled);

  frmTableFormat empty;
  // A list with nothing but the filler in slot 0 has no column to store a format for. OK must
  // still close as accepted and must not add an entry.
  empty.Formats({QString()});
  showActive(empty);
  click(control<QPushButton>(empty, "cmdClose"));
  EXPECT_FALSE(empty.MyCancelled);
  EXPECT_EQ(empty.Formats(), std::vector<QString>{QString()});
}

}  // namespace
