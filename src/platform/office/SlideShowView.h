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
  // 1 running, 2 paused (ppSlideShowRunning, ppSlideShowPaused).
  virtual void SetState(std::int32_t) {}
  // 3: the pointer is always hidden (ppSlideShowPointerAlwaysHidden).
  virtual std::int32_t PointerType() { return 1; }
  virtual void SetPointerType(std::int32_t) {}
};

inline constexpr std::int32_t ppSlideShowRunning = 1;
inline constexpr std::int32_t ppSlideShowPaused = 2;
inline constexpr std::int32_t ppSlideShowDone = 5;
inline constexpr std::int32_t ppSlideShowPointerAlwaysHidden = 3;

}  // namespace korrin::office
