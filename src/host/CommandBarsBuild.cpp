// The add-in's command bars: its toolbar, its popup on the menu bar, its popups on three context
// menus, and the button images. Every step that fails is skipped; later steps that need what it
// would have made are skipped with it.
#include "host/Application.h"

#include "common/ButtonImage.h"
#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/InterfaceTexts.h"
#include "common/PowerPointVersion.h"
#include "common/modOEM.h"
#include "platform/office/OfficeApplication.h"
#include "platform/office/CommandBars.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>

// Qt's resource initialiser lives in the global namespace.
static void InitHostImages() { Q_INIT_RESOURCE(host_images); }

namespace korrin::host {

namespace {

using office::msoButtonCaption;
using office::msoButtonDown;
using office::msoControlButton;
using office::msoControlComboBox;
using office::msoControlPopup;

// Runs a step on a control that exists; a missing control skips the step, as a failing one does.
template <class Fn>
void Set(const Application::Control& control, Fn&& fn) {
  if (!control) return;
  IgnoringErrors([&] { fn(*control); });
}

QImage ButtonImage(const char* name) {
  return QImage(QStringLiteral(":/host/images/%1.png").arg(QLatin1String(name)));
}

}  // namespace

void Application::BuildContextPopup(const QString& barName, Control& popup, Control* items[6]) {
  IgnoringErrors([&] {
    popup = App().CommandBars()->Item(barName)->Controls()->Add(msoControlPopup, 1, QString(), 0, true);
  });
  Set(popup, [](auto& c) { c.BeginGroup(true); });
  Set(popup, [](auto& c) { c.Caption(txtProductNameAmpersand); });
  Set(popup, [](auto& c) { c.Enabled(false); });
  Set(popup, [](auto& c) { c.Visible(true); });
  const QString captions[6] = {txtSlideShowProperties, txtSlideProperties, txtClockShapeProperties,
                               txtTextShapeProperties, txtObjectProperties, txtGraphProperties};
  for (int i = 0; i < 6; ++i) {
    Control& item = *items[i];
    Set(popup, [&](auto& c) { item = c.Controls()->Add(msoControlButton, 1, QString(), 0, true); });
    Set(item, [&](auto& c) { c.Caption(captions[i]); });
    Set(item, [](auto& c) { c.Enabled(false); });
    // The clock item starts the group of shape commands.
    if (i == 2) Set(item, [](auto& c) { c.BeginGroup(true); });
  }
}

void Application::BuildCommandBars() {
  InitHostImages();

  // 1. The toolbar, invisible until its controls are in.
  IgnoringErrors([&] { cmbToolbar = App().CommandBars()->Add(txtProductName, office::msoBarTop, false, true); });

  // 2 to 4. The context popups.
  {
    Control* items[6] = {&cbrShapesPopupSlideShowProperties, &cbrShapesPopupSlideProperties,
                         &cbrShapesPopupClockProperties,     &cbrShapesPopupDataFieldProperties,
                         &cbrShapesPopupDataObjectProperties, &cbrShapesPopupGraphProperties};
    BuildContextPopup(QStringLiteral("Shapes"), cbrShapesPopup, items);
    Bind(cbrShapesPopupSlideShowProperties, &Application::cbrShapesPopupSlideShowProperties_Click);
    Bind(cbrShapesPopupSlideProperties, &Application::cbrShapesPopupSlideProperties_Click);
    Bind(cbrShapesPopupClockProperties, &Application::cbrShapesPopupClockProperties_Click);
    Bind(cbrShapesPopupDataFieldProperties, &Application::cbrShapesPopupDataFieldProperties_Click);
    Bind(cbrShapesPopupDataObjectProperties, &Application::cbrShapesPopupDataObjectProperties_Click);
    Bind(cbrShapesPopupGraphProperties, &Application::cbrShapesPopupGraphProperties_Click);
    // A table is right-clicked on this bar alone: its item comes last, as on the menu.
    Set(cbrShapesPopup, [&](auto& c) {
      cbrShapesPopupTableProperties = c.Controls()->Add(msoControlButton, 1, QString(), 0, true);
    });
    Set(cbrShapesPopupTableProperties, [](auto& c) { c.Caption(txtTableProperties); });
    Set(cbrShapesPopupTableProperties, [](auto& c) { c.Enabled(false); });
    Bind(cbrShapesPopupTableProperties, &Application::cbrShapesPopupTableProperties_Click);
  }
  {
    Control* items[6] = {&cbrPicturePopupSlideShowProperties, &cbrPicturePopupSlideProperties,
                         &cbrPicturePopupClockProperties,     &cbrPicturePopupDataFieldProperties,
                         &cbrPicturePopupDataObjectProperties, &cbrPicturePopupGraphProperties};
    BuildContextPopup(QStringLiteral("Pictures Context Menu"), cbrPicturePopup, items);
    Bind(cbrPicturePopupSlideShowProperties, &Application::cbrpicturePopupSlideShowProperties_Click);
    Bind(cbrPicturePopupSlideProperties, &Application::cbrpicturePopupSlideProperties_Click);
    Bind(cbrPicturePopupClockProperties, &Application::cbrpicturePopupClockProperties_Click);
    Bind(cbrPicturePopupDataFieldProperties, &Application::cbrpicturePopupDataFieldProperties_Click);
    Bind(cbrPicturePopupDataObjectProperties, &Application::cbrPicturePopupDataObjectProperties_Click);
    Bind(cbrPicturePopupGraphProperties, &Application::cbrpicturePopupGraphProperties_Click);
  }
  {
    Control* items[6] = {&cbrOLEPopupSlideShowProperties, &cbrOLEPopupSlideProperties,
                         &cbrOLEPopupClockProperties,     &cbrOLEPopupDataFieldProperties,
                         &cbrOLEPopupDataObjectProperties, &cbrOLEPopupGraphProperties};
    BuildContextPopup(QStringLiteral("OLE Object"), cbrOLEPopup, items);
    Bind(cbrOLEPopupSlideShowProperties, &Application::cbrOLEPopupSlideShowProperties_Click);
    Bind(cbrOLEPopupSlideProperties, &Application::cbrOLEPopupSlideProperties_Click);
    Bind(cbrOLEPopupClockProperties, &Application::cbrOLEPopupClockProperties_Click);
    Bind(cbrOLEPopupDataFieldProperties, &Application::cbrOLEPopupDataFieldProperties_Click);
    Bind(cbrOLEPopupDataObjectProperties, &Application::cbrOLEPopupDataObjectProperties_Click);
    Bind(cbrOLEPopupGraphProperties, &Application::cbrOLEPopupGraphProperties_Click);
  }

  // 5. The toolbar's controls. Only the first two are temporary of their own; the others are
  // through their temporary bar.
  struct ToolbarButton {
    Control* variable;
    void (Application::*handler)(const Control&, bool&);
    const QString& caption;
    const QString& tooltip;
    std::int32_t helpContextId;
    bool beginGroup;
    bool enabled;
    bool temporary;
  };
  const ToolbarButton toolbarButtons[] = {
      {&cmbSlideShowProperties, &Application::cmbSlideShowProperties_Click, txtSlideShowProperties,
       txtSlideShowProperties2, 4, false, false, true},
      {&cmbSlideProperties, &Application::cmbSlideProperties_Click, txtSlideProperties, txtSlideProperties2, 9,
       false, false, true},
      {&cmbClockProperties, &Application::cmbClockProperties_Click, txtClockShapeProperties,
       txtClockShapeProperties2, 1, false, false, false},
      {&cmbDataFieldProperties, &Application::cmbDataFieldProperties_Click, txtTextShapeProperties,
       txtTextShapeProperties2, 10, false, false, false},
      {&cmbDataObjectProperties, &Application::cmbDataObjectProperties_Click, txtObjectProperties,
       txtObjectProperties2, 7, false, false, false},
      {&cmbGraphProperties, &Application::cmbGraphProperties_Click, txtGraphProperties, txtGraphProperties2, 0,
       false, false, false},
      {&cmbTableProperties, &Application::cmbTableProperties_Click, txtTableProperties, txtTableProperties2, 0,
       false, false, false},
      // The off-line and refresh buttons have no plain text of their own: the caption is the tip.
      {&cmbCreateOfflinePPT, &Application::cmbCreateOfflinePPT_Click, txtCreateOffLinePresentation,
       txtCreateOffLinePresentation, 38, true, true, false},
      {&cmbRefreshDataNow, &Application::cmbRefreshDataNow_Click, txtRefreshDataNow, txtRefreshDataNow, 40, true,
       false, false},
  };
  for (const ToolbarButton& b : toolbarButtons) {
    Control& var = *b.variable;
    IgnoringErrors([&] {
      if (cmbToolbar) var = cmbToolbar->Controls()->Add(msoControlButton, 1, QString(), 0, b.temporary);
    });
    Bind(var, b.handler);
    Set(var, [&](auto& c) { c.Caption(b.caption); });
    Set(var, [&](auto& c) { c.TooltipText(office::WithoutMnemonic(b.tooltip)); });
    Set(var, [&](auto& c) { c.HelpContextId(b.helpContextId); });
    Set(var, [&](auto& c) { c.BeginGroup(b.beginGroup); });
    Set(var, [&](auto& c) { c.Enabled(b.enabled); });
    Set(var, [](auto& c) { c.Visible(true); });
  }
  IgnoringErrors([&] {
    if (cmbToolbar) cmbDisplayType = cmbToolbar->Controls()->Add(msoControlComboBox, 1, QString(), 0, false);
  });
  Set(cmbDisplayType, [&](auto& c) {
    const std::int32_t token = c.AddChangeHandler([this](const Control& ctrl) { cmbDisplayType_Change(ctrl); });
    bindings_.emplace_back(cmbDisplayType, token);
  });
  Set(cmbDisplayType, [](auto& c) { c.Caption(txtDisplay); });
  Set(cmbDisplayType, [](auto& c) { c.TooltipText(txtChooseWhatIsDisplayedIn); });
  Set(cmbDisplayType, [](auto& c) { c.HelpContextId(27); });
  Set(cmbDisplayType, [](auto& c) { c.BeginGroup(false); });
  Set(cmbDisplayType, [](auto& c) { c.Enabled(false); });
  Set(cmbDisplayType, [](auto& c) { c.Visible(true); });
  for (const QString* item : {&txtValue, &txtConnection, &txtColumn, &txtIndex, &txtColumnIndex, &txtConnectionColumn})
    Set(cmbDisplayType, [&](auto& c) { c.AddItem(*item); });
  Set(cmbDisplayType, [](auto& c) { c.ListIndex(1); });
  Set(cmbDisplayType, [](auto& c) { c.Width(140); });
  IgnoringErrors([&] {
    if (cmbToolbar) cmbConnectionInfo = cmbToolbar->Controls()->Add(msoControlButton, 1, QString(), 0, false);
  });
  Set(cmbConnectionInfo, [](auto& c) { c.Style(msoButtonCaption); });
  Set(cmbConnectionInfo, [](auto& c) { c.BeginGroup(true); });
  Set(cmbConnectionInfo, [](auto& c) { c.Enabled(true); });
  Set(cmbConnectionInfo, [](auto& c) { c.Visible(true); });
  Set(cmbConnectionInfo, [](auto& c) { c.Caption(txtDisplay); });
  Set(cmbConnectionInfo, [](auto& c) { c.Caption(QString()); });

  // 6.
  IgnoringErrors([&] {
    if (cmbToolbar) cmbToolbar->Visible(true);
  });

  // 7. Before "&Window" (a position 1 to 255), or at 8 when the menu bar has none.
  std::int32_t position = 0;
  IgnoringErrors([&] {
    const std::int32_t index =
        App().CommandBars()->Item(QStringLiteral("Menu Bar"))->Controls()->Item(QStringLiteral("&Window"))->Index();
    if (index >= 0 && index <= 255) position = index;
  });
  if (position == 0) position = 8;

  // 8. The menu popup and its items.
  IgnoringErrors([&] {
    cbrMenuPopup = App().CommandBars()->Item(QStringLiteral("Menu Bar"))->Controls()->Add(
        msoControlPopup, 1, QString(), position, true);
  });
  Set(cbrMenuPopup, [](auto& c) { c.Caption(txtProductNameAmpersand); });
  Set(cbrMenuPopup, [](auto& c) { c.Enabled(false); });
  Set(cbrMenuPopup, [](auto& c) { c.HelpContextId(48); });
  Set(cbrMenuPopup, [](auto& c) { c.Enabled(true); });

  const auto addItem = [&](Control& var, std::int32_t type, const QString& caption, const QString* tooltip,
                           std::int32_t helpContextId, bool beginGroup, bool enabled) {
    Set(cbrMenuPopup, [&](auto& c) { var = c.Controls()->Add(type, 1, QString(), 0, true); });
    Set(var, [&](auto& c) { c.Caption(caption); });
    Set(var, [&](auto& c) { c.TooltipText(tooltip ? office::WithoutMnemonic(*tooltip) : QString()); });
    Set(var, [&](auto& c) { c.HelpContextId(helpContextId); });
    Set(var, [&](auto& c) { c.BeginGroup(beginGroup); });
    Set(var, [&](auto& c) { c.Enabled(enabled); });
  };
  addItem(cbrSlideShowProperties, msoControlButton, txtSlideShowProperties, nullptr, 4, false, false);
  Bind(cbrSlideShowProperties, &Application::cbrSlideShowProperties_Click);
  addItem(cbrSlideProperties, msoControlButton, txtSlideProperties, nullptr, 9, false, false);
  Bind(cbrSlideProperties, &Application::cbrSlideProperties_Click);
  addItem(cbrClockProperties, msoControlButton, txtClockShapeProperties, nullptr, 1, false, false);
  Bind(cbrClockProperties, &Application::cbrClockProperties_Click);
  addItem(cbrDataFieldProperties, msoControlButton, txtTextShapeProperties, nullptr, 10, false, false);
  Bind(cbrDataFieldProperties, &Application::cbrDataFieldProperties_Click);
  addItem(cbrDataObjectProperties, msoControlButton, txtObjectProperties, nullptr, 17, false, false);
  Bind(cbrDataObjectProperties, &Application::cbrDataObjectProperties_Click);
  addItem(cbrGraphProperties, msoControlButton, txtGraphProperties, nullptr, 0, false, false);
  Bind(cbrGraphProperties, &Application::cbrGraphProperties_Click);
  addItem(cbrTableProperties, msoControlButton, txtTableProperties, nullptr, 0, false, false);
  Bind(cbrTableProperties, &Application::cbrTableProperties_Click);
  addItem(cbrDisplayPopup, msoControlPopup, txtDisplay, &txtChooseWhatIsDisplayedIn, 27, true, false);
  struct DisplayButton {
    Control* variable;
    void (Application::*handler)(const Control&, bool&);
    const QString& caption;
  };
  const DisplayButton displayButtons[] = {
      {&cbrDisplayValue, &Application::cbrDisplayValue_Click, txtValue},
      {&cbrDisplayConnection, &Application::cbrDisplayConnection_Click, txtConnection},
      {&cbrDisplayColumn, &Application::cbrDisplayColumn_Click, txtColumn},
      {&cbrDisplayIndex, &Application::cbrDisplayIndex_Click, txtIndex},
      {&cbrDisplayColumnAndIndex, &Application::cbrDisplayColumnAndIndex_Click, txtColumnIndex},
      {&cbrDisplayConnectionAndColumn, &Application::cbrDisplayConnectionAndColumn_Click, txtConnectionColumn},
  };
  for (const DisplayButton& b : displayButtons) {
    Control& var = *b.variable;
    Set(cbrDisplayPopup, [&](auto& c) { var = c.Controls()->Add(msoControlButton, 1, QString(), 0, true); });
    Bind(var, b.handler);
    Set(var, [&](auto& c) { c.Caption(b.caption); });
    Set(var, [](auto& c) { c.HelpContextId(27); });
    Set(var, [](auto& c) { c.Enabled(true); });
  }
  Set(cbrDisplayValue, [](auto& c) { c.State(msoButtonDown); });
  addItem(cbrRefreshDataNow, msoControlButton, txtRefreshDataNow, nullptr, 40, false, false);
  Bind(cbrRefreshDataNow, &Application::cbrRefreshDataNow_Click);
  addItem(cbrCreateOfflinePPT, msoControlButton, txtCreateOffLinePresentation, nullptr, 38, true, true);
  Bind(cbrCreateOfflinePPT, &Application::cbrCreateOfflinePPT_Click);
  if (!gHideWebsite) {
    addItem(cbrGotoWeb, msoControlButton, txtVisitProductNameWebsite, nullptr, 48, true, true);
    Bind(cbrGotoWeb, &Application::cbrGotoWeb_Click);
  }
  if (!gHideHelp) {
    addItem(cbrProductHelp, msoControlButton, txtProductNameHelp, nullptr, 48, false, true);
    Bind(cbrProductHelp, &Application::cbrProductHelp_Click);
  }
  if (!gHideCheckForUpdates) {
    addItem(cbrVersionCheck, msoControlButton, txtCheckForUpdates, nullptr, 48, false, true);
    Bind(cbrVersionCheck, &Application::cbrVersionCheck_Click);
  }

  // 9.
  PlaceButtonImages();

  // 10.
  Set(cbrMenuPopup, [](auto& c) { c.Enabled(true); });
  Set(cbrMenuPopup, [](auto& c) { c.Visible(true); });
}

void Application::PlaceButtonImages() {
  if (modGlobalFunctions::GetPowerPointMajorVersion(gPowerPoint) == 9) {
    // The oldest command bars take a face only by pasting it from the clipboard.
    const std::pair<const Control*, const char*> faces[] = {
        {&cmbSlideProperties, "picSlide"},           {&cmbSlideShowProperties, "PicConnection"},
        {&cmbClockProperties, "PicClock"},           {&cmbDataFieldProperties, "picDataField"},
        {&cmbDataObjectProperties, "picDataPicture"}, {&cmbGraphProperties, "picGraphObject"},
        {&cmbTableProperties, "picTableObject"},     {&cmbRefreshDataNow, "picRefreshDataNow"},
        {&cmbCreateOfflinePPT, "picCreateOfflinePPT"},
    };
    for (const auto& [button, name] : faces) {
      IgnoringErrors([&] {
        modGlobalFunctions::CopyButtonImageToClipboard(ButtonImage(name), modGlobalFunctions::kButtonTransparentColour);
        if (*button) (*button)->PasteFace();
      });
    }
    IgnoringErrors([] {
      if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->clear();
    });
    return;
  }
  const std::tuple<const Control*, const char*, const char*> pictures[] = {
      {&cmbSlideProperties, "picSlidePic", "picSlideMask"},
      {&cmbSlideShowProperties, "PicConnectionPic", "PicConnectionMask"},
      {&cmbClockProperties, "PicClockPic", "PicClockMask"},
      {&cmbDataFieldProperties, "picDataFieldPic", "picDataFieldMask"},
      {&cmbDataObjectProperties, "picDataPicturePic", "picDataPictureMask"},
      {&cmbGraphProperties, "picGraphObjectPic", "picGraphObjectMask"},
      {&cmbRefreshDataNow, "picRefreshDataNowPic", "picRefreshDataNowMask"},
      {&cmbCreateOfflinePPT, "picCreateOfflinePPTpic", "picCreateOfflinePPTMask"},
  };
  for (const auto& [button, picture, mask] : pictures)
    modGlobalFunctions::SetButtonPicture(*button, ButtonImage(picture), ButtonImage(mask));
  Set(cmbTableProperties, [](auto& c) { c.FaceId(8); });
}

}  // namespace korrin::host
