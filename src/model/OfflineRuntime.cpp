// The factory of runtime models for off-line copies, one copy for every library of the add-in.
#include "model/OfflineRuntime.h"

namespace korrin {

OfflineRuntimeFactory& OfflineRuntimeFactoryHook() {
  static OfflineRuntimeFactory factory;
  return factory;
}

}  // namespace korrin
