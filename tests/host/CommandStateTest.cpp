// Which controls are enabled: by the active presentation's model, the view, and the kind of the
// shapes a click selects; in English and German alike, since the states do not read captions.
#include "HostFixture.h"

#include "common/Globals.h"
#include "platform/office/OfficeApplication.h"
#include "platform/office/OfficeConstants.h"
#include "platform/pptx/PptxWindow.h"
#include "platform/ui/ScriptedUi.h"

#include <QDialog>

#include <map>

namespace korrin::test {
namespace {

class CommandStateTest : public HostFixture {
 protected:
  // Shapes: 1 and 2 clocks, 3 a text field, 4 a graph, 5 a table, 6 a linked object, 7 a plain
  // text box.
  std::shared_ptr<office::Presentation> openKinds(bool withConnection = true) {
    return openDeck(dataDeck({kindOf(QStringLiteral("Clock1"), 1), kindOf(QStringLiteral("Clock2"), 1),
                              kindOf(QStringLiteral("Text"), 2), kindOf(QStringLiteral("Graph"), 4),
                              kindOf(QStringLiteral("Table"), 5), kindOf(QStringLiteral("Object"), 3),
                              ShapeSpec::textBox(QStringLiteral("Plain"), QStringLiteral("plain"))},
                             withConnection));
  }

  // Item index in each context popup, by group.
  enum Group { SlideShow = 1, Slide = 2, Clock = 3, TextField = 4, Object = 5, Graph = 6, Table = 7 };

