// Linked charts of other kinds than one bar group, filled and read back from the saved chart
// part: bubble sizes, groups of a combination chart, and the look of series a fill adds.
#include "ChartFillFixture.h"

#include "filling/GraphFill.h"
#include "platform/office/Presentation.h"
#include "support/builder/ZipTools.h"

#include <algorithm>
#include <optional>

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace korrin::test {
namespace {

using modGlobalFunctions::FillLinkedGraph;

// The fixture's sheet: categories Q1..Q4 in A2:A5, "North" in B, "South" in C.
const std::vector<std::vector<QString>> kOldRows = {
    {" ", "North", "South"}, {"Q1", "1.5", "2"}, {"Q2", "3", "4"}, {"Q3", "5", "6"}, {"Q4", "7", "8"}};

std::string numbers(const std::string& column, const std::string& format) {
  std::string x = "<c:numRef><c:f>Sheet1!$" + column + "$2:$" + column + "$5</c:f><c:numCache><c:formatCode>" + format +
                  "</c:formatCode><c:ptCount val=\"4\"/>";
  for (int r = 0; r < 4; ++r) x += "<c:pt idx=\"" + std::to_string(r) + "\"><c:v>" + std::to_string(r + 1) + "</c:v></c:pt>";
  return x + "</c:numCache></c:numRef>";
}

// Series k of the old sheet (its values in column B + k) as a group of the given kind holds
// it; `look` goes between the name and the data.
std::string ser(const std::string& kind, int k, const std::string& look, const std::string& sizeColumn = {}) {
  const std::string col(1, static_cast<char>('B' + k));
  std::string x = "<c:ser><c:idx val=\"" + std::to_string(k) + "\"/><c:order val=\"" + std::to_string(k) +
                  "\"/><c:tx><c:strRef><c:f>Sheet1!$" + col + "$1</c:f><c:strCache><c:ptCount val=\"1\"/><c:pt idx=\"0\"><c:v>" +
                  (k == 0 ? "North" : "South") + "</c:v></c:pt></c:strCache></c:strRef></c:tx>" + look;
  const bool xy = kind == "scatter" || kind == "bubble";
  x += std::string(xy ? "<c:xVal>" : "<c:cat>") + numbers("A", "General") + (xy ? "</c:xVal><c:yVal>" : "</c:cat><c:val>") +
       numbers(col, "0.0") + (xy ? "</c:yVal>" : "</c:val>");
  if (kind == "bubble") x += "<c:bubbleSize>" + numbers(sizeColumn.empty() ? col : sizeColumn, "0.00") + "</c:bubbleSize>";
  if (kind == "line" || kind == "scatter") x += "<c:smooth val=\"0\"/>";
  return x + "</c:ser>";
}

// A group of the kind with its series, on the axes a and a + 1.
std::string group(const std::string& kind, const std::string& series, int a) {
  const std::string axes = "<c:axId val=\"" + std::to_string(a) + "\"/><c:axId val=\"" + std::to_string(a + 1) + "\"/>";
  if (kind == "bar")
    return "<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/><c:varyColors val=\"0\"/>" + series +
           "<c:gapWidth val=\"150\"/>" + axes + "</c:barChart>";
  if (kind == "line")
    return "<c:lineChart><c:grouping val=\"standard\"/><c:varyColors val=\"0\"/>" + series + "<c:marker val=\"1\"/>" + axes +
           "</c:lineChart>";
  if (kind == "area")
    return "<c:areaChart><c:grouping val=\"standard\"/><c:varyColors val=\"0\"/>" + series + axes + "</c:areaChart>";
  if (kind == "scatter")
    return "<c:scatterChart><c:scatterStyle val=\"lineMarker\"/><c:varyColors val=\"0\"/>" + series + axes + "</c:scatterChart>";
  return "<c:bubbleChart><c:varyColors val=\"0\"/>" + series + "<c:bubbleScale val=\"100\"/>" + axes + "</c:bubbleChart>";
}

std::string axes(int a, bool xy, const std::string& position) {
  const std::string id = std::to_string(a), cross = std::to_string(a + 1);
  return std::string(xy ? "<c:valAx>" : "<c:catAx>") + "<c:axId val=\"" + id + "\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling>"
         "<c:delete val=\"0\"/><c:axPos val=\"b\"/><c:crossAx val=\"" + cross + "\"/>" + (xy ? "</c:valAx>" : "</c:catAx>") +
         "<c:valAx><c:axId val=\"" + cross + "\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/>"
         "<c:axPos val=\"" + position + "\"/><c:crossAx val=\"" + id + "\"/></c:valAx>";
}

// The fixture's deck with its chart part made of these groups (axes 1 and 2 for the first,
// 3 and 4 on the right for a second), over the same workbook.
void replaceChart(const QString& deck, const std::vector<std::string>& groups) {
  std::string plot;
  for (std::size_t g = 0; g < groups.size(); ++g) plot += groups[g];
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const bool xy = groups[g].starts_with("<c:scatterChart>") || groups[g].starts_with("<c:bubbleChart>");
    plot += axes(1 + 2 * static_cast<int>(g), xy, g == 0 ? "l" : "r");
  }
  auto parts = readZip(deck);
  std::string& chart = parts.at("ppt/charts/chart1.xml");
  const auto from = chart.find("<c:plotArea>"), to = chart.find("</c:plotArea>");
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  chart.replace(from, to - from, "<c:plotArea><c:layout/>" + plot);
  writeZip(deck, {parts.begin(), parts.end()});
}

// One part of a saved series: its range, point count and numbers (null for a gap).
struct Data {
  std::string f;
  int count = -1;
  std::vector<std::optional<double>> values;
};

Data dataOf(pugi::xml_node ser, const char* part) {
  Data d;
  pugi::xml_node ref = ser.child(part).first_child();
  d.f = ref.child("c:f").text().get();
  pugi::xml_node cache = ref.child("c:numCache") ? ref.child("c:numCache") : ref.child("c:strCache");
  d.count = cache.child("c:ptCount").attribute("val").as_int(-1);
  d.values.assign(static_cast<std::size_t>(std::max(d.count, 0)), std::nullopt);
  for (pugi::xml_node pt : cache.children("c:pt")) {
    const auto i = static_cast<std::size_t>(pt.attribute("idx").as_int());
    if (i < d.values.size()) d.values[i] = pt.child("c:v").text().as_double();
  }
  return d;
}

class ChartGroupsFillTest : public ChartFillFixture {
 protected:
  // The fixture's deck with the chart made of these groups, opened.
  void openChart(const std::vector<std::string>& groups) {
    PresentationBuilder b;
    b.addSlide(QStringLiteral("Blank")).add(chartSpec(kOldRows));
    b.save(deck());
    replaceChart(deck(), groups);
    openDeck();
  }
  void fill(const QString& sql) {
    auto c = query(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6) "
                                  "SELECT * FROM (") + sql + QStringLiteral(")"));
    bool eof = true;
    FillLinkedGraph(shape(QStringLiteral("Chart")), *c, true, true, false, false, false, eof, false);
  }
  // The saved chart part.
  pugi::xml_node plotArea() {
    pres_->Save();
    doc_.load_string(savedParts().at("ppt/charts/chart1.xml").c_str());
    return doc_.child("c:chartSpace").child("c:chart").child("c:plotArea");
  }
  pugi::xml_document doc_;
};

