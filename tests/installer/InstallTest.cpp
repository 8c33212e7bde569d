// Install, run as the user runs it, into a temporary registry folder: what it writes, how it
// reports what fails, and that the host's loader and `korrin refresh` then find the add-in.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/addins/ClassRecords.h"
#include "platform/registry/Registry.h"
#include "support/TestEnvironment.h"

namespace korrin::installer {
namespace {

const QString kAddInKey = QStringLiteral("Software\\Microsoft\\Office\\PowerPoint\\Addins\\KR11ENT.Connect");
// A child that cannot give up the rights to override file modes reports this status.
constexpr int kCannotDropRights = 77;

struct ProgramRun {
  int exitCode = -1;
  QString out;
  QString err;
};

// Runs a program with the registry folder of the test. Running as root, the child gives up
// overriding file modes, so that a read-only hive refuses it as it refuses a user.
ProgramRun RunProgram(const QString& program, const QStringList& args = {}) {
  QProcess process;
  process.setProgram(program);
  process.setArguments(args);
  if (::geteuid() == 0) {
    process.setChildProcessModifier([] {
      if (::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0 ||
          ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) != 0) {
        ::_exit(kCannotDropRights);
      }
    });
  }
  process.start();
  ProgramRun run;
  if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit) {
    run.err = program + QStringLiteral(" did not finish normally: ") + process.errorString();
    return run;
  }
  run.exitCode = process.exitCode();
  run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
  run.err = QString::fromLocal8Bit(process.readAllStandardError());
  return run;
}

QByteArray Utf16(const QString& text) {
  return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A hive no one but its owner's superuser rights could replace: the hive and its lock read-only.
void MakeUnwritable(reg::Root root) {
  const QString hive = reg::hivePath(root);
  for (const QString& path : {hive, hive + QStringLiteral(".lock")}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
  }
}

class InstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = test::freshDir(QStringLiteral("install"));
    registry_ = folder_ + QStringLiteral("/registry");
    ASSERT_TRUE(QDir().mkpath(registry_));
    qputenv("KORRIN_REGISTRY_DIR", QFile::encodeName(registry_));
  }

  ProgramRun Install(const QString& program = QStringLiteral(KORRIN_INSTALL)) {
    ProgramRun run = RunProgram(program);
    if (run.exitCode == kCannotDropRights) {
      ADD_FAILURE() << "the test cannot give up the superuser's rights over file modes";
    }
    return run;
  }

  // Install and the platform library copied into a folder of their own, without the add-in.
  QString InstallWithoutLibrary() {
    const QString alone = folder_ + QStringLiteral("/alone");
    QDir().mkpath(alone);
    const QString program = alone + QStringLiteral("/Install");
    EXPECT_TRUE(QFile::copy(QStringLiteral(KORRIN_INSTALL), program));
    EXPECT_TRUE(QFile::copy(QStringLiteral(KORRIN_PLATFORM_LIBRARY),
                            alone + QLatin1Char('/') + QFileInfo(QStringLiteral(KORRIN_PLATFORM_LIBRARY)).fileName()));
    return program;
  }

  // The programs and every library they load copied into a folder of their own, as an
  // installation elsewhere would hold them; answers the folder.
  QString CopyOfThePrograms(const QString& name) {
    const QString copy = folder_ + QLatin1Char('/') + name;
    EXPECT_TRUE(QDir().mkpath(copy));
    for (const char* file : {KORRIN_INSTALL, KORRIN_BINARY, KORRIN_ADDIN_LIBRARY, KORRIN_ADDIN_HEADLESS_LIBRARY,
                             KORRIN_PLATFORM_LIBRARY, KORRIN_PLATFORM_GUI_LIBRARY, KORRIN_WINDOW_LIBRARY}) {
      const QString from = QLatin1String(file);
      EXPECT_TRUE(QFile::copy(from, copy + QLatin1Char('/') + QFileInfo(from).fileName())) << file;
    }
    return copy;
  }

  static void ExpectAddInKey(reg::Root root) {
    SCOPED_TRACE(reg::rootName(root).toStdString());
    const auto description = reg::readValue(root, kAddInKey, QStringLiteral("Description"));
    ASSERT_TRUE(description);
    EXPECT_EQ(description->type(), static_cast<std::uint32_t>(reg::REG_SZ));
    // Counted as its characters: no terminating NUL.
    EXPECT_EQ(description->data(), Utf16(QStringLiteral("Korrin")));
    EXPECT_EQ(reg::readValue(root, kAddInKey, QStringLiteral("FriendlyName")), description);
    EXPECT_EQ(reg::readValue(root, kAddInKey, QStringLiteral("LoadBehavior")), reg::Value::dword(3));
    EXPECT_EQ(reg::readValue(root, kAddInKey, QStringLiteral("CommandLineSafe")), reg::Value::dword(0));
  }

  QString folder_;
  QString registry_;
};

