// Start-up and shut-down of the add-in: the command bars it builds in each start-up state and
// language, their images, what every start makes ready for the dialogs and off-line copies, and
// what is left when it is switched off and on again.
#include "HostFixture.h"

#include "common/DebugLog.h"
#include "common/Globals.h"
#include "model/OfflineRuntime.h"
#include "platform/office/OfficeApplication.h"
#include "platform/ui/DialogRegistry.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

namespace korrin::test {
namespace {

using office::CommandBarControl;

class StartUpTest : public HostFixture {};

const QStringList kToolbarCaptions{"&Slide show properties",
                                   "Sl&ide properties",
                                   "&Clock shape properties",
                                   "&Text shape properties",
                                   "&Object properties",
                                   "&Graph properties",
                                   "Ta&ble properties",
                                   "Create &off-line presentation",
                                   "&Refresh data now",
                                   "&Display",
                                   ""};
const QStringList kMenuCaptions{"&Slide show properties", "Sl&ide properties",   "&Clock shape properties",
                                "&Text shape properties", "&Object properties",  "&Graph properties",
                                "Ta&ble properties",      "&Display",            "&Refresh data now",
                                "Create &off-line presentation", "&Visit Korrin website", "Korrin &Help",
                                "Check for updates"};
const QStringList kContextCaptions{"&Slide show properties", "Sl&ide properties", "&Clock shape properties",
                                   "&Text shape properties", "&Object properties", "&Graph properties"};
const QStringList kDisplayCaptions{"Value", "Connection", "Column", "Index", "Column - Index", "Connection - Column"};

TEST_F(StartUpTest, AnEnglishStartBuildsTheToolbarMenuAndContextEntriesInTheirFirstStates) {
  connect();
  ASSERT_TRUE(toolbar());
  EXPECT_TRUE(toolbar()->Visible());
  EXPECT_TRUE(toolbar()->Temporary());
  const auto tools = toolbar()->Controls();
  EXPECT_EQ(captions(tools), kToolbarCaptions);
  EXPECT_EQ(enabledCaptions(tools), (QStringList{"Create &off-line presentation", ""}));
  struct Row {
    int index;
    const char* tooltip;
    int help;
    bool group;
  };
  for (const Row& r : std::vector<Row>{{1, "Slide show properties", 4, false},
                                       {2, "Slide properties", 9, false},
                                       {3, "Clock shape properties", 1, false},
                                       {4, "Text shape properties", 10, false},
                                       {5, "Object properties", 7, false},
                                       {6, "Graph properties", 0, false},
                                       {7, "Table properties", 0, false},
                                       // A tooltip shows no accelerator marker.
                                       {8, "Create off-line presentation", 38, true},
                                       {9, "Refresh data now", 40, true},
                                       {10, "Choose what is displayed in the data shapes", 27, false}}) {
    const auto c = tools->Item(r.index);
    EXPECT_EQ(c->TooltipText(), QString::fromUtf8(r.tooltip)) << r.index;
    EXPECT_EQ(c->HelpContextId(), r.help) << r.index;
    EXPECT_EQ(c->BeginGroup(), r.group) << r.index;
    EXPECT_TRUE(c->Visible()) << r.index;
  }
  EXPECT_TRUE(tools->Item(1)->Temporary());
  EXPECT_TRUE(tools->Item(2)->Temporary());
  EXPECT_FALSE(tools->Item(3)->Temporary());
  const auto list = tools->Item(10);
  EXPECT_EQ(list->Type(), office::msoControlComboBox);
  ASSERT_EQ(list->ListCount(), 6);
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(list->List(i), kDisplayCaptions[i - 1]);
  EXPECT_EQ(list->ListIndex(), 1);
  EXPECT_EQ(list->Width(), 140);
  const auto info = tools->Item(11);
  EXPECT_EQ(info->Style(), office::msoButtonCaption);
  EXPECT_TRUE(info->BeginGroup());

  // The menu popup stands before "&Window".
  const auto menuBar = app_->CommandBars()->Item(QStringLiteral("Menu Bar"))->Controls();
  ASSERT_TRUE(menuPopup());
  EXPECT_EQ(menuPopup()->Caption(), QStringLiteral("K&orrin"));
  EXPECT_EQ(menuBar->Item(menuPopup()->Index() + 1)->Caption(), QStringLiteral("&Window"));
  EXPECT_EQ(menuPopup()->Index(), 8);
  EXPECT_TRUE(menuPopup()->Enabled());
  EXPECT_EQ(menuPopup()->HelpContextId(), 48);
  const auto items = menuPopup()->Controls();
  EXPECT_EQ(captions(items), kMenuCaptions);
  EXPECT_EQ(enabledCaptions(items), (QStringList{"Create &off-line presentation", "&Visit Korrin website",
                                                 "Korrin &Help", "Check for updates"}));
  for (const auto& c : items->All()) EXPECT_TRUE(c->Temporary()) << c->Caption().toStdString();
  QStringList grouped;
  for (const auto& c : items->All())
    if (c->BeginGroup()) grouped.append(c->Caption());
  EXPECT_EQ(grouped, (QStringList{"&Display", "Create &off-line presentation", "&Visit Korrin website"}));
  const auto display = menuItem(QStringLiteral("&Display"))->Controls();
  EXPECT_EQ(captions(display), kDisplayCaptions);
  EXPECT_EQ(enabledCaptions(display), kDisplayCaptions);
  for (int i = 1; i <= 6; ++i)
    EXPECT_EQ(display->Item(i)->State(), i == 1 ? office::msoButtonDown : office::msoButtonUp) << i;

  for (const char* bar : {"Shapes", "Pictures Context Menu", "OLE Object"}) {
    const auto popup = contextPopup(QString::fromLatin1(bar));
    ASSERT_TRUE(popup) << bar;
    EXPECT_EQ(popup->Caption(), QStringLiteral("K&orrin"));
    EXPECT_TRUE(popup->BeginGroup());
    EXPECT_FALSE(popup->Enabled());
    // A table is right-clicked on the shapes' bar: it alone has the table item.
    const bool shapes = QLatin1String(bar) == QLatin1String("Shapes");
    EXPECT_EQ(captions(popup->Controls()),
              shapes ? kContextCaptions + QStringList{"Ta&ble properties"} : kContextCaptions) << bar;
    EXPECT_TRUE(enabledCaptions(popup->Controls()).isEmpty()) << bar;
    for (int i = 1; i <= popup->Controls()->Count(); ++i)
      EXPECT_EQ(popup->Controls()->Item(i)->BeginGroup(), i == 3) << bar << i;
  }

  EXPECT_EQ(gDisplayType, 1);
  EXPECT_EQ(gPowerPoint, app_);
  EXPECT_EQ(app_->EventSinks().size(), 1u);
  ASSERT_TRUE(addin().PresentationList);
  EXPECT_TRUE(addin().PresentationList->empty());
}

TEST_F(StartUpTest, LaterVersionsGiveEightButtonsAPictureWithAMaskAndTheTableTheHostsFace) {
  connect();
  const auto tools = toolbar()->Controls();
  for (int i : {1, 2, 3, 4, 5, 6, 8, 9}) {
    const auto c = tools->Item(i);
    ASSERT_EQ(c->Picture().size(), QSize(16, 16)) << i;
    ASSERT_EQ(c->Mask().size(), QSize(16, 16)) << i;
    EXPECT_EQ(c->FaceId(), 0) << i;
    // The corner is background: white in the mask; some pixel is drawn (black).
    EXPECT_EQ(qGray(c->Mask().pixel(0, 0)), 255) << i;
    bool drawn = false;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) drawn = drawn || qGray(c->Mask().pixel(x, y)) == 0;
    EXPECT_TRUE(drawn) << i;
  }
  EXPECT_EQ(tools->Item(7)->FaceId(), 8);
  EXPECT_TRUE(tools->Item(7)->Picture().isNull());
  EXPECT_TRUE(tools->Item(10)->Picture().isNull());
  for (const auto& c : menuPopup()->Controls()->All()) EXPECT_TRUE(c->Type() != office::msoControlButton || c->Picture().isNull());
}

TEST_F(StartUpTest, VersionNineFacesPassThroughTheClipboardWhichIsEmptyAfterwards) {
  app_->SetVersion(QStringLiteral("9.0"));
  QGuiApplication::clipboard()->setText(QStringLiteral("the user's text"));
  connect();
  const auto tools = toolbar()->Controls();
  for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9}) {
    const auto c = tools->Item(i);
    ASSERT_EQ(c->Picture().size(), QSize(16, 16)) << i;
    ASSERT_EQ(c->Mask().size(), QSize(16, 16)) << i;
    // The magenta corner became transparent (white in the mask), and the face keeps its drawing.
    EXPECT_EQ(qGray(c->Mask().pixel(0, 0)), 255) << i;
    EXPECT_EQ(c->FaceId(), 0) << i;
  }
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  EXPECT_TRUE(!data || data->formats().isEmpty());
}

