// Hive files on disk: where they live, fresh reads after outside changes, writers in several
// processes, and failed writes that must leave the old hive whole.
#include <gtest/gtest.h>

#include "platform/AppError.h"
#include "platform/registry/Registry.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <csignal>
#include <functional>
#include <future>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korrin::reg {
namespace {

const QString kKey = QStringLiteral("Software\\Veltrasyn\\Korrin ENT 1.1");

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = qgetenv("KORRIN_REGISTRY_DIR");
    folder_ = test::freshDir("registry");
    qputenv("KORRIN_REGISTRY_DIR", QFile::encodeName(folder_));
  }
  void TearDown() override { qputenv("KORRIN_REGISTRY_DIR", saved_); }

  static QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // Runs work in a child process; returns its exit status (0 when work returned normally).
  template <class Work>
  static pid_t spawn(Work work) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      int status = 0;
      try {
        work();
      } catch (...) {
        status = 1;
      }
      ::_exit(status);  // no destructors or exit handlers: the sandbox belongs to the parent
    }
    return pid;
  }
  static int wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  }

  QByteArray saved_;
  QString folder_;
};

TEST_F(RegistryTest, FolderComesFromTheEnvironment) {
  EXPECT_EQ(registryFolder(), folder_);
  EXPECT_EQ(hivePath(Root::LocalMachine), folder_ + "/HKLM.reg");
  EXPECT_EQ(hivePath(Root::CurrentUser), folder_ + "/HKCU.reg");

  const QByteArray config = qgetenv("XDG_CONFIG_HOME");
  const QByteArray home = qgetenv("HOME");
  qunsetenv("KORRIN_REGISTRY_DIR");
  qputenv("XDG_CONFIG_HOME", "/x/config");
  EXPECT_EQ(registryFolder(), "/x/config/korrin/registry");
  qunsetenv("XDG_CONFIG_HOME");
  qputenv("HOME", "/x/home");
  EXPECT_EQ(registryFolder(), "/x/home/.config/korrin/registry");
  qputenv("XDG_CONFIG_HOME", config);
  qputenv("HOME", home);
}

TEST_F(RegistryTest, ValuesGoToTheFileOfTheirRoot) {
  EXPECT_FALSE(readValue(Root::LocalMachine, kKey, "Debug").has_value());  // no file yet

  writeValue(Root::LocalMachine, kKey, "Debug", Value::string("1"));
  writeValue(Root::CurrentUser, kKey, "Debug", Value::dword(1));
  writeValue(Root::LocalMachine, kKey + "\\OEM", "ProductName", Value::string("Acme"));

  EXPECT_EQ(readValue(Root::LocalMachine, kKey, "debug")->text(), "1");
  EXPECT_EQ(readValue(Root::CurrentUser, kKey, "Debug")->type(), REG_DWORD);
  EXPECT_TRUE(keyExists(Root::LocalMachine, "software\\veltrasyn"));
  EXPECT_FALSE(keyExists(Root::CurrentUser, kKey + "\\OEM"));

  const QString text = QString::fromUtf8(fileBytes(folder_ + "/HKLM.reg"));
  EXPECT_TRUE(text.startsWith("Windows Registry Editor Version 5.00\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("[HKEY_LOCAL_MACHINE\\Software\\Veltrasyn\\Korrin ENT 1.1\\OEM]\n"
                            "\"ProductName\"=\"Acme\"\n"));
  EXPECT_TRUE(fileBytes(folder_ + "/HKCU.reg").contains("\"Debug\"=dword:00000001"));
}

TEST_F(RegistryTest, DeletingAMissingValueChangesNothing) {
  EXPECT_FALSE(deleteValue(Root::LocalMachine, kKey, "Disabled"));
  EXPECT_FALSE(QFileInfo::exists(folder_ + "/HKLM.reg"));

  writeValue(Root::LocalMachine, kKey, "Disabled", Value::string("1"));
  const QByteArray before = fileBytes(folder_ + "/HKLM.reg");
  EXPECT_FALSE(deleteValue(Root::LocalMachine, kKey, "Other"));
  EXPECT_FALSE(deleteValue(Root::LocalMachine, "No\\Such\\Key", "Disabled"));
  EXPECT_EQ(fileBytes(folder_ + "/HKLM.reg"), before);

  EXPECT_TRUE(deleteValue(Root::LocalMachine, kKey, "DISABLED"));
  EXPECT_FALSE(readValue(Root::LocalMachine, kKey, "Disabled").has_value());
  EXPECT_TRUE(keyExists(Root::LocalMachine, kKey));
}

