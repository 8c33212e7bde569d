// Restacking shapes (Shape.ZOrder) and a slide's main animation sequence (TimeLine), on files
// built in code: what a re-embedded picture needs to take the place and the effects of the
// picture it replaces.
#include "PptxTestSupport.h"

#include "platform/AppError.h"
#include "platform/office/Effect.h"
#include "platform/office/Sequence.h"
#include "platform/office/TimeLine.h"
#include "support/builder/ZipTools.h"

#include <string>
#include <vector>

namespace korrin::test {
namespace {

using namespace office;

// Exercises the stacking order of shapes and the effects of a slide's main sequence, each through
// the live objects and again from the saved file. The stacking tests use plain text boxes whose
// names spell out the order. The timeline tests write their timing XML by hand, with fixed shape
// ids, and then repoint effects from one picture to another. They compare the saved XML as text,
// so a change the objects wouldn't show is noticed as well.
PresentationBuilder fourShapes() {
  PresentationBuilder b;
  SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
  for (const char* n : {"A", "B", "C", "D"}) s.add(ShapeSpec::textBox(QString::fromLatin1(n), QString::fromLatin1(n)));
  return b;
}

TEST(PptxZOrder, EachCommandMovesTheShapeAndItsPositionFollows) {
  struct Case {
    const char* shape;
    std::int32_t command;
    std::vector<QString> order;
    std::int32_t position;
  };
  // Each case starts from A, B, C, D. The last two ask the back shape to go back and the front
  // shape to come forward: nothing moves and nothing is raised.
  const std::vector<Case> cases = {
      {"C", msoSendBackward, {"A", "C", "B", "D"}, 2},
      {"C", msoBringForward, {"A", "B", "D", "C"}, 4},
      {"C", msoSendToBack, {"C", "A", "B", "D"}, 1},
      {"B", msoBringToFront, {"A", "C", "D", "B"}, 4},
      {"A", msoSendBackward, {"A", "B", "C", "D"}, 1},
      {"D", msoBringForward, {"A", "B", "C", "D"}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shape) + " command " + std::to_string(c.command));
    // A new fixture for each case keeps one move from changing the start of the next.
    Opened o = openFixture(fourShapes(), QStringLiteral("zorder"));
    auto shapes = o.pres->Slides()->Item(1)->Shapes();
    auto shape = shapes->Item(QString::fromLatin1(c.shape));
    shape->ZOrder(c.command);
    // The handle was taken before the move, so it must follow its shape to the new place rather
    // than stay with the old index.
    EXPECT_EQ(shape->ZOrderPosition(), c.position);
    EXPECT_EQ(namesOf(shapes), c.order);
    o.pres->Save();
    EXPECT_EQ(namesOf(reopen(o)->Slides()->Item(1)->Shapes()), c.order);
  }
}

TEST(PptxZOrder, UnknownCommandRaisesAndMovesNothing) {
  Opened o = openFixture(fourShapes(), QStringLiteral("zorderbad"));
  auto shapes = o.pres->Slides()->Item(1)->Shapes();
  // 7 stands for a command ZOrder doesn't know; it must raise before touching the order.
  EXPECT_THROW(shapes->Item(2)->ZOrder(7), AppError);
  EXPECT_EQ(namesOf(shapes), (std::vector<QString>{"A", "B", "C", "D"}));
}

TEST(PptxZOrder, AlternateContentShapeMovesWithEveryBranchAndGroupMembersStayInTheirGroup) {
  PresentationBuilder b;
  SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
  s.add(ShapeSpec::textBox("A", "A"));
  ShapeSpec alt = ShapeSpec::textBox("Alt", "Alt");
  alt.alternateContent = true;
  s.add(alt);
  s.add(ShapeSpec::group("G", {ShapeSpec::textBox("G1", "1"), ShapeSpec::textBox("G2", "2")}));
  Opened o = openFixture(b, QStringLiteral("zorderalt"));
  auto shapes = o.pres->Slides()->Item(1)->Shapes();

  shapes->Item("Alt")->ZOrder(msoSendToBack);
  auto member = shapes->Item("G")->GroupItems()->Item(2);
  // The second member can only pass the first: G2 goes behind G1 inside the group, and the slide's
  // own order stays Alt, A, G.
  member->ZOrder(msoSendBackward);
  EXPECT_EQ(member->ZOrderPosition(), 3);  // a member answers its group's place
  o.pres->Save();

  auto again = reopen(o)->Slides()->Item(1)->Shapes();
  EXPECT_EQ(namesOf(again), (std::vector<QString>{"Alt", "A", "G"}));
  auto items = again->Item("G")->GroupItems();
  EXPECT_EQ(items->Item(1)->Name(), "G2");
  EXPECT_EQ(items->Item(2)->Name(), "G1");
  const std::string xml = readZip(o.path).at("ppt/slides/slide1.xml");
  // The wrapper and its fallback branch must both come before A in the XML. Had only the shape
  // inside been moved, the objects could look right while a reader that uses the other branch saw
  // the old order.
  EXPECT_LT(xml.find("mc:AlternateContent"), xml.find("name=\"A\""));
  EXPECT_LT(xml.find("mc:Fallback"), xml.find("name=\"A\""));
}

// Shapes get ids 2, 3, 4 in order: "Title" 2, "Pic" 3, "Other" 4.
std::string behaviour(int id, int spid) {
  // Two kinds of number meet here: the first is the time node's own id within the timing tree, the
  // second is the id of the shape it acts on. Repointing an effect concerns only the second.
  return "<p:set><p:cBhvr><p:cTn id=\"" + std::to_string(id) +
         "\" dur=\"1\" fill=\"hold\"><p:stCondLst><p:cond delay=\"0\"/></p:stCondLst></p:cTn><p:tgtEl><p:spTgt spid=\"" +
         std::to_string(spid) +
         "\"/></p:tgtEl><p:attrNameLst><p:attrName>style.visibility</p:attrName></p:attrNameLst></p:cBhvr>"
         "<p:to><p:strVal val=\"visible\"/></p:to></p:set>";
}

// One effect wrapped round one behaviour. The behaviour's node takes the effect's id plus 50, so
// effects 5 to 21 give 55 to 71 and never meet the ids written elsewhere in the tree. The group
// number ties the effect to the build entry with the same shape and group.
std::string effect(int id, const char* cls, int grp, const char* type, int spid) {
  return "<p:par><p:cTn id=\"" + std::to_string(id) + "\" presetID=\"1\" presetClass=\"" + cls +
         "\" presetSubtype=\"0\" fill=\"hold\" grpId=\"" + std::to_string(grp) + "\" nodeType=\"" + type +
         "\"><p:stCondLst><p:cond delay=\"0\"/></p:stCondLst><p:childTnLst>" + behaviour(id + 50, spid) +
         "</p:childTnLst></p:cTn></p:par>";
}

// Uses up two node ids, its own and the next, so effects passed in have to start at id + 2: group
// 3 takes 3 and 4 and holds effects 5 and 6, group 7 takes 7 and 8 and holds 9 and 10. The outer
// node waits indefinitely, that is, for the click.
std::string clickGroup(int id, const std::string& effects) {
  return "<p:par><p:cTn id=\"" + std::to_string(id) +
         "\" fill=\"hold\"><p:stCondLst><p:cond delay=\"indefinite\"/></p:stCondLst><p:childTnLst><p:par><p:cTn id=\"" +
         std::to_string(id + 1) + "\" fill=\"hold\"><p:stCondLst><p:cond delay=\"0\"/></p:stCondLst><p:childTnLst>" +
         effects + "</p:childTnLst></p:cTn></p:par></p:childTnLst></p:cTn></p:par>";
}

// Main sequence: Pic appears and Title fades in with it (group 0), then a click, then Pic
// leaves (group 1) and appears again (group 0). An interactive sequence on a click of Title
// animates Other; it is no part of the main sequence.
std::string timingXml() {
  // Shapes are named by number here, so the text is right only for a slide whose shapes were added
  // in the order animatedDeck() uses. The build list has one entry for Title and two for Pic, one
  // per group, which the repointing tests rely on.
  return "<p:timing><p:tnLst><p:par><p:cTn id=\"1\" dur=\"indefinite\" restart=\"never\" nodeType=\"tmRoot\"><p:childTnLst>"
         "<p:seq concurrent=\"1\" nextAc=\"seek\"><p:cTn id=\"2\" dur=\"indefinite\" nodeType=\"mainSeq\"><p:childTnLst>" +
         clickGroup(3, effect(5, "entr", 0, "clickEffect", 3) + effect(6, "entr", 0, "withEffect", 2)) +
         clickGroup(7, effect(9, "exit", 1, "clickEffect", 3) + effect(10, "entr", 0, "afterEffect", 3)) +
         "</p:childTnLst></p:cTn><p:prevCondLst><p:cond evt=\"onPrev\" delay=\"0\"><p:tgtEl><p:sldTgt/></p:tgtEl></p:cond>"
         "</p:prevCondLst><p:nextCondLst><p:cond evt=\"onNext\" delay=\"0\"><p:tgtEl><p:sldTgt/></p:tgtEl></p:cond>"
         "</p:nextCondLst></p:seq>"
         "<p:seq concurrent=\"1\" nextAc=\"seek\"><p:cTn id=\"20\" restart=\"whenNotActive\" fill=\"hold\" "
         "evtFilter=\"cancelBubble\" nodeType=\"interactiveSeq\"><p:stCondLst><p:cond evt=\"onClick\" delay=\"0\">"
         "<p:tgtEl><p:spTgt spid=\"2\"/></p:tgtEl></p:cond></p:stCondLst><p:childTnLst>" +
         effect(21, "emph", 2, "clickEffect", 4) +
         "</p:childTnLst></p:cTn><p:nextCondLst><p:cond evt=\"onClick\" delay=\"0\"><p:tgtEl><p:spTgt spid=\"2\"/>"
         "</p:tgtEl></p:cond></p:nextCondLst></p:seq>"
         "</p:childTnLst></p:cTn></p:par></p:tnLst>"
         "<p:bldLst><p:bldP spid=\"2\" grpId=\"0\"/><p:bldP spid=\"3\" grpId=\"0\" animBg=\"1\"/>"
         "<p:bldP spid=\"3\" grpId=\"1\" animBg=\"1\"/></p:bldLst></p:timing>";
}

// The deck to open, with the path of an image file outside it that tests add as the replacement
// picture.
struct Animated {
  PresentationBuilder builder;
  QString image;
};

// Title, Pic and Other must be added in this order to get the ids 2, 3 and 4 that the timing
// names. The second slide has no timing; it serves as the empty case and as the source of a shape
// from another slide.
Animated animatedDeck() {
  Animated a;
  a.image = freshDir(QStringLiteral("anim-image")) + QStringLiteral("/new.png");
  writeFile(a.image, PresentationBuilder::pngBytes());
  SlideSpec& s = a.builder.addSlide(QStringLiteral("Blank"));
  s.add(ShapeSpec::textBox("Title", "T"));
  s.add(ShapeSpec::of(ShapeSpec::Kind::Picture, "Pic").at(100, 100, 50, 40));
  s.add(ShapeSpec::textBox("Other", "O"));
  s.extraXml = timingXml();
  a.builder.addSlide(QStringLiteral("Blank")).add(ShapeSpec::textBox("Elsewhere", "E"));
  return a;
}

// Cuts the timing out of the first slide's saved XML, both tags included: 11 is the length of
// "</p:timing>". A slide without timing gives an empty string.
std::string timingOf(const QString& path) {
  const std::string xml = readZip(path).at("ppt/slides/slide1.xml");
  const auto begin = xml.find("<p:timing>");
  const auto end = xml.find("</p:timing>");
  return begin == std::string::npos || end == std::string::npos ? std::string() : xml.substr(begin, end + 11 - begin);
}

// Replaces every occurrence in its own copy of the text. The search goes on behind the text just
// put in, so a replacement that contains the searched text isn't replaced again. The searched text
// must not be empty, or the loop would never end.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

TEST(PptxTimeLine, MainSequenceListsItsEffectsInPlayOrderWithTheirShapes) {
  Animated a = animatedDeck();
  Opened o = openFixture(a.builder, QStringLiteral("timeline"));
  auto slide = o.pres->Slides()->Item(1);
  // The hand-written timing depends on this id, so a change in how the builder numbers shapes
  // stops the test here rather than in a confusing later check.
  ASSERT_EQ(slide->Shapes()->Item("Pic")->Id(), 3);
  auto seq = slide->TimeLine()->MainSequence();
  // The XML holds five effects; the one in the interactive sequence is left out, which leaves 5,
  // 6, 9 and 10 on shapes 3, 2, 3 and 3.
  ASSERT_EQ(seq->Count(), 4);
  std::vector<QString> shapes;
  for (std::int32_t i = 1; i <= seq->Count(); ++i) shapes.push_back(seq->Item(i)->Shape()->Name());
  EXPECT_EQ(shapes, (std::vector<QString>{"Pic", "Title", "Pic", "Pic"}));
  EXPECT_THROW(seq->Item(5), AppError);
  EXPECT_THROW(seq->Item(0), AppError);
  // A slide without any timing answers with an empty sequence instead of raising.
  EXPECT_EQ(o.pres->Slides()->Item(2)->TimeLine()->MainSequence()->Count(), 0);
}

TEST(PptxTimeLine, EffectsPointedAtAReplacementKeepEverythingElseByteForByte) {
  Animated a = animatedDeck();
  Opened o = openFixture(a.builder, QStringLiteral("repoint"));
  const std::string before = timingOf(o.path);
  // Without this, timing missing both before and after would compare as two equal empty strings
  // and the test would prove nothing.
  ASSERT_FALSE(before.empty());
  auto slide = o.pres->Slides()->Item(1);
  auto old = slide->Shapes()->Item("Pic");
  auto fresh = slide->Shapes()->AddPicture(a.image, msoFalse, msoTrue, old->Left(), old->Top(), old->Width(),
                                           old->Height());
  const std::string freshId = std::to_string(fresh->Id());
  const QString freshName = fresh->Name();
  auto seq = slide->TimeLine()->MainSequence();
  // Effects 1, 3 and 4 are repointed before the old picture is deleted, so by then none of the
  // main sequence refers to it. The sequence keeps its length while shapes are swapped, which lets
  // the loop go by index.
  for (std::int32_t i = 1; i <= seq->Count(); ++i)
    if (seq->Item(i)->Shape()->Name() == "Pic") seq->Item(i)->SetShape(fresh);
  old->Delete();
  o.pres->Save();

  // Read from the reopened file, the sequence must name the new picture where Pic was and leave
  // Title in second place.
  auto again = reopen(o)->Slides()->Item(1)->TimeLine()->MainSequence();
  std::vector<QString> shapes;
  for (std::int32_t i = 1; i <= again->Count(); ++i) shapes.push_back(again->Item(i)->Shape()->Name());
  EXPECT_EQ(shapes, (std::vector<QString>{freshName, "Title", freshName, freshName}));
  // Only the old picture's id changed: behaviours and build entries alike.
  EXPECT_EQ(timingOf(o.path), replaced(before, "spid=\"3\"", "spid=\"" + freshId + "\""));
}

TEST(PptxTimeLine, TheOldShapeKeepsItsBuildEntryWhileAnotherEffectOfItsGroupStillAnimatesIt) {
  Animated a = animatedDeck();
  Opened o = openFixture(a.builder, QStringLiteral("partial"));
  auto slide = o.pres->Slides()->Item(1);
  auto fresh = slide->Shapes()->AddPicture(a.image, msoFalse, msoTrue, 0, 0, 10, 10);
  const std::string id = std::to_string(fresh->Id());
  auto seq = slide->TimeLine()->MainSequence();
  seq->Item(1)->SetShape(fresh);  // group 0 of Pic; effect 4 of group 0 still animates Pic
  seq->Item(3)->SetShape(fresh);  // group 1 of Pic; nothing else of group 1 animates Pic
  o.pres->Save();
  const std::string timing = timingOf(o.path);
  // Cuts from the build list to the end of the timing, which is why the expected text closes both
  // elements.
  const std::string bld = timing.substr(timing.find("<p:bldLst>"));
  // Group 0 of Pic is still used by the fourth effect, so its entry stays and a copy for the new
  // picture follows it. Group 1 has no effect on Pic left, so its entry is handed over: two
  // entries for Pic become one for Pic and two for the new picture.
  EXPECT_EQ(bld, "<p:bldLst><p:bldP spid=\"2\" grpId=\"0\"/><p:bldP spid=\"3\" grpId=\"0\" animBg=\"1\"/>"
                 "<p:bldP spid=\"" + id + "\" grpId=\"0\" animBg=\"1\"/><p:bldP spid=\"" + id +
                 "\" grpId=\"1\" animBg=\"1\"/></p:bldLst></p:timing>");
  EXPECT_EQ(reopen(o)->Slides()->Item(1)->TimeLine()->MainSequence()->Item(4)->Shape()->Name(), "Pic");
}

TEST(PptxTimeLine, AnEffectTakesOnlyAShapeOfItsOwnSlide) {
  Animated a = animatedDeck();
  Opened o = openFixture(a.builder, QStringLiteral("foreign"));
  auto effect = o.pres->Slides()->Item(1)->TimeLine()->MainSequence()->Item(1);
  // Shape ids are counted per slide, so the number of a shape on slide 2 may belong to a different
  // shape on slide 1. The call must raise and leave the effect on Pic.
  EXPECT_THROW(effect->SetShape(o.pres->Slides()->Item(2)->Shapes()->Item(1)), AppError);
  EXPECT_EQ(effect->Shape()->Name(), "Pic");
}

}  // namespace
}  // namespace korrin::test
