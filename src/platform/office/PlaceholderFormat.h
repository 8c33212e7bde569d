// The placeholder side of a placeholder shape.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {

class PlaceholderFormat {
 public:
  virtual ~PlaceholderFormat() = default;
  // ppPlaceholderTitle, ppPlaceholderBody, ppPlaceholderChart... (OfficeConstants.h).
  virtual std::int32_t Type() = 0;
};

}  // namespace korrin::office
