// Placeholder inheritance: the layout and master placeholders a placeholder takes its
// position and text styles from, as the presentation program matches them.
#pragma once

#include "platform/office/ShapeContainer.h"

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace korrin::pptx {

class Document;
class Part;

struct InheritedShape {
  std::shared_ptr<Part> part;
  pugi::xml_node shape;
};

namespace placeholders {

// The ph type with the schema's default ("obj").
std::string typeOf(pugi::xml_node ph);
// Nearest first: the layout's placeholder, then the master's (for a slide); the master's
// (for a layout); the notes master's (for a notes page).
std::vector<InheritedShape> inherited(Document& doc, const Part& container,
                                      office::ContainerKind kind, pugi::xml_node shape);
// The master of a container (itself for a master), nullptr when it has none.
std::shared_ptr<Part> masterOf(Document& doc, const Part& container, office::ContainerKind kind);

}  // namespace placeholders
}  // namespace korrin::pptx
