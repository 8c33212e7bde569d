// The workbook connection dialog driven as a user drives it, against real workbooks: the
// sheet list, the names it hands back, and the message for a workbook it cannot read.
#include "connection_dialogs/DialogControls.h"
#include "connection_dialogs/DialogDriver.h"
#include "connections/frmExcelConnection.h"

#include "common/modOEM.h"
#include "platform/ui/ScriptedUi.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <optional>

using namespace korrin;
using namespace korrin::test;
using korrin::ui::PickKind;

namespace {

struct Controls : FileConnectionControls {
  explicit Controls(QWidget& d)
      : FileConnectionControls(d),
        sheet(control<QComboBox>(d, "cmbSheet")),
        range(control<QLineEdit>(d, "txtRange")) {}
  QComboBox* sheet;
  QLineEdit* range;
};

// What the connection manager reads after the modal run of New, in its order.
struct Answer {
  QString name;
  QString file;
  bool firstRowFieldNames = false;
  QString sheet;
  QString range;
};

std::optional<Answer> readBack(const frmExcelConnection& d) {
  if (d.Cancelled()) return std::nullopt;
  Answer a;
  a.name = d.ConnectionName();
  a.file = d.ExcelFileString();
  a.firstRowFieldNames = d.FirstRowFieldNames();
  a.sheet = d.ExcelSheet();
  a.range = d.ExcelRange();
  return a;
}

class ExcelDialog : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    book = dir + "/figures.xlsx";
    makeWorkbook(book,
                 {{"Sheet1", {{"Region", "Amount"}, {"North", 120.0}}},
                  {"My Sheet", {{"Name"}, {"Ann"}}},
                  {"Totals", {{"Sum"}, {200.0}}}},
                 {{"Prices", "Sheet1!$A$1:$B$2"}});
    otherBook = dir + "/other.xlsx";
    makeWorkbook(otherBook, {{"Alpha", {{"x"}}}, {"Totals", {{"y"}}}, {"Zeta", {{"z"}}}});
  }

  // The connection manager's New.
  void openNew(frmExcelConnection& d) {
    d.ConnectionName(QStringLiteral("New Excel connection"));
    d.ActivePresentationName(presentation);
    showActive(d);
  }

  // The connection manager's Edit, in its order (the stored sheet with its apostrophes removed).
  void openEdit(frmExcelConnection& d, const QString& file, const QString& sheet) {
    d.ActivePresentationName(presentation);
    d.ConnectionName(QStringLiteral("Figures"));
    d.ExcelFileString(file);
    d.ExcelSheet(QString(sheet).remove(u'\''));
    d.ExcelRange(QStringLiteral("A1:B2"));
    d.FirstRowFieldNames(true);
    showActive(d);
  }

  QString book;
  QString otherBook;
};

}  // namespace

TEST_F(ExcelDialog, ANewConnectionStartsWithAnEmptyListAndOkDisabled) {
  frmExcelConnection d;
  openNew(d);
  Controls c(d);
  EXPECT_EQ(d.windowTitle(), "Excel connection");
  EXPECT_EQ(control<QLabel>(d, "lblConnectionName")->text(), "Name:");
  EXPECT_EQ(control<QLabel>(d, "lblFilename")->text(), "File:");
  EXPECT_EQ(control<QLabel>(d, "lblSheet")->text(), "Sheet:");
  EXPECT_EQ(control<QLabel>(d, "lblRange")->text(), "Range:");
  EXPECT_EQ(c.browse->text(), "Browse...");
  EXPECT_EQ(c.header->text(), "The first row contains field names.");
  EXPECT_EQ(c.name->text(), "New Excel connection");
  EXPECT_EQ(c.sheet->count(), 0);
  EXPECT_FALSE(c.header->isChecked());
  EXPECT_FALSE(c.ok->isEnabled());
  EXPECT_TRUE(d.Cancelled());
}

