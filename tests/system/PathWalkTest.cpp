// The walk along a path on descriptors, asked as root and as another user (a child process with
// its rights dropped): which links it follows, where ".." leads, what it refuses to replace, and
// which group-writable files count as their owner's alone.
#include "platform/system/AtomicFile.h"
#include "platform/system/FileNames.h"
#include "platform/system/TrustedPath.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <string>

#include <climits>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korrin::sys {
namespace {

constexpr uid_t kOtherUser = 65534;  // the runner when not root
constexpr uid_t kColleague = 65533;  // owns the team folder
constexpr uid_t kThirdUser = 65532;  // neither

// What `body` answers when run in a child process as `uid` (0: as root, as the test runs).
std::string AsUser(uid_t uid, const std::function<std::string()>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    std::string answer;
    if (uid != 0 && (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0)) {
      answer = "cannot become the user";
    } else {
      try {
        answer = body();
      } catch (const std::exception& e) {
        answer = std::string("threw: ") + e.what();
      }
    }
    (void)!::write(fds[1], answer.data(), answer.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string answer;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return answer;
}

std::string N(const QString& path) { return encodeFileName(path).toStdString(); }

void Give(const QString& path, uid_t owner, mode_t mode, gid_t group = static_cast<gid_t>(-1)) {
  ASSERT_EQ(::lchown(N(path).c_str(), owner, group == static_cast<gid_t>(-1) ? owner : group), 0) << N(path);
  ASSERT_EQ(::chmod(N(path).c_str(), mode), 0) << N(path);
}

void Link(const QString& target, const QString& link, uid_t owner) {
  ASSERT_EQ(::symlink(N(target).c_str(), N(link).c_str()), 0) << N(link);
  ASSERT_EQ(::lchown(N(link).c_str(), owner, owner), 0) << N(link);
}

void Write(const QString& path, const char* text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << N(path);
  f.write(text);
}

QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// Where a Write walk to `path` ends, or why it refused.
std::string WalkedTo(const QString& path) {
  HeldPath held;
  const QString why = walkPath(N(path), Trust::Write, held);
  return why.isEmpty() ? held.path() : why.toStdString();
}

class PathWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files to other users and to run as one";
    ASSERT_TRUE(base_.isValid());
    Give(base_.path(), 0, 0755);
  }
  // A folder of its own for one case, root's, every user may pass through.
  QString CaseFolder() {
    const QString folder = base_.path() + QStringLiteral("/case%1").arg(++cases_);
    EXPECT_TRUE(QDir().mkpath(folder));
    Give(folder, 0, 0755);
    return folder;
  }
  QTemporaryDir base_{QDir::tempPath() + QStringLiteral("/korrin-walk-XXXXXX")};
  int cases_ = 0;
};

