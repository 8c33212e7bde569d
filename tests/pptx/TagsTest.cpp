// Tag semantics on presentations, slides, masters, layouts and shapes, and how tags are
// stored (tags parts, p:custDataLst in the schema's place, exact values).
#include "PptxTestSupport.h"

#include "platform/AppError.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/CustomLayout.h"
#include "platform/office/CustomLayouts.h"
#include "platform/office/Design.h"
#include "platform/office/Designs.h"
#include "platform/office/Master.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/SlideRange.h"
#include "platform/office/Slides.h"
#include "platform/office/Tags.h"
#include "support/builder/ZipTools.h"

#include <pugixml.hpp>

#include <functional>

using namespace korrin;
using namespace korrin::office;
using korrin::test::PresentationBuilder;
using korrin::test::ShapeSpec;

namespace {

std::vector<std::pair<QString, QString>> all(const std::shared_ptr<Tags>& t) {
  std::vector<std::pair<QString, QString>> out;
  for (int i = 1; i <= t->Count(); ++i) out.emplace_back(t->Name(i), t->Value(i));
  return out;
}

PresentationBuilder withShape() {
  PresentationBuilder b;
  auto& s = b.addSlide();
  s.add(ShapeSpec::textBox("Box", "x"));
  auto twin = ShapeSpec::textBox("Twin", "y");
  twin.alternateContent = true;
  twin.extraNvPr = "<p:extLst><p:ext uri=\"{KEEP-ME}\"><x:keep xmlns:x=\"urn:x\">1</x:keep></p:ext></p:extLst>";
  s.add(twin);
  s.extraXml = "<p:extLst><p:ext uri=\"{SLIDE-EXT}\"/></p:extLst>";
  return b;
}

}  // namespace

// Every owner of tags behaves alike: a table over the owners.
TEST(PptxTags, AddUppercasesReplacesInPlaceAppendsAndDeletesOnEveryOwner) {
  auto o = korrin::test::openFixture(withShape(), "tag-owners");
  std::vector<std::pair<const char*, std::function<std::shared_ptr<Tags>()>>> owners = {
      {"presentation", [&] { return o.pres->Tags(); }},
      {"slide", [&] { return o.pres->Slides()->Item(1)->Tags(); }},
      {"master", [&] { return o.pres->SlideMaster()->Tags(); }},
      {"layout", [&] { return o.pres->Designs()->Item(1)->SlideMaster()->CustomLayouts()->Item(2)->Tags(); }},
      {"shape", [&] { return o.pres->Slides()->Item(1)->Shapes()->Item("Box")->Tags(); }},
      {"shape in mc:AlternateContent", [&] { return o.pres->Slides()->Item(1)->Shapes()->Item("Twin")->Tags(); }},
  };
  for (auto& [what, tags] : owners) {
    SCOPED_TRACE(what);
    EXPECT_EQ(tags()->Count(), 0);
    tags()->Add("Mundarix Version", "1");
    tags()->Add("mundarix connection001", "a");
    tags()->Add("MUNDARIX ZZZ", "z");
    tags()->Add("mundarix version", "2");  // replaces in place
    EXPECT_EQ(all(tags()), (std::vector<std::pair<QString, QString>>{
                               {"MUNDARIX VERSION", "2"}, {"MUNDARIX CONNECTION001", "a"}, {"MUNDARIX ZZZ", "z"}}));
    EXPECT_EQ(tags()->Item("Mundarix Connection001"), "a");
    EXPECT_EQ(tags()->Item("MISSING"), "");
    tags()->Delete("mundarix connection001");
    tags()->Delete("NOT THERE");
    EXPECT_EQ(tags()->Count(), 2);
    EXPECT_THROW(tags()->Name(3), AppError);
    EXPECT_THROW(tags()->Value(0), AppError);
    EXPECT_THROW(tags()->Add("", "x"), AppError);
  }
  o.pres->Save();
  auto p = korrin::test::reopen(o);
  for (auto& [what, tags] : owners) {
    SCOPED_TRACE(what);
    EXPECT_EQ(all(tags()), (std::vector<std::pair<QString, QString>>{{"MUNDARIX VERSION", "2"}, {"MUNDARIX ZZZ", "z"}}));
  }
}

