// The top-level shapes of a slide are kept between reads: every edit that adds, removes,
// restacks or renames shapes, a save, a copied slide and a part read anew must show at once
// through every Shapes object of the slide, and through placeholders that inherit from it.
#include "PptxTestSupport.h"

#include "platform/AppError.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/CustomLayout.h"
#include "platform/office/SlideRange.h"
#include "platform/pptx/Document.h"
#include "platform/pptx/Package.h"
#include "support/builder/ZipTools.h"

#include <functional>
#include <string>
#include <vector>

namespace korrin::test {
namespace {

using namespace office;

// Builds small decks in code, edits them, and checks that the list of top-level shapes read back
// matches each edit. Most checks hold two or more live objects over the same slide or part, change
// it through one and read through another, so a list kept too long shows up as a wrong name, count
// or position. The last test goes below the presentation objects to the document and its package,
// where a part's bytes are swapped directly.
PresentationBuilder deck() {
  PresentationBuilder b;
  SlideSpec& s = b.addSlide(QStringLiteral("Blank"));
  s.add(ShapeSpec::textBox("A", "a"));
  s.add(ShapeSpec::textBox("B", "b"));
  auto alt = ShapeSpec::textBox("Alt", "alt");
  alt.alternateContent = true;
  s.add(alt);
  s.add(ShapeSpec::group("G", {ShapeSpec::textBox("G1", "g1"), ShapeSpec::textBox("G2", "g2")}));
  s.add(ShapeSpec::textBox("C", "c"));
  b.addSlide(QStringLiteral("Blank")).add(ShapeSpec::textBox("Other", "other"));
  return b;
}

TEST(PptxShapeList, EveryViewOfASlideFollowsEachEditBetweenReads) {
  Opened o = openFixture(deck(), QStringLiteral("shape-list"));
  // Two Shapes objects of one slide, each from its own Slide object.
  auto first = o.pres->Slides()->Item(1)->Shapes();
  auto second = o.pres->Slides()->Item(1)->Shapes();
  const QString png = freshDir(QStringLiteral("shape-list-png")) + "/p.png";
  writeFile(png, PresentationBuilder::pngBytes());
  // Taken before the edits, written after them: it must still be the shape named C.
  auto c = second->Item(QStringLiteral("C"));
  QString added;

  // One edit and the full list of names expected after it. The edits run in table order on the
  // same slide, so each expected order builds on the steps before it and a step can't be moved
  // alone.
  struct Step {
    const char* what;
    std::function<void()> edit;
    std::vector<QString> order;
  };
  // The first step edits nothing, so the list has been read once before anything changes. Numbers
  // in the edits mean places at that moment: in "sent backward" the list is Alt, G, C, A, so
  // Item(3) is C and it passes G; after the save Item(4) is the added picture.
  const std::vector<Step> steps = {
      {"read", [] {}, {"A", "B", "Alt", "G", "C"}},
      {"text written", [&] { first->Item(2)->TextFrame()->TextRange()->SetText("new b"); },
       {"A", "B", "Alt", "G", "C"}},
      {"moved and resized", [&] { first->Item("A")->SetLeft(300); first->Item("C")->SetWidth(10); },
       {"A", "B", "Alt", "G", "C"}},
      {"deleted", [&] { first->Item("B")->Delete(); }, {"A", "Alt", "G", "C"}},
      {"brought to front", [&] { first->Item("A")->ZOrder(msoBringToFront); }, {"Alt", "G", "C", "A"}},
      {"sent backward", [&] { second->Item(3)->ZOrder(msoSendBackward); }, {"Alt", "C", "G", "A"}},
      {"picture added", [&] { added = first->AddPicture(png, msoFalse, msoTrue, 0, 0, 10, 10)->Name(); },
       {"Alt", "C", "G", "A", "Picture 8"}},
      {"renamed", [&] { first->Item("C")->SetName("C2"); }, {"Alt", "C2", "G", "A", "Picture 8"}},
      {"alternate content deleted", [&] { second->Item("Alt")->Delete(); }, {"C2", "G", "A", "Picture 8"}},
      {"group member deleted", [&] { first->Item("G")->GroupItems()->Item(1)->Delete(); },
       {"C2", "G", "A", "Picture 8"}},
      {"saved", [&] { o.pres->Save(); }, {"C2", "G", "A", "Picture 8"}},
      {"deleted after the save", [&] { second->Item(4)->Delete(); }, {"C2", "G", "A"}},
      {"sent to back after the save", [&] { first->Item("A")->ZOrder(msoSendToBack); }, {"A", "C2", "G"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.edit();
    EXPECT_EQ(namesOf(first), step.order);
    // Edits come through either object, so both are read after each one; checking only the object
    // that made the edit would miss a stale list in the other.
    EXPECT_EQ(namesOf(second), step.order);
    for (std::size_t i = 0; i < step.order.size(); ++i) {
      auto byName = second->Item(step.order[i]);
      // Positions count from 1 and a group takes a single place: with Alt, C, G, A the shape A
      // answers 4, although G holds two members.
      EXPECT_EQ(byName->ZOrderPosition(), static_cast<std::int32_t>(i + 1));
      EXPECT_EQ(first->Item(static_cast<std::int32_t>(i + 1))->Id(), byName->Id());
    }
  }
  EXPECT_EQ(added, "Picture 8");
  // B was deleted, C now answers only to C2, and three shapes are left, so both old names and
  // place 4 must raise.
  EXPECT_THROW(first->Item(QStringLiteral("B")), AppError);
  EXPECT_THROW(second->Item(QStringLiteral("C")), AppError);
  EXPECT_THROW(first->Item(4), AppError);
  // The step deleted the first member, G1. The group stays in the slide's list with one member
  // left, which is why that step expects unchanged top-level names.
  EXPECT_EQ(first->Item("G")->GroupItems()->Count(), 1);
  EXPECT_EQ(first->Item("G")->GroupItems()->Item(1)->Name(), "G2");
  EXPECT_EQ(first->Item("A")->TextFrame()->TextRange()->Text(), "a");

  // By now this shape has been restacked and renamed, its neighbours have gone and the deck has
  // been saved; a write through the early handle must still reach it.
  c->TextFrame()->TextRange()->SetText("still c");
  EXPECT_EQ(second->Item("C2")->TextFrame()->TextRange()->Text(), "still c");
  o.pres->Save();
  EXPECT_EQ(namesOf(reopen(o)->Slides()->Item(1)->Shapes()), (std::vector<QString>{"A", "C2", "G"}));
  EXPECT_EQ(o.pres->Slides()->Item(1)->Shapes()->Item("C2")->TextFrame()->TextRange()->Text(), "still c");
}

TEST(PptxShapeList, CopiedAndInsertedSlidesKeepTheirOwnShapes) {
  Opened o = openFixture(deck(), QStringLiteral("shape-list-copies"));
  auto slides = o.pres->Slides();
  auto original = slides->Item(1)->Shapes();
  EXPECT_EQ(original->Count(), 5);
  // The copy lands at place 2, behind its original. Deleting and restacking in the copy must leave
  // the original's five names alone, which shows that the two slides don't share one list.
  auto copy = slides->Item(1)->Duplicate()->Item(1)->Shapes();
  copy->Item("A")->Delete();
  EXPECT_EQ(namesOf(copy), (std::vector<QString>{"B", "Alt", "G", "C"}));
  copy->Item("C")->ZOrder(msoSendToBack);
  EXPECT_EQ(namesOf(copy), (std::vector<QString>{"C", "B", "Alt", "G"}));
  EXPECT_EQ(namesOf(original), (std::vector<QString>{"A", "B", "Alt", "G", "C"}));
  EXPECT_EQ(namesOf(slides->Item(2)->Shapes()), namesOf(copy));

  // Inserted before the others: every slide moves on one place, each with its own shapes.
  EXPECT_EQ(slides->InsertFromFile(savedFixture(deck(), QStringLiteral("shape-list-source")), 0, 2, 2), 1);
  // Inserting after place 0 puts the source's second slide first. The original is now slide 2, its
  // copy slide 3, and lists kept by slide number alone would be one place off here.
  EXPECT_EQ(namesOf(slides->Item(1)->Shapes()), (std::vector<QString>{"Other"}));
  EXPECT_EQ(namesOf(slides->Item(2)->Shapes()), (std::vector<QString>{"A", "B", "Alt", "G", "C"}));
  EXPECT_EQ(namesOf(slides->Item(3)->Shapes()), (std::vector<QString>{"C", "B", "Alt", "G"}));

  slides->Item(2)->Delete();
  // A Shapes object whose slide is gone raises instead of answering from its kept list, while the
  // copy moves up to place 2 with its own shapes.
  EXPECT_THROW(original->Count(), AppError);
  EXPECT_EQ(namesOf(slides->Item(2)->Shapes()), (std::vector<QString>{"C", "B", "Alt", "G"}));
}

TEST(PptxShapeList, APlaceholderFollowsEditsOfTheLayoutItInheritsFrom) {
  PresentationBuilder b;
  // Two layout placeholders of one index: the first in z-order gives the box.
  b.master().layouts.push_back({"Boxed",
                                "obj",
                                {ShapeSpec::placeholder("", 1, "first").at(100, 150, 300, 200),
                                 ShapeSpec::placeholder("", 1, "second").at(200, 160, 300, 200)},
                                {}});
  auto body = ShapeSpec::placeholder("", 1, "content");
  // Without a box of its own the placeholder has to take its place from the layout, so its Left
  // changes though the slide itself isn't edited.
  body.noXfrm = true;
  b.addSlide(QStringLiteral("Boxed")).add(body);
  Opened o = openFixture(b, QStringLiteral("shape-list-layout"));
  auto slide = o.pres->Slides()->Item(1);
  auto ph = slide->Shapes()->Item(1);
  auto layoutShapes = slide->CustomLayout()->Shapes();
  EXPECT_DOUBLE_EQ(ph->Left(), 100.0);
  // The layout's second placeholder, at 200, moves behind the first and so becomes the one that
  // gives the box: Left goes from 100 to 200.
  layoutShapes->Item(2)->ZOrder(msoSendToBack);
  EXPECT_DOUBLE_EQ(ph->Left(), 200.0);
  // Item(1) is now the placeholder at 200, after the restacking. With it gone, the one at 100 is
  // the only one left and gives the box again.
  layoutShapes->Item(1)->Delete();
  EXPECT_EQ(layoutShapes->Count(), 1);
  EXPECT_DOUBLE_EQ(ph->Left(), 100.0);
  // The layout's placeholders gone, the master's body placeholder gives the box.
  layoutShapes->Item(1)->Delete();
  EXPECT_EQ(layoutShapes->Count(), 0);
  EXPECT_DOUBLE_EQ(ph->Left(), 48.0);
  EXPECT_DOUBLE_EQ(ph->Top(), 120.0);
}

TEST(PptxShapeList, APartReadAnewGivesItsNewShapes) {
  const QString path = savedFixture(deck(), QStringLiteral("shape-list-reread"));
  auto doc = std::make_shared<pptx::Document>(pptx::Package::open(path));
  auto one = doc->slides().at(0).part;
  auto two = doc->slides().at(1).part;
  ASSERT_EQ(doc->topShapes(one).size(), 5u);
  // The answer is the shape's place counted from 1, and 0 when no shape has the name, as the
  // checks after the swap show.
  EXPECT_EQ(doc->topShapeNamed(one, "C"), 5);
  // As an undo would put back other bytes.
  doc->package().replaceBytes(*one, doc->package().bytes(*two));
  const auto& now = doc->topShapes(one);
  ASSERT_EQ(now.size(), 1u);
  // Comparing nodes, not just names, proves the list points into the tree parsed from the new
  // bytes; entries kept from before the swap would refer to the old tree.
  EXPECT_EQ(now[0].node, pptx::shapes::top(doc->root(*one))[0].node);
  EXPECT_EQ(doc->topShapeNamed(one, "C"), 0);
  EXPECT_EQ(doc->topShapeNamed(one, "Other"), 1);
}

}  // namespace
}  // namespace korrin::test
