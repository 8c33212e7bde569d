// The rows of a table.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {

class Rows {
 public:
  virtual ~Rows() = default;
  virtual std::int32_t Count() = 0;
};

}  // namespace korrin::office
