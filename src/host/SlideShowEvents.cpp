// The slide-show events: a data presentation's show gets a runtime that keeps its values current;
// slide changes reach every runtime; the show's end stops the latest one, puts the presentation
// back and offers the error log.
#include "host/Application.h"

#include "common/DebugLog.h"
#include "common/ErrorHandling.h"
#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/InterfaceTexts.h"
#include "common/Message.h"
#include "common/modOEM.h"
#include "common/NoticeSlide.h"
#include "common/ProductPresentation.h"
#include "common/SamePresentation.h"
#include "common/Settings.h"
#include "engine/ShowEngineAdapter.h"
#include "host/ShowOfPresentation_p.h"
#include "model/SplashFactory.h"
#include "model/clsPresentation.h"
#include "model/frmSplash.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/Presentation.h"
#include "platform/office/SlideShowSettings.h"
#include "platform/office/SlideShowView.h"
#include "platform/office/SlideShowWindow.h"
#include "platform/system/Clock.h"
#include "platform/ui/MessageBox.h"
#include "runtime/ShowEngine.h"
#include "runtime/clsRuntime.h"

#include <algorithm>
#include <cmath>

namespace korrin::host {

namespace {

const QString kObject = QStringLiteral("Application");
constexpr double kErrUnspecifiedNumber = -2147467259;  // 0x80004005

void Log(std::int32_t level, const QString& line) {
  IgnoringErrors([&] { modDebug::WriteLog(level, kObject, line); });
}

bool SettingOn(const char* name) {
  return modGlobalFunctions::GetSettingValue(QLatin1String(name), QString()) == QLatin1String("1");
}

void HideAndDropSplash() {
  IgnoringErrors([] {
    if (gSplash) gSplash->Hide();
  });
  gSplash.reset();
}

}  // namespace

void Application::gppApp_SlideShowBegin(const std::shared_ptr<office::SlideShowWindow>& Wn) {
  Log(0, QStringLiteral("gppApp_SlideShowBegin"));
  try {
    if (SettingOn("DisableRunTime")) return;
    gDisplayType = 1;
    // What an opening nobody watched logged is the kiosk's to see at the show's end.
    gErrorsLogged = TakeUnwatchedOpeningErrors() ? -1 : 0;
    const auto pres = Wn->Presentation();
    // Kept with the show's runtime: another show begun meanwhile has its own.
    const double savedAtShowStart = pres->Saved();
    gSlideShowRunning = true;
    if (!modGlobalFunctions::IsProductPresentation(pres)) {
      Log(1, QStringLiteral("PresentationKorrinEnabled:0"));
      Log(1, QStringLiteral("SlideshowBegin finished:0"));
      return;
    }
    Log(1, QStringLiteral("PresentationKorrinEnabled:-1"));
    HideAndDropSplash();
    modGlobalFunctions::RemoveKorrinViewerSlide(pres);
    Log(0, QStringLiteral("SlideShowBegin 1"));
    gSplash = CreateSplash();
    sys::yield();
    if (pres->SlideShowSettings()->ShowType() == office::ppShowTypeKiosk && !SettingOn("ShowPointerInKiosk"))
      Wn->View()->SetPointerType(office::ppSlideShowPointerAlwaysHidden);
    Log(0, QStringLiteral("SlideShowBegin 2"));
    if (SettingOn("AskRefreshConfirmation")) {
      const auto answer = ui::MsgBox(QStringLiteral("Do you want to refresh the content?"),
                                     ui::vbYesNoCancel | ui::vbQuestion, gProductLongName);
      if (answer != ui::vbYes) return;
    }
    Log(0, QStringLiteral("SlideShowBegin 3"));
    if (!GetShowEngineFactory())
      SetShowEngineFactory([]() -> std::shared_ptr<ShowEngine> { return std::make_shared<ShowEngineAdapter>(); });
    if (!RuntimeList) RuntimeList = std::make_shared<RuntimeCollection>();
    CurrentRuntime = std::make_shared<clsRuntime>();
    RuntimeList->push_back(CurrentRuntime);
    Log(0, QStringLiteral("SlideShowBegin 4"));
    if (!SettingOn("HideProgressMeterOpen")) CurrentRuntime->ShowProgressMeter = true;
    CurrentRuntime->SavedAtShowStart = savedAtShowStart;
    Log(0, QStringLiteral("SlideShowBegin 5"));
    CurrentRuntime->ActivePresentation(pres);
    CurrentRuntime->StartTimers();
    Log(0, QStringLiteral("SlideShowBegin 6"));
    Log(1, QStringLiteral("PresentationKorrinEnabled:0"));
    Log(1, QStringLiteral("SlideshowBegin finished:0"));
  } catch (...) {
    CatchError();
    if (gErrNumber == kErrUnspecifiedNumber) {
      gErrorsLogged = 0;
      return;
    }
    IgnoringErrors([] { modGlobalFunctions::LogError(ErrorLogLine(gErrDescription, gErrNumber, gErrSource)); });
    HideAndDropSplash();
  }
}

void Application::gppApp_SlideShowNextSlide(const std::shared_ptr<office::SlideShowWindow>& Wn) {
  Log(0, QStringLiteral("gppApp_SlideShowNextSlide "));
  try {
    const double position = Wn->View()->CurrentShowPosition();
    if (!RuntimeList) return;
    // A runtime may end the show from inside this call; the list is walked on a copy.
    const auto runtimes = *RuntimeList;
    for (const auto& runtime : runtimes)
      if (runtime) runtime->SetSlideShowNextSlide(position);
  } catch (...) {
    CatchError();
    if (gErrNumber != kErrUnspecifiedNumber)
      IgnoringErrors([] { modGlobalFunctions::LogError(ErrorLogLine(gErrDescription, gErrNumber, gErrSource)); });
  }
}

void Application::gppApp_SlideShowEnd(const Pres& Pres) {
  Log(0, QStringLiteral("gppApp_SlideShowEnd 1"));
  // Another presentation's show may still run. Until the runtimes have ended it counts as
  // running: the last refill of the show reports into the show's log, which the end offers,
  // not in boxes of their own.
  const bool otherShowRuns =
      AnyShow(gppApp, [&](const std::shared_ptr<office::Presentation>& p) { return p != Pres; });
  // The show's end acts on the runtimes of its own presentation; those of another show that
  // still runs stay and keep it current.
  auto runtimes = RuntimesOf(RuntimeList, Pres);
  if (!CurrentRuntime) {
    Log(0, QStringLiteral("gppApp_SlideShowEnd 3"));
  } else {
    Log(0, QStringLiteral("gppApp_SlideShowEnd 2"));
    bool product = false;
    IgnoringErrors([&] { product = modGlobalFunctions::IsProductPresentation(Pres); });
    if (product && !runtimes.empty()) {
      IgnoringErrors([&] { Log(0, QStringLiteral("DisplayTypeModified:") + Pres->FullName()); });
      // The latest first: an earlier runtime of the same presentation saw it as the author
      // left it, and puts that back last.
      for (const auto& runtime : runtimes) {
        IgnoringErrors([&] { runtime->StopTimers(); });
        IgnoringErrors([&] { runtime->ResetSlideInfo(); });
        IgnoringErrors([&] { runtime->UnSetLinkedObjects(); });
        IgnoringErrors([&] { runtime->ReVisibleLinkedObjects(); });
      }
      gSlideShowRunning = otherShowRuns;
      // The earliest runtime saw the presentation as the author left it.
      const double saved = runtimes.back()->SavedAtShowStart;
      IgnoringErrors([&] { Pres->SetSaved(static_cast<std::int32_t>(std::lround(saved))); });
      IgnoringErrors([&] { Log(0, QStringLiteral("Pres.saved: ") + QString::number(Pres->Saved())); });
      // The slides keep what the show read, newer than what the window read at opening: the
      // window reads its connections again, so that its next refill (a page's OK, a display
      // type) does not go back to older data.
      for (const auto& model : ModelsOf(Pres)) IgnoringErrors([&] { model->ReadConnectionsAgain(); });
    }
  }
  gSlideShowRunning = otherShowRuns;
  // Each runtime's end stops its engine; an engine whose tick is still running is kept until
  // the tick returns.
  if (RuntimeList) {
    std::erase_if(*RuntimeList, [&](const std::shared_ptr<clsRuntime>& r) {
      return !r || std::find(runtimes.begin(), runtimes.end(), r) != runtimes.end();
    });
    if (RuntimeList->empty()) RuntimeList.reset();
  }
  CurrentRuntime = RuntimeList ? RuntimeList->back() : nullptr;
  runtimes.clear();
  Log(0, QStringLiteral("gppApp_SlideShowEnd 4"));
  IgnoringErrors([] {
    if (gAutoSaving || gErrorsLogged == 0 || SettingOn("HideMsgBoxErrorsDuringPresentation")) return;
    if (modGlobalFunctions::ShowMessage(txtThereWereErrorsEncounteredDuring, 52, gProductLongName) == 6)
      modGlobalFunctions::ShowLogFile();
  });
  IgnoringErrors([&] { Log(0, QStringLiteral("Pres.saved: ") + QString::number(Pres->Saved())); });
}

}  // namespace korrin::host
