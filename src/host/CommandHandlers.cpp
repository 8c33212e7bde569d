// The commands of the toolbar, the menu popup and the context popups: the property dialogs,
// refreshing the data, the off-line copy, the display type, help, and the toolbar's caption that
// names what the selected shape shows.
#include "host/Application.h"

#include "common/DebugLog.h"
#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/InterfaceLanguage.h"
#include "common/ProductPresentation.h"
#include "common/SamePresentation.h"
#include "common/Settings.h"
#include "common/SystemUtilities.h"
#include "common/modOEM.h"
#include "connections/ConnectionCollection.h"
#include "connections/clsConnection.h"
#include "model/clsPresentation.h"
#include "model/clsshape.h"
#include "platform/office/OfficeApplication.h"
#include "platform/office/CommandBars.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/DocumentWindow.h"
#include "platform/office/Presentation.h"
#include "platform/office/Selection.h"
#include "platform/office/Shape.h"
#include "platform/office/ShapeContainer.h"
#include "platform/office/ShapeRange.h"
#include "platform/office/Slide.h"
#include "platform/office/SlideRange.h"
#include "platform/office/View.h"

#include <QUrl>

namespace korrin::host {

namespace {

const QString kObject = QStringLiteral("Application");

void Log(const QString& line) {
  if (line.isEmpty()) return;
  IgnoringErrors([&] { modDebug::WriteLog(0, kObject, line); });
}

QString FullNameOf(const std::shared_ptr<office::Presentation>& presentation) {
  QString name;
  IgnoringErrors([&] { name = presentation->FullName(); });
  return name;
}

// The slide of the active window: the first of the selected slides, else the slide of the
// selected shapes, else the slide in view (a slide without shapes gets its dialog too).
std::int32_t SlideInView(const std::shared_ptr<office::DocumentWindow>& window) {
  const auto selection = window->Selection();
  const std::int32_t type = selection->Type();
  if (type == office::ppSelectionSlides) return selection->SlideRange()->Item(1)->SlideIndex();
  if (type == office::ppSelectionShapes || type == office::ppSelectionText) {
    if (const auto slide = std::dynamic_pointer_cast<office::Slide>(selection->ShapeRange()->Item(1)->Parent()))
      return slide->SlideIndex();
  }
  return window->View()->Slide()->SlideIndex();
}

// A control the add-in did not create (a leftover bar of its name, an OEM switch) fails the
// step that uses it, as every missing object does.
office::CommandBarControl& Existing(const Application::Control& control, const char* name) {
  if (!control)
    throw AppError(kErrObjectRequired, QStringLiteral("Application.") + QLatin1String(name),
                   QStringLiteral("Object required"));
  return *control;
}

}  // namespace

std::vector<std::shared_ptr<clsPresentation>> Application::ModelsOf(
    const std::shared_ptr<office::Presentation>& presentation) const {
  std::vector<std::shared_ptr<clsPresentation>> models;
  if (!PresentationList || !presentation) return models;
  for (const auto& model : *PresentationList) {
    bool same = false;
    IgnoringErrors([&] { same = modGlobalFunctions::IsSamePresentation(model->ActivePresentation(), presentation); });
    if (same) models.push_back(model);
  }
  return models;
}

std::vector<std::shared_ptr<clsPresentation>> Application::ActiveModels() const {
  std::shared_ptr<office::Presentation> active;
  IgnoringErrors([&] { active = App().ActivePresentation(); });
  return ModelsOf(active);
}

std::shared_ptr<clsPresentation> Application::ActiveModel() const {
  const auto models = ActiveModels();
  return models.empty() ? nullptr : models.front();
}

void Application::ShowActiveSelectionInfo() {
  std::shared_ptr<office::Selection> selection;
  IgnoringErrors([&] { selection = App().ActiveWindow()->Selection(); });
  ShowSelectedShapeInfo(selection);
}

void Application::ShapePropertyCommand(const QString& entryLine, const QString& matchLine, Place place,
                                       ShowMember show) {
  Log(entryLine);
  const auto model = ActiveModel();
  if (!model) return;
  if (!matchLine.isEmpty()) Log(matchLine + QLatin1Char(':') + FullNameOf(model->ActivePresentation()));
  IgnoringErrors([&] { ((*model).*show)(); });
  switch (place) {
    case Place::Menu:
      ShowActiveSelectionInfo();
      break;
    case Place::Toolbar:
    case Place::Shapes:
      UpdateCommandState();
      ShowActiveSelectionInfo();
      break;
    case Place::Pictures:
    case Place::OLE:
      UpdateCommandState();
      break;
  }
}

void Application::SlideShowPropertiesCommand(const QString& entryLine, const QString& matchLine, Place place) {
  Log(entryLine);
  for (const auto& model : ActiveModels()) {
    Log(matchLine + QLatin1Char(':') + FullNameOf(model->ActivePresentation()));
    bool saved = false;
    IgnoringErrors([&] { saved = App().ActivePresentation()->Saved() == office::msoTrue; });
    bool confirmed = false;
    IgnoringErrors([&] { confirmed = model->ShowSlideShowProperties(); });
    if (place == Place::Toolbar && confirmed &&
        modGlobalFunctions::GetSettingValue(QStringLiteral("ManualUpdateDesign"), QString()) != QLatin1String("1"))
      IgnoringErrors([&] { model->FillValues(true); });
    UpdateCommandState();
    if (!confirmed)
      IgnoringErrors([&] { App().ActivePresentation()->SetSaved(saved ? office::msoTrue : office::msoFalse); });
  }
}

void Application::SlidePropertiesCommand(const QString& entryLine, const QString& matchLine) {
  Log(entryLine);
  for (const auto& model : ActiveModels()) {
    Log(matchLine + QLatin1Char(':') + FullNameOf(model->ActivePresentation()));
    IgnoringErrors([&] {
      const auto window = App().ActiveWindow();
      const double index = window->ViewType() == office::ppViewSlideMaster ? 0 : SlideInView(window);
      model->ShowSlideProperties(index);
    });
    UpdateCommandState();
  }
}

void Application::RefreshDataNowCommand(const QString& entryLine, const QString& matchLine) {
  Log(entryLine);
  const auto model = ActiveModel();
  if (!model) return;
  Log(matchLine + QLatin1Char(':') + FullNameOf(model->ActivePresentation()));
  bool saved = false;
  IgnoringErrors([&] { saved = App().ActivePresentation()->Saved() == office::msoTrue; });
  IgnoringErrors([&] { model->FillValues(true); });
  IgnoringErrors([&] { App().ActivePresentation()->SetSaved(saved ? office::msoTrue : office::msoFalse); });
}

void Application::CreateOfflinePPTCommand(const QString& entryLine, const QString& matchLine) {
  Log(entryLine);
  const auto model = ActiveModel();
  if (!model) return;
  Log(matchLine + QLatin1Char(':') + FullNameOf(model->ActivePresentation()));
  IgnoringErrors([&] {
    if (OfflineCopyMaker) {
      OfflineCopyMaker(*model);
      return;
    }
    // No driver to make the copy: a data presentation gets the report of a copy that failed.
    if (!modGlobalFunctions::IsProductPresentation(model->ActivePresentation())) return;
    try {
      throw AppError(kErrUnspecified, QStringLiteral("clsPresentation.CreateOfflinePPT"),
                     QStringLiteral("Off-line copies cannot be made by this installation."));
    } catch (...) {
      CatchError();
      gOfflineGenerationRunning = false;
      gOfflinePresentation.reset();
      ReportCaughtError(reporter::CreateOfflinePPT);
    }
  });
  UpdateCommandState();
}

// The property and data commands, place by place.
#define KORRIN_SHAPE_COMMAND(handler, entry, match, place, member)                          \
  void Application::handler##_Click(const Control&, bool&) {                                \
    ShapePropertyCommand(entry, match, Place::place, &clsPresentation::member);             \
  }
