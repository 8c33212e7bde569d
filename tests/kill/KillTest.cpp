// Kill during save: kill_writer repeats one write road (the host's save road on the 200-slide
// bench deck, `korrin refresh`, the off-line copy into DESTDIR, an automatic save during a
// show, a hive write) and is killed with SIGKILL, once at each step of the write through the
// hook, then at seeded moments spread over a write. After every kill the target opens and is,
// byte for byte, the version before or the version after; once the next write has succeeded no
// temporary file is left beside it; the source of a copy is never touched. A write that fails
// half-way (a file-size limit) and a read-only target give a clear error and keep the old file.
//
// The seeded kills are 40 per road; KORRIN_KILLS=1000 (any number) runs that many instead, on
// demand, with the program run directly (a kill takes one to three seconds, more than the
// suite's timeout allows for a thousand):
//   KORRIN_KILLS=1000 build/tests/kill/kill_tests --gtest_filter='KillDuringSave.*'
#include "platform/pptx/Package.h"
#include "platform/registry/Hive.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <iostream>
#include <optional>
#include <random>

namespace korrin::test {
namespace {

struct RoadCase {
  const char* road;
  const char* target;  // below the road's folder
  const char* source;  // the file a copy is made from; nullptr: none
  bool package;
};

const RoadCase kSave{"save", "deck/deck.pptx", nullptr, true};
const RoadCase kRefresh{"refresh", "out/deck.pptx", "source/deck.pptx", true};
const RoadCase kOffline{"offline", "out/deck.pptx", "source/deck.pptx", true};
const RoadCase kAutoSave{"autosave", "deck/deck.pptx", nullptr, true};
const RoadCase kHive{"hive", "registry/HKCU.reg", nullptr, false};

constexpr int kStepTimeoutMs = 120000;  // set-up of the 200-slide deck included

QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One run of kill_writer, read line by line.
class Writer {
 public:
  Writer(const RoadCase& c, const QString& dir, const QStringList& extraEnv = {}, bool withoutRootRights = false) {
    QStringList env = QProcess::systemEnvironment();
    env << QStringLiteral("KORRIN_KILL_DIR=") + dir << QStringLiteral("TMPDIR=") + dir + QStringLiteral("/tmp");
    env << extraEnv;
    QDir().mkpath(dir + QStringLiteral("/tmp"));
    proc_.setEnvironment(env);
    if (withoutRootRights && ::geteuid() == 0) {
      // Root writes every file; without these rights it is refused as a user is.
      proc_.setChildProcessModifier([] {
        if (::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0 ||
            ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) != 0)
          ::_exit(5);
      });
    }
    proc_.start(QStringLiteral(KORRIN_KILL_WRITER), {QString::fromLatin1(c.road)});
  }
  ~Writer() {
    if (proc_.state() != QProcess::NotRunning) {
      proc_.kill();
      proc_.waitForFinished(10000);
    }
  }

