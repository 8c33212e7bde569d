// Searches for slides that a slide show does not skip.
#include "common/VisibleSlides.h"

#include "common/AppErrors.h"
#include "common/Globals.h"
#include "platform/office/OfficeApplication.h"
#include "platform/office/Presentation.h"
#include "platform/office/Presentations.h"
#include "platform/office/Slide.h"
#include "platform/office/SlideShowTransition.h"
#include "platform/office/Slides.h"

#include <algorithm>
#include <limits>

namespace korrin::modGlobalFunctions {
namespace {

// Finds a presentation by full name and searches its slides for ones that are not hidden. The
// overloads taking a name resolve it first and pass the object on to those that do the search.
// Slides are counted from 1 and returned as 16-bit numbers, so the searches stop at 32767. A
// missing application or presentation raises the "Object required" error.
[[noreturn]] void ThrowObjectRequired() {
  throw AppError(kErrObjectRequired, AddInErrorSource(u"modGlobalFunctions"),
                 QStringLiteral("Object required"));
}

bool IsShown(const std::shared_ptr<office::Slides>& slides, std::int32_t index) {
  return slides->Item(index)->SlideShowTransition()->Hidden() == 0;
}

}  // namespace

std::shared_ptr<office::Presentation> FindPresentation(const QString& presentationFullName) {
  if (!gPowerPoint) ThrowObjectRequired();
  if (!presentationFullName.isEmpty()) {
    const auto presentations = gPowerPoint->Presentations();
    const std::int32_t count = presentations->Count();
    for (std::int32_t i = 1; i <= count; ++i) {
      auto candidate = presentations->Item(i);
      if (candidate->FullName() == presentationFullName) return candidate;
    }
  }
  // Reached for an empty name and also for a name that no open presentation has, so a mistyped
  // name yields the active presentation instead of an error.
  return gPowerPoint->ActivePresentation();
}

std::int16_t GetFirstVisibleSlide(const QString& presentationFullName) {
  return GetFirstVisibleSlide(FindPresentation(presentationFullName));
}

std::int16_t GetFirstVisibleSlide(const std::shared_ptr<office::Presentation>& presentation) {
  if (!presentation) ThrowObjectRequired();
  const auto slides = presentation->Slides();
  const std::int32_t count = slides->Count();
  for (std::int32_t i = 1; i <= count && i <= std::numeric_limits<std::int16_t>::max(); ++i) {
    if (IsShown(slides, i)) return static_cast<std::int16_t>(i);
  }
  // Also the answer when all slides are hidden or there are none, so the result does not prove
  // that slide 1 is visible.
  return 1;
}

std::int16_t GetNextVisibleSlide(std::int16_t current, const QString& presentationFullName) {
  return GetNextVisibleSlide(FindPresentation(presentationFullName), current);
}

std::int16_t GetNextVisibleSlide(const std::shared_ptr<office::Presentation>& presentation,
                                 std::int16_t current) {
  // The index is a 16-bit number: the slide after 32767 cannot be named.
  if (current == std::numeric_limits<std::int16_t>::max()) {
    throw AppError(kErrOverflow, AddInErrorSource(u"modGlobalFunctions"), QStringLiteral("Overflow"));
  }
  if (!presentation) ThrowObjectRequired();
  const auto slides = presentation->Slides();
  // Capping the count keeps the casts below within 16 bits.
  const std::int32_t count = std::min<std::int32_t>(slides->Count(),
                                                    std::numeric_limits<std::int16_t>::max());
  for (std::int32_t i = current + 1; i <= count; ++i) {
    if (IsShown(slides, i)) return static_cast<std::int16_t>(i);
  }
  // Wraps round to the slides before the current one: with five slides, current 4 and slides 1 and
  // 5 hidden, the first loop finds nothing and this one returns 2.
  for (std::int32_t i = 1; i <= current - 1; ++i) {
    if (IsShown(slides, i)) return static_cast<std::int16_t>(i);
  }
  // No other slide is visible; the current one is returned without checking whether it is hidden
  // itself.
  return current;
}

}  // namespace korrin::modGlobalFunctions
