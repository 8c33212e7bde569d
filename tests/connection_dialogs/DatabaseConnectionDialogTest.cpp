// The database connection dialog driven as a user drives it, against real SQLite databases:
// what it shows, what it hands back to the connection manager, and the messages it gives.
#include "connection_dialogs/DialogControls.h"
#include "connection_dialogs/DialogDriver.h"
#include "connections/ConnectionStringEditor.h"
#include "connections/frmDatabaseConnection.h"

#include "common/modOEM.h"
#include "platform/ui/ScriptedUi.h"
#include "platform/ui/UpDownBuddy.h"

#include <QApplication>
#include <QGroupBox>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <functional>
#include <optional>

using namespace korrin;
using namespace korrin::test;
using korrin::ui::PickKind;

namespace {

struct Controls : ConnectionControls {
  // The base finds the name box, OK and Cancel; the rest is looked up here. The pointers belong to
  // the dialog, so they stay good after a temporary Controls is gone, but not after the dialog is.
  // A name that is not found adds a failure and leaves a null pointer.
  explicit Controls(QWidget& d)
      : ConnectionControls(d),
        rate(control<QLineEdit>(d, "txtRefreshRate")),
        updown(control<ui::UpDownBuddy>(d, "udRefreshRate")),
        string(control<QPlainTextEdit>(d, "txtConnectionString")),
        edit(control<QPushButton>(d, "cmdEditConnectionString")),
        optTable(control<QRadioButton>(d, "optTable")),
        dataObject(control<QComboBox>(d, "cmbDataObject")),
        optSql(control<QRadioButton>(d, "optSQLStatement")),
        sql(control<QPlainTextEdit>(d, "txtSQLStatement")),
        test(control<QPushButton>(d, "cmdTest")) {}
  QLineEdit* rate;
  // The arrow pair beside the rate box; its two buttons are child widgets named "up" and "down".
  ui::UpDownBuddy* updown;
  QPlainTextEdit* string;
  QPushButton* edit;
  QRadioButton* optTable;
  QComboBox* dataObject;
  QRadioButton* optSql;
  QPlainTextEdit* sql;
  QPushButton* test;
};

// What the connection manager reads after the modal run, in its order; nothing when cancelled.
struct Answer {
  QString name;
  QString connectionString;
  // A double because the box takes fractions: "1.5" comes back as 1.5.
  double refreshRate = 0;
  // Holds either the name of a table or view or a whole statement; the same getter serves both
  // options.
  QString sql;
};

// Gives nothing as long as Cancelled() is true, which is also the state of a dialog still open
// after a refused OK. Tests therefore assert the result before they look into it.
std::optional<Answer> readBack(const frmDatabaseConnection& d) {
  if (d.Cancelled()) return std::nullopt;
  Answer a;
  a.name = d.ConnectionName();
  a.connectionString = d.ConnectionString();
  a.refreshRate = d.RefreshRate();
  a.sql = d.SQL();
  return a;
}

const QString kNewName = QStringLiteral("New data connection");

class DatabaseDialog : public DialogTest {
 protected:
  // The base must run first: it sets dir, which the path of the database is built from.
  void SetUp() override {
    DialogTest::SetUp();
    // Tables and views are created in another order than the list is expected to show, so a list
    // in creation order would fail. The Id column has no AUTOINCREMENT, which would make SQLite
    // add a table of its own. "Order Lines" has a space to cover names that need quoting.
    makeSqliteDatabase(dir + "/sales.db",
                       {"CREATE TABLE Sales(Region TEXT, Amount REAL)",
                        "INSERT INTO Sales VALUES('North', 120), ('South', 80)",
                        "CREATE TABLE Products(Name TEXT, Price REAL)",
                        "CREATE TABLE \"Order Lines\"(Id INTEGER PRIMARY KEY, Qty INTEGER)",
                        "INSERT INTO \"Order Lines\"(Qty) VALUES(3)",
                        "CREATE VIEW BigSales AS SELECT * FROM Sales WHERE Amount > 100",
                        "CREATE VIEW AllProducts AS SELECT * FROM Products"});
  }

  // The connection manager's New: presentation, default name; then the user.
  void openNew(frmDatabaseConnection& d) {
    d.ActivePresentationName(presentation);
    d.ConnectionName(kNewName);
    showActive(d);
  }

