// Setting readers: defaults for missing, empty and mistyped values, exact use of stored text,
// the special readings, and changes seen at the next read.
#include <gtest/gtest.h>

#include "common/Settings.h"
#include "platform/registry/Registry.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestEnvironment.h"

#include <QFile>

#include <optional>

namespace korrin::modGlobalFunctions {
namespace {

using reg::Root;
using reg::Value;

// Writes values straight into the hive files and checks what the setting readers make of them. A
// reader looks up text under its own root and key, treats a value of another type, an empty one or
// a missing one as not set, and then gives the caller's default or its own. The yes/no readers
// build on the same look-up but differ in which texts count as on, which is what the largest table
// pins down. Each test works in a folder of its own through KORRIN_REGISTRY_DIR, restored
// afterwards.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Taken before the next line replaces it, so that TearDown can restore the caller's folder.
    saved_ = qgetenv("KORRIN_REGISTRY_DIR");
    qputenv("KORRIN_REGISTRY_DIR", QFile::encodeName(test::freshDir("settings")));
  }
  void TearDown() override { qputenv("KORRIN_REGISTRY_DIR", saved_); }

  // Goes through the reg layer, not through a setter of the module, so to the readers each store
  // looks like a change made by someone else. The root defaults to the local machine, where
  // GetSettingValue looks.
  static void store(const QString& name, const Value& value, Root root = Root::LocalMachine) {
    reg::writeValue(root, SettingsKeyPath(), name, value);
  }

  QByteArray saved_;
};

TEST_F(SettingsTest, TheSettingsKeyIsBuiltFromMakerAndProduct) {
  // Spelled out in full because the other tests build their paths with SettingsKeyPath() and would
  // follow a changed path without noticing.
  EXPECT_EQ(SettingsKeyPath(), "Software\\Veltrasyn\\Korrin ENT 1.1");
}

TEST_F(SettingsTest, WithoutAnyKeyEveryReaderGivesItsDefault) {
  EXPECT_EQ(GetSettingValue("AutoSave", "30"), "30");
  EXPECT_EQ(GetSettingValue("BLOBExtension", "jpg"), "jpg");
  EXPECT_EQ(GetSettingValue("TextFileDelimiter", "\t"), "\t");
  EXPECT_EQ(GetSettingValue("Language", "EN"), "EN");
  EXPECT_EQ(GetUserSettingValue("Language", "EN"), "EN");
  EXPECT_EQ(GetOemSettingValue("Veltrasyn\\Korrin ENT 1.1\\OEM", "ProductName", "Korrin"), "Korrin");
  EXPECT_FALSE(IsSettingOn("Disabled"));
  EXPECT_FALSE(GetManualAdvanceOnly());
  // The one yes/no reader here whose default is on; the others give false when nothing is stored.
  EXPECT_TRUE(GetAutoCloseConnections());
  EXPECT_FALSE(GetBringToRunning());
  EXPECT_FALSE(GetDebugSetting());
}

// "Set" means a string with at least one character before its first NUL. Thus NUL followed by "1"
// is cut to nothing and gives the default, while "1", NUL, "tail" gives "1". Spaces are kept,
// which matters because "1 " is then not equal to "1".
TEST_F(SettingsTest, OnlyANonEmptyStringValueCountsAsSet) {
  const QString nul(1, QChar(0));
  struct Case {
    const char* what;
    Value stored;
    std::optional<QString> expected;  // nothing: the default
  } cases[] = {
      {"dword", Value::dword(1), std::nullopt},
      {"expand string", Value::expandString("1"), std::nullopt},
      {"binary", Value::binary("1"), std::nullopt},
      {"empty string", Value::string(""), std::nullopt},
      {"NUL only", Value::string(nul), std::nullopt},
      {"NUL first", Value::string(nul + "1"), std::nullopt},
      {"cut at the NUL", Value::string("1" + nul + "tail"), QString("1")},
      {"not trimmed", Value::string("1 "), QString("1 ")},
      {"kept as stored", Value::string(" On"), QString(" On")},
  };
  for (const auto& c : cases) {
    store("Disabled", c.stored);
    EXPECT_EQ(GetSettingValue("Disabled", "default"), c.expected.value_or("default")) << c.what;
    // An empty optional never equals a string, so rows without an expected text also demand "off".
    // On is the exact text "1".
    EXPECT_EQ(IsSettingOn("Disabled"), c.expected == QString("1")) << c.what;
  }
}

