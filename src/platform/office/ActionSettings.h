// What clicking on (1) or moving over (2) a text range does.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {

class ActionSetting;

class ActionSettings {
 public:
  virtual ~ActionSettings() = default;
  virtual std::int32_t Count() = 0;
  // ppMouseClick (1) or ppMouseOver (2).
  virtual std::shared_ptr<office::ActionSetting> Item(std::int32_t index) = 0;
};

}  // namespace korrin::office
