// The effects of one animation sequence, in play order.
#pragma once

#include <cstdint>
#include <memory>

namespace korrin::office {

class Effect;

class Sequence {
 public:
  virtual ~Sequence() = default;
  virtual std::int32_t Count() = 0;
  // 1-based.
  virtual std::shared_ptr<office::Effect> Item(std::int32_t index) = 0;
};

}  // namespace korrin::office
