// The slide settings dialog driven as a user drives it: tabs, the list of the slide's
// connections, check boxes, typed values, up-down arrows, Enter, Esc and the close box;
// checked in the slide's tags, the refilled graph and after save and reopen.
#include "DialogsFixture.h"

#include "dialogs/frmSlidePropertyPage.h"
#include "platform/office/Chart.h"
#include "platform/office/ChartData.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScriptedUi.h"
#include "platform/ui/UpDownBuddy.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace korrin::test {
namespace {

const QString kSlideRecord = QStringLiteral("MUNDARIX SLIDE PROPERTIES");

struct SlidePage {
  explicit SlidePage(frmSlidePropertyPage& dialog)
      : d(dialog),
        tabs(control<QTabBar>(d, "TabStrip1")),
        hide(control<QCheckBox>(d, "chkHideWhenNoData")),
        refresh(control<QCheckBox>(d, "chkRefreshLinkedObjects")),
        list(control<QListWidget>(d, "ConnectionList")),
        scrolling(control<QCheckBox>(d, "chkScrollingEnabled")),
        master(control<QCheckBox>(d, "chkMasterScrolling")),
        stepFrame(control<QGroupBox>(d, "frmScrollStep")),
        step(control<QLineEdit>(d, "txtScrollStep")),
        time(control<QLineEdit>(d, "txtScrollTime")),
        timeArrows(control<ui::UpDownBuddy>(d, "UpDown2")),
        pagesFrame(control<QGroupBox>(d, "frmScrollPages")),
        pages(control<QLineEdit>(d, "txtScrollPages")),
        pagesArrows(control<ui::UpDownBuddy>(d, "UpDown3")),
        ok(control<QPushButton>(d, "cmdClose")),
        cancel(control<QPushButton>(d, "cmdCancel")) {}

  void chooseTab(int tab) {
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tab - 1).center());
    QCoreApplication::processEvents();
  }
  void chooseRow(int row) {
    ASSERT_TRUE(list->isVisible());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
  }
  void chooseConnection(const QString& name) {
    const auto found = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    chooseRow(list->row(found.first()));
  }
  QStringList names() const {
    QStringList out;
    for (int r = 0; r < list->count(); ++r) out << list->item(r)->text();
    return out;
  }
  static void arrow(ui::UpDownBuddy* upDown, const char* which) { click(control<QToolButton>(*upDown, which)); }

  frmSlidePropertyPage& d;
  QTabBar* tabs;
  QCheckBox* hide;
  QCheckBox* refresh;
  QListWidget* list;
  QCheckBox* scrolling;
  QCheckBox* master;
  QGroupBox* stepFrame;
  QLineEdit* step;
  QLineEdit* time;
  ui::UpDownBuddy* timeArrows;
  QGroupBox* pagesFrame;
  QLineEdit* pages;
  ui::UpDownBuddy* pagesArrows;
  QPushButton* ok;
  QPushButton* cancel;
};

