// The window of a running slide show.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {

class SlideShowView;
class Presentation;

class SlideShowWindow {
 public:
  virtual ~SlideShowWindow() = default;
  virtual std::shared_ptr<office::SlideShowView> View() = 0;
  virtual std::shared_ptr<office::Presentation> Presentation() = 0;
  virtual void Activate() = 0;
};

}  // namespace korrin::office
