// Filling a chart again with the table it already holds: nothing is rewritten and nothing
// is marked changed; any difference, and any change made to the chart or its workbook in
// between by other means, is still written.
#include "PptxTestSupport.h"

#include "platform/office/Chart.h"
#include "platform/office/ChartData.h"
#include "platform/office/Shape.h"
#include "platform/office/Shapes.h"
#include "platform/office/Slide.h"
#include "platform/office/Slides.h"
#include "platform/pptx/Document.h"
#include "platform/pptx/PptxPresentation.h"
#include "support/builder/WorkbookCells.h"
#include "support/builder/ZipTools.h"

#include <QTemporaryDir>

#include <functional>
#include <regex>

#include <pugixml.hpp>

namespace {

using namespace korrin;
using namespace korrin::office;
using korrin::test::PresentationBuilder;
using korrin::test::ShapeSpec;

const std::string kChartPart = "ppt/charts/chart1.xml";
const std::string kBookPart = "ppt/embeddings/Microsoft_Excel_Worksheet1.xlsx";

PresentationBuilder chartDeck() {
  PresentationBuilder b;
  auto chart = ShapeSpec::of(ShapeSpec::Kind::Chart, "Chart").at(40, 40, 600, 400);
  chart.cells = {{" ", "North", "South"}, {"Q1", "1.5", "2"}, {"Q2", "3", "4"}};
  b.addSlide("Blank").add(chart);
  return b;
}

std::shared_ptr<ChartData> chartData(const std::shared_ptr<Presentation>& p) {
  return p->Slides()->Item(1)->Shapes()->Item("Chart")->Chart()->ChartData();
}

std::shared_ptr<pptx::Document> documentOf(const std::shared_ptr<Presentation>& p) {
  return std::dynamic_pointer_cast<pptx::PptxPresentation>(p)->document();
}

// Built anew at each call, so that equal tables share nothing.
ChartTable baseTable() {
  ChartTable t;
  t.categories = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
  t.seriesNames = {QStringLiteral("North"), QStringLiteral("South")};
  t.values = {{1.5, QVariant(), 0.0}, {2.0, QStringLiteral("3"), 4.0}};
  return t;
}

// What a saved deck holds of the chart: its part and every part of its workbook.
struct Written {
  std::string chart;
  std::map<std::string, std::string> book;
};

Written written(const QString& deck) {
  const auto parts = korrin::test::readZip(deck);
  QTemporaryDir dir;
  korrin::test::writeFile(dir.filePath("book.xlsx"), parts.at(kBookPart));
  return {parts.at(kChartPart), korrin::test::readZip(dir.filePath("book.xlsx"))};
}

// The workbook bytes with one edit to one of its parts.
std::string editedBook(const std::string& bytes, const std::string& part, const std::regex& from, const std::string& to) {
  QTemporaryDir dir;
  korrin::test::writeFile(dir.filePath("in.xlsx"), bytes);
  auto book = korrin::test::readZip(dir.filePath("in.xlsx"));
  const std::string before = book.at(part);
  book.at(part) = std::regex_replace(before, from, to);
  EXPECT_NE(book.at(part), before) << part;
  korrin::test::writeZip(dir.filePath("out.xlsx"), {book.begin(), book.end()});
  return korrin::test::readFile(dir.filePath("out.xlsx"));
}

TEST(PptxChartRefill, TheSameTableAgainChangesNothing) {
  auto o = korrin::test::openFixture(chartDeck(), "chart-refill-same");
  chartData(o.pres)->Fill(baseTable());
  const auto formats = chartData(o.pres)->NumberFormats(5, 4);
  o.pres->Save();
  ASSERT_EQ(o.pres->Saved(), msoTrue);
  const std::string saved = korrin::test::readFile(o.path);
  auto doc = documentOf(o.pres);
  auto chart = doc->package().find(kChartPart);
  auto book = doc->package().find(kBookPart);
  ASSERT_TRUE(chart && book);
  const auto chartChanges = chart->changes(), bookChanges = book->changes();

  // As a show's refill does it: a new view of the chart's data, a table built anew.
  auto again = chartData(o.pres);
  EXPECT_EQ(again->NumberFormats(5, 4), formats);
  again->Fill(baseTable());
  EXPECT_EQ(o.pres->Saved(), msoTrue);
  EXPECT_FALSE(doc->package().modified());
  EXPECT_FALSE(chart->dirty());
  EXPECT_FALSE(book->dirty());
  EXPECT_EQ(chart->changes(), chartChanges);
  EXPECT_EQ(book->changes(), bookChanges);
  o.pres->Save();
  EXPECT_EQ(korrin::test::readFile(o.path), saved);

  // What the chart shows and the formats it reports are those of the workbook as saved.
  const ChartTable shown = again->Read();
  auto p = korrin::test::reopen(o);
  EXPECT_EQ(chartData(p)->NumberFormats(5, 4), formats);
  const ChartTable reread = chartData(p)->Read();
  EXPECT_EQ(reread.seriesNames, shown.seriesNames);
  EXPECT_EQ(reread.categories, shown.categories);
  EXPECT_EQ(reread.values, shown.values);
}

TEST(PptxChartRefill, EveryDifferenceIsWrittenAsOnAFreshlyOpenedDeck) {
  struct Case {
    const char* what;
    std::function<void(ChartTable&)> change;
  } cases[] = {
      {"a value", [](ChartTable& t) { t.values[0][0] = 1.25; }},
      {"a gap filled", [](ChartTable& t) { t.values[0][1] = 7.0; }},
      {"a value emptied", [](ChartTable& t) { t.values[1][2] = QVariant(); }},
      {"an empty text for an empty value", [](ChartTable& t) { t.values[0][1] = QString(); }},
      {"zero's sign", [](ChartTable& t) { t.values[0][2] = -0.0; }},
      {"a number for text that reads as one", [](ChartTable& t) { t.values[1][1] = 3.0; }},
      {"an integer for a double", [](ChartTable& t) { t.values[1][0] = 2; }},
      {"numbers for the categories' texts", [](ChartTable& t) { t.categories = {1.0, 2.0, 3.0}; }},
      {"a category", [](ChartTable& t) { t.categories[2] = QStringLiteral("3 "); }},
      {"a row more",
       [](ChartTable& t) {
         t.categories << QStringLiteral("4");
         t.values[0] << 9.0;
         t.values[1] << 10.0;
       }},
      {"a row fewer",
       [](ChartTable& t) {
         t.categories.removeLast();
         t.values[0].removeLast();
         t.values[1].removeLast();
       }},
      {"a series one value short", [](ChartTable& t) { t.values[1].removeLast(); }},
      {"a series more",
       [](ChartTable& t) {
         t.seriesNames << QStringLiteral("East");
         t.values.push_back({5.0, 6.0, 7.0});
       }},
      {"a series fewer",
       [](ChartTable& t) {
         t.seriesNames.removeLast();
         t.values.pop_back();
       }},
      {"a series name", [](ChartTable& t) { t.seriesNames[1] = QStringLiteral("Sud"); }},
      {"the corner", [](ChartTable& t) { t.corner = QStringLiteral("Region"); }},
      {"categories only",
       [](ChartTable& t) {
         t.seriesNames.clear();
         t.values.clear();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ChartTable changed = baseTable();
    c.change(changed);

    auto o = korrin::test::openFixture(chartDeck(), "chart-refill-diff");
    chartData(o.pres)->Fill(baseTable());
    o.pres->Save();
    chartData(o.pres)->Fill(changed);
    EXPECT_EQ(o.pres->Saved(), msoFalse);
    o.pres->Save();
    const Written refilled = written(o.path);
    o.pres->Close();

    // The same two fills with the deck saved and opened again in between.
    auto f = korrin::test::openFixture(chartDeck(), "chart-refill-fresh");
    chartData(f.pres)->Fill(baseTable());
    f.pres->Save();
    auto p = korrin::test::reopen(f);
    chartData(p)->Fill(changed);
    p->Save();
    const Written fresh = written(f.path);
    EXPECT_EQ(refilled.chart, fresh.chart);
    EXPECT_TRUE(refilled.book == fresh.book);
  }
}

TEST(PptxChartRefill, AChangeByOtherMeansBetweenTwoFillsIsNotLost) {
  struct Road {
    const char* what;
    // Changes the chart after the first fill, before the second.
    std::function<void(pptx::Document&, const std::shared_ptr<Presentation>&, const std::string& originalBook)> edit;
    // What the second fill must have written, checked in the saved deck.
    std::function<void(const Written&)> check;
  } roads[] = {
      {"a cached value of the chart edited",
       [](pptx::Document& doc, const std::shared_ptr<Presentation>&, const std::string&) {
         auto chart = doc.package().find(kChartPart);
         pugi::xml_node v = doc.package().xml(*chart).select_node("//c:val//c:pt[@idx='0']/c:v").node();
         ASSERT_STREQ(v.text().get(), "1.5");
         v.text().set("99");
         doc.touch(*chart);
       },
       [](const Written& w) {
         EXPECT_EQ(w.chart.find("<c:v>99</c:v>"), std::string::npos);
         EXPECT_NE(w.chart.find("<c:v>1.5</c:v>"), std::string::npos);
       }},
      {"the workbook replaced, with another number format",
       [](pptx::Document& doc, const std::shared_ptr<Presentation>& p, const std::string& original) {
         auto book = doc.package().find(kBookPart);
         doc.package().replaceBytes(*book, editedBook(original, "xl/styles.xml", std::regex("formatCode=\"0\\.0\""),
                                                      "formatCode=\"0.000\""));
         // The formats asked before a fill are the new workbook's.
         EXPECT_EQ(chartData(p)->NumberFormats(2, 2)[1][1], "0.000");
       },
       [](const Written& w) {
         auto cells = korrin::test::sheetCells(w.book);
         EXPECT_EQ(cells["B1"], "North");
         EXPECT_EQ(cells["A4"], "3");
         EXPECT_NE(w.chart.find("<c:formatCode>0.000</c:formatCode>"), std::string::npos);
       }},
      {"the workbook's sheet edited",
       [](pptx::Document& doc, const std::shared_ptr<Presentation>&, const std::string&) {
         auto book = doc.package().find(kBookPart);
         doc.package().replaceBytes(*book, editedBook(doc.package().bytes(*book), "xl/worksheets/sheet1.xml",
                                                      std::regex("North"), "Nord"));
       },
       [](const Written& w) { EXPECT_EQ(korrin::test::sheetCells(w.book)["B1"], "North"); }},
      {"another table filled through another view of the chart",
       [](pptx::Document&, const std::shared_ptr<Presentation>& p, const std::string&) {
         ChartTable other = baseTable();
         other.seriesNames = {QStringLiteral("Only")};
         other.values.pop_back();
         chartData(p)->Fill(other);
       },
       [](const Written& w) {
         EXPECT_EQ(korrin::test::sheetCells(w.book)["C1"], "South");
         EXPECT_NE(w.chart.find("<c:v>South</c:v>"), std::string::npos);
       }},
  };
  for (const auto& r : roads) {
    SCOPED_TRACE(r.what);
    auto o = korrin::test::openFixture(chartDeck(), "chart-refill-road");
    auto doc = documentOf(o.pres);
    const std::string original = doc->package().bytes(*doc->package().find(kBookPart));
    auto data = chartData(o.pres);
    data->Fill(baseTable());
    o.pres->Save();
    r.edit(*doc, o.pres, original);
    o.pres->SetSaved(msoTrue);
    data->Fill(baseTable());
    EXPECT_EQ(o.pres->Saved(), msoFalse);
    o.pres->Save();
    r.check(written(o.path));
    o.pres->Close();
  }
}

}  // namespace
