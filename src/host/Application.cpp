// Start-up, shut-down and the end of the add-in's application object.
#include "host/Application.h"

#include "common/DebugLog.h"
#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/InterfaceLanguage.h"
#include "common/ProductPresentation.h"
#include "common/Settings.h"
#include "common/modOEM.h"
#include "dialogs/Dialogs.h"
#include "pages/PropertyPages.h"
#include "model/clsPresentation.h"
#include "model/frmSplash.h"
#include "platform/office/OfficeApplication.h"
#include "platform/office/ApplicationEvents.h"
#include "platform/office/CommandBars.h"
#include "platform/system/Clock.h"
#include "platform/system/Folders.h"
#include "runtime/OfflineRuntimeInstall.h"

#include <optional>

namespace korrin::host {

namespace {

const QString kObject = QStringLiteral("Application");

// Forwards the host's events to the handlers of one Application while it is subscribed.
class EventSink : public office::ApplicationEvents {
 public:
  explicit EventSink(Application& app) : app_(app) {}
  void NewPresentation(const std::shared_ptr<office::Presentation>& Pres) override { app_.gppApp_NewPresentation(Pres); }
  void PresentationOpen(const std::shared_ptr<office::Presentation>& Pres) override { app_.gppApp_PresentationOpen(Pres); }
  void PresentationClose(const std::shared_ptr<office::Presentation>& Pres) override { app_.gppApp_PresentationClose(Pres); }
  void PresentationSave(const std::shared_ptr<office::Presentation>& Pres) override { app_.gppApp_PresentationSave(Pres); }
  void PresentationPrint(const std::shared_ptr<office::Presentation>& Pres) override { app_.gppApp_PresentationPrint(Pres); }
  void WindowActivate(const std::shared_ptr<office::Presentation>& Pres,
                      const std::shared_ptr<office::DocumentWindow>& Wn) override {
    app_.gppApp_WindowActivate(Pres, Wn);
  }
  void WindowSelectionChange(const std::shared_ptr<office::Selection>& Sel) override {
    app_.gppApp_WindowSelectionChange(Sel);
  }
  void SlideShowBegin(const std::shared_ptr<office::SlideShowWindow>& Wn) override { app_.gppApp_SlideShowBegin(Wn); }
  void SlideShowNextSlide(const std::shared_ptr<office::SlideShowWindow>& Wn) override {
    app_.gppApp_SlideShowNextSlide(Wn);
  }
  void SlideShowEnd(const std::shared_ptr<office::Presentation>& Pres) override { app_.gppApp_SlideShowEnd(Pres); }

 private:
  Application& app_;
};

// The Boolean conversion of a setting's text: a number (not 0 is true) or "True"/"False" in any
// case; nullopt for anything else, the empty text included.
std::optional<bool> BooleanOf(const QString& text) {
  const QString t = text.trimmed();
  if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
  if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  bool ok = false;
  const double number = t.toDouble(&ok);
  if (!ok) return std::nullopt;
  return number != 0;
}

}  // namespace

Application::Application() = default;

Application::~Application() {
  IgnoringErrors([&] { modDebug::WriteLog(0, kObject, QStringLiteral("gppApp Class_Terminate")); });
  IgnoringErrors([&] {
    if (gppApp && sink_) gppApp->RemoveEventSink(sink_);
  });
  gppApp.reset();
  gPowerPoint.reset();
  CurrentRuntime.reset();
  RuntimeList.reset();
  // The controls outlive this object; its handlers must not.
  for (const auto& [control, token] : bindings_)
    if (const auto c = control.lock()) c->RemoveHandler(token);
  PresentationList.reset();
}

office::Application& Application::App() const {
  if (!gppApp) throw AppError(kErrObjectRequired, QStringLiteral("Application.gppApp"), QStringLiteral("Not connected."));
  return *gppApp;
}

void Application::Bind(const Control& control, void (Application::*handler)(const Control&, bool&)) {
  if (!control) return;
  IgnoringErrors([&] {
    const std::int32_t token = control->AddClickHandler(
        [this, handler](const Control& ctrl, bool& cancelDefault) { (this->*handler)(ctrl, cancelDefault); });
    bindings_.emplace_back(control, token);
  });
}

void Application::InitHandler(const std::shared_ptr<office::Application>& App) {
  // What the dialog openers, the roads' progress window and the off-line command need, before
  // anything can call them and in an automation start too.
  IgnoringErrors([] { dialogs::RegisterDialogs(); });
  IgnoringErrors([] { pages::RegisterPropertyPages(); });
  IgnoringErrors([] { InstallOfflineRuntime(); });
  IgnoringErrors([] { InstallSplashWindow(); });
  if (!OfflineCopyMaker) OfflineCopyMaker = [](clsPresentation& model) { model.CreateOfflinePPT(); };
  IgnoringErrors([&] { modDebug::WriteLog(2, kObject, QStringLiteral("InitHandler")); });
  IgnoringErrors([&] { modOEM::LoadProductSettings(QString(modGlobalFunctions::kAddInBaseName)); });
  IgnoringErrors([&] {
    const auto debug = BooleanOf(modGlobalFunctions::GetSettingValue(QStringLiteral("Debug"), QString()));
    if (debug) gDebug = *debug;
  });
  IgnoringErrors([&] {
    modDebug::WriteLog(0, kObject, QStringLiteral("OnConnection"));
    modDebug::WriteLog(2, kObject, QStringLiteral("Korrin Enterprise Edition"));
    modDebug::WriteLog(2, kObject, QString(modGlobalFunctions::kAddInBaseName));
    modDebug::WriteLog(2, kObject, sys::addinFolder());
    modDebug::WriteLog(2, kObject, QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision));
  });
  IgnoringErrors([&] {
    modDeclares::SetLanguage(QStringLiteral("EN"));
    modDeclares::SetCountry(QString());
    modDeclares::SetLanguage(modGlobalFunctions::GetSettingValue(QStringLiteral("Language"), QStringLiteral("EN")));
    modDeclares::SetCountry(modGlobalFunctions::GetSettingValue(QStringLiteral("Country"), QString()));
  });
  if (!gAutomationRunning) {
    IgnoringErrors([&] { modDebug::WriteLog(0, kObject, QStringLiteral("gppApp inithandler")); });
    IgnoringErrors([&] {
      gppApp = App;
      if (!sink_) sink_ = std::make_shared<EventSink>(*this);
      if (gppApp) gppApp->AddEventSink(sink_);
    });
    gPowerPoint = App;
  }
  PresentationList = std::make_shared<PresentationCollection>();
  IgnoringErrors([&] { modDebug::WriteLog(2, kObject, QStringLiteral("Opening menu")); });
  gHideUserInterface = modGlobalFunctions::GetSettingValue(QStringLiteral("HideUserInterface"), QString());
  if (gHideUserInterface != QLatin1String("1")) {
    if (gAutomationRunning) return;
    BuildCommandBars();
  }
  gDisplayType = 1;
  IgnoringErrors([] { sys::yield(); });
}

