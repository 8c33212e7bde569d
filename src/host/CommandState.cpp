// Which command-bar controls are enabled: by the active presentation's model, the active window's
// view and the kind of shapes selected. A check that cannot be made (no window, no active
// presentation) counts as not met, so nothing is enabled on its strength.
#include "host/Application.h"

#include "common/DebugLog.h"
#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/ProductPresentation.h"
#include "common/SamePresentation.h"
#include "connections/ConnectionCollection.h"
#include "model/CommonShapeType.h"
#include "model/clsPresentation.h"
#include "model/clsshape.h"
#include "platform/office/OfficeApplication.h"
#include "platform/office/CommandBars.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/DocumentWindow.h"
#include "platform/office/DocumentWindows.h"
#include "platform/office/Selection.h"
#include "platform/office/ShapeRange.h"
#include "platform/system/Clock.h"

namespace korrin::host {

namespace {

const QString kObject = QStringLiteral("Application");

void Enable(const Application::Control& control, bool value) {
  if (!control) return;
  IgnoringErrors([&] { control->Enabled(value); });
}

// The OLE popup follows the pictures popup: it gets the state the other has now.
void Copy(const Application::Control& from, const Application::Control& to) {
  if (!from || !to) return;
  IgnoringErrors([&] { to->Enabled(from->Enabled()); });
}

bool Disabled(const Application::Control& control) { return control && !control->Enabled(); }

bool UserInterfaceHidden() { return gHideUserInterface == QLatin1String("1"); }

}  // namespace

void Application::EnableSlideShowCommands() {
  Enable(cmbSlideShowProperties, true);
  Enable(cbrSlideShowProperties, true);
  Enable(cbrShapesPopup, true);
  Enable(cbrShapesPopupSlideShowProperties, true);
  Enable(cbrShapesPopupSlideProperties, true);
  Enable(cbrPicturePopup, true);
  Enable(cbrPicturePopupSlideShowProperties, true);
  Enable(cbrPicturePopupSlideProperties, true);
  Copy(cbrPicturePopup, cbrOLEPopup);
  Copy(cbrPicturePopupSlideShowProperties, cbrOLEPopupSlideShowProperties);
  Copy(cbrPicturePopupSlideProperties, cbrOLEPopupSlideProperties);
}

void Application::DisableSlideShowCommands() {
  if (UserInterfaceHidden()) return;
  Enable(cmbSlideShowProperties, false);
  Enable(cbrSlideShowProperties, false);
  // A popup closes only when nothing in it that stays open without a shape is left enabled.
  const auto closeWhenIdle = [](const Control& popup, const Control& textField, const Control& slideShow,
                                const Control& slide) {
    bool idle = false;
    IgnoringErrors([&] { idle = Disabled(textField) && Disabled(slideShow) && Disabled(slide); });
    if (idle) Enable(popup, false);
  };
  Enable(cbrShapesPopupSlideShowProperties, false);
  Enable(cbrShapesPopupSlideProperties, false);
  closeWhenIdle(cbrShapesPopup, cbrShapesPopupDataFieldProperties, cbrShapesPopupSlideShowProperties,
                cbrShapesPopupSlideProperties);
  Enable(cbrPicturePopupSlideShowProperties, false);
  Enable(cbrPicturePopupSlideProperties, false);
  closeWhenIdle(cbrPicturePopup, cbrPicturePopupDataFieldProperties, cbrPicturePopupSlideShowProperties,
                cbrPicturePopupSlideProperties);
  Copy(cbrPicturePopupSlideShowProperties, cbrOLEPopupSlideShowProperties);
  Copy(cbrPicturePopupSlideProperties, cbrOLEPopupSlideProperties);
  Copy(cbrPicturePopup, cbrOLEPopup);
}

void Application::EnableSlideCommands() {
  if (UserInterfaceHidden()) return;
  bool slideSorter = true;  // not known counts as not met: no slide command without a view
  IgnoringErrors([&] { slideSorter = App().ActiveWindow()->ViewType() == office::ppViewSlideSorter; });
  if (slideSorter) {
    DisableSlideCommands();
    return;
  }
  Enable(cmbSlideProperties, true);
  Enable(cbrSlideProperties, true);
}

void Application::DisableSlideCommands() {
  if (UserInterfaceHidden()) return;
  Enable(cmbSlideProperties, false);
  Enable(cbrSlideProperties, false);
}

void Application::EnableRefreshCommands() {
  if (UserInterfaceHidden()) return;
  Enable(cbrRefreshDataNow, true);
  Enable(cmbRefreshDataNow, true);
  Enable(cbrDisplayPopup, true);
  Enable(cmbDisplayType, true);
}

void Application::DisableRefreshCommands() {
  if (UserInterfaceHidden()) return;
  Enable(cbrRefreshDataNow, false);
  Enable(cmbRefreshDataNow, false);
  Enable(cbrDisplayPopup, false);
  Enable(cmbDisplayType, false);
}

void Application::EnableDataFieldCommands() {
  if (UserInterfaceHidden()) return;
  Enable(cmbDataFieldProperties, true);
  Enable(cbrDataFieldProperties, true);
  Enable(cbrShapesPopup, true);
  Enable(cbrShapesPopupDataFieldProperties, true);
}

void Application::DisableDataFieldCommands() {
  if (UserInterfaceHidden()) return;
  Enable(cmbDataFieldProperties, false);
  Enable(cbrDataFieldProperties, false);
  Enable(cbrShapesPopup, false);
  Enable(cbrShapesPopupDataFieldProperties, false);
  Enable(cbrPicturePopup, false);
  Enable(cbrPicturePopupDataFieldProperties, false);
  Copy(cbrPicturePopup, cbrOLEPopup);
  Copy(cbrPicturePopupDataFieldProperties, cbrOLEPopupDataFieldProperties);
}

void Application::EnableGraphCommands() {
  if (UserInterfaceHidden()) return;
  Enable(cmbGraphProperties, true);
  Enable(cbrGraphProperties, true);
  Enable(cbrOLEPopup, true);
  Enable(cbrOLEPopupGraphProperties, true);
}

void Application::DisableGraphCommands() {
  if (UserInterfaceHidden()) return;
  Enable(cmbGraphProperties, false);
  Enable(cbrGraphProperties, false);
  Enable(cbrShapesPopup, false);
  Enable(cbrShapesPopupGraphProperties, false);
  Enable(cbrPicturePopup, false);
  Enable(cbrPicturePopupGraphProperties, false);
  Copy(cbrPicturePopup, cbrOLEPopup);
  Copy(cbrPicturePopupGraphProperties, cbrOLEPopupGraphProperties);
}

void Application::EnableTableCommands() {
  Enable(cmbTableProperties, true);
  Enable(cbrTableProperties, true);
  Enable(cbrShapesPopup, true);
  Enable(cbrShapesPopupTableProperties, true);
}

void Application::DisableTableCommands() {
  Enable(cmbTableProperties, false);
  Enable(cbrTableProperties, false);
  Enable(cbrShapesPopupTableProperties, false);
}

void Application::EnableDataObjectCommands() {
  if (UserInterfaceHidden()) return;
  Enable(cmbDataObjectProperties, true);
  Enable(cbrDataObjectProperties, true);
  Enable(cbrShapesPopup, true);
  Enable(cbrShapesPopupDataObjectProperties, true);
  Enable(cbrPicturePopup, true);
  Enable(cbrPicturePopupDataObjectProperties, true);
  Copy(cbrPicturePopup, cbrOLEPopup);
  Copy(cbrPicturePopupDataObjectProperties, cbrOLEPopupDataObjectProperties);
}

void Application::DisableDataObjectCommands() {
  if (UserInterfaceHidden()) return;
  Enable(cmbDataObjectProperties, false);
  Enable(cbrDataObjectProperties, false);
  Enable(cbrShapesPopup, false);
  Enable(cbrShapesPopupDataObjectProperties, false);
  Enable(cbrPicturePopup, false);
  Enable(cbrPicturePopupDataObjectProperties, false);
  Copy(cbrPicturePopup, cbrOLEPopup);
  Copy(cbrPicturePopupDataObjectProperties, cbrOLEPopupDataObjectProperties);
}

void Application::EnableClockCommands() {
  if (UserInterfaceHidden()) return;
  Enable(cmbClockProperties, true);
  Enable(cbrClockProperties, true);
  Enable(cbrShapesPopup, true);
  Enable(cbrShapesPopupClockProperties, true);
}

void Application::DisableClockCommands() {
  if (UserInterfaceHidden()) return;
  Enable(cmbClockProperties, false);
  Enable(cbrClockProperties, false);
  Enable(cbrShapesPopup, false);
  Enable(cbrShapesPopupClockProperties, false);
  Enable(cbrPicturePopup, false);
  Enable(cbrPicturePopupClockProperties, false);
  Copy(cbrPicturePopup, cbrOLEPopup);
  Copy(cbrPicturePopupClockProperties, cbrOLEPopupClockProperties);
}

void Application::UpdateCommandState() {
  if (!PresentationList || PresentationList->empty()) {
    DisableSlideShowCommands();
    DisableRefreshCommands();
    DisableSlideCommands();
    DisableDataFieldCommands();
  } else {
    EnableSlideShowCommands();
    std::shared_ptr<office::Presentation> active;
    IgnoringErrors([&] { active = App().ActivePresentation(); });
    bool matched = false;
    for (const auto& model : *PresentationList) {
      EnableSlideCommands();
      bool same = false;
      IgnoringErrors([&] { same = active && modGlobalFunctions::IsSamePresentation(model->ActivePresentation(), active); });
      if (!same) continue;
      std::int32_t connections = 0;
      IgnoringErrors([&] { connections = model->Connections()->Count(); });
      if (connections > 0)
        EnableRefreshCommands();
      else
        DisableRefreshCommands();
      matched = true;
      break;
    }
    if (!matched) DisableRefreshCommands();
  }

  IgnoringErrors([&] {
    if (App().Windows()->Count() > 0) UpdateShapeCommands(App().ActiveWindow()->Selection());
  });

  if (UserInterfaceHidden()) return;
  bool offline = false;
  IgnoringErrors([&] {
    offline = PresentationList && !PresentationList->empty() &&
              modGlobalFunctions::IsProductPresentation(App().ActivePresentation());
  });
  Enable(cbrCreateOfflinePPT, offline);
  Enable(cmbCreateOfflinePPT, offline);
}

void Application::UpdateShapeCommands(const std::shared_ptr<office::Selection>& Sel) {
  bool shapes = false;
  IgnoringErrors([&] { shapes = Sel && Sel->Type() == office::ppSelectionShapes; });
  if (!shapes) return;

  enum class Result { Mixed, NoneExamined, All };
  Result result = Result::NoneExamined;
  std::int32_t kind = 0;

  std::int32_t connections = 0;
  IgnoringErrors([&] {
    if (const auto model = ActiveModel()) connections = model->Connections()->Count();
  });
  if (connections > 0) {
    IgnoringErrors([&] {
      const auto range = Sel->ShapeRange();
      const std::int32_t count = range->Count();
      for (std::int32_t i = 1; i <= count; ++i) {
        clsshape settings;
        IgnoringErrors([&] { settings.ShapeItem(range->Item(i)); });
        const std::int32_t type = settings.SourceType();
        if (result == Result::NoneExamined) {
          kind = type;
          result = Result::All;
        } else if (type != kind) {
          result = Result::Mixed;
          break;
        }
      }
    });
  }

  switch (result) {
    case Result::Mixed:
      DisableDataFieldCommands();
      DisableDataObjectCommands();
      DisableGraphCommands();
      DisableTableCommands();
      EnableClockCommands();
      break;
    case Result::NoneExamined:
      EnableClockCommands();
      EnableDataFieldCommands();
      EnableDataObjectCommands();
      break;
    case Result::All:
      if (kind == clsshape::kClock || kind == clsshape::kTextField) {
        EnableClockCommands();
        EnableDataFieldCommands();
      } else if (kind == clsshape::kLinkedObject) {
        EnableDataObjectCommands();
      } else if (kind == clsshape::kGraph) {
        EnableGraphCommands();
      } else if (kind == clsshape::kTable) {
        EnableTableCommands();
      }
      break;
  }
}

void Application::gppApp_WindowActivate(const Pres&, const std::shared_ptr<office::DocumentWindow>&) {
  IgnoringErrors([] { sys::yield(); });
  UpdateCommandState();
  // The shape commands and the caption belong to the window now active: what another window had
  // selected enables nothing here (without a window, nothing is selected).
  std::shared_ptr<office::Selection> selection;
  IgnoringErrors([&] { selection = App().ActiveWindow()->Selection(); });
  ApplySelection(selection);
}

void Application::gppApp_WindowSelectionChange(const std::shared_ptr<office::Selection>& Sel) {
  IgnoringErrors([] { sys::yield(); });
  EnableSlideCommands();
  ApplySelection(Sel);
}

void Application::ApplySelection(const std::shared_ptr<office::Selection>& Sel) {
  const std::int32_t kind = modGlobalFunctions::GetCommonShapeType(Sel);
  const auto log = [](const char* line) {
    IgnoringErrors([&] { modDebug::WriteLog(2, kObject, QLatin1String(line)); });
  };
  switch (kind) {
    case modGlobalFunctions::kSelectionAllClock:
      log("AllClock");
      DisableDataFieldCommands();
      DisableDataObjectCommands();
      DisableGraphCommands();
      DisableTableCommands();
      EnableClockCommands();
      break;
    case modGlobalFunctions::kSelectionAllDatabaseField:
      log("AllDatabaseField");
      DisableClockCommands();
      DisableDataObjectCommands();
      DisableGraphCommands();
      DisableTableCommands();
      EnableDataFieldCommands();
      break;
    case modGlobalFunctions::kSelectionText: {
      const auto model = ActiveModel();
      if (!model) break;
      std::int32_t connections = 0;
      IgnoringErrors([&] { connections = model->Connections()->Count(); });
      if (connections == 0) {
        log("No Connections");
        DisableDataFieldCommands();
        DisableDataObjectCommands();
        DisableGraphCommands();
        DisableTableCommands();
        EnableClockCommands();
      } else {
        log("Connections");
        DisableDataObjectCommands();
        EnableClockCommands();
        EnableDataFieldCommands();
      }
      break;
    }
    case modGlobalFunctions::kSelectionAllDataObject:
      log("AllDataObject");
      DisableClockCommands();
      DisableDataFieldCommands();
      DisableGraphCommands();
      DisableTableCommands();
      EnableDataObjectCommands();
      break;
    case modGlobalFunctions::kSelectionAllGraphs:
      log("AllGraphs");
      DisableClockCommands();
      DisableDataFieldCommands();
      DisableDataObjectCommands();
      DisableTableCommands();
      EnableGraphCommands();
      break;
    case modGlobalFunctions::kSelectionAllTables:
      log("AllTables");
      DisableClockCommands();
      DisableDataFieldCommands();
      DisableDataObjectCommands();
      DisableGraphCommands();
      EnableTableCommands();
      break;
    case modGlobalFunctions::kSelectionNone:
      DisableDataFieldCommands();
      DisableDataObjectCommands();
      DisableClockCommands();
      DisableGraphCommands();
      DisableTableCommands();
      break;
    default:
      break;
  }
  ShowSelectedShapeInfo(Sel);
}

}  // namespace korrin::host
