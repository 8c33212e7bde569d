// What a user does after building: runs Install, starts the host on the example, sees its values,
// selects shapes, uses the add-in's toolbar, menu and context menus, saves and opens again. The
// add-in is the built libKR11ENT.so, found through the registration Install wrote.
#include <gtest/gtest.h>

#include "CommandBarPresenter.h"
#include "DocumentView.h"
#include "HostWindow.h"
#include "SlideCanvas.h"
#include "platform/addins/AddInManager.h"
#include "platform/addins/ClassRecords.h"
#include "platform/office/OfficeApplication.h"
#include "platform/office/CommandBars.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/DocumentWindow.h"
#include "platform/office/Presentation.h"
#include "platform/office/Presentations.h"
#include "platform/office/Shape.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/office/Tags.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"
#include "platform/pptx/PptxApplication.h"
#include "platform/pptx/PptxPresentation.h"
#include "platform/registry/Registry.h"
#include "platform/system/VirtualClock.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScriptedUi.h"
#include "support/InstalledHost.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QListWidget>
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

const QString kProgId = QStringLiteral("KR11ENT.Connect");

QString TextOf(const std::shared_ptr<office::Shape>& shape) {
  return shape ? shape->TextFrame()->TextRange()->Text() : QStringLiteral("(no shape)");
}

QStringList Texts(const QList<QAction*>& actions) {
  QStringList texts;
  for (QAction* a : actions)
    if (!a->isSeparator()) texts << a->text();
  return texts;
}

QAction* Entry(const QList<QAction*>& actions, const QString& text) {
  for (QAction* a : actions)
    if (a->text() == text) return a;
  return nullptr;
}

// The file as a reader without the add-in sees it.
std::shared_ptr<office::Presentation> OnDisk(const QString& path) {
  return pptx::PptxApplication::create()->Presentations()->Open(path, office::msoTrue);
}

class UserSession : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = freshDir(QStringLiteral("session"));
    UseRegistryFolder(folder);
    example = CopySalesExample(folder);
  }

  void TearDown() override { end(); }

  void install() {
    const InstallRun run = RunInstall();
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  }

  // Starts the host as `korrin FILE` does.
  void start(const QStringList& files = {}) {
    session = std::make_unique<gui::HostSession>(files);
    host().resize(1280, 800);
    settle();
  }

  // Quits as the user does, without being asked about changes.
  void end() {
    if (!session) return;
    session->application()->SetDisplayAlerts(office::ppAlertsNone);
    session.reset();
    QCoreApplication::processEvents();
  }

  void settle() { Settle(host()); }
  gui::HostWindow& host() { return session->window(); }
  gui::CommandBarPresenter& bars() { return host().commandBars(); }
  std::shared_ptr<office::Application> app() { return session->application(); }

  std::optional<addins::AddInEntry> entry() {
    for (const addins::AddInEntry& e : session->addIns().Entries())
      if (e.progId == kProgId) return e;
    return std::nullopt;
  }

  // The add-in's popup on the menu bar, as drawn.
  QAction* menuPopup() { return Entry(host().menuBar()->actions(), QStringLiteral("K&orrin")); }

  // A control of the add-in's toolbar by caption, as drawn (its action).
  QAction* toolbarAction(const QString& caption) {
    const auto bar = app()->CommandBars()->Find(QStringLiteral("Korrin"));
    if (!bar) return nullptr;
    for (const auto& control : bar->Controls()->All())
      if (control->Caption() == caption) return bars().action(control.get());
    return nullptr;
  }

  gui::DocumentView* openExample() {
    gui::DocumentView* document = host().openFile(example);
    settle();
    return document;
  }

  void click(gui::DocumentView* document, const std::shared_ptr<office::Shape>& shape,
             Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(document->canvas(), button, {}, CanvasPointOf(document, shape));
    settle();
  }

  QString folder;
  QString example;
  std::unique_ptr<gui::HostSession> session;
};

