// The commands as a user clicks them: the shape property commands open nothing where no page
// exists, refresh keeps the saved state, the off-line command reports that no copy can be made, the
// display type stays in step between list and menu, help opens the maker's pages, and the
// toolbar's caption names what the selected shape shows.
#include "HostFixture.h"

#include "common/Globals.h"
#include "common/modOEM.h"
#include "model/clsPresentation.h"
#include "platform/office/OfficeApplication.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/system/DesktopOpener.h"
#include "platform/ui/ScriptedUi.h"

#include <QDialog>
#include <functional>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

namespace korrin::test {
namespace {

class CommandsTest : public HostFixture {
 protected:
  void setRegion(const char* region) {
    const QString name = QUuid::createUuid().toString();
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
      db.setDatabaseName(database());
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec(QStringLiteral("UPDATE t SET Region = '%1' WHERE Revenue = 10.5").arg(QLatin1String(region))));
      db.close();
    }
    QSqlDatabase::removeDatabase(name);
  }
  std::shared_ptr<office::Presentation> openRegion() {
    return openDeck(dataDeck({textField(QStringLiteral("Region"), QStringLiteral("001"), QStringLiteral("Region"), 1),
                              kindOf(QStringLiteral("Graph"), 4)}));
  }
  std::shared_ptr<office::CommandBarControl> displayButton(int i) const {
    return menuItem(QStringLiteral("&Display"))->Controls()->Item(i);
  }
  std::vector<int> displayStates() const {
    std::vector<int> states;
    for (int i = 1; i <= 6; ++i) states.push_back(displayButton(i)->State());
    return states;
  }
  static std::vector<int> pressed(int i) {
    std::vector<int> states(6, office::msoButtonUp);
    if (i >= 1) states[static_cast<std::size_t>(i - 1)] = office::msoButtonDown;
    return states;
  }
  std::shared_ptr<office::CommandBarControl> list() const { return toolbar()->Controls()->Item(10); }
  QString info() const { return toolbar()->Controls()->Item(11)->Caption(); }
};

TEST_F(CommandsTest, ShapePropertyCommandsOpenNothingWhereNoPageExistsAndChangeNothing) {
  connect();
  const auto p = openRegion();
  select(p, {1});
  for (const char* page : {"frmClockPropertyPage", "frmTextFieldPropertyPage", "frmObjectFieldPropertyPage",
                           "frmGraphPropertyPage", "frmTablePropertyPage"})
    ui::unregisterDialog(QString::fromLatin1(page));
  std::vector<std::shared_ptr<office::CommandBarControl>> clicked;
  for (int i = 3; i <= 7; ++i) clicked.push_back(toolbar()->Controls()->Item(i));
  for (int i = 3; i <= 7; ++i) clicked.push_back(menuPopup()->Controls()->Item(i));
  for (const char* bar : {"Shapes", "Pictures Context Menu", "OLE Object"}) {
    const auto items = contextPopup(QString::fromLatin1(bar))->Controls();
    for (int i = 3; i <= items->Count(); ++i) clicked.push_back(items->Item(i));
  }
  for (const auto& c : clicked) {
    SCOPED_TRACE(c->Caption().toStdString());
    c->Execute();  // the strict script fails the test on any window or message
    EXPECT_EQ(p->Saved(), office::msoTrue);
    EXPECT_EQ(tagsOf(p->Tags()).count(QStringLiteral("MUNDARIX VERSION")), 1u);
    EXPECT_EQ(textOf(shapeOf(p, 1)), QStringLiteral("North"));
  }
  EXPECT_EQ(addin().PresentationList->size(), 1u);
  // After a cancelled connection manager the presentation's saved state is what it was.
  p->SetSaved(office::msoFalse);
  ui::ScriptedUi::current()->expectDialog(QStringLiteral("frmSlideShowPropertyPage"), [](QDialog& d) { d.reject(); });
  toolbar()->Controls()->Item(1)->Execute();
  EXPECT_EQ(p->Saved(), office::msoFalse);
}

