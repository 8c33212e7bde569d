// The connection manager driven as a user drives it: tabs, lists, double-click, Add, Edit and
// Delete through the three editors answered by scripts, OK, Cancel, Esc and the close box;
// checked in the presentation's tags, the model's connections and the linked shapes.
#include "DialogsFixture.h"

#include "connection_dialogs/DialogControls.h"
#include "connections/frmDatabaseConnection.h"
#include "connections/frmExcelConnection.h"
#include "connections/frmTextFileConnection.h"
#include "dialogs/frmSlideShowPropertyPage.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScriptedUi.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTest>

namespace korrin::test {
namespace {

// The manager's controls by their names; arrays per tab 1 to 3.
struct Manager {
  explicit Manager(frmSlideShowPropertyPage& dialog) : d(dialog) {
    tabs = control<QTabBar>(d, "TabStrip1");
    for (int i = 1; i <= 3; ++i) {
      const auto name = [i](const char* base) { return QStringLiteral("%1_%2").arg(QLatin1String(base)).arg(i).toLatin1(); };
      frame[i] = control<QFrame>(d, name("Frame1").constData());
      list[i] = control<QListWidget>(d, name("ConnectionList").constData());
      numbers[i] = control<QListWidget>(d, name("TagList").constData());
      add[i] = control<QPushButton>(d, name("cmdNew").constData());
      edit[i] = control<QPushButton>(d, name("cmdEdit").constData());
      remove[i] = control<QPushButton>(d, name("cmdDelete").constData());
    }
    ok = control<QPushButton>(d, "cmdClose");
    cancel = control<QPushButton>(d, "cmdCancel");
  }

  static QStringList texts(const QListWidget* l) {
    QStringList out;
    for (int r = 0; r < l->count(); ++r) out << l->item(r)->text();
    return out;
  }
  QStringList names(int tab) const { return texts(list[tab]); }
  QStringList numbersOf(int tab) const { return texts(numbers[tab]); }
  int selected(int tab) const {
    const QListWidgetItem* item = list[tab]->currentItem();
    return item && item->isSelected() ? list[tab]->currentRow() : -1;
  }

  void chooseTab(int tab) {
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tab - 1).center());
    QCoreApplication::processEvents();
  }
  void chooseRow(int tab, int row) {
    ASSERT_TRUE(list[tab]->isVisible());
    QTest::mouseClick(list[tab]->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list[tab]->visualItemRect(list[tab]->item(row)).center());
  }
  // The first press of a double click selects the row, as on a screen.
  void doubleClickRow(int tab, int row) {
    chooseRow(tab, row);
    QTest::mouseDClick(list[tab]->viewport(), Qt::LeftButton, Qt::NoModifier,
                       list[tab]->visualItemRect(list[tab]->item(row)).center());
  }

  frmSlideShowPropertyPage& d;
  QTabBar* tabs = nullptr;
  QFrame* frame[4] = {};
  QListWidget* list[4] = {};
  QListWidget* numbers[4] = {};
  QPushButton* add[4] = {};
  QPushButton* edit[4] = {};
  QPushButton* remove[4] = {};
  QPushButton* ok = nullptr;
  QPushButton* cancel = nullptr;
};

// Answers the next text-file editor: checks the name it proposes, types a file, ticks the
// header row and presses OK.
void expectTextEditor(const QString& proposed, const QString& name, const QString& file) {
  script().expectDialog<frmTextFileConnection>([=](frmTextFileConnection& e) {
    showActive(e);
    FileConnectionControls c(e);
    EXPECT_EQ(c.name->text(), proposed);
    if (name != proposed) typeInto(c.name, name);
    typeInto(c.file, file);
    click(c.header);
    click(c.ok);
  });
}

void expectCancelledEditor() {
  script().expectDialog(QStringLiteral("frmTextFileConnection"), [](QDialog& e) {
    showActive(e);
    pressEscape(e);
  });
}

class ConnectionManagerTest : public DialogsFixture {
 protected:
  std::vector<std::shared_ptr<clsConnection>> modelConnections() const {
    std::vector<std::shared_ptr<clsConnection>> out;
    for (const auto& entry : *model_->Connections()) out.push_back(entry.item);
    return out;
  }
  QStringList connectionTagNames() const {
    QStringList names;
    for (const auto& [name, value] : presentationTags(QStringLiteral("MUNDARIX CONNECTION"))) names << name;
    return names;
  }
};

