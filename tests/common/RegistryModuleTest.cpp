// The registry module: only REG_SZ values are strings, text is cut at its first NUL, writes
// create the key path, and no call raises whatever the hive's state.
#include <gtest/gtest.h>

#include "common/VTLICmodRegistry.h"
#include "platform/registry/Registry.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

namespace korrin::VTLICmodRegistry {
namespace {

const QString kKey = QStringLiteral("Software\\Veltrasyn\\Korrin ENT 1.1");

class RegistryModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = qgetenv("KORRIN_REGISTRY_DIR");
    folder_ = test::freshDir("registry-module");
    qputenv("KORRIN_REGISTRY_DIR", QFile::encodeName(folder_));
  }
  void TearDown() override { qputenv("KORRIN_REGISTRY_DIR", saved_); }

  QByteArray saved_;
  QString folder_;
};

TEST_F(RegistryModuleTest, ReadsOnlyStringValuesUpToTheirFirstNul) {
  const QString nul(1, QChar(0));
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
    reg::writeValue(reg::Root::LocalMachine, kKey, "v", c.stored);
    EXPECT_EQ(GetRegistryString(HKEY_LOCAL_MACHINE, kKey, "v"), c.expected) << c.what;
  }
  EXPECT_EQ(GetRegistryString(HKEY_LOCAL_MACHINE, kKey, "missing"), std::nullopt);
  EXPECT_EQ(GetRegistryString(HKEY_LOCAL_MACHINE, "Software\\Missing", "v"), std::nullopt);
  EXPECT_EQ(GetRegistryString(HKEY_CURRENT_USER, kKey, "v"), std::nullopt);
  EXPECT_EQ(GetRegistryString(static_cast<RootKey>(0x80000003u), kKey, "v"), std::nullopt);
}

TEST_F(RegistryModuleTest, WritingCreatesEveryMissingKeyOfThePath) {
  SetRegistryString(HKEY_CURRENT_USER, "Software\\A\\B\\C", "Name", "Value");
  EXPECT_TRUE(reg::keyExists(reg::Root::CurrentUser, "Software\\A"));
  EXPECT_TRUE(reg::keyExists(reg::Root::CurrentUser, "Software\\A\\B"));
  const auto stored = reg::readValue(reg::Root::CurrentUser, "Software\\A\\B\\C", "Name");
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->type(), reg::REG_SZ);
  EXPECT_EQ(GetRegistryString(HKEY_CURRENT_USER, "software\\a\\b\\c", "name"), "Value");
  EXPECT_FALSE(reg::keyExists(reg::Root::LocalMachine, "Software\\A"));

  SetRegistryString(HKEY_CURRENT_USER, "Software\\A\\B\\C", "Name", "Other");  // replaces
  EXPECT_EQ(GetRegistryString(HKEY_CURRENT_USER, "Software\\A\\B\\C", "Name"), "Other");
}

TEST_F(RegistryModuleTest, DeletingAMissingValueChangesNothingAndReportsNothing) {
  DeleteRegistryValue(HKEY_LOCAL_MACHINE, kKey, "Disabled");
  EXPECT_FALSE(QFile::exists(reg::hivePath(reg::Root::LocalMachine)));

  SetRegistryString(HKEY_LOCAL_MACHINE, kKey, "Disabled", "1");
  SetRegistryString(HKEY_LOCAL_MACHINE, kKey, "Language", "DE");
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
  EXPECT_EQ(GetRegistryString(HKEY_LOCAL_MACHINE, kKey, "Disabled"), std::nullopt);

  // A name the hive cannot hold is refused quietly, and the hive stays as it was.
  EXPECT_NO_THROW(SetRegistryString(HKEY_CURRENT_USER, kKey, "a\nb", "1"));
  EXPECT_EQ(GetRegistryString(HKEY_CURRENT_USER, kKey, "a\nb"), std::nullopt);
}

}  // namespace
}  // namespace korrin::VTLICmodRegistry