  // The first line starting with `prefix` from now on; "" (and a failure) when the program
  // ends, reports an error or says nothing in time.
  QString waitFor(const QString& prefix, int timeoutMs = kStepTimeoutMs) {
    QElapsedTimer t;
    t.start();
    for (;;) {
      while (proc_.canReadLine()) {
        const QString line = take();
        if (line.startsWith(QStringLiteral("error"))) {
          ADD_FAILURE() << line.toStdString() << "\n" << proc_.readAllStandardError().toStdString();
          return {};
        }
        if (line.startsWith(prefix)) return line;
      }
      if (proc_.state() == QProcess::NotRunning || t.elapsed() > timeoutMs) {
        ADD_FAILURE() << "no \"" << prefix.toStdString() << "\" from kill_writer; stderr: "
                      << proc_.readAllStandardError().toStdString();
        return {};
      }
      proc_.waitForReadyRead(100);
    }
  }
  void go() {
    proc_.write("go\n");
    proc_.waitForBytesWritten(10000);
  }
  void killNow() {
    ::kill(static_cast<pid_t>(proc_.processId()), SIGKILL);
    proc_.waitForFinished(30000);
    while (proc_.canReadLine() || proc_.bytesAvailable() > 0) take();
  }
  // Runs to its end; its standard output and error.
  QString finish() {
    proc_.closeWriteChannel();
    proc_.waitForFinished(kStepTimeoutMs);
    while (proc_.canReadLine() || proc_.bytesAvailable() > 0) take();
    return lines_.join(QLatin1Char('\n')) + QLatin1Char('\n') + QString::fromLocal8Bit(proc_.readAllStandardError());
  }
  // The highest N of the lines "<word> N" so far; 0 for none.
  int last(const QString& word) const {
    int n = 0;
    for (const QString& l : lines_)
      if (l.startsWith(word + QLatin1Char(' '))) n = std::max(n, l.section(QLatin1Char(' '), 1, 1).toInt());
    return n;
  }

 private:
  QString take() {
    const QString line = QString::fromLocal8Bit(proc_.readLine()).trimmed();
    lines_ << line;
    return line;
  }
  QProcess proc_;
  QStringList lines_;
};

class KillDuringSave : public ::testing::Test {
 protected:
  void prepare(const RoadCase& c) {
    road_ = c;
    dir_ = freshDir(QString::fromLatin1(c.road));
    target_ = dir_ + QLatin1Char('/') + QString::fromLatin1(c.target);
    if (c.source) source_ = dir_ + QLatin1Char('/') + QString::fromLatin1(c.source);
  }

