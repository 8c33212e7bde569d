// The trust checks before anything a hive names is run: which libraries may be loaded and which
// hives read, asked of a probe run as root and as another user, over files given to root, to the
// user who runs it and to a third user, with modes that let others write them or not.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korrin::addins {
namespace {

constexpr uid_t kOtherUser = 65534;  // the user the probe runs as when not as root
constexpr uid_t kThirdUser = 65533;  // a user who is neither
constexpr int kCannotBecomeTheUser = 77;

enum class Who { Root, Runner, Third };

uid_t UidOf(Who who, uid_t runner) {
  switch (who) {
    case Who::Root: return 0;
    case Who::Runner: return runner;
    case Who::Third: return kThirdUser;
  }
  return 0;
}

// The probe's one line of output, run as `uid` (root, or another user with no groups).
QString Probe(const QStringList& args, uid_t uid, const QString& registry = QString()) {
  QProcess process;
  process.setProgram(QStringLiteral(KORRIN_TRUST_PROBE));
  process.setArguments(args);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (!registry.isEmpty()) env.insert(QStringLiteral("KORRIN_REGISTRY_DIR"), registry);
  process.setProcessEnvironment(env);
  if (uid != 0) {
    process.setChildProcessModifier([uid] {
      if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0) ::_exit(kCannotBecomeTheUser);
    });
  }
  process.start();
  if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit) return QStringLiteral("no answer");
  if (process.exitCode() == kCannotBecomeTheUser) return QStringLiteral("cannot run as uid %1").arg(uid);
  return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

void Give(const QString& path, uid_t owner, mode_t mode) {
  const QByteArray name = QFile::encodeName(path);
  ASSERT_EQ(::lchown(name.constData(), owner, owner), 0) << name.constData();
  ASSERT_EQ(::chmod(name.constData(), mode), 0) << name.constData();
}

class LibraryTrustTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files to other users and to run as one";
    // Below /tmp, in a folder every user may pass through.
    ASSERT_TRUE(base_.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(base_.path()).constData(), 0755), 0);
  }

  // A folder of its own for one case, open to every user to pass through.
  QString CaseFolder() {
    const QString folder = base_.path() + QStringLiteral("/case%1").arg(++cases_);
    EXPECT_TRUE(QDir().mkpath(folder));
    Give(folder, 0, 0755);
    return folder;
  }

  QTemporaryDir base_{QDir::tempPath() + QStringLiteral("/korrin-trust-XXXXXX")};
  int cases_ = 0;
};

