// The private temporary folder, asked of a probe run as root and as another user: made only in a
// TMPDIR in which no one else may rename, and removed through its descriptors, so that a link put
// in its place leads the removal nowhere; what killed runs left is swept.
#include "platform/system/FileNames.h"
#include "platform/system/TempFiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korrin::sys {
namespace {

constexpr uid_t kOtherUser = 65534;
constexpr uid_t kColleague = 65533;
constexpr int kCannotBecomeTheUser = 97;

std::string N(const QString& path) { return encodeFileName(path).toStdString(); }

void Give(const QString& path, uid_t owner, mode_t mode) {
  ASSERT_EQ(::lchown(N(path).c_str(), owner, owner), 0) << N(path);
  ASSERT_EQ(::chmod(N(path).c_str(), mode), 0) << N(path);
}

QStringList EntriesOf(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give folders to other users and to run as one";
    ASSERT_TRUE(base_.isValid());
    Give(base_.path(), 0, 0755);
    probe_ = base_.path() + QStringLiteral("/korrin_temp_probe");
    ASSERT_TRUE(QFile::copy(QStringLiteral(KORRIN_TEMP_PROBE), probe_));
    Give(probe_, 0, 0755);
  }
  QString CaseFolder() {
    const QString folder = base_.path() + QStringLiteral("/case%1").arg(++cases_);
    EXPECT_TRUE(QDir().mkpath(folder));
    Give(folder, 0, 0755);
    return folder;
  }
  QString Probe(const QStringList& args, uid_t uid) {
    QProcess process;
    process.setProgram(probe_);
    process.setArguments(args);
    if (uid != 0) {
      process.setChildProcessModifier([uid] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0) ::_exit(kCannotBecomeTheUser);
      });
    }
    process.start();
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit) return QStringLiteral("no answer");
    if (process.exitCode() == kCannotBecomeTheUser) return QStringLiteral("cannot run as uid %1").arg(uid);
    return decodeFileName(process.readAllStandardOutput()).trimmed();
  }

  QTemporaryDir base_{QDir::tempPath() + QStringLiteral("/korrin-tempdir-XXXXXX")};
  QString probe_;
  int cases_ = 0;
};

// Whoever may rename in a folder on the way could move the private folder aside and put a link in
// its place: such a TMPDIR is refused, saying why; a sticky one of root's, and the user's own, serve.
TEST_F(TempFolderTest, ATemporaryFolderInWhichOthersMayRenameIsRefusedSayingWhy) {
  const struct {
    const char* name;
    uid_t runAs;
    uid_t owner;
    mode_t mode;
    const char* refusal;  // nullptr: the folder is made there
  } cases[] = {
      {"open to all, not sticky", 0, 0, 0777, "can be written by other users (mode 0777)"},
      {"the same, for another user", kOtherUser, 0, 0777, "can be written by other users (mode 0777)"},
      {"a colleague's folder", kOtherUser, kColleague, 0755, "belongs to another user (uid 65533)"},
      {"root's sticky shared folder", kOtherUser, 0, 01777, nullptr},
      {"the user's own folder", kOtherUser, kOtherUser, 0700, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString tmpdir = CaseFolder() + QStringLiteral("/tmp");
    ASSERT_TRUE(QDir().mkpath(tmpdir));
    Give(tmpdir, c.owner, c.mode);
    const QString answer = Probe({QStringLiteral("temp"), tmpdir}, c.runAs);
    if (c.refusal) {
      EXPECT_EQ(answer, QStringLiteral("Cannot create a private temporary folder in %1: the folder %1 %2")
                            .arg(tmpdir, QLatin1String(c.refusal)));
      EXPECT_EQ(EntriesOf(tmpdir), QStringList());
    } else {
      EXPECT_TRUE(answer.startsWith(tmpdir + QStringLiteral("/korrin-"))) << answer.toStdString();
      // Removed when the process ended.
      EXPECT_EQ(EntriesOf(tmpdir), QStringList());
    }
  }
}

// The folder is removed through the descriptors it was made with: renamed aside and replaced by a
// link to someone else's folder, that folder keeps what it holds; the folder aside is emptied.
TEST_F(TempFolderTest, ALinkPutInThePrivateFoldersPlaceLeadsItsRemovalNowhere) {
  for (const uid_t runAs : {uid_t(0), kOtherUser}) {
    SCOPED_TRACE(runAs);
    const QString tmpdir = CaseFolder() + QStringLiteral("/tmp");
    ASSERT_TRUE(QDir().mkpath(tmpdir));
    Give(tmpdir, runAs, 0700);
    const QString victim = CaseFolder() + QStringLiteral("/theirs");
    ASSERT_TRUE(QDir().mkpath(victim));
    QFile precious(victim + QStringLiteral("/precious.txt"));
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.write("precious");
    precious.close();
    // Their folder is one the user may write (a colleague's shared folder).
    Give(victim, kColleague, 0777);
    Give(victim + QStringLiteral("/precious.txt"), kColleague, 0666);

    const QString folder = Probe({QStringLiteral("swap"), tmpdir, victim}, runAs);
    ASSERT_TRUE(folder.startsWith(tmpdir + QStringLiteral("/korrin-"))) << folder.toStdString();
    EXPECT_EQ(EntriesOf(victim), QStringList{QStringLiteral("precious.txt")});
    EXPECT_EQ(EntriesOf(folder + QStringLiteral(".aside")), QStringList());
  }
}

// A killed run's folders go on the next run, through descriptors: its private folder, and a folder
// of the earlier naming that holds nothing but its copy of an embedded workbook. Anything else in
// such a folder, or a running writer's copy, keeps it.
TEST(TempFolderSweep, WhatAKilledRunLeftIsSwept) {
  QTemporaryDir parent;
  ASSERT_TRUE(parent.isValid());
  QProcess ended;
  ended.start(QStringLiteral("true"));
  ASSERT_TRUE(ended.waitForStarted(10000));
  const qint64 dead = ended.processId();
  ASSERT_TRUE(ended.waitForFinished(10000));
  const QString stem = privateFolderStem();  // "korrin-<host>-<pid>-"
  const QString host = stem.section(u'-', 1, 1);
  const auto copyOf = [&](qint64 pid) {
    return QStringLiteral(".workbook.xlsx.korrin-%1-%2.Ab3De6").arg(host).arg(pid);
  };
  const struct {
    QString folder;
    QStringList files;
    bool swept;
  } rows[] = {
      {QStringLiteral("korrin-%1-%2-a1B2c3").arg(host).arg(dead), {QStringLiteral("blob.png")}, true},
      {QStringLiteral("korrin-Q1w2E3"), {copyOf(dead)}, true},
      {QStringLiteral("korrin-R4t5Y6"), {copyOf(::getpid())}, false},
      {QStringLiteral("korrin-U7i8O9"), {copyOf(dead), QStringLiteral("notes.txt")}, false},
      {QStringLiteral("korrin-P0a1S2"), {}, false},
  };
  for (const auto& r : rows) {
    const QString path = parent.path() + QLatin1Char('/') + r.folder;
    ASSERT_TRUE(QDir().mkpath(path));
    ASSERT_EQ(::chmod(N(path).c_str(), 0700), 0);
    for (const QString& f : r.files) {
      QFile file(path + QLatin1Char('/') + f);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
  }
  removeStalePrivateFolders(parent.path());
  for (const auto& r : rows) {
    SCOPED_TRACE(r.folder.toStdString());
    EXPECT_EQ(QFileInfo::exists(parent.path() + QLatin1Char('/') + r.folder), !r.swept);
  }
}

}  // namespace
}  // namespace korrin::sys