  // The connection manager's Edit, in its order.
  void openEdit(frmDatabaseConnection& d, const QString& connectionString, double rate, const QString& sql) {
    // Given before the connection string, because a relative Data Source is looked up beside this
    // presentation.
    d.ActivePresentationName(presentation);
    d.ConnectionName(QStringLiteral("Sales figures"));
    d.ConnectionString(connectionString);
    d.RefreshRate(rate);
    // The text decides which option the dialog shows: the exact name of a listed object selects
    // the table option, anything else the statement option.
    d.SQL(sql);
    showActive(d);
  }

  // Relative on purpose. It is both the input and the expected result, so a dialog that handed
  // back the resolved path would fail the comparison.
  const QString sales = QStringLiteral("Provider=SQLite;Data Source=sales.db");
};

}  // namespace

// With no connection string there is no source to choose: both options are off, the list is empty
// and OK is disabled, while the rate already has its default of 5000.
TEST_F(DatabaseDialog, ANewConnectionOpensWithTheNameOnlyAndOkDisabled) {
  frmDatabaseConnection d;
  openNew(d);
  Controls c(d);
  EXPECT_EQ(d.windowTitle(), "Database connection");
  EXPECT_EQ(control<QLabel>(d, "lblConnectionName")->text(), "Name:");
  EXPECT_EQ(control<QLabel>(d, "lblRefreshRate")->text(), "Refresh rate:");
  EXPECT_EQ(control<QLabel>(d, "lblRefreshRateUnit")->text(), "milliseconds");
  EXPECT_EQ(control<QLabel>(d, "lblConnectionString")->text(), "Connection string:");
  EXPECT_EQ(c.edit->text(), "Edit...");
  EXPECT_EQ(control<QGroupBox>(d, "frmSQL")->title(), "Source");
  EXPECT_EQ(c.optTable->text(), "Stored data object");
  EXPECT_EQ(control<QLabel>(d, "lblDataObject")->text(), "Data object:");
  EXPECT_EQ(c.optSql->text(), "SQL statement");
  EXPECT_EQ(c.test->text(), "Test");
  EXPECT_EQ(c.ok->text(), "OK");
  EXPECT_EQ(c.cancel->text(), "Cancel");

  EXPECT_EQ(c.name->text(), kNewName);
  EXPECT_EQ(boxText(c.string), "");
  EXPECT_EQ(c.rate->text(), "5000");
  EXPECT_FALSE(c.optTable->isChecked());
  EXPECT_FALSE(c.optSql->isChecked());
  EXPECT_EQ(c.dataObject->count(), 0);
  EXPECT_FALSE(c.dataObject->isEnabled());
  EXPECT_TRUE(c.test->isEnabled());
  EXPECT_FALSE(c.ok->isEnabled());
  EXPECT_TRUE(c.ok->isDefault());
  // The dialog counts as cancelled from the start, so only a successful OK can turn it into an
  // answer.
  EXPECT_TRUE(d.Cancelled());

  // Tab walks the controls from top to bottom.
  focusInto(c.name);
  // Each Tab goes to whatever has the focus now, not to a fixed control, so the loop follows the
  // real chain. It also shows that Tab leaves the multi-line string box instead of typing a tab
  // into it.
  for (QWidget* next : std::initializer_list<QWidget*>{c.rate, c.string, c.edit}) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
  }
}

// Reading the database hangs on leaving the string box, not on its text changing. The read fills
// the list, selects its first entry and turns the table option on without a click.
TEST_F(DatabaseDialog, TypingAStringAndTabbingOutListsTablesThenViewsAndEnterTakesIt) {
  frmDatabaseConnection d;
  openNew(d);
  Controls c(d);
  typeInto(c.string, sales);
  EXPECT_EQ(c.dataObject->count(), 0) << "typing alone reads nothing";
  tabOut(c.string);

  // Tables in the provider's order, then views.
  EXPECT_EQ(entries(c.dataObject), (QStringList{"Order Lines", "Products", "Sales", "AllProducts", "BigSales"}));
  EXPECT_TRUE(c.optTable->isChecked());
  EXPECT_TRUE(c.dataObject->isEnabled());
  EXPECT_EQ(c.dataObject->currentText(), "Order Lines");
  // Test belongs to the statement option, so it goes off as soon as a table is chosen.
  EXPECT_FALSE(c.test->isEnabled());
  EXPECT_FALSE(c.sql->isEnabled());
  EXPECT_TRUE(c.ok->isEnabled());

  chooseEntry(c.dataObject, "BigSales");
  // A line edit passes Return on to the dialog, which presses its default button, OK. In one of
  // the multi-line boxes Return would be typed as a line break.
  focusInto(c.name);
  pressEnter(d);  // OK tests silently, then closes
  EXPECT_FALSE(isOpen(d));
  const auto answer = readBack(d);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->name, kNewName);
  EXPECT_EQ(answer->connectionString, sales) << "kept as typed, not resolved";
  EXPECT_EQ(answer->refreshRate, 5000);
  EXPECT_EQ(answer->sql, "BigSales");
}

