// Setting the engine up: what it takes from the model and the settings, and its end.
#include "ShowHarness.h"

namespace korrin::test {
namespace {

class EngineSetup : public ShowFixture {};

TEST_F(EngineSetup, TakesTheModelAndKeepsTheHighestStartRowOfEachScrollingConnection) {
  const QString db = numbers(QStringLiteral("a.db"), 9);
  PresentationBuilder b = dataDeck();
  addConnection(b, 1, db, QStringLiteral("SELECT N, V FROM t ORDER BY N"));
  addConnection(b, 5, db, QStringLiteral("SELECT N, V FROM t ORDER BY N"));
  SlideSpec& s1 = b.addSlide(QStringLiteral("Blank"));
  s1.add(textField(QStringLiteral("A"), 1, QStringLiteral("V"), 2));
  s1.add(textField(QStringLiteral("B"), 1, QStringLiteral("V"), 4));
  scroll(s1, 1, 2);
  SlideSpec& s2 = b.addSlide(QStringLiteral("Blank"));
  s2.add(textField(QStringLiteral("C"), 5, QStringLiteral("V"), 3));

  FrmRuntimeTimer& e = startShow(b);
  EXPECT_EQ(e.HighestScrollRow(1), 4);
  EXPECT_EQ(e.HighestScrollRow(5), 0);  // not scrolling
  EXPECT_FALSE(e.ConnectionNotUsed(0));
  EXPECT_FALSE(e.ConnectionNotUsed(1));
  EXPECT_FALSE(e.ConnectionNotUsed(5));
  EXPECT_TRUE(e.ConnectionNotUsed(2));
  EXPECT_TRUE(e.ConnectionNotUsed(999));
  EXPECT_EQ(e.ShowSlideCount(), 2);
  // Every slide is filled once when the show starts.
  EXPECT_EQ(shown(1, QStringLiteral("A")), "r2");
  EXPECT_EQ(shown(2, QStringLiteral("C")), "r3");
}

TEST_F(EngineSetup, LinkedObjectIntervalAndBringToFrontFollowTheirSettings) {
  struct Case {
    const char* refresh;
    int interval;
  } cases[] = {{"30", 30000}, {"0", 0}, {nullptr, 60000}, {"soon", 60000}, {"70", 60000}, {"1.5", 1500}, {"0.0005", 0}};
  PresentationBuilder b = dataDeck();
  b.addSlide(QStringLiteral("Blank"));
  const auto p = open(b);
  for (const Case& c : cases) {
    setSetting(QStringLiteral("RefreshLinkedObjects"), c.refresh);
    FrmRuntimeTimer e;
    e.ActivePresentation(std::make_shared<FakeShowWindow>(p));
    EXPECT_EQ(e.tmrRefreshLinkedObjects().Interval(), c.interval) << (c.refresh ? c.refresh : "(none)");
    EXPECT_FALSE(e.tmrRefreshLinkedObjects().Enabled());
  }
  for (const char* value : {"", "yes"}) {
    setSetting(QStringLiteral("BringToRunning"), *value ? value : nullptr);
    FrmRuntimeTimer e;
    e.Load();
    EXPECT_EQ(e.tmrBringToFront().Enabled(), *value != 0) << value;
    EXPECT_EQ(e.tmrBringToFront().Interval(), 60000);
    EXPECT_TRUE(e.tmrData().Enabled());  // the one timer on from the start
    EXPECT_FALSE(e.tmrClock().Enabled());
  }
}

TEST_F(EngineSetup, APausedShowIsBroughtBackOnceAMinute) {
  setSetting(QStringLiteral("BringToRunning"), "1");
  PresentationBuilder b = dataDeck();
  b.addSlide(QStringLiteral("Blank"));
  startShow(b);
  clock_->advance(60000);
  EXPECT_EQ(window_->activations, 0);  // running
  view_->state = 2;
  clock_->advance(60000);
  EXPECT_EQ(window_->activations, 1);
}

TEST_F(EngineSetup, ASlideChangeStartsTheScrollOfTheSlidesLeftAndEnteredAgain) {
  const QString db = numbers(QStringLiteral("a.db"), 9);
  PresentationBuilder b = dataDeck();
  addConnection(b, 1, db, QStringLiteral("SELECT N, V FROM t ORDER BY N"));
  for (int i = 0; i < 2; ++i) {
    SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
    s.add(textField(QStringLiteral("A"), 1, QStringLiteral("V"), 1));
    scroll(s, 1, 1, 1000);
  }
  FrmRuntimeTimer& e = startShow(b);
  const auto& rec1 = *runtime_->SlideInfoShapes()[1][0];
  const auto& rec2 = *runtime_->SlideInfoShapes()[2][0];
  clock_->advance(3000);
  EXPECT_GT(rec1.ScrollRow, 1);
  e.CurrentSlide(2);
  EXPECT_EQ(e.PreviousSlide(), 1);
  EXPECT_EQ(rec1.ScrollRow, 1);
  EXPECT_EQ(rec1.ScrollTotalWaited, 0);
  EXPECT_EQ(rec2.ScrollRow, 1);
  EXPECT_FALSE(e.SlideGraphsFilled(1));
  // A position past the last slide is replaced by the slide on screen.
  view_->position = 1;
  e.CurrentSlide(7);
  EXPECT_EQ(e.CurrentSlide(), 1);
}

TEST_F(EngineSetup, TheEndOfTheEngineEmptiesTheRuntimesConnections) {
  const QString db = numbers(QStringLiteral("a.db"), 3);
  PresentationBuilder b = dataDeck();
  addConnection(b, 1, db, QStringLiteral("SELECT N, V FROM t ORDER BY N"));
  b.addSlide(QStringLiteral("Blank")).add(textField(QStringLiteral("A"), 1, QStringLiteral("V"), 1));
  startShow(b);
  const auto connections = runtime_->Connections();
  ASSERT_EQ(connections->Count(), 1);
  engine_->Unload();
  engine_.reset();
  EXPECT_EQ(connections->Count(), 0);
}

}  // namespace
}  // namespace korrin::test
