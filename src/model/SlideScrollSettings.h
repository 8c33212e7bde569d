// Per-connection scroll settings of one slide, read afresh from its scroll records at every
// call (the fillers hand the step on to table and graph filling).
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {
class ShapeContainer;
}

namespace korrin::modGlobalFunctions {

// Whether the connection numbered TagNumber ("003" or "3") scrolls on the slide. False on any
// failure, a TagNumber outside 0 to 999 included.
bool GetSlideScrollEnabled(const std::shared_ptr<office::ShapeContainer>& slide,
                           const QString& TagNumber);

// Rows per scroll step of that connection on the slide; 0 when none is set or on any failure.
std::int32_t GetSlideScrollStep(const std::shared_ptr<office::ShapeContainer>& slide,
                                const QString& TagNumber);

}  // namespace korrin::modGlobalFunctions