TEST_F(UserSession, InstalledTheAddInLoadsAndDrawsItsToolbarAndMenu) {
  install();
  start();

  const auto loaded = entry();
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->loaded) << loaded->error.toStdString();
  EXPECT_EQ(loaded->libraryPath, QFileInfo(QStringLiteral(KORRIN_ADDIN_LIBRARY)).canonicalFilePath());

  QToolBar* toolbar = bars().toolBar(QStringLiteral("Korrin"));
  ASSERT_TRUE(toolbar);
  EXPECT_TRUE(toolbar->isVisible());
  for (const char* caption : {"&Slide show properties", "&Text shape properties", "Ta&ble properties"}) {
    SCOPED_TRACE(caption);
    QAction* action = toolbarAction(QString::fromUtf8(caption));
    ASSERT_TRUE(action);
    EXPECT_TRUE(toolbar->actions().contains(action));
    // Nothing is open, nothing selected.
    EXPECT_FALSE(action->isEnabled());
  }
  const auto bar = app()->CommandBars()->Find(QStringLiteral("Korrin"));
  std::shared_ptr<office::CommandBarControl> display;
  for (const auto& control : bar->Controls()->All())
    if (control->Type() == office::msoControlComboBox) display = control;
  ASSERT_TRUE(display);
  QComboBox* combo = bars().comboBox(display.get());
  ASSERT_TRUE(combo);
  EXPECT_EQ(combo->count(), 6);
  EXPECT_EQ(combo->currentIndex(), 0);

  // The menu popup sits before "&Window" and opens with the add-in's entries.
  const QStringList menuBar = Texts(host().menuBar()->actions());
  const auto korrin = menuBar.indexOf(QStringLiteral("K&orrin"));
  ASSERT_GE(korrin, 0) << menuBar.join(u' ').toStdString();
  EXPECT_EQ(menuBar.value(korrin + 1), QStringLiteral("&Window"));
  QMenu* menu = menuPopup()->menu();
  ASSERT_TRUE(menu);
  menu->popup(host().mapToGlobal(QPoint(100, 30)));
  settle();
  EXPECT_TRUE(menu->isVisible());
  const QStringList items = Texts(menu->actions());
  EXPECT_TRUE(items.contains(QStringLiteral("&Text shape properties"))) << items.join(u'|').toStdString();
  EXPECT_TRUE(items.contains(QStringLiteral("&Display"))) << items.join(u'|').toStdString();
  menu->close();
}

TEST_F(UserSession, OpenedTheExampleShowsItsValuesAndASelectedTextShapeDrivesTheToolbar) {
  install();
  start({example});

  ASSERT_EQ(host().documents().size(), 1);
  gui::DocumentView* document = host().activeDocument();
  ASSERT_TRUE(document);
  const auto shown = document->presentation();
  EXPECT_EQ(TextOf(ShapeNamed(shown, 1, QStringLiteral("Period"))), QStringLiteral("First half of 2024"));
  EXPECT_EQ(TextOf(ShapeNamed(shown, 1, QStringLiteral("Author"))), QStringLiteral("Sales Operations"));
  EXPECT_EQ(shown->Saved(), office::msoTrue);

  click(document, ShapeNamed(shown, 1, QStringLiteral("Period")));

  EXPECT_EQ(document->canvas()->selectionFrames().size(), 1);
  QAction* textShape = toolbarAction(QStringLiteral("&Text shape properties"));
  ASSERT_TRUE(textShape);
  EXPECT_TRUE(textShape->isEnabled());
  EXPECT_FALSE(toolbarAction(QStringLiteral("Ta&ble properties"))->isEnabled());
  const auto bar = app()->CommandBars()->Find(QStringLiteral("Korrin"));
  std::shared_ptr<office::CommandBarControl> info;
  for (const auto& control : bar->Controls()->All())
    if (control->Style() == office::msoButtonCaption) info = control;
  ASSERT_TRUE(info);
  QAction* caption = bars().action(info.get());
  ASSERT_TRUE(caption);
  EXPECT_TRUE(caption->text().contains(QStringLiteral("Period"))) << caption->text().toStdString();
  EXPECT_TRUE(caption->text().contains(QStringLiteral("Focus"))) << caption->text().toStdString();

  // Esc clears the selection, and the caption with it.
  QTest::keyClick(document, Qt::Key_Escape);
  settle();
  EXPECT_TRUE(bars().action(info.get())->text().isEmpty()) << bars().action(info.get())->text().toStdString();
  EXPECT_FALSE(toolbarAction(QStringLiteral("&Text shape properties"))->isEnabled());
}

