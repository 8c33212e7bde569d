// The animation of a slide: its main sequence of effects.
#pragma once

#include <memory>

namespace korrin::office {

class Sequence;

class TimeLine {
 public:
  virtual ~TimeLine() = default;
  // The effects played on clicks and after them, in play order; empty when the slide has none.
  virtual std::shared_ptr<office::Sequence> MainSequence() = 0;
};

}  // namespace korrin::office
