// The runtime record of one clock shape.
#pragma once

#include <QString>

#include <cstdint>

namespace korrin {

class clsRTClockInfo {
 public:
  // Index in its slide's shapes (its group's index for an item of a group).
  double ShapeNumber = 0;
  std::int32_t SourceType = 0;  // always 1
  QString DateFormat;
};

}  // namespace korrin