TEST_F(RegistryTest, AnInPlaceEditOfTheSameSizeIsSeenAtTheNextRead) {
  writeValue(Root::LocalMachine, kKey, "AlwaysRefreshAllSlides", Value::string("0"));
  ASSERT_EQ(readValue(Root::LocalMachine, kKey, "AlwaysRefreshAllSlides")->text(), "0");

  // An editor that rewrites the file in place keeps its inode and size; the time stamp may
  // not move either within the file system's granularity.
  const QString path = folder_ + "/HKLM.reg";
  struct stat before {};
  ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
  QByteArray bytes = fileBytes(path);
  bytes.replace("\"AlwaysRefreshAllSlides\"=\"0\"", "\"AlwaysRefreshAllSlides\"=\"1\"");
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.write(bytes);
  }
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);

  EXPECT_EQ(readValue(Root::LocalMachine, kKey, "AlwaysRefreshAllSlides")->text(), "1");
}

TEST_F(RegistryTest, AnotherProcessesWriteIsSeenAtTheNextRead) {
  writeValue(Root::LocalMachine, kKey, "Disabled", Value::string("0"));
  ASSERT_EQ(readValue(Root::LocalMachine, kKey, "Disabled")->text(), "0");
  const pid_t child = spawn([] {
    writeValue(Root::LocalMachine, kKey, "Disabled", Value::string("1"));
  });
  ASSERT_EQ(wait(child), 0);
  EXPECT_EQ(readValue(Root::LocalMachine, kKey, "Disabled")->text(), "1");
}

