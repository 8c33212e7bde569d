// Kill during save: kill_writer runs one write road (the host's save road on the 200-slide
// bench deck, `korrin refresh`, the off-line copy into DESTDIR, an automatic save during a
// show, a hive write), writes once, then stops its second write at a chosen point and is
// killed there with SIGKILL: before the write, at each step of the write through the hook, and
// with its temporary file written part of the way (a file-size limit stops it at K bytes).
// After every kill the target opens and is, byte for byte, the version before (the version
// after, once renamed); the next run's first write succeeds and leaves no temporary file
// beside it; the source of a copy is never touched. A write that fails half-way (a file-size
// limit) and a read-only target give a clear error and keep the old file.
//
// The partial writes stop at 1 byte and at 1/4, 1/2, 3/4 and 15/16 of the file; KORRIN_KILLS=N
// stops N times instead, spread evenly over it, on demand, with the program run directly:
//   KORRIN_KILLS=1000 build/tests/kill/kill_tests --gtest_filter='KillDuringSave.*'
#include "platform/pptx/Package.h"
#include "platform/registry/Hive.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <optional>
#include <vector>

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

// Only ends a hung writer: set-up of the 200-slide deck included.
constexpr int kStepTimeoutMs = 120000;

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
    const QDeadlineTimer hung(timeoutMs);
    for (;;) {
      while (proc_.canReadLine()) {
        const QString line = take();
        if (line.startsWith(QStringLiteral("error"))) {
          ADD_FAILURE() << line.toStdString() << "\n" << proc_.readAllStandardError().toStdString();
          return {};
        }
        if (line.startsWith(prefix)) return line;
      }
      if (proc_.state() == QProcess::NotRunning || hung.hasExpired()) {
        ADD_FAILURE() << "no \"" << prefix.toStdString() << "\" from kill_writer; stderr: "
                      << proc_.readAllStandardError().toStdString();
        return {};
      }
      proc_.waitForReadyRead(100);
    }
  }
  // Write 2 runs to `point` and stops there.
  void go(const QString& point) {
    proc_.write("go " + point.toLatin1() + "\n");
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
    EXPECT_EQ(tempsBesideTarget().join(QLatin1Char(' ')).toStdString(), "");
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

  // What a kill at a point of write 2 must leave: the version before it (write 1's) or, with
  // `after`, the one it wrote.
  void judgeKill(QByteArray& previous, bool after) {
    const QByteArray now = bytesOf(target_);
    if (after) {
      EXPECT_EQ(now, bytesOf(journal(2))) << now.size() << " bytes, not the version written";
    } else {
      EXPECT_EQ(now, previous) << now.size() << " bytes, not the version before";
    }
    expectOpens(now);
    if (!source_.isEmpty()) {
      EXPECT_EQ(bytesOf(source_), *sourceBytes_) << "the source of the copy changed";
    }
    previous = now;
    clearJournal();
  }

  // The sizes a partial write stops at, for a file of `size` bytes.
  static std::vector<qint64> partialSizes(qint64 size) {
    if (const int n = qEnvironmentVariableIntValue("KORRIN_KILLS"); n > 0) {
      std::vector<qint64> sizes;
      for (int i = 0; i < n; ++i) sizes.push_back(1 + (size - 1) * i / n);
      return sizes;
    }
    return {1, size / 4, size / 2, size * 3 / 4, size * 15 / 16};
  }

  // Kills write 2 of a run at `point`; a partial write must have stopped in the target's own
  // temporary file (another file the road writes could reach the limit first).
  void killAt(Writer& w, const QString& point, QByteArray& previous, bool after, qint64 partial = -1) {
    SCOPED_TRACE(point.toStdString());
    w.go(point);
    ASSERT_FALSE(w.waitFor(QStringLiteral("at ") + point + QStringLiteral(" 2")).isEmpty());
    if (partial >= 0) {
      const QStringList temps = tempsBesideTarget();
      ASSERT_EQ(temps.size(), 1) << temps.join(QLatin1Char(' ')).toStdString();
      EXPECT_EQ(QFileInfo(QFileInfo(target_).dir().filePath(temps.front())).size(), partial);
    }
    w.killNow();
    judgeKill(previous, after);
  }

  void killRoad(const RoadCase& c) {
    prepare(c);
    QByteArray previous;
    // Before the write, then at each step through the hook.
    for (const auto& [point, after] :
         {std::pair{"start", false}, std::pair{"temp-written", false}, std::pair{"before-sync", false},
          std::pair{"before-rename", false}, std::pair{"after-rename", true}}) {
      Writer w(c, dir_);
      firstWrite(w, previous);
      if (HasFatalFailure()) return;
      killAt(w, QLatin1String(point), previous, after);
      if (HasFailure()) return;
    }
    // Part of the way through the temporary file; the sizes are those of the write before.
    for (const qint64 size : partialSizes(previous.size())) {
      Writer w(c, dir_);
      firstWrite(w, previous);
      if (HasFatalFailure()) return;
      killAt(w, QStringLiteral("bytes %1").arg(size), previous, false, size);
      if (HasFailure()) return;
    }
    // The next write after the last kill leaves nothing behind either.
    Writer w(c, dir_);
    firstWrite(w, previous);
    w.finish();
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
    EXPECT_EQ(tempsBesideTarget().join(QLatin1Char(' ')).toStdString(), "");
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
    EXPECT_EQ(tempsBesideTarget().join(QLatin1Char(' ')).toStdString(), "");
  }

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
