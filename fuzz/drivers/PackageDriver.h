#pragma once
// A hook of the package driver: a caller that can draw slides (the fuzz target, which links the
// renderer) is shown every slide the road opened, before anything on it changes.
#include <functional>
#include <memory>

namespace korrin::office {
class Slide;
}

namespace korrin::fuzz {

using SlideVisitor = std::function<void(const std::shared_ptr<office::Slide>&)>;
void SetSlideVisitor(SlideVisitor visitor);

}  // namespace korrin::fuzz
