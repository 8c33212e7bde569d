// The registry module: only REG_SZ values are strings, text is cut at its first NUL, writes
// create the key path, no call raises whatever the hive's state, and a hive that exists but
// cannot be read is reported once per run, naming it, by the route of the moment.
#include <gtest/gtest.h>

#include "common/DebugLog.h"
#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/Settings.h"
#include "common/VTLICmodRegistry.h"
#include "platform/registry/Registry.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScriptedUi.h"
#include "support/FakeSplash.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <memory>

#include <sys/stat.h>

namespace korrin::VTLICmodRegistry {
namespace {

// Runs the registry functions against hive files in a folder named by KORRIN_REGISTRY_DIR, so no
// case depends on what another left on disk. Stored values are set up and checked through the
// lower reg layer where the module itself is under test, which keeps an error in one from hiding
// the same error in the other. Reports about an unreadable hive are caught in three places: the
// scripted message box, the fake progress window and the error log. Which one receives them
// depends on globals, so these are reset around each case.
const QString kKey = QStringLiteral("Software\\Veltrasyn\\Korrin ENT 1.1");

// Holds the environment and globals steady around a case: the folder variable is saved, pointed at
// a new folder, and put back afterwards.
class RegistryModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGlobals();
    // Read before useFreshFolder() overwrites the variable, or TearDown would put back the test
    // folder.
    saved_ = qgetenv("KORRIN_REGISTRY_DIR");
    useFreshFolder();
  }
  void TearDown() override {
    qputenv("KORRIN_REGISTRY_DIR", saved_);
    ResetGlobals();
  }
  // Reports are made once per file and run: a case that needs its own report needs its own files.
  void useFreshFolder() {
    folder_ = test::freshDir("registry-module");
    qputenv("KORRIN_REGISTRY_DIR", QFile::encodeName(folder_));
  }
  // Dereferences current() unchecked, so a scripted UI has to be installed before a case calls
  // this.
  static ui::ScriptedUi& script() { return *ui::ScriptedUi::current(); }

  QByteArray saved_;
  QString folder_;
};

TEST_F(RegistryModuleTest, ReadsOnlyStringValuesUpToTheirFirstNul) {
  // Built from a QChar because a plain literal such as "1\0" converted to QString would already
  // end at its NUL, and the cut would never be tested.
  const QString nul(1, QChar(0));
  // The row without a terminator stores the two bytes 31 00, which are one UTF-16 character and no
  // closing NUL; the reader still has to give "1". An empty string is a value and comes back as
  // "", which differs from nullopt for a value of another type.
  struct Case {
    const char* what;
    reg::Value stored;
    std::optional<QString> expected;
  } cases[] = {
      {"string", reg::Value::string("abc"), QString("abc")},
      {"empty string", reg::Value::string(""), QString("")},
      {"NUL inside", reg::Value::string("1" + nul + "2"), QString("1")},
      {"NUL only", reg::Value::string(nul), QString("")},
      {"stored without its terminator", reg::Value(reg::REG_SZ, QByteArray("1\0", 2)), QString("1")},
      {"dword", reg::Value::dword(1), std::nullopt},
      {"expand string", reg::Value::expandString("%HOME%"), std::nullopt},
      {"binary", reg::Value::binary("1"), std::nullopt},
  };
  for (const auto& c : cases) {
    // Each row replaces the same value "v", so a row also shows that the type stored before it has
    // no influence.
    reg::writeValue(reg::Root::LocalMachine, kKey, "v", c.stored);
    EXPECT_EQ(GetRegistryString(HKEY_LOCAL_MACHINE, kKey, "v"), c.expected) << c.what;
  }
  EXPECT_EQ(GetRegistryString(HKEY_LOCAL_MACHINE, kKey, "missing"), std::nullopt);
  EXPECT_EQ(GetRegistryString(HKEY_LOCAL_MACHINE, "Software\\Missing", "v"), std::nullopt);
  // The loop left "v" in the local machine hive; the same key and name under the other root must
  // not find it.
  EXPECT_EQ(GetRegistryString(HKEY_CURRENT_USER, kKey, "v"), std::nullopt);
  // A root cast from a bare number, not one of the named constants, gives nothing instead of an
  // error.
  EXPECT_EQ(GetRegistryString(static_cast<RootKey>(0x80000003u), kKey, "v"), std::nullopt);
}

