// The text area of a shape or table cell.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {

class TextRange;

class TextFrame {
 public:
  virtual ~TextFrame() = default;
  virtual std::int32_t HasText() = 0;
  virtual std::shared_ptr<office::TextRange> TextRange() = 0;
};

}  // namespace korrin::office