TEST_F(RegistryTest, WritersInSeveralProcessesLoseNoUpdate) {
  constexpr int kPerWriter = 30;
  std::vector<pid_t> children;
  for (const char* prefix : {"a", "b", "c"}) {
    children.push_back(spawn([prefix] {
      for (int i = 0; i < kPerWriter; ++i) {
        writeValue(Root::CurrentUser, kKey, QString::fromLatin1(prefix) + QString::number(i),
                   Value::dword(static_cast<std::uint32_t>(i)));
      }
    }));
  }
  for (pid_t child : children) EXPECT_EQ(wait(child), 0);

  const auto hive = loadHive(Root::CurrentUser);
  EXPECT_EQ(hive->skippedLines(), 0);
  for (const char* prefix : {"a", "b", "c"}) {
    for (int i = 0; i < kPerWriter; ++i) {
      const auto value = hive->value(kKey, QString::fromLatin1(prefix) + QString::number(i));
      ASSERT_TRUE(value.has_value()) << prefix << i;
      EXPECT_EQ(value->dwordValue(), static_cast<std::uint32_t>(i));
    }
  }
  // Nothing but the hive and its lock is left in the folder.
  EXPECT_EQ(QDir(folder_).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(RegistryTest, AFolderThatCannotBeCreatedGivesAnErrorNamingIt) {
  const QString blocker = folder_ + "/plain-file";
  QFile file(blocker);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  qputenv("KORRIN_REGISTRY_DIR", QFile::encodeName(blocker + "/registry"));

  EXPECT_FALSE(readValue(Root::LocalMachine, kKey, "Debug").has_value());
  try {
    writeValue(Root::LocalMachine, kKey, "Debug", Value::string("1"));
    FAIL() << "the write reported success";
  } catch (const AppError& e) {
    EXPECT_TRUE(e.description().contains(blocker)) << e.description().toStdString();
  }
}

TEST_F(RegistryTest, AFailedWriteLeavesTheOldHiveWhole) {
  writeValue(Root::LocalMachine, kKey, "Language", Value::string("DE"));
  const QString path = folder_ + "/HKLM.reg";
  const QByteArray before = fileBytes(path);

  // The file system refuses the new file part way through (as on a full disk).
  struct rlimit saved {};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  bool failed = false;
  try {
    writeValue(Root::LocalMachine, kKey, "Big", Value::binary(QByteArray(20000, 'x')));
  } catch (const AppError& e) {
    failed = true;
    EXPECT_TRUE(e.description().contains(path)) << e.description().toStdString();
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(failed);
  EXPECT_EQ(fileBytes(path), before);
  EXPECT_EQ(QDir(folder_).entryList(QDir::Files | QDir::Hidden),
            QStringList({"HKLM.reg", "HKLM.reg.lock"}));

  // The lock cannot be taken: nothing is written either.
  ASSERT_TRUE(QFile::remove(path + ".lock"));
  ASSERT_TRUE(QDir().mkdir(path + ".lock"));
  EXPECT_THROW(writeValue(Root::LocalMachine, kKey, "Language", Value::string("NL")), AppError);
  EXPECT_EQ(fileBytes(path), before);
  EXPECT_EQ(readValue(Root::LocalMachine, kKey, "Language")->text(), "DE");
}

TEST_F(RegistryTest, AnOversizedHiveIsRefusedAndNotTruncated) {
  const QString path = folder_ + "/HKLM.reg";
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Windows Registry Editor Version 5.00\n");
    ASSERT_TRUE(file.resize(kMaxHiveBytes + 1));  // sparse: no real disk use
  }
  try {
    readValue(Root::LocalMachine, kKey, "Debug");
    FAIL() << "an oversized hive was read";
  } catch (const AppError& e) {
    EXPECT_TRUE(e.description().contains(path)) << e.description().toStdString();
    EXPECT_TRUE(e.description().contains("64 MiB")) << e.description().toStdString();
  }
  EXPECT_THROW(writeValue(Root::LocalMachine, kKey, "Debug", Value::string("1")), AppError);
  EXPECT_EQ(QFileInfo(path).size(), kMaxHiveBytes + 1);
}

TEST_F(RegistryTest, AHiveThatIsNotAFileGivesAnError) {
  ASSERT_TRUE(QDir().mkpath(folder_ + "/HKCU.reg"));
  EXPECT_THROW(readValue(Root::CurrentUser, kKey, "Debug"), AppError);
  EXPECT_THROW(writeValue(Root::CurrentUser, kKey, "Debug", Value::string("1")), AppError);
}

TEST_F(RegistryTest, HivesAndTheirLockFilesArePrivate) {
  const struct {
    const char* what;
    Root root;
    mode_t existing;  // 0: no file yet
    mode_t expected;  // 0: refused, the hive left as it was
  } cases[] = {
      {"new machine hive", Root::LocalMachine, 0, 0600},
      {"new user hive", Root::CurrentUser, 0, 0600},
      {"machine hive readable by all", Root::LocalMachine, 0644, 0600},
      // Others could have written what it holds: it is neither read nor written.
      {"user hive open to all", Root::CurrentUser, 0666, 0},
      {"hive readable by the group", Root::LocalMachine, 0640, 0600},
      {"private hive", Root::CurrentUser, 0600, 0600},
      {"hive the user made read-only", Root::LocalMachine, 0400, 0400},
  };
  auto modeOf = [](const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 07777u;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = hivePath(c.root);
    QFile::remove(path);
    QFile::remove(path + ".lock");
    if (c.existing != 0) {
      writeValue(c.root, kKey, "A", Value::string("1"));
      ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.existing), 0);
    }
    if (c.expected == 0) {
      EXPECT_THROW(writeValue(c.root, kKey, "A", Value::string("2")), AppError);
      EXPECT_EQ(modeOf(path), c.existing);
      continue;
    }
    writeValue(c.root, kKey, "A", Value::string("2"));
    EXPECT_EQ(modeOf(path), c.expected);
    EXPECT_EQ(modeOf(path + ".lock"), 0600u);
    EXPECT_EQ(readValue(c.root, kKey, "A")->text(), "2");
  }
}

// Under umask 002 (each user a group of their own) the folders a write makes are private, the
// hive too, and a folder its owner's own group may write is used.
TEST_F(RegistryTest, UnderUmask002TheFoldersMadeArePrivateAndTheOwnersGroupCounts) {
  const mode_t old = ::umask(002);
  const QString home = folder_ + "/home";
  ASSERT_TRUE(QDir().mkpath(home));  // 0775, the owner's group
  const QString registry = home + "/.config/korrin/registry";
  qputenv("KORRIN_REGISTRY_DIR", QFile::encodeName(registry));
  QString error;
  try {
    writeValue(Root::CurrentUser, kKey, "A", Value::string("1"));
  } catch (const AppError& e) {
    error = e.description();
  }
  ::umask(old);
  auto modeOf = [](const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 07777u;
  };
  EXPECT_EQ(modeOf(home), 0775u);
  const bool ownGroup = ::getegid() == 0 || QFileInfo(home).groupId() == ::getegid();
  if (::geteuid() != 0 && !ownGroup) GTEST_SKIP() << "the user's group has other members";
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  for (const QString& folder : {home + "/.config", home + "/.config/korrin", registry}) {
    SCOPED_TRACE(folder.toStdString());
    EXPECT_EQ(modeOf(folder), 0700u);
  }
  EXPECT_EQ(modeOf(hivePath(Root::CurrentUser)), 0600u);
  EXPECT_EQ(readValue(Root::CurrentUser, kKey, "A")->text(), "1");
}

