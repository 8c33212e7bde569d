// Inserting slides from another file, duplicating and deleting slides: layouts mapped or
// copied, media, tags, notes and links carried along, nothing left dangling.
#include "PptxTestSupport.h"

#include "platform/AppError.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/CustomLayout.h"
#include "platform/office/LinkFormat.h"
#include "platform/office/NotesPage.h"
#include "platform/office/SlideRange.h"
#include "platform/office/SlideShowTransition.h"
#include "platform/pptx/Package.h"
#include "support/builder/PackageLinks.h"
#include "support/builder/ZipTools.h"

#include <QFileInfo>

using namespace korrin;
using namespace korrin::office;
using korrin::test::PresentationBuilder;
using korrin::test::ShapeSpec;

namespace {

// Moves slides about by inserting, duplicating and deleting, then checks both the live objects and
// the saved package. Slides are told apart by the text of their first shape, and source() gives
// each slide its own text, tags and notes so that a mix-up is visible. Tests save before they look
// into the file, because part names, relationships and leftovers are read from the package on
// disk. Comparing the part names before and after a deletion shows what went with it.
QString firstText(const std::shared_ptr<Slide>& s) {
  return s->Shapes()->Item(1)->TextFrame()->TextRange()->Text();
}

// Three slides that differ where the tests look: slide 2 alone uses the extra layout, slide 3
// alone is hidden, and texts, tags and notes carry the slide's number. Each has a tagged box, an
// embedded picture and a linked one, in that order, so the box is the first shape that firstText
// reads.
PresentationBuilder source() {
  PresentationBuilder b;
  b.master().layouts.push_back({"Only In Source", "obj", {ShapeSpec::textBox("Layout Box", "layout text")}, {}});
  for (int i = 1; i <= 3; ++i) {
    auto& s = b.addSlide(i == 2 ? "Only In Source" : "Title and Content");
    s.add(ShapeSpec::textBox("Box", QStringLiteral("source %1").arg(i)).tag("SHAPE TAG", QString::number(i)));
    s.add(ShapeSpec::of(ShapeSpec::Kind::Picture, "Pic"));
    auto link = ShapeSpec::of(ShapeSpec::Kind::LinkedPicture, "Link");
    link.target = "file:///data/pic.png";
    s.add(link);
    s.tag("SLIDE TAG", QString::number(i));
    s.notes = QStringLiteral("notes %1").arg(i);
    s.hidden = i == 3;
  }
  return b;
}

bool partsResolve(const QString& path) {
  // Every internal relationship of the saved package points at a part that exists.
  auto app = pptx::PptxApplication::create();
  auto pkg = pptx::Package::open(path);
  for (const auto& part : pkg->parts()) {
    const std::string& n = part->name();
    // Only relationship parts are looked at; the size test keeps the subtraction from wrapping
    // round on names shorter than the five characters of ".rels".
    if (n.size() < 5 || n.compare(n.size() - 5, 5, ".rels") != 0) continue;
    const std::size_t r = n.rfind("_rels/");
    // Turns the name of a relationship part into the part it belongs to. For
    // "ppt/slides/_rels/slide1.xml.rels" r is 11 and the length 32, so it joins "ppt/slides/" to
    // the 32 - 11 - 11 = 10 characters "slide1.xml"; the second 11 is "_rels/" plus ".rels". The
    // package's own relationships have an empty source.
    const std::string src = n == "_rels/.rels" ? std::string() : n.substr(0, r) + n.substr(r + 6, n.size() - r - 11);
    auto& rels = pkg->rels(src);
    // Targets are resolved against their source part before the lookup. External ones, such as the
    // linked picture's file, aren't parts of the package and are skipped. The first broken one is
    // reported by name and ends the check.
    for (const auto& rel : rels.all())
      if (!rel.external && !pkg->find(rels.resolve(rel))) {
        ADD_FAILURE() << n << " -> " << rel.target;
        return false;
      }
  }
  return true;
}

}  // namespace

