// A design: one slide master and its layouts.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {

class Master;

class Design {
 public:
  virtual ~Design() = default;
  virtual QString Name() = 0;
  virtual std::int32_t Index() = 0;
  virtual std::shared_ptr<office::Master> SlideMaster() = 0;
};

}  // namespace korrin::office
