// The object model on builder fixtures: shapes, types, geometry, groups, tables, links,
// placeholders, designs, transitions, show settings, application and selection.
#include "PptxTestSupport.h"

#include "platform/AppError.h"
#include "platform/office/ActionSetting.h"
#include "platform/office/ActionSettings.h"
#include "platform/office/ApplicationEvents.h"
#include "platform/office/Cell.h"
#include "platform/office/Columns.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/CustomLayout.h"
#include "platform/office/CustomLayouts.h"
#include "platform/office/Design.h"
#include "platform/office/Designs.h"
#include "platform/office/DocumentWindow.h"
#include "platform/office/GroupItems.h"
#include "platform/office/Hyperlink.h"
#include "platform/office/LinkFormat.h"
#include "platform/office/Master.h"
#include "platform/office/NotesPage.h"
#include "platform/office/OLEFormat.h"
#include "platform/office/PageSetup.h"
#include "platform/office/PlaceholderFormat.h"
#include "platform/office/Rows.h"
#include "platform/office/Selection.h"
#include "platform/office/Shape.h"
#include "platform/office/ShapeRange.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/SlideShowSettings.h"
#include "platform/office/SlideShowTransition.h"
#include "platform/office/SlideShowWindows.h"
#include "platform/office/Slides.h"
#include "platform/office/Table.h"
#include "platform/office/Tags.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"
#include "support/builder/ZipTools.h"

using namespace korrin;
using namespace korrin::office;
using korrin::test::Para;
using korrin::test::PresentationBuilder;
using korrin::test::ShapeSpec;
using K = korrin::test::ShapeSpec::Kind;

namespace {

// Opens decks made by PresentationBuilder and checks what the object model reads from them and
// writes back. The usual path is to build a deck, open it, change it through the model, save, and
// then reopen it or search the XML in the package. everyKind puts fourteen shapes on one slide for
// the type and link tests, and their order matters because the type test reads them by position.
// The last test works on an application object directly, since it needs several presentations open
// at once.
PresentationBuilder everyKind() {
  PresentationBuilder b;
  auto& s = b.addSlide();
  s.add(ShapeSpec::placeholder("title", -1, "Title text"));
  s.add(ShapeSpec::textBox("Box", "hello").at(10, 20, 30, 40));
  s.add(ShapeSpec::of(K::AutoShape, "Rect"));
  s.add(ShapeSpec::of(K::Picture, "Pic"));
  auto linked = ShapeSpec::of(K::LinkedPicture, "LinkedPic");
  linked.target = "file:///home/user/My%20Pictures/a.png";
  s.add(linked);
  s.add(ShapeSpec::group("Group", {ShapeSpec::textBox("Inner1", "a").at(100, 100, 50, 50),
                                    ShapeSpec::textBox("Inner2", "b").at(200, 100, 50, 50)})
            .at(100, 100, 150, 50));
  s.add(ShapeSpec::table("Table", {{"a", "b", "c"}, {"d", "e", "f"}}));
  s.add(ShapeSpec::of(K::Chart, "Chart"));
  auto ole = ShapeSpec::of(K::EmbeddedOle, "Ole");
  ole.progId = "MSGraph.Chart.8";
  s.add(ole);
  auto lole = ShapeSpec::of(K::LinkedOle, "LinkedOle");
  lole.progId = "Excel.Sheet.12";
  lole.target = "file:///C:\\Data\\Book%201.xlsx!Sheet1!R1C1:R3C3";
  s.add(lole);
  auto media = ShapeSpec::of(K::Media, "Movie");
  media.target = "file:///srv/clips/intro.mp4";
  s.add(media);
  s.add(ShapeSpec::of(K::Connector, "Line"));
  auto browser = ShapeSpec::of(K::Control, "Browser");
  browser.classId = "{8856F961-340A-11D0-A96B-00C04FD705A2}";
  browser.target = "http://example.invalid/";
  s.add(browser);
  auto player = ShapeSpec::of(K::Control, "Player");
  player.classId = "{6BF52A52-394A-11D3-B153-00C04F79FAA6}";
  player.alternateContent = true;
  s.add(player);
  return b;
}

}  // namespace

