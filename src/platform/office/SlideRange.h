// A set of slides taken together (Slides.Range, Duplicate).
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {

class Slide;
class SlideShowTransition;

class SlideRange {
 public:
  virtual ~SlideRange() = default;
  virtual std::int32_t Count() = 0;
  virtual std::shared_ptr<office::Slide> Item(std::int32_t index) = 0;
  // Setting a member sets it on every slide of the range; reading answers the first.
  virtual std::shared_ptr<office::SlideShowTransition> SlideShowTransition() = 0;
  // Copies placed directly after the last slide of the range, in range order.
  virtual std::shared_ptr<office::SlideRange> Duplicate() = 0;
  virtual void Delete() = 0;
};

}  // namespace korrin::office
