#include "common/Globals.h"

namespace korrin {

std::shared_ptr<office::Application> gPowerPoint;
std::int32_t gDisplayType = 0;
double gErrNumber = 0;
QString gErrSource;
QString gErrDescription;
bool gOfflineGenerationRunning = false;
std::shared_ptr<office::Presentation> gOfflinePresentation;
bool gAutomationRunning = false;
bool gSlideShowRunning = false;
bool gSlideJumpInProgress = false;
bool gAutoSaving = false;
bool gSaving = false;
std::int32_t gErrorsLogged = 0;
bool gDebug = false;
QString gHideUserInterface;
std::shared_ptr<SplashSink> gSplash;
std::int8_t gNoPreview = 0;

void ResetGlobals() {
  gPowerPoint.reset();
  gDisplayType = 0;
  gErrNumber = 0;
  gErrSource.clear();
  gErrDescription.clear();
  gOfflineGenerationRunning = false;
  gOfflinePresentation.reset();
  gAutomationRunning = false;
  gSlideShowRunning = false;
  gSlideJumpInProgress = false;
  gAutoSaving = false;
  gSaving = false;
  gErrorsLogged = 0;
  gDebug = false;
  gHideUserInterface.clear();
  gSplash.reset();
  gNoPreview = 0;
}

}  // namespace korrin