TEST_F(ConnectionManagerTest, ListsEachTypeOnItsTabSortedByNameWithTheNumbersAlongside) {
  openDeckUnloaded(deckWith({{1, textRecord(QStringLiteral("beta"))},
                             {2, textRecord(QStringLiteral("Alpha"))},
                             {3, textRecord(QStringLiteral("alpha"))},
                             {4, databaseRecord(QStringLiteral("Sales"))},
                             {5, workbookRecord(QStringLiteral("Figures"))},
                             {6, QStringLiteral("7\nOdd\n")}}));
  const bool ok = runConnectionManager([](frmSlideShowPropertyPage& d) {
    Manager m(d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Slide show properties"));
    EXPECT_EQ(m.tabs->tabText(0), QStringLiteral("Text files"));
    EXPECT_EQ(m.tabs->tabText(1), QStringLiteral("Databases"));
    EXPECT_EQ(m.tabs->tabText(2), QStringLiteral("Excel"));
    EXPECT_EQ(m.names(1), QStringList({"Alpha", "alpha", "beta"}));
    EXPECT_EQ(m.numbersOf(1), QStringList({"002", "003", "001"}));
    EXPECT_EQ(m.names(2), QStringList({"Sales"}));
    EXPECT_EQ(m.numbersOf(2), QStringList({"004"}));
    EXPECT_EQ(m.names(3), QStringList({"Figures"}));
    EXPECT_EQ(m.numbersOf(3), QStringList({"005"}));
    for (int tab = 1; tab <= 3; ++tab) {
      SCOPED_TRACE(tab);
      EXPECT_EQ(m.selected(tab), 0);
      EXPECT_TRUE(m.add[tab]->isEnabled());
      EXPECT_TRUE(m.edit[tab]->isEnabled());
      EXPECT_TRUE(m.remove[tab]->isEnabled());
      EXPECT_FALSE(m.numbers[tab]->isVisibleTo(&d));
      EXPECT_EQ(m.frame[tab]->isVisibleTo(&d), tab == 1);
    }
    EXPECT_EQ(d.WorkingConnections().size(), 6u) << "the record of an unknown type is kept, unlisted";
    m.chooseTab(3);
    EXPECT_TRUE(m.frame[3]->isVisibleTo(&d));
    EXPECT_FALSE(m.frame[1]->isVisibleTo(&d));
    click(m.cancel);
  });
  EXPECT_FALSE(ok);
}

TEST_F(ConnectionManagerTest, AddsAConnectionOfEachKindAndOkHandsTheSameObjectsToTheModel) {
  openDeck(deckWith({}));
  std::vector<std::shared_ptr<clsConnection>> working;
  const bool ok = runConnectionManager([&](frmSlideShowPropertyPage& d) {
    Manager m(d);
    EXPECT_FALSE(m.edit[1]->isEnabled());
    EXPECT_FALSE(m.remove[1]->isEnabled());

    expectTextEditor(QStringLiteral("New text file connection"), QStringLiteral("New text file connection"),
                     QStringLiteral("prices.txt"));
    click(m.add[1]);
    EXPECT_EQ(m.names(1), QStringList({"New text file connection"}));
    EXPECT_EQ(m.numbersOf(1), QStringList({"001"}));
    EXPECT_EQ(m.selected(1), 0);
    EXPECT_TRUE(m.edit[1]->isEnabled());

    // A second one is proposed with the count; cancelling it adds nothing.
    script().expectDialog<frmTextFileConnection>([](frmTextFileConnection& e) {
      EXPECT_EQ(e.ConnectionName(), QStringLiteral("New text file connection 2"));
      e.reject();
    });
    click(m.add[1]);
    EXPECT_EQ(m.names(1).size(), 1);
    EXPECT_EQ(m.selected(1), 0);

    m.chooseTab(2);
    script().expectDialog<frmDatabaseConnection>([](frmDatabaseConnection& e) {
      showActive(e);
      ConnectionControls c(e);
      EXPECT_EQ(c.name->text(), QStringLiteral("New data connection"));
      typeInto(c.name, QStringLiteral("Sales"));
      e.ConnectionString(QStringLiteral("Provider=SQLite;Data Source=sales.db"));
      e.SQL(QStringLiteral("SELECT Region, Amount FROM Sales"));
      click(c.ok);
    });
    click(m.add[2]);

    m.chooseTab(3);
    script().expectDialog<frmExcelConnection>([](frmExcelConnection& e) {
      showActive(e);
      FileConnectionControls c(e);
      EXPECT_EQ(c.name->text(), QStringLiteral("New Excel connection"));
      typeInto(c.name, QStringLiteral("Figures"));
      e.ExcelFileString(QStringLiteral("figures.xlsx"));
      e.ExcelSheet(QStringLiteral("My Sheet"));
      click(c.header);
      click(c.ok);
    });
    click(m.add[3]);
    EXPECT_EQ(m.numbersOf(2), QStringList({"002"}));
    EXPECT_EQ(m.numbersOf(3), QStringList({"003"}));
    working = d.WorkingConnections();
    click(m.ok);
  });
  EXPECT_TRUE(ok);

  EXPECT_EQ(connectionTagNames(), QStringList({connectionTag(1), connectionTag(2), connectionTag(3)}));
  EXPECT_EQ(presentationTags(connectionTag(1)).at(0).second,
            QStringLiteral("0\nNew text file connection\nprices.txt\n-1\n"));
  ASSERT_EQ(working.size(), 3u);
  EXPECT_EQ(modelConnections(), (std::vector<std::shared_ptr<clsConnection>>{working[2], working[0], working[1]}))
      << "the model keeps the dialog's objects, in the order of their names";
  EXPECT_EQ(model_->Connections()->Item(QStringLiteral("001"))->RecordCount(), 3);
  EXPECT_EQ(model_->Connections()->Item(QStringLiteral("002"))->RecordCount(), 6);
  EXPECT_EQ(model_->Connections()->Item(QStringLiteral("003"))->RecordCount(), 3);

  saveAndReopen();
  ASSERT_EQ(model_->Connections()->Count(), 3);
  const auto reopened = [this](int i) { return model_->Connections()->Item(QStringLiteral("00%1").arg(i + 1)); };
  EXPECT_EQ(reopened(0)->ConnectionFileString(), QStringLiteral("prices.txt"));
  EXPECT_TRUE(reopened(0)->ConnectionFirstRowFieldNames());
  EXPECT_EQ(reopened(1)->ConnectionDescription(), QStringLiteral("Sales"));
  EXPECT_EQ(reopened(1)->RecordsetSQL(), QStringLiteral("SELECT Region, Amount FROM Sales"));
  EXPECT_EQ(reopened(1)->RecordsetColumns(), QStringLiteral("*"));
  EXPECT_EQ(reopened(2)->ConnectionDescription(), QStringLiteral("Figures"));
  EXPECT_EQ(reopened(2)->ConnectionFileString(), QStringLiteral("figures.xlsx"));
  EXPECT_EQ(reopened(2)->ConnectionSheet(), working[2]->ConnectionSheet());
  EXPECT_EQ(reopened(2)->RecordCount(), 3);
}

// The model keeps its connections in the order of their names, as the open road reads them,
// also after OK: every page lists them in one order.
TEST_F(ConnectionManagerTest, OkKeepsTheModelsConnectionsInTheOrderOfOpening) {
  openDeck(deckWith({{1, databaseRecord(QStringLiteral("Sales"))},
                     {2, textRecord(QStringLiteral("Prices"))},
                     {3, databaseRecord(QStringLiteral("Budget"), QStringLiteral("SELECT * FROM Sales WHERE "
                                                                                  "Region = '##FILTER=Prices.Item##'"))}}));
  const auto names = [this] {
    QStringList out;
    for (const auto& c : modelConnections()) out << c->ConnectionDescription();
    return out;
  };
  EXPECT_EQ(names(), QStringList({"Budget", "Prices", "Sales"}));
  const bool ok = runConnectionManager([](frmSlideShowPropertyPage& d) {
    Manager m(d);
    expectTextEditor(QStringLiteral("New text file connection 2"), QStringLiteral("Costs"), QStringLiteral("prices.txt"));
    click(m.add[1]);
    click(m.ok);
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(names(), QStringList({"Budget", "Costs", "Prices", "Sales"}));
  EXPECT_EQ(connectionTagNames(), QStringList({connectionTag(1), connectionTag(2), connectionTag(3), connectionTag(4)}))
      << "the tags keep the order they had";
  saveAndReopen();
  EXPECT_EQ(names(), QStringList({"Budget", "Costs", "Prices", "Sales"}));
}

TEST_F(ConnectionManagerTest, DefaultNamesCountTheTabsRowsAndNumbersSpanEveryTab) {
  openDeckUnloaded(deckWith({{1, textRecord(QStringLiteral("Prices"))},
                             {2, databaseRecord(QStringLiteral("Sales"))},
                             {4, workbookRecord(QStringLiteral("New Excel connection 3"))},
                             {5, workbookRecord(QStringLiteral("Figures"))}}));
  runConnectionManager([](frmSlideShowPropertyPage& d) {
    Manager m(d);
    EXPECT_EQ(d.NewConnectionTagNumber(), QStringLiteral("006"));
    m.chooseTab(3);
    script().expectDialog<frmExcelConnection>([](frmExcelConnection& e) {
      EXPECT_EQ(e.ConnectionName(), QStringLiteral("New Excel connection 3")) << "existing names are not consulted";
      e.ExcelFileString(QStringLiteral("figures.xlsx"));
      e.ExcelSheet(QStringLiteral("Sheet1"));
      // OK refuses it, though, as another connection's name.
      script().expectMessage(ui::vbOK, QStringLiteral("already named"));
      click(control<QPushButton>(e, "cmdClose"));
      e.ConnectionName(QStringLiteral("New Excel connection 4"));
      click(control<QPushButton>(e, "cmdClose"));
    });
    click(m.add[3]);
    EXPECT_EQ(m.numbersOf(3), QStringList({"005", "004", "006"})) << "added rows are not sorted in";
    EXPECT_EQ(m.selected(3), 2);
    EXPECT_EQ(d.NewConnectionTagNumber(), QStringLiteral("007"));
    click(m.cancel);
  });
  EXPECT_EQ(connectionTagNames(), QStringList({connectionTag(1), connectionTag(2), connectionTag(4), connectionTag(5)}));
}

// A "##FILTER=" placeholder finds a connection by its name in any case: a name another
// connection of any kind has is refused in every editor, and so is a blank one, saying why; the
// editor stays open for another name. A connection keeps its own name when edited.
TEST_F(ConnectionManagerTest, EditorsRefuseANameInUseOrABlankOneAndSayWhy) {
  openDeck(deckWith({{1, textRecord(QStringLiteral("Focus"))},
                     {2, databaseRecord(QStringLiteral("Region totals"))},
                     {3, workbookRecord(QStringLiteral("Figures"))}}));
  struct Case {
    const char* what;
    int tab;
    const char* name;
    const char* reason;  // a part of the message; nullptr: accepted
  };
  const Case cases[] = {
      {"a text file named as a text file", 1, "Focus", "already named \"Focus\""},
      {"in another case", 1, "FOCUS", "already named \"FOCUS\""},
      // A placeholder names a connection without blanks around it.
      {"with blanks around it", 1, " Focus ", "already named \"Focus\""},
      {"with blanks around it, database", 2, "  focus", "already named \"focus\""},
      {"named as a workbook", 1, "figures", "already named"},
      {"a database named as a database", 2, "Region totals", "already named"},
      {"named as a text file", 2, "focus", "already named"},
      {"a workbook named as a database", 3, "REGION TOTALS", "already named"},
      {"spaces only", 1, "   ", "enter a name"},
      {"spaces only, database", 2, " ", "enter a name"},
      {"spaces only, workbook", 3, "  ", "enter a name"},
  };
  runConnectionManager([&](frmSlideShowPropertyPage& d) {
    Manager m(d);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      m.chooseTab(c.tab);
      const char* editors[] = {"", "frmTextFileConnection", "frmDatabaseConnection", "frmExcelConnection"};
      script().expectDialog(QString::fromLatin1(editors[c.tab]), [&](QDialog& e) {
        showActive(e);
        auto* name = control<QLineEdit>(e, "txtConnectionName");
        typeInto(name, QString::fromUtf8(c.name));
        if (c.tab == 1) typeInto(control<QLineEdit>(e, "txtFilename"), QStringLiteral("other.csv"));
        if (c.tab == 2) {
          auto& db = static_cast<frmDatabaseConnection&>(e);
          db.ConnectionString(QStringLiteral("Provider=SQLite;Data Source=sales.db"));
          db.SQL(QStringLiteral("SELECT * FROM Sales"));
        }
        if (c.tab == 3) {
          auto& book = static_cast<frmExcelConnection&>(e);
          book.ExcelFileString(QStringLiteral("figures.xlsx"));
          book.ExcelSheet(QStringLiteral("Sheet1"));
        }
        script().expectMessage(ui::vbOK, QString::fromUtf8(c.reason));
        click(control<QPushButton>(e, "cmdClose"));
        EXPECT_EQ(script().pending(), 0) << "no reason was given";
        EXPECT_TRUE(e.isVisible()) << "the editor stays open";
        EXPECT_EQ(QApplication::focusWidget(), name);
        // Another name is taken.
        typeInto(name, QStringLiteral("Unique %1").arg(c.tab));
        click(control<QPushButton>(e, "cmdClose"));
        EXPECT_FALSE(e.isVisible());
      });
      click(m.add[c.tab]);
      EXPECT_TRUE(m.names(c.tab).contains(QStringLiteral("Unique %1").arg(c.tab)));
      click(m.remove[c.tab]);
    }
    // Edited, a connection keeps its own name; another's is refused.
    script().expectDialog<frmTextFileConnection>([](frmTextFileConnection& e) {
      showActive(e);
      click(control<QPushButton>(e, "cmdClose"));
      EXPECT_FALSE(e.isVisible());
    });
    m.chooseTab(1);
    m.chooseRow(1, 0);
    click(m.edit[1]);
    m.chooseTab(2);
    script().expectDialog<frmDatabaseConnection>([](frmDatabaseConnection& e) {
      showActive(e);
      typeInto(control<QLineEdit>(e, "txtConnectionName"), QStringLiteral("Focus"));
      script().expectMessage(ui::vbOK, QStringLiteral("already named"));
      click(control<QPushButton>(e, "cmdClose"));
      EXPECT_TRUE(e.isVisible());
      pressEscape(e);
    });
    m.chooseRow(2, 0);
    click(m.edit[2]);
    EXPECT_EQ(m.names(1), QStringList({"Focus"}));
    EXPECT_EQ(m.names(2), QStringList({"Region totals"}));
    click(m.ok);
  });
}

TEST_F(ConnectionManagerTest, EditShowsTheStoredValuesAndChangesTheRowInPlace) {
  openDeck(deckWith({{1, textRecord(QStringLiteral("Beverages"))},
                     {2, textRecord(QStringLiteral("Prices"))},
                     {3, databaseRecord(QStringLiteral("Sales"))},
                     {4, workbookRecord(QStringLiteral("Figures"), QStringLiteral("'My Sheet$'"))}}));
  const auto before = modelConnections();
  runConnectionManager([](frmSlideShowPropertyPage& d) {
    Manager m(d);
    // A double click edits the row under it; the new name stays at its place.
    script().expectDialog<frmTextFileConnection>([](frmTextFileConnection& e) {
      showActive(e);
      FileConnectionControls c(e);
      EXPECT_EQ(c.name->text(), QStringLiteral("Prices"));
      EXPECT_EQ(c.file->text(), QStringLiteral("prices.txt"));
      EXPECT_TRUE(c.header->isChecked());
      typeInto(c.name, QStringLiteral("Aardvark prices"));
      click(c.ok);
    });
    m.doubleClickRow(1, 1);
    EXPECT_EQ(m.names(1), QStringList({"Beverages", "Aardvark prices"}));
    EXPECT_EQ(m.numbersOf(1), QStringList({"001", "002"}));

    // Cancel in the editor changes nothing.
    expectCancelledEditor();
    click(m.edit[1]);
    EXPECT_EQ(m.names(1), QStringList({"Beverages", "Aardvark prices"}));

    // The workbook's sheet is offered without its quotes.
    m.chooseTab(3);
    script().expectDialog<frmExcelConnection>([](frmExcelConnection& e) {
      EXPECT_EQ(e.ExcelSheet(), QStringLiteral("'My Sheet$'")) << "the stored sheet is chosen";
      e.ExcelSheet(QStringLiteral("Sheet1"));
      click(control<QPushButton>(e, "cmdClose"));
    });
    click(m.edit[3]);

    // A database connection is loaded again at once with its new statement.
    m.chooseTab(2);
    script().expectDialog<frmDatabaseConnection>([](frmDatabaseConnection& e) {
      EXPECT_EQ(e.SQL(), QStringLiteral("SELECT * FROM Sales"));
      e.SQL(QStringLiteral("SELECT * FROM Sales WHERE Amount > 30"));
      click(control<QPushButton>(e, "cmdClose"));
    });
    click(m.edit[2]);
    const auto& working = d.WorkingConnections();
    EXPECT_EQ(working[2]->RecordCount(), 3);
    EXPECT_EQ(working[3]->ConnectionSheet(), QStringLiteral("Sheet1$"));
    click(m.ok);
  });
  const auto after = modelConnections();
  ASSERT_EQ(after.size(), 4u);
  EXPECT_NE(after[0], before[0]) << "the model took the dialog's working objects";
  EXPECT_EQ(model_->Connections()->Item(QStringLiteral("002"))->ConnectionDescription(), QStringLiteral("Aardvark prices"));
  EXPECT_EQ(presentationTags(connectionTag(3)).at(0).second,
            databaseRecord(QStringLiteral("Sales"), QStringLiteral("SELECT * FROM Sales WHERE Amount > 30")));
  EXPECT_EQ(model_->Connections()->Item(QStringLiteral("003"))->RecordCount(), 3);
}

TEST_F(ConnectionManagerTest, DeleteSelectsTheNextRowAndOkStripsTheLinksOfItsShapes) {
  PresentationBuilder builder = deckWith({{1, textRecord(QStringLiteral("A"))},
                                          {2, textRecord(QStringLiteral("B"))},
                                          {3, textRecord(QStringLiteral("C"))},
                                          {4, textRecord(QStringLiteral("D"))}});
  SlideSpec& slide = builder.addSlide(QStringLiteral("Blank"));
  slide.add(linkedText(QStringLiteral("UsesA"), 1));
  slide.add(linkedText(QStringLiteral("UsesB"), 2).at(72, 200, 216, 72));
  openDeck(builder);
  runConnectionManager([](frmSlideShowPropertyPage& d) {
    Manager m(d);
    m.chooseRow(1, 1);
    script().expectMessage(ui::vbYes, QStringLiteral("\"B\" is still used: 1 shape on slide 1."));
    click(m.remove[1]);
    EXPECT_EQ(m.names(1), QStringList({"A", "C", "D"}));
    EXPECT_EQ(m.selected(1), 1) << "the row that followed";
    m.chooseRow(1, 2);
    click(m.remove[1]);
    EXPECT_EQ(m.names(1), QStringList({"A", "C"}));
    EXPECT_EQ(m.numbersOf(1), QStringList({"001", "003"}));
    EXPECT_EQ(m.selected(1), 1) << "the new last row";
    click(m.ok);
  });
  EXPECT_EQ(connectionTagNames(), QStringList({connectionTag(1), connectionTag(3)}));
  EXPECT_TRUE(shapeTags(1, QStringLiteral("UsesB")).empty());
  EXPECT_EQ(shape(1, QStringLiteral("UsesB"))->TextFrame()->TextRange()->Text(), QString());
  EXPECT_EQ(shapeTags(1, QStringLiteral("UsesA")).at(QStringLiteral("MUNDARIX COLUMN TAG")), QStringLiteral("001"));
}

// Deleting a connection that shapes or another connection's ##FILTER= placeholder still read
// says what uses it and deletes only on Yes; an unused one goes without a question.
TEST_F(ConnectionManagerTest, DeleteSaysWhatStillUsesTheConnectionFirst) {
  PresentationBuilder builder = deckWith(
      {{1, textRecord(QStringLiteral("Prices"))},
       {2, databaseRecord(QStringLiteral("Filtered"),
                          QStringLiteral("SELECT * FROM Sales WHERE Region = '##FILTER=prices.Item##'"))},
       {3, textRecord(QStringLiteral("Unused"))}});
  builder.master().layouts.at(2).shapes.push_back(linkedText(QStringLiteral("OnLayout"), 1));
  builder.addSlide(QStringLiteral("Blank")).add(linkedText(QStringLiteral("First"), 1));
  builder.addSlide(QStringLiteral("Blank"));
  builder.addSlide(QStringLiteral("Blank"))
      .add(ShapeSpec::group(QStringLiteral("Group"), {linkedText(QStringLiteral("InGroup"), 1)}));
  openDeck(builder);
  runConnectionManager([](frmSlideShowPropertyPage& d) {
    Manager m(d);
    ASSERT_EQ(m.names(1), QStringList({"Prices", "Unused"}));
    m.chooseRow(1, 0);
    script().expectMessage(ui::vbNo, QStringLiteral("\"Prices\" is still used: 3 shapes on slides 1, 3, layout \"Blank\"; "
                                                    "the ##FILTER= placeholders of \"Filtered\"."));
    click(m.remove[1]);
    EXPECT_EQ(script().pending(), 0) << "nothing was said";
    EXPECT_EQ(m.names(1), QStringList({"Prices", "Unused"})) << "No keeps it";

    m.chooseRow(1, 1);
    click(m.remove[1]);
    EXPECT_EQ(m.names(1), QStringList({"Prices"})) << "an unused one goes without a question";

    m.chooseRow(1, 0);
    script().expectMessage(ui::vbYes, QStringLiteral("Delete it anyway?"));
    click(m.remove[1]);
    EXPECT_TRUE(m.names(1).isEmpty());
    click(m.cancel);
  });
}

// The buttons that act on the selected row are offered only while a row is selected.
TEST_F(ConnectionManagerTest, EditAndDeleteFollowTheSelection) {
  openDeckUnloaded(deckWith({{1, textRecord(QStringLiteral("A"))}, {2, textRecord(QStringLiteral("B"))}}));
  runConnectionManager([](frmSlideShowPropertyPage& d) {
    Manager m(d);
    ASSERT_EQ(m.selected(1), 0);
    QTest::mouseClick(m.list[1]->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      m.list[1]->visualItemRect(m.list[1]->item(0)).center());
    ASSERT_EQ(m.selected(1), -1) << "a control-click takes the selection away";
    EXPECT_FALSE(m.edit[1]->isEnabled());
    EXPECT_FALSE(m.remove[1]->isEnabled());
    m.chooseRow(1, 1);
    EXPECT_TRUE(m.edit[1]->isEnabled());
    EXPECT_TRUE(m.remove[1]->isEnabled());
    click(m.cancel);
  });
}

TEST_F(ConnectionManagerTest, DeletingTheOnlyRowLeavesNoSelection) {
  openDeckUnloaded(deckWith({{1, databaseRecord(QStringLiteral("Sales"))}}));
  runConnectionManager([](frmSlideShowPropertyPage& d) {
    Manager m(d);
    m.chooseTab(2);
    click(m.remove[2]);
    EXPECT_EQ(m.list[2]->count(), 0);
    EXPECT_EQ(m.selected(2), -1);
    EXPECT_FALSE(m.edit[2]->isEnabled());
    EXPECT_FALSE(m.remove[2]->isEnabled());
    EXPECT_TRUE(m.add[2]->isEnabled());
    // A double click in the empty list opens no editor.
    QTest::mouseDClick(m.list[2]->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    click(m.cancel);
  });
}

// After a cancelled Add the list selects the row appended last, which a deletion forgets.
TEST_F(ConnectionManagerTest, ACancelledAddSelectsTheRowAppendedLast) {
  openDeckUnloaded(deckWith({{1, textRecord(QStringLiteral("B"))}, {2, textRecord(QStringLiteral("A"))}}));
  runConnectionManager([](frmSlideShowPropertyPage& d) {
    Manager m(d);
    m.chooseRow(1, 0);
    expectCancelledEditor();
    click(m.add[1]);
    EXPECT_EQ(m.selected(1), 1) << "the last row put in at loading";

    click(m.remove[1]);
    expectCancelledEditor();
    click(m.add[1]);
    EXPECT_EQ(m.selected(1), -1);
    EXPECT_FALSE(m.edit[1]->isEnabled());
    click(m.cancel);
  });
}

// Every way of leaving without OK: nothing reaches the presentation or the model, and the
// opener reports it as cancelled. The close box used to count as OK.
TEST_F(ConnectionManagerTest, CancelEscAndTheCloseBoxWriteNothingAndReportCancelled) {
  const struct {
    const char* how;
    std::function<void(Manager&)> leave;
  } ways[] = {
      {"Cancel", [](Manager& m) { click(m.cancel); }},
      {"Esc", [](Manager& m) { pressEscape(m.d); }},
      {"close box", [](Manager& m) { closeWithCloseBox(m.d); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    PresentationBuilder builder = deckWith({{1, textRecord(QStringLiteral("Prices"))},
                                            {2, databaseRecord(QStringLiteral("Sales"))}});
    builder.addSlide(QStringLiteral("Blank")).add(linkedText(QStringLiteral("UsesPrices"), 1));
    openDeck(builder);
    const auto tagsBefore = presentationTags(QStringLiteral("MUNDARIX"));
    const auto connectionsBefore = modelConnections();
    ASSERT_EQ(deck_->Saved(), office::msoTrue);
    const bool ok = runConnectionManager([&](frmSlideShowPropertyPage& d) {
      Manager m(d);
      script().expectMessage(ui::vbYes, QStringLiteral("\"Prices\" is still used"));
      click(m.remove[1]);
      expectTextEditor(QStringLiteral("New text file connection"), QStringLiteral("Other"), QStringLiteral("other.txt"));
      click(m.add[1]);
      way.leave(m);
      EXPECT_FALSE(d.isVisible());
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(presentationTags(QStringLiteral("MUNDARIX")), tagsBefore);
    EXPECT_EQ(modelConnections(), connectionsBefore);
    EXPECT_FALSE(shapeTags(1, QStringLiteral("UsesPrices")).empty());
    EXPECT_EQ(deck_->Saved(), office::msoTrue);
    model_.reset();
    deck_->Close();
    deck_.reset();
  }
}

TEST_F(ConnectionManagerTest, OkWithoutAChangeRewritesEveryConnectionTagAndStampsTheVersion) {
  PresentationBuilder builder;
  builder.presentationTags = {{QStringLiteral("MUNDARIX VERSION"), QStringLiteral("8")},
                              {connectionTag(2), databaseRecord(QStringLiteral("Sales"))},
                              {QStringLiteral("OTHER"), QStringLiteral("kept")},
                              {connectionTag(1), textRecord(QStringLiteral("Prices"))}};
  openDeckUnloaded(builder);
  const bool ok = runConnectionManager([](frmSlideShowPropertyPage& d) { pressEnter(d); });
  EXPECT_TRUE(ok);
  EXPECT_EQ(presentationTags(QStringLiteral("MUNDARIX VERSION")).at(0).second, QStringLiteral("12"));
  EXPECT_EQ(presentationTags(QStringLiteral("MUNDARIX PRODUCTNAME")).at(0).second, QStringLiteral("KR11ENT"));
  EXPECT_EQ(presentationTags(connectionTag(1)).at(0).second, textRecord(QStringLiteral("Prices")));
  EXPECT_EQ(presentationTags(connectionTag(2)).at(0).second, databaseRecord(QStringLiteral("Sales")));
  EXPECT_EQ(presentationTags(QStringLiteral("OTHER")).at(0).second, QStringLiteral("kept"));
}

// A record that did not read, or of a type the manager does not know, is written back as it
// was stored, not as the fields the connection object could hold.
TEST_F(ConnectionManagerTest, RecordsThatDoNotReadOrAreOfAnUnknownTypeAreWrittenBackAsStored) {
  const QString partial = QStringLiteral("1\nPartial\nProvider=SQLite;Data Source=sales.db\nSELECT * FROM Sales\n*\nfast\n");
  const QString unknown = QStringLiteral("7\nOdd\nfirst field\nsecond field\n");
  openDeckUnloaded(deckWith({{1, textRecord(QStringLiteral("Prices"))}, {2, partial}, {9, unknown}}));
  const bool ok = runConnectionManager([](frmSlideShowPropertyPage& d) {
    Manager m(d);
    EXPECT_EQ(m.names(2), QStringList({"Partial"})) << "listed by the type it got";
    EXPECT_EQ(d.NewConnectionTagNumber(), QStringLiteral("010")) << "the unknown record's number counts";
    click(m.ok);
  });
  EXPECT_TRUE(ok);
  const auto written = presentationTags(QStringLiteral("MUNDARIX CONNECTION"));
  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(written[0], std::make_pair(connectionTag(1), textRecord(QStringLiteral("Prices"))));
  EXPECT_EQ(written[1], std::make_pair(connectionTag(2), partial));
  EXPECT_EQ(written[2], std::make_pair(connectionTag(9), unknown));
}

TEST_F(ConnectionManagerTest, AnEditedRecordThatDidNotReadIsWrittenFromTheEditor) {
  const QString partial = QStringLiteral("1\nPartial\nProvider=SQLite;Data Source=sales.db\nSELECT * FROM Sales\n*\nfast\n");
  openDeckUnloaded(deckWith({{2, partial}}));
  runConnectionManager([](frmSlideShowPropertyPage& d) {
    Manager m(d);
    m.chooseTab(2);
    script().expectDialog<frmDatabaseConnection>([](frmDatabaseConnection& e) {
      e.RefreshRate(5000);
      click(control<QPushButton>(e, "cmdClose"));
    });
    click(m.edit[2]);
    click(m.ok);
  });
  EXPECT_EQ(presentationTags(connectionTag(2)).at(0).second,
            QStringLiteral("1\nPartial\nProvider=SQLite;Data Source=sales.db\nSELECT * FROM Sales\n*\n5000\n"));
}

// Numbers have three digits; with 999 taken, Add says so instead of making "1000".
TEST_F(ConnectionManagerTest, AddRefusesANumberAbove999AndSaysWhy) {
  openDeckUnloaded(deckWith({{999, textRecord(QStringLiteral("Last"))}}));
  runConnectionManager([](frmSlideShowPropertyPage& d) {
    Manager m(d);
    m.chooseTab(2);
    script().expectMessage(ui::vbOK, QStringLiteral("999"), ui::vbExclamation);
    click(m.add[2]);
    EXPECT_EQ(m.list[2]->count(), 0);
    EXPECT_EQ(d.WorkingConnections().size(), 1u);
    click(m.ok);
  });
  const auto messages = script().messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, QStringLiteral("Korrin Enterprise Edition"));
  EXPECT_EQ(connectionTagNames(), QStringList({connectionTag(999)}));
}

// Deleting the highest number and adding again must not hand the new connection the old
// number: the old connection's shapes would silently show the new one's data.
TEST_F(ConnectionManagerTest, ANumberFreedByDeleteIsNotGivenToANewConnection) {
  PresentationBuilder builder = deckWith({{1, textRecord(QStringLiteral("Prices"))},
                                          {2, databaseRecord(QStringLiteral("Old sales"))}});
  builder.addSlide(QStringLiteral("Blank")).add(linkedText(QStringLiteral("OldLink"), 2, 1, QStringLiteral("Region")));
  openDeck(builder);
  runConnectionManager([](frmSlideShowPropertyPage& d) {
    Manager m(d);
    m.chooseTab(2);
    script().expectMessage(ui::vbYes, QStringLiteral("\"Old sales\" is still used: 1 shape on slide 1."));
    click(m.remove[2]);
    script().expectDialog<frmDatabaseConnection>([](frmDatabaseConnection& e) {
      e.ConnectionString(QStringLiteral("Provider=SQLite;Data Source=sales.db"));
      e.SQL(QStringLiteral("SELECT Amount AS Region FROM Sales"));
      click(control<QPushButton>(e, "cmdClose"));
    });
    click(m.add[2]);
    EXPECT_EQ(m.numbersOf(2), QStringList({"003"}));
    click(m.ok);
  });
  EXPECT_EQ(connectionTagNames(), QStringList({connectionTag(1), connectionTag(3)}));
  EXPECT_TRUE(shapeTags(1, QStringLiteral("OldLink")).empty()) << "the old link is removed, not taken over";
}

TEST_F(ConnectionManagerTest, With999ConnectionsListedNoTabOffersAdd) {
  std::vector<std::pair<int, QString>> records;
  for (int n = 1; n <= 999; ++n) records.emplace_back(n, textRecord(QStringLiteral("T%1").arg(n)));
  openDeckUnloaded(deckWith(records));
  runConnectionManager([](frmSlideShowPropertyPage& d) {
    Manager m(d);
    for (int tab = 1; tab <= 3; ++tab) EXPECT_FALSE(m.add[tab]->isEnabled()) << tab;
    click(m.remove[1]);
    for (int tab = 1; tab <= 3; ++tab) EXPECT_TRUE(m.add[tab]->isEnabled()) << tab;
    click(m.cancel);
  });
}

}  // namespace
}  // namespace korrin::test
