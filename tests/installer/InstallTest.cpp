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
  const QString copy = folder_ + QStringLiteral("/copy");
  ASSERT_TRUE(QDir().mkpath(copy));
  for (const char* file : {KORRIN_INSTALL, KORRIN_ADDIN_LIBRARY, KORRIN_ADDIN_HEADLESS_LIBRARY, KORRIN_PLATFORM_LIBRARY,
                           KORRIN_PLATFORM_GUI_LIBRARY}) {
    const QString from = QLatin1String(file);
    ASSERT_TRUE(QFile::copy(from, copy + QLatin1Char('/') + QFileInfo(from).fileName()));
  }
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

}  // namespace
}  // namespace korrin::installer