TEST_F(UserSession, TheContextMenuOverAPictureHoldsTheAddInsPopup) {
  install();
  start({example});
  gui::DocumentView* document = host().activeDocument();
  ASSERT_TRUE(document);
  document->showSlide(3);
  settle();
  const auto photo = ShapeNamed(document->presentation(), 3, QStringLiteral("Manager Photo"));
  ASSERT_TRUE(photo);

  click(document, photo, Qt::RightButton);

  QMenu* context = host().contextMenu();
  ASSERT_TRUE(context);
  QAction* own = Entry(context->actions(), QStringLiteral("K&orrin"));
  ASSERT_TRUE(own) << Texts(context->actions()).join(u'|').toStdString();
  ASSERT_TRUE(own->menu());
  EXPECT_EQ(Texts(own->menu()->actions()).size(), 6) << Texts(own->menu()->actions()).join(u'|').toStdString();
  context->close();
}

TEST_F(UserSession, SavedTheFileHoldsBlankValuesAndTagsWhileTheWindowKeepsTheValuesAndReopenedFillsAgain) {
  install();
  start({example});
  gui::DocumentView* document = host().activeDocument();
  ASSERT_TRUE(document);
  const auto shown = document->presentation();
  const int slides = shown->Slides()->Count();
  shown->SetSaved(office::msoFalse);

  ASSERT_TRUE(host().save(document));
  settle();

  const auto file = OnDisk(example);
  ASSERT_EQ(file->Slides()->Count(), slides + 1) << "the notice slide comes first in the file";
  EXPECT_EQ(file->Slides()->Item(1)->Tags()->Item(QStringLiteral("MUNDARIX KORRIN VIEWER SLIDE")),
            QStringLiteral("True"));
  const QString period = TextOf(ShapeNamed(file, 2, QStringLiteral("Period")));
  EXPECT_TRUE(period.trimmed().isEmpty()) << period.toStdString();
  EXPECT_EQ(file->Tags()->Item(QStringLiteral("MUNDARIX VERSION")), QStringLiteral("12"));
  EXPECT_EQ(file->Tags()->Item(QStringLiteral("MUNDARIX PRODUCTNAME")), QStringLiteral("KR11ENT"));
  EXPECT_FALSE(file->Tags()->Item(QStringLiteral("MUNDARIX DISPLAYTYPE")).isEmpty());

  EXPECT_EQ(shown->Slides()->Count(), slides) << "no notice slide left in the window";
  EXPECT_EQ(TextOf(ShapeNamed(shown, 1, QStringLiteral("Period"))), QStringLiteral("First half of 2024"));
  EXPECT_EQ(shown->Saved(), office::msoTrue);
  EXPECT_EQ(document->slideList()->count(), slides);

  ASSERT_TRUE(host().closeDocument(document));
  settle();
  gui::DocumentView* again = openExample();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->presentation()->Slides()->Count(), slides);
  EXPECT_EQ(TextOf(ShapeNamed(again->presentation(), 1, QStringLiteral("Period"))), QStringLiteral("First half of 2024"));
  EXPECT_EQ(again->presentation()->Saved(), office::msoTrue);
}