TEST(PptxTags, ValuesRoundTripExactlyIncludingSeparatorsAndCharactersXmlCannotHold) {
  const QString values[] = {
      QStringLiteral("a\tb\tc\t"),
      QStringLiteral("line1\nline2\r\nline3\rend"),
      QStringLiteral("  leading and trailing  "),
      QString(QChar(0x0B)) + QStringLiteral("vt") + QChar(0x01) + QChar(0x1F) + QChar(0x00) + QStringLiteral("x"),
      QStringLiteral("<&>\"'"),
      QStringLiteral("Ünïcødé ✓ 𝄞"),
      QString(100000, QChar('x')),
      QString(),
  };
  auto o = korrin::test::openFixture(withShape(), "tag-values");
  auto tags = [&] { return o.pres->Slides()->Item(1)->Shapes()->Item("Box")->Tags(); };
  int i = 0;
  for (const QString& v : values) tags()->Add(QStringLiteral("T%1").arg(i++), v);
  o.pres->Save();
  auto p = korrin::test::reopen(o);
  ASSERT_EQ(tags()->Count(), static_cast<int>(std::size(values)));
  for (int k = 0; k < tags()->Count(); ++k) EXPECT_EQ(tags()->Value(k + 1), values[k]) << k;

  // The file holds well-formed XML 1.0: LF and Tab as character references, no raw controls.
  const auto entries = korrin::test::readZip(o.path);
  std::string tagXml;
  for (const auto& [name, data] : entries)
    if (name.rfind("ppt/tags/", 0) == 0 && data.find("T1") != std::string::npos) tagXml = data;
  ASSERT_FALSE(tagXml.empty());
  EXPECT_NE(tagXml.find("line1&#10;line2&#13;&#10;line3&#13;end"), std::string::npos);
  EXPECT_NE(tagXml.find("a&#09;b"), std::string::npos);
  for (char c : tagXml) EXPECT_FALSE(c >= 0 && c < 0x20 && c != '\t' && c != '\n' && c != '\r') << int(c);
  pugi::xml_document d;
  EXPECT_TRUE(d.load_string(tagXml.c_str()));
}

TEST(PptxTags, StoredAsTagsPartsLinkedFromCustDataLstInSchemaOrder) {
  auto o = korrin::test::openFixture(withShape(), "tag-placement");
  o.pres->Tags()->Add("P", "1");
  auto slide = o.pres->Slides()->Item(1);
  slide->Tags()->Add("S", "2");
  slide->Shapes()->Item("Twin")->Tags()->Add("T", "3");
  o.pres->Save();
  const auto e = korrin::test::readZip(o.path);
  const std::string& sld = e.at("ppt/slides/slide1.xml");
  // p:cSld: spTree, then custDataLst; the slide's unknown extLst is kept after it.
  EXPECT_LT(sld.find("</p:spTree>"), sld.rfind("<p:custDataLst>"));
  EXPECT_LT(sld.rfind("<p:custDataLst>"), sld.find("{SLIDE-EXT}"));
  EXPECT_NE(sld.find("{SLIDE-EXT}"), std::string::npos);
  // Both branches of the alternate content carry the tag, before the shape's own extLst.
  std::size_t first = sld.find("<p:custDataLst><p:tags r:id=");
  std::size_t second = sld.find("<p:custDataLst><p:tags r:id=", first + 1);
  std::size_t third = sld.find("<p:custDataLst><p:tags r:id=", second + 1);
  EXPECT_NE(second, std::string::npos);
  EXPECT_NE(third, std::string::npos);
  EXPECT_LT(sld.find("<p:custDataLst>", first), sld.find("{KEEP-ME}"));
  const std::string& pres = e.at("ppt/presentation.xml");
  EXPECT_LT(pres.find("<p:notesSz"), pres.find("<p:custDataLst>"));
  EXPECT_LT(pres.find("<p:custDataLst>"), pres.find("<p:defaultTextStyle>"));
  EXPECT_NE(e.at("[Content_Types].xml").find("presentationml.tags+xml"), std::string::npos);
  int tagParts = 0;
  for (const auto& [n, d] : e) tagParts += n.rfind("ppt/tags/tag", 0) == 0;
  EXPECT_EQ(tagParts, 3);
  // The other branch reads the same tags.
  auto p = korrin::test::reopen(o);
  EXPECT_EQ(p->Slides()->Item(1)->Shapes()->Item("Twin")->Tags()->Item("T"), "3");
}

