// Product names and OEM overrides: defaults, the country's addresses, overrides that cannot be
// blanked, Boolean switches, and pictures that belong to a renamed product only.
#include <gtest/gtest.h>

#include "common/Settings.h"
#include "common/modOEM.h"
#include "platform/registry/Registry.h"
#include "support/TestEnvironment.h"

#include <QFile>

namespace korrin::modOEM {
namespace {

const QString kSite = QStringLiteral("https://www.veltrasyn.example");
const QString kOemKey = QStringLiteral("Software\\Veltrasyn\\Korrin ENT 1.1\\OEM");

// Each test starts with an empty registry directory and a fixed add-in folder. Tests write values
// with oem() and setting(), then call LoadProductSettings, which turns them into the globals that
// are checked; a value written after the load has no effect until the next one.
class OemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedRegistry_ = qgetenv("KORRIN_REGISTRY_DIR");
    savedAddin_ = qgetenv("KORRIN_ADDIN_DIR");
    qputenv("KORRIN_REGISTRY_DIR", QFile::encodeName(test::freshDir("oem")));
    // Tests put no files in this folder; it only has to show up as the prefix of the picture
    // paths.
    qputenv("KORRIN_ADDIN_DIR", "/opt/korrin/addin");
  }
  void TearDown() override {
    qputenv("KORRIN_REGISTRY_DIR", savedRegistry_);
    if (savedAddin_.isNull()) qunsetenv("KORRIN_ADDIN_DIR"); else qputenv("KORRIN_ADDIN_DIR", savedAddin_);
  }

  // Writes to the OEM key that is read for product code KR11ENT, separate from the settings key
  // that setting() uses for the country.
  static void oem(const QString& name, const QString& value) {
    reg::writeValue(reg::Root::LocalMachine, kOemKey, name, reg::Value::string(value));
  }
  static void setting(const QString& name, const QString& value) {
    reg::writeValue(reg::Root::LocalMachine, modGlobalFunctions::SettingsKeyPath(), name,
                    reg::Value::string(value));
  }

  QByteArray savedRegistry_;
  QByteArray savedAddin_;
};

TEST_F(OemTest, WithoutOemKeyTheProductsOwnNamesAndGeneralAddresses) {
  LoadProductSettings("KR11ENT");
  EXPECT_EQ(gProductName, "Korrin");
  EXPECT_EQ(gProductNameAmpersand, "K&orrin");
  EXPECT_EQ(gProductLongName, "Korrin Enterprise Edition");
  EXPECT_FALSE(gHideHelp || gHideWebsite || gHideCheckForUpdates || gHideAbout);
  EXPECT_EQ(gWebsiteURL, kSite);
  EXPECT_EQ(gHelpURL, kSite + "/support/index.htm");
  EXPECT_EQ(gCheckForUpdatesURL, kSite + "/users/versioncheck.aspx");
  EXPECT_EQ(gSplashIcon, "");
  EXPECT_EQ(gSplashImage, "");
}

// The country adds a path to the website and help addresses, while the update address stays
// general: "DE" gives "/de/support/index.htm" for help but still "/users/versioncheck.aspx" for
// updates. Other spellings such as "nl" or "DE " fall back to the general site.
TEST_F(OemTest, CountryChoosesTheAddressesByExactCode) {
  struct Case {
    const char* country;
    QString site;
  } cases[] = {
      {"NL", kSite + "/nl"}, {"BE", kSite + "/be"}, {"UK", kSite + "/uk"}, {"DE", kSite + "/de"},
      {"nl", kSite},         {"DE ", kSite},        {"FR", kSite},         {"GB", kSite},
  };
  for (const auto& c : cases) {
    // Overwrites the country of the pass before, so "nl" after "DE" also shows that a load resets
    // addresses set earlier.
    setting("Country", c.country);
    LoadProductSettings("KR11ENT");
    EXPECT_EQ(gWebsiteURL, c.site) << c.country;
    EXPECT_EQ(gHelpURL, c.site + "/support/index.htm") << c.country;
    EXPECT_EQ(gCheckForUpdatesURL, kSite + "/users/versioncheck.aspx") << c.country;
  }
}

// The three names are independent. Changing ProductName alone does not alter the ampersand or long
// form.
TEST_F(OemTest, OemValuesReplaceOnlyWhatTheyName) {
  oem("ProductName", "Acme");
  LoadProductSettings("KR11ENT");
  EXPECT_EQ(gProductName, "Acme");
  EXPECT_EQ(gProductNameAmpersand, "K&orrin");
  EXPECT_EQ(gProductLongName, "Korrin Enterprise Edition");

  // With a country set, the OEM addresses below have to win over the "/de" ones.
  setting("Country", "DE");
  oem("ProductNameAmpersand", "&Acme");
  oem("ProductLongName", "Acme Live Data");
  oem("HelpURL", "https://help.acme.example");
  oem("WebsiteURL", "https://acme.example");
  oem("CheckForUpdatesURL", "https://acme.example/update");
  LoadProductSettings("kr11ent");  // the code is compared upper-cased
  EXPECT_EQ(gProductNameAmpersand, "&Acme");
  EXPECT_EQ(gProductLongName, "Acme Live Data");
  EXPECT_EQ(gHelpURL, "https://help.acme.example");
  EXPECT_EQ(gWebsiteURL, "https://acme.example");
  EXPECT_EQ(gCheckForUpdatesURL, "https://acme.example/update");
}

