// The registry module over the platform's hive files.
#include "common/VTLICmodRegistry.h"

#include "platform/registry/Registry.h"

namespace korrin::VTLICmodRegistry {

namespace {
std::optional<reg::Root> rootOf(RootKey root) {
  switch (root) {
    case HKEY_LOCAL_MACHINE:
      return reg::Root::LocalMachine;
    case HKEY_CURRENT_USER:
      return reg::Root::CurrentUser;
  }
  return std::nullopt;
}
}  // namespace

std::optional<QString> GetRegistryString(RootKey root, const QString& keyPath,
                                         const QString& valueName) {
  try {
    const auto hiveRoot = rootOf(root);
    if (!hiveRoot) return std::nullopt;
    const auto value = reg::readValue(*hiveRoot, keyPath, valueName);
    if (!value || value->type() != reg::REG_SZ) return std::nullopt;
    QString text = value->text();
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0) text.truncate(nul);
    return text;
  } catch (...) {
    return std::nullopt;
  }
}

void SetRegistryString(RootKey root, const QString& keyPath, const QString& valueName,
                       const QString& value) {
  try {
    if (const auto hiveRoot = rootOf(root)) {
      reg::writeValue(*hiveRoot, keyPath, valueName, reg::Value::string(value));
    }
  } catch (...) {
  }
}

void DeleteRegistryValue(RootKey root, const QString& keyPath, const QString& valueName) {
  try {
    if (const auto hiveRoot = rootOf(root)) reg::deleteValue(*hiveRoot, keyPath, valueName);
  } catch (...) {
  }
}

}  // namespace korrin::VTLICmodRegistry
