// The design-time fill of one presentation: walking its slides, slide master, design masters
// and custom layouts, and filling each data shape found there from its connection.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {
class Presentation;
class Shape;
class Shapes;
class Slide;
}  // namespace korrin::office

namespace korrin {

class clsPresentation;
class clsshape;
class clsConnection;
struct ReportMemory;

// Serves one call of clsPresentation::FillValues; keeps nothing between calls.
class PresentationFilling {
 public:
  explicit PresentationFilling(clsPresentation& owner);

  // Walkers: each reports its own failures and those its fillers pass up, then goes on with
  // the next shape. SlideIndex 0 is the presentation's slide master.
  void FillSlide(double SlideIndex);
  void FillDesignMaster(double DesignIndex);
  void FillCustomLayout(double DesignIndex, double LayoutIndex);

  // Fillers of one shape. Every item of a group carries its group's ShapeNumber; GroupItem is
  // its 1-based place in the group (0 for a top-level shape), which keeps the temporary files
  // of BLOB values and the linked-object target of group items apart. Without a progress
  // window a failure is raised to the walker; with one it is added to its list and the fill
  // of the shape goes on.
  void FillSlideShape(double SlideIndex, const std::shared_ptr<office::Shape>& shape,
                      std::int32_t ShapeNumber, const std::shared_ptr<office::Slide>& slide,
                      std::int32_t GroupItem = 0);
  void FillLayoutShape(double DesignIndex, double LayoutIndex,
                       const std::shared_ptr<office::Shape>& shape, std::int32_t ShapeNumber,
                       const std::shared_ptr<office::Slide>& slide, std::int32_t GroupItem = 0);
  void FillMasterShape(double DesignIndex, const std::shared_ptr<office::Shape>& shape,
                       std::int32_t ShapeNumber, const std::shared_ptr<office::Slide>& slide,
                       std::int32_t GroupItem = 0);

 private:
  enum class Container { Slide, Layout, Master };
  // Where the shape sits, as the three fillers differ by it.
  struct Site {
    Container kind = Container::Slide;
    double slideIndex = 0;
    double designIndex = 0;
    double layoutIndex = 0;
    std::int32_t shapeNumber = 0;
    std::int32_t groupItem = 0;
    std::shared_ptr<office::Slide> slide;
  };

  // Hands each shape of the collection (group items one by one) to fill, numbering the
  // top-level shapes from 1.
  template <class Fill>
  void WalkShapes(const std::shared_ptr<office::Shapes>& shapes, ReportMemory& memory, Fill fill);

  void FillShape(const Site& site, const std::shared_ptr<office::Shape>& shape);
  // The failure of a shape whose connection the presentation no longer has, naming where it is.
  static QString ConnectionGone(const Site& site, office::Shape& shape, const QString& key);
  void FillClock(const clsshape& settings, const std::shared_ptr<office::Shape>& shape,
                 QString& old, QString& value);
  void FillTextField(const Site& site, const clsshape& settings, clsConnection& connection,
                     const std::shared_ptr<office::Shape>& shape, QString& old, QString& value);
  void FillObject(const Site& site, const clsshape& settings, clsConnection& connection,
                  const std::shared_ptr<office::Shape>& shape, QString& old, QString& value);
  void FillGraph(const Site& site, const clsshape& settings, clsConnection& connection,
                 const std::shared_ptr<office::Shape>& shape);
  void FillTable(const Site& site, const clsshape& settings, clsConnection& connection,
                 const std::shared_ptr<office::Shape>& shape);
  void ShowHiddenGraphObject(const std::shared_ptr<office::Shape>& shape);

  std::shared_ptr<office::Presentation> presentation() const;
  QString presentationFullName() const;

  clsPresentation& owner_;
};

// The application's mouse pointer: 11 the hourglass, 0 normal (the macro language's codes).
void SetMousePointer(std::int32_t code);

}  // namespace korrin