TEST_F(ChartGroupsFillTest, BubbleSizesFollowTheRowsFromTheirColumnBesideTheValues) {
  // Three and six rows of x, then a value column per series (10x and 100x the row).
  struct Case {
    const char* name;
    std::vector<std::string> series;
    QString sql;
    int rows;
    std::vector<std::string> sizeRanges;
    std::vector<int> sizeFactors;
  };
  const std::vector<Case> cases = {
      {"sized by their own values", {ser("bubble", 0, ""), ser("bubble", 1, "")},
       "SELECT i * 1.5 AS X, i * 10 AS A, i * 100 AS B FROM n WHERE i <= 3", 3,
       {"Sheet1!$B$2:$B$4", "Sheet1!$C$2:$C$4"}, {10, 100}},
      {"more rows than before", {ser("bubble", 0, ""), ser("bubble", 1, "")},
       "SELECT i * 1.5 AS X, i * 10 AS A, i * 100 AS B FROM n", 6, {"Sheet1!$B$2:$B$7", "Sheet1!$C$2:$C$7"}, {10, 100}},
      // x, y and size columns: the sizes stay one column right of the values.
      {"sized by the next column", {ser("bubble", 0, "", "C")},
       "SELECT i * 1.5 AS X, i * 10 AS Y, i * 100 AS Size FROM n WHERE i <= 3", 3,
       {"Sheet1!$C$2:$C$4", "Sheet1!$C$2:$C$4"}, {100, 100}},
      {"no rows", {ser("bubble", 0, ""), ser("bubble", 1, "")},
       "SELECT i * 1.5 AS X, i * 10 AS A, i * 100 AS B FROM n WHERE i > 6", 0, {"Sheet1!$B$2", "Sheet1!$C$2"}, {10, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string series;
    for (const auto& s : c.series) series += s;
    openChart({group("bubble", series, 1)});
    fill(c.sql);
    const auto sers = plotArea().child("c:bubbleChart").children("c:ser");
    std::size_t k = 0;
    for (pugi::xml_node s : sers) {
      ASSERT_LT(k, c.sizeRanges.size());
      const Data y = dataOf(s, "c:yVal"), size = dataOf(s, "c:bubbleSize");
      EXPECT_EQ(size.f, c.sizeRanges[k]) << "series " << k;
      EXPECT_EQ(size.count, c.rows) << "series " << k;
      EXPECT_EQ(size.count, y.count) << "series " << k;
      for (int r = 0; r < c.rows && r < static_cast<int>(size.values.size()); ++r)
        EXPECT_EQ(size.values[static_cast<std::size_t>(r)], (r + 1) * c.sizeFactors[k]) << "series " << k << " row " << r;
      ++k;
    }
    EXPECT_EQ(k, c.sizeRanges.size());
    closeDeck();
  }
}

// "accent2" or "accent2 lumMod 60000 lumOff 40000": the scheme colour of a fill; "" for none.
std::string colourOf(pugi::xml_node fill) {
  pugi::xml_node c = fill.child("a:schemeClr");
  if (!c) return {};
  std::string out = c.attribute("val").value();
  for (pugi::xml_node m : c.children()) out += std::string(" ") + (m.name() + 2) + " " + m.attribute("val").value();
  return out;
}

TEST_F(ChartGroupsFillTest, AddedSeriesTakeColoursOfTheirOwnAndTheirMarkersWithThem) {
  const std::string line = "<c:spPr><a:ln w=\"28575\"><a:solidFill><a:schemeClr val=\"accent1\"/></a:solidFill></a:ln></c:spPr>"
                           "<c:marker><c:symbol val=\"circle\"/><c:size val=\"5\"/><c:spPr><a:solidFill><a:schemeClr val=\"accent1\"/>"
                           "</a:solidFill><a:ln w=\"9525\"><a:solidFill><a:schemeClr val=\"accent1\"/></a:solidFill></a:ln></c:spPr></c:marker>";
  // The colour of the series with index k: six accents, then each six again darker or lighter.
  const std::vector<std::string> colours = {
      "accent1", "accent2", "accent3", "accent4", "accent5", "accent6",
      "accent1 lumMod 60000", "accent2 lumMod 60000", "accent3 lumMod 60000", "accent4 lumMod 60000",
      "accent5 lumMod 60000", "accent6 lumMod 60000",
      "accent1 lumMod 80000 lumOff 20000", "accent2 lumMod 80000 lumOff 20000", "accent3 lumMod 80000 lumOff 20000",
      "accent4 lumMod 80000 lumOff 20000", "accent5 lumMod 80000 lumOff 20000", "accent6 lumMod 80000 lumOff 20000",
      "accent1 lumMod 80000"};
  openChart({group("line", ser("line", 0, line), 1)});
  QString sql = QStringLiteral("SELECT 'r' || i AS c");
  for (std::size_t k = 0; k < colours.size(); ++k) sql += QStringLiteral(", i + %1 AS S%1").arg(k);
  fill(sql + QStringLiteral(" FROM n"));

  std::size_t k = 0;
  for (pugi::xml_node s : plotArea().child("c:lineChart").children("c:ser")) {
    ASSERT_LT(k, colours.size());
    SCOPED_TRACE("series " + std::to_string(k));
    EXPECT_EQ(s.child("c:idx").attribute("val").as_int(), static_cast<int>(k));
    pugi::xml_node marker = s.child("c:marker").child("c:spPr");
    EXPECT_EQ(colourOf(s.child("c:spPr").child("a:ln").child("a:solidFill")), colours[k]);
    EXPECT_EQ(colourOf(marker.child("a:solidFill")), colours[k]);
    EXPECT_EQ(colourOf(marker.child("a:ln").child("a:solidFill")), colours[k]);
    ++k;
  }
  EXPECT_EQ(k, colours.size());
}

TEST_F(ChartGroupsFillTest, ACombinationChartGetsItsSecondKindBackWhenItsSeriesComeBack) {
  // Bars of North on the left axis; South in a group of another kind on the right.
  const std::string bars = "<c:spPr><a:solidFill><a:srgbClr val=\"4472C4\"/></a:solidFill></c:spPr><c:invertIfNegative val=\"0\"/>";
  struct Case {
    std::string kind, element, look, colour;  // colour: where the series' colour goes
    std::vector<std::string> order;           // the children a series of the kind may have, in order
  };
  const std::vector<Case> cases = {
      {"line", "c:lineChart",
       "<c:spPr><a:ln w=\"28575\"><a:solidFill><a:srgbClr val=\"ED7D31\"/></a:solidFill></a:ln></c:spPr>"
       "<c:marker><c:symbol val=\"none\"/></c:marker>",
       "ln", {"idx", "order", "tx", "spPr", "marker", "dPt", "dLbls", "trendline", "errBars", "cat", "val", "smooth", "extLst"}},
      {"area", "c:areaChart", "<c:spPr><a:solidFill><a:srgbClr val=\"ED7D31\"/></a:solidFill></c:spPr>", "fill",
       {"idx", "order", "tx", "spPr", "pictureOptions", "dPt", "dLbls", "trendline", "errBars", "cat", "val", "extLst"}},
      {"scatter", "c:scatterChart",
       "<c:spPr><a:ln w=\"19050\"><a:solidFill><a:srgbClr val=\"ED7D31\"/></a:solidFill></a:ln></c:spPr>", "ln",
       {"idx", "order", "tx", "spPr", "marker", "dPt", "dLbls", "trendline", "errBars", "xVal", "yVal", "smooth", "extLst"}},
  };
  const QString one = QStringLiteral("SELECT 'r' || i AS c, i AS A FROM n WHERE i <= 3");
  const QString two = QStringLiteral("SELECT 'r' || i AS c, i AS A, i * 10 AS B FROM n WHERE i <= 3");
  const QString three = QStringLiteral("SELECT 'r' || i AS c, i AS A, i * 10 AS B, i * 100 AS C FROM n WHERE i <= 3");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    openChart({group("bar", ser("bar", 0, bars), 1), group(c.kind, ser(c.kind, 1, c.look), 3)});
    fill(one);
    pugi::xml_node plot = plotArea();
    EXPECT_EQ(std::distance(plot.child("c:barChart").children("c:ser").begin(), plot.child("c:barChart").children("c:ser").end()), 1);
    EXPECT_FALSE(plot.child(c.element.c_str()).child("c:ser"));

    // The second series returns to the group that lost it, as a series of its kind.
    fill(two);
    plot = plotArea();
    std::vector<pugi::xml_node> barSeries, otherSeries;
    for (pugi::xml_node s : plot.child("c:barChart").children("c:ser")) barSeries.push_back(s);
    for (pugi::xml_node s : plot.child(c.element.c_str()).children("c:ser")) otherSeries.push_back(s);
    ASSERT_EQ(barSeries.size(), 1u);
    ASSERT_EQ(otherSeries.size(), 1u);
    pugi::xml_node back = otherSeries.front();
    EXPECT_NE(back.child("c:idx").attribute("val").as_int(), barSeries.front().child("c:idx").attribute("val").as_int());
    std::size_t at = 0;
    for (pugi::xml_node child : back.children()) {
      const std::string name = child.name() + 2;
      while (at < c.order.size() && c.order[at] != name) ++at;
      EXPECT_LT(at, c.order.size()) << name << " out of place or not of a " << c.kind << " series";
    }
    const bool xy = c.kind == "scatter";
    EXPECT_EQ(dataOf(back, xy ? "c:yVal" : "c:val").f, "Sheet1!$C$2:$C$4");
    EXPECT_EQ(dataOf(back, xy ? "c:yVal" : "c:val").values, (std::vector<std::optional<double>>{10, 20, 30}));
    EXPECT_EQ(dataOf(back, xy ? "c:xVal" : "c:cat").count, 3);
    EXPECT_EQ(dataOf(back, "c:tx").f, "Sheet1!$C$1");
    pugi::xml_node spPr = back.child("c:spPr");
    EXPECT_EQ(colourOf(c.colour == "ln" ? spPr.child("a:ln").child("a:solidFill") : spPr.child("a:solidFill")), "accent2");

    // A third grows the last group, the bars stay one.
    fill(three);
    plot = plotArea();
    EXPECT_EQ(std::distance(plot.child("c:barChart").children("c:ser").begin(), plot.child("c:barChart").children("c:ser").end()), 1);
    EXPECT_EQ(std::distance(plot.child(c.element.c_str()).children("c:ser").begin(), plot.child(c.element.c_str()).children("c:ser").end()), 2);
    closeDeck();
  }
}

}  // namespace
}  // namespace korrin::test