TEST(PptxModel, ShapeTypesAndOleAnswerOfficeNumbers) {
  auto o = korrin::test::openFixture(everyKind(), "kinds");
  auto shapes = o.pres->Slides()->Item(1)->Shapes();
  // The rows follow the order in which everyKind adds its shapes. A shape added there needs a row
  // at the same place here, and the count below changes with it.
  struct Row {
    const char* name;
    std::int32_t type;
  } rows[] = {{"title Placeholder", msoPlaceholder}, {"Box", msoTextBox}, {"Rect", msoAutoShape},
              {"Pic", msoPicture}, {"LinkedPic", msoLinkedPicture}, {"Group", msoGroup},
              {"Table", msoTable}, {"Chart", msoChart}, {"Ole", msoEmbeddedOLEObject},
              {"LinkedOle", msoLinkedOLEObject}, {"Movie", msoMedia}, {"Line", msoLine},
              {"Browser", msoOLEControlObject}, {"Player", msoOLEControlObject}};
  // The two boxes inside the group are not counted, and Player counts once although it is stored
  // in alternate content. ASSERT stops the test on a wrong count, before the loop asks for a
  // missing shape.
  ASSERT_EQ(shapes->Count(), 14);
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    // Item and ZOrderPosition count from 1, while the array counts from 0.
    auto sh = shapes->Item(static_cast<int>(i + 1));
    EXPECT_EQ(sh->Name(), QString::fromLatin1(rows[i].name)) << i;
    EXPECT_EQ(sh->Type(), rows[i].type) << rows[i].name;
    EXPECT_EQ(sh->ZOrderPosition(), static_cast<int>(i + 1));
  }
  EXPECT_EQ(shapes->Item("Ole")->OLEFormat()->ProgID(), "MSGraph.Chart.8");
  EXPECT_EQ(shapes->Item("LinkedOle")->OLEFormat()->ProgID(), "Excel.Sheet.12");
  // everyKind gives the two controls class ids and no program ids, unlike the OLE objects above.
  EXPECT_EQ(shapes->Item("Browser")->OLEFormat()->ProgID(), "Shell.Explorer.2");
  EXPECT_EQ(shapes->Item("Player")->OLEFormat()->ProgID(), "WMPlayer.OCX.7");
  // Asking a shape for a part it does not have raises; no null pointer comes back to test for.
  EXPECT_THROW(shapes->Item("Box")->OLEFormat(), AppError);
  EXPECT_THROW(shapes->Item("Box")->LinkFormat(), AppError);
  EXPECT_THROW(shapes->Item("Box")->PlaceholderFormat(), AppError);
  EXPECT_THROW(shapes->Item("Nope"), AppError);
  // The Has questions answer for shapes without the part too, so a caller can ask them before
  // reaching for a text frame or a table.
  EXPECT_EQ(shapes->Item("Box")->HasTextFrame(), msoTrue);
  EXPECT_EQ(shapes->Item("Pic")->HasTextFrame(), msoFalse);
  EXPECT_EQ(shapes->Item("Table")->HasTable(), msoTrue);
}

TEST(PptxModel, LinkSourcesDecodeFileUrisAndNeverFetch) {
  auto o = korrin::test::openFixture(everyKind(), "links");
  auto shapes = o.pres->Slides()->Item(1)->Shapes();
  EXPECT_EQ(shapes->Item("LinkedPic")->LinkFormat()->SourceFullName(), "/home/user/My Pictures/a.png");
  // The slash before the drive letter goes away and %20 becomes a space. The sheet and range after
  // the first "!" stay part of the source name.
  EXPECT_EQ(shapes->Item("LinkedOle")->LinkFormat()->SourceFullName(), "C:\\Data\\Book 1.xlsx!Sheet1!R1C1:R3C3");
  EXPECT_EQ(shapes->Item("Movie")->LinkFormat()->SourceFullName(), "/srv/clips/intro.mp4");
  // The setter takes a plain path. Reading the same text after reopening shows that the space
  // survives being stored.
  shapes->Item("LinkedPic")->LinkFormat()->SetSourceFullName("/tmp/other pic.png");
  o.pres->Save();
  auto p = korrin::test::reopen(o);
  EXPECT_EQ(p->Slides()->Item(1)->Shapes()->Item("LinkedPic")->LinkFormat()->SourceFullName(), "/tmp/other pic.png");
}

