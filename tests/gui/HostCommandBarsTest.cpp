// The command bars an add-in builds, as the host draws them: its popup among the host's menus,
// its toolbar with pictures, built-in faces, caption buttons and a list; states, captions and
// tooltips following the model; clicks and list choices reaching the add-in; nothing left once
// the add-in takes its controls away.
#include "gui/WindowFixture.h"

#include "gui/StandInAddIn.h"
#include "platform/office/CommandBars.h"
#include "platform/pptx/PptxApplication.h"

#include <QComboBox>
#include <QKeySequence>
#include <QLocale>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>

namespace korrin::test {
namespace {

class HostCommandBars : public HostTest {
 protected:
  StandInAddIn addIn;
  void SetUp() override {
    HostTest::SetUp();
    addIn.OnConnection(app, office::ext_cm_AfterStartup, {});
    settle();
  }
  void TearDown() override {
    addIn.OnDisconnection(office::ext_dm_HostShutdown, {});
    HostTest::TearDown();
  }
  QAction* drawn(const std::shared_ptr<office::CommandBarControl>& control) {
    return host->commandBars().action(control.get());
  }
  std::shared_ptr<office::CommandBarControl> menuItem(const QString& caption) {
    return addIn.menuPopup->Controls()->Item(caption);
  }
};

QStringList MenuBarTexts(QMenuBar* bar) {
  QStringList out;
  for (QAction* a : bar->actions())
    if (!a->isSeparator()) out << a->text();
  return out;
}

TEST_F(HostCommandBars, TheAddInsPopupStandsAtItsIndexAmongTheHostsMenus) {
  EXPECT_EQ(MenuBarTexts(host->menuBar()),
            (QStringList{"&File", "&Edit", "&View", "&Insert", "Fo&rmat", "&Tools", "Sli&de Show", "K&orrin", "&Window", "&Help"}));
  QMenu* popup = host->commandBars().popupMenu(addIn.menuPopup.get());
  ASSERT_TRUE(popup);
  EXPECT_EQ(host->menuBar()->actions().at(7)->menu(), popup);
  // Menus of the host that hold nothing are shown greyed; those with entries are not.
  EXPECT_FALSE(host->menuBar()->actions().at(1)->isEnabled());
  EXPECT_TRUE(host->menuBar()->actions().at(0)->isEnabled());
}

TEST_F(HostCommandBars, MenuEntriesFollowTheModel) {
  const auto clock = menuItem(QStringLiteral("&Clock shape properties"));
  const auto slideShow = menuItem(QStringLiteral("&Slide show properties"));
  ASSERT_TRUE(drawn(clock));
  EXPECT_FALSE(drawn(clock)->isEnabled());
  EXPECT_TRUE(drawn(slideShow)->isEnabled());

  clock->Enabled(true);
  clock->Caption(QStringLiteral("&Uhr"));
  slideShow->Visible(false);
  settle();
  EXPECT_TRUE(drawn(clock)->isEnabled());
  EXPECT_EQ(drawn(clock)->text(), QStringLiteral("&Uhr"));
  EXPECT_FALSE(drawn(slideShow)->isVisible());

  // The sub-popup's pressed entry is checked, and moves when the model's state does.
  const auto value = addIn.displayPopup->Controls()->Item(1);
  const auto column = addIn.displayPopup->Controls()->Item(3);
  EXPECT_TRUE(drawn(value)->isChecked());
  EXPECT_FALSE(drawn(column)->isChecked());
  value->State(office::msoButtonUp);
  column->State(office::msoButtonDown);
  settle();
  EXPECT_FALSE(drawn(value)->isChecked());
  EXPECT_TRUE(drawn(column)->isChecked());

  drawn(column)->trigger();
  settle();
  EXPECT_EQ(addIn.clicked, QStringList{"Column"});
  EXPECT_TRUE(drawn(column)->isChecked()) << "a click must not toggle what the model says";
}

TEST_F(HostCommandBars, TheToolbarShowsPicturesFacesCaptionsAndGroups) {
  QToolBar* bar = host->commandBars().toolBar(QStringLiteral("Korrin"));
  ASSERT_TRUE(bar);
  EXPECT_TRUE(bar->isVisible());

  // The picture where the mask is black, nothing where it is white.
  QToolButton* clock = host->commandBars().toolButton(addIn.clockButton.get());
  ASSERT_TRUE(clock);
  EXPECT_EQ(clock->toolButtonStyle(), Qt::ToolButtonIconOnly);
  const QImage face = drawn(addIn.clockButton)->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
  const QImage mask = StandInAddIn::clockMask();
  const QImage picture = StandInAddIn::clockPicture();
  ASSERT_EQ(face.size(), QSize(16, 16));
  int checked = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool transparent = qGray(mask.pixel(x, y)) > 128;
      EXPECT_EQ(qAlpha(face.pixel(x, y)), transparent ? 0 : 255) << x << "," << y;
      if (!transparent) {
        EXPECT_EQ(face.pixel(x, y) | 0xff000000u, picture.pixel(x, y) | 0xff000000u) << x << "," << y;
      }
      ++checked;
    }
  EXPECT_EQ(checked, 256);

