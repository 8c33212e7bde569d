// Shape collections as views on the shape tree.
#include "platform/pptx/PptxShapes.h"

#include "platform/office/OfficeErrors.h"
#include "platform/pptx/PptxShape.h"
#include "platform/pptx/XmlCharMapping.h"

namespace korrin::pptx {

std::int32_t PptxShapes::Count() {
  ref_.check("Shapes.Count");
  return static_cast<std::int32_t>(shapes::top(ref_.root()).size());
}

std::shared_ptr<office::Shape> PptxShapes::Item(std::int32_t index) {
  ref_.check("Shapes.Item");
  auto all = shapes::top(ref_.root());
  if (index < 1 || index > static_cast<std::int32_t>(all.size()))
    office::throwOutOfRange(QStringLiteral("Shapes.Item"), index,
                            static_cast<std::int64_t>(all.size()), QStringLiteral("shapes"));
  return std::make_shared<PptxShape>(ref_, all[static_cast<std::size_t>(index - 1)]);
}

std::shared_ptr<office::Shape> PptxShapes::Item(const QString& name) {
  ref_.check("Shapes.Item");
  for (auto& s : shapes::top(ref_.root()))
    if (decodeXml(shapes::cNvPr(s.node).attribute("name").value()) == name)
      return std::make_shared<PptxShape>(ref_, s);
  office::throwInvalidRequest(QStringLiteral("Shapes.Item"),
                              QStringLiteral("There is no shape named \"%1\".").arg(name));
}

std::int32_t PptxGroupItems::Count() {
  ref_.check("GroupItems.Count");
  return static_cast<std::int32_t>(shapes::members(group_).size());
}

std::shared_ptr<office::Shape> PptxGroupItems::Item(std::int32_t index) {
  ref_.check("GroupItems.Item");
  auto all = shapes::members(group_);
  if (index < 1 || index > static_cast<std::int32_t>(all.size()))
    office::throwOutOfRange(QStringLiteral("GroupItems.Item"), index,
                            static_cast<std::int64_t>(all.size()), QStringLiteral("shapes"));
  return std::make_shared<PptxShape>(ref_, all[static_cast<std::size_t>(index - 1)]);
}

std::shared_ptr<office::Shape> PptxShapeRange::Item(std::int32_t index) {
  if (index < 1 || index > Count())
    office::throwOutOfRange(QStringLiteral("ShapeRange.Item"), index, Count(), QStringLiteral("shapes"));
  return shapes_[static_cast<std::size_t>(index - 1)];
}

}  // namespace korrin::pptx
