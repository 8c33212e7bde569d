// The creatable automation class ("KR11ENT.Application"): off-line copies of presentation files
// for a client without a user interface, each made in an application instance of its own.
#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace korrin::office {
class Application;
}

namespace korrin::host {

// The interface name an automation client asks DllGetObject for; *object is then an
// IAutomation*, deleted by the client through that interface.
inline constexpr char kAutomationInterface[] = "Automation";

class IAutomation {
 public:
  virtual ~IAutomation() = default;
  // Opens Presentation (a file path) in an instance of its own, fills it from its connections,
  // makes its off-line copy and writes it, replacing any file of that name, as
  // DestinationFolder/<the presentation's file name>; with an empty DestinationFolder under a
  // new temporary name. Answers the copy's full path. Never shows a window or a box and never
  // waits for a user: every failure raises AppError, and no path is answered then.
  virtual QString CreateOfflinePresentation(const QString& Presentation, const QString& DestinationFolder) = 0;
  // Does nothing; answers "".
  virtual QString CreateOfflinePresentation2(const QString& Presentation, const QString& DestinationFolder) = 0;
};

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
