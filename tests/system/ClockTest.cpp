// The clock service: a virtual clock owns Now, Date, Timer, posted work and file times.
#include <gtest/gtest.h>

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/Clock.h"
#include "platform/system/FileNames.h"
#include "platform/system/VirtualClock.h"
#include "support/TestEnvironment.h"

using namespace korrin::sys;

TEST(Clock, VirtualClockOwnsNowDateAndTimerUntilItIsGone) {
  const QDateTime real = QDateTime::currentDateTime();
  {
    VirtualClock clock(QDateTime(QDate(2026, 12, 13), QTime(14, 3, 56, 7)));
    EXPECT_EQ(Now(), QDateTime(QDate(2026, 12, 13), QTime(14, 3, 56, 7)));
    EXPECT_EQ(Date(), QDate(2026, 12, 13));
    EXPECT_DOUBLE_EQ(secondsSinceMidnight(), 14 * 3600 + 3 * 60 + 56.007);
    clock.advance(10 * 3600 * 1000);  // across midnight
    EXPECT_EQ(Date(), QDate(2026, 12, 14));
    EXPECT_DOUBLE_EQ(secondsSinceMidnight(), 3 * 60 + 56.007);
  }
  EXPECT_LE(qAbs(Now().secsTo(real)), 60);
}

TEST(Clock, NestedVirtualClocksRestoreTheOuterOne) {
  VirtualClock outer(QDateTime(QDate(2024, 1, 1), QTime(8, 0)));
  {
    VirtualClock inner(QDateTime(QDate(2030, 6, 1), QTime(12, 0)));
    EXPECT_EQ(Date(), QDate(2030, 6, 1));
  }
  EXPECT_EQ(Date(), QDate(2024, 1, 1));
}

TEST(Clock, PostedWorkRunsAtTheNextYieldNeverInline) {
  VirtualClock clock;
  std::vector<int> order;
  post([&] {
    order.push_back(1);
    // Work posted by posted work waits for the next yield, so a yield always ends.
    post([&] { order.push_back(3); });
  });
  post([&] { order.push_back(2); });
  EXPECT_TRUE(order.empty());
  yield();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  yield();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(Clock, OnTheRealClockPostedWorkRunsFromTheEventLoop) {
  int ran = 0;
  post([&] { ++ran; });
  EXPECT_EQ(ran, 0) << "never inline";
  yield();
  EXPECT_EQ(ran, 1);
}

TEST(Clock, FileTimesComeFromTheClockWhenPinned) {
  VirtualClock clock;
  const QString dir = korrin::test::freshDir("clock");
  const QString path = dir + "/data.csv";
  EXPECT_FALSE(fileModified(path).isValid()) << "a missing file has no time";
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  // Unpinned: the file system's own time.
  EXPECT_LE(qAbs(fileModified(path).secsTo(QDateTime::currentDateTime())), 60);
  clock.touch(path);
  EXPECT_EQ(fileModified(path), Now());
  const QDateTime later = Now().addSecs(90);
  clock.setFileTime(dir + "/./data.csv", later);  // the same file by another spelling
  EXPECT_EQ(fileModified(path), later);
  QFile::remove(path);
  EXPECT_FALSE(fileModified(path).isValid()) << "a deleted file loses its pinned time";
}

// A file whose folder's name is not UTF-8 has its times and stamp read by the name's own bytes;
// another name (Qt's conversion of the escaped one) would find nothing.
TEST(Clock, FileTimesOfANameInAnyBytesAreRead) {
  const QByteArray folder = korrin::sys::encodeFileName(korrin::test::freshDir("clock-bytes")) + "/d\xE9p\xF4t";
  ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
  const QByteArray file = folder + "/data.csv";
  const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ::close(fd);
  const QString path = korrin::sys::decodeFileName(file);
  EXPECT_TRUE(fileModified(path).isValid());
  EXPECT_TRUE(fileStamp(path).exists());
  VirtualClock clock;
  EXPECT_TRUE(fileModified(path).isValid());
  clock.touch(path);
  EXPECT_EQ(fileModified(path), Now());
}
