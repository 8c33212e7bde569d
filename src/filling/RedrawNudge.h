// The redraw nudge the fillers give a shape after changing what it shows.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {
class Shape;
}

namespace korrin::modGlobalFunctions {

// Moves the shape one point right and back, which makes the host redraw it; the way back
// restores the position read first, so repeated nudges never drift.
void NudgeShape(const std::shared_ptr<office::Shape>& shape);

// Whether an update is followed by the nudge: the setting (such as "TouchTableAfterUpdate")
// is "1", or the host's major version is 12, which does not redraw by itself.
bool NudgeAfterUpdate(const QString& setting, std::int16_t majorVersion);

}  // namespace korrin::modGlobalFunctions