TEST_F(UserSession, WithoutInstallNoAddInLoadsAndTheValuesStayAsStored) {
  start({example});

  EXPECT_FALSE(entry());
  EXPECT_FALSE(bars().toolBar(QStringLiteral("Korrin")));
  EXPECT_FALSE(menuPopup());
  gui::DocumentView* document = host().activeDocument();
  ASSERT_TRUE(document);
  EXPECT_EQ(TextOf(ShapeNamed(document->presentation(), 1, QStringLiteral("Period"))), QStringLiteral("(period)"));
}

TEST_F(UserSession, AClassRecordNamingAWrongLibraryGivesTheMessageNamingIt) {
  install();
  const auto record = addins::FindClassRecord(kProgId);
  ASSERT_TRUE(record);
  const QString wrong = folder + QStringLiteral("/moved/libKR11ENT.so");
  addins::WriteClassRecord(reg::Root::CurrentUser, {record->progId, record->classId, wrong, false});
  ui::ScriptedUi::current()->expectMessage(ui::vbOK, QStringLiteral("The add-in library %1 cannot be loaded").arg(wrong));

  start({example});

  const auto failed = entry();
  ASSERT_TRUE(failed);
  EXPECT_FALSE(failed->loaded);
  EXPECT_FALSE(bars().toolBar(QStringLiteral("Korrin")));
  // The files still open.
  EXPECT_EQ(host().documents().size(), 1);
}

TEST_F(UserSession, SwitchedOffInTheAddInsDialogItsBarsGoAndSwitchedOnTheyComeBack) {
  install();
  start({example});
  ASSERT_TRUE(bars().toolBar(QStringLiteral("Korrin")));

  const auto switchTo = [&](Qt::CheckState state) {
    ui::ScriptedUi::current()->expectDialog(QStringLiteral("AddInsDialog"), [state](QDialog& d) {
      auto* list = d.findChild<QListWidget*>(QStringLiteral("addInList"));
      ASSERT_TRUE(list);
      ASSERT_EQ(list->count(), 1);
      list->item(0)->setCheckState(state);
      d.accept();
    });
    host().showAddInsDialog();
    settle();
  };

  switchTo(Qt::Unchecked);
  EXPECT_FALSE(entry()->loaded);
  EXPECT_FALSE(bars().toolBar(QStringLiteral("Korrin")) && bars().toolBar(QStringLiteral("Korrin"))->isVisible());
  EXPECT_FALSE(menuPopup());
  EXPECT_TRUE(app()->CommandBars()->Find(QStringLiteral("Korrin")) == nullptr);

  switchTo(Qt::Checked);
  EXPECT_TRUE(entry()->loaded) << entry()->error.toStdString();
  ASSERT_TRUE(bars().toolBar(QStringLiteral("Korrin")));
  EXPECT_TRUE(bars().toolBar(QStringLiteral("Korrin"))->isVisible());
  EXPECT_TRUE(menuPopup());
  // It knows the open presentation as at start: its data commands are there at once.
  for (const char* caption : {"&Refresh data now", "&Slide show properties", "Create &off-line presentation"}) {
    QAction* action = toolbarAction(QString::fromUtf8(caption));
    ASSERT_TRUE(action) << caption;
    EXPECT_TRUE(action->isEnabled()) << caption;
  }
  // Switched on again it works on the open presentation: a selection drives its toolbar.
  gui::DocumentView* document = host().activeDocument();
  click(document, ShapeNamed(document->presentation(), 1, QStringLiteral("Author")));
  EXPECT_TRUE(toolbarAction(QStringLiteral("&Text shape properties"))->isEnabled());
}