#define N QString()
#define L(text) QStringLiteral(text)
KORRIN_SHAPE_COMMAND(cbrClockProperties, L("cbrClockProperties_Click"), L("cbrClockProperties_Click"), Menu, ShowClockProperties)
KORRIN_SHAPE_COMMAND(cbrDataFieldProperties, L("cbrDataFieldProperties_Click"), L("cbrDataFieldProperties_Click"), Menu, ShowDataFieldProperties)
KORRIN_SHAPE_COMMAND(cbrDataObjectProperties, L("cbrDataObjectProperties_Click"), L("cbrDataObjectProperties_Click"), Menu, ShowDataObjectProperties)
KORRIN_SHAPE_COMMAND(cbrGraphProperties, L("cbrGraphProperties_Click"), L("cbrGraphProperties_Click"), Menu, ShowGraphProperties)
KORRIN_SHAPE_COMMAND(cbrTableProperties, L("cbrTableProperties_Click"), L("cbrTableProperties_Click"), Menu, ShowTableProperties)
KORRIN_SHAPE_COMMAND(cmbClockProperties, N, N, Toolbar, ShowClockProperties)
KORRIN_SHAPE_COMMAND(cmbDataFieldProperties, N, N, Toolbar, ShowDataFieldProperties)
KORRIN_SHAPE_COMMAND(cmbDataObjectProperties, N, N, Toolbar, ShowDataObjectProperties)
KORRIN_SHAPE_COMMAND(cmbGraphProperties, N, N, Toolbar, ShowGraphProperties)
KORRIN_SHAPE_COMMAND(cmbTableProperties, N, N, Toolbar, ShowTableProperties)
KORRIN_SHAPE_COMMAND(cbrShapesPopupClockProperties, L("cbrShapesPopupClockProperties_Click"), L("cbrShapesPopupClockProperties_Click"), Shapes, ShowClockProperties)
KORRIN_SHAPE_COMMAND(cbrShapesPopupDataFieldProperties, L("cbrShapesPopupDataFieldProperties_Click"), L("cbrShapesPopupDataFieldProperties_Click"), Shapes, ShowDataFieldProperties)
KORRIN_SHAPE_COMMAND(cbrShapesPopupDataObjectProperties, L("cbrShapesPopupDataObjectProperties_Click"), L("cbrShapesPopupDataObjectProperties_Click"), Shapes, ShowDataObjectProperties)
KORRIN_SHAPE_COMMAND(cbrShapesPopupGraphProperties, L("cbrShapesPopupGraphProperties_Click"), L("cbrShapesPopupGraphProperties_Click"), Shapes, ShowGraphProperties)
KORRIN_SHAPE_COMMAND(cbrShapesPopupTableProperties, L("cbrShapesPopupTableProperties_Click"), L("cbrShapesPopupTableProperties_Click"), Shapes, ShowTableProperties)
KORRIN_SHAPE_COMMAND(cbrOLEPopupClockProperties, L("cbrOLEPopupClockProperties_Click"), L("cbrOLEPopupClockProperties_Click"), OLE, ShowClockProperties)
KORRIN_SHAPE_COMMAND(cbrOLEPopupDataFieldProperties, L("cbrOLEPopupDataFieldProperties_Click"), L("cbrOLEPopupDataFieldProperties_Click"), OLE, ShowDataFieldProperties)
KORRIN_SHAPE_COMMAND(cbrOLEPopupDataObjectProperties, L("cbrOLEPopupDataObjectProperties_Click"), L("cbrOLEPopupDataObjectProperties_Click"), OLE, ShowDataObjectProperties)
KORRIN_SHAPE_COMMAND(cbrOLEPopupGraphProperties, L("cbrOLEPopupGraphProperties_Click"), L("cbrOLEPopupGraphProperties_Click"), OLE, ShowGraphProperties)
#undef KORRIN_SHAPE_COMMAND

