// Show type, advance mode and looping (p:presentationPr/p:showPr in presProps.xml).
#pragma once

#include "platform/office/SlideShowSettings.h"
#include "platform/pptx/Document.h"

namespace korrin::pptx {

class PptxSlideShowSettings : public office::SlideShowSettings {
 public:
  explicit PptxSlideShowSettings(std::shared_ptr<Document> doc) : doc_(std::move(doc)) {}
  std::int32_t ShowType() override;
  void SetShowType(std::int32_t type) override;
  std::int32_t AdvanceMode() override;
  void SetAdvanceMode(std::int32_t mode) override;
  std::int32_t LoopUntilStopped() override;
  void SetLoopUntilStopped(std::int32_t value) override;

 private:
  pugi::xml_node showPr(bool create);
  void changed();
  std::shared_ptr<Document> doc_;
};

}  // namespace korrin::pptx