TEST_F(ExcelDialog, BrowsingListsSheetsAndNamedRangesAndOkHandsBackTheirStoredNames) {
  const struct {
    const char* chosen;
    const char* stored;
  } cases[] = {{"Sheet1", "Sheet1$"}, {"My Sheet", "'My Sheet$'"}, {"Prices", "Prices"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.chosen);
    frmExcelConnection d;
    openNew(d);
    Controls c(d);
    script().expectPick(PickKind::OpenFile, book, "Open Microsoft Excel file");
    click(c.browse);
    EXPECT_EQ(c.file->text(), book);
    EXPECT_EQ(entries(c.sheet), (QStringList{"My Sheet", "Prices", "Sheet1", "Totals"}));
    EXPECT_EQ(c.sheet->currentIndex(), -1) << "no sheet is chosen for the user";
    EXPECT_FALSE(c.ok->isEnabled());

    chooseEntry(c.sheet, k.chosen);
    EXPECT_TRUE(c.ok->isEnabled());
    typeInto(c.range, QStringLiteral("A1:B2"));
    click(c.header);
    click(c.ok);
    const auto answer = readBack(d);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->name, "New Excel connection");
    EXPECT_EQ(answer->file, book);
    EXPECT_TRUE(answer->firstRowFieldNames);
    EXPECT_EQ(answer->sheet, k.stored);
    EXPECT_EQ(answer->range, "A1:B2");
  }
}

TEST_F(ExcelDialog, EditingAConnectionSelectsItsSheetInARelativeWorkbook) {
  const struct {
    const char* stored;
    const char* shown;
  } cases[] = {{"Sheet1$", "Sheet1"}, {"'My Sheet$'", "My Sheet"}, {"Prices", "Prices"}, {"Gone$", ""}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.stored);
    frmExcelConnection d;
    openEdit(d, QStringLiteral("figures.xlsx"), QString::fromUtf8(k.stored));
    Controls c(d);
    EXPECT_EQ(c.file->text(), "figures.xlsx") << "the path stays as typed";
    EXPECT_EQ(c.sheet->currentText(), k.shown);
    EXPECT_EQ(c.ok->isEnabled(), *k.shown != '\0');
    EXPECT_EQ(d.ExcelSheet(), *k.shown ? k.stored : "");
    EXPECT_EQ(c.range->text(), "A1:B2");
    EXPECT_TRUE(c.header->isChecked());
  }
}

TEST_F(ExcelDialog, AnOldBinaryWorkbookListsItsSheetsToo) {
  const QString xls = dir + "/typed.xls";
  ASSERT_TRUE(QFile::copy(QStringLiteral(KORRIN_WORKBOOK_FIXTURES "/typed.xls"), xls));
  frmExcelConnection d;
  openEdit(d, xls, QStringLiteral("My Sheet$"));
  Controls c(d);
  EXPECT_EQ(entries(c.sheet), (QStringList{"My Sheet", "Data"}));
  EXPECT_EQ(d.ExcelSheet(), "'My Sheet$'");
}

TEST_F(ExcelDialog, AWorkbookThatCannotBeReadIsReportedAndLeavesTheListOff) {
  makeTextFile(dir + "/notabook.xlsx", {"just text"});
  for (const char* file : {"missing.xlsx", "notabook.xlsx"}) {
    SCOPED_TRACE(file);
    frmExcelConnection d;
    script().expectMessage(ui::vbOK,
                           QStringLiteral("Error while reading sheets from excel file %1. \r\n").arg(file),
                           ui::vbExclamation);
    openEdit(d, QString::fromUtf8(file), QStringLiteral("Sheet1$"));
    Controls c(d);
    EXPECT_EQ(script().messages().at(0).title, gProductLongName);
    EXPECT_EQ(c.sheet->count(), 0);
    EXPECT_FALSE(c.sheet->isEnabled());
    EXPECT_FALSE(c.range->isEnabled());
    EXPECT_FALSE(c.ok->isEnabled());
    EXPECT_TRUE(isOpen(d));
    script().verifyAndClear();
  }
}

