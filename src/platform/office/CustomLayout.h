// A layout of a slide master.
#pragma once

#include "platform/office/ShapeContainer.h"

namespace korrin::office {

class Master;

class CustomLayout : public ShapeContainer {
 public:
  virtual std::shared_ptr<office::Master> Design() = 0;
};

}  // namespace korrin::office
