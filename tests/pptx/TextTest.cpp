// Text mapping (char 11, CR, CR LF, LF), formatting kept on write, bullets through the
// style inheritance, hyperlinks, table cells and notes pages.
#include "PptxTestSupport.h"

#include "platform/AppError.h"
#include "platform/office/ActionSetting.h"
#include "platform/office/ActionSettings.h"
#include "platform/office/BulletFormat.h"
#include "platform/office/Cell.h"
#include "platform/office/Columns.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/Hyperlink.h"
#include "platform/office/NotesPage.h"
#include "platform/office/ParagraphFormat.h"
#include "platform/office/Rows.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/office/Table.h"
#include "platform/office/TextFrame.h"
#include "platform/office/TextRange.h"
#include "platform/pptx/TextBody.h"
#include "support/builder/ZipTools.h"

#include <pugixml.hpp>

#include <sstream>

using namespace korrin;
using namespace korrin::office;
using korrin::test::Para;
using korrin::test::PresentationBuilder;
using korrin::test::ShapeSpec;

namespace {

std::shared_ptr<TextRange> textOf(const std::shared_ptr<Presentation>& p, const QString& name, int slide = 1) {
  return p->Slides()->Item(slide)->Shapes()->Item(name)->TextFrame()->TextRange();
}

std::string slideXml(const QString& path, int n = 1) {
  return korrin::test::readZip(path).at("ppt/slides/slide" + std::to_string(n) + ".xml");
}

int count(const std::string& hay, const std::string& needle) {
  int n = 0;
  for (std::size_t p = hay.find(needle); p != std::string::npos; p = hay.find(needle, p + 1)) ++n;
  return n;
}

}  // namespace

TEST(PptxText, ParagraphAndLineBreaksMapBothWays) {
  const QChar vt(0x0B);
  struct Row {
    QString in, back;
    int paragraphs, breaks;
  } rows[] = {
      {"one", "one", 1, 0},
      {"", "", 1, 0},
      {"a\rb", "a\rb", 2, 0},
      {"a\r\nb", "a\rb", 2, 0},
      {QString("a") + vt + "b", QString("a") + vt + "b", 1, 1},
      {"a\nb", QString("a") + vt + "b", 1, 1},  // a lone LF is a line break
      {"a\r\n\r\nb", "a\r\rb", 3, 0},
      {"\r", "\r", 2, 0},
      {QString("x") + vt + vt + "y\r", QString("x") + vt + vt + "y\r", 2, 2},
      {"tab\there", "tab\there", 1, 0},
      {QString("bell") + QChar(7) + "!", QString("bell") + QChar(7) + "!", 1, 0},
      {" spaced ", " spaced ", 1, 0},
  };
  PresentationBuilder b;
  b.addSlide().add(ShapeSpec::textBox("Box", "old"));
  auto o = korrin::test::openFixture(b, "text-map");
  for (const auto& r : rows) {
    textOf(o.pres, "Box")->SetText(r.in);
    o.pres->Save();
    const std::string xml = slideXml(o.path);
    auto p = korrin::test::reopen(o);
    EXPECT_EQ(textOf(p, "Box")->Text(), r.back) << r.in.toStdString();
    const std::size_t body = xml.find("<p:txBody>");
    const std::string tx = xml.substr(body, xml.find("</p:txBody>") - body);
    EXPECT_EQ(count(tx, "<a:p>"), r.paragraphs) << r.in.toStdString();
    EXPECT_EQ(count(tx, "<a:br"), r.breaks) << r.in.toStdString();
  }
}

TEST(PptxText, WritingKeepsTheFirstRunsFormattingAndPlaceholderText) {
  PresentationBuilder b;
  auto& s = b.addSlide();
  auto box = ShapeSpec::textBox("Box", "x");
  box.paras = {Para{"first", 1, 1, {}}, Para{"second", 0, 0, {}}};
  s.add(box);
  s.add(ShapeSpec::of(ShapeSpec::Kind::AutoShape, "Empty"));
  auto o = korrin::test::openFixture(b, "text-format");
  textOf(o.pres, "Box")->SetText("new\rtext");
  EXPECT_EQ(o.pres->Slides()->Item(1)->Shapes()->Item("Box")->TextFrame()->HasText(), msoTrue);
  o.pres->Save();
  const std::string xml = slideXml(o.path);
  // The first paragraph's properties (level and bullet) and run properties carry over.
  EXPECT_EQ(count(xml, "<a:pPr lvl=\"1\"><a:buChar"), 2);
  EXPECT_EQ(count(xml, "<a:rPr lang=\"en-US\" dirty=\"0\"/>"), 2);
}

