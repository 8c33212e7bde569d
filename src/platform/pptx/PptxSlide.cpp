// Slide members.
#include "platform/pptx/PptxSlide.h"

#include "platform/office/OfficeErrors.h"
#include "platform/pptx/PptxMaster.h"
#include "platform/pptx/PptxNotesPage.h"
#include "platform/pptx/PptxSlideShowTransition.h"
#include "platform/pptx/PptxSlides.h"
#include "platform/pptx/PptxTimeLine.h"
#include "platform/pptx/SlideCopier.h"

namespace korrin::pptx {

std::int32_t PptxSlide::SlideID() {
  ref_.check("Slide.SlideID");
  if (const std::int32_t i = ref_.doc->slideIndexOf(*ref_.part))
    return ref_.doc->slides()[static_cast<std::size_t>(i - 1)].id;
  office::throwObjectGone(QStringLiteral("Slide.SlideID"));
}

std::shared_ptr<office::SlideShowTransition> PptxSlide::SlideShowTransition() {
  ref_.check("Slide.SlideShowTransition");
  return std::make_shared<PptxSlideShowTransition>(ref_.doc, std::vector<std::shared_ptr<Part>>{ref_.part});
}

std::shared_ptr<office::NotesPage> PptxSlide::NotesPage() {
  ref_.check("Slide.NotesPage");
  auto notes = PptxNotesPage::ensureNotesSlide(*ref_.doc, *ref_.part);
  return std::make_shared<PptxNotesPage>(ContainerRef{ref_.doc, notes, office::ContainerKind::NotesPage});
}

std::shared_ptr<office::CustomLayout> PptxSlide::CustomLayout() {
  ref_.check("Slide.CustomLayout");
  auto layout = ref_.doc->layoutOf(*ref_.part);
  if (!layout)
    office::throwInvalidRequest(QStringLiteral("Slide.CustomLayout"),
                                QStringLiteral("The slide has no layout."));
  return std::make_shared<PptxCustomLayout>(ContainerRef{ref_.doc, layout, office::ContainerKind::CustomLayout});
}

std::shared_ptr<office::SlideRange> PptxSlide::Duplicate() {
  ref_.check("Slide.Duplicate");
  const std::int32_t index = SlideIndex();
  auto copies = slidecopy::copySlides(*ref_.doc, *ref_.doc, {ref_.part}, index);
  return std::make_shared<PptxSlideRange>(ref_.doc, std::move(copies));
}

void PptxSlide::Delete() {
  ref_.check("Slide.Delete");
  slidecopy::deleteSlide(*ref_.doc, *ref_.part);
}

std::shared_ptr<office::TimeLine> PptxSlide::TimeLine() {
  ref_.check("Slide.TimeLine");
  return std::make_shared<PptxTimeLine>(ref_);
}

}  // namespace korrin::pptx
