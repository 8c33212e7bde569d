// What the off-line driver needs of a runtime model. The model layer cannot reach the runtime
// (it sits above); whoever starts the add-in installs a factory that makes runtime models for
// off-line copies, and the driver asks it for one per copy.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace korrin {

class SplashSink;

namespace office {
class Presentation;
}

class OfflineRuntime {
 public:
  virtual ~OfflineRuntime() = default;
  // Builds the model of the presentation, leaving its slides' advance settings alone.
  virtual void ActivePresentation(const std::shared_ptr<office::Presentation>& value) = 0;
  // The slides the off-line copy will have (scroll pages included with IncludeScrollSteps).
  virtual std::int32_t SlideCount(bool IncludeScrollSteps) = 0;
  // Turns the model's presentation into the off-line copy.
  virtual void CreateOfflinePPT(SplashSink* ProgressMeter) = 0;
};

using OfflineRuntimeFactory = std::function<std::unique_ptr<OfflineRuntime>()>;

// Defined once in the model's library (OfflineRuntime.cpp): an inline function's static would be
// one copy per shared library that hides its symbols (libKR11ENT.so does).
OfflineRuntimeFactory& OfflineRuntimeFactoryHook();

// An empty function removes the factory; the driver then fails with a clear error.
inline void SetOfflineRuntimeFactory(OfflineRuntimeFactory factory) {
  OfflineRuntimeFactoryHook() = std::move(factory);
}

}  // namespace korrin
