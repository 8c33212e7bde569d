// The trust checks before anything a hive names is run: which libraries may be loaded and which
// hives read, asked of a probe run as root and as another user, over files given to root, to the
// user who runs it and to a third user, with modes that let others write them or not.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// The probe's one line of output, run as `uid` (root, or another user with no groups) from
// `probe`, a copy the user can reach.
QString RunProbe(const QString& probe, const QStringList& args, uid_t uid, const QString& registry = QString()) {
  QProcess process;
  process.setProgram(probe + QStringLiteral("/korrin_trust_probe"));
  process.setArguments(args);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("LD_LIBRARY_PATH"), probe);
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

// A group other users are in, so that its write bit lets others write.
constexpr gid_t kSharedGroup = 65534;

void Give(const QString& path, uid_t owner, mode_t mode) {
  const QByteArray name = QFile::encodeName(path);
  // Root's own group has no one else in it: a file of root's its group may write stays root's.
  const gid_t group = owner == 0 && (mode & S_IWGRP) ? kSharedGroup : owner;
  ASSERT_EQ(::lchown(name.constData(), owner, group), 0) << name.constData();
  ASSERT_EQ(::chmod(name.constData(), mode), 0) << name.constData();
}

void GiveLink(const QString& link, uid_t owner) {
  const QByteArray name = QFile::encodeName(link);
  ASSERT_EQ(::lchown(name.constData(), owner, owner), 0) << name.constData();
}

class LibraryTrustTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files to other users and to run as one";
    // Below /tmp, in a folder every user may pass through.
    ASSERT_TRUE(base_.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(base_.path()).constData(), 0755), 0);
    // The build tree may lie where other users cannot reach it (a clone in root's 0700 home):
    // the probe and the library it loads are copied where every user can.
    probe_ = base_.path() + QStringLiteral("/probe");
    ASSERT_TRUE(QDir().mkpath(probe_));
    Give(probe_, 0, 0755);
    for (const char* file : {KORRIN_TRUST_PROBE, KORRIN_PLATFORM_LIBRARY}) {
      const QString copy = probe_ + QLatin1Char('/') + QFileInfo(QLatin1String(file)).fileName();
      ASSERT_TRUE(QFile::copy(QLatin1String(file), copy)) << file;
      Give(copy, 0, 0755);
    }
  }

  QString Probe(const QStringList& args, uid_t uid, const QString& registry = QString()) {
    return RunProbe(probe_, args, uid, registry);
  }

  // A folder of its own for one case, open to every user to pass through.
  QString CaseFolder() {
    const QString folder = base_.path() + QStringLiteral("/case%1").arg(++cases_);
    EXPECT_TRUE(QDir().mkpath(folder));
    Give(folder, 0, 0755);
    return folder;
  }

  QTemporaryDir base_{QDir::tempPath() + QStringLiteral("/korrin-trust-XXXXXX")};
  QString probe_;
  int cases_ = 0;
};

