// Timers on the virtual clock: when they fire, that they never re-enter, and their limits.
#include <gtest/gtest.h>

#include "platform/AppError.h"
#include "platform/system/Clock.h"
#include "platform/system/Timer.h"
#include "platform/system/VirtualClock.h"

#include <memory>
#include <utility>

using namespace korrin::sys;

namespace {
// Reads the virtual clock, so a test makes its VirtualClock before it takes the start time.
qint64 msSince(const QDateTime& start) { return start.msecsTo(Now()); }
}  // namespace

TEST(Timer, FiresOncePerIntervalAtTheDueTimes) {
  VirtualClock clock;
  const QDateTime start = Now();
  std::vector<qint64> at;
  Timer t([&] { at.push_back(msSince(start)); });
  t.setInterval(250);
  t.setEnabled(true);
  clock.advance(1100);
  // 1100 ms holds four whole intervals of 250; the last 100 ms bring no tick, but the clock still
  // moves through them.
  EXPECT_EQ(at, (std::vector<qint64>{250, 500, 750, 1000}));
  EXPECT_EQ(msSince(start), 1100);
}

TEST(Timer, ZeroIntervalOrDisabledNeverFires) {
  VirtualClock clock;
  int ticks = 0;
  Timer zero([&] { ++ticks; });
  zero.setEnabled(true);  // interval 0 by default
  Timer off([&] { ++ticks; });
  // The reverse of the timer above: an interval but not enabled. Neither condition alone arms a
  // timer.
  off.setInterval(10);
  clock.advance(3600 * 1000);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(clock.armedTimers(), 0);
  // Switching a running timer's interval to 0 stops it too.
  off.setEnabled(true);
  clock.advance(25);
  // Due at 10 and 20; the next, at 30, lies beyond the 25 ms.
  EXPECT_EQ(ticks, 2);
  off.setInterval(0);
  clock.advance(1000);
  EXPECT_EQ(ticks, 2);
  // An interval of 0 stops the ticks without clearing the enabled flag.
  EXPECT_TRUE(off.Enabled());
}

TEST(Timer, ChangingTheIntervalRestartsTheCount) {
  VirtualClock clock;
  const QDateTime start = Now();
  std::vector<qint64> at;
  Timer t([&] { at.push_back(msSince(start)); });
  t.setInterval(1000);
  t.setEnabled(true);
  clock.advance(600);
  t.setInterval(500);
  clock.advance(1000);
  // The change came at 600, so the dues are 600 + 500 and 600 + 1000. The second falls exactly
  // where the advance ends and still counts.
  EXPECT_EQ(at, (std::vector<qint64>{1100, 1600}));
  // Disable and enable again: counting starts from the enable.
  t.setEnabled(false);
  clock.advance(300);
  t.setEnabled(true);
  clock.advance(500);
  // Disabled at 1600 and enabled at 1900, so the next tick is at 1900 + 500.
  EXPECT_EQ(at.back(), 2400);
}

TEST(Timer, ATickThatLetsTimePassIsNotReentered) {
  VirtualClock clock;
  int depth = 0;
  int maxDepth = 0;
  int ticks = 0;
  int otherTicks = 0;
  Timer other([&] { ++otherTicks; });
  other.setInterval(400);
  other.setEnabled(true);
  Timer t;
  t.setOnTimer([&] {
    ++ticks;
    // The depth is raised before it is recorded, so a nested call would show as 2.
    maxDepth = std::max(maxDepth, ++depth);
    // The tick yields for a while, as a long refresh does; its own timer falls due twice meanwhile.
    if (ticks == 1) clock.advance(2500);
    yield();
    --depth;
  });
  t.setInterval(1000);
  t.setEnabled(true);
  clock.advance(1000);
  EXPECT_EQ(maxDepth, 1);
  EXPECT_EQ(ticks, 1) << "the dues that fell inside the running tick are dropped";
  // The first tick, at 1000, moves the clock on to 3500. Its own dues at 2000 and 3000 are lost,
  // while the other timer fires at 400, 800 and so on up to 3200.
  EXPECT_EQ(otherTicks, 8) << "other timers keep running while a tick yields";
  clock.advance(500);  // now at 4000: the next regular due time
  EXPECT_EQ(ticks, 2);
}

