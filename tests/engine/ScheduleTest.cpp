// Slide hiding: slides without data, and display schedules written by another program.
#include "ShowHarness.h"

namespace korrin::test {
namespace {

// Fields: from, to, -, use time window, time from, time to, -, use weekdays, Mon..Sun, -, start
// minute rule.
QString schedule(const QString& from, const QString& to, const QString& useTime = "0", const QString& timeFrom = "",
                 const QString& timeTo = "", const QString& useDays = "0", const QString& days = "0000000",
                 const QString& sep = "\n") {
  // An unused time stays in the list as an empty field, so later fields keep their places. The
  // result has 17 fields: the eight here, seven weekdays and two closing zeros.
  QStringList f{from, to, "0", useTime, timeFrom, timeTo, "0", useDays};
  // One field per character, Monday first: "0000010" puts its 1 at index 13, Saturday. The string
  // must hold seven characters, or the two fields after the weekdays shift.
  for (QChar d : days) f << QString(d);
  f << "0" << "0";
  return f.join(sep);
}

// The default of noon puts a date-only case well inside its day, away from the midnight on which
// the first and last day turn.
QDateTime at(int y, int m, int d, int h = 12, int min = 0, int s = 0) { return QDateTime(QDate(y, m, d), QTime(h, min, s)); }

// Calls the static check directly, with no show running. The end date counts up to its own
// midnight and not through the day: with an end of 03312013, 31 March 00:00:00 still shows and
// 00:00:01 does not. Unreadable dates differ by side: a bad start leaves the slide shown, a bad
// end hides it. The end of the time window is inclusive to the second, so 17:30:00 shows and
// 17:30:01 does not.
TEST(Schedule, DecidesByDatesTimesOfDayAndWeekdays) {
  struct Case {
    const char* what;
    QString value;
    QDateTime now;
    bool shown;
  } cases[] = {
      {"first day from midnight", schedule("03012013", "03312013"), at(2013, 3, 1, 0, 0, 0), true},
      {"before the first day", schedule("03012013", "03312013"), at(2013, 2, 28, 23, 59, 59), false},
      {"the last day's midnight", schedule("03012013", "03312013"), at(2013, 3, 31, 0, 0, 0), true},
      {"a second into the last day", schedule("03012013", "03312013"), at(2013, 3, 31, 0, 0, 1), false},
      {"29 February of a leap year", schedule("02012016", "02292016"), at(2016, 2, 28), true},
      {"day 31 of a 30-day month is its last day", schedule("04012013", "04312013"), at(2013, 4, 29, 23), true},
      {"an empty end date is the start date", schedule("03012013", ""), at(2013, 3, 1, 0, 0, 0), true},
      {"an empty end date is the start date, later", schedule("03012013", ""), at(2013, 3, 1, 0, 0, 1), false},
      {"an empty start date has no lower bound", schedule("", "03012013"), at(1999, 1, 1), true},
      {"inside the time window", schedule("01012000", "01012100", "1", "08:00", "17:30"), at(2013, 3, 5, 17, 30, 0), true},
      {"after the time window", schedule("01012000", "01012100", "1", "08:00", "17:30"), at(2013, 3, 5, 17, 30, 1), false},
      {"before the time window", schedule("01012000", "01012100", "1", "08:00", "17:30"), at(2013, 3, 5, 7, 59, 59), false},
      {"a window past midnight never shows", schedule("01012000", "01012100", "1", "22:00", "02:00"), at(2013, 3, 5, 23), false},
      {"time window off", schedule("01012000", "01012100", "0", "08:00", "09:00"), at(2013, 3, 5, 23), true},
      {"Saturday only, on a Saturday", schedule("01012000", "01012100", "0", "", "", "1", "0000010"), at(2013, 3, 9), true},
      {"Saturday only, on a Sunday", schedule("01012000", "01012100", "0", "", "", "1", "0000010"), at(2013, 3, 10), false},
      {"Sunday only, on a Sunday", schedule("01012000", "01012100", "0", "", "", "1", "0000001"), at(2013, 3, 10), true},
      {"flags as words in any case",
       QStringLiteral("01012000\n01012100\n0\nfalse\n\n\n0\nTRUE\nfalse\nfalse\nfalse\nfalse\nfalse\nfalse\nTrue\n0\n0"),
       at(2013, 3, 10), true},
      {"split at Tabs when there is one", schedule("03012013", "03312013", "1", "08:00", "09:00", "0", "0000000", "\t") + "\nx", at(2013, 3, 5, 8, 30), true},
      {"a Tab-split value read at LFs fails", QString(schedule("03012013", "03312013", "1", "08:00", "09:00")).replace("\n", "\t"), at(2013, 3, 5, 10), false},
      {"an unreadable end date", schedule("03012013", "3/31/2013"), at(2013, 3, 5), false},
      {"an unreadable start date", schedule("March", "03312013"), at(2013, 3, 5), true},
      {"month 13", schedule("13012013", "03312014"), at(2013, 3, 5), true},
      {"an unreadable flag counts as off", schedule("01012000", "01012100", "maybe", "08:00", "09:00"), at(2013, 3, 5, 23), true},
      {"an unreadable time is midnight", schedule("01012000", "01012100", "1", "soon", "09:00"), at(2013, 3, 5, 8), true},
      {"too few fields", QStringLiteral("01012000\n01012100\n0\n1"), at(2013, 3, 5, 12), false},
      {"only dates", QStringLiteral("01012000\n01012100"), at(2013, 3, 5, 12), true},
      {"garbage after a Tab is an unreadable end date", QStringLiteral("\n\n\t\x01"), at(2013, 3, 5, 12), false},
      {"blank lines only", QStringLiteral("\n\n\n"), at(2013, 3, 5, 12), true},
      {"empty", QString(), at(2013, 3, 5, 12), false},
  };
  // EXPECT rather than ASSERT lets the remaining cases run after a failure, and the streamed text
  // tells which row failed.
  for (const Case& c : cases) EXPECT_EQ(FrmRuntimeTimer::InScheduleWindow(c.value, c.now), c.shown) << c.what;
}

class SlideHiding : public ShowFixture {};

TEST_F(SlideHiding, AScheduleHidesTheSlideOnScreenAndTheShowMovesOn) {
  // The clock is set before the show starts because the first refresh already decides which slides
  // are hidden. 17:29:50 lies ten seconds inside the window that closes at 17:30.
  clock_->set(at(2013, 3, 5, 17, 29, 50));
  PresentationBuilder b = dataDeck();
  for (int i = 0; i < 3; ++i) b.addSlide(QStringLiteral("Blank"));
  // The builder counts slides from 0 and the show from 1, so slide(1) here is the slide that
  // hidden(2) asks about.
  b.slide(1).tag(QStringLiteral("QUENDRAIL SCHEDULE"), schedule("01012000", "01012100", "1", "08:00", "17:30"));
  // This window ended in 2000. If the second tag counted, slide 2 would be hidden from the start
  // and the first expectation below would fail.
  b.slide(1).tag(QStringLiteral("QUENDRAIL OTHER"), schedule("01012000", "01012000"));  // only the first counts
  b.slide(2).hidden = true;  // hidden by the author: stays hidden
  // This schedule is open at the test's time, so it would show the slide if a schedule could undo
  // the hiding set by hand.
  b.slide(2).tag(QStringLiteral("QUENDRAIL SCHEDULE"), schedule("01012000", "01012100"));
  startShow(b, 2);
  EXPECT_FALSE(hidden(2));
  EXPECT_TRUE(hidden(3));
  // 17:29:50 plus 11 s is 17:30:01, the first second outside the window. Ten seconds would land on
  // 17:30:00, which still counts as inside.
  clock_->advance(11000);
  EXPECT_TRUE(hidden(2));
  // Slide 3 is hidden as well, so the next visible slide after 2 is found by wrapping round to
  // slide 1.
  EXPECT_EQ(view_->gotos, (std::vector<std::int32_t>{1}));
  EXPECT_EQ(engine_->CurrentSlide(), 1);
  EXPECT_TRUE(hidden(3));
}

TEST_F(SlideHiding, ASlideWithoutDataHidesAndReturnsWithItsData) {
  const QString file = dataDir_ + QStringLiteral("/v.txt");
  // Two data rows under the heading V: slide 1 shows row 1 and slide 2 shows row 2, so dropping
  // the second row takes the data from slide 2 alone.
  writeFile(file, "V\nx\ny\n");
  PresentationBuilder b = dataDeck();
  addTextConnection(b, 1, file);
  b.addSlide(QStringLiteral("Blank")).add(textField(QStringLiteral("F"), 1, QStringLiteral("V"), 1));
  SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
  s.add(textField(QStringLiteral("F"), 1, QStringLiteral("V"), 2));
  hideWhenNoData(s);
  // A schedule that would show it does not keep a slide without data.
  s.tag(QStringLiteral("QUENDRAILS"), schedule("01012000", "01012100"));
  b.addSlide(QStringLiteral("Blank"));
  startShow(b, 2);
  EXPECT_FALSE(hidden(2));
  clock_->advance(500);
  writeFile(file, "V\nx\n");
  clock_->touch(file);
  clock_->advance(2000);
  EXPECT_TRUE(hidden(2));
  // Slide 3 has no linked field and stays visible, which makes it the next stop after slide 2.
  EXPECT_EQ(view_->gotos, (std::vector<std::int32_t>{3}));
  writeFile(file, "V\nx\ny\n");
  clock_->touch(file);
  clock_->advance(2000);
  // The returned row makes the slide visible again. The test does not ask whether the show goes
  // back to it.
  EXPECT_FALSE(hidden(2));
}

}  // namespace
}  // namespace korrin::test
