// The save contract between the host and an add-in: the save event comes before the file is
// written; a handler that saves writes the file once and the host writes nothing more; Save As
// names the new file before the event; a failing handler stops the save; closing asks about
// unsaved changes unless alerts are off; a save never silently replaces a version someone else
// saved after the deck was opened; a deck the user may not write is saved under a new name.
#include "gui/WindowFixture.h"
#include "SlideShow.h"

#include "platform/AppError.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/Presentation.h"
#include "platform/office/Presentations.h"
#include "platform/office/SlideShowWindow.h"
#include "platform/office/Tags.h"
#include "platform/pptx/PptxApplication.h"
#include "platform/pptx/PptxPresentation.h"
#include "platform/system/VirtualClock.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestEnvironment.h"
#include "support/builder/PresentationBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace korrin::test {
namespace {

const QString kStamp = QStringLiteral("STAMP");

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The stamp tag of the file as written.
QString StoredStamp(const QString& path) {
  auto reader = pptx::PptxApplication::create();
  auto p = reader->open(path, true, false, false);
  return p->Tags()->Item(kStamp);
}

ino_t Inode(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

class HostSave : public HostTest {
 protected:
  QString path;
  gui::DocumentView* document = nullptr;
  void SetUp() override {
    HostTest::SetUp();
    PresentationBuilder b;
    b.addSlide().add(ShapeSpec::textBox(QStringLiteral("Title"), QStringLiteral("Sales")));
    b.presentationTags = {{kStamp, QStringLiteral("as built")}};
    path = deck(b, QStringLiteral("saving"));
    document = open(path);
    ASSERT_TRUE(document);
    sink->events.clear();
  }
  std::shared_ptr<office::Presentation> presentation() { return document->presentation(); }
};

TEST_F(HostSave, AHandlerThatSavesWritesTheFileOnceAndTheHostWritesNothingMore) {
  ino_t writtenByHandler = 0;
  sink->onSave = [&](const std::shared_ptr<office::Presentation>& p) {
    p->Tags()->Add(kStamp, QStringLiteral("saved by the handler"));
    p->Save();
    writtenByHandler = Inode(p->FullName());
    // What the handler puts back after its save (the values) is not for the file.
    p->Tags()->Add(kStamp, QStringLiteral("after the save"));
    p->SetSaved(office::msoTrue);
  };
  ASSERT_TRUE(host->save(document));
  EXPECT_EQ(sink->events, QStringList{"PresentationSave:saving.pptx"});
  EXPECT_EQ(StoredStamp(path), QStringLiteral("saved by the handler"));
  EXPECT_EQ(Inode(path), writtenByHandler);
  EXPECT_EQ(presentation()->Saved(), office::msoTrue);
}

TEST_F(HostSave, WithoutASaveInTheHandlerTheHostWritesAfterTheEvent) {
  sink->onSave = [&](const std::shared_ptr<office::Presentation>& p) {
    p->Tags()->Add(kStamp, QStringLiteral("set in the event"));
  };
  presentation()->SetSaved(office::msoFalse);
  ASSERT_TRUE(host->save(document));
  EXPECT_EQ(sink->events, QStringList{"PresentationSave:saving.pptx"});
  EXPECT_EQ(StoredStamp(path), QStringLiteral("set in the event"));
  EXPECT_EQ(presentation()->Saved(), office::msoTrue);
}

TEST_F(HostSave, SaveAsNamesTheNewFileBeforeTheEventSoTheHandlerWritesThere) {
  const QString copy = freshDir(QStringLiteral("save-as")) + QStringLiteral("/renamed.pptx");
  const QByteArray original = Bytes(path);
  QString nameInEvent;
  sink->onSave = [&](const std::shared_ptr<office::Presentation>& p) {
    nameInEvent = p->FullName();
    p->Tags()->Add(kStamp, QStringLiteral("saved as"));
    p->Save();
  };
  ASSERT_TRUE(host->saveAs(document, copy));
  EXPECT_EQ(nameInEvent, copy);
  EXPECT_EQ(sink->events, QStringList{"PresentationSave:renamed.pptx"});
  EXPECT_EQ(StoredStamp(copy), QStringLiteral("saved as"));
  EXPECT_EQ(Bytes(path), original);
  EXPECT_EQ(presentation()->FullName(), copy);
  EXPECT_EQ(document->title(), QStringLiteral("renamed.pptx"));
}

TEST_F(HostSave, AFailingHandlerStopsTheSaveAndSaveAsKeepsTheOldName) {
  const QByteArray original = Bytes(path);
  sink->onSave = [](const std::shared_ptr<office::Presentation>& p) {
    p->Tags()->Add(kStamp, QStringLiteral("half prepared"));
    throw AppError(AppError::appNumber(1001), QStringLiteral("Application"), QStringLiteral("the notice slide is missing"));
  };
  ui::ScriptedUi::current()->expectMessage(ui::vbOK, QStringLiteral("the notice slide is missing"));
  EXPECT_FALSE(host->save(document));
  EXPECT_EQ(Bytes(path), original);

  const QString copy = freshDir(QStringLiteral("save-as-fails")) + QStringLiteral("/copy.pptx");
  ui::ScriptedUi::current()->expectMessage(ui::vbOK, QStringLiteral("could not be saved"));
  EXPECT_FALSE(host->saveAs(document, copy));
  EXPECT_FALSE(QFileInfo::exists(copy));
  EXPECT_EQ(presentation()->FullName(), path);
}

TEST_F(HostSave, ANewPresentationIsSavedWhereTheUserChooses) {
  gui::DocumentView* fresh = host->newPresentation();
  ASSERT_TRUE(fresh);
  sink->events.clear();
  const QString target = freshDir(QStringLiteral("new-save")) + QStringLiteral("/chosen");
  ui::ScriptedUi::current()->expectPick(ui::PickKind::SaveFile, target);
  ASSERT_TRUE(host->save(fresh));
  EXPECT_EQ(sink->events, QStringList{"PresentationSave:chosen.pptx"});
  EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral(".pptx")));
  EXPECT_EQ(fresh->presentation()->FullName(), target + QStringLiteral(".pptx"));
}