TEST_F(LibraryTrustTest, ALibraryIsLoadedOnlyWhenNoOneButTheUserOrRootCanHaveWrittenItOrItsFolders) {
  // OpenNeighbour and ThirdUsersNeighbour: another of Korrin's libraries beside it, which the
  // linker would take from there, others may write or a third user owns.
  // LinkInStickyFolder: the path leads through a link in a root's sticky folder others may write,
  // owned by the link owner, to the library in its trusted folder; StickyFolderAbove: the folder
  // above the library's is such a folder.
  enum class Shape {
    Plain, Relative, Missing, Fifo, LinkIntoOpenFolder, OpenFolderAbove, OpenNeighbour, ThirdUsersNeighbour,
    LinkInStickyFolder, StickyFolderAbove
  };
  struct Case {
    const char* name;
    uid_t runAs;
    Who fileOwner;
    mode_t fileMode;
    Who folderOwner;
    mode_t folderMode;
    Shape shape;
    const char* verdict;  // "%1" stands for the library's folder, "%2" for the one above it, "%3" for the link
    Who linkOwner = Who::Root;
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
      // Others may add a library there that the linker would take from beside it.
      {"root's sticky shared folder", 0, Who::Root, 0755, Who::Root, 01777, Shape::Plain,
       "the folder %1 can be written by other users (mode 1777)"},
      {"root's sticky shared folder, for another user", kOtherUser, Who::Runner, 0755, Who::Root, 01777, Shape::Plain,
       "the folder %1 can be written by other users (mode 1777)"},
      {"a folder its group may write, sticky", 0, Who::Root, 0755, Who::Root, 01775, Shape::Plain,
       "the folder %1 can be written by other users (mode 1775)"},
      {"root's sticky shared folder further up", 0, Who::Root, 0755, Who::Root, 0755, Shape::StickyFolderAbove, "trusted"},
      // Its owner could point it elsewhere between the check and the load.
      {"a third user's link in a sticky shared folder", 0, Who::Root, 0755, Who::Root, 0755, Shape::LinkInStickyFolder,
       "%3 is a symbolic link of another user (uid 65533) in a shared folder; it is not followed", Who::Third},
      {"a third user's link in a sticky shared folder, for another user", kOtherUser, Who::Root, 0755, Who::Root, 0755,
       Shape::LinkInStickyFolder, "%3 is a symbolic link of another user (uid 65533) in a shared folder; it is not followed",
       Who::Third},
      {"root's link in a sticky shared folder", 0, Who::Root, 0755, Who::Root, 0755, Shape::LinkInStickyFolder, "trusted"},
      {"the user's own link in a sticky shared folder", kOtherUser, Who::Root, 0755, Who::Root, 0755,
       Shape::LinkInStickyFolder, "trusted", Who::Runner},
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
    if (c.shape == Shape::StickyFolderAbove) Give(above, 0, 01777);
    QString link;
    if (c.shape == Shape::LinkInStickyFolder) {
      const QString shared = CaseFolder();
      Give(shared, 0, 01777);
      link = shared + QStringLiteral("/libKR11ENT.so");
      ASSERT_TRUE(QFile::link(library, link));
      GiveLink(link, UidOf(c.linkOwner, c.runAs));
      library = link;
    }
    if (c.shape == Shape::Relative) library = QDir::current().relativeFilePath(library);

    const QString verdict = Probe({QStringLiteral("library"), library}, c.runAs);

    EXPECT_EQ(verdict.toStdString(), QString::fromLatin1(c.verdict)
                                         .replace(QLatin1String("%1"), folder)
                                         .replace(QLatin1String("%2"), above)
                                         .replace(QLatin1String("%3"), link)
                                         .toStdString());
    // The loader itself refuses what the check refuses, and loads the rest from the file it
    // judged.
    if (c.shape != Shape::Relative && c.shape != Shape::Missing) {
      const QString loaded = Probe({QStringLiteral("load"), library}, c.runAs);
      EXPECT_EQ(loaded.toStdString(), verdict == QLatin1String("trusted") ? "loaded" : verdict.toStdString());
    }
  }
}

