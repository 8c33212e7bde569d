// One slide of a presentation.
#pragma once

#include "platform/office/OfficeErrors.h"
#include "platform/office/ShapeContainer.h"

namespace korrin::office {

class SlideShowTransition;
class NotesPage;
class SlideRange;
class CustomLayout;
class TimeLine;

class Slide : public ShapeContainer {
 public:
  // The number in the file (p:sldId/@id): stable while slides move.
  virtual std::int32_t SlideID() = 0;
  virtual std::shared_ptr<office::SlideShowTransition> SlideShowTransition() = 0;
  // Created on first use when the slide has no notes yet.
  virtual std::shared_ptr<office::NotesPage> NotesPage() = 0;
  virtual std::shared_ptr<office::CustomLayout> CustomLayout() = 0;
  // A copy placed right after this slide.
  virtual std::shared_ptr<office::SlideRange> Duplicate() = 0;
  virtual void Delete() = 0;
  // The slide's animation.
  virtual std::shared_ptr<office::TimeLine> TimeLine() {
    throwInvalidRequest(QStringLiteral("Slide.TimeLine"), QStringLiteral("Animation is not available for this slide."));
  }
};

}  // namespace korrin::office
