// Start-up without a user interface: the steps of the add-in's start-up that set shared state.
#include "addin/HeadlessStartup.h"
#include "platform/system/FileNames.h"


#include "addin/ClassRegistration.h"
#include "common/DebugLog.h"
#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/InterfaceLanguage.h"
#include "common/Settings.h"
#include "common/modOEM.h"
#include "platform/format/Conversions.h"

namespace korrin::addin {

void StartHeadless(const std::shared_ptr<office::Application>& app) {
  using modGlobalFunctions::GetSettingValue;
  const QString object = QStringLiteral("Application");
  IgnoringErrors([&] { modDebug::WriteLog(2, object, QStringLiteral("InitHandler")); });
  IgnoringErrors([] { modOEM::LoadProductSettings(QStringLiteral("KR11ENT")); });
  // A value that is no Boolean leaves the flag as it was.
  IgnoringErrors([] { gDebug = fmt::CBool(fmt::Value(GetSettingValue(QStringLiteral("Debug"), QString()))); });
  IgnoringErrors([&] {
    modDebug::WriteLog(0, object, QStringLiteral("OnConnection"));
    modDebug::WriteLog(2, object, gProductLongName);
    modDebug::WriteLog(2, object, QStringLiteral("KR11ENT"));
    modDebug::WriteLog(2, object, sys::folderOf(LibraryPath(reinterpret_cast<const void*>(&StartHeadless))));
    modDebug::WriteLog(2, object, QStringLiteral(KORRIN_VERSION));
  });
  // English first, so that a language without a text falls back to it.
  IgnoringErrors([] { modDeclares::SetLanguage(QStringLiteral("EN")); });
  IgnoringErrors([] { modDeclares::SetCountry(QString()); });
  IgnoringErrors([] { modDeclares::SetLanguage(GetSettingValue(QStringLiteral("Language"), QStringLiteral("EN"))); });
  IgnoringErrors([] { modDeclares::SetCountry(GetSettingValue(QStringLiteral("Country"), QString())); });
  gPowerPoint = app;
  IgnoringErrors([] { gHideUserInterface = GetSettingValue(QStringLiteral("HideUserInterface"), QString()); });
  gDisplayType = 1;
}

}  // namespace korrin::addin