TEST(PptxSlideOps, InsertFromFileCopiesSlidesWithLayoutMediaTagsNotesAndLinks) {
  const QString src = korrin::test::savedFixture(source(), "insert-source");
  PresentationBuilder tb;
  tb.addSlide().add(ShapeSpec::textBox("Box", "target 1"));
  tb.addSlide().add(ShapeSpec::textBox("Box", "target 2"));
  auto o = korrin::test::openFixture(tb, "insert-target");
  auto slides = o.pres->Slides();
  // The slides go in after the place given, and the result is how many came in. Source slides 2
  // and 3 after place 1 give target 1, source 2, source 3, target 2.
  EXPECT_EQ(slides->InsertFromFile(src, 1, 2, 3), 2);
  // Place 0 means before the first slide, so everything already there moves on by one.
  EXPECT_EQ(slides->InsertFromFile(src, 0, 1, 1), 1);
  // Without a first and last slide the whole file is inserted; five slides are present, so the
  // three new ones take places 6 to 8.
  EXPECT_EQ(slides->InsertFromFile(src, slides->Count()), 3);
  // A place beyond the end, a range that runs backwards and a missing file must each raise. The
  // count of 8 checked afterwards shows that none of them left slides behind: 2 + 2 + 1 + 3.
  EXPECT_THROW(slides->InsertFromFile(src, 99), AppError);
  EXPECT_THROW(slides->InsertFromFile(src, 0, 3, 2), AppError);
  EXPECT_THROW(slides->InsertFromFile(src + ".missing", 0), AppError);
  ASSERT_EQ(slides->Count(), 8);
  const QString expected[] = {"source 1", "target 1", "source 2", "source 3", "target 2", "source 1", "source 2", "source 3"};
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(firstText(slides->Item(i)), expected[i - 1]) << i;
  o.pres->Save();
  EXPECT_TRUE(partsResolve(o.path));

  auto p = korrin::test::reopen(o);
  auto s3 = p->Slides()->Item(3);
  // Place 3 holds source slide 2, the one with the layout the target lacks, so its tags, pictures,
  // notes and layout are checked together.
  EXPECT_EQ(s3->Tags()->Item("SLIDE TAG"), "2");
  EXPECT_EQ(s3->Shapes()->Item("Box")->Tags()->Item("SHAPE TAG"), "2");
  EXPECT_EQ(s3->Shapes()->Item("Pic")->Type(), msoPicture);
  // The link was written as a file URL and is read back as a plain path.
  EXPECT_EQ(s3->Shapes()->Item("Link")->LinkFormat()->SourceFullName(), "/data/pic.png");
  EXPECT_EQ(s3->NotesPage()->Shapes()->Item(2)->TextFrame()->TextRange()->Text(), "notes 2");
  EXPECT_EQ(p->Slides()->Item(4)->SlideShowTransition()->Hidden(), msoTrue);
  // A layout the target has is reused; one it lacks comes along once.
  EXPECT_EQ(p->Slides()->Item(1)->CustomLayout()->Name(), "Title and Content");
  EXPECT_EQ(s3->CustomLayout()->Name(), "Only In Source");
  EXPECT_EQ(s3->CustomLayout()->Shapes()->Item(1)->TextFrame()->TextRange()->Text(), "layout text");
  // Source slide 2 came in twice, at places 3 and 7, yet its layout is counted once: the second
  // insert has to find the one already copied.
  EXPECT_EQ(p->SlideMaster()->CustomLayouts()->Count(), 4);
  // Tag parts are never shared between the copies.
  p->Slides()->Item(1)->Tags()->Add("SLIDE TAG", "changed");
  // Places 1 and 6 are both copies of source slide 1, from separate inserts; changing the tag on
  // one must not reach the other.
  EXPECT_EQ(p->Slides()->Item(6)->Tags()->Item("SLIDE TAG"), "1");
  // A set drops repeats, so eight entries mean eight different slide ids, even though source
  // slides were inserted twice.
  std::set<std::int32_t> ids;
  for (int i = 1; i <= 8; ++i) ids.insert(p->Slides()->Item(i)->SlideID());
  EXPECT_EQ(ids.size(), 8u);
}

