// The Add-ins dialog: the registered add-ins with their state; switching one off unloads it,
// switching one on loads it, and a library that does not load is named in a message.
#include "gui/WindowFixture.h"

#include "AddInsDialog.h"
#include "HostTexts.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/Presentation.h"
#include "platform/pptx/PptxApplication.h"
#include "platform/pptx/PptxPresentation.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScriptedUi.h"
#include "support/builder/PresentationBuilder.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>

#include <functional>

namespace korrin::test {
namespace {

// Drives the Add-ins dialog of the host through scripted answers and checks which add-ins it asks
// to load or unload. This fake stands in for the real loader: it hands out a fixed list, records
// the requests and can be told to fail or to connect an event sink. A test sets up the fake,
// registers the dialog script, opens the dialog and then reads the records. The script must be
// registered first, because it runs while the dialog is open.
class FakeAddIns : public gui::AddInSwitch {
 public:
  // Loading and unloading leave the loaded flags in this list as they are; tests look at the
  // recorded requests instead.
  std::vector<addins::AddInEntry> list;
  QStringList loaded, unloaded;
  // Empty means that a load succeeds; other text makes it fail with that text as the error.
  QString failure;
  // What a load connects: an add-in's sink on the application.
  std::function<void()> connect;
  std::vector<addins::AddInEntry> entries() override { return list; }
  // The request is recorded and connect runs before the outcome is decided, so a failed load also
  // appears in loaded.
  bool load(const QString& progId, QString* error) override {
    loaded << progId;
    if (connect) connect();
    if (failure.isEmpty()) return true;
    *error = failure;
    return false;
  }
  void unload(const QString& progId) override { unloaded << progId; }
};

class HostAddIns : public HostTest {
 protected:
  FakeAddIns fake;
  void SetUp() override {
    HostTest::SetUp();
    addins::AddInEntry on;
    on.progId = QStringLiteral("KR11ENT.Connect");
    on.friendlyName = QStringLiteral("Korrin");
    on.loaded = true;
    // This entry has no friendly name, so the dialog lists it by its progId; the one above has no
    // library path, which the German test relies on.
    addins::AddInEntry off;
    off.progId = QStringLiteral("Other.Connect");
    off.libraryPath = QStringLiteral("/opt/other/libOther.so");
    fake.list = {on, off};
    // The host gets a pointer to the fixture's own member, so a failure or connect set later in a
    // test still takes effect.
    host->setAddIns(&fake);
  }
  // Finds the action by object name, so its caption may change. Returns null when the menu lacks
  // it, which callers must check before triggering.
  QAction* addInsAction() {
    for (QAction* a : host->hostMenu(QStringLiteral("&Tools"))->actions())
      if (a->objectName() == QLatin1String("actionAddIns")) return a;
    return nullptr;
  }
};

TEST_F(HostAddIns, SwitchingOffUnloadsAndSwitchingOnLoads) {
  QStringList shown;
  ui::ScriptedUi::current()->expectDialog(QStringLiteral("AddInsDialog"), [&](QDialog& d) {
    auto* list = d.findChild<QListWidget*>(QStringLiteral("addInList"));
    // A failed assertion here leaves only the lambda, not the test, so the dialog would not be
    // accepted.
    ASSERT_TRUE(list);
    // The states are noted before the boxes are changed, giving "Korrin+" and "Other.Connect-".
    for (int i = 0; i < list->count(); ++i)
      shown << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? "+" : "-");
    list->item(0)->setCheckState(Qt::Unchecked);
    list->item(1)->setCheckState(Qt::Checked);
    d.accept();
  });
  ASSERT_TRUE(addInsAction());
  addInsAction()->trigger();
  EXPECT_EQ(shown, (QStringList{"Korrin+", "Other.Connect-"}));
  EXPECT_EQ(fake.unloaded, QStringList{"KR11ENT.Connect"});
  EXPECT_EQ(fake.loaded, QStringList{"Other.Connect"});
}

TEST_F(HostAddIns, ALibraryThatDoesNotLoadIsNamed) {
  fake.failure = QStringLiteral("/opt/other/libOther.so cannot be loaded: no such file");
  ui::ScriptedUi::current()->expectDialog(QStringLiteral("AddInsDialog"), [](QDialog& d) {
    d.findChild<QListWidget*>(QStringLiteral("addInList"))->item(1)->setCheckState(Qt::Checked);
    d.accept();
  });
  ui::ScriptedUi::current()->expectMessage(ui::vbOK, QStringLiteral("libOther.so cannot be loaded"));
  host->showAddInsDialog();
  EXPECT_EQ(fake.loaded, QStringList{"Other.Connect"});
  // The first add-in was left checked, so accepting the dialog must not touch it.
  EXPECT_TRUE(fake.unloaded.isEmpty());
}

TEST_F(HostAddIns, CancelChangesNothing) {
  ui::ScriptedUi::current()->expectDialog(QStringLiteral("AddInsDialog"), [](QDialog& d) {
    d.findChild<QListWidget*>(QStringLiteral("addInList"))->item(0)->setCheckState(Qt::Unchecked);
    // Rejecting drops the unchecked box: no unload may follow.
    d.reject();
  });
  host->showAddInsDialog();
  EXPECT_TRUE(fake.loaded.isEmpty());
  EXPECT_TRUE(fake.unloaded.isEmpty());
}

// An add-in switched on meets what is open as one loaded at start meets the files opened after
// it: each presentation opened (a new one as new), then the active window; the add-ins already
// on hear nothing again, and a change the user had not saved stays unsaved.
TEST_F(HostAddIns, AnAddInSwitchedOnMeetsTheOpenPresentationsAsAtStart) {
  PresentationBuilder b;
  b.addSlide();
  ASSERT_TRUE(open(deck(b, QStringLiteral("first"))));
  gui::DocumentView* changed = open(deck(b, QStringLiteral("second")));
  ASSERT_TRUE(changed);
  changed->presentation()->SetSaved(office::msoFalse);
  ASSERT_TRUE(host->newPresentation());
  // Makes the active window differ from the presentation opened last, so the final WindowActivate
  // event shows which of the two is used.
  host->activateDocument(changed);
  settle();
  // Opening the files already sent events to this sink; clearing them after settle leaves just
  // those caused by the dialog.
  sink->events.clear();

  auto late = std::make_shared<RecordingSink>();
  // The open road of a real add-in marks what it filled as saved.
  late->onOpen = [](const std::shared_ptr<office::Presentation>& p) { p->SetSaved(office::msoTrue); };
  fake.connect = [&] { app->AddEventSink(late); };
  ui::ScriptedUi::current()->expectDialog(QStringLiteral("AddInsDialog"), [](QDialog& d) {
    d.findChild<QListWidget*>(QStringLiteral("addInList"))->item(1)->setCheckState(Qt::Checked);
    d.accept();
  });
  host->showAddInsDialog();

  EXPECT_EQ(late->events, (QStringList{"PresentationOpen:first.pptx", "PresentationOpen:second.pptx",
                                       "NewPresentation:Presentation1", "WindowActivate:second.pptx"}));
  EXPECT_TRUE(sink->events.isEmpty()) << sink->events.join(u'|').toStdString();
  // The late sink marked this presentation as saved in its open event, so the host has to put the
  // unsaved state back afterwards.
  EXPECT_EQ(changed->presentation()->Saved(), office::msoFalse);
  app->RemoveEventSink(late);
}

// The host's own dialogs speak the user's language as its menus do.
TEST_F(HostAddIns, TheDialogAndTheHostsQuestionsAreInGermanForAGermanUser) {
  // A default-constructed QLocale copies the current default, so it must be taken before
  // setDefault changes it.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  gui::installQtTranslations(QLocale());
  QStringList shown;
  ui::ScriptedUi::current()->expectDialog(QStringLiteral("AddInsDialog"), [&](QDialog& d) {
    shown << d.windowTitle();
    for (QLabel* label : d.findChildren<QLabel*>()) shown << label->text();
    for (QAbstractButton* button : d.findChild<QDialogButtonBox*>()->buttons()) shown << button->text();
    d.reject();
  });
  host->showAddInsDialog();
  PresentationBuilder b;
  b.addSlide();
  gui::DocumentView* d = open(deck(b, QStringLiteral("frage")));
  ASSERT_TRUE(d);
  d->presentation()->SetSaved(office::msoFalse);
  ui::ScriptedUi::current()->expectMessage(ui::vbCancel, QStringLiteral("Möchten Sie die Änderungen an frage.pptx speichern?"));
  // Answering the question with Cancel keeps the document open, hence false.
  EXPECT_FALSE(host->closeDocument(d));
  // The default locale is global to the process and would carry over into later tests.
  QLocale::setDefault(saved);
  gui::installQtTranslations(saved);

  EXPECT_TRUE(shown.contains(QStringLiteral("Add-Ins"))) << shown.join(u'|').toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("Verfügbare Add-Ins:"))) << shown.join(u'|').toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("Speicherort: %1").arg(QStringLiteral("(keine Klassenregistrierung)"))))
      << shown.join(u'|').toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("&Abbrechen")) || shown.contains(QStringLiteral("Abbrechen")))
      << shown.join(u'|').toStdString();
}

}  // namespace
}  // namespace korrin::test
