// The dialogs as the host's commands open them: every opener's members, centring, modal run
// and release; the clock page's version stamp on OK only; the object and graph pages only for a
// selection of shapes; the connection manager's refill and saved state; the slide dialog on the
// slide master; settings that survive the save road; the off-line copy from the toolbar. Where a
// test needs a page to answer in a set way, a stand-in is registered under the page's class name.
#include "HostFixture.h"

#include "connection_dialogs/DialogControls.h"
#include "connection_dialogs/DialogDriver.h"
#include "connections/ConnectionCollection.h"
#include "connections/clsConnection.h"
#include "connections/frmDatabaseConnection.h"
#include "connections/frmExcelConnection.h"
#include "connections/frmTextFileConnection.h"
#include "model/clsPresentation.h"
#include "model/frmSplash.h"
#include "platform/office/OfficeApplication.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/Presentations.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/office/Tags.h"
#include "platform/pptx/PptxWindow.h"
#include "platform/system/VirtualClock.h"
#include "platform/ui/DialogRegistry.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScriptedUi.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabBar>
#include <QTest>
#include <QUuid>

#include <map>

namespace korrin::test {
namespace {

// What a stand-in page was given and what became of it.
struct PageLog {
  // Names in the order SetMember received them, so a test can compare the order as well as the
  // set.
  QStringList members;
  clsPresentation* presentation = nullptr;
  std::shared_ptr<ConnectionCollection> connections;
  // Kept as the raw std::any, so a test can tell a member that was never handed over (no value)
  // from one that was, and can check that it came as a double.
  std::any slideIndex;
  int made = 0;
  int terminated = 0;
  // Counted in the page's destructor, whereas terminated counts explicit Terminate calls; a page
  // can be released without having been terminated.
  int released = 0;
  // Filled in by expectPage's handler while the dialog runs, so it holds the place the opener
  // chose, at the size the page had by then.
  ui::TwipsRect shownAt;
};

// A page of a class the add-in does not have yet: it takes every member, may grow when it
// receives the presentation (as a page that lays itself out does) and records it all.
class StandInPage : public QDialog, public ui::DialogMembers {
 public:
  // Sizes are in twips. A grownWidth of 0 means that the page keeps its first width.
  StandInPage(const QString& className, double width, double height, double grownWidth, PageLog& log)
      : grownWidth_(grownWidth), log_(log) {
    setObjectName(className);
    setWindowTitle(className);
    ui::resizeTwips(*this, width, height);
  }
  // The page writes to its log as it dies, so the log must outlive it; that is why the logs belong
  // to the fixture.
  ~StandInPage() override { ++log_.released; }

  // Accepts any name, so an unexpected or misplaced member shows up in the recorded list instead
  // of being refused here.
  bool SetMember(const QString& name, const std::any& value) override {
    log_.members << name;
    if (name == QLatin1String("ActivePresentation")) {
      // The pointer form of any_cast gives null on a type mismatch. The logged pointer then stays
      // null and the test's comparison fails, with no exception thrown inside the opener.
      if (const auto* p = std::any_cast<clsPresentation*>(&value)) log_.presentation = *p;
      // Changes the width alone; the height is read back and set again. An opener that measured
      // the page before handing over this member would centre it for the old width.
      if (grownWidth_ > 0) ui::resizeTwips(*this, grownWidth_, ui::geometryTwips(*this).height);
    }
    if (name == QLatin1String("Connections"))
      if (const auto* c = std::any_cast<std::shared_ptr<ConnectionCollection>>(&value)) log_.connections = *c;
    if (name == QLatin1String("SlideIndex")) log_.slideIndex = value;
    return true;
  }
  // Answers Cancelled from the dialog's own result, which is true until accept() has run. Any
  // other name gives an empty value.
  std::any Member(const QString& name) const override {
    if (name == QLatin1String("Cancelled")) return result() != QDialog::Accepted;
    return {};
  }
  void Terminate() override { ++log_.terminated; }

 private:
  double grownWidth_;
  PageLog& log_;
};

// Tabs are counted from 1 here and from 0 in QTabBar, hence the tab - 1. The click goes through
// the mouse, as a user's would, and pending events are run before the caller looks for controls on
// the new page.
void chooseTab(QDialog& d, int tab) {
  auto* tabs = control<QTabBar>(d, "TabStrip1");
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tab - 1).center());
  QCoreApplication::processEvents();
}