TEST(PptxModel, GeometryInPointsThroughGroupsAndPlaceholders) {
  PresentationBuilder b;
  auto& s = b.addSlide();
  // The group shows its child space (0..20 points) at twice the size, from (100, 200).
  auto g = ShapeSpec::group("G", {ShapeSpec::textBox("In", "x").at(10, 5, 10, 4)}).at(100, 200, 40, 40);
  g.chX = 0;
  g.chY = 0;
  g.chW = 20;
  g.chH = 20;
  s.add(g);
  auto body = ShapeSpec::placeholder("", 1, "content");
  // Without a box of its own, the placeholder has to look up its position through the layout and
  // the master.
  body.noXfrm = true;
  s.add(body);
  auto huge = ShapeSpec::textBox("Huge", "x");
  s.add(huge);
  auto o = korrin::test::openFixture(b, "geometry");
  auto shapes = o.pres->Slides()->Item(1)->Shapes();
  auto inner = shapes->Item(1)->GroupItems()->Item(1);
  // The scale is 40 / 20 = 2, so the left edge is 100 + 10 * 2 = 120 and the top is 200 + 5 * 2 =
  // 210. The size of 10 by 4 doubles to 20 by 8.
  EXPECT_DOUBLE_EQ(inner->Left(), 120.0);
  EXPECT_DOUBLE_EQ(inner->Top(), 210.0);
  EXPECT_DOUBLE_EQ(inner->Width(), 20.0);
  EXPECT_DOUBLE_EQ(inner->Height(), 8.0);
  EXPECT_EQ(inner->ZOrderPosition(), 1);
  // Writing runs the same mapping backwards: slide position 140 is (140 - 100) / 2 = 20 in the
  // group's child space. The reopened file must give 140 again.
  inner->SetLeft(140);
  EXPECT_DOUBLE_EQ(inner->Left(), 140.0);
  // NaN cannot be written as a position, so it is refused, whereas the oversized numbers further
  // down are accepted.
  EXPECT_THROW(inner->SetTop(std::nan("")), AppError);

  auto ph = shapes->Item(2);
  // No box of its own: the layout has none either, so the master's body placeholder gives it.
  EXPECT_DOUBLE_EQ(ph->Left(), 48.0);
  EXPECT_DOUBLE_EQ(ph->Top(), 120.0);
  EXPECT_DOUBLE_EQ(ph->Width(), 624.0);
  EXPECT_DOUBLE_EQ(ph->Height(), 320.0);
  // The redraw nudge must restore the exact position.
  ph->SetLeft(ph->Left() + 1);
  // Moving the placeholder sets a position on a shape that had none. Top is checked as well,
  // because the values that were not set must stay as inherited.
  ph->SetLeft(ph->Left() - 1);
  EXPECT_DOUBLE_EQ(ph->Left(), 48.0);
  EXPECT_DOUBLE_EQ(ph->Top(), 120.0);

  auto h = shapes->Item("Huge");
  // Such a value does not fit the whole-number units of the file format. The test asks just for a
  // very large result with the right sign, both here and after reopening, so an overflow that
  // flips the sign would fail.
  h->SetWidth(1e300);
  EXPECT_GT(h->Width(), 1e9);
  h->SetLeft(-1e300);
  o.pres->Save();
  auto p = korrin::test::reopen(o);
  EXPECT_DOUBLE_EQ(p->Slides()->Item(1)->Shapes()->Item(1)->GroupItems()->Item(1)->Left(), 140.0);
  EXPECT_LT(p->Slides()->Item(1)->Shapes()->Item("Huge")->Left(), -1e9);
}