TEST(PptxTags, NamesCollidingWithoutRegardToCaseAreOneTag) {
  PresentationBuilder b;
  b.addSlide().tag("abc", "lower").tag("ABC", "upper").tag("Other", "o");
  auto o = korrin::test::openFixture(b, "tag-collide");
  auto tags = o.pres->Slides()->Item(1)->Tags();
  EXPECT_EQ(tags->Count(), 3);
  EXPECT_EQ(tags->Item("ABC"), "lower");  // the first match
  tags->Add("Abc", "new");
  EXPECT_EQ(tags->Name(1), "ABC");
  EXPECT_EQ(tags->Value(1), "new");
  tags->Delete("abc");
  EXPECT_EQ(tags->Count(), 1);
  EXPECT_EQ(tags->Name(1), "Other");
}

TEST(PptxTags, ReadingTagsChangesNothingAndSavedStaysTrue) {
  PresentationBuilder b;
  b.addSlide().tag("A", "1");
  auto o = korrin::test::openFixture(b, "tag-read-only");
  EXPECT_EQ(o.pres->Saved(), msoTrue);
  EXPECT_EQ(o.pres->Slides()->Item(1)->Tags()->Item("A"), "1");
  EXPECT_EQ(o.pres->Slides()->Item(1)->Shapes()->Count(), 0);
  EXPECT_EQ(o.pres->Saved(), msoTrue);
  o.pres->Slides()->Item(1)->Tags()->Add("A", "1");  // same value: no change
  EXPECT_EQ(o.pres->Saved(), msoTrue);
  o.pres->Slides()->Item(1)->Tags()->Add("A", "2");
  EXPECT_EQ(o.pres->Saved(), msoFalse);
}

// A tag list is read once and kept: every Add and Delete, through this Tags object or
// another one of the same owner, must show at once; a copy's tags are its own.
TEST(PptxTags, AListReadOnceFollowsEveryChange) {
  auto o = korrin::test::openFixture(withShape(), "tag-list-kept");
  auto shapeTags = [&] { return o.pres->Slides()->Item(1)->Shapes()->Item("Box")->Tags(); };
  auto held = shapeTags();
  EXPECT_EQ(held->Count(), 0);
  shapeTags()->Add("A", "1");  // the first tag makes the tags part
  EXPECT_EQ(held->Count(), 1);
  held->Add("B", "2");
  using List = std::vector<std::pair<QString, QString>>;
  EXPECT_EQ(all(held), (List{{"A", "1"}, {"B", "2"}}));
  shapeTags()->Add("a", "changed");
  EXPECT_EQ(held->Value(1), "changed");
  shapeTags()->Add("C", "3");
  EXPECT_EQ(held->Count(), 3);
  EXPECT_EQ(held->Name(3), "C");
  shapeTags()->Delete("A");
  EXPECT_EQ(all(held), (List{{"B", "2"}, {"C", "3"}}));
  EXPECT_EQ(held->Item("a"), "");

  auto copy = o.pres->Slides()->Item(1)->Duplicate();
  copy->Item(1)->Shapes()->Item("Box")->Tags()->Add("B", "copy");
  EXPECT_EQ(held->Item("B"), "2");
  EXPECT_EQ(copy->Item(1)->Shapes()->Item("Box")->Tags()->Item("B"), "copy");

  o.pres->Save();
  held->Delete("B");
  EXPECT_EQ(all(held), (List{{"C", "3"}}));
  EXPECT_EQ(all(shapeTags()), (List{{"C", "3"}}));
}