TEST_F(InstallTest, RegistersTheLibraryAndWritesTheAddInKeyForUserAndMachine) {
  const ProgramRun run = Install();

  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
  // It says what it did.
  EXPECT_TRUE(run.out.contains(QStringLiteral("for the user in ") + reg::hivePath(reg::Root::CurrentUser)))
      << run.out.toStdString();
  EXPECT_TRUE(run.out.contains(QStringLiteral("for the machine in ") + reg::hivePath(reg::Root::LocalMachine)))
      << run.out.toStdString();
  ExpectAddInKey(reg::Root::CurrentUser);
  ExpectAddInKey(reg::Root::LocalMachine);
  // In the order Install writes them.
  const QByteArray hive = FileBytes(reg::hivePath(reg::Root::CurrentUser));
  const qsizetype description = hive.indexOf("\"Description\"");
  const qsizetype friendly = hive.indexOf("\"FriendlyName\"");
  const qsizetype behavior = hive.indexOf("\"LoadBehavior\"");
  const qsizetype safe = hive.indexOf("\"CommandLineSafe\"");
  EXPECT_TRUE(description >= 0 && description < friendly && friendly < behavior && behavior < safe) << hive.constData();

  const QString library = QFileInfo(QStringLiteral(KORRIN_ADDIN_LIBRARY)).canonicalFilePath();
  for (const char* progId : {"KR11ENT.Connect", "KR11ENT.Application"}) {
    SCOPED_TRACE(progId);
    const auto record = addins::FindClassRecord(QLatin1String(progId));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->libraryPath, library);
    EXPECT_FALSE(record->machineWide);
  }
  EXPECT_NE(addins::FindClassRecord(QStringLiteral("KR11ENT.Connect"))->classId,
            addins::FindClassRecord(QStringLiteral("KR11ENT.Application"))->classId);
}

// --help answers and installs nothing; an argument it does not know is refused the same way.
TEST_F(InstallTest, HelpAnswersWithoutInstalling) {
  const struct {
    const char* argument;
    int exitCode;
  } cases[] = {{"--help", 0}, {"-h", 0}, {"--bogus", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    const ProgramRun run = RunProgram(QStringLiteral(KORRIN_INSTALL), {QLatin1String(c.argument)});
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE((c.exitCode == 0 ? run.out : run.err).startsWith(QStringLiteral("Usage: Install"))) << run.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(reg::hivePath(reg::Root::CurrentUser)));
  }
}

TEST_F(InstallTest, RunTwiceItLeavesTheHivesAsTheFirstRunWroteThem) {
  ASSERT_EQ(Install().exitCode, 0);
  const QByteArray user = FileBytes(reg::hivePath(reg::Root::CurrentUser));
  const QByteArray machine = FileBytes(reg::hivePath(reg::Root::LocalMachine));

  const ProgramRun again = Install();

  EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
  EXPECT_EQ(FileBytes(reg::hivePath(reg::Root::CurrentUser)), user);
  EXPECT_EQ(FileBytes(reg::hivePath(reg::Root::LocalMachine)), machine);
}