TEST(PptxSlideOps, DuplicatePlacesCopiesAfterTheRangeWithTheirOwnTags) {
  auto o = korrin::test::openFixture(source(), "duplicate");
  auto copy = o.pres->Slides()->Item(1)->Duplicate();
  ASSERT_EQ(copy->Count(), 1);
  EXPECT_EQ(copy->Item(1)->SlideIndex(), 2);
  EXPECT_EQ(firstText(o.pres->Slides()->Item(2)), "source 1");
  copy->Item(1)->Tags()->Add("SLIDE TAG", "copy");
  EXPECT_EQ(o.pres->Slides()->Item(1)->Tags()->Item("SLIDE TAG"), "1");
  // The deck is now source 1, its copy, source 2, source 3. Both copies go behind the whole range,
  // at 5 and 6, not each behind its own original.
  auto range = o.pres->Slides()->Range({3, 4});
  auto copies = range->Duplicate();
  ASSERT_EQ(copies->Count(), 2);
  EXPECT_EQ(copies->Item(1)->SlideIndex(), 5);
  EXPECT_EQ(copies->Item(2)->SlideIndex(), 6);
  EXPECT_EQ(firstText(o.pres->Slides()->Item(5)), "source 2");
  EXPECT_EQ(firstText(o.pres->Slides()->Item(6)), "source 3");
  // Set through the range, the transition reaches both copies; after reopening, slide 6 has the
  // new value while slide 3, an original, keeps its own.
  copies->SlideShowTransition()->SetAdvanceOnTime(msoFalse);
  copies->SlideShowTransition()->SetAdvanceTime(86399);
  copies->SlideShowTransition()->SetAdvanceOnClick(msoFalse);
  o.pres->Save();
  EXPECT_TRUE(partsResolve(o.path));
  auto p = korrin::test::reopen(o);
  EXPECT_EQ(p->Slides()->Count(), 6);
  EXPECT_EQ(p->Slides()->Item(6)->SlideShowTransition()->AdvanceOnClick(), msoFalse);
  EXPECT_EQ(p->Slides()->Item(3)->SlideShowTransition()->AdvanceOnClick(), msoTrue);
  EXPECT_EQ(p->Slides()->Item(2)->Tags()->Item("SLIDE TAG"), "copy");
  // Images are shared by the copies, not duplicated.
  int images = 0;
  // A name counts when the prefix is found at position 0. Three source slides with two pictures
  // each give 6, and the three copies must add none.
  for (const auto& n : korrin::test::zipNames(o.path)) images += n.rfind("ppt/media/", 0) == 0;
  EXPECT_EQ(images, 6);
}

TEST(PptxSlideOps, DeleteRemovesTheSlideAndWhatOnlyItUsed) {
  auto o = korrin::test::openFixture(source(), "delete");
  const auto before = korrin::test::zipNames(o.path);
  auto doomed = o.pres->Slides()->Item(2);
  const std::int32_t id = doomed->SlideID();
  doomed->Delete();
  // The object outlives its slide, but it must raise from now on instead of answering for the
  // slide that moved into place 2.
  EXPECT_THROW(doomed->SlideIndex(), AppError);
  EXPECT_THROW(doomed->Shapes(), AppError);
  EXPECT_THROW(o.pres->Slides()->FindBySlideID(id), AppError);
  ASSERT_EQ(o.pres->Slides()->Count(), 2);
  EXPECT_EQ(firstText(o.pres->Slides()->Item(2)), "source 3");
  o.pres->Save();
  EXPECT_TRUE(partsResolve(o.path));
  const auto after = korrin::test::zipNames(o.path);
  std::set<std::string> gone(before.begin(), before.end());
  // What remains in the set are the names present before the deletion and missing after it.
  for (const auto& n : after) gone.erase(n);
  // The slide, its relationships, notes (and theirs), tags of slide and shape, its images.
  EXPECT_TRUE(gone.count("ppt/slides/slide2.xml"));
  EXPECT_TRUE(gone.count("ppt/notesSlides/notesSlide2.xml"));
  // Eight is the slide and its relationships, the notes and theirs, two tags parts and two images.
  // A smaller number means something was left behind, a larger one that something still in use was
  // taken.
  EXPECT_EQ(gone.size(), 8u);
  const std::string types = korrin::test::readZip(o.path).at("[Content_Types].xml");
  EXPECT_EQ(types.find("/ppt/slides/slide2.xml"), std::string::npos);
  // The layout it used stays.
  auto p = korrin::test::reopen(o);
  EXPECT_EQ(p->SlideMaster()->CustomLayouts()->Count(), 4);
  // Takes the deck down to no slides at all, which must still save with its relationships intact.
  p->Slides()->Range({1, 2})->Delete();
  EXPECT_EQ(p->Slides()->Count(), 0);
  p->Save();
  EXPECT_TRUE(partsResolve(o.path));
}