// Five slides. Slide 1 uses Prices (rows 2 and 5), Sales (a chart) and Figures (a table);
// Grouped is used only inside a group and "Row zero" by a text field without a row. Slide 2
// scrolls Prices over 3 pages; slide 3 scrolls it too; slide 4 holds nothing; slide 5
// stores 9 pages.
class SlidePropertiesTest : public DialogsFixture {
 protected:
  void SetUp() override {
    DialogsFixture::SetUp();
    PresentationBuilder builder = deckWith({{1, textRecord(QStringLiteral("Prices"))},
                                            {2, databaseRecord(QStringLiteral("Sales"))},
                                            {3, workbookRecord(QStringLiteral("Figures"))},
                                            {4, textRecord(QStringLiteral("Grouped"))},
                                            {5, textRecord(QStringLiteral("Row zero"))}});
    builder.master().shapes.push_back(linkedText(QStringLiteral("MasterPrice"), 1).at(600, 20, 100, 30));
    SlideSpec& one = builder.addSlide(QStringLiteral("Blank"));
    one.add(linkedText(QStringLiteral("Price2"), 1, 2));
    one.add(linkedText(QStringLiteral("Price5"), 1, 5).at(72, 150, 216, 40));
    one.add(linkedGraph(QStringLiteral("Chart"), 2));
    one.add(linkedTable(QStringLiteral("Table"), 3));
    one.add(ShapeSpec::group(QStringLiteral("Group"), {linkedText(QStringLiteral("InGroup"), 4).at(400, 20, 100, 30)}));
    one.add(linkedText(QStringLiteral("RowZero"), 5, 0).at(400, 100, 100, 30));
    SlideSpec& two = builder.addSlide(QStringLiteral("Blank"));
    two.add(linkedText(QStringLiteral("Price"), 1));
    two.tag(kSlideRecord, QStringLiteral("0\n0\n")).tag(QStringLiteral("MUNDARIX SCROLLSTEP1"), QStringLiteral("-1\n2\n3000\nTrue\n3"));
    SlideSpec& three = builder.addSlide(QStringLiteral("Blank"));
    three.add(linkedText(QStringLiteral("Price"), 1));
    three.tag(kSlideRecord, QStringLiteral("0\n0\n")).tag(QStringLiteral("MUNDARIX SCROLLSTEP1"), QStringLiteral("-1\n2\n2000\nFalse\n1"));
    builder.addSlide(QStringLiteral("Blank"));
    SlideSpec& five = builder.addSlide(QStringLiteral("Blank"));
    five.add(linkedText(QStringLiteral("Price"), 1));
    five.tag(kSlideRecord, QStringLiteral("0\n0\n")).tag(QStringLiteral("MUNDARIX SCROLLSTEP1"), QStringLiteral("-1\n1\n1000\nFalse\n9"));
    openDeck(builder);
  }

  // The descriptions of the model's connections among these, in the model's order.
  QStringList inModelOrder(const QStringList& names) const {
    QStringList out;
    for (const auto& entry : *model_->Connections())
      if (names.contains(entry.item->ConnectionDescription())) out << entry.item->ConnectionDescription();
    return out;
  }

  int chartCategories() { return static_cast<int>(shape(1, QStringLiteral("Chart"))->Chart()->ChartData()->Read().categories.size()); }
};