TEST_F(InstallTest, WithoutTheLibraryBesideItTheKeysAreWrittenAndTheFailureReported) {
  const QString program = InstallWithoutLibrary();

  const ProgramRun run = Install(program);

  EXPECT_EQ(run.exitCode, 1);
  const QString missing = QFileInfo(program).absolutePath() + QStringLiteral("/libKR11ENT.so");
  EXPECT_TRUE(run.err.startsWith(QStringLiteral("Install: cannot load the add-in library ") + missing))
      << run.err.toStdString();
  ExpectAddInKey(reg::Root::CurrentUser);
  ExpectAddInKey(reg::Root::LocalMachine);
  EXPECT_FALSE(addins::FindClassRecord(QStringLiteral("KR11ENT.Connect")));
}

// The machine's hive needs rights a user may lack: that stays silent. The user's own hive
// failing is the installation failing.
TEST_F(InstallTest, AnUnwritableHiveIsSilentForTheMachineAndAFailureForTheUser) {
  struct Case {
    const char* name;
    reg::Root unwritable;
    int exitCode;
    const char* message;  // "" for a silent run
  };
  const Case cases[] = {
      {"machine", reg::Root::LocalMachine, 0, ""},
      {"user", reg::Root::CurrentUser, 1, "cannot write the add-in registration for the user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const reg::Root writable =
        c.unwritable == reg::Root::LocalMachine ? reg::Root::CurrentUser : reg::Root::LocalMachine;
    MakeUnwritable(c.unwritable);

    const ProgramRun run = Install();

    EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
    if (*c.message) {
      EXPECT_TRUE(run.err.contains(QLatin1String(c.message))) << run.err.toStdString();
      EXPECT_TRUE(run.err.contains(reg::hivePath(c.unwritable))) << run.err.toStdString();
    } else {
      EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    }
    ExpectAddInKey(writable);
    EXPECT_FALSE(reg::keyExists(c.unwritable, kAddInKey));
  }
}

TEST_F(InstallTest, TheHostLoadsTheAddInOnlyOnceInstalled) {
  const QString probe = QStringLiteral(KORRIN_ADDIN_PROBE);
  const ProgramRun before = RunProgram(probe);
  EXPECT_EQ(before.exitCode, 0) << before.err.toStdString();
  EXPECT_EQ(before.out, QString()) << "nothing registered, nothing loaded, nothing to say";

  ASSERT_EQ(Install().exitCode, 0);
  const ProgramRun after = RunProgram(probe);

  EXPECT_EQ(after.exitCode, 0) << after.err.toStdString();
  const QString library = QFileInfo(QStringLiteral(KORRIN_ADDIN_LIBRARY)).canonicalFilePath();
  EXPECT_EQ(after.out, QStringLiteral("loaded KR11ENT.Connect %1\n").arg(library)) << after.err.toStdString();
}

// Creation answers only the connection class through the add-in interface; unregistration takes
// back the class records and leaves the add-in key to Install.
TEST_F(InstallTest, TheLibraryCreatesItsConnectionClassAndUnregistersItself) {
  ASSERT_EQ(Install().exitCode, 0);

  const ProgramRun run = RunProgram(QStringLiteral(KORRIN_ADDIN_PROBE), {QStringLiteral(KORRIN_ADDIN_LIBRARY)});

  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, QStringLiteral("KR11ENT.Connect ComAddIn 00000000 object\n"
                                    "KR11ENT.Connect Automation 80004002 null\n"
                                    "KR11ENT.Nothing ComAddIn 80040154 null\n"
                                    "unregister 00000000\n"));
  EXPECT_FALSE(addins::FindClassRecord(QStringLiteral("KR11ENT.Connect")));
  EXPECT_FALSE(addins::FindClassRecord(QStringLiteral("KR11ENT.Application")));
  ExpectAddInKey(reg::Root::CurrentUser);
}