// A tags part that was only read is kept as its list; editing it later must read the part
// again whole: what the model does not know in it stays, and a save and a reopen show
// exactly the edits. A part that no edit reached goes through the save byte for byte.
TEST(PptxTags, ATagsPartReadOnlyAsAListIsEditedWholeAndSaved) {
  PresentationBuilder b;
  auto& s = b.addSlide();
  s.add(ShapeSpec::textBox("Box", "x").tag("A", "1").tag("B", "2"));
  s.add(ShapeSpec::textBox("Other", "y").tag("K", "kept"));
  auto entries = b.parts();
  std::string boxPart, otherPart;
  for (auto& [n, d] : entries) {
    if (n.rfind("ppt/tags/", 0) != 0) continue;
    if (d.find("name=\"A\"") != std::string::npos) {
      boxPart = n;
      const std::size_t at = d.find("name=\"A\"");
      d.insert(at, "xmlns:x=\"urn:x\" x:keep=\"yes\" ");
    } else if (d.find("name=\"K\"") != std::string::npos) {
      otherPart = n;
    }
  }
  ASSERT_FALSE(boxPart.empty());
  ASSERT_FALSE(otherPart.empty());
  const QString dir = korrin::test::freshDir("tag-list-edit");
  korrin::test::writeZip(dir + "/in.pptx", entries);
  auto app = pptx::PptxApplication::create();
  auto p = app->Presentations()->Open(dir + "/in.pptx");
  auto tags = [&](const char* shape) { return p->Slides()->Item(1)->Shapes()->Item(shape)->Tags(); };
  using List = std::vector<std::pair<QString, QString>>;
  EXPECT_EQ(all(tags("Box")), (List{{"A", "1"}, {"B", "2"}}));
  EXPECT_EQ(all(tags("Other")), (List{{"K", "kept"}}));
  tags("Box")->Add("C", "3");
  tags("Box")->Delete("B");
  EXPECT_EQ(all(tags("Box")), (List{{"A", "1"}, {"C", "3"}}));
  p->Save();
  EXPECT_EQ(all(tags("Box")), (List{{"A", "1"}, {"C", "3"}}));
  EXPECT_EQ(all(tags("Other")), (List{{"K", "kept"}}));
  // After the save the parts read from the written file.
  tags("Box")->Add("A", "after save");
  tags("Other")->Add("L", "added");
  p->SaveCopyAs(dir + "/out.pptx");
  p->Close();

  const auto saved = korrin::test::readZip(dir + "/in.pptx");
  EXPECT_NE(saved.at(boxPart).find("x:keep=\"yes\""), std::string::npos) << saved.at(boxPart);
  for (const auto& [n, d] : entries)
    if (n == otherPart) {
      EXPECT_EQ(saved.at(otherPart), d);
    }
  p = app->Presentations()->Open(dir + "/in.pptx");
  EXPECT_EQ(all(tags("Box")), (List{{"A", "1"}, {"C", "3"}}));
  EXPECT_EQ(all(tags("Other")), (List{{"K", "kept"}}));
  p->Close();
  p = app->Presentations()->Open(dir + "/out.pptx");
  EXPECT_EQ(all(tags("Box")), (List{{"A", "after save"}, {"C", "3"}}));
  EXPECT_EQ(all(tags("Other")), (List{{"K", "kept"}, {"L", "added"}}));
}

// A tags relationship may name any part, even the slide that holds it: that part is no tag
// list, reads as no tags, and the slide it is stays readable.
TEST(PptxTags, ATagsRelationshipNamingItsOwnSlideReadsAsNoTags) {
  PresentationBuilder b;
  b.addSlide().tag("S", "1").add(ShapeSpec::textBox("Box", "text"));
  auto entries = b.parts();
  for (auto& [n, d] : entries)
    if (n == "ppt/slides/_rels/slide1.xml.rels") {
      const std::size_t tags = d.find("relationships/tags\"");
      ASSERT_NE(tags, std::string::npos) << d;
      const std::size_t target = d.find("Target=\"", tags) + 8;
      d.replace(target, d.find('"', target) - target, "slide1.xml");
    }
  const QString dir = korrin::test::freshDir("tag-rel-self");
  korrin::test::writeZip(dir + "/in.pptx", entries);
  auto app = pptx::PptxApplication::create();
  auto p = app->Presentations()->Open(dir + "/in.pptx");
  auto box = p->Slides()->Item(1)->Shapes()->Item("Box");
  EXPECT_EQ(p->Slides()->Item(1)->Tags()->Count(), 0);
  EXPECT_EQ(box->TextFrame()->TextRange()->Text(), "text");
  box->TextFrame()->TextRange()->SetText("new");
  p->SaveCopyAs(dir + "/out.pptx");
  p->Close();
  p = app->Presentations()->Open(dir + "/out.pptx");
  EXPECT_EQ(p->Slides()->Item(1)->Shapes()->Item("Box")->TextFrame()->TextRange()->Text(), "new");
}