// Opens a stored connection for each kind of source and takes it unchanged with OK. The case
// "sales" differs from the table Sales only in its capital, so it lands in the statement box, and
// OK is still expected to accept it there.
TEST_F(DatabaseDialog, EditingShowsTheStoredSourceUnderItsOption) {
  const struct {
    const char* sql;
    bool asTable;
  } cases[] = {
      {"Sales", true},
      {"AllProducts", true},
      {"Order Lines", true},
      {"sales", false},  // names compare exactly
      {"SELECT Region FROM Sales", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.sql);
    frmDatabaseConnection d;
    openEdit(d, sales, 2500, k.sql);
    Controls c(d);
    EXPECT_EQ(c.name->text(), "Sales figures");
    EXPECT_EQ(c.rate->text(), "2500");
    EXPECT_EQ(c.optTable->isChecked(), k.asTable);
    EXPECT_EQ(c.optSql->isChecked(), !k.asTable);
    EXPECT_EQ(c.test->isEnabled(), !k.asTable);
    EXPECT_EQ(c.dataObject->isEnabled(), k.asTable);
    EXPECT_EQ(c.sql->isEnabled(), !k.asTable);
    if (k.asTable)
      EXPECT_EQ(c.dataObject->currentText(), k.sql);
    else
      EXPECT_EQ(boxText(c.sql), k.sql);
    EXPECT_TRUE(c.ok->isEnabled());

    // No message is put on the script here: an OK whose check succeeds closes without a word.
    click(c.ok);
    const auto answer = readBack(d);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->name, "Sales figures");
    EXPECT_EQ(answer->connectionString, sales);
    EXPECT_EQ(answer->refreshRate, 2500);
    EXPECT_EQ(answer->sql, k.sql);
  }
}

TEST_F(DatabaseDialog, TheStringIsShownOneAttributeALineAndComesBackAsGiven) {
  const QString given = QStringLiteral("Provider=SQLite;Data Source=sales.db;");
  frmDatabaseConnection d;
  openEdit(d, given, 5000, QStringLiteral("Sales"));
  Controls c(d);
  // Each semicolon is followed by a line break. The given string ends with one, so an empty third
  // line appears; a string without it would end on its second line.
  EXPECT_EQ(boxText(c.string), "Provider=SQLite;\nData Source=sales.db;\n");
  EXPECT_EQ(c.string->document()->blockCount(), 3);
  // The getter takes the added line breaks out again and keeps the final semicolon.
  EXPECT_EQ(d.ConnectionString(), given);
  EXPECT_EQ(entries(c.dataObject).size(), 5) << "the relative file was found beside the presentation";
}

TEST_F(DatabaseDialog, AStatementTypedOnSeveralLinesComesBackOnOne) {
  // Each line break becomes one space, so the empty line in the second case leaves two. In the
  // third case the comment goes but the space before it stays, which with the joining space again
  // makes two. Dashes inside quotes are no comment, and a comment on the last line stays because
  // nothing follows it.
  const struct {
    const char* typed;
    const char* returned;
  } cases[] = {
      {"SELECT Region,\nAmount FROM Sales", "SELECT Region, Amount FROM Sales"},
      {"SELECT Region\n\nFROM Sales", "SELECT Region  FROM Sales"},
      // A line comment must not swallow the lines joined after it.
      {"SELECT Region -- the area\nFROM Sales WHERE Amount > 100",
       "SELECT Region  FROM Sales WHERE Amount > 100"},
      {"SELECT '--x' AS a,\nRegion FROM Sales", "SELECT '--x' AS a, Region FROM Sales"},
      {"SELECT Region FROM Sales -- all of them", "SELECT Region FROM Sales -- all of them"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.typed);
    frmDatabaseConnection d;
    openNew(d);
    Controls c(d);
    typeInto(c.string, sales);
    tabOut(c.string);
    // Leaving the string box has just selected the table option, which disables the statement box.
    // Without this click typeInto would fail on a disabled control.
    click(c.optSql);
    typeInto(c.sql, QString::fromUtf8(k.typed));
    EXPECT_EQ(d.SQL(), k.returned);

    // The statement handed back selects what the statement tested selects.
    script().expectMessage(ui::vbOK, "SQL statement is validated successfully.");
    click(c.test);
    // Puts the joined one-line form into the dialog, so that the second click on Test checks that
    // text and not the one typed.
    d.SQL(QString::fromUtf8(k.returned));
    script().expectMessage(ui::vbOK, "SQL statement is validated successfully.");
    click(c.test);
  }
}