TEST_F(InstallTest, AWrongLibraryPathInTheClassRecordIsNamedInTheMessage) {
  ASSERT_EQ(Install().exitCode, 0);
  const auto record = addins::FindClassRecord(QStringLiteral("KR11ENT.Connect"));
  ASSERT_TRUE(record);
  const QString wrong = folder_ + QStringLiteral("/moved/libKR11ENT.so");
  addins::WriteClassRecord(reg::Root::CurrentUser, {record->progId, record->classId, wrong, false});

  const ProgramRun probe = RunProgram(QStringLiteral(KORRIN_ADDIN_PROBE));
  EXPECT_TRUE(probe.out.startsWith(QStringLiteral("message: The add-in library %1 cannot be loaded: ").arg(wrong)))
      << probe.out.toStdString();
  EXPECT_FALSE(probe.out.contains(QLatin1String("loaded KR11ENT.Connect"))) << probe.out.toStdString();

  // The headless commands follow the same record.
  const QString out = folder_ + QStringLiteral("/out.pptx");
  const ProgramRun refresh = RunProgram(QStringLiteral(KORRIN_BINARY),
                                 {QStringLiteral("refresh"), QStringLiteral(KORRIN_EXAMPLES_DIR "/sales/sales.pptx"), out});
  EXPECT_EQ(refresh.exitCode, 1);
  EXPECT_TRUE(refresh.err.startsWith(QStringLiteral("korrin: cannot load the add-in library %1").arg(wrong)))
      << refresh.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(InstallTest, KorrinRefreshRunsInTheLibraryTheRecordNames) {
  // A copy of the programs elsewhere, installed from there: korrin in the build folder then runs
  // the commands in the copy's library.
  const QString copy = CopyOfThePrograms(QStringLiteral("copy"));
  ASSERT_EQ(Install(copy + QStringLiteral("/Install")).exitCode, 0);
  const QString library = QFileInfo(copy + QStringLiteral("/libKR11ENT.so")).canonicalFilePath();
  ASSERT_EQ(addins::FindClassRecord(QStringLiteral("KR11ENT.Connect"))->libraryPath, library);

  const QString out = folder_ + QStringLiteral("/out.pptx");
  const ProgramRun refresh = RunProgram(QStringLiteral(KORRIN_BINARY),
                                 {QStringLiteral("refresh"), QStringLiteral(KORRIN_EXAMPLES_DIR "/sales/sales.pptx"), out});

  EXPECT_EQ(refresh.exitCode, 0) << refresh.err.toStdString();
  EXPECT_TRUE(QFileInfo::exists(out));
  // The copy was the one loaded: with it gone the same command cannot run.
  ASSERT_TRUE(QFile::remove(copy + QStringLiteral("/libKR11ENT.so")));
  const ProgramRun gone = RunProgram(QStringLiteral(KORRIN_BINARY),
                              {QStringLiteral("refresh"), QStringLiteral(KORRIN_EXAMPLES_DIR "/sales/sales.pptx"), out});
  EXPECT_EQ(gone.exitCode, 1);
  EXPECT_TRUE(gone.err.contains(library)) << gone.err.toStdString();
}

// What another user could have replaced, or added beside it, is neither registered nor run:
// Install in a folder others may add files to (sticky or not: the programs look for the
// libraries they need in their own folder first) refuses its library, and a registered library
// whose folder became so is not loaded by the commands.
TEST_F(InstallTest, ALibraryInAFolderOthersMayWriteIsNeitherRegisteredNorRun) {
  for (const mode_t mode : {0777, 01777, 01775}) {
    SCOPED_TRACE(mode);
    SetUp();
    const QString open = CopyOfThePrograms(QStringLiteral("open"));
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), mode), 0);
    // A group other users are in: one no one but the owner is in would leave the folder the owner's.
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown(QFile::encodeName(open).constData(), static_cast<uid_t>(-1), 65534), 0);
    }
    const QString library = open + QStringLiteral("/libKR11ENT.so");
    const QString why = QStringLiteral("the folder %1 can be written by other users (mode %2)")
                            .arg(open)
                            .arg(mode, 4, 8, QLatin1Char('0'));

    const ProgramRun install = Install(open + QStringLiteral("/Install"));

    EXPECT_EQ(install.exitCode, 1);
    EXPECT_TRUE(install.err.startsWith(QStringLiteral("Install: cannot load the add-in library %1: %2").arg(library, why)))
        << install.err.toStdString();
    EXPECT_FALSE(addins::FindClassRecord(QStringLiteral("KR11ENT.Connect")));

    // Registered while the folder was the user's alone, then opened to everyone.
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0755), 0);
    ASSERT_EQ(Install(open + QStringLiteral("/Install")).exitCode, 0);
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), mode), 0);
    const QString out = folder_ + QStringLiteral("/out.pptx");
    const ProgramRun refresh = RunProgram(
        QStringLiteral(KORRIN_BINARY), {QStringLiteral("refresh"), QStringLiteral(KORRIN_EXAMPLES_DIR "/sales/sales.pptx"), out});
    EXPECT_EQ(refresh.exitCode, 1);
    EXPECT_EQ(refresh.err, QStringLiteral("korrin: cannot load the add-in library %1: %2\n").arg(library, why));
    EXPECT_FALSE(QFileInfo::exists(out));
    // Nor is the window library loaded from such a folder.
    const ProgramRun window = RunProgram(open + QStringLiteral("/korrin"));
    EXPECT_EQ(window.exitCode, 1);
    EXPECT_EQ(window.err, QStringLiteral("korrin: cannot load the window library %1/libkorrin_window.so: %2\n").arg(open, why));
  }
}