// "Create off-line presentation" from the toolbar: the copy opens in a window of its own, which is
// the active one in the host and for the add-in; back in the original its commands are there,
// and leaving asks about the copy's changes.
TEST_F(UserSession, TheToolbarsOffLineCopyOpensInAWindowOfItsOwn) {
  install();
  sys::VirtualClock clock;
  start({example});
  gui::DocumentView* original = host().activeDocument();
  ASSERT_TRUE(original);
  QAction* offline = toolbarAction(QStringLiteral("Create &off-line presentation"));
  ASSERT_TRUE(offline);
  ASSERT_TRUE(offline->isEnabled());

  ui::ScriptedUi::current()->expectDialog(QStringLiteral("frmSplash"), [&](QDialog& w) {
    clock.advance(100);  // the progress window's first tick makes the copy
    EXPECT_FALSE(w.isVisible());
  });
  offline->trigger();
  settle();

  ASSERT_EQ(host().documents().size(), 2);
  gui::DocumentView* copy = host().activeDocument();
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, original);
  EXPECT_EQ(app()->ActiveWindow()->Presentation(), copy->presentation());
  EXPECT_TRUE(copy->presentation()->Path().isEmpty());
  EXPECT_EQ(TextOf(ShapeNamed(copy->presentation(), 1, QStringLiteral("Period"))), QStringLiteral("First half of 2024"));
  EXPECT_EQ(copy->slideList()->count(), copy->presentation()->Slides()->Count());
  // The copy holds no data settings: nothing to refresh or copy there.
  EXPECT_FALSE(toolbarAction(QStringLiteral("&Refresh data now"))->isEnabled());
  EXPECT_FALSE(toolbarAction(QStringLiteral("Create &off-line presentation"))->isEnabled());

  host().activateDocument(original);
  settle();
  EXPECT_EQ(app()->ActiveWindow()->Presentation(), original->presentation());
  EXPECT_TRUE(toolbarAction(QStringLiteral("&Refresh data now"))->isEnabled());
  EXPECT_TRUE(toolbarAction(QStringLiteral("Create &off-line presentation"))->isEnabled());

  ui::ScriptedUi::current()->expectMessage(ui::vbNo, QStringLiteral("Presentation1"));
  EXPECT_TRUE(host().closeAll());
  EXPECT_TRUE(host().documents().isEmpty());
}

// In each language of the add-in, with the host in English and in German: every menu on the bar
// has a letter of its own, and so has the add-in's "Display" menu among its neighbours.
TEST_F(UserSession, EveryMenuHasALetterOfItsOwnInEachLanguage) {
  install();
  const QLocale saved;
  for (const QLocale& hostLocale :
       {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
    QLocale::setDefault(hostLocale);
    for (const char* language : {"EN", "DE", "DK", "ES", "FR", "NL"}) {
      SCOPED_TRACE(hostLocale.name().toStdString() + " " + language);
      SetAddInSetting(QStringLiteral("Language"), QString::fromLatin1(language));
      start();
      QAction* own = menuPopup();
      ASSERT_TRUE(own);
      QStringList bar;
      for (QAction* a : host().menuBar()->actions())
        if (!a->isSeparator()) bar << a->text();
      QMap<QString, QStringList> byLetter;
      for (const QString& text : bar) byLetter[QKeySequence::mnemonic(text).toString()] << text;
      EXPECT_FALSE(byLetter.contains(QString())) << bar.join(u'|').toStdString();
      for (auto it = byLetter.cbegin(); it != byLetter.cend(); ++it)
        EXPECT_EQ(it.value().size(), 1) << it.value().join(u'|').toStdString();
      // The "Display" sub-menu: no other entry of the add-in's menu has its letter.
      QAction* sub = nullptr;
      for (QAction* a : own->menu()->actions())
        if (a->menu()) sub = a;
      ASSERT_TRUE(sub);
      const QString letter = QKeySequence::mnemonic(sub->text()).toString();
      EXPECT_FALSE(letter.isEmpty()) << sub->text().toStdString();
      for (QAction* a : own->menu()->actions()) {
        if (a == sub) continue;
        EXPECT_NE(QKeySequence::mnemonic(a->text()).toString(), letter) << a->text().toStdString() << " / " << sub->text().toStdString();
      }
      end();
    }
  }
  QLocale::setDefault(saved);
}

}  // namespace
}  // namespace korrin::test
