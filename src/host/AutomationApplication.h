// The creatable automation class ("KR11ENT.Application"): off-line copies of presentation files
// for a client without a user interface, each made in an application instance of its own.
#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "platform/addins/Automation.h"

namespace korrin::office {
class Application;
}

namespace korrin::host {

// The automation interface lives with the add-in loader's names, where a client that does not
// link the host (the headless commands) reaches it.
using addins::IAutomation;
using addins::kAutomationInterface;

class AutomationApplication : public IAutomation {
 public:
  // Makes a new application instance: no window, no event of it reaching another add-in.
  using InstanceFactory = std::function<std::shared_ptr<office::Application>()>;
  explicit AutomationApplication(InstanceFactory newInstance);

  QString CreateOfflinePresentation(const QString& Presentation, const QString& DestinationFolder) override;
  QString CreateOfflinePresentation2(const QString& Presentation, const QString& DestinationFolder) override;

 private:
  InstanceFactory newInstance_;
};

}  // namespace korrin::host