void Application::cbrSlideShowProperties_Click(const Control&, bool&) {
  SlideShowPropertiesCommand(L("cbrSlideShowProperties_Click"), L("cbrSlideShowProperties_Click"), Place::Menu);
}
void Application::cmbSlideShowProperties_Click(const Control&, bool&) {
  SlideShowPropertiesCommand(N, L("cmbSlideShowProperties_Click"), Place::Toolbar);
}
void Application::cbrShapesPopupSlideShowProperties_Click(const Control&, bool&) {
  SlideShowPropertiesCommand(L("cbrShapesPopupSlideShowProperties_Click"),
                             L("cbrShapesPopupSlideShowProperties_Click"), Place::Shapes);
}
void Application::cbrOLEPopupSlideShowProperties_Click(const Control&, bool&) {
  SlideShowPropertiesCommand(L("cbrOLEPopupSlideShowProperties_Click"), L("cbrOLEPopupSlideShowProperties_Click"),
                             Place::OLE);
}

// The menu's slide handler writes its match line under the toolbar's name.
void Application::cbrSlideProperties_Click(const Control&, bool&) {
  SlidePropertiesCommand(L("cbrSlideProperties_Click"), L("cmbSlideProperties_Click"));
}
void Application::cmbSlideProperties_Click(const Control&, bool&) {
  SlidePropertiesCommand(L("cmbSlideProperties_Click"), L("cmbSlideProperties_Click"));
}
void Application::cbrShapesPopupSlideProperties_Click(const Control&, bool&) {
  SlidePropertiesCommand(L("cbrShapesPopupSlideProperties_Click"), L("cbrShapesPopupSlideProperties_Click"));
}
void Application::cbrOLEPopupSlideProperties_Click(const Control&, bool&) {
  SlidePropertiesCommand(L("cbrOLEPopupSlideProperties_Click"), L("cbrOLEPopupSlideProperties_Click"));
}

