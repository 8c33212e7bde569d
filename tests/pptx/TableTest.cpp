// Tables: rows and columns added and deleted with their neighbours' formatting, merges kept
// whole, the frame's size following, and hyperlinks in cells.
#include "PptxTestSupport.h"

#include "platform/AppError.h"
#include "platform/office/ActionSetting.h"
#include "platform/office/ActionSettings.h"
#include "platform/office/Cell.h"
#include "platform/office/Column.h"
#include "platform/office/Columns.h"
#include "platform/office/Hyperlink.h"
#include "platform/office/Row.h"
#include "platform/office/Rows.h"
#include "platform/office/Table.h"
#include "platform/pptx/PptxTable.h"
#include "support/builder/ZipTools.h"

#include <pugixml.hpp>

#include <sstream>

namespace {

using namespace korrin;
using namespace korrin::office;
using korrin::test::PresentationBuilder;
using korrin::test::ShapeSpec;

const char* kFill = "<a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill>";

// A 3x2 table, 60 points high (20 per row) and 200 wide (100 per column), red cells.
PresentationBuilder tableDeck() {
  PresentationBuilder b;
  auto& s = b.addSlide();
  auto t = ShapeSpec::table("T", {{"h1", "h2"}, {"a", "b"}, {"c", "d"}}).at(10, 10, 200, 60);
  t.cellProps = kFill;
  s.add(t);
  s.add(ShapeSpec::textBox("After", "x"));
  return b;
}

std::shared_ptr<Shape> tableShape(korrin::test::Opened& o) {
  return o.pres->Slides()->Item(1)->Shapes()->Item("T");
}

QString cellText(const std::shared_ptr<Table>& t, int r, int c) {
  return t->Cell(r, c)->Shape()->TextFrame()->TextRange()->Text();
}

void setCell(const std::shared_ptr<Table>& t, int r, int c, const QString& v) {
  t->Cell(r, c)->Shape()->TextFrame()->TextRange()->SetText(v);
}

std::string slideXml(const QString& path) { return korrin::test::readZip(path).at("ppt/slides/slide1.xml"); }

TEST(PptxTable, RowsAddedAtTheEndCopyTheLastRowBlankAndGrowTheFrame) {
  auto o = korrin::test::openFixture(tableDeck(), "table-add-rows");
  auto shape = tableShape(o);
  auto t = shape->Table();
  for (int i = 0; i < 3; ++i) t->Rows()->Add();
  ASSERT_EQ(t->Rows()->Count(), 6);
  EXPECT_DOUBLE_EQ(shape->Height(), 120.0);
  EXPECT_DOUBLE_EQ(t->Rows()->Item(6)->Height(), 20.0);
  for (int c = 1; c <= 2; ++c) EXPECT_EQ(cellText(t, 6, c), "");
  EXPECT_EQ(cellText(t, 3, 1), "c");
  setCell(t, 6, 2, "last");
  o.pres->Save();

  auto p = korrin::test::reopen(o);
  auto t2 = p->Slides()->Item(1)->Shapes()->Item("T")->Table();
  EXPECT_EQ(t2->Rows()->Count(), 6);
  EXPECT_EQ(cellText(t2, 6, 2), "last");
  pugi::xml_document d;
  ASSERT_TRUE(d.load_string(slideXml(o.path).c_str()));
  // Every cell, old and new, keeps the red fill.
  EXPECT_EQ(d.select_nodes("//a:tc/a:tcPr/a:solidFill").size(), 12u);
}

TEST(PptxTable, RowsInsertedAndDeletedByPosition) {
  auto o = korrin::test::openFixture(tableDeck(), "table-insert-rows");
  auto shape = tableShape(o);
  auto t = shape->Table();
  t->Rows()->Add(2);
  EXPECT_EQ(t->Rows()->Count(), 4);
  EXPECT_EQ(cellText(t, 1, 1), "h1");
  EXPECT_EQ(cellText(t, 2, 1), "");
  EXPECT_EQ(cellText(t, 3, 1), "a");
  t->Rows()->Item(3)->Delete();
  EXPECT_EQ(cellText(t, 3, 1), "c");
  EXPECT_DOUBLE_EQ(shape->Height(), 60.0);
  // Deleting the last first, as a filler shrinking a table does, down to one row.
  while (t->Rows()->Count() > 1) t->Rows()->Item(t->Rows()->Count())->Delete();
  EXPECT_DOUBLE_EQ(shape->Height(), 20.0);
  EXPECT_THROW(t->Rows()->Item(1)->Delete(), AppError);
  EXPECT_THROW(t->Rows()->Add(5), AppError);
  EXPECT_THROW(t->Rows()->Item(0), AppError);
}

// A table of `count` rows of two cells, "r<n>" and "s<n>", 20 points high each.
PresentationBuilder numberedTable(int count) {
  std::vector<std::vector<QString>> cells;
  for (int r = 1; r <= count; ++r) cells.push_back({QStringLiteral("r%1").arg(r), QStringLiteral("s%1").arg(r)});
  PresentationBuilder b;
  b.addSlide().add(ShapeSpec::table("T", std::move(cells)).at(10, 10, 200, 20.0 * count));
  return b;
}

TEST(PptxTable, RowsDeletedThroughOneRowsObjectLeaveItsCountAndCellsInStep) {
  // Positions deleted one after another, each among the rows left then.
  const std::vector<std::vector<int>> orders = {{10, 9, 8}, {1, 1, 2}, {5, 1, 8, 3, 6}, {7, 7, 7, 7}};
  for (const auto& order : orders) {
    auto o = korrin::test::openFixture(numberedTable(10), "table-delete-order");
    auto t = tableShape(o)->Table();
    auto rows = t->Rows();
    std::vector<int> left{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (const int at : order) {
      rows->Item(at)->Delete();
      left.erase(left.begin() + (at - 1));
      ASSERT_EQ(rows->Count(), static_cast<int>(left.size()));
      for (std::size_t i = 0; i < left.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        ASSERT_EQ(cellText(t, r, 1), QStringLiteral("r%1").arg(left[i])) << "after deleting at " << at;
        ASSERT_EQ(cellText(t, r, 2), QStringLiteral("s%1").arg(left[i]));
      }
    }
  }
}

TEST(PptxTable, ATableShrunkFromItsEndReadsItsRowsOnce) {
  constexpr int kRows = 2000;
  auto o = korrin::test::openFixture(numberedTable(kRows), "table-shrink");
  auto t = tableShape(o)->Table();
  auto rows = t->Rows();
  const std::uint64_t before = pptx::PptxTableIndex::rowsRead();
  // As a filler shrinking a table to its data does: the last row goes, the count is read again.
  for (int r = rows->Count(); r > 4; r = rows->Count()) {
    rows->Item(r)->Delete();
    ASSERT_EQ(cellText(t, r - 1, 1), QStringLiteral("r%1").arg(r - 1));
  }
  EXPECT_LE(pptx::PptxTableIndex::rowsRead() - before, 2u * kRows) << "the index was built again per deleted row";
  EXPECT_EQ(rows->Count(), 4);
  EXPECT_DOUBLE_EQ(tableShape(o)->Height(), 80.0);
}

TEST(PptxTable, ARowObjectOutlivingItsRowRaisesInsteadOfReadingFreedXml) {
  auto o = korrin::test::openFixture(tableDeck(), "table-row-gone");
  auto t = tableShape(o)->Table();
  auto row = t->Rows()->Item(2);
  row->Delete();
  EXPECT_THROW(row->Delete(), AppError);
  EXPECT_THROW(row->Height(), AppError);
  auto col = t->Columns()->Item(2);
  col->Delete();
  EXPECT_THROW(col->Width(), AppError);
}

TEST(PptxTable, ColumnsAddedAndDeletedWithGridWidthsAndFrameWidth) {
  auto o = korrin::test::openFixture(tableDeck(), "table-columns");
  auto shape = tableShape(o);
  auto t = shape->Table();
  t->Columns()->Add();
  t->Columns()->Add(1);
  ASSERT_EQ(t->Columns()->Count(), 4);
  EXPECT_DOUBLE_EQ(shape->Width(), 400.0);
  EXPECT_DOUBLE_EQ(t->Columns()->Item(1)->Width(), 100.0);
  EXPECT_EQ(cellText(t, 2, 1), "");
  EXPECT_EQ(cellText(t, 2, 2), "a");
  EXPECT_EQ(cellText(t, 2, 3), "b");
  EXPECT_EQ(cellText(t, 2, 4), "");
  t->Columns()->Item(4)->Delete();
  t->Columns()->Item(1)->Delete();
  EXPECT_EQ(t->Columns()->Count(), 2);
  EXPECT_DOUBLE_EQ(shape->Width(), 200.0);
  EXPECT_EQ(cellText(t, 3, 2), "d");
  o.pres->Save();
  pugi::xml_document d;
  ASSERT_TRUE(d.load_string(slideXml(o.path).c_str()));
  for (pugi::xpath_node tr : d.select_nodes("//a:tr")) EXPECT_EQ(tr.node().select_nodes("a:tc").size(), 2u);
  EXPECT_EQ(d.select_nodes("//a:gridCol").size(), 2u);
}

// The merged fixture: cell (2,1) spans rows 2-3, cell (1,1) spans columns 1-2.
QString mergedFixture(const QString& name) {
  const QString path = korrin::test::savedFixture(tableDeck(), name);
  auto parts = korrin::test::readZip(path);
  pugi::xml_document d;
  d.load_string(parts.at("ppt/slides/slide1.xml").c_str());
  auto rows = d.select_nodes("//a:tr");
  rows[0].node().child("a:tc").append_attribute("gridSpan").set_value("2");
  rows[0].node().child("a:tc").next_sibling("a:tc").append_attribute("hMerge").set_value("1");
  rows[1].node().child("a:tc").append_attribute("rowSpan").set_value("2");
  rows[2].node().child("a:tc").append_attribute("vMerge").set_value("1");
  std::ostringstream out;
  d.save(out, "", pugi::format_raw);
  std::vector<std::pair<std::string, std::string>> entries(parts.begin(), parts.end());
  for (auto& e : entries)
    if (e.first == "ppt/slides/slide1.xml") e.second = out.str();
  korrin::test::writeZip(path, entries);
  return path;
}

TEST(PptxTable, DeletingTheStartOfAMergeHandsTextAndSpanToTheNextCell) {
  const QString path = mergedFixture("table-merge-delete");
  auto app = pptx::PptxApplication::create();
  auto pres = app->Presentations()->Open(path);
  auto t = pres->Slides()->Item(1)->Shapes()->Item("T")->Table();
  t->Rows()->Item(2)->Delete();
  EXPECT_EQ(cellText(t, 2, 1), "a");
  t->Columns()->Item(1)->Delete();
  EXPECT_EQ(cellText(t, 1, 1), "h1");
  pres->Save();
  pugi::xml_document d;
  ASSERT_TRUE(d.load_string(slideXml(path).c_str()));
  EXPECT_TRUE(d.select_nodes("//a:tc[@rowSpan or @vMerge or @gridSpan or @hMerge]").empty());
}

TEST(PptxTable, RowsAndColumnsInsertedInsideAMergeWidenIt) {
  const QString path = mergedFixture("table-merge-insert");
  auto app = pptx::PptxApplication::create();
  auto pres = app->Presentations()->Open(path);
  auto t = pres->Slides()->Item(1)->Shapes()->Item("T")->Table();
  t->Rows()->Add(3);
  t->Columns()->Add(2);
  pres->Save();
  pugi::xml_document d;
  ASSERT_TRUE(d.load_string(slideXml(path).c_str()));
  EXPECT_STREQ(d.select_node("//a:tr[2]/a:tc[1]").node().attribute("rowSpan").value(), "3");
  EXPECT_STREQ(d.select_node("//a:tr[3]/a:tc[1]").node().attribute("vMerge").value(), "1");
  EXPECT_STREQ(d.select_node("//a:tr[1]/a:tc[1]").node().attribute("gridSpan").value(), "3");
  EXPECT_STREQ(d.select_node("//a:tr[1]/a:tc[2]").node().attribute("hMerge").value(), "1");
}

TEST(PptxTable, CellHyperlinksLiveOnTheSlidePartAndAreNotCopiedIntoNewRows) {
  auto o = korrin::test::openFixture(tableDeck(), "table-links");
  auto t = tableShape(o)->Table();
  auto range = t->Cell(3, 2)->Shape()->TextFrame()->TextRange();
  auto action = range->ActionSettings()->Item(ppMouseClick);
  action->SetAction(ppActionHyperlink);
  range->SetText("Site");
  action->Hyperlink()->SetAddress("https://example.org/a?b=1&c=2");
  action->Hyperlink()->SetTextToDisplay("Site");
  t->Rows()->Add();
  EXPECT_EQ(t->Cell(4, 2)->Shape()->TextFrame()->TextRange()->ActionSettings()->Item(1)->Action(), ppActionNone);
  o.pres->Save();

  auto p = korrin::test::reopen(o);
  auto t2 = p->Slides()->Item(1)->Shapes()->Item("T")->Table();
  auto a2 = t2->Cell(3, 2)->Shape()->TextFrame()->TextRange()->ActionSettings()->Item(1);
  EXPECT_EQ(a2->Action(), ppActionHyperlink);
  EXPECT_EQ(a2->Hyperlink()->Address(), "https://example.org/a?b=1&c=2");
  EXPECT_EQ(a2->Hyperlink()->TextToDisplay(), "Site");
  const auto rels = korrin::test::readZip(o.path).at("ppt/slides/_rels/slide1.xml.rels");
  EXPECT_NE(rels.find("TargetMode=\"External\""), std::string::npos);
  EXPECT_NE(rels.find("https://example.org/a?b=1&amp;c=2"), std::string::npos);
}

// Rows added one after another copy the blank row the last Add left; whatever was written
// into that row since, through any object, must not be copied, and every blank row comes
// out as the first one added did.
TEST(PptxTable, EachRowAddedAtTheEndIsBlankWhateverWasWrittenIntoTheLastOne) {
  auto o = korrin::test::openFixture(tableDeck(), "table-add-after-write");
  auto t = tableShape(o)->Table();
  auto rows = t->Rows();
  for (int i = 0; i < 3; ++i) rows->Add();  // rows 4 to 6
  setCell(t, 6, 1, "written");
  rows->Add();  // 7
  auto range = t->Cell(7, 2)->Shape()->TextFrame()->TextRange();
  range->SetText("Site");
  range->ActionSettings()->Item(ppMouseClick)->SetAction(ppActionHyperlink);
  range->ActionSettings()->Item(ppMouseClick)->Hyperlink()->SetAddress("https://example.org/");
  rows->Add();  // 8
  setCell(tableShape(o)->Table(), 8, 1, "through another table object");
  rows->Add();  // 9
  tableShape(o)->Table()->Rows()->Add();  // 10, through another table object
  rows->Add();  // 11
  ASSERT_EQ(rows->Count(), 11);
  for (int r : {4, 5, 9, 10, 11})
    for (int c = 1; c <= 2; ++c) EXPECT_EQ(cellText(t, r, c), "") << r << "," << c;
  EXPECT_EQ(cellText(t, 8, 2), "");
  EXPECT_EQ(t->Cell(8, 2)->Shape()->TextFrame()->TextRange()->ActionSettings()->Item(1)->Action(), ppActionNone);
  EXPECT_DOUBLE_EQ(tableShape(o)->Height(), 220.0);
  o.pres->Save();

  pugi::xml_document d;
  ASSERT_TRUE(d.load_string(slideXml(o.path).c_str()));
  std::vector<std::string> xml;
  for (const auto& n : d.select_nodes("//a:tr")) {
    std::ostringstream out;
    n.node().print(out, "", pugi::format_raw);
    xml.push_back(out.str());
  }
  ASSERT_EQ(xml.size(), 11u);
  for (int r : {5, 9, 10, 11}) EXPECT_EQ(xml[r - 1], xml[3]) << "row " << r;
  EXPECT_NE(xml[5].find("written"), std::string::npos);
  EXPECT_NE(xml[6].find("Site"), std::string::npos);
  EXPECT_NE(xml[7].find("through another table object"), std::string::npos);
}

}  // namespace