TEST_F(RegistryModuleTest, WritingCreatesEveryMissingKeyOfThePath) {
  SetRegistryString(HKEY_CURRENT_USER, "Software\\A\\B\\C", "Name", "Value");
  // Asking for the parents separately shows that they are keys of their own, not just part of the
  // longest path.
  EXPECT_TRUE(reg::keyExists(reg::Root::CurrentUser, "Software\\A"));
  EXPECT_TRUE(reg::keyExists(reg::Root::CurrentUser, "Software\\A\\B"));
  const auto stored = reg::readValue(reg::Root::CurrentUser, "Software\\A\\B\\C", "Name");
  // Stops the test here when nothing was stored, because the next line dereferences the optional.
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->type(), reg::REG_SZ);
  // Key path and value name are given in lower case: look-ups ignore case in both.
  EXPECT_EQ(GetRegistryString(HKEY_CURRENT_USER, "software\\a\\b\\c", "name"), "Value");
  EXPECT_FALSE(reg::keyExists(reg::Root::LocalMachine, "Software\\A"));

  SetRegistryString(HKEY_CURRENT_USER, "Software\\A\\B\\C", "Name", "Other");  // replaces
  EXPECT_EQ(GetRegistryString(HKEY_CURRENT_USER, "Software\\A\\B\\C", "Name"), "Other");
}

TEST_F(RegistryModuleTest, DeletingAMissingValueChangesNothingAndReportsNothing) {
  DeleteRegistryValue(HKEY_LOCAL_MACHINE, kKey, "Disabled");
  // A delete that finds no hive must not create one; the file would otherwise appear as a side
  // effect of clearing a setting.
  EXPECT_FALSE(QFile::exists(reg::hivePath(reg::Root::LocalMachine)));

  // Two values are stored so that a delete that takes too much shows up as the loss of "Language".
  SetRegistryString(HKEY_LOCAL_MACHINE, kKey, "Disabled", "1");
  SetRegistryString(HKEY_LOCAL_MACHINE, kKey, "Language", "DE");
  // Two near misses, a wrong name in the right key and the right name in a wrong key, must both
  // leave "Disabled" alone.
  DeleteRegistryValue(HKEY_LOCAL_MACHINE, kKey, "Other");
  DeleteRegistryValue(HKEY_LOCAL_MACHINE, "Software\\Missing", "Disabled");
  EXPECT_EQ(GetRegistryString(HKEY_LOCAL_MACHINE, kKey, "Disabled"), "1");

  DeleteRegistryValue(HKEY_LOCAL_MACHINE, kKey, "Disabled");
  EXPECT_EQ(GetRegistryString(HKEY_LOCAL_MACHINE, kKey, "Disabled"), std::nullopt);
  EXPECT_EQ(GetRegistryString(HKEY_LOCAL_MACHINE, kKey, "Language"), "DE");
}

TEST_F(RegistryModuleTest, NoCallRaisesWhenTheHiveIsUnusable) {
  // The hive's name is taken by a folder: nothing can be read or written.
  ASSERT_TRUE(QDir().mkpath(reg::hivePath(reg::Root::LocalMachine)));
  EXPECT_NO_THROW(SetRegistryString(HKEY_LOCAL_MACHINE, kKey, "Disabled", "1"));
  EXPECT_NO_THROW(DeleteRegistryValue(HKEY_LOCAL_MACHINE, kKey, "Disabled"));
  // Queued just before the read, the call expected to report. The write and the delete above have
  // no message scripted for them.
  script().expectMessage(ui::vbOK, reg::hivePath(reg::Root::LocalMachine));
  EXPECT_EQ(GetRegistryString(HKEY_LOCAL_MACHINE, kKey, "Disabled"), std::nullopt);

  // A name the hive cannot hold is refused quietly, and the hive stays as it was.
  EXPECT_NO_THROW(SetRegistryString(HKEY_CURRENT_USER, kKey, "a\nb", "1"));
  // A line break in the name makes the write a no-op, so the read finds nothing, and it does so
  // without raising.
  EXPECT_EQ(GetRegistryString(HKEY_CURRENT_USER, kKey, "a\nb"), std::nullopt);
}

