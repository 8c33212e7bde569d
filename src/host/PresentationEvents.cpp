// The presentation events: a model per presentation created or opened, dropped on closing, and
// the save road (values blanked, version stamped, notice slide in, written, everything back).
#include "host/Application.h"

#include "common/DebugLog.h"
#include "common/ErrorHandling.h"
#include "common/ErrorLog.h"
#include "common/Globals.h"
#include "common/NoticeSlide.h"
#include "common/PowerPointVersion.h"
#include "common/ProductPresentation.h"
#include "common/SamePresentation.h"
#include "common/Settings.h"
#include "model/clsPresentation.h"
#include "runtime/clsRuntime.h"
#include "platform/office/Application.h"
#include "platform/office/Constants.h"
#include "platform/office/Presentation.h"
#include "platform/office/Presentations.h"
#include "platform/system/Clock.h"

namespace korrin::host {

namespace {

const QString kObject = QStringLiteral("Application");

void Log(std::int32_t level, const QString& line) {
  IgnoringErrors([&] { modDebug::WriteLog(level, kObject, line); });
}

bool SettingOn(const char* name) {
  return modGlobalFunctions::GetSettingValue(QLatin1String(name), QString()) == QLatin1String("1");
}

}  // namespace

void Application::gppApp_NewPresentation(const Pres& Pres) {
  Log(0, QStringLiteral("gppApp_NewPresentation"));
  try {
    sys::yield();
    if (gOfflineGenerationRunning) {
      Log(2, QStringLiteral("New presentation due to offline generation"));
      return;
    }
    auto model = std::make_shared<clsPresentation>();
    model->ActivePresentation(Pres);
    // The only presentation open: models left behind by earlier ones go.
    if (App().Presentations()->Count() == 1) PresentationList = std::make_shared<PresentationCollection>();
    PresentationList->push_back(model);
    UpdateCommandState();
  } catch (...) {
    CatchError();
    IgnoringErrors([] { modGlobalFunctions::LogError(ErrorLogLine(gErrDescription, gErrNumber, gErrSource)); });
  }
}

void Application::gppApp_PresentationOpen(const Pres& Pres) {
  Log(0, QStringLiteral("gppApp_PresentationOpen"));
  if (gSaving) return;
  if (gAutomationRunning) return;
  std::shared_ptr<clsPresentation> model;
  IgnoringErrors([&] {
    if (!SettingOn("HideProgressMeterOpen")) {
      model = std::make_shared<clsPresentation>();
      model->ShowProgressMeter(true);
    }
  });
  IgnoringErrors([&] { modGlobalFunctions::RemoveKorrinViewerSlide(Pres); });
  IgnoringErrors([&] {
    if (!model) model = std::make_shared<clsPresentation>();
    model->ActivePresentation(Pres);
  });
  IgnoringErrors([&] {
    if (PresentationList && model) PresentationList->push_back(model);
  });
  UpdateCommandState();
}

void Application::gppApp_PresentationClose(const Pres& Pres) {
  Log(0, QStringLiteral("gppApp_PresentationClose"));
  IgnoringErrors([&] {
    if (!PresentationList) return;
    for (auto it = PresentationList->begin(); it != PresentationList->end(); ++it) {
      bool same = false;
      IgnoringErrors([&] { same = modGlobalFunctions::IsSamePresentation((*it)->ActivePresentation(), Pres); });
      if (same) {
        PresentationList->erase(it);
        break;
      }
    }
  });
  UpdateCommandState();
}

void Application::gppApp_PresentationSave(const Pres& Pres) {
  Log(0, QStringLiteral("gppApp_PresentationSave"));
  try {
    if (gOfflineGenerationRunning || gAutomationRunning || SettingOn("Disabled") || gAutoSaving) return;

    std::shared_ptr<clsPresentation> model;
    if (PresentationList) {
      for (const auto& candidate : *PresentationList) {
        bool same = false;
        IgnoringErrors([&] {
          same = modGlobalFunctions::IsSamePresentation(candidate->ActivePresentation(), Pres) &&
                 modGlobalFunctions::IsProductPresentation(candidate->ActivePresentation());
        });
        if (same) {
          model = candidate;
          break;
        }
      }
    }
    // Not the add-in's: the host saves it unchanged.
    if (!model) return;

    Log(0, QStringLiteral("gppApp_PresentationSave:") + Pres->FullName());
    model->SetDisplayType();
    if (modGlobalFunctions::GetPowerPointMajorVersion(gppApp) != 9) model->PrepareSave();
    modGlobalFunctions::StampPresentationVersion(Pres);
    modGlobalFunctions::InsertKorrinViewerSlide(Pres);
    gSaving = true;
    // During a show the file gets the transitions and hidden flags the show started with.
    std::shared_ptr<clsRuntime> runtime;
    if (RuntimeList && !RuntimeList->empty()) runtime = RuntimeList->back();
    if (runtime) {
      runtime->RememberSaveSlideInfoHidden();
      runtime->ResetSlideInfoHidden();
    }
    try {
      Pres->Save();
    } catch (...) {
      if (runtime) runtime->ReApplySaveSlideInfoHidden();
      throw;
    }
    if (runtime) runtime->ReApplySaveSlideInfoHidden();
    gSaving = false;
    modGlobalFunctions::RemoveKorrinViewerSlide(Pres);
    model->FillValues(false);
    Pres->SetSaved(office::msoTrue);
  } catch (...) {
    CatchError();
    gSaving = false;
    RaiseKeptError();
  }
}

void Application::gppApp_PresentationPrint(const Pres&) {
  IgnoringErrors([&] {
    if (modGlobalFunctions::GetPowerPointMajorVersion(gppApp) >= 10) EnableDisplayAlerts(gppApp);
  });
}

void Application::EnableDisplayAlerts(const std::shared_ptr<office::Application>& App) {
  IgnoringErrors([&] { App->SetDisplayAlerts(office::ppAlertsAll); });
}

}  // namespace korrin::host
