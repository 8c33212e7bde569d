// A slide master: the shapes behind every slide of its design, and its layouts.
#pragma once

#include "platform/office/ShapeContainer.h"

namespace korrin::office {

class CustomLayouts;

class Master : public ShapeContainer {
 public:
  virtual std::shared_ptr<office::CustomLayouts> CustomLayouts() = 0;
};

}  // namespace korrin::office