TEST(PptxText, BulletVisibilityFollowsTheInheritanceChain) {
  // Each row builds one shape and states what the presentation program shows.
  struct Row {
    const char* what;
    std::function<void(PresentationBuilder&, ShapeSpec&)> setup;
    std::int32_t expected;
  };
  std::vector<Row> rows = {
      {"body placeholder, master body style has bullets", [](auto&, auto&) {}, msoTrue},
      {"master body style without bullets", [](auto& b, auto&) { b.master().bodyBullet = -1; }, msoFalse},
      {"master body style silent", [](auto& b, auto&) { b.master().bodyBullet = 0; }, msoFalse},
      {"paragraph buNone wins", [](auto&, auto& s) { s.paras = {Para{"p", 0, -1, {}}}; }, msoFalse},
      {"shape list style buNone", [](auto&, auto& s) { s.listStyleBullet = -1; }, msoFalse},
      {"layout placeholder buNone",
       [](auto& b, auto&) { b.master().layouts[1].shapes[1].listStyleBullet = -1; }, msoFalse},
      {"layout says none, paragraph says bullet",
       [](auto& b, auto& s) {
         b.master().layouts[1].shapes[1].listStyleBullet = -1;
         s.paras = {Para{"p", 0, 1, {}}};
       },
       msoTrue},
      {"master placeholder buNone beats body style",
       [](auto& b, auto&) { b.master().shapes[1].listStyleBullet = -1; }, msoFalse},
      {"second level uses lvl2 of the body style", [](auto&, auto& s) { s.paras = {Para{"p", 1, 0, {}}}; }, msoTrue},
      {"mixed paragraphs", [](auto&, auto& s) { s.paras = {Para{"a", 0, -1, {}}, Para{"b", 0, 0, {}}}; },
       msoTriStateMixed},
      {"title placeholder uses the title style",
       [](auto&, auto& s) {
         s.phType = "title";
         s.phIdx = -1;
       },
       msoFalse},
      {"text box: other style and default style", [](auto&, auto& s) { s.kind = ShapeSpec::Kind::TextBox; }, msoFalse},
      {"text box with master other style bullets",
       [](auto& b, auto& s) {
         s.kind = ShapeSpec::Kind::TextBox;
         b.master().otherBullet = 1;
       },
       msoTrue},
  };
  for (auto& r : rows) {
    SCOPED_TRACE(r.what);
    PresentationBuilder b;
    ShapeSpec s = ShapeSpec::placeholder("", 1, "text");
    s.noXfrm = true;
    s.name = "S";
    r.setup(b, s);
    b.addSlide("Title and Content").add(s);
    auto o = korrin::test::openFixture(b, "bullets");
    EXPECT_EQ(textOf(o.pres, "S")->ParagraphFormat()->Bullet()->Visible(), r.expected);
  }
}

TEST(PptxText, HyperlinkThroughActionSettingsCreatesAndReplacesTheRelationship) {
  PresentationBuilder b;
  auto& s = b.addSlide();
  s.add(ShapeSpec::textBox("Box", "click me"));
  auto linked = ShapeSpec::textBox("Linked", "x");
  linked.paras = {Para{"old link", 0, 0, "http://old.invalid/"}};
  s.add(linked);
  s.add(ShapeSpec::of(ShapeSpec::Kind::AutoShape, "Empty"));
  auto o = korrin::test::openFixture(b, "hyperlink");
  auto click = textOf(o.pres, "Box")->ActionSettings()->Item(ppMouseClick);
  EXPECT_EQ(click->Action(), ppActionNone);
  click->SetAction(ppActionHyperlink);
  click->Hyperlink()->SetAddress("http://example.invalid/a?b=1&c=2");
  click->Hyperlink()->SetTextToDisplay("shown\rtwo");
  EXPECT_EQ(click->Action(), ppActionHyperlink);
  auto old = textOf(o.pres, "Linked")->ActionSettings()->Item(1)->Hyperlink();
  EXPECT_EQ(old->Address(), "http://old.invalid/");
  old->SetAddress("http://new.invalid/");
  // Address before text on an empty shape: the link survives the text.
  auto empty = textOf(o.pres, "Empty")->ActionSettings()->Item(1)->Hyperlink();
  empty->SetAddress("http://empty.invalid/");
  empty->SetTextToDisplay("filled");
  EXPECT_THROW(textOf(o.pres, "Box")->ActionSettings()->Item(3), AppError);
  o.pres->Save();
  auto p = korrin::test::reopen(o);
  auto h = textOf(p, "Box")->ActionSettings()->Item(1)->Hyperlink();
  EXPECT_EQ(h->Address(), "http://example.invalid/a?b=1&c=2");
  EXPECT_EQ(h->TextToDisplay(), "shown\rtwo");
  EXPECT_EQ(textOf(p, "Linked")->ActionSettings()->Item(1)->Hyperlink()->Address(), "http://new.invalid/");
  EXPECT_EQ(textOf(p, "Empty")->ActionSettings()->Item(1)->Hyperlink()->Address(), "http://empty.invalid/");
  const auto e = korrin::test::readZip(o.path);
  const std::string& rels = e.at("ppt/slides/_rels/slide1.xml.rels");
  EXPECT_EQ(rels.find("old.invalid"), std::string::npos);  // the replaced link's relationship is gone
  EXPECT_EQ(count(rels, "TargetMode=\"External\""), 3);
  textOf(p, "Box")->ActionSettings()->Item(1)->SetAction(ppActionNone);
  EXPECT_EQ(textOf(p, "Box")->ActionSettings()->Item(1)->Hyperlink()->Address(), "");
}

