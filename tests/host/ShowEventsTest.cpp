// The add-in's show events on shows the host runs (without a screen): the timers the runtime's
// start chooses for a deck, the settings that change a show's start and end, and two shows at
// once, each ended on its own.
#include "HostFixture.h"

#include "SlideShow.h"

#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "runtime/ShowEngine.h"
#include "runtime/clsRuntime.h"
#include "platform/office/SlideShowSettings.h"
#include "platform/office/SlideShowTransition.h"
#include "platform/office/SlideShowView.h"
#include "platform/pptx/PptxPresentation.h"
#include "platform/system/Timer.h"
#include "platform/system/VirtualClock.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScriptedUi.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

namespace korrin::test {
namespace {

ShapeSpec clockField(const QString& format) {
  return ShapeSpec::textBox(QStringLiteral("C"), QStringLiteral("t"))
      .tag(QStringLiteral("MUNDARIX COLUMN TYPE"), QStringLiteral("1"))
      .tag(QStringLiteral("MUNDARIX COLUMN DATE FORMAT"), format);
}

class ShowEventsTest : public HostFixture {
 protected:
  void SetUp() override {
    HostFixture::SetUp();
    connect();
  }
  void TearDown() override {
    for (const auto& s : shows_)
      if (!s->ended()) s->Exit();
    clock().runPosted();
    HostFixture::TearDown();
  }

  // A data deck whose connection "001" reads the fixture's database again every `rate` ms;
  // slide 1 holds the shapes, slide 2 the region of row 2; slide 1 scrolls when asked.
  PresentationBuilder deck(std::vector<ShapeSpec> shapes, double rate, bool scrolls = false) {
    PresentationBuilder b = dataDeck(std::move(shapes), true, rate);
    if (scrolls) {
      // Slow enough to stay on its first page; the show takes its timed advance away.
      b.slide(0).tag(QStringLiteral("MUNDARIX SCROLLSTEP001"), QStringLiteral("-1\n1\n60000\nTrue\n1"));
      b.slide(0).advTm = 10000;
    }
    b.addSlide(QStringLiteral("Blank")).add(textField(QStringLiteral("F"), QStringLiteral("001"), QStringLiteral("Region"), 2));
    return b;
  }
  std::shared_ptr<gui::SlideShow> start(const std::shared_ptr<office::Presentation>& p) {
    auto show = gui::SlideShow::start(app_, std::dynamic_pointer_cast<pptx::PptxPresentation>(p));
    shows_.push_back(show);
    clock().runPosted();
    return show;
  }
  void end(const std::shared_ptr<gui::SlideShow>& show) {
    show->Exit();
    clock().runPosted();
  }
  std::shared_ptr<clsRuntime> runtimeOf(const std::shared_ptr<office::Presentation>& p) const {
    if (!addin().RuntimeList) return nullptr;
    for (const auto& r : *addin().RuntimeList)
      if (r->ActivePresentation() == p) return r;
    return nullptr;
  }
  void sql(const QString& statement) {
    const QString name = QUuid::createUuid().toString();
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
      db.setDatabaseName(database());
      EXPECT_TRUE(db.open());
      QSqlQuery q(db);
      EXPECT_TRUE(q.exec(statement));
      db.close();
    }
    QSqlDatabase::removeDatabase(name);
  }
  static QString text(const std::shared_ptr<office::Presentation>& p, int slide, const QString& name) {
    return textOf(p->Slides()->Item(slide)->Shapes()->Item(name));
  }
  static bool advancesOnTime(const std::shared_ptr<office::Presentation>& p, int slide) {
    return p->Slides()->Item(slide)->SlideShowTransition()->AdvanceOnTime() != office::msoFalse;
  }