// Every library the programs load at run time is judged as the registered add-in is: the add-in,
// its headless half and the platform libraries the linker takes from beside them, the library
// the off-line copy is made by, and the window library beside korrin with its neighbours; so is
// the hive that names them. One that others may write, or another user owns, is not loaded, and
// the error names it and why. Modes refuse also for root, who runs CI.
TEST_F(InstallTest, EveryLibraryTheProgramLoadsIsRefusedWhenSomeoneElseCouldHaveWrittenIt) {
  enum class Road { Refresh, Offline, Window };
  struct Case {
    const char* name;
    const char* file;  // below the test's folder: the copy of the programs, the application
                       // class's library elsewhere, the registry
    mode_t mode;
    uid_t owner;  // 0: left as it is; another user needs root to give the file away
    Road road;
    const char* error;  // %1: the test's folder
  };
  const Case cases[] = {
      {"the registered add-in", "copy/libKR11ENT.so", 0775, 0, Road::Refresh,
       "korrin: cannot load the add-in library %1/copy/libKR11ENT.so: it can be written by other users (mode 0775)"},
      {"its headless half", "copy/libKR11ENT_headless.so", 0757, 0, Road::Refresh,
       "korrin: cannot load the add-in library %1/copy/libKR11ENT.so: the library %1/copy/libKR11ENT_headless.so "
       "beside it can be written by other users (mode 0757)"},
      {"another user's headless half", "copy/libKR11ENT_headless.so", 0755, 65533, Road::Refresh,
       "korrin: cannot load the add-in library %1/copy/libKR11ENT.so: the library %1/copy/libKR11ENT_headless.so "
       "beside it belongs to another user (uid 65533)"},
      {"the platform library beside the add-in", "copy/libkorrin_platform.so", 0775, 0, Road::Offline,
       "korrin: cannot load the add-in library %1/copy/libKR11ENT.so: the library %1/copy/libkorrin_platform.so "
       "beside it can be written by other users (mode 0775)"},
      {"the widget platform library beside the add-in", "copy/libkorrin_platform_gui.so", 0757, 0, Road::Offline,
       "korrin: cannot load the add-in library %1/copy/libKR11ENT.so: the library %1/copy/libkorrin_platform_gui.so "
       "beside it can be written by other users (mode 0757)"},
      {"the library registered for the off-line copy", "application/libKR11ENT.so", 0775, 0, Road::Offline,
       "korrin: offline: cannot load %1/application/libKR11ENT.so, registered for KR11ENT.Application: it can be "
       "written by other users (mode 0775)"},
      {"the widget platform library beside that one", "application/libkorrin_platform_gui.so", 0757, 0, Road::Offline,
       "korrin: offline: cannot load %1/application/libKR11ENT.so, registered for KR11ENT.Application: the library "
       "%1/application/libkorrin_platform_gui.so beside it can be written by other users (mode 0757)"},
      {"the window library", "copy/libkorrin_window.so", 0775, 0, Road::Window,
       "korrin: cannot load the window library %1/copy/libkorrin_window.so: it can be written by other users (mode 0775)"},
      {"another user's window library", "copy/libkorrin_window.so", 0755, 65533, Road::Window,
       "korrin: cannot load the window library %1/copy/libkorrin_window.so: it belongs to another user (uid 65533)"},
      {"the widget platform library beside it", "copy/libkorrin_platform_gui.so", 0757, 0, Road::Window,
       "korrin: cannot load the window library %1/copy/libkorrin_window.so: the library "
       "%1/copy/libkorrin_platform_gui.so beside it can be written by other users (mode 0757)"},
      {"the user's hive", "registry/HKCU.reg", 0620, 0, Road::Refresh,
       "korrin: the add-in registration cannot be read: The registry hive %1/registry/HKCU.reg is not read: it can "
       "be written by other users (mode 0620)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.owner != 0 && ::geteuid() != 0) continue;  // only root can give a file to another user
    SetUp();
    const QString copy = CopyOfThePrograms(QStringLiteral("copy"));
    ASSERT_EQ(Install(copy + QStringLiteral("/Install")).exitCode, 0);
    // The class the off-line copy is made by, registered from another copy.
    const QString application = CopyOfThePrograms(QStringLiteral("application"));
    const auto record = addins::FindClassRecord(QStringLiteral("KR11ENT.Application"));
    ASSERT_TRUE(record);
    addins::WriteClassRecord(reg::Root::CurrentUser,
                             {record->progId, record->classId, application + QStringLiteral("/libKR11ENT.so"), false});
    const QByteArray file = QFile::encodeName(folder_ + QLatin1Char('/') + QLatin1String(c.file));
    ASSERT_EQ(::chmod(file.constData(), c.mode), 0) << file.constData();
    // A group other users are in: one no one but the owner is in would leave the file the owner's.
    if (::geteuid() == 0 && (c.mode & S_IWGRP)) {
      ASSERT_EQ(::chown(file.constData(), static_cast<uid_t>(-1), 65534), 0) << file.constData();
    }
    if (c.owner != 0) {
      ASSERT_EQ(::chown(file.constData(), c.owner, c.owner), 0) << file.constData();
    }
    const QString deck = QStringLiteral(KORRIN_EXAMPLES_DIR "/sales/sales.pptx");
    const QString out = folder_ + QStringLiteral("/out");
    ASSERT_TRUE(QDir().mkpath(out));
    QStringList args;
    if (c.road == Road::Refresh) args = {QStringLiteral("refresh"), deck, out + QStringLiteral("/sales.pptx")};
    if (c.road == Road::Offline) args = {QStringLiteral("offline"), deck, out};

    const ProgramRun run = RunProgram(copy + QStringLiteral("/korrin"), args);

    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_EQ(run.err.toStdString(), (QString::fromLatin1(c.error).arg(folder_) + QLatin1Char('\n')).toStdString());
    EXPECT_TRUE(QDir(out).isEmpty());
  }
}

// Without the user's registration the commands cannot know which library is registered: they
// say why instead of running the one beside the program.
TEST_F(InstallTest, AUserHiveThatCannotBeReadStopsTheCommands) {
  enum class Kind { Folder, Fifo, TooLarge };
  struct Case {
    const char* name;
    Kind kind;
    const char* why;
  };
  const Case cases[] = {
      {"a folder", Kind::Folder, "is not a regular file"},
      {"a FIFO", Kind::Fifo, "is not a regular file"},
      {"over the size limit", Kind::TooLarge, "is larger than 64 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    ASSERT_EQ(Install().exitCode, 0);
    const QString hive = reg::hivePath(reg::Root::CurrentUser);
    ASSERT_TRUE(QFile::remove(hive));
    const QByteArray name = QFile::encodeName(hive);
    if (c.kind == Kind::Folder) {
      ASSERT_TRUE(QDir().mkpath(hive));
    }
    if (c.kind == Kind::Fifo) {
      ASSERT_EQ(::mkfifo(name.constData(), 0600), 0);
    }
    if (c.kind == Kind::TooLarge) {
      QFile file(hive);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      ASSERT_TRUE(file.resize(reg::kMaxHiveBytes + 1));
      file.close();
      ASSERT_EQ(::chmod(name.constData(), 0600), 0);
    }
    const QString out = folder_ + QStringLiteral("/out.pptx");

    const ProgramRun refresh = RunProgram(
        QStringLiteral(KORRIN_BINARY), {QStringLiteral("refresh"), QStringLiteral(KORRIN_EXAMPLES_DIR "/sales/sales.pptx"), out});

    EXPECT_EQ(refresh.exitCode, 1);
    EXPECT_TRUE(refresh.err.startsWith(QStringLiteral("korrin: the add-in registration cannot be read: The registry hive %1 ")
                                           .arg(hive)))
        << refresh.err.toStdString();
    EXPECT_TRUE(refresh.err.contains(QLatin1String(c.why))) << refresh.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out));
  }
}

