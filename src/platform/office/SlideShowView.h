// The view of a running slide show.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {

class Slide;

class SlideShowView {
 public:
  virtual ~SlideShowView() = default;
  virtual std::int32_t CurrentShowPosition() = 0;
  virtual std::shared_ptr<office::Slide> Slide() = 0;
  virtual void GotoSlide(std::int32_t index, std::int32_t resetSlide = -1) = 0;
  virtual void Exit() = 0;
  virtual std::int32_t State() = 0;
};

}  // namespace korrin::office
