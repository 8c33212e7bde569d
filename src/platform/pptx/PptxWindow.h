// The editing window of a presentation and its selection (set by the host and by tests).
#pragma once

#include "platform/office/DocumentWindow.h"
#include "platform/office/Selection.h"
#include "platform/office/View.h"

#include <memory>
#include <vector>

namespace korrin::pptx {

class PptxSelection : public office::Selection {
 public:
  std::int32_t Type() override { return type_; }
  std::shared_ptr<office::ShapeRange> ShapeRange() override;
  std::shared_ptr<office::SlideRange> SlideRange() override;
  void Unselect() override;
  void SelectShapes(const std::vector<std::shared_ptr<office::Shape>>& shapes) override;
  void SelectSlides(const std::vector<std::shared_ptr<office::Slide>>& slides) override;
  void SelectText(const std::shared_ptr<office::Shape>& shape) override;

 private:
  std::int32_t type_ = 0;
  std::vector<std::shared_ptr<office::Shape>> shapes_;
  std::vector<std::shared_ptr<office::Slide>> slides_;
};

class PptxDocumentWindow : public office::DocumentWindow,
                           public std::enable_shared_from_this<PptxDocumentWindow> {
 public:
  explicit PptxDocumentWindow(std::weak_ptr<office::Presentation> presentation)
      : presentation_(std::move(presentation)), selection_(std::make_shared<PptxSelection>()) {}
  std::shared_ptr<office::Selection> Selection() override { return selection_; }
  std::shared_ptr<office::Presentation> Presentation() override;
  // The slide of viewSlideId; a window the host never showed shows the first slide.
  std::shared_ptr<office::View> View() override;
  std::int32_t ViewType() override { return viewType_; }
  void SetViewType(std::int32_t viewType) override { viewType_ = viewType; }

 private:
  std::weak_ptr<office::Presentation> presentation_;
  std::shared_ptr<PptxSelection> selection_;
  std::int32_t viewType_ = 9;  // ppViewNormal

 public:
  // The slide the window shows, by its SlideID (0: none); the host keeps it current.
  std::int32_t viewSlideId() const { return viewSlideId_; }
  void setViewSlideId(std::int32_t slideId) { viewSlideId_ = slideId; }

 private:
  std::int32_t viewSlideId_ = 0;
};

}  // namespace korrin::pptx