TEST(PptxText, TableCellsHaveTextFramesAndCountsFollowTheGrid) {
  PresentationBuilder b;
  b.addSlide().add(ShapeSpec::table("T", {{"h1", "h2"}, {"a", "b"}, {"c", "d"}}));
  auto o = korrin::test::openFixture(b, "table");
  auto t = o.pres->Slides()->Item(1)->Shapes()->Item("T")->Table();
  EXPECT_EQ(t->Rows()->Count(), 3);
  EXPECT_EQ(t->Columns()->Count(), 2);
  EXPECT_EQ(t->Cell(2, 2)->Shape()->TextFrame()->TextRange()->Text(), "b");
  t->Cell(3, 1)->Shape()->TextFrame()->TextRange()->SetText(QString("x") + QChar(0x0B) + "y");
  EXPECT_THROW(t->Cell(4, 1), AppError);
  EXPECT_THROW(t->Cell(1, 3), AppError);
  EXPECT_THROW(t->Cell(1, 1)->Shape()->Tags(), AppError);
  o.pres->Save();
  auto p = korrin::test::reopen(o);
  auto t2 = p->Slides()->Item(1)->Shapes()->Item("T")->Table();
  EXPECT_EQ(t2->Cell(3, 1)->Shape()->TextFrame()->TextRange()->Text(), QString("x") + QChar(0x0B) + "y");
  EXPECT_EQ(t2->Cell(1, 1)->Shape()->TextFrame()->TextRange()->Text(), "h1");
}

TEST(PptxText, NotesPagesAreReadAndCreatedOnFirstUse) {
  PresentationBuilder b;
  b.addSlide().notes = "speaker notes";
  b.addSlide();
  auto o = korrin::test::openFixture(b, "notes");
  auto notes = o.pres->Slides()->Item(1)->NotesPage()->Shapes();
  ASSERT_EQ(notes->Count(), 2);
  EXPECT_EQ(notes->Item(2)->TextFrame()->TextRange()->Text(), "speaker notes");
  auto fresh = o.pres->Slides()->Item(2)->NotesPage()->Shapes();
  ASSERT_EQ(fresh->Count(), 2);
  EXPECT_EQ(fresh->Item(2)->HasTextFrame(), msoTrue);
  fresh->Item(2)->TextFrame()->TextRange()->SetText("written");
  o.pres->Save();
  auto p = korrin::test::reopen(o);
  EXPECT_EQ(p->Slides()->Item(2)->NotesPage()->Shapes()->Item(2)->TextFrame()->TextRange()->Text(), "written");

  // A presentation without a notes master gets one.
  PresentationBuilder none;
  none.addSlide();
  auto n = korrin::test::openFixture(none, "notes-master");
  n.pres->Slides()->Item(1)->NotesPage()->Shapes()->Item(2)->TextFrame()->TextRange()->SetText("n");
  n.pres->Save();
  auto q = korrin::test::reopen(n);
  EXPECT_EQ(q->Slides()->Item(1)->NotesPage()->Shapes()->Item(2)->TextFrame()->TextRange()->Text(), "n");
  EXPECT_NE(korrin::test::readZip(n.path).at("ppt/presentation.xml").find("notesMasterIdLst"), std::string::npos);
}

