// Where the open road gets its progress window: the real window once the add-in's windows are
// installed, a fake in tests, none in a run without windows.
#pragma once

#include "common/SplashSink.h"

#include <functional>
#include <memory>
#include <utility>

namespace korrin {

using SplashFactory = std::function<std::shared_ptr<SplashSink>()>;

// Defined once in the model's library (SplashFactory.cpp), not inline: an inline function's
// static would be one copy per shared library that hides its symbols (libKR11ENT.so does).
SplashFactory& SplashFactoryHook();

// The real window's factory: the model's windows install it (frmSplash.h, InstallSplashWindow)
// when the add-in starts; the model itself links no widgets.
SplashFactory& SplashWindowHook();

// Replaces the window the open road creates (tests hand in a fake); an empty function restores
// the real window.
inline void SetSplashFactory(SplashFactory factory) { SplashFactoryHook() = std::move(factory); }

// A new, hidden progress window from the factory in use; null when there is none (no window
// installed), and the road then runs without one.
inline std::shared_ptr<SplashSink> CreateSplash() {
  const SplashFactory& factory = SplashFactoryHook();
  if (factory) return factory();
  const SplashFactory& window = SplashWindowHook();
  return window ? window() : nullptr;
}

}  // namespace korrin
