// What a shape knows about where it lives: the document, the part and its kind.
#pragma once

#include "platform/office/ShapeContainer.h"
#include "platform/pptx/Document.h"

#include <memory>

namespace korrin::pptx {

struct ContainerRef {
  std::shared_ptr<Document> doc;
  std::shared_ptr<Part> part;
  office::ContainerKind kind = office::ContainerKind::Slide;

  pugi::xml_node root() const { return doc->root(*part); }
  // Raises when the presentation was closed or the slide deleted.
  void check(const char* source) const;
  void changed(std::int32_t shapeIndex, office::ChangeKind kind) const {
    doc->changed(*part, shapeIndex, kind);
  }
};

// The model object for a container (a PptxSlide for a slide...).
std::shared_ptr<office::ShapeContainer> makeContainer(const ContainerRef& ref);

}  // namespace korrin::pptx