// A link is followed where no one but its target's owner could have turned it: the user's or
// root's own, one in a folder only root may change, or one of a folder's owner in that folder
// leading to what that owner owns (a colleague's "current -> 2024" in a team folder). The
// rest is refused, such as another user's "report.pptx -> a root file" in that user's folder.
TEST_F(PathWalkTest, ALinkIsFollowedOnlyWhereItsOwnerCouldAlreadyWriteWhatItLeadsTo) {
  enum class Who { Root, Runner, Colleague, Third };
  struct Case {
    const char* name;
    uid_t runAs;
    Who folderOwner;
    mode_t folderMode;
    Who linkOwner;
    Who targetOwner;  // of the folder the link leads to
    bool toFolder;    // the link stands for a folder on the way, not the file
    const char* verdict;  // "followed", or what the refusal says
  };
  const Case cases[] = {
      {"another user's link in that user's own folder to root's file", 0, Who::Third, 0755, Who::Third, Who::Root, false,
       "is a symbolic link of another user (uid 65532) to what uid 0 owns; it is not followed"},
      {"the same, for another user", kOtherUser, Who::Third, 0755, Who::Third, Who::Root, false,
       "is a symbolic link of another user (uid 65532) to what uid 0 owns; it is not followed"},
      {"a colleague's link in the colleague's team folder to the colleague's folder", kOtherUser, Who::Colleague, 02775,
       Who::Colleague, Who::Colleague, true, "followed"},
      {"the same, for root", 0, Who::Colleague, 02775, Who::Colleague, Who::Colleague, true, "followed"},
      {"a colleague's link in the team folder to root's folder", kOtherUser, Who::Colleague, 02775, Who::Colleague,
       Who::Root, true, "is a symbolic link of another user (uid 65533) to what uid 0 owns; it is not followed"},
      {"a third user's link in the colleague's team folder", kOtherUser, Who::Colleague, 02775, Who::Third, Who::Third,
       true, "is a symbolic link of another user (uid 65532) in a shared folder; it is not followed"},
      {"a third user's link in root's sticky shared folder", 0, Who::Root, 01777, Who::Third, Who::Third, false,
       "is a symbolic link of another user (uid 65532) in a shared folder; it is not followed"},
      {"root's link in another user's folder", kOtherUser, Who::Third, 0755, Who::Root, Who::Third, false, "followed"},
      {"the user's own link in a colleague's team folder", kOtherUser, Who::Colleague, 02775, Who::Runner, Who::Root,
       true, "followed"},
      {"another user's link in a folder only root may change", 0, Who::Root, 0755, Who::Third, Who::Root, false,
       "followed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto uidOf = [&](Who who) {
      switch (who) {
        case Who::Root: return uid_t{0};
        case Who::Runner: return c.runAs;
        case Who::Colleague: return kColleague;
        case Who::Third: return kThirdUser;
      }
      return uid_t{0};
    };
    const QString folder = CaseFolder() + QStringLiteral("/team");
    const QString target = folder + QStringLiteral("/../2024");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(target));
    Write(target + QStringLiteral("/report.pptx"), "precious");
    Give(target, uidOf(c.targetOwner), 0755);
    Give(target + QStringLiteral("/report.pptx"), uidOf(c.targetOwner), 0644);
    const QString link = folder + (c.toFolder ? QStringLiteral("/current") : QStringLiteral("/report.pptx"));
    Link(c.toFolder ? QDir::cleanPath(target) : QDir::cleanPath(target + QStringLiteral("/report.pptx")), link,
         uidOf(c.linkOwner));
    Give(folder, uidOf(c.folderOwner), c.folderMode, c.folderMode & S_ISGID ? kColleague : static_cast<gid_t>(-1));
    const QString path = c.toFolder ? link + QStringLiteral("/report.pptx") : link;

    const std::string walked = AsUser(c.runAs, [&] { return WalkedTo(path); });

    if (std::string(c.verdict) == "followed") {
      EXPECT_EQ(walked, N(QDir::cleanPath(target + QStringLiteral("/report.pptx"))));
    } else {
      EXPECT_EQ(walked, N(link) + " " + c.verdict);
    }
  }
}

