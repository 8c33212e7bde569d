// The add-in's shared module state: PowerPoint's application object, the display type,
// the copy of the last caught error and the busy flags by which long work tells the event
// handlers to stand aside. Plain variables, touched only on the UI thread; each has the
// one writer the error scheme and the event handlers give it.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin {
namespace office {
class Application;
class Presentation;
}  // namespace office
class SplashSink;  // the progress window as the error scheme sees it (common/SplashSink.h)

extern std::shared_ptr<office::Application> gPowerPoint;
extern std::int32_t gDisplayType;

// Copy of the last caught error; every handler writes these first.
extern double gErrNumber;
extern QString gErrSource;
extern QString gErrDescription;

extern bool gOfflineGenerationRunning;
extern std::shared_ptr<office::Presentation> gOfflinePresentation;
extern bool gAutomationRunning;
extern bool gSlideShowRunning;
extern bool gSlideJumpInProgress;
extern bool gAutoSaving;
extern bool gSaving;
extern std::int32_t gErrorsLogged;  // -1 true, 0 false
extern bool gDebug;
extern QString gHideUserInterface;
extern std::shared_ptr<SplashSink> gSplash;
extern std::int8_t gNoPreview;

// Back to the values the add-in has when it is loaded (tests start from here).
void ResetGlobals();

}  // namespace korrin