TEST_F(CommandsTest, RefreshDataNowRequeriesAndKeepsThePresentationSaved) {
  connect();
  const auto p = openRegion();
  ASSERT_EQ(textOf(shapeOf(p, 1)), QStringLiteral("North"));
  int n = 0;
  for (const auto& button : {toolbar()->Controls()->Item(9), menuItem(QStringLiteral("&Refresh data now"))}) {
    const char* region = n++ == 0 ? "East" : "West";
    setRegion(region);
    button->Execute();
    EXPECT_EQ(textOf(shapeOf(p, 1)), QString::fromLatin1(region));
    EXPECT_EQ(p->Saved(), office::msoTrue);
  }
}

TEST_F(CommandsTest, CommandsDoNothingForAPresentationWithoutAModel) {
  PresentationBuilder deck = dataDeck({textField(QStringLiteral("Region"), QStringLiteral("001"), QStringLiteral("Region"), 1)});
  const QString path = freshDir(QStringLiteral("before")) + QStringLiteral("/before.pptx");
  deck.save(path);
  const auto p = app_->Presentations()->Open(path);  // open before the add-in connects
  connect();
  ASSERT_TRUE(addin().PresentationList->empty());
  p->SetSaved(office::msoFalse);
  menuItem(QStringLiteral("&Refresh data now"))->Execute();
  menuItem(QStringLiteral("Create &off-line presentation"))->Execute();
  menuItem(QStringLiteral("&Slide show properties"))->Execute();
  EXPECT_EQ(textOf(shapeOf(p, 1)), QStringLiteral("old"));
  EXPECT_EQ(p->Saved(), office::msoFalse);
}

TEST_F(CommandsTest, TheOffLineCommandReportsACopyThatCannotBeMadeOrHandsTheModelToItsMaker) {
  connect();
  PresentationBuilder plain;
  plain.addSlide();
  openDeck(plain, QStringLiteral("plain.pptx"));
  toolbar()->Controls()->Item(8)->Execute();  // not a data presentation: nothing at all

  const auto p = openRegion();
  // Start-up hands the command the model's own off-line copy; without a maker it cannot copy.
  ASSERT_TRUE(addin().OfflineCopyMaker);
  addin().OfflineCopyMaker = {};
  ui::ScriptedUi::current()->expectMessage(1, QStringLiteral("Error while creating off-line presentation."), 48);
  menuItem(QStringLiteral("Create &off-line presentation"))->Execute();
  EXPECT_FALSE(gOfflineGenerationRunning);

  clsPresentation* given = nullptr;
  addin().OfflineCopyMaker = [&](clsPresentation& model) { given = &model; };
  toolbar()->Controls()->Item(8)->Execute();
  ASSERT_TRUE(given);
  EXPECT_EQ(given->ActivePresentation(), p);
}

TEST_F(CommandsTest, TheListAndTheMenuShowTheSameDisplayType) {
  connect();
  const auto p = openRegion();
  const auto model = addin().PresentationList->front();
  const std::int32_t stored = model->DisplayType();

  list()->Choose(3);  // "Column" in the toolbar list
  EXPECT_EQ(displayStates(), pressed(3));
  EXPECT_EQ(gDisplayType, 3);
  EXPECT_EQ(textOf(shapeOf(p, 1)), QStringLiteral("Region"));
  EXPECT_EQ(model->DisplayType(), stored);

  displayButton(6)->Execute();  // "Connection - Column" in the menu
  EXPECT_EQ(list()->ListIndex(), 6);
  EXPECT_EQ(displayStates(), pressed(6));
  EXPECT_EQ(gDisplayType, 6);
  EXPECT_EQ(model->DisplayType(), 6);
  EXPECT_TRUE(textOf(shapeOf(p, 1)).contains(QStringLiteral("Sales")));
  save(p);
  const auto file = pptx::PptxApplication::create()->Presentations()->Open(p->FullName(), office::msoTrue);
  EXPECT_EQ(tagsOf(file->Tags()).at(QStringLiteral("MUNDARIX DISPLAYTYPE")), QStringLiteral("6"));

  displayButton(6)->Execute();  // the pressed button again: same state
  EXPECT_EQ(displayStates(), pressed(6));

  list()->Choose(0);  // no entry chosen
  EXPECT_EQ(displayStates(), pressed(0));
  EXPECT_EQ(gDisplayType, 0);
}

