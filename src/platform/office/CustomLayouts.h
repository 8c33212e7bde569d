// The layouts of one slide master.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {

class CustomLayout;

class CustomLayouts {
 public:
  virtual ~CustomLayouts() = default;
  virtual std::int32_t Count() = 0;
  virtual std::shared_ptr<office::CustomLayout> Item(std::int32_t index) = 0;
};

}  // namespace korrin::office