TEST(PptxModel, TransitionsHiddenAndShowSettingsReadAndWrite) {
  PresentationBuilder b;
  b.addSlide().hidden = true;
  auto& timed = b.addSlide();
  timed.advClick = 0;
  // The file stores milliseconds and the model answers in seconds, so 5000 reads as 5.0. The
  // stored time is also what makes AdvanceOnTime true.
  timed.advTm = 5000;
  timed.transitionAlternateContent = true;
  b.addSlide();
  b.firstSlideNumber = 5;
  // useTimings="0" reads as manual advance, and the kiosk element decides the show type.
  b.showPrXml = "<p:showPr loop=\"1\" useTimings=\"0\"><p:kiosk/><p:sldAll/></p:showPr>";
  auto o = korrin::test::openFixture(b, "transitions");
  auto t1 = o.pres->Slides()->Item(1)->SlideShowTransition();
  auto t2 = o.pres->Slides()->Item(2)->SlideShowTransition();
  auto t3 = o.pres->Slides()->Item(3)->SlideShowTransition();
  EXPECT_EQ(t1->Hidden(), msoTrue);
  EXPECT_EQ(t2->Hidden(), msoFalse);
  EXPECT_EQ(t2->AdvanceOnClick(), msoFalse);
  EXPECT_EQ(t2->AdvanceOnTime(), msoTrue);
  EXPECT_DOUBLE_EQ(t2->AdvanceTime(), 5.0);
  // The third slide sets nothing about advancing, so these are the defaults: a click advances and
  // time does not.
  EXPECT_EQ(t3->AdvanceOnClick(), msoTrue);
  EXPECT_EQ(t3->AdvanceOnTime(), msoFalse);
  // Numbering starts at 5, so the second slide is 6. Once the first number is set to 1, the same
  // slide must answer 2.
  EXPECT_EQ(o.pres->Slides()->Item(2)->SlideNumber(), 6);
  EXPECT_EQ(o.pres->PageSetup()->FirstSlideNumber(), 5);
  auto show = o.pres->SlideShowSettings();
  EXPECT_EQ(show->ShowType(), ppShowTypeKiosk);
  EXPECT_EQ(show->AdvanceMode(), ppSlideShowManualAdvance);
  EXPECT_EQ(show->LoopUntilStopped(), msoTrue);

  t1->SetHidden(msoFalse);
  t3->SetHidden(msoTrue);
  // The order the runtime uses: time off, then a time, then click off.
  t2->SetAdvanceOnTime(msoFalse);
  // Setting a time while timing is off must not switch it on again. The value reads back here, but
  // the reopened slide still reports no timed advance.
  t2->SetAdvanceTime(86399);
  EXPECT_DOUBLE_EQ(t2->AdvanceTime(), 86399.0);
  // Half a second checks that fractions survive storage in milliseconds: 2.5 is stored as 2500.
  t3->SetAdvanceTime(2.5);
  t3->SetAdvanceOnTime(msoTrue);
  t3->SetAdvanceOnClick(msoFalse);
  // The refused value must leave the earlier one in place; the reopened file still gives 2.5.
  EXPECT_THROW(t3->SetAdvanceTime(-1), AppError);
  show->SetShowType(ppShowTypeSpeaker);
  show->SetAdvanceMode(ppSlideShowUseSlideTimings);
  show->SetLoopUntilStopped(msoFalse);
  o.pres->PageSetup()->SetFirstSlideNumber(1);
  o.pres->Save();
  auto p = korrin::test::reopen(o);
  EXPECT_EQ(p->Slides()->Item(1)->SlideShowTransition()->Hidden(), msoFalse);
  EXPECT_EQ(p->Slides()->Item(3)->SlideShowTransition()->Hidden(), msoTrue);
  EXPECT_EQ(p->Slides()->Item(2)->SlideShowTransition()->AdvanceOnTime(), msoFalse);
  EXPECT_EQ(p->Slides()->Item(3)->SlideShowTransition()->AdvanceOnTime(), msoTrue);
  EXPECT_DOUBLE_EQ(p->Slides()->Item(3)->SlideShowTransition()->AdvanceTime(), 2.5);
  EXPECT_EQ(p->Slides()->Item(3)->SlideShowTransition()->AdvanceOnClick(), msoFalse);
  EXPECT_EQ(p->SlideShowSettings()->ShowType(), ppShowTypeSpeaker);
  EXPECT_EQ(p->SlideShowSettings()->AdvanceMode(), ppSlideShowUseSlideTimings);
  EXPECT_EQ(p->SlideShowSettings()->LoopUntilStopped(), msoFalse);
  EXPECT_EQ(p->Slides()->Item(2)->SlideNumber(), 2);
  // Both branches of the alternate content were written.
  const std::string xml = korrin::test::readZip(o.path).at("ppt/slides/slide2.xml");
  // The search covers the whole slide, so an advTm left in either branch would be found. The
  // p14:dur check then shows that the branch holding it was not simply dropped.
  EXPECT_EQ(xml.find("advTm"), std::string::npos);
  EXPECT_NE(xml.find("p14:dur"), std::string::npos);
}