TEST(Timer, PostedWorkThatAdvancesTimeDuringATickDoesNotReenterIt) {
  VirtualClock clock;
  int depth = 0;
  int maxDepth = 0;
  bool posted = false;
  Timer t;
  t.setOnTimer([&] {
    maxDepth = std::max(maxDepth, ++depth);
    // The exchange lets only the first tick post. The work is queued before the yield, where it
    // can run while the depth is still 1.
    if (!std::exchange(posted, true)) post([&] { clock.advance(5000); });
    yield();
    --depth;
  });
  t.setInterval(100);
  t.setEnabled(true);
  clock.advance(100);
  EXPECT_EQ(maxDepth, 1);
}

TEST(Timer, IntervalOutsideTheRangeIsRefusedAndTheOldOneKept) {
  VirtualClock clock;
  Timer t;
  t.setInterval(65535);
  EXPECT_EQ(t.Interval(), 65535);
  // The values lie just below 0, just above the accepted 65535, and far beyond it.
  for (int bad : {-1, 65536, 1 << 30}) {
    try {
      t.setInterval(bad);
      // This records a failure without leaving the loop, so the interval is still compared below.
      ADD_FAILURE() << bad << " was accepted";
    } catch (const korrin::AppError& e) {
      EXPECT_EQ(e.number(), 380);
      EXPECT_TRUE(e.description().contains(QString::number(bad)));
    }
    EXPECT_EQ(t.Interval(), 65535);
  }
}

TEST(Timer, EqualDueTimesFireInTheOrderTheTimersWereStarted) {
  VirtualClock clock;
  std::string order;
  Timer a([&] { order += 'a'; });
  Timer b([&] { order += 'b'; });
  // b is started first although a was constructed first, so the order of starting decides; it
  // holds again at 200, after both have fired once.
  b.setInterval(100);
  b.setEnabled(true);
  a.setInterval(100);
  a.setEnabled(true);
  clock.advance(200);
  EXPECT_EQ(order, "baba");
}

TEST(Timer, ATickMayDestroyItsOwnTimer) {
  VirtualClock clock;
  int ticks = 0;
  auto t = std::make_unique<Timer>();
  t->setOnTimer([&] {
    ++ticks;
    // The timer goes while its own callback is still running, so the callback touches nothing
    // after this.
    t.reset();
  });
  t->setInterval(50);
  t->setEnabled(true);
  clock.advance(500);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(clock.armedTimers(), 0);
}

TEST(Timer, ATimerThatOutlivesItsClockIsHarmless) {
  auto t = std::make_unique<Timer>([] {});
  {
    // The clock ends with this scope while the timer is still enabled; disabling and destroying
    // the timer afterwards must work without it.
    VirtualClock clock;
    t->setInterval(10);
    t->setEnabled(true);
    EXPECT_EQ(clock.armedTimers(), 1);
  }
  t->setEnabled(false);
  t.reset();
}

TEST(Timer, AJumpOfTheClockGivesOneLateTickNotABurst) {
  VirtualClock clock;
  const QDateTime start = Now();
  std::vector<qint64> at;
  Timer t([&] { at.push_back(msSince(start)); });
  t.setInterval(100);
  t.setEnabled(true);
  clock.set(start.addSecs(3600));
  clock.advance(150);
  // The jump passes 36000 dues, yet one tick comes, at the new time. The count restarts there, so
  // the next is 100 ms later and the one after lies beyond the 150 ms.
  EXPECT_EQ(at, (std::vector<qint64>{3600000, 3600100}));
}
