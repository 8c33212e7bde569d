// The top-level shapes of a slide, master, layout or notes page, in z-order.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {

class Shape;

class Shapes {
 public:
  virtual ~Shapes() = default;
  virtual std::int32_t Count() = 0;
  virtual std::shared_ptr<office::Shape> Item(std::int32_t index) = 0;
  // The first shape with this name; raises when there is none.
  virtual std::shared_ptr<office::Shape> Item(const QString& name) = 0;
};

}  // namespace korrin::office