// OK and Test run the same check and give the same message. A refused OK leaves the dialog open
// and still cancelled, and the user can correct the statement and go on.
TEST_F(DatabaseDialog, AStatementTheDatabaseRejectsIsReportedByTestAndKeepsOkFromClosing) {
  frmDatabaseConnection d;
  openEdit(d, sales, 5000, QStringLiteral("SELECT Nope FROM Sales"));
  Controls c(d);

  // Only a part of the prompt is given here; the text of the database's error is looked for
  // separately below.
  script().expectMessage(ui::vbOK, "SQL statement is invalid.\r\n", ui::vbExclamation);
  click(c.ok);
  EXPECT_TRUE(isOpen(d));
  EXPECT_TRUE(d.Cancelled());
  // Asserted rather than expected, because the next lines index into the list.
  ASSERT_EQ(script().messages().size(), 1u);
  EXPECT_TRUE(script().messages()[0].prompt.contains("no such column")) << "the database's own words";
  EXPECT_EQ(script().messages()[0].title, gProductLongName);

  script().expectMessage(ui::vbOK, "SQL statement is invalid.\r\n", ui::vbExclamation);
  click(c.test);
  EXPECT_TRUE(isOpen(d));

  typeInto(c.sql, QStringLiteral("SELECT Region FROM Sales"));
  script().expectMessage(ui::vbOK, "SQL statement is validated successfully.", ui::vbInformation);
  click(c.test);
  click(c.ok);  // silent
  EXPECT_FALSE(isOpen(d));
  ASSERT_TRUE(readBack(d));
  EXPECT_EQ(readBack(d)->sql, "SELECT Region FROM Sales");
}

TEST_F(DatabaseDialog, AConnectionThatCannotOpenIsReportedByOkAndLeavesTheListOff) {
  frmDatabaseConnection d;
  // SELECT 1 needs no table, so opening the connection is the one thing that can fail. That
  // openEdit runs without a scripted message shows that a failed first read stays silent.
  openEdit(d, QStringLiteral("Provider=SQLite;Data Source=missing.db"), 5000, QStringLiteral("SELECT 1"));
  Controls c(d);
  EXPECT_FALSE(c.dataObject->isEnabled());
  EXPECT_EQ(c.dataObject->count(), 0);
  EXPECT_TRUE(c.ok->isEnabled()) << "OK tests before it lets the dialog go";
  // OK and Test use this wording; leaving the string box or coming back from the editor reports
  // the same failure as "Error while opening database".
  script().expectMessage(ui::vbOK, "Could not open connection to database.\r\n", ui::vbExclamation);
  click(c.ok);
  EXPECT_TRUE(isOpen(d));
  EXPECT_TRUE(d.Cancelled());
}

// SQLite cannot parse the ## marks, so the check runs on a copy in which each placeholder is 0:
// the first statement is tested as "... WHERE Amount > 0". The text in the box is not touched.
TEST_F(DatabaseDialog, TheTestTurnsPlaceholdersOfOtherConnectionsIntoZero) {
  for (const char* sql : {"SELECT * FROM Sales WHERE Amount > ##FILTER=Other.Amount##",
                          "SELECT * FROM Sales WHERE Amount > ##Unknown##"}) {
    SCOPED_TRACE(sql);
    frmDatabaseConnection d;
    openEdit(d, sales, 5000, QString::fromUtf8(sql));
    script().expectMessage(ui::vbOK, "SQL statement is validated successfully.");
    click(Controls(d).test);
    EXPECT_EQ(d.SQL(), sql) << "the statement keeps its placeholders";
  }
}

