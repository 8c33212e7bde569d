// The first slide, and the next slide after a given one, that a slide show does not skip.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {
class Presentation;
}

namespace korrin::modGlobalFunctions {

// The presentation these routines act on: the open presentation of gPowerPoint whose FullName
// is presentationFullName, or the active one when none is named or none matches.
std::shared_ptr<office::Presentation> FindPresentation(const QString& presentationFullName);

// The index of the first slide that is not hidden; 1 when all are hidden or there are none.
// Errors pass to the caller unchanged.
std::int16_t GetFirstVisibleSlide(const QString& presentationFullName = {});
std::int16_t GetFirstVisibleSlide(const std::shared_ptr<office::Presentation>& presentation);

// The index of the next slide after current that is not hidden, wrapping to slide 1; current
// when no other slide is shown. Errors pass to the caller unchanged (current 32767 overflows).
std::int16_t GetNextVisibleSlide(std::int16_t current, const QString& presentationFullName = {});
std::int16_t GetNextVisibleSlide(const std::shared_ptr<office::Presentation>& presentation,
                                 std::int16_t current);

}  // namespace korrin::modGlobalFunctions