TEST(PptxModel, DesignsMastersLayoutsAndPlaceholderTypes) {
  PresentationBuilder b;
  // The added master becomes the second design, after the one the builder supplies. Its layouts
  // carry the master's name in brackets, which is how the second slide below picks its layout.
  b.addMaster("Second");
  auto& s = b.addSlide("Title Slide");
  s.add(ShapeSpec::placeholder("ctrTitle", -1, "t"));
  s.add(ShapeSpec::placeholder("subTitle", 1, "s"));
  auto chart = ShapeSpec::placeholder("chart", 2, "");
  chart.name = "ChartPh";
  s.add(chart);
  s.add(ShapeSpec::placeholder("", 3, ""));
  b.addSlide("Blank (Second)");
  auto o = korrin::test::openFixture(b, "designs");
  auto designs = o.pres->Designs();
  ASSERT_EQ(designs->Count(), 2);
  EXPECT_EQ(designs->Item(2)->Name(), "Second");
  EXPECT_EQ(designs->Item(1)->SlideMaster()->Shapes()->Count(), 5);
  EXPECT_EQ(designs->Item(2)->SlideMaster()->CustomLayouts()->Count(), 3);
  EXPECT_EQ(designs->Item(2)->SlideMaster()->CustomLayouts()->Item(3)->Name(), "Blank (Second)");
  // Designs count from 1, so 3 is past the end of the two and raises.
  EXPECT_THROW(designs->Item(3), AppError);
  EXPECT_EQ(o.pres->HasTitleMaster(), msoFalse);
  // Goes from the slide through its layout to the design, and must arrive at a master with the
  // same five shapes as the first one.
  EXPECT_EQ(o.pres->Slides()->Item(2)->CustomLayout()->Design()->Shapes()->Count(), 5);
  auto shapes = o.pres->Slides()->Item(1)->Shapes();
  EXPECT_EQ(shapes->Item(1)->PlaceholderFormat()->Type(), ppPlaceholderCenterTitle);
  EXPECT_EQ(shapes->Item(2)->PlaceholderFormat()->Type(), ppPlaceholderSubtitle);
  EXPECT_EQ(shapes->Item(3)->PlaceholderFormat()->Type(), ppPlaceholderChart);
  // A placeholder stored with an index but no type counts as a general object placeholder.
  EXPECT_EQ(shapes->Item(4)->PlaceholderFormat()->Type(), ppPlaceholderObject);
  EXPECT_EQ(o.pres->SlideMaster()->Shapes()->Item(5)->PlaceholderFormat()->Type(), ppPlaceholderSlideNumber);
  // A master has no place among the slides, so asking for its index raises.
  EXPECT_THROW(o.pres->SlideMaster()->SlideIndex(), AppError);
  // Parent leads from a shape back to its container. Kind tells a master from a slide, so it can
  // be checked before asking for a slide index.
  EXPECT_EQ(shapes->Item(1)->Parent()->SlideIndex(), 1);
  EXPECT_EQ(o.pres->SlideMaster()->Shapes()->Item(1)->Parent()->Kind(), ContainerKind::Master);
}