TEST_F(StartUpTest, CaptionsFollowTheLanguageAndAnUnknownOneGivesEnglish) {
  struct Case {
    const char* language;
    const char* slideShow;
    const char* display;
    const char* value;
    const char* offlineTip;
  };
  for (const Case& c : {Case{"DE", "&Verknüpfungen erstellen / bearbeiten", "&Anzeige", "Wert",
                             "Offline-Präsentation erstellen"},
                        Case{"XX", "&Slide show properties", "&Display", "Value", "Create off-line presentation"}}) {
    SCOPED_TRACE(c.language);
    setSetting(QStringLiteral("Language"), c.language);
    connect();
    ASSERT_TRUE(toolbar());
    EXPECT_EQ(toolbar()->Controls()->Item(1)->Caption(), QString::fromUtf8(c.slideShow));
    EXPECT_EQ(toolbar()->Controls()->Item(10)->Caption(), QString::fromUtf8(c.display));
    EXPECT_EQ(toolbar()->Controls()->Item(10)->List(1), QString::fromUtf8(c.value));
    EXPECT_EQ(toolbar()->Controls()->Item(8)->TooltipText(), QString::fromUtf8(c.offlineTip));
    EXPECT_EQ(menuPopup()->Controls()->Item(1)->Caption(), QString::fromUtf8(c.slideShow));
    EXPECT_EQ(menuItem(QString::fromUtf8(c.display))->Controls()->Item(1)->Caption(), QString::fromUtf8(c.value));
    EXPECT_EQ(contextPopup(QStringLiteral("Shapes"))->Controls()->Item(1)->Caption(), QString::fromUtf8(c.slideShow));
    disconnect();
  }
}

