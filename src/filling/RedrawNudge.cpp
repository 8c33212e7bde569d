// The redraw nudge the fillers give a shape after changing what it shows.
#include "filling/RedrawNudge.h"

#include "common/Settings.h"
#include "platform/office/Shape.h"

namespace korrin::modGlobalFunctions {

void NudgeShape(const std::shared_ptr<office::Shape>& shape) {
  const double left = shape->Left();
  shape->SetLeft(left + 1);
  shape->SetLeft(left);
}

bool NudgeAfterUpdate(const QString& setting, std::int16_t majorVersion) {
  return GetSettingValue(setting, QString()) == QLatin1String("1") || majorVersion == 12;
}

}  // namespace korrin::modGlobalFunctions
