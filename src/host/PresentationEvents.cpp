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
#include "host/ShowOfPresentation_p.h"
#include "model/clsPresentation.h"
#include "runtime/ShapeSnapshot.h"
#include "runtime/clsRuntime.h"
#include "platform/office/OfficeApplication.h"
#include "platform/office/OfficeConstants.h"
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
  std::shared_ptr<clsPresentation> model;
  std::shared_ptr<clsRuntime> runtime;
  // What the shapes show before the road blanks them, put back after the write: the window then
  // shows what it showed before, show or not. A refill would put back the data the model last
  // read, older than what a running show read, and may ask before it fills.
  ShapeSnapshot shown;
  bool changed = false;
  std::int32_t savedBefore = office::msoFalse;
  // The presentation as it was before the road: no notice slide, the show's transitions and
  // hidden shapes, its values.
  auto putBack = [&] {
    IgnoringErrors([&] { modGlobalFunctions::RemoveKorrinViewerSlide(Pres); });
    if (runtime) IgnoringErrors([&] { runtime->ReApplySaveSlideInfoHidden(); });
    shown.Restore(Pres);
  };
  try {
    if (gOfflineGenerationRunning || gAutomationRunning || SettingOn("Disabled") || gAutoSaving) return;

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
    IgnoringErrors([&] { savedBefore = Pres->Saved(); });
    shown = ShapeSnapshot::Take(Pres, ShapeSnapshot::Visibility | ShapeSnapshot::Content);
    // During a show the file gets the transitions, hidden flags and shape visibility the show
    // started with.
    if (const auto runtimes = RuntimesOf(RuntimeList, Pres); !runtimes.empty()) runtime = runtimes.front();
    changed = true;
    if (runtime) {
      runtime->RememberSaveSlideInfoHidden();
      runtime->ResetSlideInfoHidden();
    }
    model->SetDisplayType();
    if (modGlobalFunctions::GetPowerPointMajorVersion(gppApp) != 9) model->PrepareSave();
    modGlobalFunctions::StampPresentationVersion(Pres);
    modGlobalFunctions::InsertKorrinViewerSlide(Pres);
    gSaving = true;
    Pres->Save();
    gSaving = false;
    putBack();
    Pres->SetSaved(office::msoTrue);
  } catch (...) {
    CatchError();
    const double number = gErrNumber;
    const QString source = gErrSource, description = gErrDescription;
    gSaving = false;
    // A failed write leaves the presentation as it was before the road.
    if (changed) {
      IgnoringErrors(putBack);
      IgnoringErrors([&] { Pres->SetSaved(savedBefore); });
    }
    gErrNumber = number;
    gErrSource = source;
    gErrDescription = description;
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