TEST_F(LibraryTrustTest, AHiveIsReadOnlyWhenNoOneButTheUserOrRootCanHaveWrittenItOrPutItInPlace) {
  // LinkInFolder: HKCU.reg is a link, owned by the link owner, in the registry folder, to a hive
  // in a trusted folder of its own; LinkToOpenFolder: a link of root's to a hive in a folder
  // others may write.
  enum class Shape { Plain, LinkInFolder, LinkToOpenFolder };
  struct Case {
    const char* name;
    uid_t runAs;
    Who owner;
    mode_t mode;
    const char* verdict;  // "%1" stands for the hive, "%2" for the registry folder, "%3" for the hive's folder
    Shape shape = Shape::Plain;
    mode_t folderMode = 0755;
    Who folderOwner = Who::Root;
    Who linkOwner = Who::Root;
  };
  const QString notRead = QStringLiteral("The registry hive %1 is not read: ");
  const Case cases[] = {
      {"root's private hive", 0, Who::Root, 0600, "read"},
      {"another user's hive", 0, Who::Third, 0644, "it belongs to another user (uid 65533)."},
      {"a hive others may write", 0, Who::Root, 0666, "it can be written by other users (mode 0666)."},
      {"root's hive, for another user", kOtherUser, Who::Root, 0644, "read"},
      {"the user's own hive", kOtherUser, Who::Runner, 0600, "read"},
      {"a third user's hive, for another user", kOtherUser, Who::Third, 0644, "it belongs to another user (uid 65533)."},
      {"the user's hive its group may write", kOtherUser, Who::Runner, 0620,
       "it can be written by other users (mode 0620)."},
      {"a registry folder others may write", 0, Who::Root, 0600, "the folder %2 can be written by other users (mode 0777).",
       Shape::Plain, 0777},
      {"the user's registry folder others may write, for another user", kOtherUser, Who::Runner, 0600,
       "the folder %2 can be written by other users (mode 0777).", Shape::Plain, 0777, Who::Runner},
      {"a third user's link to root's hive in a sticky registry folder", 0, Who::Root, 0644,
       "%1 is a symbolic link of another user (uid 65533) in a shared folder; it is not followed.", Shape::LinkInFolder,
       01777, Who::Root, Who::Third},
      {"a third user's link to root's hive in a sticky registry folder, for another user", kOtherUser, Who::Root, 0644,
       "%1 is a symbolic link of another user (uid 65533) in a shared folder; it is not followed.", Shape::LinkInFolder,
       01777, Who::Root, Who::Third},
      {"the user's own link in a sticky registry folder, for another user", kOtherUser, Who::Runner, 0600, "read",
       Shape::LinkInFolder, 01777, Who::Root, Who::Runner},
      {"root's link to a hive in a folder others may write", 0, Who::Root, 0600,
       "the folder %3 can be written by other users (mode 0777).", Shape::LinkToOpenFolder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString registry = CaseFolder();
    const QString hive = registry + QStringLiteral("/HKCU.reg");
    QString file = hive;
    QString fileFolder = registry;
    if (c.shape != Shape::Plain) {
      fileFolder = CaseFolder();
      file = fileFolder + QStringLiteral("/hive.reg");
    }
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software]\n");
    out.close();
    Give(file, UidOf(c.owner, c.runAs), c.mode);
    if (c.shape != Shape::Plain) {
      ASSERT_TRUE(QFile::link(file, hive));
      GiveLink(hive, UidOf(c.linkOwner, c.runAs));
    }
    if (c.shape == Shape::LinkToOpenFolder) Give(fileFolder, 0, 0777);
    Give(registry, UidOf(c.folderOwner, c.runAs), c.folderMode);

    QString verdict = QString::fromLatin1(c.verdict);
    if (verdict != QLatin1String("read")) verdict.prepend(notRead);
    EXPECT_EQ(Probe({QStringLiteral("hive")}, c.runAs, registry).toStdString(),
              verdict.replace(QLatin1String("%1"), hive)
                  .replace(QLatin1String("%2"), registry)
                  .replace(QLatin1String("%3"), fileFolder)
                  .toStdString());
  }
}

