// The designs of a presentation, one per slide master.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {

class Design;

class Designs {
 public:
  virtual ~Designs() = default;
  virtual std::int32_t Count() = 0;
  virtual std::shared_ptr<office::Design> Item(std::int32_t index) = 0;
};

}  // namespace korrin::office
