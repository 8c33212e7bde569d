// Creation by ProgID: the add-in class, and the automation class whose interface name picks it out.
#include "addin/Objects.h"

#include "addin/ClassRegistration.h"
#include "addin/WidgetApplication.h"
#include "host/AutomationApplication.h"
#include "host/Connect.h"
#include "platform/addins/EntryPoints.h"
#include "platform/pptx/PptxApplication.h"
#include "runtime/OfflineRuntimeInstall.h"

namespace korrin::addin {

namespace {

bool Is(const QString& progId, const char* name) {
  return progId.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

}  // namespace

void* CreateObject(const QString& progId, const QString& interfaceName, int* result) {
  if (Is(progId, kConnectProgId)) {
    if (interfaceName != QLatin1String(addins::kComAddInInterface)) {
      *result = addins::kNoInterface;
      return nullptr;
    }
    *result = addins::kOk;
    return static_cast<office::ComAddIn*>(new host::Connect());
  }
  if (Is(progId, kApplicationProgId)) {
    if (interfaceName != QLatin1String(host::kAutomationInterface)) {
      *result = addins::kNoInterface;
      return nullptr;
    }
    // The off-line driver asks for runtime models; an instance never has a window of its own,
    // but its driver is a dialog, which a client without a user interface makes one for.
    InstallOfflineRuntime();
    InstallWidgetApplication();
    *result = addins::kOk;
    return static_cast<host::IAutomation*>(new host::AutomationApplication(
        []() -> std::shared_ptr<office::Application> { return pptx::PptxApplication::create(); }));
  }
  *result = addins::kClassNotRegistered;
  return nullptr;
}

}  // namespace korrin::addin
