// The object behind an OLE object or control, reached by member name as a late-bound caller
// reaches it ("url", "navigate", "busy"...). Names match without regard to case.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

namespace korrin::office {

class OLEObject {
 public:
  // An event of the control by name ("PlayStateChange" with the new play state of a player).
  using EventHandler = std::function<void(const QString& event, const QVariantList& args)>;

  virtual ~OLEObject() = default;
  // Raise kErrNoSuchMember for a member the object lacks.
  virtual QVariant Get(const QString& member) = 0;
  virtual void Set(const QString& member, const QVariant& value) = 0;
  virtual QVariant Call(const QString& member, const QVariantList& args) = 0;

  // The handler receives the control's events, whichever object of the control raises them,
  // for as long as the returned cookie is held. An object without events returns null.
  virtual std::shared_ptr<void> Advise(EventHandler handler) { return nullptr; }
  // What drives the control (the show's player) reports an event to those advised.
  virtual void RaiseEvent(const QString& event, const QVariantList& args) {}
};

}  // namespace korrin::office
