// The add-in's application object ("KR11ENT.Application"): start-up and shut-down, the command
// bars, the handlers of the host's events and the commands.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace korrin {
class clsPresentation;
class clsRuntime;
}

namespace korrin::office {
class Application;
class ApplicationEvents;
class CommandBar;
class CommandBarControl;
class DocumentWindow;
class Presentation;
class Selection;
class SlideShowWindow;
}  // namespace korrin::office

namespace korrin::host {

// The add-in's own version, as the update check and the debug log give it.
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 1;
inline constexpr int kVersionRevision = 942;

class Application {
 public:
  using Control = std::shared_ptr<office::CommandBarControl>;
  using Pres = std::shared_ptr<office::Presentation>;
  // One model per presentation created or opened while the add-in runs, in the order of adding.
  using PresentationCollection = std::vector<std::shared_ptr<clsPresentation>>;

  Application();
  // Ends the object: drops the event subscription, the control variables (their controls stay
  // where they are) and the presentation models.
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  void InitHandler(const std::shared_ptr<office::Application>& App);
  void UnInitHandler();

  // Makes the off-line copy of a model's presentation: start-up sets the model's own
  // CreateOfflinePPT unless a maker is set already. Without one, a data presentation gets the
  // report of a copy that could not be made.
  std::function<void(clsPresentation&)> OfflineCopyMaker;

  // The host's application object while subscribed to its events; null otherwise.
  std::shared_ptr<office::Application> gppApp;
  // Null before start-up and after shut-down.
  std::shared_ptr<PresentationCollection> PresentationList;
  // The runtime of the latest show start, and every runtime made since the last show end.
  using RuntimeCollection = std::vector<std::shared_ptr<clsRuntime>>;
  std::shared_ptr<clsRuntime> CurrentRuntime;
  std::shared_ptr<RuntimeCollection> RuntimeList;

  // The host's application events.
  void gppApp_NewPresentation(const Pres& Pres);
  void gppApp_PresentationOpen(const Pres& Pres);
  void gppApp_PresentationClose(const Pres& Pres);
  // Raises the error of a failing step again to the host.
  void gppApp_PresentationSave(const Pres& Pres);
  void gppApp_PresentationPrint(const Pres& Pres);
  void gppApp_WindowActivate(const Pres& Pres, const std::shared_ptr<office::DocumentWindow>& Wn);
  void gppApp_WindowSelectionChange(const std::shared_ptr<office::Selection>& Sel);
  void gppApp_SlideShowBegin(const std::shared_ptr<office::SlideShowWindow>& Wn);
  void gppApp_SlideShowNextSlide(const std::shared_ptr<office::SlideShowWindow>& Wn);
  void gppApp_SlideShowEnd(const Pres& Pres);

  // Click handlers of the command-bar controls, named after the variables that hold them.
#define KORRIN_HOST_CLICK(name) void name##_Click(const Control& Ctrl, bool& CancelDefault);
#define KORRIN_HOST_COMMAND_CLICKS(X)                                                            \
  X(cmbSlideShowProperties) X(cmbSlideProperties) X(cmbClockProperties) X(cmbDataFieldProperties) \
  X(cmbDataObjectProperties) X(cmbGraphProperties) X(cmbTableProperties) X(cmbCreateOfflinePPT)   \
  X(cmbRefreshDataNow)                                                                          \
  X(cbrSlideShowProperties) X(cbrSlideProperties) X(cbrClockProperties) X(cbrDataFieldProperties) \
  X(cbrDataObjectProperties) X(cbrGraphProperties) X(cbrTableProperties) X(cbrCreateOfflinePPT)   \
  X(cbrRefreshDataNow)                                                                          \
  X(cbrShapesPopupSlideShowProperties) X(cbrShapesPopupSlideProperties)                         \
  X(cbrShapesPopupClockProperties) X(cbrShapesPopupDataFieldProperties)                         \
  X(cbrShapesPopupDataObjectProperties) X(cbrShapesPopupGraphProperties)                        \
  X(cbrShapesPopupTableProperties)                                                              \
  X(cbrpicturePopupSlideShowProperties) X(cbrpicturePopupSlideProperties)                       \
  X(cbrpicturePopupClockProperties) X(cbrpicturePopupDataFieldProperties)                       \
  X(cbrPicturePopupDataObjectProperties) X(cbrpicturePopupGraphProperties)                      \
  X(cbrOLEPopupSlideShowProperties) X(cbrOLEPopupSlideProperties) X(cbrOLEPopupClockProperties)  \
  X(cbrOLEPopupDataFieldProperties) X(cbrOLEPopupDataObjectProperties)                          \
  X(cbrOLEPopupGraphProperties)                                                                 \
  X(cbrDisplayValue) X(cbrDisplayConnection) X(cbrDisplayColumn) X(cbrDisplayIndex)             \
  X(cbrDisplayColumnAndIndex) X(cbrDisplayConnectionAndColumn)                                  \
  X(cbrProductHelp) X(cbrGotoWeb) X(cbrVersionCheck)
  KORRIN_HOST_COMMAND_CLICKS(KORRIN_HOST_CLICK)
#undef KORRIN_HOST_CLICK
  void cmbDisplayType_Change(const Control& Ctrl);