  // Every file beside the target named after it, but for the target and a hive's lock file:
  // a temporary file of any naming counts.
  QStringList tempsBesideTarget() const {
    const QFileInfo t(target_);
    QStringList left;
    for (const QString& name : t.dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
      if ((name.startsWith(t.fileName()) || name.startsWith(QLatin1Char('.') + t.fileName())) && name != t.fileName() &&
          name != t.fileName() + QStringLiteral(".lock"))
        left << name;
    return left;
  }

  QString journal(int n) const { return dir_ + QStringLiteral("/journal/v%1").arg(n); }
  void clearJournal() const { QDir(dir_ + QStringLiteral("/journal")).removeRecursively(); }

  void expectOpens(const QByteArray& bytes) const {
    if (road_.package) {
      EXPECT_NO_THROW(pptx::Package::openMemory(bytes.toStdString(), target_)) << target_.toStdString();
    } else {
      EXPECT_TRUE(bytes.startsWith("Windows Registry Editor Version 5.00")) << bytes.left(80).toStdString();
      EXPECT_NO_THROW(reg::Hive::parse(reg::Root::CurrentUser, bytes));
    }
  }

  // A run up to its first write, which must leave no temporary file beside the target.
  void firstWrite(Writer& w, QByteArray& current) {
    ASSERT_FALSE(w.waitFor(QStringLiteral("ready")).isEmpty());
    if (!sourceBytes_ && !source_.isEmpty()) sourceBytes_ = bytesOf(source_);
    ASSERT_FALSE(w.waitFor(QStringLiteral("done 1")).isEmpty());
    EXPECT_EQ(tempsBesideTarget(), QStringList());
    current = bytesOf(target_);
    EXPECT_EQ(current, bytesOf(journal(1)));
  }

  // A run of one write, so that there is an old file to keep.
  void prime(const RoadCase& c) {
    Writer w(c, dir_);
    ASSERT_FALSE(w.waitFor(QStringLiteral("done 1")).isEmpty());
    w.finish();
    ASSERT_TRUE(QFileInfo::exists(target_));
  }

  // What a kill may leave: the version before the write in flight or the one it wrote.
  // `after`: the version a kill at a step must leave (false the one before, true the one after).
  void judgeKill(const Writer& w, QByteArray& previous, std::optional<bool> after = {}) {
    ++kills_;
    const int done = w.last(QStringLiteral("done"));
    const int started = w.last(QStringLiteral("start"));
    const QByteArray before = done > 0 ? bytesOf(journal(done)) : previous;
    std::optional<QByteArray> written;
    if (started > done && QFileInfo::exists(journal(started))) written = bytesOf(journal(started));
    const QByteArray now = bytesOf(target_);
    const bool isBefore = now == before;
    const bool isAfter = written && now == *written;
    if (isAfter && !isBefore) ++killsAfter_;
    if (w.last(QStringLiteral("written")) == started && started > done) ++killsInCommit_;
    EXPECT_TRUE(isBefore || isAfter) << "after write " << started << " (done " << done << "): " << now.size()
                                     << " bytes, neither version";
    if (after) {
      EXPECT_EQ(*after ? isAfter : isBefore, true) << (*after ? "not the version after" : "not the version before");
    }
    expectOpens(now);
    if (!source_.isEmpty()) {
      EXPECT_EQ(bytesOf(source_), *sourceBytes_) << "the source of the copy changed";
    }
    previous = now;
    clearJournal();
  }

  void killRoad(const RoadCase& c) {
    prepare(c);
    int kills = 40;
    if (const int wanted = qEnvironmentVariableIntValue("KORRIN_KILLS"); wanted > 0) kills = wanted;
    QByteArray previous;
    // The first write of a run, timed: its start, its temporary file complete, its return.
    qint64 writtenMs = 0, doneMs = 0;
    {
      Writer w(c, dir_);
      ASSERT_FALSE(w.waitFor(QStringLiteral("ready")).isEmpty());
      if (!source_.isEmpty()) sourceBytes_ = bytesOf(source_);
      previous = bytesOf(target_);
      QElapsedTimer t;
      ASSERT_FALSE(w.waitFor(QStringLiteral("start 1")).isEmpty());
      t.start();
      ASSERT_FALSE(w.waitFor(QStringLiteral("written 1")).isEmpty());
      writtenMs = t.elapsed();
      ASSERT_FALSE(w.waitFor(QStringLiteral("done 1")).isEmpty());
      doneMs = std::max<qint64>(t.elapsed(), 1);
      previous = bytesOf(target_);
      w.killNow();
      clearJournal();
    }
    // Once at each step, through the hook.
    for (const auto& [step, after] : {std::pair{"temp-written", false}, std::pair{"before-sync", false},
                                      std::pair{"before-rename", false}, std::pair{"after-rename", true}}) {
      SCOPED_TRACE(step);
      Writer w(c, dir_, {QStringLiteral("KORRIN_KILL_STEP=") + QLatin1String(step)});
      ASSERT_FALSE(w.waitFor(QStringLiteral("at ") + QLatin1String(step)).isEmpty());
      w.killNow();
      judgeKill(w, previous, after);
    }
    // At seeded moments: every other one anywhere in the road's write (a refresh opens and
    // fills before it writes), the others around the writing of the file itself.
    std::mt19937 random(20261215u + static_cast<unsigned>(std::hash<std::string>{}(c.road) & 0xffff));
    std::uniform_int_distribution<qint64> anywhere(0, doneMs + doneMs / 5);
    const qint64 tail = std::max<qint64>(doneMs - writtenMs, 20) * 3;
    std::uniform_int_distribution<qint64> nearFile(std::max<qint64>(writtenMs - tail, 0), doneMs + 5);
    for (int k = 0; k < kills; ++k) {
      SCOPED_TRACE(k);
      Writer w(c, dir_);
      firstWrite(w, previous);
      if (HasFatalFailure()) return;
      w.go();
      ASSERT_FALSE(w.waitFor(QStringLiteral("start 2")).isEmpty());
      QThread::msleep(static_cast<unsigned long>(k % 2 == 0 ? anywhere(random) : nearFile(random)));
      w.killNow();
      judgeKill(w, previous);
      if (HasFailure()) return;
    }
    // The next write after the last kill leaves nothing behind either.
    Writer w(c, dir_);
    firstWrite(w, previous);
    w.finish();
    std::cout << c.road << ": " << kills_ << " kills, " << killsInCommit_
              << " after a temporary file was complete and before its write returned; " << kills_ - killsAfter_
              << " left the version before, " << killsAfter_ << " the version after\n";
  }

  // One write under a file-size limit below the new file's size; the old file must stay.
  void sizeLimit(const RoadCase& c, unsigned long long limit) {
    prepare(c);
    prime(c);
    const QByteArray before = bytesOf(target_);
    ASSERT_GT(static_cast<unsigned long long>(before.size()), limit);
    Writer w(c, dir_, {QStringLiteral("KORRIN_KILL_FSIZE=%1").arg(limit)});
    const QString said = w.finish();
    EXPECT_TRUE(said.contains(QStringLiteral("File too large"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QFileInfo(target_).fileName())) << said.toStdString();
    EXPECT_EQ(bytesOf(target_), before);
    EXPECT_EQ(tempsBesideTarget(), QStringList());
  }

  // One write to a target (or folder) made read-only; the old file must stay.
  void readOnly(const RoadCase& c, bool folder, const QString& expected) {
    prepare(c);
    prime(c);
    const QByteArray before = bytesOf(target_);
    const QString made = folder ? QFileInfo(target_).absolutePath() : target_;
    const QFile::Permissions old = QFile::permissions(made);
    ASSERT_TRUE(QFile::setPermissions(made, folder ? QFile::ReadOwner | QFile::ExeOwner : QFile::ReadOwner));
    Writer w(c, dir_, {}, true);
    const QString said = w.waitFor(QStringLiteral("ready")).isEmpty() ? QString() : w.finish();
    QFile::setPermissions(made, old);
    EXPECT_TRUE(said.contains(expected)) << said.toStdString();
    EXPECT_TRUE(said.contains(target_)) << said.toStdString();
    EXPECT_EQ(bytesOf(target_), before);
    EXPECT_EQ(tempsBesideTarget(), QStringList());
  }

  int kills_ = 0;
  int killsAfter_ = 0;
  int killsInCommit_ = 0;
  RoadCase road_{};
  QString dir_, target_, source_;
  std::optional<QByteArray> sourceBytes_;
};

TEST_F(KillDuringSave, TheHostsSaveRoadOnTheBenchDeck) { killRoad(kSave); }
TEST_F(KillDuringSave, Refresh) { killRoad(kRefresh); }
TEST_F(KillDuringSave, TheOfflineCopyIntoItsFolder) { killRoad(kOffline); }
TEST_F(KillDuringSave, AnAutomaticSaveDuringAShow) { killRoad(kAutoSave); }
TEST_F(KillDuringSave, AHiveWrite) { killRoad(kHive); }

TEST_F(KillDuringSave, AFileSizeLimitFailsTheSaveAndKeepsTheOldFile) { sizeLimit(kSave, 64 * 1024); }
TEST_F(KillDuringSave, AFileSizeLimitFailsTheOfflineCopyAndKeepsTheOldOne) { sizeLimit(kOffline, 16 * 1024); }
TEST_F(KillDuringSave, AFileSizeLimitFailsTheHiveWriteAndKeepsTheOldHive) { sizeLimit(kHive, 2 * 1024); }

TEST_F(KillDuringSave, AReadOnlyPresentationIsNotSavedOver) { readOnly(kSave, false, QStringLiteral("read-only")); }
TEST_F(KillDuringSave, AReadOnlyHiveFolderRefusesTheWrite) {
  readOnly(kHive, true, QStringLiteral("Permission denied"));
}

}  // namespace
}  // namespace korrin::test
