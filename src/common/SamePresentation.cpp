// Identity of presentations by their full name.
#include "common/SamePresentation.h"

#include "platform/office/Presentation.h"

namespace korrin::modGlobalFunctions {

bool IsSamePresentation(const std::shared_ptr<office::Presentation>& first,
                        const std::shared_ptr<office::Presentation>& second) {
  if (!first || !second) return false;
  try {
    return first->FullName() == second->FullName();
  } catch (...) {
    return false;
  }
}

}  // namespace korrin::modGlobalFunctions
