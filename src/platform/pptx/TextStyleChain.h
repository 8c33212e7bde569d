// Where a text body's paragraph and character properties come from, nearest first, in the
// order both the bullet resolver and the renderer walk: the body's list style, the layout's
// and master's placeholder, then for a placeholder the master's text style for its kind; text
// that is no placeholder takes the presentation's default text style before the master's
// other style.
#pragma once

#include "platform/office/ShapeContainer.h"

#include <pugixml.hpp>

#include <vector>

namespace korrin::pptx {

class Document;
class Part;

namespace textStyles {

// Elements holding a:lvl1pPr..a:lvl9pPr. shape: the p:sp (null for a table cell); body: its
// txBody.
std::vector<pugi::xml_node> listStyles(Document& doc, const Part& container, office::ContainerKind kind,
                                       pugi::xml_node shape, pugi::xml_node body);
// The a:bodyPr of the shape, then those of the placeholders it inherits from.
std::vector<pugi::xml_node> bodyProperties(Document& doc, const Part& container, office::ContainerKind kind,
                                           pugi::xml_node shape);
// The a:lvlNpPr of one list style for a paragraph level (0-based), null when absent.
pugi::xml_node level(pugi::xml_node listStyle, int level);

}  // namespace textStyles
}  // namespace korrin::pptx
