// One animation effect and the shape it animates.
#pragma once

#include <memory>

namespace korrin::office {

class Shape;

class Effect {
 public:
  virtual ~Effect() = default;
  // Raises when the shape the effect names is not on the slide.
  virtual std::shared_ptr<office::Shape> Shape() = 0;
  // Points the effect at another shape of the same slide; the effect keeps its timing.
  virtual void SetShape(const std::shared_ptr<office::Shape>& shape) = 0;
};

}  // namespace korrin::office
