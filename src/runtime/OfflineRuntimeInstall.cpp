// The runtime models the off-line driver asks for.
#include "runtime/OfflineRuntimeInstall.h"

#include "model/OfflineRuntime.h"
#include "runtime/clsRuntime.h"

namespace korrin {

void InstallOfflineRuntime() {
  SetOfflineRuntimeFactory([]() -> std::unique_ptr<OfflineRuntime> {
    auto runtime = std::make_unique<clsRuntime>();
    runtime->ForOfflineGeneration = true;
    return runtime;
  });
}

}  // namespace korrin
