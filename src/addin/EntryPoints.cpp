// The library's exported C entry points (exports.map lists them; nothing else is visible). No
// exception crosses them.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <exception>

#include "addin/Commands.h"
#include "addin/ConsoleUi.h"
#include "addin/Objects.h"
#include "addin/Registration.h"
#include "platform/AppError.h"
#include "platform/addins/EntryPoints.h"
#include "platform/system/FileNames.h"

namespace {

thread_local QByteArray gLastError;

int Fail(const std::exception& e, int result) {
  if (const auto* error = dynamic_cast<const korrin::AppError*>(&e)) {
    gLastError = error->description().toUtf8();
  } else {
    gLastError = QByteArray(e.what());
  }
  return result;
}

}  // namespace

extern "C" {

int DllRegisterServer() {
  gLastError.clear();
  try {
    const QString path = korrin::addin::LibraryPath();
    if (path.isEmpty()) {
      gLastError = "the library cannot find its own path";
      return korrin::addins::kRegistrationFailed;
    }
    korrin::addin::RegisterClasses(path);
    return korrin::addins::kOk;
  } catch (const std::exception& e) {
    return Fail(e, korrin::addins::kRegistrationFailed);
  }
}

int DllUnregisterServer() {
  gLastError.clear();
  try {
    korrin::addin::UnregisterClasses();
    return korrin::addins::kOk;
  } catch (const std::exception& e) {
    return Fail(e, korrin::addins::kRegistrationFailed);
  }
}

int DllGetObject(const char* progId, const char* interfaceName, void** object) {
  gLastError.clear();
  if (!object) return korrin::addins::kInvalidPointer;
  *object = nullptr;
  if (!progId || !interfaceName) return korrin::addins::kInvalidPointer;
  try {
    int result = korrin::addins::kClassNotRegistered;
    *object = korrin::addin::CreateObject(QString::fromUtf8(progId), QString::fromUtf8(interfaceName), &result);
    return result;
  } catch (const std::exception& e) {
    return Fail(e, korrin::kErrUnspecified);
  }
}

int KorrinRunCommand(int argc, const char* const* argv) {
  gLastError.clear();
  QStringList args;
  // A file name that is not UTF-8 keeps its bytes.
  for (int i = 0; i < argc; ++i) args << korrin::sys::decodeFileName(argv[i]);
  try {
    return korrin::addin::RunCommand(args);
  } catch (const std::exception& e) {
    Fail(e, 0);
    korrin::addin::PrintError(QString::fromUtf8(gLastError));
    return korrin::addin::kExitFailed;
  }
}

const char* KorrinLastError() { return gLastError.constData(); }

}  // extern "C"
