// Where the open road gets its progress window: the real window by default, a fake in tests.
#pragma once

#include "common/SplashSink.h"

#include <functional>
#include <memory>
#include <utility>

namespace korrin {

// A new, hidden progress window (defined with the window itself).
std::shared_ptr<SplashSink> CreateSplashWindow();

using SplashFactory = std::function<std::shared_ptr<SplashSink>()>;

inline SplashFactory& SplashFactoryHook() {
  static SplashFactory factory;
  return factory;
}

// Replaces the window the open road creates (tests hand in a fake); an empty function restores
// the real window.
inline void SetSplashFactory(SplashFactory factory) { SplashFactoryHook() = std::move(factory); }

// A new, hidden progress window from the factory in use.
inline std::shared_ptr<SplashSink> CreateSplash() {
  const SplashFactory& factory = SplashFactoryHook();
  return factory ? factory() : CreateSplashWindow();
}

}  // namespace korrin