TEST_F(ExcelDialog, ASheetListThatFailsToLoadTakesOkAway) {
  // The list is cleared before the load; a failed load must not leave OK enabled for a sheet
  // that is no longer listed (OK would hand back a connection without one).
  makeTextFile(dir + "/notabook.xlsx", {"just text"});
  const struct {
    const char* how;
    const char* file;
  } cases[] = {{"typed", "missing.xlsx"}, {"typed", "notabook.xlsx"}, {"browsed", "notabook.xlsx"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.how) + " " + k.file);
    frmExcelConnection d;
    openEdit(d, QStringLiteral("figures.xlsx"), QStringLiteral("Totals$"));
    Controls c(d);
    ASSERT_TRUE(c.ok->isEnabled());
    const QString file = QString::fromUtf8(k.file);
    const bool browsed = *k.how == 'b';
    if (browsed) script().expectPick(PickKind::OpenFile, dir + "/" + file);
    script().expectMessage(ui::vbOK,
                           QStringLiteral("Error while reading sheets from excel file %1. \r\n")
                               .arg(browsed ? dir + "/" + file : file),
                           ui::vbExclamation);
    if (browsed) {
      click(c.browse);
    } else {
      typeInto(c.file, file);
      tabOut(c.file);
    }
    script().verifyAndClear();
    EXPECT_EQ(c.sheet->count(), 0);
    EXPECT_FALSE(c.ok->isEnabled());
    focusInto(c.name);
    pressEnter(d);
    EXPECT_TRUE(isOpen(d)) << "Enter does not take a connection without a sheet";
    EXPECT_TRUE(d.Cancelled());
  }
}

TEST_F(ExcelDialog, LeavingTheFileBoxReadsTheWorkbookAndKeepsTheSheetByName) {
  const struct {
    const char* typed;
    const char* before;
    const char* after;
  } cases[] = {
      {"other.xlsx", "Totals", "Totals"},  // the same sheet, at another position
      {"other.xlsx", "Sheet1", ""},        // not in the other workbook: the user chooses again
      {"figures.xlsx", "My Sheet", "My Sheet"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.typed) + " " + k.before);
    frmExcelConnection d;
    openEdit(d, QStringLiteral("figures.xlsx"), QString::fromUtf8(k.before) + "$");
    Controls c(d);
    ASSERT_EQ(c.sheet->currentText(), k.before);
    typeInto(c.file, QString::fromUtf8(k.typed));
    tabOut(c.file);
    EXPECT_EQ(c.sheet->currentText(), k.after);
    EXPECT_EQ(c.ok->isEnabled(), *k.after != '\0');
  }
}

TEST_F(ExcelDialog, ABlankFileBoxReadsNothingAndSaysNothing) {
  frmExcelConnection d;
  openNew(d);
  Controls c(d);
  typeInto(c.file, QStringLiteral("   "));
  tabOut(c.file);
  EXPECT_EQ(c.sheet->count(), 0);
  EXPECT_FALSE(c.ok->isEnabled());
}

TEST_F(ExcelDialog, CancellingThePickerKeepsTheFileBox) {
  frmExcelConnection d;
  openEdit(d, QStringLiteral("figures.xlsx"), QStringLiteral("Totals$"));
  Controls c(d);
  script().expectPick(PickKind::OpenFile, QString());
  click(c.browse);
  EXPECT_EQ(c.file->text(), "figures.xlsx");
  EXPECT_EQ(c.sheet->count(), 4) << "the list was read again";
  ASSERT_EQ(script().asked().size(), 1u);
  EXPECT_EQ(script().asked()[0].text, book) << "the picker starts at the file the box names";
}

TEST_F(ExcelDialog, CancelAndEscEmptyTheNameTheCloseBoxLeavesItEnterTakesIt) {
  const struct {
    const char* how;
    std::function<void(frmExcelConnection&)> act;
    bool cancelled;
    QString nameAfter;
  } cases[] = {
      {"Cancel", [](frmExcelConnection& d) { click(Controls(d).cancel); }, true, ""},
      {"Esc", [](frmExcelConnection& d) { pressEscape(d); }, true, ""},
      {"close box", [](frmExcelConnection& d) { closeWithCloseBox(d); }, true, "Figures"},
      {"Enter", [](frmExcelConnection& d) { pressEnter(d); }, false, "Figures"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.how);
    frmExcelConnection d;
    d.ActivePresentationName(presentation);
    d.ConnectionName(QStringLiteral("Figures"));
    d.ExcelFileString(QStringLiteral("figures.xlsx"));
    d.ExcelSheet(QStringLiteral("Sheet1$"));
    script().expectDialog<frmExcelConnection>([&](frmExcelConnection& shown) {
      showActive(shown);
      focusInto(Controls(shown).name);
      k.act(shown);
    });
    ui::runModal(d);
    EXPECT_EQ(d.Cancelled(), k.cancelled);
    EXPECT_EQ(d.ConnectionName(), k.nameAfter);
    if (!k.cancelled) {
      EXPECT_EQ(readBack(d)->sheet, "Sheet1$");
    }
  }
}
