// The design-time fill of text fields and clocks: display types, formats, hyperlinks, the
// containers walked, progress, Cancel, re-querying and the reporting of errors.
#include "model_fill/FillFixture.h"

#include "common/InterfaceTexts.h"
#include "common/modOEM.h"
#include "filling/ClockText.h"
#include "filling/ValueFormat.h"
#include "platform/office/ActionSetting.h"
#include "platform/office/ActionSettings.h"
#include "platform/office/CustomLayout.h"
#include "platform/office/CustomLayouts.h"
#include "platform/office/Design.h"
#include "platform/office/Designs.h"
#include "platform/office/GroupItems.h"
#include "platform/office/Hyperlink.h"
#include "platform/office/Master.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ScriptedUi.h"
#include "support/builder/ZipTools.h"

#include <QFile>

namespace korrin::test {
namespace {

// Runs FillValues on small decks and checks the resulting texts, links, visibility, progress and
// error reports. The usual order is to build the deck, open it through the model, add connections,
// then choose a display type, program version or progress window and fill. Globals such as
// gDisplayType and gSplash steer the fill, so changing one and filling again is enough to see
// another behaviour. Errors go to the window in gSplash when there is one; otherwise a message box
// appears, whose answer must have been queued in the scripted interface beforehand.
class FillValuesTest : public FillFixture {
 protected:
  // Figures: Region, Sales, Link, Note; three rows.
  QString figures() {
    // The rows are chosen by case. Row 1 has a link and a note of two lines, row 2 an empty link
    // and a NULL note, row 3 a plain text as link and an empty note. 1234.5 is large enough for a
    // thousands separator to show.
    return makeDatabase(QStringLiteral("figures.db"),
                        {QStringLiteral("CREATE TABLE Figures (Region TEXT, Sales REAL, Link TEXT, Note TEXT)"),
                         QStringLiteral("INSERT INTO Figures VALUES ('North', 10, 'HYPERLINK://Results#https://example.org/r', 'a' || char(13,10) || 'b')"),
                         QStringLiteral("INSERT INTO Figures VALUES ('South', 20, '', NULL)"),
                         QStringLiteral("INSERT INTO Figures VALUES ('East', 1234.5, 'plain', '')")});
  }
  static QString selectAll() { return QStringLiteral("SELECT * FROM Figures"); }

