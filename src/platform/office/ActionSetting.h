// One action of a text range: none or a hyperlink.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {

class Hyperlink;

class ActionSetting {
 public:
  virtual ~ActionSetting() = default;
  // ppActionNone (0) or ppActionHyperlink (7).
  virtual std::int32_t Action() = 0;
  virtual void SetAction(std::int32_t action) = 0;
  virtual std::shared_ptr<office::Hyperlink> Hyperlink() = 0;
};

}  // namespace korrin::office