void Application::UnInitHandler() {
  IgnoringErrors([&] { modDebug::WriteLog(2, kObject, QStringLiteral("UnInitHandler")); });
  IgnoringErrors([&] {
    if (cmbToolbar) cmbToolbar->Delete();
  });
  const auto remove = [](const Control& control) {
    IgnoringErrors([&] {
      if (control) control->Delete();
    });
  };
  for (const Control* c : {&cmbSlideProperties, &cmbSlideShowProperties, &cmbDataFieldProperties,
                           &cmbClockProperties, &cmbGraphProperties, &cmbTableProperties,
                           &cmbDataObjectProperties, &cmbRefreshDataNow, &cmbCreateOfflinePPT,
                           &cmbDisplayType, &cmbConnectionInfo})
    remove(*c);
  remove(cbrMenuPopup);
  for (const Control* c : {&cbrGotoWeb, &cbrSlideShowProperties, &cbrSlideProperties, &cbrDataFieldProperties,
                           &cbrClockProperties, &cbrGraphProperties, &cbrTableProperties,
                           &cbrDataObjectProperties, &cbrDisplayPopup, &cbrCreateOfflinePPT, &cbrDisplayValue,
                           &cbrDisplayConnection, &cbrDisplayColumn, &cbrDisplayIndex, &cbrDisplayColumnAndIndex,
                           &cbrDisplayConnectionAndColumn, &cbrRefreshDataNow, &cbrProductHelp, &cbrVersionCheck})
    remove(*c);
  remove(cbrShapesPopup);
  for (const Control* c : {&cbrShapesPopupSlideShowProperties, &cbrShapesPopupSlideProperties,
                           &cbrShapesPopupDataFieldProperties, &cbrShapesPopupDataObjectProperties,
                           &cbrShapesPopupClockProperties, &cbrShapesPopupGraphProperties,
                           &cbrShapesPopupTableProperties})
    remove(*c);
  remove(cbrPicturePopup);
  for (const Control* c : {&cbrPicturePopupSlideShowProperties, &cbrPicturePopupSlideProperties,
                           &cbrPicturePopupDataFieldProperties, &cbrPicturePopupDataObjectProperties,
                           &cbrPicturePopupClockProperties, &cbrPicturePopupGraphProperties})
    remove(*c);
  remove(cbrOLEPopup);
  for (const Control* c : {&cbrOLEPopupSlideShowProperties, &cbrOLEPopupSlideProperties,
                           &cbrOLEPopupDataFieldProperties, &cbrOLEPopupDataObjectProperties,
                           &cbrOLEPopupClockProperties, &cbrOLEPopupGraphProperties})
    remove(*c);
  IgnoringErrors([&] { modDebug::WriteLog(0, kObject, QStringLiteral("gppApp Uninithandler")); });
  IgnoringErrors([&] {
    if (gppApp && sink_) gppApp->RemoveEventSink(sink_);
  });
  gppApp.reset();
  gPowerPoint.reset();
  PresentationList.reset();
}

}  // namespace korrin::host
