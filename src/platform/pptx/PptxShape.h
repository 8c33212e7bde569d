// One shape of a slide, master, layout or notes page (or a group member).
#pragma once

#include "platform/office/Shape.h"
#include "platform/pptx/ContainerRef.h"
#include "platform/pptx/Geometry.h"
#include "platform/pptx/ShapeTree.h"

namespace korrin::pptx {

// Presents one shape as an office::Shape by pairing the place it lives in with its XML nodes. The
// public geometry members are one-line calls into get, set and scale, so checking, inheritance and
// change reports are handled in one place. The remaining private helpers find content inside the
// shape and answer with false or an empty result when it is absent, which the public members turn
// into msoFalse or an error.
class PptxShape : public office::Shape {
 public:
  PptxShape(ContainerRef ref, ShapeNode node) : ref_(std::move(ref)), s_(std::move(node)) {}

  std::int32_t Type() override;
  QString Name() override;
  void SetName(const QString& name) override;
  std::int32_t Id() override;
  void Delete() override;
  double Left() override { return get(geometry::Field::Left); }
  double Top() override { return get(geometry::Field::Top); }
  double Width() override { return get(geometry::Field::Width); }
  double Height() override { return get(geometry::Field::Height); }
  void SetLeft(double v) override { set(geometry::Field::Left, v); }
  void SetTop(double v) override { set(geometry::Field::Top, v); }
  void SetWidth(double v) override { set(geometry::Field::Width, v); }
  void SetHeight(double v) override { set(geometry::Field::Height, v); }
  void ScaleHeight(double factor, std::int32_t relativeToOriginalSize, std::int32_t scaleFrom) override {
    // The first argument picks the axis: false scales the height and may move the top, true scales
    // the width and may move the left.
    scale(false, factor, relativeToOriginalSize, scaleFrom);
  }
  void ScaleWidth(double factor, std::int32_t relativeToOriginalSize, std::int32_t scaleFrom) override {
    scale(true, factor, relativeToOriginalSize, scaleFrom);
  }
  std::int32_t Visible() override;
  void SetVisible(std::int32_t visible) override;
  std::int32_t ZOrderPosition() override;
  void ZOrder(std::int32_t command) override;
  std::shared_ptr<office::Tags> Tags() override;
  std::shared_ptr<office::ShapeContainer> Parent() override;
  std::shared_ptr<office::GroupItems> GroupItems() override;
  std::int32_t HasTextFrame() override;
  std::shared_ptr<office::TextFrame> TextFrame() override;
  std::int32_t HasTable() override;
  std::shared_ptr<office::Table> Table() override;
  std::int32_t HasChart() override;
  std::shared_ptr<office::Chart> Chart() override;
  std::shared_ptr<office::LinkFormat> LinkFormat() override;
  std::shared_ptr<office::OLEFormat> OLEFormat() override;
  std::shared_ptr<office::PlaceholderFormat> PlaceholderFormat() override;

  // Where the shape lives, for members of the model that take a shape.
  const ContainerRef& containerRef() const { return ref_; }

 private:
  double get(geometry::Field f);
  void set(geometry::Field f, double v);
  // Lets a shape without its own box take one from the placeholders it inherits from.
  std::function<bool(Box&)> inheritedBox();
  void scale(bool width, double factor, std::int32_t relativeToOriginalSize, std::int32_t scaleFrom);
  // The size in points the shape's content has of itself: a picture's pixels at 96 dpi, an
  // OLE object's stored image size.
  bool originalSize(double& width, double& height);
  bool isMedia();
  // The tbl element, or an empty node if the shape is not a table frame.
  pugi::xml_node table();
  // Null if the shape is not a chart frame or names no chart.
  std::shared_ptr<Part> chartPart();

  ContainerRef ref_;
  // Holds pugixml handles into the part's tree, not copies, so they are valid only while those
  // nodes exist.
  ShapeNode s_;
  // Set by Delete and tested by Delete and ZOrder, the members that restructure the tree.
  bool deleted_ = false;
};

}  // namespace korrin::pptx