TEST_F(DatabaseDialog, TheRefreshRateBoxHoldsAnyTextAndItsArrowsStepByAHundred) {
  // Typing is not limited: "-3" stays and comes back as -3, and "abc" stays in the box but reads
  // as 0. Only an empty box disables OK. The range applies to the arrows below.
  const struct {
    const char* typed;
    double rate;
    bool okEnabled;
  } cases[] = {
      {"2500", 2500, true}, {"1.5", 1.5, true}, {"abc", 0, true}, {"", 0, false}, {"-3", -3, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.typed);
    frmDatabaseConnection d;
    openEdit(d, sales, 5000, QStringLiteral("Sales"));
    Controls c(d);
    typeInto(c.rate, QString::fromUtf8(k.typed));
    EXPECT_EQ(c.rate->text(), k.typed);
    EXPECT_EQ(d.RefreshRate(), k.rate);
    EXPECT_EQ(c.ok->isEnabled(), k.okEnabled);
  }

  frmDatabaseConnection d;
  openEdit(d, sales, 5000, QStringLiteral("Sales"));
  Controls c(d);
  // The step is added to the value as it stands, without rounding to a full hundred: 2550 becomes
  // 2650.
  typeInto(c.rate, QStringLiteral("2550"));
  click(c.updown->findChild<QToolButton*>(QStringLiteral("up")));
  EXPECT_EQ(c.rate->text(), "2650");
  // 50 less 100 would be -50, so the arrow stops at 1.
  typeInto(c.rate, QStringLiteral("50"));
  click(c.updown->findChild<QToolButton*>(QStringLiteral("down")));
  EXPECT_EQ(c.rate->text(), "1") << "not below one millisecond";
  // 24 * 60 * 60 * 1000 milliseconds, the upper end; one more step would give 86400100.
  d.RefreshRate(86'400'000);
  click(c.updown->findChild<QToolButton*>(QStringLiteral("up")));
  EXPECT_EQ(c.rate->text(), "86400000") << "not above a day";
}

// All three ways out count as cancelled, but only Cancel and Esc clear the name. A caller must
// therefore go by Cancelled() and not by an empty name.
TEST_F(DatabaseDialog, CancelAndEscEmptyTheNameTheCloseBoxLeavesIt) {
  const struct {
    const char* how;
    std::function<void(frmDatabaseConnection&)> act;
    QString nameAfter;
  } cases[] = {
      {"Cancel", [](frmDatabaseConnection& d) { click(Controls(d).cancel); }, ""},
      {"Esc", [](frmDatabaseConnection& d) { pressEscape(d); }, ""},
      {"close box", [](frmDatabaseConnection& d) { closeWithCloseBox(d); }, "Sales figures"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.how);
    frmDatabaseConnection d;
    // The properties are set directly instead of through openEdit, which would show the dialog
    // before the modal run does.
    d.ActivePresentationName(presentation);
    d.ConnectionName(QStringLiteral("Sales figures"));
    d.ConnectionString(sales);
    d.RefreshRate(5000);
    d.SQL(QStringLiteral("Sales"));
    // Queued before runModal, which blocks until the dialog closes; the handler does the user's
    // part while it runs and has to end by closing it.
    script().expectDialog<frmDatabaseConnection>([&](frmDatabaseConnection& shown) {
      showActive(shown);
      focusInto(Controls(shown).name);
      k.act(shown);
    });
    ui::runModal(d);
    EXPECT_TRUE(d.Cancelled());
    EXPECT_FALSE(readBack(d));
    EXPECT_EQ(d.ConnectionName(), k.nameAfter);
  }
}

TEST_F(DatabaseDialog, ANewConnectionThroughTheModalRunHandsBackWhatTheUserGave) {
  frmDatabaseConnection d;
  d.ActivePresentationName(presentation);
  d.ConnectionName(kNewName);
  script().expectDialog<frmDatabaseConnection>([&](frmDatabaseConnection& shown) {
    showActive(shown);
    Controls c(shown);
    typeInto(c.name, QStringLiteral("Regions"));
    typeInto(c.rate, QStringLiteral("1000"));
    // The order matters: Tab makes the dialog read the database and select the table option, and
    // the click on the statement option then enables the box that the next step types into.
    typeInto(c.string, sales);
    tabOut(c.string);
    click(c.optSql);
    typeInto(c.sql, QStringLiteral("SELECT Region\nFROM Sales"));
    click(c.ok);
  });
  ui::runModal(d);
  // The dialog is only hidden after the run, not destroyed, so its getters can still be read.
  const auto answer = readBack(d);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->name, "Regions");
  EXPECT_EQ(answer->connectionString, sales);
  EXPECT_EQ(answer->refreshRate, 1000);
  EXPECT_EQ(answer->sql, "SELECT Region FROM Sales");
}

