// Paragraph formatting of a text range.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {

class BulletFormat;

class ParagraphFormat {
 public:
  virtual ~ParagraphFormat() = default;
  virtual std::shared_ptr<office::BulletFormat> Bullet() = 0;
};

}  // namespace korrin::office
