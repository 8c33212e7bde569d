// How a host learns that the model changed ("shape N on slide M changed").
#pragma once

#include "platform/office/ShapeContainer.h"

#include <cstdint>
#include <functional>

namespace korrin::office {

enum class ChangeKind { Text, Tags, Geometry, Visibility, Name, Link, Slides, Transition, Settings };

struct ShapeChange {
  ContainerKind container = ContainerKind::Slide;
  // Slide index, design index (masters and layouts); 0 for the presentation itself.
  std::int32_t containerIndex = 0;
  // Layout index within its master (layouts only).
  std::int32_t layoutIndex = 0;
  // 1-based top-level shape position; 0 when the container or presentation changed.
  std::int32_t shapeIndex = 0;
  ChangeKind kind = ChangeKind::Text;
};

using ChangeListener = std::function<void(const ShapeChange&)>;

}  // namespace korrin::office
