// The add-in's settings: string values of one registry key, read where they are used.
#pragma once

#include <QLatin1String>
#include <QString>

namespace korrin::modGlobalFunctions {

// The settings key is "Software\" + maker key + "\" + product key under HKEY_LOCAL_MACHINE
// (and, for the user's settings, under HKEY_CURRENT_USER).
inline constexpr QLatin1String kMakerKeyName("Veltrasyn");
inline constexpr QLatin1String kProductKeyName("Korrin ENT 1.1");
inline constexpr QLatin1String kOemSubkeyName("OEM");
// "Software\Veltrasyn\Korrin ENT 1.1".
QString SettingsKeyPath();

// The value of a setting, or defaultValue when it is missing, empty (after cutting at the first
// NUL), not a REG_SZ, or cannot be read. Used exactly as stored. Never raises. A value this
// process holds for itself comes before the hive's.
QString GetSettingValue(const QString& name, const QString& defaultValue);
// A setting for this process alone, in front of the hive (an empty value removes it): a run that
// stands the add-in down must leave nothing behind when it is killed.
void SetProcessSettingValue(const QString& name, const QString& value);
// The same under HKEY_CURRENT_USER.
QString GetUserSettingValue(const QString& name, const QString& defaultValue);
// The same for the key "Software\" + keyPath under HKEY_LOCAL_MACHINE.
QString GetOemSettingValue(const QString& keyPath, const QString& name, const QString& defaultValue);

// Settings with a reading of their own; every other switch is on only for exactly "1".
bool IsSettingOn(const QString& name);
// "ManualAdvanceOnly": on for any text but "" and "0".
bool GetManualAdvanceOnly();
// "AutoCloseConnections": on unless the text is "0".
bool GetAutoCloseConnections();
// "BringToRunning": on for any non-empty text.
bool GetBringToRunning();
// "Debug": on when the text converts to a true Boolean (a non-zero number or "True" in any case).
bool GetDebugSetting();

}  // namespace korrin::modGlobalFunctions
