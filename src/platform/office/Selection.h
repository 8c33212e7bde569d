// What is selected in a document window; code and tests may set it.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace korrin::office {

class Shape;
class Slide;
class ShapeRange;
class SlideRange;

class Selection {
 public:
  virtual ~Selection() = default;
  // ppSelectionNone, ppSelectionSlides, ppSelectionShapes, ppSelectionText.
  virtual std::int32_t Type() = 0;
  // Raise when nothing of that kind is selected.
  virtual std::shared_ptr<office::ShapeRange> ShapeRange() = 0;
  virtual std::shared_ptr<office::SlideRange> SlideRange() = 0;
  virtual void Unselect() = 0;
  virtual void SelectShapes(const std::vector<std::shared_ptr<office::Shape>>& shapes) = 0;
  virtual void SelectSlides(const std::vector<std::shared_ptr<office::Slide>>& slides) = 0;
  // Text inside one shape (a text selection: its ShapeRange is that shape).
  virtual void SelectText(const std::shared_ptr<office::Shape>& shape) = 0;
};

}  // namespace korrin::office
