// Clocks, automatic save, linked-object refresh, the end of a medium, and a show that ends
// while a tick runs.
#include "ShowHarness.h"

#include "platform/format/Format.h"
#include "platform/format/Value.h"
#include "platform/office/LinkFormat.h"
#include "platform/office/Master.h"
#include "platform/office/OLEFormat.h"
#include "platform/office/OLEObject.h"
#include "platform/office/Shapes.h"

namespace korrin::test {
namespace {

constexpr const char* kPlayerClass = "{6BF52A52-394A-11D3-B153-00C04F79FAA6}";

ShapeSpec clock(const QString& name, const QString& format) {
  return ShapeSpec::textBox(name, QStringLiteral("t"))
      .tag(QStringLiteral("MUNDARIX COLUMN TYPE"), QStringLiteral("1"))
      .tag(QStringLiteral("MUNDARIX COLUMN DATE FORMAT"), format);
}

class Periphery : public ShowFixture {
 protected:
  QString timeText(const QDateTime& t) { return fmt::Format(fmt::Value(t), QStringLiteral("Long Time")); }
};

TEST_F(Periphery, ClocksTickOnceASecondOnTheSlideOnScreenAndTheNextOne) {
  clock_->set(QDateTime(QDate(2026, 3, 5), QTime(9, 0, 0, 400)));
  PresentationBuilder b = dataDeck();
  b.addSlide(QStringLiteral("Blank")).add(clock(QStringLiteral("C"), QStringLiteral("Long Time")));
  b.addSlide(QStringLiteral("Blank")).add(clock(QStringLiteral("C"), QStringLiteral("Long Time")));
  b.addSlide(QStringLiteral("Blank")).add(clock(QStringLiteral("C"), QStringLiteral("Long Time")));
  startLog();
  startShow(b);
  ASSERT_TRUE(engine_->tmrClock().Enabled());
  ASSERT_EQ(engine_->tmrClock().Interval(), 50);
  clock_->advance(100);
  EXPECT_EQ(shown(1, QStringLiteral("C")), timeText(QDateTime(QDate(2026, 3, 5), QTime(9, 0, 0))));
  EXPECT_EQ(shown(2, QStringLiteral("C")), timeText(QDateTime(QDate(2026, 3, 5), QTime(9, 0, 0))));
  EXPECT_EQ(shown(3, QStringLiteral("C")), "t");  // neither on screen nor next
  const int writes = logLines(QStringLiteral("RefreshClocks:")).size();
  clock_->advance(400);  // still 9:00:00
  EXPECT_EQ(logLines(QStringLiteral("RefreshClocks:")).size(), writes);
  clock_->advance(200);
  EXPECT_EQ(shown(1, QStringLiteral("C")), timeText(QDateTime(QDate(2026, 3, 5), QTime(9, 0, 1))));
  EXPECT_EQ(logLines(QStringLiteral("RefreshClocks:")).size(), writes + 2);
}

TEST_F(Periphery, AMasterClockWithoutTextFrameDoesNotStopTheOtherClocks) {
  PresentationBuilder b = dataDeck();
  b.master().shapes.push_back(ShapeSpec::of(ShapeSpec::Kind::Picture, QStringLiteral("Logo")));
  b.addSlide(QStringLiteral("Blank")).add(clock(QStringLiteral("C"), QStringLiteral("Long Time")));
  startShow(b);
  // The master's clock record points at a picture.
  auto clocks = runtime_->SlideInfoClocks();
  auto record = std::make_shared<clsRTClockInfo>();
  record->ShapeNumber = user_->SlideMaster()->Shapes()->Count();
  record->SourceType = 1;
  record->DateFormat = QStringLiteral("Long Time");
  clocks[0].push_back(record);
  engine_->SlideInfoClocks(clocks);
  clock_->advance(3000);
  EXPECT_EQ(shown(1, QStringLiteral("C")), timeText(clock_->now()));
  EXPECT_TRUE(engine_->tmrClock().Enabled());
}

TEST_F(Periphery, OutageErrorsEndATickButNeverSwitchTheDataOrClockTimerOff) {
  PresentationBuilder b = dataDeck();
  b.addSlide(QStringLiteral("Blank")).add(clock(QStringLiteral("C"), QStringLiteral("Long Time")));
  startShow(b);
  for (std::int32_t number : {kErrUnspecified, static_cast<std::int32_t>(0x80048240u), AppError::appNumber(16), 5}) {
    view_->failure = [number] { throw AppError(number, QStringLiteral("Show"), QStringLiteral("Failed")); };
    clock_->advance(3000);
    EXPECT_TRUE(engine_->tmrData().Enabled()) << std::hex << number;
    EXPECT_TRUE(engine_->tmrClock().Enabled()) << std::hex << number;
  }
  view_->failure = nullptr;
  clock_->advance(1000);
  EXPECT_EQ(shown(1, QStringLiteral("C")), timeText(clock_->now()));
}

// The host's save road, as far as the engine sees it: it writes the file itself and marks the
// presentation saved.
class SaveRoad : public office::ApplicationEvents {
 public:
  void PresentationSave(const std::shared_ptr<office::Presentation>& Pres) override {
    saves.push_back(sys::Now());
    autoSavingMeanwhile = autoSavingMeanwhile || gAutoSaving;
    Pres->Save();
    Pres->SetSaved(office::msoTrue);
  }
  std::vector<QDateTime> saves;
  bool autoSavingMeanwhile = false;
};

TEST_F(Periphery, AutomaticSaveGoesThroughTheSaveRoadAtItsIntervalAndMovesOnAtTheDayChange) {
  clock_->set(QDateTime(QDate(2026, 3, 5), QTime(23, 52, 0)));
  setSetting(QStringLiteral("AutoSave"), "5");
  const auto road = std::make_shared<SaveRoad>();
  app_->AddEventSink(road);
  PresentationBuilder b = dataDeck();
  b.addSlide(QStringLiteral("Blank")).add(clock(QStringLiteral("C"), QStringLiteral("Short Time")));
  savedAtShowStart_ = -1;
  startShow(b);
  clock_->advance(5 * 60 * 1000 + 2000);
  ASSERT_EQ(road->saves.size(), 1u);
  EXPECT_FALSE(road->autoSavingMeanwhile);
  EXPECT_EQ(user_->Saved(), office::msoTrue);
  // The next save would fall due at 00:02; the first tick of the new day moves it to five
  // minutes after that tick.
  clock_->advance(4 * 60 * 1000);
  EXPECT_EQ(engine_->NextDayDate(), QDate(2026, 3, 7));
  EXPECT_GT(engine_->NextAutoSave(), QDateTime(QDate(2026, 3, 6), QTime(0, 5, 0)));
  clock_->advance(2 * 60 * 1000);
  EXPECT_EQ(road->saves.size(), 1u);
  clock_->advance(3 * 60 * 1000);
  EXPECT_EQ(road->saves.size(), 2u);
  app_->RemoveEventSink(road);
}

TEST_F(Periphery, NoAutomaticSaveForAPresentationChangedBeforeTheShowOrWithTheIntervalZeroOrBelow) {
  for (const char* interval : {"1", "0", "-1"}) {
    setSetting(QStringLiteral("AutoSave"), interval);
    const auto road = std::make_shared<SaveRoad>();
    app_->AddEventSink(road);
    PresentationBuilder b = dataDeck();
    b.addSlide(QStringLiteral("Blank"));
    savedAtShowStart_ = *interval == '1' ? 0 : -1;
    startShow(b);
    clock_->advance(3 * 60 * 1000);
    EXPECT_TRUE(road->saves.empty()) << interval;
    app_->RemoveEventSink(road);
    engine_->Unload();
    engine_.reset();
  }
}

TEST_F(Periphery, WithoutASaveRoadTheEngineWritesTheFileItself) {
  setSetting(QStringLiteral("AutoSave"), "1");
  PresentationBuilder b = dataDeck();
  b.addSlide(QStringLiteral("Blank"));
  savedAtShowStart_ = -1;
  startShow(b);
  user_->SetSaved(office::msoFalse);
  clock_->advance(2 * 60 * 1000);
  EXPECT_EQ(user_->Saved(), office::msoTrue);
  EXPECT_FALSE(gAutoSaving);
}

class LinkedObjects : public ShowFixture {
 protected:
  QString picture(const QString& name) {
    const QString path = dataDir_ + QLatin1Char('/') + name;
    writeFile(path, PresentationBuilder::pngBytes());
    return path;
  }
  int refreshes() { return logLines(QStringLiteral("rlo 4")).size(); }
};

TEST_F(LinkedObjects, ARefreshFollowsTheSourcesFileTimesAndASlideWithoutTagsDoesNotForceIt) {
  setSetting(QStringLiteral("RefreshLinkedObjects"), "10");
  const QString a = picture(QStringLiteral("a.png"));
  const QString c = picture(QStringLiteral("c.png"));
  PresentationBuilder b = dataDeck();
  SlideSpec& s1 = b.addSlide(QStringLiteral("Blank"));
  s1.tag(QStringLiteral("MUNDARIX SLIDE PROPERTIES"), QStringLiteral("0\n-1\n"));
  ShapeSpec pa = ShapeSpec::of(ShapeSpec::Kind::LinkedPicture, QStringLiteral("A"));
  pa.target = a;
  s1.add(pa);
  ShapeSpec pc = ShapeSpec::of(ShapeSpec::Kind::LinkedPicture, QStringLiteral("C"));
  pc.target = c;
  s1.add(pc);
  b.addSlide(QStringLiteral("Blank"));  // no tags at all
  startLog();
  startShow(b, 2);
  ASSERT_TRUE(engine_->tmrRefreshLinkedObjects().Enabled());
  ASSERT_EQ(engine_->tmrRefreshLinkedObjects().Interval(), 10000);
  const QString sep = QStringLiteral("\n");

  clock_->advance(10000);  // every file source is due at the first tick
  EXPECT_EQ(refreshes(), 1);
  const QStringList first = engine_->LinkedOLEObjects();
  ASSERT_EQ(first.size(), 3);
  EXPECT_EQ(first[1].split(sep).size(), 3);
  EXPECT_EQ(first[1].split(sep)[2], "0");

  clock_->advance(10000);  // nothing changed, and the tagless slide on screen forces nothing
  EXPECT_EQ(refreshes(), 1);

  // The second source in the list changed: it and the ones after it are rewritten.
  clock_->touch(first[2].split(sep)[0]);
  clock_->advance(10000);
  EXPECT_EQ(refreshes(), 2);
  EXPECT_EQ(engine_->LinkedOLEObjects()[1], first[1]);
  EXPECT_NE(engine_->LinkedOLEObjects()[2], first[2]);

  setSetting(QStringLiteral("RefreshLinkedObjects"), "0");  // interval 0: no more ticks
  clock_->advance(10000);
  clock_->touch(a);
  clock_->advance(60000);
  EXPECT_EQ(refreshes(), 2);
}

TEST_F(Periphery, TheEndOfAMediumMovesTheShowToTheNextVisibleSlide) {
  PresentationBuilder b = dataDeck();
  for (int i = 0; i < 4; ++i) b.addSlide(QStringLiteral("Blank"));
  b.slide(1).hidden = true;
  startShow(b, 1);
  struct Case {
    int position;
    int state;
    std::vector<std::int32_t> gotos;
  } cases[] = {{1, 3, {}}, {1, 1, {}}, {1, 8, {3}}, {4, 8, {1}}};
  for (const Case& c : cases) {
    view_->position = c.position;
    view_->gotos.clear();
    engine_->MediaPlayer_PlayStateChange(c.state);
    EXPECT_EQ(view_->gotos, c.gotos) << c.position << " " << c.state;
  }
  clock_->runPosted();
  EXPECT_EQ(engine_->CurrentSlide(), 1);
}

TEST_F(Periphery, TheLastMediaPlayerOfTheDataShapesIsTheEnginesAndItsSlideAdvancesOnClickOnly) {
  PresentationBuilder b = dataDeck();
  for (int i = 0; i < 3; ++i) {
    SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
    s.advTm = 5000;
    s.advClick = 0;
    ShapeSpec player = ShapeSpec::of(ShapeSpec::Kind::Control, QStringLiteral("Player"));
    player.classId = QString::fromLatin1(kPlayerClass);
    player.target = QStringLiteral("clip%1.mp4").arg(i);
    s.add(player);
  }
  startShow(b);
  // Players on slides 1 and 2 are data shapes; the one on slide 3 is not.
  auto shapes = runtime_->SlideInfoShapes();
  for (int slide : {1, 2}) {
    auto record = std::make_shared<clsRTShapeInfo>();
    record->ShapeNumber = 1;
    record->SourceType = 3;
    record->ConnectionTagNumber = QStringLiteral("001");
    record->Row = 1;
    shapes[slide].push_back(record);
  }
  engine_->SlideInfoShapes(shapes);
  engine_->ActivePresentation(window_);
  ASSERT_TRUE(engine_->MediaPlayer());
  EXPECT_EQ(engine_->MediaPlayer()->Get(QStringLiteral("url")).toString(), "clip1.mp4");
  for (int slide : {1, 2, 3}) {
    const auto t = user_->Slides()->Item(slide)->SlideShowTransition();
    EXPECT_EQ(t->AdvanceOnTime(), slide == 3 ? office::msoTrue : office::msoFalse) << slide;
    EXPECT_EQ(t->AdvanceOnClick(), slide == 3 ? office::msoFalse : office::msoTrue) << slide;
  }
}

TEST_F(Periphery, AShowEndedWhileATickYieldsStopsTheTickAndReleasesTheEngine) {
  const QString file = dataDir_ + QStringLiteral("/v.txt");
  writeFile(file, "V\nx\ny\n");
  PresentationBuilder b = dataDeck();
  addTextConnection(b, 1, file);
  b.addSlide(QStringLiteral("Blank")).add(textField(QStringLiteral("F"), 1, QStringLiteral("V"), 1));
  b.addSlide(QStringLiteral("Blank")).add(textField(QStringLiteral("F"), 1, QStringLiteral("V"), 2));
  startShow(b);
  std::weak_ptr<FrmRuntimeTimer> weak = engine_;
  const auto connections = runtime_->Connections();
  clock_->advance(500);
  writeFile(file, "V\nnew1\nnew2\n");
  clock_->touch(file);
  // The presenter presses Esc as the next tick starts; the end arrives while the tick yields
  // after the slide on screen, before the next slide is refreshed.
  bool pressed = false;
  view_->failure = [&] {
    if (pressed) return;
    pressed = true;
    view_->Exit();
  };
  clock_->advance(500);
  EXPECT_EQ(endEvents_, 1);
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(connections->Count(), 0);
  EXPECT_EQ(shown(1, QStringLiteral("F")), "new1");
  EXPECT_EQ(shown(2, QStringLiteral("F")), "y");
  clock_->advance(5000);  // no timer of the ended show fires
  EXPECT_EQ(shown(2, QStringLiteral("F")), "y");
}

}  // namespace
}  // namespace korrin::test
