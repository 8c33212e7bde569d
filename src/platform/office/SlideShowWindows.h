// The running slide shows of the application.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {

class SlideShowWindow;

class SlideShowWindows {
 public:
  virtual ~SlideShowWindows() = default;
  virtual std::int32_t Count() = 0;
  virtual std::shared_ptr<office::SlideShowWindow> Item(std::int32_t index) = 0;
};

}  // namespace korrin::office