  // Dereferences the current instance, so a scripted interface has to be installed when this is
  // called.
  static ui::ScriptedUi& script() { return *ui::ScriptedUi::current(); }
};

TEST_F(FillValuesTest, TextFieldShowsWhatTheDisplayTypeAsks) {
  PresentationBuilder b = dataDeck();
  b.addSlide(QStringLiteral("Blank")).add(textField(QStringLiteral("T"), QStringLiteral("001"), QStringLiteral("Sales"), 3));
  clsPresentation& model = openModel(b);
  addConnection(QStringLiteral("001"), figures(), selectAll());

  // For column Sales in row 3, type 1 shows the value, 2 the connection's description, 3 the
  // column name, 4 the row number, 5 column and row, and 6 description and column. "Figures" is
  // the default description that addConnection gives.
  const struct {
    int displayType;
    const char* text;
  } cases[] = {{1, "1234.5"}, {2, "Figures"}, {3, "Sales"}, {4, "3"}, {5, "Sales 3"}, {6, "Figures Sales"}};
  for (const auto& c : cases) {
    // The display type is read during each fill, so one open model serves all six cases.
    gDisplayType = c.displayType;
    model.FillValues(false);
    EXPECT_EQ(slideText(1, 1), QString::fromUtf8(c.text)) << "display type " << c.displayType;
  }
}

TEST_F(FillValuesTest, ValueFormatAppliesOnlyToValues) {
  const QString spec = QStringLiteral("1\n2\n1");  // number, two places, thousands
  PresentationBuilder b = dataDeck();
  b.addSlide(QStringLiteral("Blank"))
      .add(textField(QStringLiteral("T"), QStringLiteral("001"), QStringLiteral("Sales"), 3))
      .tag(QStringLiteral("MUNDARIX FORMAT"), spec);
  clsPresentation& model = openModel(b);
  addConnection(QStringLiteral("001"), figures(), selectAll());

  const QString formatted = modGlobalFunctions::FormatValue(QStringLiteral("1234.5"), spec);
  // If formatting left the text as it was, the next check could not tell a formatted value from a
  // raw one.
  ASSERT_NE(formatted, QStringLiteral("1234.5"));
  gDisplayType = 1;
  model.FillValues(false);
  EXPECT_EQ(slideText(1, 1), formatted);
  // Type 4 shows the row number. It looks like a number too, but the two decimal places must not
  // be applied to it: the text stays "3".
  gDisplayType = 4;
  model.FillValues(false);
  EXPECT_EQ(slideText(1, 1), QStringLiteral("3"));
}

// Three ways to have no value must end in the same text: a NULL in row 2, an empty string in row 3
// and row 9 of a result with three records. None of them may leave the old text standing.
TEST_F(FillValuesTest, EmptyValuesShowOneSpace) {
  PresentationBuilder b = dataDeck();
  SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
  s.add(textField(QStringLiteral("Null"), QStringLiteral("001"), QStringLiteral("Note"), 2));
  s.add(textField(QStringLiteral("Empty"), QStringLiteral("001"), QStringLiteral("Note"), 3));
  s.add(textField(QStringLiteral("Beyond"), QStringLiteral("001"), QStringLiteral("Sales"), 9));
  clsPresentation& model = openModel(b);
  addConnection(QStringLiteral("001"), figures(), selectAll());

  model.FillValues(false);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(slideText(1, i), QStringLiteral(" ")) << "shape " << i;
}

TEST_F(FillValuesTest, HyperlinkValueBecomesTextAndClickAddress) {
  PresentationBuilder b = dataDeck();
  b.addSlide(QStringLiteral("Blank")).add(textField(QStringLiteral("T"), QStringLiteral("001"), QStringLiteral("Link"), 1));
  clsPresentation& model = openModel(b);
  addConnection(QStringLiteral("001"), figures(), selectAll());

  model.FillValues(false);
  const auto shape = shapeOf(presentation_, 1);
  EXPECT_EQ(textOf(shape), QStringLiteral("Results"));
  // Item 1 of the action settings is the mouse click, item 2 would be the mouse passing over.
  EXPECT_EQ(shape->TextFrame()->TextRange()->ActionSettings()->Item(1)->Hyperlink()->Address(),
            QStringLiteral("https://example.org/r"));

  // Under another display type the raw text is shown, not a link.
  gDisplayType = 3;
  model.FillValues(false);
  EXPECT_EQ(textOf(shape), QStringLiteral("Link"));
  // The link set by the first fill has to be taken off again, or the column name would still open
  // the address.
  EXPECT_EQ(shape->TextFrame()->TextRange()->ActionSettings()->Item(1)->Action(), office::ppActionNone);
}

TEST_F(FillValuesTest, AValueThatIsNoLongerAHyperlinkDropsTheLink) {
  PresentationBuilder b = dataDeck();
  b.addSlide(QStringLiteral("Blank")).add(textField(QStringLiteral("T"), QStringLiteral("001"), QStringLiteral("Link"), 1));
  clsPresentation& model = openModel(b);
  addConnection(QStringLiteral("001"), figures(), selectAll());
  model.FillValues(false);
  const auto shape = shapeOf(presentation_, 1);
  // Fetches the setting anew at each use, so the checks after the refill do not look at an object
  // obtained before it.
  const auto click = [&] { return shape->TextFrame()->TextRange()->ActionSettings()->Item(1); };
  // A link must exist first; without this its absence after the second fill would prove nothing.
  ASSERT_EQ(click()->Action(), office::ppActionHyperlink);

  // Row 3 holds "plain".
  shape->Tags()->Add(QStringLiteral("MUNDARIX COLUMN ROW"), QStringLiteral("3"));
  model.FillValues(false);
  EXPECT_EQ(textOf(shape), QStringLiteral("plain"));
  EXPECT_EQ(click()->Action(), office::ppActionNone);
  EXPECT_EQ(click()->Hyperlink()->Address(), QString());
  // Its relationship goes with it.
  const QString copy = freshDir(QStringLiteral("copy")) + QStringLiteral("/copy.pptx");
  presentation_->SaveCopyAs(copy);
  // The saved package shows what the object model cannot: an address that stayed behind in the
  // slide's relationships. at() throws if the part is missing, so the check cannot pass on an
  // absent file.
  const std::string rels = readZip(copy).at("ppt/slides/_rels/slide1.xml.rels");
  EXPECT_EQ(rels.find("example.org"), std::string::npos) << rels;
}

// With a progress window open (the open road, a refresh), a shape that reads a connection the
// presentation no longer has is a failure of its own, named with its place; one whose
// connection did not load is not reported again.
TEST_F(FillValuesTest, ShapeWhoseConnectionIsGoneOrNotLoadedKeepsItsTextAndAGoneOneIsAFailure) {
  // Four fields cover the cases: connections 004 and 005 do not exist, 002 exists but is not
  // ready, and 001 works. The texts "kept" and "kept too" differ from the default "old", so a
  // shape left alone is easy to tell from one that was rewritten.
  PresentationBuilder b = dataDeck();
  b.master().layouts.at(2).shapes.push_back(
      textField(QStringLiteral("OnLayout"), QStringLiteral("005"), QStringLiteral("Sales"), 1, QStringLiteral("layout")));
  SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
  s.add(textField(QStringLiteral("Gone"), QStringLiteral("004"), QStringLiteral("Sales"), 1, QStringLiteral("kept")));
  s.add(textField(QStringLiteral("NotLoaded"), QStringLiteral("002"), QStringLiteral("Sales"), 1, QStringLiteral("kept too")));
  s.add(textField(QStringLiteral("Live"), QStringLiteral("001"), QStringLiteral("Sales"), 1));
  clsPresentation& model = openModel(b);
  addConnection(QStringLiteral("001"), figures(), selectAll());
  // A connection whose source is missing: its load fails, so it is not ready.
  auto broken = std::make_shared<clsConnection>();
  broken->ConnectionTagNumber(QStringLiteral("002"));
  broken->ConnectionType(clsConnection::kTextFile);
  broken->ConnectionFileString(dataDir_ + QStringLiteral("/missing.txt"));
  model.Connections()->Add(broken, QStringLiteral("002"));
  // Connection 002 is in the collection but not ready, which sets it apart from 004 and 005, which
  // are not there at all.
  ASSERT_FALSE(broken->ConnectionReady());

  // Without a window the missing connections are passed over in silence, and the live field is
  // still filled.
  model.FillValues(false);  // no message box may appear
  EXPECT_EQ(slideText(1, 1), QStringLiteral("kept"));
  EXPECT_EQ(slideText(1, 2), QStringLiteral("kept too"));
  EXPECT_EQ(slideText(1, 3), QStringLiteral("10"));

  auto splash = std::make_shared<FakeSplash>();
  splash->ProgressMaxValue(3);
  gSplash = splash;
  model.FillValues(false);
  // The whole list is compared, so the order counts as well: the layout's report comes before the
  // slide's. "NotLoaded" must not appear, and layouts[2] of the builder is named as layout 3.
  EXPECT_EQ(splash->errors,
            (QStringList{QStringLiteral("Shape \"OnLayout\" on layout 3 of design 1 reads connection 005, which the "
                                        "presentation no longer has."),
                         QStringLiteral("Shape \"Gone\" on slide 1 reads connection 004, which the presentation no "
                                        "longer has.")}));
  EXPECT_EQ(slideText(1, 1), QStringLiteral("kept"));
}

// A clock field has a format but no connection, column or row, so the display types have less to
// show: type 1 gives the time, type 3 the name of the format, and type 2, which asks for a
// connection, gives txtNA.
TEST_F(FillValuesTest, ClockFollowsTheDisplayType) {
  PresentationBuilder b = dataDeck();
  b.addSlide(QStringLiteral("Blank")).add(clockField(QStringLiteral("C"), QStringLiteral("Long Time")));
  clsPresentation& model = openModel(b);

  gDisplayType = 1;
  model.FillValues(false);
  // Computed after the fill but from the same virtual clock, which stands still in between.
  const QString now = modGlobalFunctions::GetClockText(QStringLiteral("Long Time"), 1);
  ASSERT_FALSE(now.isEmpty());
  EXPECT_EQ(slideText(1, 1), now);
  gDisplayType = 3;
  model.FillValues(false);
  EXPECT_EQ(slideText(1, 1), QStringLiteral("Long Time"));
  gDisplayType = 2;
  model.FillValues(false);
  EXPECT_EQ(slideText(1, 1), txtNA);
}

// A fill should write a text only when it differs from the one shown. Change events are the
// evidence, since the text alone would look the same after a needless write.
TEST_F(FillValuesTest, RefillWithoutChangesLeavesTextsUntouched) {
  PresentationBuilder b = dataDeck();
  SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
  s.add(textField(QStringLiteral("T"), QStringLiteral("001"), QStringLiteral("Region"), 1));
  s.add(clockField(QStringLiteral("C"), QStringLiteral("Long Time")));
  clsPresentation& model = openModel(b);
  addConnection(QStringLiteral("001"), figures(), selectAll());
  model.FillValues(false);

  int textChanges = 0;
  // Registered after the first fill, so that the change from "old" to the first values is not
  // counted. Changes of other kinds are ignored.
  presentation_->AddChangeListener([&](const office::ShapeChange& c) {
    if (c.kind == office::ChangeKind::Text) ++textChanges;
  });
  model.FillValues(false);
  EXPECT_EQ(textChanges, 0);
  // The advance alters the time shown, while Region is still North, so the next fill has exactly
  // one text to write.
  clock_->advance(2000);
  model.FillValues(false);
  EXPECT_EQ(textChanges, 1);  // the clock only
}

// One fill must reach the master, its layouts, the layouts of a second design and the items inside
// a group. The rows differ between fields so that a value cannot be right by accident.
TEST_F(FillValuesTest, MasterLayoutsDesignsAndGroupsAreFilled) {
  PresentationBuilder b = dataDeck();
  b.master().shapes.push_back(textField(QStringLiteral("OnMaster"), QStringLiteral("001"), QStringLiteral("Region"), 1));
  // Builder indexes start at 0 and those of the object model at 1, so this is Item(3) below and
  // layouts[0] of the second master is Item(1).
  b.master().layouts[2].shapes.push_back(textField(QStringLiteral("OnLayout"), QStringLiteral("001"), QStringLiteral("Region"), 2));
  MasterSpec& second = b.addMaster(QStringLiteral("Second"));
  second.layouts[0].shapes.push_back(textField(QStringLiteral("OnSecondLayout"), QStringLiteral("001"), QStringLiteral("Region"), 3));
  // The group itself carries no tags. Its fields are found only if the fill goes down into the
  // group's items.
  b.addSlide(QStringLiteral("Blank"))
      .add(ShapeSpec::group(QStringLiteral("G"), {textField(QStringLiteral("In1"), QStringLiteral("001"), QStringLiteral("Region"), 1),
                                                   textField(QStringLiteral("In2"), QStringLiteral("001"), QStringLiteral("Region"), 2)}));
  clsPresentation& model = openModel(b);
  addConnection(QStringLiteral("001"), figures(), selectAll());

  model.FillValues(false);
  const auto master = presentation_->SlideMaster();
  EXPECT_EQ(textOf(master->Shapes()->Item(QStringLiteral("OnMaster"))), QStringLiteral("North"));
  EXPECT_EQ(textOf(master->CustomLayouts()->Item(3)->Shapes()->Item(QStringLiteral("OnLayout"))),
            QStringLiteral("South"));
  const auto secondMaster = presentation_->Designs()->Item(2)->SlideMaster();
  EXPECT_EQ(textOf(secondMaster->CustomLayouts()->Item(1)->Shapes()->Item(QStringLiteral("OnSecondLayout"))),
            QStringLiteral("East"));
  const auto items = shapeOf(presentation_, 1)->GroupItems();
  EXPECT_EQ(textOf(items->Item(1)), QStringLiteral("North"));
  EXPECT_EQ(textOf(items->Item(2)), QStringLiteral("South"));
}

TEST_F(FillValuesTest, OlderProgramFillsNoLayouts) {
  PresentationBuilder b = dataDeck();
  b.master().shapes.push_back(textField(QStringLiteral("OnMaster"), QStringLiteral("001"), QStringLiteral("Region"), 1));
  b.master().layouts[2].shapes.push_back(textField(QStringLiteral("OnLayout"), QStringLiteral("001"), QStringLiteral("Region"), 2));
  clsPresentation& model = openModel(b);
  addConnection(QStringLiteral("001"), figures(), selectAll());

  // Set after opening, which works because the fill goes by the version in force when it runs. The
  // master is filled as usual and the layout keeps "old".
  app_->SetVersion(QStringLiteral("11.0"));
  model.FillValues(false);
  const auto master = presentation_->SlideMaster();
  EXPECT_EQ(textOf(master->Shapes()->Item(QStringLiteral("OnMaster"))), QStringLiteral("North"));
  EXPECT_EQ(textOf(master->CustomLayouts()->Item(3)->Shapes()->Item(QStringLiteral("OnLayout"))),
            QStringLiteral("old"));
}

// The value holds a, carriage return, line feed, b. What the line break turns into depends on
// where the shape is and on the program version, and never leaves both characters in the text.
TEST_F(FillValuesTest, LinesOfAValueBecomeBulletedParagraphsOnSlidesOnly) {
  PresentationBuilder b = dataDeck();
  ShapeSpec bulleted = textField(QStringLiteral("B"), QStringLiteral("001"), QStringLiteral("Note"), 1);
  // One spec is placed on a layout and on a slide, so the place is the sole difference between the
  // two results.
  bulleted.paras = {Para{QStringLiteral("old"), 0, 1, {}}};
  b.master().layouts[2].shapes.push_back(bulleted);
  b.addSlide(QStringLiteral("Blank")).add(bulleted);
  clsPresentation& model = openModel(b);
  addConnection(QStringLiteral("001"), figures(), selectAll());

  model.FillValues(false);
  // On the slide the break becomes a single carriage return, which separates paragraphs. On the
  // layout it becomes character 11, a line break within one paragraph.
  EXPECT_EQ(slideText(1, 1), QStringLiteral("a\rb"));
  EXPECT_EQ(textOf(presentation_->SlideMaster()->CustomLayouts()->Item(3)->Shapes()->Item(QStringLiteral("B"))),
            QStringLiteral("a") + QChar(11) + QStringLiteral("b"));

  // Under version 12.0 the slide gets character 11 as well. The fill has to replace the two
  // paragraphs it wrote before with one.
  app_->SetVersion(QStringLiteral("12.0"));
  model.FillValues(false);
  EXPECT_EQ(slideText(1, 1), QStringLiteral("a") + QChar(11) + QStringLiteral("b"));
}

// The object has no data tags, so visibility is the only thing the fill can change on it. Under
// 11.0 it stays hidden; under 16.0 the same shape is shown.
TEST_F(FillValuesTest, HiddenGraphObjectWithoutSettingsIsShownFromVersion12) {
  PresentationBuilder b = dataDeck();
  ShapeSpec graph = ShapeSpec::of(ShapeSpec::Kind::EmbeddedOle, QStringLiteral("Graph"));
  graph.progId = QStringLiteral("MSGraph.Chart.8");
  graph.hidden = true;
  b.addSlide(QStringLiteral("Blank")).add(graph);
  // Set before the deck is opened, so that opening it under a newer version cannot show the object
  // too early.
  app_->SetVersion(QStringLiteral("11.0"));
  clsPresentation& model = openModel(b);
  const auto shape = shapeOf(presentation_, 1);

  model.FillValues(false);
  EXPECT_EQ(shape->Visible(), office::msoFalse);
  app_->SetVersion(QStringLiteral("16.0"));
  model.FillValues(false);
  EXPECT_EQ(shape->Visible(), office::msoTrue);
}

// The bar begins at 2 of 5 and each slide adds one, so 2 + 3 ends exactly at the maximum. Each
// slide also announces itself once, in order.
TEST_F(FillValuesTest, ProgressCountsSlidesAndCompletesTheBar) {
  PresentationBuilder b = dataDeck();
  for (int i = 1; i <= 3; ++i)
    b.addSlide(QStringLiteral("Blank")).add(textField(QStringLiteral("T"), QStringLiteral("001"), QStringLiteral("Region"), i));
  clsPresentation& model = openModel(b);
  addConnection(QStringLiteral("001"), figures(), selectAll());
  auto splash = std::make_shared<FakeSplash>();
  splash->ProgressMaxValue(5);
  splash->ProgressValue(2);  // two connections loaded
  gSplash = splash;

  model.FillValues(false);
  EXPECT_EQ(splash->messages, (QStringList{QStringLiteral("Populating slide 1"),
                                                    QStringLiteral("Populating slide 2"),
                                                    QStringLiteral("Populating slide 3")}));
  EXPECT_EQ(splash->ProgressValue(), 5);
  EXPECT_EQ(slideText(3, 1), QStringLiteral("East"));
}

// Cancel takes effect between slides. Slide 2, during which it is pressed, is still completed,
// slide 3 keeps "old", and the master is filled regardless.
TEST_F(FillValuesTest, CancelSkipsTheRemainingSlidesButNotTheMaster) {
  PresentationBuilder b = dataDeck();
  b.master().shapes.push_back(textField(QStringLiteral("OnMaster"), QStringLiteral("001"), QStringLiteral("Region"), 1));
  for (int i = 1; i <= 3; ++i)
    b.addSlide(QStringLiteral("Blank")).add(textField(QStringLiteral("T"), QStringLiteral("001"), QStringLiteral("Region"), i));
  clsPresentation& model = openModel(b);
  addConnection(QStringLiteral("001"), figures(), selectAll());
  auto splash = std::make_shared<FakeSplash>();
  splash->ProgressMaxValue(10);
  splash->cancelAt = 2;  // pressed while slide 2 is filled
  gSplash = splash;

  model.FillValues(false);
  EXPECT_EQ(slideText(1, 1), QStringLiteral("North"));
  EXPECT_EQ(slideText(2, 1), QStringLiteral("South"));
  EXPECT_EQ(slideText(3, 1), QStringLiteral("old"));
  // The bar stops at the two slides done and is not pushed to its maximum of 10. The two messages
  // say the same: slide 3 was never announced.
  EXPECT_EQ(splash->ProgressValue(), 2);
  EXPECT_EQ(splash->messages.size(), 2u);
  EXPECT_EQ(textOf(presentation_->SlideMaster()->Shapes()->Item(QStringLiteral("OnMaster"))),
            QStringLiteral("North"));
}

// An unknown column is an error of one shape only. It is recorded once in the window, no box is
// shown, and the next shape on the slide is filled.
TEST_F(FillValuesTest, ErrorsGoToTheOpenProgressWindowAndTheFillGoesOn) {
  PresentationBuilder b = dataDeck();
  SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
  s.add(textField(QStringLiteral("Bad"), QStringLiteral("001"), QStringLiteral("NoSuchColumn"), 1));
  s.add(textField(QStringLiteral("Good"), QStringLiteral("001"), QStringLiteral("Region"), 1));
  clsPresentation& model = openModel(b);
  addConnection(QStringLiteral("001"), figures(), selectAll());
  auto splash = std::make_shared<FakeSplash>();
  splash->ProgressMaxValue(3);
  gSplash = splash;

  model.FillValues(false);
  ASSERT_EQ(splash->errors.size(), 1u);
  EXPECT_FALSE(splash->errors[0].isEmpty());
  // The failed field is blanked to one space here, in contrast to the field that keeps its text
  // when a message box is answered with Cancel.
  EXPECT_EQ(slideText(1, 1), QStringLiteral(" "));
  EXPECT_EQ(slideText(1, 2), QStringLiteral("North"));
}

// Slide 1 has two bad fields and slide 2 has one, yet two boxes are expected. Cancel on Bad1
// silences Bad2, but not the good field after it, and the silence ends with the slide, so Bad3
// asks again.
TEST_F(FillValuesTest, WithoutWindowCancelSilencesTheRestOfOneSlideOnly) {
  PresentationBuilder b = dataDeck();
  SlideSpec& s1 = b.addSlide(QStringLiteral("Blank"));
  s1.add(textField(QStringLiteral("Bad1"), QStringLiteral("001"), QStringLiteral("NoSuchColumn"), 1, QStringLiteral("kept")));
  s1.add(textField(QStringLiteral("Bad2"), QStringLiteral("001"), QStringLiteral("NoSuchColumn"), 1));
  s1.add(textField(QStringLiteral("Good"), QStringLiteral("001"), QStringLiteral("Region"), 1));
  b.addSlide(QStringLiteral("Blank")).add(textField(QStringLiteral("Bad3"), QStringLiteral("001"), QStringLiteral("NoSuchColumn"), 1));
  clsPresentation& model = openModel(b);
  addConnection(QStringLiteral("001"), figures(), selectAll());

  // Answers are queued before the fill and used in order: Cancel for Bad1, OK for Bad3.
  script().expectMessage(ui::vbCancel, QStringLiteral("Error while filling values. \r\n"), 49);
  script().expectMessage(ui::vbOK, QStringLiteral("Error while filling values. \r\n"), 49);
  model.FillValues(false);
  // Nothing pending means both boxes appeared; the count of two rules out a third one for Bad2.
  EXPECT_EQ(script().pending(), 0);
  EXPECT_EQ(script().messages().size(), 2u);
  EXPECT_EQ(script().messages()[0].title, gProductLongName);
  // Cancel leaves the failed shape's text as it was, and the good field further down is filled all
  // the same.
  EXPECT_EQ(slideText(1, 1), QStringLiteral("kept"));
  EXPECT_EQ(slideText(1, 3), QStringLiteral("North"));
}

// Compares the two arguments of FillValues: false fills from the records already loaded, true
// loads every connection again before filling.
TEST_F(FillValuesTest, RequeryReloadsEveryConnectionFirst) {
  PresentationBuilder b = dataDeck();
  SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
  s.add(textField(QStringLiteral("A"), QStringLiteral("001"), QStringLiteral("Region"), 1));
  s.add(textField(QStringLiteral("B"), QStringLiteral("003"), QStringLiteral("Region"), 1));
  clsPresentation& model = openModel(b);
  const QString db = figures();
  const QString other = makeDatabase(QStringLiteral("other.db"), {QStringLiteral("CREATE TABLE T (Region TEXT)"),
                                                                  QStringLiteral("INSERT INTO T VALUES ('West')")});
  addConnection(QStringLiteral("001"), db, selectAll());
  // No shape reads connection 002. It sits between the other two so that its failure can show
  // whether the reload carries on to 003.
  const QString third = makeDatabase(QStringLiteral("third.db"), {QStringLiteral("CREATE TABLE T (Region TEXT)")});
  addConnection(QStringLiteral("002"), third, QStringLiteral("SELECT * FROM T"));
  addConnection(QStringLiteral("003"), other, QStringLiteral("SELECT * FROM T"));
  model.FillValues(false);
  EXPECT_EQ(slideText(1, 1), QStringLiteral("North"));

  runSql(db, {QStringLiteral("UPDATE Figures SET Region = 'Up' WHERE Region = 'North'")});
  runSql(other, {QStringLiteral("UPDATE T SET Region = 'Moved'")});
  // The databases have changed, but without a requery the texts still come from the loaded
  // records, so North stays.
  model.FillValues(false);
  EXPECT_EQ(slideText(1, 1), QStringLiteral("North"));

  // The middle connection fails to reload; it is reported and the others still reload.
  ASSERT_TRUE(QFile::remove(third));
  // One answer covers the failed reload of 002. No shape depends on that connection, so no second
  // box is expected.
  script().expectMessage(ui::vbOK, QStringLiteral("Error while filling values."), 49);
  model.FillValues(true);
  EXPECT_EQ(script().pending(), 0);
  // "Up" comes from the connection before the failed one and "Moved" from the one after it, so
  // both sides were reloaded.
  EXPECT_EQ(slideText(1, 1), QStringLiteral("Up"));
  EXPECT_EQ(slideText(1, 2), QStringLiteral("Moved"));
}

// With the confirmation setting on, each fill asks first. No and Cancel both leave the old text,
// and only Yes lets the fill run.
TEST_F(FillValuesTest, RefreshQuestionAnsweredOtherThanYesFillsNothing) {
  PresentationBuilder b = dataDeck();
  b.addSlide(QStringLiteral("Blank")).add(textField(QStringLiteral("T"), QStringLiteral("001"), QStringLiteral("Region"), 1));
  clsPresentation& model = openModel(b);
  addConnection(QStringLiteral("001"), figures(), selectAll());
  setSetting(QStringLiteral("AskRefreshConfirmation"), "1");

  for (const std::int32_t answer : {ui::vbNo, ui::vbCancel}) {
    // The answer must be queued before each fill, since the question appears inside the call.
    script().expectMessage(answer, QStringLiteral("Do you want to refresh the content?"), 35);
    model.FillValues(false);
    EXPECT_EQ(slideText(1, 1), QStringLiteral("old"));
  }
  script().expectMessage(ui::vbYes, QStringLiteral("Do you want to refresh the content?"), 35);
  model.FillValues(false);
  EXPECT_EQ(slideText(1, 1), QStringLiteral("North"));
  // All queued answers are used up, so the question did appear at every fill, including the two
  // that changed nothing.
  EXPECT_EQ(script().pending(), 0);
}

}  // namespace
}  // namespace korrin::test