// Hashes the whole content, so any rewrite that changes a byte shows. A file that cannot be opened
// gives an empty array.
QByteArray FileHash(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

class OpenersTest : public HostFixture {
 protected:
  // The registered factories hold references into logs_, so they are taken out of the registry
  // while the fixture, and with it the logs, still exists.
  void TearDown() override {
    for (const auto& [name, log] : logs_) ui::unregisterDialog(name);
    HostFixture::TearDown();
  }

  // Registers a stand-in after start-up, so that it takes the place of a real page.
  PageLog& standIn(const QString& className, double width = 6000, double height = 4000, double grownWidth = 0) {
    // A second call for the same class returns the same log, and its counts go on from where they
    // were. References stay good as more classes are added, because std::map does not move its
    // elements.
    PageLog& log = logs_[className];
    // The name and sizes are copied, since the factory runs long after this call and its arguments
    // are gone; the log alone is held by reference.
    ui::registerDialog(className, [=, &log] {
      ++log.made;
      return std::make_unique<StandInPage>(className, width, height, grownWidth, log);
    });
    return log;
  }

  // The next dialog of the class: where it stands while shown is recorded, then it is closed.
  static void expectPage(const QString& className, PageLog& log, bool ok = false) {
    // Call this before the command that opens the page. The place is read before the dialog is
    // closed, and unless ok is set the dialog ends as cancelled.
    ui::ScriptedUi::current()->expectDialog(className, [&log, ok](QDialog& d) {
      log.shownAt = ui::geometryTwips(d);
      ok ? d.accept() : d.reject();
    });
  }

  // Takes the first entry of the add-in's list, so it needs an open presentation and is the deck
  // under test as long as that one comes first.
  std::shared_ptr<clsPresentation> model() const { return addin().PresentationList->front(); }

  // Changes the data behind the add-in's back through a connection of its own. The deck goes on
  // showing the old value until something queries again, which is how the tests detect a refill.
  // The fresh UUID keeps repeated calls from sharing a connection name.
  void setRegion(const char* region) {
    const QString name = QUuid::createUuid().toString();
    {
      // The inner block ends the lives of the query and the database handle before removeDatabase;
      // Qt wants no handle or query left on a connection that is being removed.
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
      db.setDatabaseName(database());
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      // 10.5 has an exact binary form, so comparing for equality finds the row reliably.
      ASSERT_TRUE(q.exec(QStringLiteral("UPDATE t SET Region = '%1' WHERE Revenue = 10.5").arg(QLatin1String(region))));
      db.close();
    }
    QSqlDatabase::removeDatabase(name);
  }

  // A deck with one text field bound to the Region column of connection 001. Once opened, its
  // shape shows what setRegion last wrote.
  std::shared_ptr<office::Presentation> openRegion() {
    return openDeck(dataDeck({textField(QStringLiteral("Region"), QStringLiteral("001"), QStringLiteral("Region"), 1)}));
  }

  // Matches by prefix, so a short one gathers several kinds of tag: "MUNDARIX SLIDE" also finds
  // "MUNDARIX SLIDE PROPERTIES". The tag collection counts from 1.
  static std::map<QString, QString> tagsStartingWith(const std::shared_ptr<office::Tags>& tags, const QString& prefix) {
    std::map<QString, QString> found;
    for (std::int32_t i = 1; i <= tags->Count(); ++i)
      if (tags->Name(i).startsWith(prefix)) found[tags->Name(i)] = tags->Value(i);
    return found;
  }

  std::map<QString, PageLog> logs_;
};

TEST_F(OpenersTest, EveryOpenerHandsItsMembersInOrderCentresRunsAndReleasesItsDialog) {
  connect();
  app_->SetBounds(100, 50, 800, 600);
  const auto p = openRegion();
  // The object and graph openers do nothing without a selection of shapes, so rows 5 and 6 depend
  // on this.
  select(p, {1});
  struct Row {
    int toolbarItem;
    const char* page;
    QStringList members;
    // Whether the opener calls Terminate before it lets the page go; in this table just the first
    // two do.
    bool terminated;
  };
  const QStringList presentationOnly{"ActivePresentation"};
  const QStringList connectionsFirst{"Connections", "ActivePresentation"};
  for (const Row& r : std::vector<Row>{
           {1, "frmSlideShowPropertyPage", presentationOnly, true},
           {2, "frmSlidePropertyPage", {"ActivePresentation", "Connections", "SlideIndex"}, true},
           {3, "frmClockPropertyPage", presentationOnly, false},
           {4, "frmTextFieldPropertyPage", presentationOnly, false},
           {5, "frmObjectFieldPropertyPage", presentationOnly, false},
           {6, "frmGraphPropertyPage", connectionsFirst, false},
           {7, "frmTablePropertyPage", connectionsFirst, false}}) {
    SCOPED_TRACE(r.page);
    const QString page = QString::fromLatin1(r.page);
    // Each row names a different class and so starts with a fresh log, which is why the counts
    // below can be compared with 1.
    PageLog& log = standIn(page);
    expectPage(page, log);
    toolbar()->Controls()->Item(r.toolbarItem)->Execute();
    EXPECT_EQ(log.made, 1);
    EXPECT_EQ(log.members, r.members);
    // Compares addresses: the page must get the add-in's own model, not a copy whose changes would
    // be lost.
    EXPECT_EQ(log.presentation, model().get());
    if (r.members.contains(QStringLiteral("Connections"))) {
      EXPECT_EQ(log.connections, model()->Connections()) << "the collection itself";
    }
    // The window is in points and the page in twips, 20 to the point. Left is 100*20 + (800*20 -
    // 6000)/2 = 7000, top is 50*20 + (600*20 - 4000)/2 = 5000.
    EXPECT_EQ(log.shownAt.left, 7000);
    EXPECT_EQ(log.shownAt.top, 5000);
    EXPECT_EQ(log.terminated, r.terminated ? 1 : 0);
    EXPECT_EQ(log.released, 1) << "released before the command returns";
  }
  ASSERT_TRUE(logs_[QStringLiteral("frmSlidePropertyPage")].slideIndex.has_value());
  // The index arrives as a double; any_cast throws for any other number type, so this line fixes
  // the type as well as the value.
  EXPECT_EQ(std::any_cast<double>(logs_[QStringLiteral("frmSlidePropertyPage")].slideIndex), 1.0);
}

TEST_F(OpenersTest, DialogsAreCentredOnTheHostsWindowUnclampedAtTheSizeTheyHaveAfterTheirMembers) {
  connect();
  const auto p = openRegion();
  struct Row {
    const char* what;
    double left, top, width, height;  // the host's window, in points
    double pageWidth, pageHeight, grownWidth;
    double expectedLeft, expectedTop;
  };
  // Left is the window's left plus half the difference in widths, even when negative: 10*20 +
  // (400*20 - 10000)/2 = -800. The growing page must be measured at 6000, giving 7000; at its
  // first 3000 it would stand at 8500. The odd one gives (101*20 - 1001)/2 = 509.5, which rounding
  // to whole twips would lose.
  for (const Row& r : std::vector<Row>{
           {"ordinary", 100, 50, 800, 600, 6000, 4000, 0, 7000, 5000},
           {"wider than the window: left of it", 100, 50, 800, 600, 20000, 4000, 0, 0, 5000},
           {"larger than the window: off the screen", 10, 0, 400, 300, 10000, 8000, 0, -800, -1000},
           {"grows while its members are set", 100, 50, 800, 600, 3000, 4000, 6000, 7000, 5000},
           {"odd sizes keep their halves", 0, 0, 101, 51, 1001, 1001, 0, 509.5, 9.5}}) {
    SCOPED_TRACE(r.what);
    app_->SetBounds(r.left, r.top, r.width, r.height);
    // Registers the same class again with the row's size. The log is shared by the rows, so its
    // counts add up and only the place, overwritten at each showing, is checked.
    PageLog& log = standIn(QStringLiteral("frmClockPropertyPage"), r.pageWidth, r.pageHeight, r.grownWidth);
    expectPage(QStringLiteral("frmClockPropertyPage"), log);
    toolbar()->Controls()->Item(3)->Execute();
    EXPECT_EQ(log.shownAt.left, r.expectedLeft);
    EXPECT_EQ(log.shownAt.top, r.expectedTop);
  }
}

TEST_F(OpenersTest, TheClockPageStampsTheVersionOnlyWhenClosedWithOk) {
  connect();
  struct Row {
    const char* how;
    std::function<void(QDialog&)> close;
    bool stamped;
  };
  for (const Row& r : std::vector<Row>{{"OK", [](QDialog& d) { d.accept(); }, true},
                                       {"Cancel", [](QDialog& d) { d.reject(); }, false},
                                       {"Esc", [](QDialog& d) { pressEscape(d); }, false},
                                       {"close box", [](QDialog& d) { closeWithCloseBox(d); }, false}}) {
    SCOPED_TRACE(r.how);
    // A deck without data or add-in fields, built anew for each row, so a version tag found
    // afterwards can only come from this row's command.
    PresentationBuilder plain;
    plain.addSlide(QStringLiteral("Blank")).add(ShapeSpec::textBox(QStringLiteral("Clock"), QStringLiteral("12:00")));
    const auto p = openDeck(plain, QStringLiteral("plain.pptx"));
    select(p, {1});
    standIn(QStringLiteral("frmClockPropertyPage"));
    ui::ScriptedUi::current()->expectDialog(QStringLiteral("frmClockPropertyPage"), [&](QDialog& d) {
      showActive(d);
      r.close(d);
    });
    toolbar()->Controls()->Item(3)->Execute();
    const auto tags = tagsOf(p->Tags());
    EXPECT_EQ(tags.count(QStringLiteral("MUNDARIX VERSION")), r.stamped ? 1u : 0u);
    EXPECT_EQ(tags.count(QStringLiteral("MUNDARIX PRODUCTNAME")), r.stamped ? 1u : 0u);
    // Stamping counts as a change to the presentation; a cancelled page must leave it as saved as
    // it was.
    EXPECT_EQ(p->Saved(), r.stamped ? office::msoFalse : office::msoTrue);
    close(p);
  }
}

TEST_F(OpenersTest, ObjectAndGraphPagesOpenOnlyForASelectionOfShapes) {
  connect();
  const auto p = openRegion();
  PageLog& object = standIn(QStringLiteral("frmObjectFieldPropertyPage"));
  PageLog& graph = standIn(QStringLiteral("frmGraphPropertyPage"));
  // The same two commands by each road: two toolbar buttons, two menu items and two entries in
  // each of three context menus, ten in all. They are fetched once and executed under each
  // selection.
  std::vector<std::shared_ptr<office::CommandBarControl>> commands{
      toolbar()->Controls()->Item(5), toolbar()->Controls()->Item(6),
      menuItem(QStringLiteral("&Object properties")), menuItem(QStringLiteral("&Graph properties"))};
  for (const char* bar : {"Shapes", "Pictures Context Menu", "OLE Object"})
    for (const char* caption : {"&Object properties", "&Graph properties"})
      commands.push_back(contextPopup(QString::fromLatin1(bar))->Controls()->Item(QString::fromLatin1(caption)));

  struct Row {
    const char* selection;
    std::function<void()> make;
  };
  for (const Row& r : std::vector<Row>{
           {"nothing", [&] { selectNothing(); }},
           {"text", [&] { app_->ActiveWindow()->Selection()->SelectText(shapeOf(p, 1)); }},
           {"a slide", [&] { app_->ActiveWindow()->Selection()->SelectSlides({p->Slides()->Item(1)}); }}}) {
    SCOPED_TRACE(r.selection);
    r.make();
    for (const auto& c : commands) c->Execute();  // the strict script fails on any window
    // The counts are never reset, so a page made in an earlier row would still show here.
    EXPECT_EQ(object.made + graph.made, 0);
  }

  select(p, {1});
  expectPage(QStringLiteral("frmObjectFieldPropertyPage"), object);
  expectPage(QStringLiteral("frmGraphPropertyPage"), graph);
  toolbar()->Controls()->Item(5)->Execute();
  toolbar()->Controls()->Item(6)->Execute();
  EXPECT_EQ(object.made, 1);
  EXPECT_EQ(graph.made, 1);
}

// The connection manager's OK from the toolbar refills the values with a fresh query, unless
// the design is updated by hand; the menu's item leaves the values as they are.
TEST_F(OpenersTest, SlideShowPropertiesRefillAfterOkFromTheToolbarUnlessUpdatedByHand) {
  connect();
  struct Row {
    const char* how;
    const char* manual;
    bool fromToolbar;
    const char* shown;
  };
  for (const Row& r : std::vector<Row>{{"toolbar", nullptr, true, "East"},
                                       {"toolbar, other setting", "0", true, "East"},
                                       {"toolbar, by hand", "1", true, "North"},
                                       {"menu", nullptr, false, "North"}}) {
    SCOPED_TRACE(r.how);
    // The order matters: the deck is opened and filled with North, then the data becomes East. The
    // text afterwards tells whether the command queried again (East) or left the values alone
    // (North).
    setRegion("North");
    setSetting(QStringLiteral("ManualUpdateDesign"), r.manual);
    const auto p = openRegion();
    ASSERT_EQ(textOf(shapeOf(p, 1)), QStringLiteral("North"));
    setRegion("East");
    ui::ScriptedUi::current()->expectDialog(QStringLiteral("frmSlideShowPropertyPage"), [](QDialog& d) {
      showActive(d);
      click(control<QPushButton>(d, "cmdClose"));
    });
    (r.fromToolbar ? toolbar()->Controls()->Item(1) : menuItem(QStringLiteral("&Slide show properties")))->Execute();
    EXPECT_EQ(textOf(shapeOf(p, 1)), QString::fromLatin1(r.shown));
    close(p);
  }
}

// One deck serves the three rows, so anything a cancelled dialog left behind would also spoil the
// rows after it.
TEST_F(OpenersTest, ACancelledConnectionManagerKeepsTheTagsTheValuesAndTheSavedState) {
  connect();
  const auto p = openRegion();
  const auto tagsBefore = tagsOf(p->Tags());
  struct Row {
    const char* how;
    std::function<void(QDialog&)> close;
    // Both the state set before the dialog and the one expected after it.
    std::int32_t saved;
  };
  for (const Row& r : std::vector<Row>{
           {"Cancel, saved", [](QDialog& d) { click(control<QPushButton>(d, "cmdCancel")); }, office::msoTrue},
           {"Esc, changed", [](QDialog& d) { pressEscape(d); }, office::msoFalse},
           {"close box, saved", [](QDialog& d) { closeWithCloseBox(d); }, office::msoTrue}}) {
    SCOPED_TRACE(r.how);
    // The changed row matters: a command that simply marked the presentation as saved after a
    // cancel would pass the other two.
    p->SetSaved(r.saved);
    // The data no longer says North, so a refill after the cancel would be seen in the text.
    setRegion(r.saved == office::msoTrue ? "East" : "West");
    ui::ScriptedUi::current()->expectDialog(QStringLiteral("frmSlideShowPropertyPage"), [&](QDialog& d) {
      showActive(d);
      // Deleting the only connection is undone by cancelling.
      chooseTab(d, 2);
      // Deleting a connection that a field still uses asks first, and the answer must be lined up
      // before the click that brings the question.
      ui::ScriptedUi::current()->expectMessage(ui::vbYes, QStringLiteral("\"Sales\" is still used"));
      click(control<QPushButton>(d, "cmdDelete_2"));
      // Shows that the deletion took effect inside the dialog; otherwise the count of 1 after the
      // cancel would prove nothing.
      EXPECT_EQ(control<QListWidget>(d, "ConnectionList_2")->count(), 0);
      r.close(d);
    });
    toolbar()->Controls()->Item(1)->Execute();
    EXPECT_EQ(p->Saved(), r.saved);
    EXPECT_EQ(tagsOf(p->Tags()), tagsBefore);
    EXPECT_EQ(textOf(shapeOf(p, 1)), QStringLiteral("North"));
    EXPECT_EQ(model()->Connections()->Count(), 1);
  }
}

TEST_F(OpenersTest, SlidePropertiesInTheSlideMasterViewOpenTheMastersSettings) {
  connect();
  PresentationBuilder deck = dataDeck({textField(QStringLiteral("Region"), QStringLiteral("001"), QStringLiteral("Region"), 1)});
  deck.addSlide(QStringLiteral("Blank")).add(textField(QStringLiteral("Second"), QStringLiteral("001"), QStringLiteral("Region"), 2));
  const auto p = openDeck(deck);

  // Selects on slide 2, so that an index of 2 below cannot be mistaken for a default of the first
  // slide.
  select(p, {1}, 2);
  ui::ScriptedUi::current()->expectDialog(QStringLiteral("frmSlidePropertyPage"), [](QDialog& d) {
    showActive(d);
    EXPECT_EQ(std::any_cast<double>(ui::membersOf(&d)->Member(QStringLiteral("SlideIndex"))), 2.0);
    click(control<QCheckBox>(d, "chkHideWhenNoData"));
    click(control<QPushButton>(d, "cmdClose"));
  });
  toolbar()->Controls()->Item(2)->Execute();
  EXPECT_EQ(tagsStartingWith(p->Slides()->Item(2)->Tags(), QStringLiteral("MUNDARIX SLIDE PROPERTIES")).size(), 1u);

  app_->ActiveWindow()->SetViewType(office::ppViewSlideMaster);
  ui::ScriptedUi::current()->expectDialog(QStringLiteral("frmSlidePropertyPage"), [](QDialog& d) {
    showActive(d);
    // Index 0 stands for the slide master; real slides count from 1.
    EXPECT_EQ(std::any_cast<double>(ui::membersOf(&d)->Member(QStringLiteral("SlideIndex"))), 0.0);
    EXPECT_FALSE(control<QCheckBox>(d, "chkHideWhenNoData")->isEnabled()) << "the master is never hidden";
    click(control<QCheckBox>(d, "chkRefreshLinkedObjects"));
    click(control<QPushButton>(d, "cmdClose"));
  });
  menuItem(QStringLiteral("Sl&ide properties"))->Execute();
  // The master's settings are kept in the presentation's tags, not in a slide's. The first line is
  // the hiding, which could not be ticked and stays 0; the second is the refresh of linked
  // objects, ticked above, hence 1.
  EXPECT_EQ(tagsOf(p->Tags()).at(QStringLiteral("MUNDARIX SLIDE MASTER PROPERTIES")), QStringLiteral("0\n1\n"));
  // Slide 1 was neither selected nor edited, so no slide setting of any kind may have landed on
  // it.
  EXPECT_TRUE(tagsStartingWith(p->Slides()->Item(1)->Tags(), QStringLiteral("MUNDARIX SLIDE")).empty());
}

// With nothing selected the slide commands act on the slide the window shows, one without shapes
// included; a presentation without slides has none in view and opens nothing.
TEST_F(OpenersTest, SlidePropertiesWithNothingSelectedOpenForTheSlideInView) {
  connect();
  PresentationBuilder deck = dataDeck({textField(QStringLiteral("Region"), QStringLiteral("001"), QStringLiteral("Region"), 1)});
  deck.addSlide(QStringLiteral("Blank"));
  const auto p = openDeck(deck);
  selectNothing();
  // The slide in view is set through the pptx window class, so the general window has to be cast
  // down first.
  const auto window = std::dynamic_pointer_cast<pptx::PptxDocumentWindow>(app_->ActiveWindow());
  ASSERT_TRUE(window);
  // Takes the slide's lasting ID, not its position.
  window->setViewSlideId(p->Slides()->Item(2)->SlideID());  // the host shows slide 2
  ASSERT_TRUE(menuItem(QStringLiteral("Sl&ide properties"))->Enabled());
  ui::ScriptedUi::current()->expectDialog(QStringLiteral("frmSlidePropertyPage"), [](QDialog& d) {
    showActive(d);
    EXPECT_EQ(std::any_cast<double>(ui::membersOf(&d)->Member(QStringLiteral("SlideIndex"))), 2.0);
    click(control<QCheckBox>(d, "chkRefreshLinkedObjects"));
    click(control<QPushButton>(d, "cmdClose"));
  });
  menuItem(QStringLiteral("Sl&ide properties"))->Execute();
  EXPECT_EQ(tagsStartingWith(p->Slides()->Item(2)->Tags(), QStringLiteral("MUNDARIX SLIDE PROPERTIES")).size(), 1u);
  EXPECT_TRUE(tagsStartingWith(p->Slides()->Item(1)->Tags(), QStringLiteral("MUNDARIX SLIDE")).empty());

  // Deleting the last slide first keeps the other at index 1. Afterwards there is no slide in view
  // for the command to act on.
  p->Slides()->Item(2)->Delete();
  p->Slides()->Item(1)->Delete();
  toolbar()->Controls()->Item(2)->Execute();  // the strict script fails the test on any window
}

// A user adds a text-file and a workbook connection, renames the database one, sets a slide's
// hiding and scrolling; the host saves, closes and opens the file again.
TEST_F(OpenersTest, SettingsMadeInTheDialogsSurviveTheSaveRoadAndReopening) {
  connect();
  const auto p = openRegion();
  // The files are put beside the deck because the dialogs below are given bare file names.
  const QString folder = p->Path();
  makeTextFile(folder + QStringLiteral("/prices.txt"), {QStringLiteral("Item\tPrice"), QStringLiteral("Tea\t2.50")});
  makeWorkbook(folder + QStringLiteral("/figures.xlsx"),
               {{QStringLiteral("Sheet1"), {{QStringLiteral("Region"), QStringLiteral("Amount")}, {QStringLiteral("North"), 1.0}}}});

  auto& script = *ui::ScriptedUi::current();
  script.expectDialog(QStringLiteral("frmSlideShowPropertyPage"), [&](QDialog& d) {
    showActive(d);
    // Expectations for inner dialogs are added from within the outer one's handler, each just
    // before the click that opens it.
    script.expectDialog<frmTextFileConnection>([](frmTextFileConnection& e) {
      showActive(e);
      FileConnectionControls c(e);
      typeInto(c.name, QStringLiteral("Prices"));
      typeInto(c.file, QStringLiteral("prices.txt"));
      // With the header on, the line "Item, Price" gives the column names and is not a record, so
      // one record is counted after reopening.
      click(c.header);
      click(c.ok);
    });
    click(control<QPushButton>(d, "cmdNew_1"));

    chooseTab(d, 2);
    auto* list = control<QListWidget>(d, "ConnectionList_2");
    // Item views take mouse events on their viewport, and visualItemRect is in its coordinates.
    // The click selects the connection that Edit then opens.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0)).center());
    script.expectDialog<frmDatabaseConnection>([](frmDatabaseConnection& e) {
      showActive(e);
      ConnectionControls c(e);
      // Makes sure that Edit opened the selected connection before its name is replaced.
      EXPECT_EQ(c.name->text(), QStringLiteral("Sales"));
      typeInto(c.name, QStringLiteral("Revenue"));
      click(c.ok);
    });
    click(control<QPushButton>(d, "cmdEdit_2"));

    chooseTab(d, 3);
    script.expectDialog<frmExcelConnection>([](frmExcelConnection& e) {
      showActive(e);
      FileConnectionControls c(e);
      typeInto(c.name, QStringLiteral("Figures"));
      e.ExcelFileString(QStringLiteral("figures.xlsx"));
      e.ExcelSheet(QStringLiteral("Sheet1"));
      click(c.header);
      click(c.ok);
    });
    click(control<QPushButton>(d, "cmdNew_3"));
    // The inner dialogs' changes reach the presentation with this OK; the cancel test above shows
    // them dropped without it.
    click(control<QPushButton>(d, "cmdClose"));
  });
  toolbar()->Controls()->Item(1)->Execute();
  ASSERT_EQ(model()->Connections()->Count(), 3);

  select(p, {1});
  script.expectDialog(QStringLiteral("frmSlidePropertyPage"), [](QDialog& d) {
    showActive(d);
    click(control<QCheckBox>(d, "chkHideWhenNoData"));
    chooseTab(d, 2);
    click(control<QCheckBox>(d, "chkScrollingEnabled"));
    typeInto(control<QLineEdit>(d, "txtScrollStep"), QStringLiteral("1"));
    click(control<QPushButton>(d, "cmdClose"));
  });
  toolbar()->Controls()->Item(2)->Execute();

  // Read while the presentation is open, since it is needed after the close.
  const QString path = p->FullName();
  save(p);
  EXPECT_EQ(p->Saved(), office::msoTrue);
  close(p);
  const auto again = openFile(path);
  // A single entry shows that closing removed the old model, so front() is the one built from the
  // file.
  ASSERT_EQ(addin().PresentationList->size(), 1u);
  const auto connections = addin().PresentationList->front()->Connections();
  ASSERT_EQ(connections->Count(), 3);
  std::map<QString, QString> described;
  for (const auto& entry : *connections) described[entry.key] = entry.item->ConnectionDescription();
  // Renaming changes the description and not the key: the database connection keeps 001, and the
  // new ones get the next numbers in the order they were added. Fields refer to the key.
  EXPECT_EQ(described, (std::map<QString, QString>{{"001", "Revenue"}, {"002", "Prices"}, {"003", "Figures"}}));
  EXPECT_EQ(connections->Item(QStringLiteral("002"))->RecordCount(), 1);
  EXPECT_EQ(connections->Item(QStringLiteral("003"))->RecordCount(), 1);
  // The prefix is cut short at S so that it takes in both the slide properties and the scroll
  // step.
  const auto slide = tagsStartingWith(again->Slides()->Item(1)->Tags(), QStringLiteral("MUNDARIX S"));
  ASSERT_EQ(slide.count(QStringLiteral("MUNDARIX SLIDE PROPERTIES")), 1u);
  EXPECT_TRUE(slide.at(QStringLiteral("MUNDARIX SLIDE PROPERTIES")).startsWith(QStringLiteral("1\n")));
  ASSERT_EQ(slide.count(QStringLiteral("MUNDARIX SCROLLSTEP1")), 1u);
  // Only the start is compared; lines that follow are not fixed by this test.
  EXPECT_TRUE(slide.at(QStringLiteral("MUNDARIX SCROLLSTEP1")).startsWith(QStringLiteral("-1\n1\n")));
  // The field is bound to key 001, so it still finds its data after the connection was renamed.
  EXPECT_EQ(textOf(shapeOf(again, 1)), QStringLiteral("North"));
}

TEST_F(OpenersTest, TheOffLineCommandLeavesAnUntitledUnsavedCopyOpenAndTheOriginalUntouched) {
  connect();
  const auto p = openRegion();
  ASSERT_EQ(p->Saved(), office::msoTrue);
  // The state before the command, compared at the end: the file's bytes here, the saved flag
  // above.
  const QByteArray file = FileHash(p->FullName());
  const std::int32_t open = app_->Presentations()->Count();

  // The window runs on the virtual clock, so time has to be moved on by hand from inside its modal
  // run.
  ui::ScriptedUi::current()->expectDialog<frmSplash>([](frmSplash& w) {
    clock().advance(100);  // the progress window's first tick makes the copy and hides it
    EXPECT_FALSE(w.isVisible());
  });
  menuItem(QStringLiteral("Create &off-line presentation"))->Execute();

  ASSERT_EQ(app_->Presentations()->Count(), open + 1);
  // The collection counts from 1 and the new copy comes last, so it stands at the old count plus
  // one.
  const auto copy = app_->Presentations()->Item(open + 1);
  // An empty path means that the copy has never been written to a file of its own.
  EXPECT_EQ(copy->Path(), QString());
  EXPECT_EQ(copy->Saved(), office::msoFalse);
  EXPECT_EQ(textOf(shapeOf(copy, 1)), QStringLiteral("North"));
  // The copy holds plain values and must not carry the add-in's version stamp.
  EXPECT_EQ(tagsOf(copy->Tags()).count(QStringLiteral("MUNDARIX VERSION")), 0u);
  EXPECT_EQ(p->Saved(), office::msoTrue);
  EXPECT_EQ(textOf(shapeOf(p, 1)), QStringLiteral("North"));
  EXPECT_EQ(FileHash(p->FullName()), file);
}

}  // namespace
}  // namespace korrin::test
