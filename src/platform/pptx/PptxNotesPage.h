// The notes page of a slide.
#pragma once

#include "platform/office/NotesPage.h"
#include "platform/pptx/PptxContainer.h"

namespace korrin::pptx {

class PptxNotesPage : public PptxContainer<office::NotesPage> {
 public:
  using PptxContainer::PptxContainer;
  // The notes slide of a slide, created (with a notes master when there is none) on first use.
  static std::shared_ptr<Part> ensureNotesSlide(Document& doc, Part& slide);
};

}  // namespace korrin::pptx