// Someone else saves the deck after it was opened here, in one of the ways a save or an editor
// leaves a file.
struct OtherSave {
  const char* name;
  std::function<void(const QString& path, sys::VirtualClock& clock)> save;
};

void PrintTo(const OtherSave& c, std::ostream* os) { *os << c.name; }

void SaveAsAnotherUser(const QString& path) {
  auto other = pptx::PptxApplication::create();
  auto p = other->open(path, false, false, false);
  p->Tags()->Add(kStamp, QStringLiteral("theirs"));
  p->Save();
}

void RewriteInPlace(const QString& path, sys::VirtualClock&) {
  QByteArray bytes = Bytes(path);
  bytes.append("theirs");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

void TouchOnly(const QString& path, sys::VirtualClock& clock) {
  // Same file, same size: only its time tells.
  clock.advance(1000);
  clock.touch(path);
}

class HostSaveOver : public HostSave, public ::testing::WithParamInterface<OtherSave> {
 protected:
  void SetUp() override {
    clock = std::make_unique<sys::VirtualClock>();
    HostSave::SetUp();
  }
  void TearDown() override {
    HostSave::TearDown();
    clock.reset();
  }
  std::unique_ptr<sys::VirtualClock> clock;
};

TEST_P(HostSaveOver, ASaveAsksBeforeReplacingTheirVersionAndNoKeepsIt) {
  GetParam().save(path, *clock);
  const QByteArray theirs = Bytes(path);
  presentation()->Tags()->Add(kStamp, QStringLiteral("mine"));
  presentation()->SetSaved(office::msoFalse);

  ui::ScriptedUi::current()->expectMessage(ui::vbNo, QStringLiteral("saving.pptx was saved by someone else"),
                                           ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton2);
  EXPECT_FALSE(host->save(document));
  EXPECT_EQ(Bytes(path), theirs);
  EXPECT_TRUE(sink->events.isEmpty()) << "the add-in prepared a save that was not made";
  EXPECT_EQ(presentation()->Saved(), office::msoFalse);

  // Asked again, Yes: the user's version replaces theirs, and the next save asks nothing.
  ui::ScriptedUi::current()->expectMessage(ui::vbYes, QStringLiteral("Replace their version with yours?"));
  ASSERT_TRUE(host->save(document));
  EXPECT_EQ(StoredStamp(path), QStringLiteral("mine"));
  EXPECT_TRUE(host->save(document));
  EXPECT_EQ(ui::ScriptedUi::current()->pending(), 0);
}

// The add-in's own Save (a show's automatic save goes this way) never replaces their version.
TEST_P(HostSaveOver, APresentationsOwnSaveRefusesToReplaceTheirVersion) {
  GetParam().save(path, *clock);
  const QByteArray theirs = Bytes(path);
  try {
    presentation()->Save();
    ADD_FAILURE() << "the save replaced their version";
  } catch (const AppError& e) {
    EXPECT_TRUE(e.description().contains(QStringLiteral("was saved by someone else"))) << e.description().toStdString();
  }
  EXPECT_EQ(Bytes(path), theirs);
}

INSTANTIATE_TEST_SUITE_P(Ways, HostSaveOver,
                         ::testing::Values(OtherSave{"another_users_save", [](const QString& p, sys::VirtualClock&) { SaveAsAnotherUser(p); }},
                                           OtherSave{"rewritten_in_place", RewriteInPlace},
                                           OtherSave{"same_size_new_time", TouchOnly}),
                         [](const ::testing::TestParamInfo<OtherSave>& info) { return std::string(info.param.name); });

// What the program itself writes is no one else's: its own saves, Save As over a file the user
// chose to replace, and a failed Save As that gives the old name back ask nothing.
TEST_F(HostSave, ItsOwnSavesAskNothing) {
  ASSERT_TRUE(host->save(document));
  ASSERT_TRUE(host->save(document));
  const QString copy = freshDir(QStringLiteral("save-over")) + QStringLiteral("/copy.pptx");
  PresentationBuilder().save(copy);
  ASSERT_TRUE(host->saveAs(document, copy));
  ASSERT_TRUE(host->save(document));
  EXPECT_EQ(ui::ScriptedUi::current()->pending(), 0);
  EXPECT_EQ(presentation()->FullName(), copy);
}

// Their save while a Save As was failing is still theirs once the old name is back.
TEST_F(HostSave, AFailedSaveAsKeepsWatchingTheOldFile) {
  SaveAsAnotherUser(path);
  const QByteArray theirs = Bytes(path);
  sink->onSave = [](const std::shared_ptr<office::Presentation>&) {
    throw AppError(AppError::appNumber(1001), QStringLiteral("Application"), QStringLiteral("not now"));
  };
  ui::ScriptedUi::current()->expectMessage(ui::vbOK, QStringLiteral("not now"));
  EXPECT_FALSE(host->saveAs(document, freshDir(QStringLiteral("save-as-later")) + QStringLiteral("/later.pptx")));
  sink->onSave = nullptr;
  ui::ScriptedUi::current()->expectMessage(ui::vbNo, QStringLiteral("was saved by someone else"));
  EXPECT_FALSE(host->save(document));
  EXPECT_EQ(Bytes(path), theirs);
}

// A deck the user may not write opens read-only, and Save asks for a new name instead of failing.
TEST_F(HostSave, ADeckTheUserMayNotWriteOpensReadOnlyAndSaveAsksForANewName) {
  // Where nobody but its owner may enter, another user reads nothing: a folder all may read.
  QTemporaryDir shared(QDir::tempPath() + QStringLiteral("/korrin-read-only-XXXXXX"));
  ASSERT_TRUE(shared.isValid());
  ASSERT_TRUE(QFile::setPermissions(shared.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                       QFileDevice::ReadOther | QFileDevice::ExeOther |
                                                       QFileDevice::ReadGroup | QFileDevice::ExeGroup));
  const QString locked = shared.path() + QStringLiteral("/locked.pptx");
  ASSERT_TRUE(QFile::copy(path, locked));
  ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
  // Root may write any file: the deck is opened as another user.
  const bool asRoot = ::geteuid() == 0;
  if (asRoot) {
    ASSERT_EQ(::seteuid(65534), 0);
  }
  gui::DocumentView* opened = host->openFile(locked);
  if (asRoot) {
    ASSERT_EQ(::seteuid(0), 0);
  }
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->presentation()->ReadOnly(), office::msoTrue);
  // Its title says so, and two decks of one name are told apart by their folders.
  EXPECT_EQ(host->windowTitle(), QStringLiteral("locked.pptx [Read-Only] - Korrin"));
  const QString twinFolder = freshDir(QStringLiteral("twin"));
  ASSERT_TRUE(QFile::copy(path, twinFolder + QStringLiteral("/locked.pptx")));
  gui::DocumentView* twin = host->openFile(twinFolder + QStringLiteral("/locked.pptx"));
  ASSERT_TRUE(twin);
  EXPECT_EQ(host->windowTitle(), QStringLiteral("locked.pptx (%1) - Korrin").arg(twinFolder));
  ASSERT_TRUE(host->closeDocument(twin));
  host->activateDocument(opened);
  EXPECT_EQ(host->windowTitle(), QStringLiteral("locked.pptx [Read-Only] - Korrin"));

  const QString target = freshDir(QStringLiteral("read-only-save")) + QStringLiteral("/mine.pptx");
  ui::ScriptedUi::current()->expectPick(ui::PickKind::SaveFile, target);
  ASSERT_TRUE(host->save(opened));
  EXPECT_TRUE(QFileInfo::exists(target));
  EXPECT_EQ(opened->presentation()->FullName(), target);
  EXPECT_EQ(opened->presentation()->ReadOnly(), office::msoFalse);
  EXPECT_EQ(host->windowTitle(), QStringLiteral("mine.pptx - Korrin"));
  // The deck the user could write stays as it was opened.
  EXPECT_EQ(presentation()->ReadOnly(), office::msoFalse);
}

