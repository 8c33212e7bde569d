// The slides of a presentation in show order.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace korrin::office {

class Slide;
class SlideRange;

class Slides {
 public:
  virtual ~Slides() = default;
  virtual std::int32_t Count() = 0;
  virtual std::shared_ptr<office::Slide> Item(std::int32_t index) = 0;
  virtual std::shared_ptr<office::Slide> FindBySlideID(std::int32_t slideId) = 0;
  virtual std::shared_ptr<office::SlideRange> Range(const std::vector<std::int32_t>& indexes) = 0;
  // Copies slides SlideStart..SlideEnd (-1: to the last) of another presentation file after
  // slide Index (0: before the first), with their layout, media, tags and relationships.
  // Returns the number of slides inserted.
  virtual std::int32_t InsertFromFile(const QString& FileName, std::int32_t Index,
                                      std::int32_t SlideStart = 1, std::int32_t SlideEnd = -1) = 0;
};

}  // namespace korrin::office