 private:
  enum class Place { Menu, Toolbar, Shapes, Pictures, OLE };

  // gppApp; raises when there is none, so the step that needs it is skipped.
  office::Application& App() const;

  // Start-up's command bars and their images.
  void BuildCommandBars();
  void BuildContextPopup(const QString& barName, Control& popup, Control* items[6]);
  void PlaceButtonImages();
  // Binds a control's Click (or a list's Change) to this object until it ends.
  void Bind(const Control& control, void (Application::*handler)(const Control&, bool&));

  // The command state.
  void UpdateCommandState();
  void UpdateShapeCommands(const std::shared_ptr<office::Selection>& Sel);
  // The shape commands by the kind of a selection, and the toolbar's caption for it.
  void ApplySelection(const std::shared_ptr<office::Selection>& Sel);
  void EnableSlideShowCommands();
  void DisableSlideShowCommands();
  void EnableSlideCommands();
  void DisableSlideCommands();
  void EnableRefreshCommands();
  void DisableRefreshCommands();
  void EnableDataFieldCommands();
  void DisableDataFieldCommands();
  void EnableGraphCommands();
  void DisableGraphCommands();
  void EnableTableCommands();
  void DisableTableCommands();
  void EnableDataObjectCommands();
  void DisableDataObjectCommands();
  void EnableClockCommands();
  void DisableClockCommands();

  // The commands.
  using ShowMember = void (clsPresentation::*)();
  std::shared_ptr<clsPresentation> ActiveModel() const;
  std::vector<std::shared_ptr<clsPresentation>> ActiveModels() const;
  // The models of `presentation` (usually one).
  std::vector<std::shared_ptr<clsPresentation>> ModelsOf(const std::shared_ptr<office::Presentation>& presentation) const;
  void ShapePropertyCommand(const QString& entryLine, const QString& matchLine, Place place, ShowMember show);
  void SlideShowPropertiesCommand(const QString& entryLine, const QString& matchLine, Place place);
  void SlidePropertiesCommand(const QString& entryLine, const QString& matchLine);
  void RefreshDataNowCommand(const QString& entryLine, const QString& matchLine);
  void CreateOfflinePPTCommand(const QString& entryLine, const QString& matchLine);
  void SetDisplayTypeFromMenu(const Control& Ctrl);
  void ShowSelectedShapeInfo(const std::shared_ptr<office::Selection>& Sel);
  QString GetConnectionDescription(const QString& ConnectionNumber) const;
  void EnableDisplayAlerts(const std::shared_ptr<office::Application>& App);
  void ShowActiveSelectionInfo();

  std::shared_ptr<office::ApplicationEvents> sink_;
  std::vector<std::pair<std::weak_ptr<office::CommandBarControl>, std::int32_t>> bindings_;

  // The command bars.
  std::shared_ptr<office::CommandBar> cmbToolbar;
  Control cbrMenuPopup, cbrDisplayPopup, cbrShapesPopup, cbrPicturePopup, cbrOLEPopup;

  // Toolbar controls, in their order on the bar.
  Control cmbSlideShowProperties, cmbSlideProperties, cmbClockProperties, cmbDataFieldProperties,
      cmbDataObjectProperties, cmbGraphProperties, cmbTableProperties, cmbCreateOfflinePPT,
      cmbRefreshDataNow, cmbDisplayType, cmbConnectionInfo;
  // Menu popup items and the display sub-popup's buttons.
  Control cbrSlideShowProperties, cbrSlideProperties, cbrClockProperties, cbrDataFieldProperties,
      cbrDataObjectProperties, cbrGraphProperties, cbrTableProperties, cbrRefreshDataNow,
      cbrCreateOfflinePPT, cbrGotoWeb, cbrProductHelp, cbrVersionCheck;
  Control cbrDisplayValue, cbrDisplayConnection, cbrDisplayColumn, cbrDisplayIndex,
      cbrDisplayColumnAndIndex, cbrDisplayConnectionAndColumn;
  // Context popup items.
  Control cbrShapesPopupSlideShowProperties, cbrShapesPopupSlideProperties, cbrShapesPopupClockProperties,
      cbrShapesPopupDataFieldProperties, cbrShapesPopupDataObjectProperties, cbrShapesPopupGraphProperties,
      cbrShapesPopupTableProperties;
  Control cbrPicturePopupSlideShowProperties, cbrPicturePopupSlideProperties, cbrPicturePopupClockProperties,
      cbrPicturePopupDataFieldProperties, cbrPicturePopupDataObjectProperties, cbrPicturePopupGraphProperties;
  Control cbrOLEPopupSlideShowProperties, cbrOLEPopupSlideProperties, cbrOLEPopupClockProperties,
      cbrOLEPopupDataFieldProperties, cbrOLEPopupDataObjectProperties, cbrOLEPopupGraphProperties;
};

}  // namespace korrin::host