// A save into a folder others may write does not follow a link there that neither the user nor
// root owns, sticky folder or not, whether it stands for the file or for a folder on the way; the
// file it leads to keeps its bytes.
TEST_F(LibraryTrustTest, ASaveDoesNotWriteThroughALinkAnotherUserPlantedInAFolderOthersMayWrite) {
  struct Case {
    const char* name;
    uid_t runAs;
    mode_t folderMode;  // of the shared folder, root's
    Who linkOwner;
    bool toFolder;  // the link stands for the folder the file is saved in
    bool refused;
  };
  const Case cases[] = {
      {"a third user's link in a folder others may write", 0, 0777, Who::Third, false, true},
      {"a third user's link in a folder its group may write", 0, 0775, Who::Third, false, true},
      {"a third user's link in a sticky shared folder", 0, 01777, Who::Third, false, true},
      {"a third user's link to a folder, in a folder others may write", 0, 0777, Who::Third, true, true},
      {"a third user's link in a folder others may write, for another user", kOtherUser, 0777, Who::Third, false, true},
      {"a third user's link to a folder, for another user", kOtherUser, 0777, Who::Third, true, true},
      {"root's link in a folder others may write", 0, 0777, Who::Root, false, false},
      {"the user's own link in a folder others may write, for another user", kOtherUser, 0777, Who::Runner, false, false},
      {"a third user's link in a folder only root may write", 0, 0755, Who::Third, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString shared = CaseFolder();
    const QString victims = CaseFolder();
    const QString victim = victims + QStringLiteral("/out.pptx");
    QFile precious(victim);
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.write("precious");
    precious.close();
    Give(victims, c.runAs, 0755);
    Give(victim, c.runAs, 0644);
    const QString link = shared + (c.toFolder ? QStringLiteral("/dest") : QStringLiteral("/out.pptx"));
    ASSERT_TRUE(QFile::link(c.toFolder ? victims : victim, link));
    GiveLink(link, UidOf(c.linkOwner, c.runAs));
    Give(shared, 0, c.folderMode);

    const QString verdict = Probe({QStringLiteral("save"), c.toFolder ? link + QStringLiteral("/out.pptx") : link}, c.runAs);

    QFile after(victim);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    if (c.refused) {
      // The file's own link is "it"; a folder's link on the way is named.
      const QString refusal = c.toFolder ? link + QStringLiteral(" is a symbolic link")
                                         : link + QStringLiteral(": cannot be written: it is a symbolic link");
      EXPECT_TRUE(verdict.contains(refusal + QStringLiteral(" of another user (uid 65533) in a shared folder")))
          << verdict.toStdString();
      EXPECT_EQ(after.readAll(), QByteArray("precious"));
    } else {
      EXPECT_EQ(verdict.toStdString(), "saved");
      EXPECT_NE(after.readAll(), QByteArray("precious"));
    }
  }
}

// The temporary folder is walked to as a save's folder is: TMPDIR through a link another user
// planted makes nothing where the link leads; through the user's own link it is used.
TEST_F(LibraryTrustTest, TheTemporaryFolderIsNotMadeThroughALinkAnotherUserPlanted) {
  const struct {
    const char* name;
    uid_t runAs;
    Who linkOwner;
    bool refused;
  } cases[] = {
      {"a third user's link in a sticky shared folder", 0, Who::Third, true},
      {"a third user's link in a sticky shared folder, for another user", kOtherUser, Who::Third, true},
      {"the user's own link", kOtherUser, Who::Runner, false},
      {"root's link", 0, Who::Root, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString shared = CaseFolder();
    Give(shared, 0, 01777);
    const QString target = CaseFolder();
    Give(target, c.runAs, 0700);
    const QString link = shared + QStringLiteral("/tmp");
    ASSERT_TRUE(QFile::link(target, link));
    GiveLink(link, UidOf(c.linkOwner, c.runAs));

    const QString answer = Probe({QStringLiteral("temp"), link}, c.runAs);

    const QStringList made = QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (c.refused) {
      EXPECT_EQ(answer.toStdString(), QStringLiteral("Cannot create a private temporary folder in %1: %1 is a symbolic "
                                                     "link of another user (uid 65533) in a shared folder; it is not followed")
                                           .arg(link)
                                           .toStdString());
      EXPECT_TRUE(made.isEmpty()) << made.join(u' ').toStdString();
    } else {
      EXPECT_TRUE(answer.startsWith(target + QStringLiteral("/korrin-"))) << answer.toStdString();
    }
  }
}

}  // namespace
}  // namespace korrin::addins
