// One slide.
#pragma once

#include "platform/office/Slide.h"
#include "platform/pptx/PptxContainer.h"

namespace korrin::pptx {

class PptxSlide : public PptxContainer<office::Slide> {
 public:
  using PptxContainer::PptxContainer;
  std::int32_t SlideID() override;
  std::shared_ptr<office::SlideShowTransition> SlideShowTransition() override;
  std::shared_ptr<office::NotesPage> NotesPage() override;
  std::shared_ptr<office::CustomLayout> CustomLayout() override;
  std::shared_ptr<office::SlideRange> Duplicate() override;
  void Delete() override;
  std::shared_ptr<office::TimeLine> TimeLine() override;
};

}  // namespace korrin::pptx
