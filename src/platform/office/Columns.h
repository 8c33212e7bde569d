// The columns of a table.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {

class Columns {
 public:
  virtual ~Columns() = default;
  virtual std::int32_t Count() = 0;
};

}  // namespace korrin::office