TEST_F(StartUpTest, HiddenUserInterfaceBuildsNothingYetHandlesEvents) {
  setSetting(QStringLiteral("HideUserInterface"), "1");
  gDisplayType = 4;
  connect();
  EXPECT_FALSE(toolbar());
  EXPECT_FALSE(menuPopup());
  for (const char* bar : {"Shapes", "Pictures Context Menu", "OLE Object"})
    EXPECT_EQ(app_->CommandBars()->Item(QString::fromLatin1(bar))->Controls()->Count(), 0);
  EXPECT_EQ(gDisplayType, 1);
  const auto p = openDeck(dataDeck({textField(QStringLiteral("Revenue"), QStringLiteral("001"), QStringLiteral("Region"), 2)}));
  EXPECT_EQ(textOf(shapeOf(p, 1)), QStringLiteral("South"));
  EXPECT_EQ(addin().PresentationList->size(), 1u);
  // Nothing was built, so nothing is deleted; the events stop all the same.
  disconnect();
  EXPECT_TRUE(app_->EventSinks().empty());
}

TEST_F(StartUpTest, AnAutomationStartSubscribesToNothingAndBuildsNothing) {
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden);
    setSetting(QStringLiteral("HideUserInterface"), hidden ? "1" : nullptr);
    gAutomationRunning = true;
    gDisplayType = 4;
    connect();
    EXPECT_TRUE(app_->EventSinks().empty());
    EXPECT_FALSE(gPowerPoint);
    EXPECT_FALSE(toolbar());
    EXPECT_FALSE(menuPopup());
    ASSERT_TRUE(addin().PresentationList);
    EXPECT_TRUE(addin().PresentationList->empty());
    EXPECT_EQ(gDisplayType, hidden ? 1 : 4);
    disconnect();
    gAutomationRunning = false;
  }
}

// The dialogs, the off-line runtime and the off-line command's maker are ready after every start,
// before the first command or automation call can need them.
TEST_F(StartUpTest, EveryStartRegistersTheDialogsAndInstallsTheOffLineRuntime) {
  const QStringList dialogs{"frmSlideShowPropertyPage", "frmSlidePropertyPage"};
  for (const bool automation : {false, true}) {
    SCOPED_TRACE(automation);
    for (const QString& name : dialogs) ui::unregisterDialog(name);
    SetOfflineRuntimeFactory({});
    gAutomationRunning = automation;
    connect();
    for (const QString& name : dialogs) EXPECT_TRUE(ui::isDialogRegistered(name)) << name.toStdString();
    EXPECT_TRUE(OfflineRuntimeFactoryHook());
    EXPECT_TRUE(addin().OfflineCopyMaker);
    disconnect();
    gAutomationRunning = false;
  }
}

TEST_F(StartUpTest, OemSwitchesLeaveTheHelpEntriesOut) {
  setOemSetting(QStringLiteral("HideHelp"), "1");
  setOemSetting(QStringLiteral("HideWebsite"), "1");
  setOemSetting(QStringLiteral("HideCheckForUpdates"), "1");
  connect();
  const auto items = menuPopup()->Controls();
  EXPECT_EQ(items->Count(), 10);
  EXPECT_EQ(items->Item(items->Count())->Caption(), QStringLiteral("Create &off-line presentation"));
}