// The pictures popup's items log their own entry line and then act as the OLE popup's do.
void Application::cbrpicturePopupSlideShowProperties_Click(const Control& Ctrl, bool& CancelDefault) {
  Log(L("cbrpicturePopupSlideShowProperties_Click"));
  cbrOLEPopupSlideShowProperties_Click(Ctrl, CancelDefault);
}
void Application::cbrpicturePopupSlideProperties_Click(const Control& Ctrl, bool& CancelDefault) {
  Log(L("cbrpicturePopupSlideProperties_Click"));
  cbrOLEPopupSlideProperties_Click(Ctrl, CancelDefault);
}
void Application::cbrpicturePopupClockProperties_Click(const Control& Ctrl, bool& CancelDefault) {
  Log(L("cbrpicturePopupClockProperties_Click"));
  cbrOLEPopupClockProperties_Click(Ctrl, CancelDefault);
}
void Application::cbrpicturePopupDataFieldProperties_Click(const Control& Ctrl, bool& CancelDefault) {
  Log(L("cbrpicturePopupDataFieldProperties_Click"));
  cbrOLEPopupDataFieldProperties_Click(Ctrl, CancelDefault);
}
void Application::cbrPicturePopupDataObjectProperties_Click(const Control& Ctrl, bool& CancelDefault) {
  Log(L("cbrpicturePopupDataObjectProperties_Click"));
  cbrOLEPopupDataObjectProperties_Click(Ctrl, CancelDefault);
}
void Application::cbrpicturePopupGraphProperties_Click(const Control& Ctrl, bool& CancelDefault) {
  Log(L("cbrpicturePopupGraphProperties_Click"));
  cbrOLEPopupGraphProperties_Click(Ctrl, CancelDefault);
}

void Application::cbrRefreshDataNow_Click(const Control&, bool&) {
  RefreshDataNowCommand(L("cbrRefreshDataNow_Click"), L("cbrRefreshDataNow_Click"));
}
void Application::cmbRefreshDataNow_Click(const Control&, bool&) {
  RefreshDataNowCommand(N, L("cmbRefreshDataNow_Click"));
}
void Application::cbrCreateOfflinePPT_Click(const Control&, bool&) {
  CreateOfflinePPTCommand(L("cbrCreateOfflinePPT_Click"), L("cbrCreateOfflinePPT_Click"));
}
void Application::cmbCreateOfflinePPT_Click(const Control&, bool&) {
  CreateOfflinePPTCommand(N, L("cmbCreateOfflinePPT_Click"));
}

// The display type: the toolbar's list and the menu's "&Display" buttons show the same choice.
void Application::cmbDisplayType_Change(const Control& Ctrl) {
  std::int32_t chosen = 0;
  IgnoringErrors([&] { chosen = Existing(Ctrl, "cmbDisplayType").ListIndex(); });
  IgnoringErrors([&] {
    for (const auto& button : Existing(cbrDisplayPopup, "cbrDisplayPopup").Controls()->All())
      IgnoringErrors([&] { button->State(button->Index() == chosen ? office::msoButtonDown : office::msoButtonUp); });
  });
  IgnoringErrors([&] { gDisplayType = Existing(Ctrl, "cmbDisplayType").ListIndex(); });
  if (const auto model = ActiveModel()) IgnoringErrors([&] { model->FillValues(false); });
}

