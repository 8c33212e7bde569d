// Walking the shape tree of a slide, master, layout or notes page: top-level shapes in
// z-order (mc:AlternateContent resolved, ActiveX controls included) and group members.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <vector>

namespace korrin::pptx {

struct ShapeNode {
  // The element the model reads: p:sp, p:pic, p:grpSp, p:graphicFrame, p:cxnSp,
  // p:contentPart or p:control.
  pugi::xml_node node;
  // The same shape in every branch of an mc:AlternateContent (node first); written together.
  std::vector<pugi::xml_node> twins;
  // 1-based position among the container's top-level shapes.
  std::int32_t topIndex = 0;
  // Enclosing groups, outermost first.
  std::vector<pugi::xml_node> groups;
};

namespace shapes {

pugi::xml_node cSld(pugi::xml_node root);
pugi::xml_node spTree(pugi::xml_node root);
std::vector<ShapeNode> top(pugi::xml_node root);
std::vector<ShapeNode> members(const ShapeNode& group);

bool isControl(pugi::xml_node n);
// p:nvSpPr, p:nvPicPr... (for a control: that of the picture it holds).
pugi::xml_node nvProps(pugi::xml_node shape);
pugi::xml_node cNvPr(pugi::xml_node shape);
pugi::xml_node nvPr(pugi::xml_node shape);
pugi::xml_node placeholder(pugi::xml_node shape);
// The p:oleObj of a graphic frame (through mc:AlternateContent), null when none.
pugi::xml_node oleObject(pugi::xml_node shape);
// The a:graphicData of a graphic frame.
pugi::xml_node graphicData(pugi::xml_node shape);

}  // namespace shapes
}  // namespace korrin::pptx
