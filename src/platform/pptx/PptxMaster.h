// Designs: slide masters and their layouts.
#pragma once

#include "platform/office/CustomLayout.h"
#include "platform/office/CustomLayouts.h"
#include "platform/office/Design.h"
#include "platform/office/Designs.h"
#include "platform/office/Master.h"
#include "platform/pptx/PptxContainer.h"

namespace korrin::pptx {

class PptxMaster : public PptxContainer<office::Master> {
 public:
  using PptxContainer::PptxContainer;
  std::shared_ptr<office::CustomLayouts> CustomLayouts() override;
};

class PptxCustomLayout : public PptxContainer<office::CustomLayout> {
 public:
  using PptxContainer::PptxContainer;
  std::shared_ptr<office::Master> Design() override;
  QString PartName() override;
};

class PptxCustomLayouts : public office::CustomLayouts {
 public:
  PptxCustomLayouts(std::shared_ptr<Document> doc, std::shared_ptr<Part> master)
      : doc_(std::move(doc)), master_(std::move(master)) {}
  std::int32_t Count() override;
  std::shared_ptr<office::CustomLayout> Item(std::int32_t index) override;

 private:
  std::shared_ptr<Document> doc_;
  std::shared_ptr<Part> master_;
};

class PptxDesign : public office::Design {
 public:
  PptxDesign(std::shared_ptr<Document> doc, std::shared_ptr<Part> master, std::int32_t index)
      : doc_(std::move(doc)), master_(std::move(master)), index_(index) {}
  QString Name() override;
  std::int32_t Index() override { return index_; }
  std::shared_ptr<office::Master> SlideMaster() override;

 private:
  std::shared_ptr<Document> doc_;
  std::shared_ptr<Part> master_;
  std::int32_t index_;
};

class PptxDesigns : public office::Designs {
 public:
  explicit PptxDesigns(std::shared_ptr<Document> doc) : doc_(std::move(doc)) {}
  std::int32_t Count() override;
  std::shared_ptr<office::Design> Item(std::int32_t index) override;

 private:
  std::shared_ptr<Document> doc_;
};

}  // namespace korrin::pptx