void Application::SetDisplayTypeFromMenu(const Control& Ctrl) {
  IgnoringErrors([&] {
    const std::int32_t clicked = Existing(Ctrl, "cbrDisplayPopup").Index();
    for (const auto& button : Existing(cbrDisplayPopup, "cbrDisplayPopup").Controls()->All()) {
      IgnoringErrors([&] {
        if (button->Index() == clicked) {
          button->State(office::msoButtonDown);
          Existing(cmbDisplayType, "cmbDisplayType").ListIndex(clicked);
        } else {
          button->State(office::msoButtonUp);
        }
      });
    }
  });
  if (const auto model = ActiveModel())
    IgnoringErrors([&] { model->DisplayType(Existing(cmbDisplayType, "cmbDisplayType").ListIndex()); });
}

void Application::cbrDisplayValue_Click(const Control& Ctrl, bool&) { SetDisplayTypeFromMenu(Ctrl); }
void Application::cbrDisplayConnection_Click(const Control& Ctrl, bool&) { SetDisplayTypeFromMenu(Ctrl); }
void Application::cbrDisplayColumn_Click(const Control& Ctrl, bool&) { SetDisplayTypeFromMenu(Ctrl); }
void Application::cbrDisplayIndex_Click(const Control& Ctrl, bool&) { SetDisplayTypeFromMenu(Ctrl); }
void Application::cbrDisplayColumnAndIndex_Click(const Control& Ctrl, bool&) { SetDisplayTypeFromMenu(Ctrl); }
void Application::cbrDisplayConnectionAndColumn_Click(const Control& Ctrl, bool&) { SetDisplayTypeFromMenu(Ctrl); }

// Help: the maker's pages in the default browser.
void Application::cbrProductHelp_Click(const Control&, bool&) { modGlobalFunctions::OpenURL(gHelpURL); }
void Application::cbrGotoWeb_Click(const Control&, bool&) { modGlobalFunctions::OpenURL(gWebsiteURL); }
void Application::cbrVersionCheck_Click(const Control&, bool&) {
  // The language is a setting's text: percent-encoded, so it cannot change the address.
  const QString language = QString::fromLatin1(QUrl::toPercentEncoding(gLanguage));
  modGlobalFunctions::OpenURL(gCheckForUpdatesURL + QStringLiteral("?ProductCode=") +
                              QString(modGlobalFunctions::kAddInBaseName) + QStringLiteral("&Language=") + language +
                              QStringLiteral("&Version=%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision));
}
#undef N
#undef L

void Application::ShowSelectedShapeInfo(const std::shared_ptr<office::Selection>& Sel) {
  QString caption;
  IgnoringErrors([&] {
    // No selection (its window closed meanwhile): nothing is named.
    if (!Sel) return;
    const std::int32_t type = Sel->Type();
    if (type != office::ppSelectionShapes && type != office::ppSelectionText) return;
    const auto range = Sel->ShapeRange();
    if (range->Count() != 1) return;
    const auto shape = range->Item(1);
    clsshape settings;
    IgnoringErrors([&] { settings.ShapeItem(shape); });
    const QString full = GetConnectionDescription(settings.ConnectionTagNumber()) + QStringLiteral(" - ") +
                         settings.columnname() + QStringLiteral(" - ") + QString::number(settings.Row());
    bool text = false;
    IgnoringErrors([&] { text = shape->HasTextFrame() == office::msoTrue && settings.KorrinEnabled(); });
    if (text) {
      caption = full;
      return;
    }
    std::int32_t shapeType = 0;
    IgnoringErrors([&] { shapeType = shape->Type(); });
    if (shapeType == office::msoLinkedPicture || shapeType == office::msoLinkedOLEObject ||
        shapeType == office::msoMedia || shapeType == office::msoOLEControlObject) {
      caption = full;
      return;
    }
    const std::int32_t source = settings.SourceType();
    if (source == clsshape::kGraph || source == clsshape::kTable)
      caption = GetConnectionDescription(settings.ConnectionTagNumber());
  });
  if (!cmbConnectionInfo) return;
  IgnoringErrors([&] { cmbConnectionInfo->Caption(caption); });
  IgnoringErrors([&] { cmbConnectionInfo->TooltipText(cmbConnectionInfo->Caption()); });
}

QString Application::GetConnectionDescription(const QString& ConnectionNumber) const {
  QString description;
  IgnoringErrors([&] {
    for (const auto& model : ActiveModels()) {
      const auto connections = model->Connections();
      if (!connections || connections->Count() == 0) continue;
      IgnoringErrors([&] { description = connections->Item(ConnectionNumber)->ConnectionDescription(); });
      return;
    }
  });
  return description;
}

}  // namespace korrin::host
