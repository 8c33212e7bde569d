// Scrolling and the advance after scrolled data: rows step at their scroll time, wrap, and the
// end of a slide's data moves the show on, restarts a single looping slide or ends the show.
#include "ShowHarness.h"

#include "platform/office/Chart.h"

namespace korrin::test {
namespace {

class ScrollAdvance : public ShowFixture {
 protected:
  // The show's moves to other slides (a move to slide 1 restarts it for a new page).
  std::vector<std::int32_t> moves() const {
    std::vector<std::int32_t> out;
    for (std::int32_t g : view_->gotos)
      if (g != 1) out.push_back(g);
    return out;
  }
  int restarts() const { return static_cast<int>(view_->gotos.size() - moves().size()); }
  // The text of slide 1's field after each data tick.
  QStringList ticks(int count) {
    QStringList out;
    for (int i = 0; i < count; ++i) {
      clock_->advance(1000);
      out << shown(1, QStringLiteral("A"));
    }
    return out;
  }
};

TEST_F(ScrollAdvance, RowsStepAtTheirScrollTimeAndTheEndOfTheDataMovesTheShowOn) {
  const QString db = numbers(QStringLiteral("a.db"), 7);
  startShow(scrollingDeck(db, 2));
  ASSERT_EQ(engine_->tmrData().Interval(), 1000);
  EXPECT_EQ(shown(1, QStringLiteral("A")), "r1");
  // A step every fourth call (three calls of waiting, then the step).
  const QStringList seen = ticks(15);
  EXPECT_EQ(seen.mid(0, 4), (QStringList{"r1", "r1", "r1", "r3"}));
  EXPECT_EQ(seen[7], "r5");
  EXPECT_EQ(seen[11], "r7");
  // Each new page restarts the slide, so its animations run again (the first page too,
  // replacing the saved text at the show's start).
  EXPECT_EQ(restarts(), 4);
  EXPECT_TRUE(moves().empty());
  clock_->advance(1000);  // the sixteenth call: past the last row
  EXPECT_EQ(moves(), (std::vector<std::int32_t>{2}));
  EXPECT_EQ(restarts(), 4);
  EXPECT_EQ(engine_->CurrentSlide(), 2);
  // The slide left starts again from its first rows.
  EXPECT_EQ(shown(1, QStringLiteral("A")), "r1");
}

TEST_F(ScrollAdvance, TheEndOfTheDataOnTheOnlyVisibleSlide) {
  struct Case {
    const char* what;
    bool loop;
    int slides;
    const char* manual;
    int exits;
    std::vector<std::int32_t> gotos;
  } cases[] = {
      {"a looping show starts the slide over", true, 1, nullptr, 0, {}},
      {"a show that does not loop ends", false, 1, nullptr, 1, {}},
      {"manual advance keeps the slide and starts it over", false, 2, "1", 0, {}},
      {"manual advance off moves on", false, 2, "0", 0, {2}},
  };
  const QString db = numbers(QStringLiteral("a.db"), 7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setSetting(QStringLiteral("ManualAdvanceOnly"), c.manual);
    PresentationBuilder b = scrollingDeck(db, c.slides);
    if (c.loop) b.showPrXml = "<p:showPr loop=\"1\" showNarration=\"1\"/>";
    startShow(b);
    endEvents_ = 0;
    ticks(16);
    clock_->runPosted();
    EXPECT_EQ(view_->exits, c.exits);
    EXPECT_EQ(moves(), c.gotos);
    if (c.exits == 0) {
      EXPECT_EQ(shown(1, QStringLiteral("A")), "r1");  // from its first rows again
      ASSERT_TRUE(engine_);
      engine_->Unload();
    } else {
      EXPECT_EQ(endEvents_, 1);
      EXPECT_FALSE(engine_);  // released by the show's end
    }
    engine_.reset();
  }
}

TEST_F(ScrollAdvance, AScrollingGraphShowsEachPageWhileItsSlideStaysOnScreen) {
  const QString db = numbers(QStringLiteral("a.db"), 6);
  PresentationBuilder b = dataDeck();
  addConnection(b, 1, db, QStringLiteral("SELECT V, N FROM t ORDER BY N"));
  SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
  ShapeSpec chart = ShapeSpec::of(ShapeSpec::Kind::Chart, QStringLiteral("G"));
  chart.cells = {{"", "S"}, {"a", "1"}};
  chart.tag(QStringLiteral("MUNDARIX COLUMN TYPE"), QStringLiteral("4")).tag(QStringLiteral("MUNDARIX COLUMN TAG"), key(1));
  s.add(chart);
  s.add(textField(QStringLiteral("A"), 1, QStringLiteral("V"), 1));
  scroll(s, 1, 2, 2000);
  b.addSlide(QStringLiteral("Blank"));
  startLog();
  startShow(b);
  const int before = logLines(QStringLiteral("FillLinkedGraphWithScroll 1")).size();
  clock_->advance(3000);  // the first step
  const auto& graph = *runtime_->SlideInfoShapes()[1][0];
  ASSERT_EQ(graph.SourceType, 4);
  EXPECT_EQ(graph.ScrollRow, 3);
  EXPECT_GT(logLines(QStringLiteral("FillLinkedGraphWithScroll 1")).size(), before);
  const int afterFirstStep = logLines(QStringLiteral("FillLinkedGraphWithScroll 1")).size();
  clock_->advance(1000);  // no step: the page is not filled again
  EXPECT_EQ(logLines(QStringLiteral("FillLinkedGraphWithScroll 1")).size(), afterFirstStep);
}

}  // namespace
}  // namespace korrin::test