// A deleted shape takes with it the relationships only it named (its tags, its picture, its
// link) and the parts only those kept; what another shape still uses stays.
TEST(PptxSlideOps, DeletingAShapeTakesWhatOnlyItUsed) {
  PresentationBuilder b;
  auto& s = b.addSlide("Title and Content");
  s.add(ShapeSpec::textBox("Box", "text").tag("SHAPE TAG", "1"));
  s.add(ShapeSpec::of(ShapeSpec::Kind::Picture, "Pic"));
  auto link = ShapeSpec::of(ShapeSpec::Kind::LinkedPicture, "Link");
  link.target = "file:///data/pic.png";
  s.add(link.tag("SHAPE TAG", "2"));
  auto o = korrin::test::openFixture(b, "shape-delete");
  // The duplicate shares the pictures of slide 1.
  o.pres->Slides()->Item(1)->Duplicate();
  o.pres->Save();
  // Listed after the duplicate has been saved, so the comparison at the end covers only what
  // deleting shapes removed.
  const auto before = korrin::test::zipNames(o.path);

  auto p = korrin::test::reopen(o);
  // The image of Pic is shared by both slides. Slide 2 gives it up first, while slide 1 still uses
  // it; the deletion on slide 1 then removes its last user.
  p->Slides()->Item(2)->Shapes()->Item("Pic")->Delete();
  for (const char* name : {"Box", "Pic", "Link"}) p->Slides()->Item(1)->Shapes()->Item(name)->Delete();
  p->Save();

  EXPECT_TRUE(partsResolve(o.path));
  EXPECT_EQ(korrin::test::unreferencedParts(o.path), std::vector<std::string>());
  std::vector<std::string> slide1;
  for (const auto& l : korrin::test::packageLinks(o.path))
    if (l.source == "ppt/slides/slide1.xml") slide1.push_back(l.type);
  // This deck has no notes or slide tags, so once its shapes are gone the slide needs only its
  // layout.
  EXPECT_EQ(slide1, std::vector<std::string>{"slideLayout"});
  // Slide 2 keeps its link, its tags and the pictures it shares with the linked one's copy.
  auto again = korrin::test::reopen(o);
  auto shapes = again->Slides()->Item(2)->Shapes();
  EXPECT_EQ(shapes->Item("Link")->LinkFormat()->SourceFullName(), "/data/pic.png");
  EXPECT_EQ(shapes->Item("Box")->Tags()->Item("SHAPE TAG"), "1");
  // The image behind Link must not be among the missing parts, since slide 2 still shows it.
  const auto after = korrin::test::zipNames(o.path);
  std::set<std::string> gone(before.begin(), before.end());
  for (const auto& n : after) gone.erase(n);
  // Slide 1's two tags parts and its picture (slide 2's copy of it was deleted too).
  EXPECT_EQ(gone.size(), 3u) << ::testing::PrintToString(gone);
}

// The slide list is kept between reads: every change to the list, and a save, must show at
// once through a Slides object and slides taken before the change.
TEST(PptxSlideOps, TheSlideListFollowsEveryChangeBetweenReads) {
  auto o = korrin::test::openFixture(source(), "slide-list");
  auto slides = o.pres->Slides();
  auto third = slides->Item(3);
  const std::int32_t thirdId = third->SlideID();
  ASSERT_EQ(slides->Count(), 3);
  // A write to a slide leaves the list as it is.
  slides->Item(1)->Tags()->Add("SLIDE TAG", "changed");
  EXPECT_EQ(third->SlideIndex(), 3);

  slides->Item(1)->Duplicate();
  EXPECT_EQ(slides->Count(), 4);
  // The copy went in at place 2, so the slide held since the start moves from 3 to 4 and must
  // report it without being fetched again.
  EXPECT_EQ(third->SlideIndex(), 4);
  EXPECT_EQ(slides->FindBySlideID(thirdId)->SlideIndex(), 4);
  EXPECT_EQ(firstText(slides->Item(2)), "source 1");

  slides->Item(1)->Delete();
  EXPECT_EQ(slides->Count(), 3);
  EXPECT_EQ(third->SlideIndex(), 3);
  EXPECT_EQ(third->SlideID(), thirdId);

  o.pres->Save();
  EXPECT_EQ(slides->Count(), 3);
  EXPECT_EQ(firstText(slides->Item(3)), "source 3");

  // Source slide 3 goes in at the front. The order is now the inserted source 3, the copy of
  // source 1, source 2 and the slide held as third, at place 4.
  EXPECT_EQ(slides->InsertFromFile(korrin::test::savedFixture(source(), "slide-list-source"), 0, 3, 3), 1);
  EXPECT_EQ(slides->Count(), 4);
  EXPECT_EQ(third->SlideIndex(), 4);
  EXPECT_EQ(firstText(slides->Item(1)), "source 3");
  // The range takes the places listed, not the span between them: 1 and 4 make two slides.
  EXPECT_EQ(slides->Range({1, 4})->Count(), 2);

  // Both places mean the list as it was before the call. Source 2 and the held slide remain, so
  // the latter ends at place 2 and place 3 raises.
  slides->Range({1, 2})->Delete();
  EXPECT_EQ(slides->Count(), 2);
  EXPECT_EQ(third->SlideIndex(), 2);
  EXPECT_THROW(slides->Item(3), AppError);
}