  EXPECT_FALSE(drawn(addIn.tableButton)->icon().isNull()) << "FaceId 8 has a face";
  QToolButton* info = host->commandBars().toolButton(addIn.infoButton.get());
  ASSERT_TRUE(info);
  EXPECT_EQ(info->toolButtonStyle(), Qt::ToolButtonTextOnly);
  EXPECT_EQ(info->text(), QStringLiteral("Connection: Region totals"));
  EXPECT_EQ(drawn(addIn.toolbar->Controls()->Item(1))->toolTip(), QStringLiteral("Slide show properties"));

  // A group line before the buttons that begin one, none before the others.
  const QList<QAction*> actions = bar->actions();
  auto lineBefore = [&](QAction* a) {
    const qsizetype i = actions.indexOf(a);
    return i > 0 && actions.at(i - 1)->isSeparator() && actions.at(i - 1)->isVisible();
  };
  EXPECT_TRUE(lineBefore(drawn(addIn.offlineButton)));
  EXPECT_FALSE(lineBefore(drawn(addIn.tableButton)));
  addIn.tableButton->BeginGroup(true);
  settle();
  EXPECT_TRUE(lineBefore(drawn(addIn.tableButton)));

  addIn.toolbar->Visible(false);
  settle();
  EXPECT_FALSE(bar->isVisible());
}

TEST_F(HostCommandBars, ToolbarClicksReachTheAddInOnlyWhenEnabled) {
  QToolButton* offline = host->commandBars().toolButton(addIn.offlineButton.get());
  QToolButton* clock = host->commandBars().toolButton(addIn.clockButton.get());
  ASSERT_TRUE(offline && clock);
  QTest::mouseClick(offline, Qt::LeftButton);
  QTest::mouseClick(clock, Qt::LeftButton);
  settle();
  EXPECT_EQ(addIn.clicked, QStringList{"Create &off-line presentation"});
  addIn.clockButton->Enabled(true);
  settle();
  QTest::mouseClick(clock, Qt::LeftButton);
  settle();
  EXPECT_EQ(addIn.clicked, (QStringList{"Create &off-line presentation", "&Clock shape properties"}));
}

TEST_F(HostCommandBars, TheListShowsItsEntriesAndReportsTheUsersChoice) {
  QComboBox* combo = host->commandBars().comboBox(addIn.displayCombo.get());
  ASSERT_TRUE(combo);
  ASSERT_EQ(combo->count(), 6);
  EXPECT_EQ(combo->currentText(), QStringLiteral("Value"));
  EXPECT_EQ(combo->toolTip(), QStringLiteral("Choose what is displayed in the data shapes"));
  EXPECT_GE(combo->width(), 140);

  QTest::keyClick(combo, Qt::Key_Down);
  settle();
  EXPECT_EQ(addIn.displayCombo->ListIndex(), 2);
  EXPECT_EQ(addIn.chosen, std::vector<std::int32_t>{2});

  // Set from code: shown, and no choice reported.
  addIn.displayCombo->ListIndex(5);
  addIn.displayCombo->Enabled(false);
  settle();
  EXPECT_EQ(combo->currentText(), QStringLiteral("Column - Index"));
  EXPECT_FALSE(combo->isEnabled());
  EXPECT_EQ(addIn.chosen, std::vector<std::int32_t>{2});
}

TEST_F(HostCommandBars, NothingOfTheAddInStaysOnceItsControlsAreGone) {
  addIn.OnDisconnection(office::ext_dm_UserClosed, {});
  settle();
  EXPECT_FALSE(host->commandBars().toolBar(QStringLiteral("Korrin")));
  EXPECT_FALSE(MenuBarTexts(host->menuBar()).contains(QStringLiteral("K&orrin")));
  EXPECT_TRUE(host->findChildren<QToolBar*>().isEmpty());
  // Connected again (switched on in the Add-ins dialog), everything is back.
  addIn.OnConnection(app, office::ext_cm_AfterStartup, {});
  settle();
  EXPECT_TRUE(host->commandBars().toolBar(QStringLiteral("Korrin")));
  EXPECT_EQ(MenuBarTexts(host->menuBar()).at(7), QStringLiteral("K&orrin"));
}

// The list is as wide as the add-in asks, and wider where its longest entry needs more: no entry
// is cut short, in English or German.
TEST_F(HostCommandBars, TheListShowsItsLongestEntryWholeInEachLanguage) {
  addIn.OnDisconnection(office::ext_dm_UserClosed, {});
  for (const char* language : {"en", "de"}) {
    SCOPED_TRACE(language);
    StandInAddIn other{QString::fromLatin1(language)};
    other.OnConnection(app, office::ext_cm_AfterStartup, {});
    settle();
    QComboBox* combo = host->commandBars().comboBox(other.displayCombo.get());
    ASSERT_TRUE(combo);
    combo->setCurrentIndex(5);
    EXPECT_GE(combo->width(), combo->sizeHint().width()) << combo->currentText().toStdString();
    EXPECT_GE(combo->width(), 140);
    other.OnDisconnection(office::ext_dm_UserClosed, {});
    settle();
  }
}

// Every menu on the bar, the add-in's among them, and every entry of the host's own menus has a
// letter no neighbour has, in English and German: Alt and the letter reach it.
TEST_F(HostCommandBars, EveryMenuAndEntryHasALetterOfItsOwnInEachLanguage) {
  const QLocale saved;
  for (const QLocale& locale :
       {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
    SCOPED_TRACE(locale.name().toStdString());
    QLocale::setDefault(locale);
    host = std::make_unique<gui::HostWindow>(app);
    host->show();
    settle();
    std::vector<QList<QAction*>> groups{host->menuBar()->actions()};
    for (QAction* menu : host->menuBar()->actions())
      if (menu->menu() && menu->menu() != host->commandBars().popupMenu(addIn.menuPopup.get()))
        groups.push_back(menu->menu()->actions());
    for (const QList<QAction*>& group : groups) {
      QMap<QString, QStringList> byLetter;
      for (QAction* a : group) {
        if (a->isSeparator() || a->text().isEmpty()) continue;
        const QString letter = QKeySequence::mnemonic(a->text()).toString();
        EXPECT_FALSE(letter.isEmpty()) << a->text().toStdString();
        byLetter[letter] << a->text();
      }
      for (auto it = byLetter.cbegin(); it != byLetter.cend(); ++it)
        EXPECT_EQ(it.value().size(), 1) << it.value().join(u'|').toStdString();
    }
  }
  QLocale::setDefault(saved);
}

}  // namespace
}  // namespace korrin::test