TEST_F(DatabaseDialog, ARefilledListKeepsTheChosenObjectByName) {
  makeSqliteDatabase(dir + "/other.db", {"CREATE TABLE Alpha(x)", "CREATE TABLE Sales(y)"});
  makeSqliteDatabase(dir + "/third.db", {"CREATE TABLE Gamma(x)", "CREATE TABLE Delta(y)"});
  // other.db also has a Sales table, so the choice stays on it although Alpha now comes first.
  // third.db has none, so the first entry of the new list is taken: Delta, although Gamma was
  // created before it.
  const struct {
    const char* file;
    const char* selected;
  } cases[] = {{"other.db", "Sales"}, {"third.db", "Delta"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.file);
    frmDatabaseConnection d;
    openEdit(d, sales, 5000, QStringLiteral("Sales"));
    Controls c(d);
    typeInto(c.string, QStringLiteral("Provider=SQLite;Data Source=") + k.file);
    tabOut(c.string);
    EXPECT_EQ(c.dataObject->currentText(), k.selected);
  }
}

TEST_F(DatabaseDialog, LeavingTheBoxWithAStringThatCannotOpenSaysSoAndMovesOn) {
  frmDatabaseConnection d;
  openNew(d);
  Controls c(d);
  typeInto(c.string, QStringLiteral("Provider=SQLite;Data Source=nowhere.db"));
  script().expectMessage(ui::vbOK, "Error while opening database . \r\n", ui::vbExclamation);
  tabOut(c.string);
  EXPECT_FALSE(c.string->hasFocus()) << "the focus is never held in the box";
  EXPECT_FALSE(c.dataObject->isEnabled());
  // Unlike an edited connection with a stored statement, a new one has no source yet, so OK stays
  // off after the failed read.
  EXPECT_FALSE(c.ok->isEnabled());
  // Leaving it again without a change asks nothing more.
  focusInto(c.string);
  tabOut(c.string);
}

// An empty box opens the editor on SQLite with an empty Data Source. Confirming that unchanged
// names no file, so the box stays empty just as after Cancel.
TEST_F(DatabaseDialog, EditOnAnEmptyStringStartsTheEditorAsSQLite) {
  const QString file = dir + "/sales.db";
  const struct {
    const char* what;
    std::function<void(ConnectionStringEditor&)> user;
    QString boxAfter;
  } cases[] = {
      {"cancelled", [](ConnectionStringEditor& e) { click(control<QPushButton>(e, "cmdCancel")); }, ""},
      {"confirmed unchanged", [](ConnectionStringEditor& e) { click(control<QPushButton>(e, "cmdClose")); }, ""},
      {"a file chosen",
       [&](ConnectionStringEditor& e) {
         // The picker opens inside the click on Browse, so its answer must be scripted first.
         script().expectPick(PickKind::OpenFile, file, "Open SQLite database");
         click(control<QPushButton>(e, "cmdBrowseFileSystem"));
         click(control<QPushButton>(e, "cmdClose"));
       },
       "Provider=SQLite;\nData Source=" + file},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    frmDatabaseConnection d;
    openNew(d);
    Controls c(d);
    script().expectDialog<ConnectionStringEditor>([&](ConnectionStringEditor& e) {
      showActive(e);
      EXPECT_EQ(control<QComboBox>(e, "cmbEngine")->currentIndex(), ConnectionStringEditor::EngineSQLite);
      EXPECT_EQ(e.ConnectionString(), "Provider=SQLite;Data Source=");
      k.user(e);
    });
    click(c.edit);
    EXPECT_EQ(boxText(c.string), k.boxAfter);
    // The list is filled as soon as the editor returns with a file; no Tab out of the string box
    // is needed.
    EXPECT_EQ(c.dataObject->count(), k.boxAfter.isEmpty() ? 0 : 5);
    EXPECT_EQ(c.optTable->isChecked(), !k.boxAfter.isEmpty());
    EXPECT_EQ(c.ok->isEnabled(), !k.boxAfter.isEmpty());
  }
}