// Nothing is made before the folders are judged: a registry folder reached through another
// user's link, or one others may write with a lock file planted as a link, is refused and
// nothing appears where the links lead.
TEST_F(RegistryTest, AWriteMakesNothingWhereALinkAnotherUserPlantedLeads) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
  const uid_t third = 65533;
  const QString shared = folder_ + "/shared";
  const QString elsewhere = folder_ + "/elsewhere";
  ASSERT_TRUE(QDir().mkpath(shared));
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
  const QString link = shared + "/config";
  ASSERT_TRUE(QFile::link(elsewhere, link));
  ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), third, third), 0);
  const QString open = folder_ + "/open-registry";
  ASSERT_TRUE(QDir().mkpath(open));
  ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
  ASSERT_TRUE(QFile::link(elsewhere + "/lock", open + "/HKCU.reg.lock"));
  const struct {
    const char* name;
    QString registry;
    const char* why;
  } cases[] = {
      {"through another user's link", link + "/korrin/registry",
       "is a symbolic link of another user (uid 65533) in a shared folder"},
      {"a folder others may write, with a planted lock", open, "can be written by other users (mode 0777)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qputenv("KORRIN_REGISTRY_DIR", QFile::encodeName(c.registry));
    QString error;
    try {
      writeValue(Root::CurrentUser, kKey, "A", Value::string("1"));
    } catch (const AppError& e) {
      error = e.description();
    }
    EXPECT_TRUE(error.contains(QLatin1String(c.why))) << error.toStdString();
    EXPECT_TRUE(QDir(elsewhere).isEmpty()) << QDir(elsewhere).entryList().join(u' ').toStdString();
  }
}

// A FIFO where a hive should be: every read and write gives an error naming it, at once. The
// guard releases a blocked open by coming by as a writer, so a regression fails, not hangs.
TEST_F(RegistryTest, AFifoInPlaceOfAHiveGivesAnErrorWithoutWaiting) {
  const QString path = hivePath(Root::LocalMachine);
  ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  const std::function<void()> calls[] = {
      [] { readValue(Root::LocalMachine, kKey, "Disabled"); },
      [] { writeValue(Root::LocalMachine, kKey, "Disabled", Value::string("1")); },
  };
  for (const auto& call : calls) {
    auto outcome = std::async(std::launch::async, [&] {
      try {
        call();
        return QStringLiteral("no error");
      } catch (const AppError& e) {
        return e.description();
      }
    });
    while (outcome.wait_for(std::chrono::seconds(20)) == std::future_status::timeout) {
      ADD_FAILURE() << "the hive's open waits for a writer";
      const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
    }
    const QString description = outcome.get();
    EXPECT_TRUE(description.contains(path) && description.contains("not a regular file"))
        << description.toStdString();
  }
}

TEST_F(RegistryTest, AHandEditedExportWithBrokenLinesStillServesTheRest) {
  const QString path = folder_ + "/HKLM.reg";
  QByteArray text;
  text.append("\xFF\xFE", 2);
  const QString body = QStringLiteral(
      "Windows Registry Editor Version 5.00\r\n\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Veltrasyn\\Korrin ENT 1.1]\r\n"
      "\"Language\"=\"NL\r\n"
      "\"Country\"=\"BE\"\r\n");
  for (QChar c : body) {
    text.append(static_cast<char>(c.unicode() & 0xFF));
    text.append(static_cast<char>(c.unicode() >> 8));
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(text);
  file.close();

  EXPECT_FALSE(readValue(Root::LocalMachine, kKey, "Language").has_value());
  EXPECT_EQ(readValue(Root::LocalMachine, kKey, "Country")->text(), "BE");
  writeValue(Root::LocalMachine, kKey, "Debug", Value::string("1"));
  EXPECT_EQ(readValue(Root::LocalMachine, kKey, "Country")->text(), "BE");
}

}  // namespace
}  // namespace korrin::reg