TEST_F(RegistryModuleTest, AHiveThatExistsButCannotBeReadIsReportedOncePerRunNamingIt) {
  // One level more than the limit: each repeat of "k\" adds one key to the path.
  const QString deepKey = QString("k\\").repeated(reg::kMaxKeyDepth + 1);
  // Each row builds one kind of damage at the hive's path, names a fragment the message must
  // contain and gives what a read still returns.
  const struct {
    const char* what;
    // A std::function, since the last row captures deepKey and a capturing lambda does not convert
    // to a plain function pointer.
    std::function<void(const QString&)> make;
    const char* says;
    std::optional<QString> disabled;  // what the hive still gives for "Disabled"
  } cases[] = {
      {"a folder in its place", [](const QString& path) { QDir().mkpath(path); },
       "not a regular file", std::nullopt},
      {"a FIFO in its place",
       [](const QString& path) { ::mkfifo(QFile::encodeName(path).constData(), 0600); },
       "not a regular file", std::nullopt},
      {"over the size limit",
       [](const QString& path) {
         QFile file(path);
         // resize() sets the length one byte past the limit without the test having to write that
         // much data.
         if (file.open(QIODevice::WriteOnly)) file.resize(reg::kMaxHiveBytes + 1);
       },
       "64 MiB", std::nullopt},
      {"a key beyond the limits",
       [&](const QString& path) {
         QFile file(path);
         if (!file.open(QIODevice::WriteOnly)) return;
         file.write("Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\" + kKey.toUtf8() +
                    "]\n\"Disabled\"=\"1\"\n\n[HKEY_LOCAL_MACHINE\\" + deepKey.toUtf8() + "]\n");
       },
       "line 6", QString("1")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    useFreshFolder();
    const QString path = reg::hivePath(reg::Root::LocalMachine);
    c.make(path);
    // One message is scripted for all the reads below, and it must name the path of the hive.
    script().expectMessage(ui::vbOK, path, 48);
    EXPECT_EQ(GetRegistryString(HKEY_LOCAL_MACHINE, kKey, "Disabled"), c.disabled);
    // Further reads, the settings readers and the other (missing) hive add no second word.
    EXPECT_EQ(GetRegistryString(HKEY_LOCAL_MACHINE, kKey, "Disabled"), c.disabled);
    // "Language" is in none of these hives, so the settings reader falls back to its default even
    // where "Disabled" survived.
    EXPECT_EQ(modGlobalFunctions::GetSettingValue("Language", "EN"), "EN");
    // The current user hive does not exist in the new folder; a missing file is a normal state and
    // not a failure to report.
    EXPECT_EQ(GetRegistryString(HKEY_CURRENT_USER, kKey, "Disabled"), std::nullopt);
    // An ASSERT, because the next line indexes the first message.
    ASSERT_EQ(script().messages().size(), 1u);
    EXPECT_TRUE(script().messages()[0].prompt.contains(c.says)) << script().messages()[0].prompt.toStdString();
    // Empties the script, so the count of one starts afresh for the next row.
    script().verifyAndClear();
  }
}

TEST_F(RegistryModuleTest, TheReportTakesTheRouteOfTheMoment) {
  // Exactly one of toWindow and toLog is true in each row: a report goes to one place and is not
  // repeated in the other.
  const struct {
    const char* what;
    std::function<void()> set;
    bool toWindow;
    bool toLog;
  } cases[] = {
      {"the open progress window collects it", [] { gSplash = std::make_shared<test::FakeSplash>(); },
       true, false},
      {"a slide show logs it, even with the window open",
       [] {
         // The window is open as well, so the row proves that the running show takes precedence
         // over it.
         gSplash = std::make_shared<test::FakeSplash>();
         gSlideShowRunning = true;
       },
       false, true},
      {"an automation run never waits for a user", [] { gAutomationRunning = true; }, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Globals, log flags and the log file are all cleared first; a window or log text left by the
    // row before would be counted as this row's.
    ResetGlobals();
    modDebug::ResetLogClearedFlags();
    QFile::remove(modGlobalFunctions::ErrorLogPath());
    useFreshFolder();
    const QString path = reg::hivePath(reg::Root::CurrentUser);
    ASSERT_TRUE(QDir().mkpath(path));
    // Runs after ResetGlobals(), which would undo it, and before the first read, because the route
    // is chosen when the report is made.
    c.set();
    EXPECT_EQ(modGlobalFunctions::GetUserSettingValue("Language", "EN"), "EN");
    // A second read of the same unreadable hive; the counts below must still be one.
    EXPECT_EQ(modGlobalFunctions::GetUserSettingValue("Country", ""), "");
    // With no window open the pointer is null, the cast gives null and the list stays empty.
    const auto* window = dynamic_cast<test::FakeSplash*>(gSplash.get());
    const QStringList shown = window ? window->errors : QStringList();
    EXPECT_EQ(shown.size(), c.toWindow ? 1 : 0);
    EXPECT_EQ(shown.join(u'\n').count(path), c.toWindow ? 1 : 0);
    QFile log(modGlobalFunctions::ErrorLogPath());
    // A log that was never created reads as empty text, so "nothing logged" needs no separate
    // check.
    const QString logged = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    EXPECT_EQ(logged.count(path), c.toLog ? 1 : 0) << logged.toStdString();
    // A flag and not a count: -1 says that something was logged, 0 that nothing was.
    EXPECT_EQ(gErrorsLogged, c.toLog ? -1 : 0);
  }
  ResetGlobals();
}

}  // namespace
}  // namespace korrin::VTLICmodRegistry
