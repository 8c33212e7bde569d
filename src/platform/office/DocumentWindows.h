// The open editing windows of the application, the active one last.
#pragma once

#include <cstdint>
#include <memory>

namespace korrin::office {

class DocumentWindow;

class DocumentWindows {
 public:
  virtual ~DocumentWindows() = default;
  virtual std::int32_t Count() = 0;
  virtual std::shared_ptr<office::DocumentWindow> Item(std::int32_t index) = 0;
};

}  // namespace korrin::office