TEST_F(SlidePropertiesTest, ListsTheConnectionsTheSlideUsesWithTheDefaultSteps) {
  const QStringList used = inModelOrder({"Prices", "Sales", "Figures"});
  ASSERT_EQ(used.size(), 3);
  runSlideProperties(1, [&](frmSlidePropertyPage& d) {
    SlidePage p(d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Slide properties"));
    EXPECT_EQ(p.tabs->tabText(0), QStringLiteral("General"));
    EXPECT_EQ(p.tabs->tabText(1), QStringLiteral("Scrolling"));
    EXPECT_TRUE(p.hide->isVisibleTo(&d));
    EXPECT_FALSE(p.list->isVisibleTo(&d));
    EXPECT_TRUE(p.hide->isEnabled());
    EXPECT_TRUE(p.refresh->isEnabled());

    p.chooseTab(2);
    EXPECT_FALSE(p.hide->isVisibleTo(&d));
    EXPECT_TRUE(p.list->isVisibleTo(&d));
    EXPECT_EQ(p.names(), used) << "in the order of the model's connections";
    EXPECT_EQ(p.list->currentRow(), 0);
    p.chooseConnection(QStringLiteral("Prices"));
    EXPECT_FALSE(p.scrolling->isChecked());
    EXPECT_TRUE(p.scrolling->isEnabled());
    EXPECT_EQ(p.step->text(), QStringLiteral("5")) << "the largest row of the slide's text fields";
    EXPECT_EQ(p.time->text(), QStringLiteral("3000"));
    EXPECT_EQ(p.pages->text(), QStringLiteral("1"));
    EXPECT_FALSE(p.step->isEnabled());
    EXPECT_FALSE(p.master->isEnabled());
    EXPECT_FALSE(p.pages->isEnabled());
    EXPECT_EQ(p.pagesArrows->Max(), 5);

    click(p.scrolling);
    EXPECT_TRUE(p.step->isEnabled());
    EXPECT_TRUE(p.master->isEnabled());
    EXPECT_TRUE(p.pages->isEnabled());
    click(p.cancel);
  });
}

TEST_F(SlidePropertiesTest, WhatTheUserSetsIsWrittenOnOkTheGraphShowsItsFirstPageAndAllSurvivesReopening) {
  ASSERT_EQ(chartCategories(), 6);
  runSlideProperties(1, [](frmSlidePropertyPage& d) {
    SlidePage p(d);
    click(p.hide);
    click(p.refresh);
    p.chooseTab(2);
    p.chooseConnection(QStringLiteral("Sales"));
    click(p.scrolling);
    typeInto(p.step, QStringLiteral("4"));
    SlidePage::arrow(p.timeArrows, "up");
    EXPECT_EQ(p.time->text(), QStringLiteral("3100"));
    typeInto(p.pages, QStringLiteral("2"));
    click(p.master);
    click(p.ok);
  });
  EXPECT_EQ(slideTags(1, kSlideRecord).at(kSlideRecord), QStringLiteral("1\n1\n"));
  // Every change stores the shown values for the selected connection, also with scrolling off.
  for (const auto& [name, value] : slideTags(1, QStringLiteral("MUNDARIX SCROLLSTEP"))) {
    if (name == QStringLiteral("MUNDARIX SCROLLSTEP2"))
      EXPECT_EQ(value, QStringLiteral("-1\n4\n3100\nTrue\n2"));
    else
      EXPECT_TRUE(value.startsWith(QStringLiteral("0\n"))) << name.toStdString();
  }
  EXPECT_EQ(chartCategories(), 4) << "the chart shows the first page of four rows";
  EXPECT_EQ(presentationTags(QStringLiteral("MUNDARIX VERSION")).at(0).second, QStringLiteral("12"));

  saveAndReopen();
  runSlideProperties(1, [](frmSlidePropertyPage& d) {
    SlidePage p(d);
    EXPECT_TRUE(p.hide->isChecked());
    EXPECT_TRUE(p.refresh->isChecked());
    p.chooseTab(2);
    p.chooseConnection(QStringLiteral("Sales"));
    EXPECT_TRUE(p.scrolling->isChecked());
    EXPECT_TRUE(p.master->isChecked());
    EXPECT_EQ(p.step->text(), QStringLiteral("4"));
    EXPECT_EQ(p.time->text(), QStringLiteral("3100"));
    EXPECT_EQ(p.pages->text(), QStringLiteral("2"));
    p.chooseConnection(QStringLiteral("Prices"));
    EXPECT_FALSE(p.scrolling->isChecked());
    pressEscape(d);
  });
}

TEST_F(SlidePropertiesTest, OneConnectionAtATimeIsTheMasterScrollingConnection) {
  runSlideProperties(1, [](frmSlidePropertyPage& d) {
    SlidePage p(d);
    p.chooseTab(2);
    p.chooseConnection(QStringLiteral("Prices"));
    click(p.scrolling);
    click(p.master);
    p.chooseConnection(QStringLiteral("Sales"));
    EXPECT_TRUE(p.master->isChecked()) << "the box keeps what it showed";
    click(p.scrolling);
    click(p.ok);
  });
  const auto scroll = slideTags(1, QStringLiteral("MUNDARIX SCROLLSTEP"));
  EXPECT_EQ(scroll.at(QStringLiteral("MUNDARIX SCROLLSTEP1")), QStringLiteral("-1\n5\n3000\nFalse\n1"));
  EXPECT_EQ(scroll.at(QStringLiteral("MUNDARIX SCROLLSTEP2")), QStringLiteral("-1\n5\n3000\nTrue\n1"));
}

// Enter presses OK without moving the focus off the box; the tick used to be stored only
// when the focus left it.
TEST_F(SlidePropertiesTest, TheHideTickIsKeptWhenTheUserPressesEnter) {
  runSlideProperties(1, [](frmSlidePropertyPage& d) {
    SlidePage p(d);
    click(p.hide);
    ASSERT_TRUE(p.hide->hasFocus());
    pressEnter(d);
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_EQ(slideTags(1, kSlideRecord).at(kSlideRecord), QStringLiteral("1\n0\n"));
}

// A table of two rows scrolled by 3 never shows its third row, and a step of 0 never moves
// on: OK refuses both, saying why, and keeps the dialog open on the step.
TEST_F(SlidePropertiesTest, OkRefusesAStepThatLeavesRowsOut) {
  runSlideProperties(1, [](frmSlidePropertyPage& d) {
    SlidePage p(d);
    p.chooseTab(2);
    p.chooseConnection(QStringLiteral("Figures"));
    EXPECT_EQ(p.step->text(), QStringLiteral("2")) << "a page of the table's two rows";
    click(p.scrolling);
    const struct {
      const char* step;
      const char* reason;
    } refused[] = {{"3", "the slide shows 2 rows of it at a time"}, {"0", "at least 1"}};
    for (const auto& c : refused) {
      SCOPED_TRACE(c.step);
      typeInto(p.step, QString::fromLatin1(c.step));
      // Elsewhere when OK is pressed.
      p.chooseConnection(QStringLiteral("Prices"));
      p.chooseTab(1);
      script().expectMessage(ui::vbOK, QString::fromUtf8(c.reason));
      click(p.ok);
      EXPECT_EQ(script().pending(), 0) << "no reason was given";
      ASSERT_TRUE(d.isVisible());
      EXPECT_EQ(p.tabs->currentIndex(), 1);
      EXPECT_EQ(p.list->currentItem()->text(), QStringLiteral("Figures")) << "the step refused is shown";
    }
    typeInto(p.step, QStringLiteral("2"));
    click(p.ok);
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_EQ(slideTags(1, QStringLiteral("MUNDARIX SCROLLSTEP3")).at(QStringLiteral("MUNDARIX SCROLLSTEP3")),
            QStringLiteral("-1\n2\n3000\nFalse\n1"));
}

// A record with a step time of 0 is not written at all, which used to drop the connection's
// scroll settings; the smallest time the up-down offers is stored instead.
TEST_F(SlidePropertiesTest, AStepTimeOfZeroKeepsTheConnectionsScrollSettings) {
  runSlideProperties(3, [](frmSlidePropertyPage& d) {
    SlidePage p(d);
    p.chooseTab(2);
    EXPECT_TRUE(p.scrolling->isChecked());
    EXPECT_EQ(p.time->text(), QStringLiteral("2000"));
    typeInto(p.time, QStringLiteral("0"));
    click(p.ok);
  });
  EXPECT_EQ(slideTags(3, QStringLiteral("MUNDARIX SCROLLSTEP")),
            (std::map<QString, QString>{{QStringLiteral("MUNDARIX SCROLLSTEP1"), QStringLiteral("-1\n2\n1\nFalse\n1")}}));
}

TEST_F(SlidePropertiesTest, TypedLettersStoreNothing) {
  runSlideProperties(3, [](frmSlidePropertyPage& d) {
    SlidePage p(d);
    p.chooseTab(2);
    typeInto(p.step, QStringLiteral("abc"));
    typeInto(p.time, QString());
    EXPECT_EQ(d.SlideProperties().ScrollStep(QStringLiteral("001")), 2);
    EXPECT_EQ(d.SlideProperties().ScrollTime(QStringLiteral("001")), 2000);
    click(p.ok);
  });
  EXPECT_EQ(slideTags(3, QStringLiteral("MUNDARIX SCROLLSTEP1")).at(QStringLiteral("MUNDARIX SCROLLSTEP1")),
            QStringLiteral("-1\n2\n2000\nFalse\n1"));
}

// Slide 2 spreads its pages over slides 2 to 4: there the pages setting is unavailable.
TEST_F(SlidePropertiesTest, PagesAreOfferedOnlyWhereNoEarlierSlideSpreadsItsPages) {
  const struct {
    int slide;
    bool pagesAvailable;
  } cases[] = {{2, true}, {3, false}, {5, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slide);
    runSlideProperties(c.slide, [&](frmSlidePropertyPage& d) {
      SlidePage p(d);
      p.chooseTab(2);
      ASSERT_TRUE(p.scrolling->isChecked());
      EXPECT_EQ(p.pagesFrame->isEnabled(), c.pagesAvailable);
      EXPECT_EQ(p.pages->isEnabled(), c.pagesAvailable);
      EXPECT_TRUE(p.step->isEnabled());
      pressEscape(d);
    });
  }
}

TEST_F(SlidePropertiesTest, PagesBeyondTheLastSlideAreShownAtTheMostThereIs) {
  runSlideProperties(5, [](frmSlidePropertyPage& d) {
    SlidePage p(d);
    p.chooseTab(2);
    EXPECT_EQ(p.pagesArrows->Max(), 1);
    EXPECT_EQ(p.pages->text(), QStringLiteral("1"));
    EXPECT_EQ(d.SlideProperties().ScrollOverPages(QStringLiteral("1")), 9) << "kept until something is changed";
    pressEscape(d);
  });
}

TEST_F(SlidePropertiesTest, TheSlideMasterKeepsItsSettingsInThePresentationsTags) {
  const auto chartBefore = chartCategories();
  runSlideProperties(0, [](frmSlidePropertyPage& d) {
    SlidePage p(d);
    EXPECT_FALSE(p.hide->isEnabled());
    click(p.refresh);
    p.chooseTab(2);
    EXPECT_EQ(p.names(), QStringList({"Prices"}));
    click(p.scrolling);
    EXPECT_FALSE(p.pagesFrame->isEnabled());
    EXPECT_EQ(p.pagesArrows->Max(), 6);
    click(p.ok);
  });
  EXPECT_EQ(presentationTags(QStringLiteral("MUNDARIX SLIDE MASTER PROPERTIES")).at(0).second, QStringLiteral("0\n1\n"));
  EXPECT_EQ(presentationTags(QStringLiteral("MUNDARIX SCROLLSTEP")).at(0),
            std::make_pair(QStringLiteral("MUNDARIX SCROLLSTEP1"), QStringLiteral("-1\n1\n3000\nFalse\n1")));
  EXPECT_EQ(chartCategories(), chartBefore);
}

TEST_F(SlidePropertiesTest, ASlideWithoutDataShapesOffersNoScrolling) {
  runSlideProperties(4, [](frmSlidePropertyPage& d) {
    SlidePage p(d);
    EXPECT_FALSE(p.hide->isEnabled());
    EXPECT_TRUE(p.refresh->isEnabled());
    p.chooseTab(2);
    EXPECT_EQ(p.list->count(), 0);
    EXPECT_FALSE(p.list->isEnabled());
    EXPECT_FALSE(p.scrolling->isEnabled());
    EXPECT_FALSE(p.stepFrame->isEnabled());
    EXPECT_FALSE(p.pagesFrame->isEnabled());
    p.chooseTab(1);
    click(p.refresh);
    click(p.ok);
  });
  EXPECT_EQ(slideTags(4), (std::map<QString, QString>{{kSlideRecord, QStringLiteral("0\n1\n")}}));
}

TEST_F(SlidePropertiesTest, CancelEscAndTheCloseBoxWriteNothing) {
  const struct {
    const char* how;
    std::function<void(SlidePage&)> leave;
  } ways[] = {
      {"Cancel", [](SlidePage& p) { click(p.cancel); }},
      {"Esc", [](SlidePage& p) { pressEscape(p.d); }},
      {"close box", [](SlidePage& p) { closeWithCloseBox(p.d); }},
  };
  const auto before = slideTags(2);
  const auto presentationBefore = presentationTags(QStringLiteral("MUNDARIX"));
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    runSlideProperties(2, [&](frmSlidePropertyPage& d) {
      SlidePage p(d);
      click(p.hide);
      click(p.refresh);
      p.chooseTab(2);
      click(p.scrolling);
      way.leave(p);
      EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(slideTags(2), before);
    EXPECT_EQ(presentationTags(QStringLiteral("MUNDARIX")), presentationBefore);
    EXPECT_EQ(deck_->Saved(), office::msoTrue);
  }
}

}  // namespace
}  // namespace korrin::test
