// A set of shapes taken together (the selection).
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {

class Shape;

class ShapeRange {
 public:
  virtual ~ShapeRange() = default;
  virtual std::int32_t Count() = 0;
  virtual std::shared_ptr<office::Shape> Item(std::int32_t index) = 0;
};

}  // namespace korrin::office
