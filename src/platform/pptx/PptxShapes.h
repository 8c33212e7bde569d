// Shapes of a container, members of a group, and shapes taken together.
#pragma once

#include "platform/office/GroupItems.h"
#include "platform/office/ShapeRange.h"
#include "platform/office/Shapes.h"
#include "platform/pptx/ContainerRef.h"
#include "platform/pptx/ShapeTree.h"

#include <vector>

namespace korrin::pptx {

class PptxShapes : public office::Shapes {
 public:
  explicit PptxShapes(ContainerRef ref) : ref_(std::move(ref)) {}
  std::int32_t Count() override;
  std::shared_ptr<office::Shape> Item(std::int32_t index) override;
  std::shared_ptr<office::Shape> Item(const QString& name) override;
  std::shared_ptr<office::Shape> AddPicture(const QString& fileName, std::int32_t linkToFile,
                                            std::int32_t saveWithDocument, double left, double top, double width,
                                            double height) override;

 private:
  ContainerRef ref_;
};

class PptxGroupItems : public office::GroupItems {
 public:
  PptxGroupItems(ContainerRef ref, ShapeNode group) : ref_(std::move(ref)), group_(std::move(group)) {}
  std::int32_t Count() override;
  std::shared_ptr<office::Shape> Item(std::int32_t index) override;

 private:
  ContainerRef ref_;
  ShapeNode group_;
};

class PptxShapeRange : public office::ShapeRange {
 public:
  explicit PptxShapeRange(std::vector<std::shared_ptr<office::Shape>> shapes)
      : shapes_(std::move(shapes)) {}
  std::int32_t Count() override { return static_cast<std::int32_t>(shapes_.size()); }
  std::shared_ptr<office::Shape> Item(std::int32_t index) override;

 private:
  std::vector<std::shared_ptr<office::Shape>> shapes_;
};

}  // namespace korrin::pptx