TEST_F(LibraryTrustTest, ALibraryIsLoadedOnlyWhenNoOneButTheUserOrRootCanHaveWrittenItOrItsFolders) {
  // OpenNeighbour and ThirdUsersNeighbour: another of Korrin's libraries beside it, which the
  // linker would take from there, others may write or a third user owns.
  enum class Shape { Plain, Relative, Missing, Fifo, LinkIntoOpenFolder, OpenFolderAbove, OpenNeighbour, ThirdUsersNeighbour };
  struct Case {
    const char* name;
    uid_t runAs;
    Who fileOwner;
    mode_t fileMode;
    Who folderOwner;
    mode_t folderMode;
    Shape shape;
    const char* verdict;  // "%1" stands for the library's folder, "%2" for the one above it
  };
  const Case cases[] = {
      {"root's library in root's folders", 0, Who::Root, 0755, Who::Root, 0755, Shape::Plain, "trusted"},
      {"a relative path", 0, Who::Root, 0755, Who::Root, 0755, Shape::Relative, "it is not an absolute path"},
      {"no library", 0, Who::Root, 0755, Who::Root, 0755, Shape::Missing, "it does not exist"},
      {"a FIFO", 0, Who::Root, 0755, Who::Root, 0755, Shape::Fifo, "it is not a regular file"},
      {"a library others may write", 0, Who::Root, 0757, Who::Root, 0755, Shape::Plain,
       "it can be written by other users (mode 0757)"},
      {"a library its group may write", 0, Who::Root, 0775, Who::Root, 0755, Shape::Plain,
       "it can be written by other users (mode 0775)"},
      {"another user's library", 0, Who::Third, 0755, Who::Root, 0755, Shape::Plain,
       "it belongs to another user (uid 65533)"},
      {"a folder others may write", 0, Who::Root, 0755, Who::Root, 0777, Shape::Plain,
       "the folder %1 can be written by other users (mode 0777)"},
      {"another user's folder", 0, Who::Root, 0755, Who::Third, 0755, Shape::Plain,
       "the folder %1 belongs to another user (uid 65533)"},
      {"root's sticky shared folder", 0, Who::Root, 0755, Who::Root, 01777, Shape::Plain, "trusted"},
      {"another user's sticky shared folder", 0, Who::Root, 0755, Who::Third, 01777, Shape::Plain,
       "the folder %1 belongs to another user (uid 65533)"},
      {"a folder others may write further up", 0, Who::Root, 0755, Who::Root, 0755, Shape::OpenFolderAbove,
       "the folder %2 can be written by other users (mode 0777)"},
      {"a link to a library in a folder others may write", 0, Who::Root, 0755, Who::Root, 0777,
       Shape::LinkIntoOpenFolder, "the folder %1 can be written by other users (mode 0777)"},
      {"root's library, for another user", kOtherUser, Who::Root, 0755, Who::Root, 0755, Shape::Plain, "trusted"},
      {"the user's own library in the user's folder", kOtherUser, Who::Runner, 0755, Who::Runner, 0755, Shape::Plain,
       "trusted"},
      {"a third user's library, for another user", kOtherUser, Who::Third, 0755, Who::Root, 0755, Shape::Plain,
       "it belongs to another user (uid 65533)"},
      {"the user's library in a third user's folder", kOtherUser, Who::Runner, 0755, Who::Third, 0755, Shape::Plain,
       "the folder %1 belongs to another user (uid 65533)"},
      {"a library others may write, for another user", kOtherUser, Who::Runner, 0757, Who::Runner, 0755, Shape::Plain,
       "it can be written by other users (mode 0757)"},
      {"a library beside it others may write", 0, Who::Root, 0755, Who::Root, 0755, Shape::OpenNeighbour,
       "the library %1/libkorrin_platform.so beside it can be written by other users (mode 0757)"},
      {"a third user's library beside it, for another user", kOtherUser, Who::Runner, 0755, Who::Runner, 0755,
       Shape::ThirdUsersNeighbour, "the library %1/libKR11ENT_headless.so beside it belongs to another user (uid 65533)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString above = CaseFolder();
    const QString folder = above + QStringLiteral("/lib");
    ASSERT_TRUE(QDir().mkpath(folder));
    QString library = folder + QStringLiteral("/libKR11ENT.so");
    if (c.shape == Shape::Fifo) {
      ASSERT_EQ(::mkfifo(QFile::encodeName(library).constData(), c.fileMode), 0);
    } else if (c.shape != Shape::Missing) {
      ASSERT_TRUE(QFile::copy(QStringLiteral(KORRIN_TEST_NOENTRY), library));
    }
    if (c.shape != Shape::Missing) Give(library, UidOf(c.fileOwner, c.runAs), c.fileMode);
    if (c.shape == Shape::OpenNeighbour || c.shape == Shape::ThirdUsersNeighbour) {
      const bool open = c.shape == Shape::OpenNeighbour;
      const QString neighbour = folder + (open ? QStringLiteral("/libkorrin_platform.so") : QStringLiteral("/libKR11ENT_headless.so"));
      ASSERT_TRUE(QFile::copy(QStringLiteral(KORRIN_TEST_NOENTRY), neighbour));
      Give(neighbour, open ? UidOf(c.fileOwner, c.runAs) : kThirdUser, open ? 0757 : 0755);
    }
    Give(folder, UidOf(c.folderOwner, c.runAs), c.folderMode);
    if (c.shape == Shape::OpenFolderAbove) Give(above, 0, 0777);
    if (c.shape == Shape::LinkIntoOpenFolder) {
      // The link lies in a trusted folder; the library it leads to does not.
      const QString trusted = CaseFolder();
      const QString link = trusted + QStringLiteral("/libKR11ENT.so");
      ASSERT_TRUE(QFile::link(library, link));
      library = link;
    }
    if (c.shape == Shape::Relative) library = QDir::current().relativeFilePath(library);

    const QString verdict = Probe({QStringLiteral("library"), library}, c.runAs);

    EXPECT_EQ(verdict.toStdString(),
              QString::fromLatin1(c.verdict).replace(QLatin1String("%1"), folder).replace(QLatin1String("%2"), above).toStdString());
  }
}

TEST_F(LibraryTrustTest, AHiveIsReadOnlyWhenNoOneButTheUserOrRootCanHaveWrittenIt) {
  struct Case {
    const char* name;
    uid_t runAs;
    Who owner;
    mode_t mode;
    const char* verdict;  // "%1" stands for the hive
  };
  const Case cases[] = {
      {"root's private hive", 0, Who::Root, 0600, "read"},
      {"another user's hive", 0, Who::Third, 0644, "The registry hive %1 is not read: it belongs to another user (uid 65533)."},
      {"a hive others may write", 0, Who::Root, 0666,
       "The registry hive %1 is not read: it can be written by other users (mode 0666)."},
      {"root's hive, for another user", kOtherUser, Who::Root, 0644, "read"},
      {"the user's own hive", kOtherUser, Who::Runner, 0600, "read"},
      {"a third user's hive, for another user", kOtherUser, Who::Third, 0644,
       "The registry hive %1 is not read: it belongs to another user (uid 65533)."},
      {"the user's hive its group may write", kOtherUser, Who::Runner, 0620,
       "The registry hive %1 is not read: it can be written by other users (mode 0620)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString registry = CaseFolder();
    const QString hive = registry + QStringLiteral("/HKCU.reg");
    QFile file(hive);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software]\n");
    file.close();
    Give(hive, UidOf(c.owner, c.runAs), c.mode);

    EXPECT_EQ(Probe({QStringLiteral("hive")}, c.runAs, registry), QString::fromLatin1(c.verdict).replace(QLatin1String("%1"), hive));
  }
}

}  // namespace
}  // namespace korrin::addins
