// The show's moves, keys and events on a deck built in code.
#include "runtime/RuntimeFixture.h"

#include "SlideShow.h"

#include "common/NoticeSlide.h"
#include "platform/office/ApplicationEvents.h"
#include "platform/office/SlideShowSettings.h"
#include "platform/office/SlideShowWindows.h"
#include "platform/pptx/PptxPresentation.h"
#include "platform/render/SlideView.h"

#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QCoreApplication>

namespace korrin::test {
namespace {

// Records every show event with the position the view had when it was delivered.
struct Recorder : office::ApplicationEvents {
  // One entry per event in delivery order, so comparing the whole list checks order, count and
  // positions at once.
  QStringList events;
  void SlideShowBegin(const std::shared_ptr<office::SlideShowWindow>&) override { events << QStringLiteral("begin"); }
  // The event carries only the window, so the position is read from its view at delivery: a late
  // event reports where the view stands then, not where it stood when the event was posted.
  void SlideShowNextSlide(const std::shared_ptr<office::SlideShowWindow>& w) override {
    events << QStringLiteral("next %1").arg(w->View()->CurrentShowPosition());
  }
  void SlideShowEnd(const std::shared_ptr<office::Presentation>&) override { events << QStringLiteral("end"); }
};

class ShowTest : public RuntimeFixture {
 protected:
  // Four slides, the second hidden.
  std::shared_ptr<pptx::PptxPresentation> deck(int showType = 1, bool loop = false) {
    PresentationBuilder b = dataDeck();
    for (int i = 1; i <= 4; ++i) b.addSlide().add(ShapeSpec::textBox(QStringLiteral("T"), QStringLiteral("slide %1").arg(i)));
    // The builder counts slides from 0 and the show from 1, so this hides the slide at position 2.
    // That is why a plain next goes from 1 to 3 in the tests below.
    b.slide(1).hidden = true;
    auto p = std::dynamic_pointer_cast<pptx::PptxPresentation>(open(b));
    p->SlideShowSettings()->SetShowType(showType);
    p->SlideShowSettings()->SetLoopUntilStopped(loop ? office::msoTrue : office::msoFalse);
    return p;
  }
  // Call this before starting a show whose begin event matters. Each call adds a new, empty
  // recorder, so a test can compare the events of one show alone.
  std::shared_ptr<Recorder> record() {
    auto r = std::make_shared<Recorder>();
    app_->AddEventSink(r);
    return r;
  }
};

// The cases run in order on one show and each starts where the last one stopped: 1, 3, 1, 4, 1, 2,
// 2. Reordering them or adding one in between changes the expected positions. The hidden slide
// keeps its number, so position and slide index agree throughout.
TEST_F(ShowTest, MovesSkipHiddenSlidesAndAJumpShowsOne) {
  auto show = gui::SlideShow::start(app_, deck());
  struct Case {
    const char* move;
    std::function<void()> act;
    int expected;
  };
  const Case cases[] = {
      {"start", [] {}, 1},
      {"next skips the hidden slide", [&] { show->next(); }, 3},
      {"previous skips it too", [&] { show->previous(); }, 1},
      {"last", [&] { show->last(); }, 4},
      {"first", [&] { show->first(); }, 1},
      {"a jump to the hidden slide", [&] { show->GotoSlide(2); }, 2},
      {"a jump out of range", [&] { show->GotoSlide(9); }, 2},
  };
  for (const auto& c : cases) {
    c.act();
    EXPECT_EQ(show->CurrentShowPosition(), c.expected) << c.move;
    EXPECT_EQ(show->Slide()->SlideIndex(), c.expected) << c.move;
  }
}

// Moves and Exit only queue their events; clock_->runPosted() delivers them. The checks on the
// list's size before that call prove that no handler runs in the middle of a move.
TEST_F(ShowTest, EventsArePostedNeverDeliveredInsideAMove) {
  auto r = record();
  auto pres = deck();
  auto show = gui::SlideShow::start(app_, pres);
  EXPECT_TRUE(r->events.isEmpty());
  // While the show runs its presentation is the active one, and the show is listed.
  EXPECT_EQ(app_->ActivePresentation(), pres);
  EXPECT_EQ(app_->SlideShowWindows()->Count(), 1);
  EXPECT_EQ(pres->SlideShowWindow(), show);
  clock_->runPosted();
  EXPECT_EQ(r->events, (QStringList{"begin", "next 1"}));

  show->GotoSlide(3);
  EXPECT_EQ(r->events.size(), 2) << "delivered inside GotoSlide";
  show->Exit();
  EXPECT_EQ(r->events.size(), 2) << "delivered inside Exit";
  EXPECT_EQ(app_->SlideShowWindows()->Count(), 0);
  // Once the show has left, asking the presentation for its window is an error, not a null result.
  EXPECT_THROW(pres->SlideShowWindow(), AppError);
  clock_->runPosted();
  // The jump's event still sees the jump's slide; nothing follows the end.
  EXPECT_EQ(r->events, (QStringList{"begin", "next 1", "next 3", "end"}));
  // A move after the end posts nothing, so the list stays at four entries even after the queue has
  // run.
  show->next();
  clock_->runPosted();
  EXPECT_EQ(r->events.size(), 4);
}

TEST_F(ShowTest, PastTheLastSlideAShowEndsOrLoops) {
  {
    auto show = gui::SlideShow::start(app_, deck());
    show->last();
    show->next();
    EXPECT_TRUE(show->ended());
  }
  // Type 1 needs the loop flag to wrap from slide 4 to slide 1; type 3 wraps with the flag off.
  for (const auto& [type, loop] : {std::pair{1, true}, std::pair{3, false}}) {
    auto show = gui::SlideShow::start(app_, deck(type, loop));
    show->last();
    show->next();
    EXPECT_FALSE(show->ended()) << type;
    EXPECT_EQ(show->CurrentShowPosition(), 1) << type;
    show->Exit();
  }
}

TEST_F(ShowTest, KioskIgnoresClicksAndEveryShowHonoursAdvanceOnClick) {
  auto kiosk = gui::SlideShow::start(app_, deck(office::ppShowTypeKiosk));
  // The argument tells a click (true) from other user input (false). The kiosk show drops the
  // first and obeys the second, moving from 1 past the hidden slide to 3.
  kiosk->advanceByUser(true);
  EXPECT_EQ(kiosk->CurrentShowPosition(), 1) << "a click in a kiosk show";
  kiosk->advanceByUser(false);
  EXPECT_EQ(kiosk->CurrentShowPosition(), 3);
  kiosk->Exit();

  auto pres = deck();
  // Turning this off on the slide stops both kinds of user input, while next() does not ask the
  // slide and still moves.
  pres->Slides()->Item(1)->SlideShowTransition()->SetAdvanceOnClick(office::msoFalse);
  auto show = gui::SlideShow::start(app_, pres);
  show->advanceByUser(true);
  show->advanceByUser(false);
  EXPECT_EQ(show->CurrentShowPosition(), 1) << "a slide that does not advance on click";
  show->next();
  EXPECT_EQ(show->CurrentShowPosition(), 3) << "the presenter's next still moves";
}

TEST_F(ShowTest, AdvanceAfterTheSlidesTimeUnlessPausedOrManual) {
  auto pres = deck();
  const auto t = pres->Slides()->Item(1)->SlideShowTransition();
  t->SetAdvanceOnTime(office::msoTrue);
  t->SetAdvanceTime(70);  // longer than one timer interval
  auto show = gui::SlideShow::start(app_, pres);
  // The slide's time is in seconds and the clock's in milliseconds: 70 s is 70000, so 69999 must
  // leave the show on slide 1 and one more millisecond must move it.
  clock_->advance(69999);
  EXPECT_EQ(show->CurrentShowPosition(), 1);
  clock_->advance(1);
  EXPECT_EQ(show->CurrentShowPosition(), 3);
  show->Exit();

  show = gui::SlideShow::start(app_, pres);
  show->SetState(office::ppSlideShowPaused);
  clock_->advance(100000);
  EXPECT_EQ(show->CurrentShowPosition(), 1) << "paused";
  show->SetState(office::ppSlideShowRunning);
  clock_->advance(70000);
  EXPECT_EQ(show->CurrentShowPosition(), 3) << "resumed";
  show->Exit();

  // The slide keeps its 70 seconds; the setting of the whole show overrides them, so even 100
  // seconds move nothing.
  pres->SlideShowSettings()->SetAdvanceMode(office::ppSlideShowManualAdvance);
  show = gui::SlideShow::start(app_, pres);
  clock_->advance(100000);
  EXPECT_EQ(show->CurrentShowPosition(), 1) << "manual advance";
}

TEST_F(ShowTest, KeysMoveTheShowAndEscEndsIt) {
  auto show = gui::SlideShow::start(app_, deck(office::ppShowTypeKiosk));
  auto* screen = new gui::SlideShowScreen(show);
  screen->show();
  // sendEvent handles the key before it returns, so the position can be checked straight after the
  // press.
  auto press = [&](int key) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(screen, &e);
  };
  struct Case {
    std::vector<int> keys;
    int expected;
  };
  // Each case goes on from the slide the last one reached. Digits alone do not move the show: they
  // wait for Return or Enter, which jumps to that number, even to hidden slide 2. Space then leads
  // from 2 to 3.
  const Case cases[] = {
      {{Qt::Key_Right}, 3}, {{Qt::Key_Left}, 1}, {{Qt::Key_End}, 4}, {{Qt::Key_Home}, 1},
      {{Qt::Key_4, Qt::Key_Return}, 4}, {{Qt::Key_2, Qt::Key_Enter}, 2}, {{Qt::Key_Space}, 3},
  };
  for (const auto& c : cases) {
    for (int k : c.keys) press(k);
    EXPECT_EQ(show->CurrentShowPosition(), c.expected) << c.keys.front();
    EXPECT_EQ(screen->slideView()->grabSlide().isNull(), false);
  }
  QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(screen, &click);
  EXPECT_EQ(show->CurrentShowPosition(), 3) << "a click in a kiosk show";
  press(Qt::Key_S);
  EXPECT_EQ(show->State(), office::ppSlideShowPaused);
  press(Qt::Key_S);
  EXPECT_EQ(show->State(), office::ppSlideShowRunning);
  show->SetPointerType(office::ppSlideShowPointerAlwaysHidden);
  EXPECT_EQ(screen->cursor().shape(), Qt::BlankCursor);
  press(Qt::Key_Escape);
  EXPECT_TRUE(show->ended());
  // No event loop runs here, so objects waiting for deferred deletion after Esc are deleted by
  // this call.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A save puts the notice slide first while it writes and takes it out again; a show of the
// presentation stays on its slide through both, whatever slide that is.
TEST_F(ShowTest, TheNoticeSlideOfASaveLeavesTheShowOnItsSlide) {
  // A null array means the variable was not set, which differs from set but empty; the end of the
  // test relies on this to restore the environment as it was.
  const QByteArray savedAddinDir = qgetenv("KORRIN_ADDIN_DIR");
  const QString addinDir = freshDir(QStringLiteral("addin"));
  qputenv("KORRIN_ADDIN_DIR", QFile::encodeName(addinDir));
  PresentationBuilder notice;
  notice.addSlide(QStringLiteral("Blank")).add(ShapeSpec::textBox(QStringLiteral("T"), QStringLiteral("notice")));
  notice.save(addinDir + QStringLiteral("/KRVNeeded.pptx"));
  struct Case {
    const char* what;
    int slides;
    int on;
  } cases[] = {
      {"the only slide", 1, 1}, {"the last slide", 4, 4}, {"a middle slide", 4, 2}, {"the first slide", 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PresentationBuilder b = dataDeck();
    for (int i = 1; i <= c.slides; ++i)
      b.addSlide().add(ShapeSpec::textBox(QStringLiteral("T"), QStringLiteral("slide %1").arg(i)));
    auto pres = std::dynamic_pointer_cast<pptx::PptxPresentation>(open(b));
    auto r = record();
    auto show = gui::SlideShow::start(app_, pres, c.on);
    // Delivers the start's events first, so that the snapshot holds them and any later entry can
    // only come from the insertion or the removal.
    clock_->runPosted();
    const auto before = r->events;
    // The ID stays with a slide while its position shifts. With the show on slide 2, the insertion
    // makes the position 3 and the removal makes it 2 again, under one ID.
    const std::int32_t id = show->Slide()->SlideID();

    modGlobalFunctions::InsertKorrinViewerSlide(pres);
    ASSERT_EQ(pres->Slides()->Count(), c.slides + 1);
    EXPECT_EQ(show->CurrentShowPosition(), c.on + 1) << "the same slide, one further on";
    EXPECT_EQ(show->Slide()->SlideID(), id);
    modGlobalFunctions::RemoveKorrinViewerSlide(pres);
    // Without this, an event posted by a wrong move would still be queued and the comparison below
    // would miss it.
    clock_->runPosted();
    EXPECT_EQ(pres->Slides()->Count(), c.slides);
    EXPECT_EQ(show->CurrentShowPosition(), c.on);
    EXPECT_EQ(show->Slide()->SlideID(), id);
    EXPECT_EQ(r->events, before) << "the show did not move";
    EXPECT_FALSE(show->ended());
    show->Exit();
    // Delivers this show's end before the next case adds its recorder.
    clock_->runPosted();
  }

  // A show that stands on the notice slide itself moves on to the slide after it.
  PresentationBuilder b = dataDeck();
  for (int i = 1; i <= 3; ++i) b.addSlide().add(ShapeSpec::textBox(QStringLiteral("T"), QStringLiteral("slide %1").arg(i)));
  auto pres = std::dynamic_pointer_cast<pptx::PptxPresentation>(open(b));
  // Taken before the insertion, while position 1 is still the deck's own first slide. After the
  // removal the position is 1 again, so only the ID shows that the show now stands on that slide.
  const std::int32_t first = pres->Slides()->Item(1)->SlideID();
  modGlobalFunctions::InsertKorrinViewerSlide(pres);
  auto show = gui::SlideShow::start(app_, pres, 1);
  modGlobalFunctions::RemoveKorrinViewerSlide(pres);
  EXPECT_EQ(show->CurrentShowPosition(), 1);
  EXPECT_EQ(show->Slide()->SlideID(), first);
  show->Exit();
  clock_->runPosted();
  if (savedAddinDir.isNull()) {
    qunsetenv("KORRIN_ADDIN_DIR");
  } else {
    qputenv("KORRIN_ADDIN_DIR", savedAddinDir);
  }
}

}  // namespace
}  // namespace korrin::test
