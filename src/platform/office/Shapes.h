// The top-level shapes of a slide, master, layout or notes page, in z-order.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {

class Shape;

class Shapes {
 public:
  virtual ~Shapes() = default;
  virtual std::int32_t Count() = 0;
  virtual std::shared_ptr<office::Shape> Item(std::int32_t index) = 0;
  // The first shape with this name; raises when there is none.
  virtual std::shared_ptr<office::Shape> Item(const QString& name) = 0;
  // A picture from an image file on top of the others, linked to the file (msoTrue) and/or
  // saved with the presentation; a linked picture keeps a copy in the presentation too, so
  // it shows. Width and height -1 take the picture's own size (its pixels at 96 dpi).
  virtual std::shared_ptr<office::Shape> AddPicture(const QString& fileName, std::int32_t linkToFile,
                                                    std::int32_t saveWithDocument, double left, double top,
                                                    double width, double height) = 0;
};

}  // namespace korrin::office