// Three values that give no usable text: an empty string, a string holding a single null
// character, and a number where a string is expected. Each one leaves the default in place.
TEST_F(OemTest, AnEmptyOemValueCannotBlankAName) {
  oem("ProductName", "");
  oem("HelpURL", QString(1, QChar(0)));
  reg::writeValue(reg::Root::LocalMachine, kOemKey, "ProductLongName", reg::Value::dword(1));
  LoadProductSettings("KR11ENT");
  EXPECT_EQ(gProductName, "Korrin");
  EXPECT_EQ(gHelpURL, kSite + "/support/index.htm");
  EXPECT_EQ(gProductLongName, "Korrin Enterprise Edition");
}

// Any non-zero number counts as true, as "-1" and "2" show, and so does "true" in either spelling.
// Words such as "yes" and "on" count as false, as does an empty value.
TEST_F(OemTest, HideSwitchesAreReadAsBooleans) {
  struct Case {
    const char* text;
    bool hidden;
  } cases[] = {
      {"1", true},      {"-1", true},     {"2", true},      {"True", true}, {"true", true},
      {"0", false},     {"False", false}, {"yes", false},   {"on", false},  {"", false},
  };
  // The true cases come first, so the later ones also prove that a load switches the flags off
  // again.
  for (const auto& c : cases) {
    for (const char* name : {"HideHelp", "HideWebsite", "HideCheckForUpdates", "HideAbout"}) {
      oem(name, c.text);
    }
    LoadProductSettings("KR11ENT");
    EXPECT_EQ(gHideHelp, c.hidden) << c.text;
    EXPECT_EQ(gHideWebsite, c.hidden) << c.text;
    EXPECT_EQ(gHideCheckForUpdates, c.hidden) << c.text;
    EXPECT_EQ(gHideAbout, c.hidden) << c.text;
  }
}

// The name is compared case-sensitively with "Korrin", so "korrin" already counts as a renamed
// product and gets its pictures. The file names are joined to the add-in folder: "icon.ico"
// becomes "/opt/korrin/addin/icon.ico".
TEST_F(OemTest, PicturesAreReadOnlyForAnotherProductName) {
  struct Case {
    const char* what;
    std::optional<QString> productName;
    QString icon;
    QString image;
  } cases[] = {
      {"no product name", std::nullopt, "", ""},
      {"the product's own name", QString("Korrin"), "", ""},
      {"the own name in other case", QString("korrin"), "/opt/korrin/addin/icon.ico",
       "/opt/korrin/addin/logo.bmp"},
      {"another name", QString("Acme"), "/opt/korrin/addin/icon.ico", "/opt/korrin/addin/logo.bmp"},
  };
  for (const auto& c : cases) {
    // Removes the name left by the pass before, so that a case without one really has none. In the
    // first pass there is nothing to delete, which must not be an error.
    reg::deleteValue(reg::Root::LocalMachine, kOemKey, "ProductName");
    if (c.productName) oem("ProductName", *c.productName);
    oem("SplashIcon", "icon.ico");
    oem("SplashImage", "logo.bmp");
    LoadProductSettings("KR11ENT");
    EXPECT_EQ(gSplashIcon, c.icon) << c.what;
    EXPECT_EQ(gSplashImage, c.image) << c.what;
  }

  // Only the pictures the OEM names are set.
  reg::deleteValue(reg::Root::LocalMachine, kOemKey, "SplashIcon");
  oem("ProductName", "Acme");
  // The last pass left gSplashIcon filled, so the empty result below shows that each load clears
  // it before reading.
  LoadProductSettings("KR11ENT");
  EXPECT_EQ(gSplashIcon, "");
  EXPECT_EQ(gSplashImage, "/opt/korrin/addin/logo.bmp");
}

// The unknown code shuts out the OEM key only. The country lies under the settings key and still
// selects the "/nl" site.
TEST_F(OemTest, AnUnknownProductCodeReadsNoOemValues) {
  oem("ProductName", "Acme");
  oem("HideAbout", "1");
  setting("Country", "NL");
  LoadProductSettings("XYZ");
  EXPECT_EQ(gProductName, "Korrin");
  EXPECT_FALSE(gHideAbout);
  EXPECT_EQ(gWebsiteURL, kSite + "/nl");
}

}  // namespace
}  // namespace korrin::modOEM
