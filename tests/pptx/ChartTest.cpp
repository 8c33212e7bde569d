// Native charts: the chart's caches and ranges and its embedded workbook rewritten together
// from a result set; series added and removed; charts of other programs recognised.
#include "PptxTestSupport.h"

#include "platform/AppError.h"
#include "platform/office/Chart.h"
#include "platform/office/ChartData.h"
#include "platform/office/OLEFormat.h"
#include "platform/pptx/EmbeddedWorkbook.h"
#include "support/builder/WorkbookCells.h"
#include "support/builder/ZipTools.h"

#include <QTemporaryDir>

#include <regex>

#include <pugixml.hpp>

namespace {

using namespace korrin;
using namespace korrin::office;
using korrin::test::PresentationBuilder;
using korrin::test::ShapeSpec;

PresentationBuilder chartDeck() {
  PresentationBuilder b;
  auto& s = b.addSlide("Blank");
  auto chart = ShapeSpec::of(ShapeSpec::Kind::Chart, "Chart").at(40, 40, 600, 400);
  chart.cells = {{" ", "North", "South"}, {"Q1", "1.5", "2"}, {"Q2", "3", "4"}, {"Q3", "5", "6"}};
  s.add(chart);
  auto graph = ShapeSpec::of(ShapeSpec::Kind::EmbeddedOle, "Graph");
  graph.progId = "MSGraph.Chart.8";
  s.add(graph);
  auto excel = ShapeSpec::of(ShapeSpec::Kind::EmbeddedOle, "ExcelChart");
  excel.progId = "Excel.Chart.8";
  s.add(excel);
  return b;
}

// The parts of the embedded workbook of a saved presentation.
std::map<std::string, std::string> workbookParts(const QString& deck) {
  const auto parts = korrin::test::readZip(deck);
  const auto it = parts.find("ppt/embeddings/Microsoft_Excel_Worksheet1.xlsx");
  EXPECT_NE(it, parts.end());
  if (it == parts.end()) return {};
  QTemporaryDir dir;
  const QString path = dir.filePath("book.xlsx");
  korrin::test::writeFile(path, it->second);
  return korrin::test::readZip(path);
}

ChartTable table(QVariantList categories, QStringList names, std::vector<QVariantList> values) {
  ChartTable t;
  t.categories = std::move(categories);
  t.seriesNames = std::move(names);
  t.values = std::move(values);
  return t;
}

TEST(PptxChart, FillGrowsSeriesAndCategoriesInChartAndWorkbookAlike) {
  auto o = korrin::test::openFixture(chartDeck(), "chart-grow");
  auto shape = o.pres->Slides()->Item(1)->Shapes()->Item("Chart");
  ASSERT_EQ(shape->HasChart(), msoTrue);
  auto data = shape->Chart()->ChartData();
  EXPECT_TRUE(data->HasWorkbook());
  const ChartTable before = data->Read();
  EXPECT_EQ(before.seriesNames, QStringList({"North", "South"}));
  EXPECT_EQ(before.values[0][0].toDouble(), 1.5);

  data->Fill(table({"Jan", "Feb", "Mar", "Apr", "May"}, {"A & B", "East", "West"},
                   {{10, 20, 30, 40, 50}, {1, QVariant(), 3, 4, "5.5"}, {7, 8, 9, 10, 11}}));
  const ChartTable now = data->Read();
  EXPECT_EQ(now.seriesNames, QStringList({"A & B", "East", "West"}));
  EXPECT_EQ(now.categories, QVariantList({"Jan", "Feb", "Mar", "Apr", "May"}));
  EXPECT_TRUE(now.values[1][1].isNull());  // a gap
  EXPECT_EQ(now.values[1][4].toDouble(), 5.5);
  o.pres->Save();

  pugi::xml_document chart;
  ASSERT_TRUE(chart.load_string(korrin::test::readZip(o.path).at("ppt/charts/chart1.xml").c_str()));
  auto sers = chart.select_nodes("//c:ser");
  ASSERT_EQ(sers.size(), 3u);
  EXPECT_STREQ(sers[2].node().select_node("c:val/c:numRef/c:f").node().text().get(), "Sheet1!$D$2:$D$6");
  EXPECT_STREQ(sers[2].node().select_node("c:cat/c:strRef/c:f").node().text().get(), "Sheet1!$A$2:$A$6");
  EXPECT_STREQ(sers[2].node().select_node("c:tx/c:strRef/c:f").node().text().get(), "Sheet1!$D$1");
  EXPECT_STREQ(sers[2].node().select_node("c:val/c:numRef/c:numCache/c:formatCode").node().text().get(), "0.0");
  EXPECT_STREQ(sers[2].node().select_node("c:idx").node().attribute("val").value(), "2");
  // The copy keeps the last series' formatting but not its unique id, in a colour of its own.
  EXPECT_TRUE(sers[2].node().select_node("c:invertIfNegative").node());
  EXPECT_STREQ(sers[2].node().select_node("c:spPr/a:solidFill/a:schemeClr").node().attribute("val").value(), "accent3");
  EXPECT_STREQ(sers[1].node().select_node("c:spPr/a:solidFill/a:srgbClr").node().attribute("val").value(), "ED7D31");
  EXPECT_FALSE(sers[2].node().child("c:extLst"));

  const auto book = workbookParts(o.path);
  std::map<std::string, std::string> styles;
  const auto cells = test::sheetCells(book, &styles);
  EXPECT_EQ(cells.at("B1"), "A & B");
  EXPECT_EQ(cells.at("D1"), "West");
  EXPECT_EQ(cells.at("A6"), "May");
  EXPECT_EQ(cells.at("B6"), "50");
  EXPECT_EQ(cells.at("C6"), "5.5");
  EXPECT_FALSE(cells.count("C3"));  // the gap
  // Number formats stay on the old cells and carry over to the new rows.
  EXPECT_EQ(styles.at("B2"), "1");
  EXPECT_EQ(styles.at("B6"), "1");
  EXPECT_NE(book.at("xl/worksheets/sheet2.xml").find("keep me"), std::string::npos);
  EXPECT_NE(book.at("xl/styles.xml").find("formatCode=\"0.0\""), std::string::npos);
  pugi::xml_document t;
  t.load_string(book.at("xl/tables/table1.xml").c_str());
  EXPECT_STREQ(t.document_element().attribute("ref").value(), "A1:D6");
  EXPECT_EQ(t.select_nodes("//tableColumn").size(), 4u);
  EXPECT_STREQ(t.select_node("//tableColumn[4]").node().attribute("name").value(), "West");

  auto p = korrin::test::reopen(o);
  EXPECT_EQ(p->Slides()->Item(1)->Shapes()->Item("Chart")->Chart()->ChartData()->Read().values[2][4].toDouble(), 11);
}

TEST(PptxChart, FillShrinksAndClearsTheOldRegionOnly) {
  auto o = korrin::test::openFixture(chartDeck(), "chart-shrink");
  auto data = o.pres->Slides()->Item(1)->Shapes()->Item("Chart")->Chart()->ChartData();
  data->Fill(table({"Only"}, {"One"}, {{42}}));
  EXPECT_EQ(data->Read().seriesNames, QStringList({"One"}));
  o.pres->Save();
  const auto cells = test::sheetCells(workbookParts(o.path));
  EXPECT_EQ(cells.at("A2"), "Only");
  EXPECT_EQ(cells.at("B2"), "42");
  for (const char* gone : {"C1", "C2", "A3", "B4", "C4"}) EXPECT_FALSE(cells.count(gone)) << gone;
  pugi::xml_document chart;
  chart.load_string(korrin::test::readZip(o.path).at("ppt/charts/chart1.xml").c_str());
  EXPECT_EQ(chart.select_nodes("//c:ser").size(), 1u);
  EXPECT_STREQ(chart.select_node("//c:val//c:ptCount").node().attribute("val").value(), "1");

  // No rows at all still leaves a well-formed chart.
  data->Fill(table({}, {"One"}, {{}}));
  EXPECT_TRUE(data->Read().categories.isEmpty());

  // Categories alone keep one series, nameless and empty.
  data->Fill(table({"x", "y"}, {}, {}));
  const ChartTable categoriesOnly = data->Read();
  EXPECT_EQ(categoriesOnly.categories, QVariantList({"x", "y"}));
  EXPECT_EQ(categoriesOnly.seriesNames, QStringList{QString()});
  ASSERT_EQ(categoriesOnly.values.size(), 1u);
  EXPECT_TRUE(categoriesOnly.values[0][0].isNull());
}

TEST(PptxChart, WorkbookRowsAndCellsWithoutPositionsAreFilledInPlace) {
  // Positions of rows and cells are optional in a sheet: each follows the previous one.
  const QString path = korrin::test::savedFixture(chartDeck(), "chart-implicit");
  auto parts = korrin::test::readZip(path);
  const std::string bookName = "ppt/embeddings/Microsoft_Excel_Worksheet1.xlsx";
  QTemporaryDir dir;
  korrin::test::writeFile(dir.filePath("in.xlsx"), parts.at(bookName));
  auto book = korrin::test::readZip(dir.filePath("in.xlsx"));
  std::string& sheet = book.at("xl/worksheets/sheet1.xml");
  sheet = std::regex_replace(sheet, std::regex("<(row|c) r=\"[A-Z0-9]+\""), "<$1");
  ASSERT_EQ(sheet.find("<c r="), std::string::npos);
  korrin::test::writeZip(dir.filePath("out.xlsx"), {book.begin(), book.end()});
  parts[bookName] = korrin::test::readFile(dir.filePath("out.xlsx"));
  korrin::test::writeZip(path, {parts.begin(), parts.end()});

  auto app = pptx::PptxApplication::create();
  auto pres = app->Presentations()->Open(path);
  pres->Slides()->Item(1)->Shapes()->Item("Chart")->Chart()->ChartData()->Fill(
      table({"Q1", "Q2"}, {"North", "South"}, {{7, 8}, {9, 10}}));
  pres->Save();
  const auto cells = test::sheetCells(workbookParts(path));
  EXPECT_EQ(cells.at("A2"), "Q1");
  EXPECT_EQ(cells.at("C3"), "10");
  EXPECT_EQ(cells.at("B1"), "North");
  EXPECT_FALSE(cells.count("A4"));
  EXPECT_EQ(cells.size(), 9u);
}

TEST(PptxChart, SheetNamesAreQuotedInFormulasWhereTheSyntaxNeedsIt) {
  struct Case {
    const char* name;
    const char* reference;
  } cases[] = {
      {"Sheet1", "Sheet1"},
      {"Sales_2024", "Sales_2024"},
      {"Q1.Data", "Q1.Data"},
      {"Données", "Données"},
      {"XFDA1", "XFDA1"},  // four letters: beyond the last column
      {"2024", "'2024'"},
      {"1st", "'1st'"},
      {".hidden", "'.hidden'"},
      {"My data", "'My data'"},
      {"Profit-Loss", "'Profit-Loss'"},
      {"It's", "'It''s'"},
      {"''", "''''''"},
      {"A1", "'A1'"},
      {"q4", "'q4'"},
      {"XFD1048576", "'XFD1048576'"},
      {"R1C1", "'R1C1'"},
      {"rc", "'rc'"},
      {"R", "'R'"},
      {"C12", "'C12'"},
      {"R2C", "'R2C'"},
      {"TRUE", "'TRUE'"},
      {"false", "'false'"},
      {"Truest", "Truest"},
      {"RCX", "RCX"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = QString::fromUtf8(c.name);
    EXPECT_EQ(pptx::formulaSheetName(name), QString::fromUtf8(c.reference));
    EXPECT_EQ(pptx::sheetNameOfFormula(pptx::formulaSheetName(name)), name);
  }
}

// The deck's chart workbook with its first sheet renamed, and the chart's formulas with it.
void renameChartSheet(const QString& path, const std::string& reference, const std::string& escapedName) {
  auto parts = korrin::test::readZip(path);
  const std::string bookName = "ppt/embeddings/Microsoft_Excel_Worksheet1.xlsx";
  QTemporaryDir dir;
  korrin::test::writeFile(dir.filePath("in.xlsx"), parts.at(bookName));
  auto book = korrin::test::readZip(dir.filePath("in.xlsx"));
  std::string& workbook = book.at("xl/workbook.xml");
  const auto at = workbook.find("name=\"Sheet1\"");
  ASSERT_NE(at, std::string::npos);
  workbook.replace(at, 13, "name=\"" + escapedName + "\"");
  korrin::test::writeZip(dir.filePath("out.xlsx"), {book.begin(), book.end()});
  parts[bookName] = korrin::test::readFile(dir.filePath("out.xlsx"));
  std::string& chart = parts.at("ppt/charts/chart1.xml");
  chart = std::regex_replace(chart, std::regex("<c:f>Sheet1!"), "<c:f>" + reference + "!");
  korrin::test::writeZip(path, {parts.begin(), parts.end()});
}

TEST(PptxChart, RewrittenFormulasQuoteTheSheetNameAsTheWorkbookNamesIt) {
  struct Case {
    const char* escapedName;  // as workbook.xml holds it
    const char* reference;    // in the chart's formulas
  } cases[] = {{"2024", "'2024'"}, {"It&apos;s Q1", "'It''s Q1'"}, {"Q1", "'Q1'"}, {"Data_2024", "Data_2024"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reference);
    const QString path = korrin::test::savedFixture(chartDeck(), "chart-sheet-name");
    renameChartSheet(path, c.reference, c.escapedName);
    auto app = pptx::PptxApplication::create();
    auto pres = app->Presentations()->Open(path);
    pres->Slides()->Item(1)->Shapes()->Item("Chart")->Chart()->ChartData()->Fill(
        table({"Jan", "Feb"}, {"North", "South", "East"}, {{1, 2}, {3, 4}, {5, 6}}));
    pres->Save();
    pres->Close();

    pugi::xml_document chart;
    ASSERT_TRUE(chart.load_string(korrin::test::readZip(path).at("ppt/charts/chart1.xml").c_str()));
    const std::string sheet = c.reference;
    const auto formulas = chart.select_nodes("//c:f");
    ASSERT_EQ(formulas.size(), 9u);
    for (const auto& f : formulas) EXPECT_EQ(std::string(f.node().text().get()).rfind(sheet + "!$", 0), 0u) << f.node().text().get();
    auto sers = chart.select_nodes("//c:ser");
    EXPECT_EQ(std::string(sers[2].node().select_node("c:val/c:numRef/c:f").node().text().get()), sheet + "!$D$2:$D$3");
    EXPECT_EQ(std::string(sers[0].node().select_node("c:tx/c:strRef/c:f").node().text().get()), sheet + "!$B$1");
  }
}

TEST(PptxChart, ChartsOfOtherProgramsAreRecognisedNotEdited) {
  auto o = korrin::test::openFixture(chartDeck(), "chart-kinds");
  auto shapes = o.pres->Slides()->Item(1)->Shapes();
  struct Case {
    const char* shape;
    ChartKind kind;
  } cases[] = {{"Graph", ChartKind::MSGraph}, {"ExcelChart", ChartKind::ExcelChart}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    auto s = shapes->Item(c.shape);
    EXPECT_EQ(s->HasChart(), msoFalse);
    EXPECT_THROW(s->Chart(), AppError);
    EXPECT_EQ(chartKindOfProgId(s->OLEFormat()->ProgID()), c.kind);
  }
  EXPECT_EQ(chartKindOfProgId("Excel.Sheet.12"), ChartKind::None);
}

}  // namespace
