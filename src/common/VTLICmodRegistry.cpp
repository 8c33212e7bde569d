// The registry module over the platform's hive files.
#include "common/VTLICmodRegistry.h"

#include "common/ErrorHandling.h"
#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/Message.h"
#include "common/SplashSink.h"
#include "common/modOEM.h"
#include "platform/AppError.h"
#include "platform/registry/Registry.h"

#include <QSet>

#include <exception>
#include <memory>
#include <optional>
#include <mutex>

namespace korrin::VTLICmodRegistry {

namespace {

std::mutex reportedMutex;
QSet<QString> reportedHives;  // by path, for this run

std::optional<reg::Root> rootOf(RootKey root) {
  switch (root) {
    case HKEY_LOCAL_MACHINE:
      return reg::Root::LocalMachine;
    case HKEY_CURRENT_USER:
      return reg::Root::CurrentUser;
  }
  return std::nullopt;
}

// Settings that silently fall back to defaults hide their cause ("Disabled" ignored, columns
// failing for no visible reason), so a hive that exists but cannot serve is told once per run:
// into the open progress window, else in a message box at design time, else (during a show,
// or when boxes are suppressed) into the error log.
void ReportHive(const QString& path, const QString& problem) {
  {
    std::lock_guard lock(reportedMutex);
    if (reportedHives.contains(path)) return;
    // Marked before the report: showing it reads settings from this very hive again.
    reportedHives.insert(path);
  }
  const QString text = problem + QStringLiteral(" Until it is mended, the defaults are used.");
  if (gSplash && !gSlideShowRunning) {
    gSplash->AddError(text);
    return;
  }
  if (!gSlideShowRunning && modGlobalFunctions::ShowMessage(text, 48, gProductLongName) != 0) return;
  modGlobalFunctions::LogError(text);
}

// The hive as it is now, or nothing (reported) when it exists but cannot be read. A missing
// hive is an empty one and needs no word.
std::shared_ptr<const reg::Hive> UsableHive(reg::Root root) {
  const QString path = reg::hivePath(root);
  std::shared_ptr<const reg::Hive> hive;
  std::optional<QString> failure;
  try {
    hive = reg::loadHive(root);
  } catch (...) {
    failure = CaughtDescription();
  }
  if (failure) {
    ReportHive(path, *failure);
    return nullptr;
  }
  if (hive->keysOverLimit() > 0) {
    ReportHive(path, QStringLiteral("The registry hive %1 holds a key deeper than %2 levels or with a "
                                    "name longer than %3 characters (line %4); that key and its "
                                    "values are not read.")
                         .arg(path)
                         .arg(reg::kMaxKeyDepth)
                         .arg(reg::kMaxKeyNameLength)
                         .arg(hive->firstKeyOverLimitLine()));
  }
  return hive;
}

}  // namespace

std::optional<QString> GetRegistryString(RootKey root, const QString& keyPath,
                                         const QString& valueName) {
  try {
    const auto hiveRoot = rootOf(root);
    if (!hiveRoot) return std::nullopt;
    const auto hive = UsableHive(*hiveRoot);
    if (!hive) return std::nullopt;
    const auto value = hive->value(keyPath, valueName);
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
  IgnoringErrors([&] {
    if (const auto hiveRoot = rootOf(root)) {
      reg::writeValue(*hiveRoot, keyPath, valueName, reg::Value::string(value));
    }
  });
}

void DeleteRegistryValue(RootKey root, const QString& keyPath, const QString& valueName) {
  IgnoringErrors([&] {
    if (const auto hiveRoot = rootOf(root)) reg::deleteValue(*hiveRoot, keyPath, valueName);
  });
}

}  // namespace korrin::VTLICmodRegistry
