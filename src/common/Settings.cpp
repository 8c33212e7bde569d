// Setting readers over the registry module: missing, empty or mistyped values give the default.
#include "common/Settings.h"

#include "common/VTLICmodRegistry.h"
#include "platform/format/Conversions.h"

#include <QHash>

#include <mutex>

namespace korrin::modGlobalFunctions {

namespace {

// Reads text settings from the registry module and turns some of them into switches. Registry
// reads go through one helper that replaces a failed or empty read with the caller's default.
// Machine settings are looked up first in a mutex-guarded table held by the process, while the
// user and OEM readers go straight to the hive. The switches pass an empty default, so a missing
// value and an empty one look the same to them, and each comparison decides what that means.
QString readOrDefault(VTLICmodRegistry::RootKey root, const QString& keyPath, const QString& name,
                      const QString& defaultValue) {
  try {
    const QString text = VTLICmodRegistry::GetRegistryString(root, keyPath, name).value_or(QString());
    return text.isEmpty() ? defaultValue : text;
  } catch (...) {
    return defaultValue;
  }
}

std::mutex processValuesMutex;
QHash<QString, QString> processValues;

}  // namespace

QString SettingsKeyPath() {
  return QStringLiteral("Software\\") + kMakerKeyName + u'\\' + kProductKeyName;
}

QString GetSettingValue(const QString& name, const QString& defaultValue) {
  {
    // The lock ends with this block, before the hive is read: reporting a bad hive can read
    // settings again on this thread, and a std::mutex must not be locked twice.
    std::lock_guard lock(processValuesMutex);
    const auto own = processValues.constFind(name);
    if (own != processValues.constEnd()) return *own;
  }
  return readOrDefault(VTLICmodRegistry::HKEY_LOCAL_MACHINE, SettingsKeyPath(), name, defaultValue);
}

QString GetUserSettingValue(const QString& name, const QString& defaultValue) {
  return readOrDefault(VTLICmodRegistry::HKEY_CURRENT_USER, SettingsKeyPath(), name, defaultValue);
}

QString GetOemSettingValue(const QString& keyPath, const QString& name, const QString& defaultValue) {
  return readOrDefault(VTLICmodRegistry::HKEY_LOCAL_MACHINE, QStringLiteral("Software\\") + keyPath,
                       name, defaultValue);
}

void SetProcessSettingValue(const QString& name, const QString& value) {
  std::lock_guard lock(processValuesMutex);
  // An empty text is never stored, so it cannot hide the hive's value.
  if (value.isEmpty())
    processValues.remove(name);
  else
    processValues.insert(name, value);
}

bool IsSettingOn(const QString& name) { return GetSettingValue(name, QString()) == u"1"; }

bool GetManualAdvanceOnly() {
  const QString text = GetSettingValue(QStringLiteral("ManualAdvanceOnly"), QString());
  return !text.isEmpty() && text != u"0";
}

bool GetAutoCloseConnections() {
  // A missing value reads as "", which differs from "0", so the default is on.
  return GetSettingValue(QStringLiteral("AutoCloseConnections"), QString()) != u"0";
}

bool GetBringToRunning() {
  return !GetSettingValue(QStringLiteral("BringToRunning"), QString()).isEmpty();
}

bool GetDebugSetting() {
  try {
    return fmt::CBool(fmt::Value(GetSettingValue(QStringLiteral("Debug"), QString())));
  } catch (...) {
    return false;  // not a Boolean text
  }
}

}  // namespace korrin::modGlobalFunctions
