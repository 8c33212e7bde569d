// One cell of a table; its Shape holds the text frame.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {

class Shape;

class Cell {
 public:
  virtual ~Cell() = default;
  virtual std::shared_ptr<office::Shape> Shape() = 0;
};

}  // namespace korrin::office