TEST_F(StartUpTest, ALeftoverToolbarOfTheSameNameGetsNoControlsButMenusAreBuilt) {
  const auto leftover = app_->CommandBars()->Add(QStringLiteral("Korrin"));
  connect();
  EXPECT_EQ(toolbar(), leftover);
  EXPECT_EQ(leftover->Controls()->Count(), 0);
  ASSERT_TRUE(menuPopup());
  EXPECT_EQ(menuPopup()->Controls()->Count(), 13);
  EXPECT_TRUE(contextPopup(QStringLiteral("OLE Object")));
}

TEST_F(StartUpTest, AMenuBarWithoutWindowGetsThePopupAtPositionEight) {
  app_->CommandBars()->Item(QStringLiteral("Menu Bar"))->Controls()->Item(QStringLiteral("&Window"))->Delete();
  connect();
  ASSERT_TRUE(menuPopup());
  EXPECT_EQ(menuPopup()->Index(), 8);
  EXPECT_EQ(app_->CommandBars()->Item(QStringLiteral("Menu Bar"))->Controls()->Item(9)->Caption(),
            QStringLiteral("&Help"));
}

TEST_F(StartUpTest, ShutDownLeavesNoControlAndOnAgainBuildsEverythingOnce) {
  connect();
  const auto p = openDeck(dataDeck({textField(QStringLiteral("Revenue"), QStringLiteral("001"), QStringLiteral("Region"), 1)}));
  const std::size_t barCount = app_->CommandBars()->Count();
  disconnect();
  EXPECT_FALSE(toolbar());
  EXPECT_FALSE(menuPopup());
  EXPECT_EQ(app_->CommandBars()->Item(QStringLiteral("Menu Bar"))->Controls()->Count(), 9);
  for (const char* bar : {"Shapes", "Pictures Context Menu", "OLE Object"})
    EXPECT_EQ(app_->CommandBars()->Item(QString::fromLatin1(bar))->Controls()->Count(), 0) << bar;
  EXPECT_EQ(static_cast<std::size_t>(app_->CommandBars()->Count()), barCount - 1);
  EXPECT_TRUE(app_->EventSinks().empty());
  EXPECT_FALSE(gPowerPoint);
  EXPECT_FALSE(connect_->CurrentApplication());
  // The presentation stays open as it was.
  EXPECT_EQ(app_->Presentations()->Count(), 1);
  EXPECT_EQ(textOf(shapeOf(p, 1)), QStringLiteral("North"));
  EXPECT_EQ(p->Saved(), office::msoTrue);

  connect();
  EXPECT_EQ(toolbar()->Controls()->Count(), 11);
  int popups = 0;
  for (const auto& c : app_->CommandBars()->Item(QStringLiteral("Menu Bar"))->Controls()->All())
    popups += c->BuiltIn() ? 0 : 1;
  EXPECT_EQ(popups, 1);
  for (const char* bar : {"Shapes", "Pictures Context Menu", "OLE Object"})
    EXPECT_EQ(app_->CommandBars()->Item(QString::fromLatin1(bar))->Controls()->Count(), 1) << bar;
  // A click after the switch reaches the new object only: the old one is gone.
  EXPECT_EQ(app_->EventSinks().size(), 1u);
}

TEST_F(StartUpTest, TheDebugLogShowsStartUpAfterTheSwitchAndShutDownInItsOrder) {
  setSetting(QStringLiteral("Debug"), "1");
  connect();
  disconnect();
  QFile log(modDebug::DebugLogPath());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  QStringList lines;
  for (const QString& line : QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
    lines.append(line.mid(line.indexOf(QLatin1Char(' '), line.indexOf(QLatin1Char('.'))) + 14));
  // The switch is read after "InitHandler", so the first start's log begins with "OnConnection".
  ASSERT_GE(lines.size(), 9);
  EXPECT_EQ(lines.first(), QStringLiteral("OnConnection"));
  EXPECT_FALSE(lines.contains(QStringLiteral("InitHandler")));
  EXPECT_EQ(lines.mid(1, 4), (QStringList{"Korrin Enterprise Edition", "KR11ENT", QStringLiteral(KORRIN_RESOURCES_DIR),
                                          "1.1.942"}));
  EXPECT_EQ(lines.mid(lines.size() - 5),
            (QStringList{"OnDisconnection", "UnInitHandler", "gppApp Uninithandler", "gppApp Class_Terminate",
                         "Program shut down."}));
}

}  // namespace
}  // namespace korrin::test
