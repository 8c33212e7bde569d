// Slide size and first slide number (p:presentation).
#pragma once

#include "platform/office/PageSetup.h"
#include "platform/pptx/Document.h"

namespace korrin::pptx {

// Holds nothing but a shared pointer to the Document, so separately made objects act on the same
// presentation and keep its data alive while they exist.
class PptxPageSetup : public office::PageSetup {
 public:
  explicit PptxPageSetup(std::shared_ptr<Document> doc) : doc_(std::move(doc)) {}
  std::int32_t FirstSlideNumber() override;
  void SetFirstSlideNumber(std::int32_t number) override;
  double SlideWidth() override;
  double SlideHeight() override;

 private:
  std::shared_ptr<Document> doc_;
};

}  // namespace korrin::pptx