// A deck whose name is not UTF-8 (Latin-1 "ventes-été.pptx") is opened by its bytes: refreshed,
// and copied off-line under the same bytes. The arguments go through the shell, as a user's do.
TEST_F(InstallTest, ADeckWhoseNameIsNotUtf8IsOpenedByItsBytes) {
  ASSERT_EQ(Install().exitCode, 0);
  const QString decks = folder_ + QStringLiteral("/decks");
  ASSERT_TRUE(QDir().mkpath(decks + QStringLiteral("/copies")));
  for (const char* file : {"sales.pptx", "sales.sqlite", "regions.csv", "targets.xlsx"})
    ASSERT_TRUE(QFile::copy(QStringLiteral(KORRIN_EXAMPLES_DIR "/sales/") + QLatin1String(file),
                            decks + QLatin1Char('/') + QLatin1String(file)));
  const QByteArray name("ventes-\xe9t\xe9.pptx");
  const QByteArray folder = QFile::encodeName(decks);
  ASSERT_EQ(::rename((folder + "/sales.pptx").constData(), (folder + '/' + name).constData()), 0);
  const auto korrin = [&](const char* command, const char* last) {
    return RunProgram(QStringLiteral("/bin/sh"),
                      {QStringLiteral("-c"),
                       QStringLiteral("cd \"$1\" && exec \"$0\" %1 \"$(printf 'ventes-\\351t\\351.pptx')\" %2")
                           .arg(QLatin1String(command), QLatin1String(last)),
                       QStringLiteral(KORRIN_BINARY), decks});
  };

  const ProgramRun refresh = korrin("refresh", "out.pptx");
  const ProgramRun offline = korrin("offline", "copies");

  EXPECT_EQ(refresh.exitCode, 0) << refresh.err.toStdString();
  EXPECT_TRUE(QFileInfo::exists(decks + QStringLiteral("/out.pptx")));
  EXPECT_EQ(offline.exitCode, 0) << offline.err.toStdString();
  struct stat copy {};
  EXPECT_EQ(::stat((folder + "/copies/" + name).constData(), &copy), 0) << offline.out.toStdString();
}

}  // namespace
}  // namespace korrin::installer
