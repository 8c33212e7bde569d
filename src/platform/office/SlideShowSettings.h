// The presentation's show settings (presProps.xml).
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {

class SlideShowSettings {
 public:
  virtual ~SlideShowSettings() = default;
  // ppShowTypeSpeaker, ppShowTypeWindow, ppShowTypeKiosk.
  virtual std::int32_t ShowType() = 0;
  virtual void SetShowType(std::int32_t type) = 0;
  // ppSlideShowManualAdvance or ppSlideShowUseSlideTimings.
  virtual std::int32_t AdvanceMode() = 0;
  virtual void SetAdvanceMode(std::int32_t mode) = 0;
  virtual std::int32_t LoopUntilStopped() = 0;
  virtual void SetLoopUntilStopped(std::int32_t value) = 0;
};

}  // namespace korrin::office
