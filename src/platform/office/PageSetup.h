// Slide size and numbering of a presentation.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {

class PageSetup {
 public:
  virtual ~PageSetup() = default;
  virtual std::int32_t FirstSlideNumber() = 0;
  virtual void SetFirstSlideNumber(std::int32_t number) = 0;
  // Points.
  virtual double SlideWidth() = 0;
  virtual double SlideHeight() = 0;
};

}  // namespace korrin::office