// ".." after a link leads to the parent of where the link went, as the system takes it, and an
// existing output that is not a regular file is not replaced.
TEST_F(PathWalkTest, DotDotIsTakenAfterTheLinkAndOnlyARegularFileIsReplaced) {
  const QString dir = CaseFolder();
  ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/dd")));
  ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/other/sub")));
  Link(dir + QStringLiteral("/other/sub"), dir + QStringLiteral("/dd/deep"), 0);
  EXPECT_EQ(WalkedTo(dir + QStringLiteral("/dd/deep/../x.pptx")), N(dir + QStringLiteral("/other/x.pptx")));
  EXPECT_EQ(absoluteFileName(QStringLiteral("/a/./b//../c")), QStringLiteral("/a/b/../c"));

  const QString device = dir + QStringLiteral("/nulldev");
  ASSERT_EQ(::mknod(N(device).c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  const QString fifo = dir + QStringLiteral("/fifo");
  ASSERT_EQ(::mkfifo(N(fifo).c_str(), 0666), 0);
  const QString folder = dir + QStringLiteral("/folder");
  ASSERT_TRUE(QDir().mkpath(folder));
  const struct {
    QString path;
    const char* what;
    mode_t type;
  } rows[] = {{device, "a character device", S_IFCHR}, {fifo, "a FIFO", S_IFIFO}, {folder, "a folder", S_IFDIR}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    std::string error;
    try {
      AtomicFile file(N(r.path));
      file.write("data");
      file.commit(0644);
    } catch (const AtomicWriteError& e) {
      error = e.what();
    }
    EXPECT_EQ(error, std::string("it is ") + r.what + ", not a regular file; it is not replaced");
    struct stat st {};
    ASSERT_EQ(::lstat(N(r.path).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & S_IFMT, r.type);
  }
}

// The two races of a save, made certain by the write's hook: a link renamed over the temporary
// file once it exists, and the folder swapped for a link once it was judged. Neither turns the
// write to the file the link leads to.
TEST_F(PathWalkTest, NeitherALinkOverTheTemporaryFileNorAFolderSwappedForALinkRedirectsTheWrite) {
  enum class Race { LinkOverTemporary, FolderSwapped };
  const struct {
    const char* name;
    uid_t runAs;
    Race race;
  } cases[] = {
      {"a link over the temporary file", 0, Race::LinkOverTemporary},
      {"a link over the temporary file, for another user", kOtherUser, Race::LinkOverTemporary},
      {"the folder swapped for a link", 0, Race::FolderSwapped},
      {"the folder swapped for a link, for another user", kOtherUser, Race::FolderSwapped},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString dir = CaseFolder();
    const QString shared = dir + QStringLiteral("/shared");
    const QString team = shared + QStringLiteral("/team");
    const QString victims = dir + QStringLiteral("/victims");
    ASSERT_TRUE(QDir().mkpath(team));
    ASSERT_TRUE(QDir().mkpath(victims));
    Write(victims + QStringLiteral("/report.pptx"), "precious");
    Give(victims + QStringLiteral("/report.pptx"), c.runAs, 0666);
    Give(victims, c.runAs, 0777);
    Give(team, c.runAs, 0755);
    Give(shared, 0, 0777);
    const QString out = team + QStringLiteral("/report.pptx");

    const std::string answer = AsUser(c.runAs, [&] {
      setWriteStepHook([&](WriteStep step, const std::string&, const std::string& temp) {
        if (c.race == Race::LinkOverTemporary && step == WriteStep::TempCreated) {
          const std::string planted = N(team) + "/planted";
          if (::symlink(N(victims + QStringLiteral("/report.pptx")).c_str(), planted.c_str()) != 0 ||
              ::rename(planted.c_str(), temp.c_str()) != 0)
            throw std::runtime_error("the race was not run");
        }
        if (c.race == Race::FolderSwapped && step == WriteStep::FolderJudged) {
          if (::rename(N(team).c_str(), (N(shared) + "/team-old").c_str()) != 0 ||
              ::symlink(N(victims).c_str(), N(team).c_str()) != 0)
            throw std::runtime_error("the race was not run");
        }
      });
      std::string result = "written";
      try {
        AtomicFile file(N(out));
        file.write("new");
        file.commit(0644);
      } catch (const AtomicWriteError& e) {
        result = e.what();
      }
      setWriteStepHook({});
      return result;
    });

    EXPECT_EQ(Read(victims + QStringLiteral("/report.pptx")), QByteArray("precious"));
    if (c.race == Race::LinkOverTemporary) {
      // The planted link does not take the target's place either.
      EXPECT_EQ(answer, "cannot replace it: File exists");
      EXPECT_FALSE(QFileInfo(out).isSymLink());
    } else {
      EXPECT_EQ(answer, "written");
      EXPECT_EQ(Read(shared + QStringLiteral("/team-old/report.pptx")), QByteArray("new"));
    }
  }
}

// A group-writable file counts as its owner's alone where no one else is in the group (a
// user's own group under umask 002): no member but the owner, no one else's primary group.
TEST_F(PathWalkTest, AGroupNoOneButTheOwnerBelongsToDoesNotMakeAFileWritableByOthers) {
  const struct {
    const char* name;
    gid_t group;
    mode_t mode;
    bool trusted;
  } rows[] = {
      {"root's group, which no one else is in", 0, 0775, true},
      {"a group other users have as their primary group", 65534, 0775, false},
      {"a group the system does not know", 65531, 0775, false},
      {"root's group, others may write", 0, 0777, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    struct stat st {};
    st.st_uid = 0;
    st.st_gid = r.group;
    st.st_mode = S_IFDIR | r.mode;
    EXPECT_EQ(untrustedOwnership(st, QStringLiteral("it")).isEmpty(), r.trusted);
  }
}

}  // namespace
}  // namespace korrin::sys

namespace korrin::sys {
namespace {

// What the system refuses at once is refused by the walk too, before anything is made: a path of
// PATH_MAX bytes or more (however short it is once its "./" are taken), a file name with a
// trailing "/", and a path that ends on a folder ("/").
TEST(PathWalk, WhatTheSystemRefusesIsRefused) {
  const QString dir = QDir::tempPath();
  QTemporaryDir base(dir + QStringLiteral("/korrin-refuse-XXXXXX"));
  ASSERT_TRUE(base.isValid());
  const std::string folder = N(base.path());
  ASSERT_EQ(::close(::open((folder + "/deck.pptx").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600)), 0);
  std::string longPath = folder;
  while (longPath.size() < PATH_MAX) longPath += "/.";
  longPath += "/out.pptx";
  const struct {
    std::string path;
    const char* refusal;
  } rows[] = {
      {longPath, "File name too long"},
      {folder + "/deck.pptx/", "Not a directory"},
      {folder + "/new.pptx/", "Not a directory"},
      {"/", "it is a folder"},
      {"//", "it is a folder"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.path.substr(0, 80));
    HeldPath held;
    const QString why = walkPath(r.path, Trust::Write, held);
    EXPECT_TRUE(why.contains(QLatin1String(r.refusal))) << why.toStdString();
  }
}

}  // namespace
}  // namespace korrin::sys
