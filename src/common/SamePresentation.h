// Whether two presentation objects stand for the same document.
#pragma once

#include <memory>

namespace korrin::office {
class Presentation;
}

namespace korrin::modGlobalFunctions {

// True when both have the same FullName, compared exactly (case counts). False on any failure.
bool IsSamePresentation(const std::shared_ptr<office::Presentation>& first,
                        const std::shared_ptr<office::Presentation>& second);

}  // namespace korrin::modGlobalFunctions
