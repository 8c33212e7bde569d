// Whether paragraphs show a bullet, resolved through the style inheritance.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {

class BulletFormat {
 public:
  virtual ~BulletFormat() = default;
  // msoTrue, msoFalse, or msoTriStateMixed when the paragraphs differ.
  virtual std::int32_t Visible() = 0;
};

}  // namespace korrin::office
