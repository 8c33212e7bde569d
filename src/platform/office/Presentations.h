// The open presentations of the application.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {

class Presentation;

class Presentations {
 public:
  virtual ~Presentations() = default;
  virtual std::int32_t Count() = 0;
  virtual std::shared_ptr<office::Presentation> Item(std::int32_t index) = 0;
  // Untitled: the presentation keeps no file name (Save then needs one).
  virtual std::shared_ptr<office::Presentation> Open(const QString& FileName,
                                                     std::int32_t ReadOnly = 0,
                                                     std::int32_t Untitled = 0,
                                                     std::int32_t WithWindow = -1) = 0;
  virtual std::shared_ptr<office::Presentation> Add(std::int32_t WithWindow = -1) = 0;
};

}  // namespace korrin::office
