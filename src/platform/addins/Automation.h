// The interface of an add-in's automation class, as a client that holds none of the add-in's
// code reaches it: DllGetObject(ProgID, kAutomationInterface) answers an IAutomation*.
#pragma once

#include <QString>

namespace korrin::addins {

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

}  // namespace korrin::addins
