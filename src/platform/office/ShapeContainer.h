// What slides, masters, layouts and notes pages share: shapes, tags, a name.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {

class Shapes;
class Tags;
class Presentation;

enum class ContainerKind { Slide, Master, CustomLayout, NotesPage };

class ShapeContainer {
 public:
  virtual ~ShapeContainer() = default;
  virtual ContainerKind Kind() = 0;
  virtual std::shared_ptr<office::Shapes> Shapes() = 0;
  virtual std::shared_ptr<office::Tags> Tags() = 0;
  virtual QString Name() = 0;
  // The presentation this belongs to.
  virtual std::shared_ptr<office::Presentation> Parent() = 0;
  // Slides answer their position; masters, layouts and notes pages raise, as the
  // presentation program does for a member they lack.
  virtual std::int32_t SlideIndex() = 0;
  virtual std::int32_t SlideNumber() = 0;
};

}  // namespace korrin::office
