// Roads of the engine that only some presentations and settings take: hyperlink values, the
// slide master's refresh and scrolling, sub-query connections, the settings that widen or narrow
// what a tick refreshes, video and scrolling on one slide, and a show whose first refresh failed.
#include "ShowHarness.h"

#include "platform/office/ActionSetting.h"
#include "platform/office/ActionSettings.h"
#include "platform/office/Hyperlink.h"
#include "platform/office/CustomLayout.h"
#include "platform/office/CustomLayouts.h"
#include "platform/office/Design.h"
#include "platform/office/Designs.h"
#include "platform/office/Master.h"

namespace korrin::test {
namespace {

class EnginePaths : public ShowFixture {
 protected:
  // A text file of one column V with the given values.
  QString textFile(const QString& name, const QStringList& v) {
    const QString file = dataDir_ + QLatin1Char('/') + name;
    writeFile(file, ("V\n" + v.join(QLatin1Char('\n')) + "\n").toUtf8().toStdString());
    clock_->touch(file);
    return file;
  }
  QString masterText(const QString& shape) {
    return user_->SlideMaster()->Shapes()->Item(shape)->TextFrame()->TextRange()->Text();
  }
};

TEST_F(EnginePaths, AHyperlinkValueShowsItsTextAndLinksToItsAddress) {
  const QString db = makeDatabase(QStringLiteral("h.db"), {QStringLiteral("CREATE TABLE t (N INTEGER, V TEXT)"),
                                                           QStringLiteral("INSERT INTO t VALUES (1, 'HYPERLINK://Sales#report.htm')")});
  PresentationBuilder b = dataDeck();
  addConnection(b, 1, db, QStringLiteral("SELECT N, V FROM t"));
  b.addSlide(QStringLiteral("Blank")).add(textField(QStringLiteral("L"), 1, QStringLiteral("V"), 1));
  gDisplayType = 1;
  startShow(b);
  for (int tick = 0; tick < 2; ++tick) {
    SCOPED_TRACE(tick);
    const auto range = user_->Slides()->Item(1)->Shapes()->Item(QStringLiteral("L"))->TextFrame()->TextRange();
    EXPECT_EQ(range->Text(), "Sales");
    const auto link = range->ActionSettings()->Item(office::ppMouseClick)->Hyperlink();
    EXPECT_EQ(link->Address(), "report.htm");
    EXPECT_EQ(link->TextToDisplay(), "Sales");
    clock_->advance(engine_->tmrData().Interval());
  }
}

TEST_F(EnginePaths, TheMasterIsRefreshedAndScrolledOnlyWhenItHasSettingsOfItsOwn) {
  const QString db = numbers(QStringLiteral("m.db"), 7);
  struct Case {
    const char* what;
    bool masterSettings;
    // The master's field after data ticks 1 to 13.
    QStringList seen;
  } cases[] = {
      {"with master settings: a step at the fourth call, then at every third, wrapping after the last row", true,
       {"r1", "r1", "r1", "r3", "r3", "r3", "r5", "r5", "r5", "r7", "r7", "r7", "r1"}},
      {"without: the master keeps what it showed", false, QStringList(13, QStringLiteral("saved"))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PresentationBuilder b = dataDeck();
    addConnection(b, 1, db, QStringLiteral("SELECT N, V FROM t ORDER BY N"));
    if (c.masterSettings) b.presentationTags.emplace_back(QStringLiteral("MUNDARIX SLIDE MASTER PROPERTIES"), QStringLiteral("0\n0\n"));
    // The master scrolls connection 1 two rows at a time every 3 s.
    b.presentationTags.emplace_back(QStringLiteral("MUNDARIX SCROLLSTEP001"), QStringLiteral("-1\n2\n3000\nTrue\n1"));
    b.master().shapes.push_back(textField(QStringLiteral("M"), 1, QStringLiteral("V"), 1));
    b.addSlide(QStringLiteral("Blank")).add(ShapeSpec::textBox(QStringLiteral("T"), QStringLiteral("plain")));
    b.addSlide(QStringLiteral("Blank"));
    startShow(b);
    ASSERT_EQ(engine_->tmrData().Interval(), 1000);
    QStringList seen;
    for (int tick = 1; tick <= 13; ++tick) {
      clock_->advance(1000);
      seen << masterText(QStringLiteral("M"));
    }
    EXPECT_EQ(seen, c.seen);
    engine_->Unload();
    engine_.reset();
  }
}

// Two designs of one name, each with a layout "Blank" holding a data field: the show keeps
// both current, the second as well as the first.
TEST_F(EnginePaths, ALayoutNamedAsAnotherDesignsLayoutIsRefreshedToo) {
  const QString db = numbers(QStringLiteral("l.db"), 3);
  PresentationBuilder b = dataDeck();
  addConnection(b, 1, db, QStringLiteral("SELECT N, V FROM t ORDER BY N"), QStringLiteral("Figures"), 1000);
  b.master(0).layouts[2].shapes.push_back(textField(QStringLiteral("L1"), 1, QStringLiteral("V"), 1));
  b.addMaster(QStringLiteral("Second"));
  b.master(1).name = b.master(0).name;
  b.master(1).layouts[2].shapes.push_back(textField(QStringLiteral("L2"), 1, QStringLiteral("V"), 2));
  b.addSlide(QStringLiteral("Blank"));
  b.addSlide(QStringLiteral("Blank (Second)"));
  // The builder names layouts apart; the file gives the second design's the first one's name.
  auto parts = b.parts();
  for (auto& [name, bytes] : parts) {
    if (name.rfind("ppt/slideLayouts/", 0) != 0) continue;
    for (std::size_t at = bytes.find("\"Blank (Second)\""); at != std::string::npos; at = bytes.find("\"Blank (Second)\""))
      bytes.replace(at, 16, "\"Blank\"");
  }
  const QString path = freshDir(QStringLiteral("designs")) + QStringLiteral("/designs.pptx");
  writeZip(path, parts);
  user_ = app_->Presentations()->Open(path);
  const auto layoutOf = [&](int design) {
    return user_->Designs()->Item(design)->SlideMaster()->CustomLayouts()->Item(3);
  };
  ASSERT_EQ(layoutOf(1)->Name(), layoutOf(2)->Name());
  ASSERT_EQ(user_->Designs()->Item(1)->Name(), user_->Designs()->Item(2)->Name());
  const auto field = [&](int design) {
    return layoutOf(design)->Shapes()->Item(QStringLiteral("L%1").arg(design))->TextFrame()->TextRange()->Text();
  };

  startShowOn(user_);
  EXPECT_EQ(field(1), "r1");
  EXPECT_EQ(field(2), "r2");
  rewrite(db, {QStringLiteral("x1"), QStringLiteral("x2")});
  clock_->touch(db);
  present(2);
  clock_->advance(engine_->tmrData().Interval());
  EXPECT_EQ(field(2), "x2");
}

TEST_F(EnginePaths, ASubQueryFollowsTheRowItsFilterReadsOnEveryPage) {
  const QString db = makeDatabase(
      QStringLiteral("s.db"),
      {QStringLiteral("CREATE TABLE t (N INTEGER, V TEXT)"), QStringLiteral("INSERT INTO t VALUES (1, 'r1'), (2, 'r2'), (3, 'r3')"),
       QStringLiteral("CREATE TABLE u (K TEXT, W TEXT)"),
       QStringLiteral("INSERT INTO u VALUES ('r1', 'w1'), ('r2', 'w2'), ('r3', 'w3')")});
  PresentationBuilder b = dataDeck();
  addConnection(b, 1, db, QStringLiteral("SELECT N, V FROM t ORDER BY N"), QStringLiteral("Figures"));
  // Read again whenever its rate has passed, so it follows the row its filter reads.
  addConnection(b, 2, db, QStringLiteral("SELECT W FROM u WHERE K = '##FILTER=Figures.V##'"), QStringLiteral("Detail"), 500);
  SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
  s.add(textField(QStringLiteral("A"), 1, QStringLiteral("V"), 1));
  s.add(textField(QStringLiteral("B"), 2, QStringLiteral("W"), 1));
  scroll(s, 1, 1, 2000);
  b.addSlide(QStringLiteral("Blank"));
  startShow(b);
  QStringList pages;
  for (int tick = 0; tick < 12; ++tick) {
    clock_->advance(1000);
    if (view_->position != 1) break;  // the last page was shown
    const QString page = shown(1, QStringLiteral("A")) + u'/' + shown(1, QStringLiteral("B"));
    if (pages.isEmpty() || pages.last() != page) pages << page;
  }
  EXPECT_EQ(pages, (QStringList{"r1/w1", "r2/w2", "r3/w3"}));
}

TEST_F(EnginePaths, TheRefreshSettingsWidenOrNarrowWhatATickReadsAgain) {
  // Slides 1 and 2 show connection 1, slide 4 connection 2; both files change.
  struct Case {
    const char* what;
    const char* alwaysAll;
    const char* firstOnly;
    int current;
    QString slide2, slide4;
  } cases[] = {
      {"the slide on screen and the next one", nullptr, nullptr, 2, "A2", "b1"},
      {"every slide", "1", nullptr, 2, "A2", "B1"},
      {"only on the first slide: on it, every connection", nullptr, "1", 1, "A2", "B1"},
      {"only on the first slide: elsewhere, none", nullptr, "1", 2, "a2", "b1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setSetting(QStringLiteral("AlwaysRefreshAllSlides"), c.alwaysAll);
    setSetting(QStringLiteral("RefreshOnFirstSlideOnly"), c.firstOnly);
    const QString a = textFile(QStringLiteral("a.txt"), {"a1", "a2"});
    const QString bFile = textFile(QStringLiteral("b.txt"), {"b1"});
    PresentationBuilder b = dataDeck();
    addTextConnection(b, 1, a);
    addTextConnection(b, 2, bFile);
    b.addSlide(QStringLiteral("Blank")).add(textField(QStringLiteral("F"), 1, QStringLiteral("V"), 1));
    b.addSlide(QStringLiteral("Blank")).add(textField(QStringLiteral("F"), 1, QStringLiteral("V"), 2));
    b.addSlide(QStringLiteral("Blank")).add(ShapeSpec::textBox(QStringLiteral("T"), QStringLiteral("plain")));
    b.addSlide(QStringLiteral("Blank")).add(textField(QStringLiteral("F"), 2, QStringLiteral("V"), 1));
    startShow(b, c.current);
    clock_->advance(engine_->tmrData().Interval());  // the files' first reading counts as new
    ASSERT_EQ(shown(4, QStringLiteral("F")), "b1");
    clock_->advance(1000);
    textFile(QStringLiteral("a.txt"), {"A1", "A2"});
    textFile(QStringLiteral("b.txt"), {"B1"});
    clock_->advance(engine_->tmrData().Interval());
    EXPECT_EQ(shown(2, QStringLiteral("F")), c.slide2);
    EXPECT_EQ(shown(4, QStringLiteral("F")), c.slide4);
    engine_->Unload();
    engine_.reset();
  }
  setSetting(QStringLiteral("AlwaysRefreshAllSlides"), nullptr);
  setSetting(QStringLiteral("RefreshOnFirstSlideOnly"), nullptr);
}

TEST_F(EnginePaths, VideoAndScrollingOnOneSlideRestartsNoPageAndEndsOrMovesOnAtTheEnd) {
  const QString db = numbers(QStringLiteral("v.db"), 7);
  setSetting(QStringLiteral("VideoAndScrollingOnOneSlide"), "1");
  struct Case {
    const char* what;
    int scrollingSlide;  // of two; the show starts on it
    bool loop;
    std::vector<std::int32_t> gotos;
    int exits;
  } cases[] = {
      {"a slide before another moves on", 1, false, {2}, 0},
      {"the last slide of a show that does not loop ends it", 2, false, {}, 1},
      {"the last slide of a looping show moves on to the first", 2, true, {1}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PresentationBuilder b = dataDeck();
    addConnection(b, 1, db, QStringLiteral("SELECT N, V FROM t ORDER BY N"));
    for (int i = 1; i <= 2; ++i) {
      SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
      if (i != c.scrollingSlide) {
        s.add(ShapeSpec::textBox(QStringLiteral("T"), QStringLiteral("plain")));
        continue;
      }
      s.add(textField(QStringLiteral("A"), 1, QStringLiteral("V"), 1));
      scroll(s, 1, 2, 3000);
    }
    if (c.loop) b.showPrXml = "<p:showPr loop=\"1\" showNarration=\"1\"/>";
    startShow(b, c.scrollingSlide);
    QStringList seen;
    for (int tick = 0; tick < 16; ++tick) {
      clock_->advance(1000);
      seen << shown(c.scrollingSlide, QStringLiteral("A"));
    }
    clock_->runPosted();
    EXPECT_EQ(seen.mid(0, 12), (QStringList{"r1", "r1", "r1", "r3", "r3", "r3", "r3", "r5", "r5", "r5", "r5", "r7"}));
    EXPECT_EQ(view_->gotos, c.gotos) << "a new page restarts no slide";
    EXPECT_EQ(view_->exits, c.exits);
    if (engine_) engine_->Unload();
    engine_.reset();
  }
  setSetting(QStringLiteral("VideoAndScrollingOnOneSlide"), nullptr);
}

TEST_F(EnginePaths, AShowWhoseFirstRefreshFailedIsReadyAfterItsNextTick) {
  const PresentationBuilder b = scrollingDeck(numbers(QStringLiteral("f.db"), 7), 2);
  // The show window fails once while the first refresh asks it for the slide on screen.
  auto failures = std::make_shared<int>(1);
  beforeFirstRefresh_ = [this, failures] {
    view_->failure = [failures] {
      if (*failures == 0) return;
      --*failures;
      throw AppError(AppError::appNumber(40), QStringLiteral("Show"), QStringLiteral("The window is busy"));
    };
  };
  EXPECT_THROW(startShow(b), AppError);
  gSlideShowRunning = true;
  ASSERT_TRUE(engine_);
  EXPECT_FALSE(engine_->Ready);
  QStringList seen;
  for (int tick = 0; tick < 6; ++tick) {
    clock_->advance(1000);
    seen << shown(1, QStringLiteral("A"));
  }
  EXPECT_TRUE(engine_->Ready);
  EXPECT_EQ(seen.last(), "r3") << seen.join(u' ').toStdString() << ": the slide on screen scrolls";
}

}  // namespace
}  // namespace korrin::test
