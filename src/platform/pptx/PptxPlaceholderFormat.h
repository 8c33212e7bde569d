// The placeholder type of a placeholder shape, as Office numbers it.
#pragma once

#include "platform/office/PlaceholderFormat.h"
#include "platform/pptx/ContainerRef.h"

namespace korrin::pptx {

class PptxPlaceholderFormat : public office::PlaceholderFormat {
 public:
  PptxPlaceholderFormat(ContainerRef ref, pugi::xml_node ph) : ref_(std::move(ref)), ph_(ph) {}
  std::int32_t Type() override;
  // ST_PlaceholderType ("title", "obj"...) and orientation to ppPlaceholder numbers.
  static std::int32_t officeType(const std::string& type, bool vertical);

 private:
  ContainerRef ref_;
  pugi::xml_node ph_;
};

}  // namespace korrin::pptx