  bool popup(const char* bar) const { return contextPopup(QString::fromLatin1(bar))->Enabled(); }
  bool item(const char* bar, Group g) const {
    return contextPopup(QString::fromLatin1(bar))->Controls()->Item(static_cast<int>(g))->Enabled();
  }
  // The toolbar button and the menu item of a row (1-based on the toolbar and in the menu).
  bool both(int toolbarIndex, int menuIndex) const {
    const bool t = toolbar()->Controls()->Item(toolbarIndex)->Enabled();
    const bool m = menuPopup()->Controls()->Item(menuIndex)->Enabled();
    EXPECT_EQ(t, m) << "toolbar " << toolbarIndex << " menu " << menuIndex;
    return t && m;
  }
  bool clockGroup() const { return both(3, 3); }
  bool textGroup() const { return both(4, 4); }
  bool objectGroup() const { return both(5, 5); }
  bool graphGroup() const { return both(6, 6); }
  bool tableGroup() const { return both(7, 7); }
  bool slideGroup() const { return both(2, 2); }
  bool slideShowGroup() const { return both(1, 1); }
  bool offline() const { return both(8, 10); }
  bool refresh() const {
    const bool all = toolbar()->Controls()->Item(9)->Enabled() && toolbar()->Controls()->Item(10)->Enabled() &&
                     menuPopup()->Controls()->Item(8)->Enabled() && menuPopup()->Controls()->Item(9)->Enabled();
    const bool none = !toolbar()->Controls()->Item(9)->Enabled() && !toolbar()->Controls()->Item(10)->Enabled() &&
                      !menuPopup()->Controls()->Item(8)->Enabled() && !menuPopup()->Controls()->Item(9)->Enabled();
    EXPECT_TRUE(all || none);
    return all;
  }
};

TEST_F(CommandStateTest, OpeningADataPresentationEnablesItsCommandsAndClosingTheLastDisablesThem) {
  for (const char* language : {"EN", "DE"}) {
    SCOPED_TRACE(language);
    setSetting(QStringLiteral("Language"), language);
    connect();
    const auto p = openKinds();
    EXPECT_TRUE(slideShowGroup());
    EXPECT_TRUE(slideGroup());
    EXPECT_TRUE(refresh());
    EXPECT_TRUE(offline());
    for (const char* bar : {"Shapes", "Pictures Context Menu", "OLE Object"}) {
      EXPECT_TRUE(popup(bar)) << bar;
      EXPECT_TRUE(item(bar, SlideShow)) << bar;
      EXPECT_TRUE(item(bar, Slide)) << bar;
    }
    close(p);
    EXPECT_FALSE(slideShowGroup());
    EXPECT_FALSE(slideGroup());
    EXPECT_FALSE(refresh());
    EXPECT_FALSE(textGroup());
    EXPECT_FALSE(offline());
    for (const char* bar : {"Shapes", "Pictures Context Menu", "OLE Object"}) EXPECT_FALSE(popup(bar)) << bar;
    disconnect();
  }
}

TEST_F(CommandStateTest, RefreshAndOffLineFollowConnectionsAndTheVersionTag) {
  connect();
  openKinds(false);
  EXPECT_FALSE(refresh());
  EXPECT_TRUE(offline());
  PresentationBuilder plain;
  plain.addSlide();
  openDeck(plain, QStringLiteral("plain.pptx"));
  EXPECT_FALSE(refresh());
  EXPECT_FALSE(offline());
  const auto p = openKinds();
  EXPECT_TRUE(refresh());
  EXPECT_TRUE(offline());
}

TEST_F(CommandStateTest, TheSlideSorterViewDisablesTheSlideCommands) {
  connect();
  const auto p = openKinds();
  app_->ActiveWindow()->SetViewType(office::ppViewSlideSorter);
  activate(p);
  EXPECT_FALSE(slideGroup());
  app_->ActiveWindow()->SetViewType(office::ppViewNormal);
  activate(p);
  EXPECT_TRUE(slideGroup());
}

TEST_F(CommandStateTest, ASelectionEnablesTheGroupsOfItsKind) {
  connect();
  const auto p = openKinds();

  select(p, {1, 2});  // two clocks
  EXPECT_TRUE(clockGroup());
  EXPECT_TRUE(popup("Shapes"));
  EXPECT_TRUE(item("Shapes", Clock));
  EXPECT_FALSE(textGroup());
  EXPECT_FALSE(objectGroup());
  EXPECT_FALSE(graphGroup());
  EXPECT_FALSE(tableGroup());
  EXPECT_FALSE(popup("Pictures Context Menu"));
  EXPECT_FALSE(popup("OLE Object"));

  select(p, {4});  // a graph
  EXPECT_TRUE(graphGroup());
  EXPECT_TRUE(popup("OLE Object"));
  EXPECT_TRUE(item("OLE Object", Graph));
  EXPECT_FALSE(popup("Shapes"));
  EXPECT_FALSE(popup("Pictures Context Menu"));
  EXPECT_FALSE(clockGroup());

  select(p, {5});  // a table: the shapes' popup offers its properties, as the menu does
  EXPECT_TRUE(tableGroup());
  EXPECT_TRUE(popup("Shapes"));
  EXPECT_TRUE(item("Shapes", Table));
  EXPECT_EQ(enabledCaptions(contextPopup(QStringLiteral("Shapes"))->Controls()),
            (QStringList{"&Slide show properties", "Sl&ide properties", "Ta&ble properties"}));
  EXPECT_FALSE(popup("Pictures Context Menu"));
  EXPECT_FALSE(popup("OLE Object"));

  select(p, {1, 4});  // mixed
  EXPECT_FALSE(item("Shapes", Table));
  EXPECT_FALSE(clockGroup());
  EXPECT_FALSE(textGroup());
  EXPECT_FALSE(objectGroup());
  EXPECT_FALSE(graphGroup());
  EXPECT_FALSE(tableGroup());
  for (const char* bar : {"Shapes", "Pictures Context Menu", "OLE Object"}) EXPECT_FALSE(popup(bar)) << bar;

  select(p, {6});  // an object: its items in all three popups
  EXPECT_TRUE(objectGroup());
  for (const char* bar : {"Shapes", "Pictures Context Menu", "OLE Object"}) EXPECT_TRUE(item(bar, Object)) << bar;
  select(p, {4});  // then a graph: the object items go, the OLE popup keeps graph and slide items
  for (const char* bar : {"Shapes", "Pictures Context Menu", "OLE Object"}) EXPECT_FALSE(item(bar, Object)) << bar;
  EXPECT_TRUE(popup("OLE Object"));
  QStringList enabled = enabledCaptions(contextPopup(QStringLiteral("OLE Object"))->Controls());
  EXPECT_EQ(enabled, (QStringList{"&Slide show properties", "Sl&ide properties", "&Graph properties"}));

  select(p, {3});  // a text field
  EXPECT_TRUE(textGroup());
  EXPECT_FALSE(clockGroup());
  EXPECT_TRUE(item("Shapes", TextField));

  selectNothing();
  EXPECT_FALSE(textGroup());
  EXPECT_FALSE(clockGroup());
  EXPECT_FALSE(objectGroup());
  EXPECT_FALSE(graphGroup());
  EXPECT_FALSE(tableGroup());
}

TEST_F(CommandStateTest, APlainTextBoxDependsOnTheConnectionsOfThePresentation) {
  connect();
  for (const bool connections : {true, false}) {
    SCOPED_TRACE(connections);
    const auto p = openKinds(connections);
    select(p, {4});  // a graph first, so the graph group is on
    select(p, {7});
    EXPECT_TRUE(clockGroup());
    EXPECT_EQ(textGroup(), connections);
    EXPECT_FALSE(objectGroup());
    // With connections the graph and table groups are left as they were.
    EXPECT_EQ(graphGroup(), connections);
    EXPECT_FALSE(tableGroup());
    close(p);
  }
}

TEST_F(CommandStateTest, ChecksThatNeedAWindowCountAsNotMetWithoutOne) {
  connect();
  const auto shown = openKinds();
  // A data presentation opened without a window keeps a model after the last window closes.
  const QString path = freshDir(QStringLiteral("hidden")) + QStringLiteral("/hidden.pptx");
  dataDeck({kindOf(QStringLiteral("Text"), 2)}).save(path);
  const auto hidden = app_->Presentations()->Open(path, office::msoFalse, office::msoFalse, office::msoFalse);
  for (const auto& sink : app_->EventSinks()) sink->PresentationOpen(hidden);
  ASSERT_EQ(addin().PresentationList->size(), 2u);
  EXPECT_TRUE(slideGroup());
  EXPECT_TRUE(offline());
  const auto selection = app_->ActiveWindow()->Selection();
  close(shown);
  ASSERT_EQ(addin().PresentationList->size(), 1u);
  // The close event comes while the window still stands; the next event finds none. No view to
  // read: the slide commands go off, while the slide-show commands need no window.
  for (const auto& sink : app_->EventSinks()) sink->WindowSelectionChange(selection);
  EXPECT_FALSE(slideGroup());
  EXPECT_TRUE(slideShowGroup());
}

// After a dialog closes the command state reads the selected shapes' own settings, which can
// enable what the selection change left off: a mixed selection keeps its clock commands, and
// without connections an unlinked kind offers the clock, text and object commands.
TEST_F(CommandStateTest, AfterADialogClosesTheSettingsOfTheSelectedShapesEnableTheirCommands) {
  struct Case {
    const char* name;
    bool connections;
    std::vector<std::int32_t> shapes;
    bool clock, text, object, graph;
  };
  connect();
  for (const Case& c : {Case{"clock and graph", true, {1, 4}, true, false, false, false},
                        Case{"graph without connections", false, {4}, true, true, true, true}}) {
    SCOPED_TRACE(c.name);
    const auto p = openKinds(c.connections);
    select(p, c.shapes);
    const bool clockBefore = clockGroup();
    ui::ScriptedUi::current()->expectDialog(QStringLiteral("frmSlideShowPropertyPage"), [](QDialog& d) { d.reject(); });
    toolbar()->Controls()->Item(1)->Execute();
    EXPECT_FALSE(clockBefore) << "the selection change turned the clock commands off";
    EXPECT_EQ(clockGroup(), c.clock);
    EXPECT_EQ(textGroup(), c.text);
    EXPECT_EQ(objectGroup(), c.object);
    EXPECT_EQ(graphGroup(), c.graph);
    close(p);
  }
}

// The shape commands and the toolbar's caption follow the window that becomes active: another
// presentation's selection enables nothing, and coming back shows the selection that is there.
TEST_F(CommandStateTest, AnActivatedWindowsSelectionSetsTheShapeCommandsAndTheCaption) {
  connect();
  const auto a = openDeck(dataDeck({textField(QStringLiteral("Revenue"), QStringLiteral("001"), QStringLiteral("Revenue"), 1)}),
                          QStringLiteral("a.pptx"));
  select(a, {1});
  const QString caption = QStringLiteral("Sales - Revenue - 1");
  ASSERT_TRUE(textGroup());
  ASSERT_EQ(toolbar()->Controls()->Item(11)->Caption(), caption);

  const auto b = openKinds();  // nothing selected in its window
  activate(b);
  EXPECT_FALSE(textGroup());
  EXPECT_FALSE(clockGroup());
  EXPECT_EQ(toolbar()->Controls()->Item(11)->Caption(), QString());

  activate(a);
  EXPECT_TRUE(textGroup());
  EXPECT_EQ(toolbar()->Controls()->Item(11)->Caption(), caption);
  EXPECT_EQ(toolbar()->Controls()->Item(11)->TooltipText(), caption);
}

}  // namespace
}  // namespace korrin::test