TEST_F(CommandsTest, WithoutAModelTheListStillSetsTheDisplayTypeButTheMenuDoesNot) {
  connect();
  list()->Choose(4);
  EXPECT_EQ(displayStates(), pressed(4));
  EXPECT_EQ(gDisplayType, 4);
  displayButton(2)->Execute();
  EXPECT_EQ(displayStates(), pressed(2));
  EXPECT_EQ(list()->ListIndex(), 2);
  EXPECT_EQ(gDisplayType, 4);
}

TEST_F(CommandsTest, HelpOpensTheMakersPagesAndTheUpdateCheckCarriesAnEncodedLanguage) {
  struct Case {
    const char* language;
    const char* query;
  };
  for (const Case& c : {Case{"DE", "?ProductCode=KR11ENT&Language=DE&Version=1.1.942"},
                        Case{"D&E x", "?ProductCode=KR11ENT&Language=D%26E%20x&Version=1.1.942"}}) {
    SCOPED_TRACE(c.language);
    opened_.clear();
    setSetting(QStringLiteral("Language"), c.language);
    connect();
    menuPopup()->Controls()->Item(13)->Execute();  // the update check, last in the menu
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0], gCheckForUpdatesURL + QString::fromLatin1(c.query));
    disconnect();
  }
  opened_.clear();
  setSetting(QStringLiteral("Language"), nullptr);
  connect();
  menuItem(QStringLiteral("Korrin &Help"))->Execute();
  menuItem(QStringLiteral("&Visit Korrin website"))->Execute();
  // The addresses have a scheme and are opened as they stand.
  EXPECT_EQ(opened_, (std::vector<QString>{gHelpURL, gWebsiteURL}));
  EXPECT_TRUE(gHelpURL.startsWith(QLatin1String("https://")));
}

// Without a program that opens web addresses, Help, the web site and the update check say
// where to look instead of doing nothing visible.
TEST_F(CommandsTest, WithoutABrowserHelpTheWebSiteAndTheUpdateCheckNameTheirAddress) {
  sys::setUrlOpener([](const QUrl&) { return false; });
  connect();
  const struct {
    const char* caption;
    QString address;
  } cases[] = {{"Korrin &Help", gHelpURL}, {"&Visit Korrin website", gWebsiteURL}, {nullptr, gCheckForUpdatesURL}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address.toStdString());
    ui::ScriptedUi::current()->expectMessage(1, QStringLiteral("Open this address in a browser yourself:\n\n") + c.address);
    if (c.caption)
      menuItem(QString::fromUtf8(c.caption))->Execute();
    else
      menuPopup()->Controls()->Item(13)->Execute();  // the update check, last in the menu
    EXPECT_EQ(ui::ScriptedUi::current()->pending(), 0) << "nothing was said";
  }
}

