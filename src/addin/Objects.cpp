// Creation by ProgID. "KR11ENT.Application", the automation object, joins here once it can be
// driven from outside: its interface name then picks it out.
#include "addin/Objects.h"

#include "addin/Registration.h"
#include "host/Connect.h"
#include "platform/addins/EntryPoints.h"

namespace korrin::addin {

void* CreateObject(const QString& progId, const QString& interfaceName, int* result) {
  if (progId.compare(QLatin1String(kConnectProgId), Qt::CaseInsensitive) == 0) {
    if (interfaceName != QLatin1String(addins::kComAddInInterface)) {
      *result = addins::kNoInterface;
      return nullptr;
    }
    *result = addins::kOk;
    return static_cast<office::ComAddIn*>(new host::Connect());
  }
  *result = addins::kClassNotRegistered;
  return nullptr;
}

}  // namespace korrin::addin
