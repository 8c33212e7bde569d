// The installation steps, each run even when one before failed.
#include "Registration.h"
#include "platform/system/FileNames.h"


#include <dlfcn.h>

#include <exception>

#include "platform/AppError.h"
#include "platform/addins/EntryPoints.h"
#include "platform/addins/TrustedLibrary.h"
#include "platform/registry/Registry.h"

namespace korrin::installer {

namespace {

QString Describe(const std::exception& e) {
  if (const auto* error = dynamic_cast<const AppError*>(&e)) return error->description();
  return QString::fromLocal8Bit(e.what());
}

// REG_SZ counted as its characters, without a terminating NUL.
reg::Value UncountedString(const QString& text) {
  QByteArray bytes;
  for (const QChar c : text) {
    bytes.append(static_cast<char>(c.unicode() & 0xff));
    bytes.append(static_cast<char>(c.unicode() >> 8));
  }
  return reg::Value(reg::REG_SZ, bytes);
}

// The library's registration: its class records, written by itself.
void RegisterLibrary(const QString& folder, Outcome& outcome) {
  const QString path = folder + QLatin1Char('/') + QLatin1String(kLibraryName);
  // A library the host would refuse to load is not registered either.
  QString why;
  void* library = addins::openTrustedLibrary(path, RTLD_NOW | RTLD_LOCAL, &why);
  if (!library) {
    outcome.problems << QStringLiteral("cannot load the add-in library %1: %2").arg(path, why);
    outcome.userFailed = true;
    return;
  }
  const auto registerServer = reinterpret_cast<addins::RegisterFunction>(::dlsym(library, addins::kRegisterEntry));
  if (!registerServer) {
    outcome.problems << QStringLiteral("the add-in library %1 lacks the entry point %2")
                            .arg(path, QLatin1String(addins::kRegisterEntry));
    outcome.userFailed = true;
    return;
  }
  const int result = registerServer();
  if (result != addins::kOk) {
    const auto lastError = reinterpret_cast<addins::LastErrorFunction>(::dlsym(library, addins::kLastErrorEntry));
    const QString reason = lastError ? QString::fromUtf8(lastError()) : QString();
    outcome.problems << QStringLiteral("the registration of %1 failed (error 0x%2)%3")
                            .arg(path)
                            .arg(static_cast<quint32>(result), 8, 16, QLatin1Char('0'))
                            .arg(reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);
    outcome.userFailed = true;
  }
  // The library stays loaded until the program ends: its code registered exit handlers.
}

// The four values in one hive, in their order; false with the reason after the first that fails.
bool WriteValues(reg::Root root, QString* reason, bool* skipped = nullptr) {
  const QString key = QLatin1String(kAddInKey);
  try {
    reg::writeValue(root, key, QStringLiteral("Description"), UncountedString(QStringLiteral("Korrin")));
    reg::writeValue(root, key, QStringLiteral("FriendlyName"), UncountedString(QStringLiteral("Korrin")));
    reg::writeValue(root, key, QStringLiteral("LoadBehavior"), reg::Value::dword(3));
    reg::writeValue(root, key, QStringLiteral("CommandLineSafe"), reg::Value::dword(0));
    return true;
  } catch (const AppError& e) {
    // Without the rights for the machine's hive only the user's registration is made.
    if (root == reg::Root::LocalMachine && e.number() == kErrPermissionDenied) {
      if (skipped) *skipped = true;
      return true;
    }
    *reason = e.description();
  } catch (const std::exception& e) {
    *reason = Describe(e);
  }
  return false;
}

}  // namespace

QString ProgramFolder() {
  const QString program = sys::realFileName(QStringLiteral("/proc/self/exe"));
  return program.isEmpty() ? QString() : sys::folderOf(program);
}

Outcome Install(const QString& folder) {
  Outcome outcome;
  if (folder.isEmpty()) {
    outcome.problems << QStringLiteral("cannot find the folder of Install itself, where %1 belongs")
                            .arg(QLatin1String(kLibraryName));
    outcome.userFailed = true;
  } else {
    RegisterLibrary(folder, outcome);
  }
  QString reason;
  if (!WriteValues(reg::Root::CurrentUser, &reason)) {
    outcome.problems << QStringLiteral("cannot write the add-in registration for the user: %1").arg(reason);
    outcome.userFailed = true;
  }
  bool skipped = false;
  if (!WriteValues(reg::Root::LocalMachine, &reason, &skipped)) {
    outcome.problems << QStringLiteral("cannot write the add-in registration for the machine: %1").arg(reason);
  } else {
    outcome.machineWritten = !skipped;
  }
  return outcome;
}

}  // namespace korrin::installer