struct CloseCase {
  const char* name;
  std::int32_t alerts;
  std::int32_t answer;  // 0: nothing asked
  bool closed;
  bool written;
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class HostClose : public HostSave, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(HostClose, ClosingAChangedPresentationAsksFirst) {
  const CloseCase& c = GetParam();
  app->SetDisplayAlerts(c.alerts);
  const QByteArray original = Bytes(path);
  presentation()->Tags()->Add(kStamp, QStringLiteral("changed"));
  presentation()->SetSaved(office::msoFalse);
  QString nameAtClose;
  sink->onClose = [&](const std::shared_ptr<office::Presentation>& p) { nameAtClose = p->FullName(); };
  if (c.answer) ui::ScriptedUi::current()->expectMessage(c.answer, QStringLiteral("save the changes you made to saving.pptx"),
                                                         ui::vbYesNoCancel | ui::vbExclamation);

  EXPECT_EQ(host->closeDocument(document), c.closed);
  settle();
  EXPECT_EQ(host->documents().isEmpty(), c.closed);
  EXPECT_EQ(app->Presentations()->Count(), c.closed ? 0 : 1);
  QStringList expected;
  if (c.written) expected << "PresentationSave:saving.pptx";
  if (c.closed) expected << "PresentationClose:saving.pptx";
  EXPECT_EQ(sink->events, expected);
  // The close event comes while the presentation is still there.
  if (c.closed) {
    EXPECT_EQ(nameAtClose, path);
  }
  if (c.written) {
    EXPECT_EQ(StoredStamp(path), QStringLiteral("changed"));
  } else {
    EXPECT_EQ(Bytes(path), original);
  }
}

// As the add-in does: a show changes values while it runs and its end puts back the saved
// state the deck had when it began.
class ValuesDuringTheShow : public office::ApplicationEvents {
 public:
  void SlideShowBegin(const std::shared_ptr<office::SlideShowWindow>& Wn) override {
    const auto p = Wn->Presentation();
    savedAtStart = p->Saved();
    p->Tags()->Add(kStamp, QStringLiteral("a value of the show"));
    p->SetSaved(office::msoFalse);
  }
  void SlideShowEnd(const std::shared_ptr<office::Presentation>& Pres) override { Pres->SetSaved(savedAtStart); }
  std::int32_t savedAtStart = office::msoTrue;
};

// Quitting during a show asks to save only changes the user made: the show ends first.
TEST_F(HostSave, QuittingDuringAShowAsksOnlyAboutTheUsersOwnChanges) {
  for (const bool changedByUser : {false, true}) {
    SCOPED_TRACE(changedByUser ? "changed by the user" : "unchanged");
    host->show();
    if (!document) document = open(path);
    ASSERT_TRUE(document);
    if (changedByUser) {
      presentation()->Tags()->Add(QStringLiteral("MINE"), QStringLiteral("typed"));
      presentation()->SetSaved(office::msoFalse);
    }
    auto show = std::make_shared<ValuesDuringTheShow>();
    app->AddEventSink(show);
    QPointer<gui::SlideShowScreen> screen = host->startShow(document, false);
    ASSERT_TRUE(screen);
    settle();
    ASSERT_EQ(presentation()->Saved(), office::msoFalse) << "the show changed a value";
    // The strict script fails the test on a question it does not expect.
    if (changedByUser)
      ui::ScriptedUi::current()->expectMessage(ui::vbNo, QStringLiteral("save the changes you made to saving.pptx"));
    EXPECT_TRUE(host->close());
    settle();
    EXPECT_EQ(ui::ScriptedUi::current()->pending(), 0);
    EXPECT_TRUE(host->documents().isEmpty());
    EXPECT_EQ(StoredStamp(path), QStringLiteral("as built"));
    app->RemoveEventSink(show);
    document = nullptr;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, HostClose,
    ::testing::Values(CloseCase{"cancel", office::ppAlertsAll, ui::vbCancel, false, false},
                      CloseCase{"no", office::ppAlertsAll, ui::vbNo, true, false},
                      CloseCase{"yes", office::ppAlertsAll, ui::vbYes, true, true},
                      CloseCase{"alerts_off", office::ppAlertsNone, 0, true, false}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// A script that lets someone else save while a question is open, before it is answered.
class SavingWhileAsked : public ui::ScriptedUi {
 public:
  std::function<void()> during;
  std::int32_t showMessage(const ui::MessageRequest& request) override {
    if (auto d = std::exchange(during, nullptr)) d();
    return ScriptedUi::showMessage(request);
  }
};

// "Replace their version?" covers the version the user was asked about: a save that lands while
// the question is open is not replaced by the Yes.
TEST_F(HostSave, AYesCoversOnlyTheVersionTheUserWasAskedAbout) {
  SaveAsAnotherUser(path);
  SavingWhileAsked asked;
  QByteArray later;
  asked.during = [&] {
    SaveAsAnotherUser(path);
    later = Bytes(path);
  };
  asked.expectMessage(ui::vbYes, QStringLiteral("Replace their version with yours?"));
  asked.expectMessage(ui::vbOK, QStringLiteral("could not be saved"));
  EXPECT_FALSE(host->save(document));
  EXPECT_EQ(asked.pending(), 0);
  EXPECT_EQ(Bytes(path), later);
}

}  // namespace
}  // namespace korrin::test
