// The members slides, masters, layouts and notes pages share, over their part.
#pragma once

#include "platform/office/Presentation.h"
#include "platform/office/Shapes.h"
#include "platform/office/Tags.h"
#include "platform/pptx/ContainerRef.h"

namespace korrin::pptx {

// Implements the shared members of an office container interface once, as a class template that
// forwards to free functions with the ContainerRef it holds. A concrete container names its
// interface as the template argument and inherits these overrides. Kind and ref only read the held
// reference; the other members go through functions that throw once the document or part is gone.
std::shared_ptr<office::Shapes> containerShapes(const ContainerRef& ref);
std::shared_ptr<office::Tags> containerTags(const ContainerRef& ref);
QString containerName(const ContainerRef& ref);
std::shared_ptr<office::Presentation> containerParent(const ContainerRef& ref);
std::int32_t containerSlideIndex(const ContainerRef& ref, const char* member);
std::int32_t firstSlideNumber(Document& doc);

template <class Interface>
class PptxContainer : public Interface {
 public:
  explicit PptxContainer(ContainerRef ref) : ref_(std::move(ref)) {}
  office::ContainerKind Kind() override { return ref_.kind; }
  std::shared_ptr<office::Shapes> Shapes() override { return containerShapes(ref_); }
  std::shared_ptr<office::Tags> Tags() override { return containerTags(ref_); }
  QString Name() override { return containerName(ref_); }
  std::shared_ptr<office::Presentation> Parent() override { return containerParent(ref_); }
  std::int32_t SlideIndex() override { return containerSlideIndex(ref_, "SlideIndex"); }
  std::int32_t SlideNumber() override {
    // The index counts from 1, hence the minus 1: with a first number of 5, the third slide is 3 +
    // 5 - 1 = 7.
    return containerSlideIndex(ref_, "SlideNumber") + firstSlideNumber(*ref_.doc) - 1;
  }
  const ContainerRef& ref() const { return ref_; }

 protected:
  ContainerRef ref_;
};

}  // namespace korrin::pptx
