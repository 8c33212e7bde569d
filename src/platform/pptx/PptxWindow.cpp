// Windows and selections.
#include "platform/pptx/PptxWindow.h"

#include "platform/office/OfficeConstants.h"
#include "platform/office/OfficeErrors.h"
#include "platform/office/Presentation.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/office/SlideRange.h"
#include "platform/office/SlideShowTransition.h"
#include "platform/pptx/PptxShapes.h"

namespace korrin::pptx {
namespace {

// A range over slide objects that are already there (the selected slides).
class SelectedSlides : public office::SlideRange {
 public:
  explicit SelectedSlides(std::vector<std::shared_ptr<office::Slide>> slides) : slides_(std::move(slides)) {}
  std::int32_t Count() override { return static_cast<std::int32_t>(slides_.size()); }
  std::shared_ptr<office::Slide> Item(std::int32_t index) override {
    if (index < 1 || index > Count())
      office::throwOutOfRange(QStringLiteral("SlideRange.Item"), index, Count(), QStringLiteral("slides"));
    return slides_[static_cast<std::size_t>(index - 1)];
  }
  std::shared_ptr<office::SlideShowTransition> SlideShowTransition() override {
    return Item(1)->SlideShowTransition();
  }
  std::shared_ptr<office::SlideRange> Duplicate() override { return Item(1)->Duplicate(); }
  void Delete() override {
    for (auto& s : slides_) s->Delete();
  }

 private:
  std::vector<std::shared_ptr<office::Slide>> slides_;
};

// The view of one window, read when asked: the slide follows what the window shows then.
class WindowView : public office::View {
 public:
  explicit WindowView(std::shared_ptr<PptxDocumentWindow> window) : window_(std::move(window)) {}
  std::shared_ptr<office::Slide> Slide() override {
    const auto slides = window_->Presentation()->Slides();
    if (const std::int32_t id = window_->viewSlideId(); id != 0) return slides->FindBySlideID(id);
    if (slides->Count() == 0)
      office::throwInvalidRequest(QStringLiteral("View.Slide"), QStringLiteral("No slide is in view."));
    return slides->Item(1);
  }

 private:
  std::shared_ptr<PptxDocumentWindow> window_;
};

}  // namespace

std::shared_ptr<office::ShapeRange> PptxSelection::ShapeRange() {
  if (type_ != office::ppSelectionShapes && type_ != office::ppSelectionText)
    office::throwInvalidRequest(QStringLiteral("Selection.ShapeRange"),
                                QStringLiteral("Nothing appropriate is currently selected."));
  return std::make_shared<PptxShapeRange>(shapes_);
}

std::shared_ptr<office::SlideRange> PptxSelection::SlideRange() {
  if (slides_.empty())
    office::throwInvalidRequest(QStringLiteral("Selection.SlideRange"),
                                QStringLiteral("Nothing appropriate is currently selected."));
  return std::make_shared<SelectedSlides>(slides_);
}

void PptxSelection::Unselect() {
  type_ = office::ppSelectionNone;
  shapes_.clear();
  slides_.clear();
}

void PptxSelection::SelectShapes(const std::vector<std::shared_ptr<office::Shape>>& shapes) {
  Unselect();
  shapes_ = shapes;
  if (!shapes_.empty()) type_ = office::ppSelectionShapes;
}

void PptxSelection::SelectSlides(const std::vector<std::shared_ptr<office::Slide>>& slides) {
  Unselect();
  slides_ = slides;
  if (!slides_.empty()) type_ = office::ppSelectionSlides;
}

void PptxSelection::SelectText(const std::shared_ptr<office::Shape>& shape) {
  Unselect();
  if (!shape) return;
  shapes_ = {shape};
  type_ = office::ppSelectionText;
}

std::shared_ptr<office::Presentation> PptxDocumentWindow::Presentation() {
  auto p = presentation_.lock();
  if (!p) office::throwObjectGone(QStringLiteral("DocumentWindow.Presentation"));
  return p;
}

std::shared_ptr<office::View> PptxDocumentWindow::View() {
  return std::make_shared<WindowView>(shared_from_this());
}

}  // namespace korrin::pptx
