// A slide's animation over p:timing: the main sequence's effects and the shapes they target
// (p:spTgt/@spid), with the build list (p:bldLst) kept in step when an effect moves to another
// shape. Everything else in p:timing is left as it was read.
#pragma once

#include "platform/office/Effect.h"
#include "platform/office/Sequence.h"
#include "platform/office/TimeLine.h"
#include "platform/pptx/ContainerRef.h"

#include <pugixml.hpp>

namespace korrin::pptx {

class PptxTimeLine : public office::TimeLine {
 public:
  explicit PptxTimeLine(ContainerRef ref) : ref_(std::move(ref)) {}
  std::shared_ptr<office::Sequence> MainSequence() override;

 private:
  ContainerRef ref_;
};

class PptxSequence : public office::Sequence {
 public:
  explicit PptxSequence(ContainerRef ref) : ref_(std::move(ref)) {}
  std::int32_t Count() override;
  std::shared_ptr<office::Effect> Item(std::int32_t index) override;

 private:
  ContainerRef ref_;
};

class PptxEffect : public office::Effect {
 public:
  // node: the effect's p:cTn.
  PptxEffect(ContainerRef ref, pugi::xml_node node) : ref_(std::move(ref)), node_(node) {}
  std::shared_ptr<office::Shape> Shape() override;
  void SetShape(const std::shared_ptr<office::Shape>& shape) override;

 private:
  ContainerRef ref_;
  pugi::xml_node node_;
};

}  // namespace korrin::pptx
