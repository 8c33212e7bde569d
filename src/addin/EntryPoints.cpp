// The add-in library's exported C entry points (exports.map lists them; nothing else is
// visible): registration and creation by ProgID. The headless commands and the last error are
// the headless library's (CommandEntryPoints.cpp), found through this one as its dependency. No
// exception crosses them.
#include <QByteArray>
#include <QString>

#include <exception>

#include "addin/EntryErrors.h"
#include "addin/Objects.h"
#include "addin/ClassRegistration.h"
#include "platform/AppError.h"
#include "platform/addins/EntryPoints.h"

extern "C" {

int DllRegisterServer() {
  korrin::addin::ClearLastError();
  try {
    // This library, whose classes are the ones registered; not the headless one beside it.
    const QString path = korrin::addin::LibraryPath(reinterpret_cast<const void*>(&DllRegisterServer));
    if (path.isEmpty()) {
      korrin::addin::RecordFailure(QByteArrayLiteral("the library cannot find its own path"));
      return korrin::addins::kRegistrationFailed;
    }
    korrin::addin::RegisterClasses(path);
    return korrin::addins::kOk;
  } catch (const std::exception& e) {
    return korrin::addin::RecordFailure(e, korrin::addins::kRegistrationFailed);
  }
}

int DllUnregisterServer() {
  korrin::addin::ClearLastError();
  try {
    korrin::addin::UnregisterClasses();
    return korrin::addins::kOk;
  } catch (const std::exception& e) {
    return korrin::addin::RecordFailure(e, korrin::addins::kRegistrationFailed);
  }
}

int DllGetObject(const char* progId, const char* interfaceName, void** object) {
  korrin::addin::ClearLastError();
  if (!object) return korrin::addins::kInvalidPointer;
  *object = nullptr;
  if (!progId || !interfaceName) return korrin::addins::kInvalidPointer;
  try {
    int result = korrin::addins::kClassNotRegistered;
    *object = korrin::addin::CreateObject(QString::fromUtf8(progId), QString::fromUtf8(interfaceName), &result);
    return result;
  } catch (const std::exception& e) {
    return korrin::addin::RecordFailure(e, korrin::kErrUnspecified);
  }
}

}  // extern "C"
