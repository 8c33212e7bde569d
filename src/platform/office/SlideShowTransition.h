// How a slide advances in a show, and whether the show skips it.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {

class SlideShowTransition {
 public:
  virtual ~SlideShowTransition() = default;
  virtual std::int32_t Hidden() = 0;
  virtual void SetHidden(std::int32_t hidden) = 0;
  virtual std::int32_t AdvanceOnClick() = 0;
  virtual void SetAdvanceOnClick(std::int32_t value) = 0;
  virtual std::int32_t AdvanceOnTime() = 0;
  virtual void SetAdvanceOnTime(std::int32_t value) = 0;
  // Seconds.
  virtual double AdvanceTime() = 0;
  virtual void SetAdvanceTime(double seconds) = 0;
};

}  // namespace korrin::office