// How each reader decides: ManualAdvanceOnly is on for non-empty text other than exactly "0", so
// "0 " is on. AutoCloseConnections is off for exactly "0". BringToRunning is on for non-empty
// text, even "0". Debug is on for "true" in either case and for text that is a number other than
// zero: "0.5" and "&H10" (16) are on, "&H0" and "1x" are off. HideUserInterface needs exactly "1".
TEST_F(SettingsTest, SpecialReadingsOfTheirOwn) {
  using Reader = bool (*)();
  struct Case {
    const char* setting;
    // A plain function pointer suffices: the lambdas that wrap IsSettingOn capture nothing and
    // convert to it.
    Reader reader;
    std::optional<QString> stored;  // nothing: no value at all
    bool on;
  } cases[] = {
      {"ManualAdvanceOnly", GetManualAdvanceOnly, std::nullopt, false},
      {"ManualAdvanceOnly", GetManualAdvanceOnly, QString(""), false},
      {"ManualAdvanceOnly", GetManualAdvanceOnly, QString("0"), false},
      {"ManualAdvanceOnly", GetManualAdvanceOnly, QString("1"), true},
      {"ManualAdvanceOnly", GetManualAdvanceOnly, QString("yes"), true},
      {"ManualAdvanceOnly", GetManualAdvanceOnly, QString("0 "), true},
      {"AutoCloseConnections", GetAutoCloseConnections, std::nullopt, true},
      {"AutoCloseConnections", GetAutoCloseConnections, QString("no"), true},
      {"AutoCloseConnections", GetAutoCloseConnections, QString("False"), true},
      {"AutoCloseConnections", GetAutoCloseConnections, QString("1"), true},
      {"AutoCloseConnections", GetAutoCloseConnections, QString("0"), false},
      {"BringToRunning", GetBringToRunning, std::nullopt, false},
      {"BringToRunning", GetBringToRunning, QString(""), false},
      {"BringToRunning", GetBringToRunning, QString("0"), true},
      {"BringToRunning", GetBringToRunning, QString("x"), true},
      {"Debug", GetDebugSetting, std::nullopt, false},
      {"Debug", GetDebugSetting, QString("yes"), false},
      {"Debug", GetDebugSetting, QString("0"), false},
      {"Debug", GetDebugSetting, QString("False"), false},
      {"Debug", GetDebugSetting, QString("1x"), false},
      {"Debug", GetDebugSetting, QString("-1"), true},
      {"Debug", GetDebugSetting, QString("2"), true},
      {"Debug", GetDebugSetting, QString("true"), true},
      {"Debug", GetDebugSetting, QString("TRUE"), true},
      {"Debug", GetDebugSetting, QString("0.5"), true},
      {"Debug", GetDebugSetting, QString("&H10"), true},
      {"Debug", GetDebugSetting, QString("&H0"), false},
      {"HideUserInterface", [] { return IsSettingOn("HideUserInterface"); }, QString("1 "), false},
      {"HideUserInterface", [] { return IsSettingOn("HideUserInterface"); }, QString("on"), false},
      {"HideUserInterface", [] { return IsSettingOn("HideUserInterface"); }, QString("1"), true},
  };
  for (const auto& c : cases) {
    if (c.stored) {
      store(c.setting, Value::string(*c.stored));
    } else {
      // Deletes instead of just skipping the store, so a row for a missing value does not depend
      // on what an earlier row left under that name.
      reg::deleteValue(Root::LocalMachine, SettingsKeyPath(), c.setting);
    }
    EXPECT_EQ(c.reader(), c.on) << c.setting << " = " << c.stored.value_or("<none>").toStdString();
  }
  // A REG_DWORD is no text at all: "Debug" stays off, "AutoCloseConnections" stays on.
  store("Debug", Value::dword(1));
  // Both numbers are chosen to flip the default if they were read as text: "1" would turn Debug on
  // and "0" would turn AutoCloseConnections off.
  store("AutoCloseConnections", Value::dword(0));
  EXPECT_FALSE(GetDebugSetting());
  EXPECT_TRUE(GetAutoCloseConnections());
}

TEST_F(SettingsTest, EachReaderReadsItsOwnRootAndKey) {
  // "Language" exists just for the user and "Country" just for the machine, so a reader that
  // looked in the wrong root would give itself away either way.
  store("Language", Value::string("DE"), Root::CurrentUser);
  store("Country", Value::string("NL"));
  // The OEM reader is later given "Other\OEM": it adds "Software\" in front itself.
  reg::writeValue(Root::LocalMachine, "Software\\Other\\OEM", "ProductName", Value::string("Acme"));

  EXPECT_EQ(GetSettingValue("Language", "EN"), "EN");
  EXPECT_EQ(GetUserSettingValue("Language", "EN"), "DE");
  EXPECT_EQ(GetUserSettingValue("Country", ""), "");
  EXPECT_EQ(GetSettingValue("country", ""), "NL");  // value names compare without case
  EXPECT_EQ(GetOemSettingValue("Other\\OEM", "ProductName", "Korrin"), "Acme");
  EXPECT_EQ(GetOemSettingValue("other\\oem", "productname", "Korrin"), "Acme");
  // The key "Software\Other" exists as the parent of "OEM" but holds no such value; the reader
  // does not look into subkeys.
  EXPECT_EQ(GetOemSettingValue("Other", "ProductName", "Korrin"), "Korrin");
}

// Guards against caching: the same name is read as "1", as "0" and after its removal, with no call
// in between that would refresh anything.
TEST_F(SettingsTest, AChangeFromOutsideIsSeenAtTheNextRead) {
  store("AlwaysRefreshAllSlides", Value::string("1"));
  EXPECT_TRUE(IsSettingOn("AlwaysRefreshAllSlides"));
  store("AlwaysRefreshAllSlides", Value::string("0"));
  EXPECT_FALSE(IsSettingOn("AlwaysRefreshAllSlides"));
  reg::deleteValue(Root::LocalMachine, SettingsKeyPath(), "AlwaysRefreshAllSlides");
  EXPECT_EQ(GetSettingValue("AlwaysRefreshAllSlides", "gone"), "gone");
}

TEST_F(SettingsTest, AnUnreadableHiveGivesTheDefaultAndSaysSoOnce) {
  // A real value goes in first, so the default given later shows that nothing of the earlier
  // contents is still used.
  store("Language", Value::string("DE"));
  const QString path = reg::hivePath(Root::LocalMachine);
  ASSERT_TRUE(QFile::remove(path));
  {
    // The inner block closes the file before a reader opens it. Its length is one byte past the
    // limit, which makes the hive unreadable although it exists.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(reg::kMaxHiveBytes + 1));
  }
  // One message is scripted for the two reads that follow; the second has to fall back to its
  // default silently.
  ui::ScriptedUi::current()->expectMessage(ui::vbOK, path, 48);
  EXPECT_EQ(GetSettingValue("Language", "EN"), "EN");
  EXPECT_FALSE(GetDebugSetting());
}

}  // namespace
}  // namespace korrin::modGlobalFunctions
