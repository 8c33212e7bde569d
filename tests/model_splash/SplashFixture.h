// Shared set-up of the progress-window tests: English texts, fixed product names, a virtual
// clock so that the completion pause never sleeps, and a record of the pauses taken.
#pragma once

#include <gtest/gtest.h>

#include "common/Globals.h"
#include "common/InterfaceLanguage.h"
#include "common/modOEM.h"
#include "connections/BlockingPause.h"
#include "platform/system/VirtualClock.h"
#include "platform/ui/ScriptedUi.h"

#include <QWidget>

#include <memory>
#include <vector>

namespace korrin::test {

class SplashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetGlobals();
    modDeclares::SetLanguage(QStringLiteral("EN"));
    gProductName = QStringLiteral("Korrin");
    gProductLongName = QStringLiteral("Korrin Enterprise Edition");
    gSplashIcon.clear();
    gSplashImage.clear();
    clock = std::make_unique<sys::VirtualClock>();
    SetPauseObserver([this](int ms) { pauses.push_back(ms); });
  }
  void TearDown() override {
    SetPauseObserver(nullptr);
    clock.reset();
    gSplashIcon.clear();
    gSplashImage.clear();
    modDeclares::SetLanguage(QStringLiteral("EN"));
    ResetGlobals();
  }

  static ui::ScriptedUi& Script() { return *ui::ScriptedUi::current(); }

  std::unique_ptr<sys::VirtualClock> clock;
  std::vector<int> pauses;
};

// A named control of a window; fails the test when it is missing.
template <class T>
T* Child(QWidget& window, const char* name) {
  T* child = window.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << "no control " << name;
  return child;
}

}  // namespace korrin::test
