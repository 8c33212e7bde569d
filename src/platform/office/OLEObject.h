// The object behind an OLE object or control, reached by member name as a late-bound caller
// reaches it ("url", "navigate", "busy"...). Names match without regard to case.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace korrin::office {

class OLEObject {
 public:
  virtual ~OLEObject() = default;
  // Raise kErrNoSuchMember for a member the object lacks.
  virtual QVariant Get(const QString& member) = 0;
  virtual void Set(const QString& member, const QVariant& value) = 0;
  virtual QVariant Call(const QString& member, const QVariantList& args) = 0;
};

}  // namespace korrin::office
