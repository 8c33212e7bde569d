// Class records written by the library for itself.
#include "addin/ClassRegistration.h"
#include "platform/system/FileNames.h"


#include <exception>

#include <dlfcn.h>

#include "platform/addins/ClassRecords.h"

namespace korrin::addin {

namespace {

struct Class {
  const char* progId;
  const char* classId;
};

constexpr Class kClasses[] = {{kConnectProgId, kConnectClassId}, {kApplicationProgId, kApplicationClassId}};

// The machine's records need rights the user may not have; the user's are the ones that count.
template <class Write>
void ForUserThenMachine(Write&& write) {
  write(reg::Root::CurrentUser);
  try {
    write(reg::Root::LocalMachine);
  } catch (const std::exception&) {
  }
}

}  // namespace

QString LibraryPath(const void* code) {
  Dl_info info{};
  if (::dladdr(code, &info) == 0 || !info.dli_fname) return QString();
  // By the name's own bytes, which need not be UTF-8.
  const QString name = sys::decodeFileName(info.dli_fname);
  const QString real = sys::realFileName(name);
  return real.isEmpty() ? sys::absoluteFileName(name) : real;
}

void RegisterClasses(const QString& libraryPath) {
  ForUserThenMachine([&](reg::Root root) {
    for (const Class& c : kClasses) {
      addins::WriteClassRecord(root, {QLatin1String(c.progId), QLatin1String(c.classId), libraryPath, false});
    }
  });
}

void UnregisterClasses() {
  ForUserThenMachine([&](reg::Root root) {
    for (const Class& c : kClasses) addins::RemoveClassRecord(root, QLatin1String(c.progId), QLatin1String(c.classId));
  });
}

}  // namespace korrin::addin
