// What text objects work on: the element(s) holding a txBody and where they live.
#pragma once

#include "platform/pptx/ContainerRef.h"

#include <pugixml.hpp>

#include <vector>

namespace korrin::pptx {

struct TextHost {
  ContainerRef ref;
  // p:sp (each twin of an mc:AlternateContent; read from the first) or one a:tc.
  std::vector<pugi::xml_node> owners;
  // The p:sp for placeholder inheritance; null for a table cell.
  pugi::xml_node shape;
  std::int32_t shapeIndex = 0;
};

}  // namespace korrin::pptx
