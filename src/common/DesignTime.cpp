// Design time: every moment no slide show runs.
#include "common/DesignTime.h"

#include "common/Globals.h"

namespace korrin::modGlobalFunctions {

bool IsDesignTime() { return !gSlideShowRunning; }

}  // namespace korrin::modGlobalFunctions
