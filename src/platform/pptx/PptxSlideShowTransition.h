// Advance and hidden settings of one slide or of every slide of a range.
#pragma once

#include "platform/office/SlideShowTransition.h"
#include "platform/pptx/Document.h"

#include <memory>
#include <vector>

namespace korrin::pptx {

class PptxSlideShowTransition : public office::SlideShowTransition {
 public:
  PptxSlideShowTransition(std::shared_ptr<Document> doc, std::vector<std::shared_ptr<Part>> slides)
      : doc_(std::move(doc)), slides_(std::move(slides)) {}
  std::int32_t Hidden() override;
  void SetHidden(std::int32_t hidden) override;
  std::int32_t AdvanceOnClick() override;
  void SetAdvanceOnClick(std::int32_t value) override;
  std::int32_t AdvanceOnTime() override;
  void SetAdvanceOnTime(std::int32_t value) override;
  double AdvanceTime() override;
  void SetAdvanceTime(double seconds) override;

 private:
  Part& first(const char* member);
  void changed(Part& slide);

  std::shared_ptr<Document> doc_;
  std::vector<std::shared_ptr<Part>> slides_;
};

}  // namespace korrin::pptx
