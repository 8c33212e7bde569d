// Product names and OEM overrides, read at start-up before the interface texts are built.
#include "common/modOEM.h"

#include "common/Settings.h"
#include "platform/format/Conversions.h"
#include "platform/system/Folders.h"

namespace korrin {

QString gProductName;
QString gProductNameAmpersand;
QString gProductLongName;
bool gHideHelp = false;
bool gHideWebsite = false;
bool gHideCheckForUpdates = false;
bool gHideAbout = false;
QString gHelpURL;
QString gWebsiteURL;
QString gCheckForUpdatesURL;
QString gSplashIcon;
QString gSplashImage;

namespace modOEM {

namespace {

const QString kDefaultProductName = QStringLiteral("Korrin");
const QString kGeneralSite = QStringLiteral("https://www.veltrasyn.example");
const QString kHelpPage = QStringLiteral("/support/index.htm");
const QString kVersionCheckPage = QStringLiteral("/users/versioncheck.aspx");

// The maker's home page per country code; compared exactly, in this order.
struct CountrySite {
  const char* code;
  const char* path;
};
constexpr CountrySite kCountrySites[] = {{"NL", "/nl"}, {"BE", "/be"}, {"UK", "/uk"}, {"DE", "/de"}};

QString booleanText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

}  // namespace

void LoadProductSettings(const QString& productCode) {
  // The key names of the product.
  QString makerKey;
  QString productKey;
  if (productCode.toUpper() == u"KR11ENT") {
    makerKey = modGlobalFunctions::kMakerKeyName;
    productKey = modGlobalFunctions::kProductKeyName;
  }

  // Defaults. The pictures are cleared too, so that a second call cannot keep the last ones.
  gProductName = kDefaultProductName;
  gProductNameAmpersand = QStringLiteral("K&orrin");
  gProductLongName = QStringLiteral("Korrin Enterprise Edition");
  gHideHelp = false;
  gHideWebsite = false;
  gHideCheckForUpdates = false;
  gHideAbout = false;
  gSplashIcon.clear();
  gSplashImage.clear();

  // The country's addresses.
  const QString country = modGlobalFunctions::GetSettingValue(QStringLiteral("Country"), QString());
  QString site = kGeneralSite;
  for (const auto& c : kCountrySites) {
    if (country == QLatin1String(c.code)) {
      site = kGeneralSite + QLatin1String(c.path);
      break;
    }
  }
  gWebsiteURL = site;
  gHelpURL = site + kHelpPage;

  // The update check is the same for every country.
  gCheckForUpdatesURL = kGeneralSite + kVersionCheckPage;

  // Without known key names there is no OEM key to read.
  if (makerKey.isEmpty()) return;
  const QString oemKey = makerKey + u'\\' + productKey + u'\\' + modGlobalFunctions::kOemSubkeyName;
  auto oem = [&](const char* name, const QString& current) {
    return modGlobalFunctions::GetOemSettingValue(oemKey, QLatin1String(name), current);
  };
  auto oemSwitch = [&](const char* name, bool& variable) {
    try {
      variable = fmt::CBool(fmt::Value(oem(name, booleanText(variable))));
    } catch (...) {
      // not a Boolean text: the switch keeps its value
    }
  };

  // The OEM's values; a missing or empty one leaves the variable as it is.
  gProductName = oem("ProductName", gProductName);
  gProductNameAmpersand = oem("ProductNameAmpersand", gProductNameAmpersand);
  gProductLongName = oem("ProductLongName", gProductLongName);
  oemSwitch("HideHelp", gHideHelp);
  oemSwitch("HideWebsite", gHideWebsite);
  oemSwitch("HideCheckForUpdates", gHideCheckForUpdates);
  oemSwitch("HideAbout", gHideAbout);
  gHelpURL = oem("HelpURL", gHelpURL);
  gWebsiteURL = oem("WebsiteURL", gWebsiteURL);
  gCheckForUpdatesURL = oem("CheckForUpdatesURL", gCheckForUpdatesURL);

  // The pictures belong to a renamed product only.
  if (gProductName != kDefaultProductName) {
    gSplashIcon = oem("SplashIcon", gSplashIcon);
    if (!gSplashIcon.isEmpty()) gSplashIcon = sys::addinFolder() + u'/' + gSplashIcon;
    gSplashImage = oem("SplashImage", gSplashImage);
    if (!gSplashImage.isEmpty()) gSplashImage = sys::addinFolder() + u'/' + gSplashImage;
  }
}

}  // namespace modOEM
}  // namespace korrin