  std::vector<std::shared_ptr<gui::SlideShow>> shows_;
};

TEST_F(ShowEventsTest, TheRuntimesStartSetsTheTimersTheDeckNeeds) {
  struct Case {
    const char* what;
    std::vector<ShapeSpec> shapes;
    double rate;
    bool scrolls;
    bool clockOn;
    int clockMs;
    int dataMs;
    bool connectionsOn;
    int connectionsMs;
  } cases[] = {
      {"a clock with seconds", {clockField(QStringLiteral("Long Time"))}, 5000, false, true, 50, 5000, false, 0},
      {"a clock with the date and time", {clockField(QStringLiteral("General Date"))}, 5000, false, true, 50, 5000, false, 0},
      {"a clock without seconds", {clockField(QStringLiteral("Short Date"))}, 5000, false, true, 2000, 5000, false, 0},
      {"no clock", {}, 5000, false, false, 0, 5000, false, 0},
      {"a rate that is not set", {}, 0, false, false, 0, 1000, false, 0},
      {"scrolling", {textField(QStringLiteral("S"), QStringLiteral("001"), QStringLiteral("Region"), 1)}, 5000, true,
       false, 0, 1000, true, 5000},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto p = openDeck(deck(c.shapes, c.rate, c.scrolls), QStringLiteral("t%1.pptx").arg(++n));
    const auto show = start(p);
    ASSERT_TRUE(addin().CurrentRuntime);
    const auto engine = addin().CurrentRuntime->RuntimeTimer();
    ASSERT_TRUE(engine);
    EXPECT_EQ(engine->tmrClock().Enabled(), c.clockOn);
    if (c.clockOn) {
      EXPECT_EQ(engine->tmrClock().Interval(), c.clockMs);
    }
    EXPECT_TRUE(engine->tmrData().Enabled());
    EXPECT_EQ(engine->tmrData().Interval(), c.dataMs);
    EXPECT_EQ(engine->tmrConnections().Enabled(), c.connectionsOn);
    if (c.connectionsOn) {
      EXPECT_EQ(engine->tmrConnections().Interval(), c.connectionsMs);
    }
    end(show);
    close(p);
  }
}

TEST_F(ShowEventsTest, TheSettingsOfTheShowsStartAndEnd) {
  struct Case {
    const char* what;
    const char* setting;
    bool kiosk;
    std::function<void()> script;  // what the show asks, answered
    std::function<void()> during;
    bool runtime;
    bool running;
    bool pointerHidden;
  };
  const Case cases[] = {
      {"the runtime switched off", "DisableRunTime", false, {}, {}, false, false, false},
      {"the refresh question answered No",
       "AskRefreshConfirmation",
       false,
       [] { ui::ScriptedUi::current()->expectMessage(ui::vbNo, QStringLiteral("Do you want to refresh the content?")); },
       {},
       false,
       true,
       false},
      {"the refresh question answered Yes",
       "AskRefreshConfirmation",
       false,
       [] { ui::ScriptedUi::current()->expectMessage(ui::vbYes, QStringLiteral("Do you want to refresh the content?")); },
       {},
       true,
       true,
       false},
      {"a kiosk hides the pointer", nullptr, true, {}, {}, true, true, true},
      {"unless it is to be shown", "ShowPointerInKiosk", true, {}, {}, true, true, false},
      {"errors during the show: the log is offered at its end",
       nullptr,
       false,
       [] { ui::ScriptedUi::current()->expectMessage(ui::vbNo, QStringLiteral("errors encountered during the presentation")); },
       [] { modGlobalFunctions::LogError(QStringLiteral("A failure during the show")); },
       true,
       true,
       false},
      {"errors during the show, message boxes switched off: nothing is offered", "HideMsgBoxErrorsDuringPresentation",
       false, {}, [] { modGlobalFunctions::LogError(QStringLiteral("A failure during the show")); }, true, true, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The refresh question is asked at opening too, before the setting is on.
    const auto p = openDeck(deck({}, 1000), QStringLiteral("s%1.pptx").arg(++n));
    if (c.kiosk) p->SlideShowSettings()->SetShowType(office::ppShowTypeKiosk);
    if (c.setting) setSetting(QString::fromLatin1(c.setting), "1");
    if (c.script) c.script();
    const auto show = start(p);
    EXPECT_EQ(addin().CurrentRuntime != nullptr, c.runtime);
    EXPECT_EQ(gSlideShowRunning, c.running);
    EXPECT_EQ(show->PointerType() == office::ppSlideShowPointerAlwaysHidden, c.pointerHidden);
    if (c.during) c.during();
    end(show);
    EXPECT_FALSE(gSlideShowRunning);
    EXPECT_FALSE(addin().CurrentRuntime);
    EXPECT_EQ(ui::ScriptedUi::current()->pending(), 0);
    if (c.setting) setSetting(QString::fromLatin1(c.setting), nullptr);
    close(p);
  }
}

TEST_F(ShowEventsTest, TwoShowsAtOnceEachEndsWithItsOwnRuntime) {
  const auto a = openDeck(deck({textField(QStringLiteral("S"), QStringLiteral("001"), QStringLiteral("Region"), 1)}, 1000, true),
                          QStringLiteral("a.pptx"));
  const auto b = openDeck(deck({textField(QStringLiteral("S"), QStringLiteral("001"), QStringLiteral("Region"), 1)}, 1000, true),
                          QStringLiteral("b.pptx"));
  ASSERT_TRUE(advancesOnTime(a, 1));
  ASSERT_TRUE(advancesOnTime(b, 1));
  const auto showA = start(a);
  const auto showB = start(b);
  ASSERT_TRUE(runtimeOf(a));
  ASSERT_TRUE(runtimeOf(b));
  ASSERT_FALSE(advancesOnTime(a, 1)) << "a scrolling slide waits for its data";
  ASSERT_FALSE(advancesOnTime(b, 1));

  end(showA);
  EXPECT_TRUE(advancesOnTime(a, 1)) << "the end of a's show puts a back";
  EXPECT_FALSE(advancesOnTime(b, 1)) << "and leaves b's show as it is";
  EXPECT_FALSE(runtimeOf(a));
  ASSERT_TRUE(runtimeOf(b));
  EXPECT_EQ(addin().CurrentRuntime, runtimeOf(b));
  EXPECT_TRUE(gSlideShowRunning);
  // b's show still follows its data.
  sql(QStringLiteral("UPDATE t SET Region = 'Sud' WHERE Region = 'South'"));
  clock().advance(3000);
  EXPECT_EQ(text(b, 2, QStringLiteral("F")), "Sud");

  end(showB);
  EXPECT_TRUE(advancesOnTime(b, 1));
  EXPECT_FALSE(addin().RuntimeList);
  EXPECT_FALSE(gSlideShowRunning);
}

TEST_F(ShowEventsTest, TwoShowsAtOnceEachEndGivesBackItsOwnSavedState) {
  struct Case {
    const char* what;
    bool aSaved;
    bool bSaved;
  };
  const Case cases[] = {
      {"a saved, b changed before its show", true, false},
      {"a changed before its show, b saved", false, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto a = openDeck(deck({}, 1000), QStringLiteral("saved-a%1.pptx").arg(++n));
    const auto b = openDeck(deck({}, 1000), QStringLiteral("saved-b%1.pptx").arg(n));
    a->SetSaved(c.aSaved ? office::msoTrue : office::msoFalse);
    b->SetSaved(c.bSaved ? office::msoTrue : office::msoFalse);
    const auto showA = start(a);
    const auto showB = start(b);
    ASSERT_TRUE(runtimeOf(a));
    ASSERT_TRUE(runtimeOf(b));

    end(showA);
    EXPECT_EQ(a->Saved() == office::msoTrue, c.aSaved) << "a's end";
    end(showB);
    EXPECT_EQ(b->Saved() == office::msoTrue, c.bSaved) << "b's end";
    EXPECT_EQ(a->Saved() == office::msoTrue, c.aSaved) << "b's end leaves a";
    close(a);
    close(b);
  }
}

}  // namespace
}  // namespace korrin::test