// What a write makes of a text body, whatever the body held: the first paragraph's
// properties, the first run's properties (else the end properties) and the end properties
// carry over; everything else goes. Bodies already laid out as a write lays them out (a
// table cell filled again) must come out exactly as any other.
TEST(PptxText, AWriteLaysOutTheBodyTheSameWayWhateverItHeld) {
  const char* end = "<a:endParaRPr lang=\"en-US\"/>";
  const struct {
    const char* what;
    std::string before;
    QString text;
    std::string after;
  } rows[] = {
      {"blank cell", std::string("<a:p>") + end + "</a:p>", "v",
       std::string("<a:p><a:r><a:rPr lang=\"en-US\"/><a:t>v</a:t></a:r>") + end + "</a:p>"},
      {"one run, new value", "<a:p><a:pPr algn=\"ctr\"/><a:r><a:rPr b=\"1\"/><a:t>old</a:t></a:r>" + std::string(end) + "</a:p>",
       "new", "<a:p><a:pPr algn=\"ctr\"/><a:r><a:rPr b=\"1\"/><a:t>new</a:t></a:r>" + std::string(end) + "</a:p>"},
      {"one run, emptied", "<a:p><a:pPr algn=\"ctr\"/><a:r><a:rPr b=\"1\"/><a:t>old</a:t></a:r>" + std::string(end) + "</a:p>",
       "", "<a:p><a:pPr algn=\"ctr\"/>" + std::string(end) + "</a:p>"},
      {"empty t", "<a:p><a:r><a:rPr b=\"1\"/><a:t/></a:r></a:p>", "v", "<a:p><a:r><a:rPr b=\"1\"/><a:t>v</a:t></a:r></a:p>"},
      {"run with an attribute", "<a:p><a:r x=\"1\"><a:rPr b=\"1\"/><a:t>old</a:t></a:r></a:p>", "v",
       "<a:p><a:r><a:rPr b=\"1\"/><a:t>v</a:t></a:r></a:p>"},
      {"run without properties", "<a:p><a:r><a:t>old</a:t></a:r><a:endParaRPr sz=\"900\"/></a:p>", "v",
       "<a:p><a:r><a:rPr sz=\"900\"/><a:t>v</a:t></a:r><a:endParaRPr sz=\"900\"/></a:p>"},
      {"two runs and a break", "<a:p><a:r><a:rPr b=\"1\"/><a:t>a</a:t></a:r><a:br/><a:r><a:rPr i=\"1\"/><a:t>b</a:t></a:r></a:p>",
       "v", "<a:p><a:r><a:rPr b=\"1\"/><a:t>v</a:t></a:r></a:p>"},
      {"paragraph with an attribute", "<a:p x=\"1\"><a:r><a:rPr b=\"1\"/><a:t>old</a:t></a:r></a:p>", "v",
       "<a:p><a:r><a:rPr b=\"1\"/><a:t>v</a:t></a:r></a:p>"},
      {"properties out of place", "<a:p><a:r><a:rPr b=\"1\"/><a:t>old</a:t></a:r><a:pPr algn=\"r\"/></a:p>", "v",
       "<a:p><a:pPr algn=\"r\"/><a:r><a:rPr b=\"1\"/><a:t>v</a:t></a:r></a:p>"},
      {"two paragraphs", "<a:p><a:pPr lvl=\"1\"/><a:r><a:rPr b=\"1\"/><a:t>a</a:t></a:r></a:p><a:p><a:r><a:t>b</a:t></a:r>" + std::string(end) + "</a:p>",
       "v", "<a:p><a:pPr lvl=\"1\"/><a:r><a:rPr b=\"1\"/><a:t>v</a:t></a:r>" + std::string(end) + "</a:p>"},
      {"one run, breaks", "<a:p><a:r><a:rPr b=\"1\"/><a:t>old</a:t></a:r></a:p>", QStringLiteral("a\x0B" "b\rc"),
       "<a:p><a:r><a:rPr b=\"1\"/><a:t>a</a:t></a:r><a:br><a:rPr b=\"1\"/></a:br><a:r><a:rPr b=\"1\"/><a:t>b</a:t></a:r></a:p>"
       "<a:p><a:r><a:rPr b=\"1\"/><a:t>c</a:t></a:r></a:p>"},
      {"characters XML cannot hold", "<a:p><a:r><a:rPr/><a:t>old</a:t></a:r></a:p>", QStringLiteral("a<b&\x01"),
       "<a:p><a:r><a:rPr/><a:t>a&lt;b&amp;\xEE\x80\x81</a:t></a:r></a:p>"},
  };
  const std::string open =
      "<p:sp xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
      "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><p:txBody><a:bodyPr/><a:lstStyle/>";
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    pugi::xml_document d;
    ASSERT_TRUE(d.load_string((open + r.before + "</p:txBody></p:sp>").c_str()));
    pptx::text::write(d.document_element(), r.text);
    std::ostringstream out;
    d.document_element().print(out, "", pugi::format_raw);
    EXPECT_EQ(out.str(), open + r.after + "</p:txBody></p:sp>");
  }
}
