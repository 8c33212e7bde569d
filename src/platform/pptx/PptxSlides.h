// The slides of a presentation, and ranges of them.
#pragma once

#include "platform/office/SlideRange.h"
#include "platform/office/Slides.h"
#include "platform/pptx/Document.h"

namespace korrin::pptx {

class PptxSlides : public office::Slides {
 public:
  explicit PptxSlides(std::shared_ptr<Document> doc) : doc_(std::move(doc)) {}
  std::int32_t Count() override;
  std::shared_ptr<office::Slide> Item(std::int32_t index) override;
  std::shared_ptr<office::Slide> FindBySlideID(std::int32_t slideId) override;
  std::shared_ptr<office::SlideRange> Range(const std::vector<std::int32_t>& indexes) override;
  std::int32_t InsertFromFile(const QString& FileName, std::int32_t Index, std::int32_t SlideStart,
                              std::int32_t SlideEnd) override;

 private:
  void check(const char* member);
  std::shared_ptr<Document> doc_;
};

class PptxSlideRange : public office::SlideRange {
 public:
  PptxSlideRange(std::shared_ptr<Document> doc, std::vector<std::shared_ptr<Part>> slides)
      : doc_(std::move(doc)), slides_(std::move(slides)) {}
  std::int32_t Count() override { return static_cast<std::int32_t>(slides_.size()); }
  std::shared_ptr<office::Slide> Item(std::int32_t index) override;
  std::shared_ptr<office::SlideShowTransition> SlideShowTransition() override;
  std::shared_ptr<office::SlideRange> Duplicate() override;
  void Delete() override;

 private:
  std::shared_ptr<Document> doc_;
  std::vector<std::shared_ptr<Part>> slides_;
};

}  // namespace korrin::pptx