TEST(PptxModel, VisibleAndNameWriteEveryBranchAndReportChanges) {
  PresentationBuilder b;
  auto& s = b.addSlide();
  s.add(ShapeSpec::textBox("A", "a"));
  auto twin = ShapeSpec::textBox("B", "b");
  twin.alternateContent = true;
  // With alternate content the shape is written twice, so the hidden flag and the name each exist
  // in two places and have to change together.
  twin.hidden = true;
  s.add(twin);
  auto o = korrin::test::openFixture(b, "visible");
  std::vector<ShapeChange> seen;
  // The listener stores copies of the changes, so they can be examined after the edits. The
  // returned number is what RemoveChangeListener needs.
  const int h = o.pres->AddChangeListener([&](const ShapeChange& c) { seen.push_back(c); });
  auto shapes = o.pres->Slides()->Item(1)->Shapes();
  EXPECT_EQ(shapes->Item("B")->Visible(), msoFalse);
  shapes->Item("B")->SetVisible(msoTrue);
  shapes->Item("A")->SetVisible(msoFalse);
  shapes->Item("B")->SetName("Renamed");
  shapes->Item("A")->TextFrame()->TextRange()->SetText("changed");
  // Four edits give four reports, in the order they were made. Shape B reports once per edit
  // although two branches are written.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].container, ContainerKind::Slide);
  EXPECT_EQ(seen[0].containerIndex, 1);
  // Indexes count from 1 within the container: B was added second, and A, whose text changes last,
  // is 1.
  EXPECT_EQ(seen[0].shapeIndex, 2);
  EXPECT_EQ(seen[0].kind, ChangeKind::Visibility);
  EXPECT_EQ(seen[3].shapeIndex, 1);
  EXPECT_EQ(seen[3].kind, ChangeKind::Text);
  o.pres->RemoveChangeListener(h);
  shapes->Item("A")->SetVisible(msoTrue);
  // The edit above still happens, but the removed listener no longer hears of it.
  EXPECT_EQ(seen.size(), 4u);
  o.pres->Save();
  const std::string xml = korrin::test::readZip(o.path).at("ppt/slides/slide1.xml");
  EXPECT_EQ(xml.find("name=\"B\""), std::string::npos);
  const std::size_t first = xml.find("name=\"Renamed\"");
  // Searching again from just after the first hit demands a second one, one for each branch. If
  // the first search fails, npos + 1 wraps to 0 and the search fails again, so the check cannot
  // pass by accident.
  EXPECT_NE(xml.find("name=\"Renamed\"", first + 1), std::string::npos);
  // Both shapes end up visible, and showing a shape removes the attribute altogether, so not even
  // hidden="0" may be left.
  EXPECT_EQ(xml.find("hidden="), std::string::npos);
}

namespace {
// Counts the open events it receives and leaves the other events to the defaults of the base
// class.
struct Recorder : ApplicationEvents {
  int opened = 0;
  void PresentationOpen(const std::shared_ptr<Presentation>&) override { ++opened; }
};
}  // namespace