TEST_F(CommandsTest, TheInformationCaptionNamesConnectionColumnAndRowOfTheSelectedShape) {
  connect();
  ShapeSpec table = ShapeSpec::table(QStringLiteral("Table"), {{QStringLiteral("a"), QStringLiteral("b")}});
  table.tag(QStringLiteral("MUNDARIX COLUMN TYPE"), QStringLiteral("5")).tag(QStringLiteral("MUNDARIX COLUMN TAG"), QStringLiteral("001"));
  const auto p = openDeck(dataDeck({textField(QStringLiteral("Revenue"), QStringLiteral("001"), QStringLiteral("Revenue"), 1),
                                    table, kindOf(QStringLiteral("Clock"), 1), kindOf(QStringLiteral("Gone"), 2),
                                    ShapeSpec::of(ShapeSpec::Kind::LinkedPicture, QStringLiteral("Linked"))}));
  struct Case {
    std::vector<std::int32_t> shapes;
    const char* caption;
  };
  for (const Case& c : {Case{{1}, "Sales - Revenue - 1"}, Case{{2}, "Sales"}, Case{{3}, " -  - 0"},
                        Case{{4}, " -  - 0"}, Case{{5}, " -  - 0"}, Case{{1, 2}, ""}}) {
    select(p, c.shapes);
    EXPECT_EQ(info(), QString::fromLatin1(c.caption)) << c.shapes.size() << " " << c.shapes[0];
    EXPECT_EQ(toolbar()->Controls()->Item(11)->TooltipText(), QString::fromLatin1(c.caption));
  }
  selectNothing();
  EXPECT_EQ(info(), QString());
}

// A bar of the add-in's name that was there before it (left by an earlier run): the toolbar and
// its eleven controls are never made. Every command that reaches one of them, the "&Display"
// buttons reaching the list among them, has that step fail and skipped; none crashes.
TEST_F(CommandsTest, WithALeftoverToolbarEveryCommandSkipsTheStepsOnTheMissingControls) {
  app_->CommandBars()->Add(QStringLiteral("Korrin"));
  connect();
  const auto p = openRegion();
  const auto model = addin().PresentationList->front();
  const std::int32_t stored = model->DisplayType();
  // No dialog opens and nothing is copied: the commands run to their steps on the controls.
  for (const char* page : {"frmSlideShowPropertyPage", "frmSlidePropertyPage", "frmClockPropertyPage",
                           "frmTextFieldPropertyPage", "frmObjectFieldPropertyPage", "frmGraphPropertyPage",
                           "frmTablePropertyPage"})
    ui::unregisterDialog(QString::fromLatin1(page));
  int copies = 0;
  addin().OfflineCopyMaker = [&](clsPresentation&) { ++copies; };

  std::vector<std::shared_ptr<office::CommandBarControl>> clicked;
  std::function<void(const std::shared_ptr<office::CommandBarControls>&)> collect =
      [&](const std::shared_ptr<office::CommandBarControls>& controls) {
        for (const auto& c : controls->All()) {
          if (c->Type() == office::msoControlPopup) collect(c->Controls());
          else clicked.push_back(c);
        }
      };
  collect(menuPopup()->Controls());
  for (const char* bar : {"Shapes", "Pictures Context Menu", "OLE Object"})
    collect(contextPopup(QString::fromLatin1(bar))->Controls());
  ASSERT_EQ(clicked.size(), 18u + 3 * 6u + 1u);
  for (const std::vector<std::int32_t>& selection : {std::vector<std::int32_t>{1}, std::vector<std::int32_t>{2}, std::vector<std::int32_t>{}}) {
    if (selection.empty()) selectNothing();
    else select(p, selection);
    for (const auto& c : clicked) {
      SCOPED_TRACE(c->Caption().toStdString());
      c->Execute();
    }
  }
  EXPECT_EQ(copies, 3);
  EXPECT_EQ(opened_.size(), 9u);
  // The "&Display" buttons press themselves, but the list they set is missing: the display type
  // stays as it was, in the model and for the filling.
  EXPECT_EQ(displayStates(), pressed(6));
  EXPECT_EQ(model->DisplayType(), stored);
  EXPECT_EQ(gDisplayType, 1);
  EXPECT_EQ(textOf(shapeOf(p, 1)), QStringLiteral("North"));
}

}  // namespace
}  // namespace korrin::test
