// Start-up without a user interface: the steps of the add-in's start-up that set shared state.
#include "HeadlessStartup.h"

#include <QCoreApplication>

#include "common/DebugLog.h"
#include "common/Globals.h"
#include "common/InterfaceLanguage.h"
#include "common/Settings.h"
#include "common/modOEM.h"
#include "platform/format/Conversions.h"

namespace korrin::host {

namespace {

template <class Step>
void Try(Step step) {
  try {
    step();
  } catch (...) {
  }
}

}  // namespace

void StartHeadless(const std::shared_ptr<office::Application>& app) {
  using modGlobalFunctions::GetSettingValue;
  const QString object = QStringLiteral("Application");
  Try([&] { modDebug::WriteLog(2, object, QStringLiteral("InitHandler")); });
  Try([] { modOEM::LoadProductSettings(QStringLiteral("KR11ENT")); });
  // A value that is no Boolean leaves the flag as it was.
  Try([] { gDebug = fmt::CBool(fmt::Value(GetSettingValue(QStringLiteral("Debug"), QString()))); });
  Try([&] {
    modDebug::WriteLog(0, object, QStringLiteral("OnConnection"));
    modDebug::WriteLog(2, object, gProductLongName);
    modDebug::WriteLog(2, object, QStringLiteral("KR11ENT"));
    modDebug::WriteLog(2, object, QCoreApplication::applicationDirPath());
    modDebug::WriteLog(2, object, QStringLiteral(KORRIN_VERSION));
  });
  // English first, so that a language without a text falls back to it.
  Try([] { modDeclares::SetLanguage(QStringLiteral("EN")); });
  Try([] { modDeclares::SetCountry(QString()); });
  Try([] { modDeclares::SetLanguage(GetSettingValue(QStringLiteral("Language"), QStringLiteral("EN"))); });
  Try([] { modDeclares::SetCountry(GetSettingValue(QStringLiteral("Country"), QString())); });
  gPowerPoint = app;
  Try([] { gHideUserInterface = GetSettingValue(QStringLiteral("HideUserInterface"), QString()); });
  gDisplayType = 1;
}

}  // namespace korrin::host