TEST_F(DatabaseDialog, EditHandsTheCurrentStringToTheEditorAndReportsOneThatCannotOpen) {
  frmDatabaseConnection d;
  openEdit(d, sales, 5000, QStringLiteral("Sales"));
  Controls c(d);
  script().expectDialog<ConnectionStringEditor>([&](ConnectionStringEditor& e) {
    showActive(e);
    // The editor gets the relative path as stored, not the resolved one.
    EXPECT_EQ(e.ConnectionString(), sales);
    auto* file = control<QLineEdit>(e, "txtDataSource");
    EXPECT_EQ(file->text(), "sales.db");
    typeInto(file, QStringLiteral("/nowhere/at/all.db"));
    click(control<QPushButton>(e, "cmdClose"));
  });
  // The message comes after the nested editor has closed but still inside the click on Edit, so
  // both are scripted before that click.
  script().expectMessage(ui::vbOK, "Error while opening database . \r\n", ui::vbExclamation);
  click(c.edit);
  // The failure is only reported; the new string stays in the dialog for the user to correct.
  EXPECT_EQ(d.ConnectionString(), "Provider=SQLite;Data Source=/nowhere/at/all.db");
}

TEST_F(DatabaseDialog, APasswordNeverAppearsInAMessage) {
  const QString secret = QStringLiteral("Secr3t-Pa55");
  frmDatabaseConnection d;
  // The test counts on nothing answering at port 1 of the local machine, so it needs no PostgreSQL
  // server to get a failed connection.
  openEdit(d,
           QStringLiteral("Provider=PostgreSQL;Host=127.0.0.1;Port=1;Database=sales;User ID=ann;Password=") + secret,
           5000, QStringLiteral("SELECT 1"));
  Controls c(d);
  EXPECT_FALSE(c.dataObject->isEnabled()) << "reading the list failed without a message";
  script().expectMessage(ui::vbOK, "Could not open connection to database.");
  click(c.test);
  // A count of one also proves that opening the dialog raised no message.
  ASSERT_EQ(script().messages().size(), 1u);
  EXPECT_FALSE(script().messages()[0].prompt.contains(secret));

  // The changed string makes leaving the box try the connection again. The password typed is the
  // secret plus "x", so a search for the secret would still find it in a message.
  typeInto(c.string, QStringLiteral("Provider=PostgreSQL;Host=127.0.0.1;Port=1;Password=") + secret + "x");
  script().expectMessage(ui::vbOK, "Error while opening database");
  tabOut(c.string);
  ASSERT_EQ(script().messages().size(), 2u);
  EXPECT_FALSE(script().messages()[1].prompt.contains(secret));
}

// The box shows the string as the connection-string editor does, its password masked; what
// comes back keeps the real password, also after other attributes were typed over.
TEST_F(DatabaseDialog, ThePasswordIsMaskedInTheBoxAndComesBackInClear) {
  const QString secret = QStringLiteral("Secr3t-Pa55");
  const QString given =
      QStringLiteral("Provider=PostgreSQL;Host=127.0.0.1;Port=1;Database=sales;User ID=ann;Password=") + secret;
  frmDatabaseConnection d;
  openEdit(d, given, 5000, QStringLiteral("SELECT 1"));
  Controls c(d);
  EXPECT_FALSE(boxText(c.string).contains(secret));
  EXPECT_TRUE(boxText(c.string).contains(QStringLiteral("Password=") + ConnectionStringEditor::PasswordMask()))
      << boxText(c.string).toStdString();
  EXPECT_EQ(d.ConnectionString(), given);

  // Retypes the whole box, mask included. The getter has to put the stored password back in place
  // of the mask while taking over the new port.
  typeInto(c.string, QString(boxText(c.string)).replace(QStringLiteral("Port=1"), QStringLiteral("Port=2")));
  EXPECT_EQ(d.ConnectionString(), QString(given).replace(QStringLiteral("Port=1"), QStringLiteral("Port=2")));

  // Once the mask itself is typed over, the typed text is the password and the stored one no
  // longer applies.
  typeInto(c.string, QString(boxText(c.string)).replace(ConnectionStringEditor::PasswordMask(), QStringLiteral("new")));
  EXPECT_TRUE(d.ConnectionString().endsWith(QStringLiteral("Password=new"))) << d.ConnectionString().toStdString();
}
