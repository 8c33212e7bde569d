// What a document window shows: in the normal view, one slide.
#pragma once

#include <memory>

namespace korrin::office {

class Slide;

class View {
 public:
  virtual ~View() = default;
  // The slide in view; raises when the window shows none (a presentation without slides).
  virtual std::shared_ptr<office::Slide> Slide() = 0;
};

}  // namespace korrin::office
