// Whether a paragraph shows a bullet, resolved as the presentation program does: the
// paragraph, the shape's list style, the layout's and master's placeholder, the master's
// text styles, the presentation's default style.
#pragma once

#include "platform/office/ShapeContainer.h"

#include <pugixml.hpp>

namespace korrin::pptx {

class Document;
class Part;

namespace bullets {

// shape: the p:sp (null for a table cell); body: its txBody.
bool visible(Document& doc, const Part& container, office::ContainerKind kind,
             pugi::xml_node shape, pugi::xml_node body, pugi::xml_node paragraph);

}  // namespace bullets
}  // namespace korrin::pptx
