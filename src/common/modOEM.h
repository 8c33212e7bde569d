// Product names, menu switches, the maker's addresses and the progress-window pictures, with
// the reseller's (OEM) overrides; set once at start-up, then only read.
#pragma once

#include <QString>

namespace korrin {

extern QString gProductName;           // "Korrin"
extern QString gProductNameAmpersand;  // "K&orrin", with its menu accelerator
extern QString gProductLongName;       // "Korrin Enterprise Edition"
extern bool gHideHelp;
extern bool gHideWebsite;
extern bool gHideCheckForUpdates;
extern bool gHideAbout;
extern QString gHelpURL;
extern QString gWebsiteURL;
extern QString gCheckForUpdatesURL;
extern QString gSplashIcon;   // full path of the OEM's small picture, or ""
extern QString gSplashImage;  // full path of the OEM's main picture, or ""

namespace modOEM {

// Sets the variables above: defaults, the addresses of the "Country" setting, then the OEM
// values of "Software\<maker>\<product>\OEM". A failing step is skipped; nothing is reported.
void LoadProductSettings(const QString& productCode);

}  // namespace modOEM
}  // namespace korrin