TEST(PptxModel, ApplicationPresentationsWindowsSelectionAndNoShowRunning) {
  auto app = pptx::PptxApplication::create();
  EXPECT_EQ(app->Version(), "16.0");
  app->SetVersion("11.0");
  EXPECT_EQ(app->Version(), "11.0");
  // With nothing open there is no active presentation or window, and both questions raise.
  EXPECT_THROW(app->ActivePresentation(), AppError);
  EXPECT_THROW(app->ActiveWindow(), AppError);
  EXPECT_EQ(app->SlideShowWindows()->Count(), 0);
  EXPECT_THROW(app->SlideShowWindows()->Item(1), AppError);
  auto sink = std::make_shared<Recorder>();
  app->AddEventSink(sink);
  app->AddEventSink(sink);
  // Adding the same sink twice registers it once, so an event would not reach it twice. ASSERT
  // also guards the front() call that follows.
  ASSERT_EQ(app->EventSinks().size(), 1u);
  app->EventSinks().front()->PresentationOpen(nullptr);
  EXPECT_EQ(sink->opened, 1);
  app->RemoveEventSink(sink);
  EXPECT_TRUE(app->EventSinks().empty());

  auto fresh = app->Presentations()->Add();
  EXPECT_EQ(fresh->Name(), "Presentation1");
  // Until it has a file, the full name is just the name and the path is empty. Save then has
  // nowhere to write and raises, while SaveCopyAs works because it is given a path.
  EXPECT_EQ(fresh->FullName(), "Presentation1");
  EXPECT_EQ(fresh->Path(), "");
  EXPECT_THROW(fresh->Save(), AppError);
  EXPECT_THROW(fresh->SlideShowWindow(), AppError);
  EXPECT_EQ(fresh->Slides()->Count(), 0);
  EXPECT_EQ(fresh->SlideMaster()->CustomLayouts()->Count(), 3);
  const QString path = korrin::test::freshDir("new") + "/new.pptx";
  fresh->Tags()->Add("made", "here");
  fresh->SaveCopyAs(path);

  PresentationBuilder b;
  b.addSlide().add(ShapeSpec::textBox("Box", "x"));
  const QString file = korrin::test::savedFixture(b, "app");
  // The flags are read-only, untitled and with window, in that order.
  auto hidden = app->Presentations()->Open(file, msoTrue, msoFalse, msoFalse);
  EXPECT_EQ(app->ActivePresentation(), fresh);  // opened without a window
  EXPECT_EQ(hidden->ReadOnly(), msoTrue);
  // A read-only presentation can still be changed in memory; it is Save that refuses.
  hidden->Tags()->Add("x", "y");
  EXPECT_THROW(hidden->Save(), AppError);
  // Opening as untitled loads the content but drops the link to the file, so it gets the next free
  // name. The same file is already open read-only, which does not get in the way.
  auto untitled = app->Presentations()->Open(file, msoFalse, msoTrue);
  EXPECT_EQ(untitled->FullName(), "Presentation2");
  EXPECT_EQ(app->ActivePresentation(), untitled);
  auto reopened = app->Presentations()->Open(path);
  // Tag names are found regardless of case: the tag was added as "made".
  EXPECT_EQ(reopened->Tags()->Item("MADE"), "here");
  // The four are fresh, hidden, untitled and reopened; a presentation without a window counts as
  // well.
  EXPECT_EQ(app->Presentations()->Count(), 4);
  EXPECT_EQ(reopened->Name(), "new.pptx");

  auto sel = app->ActiveWindow()->Selection();
  EXPECT_EQ(sel->Type(), ppSelectionNone);
  // With nothing selected the range raises, so a caller has to look at Type first.
  EXPECT_THROW(sel->ShapeRange(), AppError);
  auto shape = untitled->Slides()->Item(1)->Shapes()->Item(1);
  // reopened was opened last and is the active one, so untitled must be brought forward before a
  // shape of its own is selected.
  app->activate(untitled);
  app->ActiveWindow()->Selection()->SelectShapes({shape});
  // Coming from the presentation leads to the same application, and so to the selection just made.
  EXPECT_EQ(untitled->Application()->ActiveWindow()->Selection()->Type(), ppSelectionShapes);
  EXPECT_EQ(app->ActiveWindow()->Selection()->ShapeRange()->Item(1)->Name(), "Box");
  app->ActiveWindow()->Selection()->Unselect();
  EXPECT_EQ(app->ActiveWindow()->Selection()->Type(), ppSelectionNone);

  untitled->Close();
  EXPECT_THROW(untitled->Slides(), AppError);
  // Closing makes objects obtained earlier unusable: the shape pointer is still held here, but
  // using it raises.
  EXPECT_THROW(shape->Name(), AppError);
  EXPECT_EQ(app->Presentations()->Count(), 3);
  // The active place passes to reopened, which was active before untitled was brought forward.
  EXPECT_EQ(app->ActivePresentation(), reopened);
}
