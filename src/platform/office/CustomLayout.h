// A layout of a slide master.
#pragma once

#include "platform/office/ShapeContainer.h"

namespace korrin::office {

class Master;

class CustomLayout : public ShapeContainer {
 public:
  virtual std::shared_ptr<office::Master> Design() = 0;
  // The part that holds it ("ppt/slideLayouts/slideLayout2.xml"): unlike its name, which the
  // layouts of two designs often share, one layout's alone while the presentation is open.
  virtual QString PartName() = 0;
};

}  // namespace korrin::office
