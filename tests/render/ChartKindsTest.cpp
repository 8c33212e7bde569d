// Every chart kind a presentation program writes, drawn from a small chart part at 600 x 400
// points and checked by its geometry: where the points of stacked series stand, which series
// carry markers, the value axis's range and steps, how category labels turn or thin out.
#include "platform/render/AxisScale.h"
#include "platform/render/ChartPainter.h"
#include "platform/render/Theme.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <numeric>
#include <set>
#include <string>
#include <vector>

namespace korrin::test {
namespace {

std::string num(double v) { return QString::number(v, 'g', 15).toStdString(); }

// One series with values over categories c1..cN (or x values for scatter and bubble).
std::string ser(int i, const std::vector<double>& values, const std::string& inner = {}, bool xy = false,
                const std::vector<std::string>& categories = {}, const std::vector<double>& sizes = {}) {
  std::string cats, vals, bubbles;
  for (std::size_t k = 0; k < values.size(); ++k) {
    const std::string name = k < categories.size() ? categories[k] : xy ? num(static_cast<double>(k + 1)) : "c" + std::to_string(k + 1);
    cats += "<c:pt idx=\"" + std::to_string(k) + "\"><c:v>" + name + "</c:v></c:pt>";
    vals += "<c:pt idx=\"" + std::to_string(k) + "\"><c:v>" + num(values[k]) + "</c:v></c:pt>";
    if (k < sizes.size()) bubbles += "<c:pt idx=\"" + std::to_string(k) + "\"><c:v>" + num(sizes[k]) + "</c:v></c:pt>";
  }
  const std::string catTag = xy ? "c:xVal" : "c:cat", valTag = xy ? "c:yVal" : "c:val";
  return "<c:ser><c:idx val=\"" + std::to_string(i) + "\"/><c:order val=\"" + std::to_string(i) + "\"/><c:tx><c:v>S" +
         std::to_string(i + 1) + "</c:v></c:tx>" + inner + "<" + catTag + "><c:strRef><c:strCache>" + cats + "</c:strCache></c:strRef></" +
         catTag + "><" + valTag + "><c:numRef><c:numCache><c:formatCode>General</c:formatCode>" + vals + "</c:numCache></c:numRef></" +
         valTag + ">" + (sizes.empty() ? "" : "<c:bubbleSize><c:numRef><c:numCache>" + bubbles + "</c:numCache></c:numRef></c:bubbleSize>") +
         "</c:ser>";
}

std::string axes(const std::string& catExtra = {}, bool scatter = false) {
  const std::string first = scatter ? "c:valAx" : "c:catAx";
  return "<" + first + "><c:axId val=\"1\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/>"
         "<c:axPos val=\"b\"/>" + catExtra + "<c:crossAx val=\"2\"/></" + first + "><c:valAx><c:axId val=\"2\"/><c:scaling>"
         "<c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/><c:axPos val=\"l\"/><c:majorGridlines/>"
         "<c:numFmt formatCode=\"General\" sourceLinked=\"1\"/><c:crossAx val=\"1\"/></c:valAx>";
}

std::string part(const std::string& plot, const std::string& space = {}, const std::string& legendPos = "b") {
  return "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
         "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">" + space + "<c:chart><c:plotArea><c:layout/>" + plot +
         "</c:plotArea><c:legend><c:legendPos val=\"" + legendPos + "\"/></c:legend></c:chart></c:chartSpace>";
}

struct Drawn {
  render::ChartDrawn geometry;
  QImage image;
  bool built = false;
  QString problem;
};

Drawn draw(const std::string& xml, QSize points = QSize(600, 400), int pixelsPerPoint = 1) {
  Drawn out;
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(xml.c_str()));
  render::Theme theme;
  theme.load(pugi::xml_node(), pugi::xml_node(), pugi::xml_node());  // the stock colours
  render::ChartPicture chart;
  out.built = chart.build(doc.first_child(), theme, &out.problem);
  out.image = QImage(points * pixelsPerPoint, QImage::Format_ARGB32_Premultiplied);
  out.image.fill(Qt::white);
  QPainter p(&out.image);
  p.scale(pixelsPerPoint / 20.0, pixelsPerPoint / 20.0);  // units of a twentieth of a point
  chart.paint(p, QRectF(0, 0, points.width() * 20.0, points.height() * 20.0));
  p.end();
  out.geometry = chart.drawn();
  return out;
}

const std::string kRed = "<c:spPr><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill></c:spPr>";

// Pixels within a band of the picture that pass `test`.
int pixelsIn(const QImage& img, QRectF band, const std::function<bool(QColor)>& test) {
  band = band.intersected(QRectF(img.rect()));
  int n = 0;
  for (int y = static_cast<int>(band.top()); y < band.bottom(); ++y)
    for (int x = static_cast<int>(band.left()); x < band.right(); ++x) n += test(img.pixelColor(x, y));
  return n;
}
// Dark ones: text, not gridlines or series.
int darkIn(const QImage& img, QRectF band) {
  return pixelsIn(img, band, [](QColor c) { return qGray(c.rgb()) < 100; });
}
int redIn(const QImage& img, QRectF band) {
  return pixelsIn(img, band, [](QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; });
}

// The height of value v on the value axis as drawn (its labels name its ends).
double yOf(const render::ChartDrawn& d, double v) {
  const double lo = d.valueLabels.front().toDouble(), hi = d.valueLabels.back().toDouble();
  return d.plot.bottom() - (v - lo) / (hi - lo) * d.plot.height();
}

TEST(ChartKindsTest, StackedSeriesStandOnTheOnesBelow) {
  const std::vector<double> a = {1, 2, 3}, b = {2, 2, 2}, c = {1, 1, 1};
  struct StackCase {
    const char* name;
    std::string tag, grouping;
  } cases[] = {
      {"stacked lines", "c:lineChart", "stacked"},
      {"lines stacked to 100", "c:lineChart", "percentStacked"},
      {"stacked areas", "c:areaChart", "stacked"},
      {"areas stacked to 100", "c:areaChart", "percentStacked"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const Drawn d = draw(part("<" + k.tag + "><c:grouping val=\"" + k.grouping + "\"/>" + ser(0, a) + ser(1, b) + ser(2, c) +
                              "<c:axId val=\"1\"/><c:axId val=\"2\"/></" + k.tag + ">" + axes()));
    ASSERT_TRUE(d.built);
    const auto& pts = d.geometry.points;
    ASSERT_EQ(pts.size(), 3u);
    const bool percent = k.grouping == "percentStacked";
    for (std::size_t i = 0; i < 3; ++i) {
      ASSERT_EQ(pts[1].size(), 3u);
      const double total = a[i] + b[i] + c[i];
      auto share = [&](double v) { return percent ? v / total : v; };
      // Percent labels read 0% to 100%: compare in shares there.
      const double lo = QString(d.geometry.valueLabels.front()).remove('%').toDouble(), hi = QString(d.geometry.valueLabels.back()).remove('%').toDouble();
      const double scale = percent ? 100 : 1;
      auto y = [&](double v) { return d.geometry.plot.bottom() - (v * scale - lo) / (hi - lo) * d.geometry.plot.height(); };
      EXPECT_NEAR(pts[0][i].y(), y(share(a[i])), 0.5) << i;
      EXPECT_NEAR(pts[1][i].y(), y(share(a[i] + b[i])), 0.5) << i;
      EXPECT_NEAR(pts[2][i].y(), y(share(total)), 0.5) << i;
    }
    if (percent) {
      EXPECT_EQ(d.geometry.valueLabels.back(), QStringLiteral("100%"));
    }
  }
}

TEST(ChartKindsTest, MarkersAreAsTheFileSays) {
  const std::vector<double> v = {3, 1, 4, 1, 5};
  const std::string none = "<c:marker><c:symbol val=\"none\"/></c:marker>";
  const std::string diamond = "<c:marker><c:symbol val=\"diamond\"/><c:size val=\"11\"/></c:marker>";
  const std::string noLine = "<c:spPr><a:ln><a:noFill/></a:ln></c:spPr>";
  const std::string redDiamond = "<c:marker><c:symbol val=\"diamond\"/><c:size val=\"12\"/><c:spPr><a:solidFill><a:srgbClr val=\"FF0000\"/>"
                                 "</a:solidFill><a:ln><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill></a:ln></c:spPr></c:marker>";
  struct MarkerCase {
    const char* name;
    std::string plot;
    std::vector<int> markers;
  } cases[] = {
      {"a line chart's series: none, automatic, a diamond",
       "<c:lineChart><c:grouping val=\"standard\"/>" + ser(0, v, none) + ser(1, v) + ser(2, v, diamond) +
           "<c:marker val=\"1\"/><c:axId val=\"1\"/><c:axId val=\"2\"/></c:lineChart>" + axes(),
       {0, 5, 5}},
      {"a line chart without markers, one series naming its own",
       "<c:lineChart><c:grouping val=\"standard\"/>" + ser(0, v) + ser(1, v, diamond) +
           "<c:marker val=\"0\"/><c:axId val=\"1\"/><c:axId val=\"2\"/></c:lineChart>" + axes(),
       {0, 5}},
      {"scatter: markers only, and a smooth line without them",
       "<c:scatterChart><c:scatterStyle val=\"lineMarker\"/>" + ser(0, v, noLine + diamond, true) +
           ser(1, v, none + "<c:smooth val=\"1\"/>", true) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:scatterChart>" + axes({}, true),
       {5, 0}},
      {"a 3-D line has none", "<c:line3DChart><c:grouping val=\"standard\"/>" + ser(0, v) +
                                  "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:line3DChart>" + axes(),
       {0}},
      {"a point's own marker where its series has none, and one hidden where its series has them",
       "<c:lineChart><c:grouping val=\"standard\"/>" + ser(0, v, none + "<c:dPt><c:idx val=\"2\"/>" + redDiamond + "</c:dPt>") +
           ser(1, v, diamond + "<c:dPt><c:idx val=\"1\"/>" + none + "</c:dPt>") +
           "<c:marker val=\"1\"/><c:axId val=\"1\"/><c:axId val=\"2\"/></c:lineChart>" + axes(),
       {1, 4}},
      {"scatter: a point's own marker", "<c:scatterChart><c:scatterStyle val=\"lineMarker\"/>" +
                                            ser(0, v, none + "<c:dPt><c:idx val=\"2\"/>" + redDiamond + "</c:dPt>", true) +
                                            "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:scatterChart>" + axes({}, true),
       {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = draw(part(c.plot));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    EXPECT_EQ(d.geometry.markers, c.markers);
    // A point's own marker in its own colour, at its point (where no other series crosses it).
    if (c.plot.find(redDiamond) != std::string::npos && c.markers.size() == 1) {
      EXPECT_EQ(d.image.pixelColor(d.geometry.points.at(0).at(2).toPoint()), QColor(0xFF, 0, 0));
    }
  }
}

TEST(ChartKindsTest, ValueAxesScaleToRoundStepsAroundTheData) {
  struct ScaleCase {
    const char* name;
    std::vector<double> values;
    QStringList labels;
  } cases[] = {
      {"small values: 0 to 6 by 1", {4.1, 5.1, 3.0, 1.2}, {"0", "1", "2", "3", "4", "5", "6"}},
      {"a value on a step gets one more above it", {2, 4, 10}, {"0", "2", "4", "6", "8", "10", "12"}},
      {"columns take zero in", {41200, 51200}, {"0", "10000", "20000", "30000", "40000", "50000", "60000"}},
      {"gains and losses", {12, -8, 5, -14}, {"-20", "-15", "-10", "-5", "0", "5", "10", "15"}},
      {"all below zero", {-3, -5}, {"-6", "-5", "-4", "-3", "-2", "-1", "0"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = draw(part("<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" + ser(0, c.values) +
                              "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes()));
    EXPECT_EQ(d.geometry.valueLabels, c.labels) << d.geometry.valueLabels.join('|').toStdString();
    // A column reaches its value on that axis.
    const auto& pts = d.geometry.points.at(0);
    ASSERT_EQ(pts.size(), c.values.size());
    for (std::size_t i = 0; i < pts.size(); ++i) EXPECT_NEAR(pts[i].y(), yOf(d.geometry, c.values[i]), 0.5);
  }
}

// Limits the file sets a part of a step apart end the axis between two ticks: no tick, label or
// gridline stands beyond the limit, and a value at the limit reaches the plot's edge.
TEST(ChartKindsTest, AnAxisEndsAtTheLimitsTheFileSets) {
  std::string ax = axes();
  ax.replace(ax.find("</c:scaling><c:delete val=\"0\"/><c:axPos val=\"l\"/>"), 12, "<c:max val=\"7\"/><c:min val=\"0\"/></c:scaling>");
  ax.replace(ax.find("<c:crossAx val=\"1\"/>"), 0, "<c:majorUnit val=\"2\"/>");
  const Drawn d = draw(part("<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" + ser(0, {3, 7}) +
                            "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + ax));
  ASSERT_TRUE(d.built) << d.problem.toStdString();
  EXPECT_EQ(d.geometry.valueLabels, QStringList({"0", "2", "4", "6"})) << d.geometry.valueLabels.join('|').toStdString();
  ASSERT_EQ(d.geometry.points.at(0).size(), 2u);
  EXPECT_NEAR(d.geometry.points[0][1].y(), d.geometry.plot.top(), 0.5);
}

// The category axis crosses the value axis at zero; where the value axis does not reach zero it
// crosses at the end nearest zero, so columns below zero hang from the axis and bars below zero
// run left from it.
TEST(ChartKindsTest, TheCategoryAxisCrossesAtZeroOrTheEndNearestIt) {
  struct CrossCase {
    const char* name;
    bool bars;
    std::vector<double> values;
    std::string limits;
    double where;  // of the plot, from its bottom (columns) or left (bars)
  } cases[] = {
      {"all above zero: the bottom", false, {3, 5}, "", 0},
      {"gains and losses: at zero", false, {12, -8, 5, -14}, "", 20.0 / 35},
      {"all below zero: the top", false, {-3, -5}, "", 1},
      {"a range below zero: its top", false, {-30, -50}, "<c:max val=\"-10\"/><c:min val=\"-60\"/>", 1},
      {"a range above zero: its bottom", false, {30, 50}, "<c:max val=\"60\"/><c:min val=\"20\"/>", 0},
      {"bars below zero: the right", true, {-3, -5}, "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string ax = axes();
    if (!c.limits.empty()) ax.replace(ax.find("</c:scaling><c:delete val=\"0\"/><c:axPos val=\"l\"/>"), 12, c.limits + "</c:scaling>");
    const Drawn d = draw(part("<c:barChart><c:barDir val=\"" + std::string(c.bars ? "bar" : "col") + "\"/><c:grouping val=\"clustered\"/>" +
                              ser(0, c.values) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + ax));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    const QRectF plot = d.geometry.plot;
    // The category axis runs along the value axis's crossing, across the plot.
    const auto categoryLine = std::find_if(d.geometry.axisLines.begin(), d.geometry.axisLines.end(), [&](const QLineF& l) {
      return c.bars ? std::fabs(l.x1() - l.x2()) < 0.01 : std::fabs(l.y1() - l.y2()) < 0.01;
    });
    ASSERT_NE(categoryLine, d.geometry.axisLines.end());
    if (c.bars) EXPECT_NEAR(categoryLine->x1(), plot.left() + c.where * plot.width(), 0.5);
    else EXPECT_NEAR(categoryLine->y1(), plot.bottom() - c.where * plot.height(), 0.5);
  }
}

// Category labels stand where the file puts them: next to their axis wherever it crosses, or
// at the low or high end of the value axis, beyond the plot.
TEST(ChartKindsTest, CategoryLabelsStandNextToTheirAxisOrAtAnEndOfTheOther) {
  struct LabelCase {
    const char* name;
    bool bars;
    std::vector<double> values;
    const char* position;
    int side;  // -1: beyond the plot's low side (bottom; bars: left), 0: inside, next to its top (bars: right), 1: beyond its high side
  } cases[] = {
      {"next to the axis", false, {3, 5}, "nextTo", -1},
      {"next to an axis crossing at the top", false, {-3, -5}, "nextTo", 0},
      {"low, the axis at the top", false, {-3, -5}, "low", -1},
      {"high", false, {3, 5}, "high", 1},
      {"bars: next to an axis crossing at the right", true, {-3, -5}, "nextTo", 0},
      {"bars: high", true, {3, 5}, "high", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = draw(part("<c:barChart><c:barDir val=\"" + std::string(c.bars ? "bar" : "col") + "\"/><c:grouping val=\"clustered\"/>" +
                              ser(0, c.values) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" +
                              axes(std::string("<c:tickLblPos val=\"") + c.position + "\"/>")));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    const QRectF plot = d.geometry.plot;
    ASSERT_EQ(d.geometry.categoryLabelCentres.size(), c.values.size());
    for (const QPointF& at : d.geometry.categoryLabelCentres) {
      const double along = c.bars ? at.x() : -at.y(), low = c.bars ? plot.left() : -plot.bottom(), high = c.bars ? plot.right() : -plot.top();
      if (c.side < 0) EXPECT_LT(along, low);
      else if (c.side > 0) EXPECT_GT(along, high);
      else EXPECT_TRUE(along < high && along > high - 0.25 * (high - low)) << along << " in " << low << ".." << high;
    }
  }
}

// A series that says nothing of smoothing is drawn smooth, as the spreadsheet draws it: off the
// straight way between two points of a zigzag.
TEST(ChartKindsTest, LinesAreSmoothUnlessTheSeriesSaysOtherwise) {
  struct SmoothCase {
    const char* name;
    std::string smooth;
    bool scatter, straight;
  } cases[] = {{"lines, nothing said", "", false, false},
               {"lines, straight", "<c:smooth val=\"0\"/>", false, true},
               {"lines, smooth", "<c:smooth val=\"1\"/>", false, false},
               {"scatter, nothing said", "", true, false},
               {"scatter, straight", "<c:smooth val=\"0\"/>", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string s = ser(0, {1, 9, 1, 9, 1}, "<c:marker><c:symbol val=\"none\"/></c:marker>" + c.smooth, c.scatter);
    const Drawn d = draw(part(c.scatter ? "<c:scatterChart><c:scatterStyle val=\"lineMarker\"/>" + s +
                                              "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:scatterChart>" + axes({}, true)
                                        : "<c:lineChart><c:grouping val=\"standard\"/>" + s + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:lineChart>" +
                                              axes()));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    const auto& pts = d.geometry.points.at(0);
    ASSERT_EQ(pts.size(), 5u);
    // Three tenths of the way from the second point (a peak) to the third, between gridlines.
    const QPoint on = (pts[1] * 0.7 + pts[2] * 0.3).toPoint();
    int ink = 0;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) ink += 255 - qGray(d.image.pixel(on + QPoint(dx, dy)));
    if (c.straight) EXPECT_GT(ink, 200);
    else EXPECT_LT(ink, 50);
  }
}

// A series with its value `idx` left blank (its values are its last cache), and a part showing blanks as `as` says.
std::string withoutPoint(std::string serXml, int idx) {
  const auto at = serXml.rfind("<c:pt idx=\"" + std::to_string(idx) + "\">");
  return serXml.erase(at, serXml.find("</c:pt>", at) + std::strlen("</c:pt>") - at);
}
std::string blanksAs(std::string xml, const char* as) {
  return xml.insert(xml.find("</c:chart>"), std::string("<c:dispBlanksAs val=\"") + as + "\"/>");
}

// A line over a blank value breaks there, drops to zero, or joins the points either side, as the
// file says; the blank point has no marker.
TEST(ChartKindsTest, ALineOverABlankBreaksDropsToZeroOrSpansAsTheFileSays) {
  struct BlankCase {
    const char* as;
    bool joined;  // ink half way between the points either side of the blank
    std::size_t points;
  } cases[] = {{"gap", false, 3}, {"zero", false, 4}, {"span", true, 3}};
  for (const auto& c : cases)
    for (const bool scatter : {false, true}) {
    SCOPED_TRACE(std::string(c.as) + (scatter ? ", scatter" : ", lines"));
    const std::string s = withoutPoint(ser(0, {2, 4.5, 9, 6}, "<c:marker><c:symbol val=\"circle\"/></c:marker><c:smooth val=\"0\"/>", scatter), 2);
    const Drawn d = draw(blanksAs(part(scatter ? "<c:scatterChart><c:scatterStyle val=\"lineMarker\"/>" + s +
                                                     "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:scatterChart>" + axes({}, true)
                                               : "<c:lineChart><c:grouping val=\"standard\"/>" + s +
                                                     "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:lineChart>" + axes()),
                                  c.as));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    const auto& pts = d.geometry.points.at(0);
    ASSERT_EQ(pts.size(), c.points);
    const QPointF before = pts[1], after = pts.back();
    const QPoint mid = ((before + after) / 2).toPoint();
    int ink = 0;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -2; dy <= 2; ++dy) ink += 255 - qGray(d.image.pixel(mid + QPoint(dx, dy)));
    if (c.joined) EXPECT_GT(ink, 200);
    else EXPECT_LT(ink, 50);
    }
}

TEST(ChartKindsTest, ABlankInStackedSeriesStacksAsNothing) {
  // The middle of three stacked series (red) lacks its third point. Later series stack on it as
  // on zero; its line leaves it out, spanning or not, with no marker there, unless blanks show
  // as zero: then it stands on the series under it. A stacked area runs along that base.
  const std::string red = "<a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill>";
  const std::string redLine = "<c:spPr><a:ln w=\"28575\">" + red + "</a:ln></c:spPr><c:marker><c:symbol val=\"circle\"/><c:size val=\"7\"/><c:spPr>" +
                              red + "<a:ln>" + red + "</a:ln></c:spPr></c:marker>";
  struct BlankCase {
    const char* name;
    const char* kind;
    const char* as;
    bool pointThere;  // a point of the red series at the blank
  } cases[] = {
      {"lines, gap", "line", "gap", false},
      {"lines, span", "line", "span", false},
      {"lines, zero", "line", "zero", true},
      {"areas, gap", "area", "gap", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string kind = c.kind, tag = "c:" + kind + "Chart";
    const std::string middle = withoutPoint(ser(1, {2, 4, 9, 6}, kind == "line" ? redLine : kRed), 2);
    const Drawn d = draw(blanksAs(part("<" + tag + "><c:grouping val=\"stacked\"/>" + ser(0, {1, 1, 1, 1}) + middle + ser(2, {1, 1, 1, 1}) +
                                       "<c:axId val=\"1\"/><c:axId val=\"2\"/></" + tag + ">" + axes()),
                                  c.as));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    const auto& pts = d.geometry.points;
    ASSERT_EQ(pts.size(), 3u);
    ASSERT_EQ(pts[2].size(), 4u);
    EXPECT_NEAR(pts[2][2].y(), yOf(d.geometry, 2), 0.5);  // 1 + nothing + 1
    ASSERT_EQ(pts[1].size(), c.pointThere ? 4u : 3u);
    if (c.pointThere) {
      EXPECT_NEAR(pts[1][2].y(), yOf(d.geometry, 1), 0.5);
    }
    if (kind != "line") continue;
    EXPECT_EQ(d.geometry.markers[1], c.pointThere ? 4 : 3);
    // Red between the second point and the fourth, clear of their markers: the line and the
    // marker at the blank, or nothing.
    const QRectF plot = d.geometry.plot;
    const int redInk = redIn(d.image, QRectF(pts[1][1].x() + 8, plot.top(), pts[1].back().x() - pts[1][1].x() - 16, plot.height()));
    if (c.pointThere) EXPECT_GT(redInk, 50);
    else EXPECT_EQ(redInk, 0);
  }
}

// Stacked bars have no room past their ends: a label the file puts outside stands in the middle
// of its bar, as an unplaced one does; a bar alone keeps it past its end.
TEST(ChartKindsTest, LabelsOutsideStackedBarsStandInTheirMiddle) {
  const std::string labels = "<c:dLbls><c:dLblPos val=\"outEnd\"/><c:showVal val=\"1\"/></c:dLbls>";
  for (const char* grouping : {"stacked", "clustered"}) {
    SCOPED_TRACE(grouping);
    const bool stacked = std::string(grouping) == "stacked";
    const Drawn d = draw(part(std::string("<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"") + grouping + "\"/>" +
                              (stacked ? "<c:overlap val=\"100\"/>" : "") + ser(0, {4, 6}, labels) + ser(1, {3, 2}, labels) +
                              "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes()));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    ASSERT_EQ(d.geometry.labelBoxes.size(), 4u);
    // The first series' first bar, from the axis up to its value.
    const double end = d.geometry.points.at(0).at(0).y(), base = d.geometry.plot.bottom();
    const double y = d.geometry.labelBoxes[0].center().y();
    if (stacked) EXPECT_NEAR(y, (end + base) / 2, 2);
    else EXPECT_LT(y, end);
  }
}

// A pie takes a value below zero by its size, as presentation programs draw it: all below zero
// it is a whole pie, not none.
TEST(ChartKindsTest, APieTakesValuesBelowZeroByTheirSize) {
  struct PieCase {
    const char* name;
    std::vector<double> values;
    std::vector<double> middles;  // each slice's middle, degrees clockwise from twelve o'clock
  } cases[] = {
      {"all below zero", {-1, -1, -2}, {45, 135, 270}},
      {"either side of zero", {2, -2}, {90, 270}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = draw(part("<c:pieChart><c:varyColors val=\"1\"/>" + ser(0, c.values) + "</c:pieChart>"));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    const auto& rims = d.geometry.points.at(0);
    ASSERT_EQ(rims.size(), c.middles.size());
    const QPointF centre = d.geometry.plot.center();
    for (std::size_t i = 0; i < rims.size(); ++i) {
      const QPointF v = rims[i] - centre;
      const double deg = std::fmod(std::atan2(v.x(), -v.y()) * 180 / M_PI + 360, 360);
      EXPECT_NEAR(deg, c.middles[i], 1) << i;
    }
  }
}

TEST(ChartKindsTest, ALogAxisSpansWholePowersOfItsBase) {
  struct LogCase {
    const char* name;
    std::string scaling;
    std::vector<double> values;
    QStringList labels;
  } cases[] = {
      {"base 10", "<c:logBase val=\"10\"/>", {3, 40, 700}, {"1", "10", "100", "1000"}},
      {"base 2", "<c:logBase val=\"2\"/>", {1.5, 3, 7}, {"1", "2", "4", "8"}},
      {"limits from the file", "<c:logBase val=\"10\"/><c:max val=\"100\"/><c:min val=\"0.1\"/>", {2, 5, 50}, {"0.1", "1", "10", "100"}},
      {"zero has no place: the lowest value above it sets the start", "<c:logBase val=\"10\"/>", {0, 5, 50, 500}, {"1", "10", "100", "1000"}},
      {"a base the format does not allow is drawn linear", "<c:logBase val=\"1\"/>", {2, 4, 10}, {"0", "2", "4", "6", "8", "10", "12"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string ax = axes();
    ax.replace(ax.find("</c:scaling><c:delete val=\"0\"/><c:axPos val=\"l\"/>"), 12, c.scaling + "</c:scaling>");
    const Drawn d = draw(part("<c:lineChart><c:grouping val=\"standard\"/>" + ser(0, c.values) +
                              "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:lineChart>" + ax));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    EXPECT_EQ(d.geometry.valueLabels, c.labels) << d.geometry.valueLabels.join('|').toStdString();
    // The last three points stand as far apart as their ratios (on a log axis) or differences;
    // a log axis shows no point for zero.
    const bool log = c.labels.front() != QLatin1String("0");
    const auto& pts = d.geometry.points.at(0);
    ASSERT_EQ(pts.size(), log ? static_cast<std::size_t>(std::count_if(c.values.begin(), c.values.end(), [](double v) { return v > 0; }))
                              : c.values.size());
    const std::size_t n = pts.size(), m = c.values.size();
    const double a = c.values[m - 3], b = c.values[m - 2], e = c.values[m - 1];
    const double want = log ? std::log(b / a) / std::log(e / b) : (b - a) / (e - b);
    EXPECT_NEAR((pts[n - 3].y() - pts[n - 2].y()) / (pts[n - 2].y() - pts[n - 1].y()), want, 0.01);
  }
}

// Categories of several levels show each outer level in a row of its own beyond the innermost
// labels (beside an upright axis, a column), a group's label across its categories, and take
// their room from the plot; an axis that turns multi-level labels off shows the innermost only.
TEST(ChartKindsTest, CategoriesOfSeveralLevelsShowEachLevel) {
  std::string leaf, outer = "<c:pt idx=\"0\"><c:v>2023</c:v></c:pt><c:pt idx=\"4\"><c:v>2024</c:v></c:pt>", vals;
  for (int i = 0; i < 8; ++i) {
    leaf += "<c:pt idx=\"" + std::to_string(i) + "\"><c:v>Q" + std::to_string(i % 4 + 1) + "</c:v></c:pt>";
    vals += "<c:pt idx=\"" + std::to_string(i) + "\"><c:v>" + std::to_string(i + 2) + "</c:v></c:pt>";
  }
  const std::string series = "<c:ser><c:idx val=\"0\"/><c:order val=\"0\"/><c:tx><c:v>S1</c:v></c:tx><c:cat><c:multiLvlStrRef>"
                             "<c:multiLvlStrCache><c:ptCount val=\"8\"/><c:lvl>" + leaf + "</c:lvl><c:lvl>" + outer +
                             "</c:lvl></c:multiLvlStrCache></c:multiLvlStrRef></c:cat><c:val><c:numRef><c:numCache>" + vals +
                             "</c:numCache></c:numRef></c:val></c:ser>";
  struct LevelCase {
    const char* name;
    std::string dir, catExtra;
    std::vector<QStringList> groups;
  } cases[] = {
      {"columns", "col", "", {{"2023", "2024"}}},
      {"bars lying down", "bar", "", {{"2023", "2024"}}},
      {"multi-level labels off", "col", "<c:noMultiLvlLbl val=\"1\"/>", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto chart = [&](bool levels) {
      std::string ax = axes();
      if (c.dir == "bar") {
        ax.replace(ax.find("<c:axPos val=\"b\"/>"), 18, "<c:axPos val=\"l\"/>");
        ax.replace(ax.find("<c:axPos val=\"l\"/><c:majorGridlines/>"), 18, "<c:axPos val=\"b\"/>");
      }
      ax.replace(ax.find("<c:crossAx val=\"2\"/>"), 0, c.catExtra);
      std::string ser1 = series;
      if (!levels) ser1.replace(ser1.find("<c:lvl>" + outer), 7 + outer.size() + 8, "");
      return draw(part("<c:barChart><c:barDir val=\"" + c.dir + "\"/><c:grouping val=\"clustered\"/>" + ser1 +
                       "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + ax));
    };
    const Drawn d = chart(true), flat = chart(false);
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    EXPECT_EQ(d.geometry.categoryGroups, c.groups);
    EXPECT_EQ(d.geometry.categoryLabels.size(), 8);
    EXPECT_EQ(d.geometry.categoryLabels.value(4), "Q1");
    // The level takes its room from the plot.
    const double taken = c.dir == "col" ? flat.geometry.plot.bottom() - d.geometry.plot.bottom() : d.geometry.plot.left() - flat.geometry.plot.left();
    if (c.groups.empty()) {
      EXPECT_NEAR(taken, 0, 1e-6);
    } else {
      EXPECT_GT(taken, 5);
    }
  }
}

// Minor gridlines stand between the major ones at the file's minor unit, else five to a step;
// on a log axis at each whole multiple of a power.
// Value labels stand beyond the axis's outward ticks, minor ones too: inward major ticks with
// outward minor ones leave the plot where outward major ones do.
TEST(ChartKindsTest, ValueLabelsStandBeyondOutwardMinorTicks) {
  auto plotLeft = [](const char* major, const char* minor) {
    const std::string val = std::string("<c:valAx><c:axId val=\"2\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/>"
                                        "<c:axPos val=\"l\"/><c:numFmt formatCode=\"General\" sourceLinked=\"1\"/><c:majorTickMark val=\"") +
                            major + "\"/><c:minorTickMark val=\"" + minor + "\"/><c:crossAx val=\"1\"/></c:valAx>";
    const Drawn d = draw(part("<c:barChart><c:barDir val=\"col\"/>" + ser(0, {3, 5, 2}) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>"
                              "<c:catAx><c:axId val=\"1\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/>"
                              "<c:axPos val=\"b\"/><c:crossAx val=\"2\"/></c:catAx>" + val));
    EXPECT_TRUE(d.built) << d.problem.toStdString();
    return d.geometry.plot.left();
  };
  const double out = plotLeft("out", "none"), minorOut = plotLeft("in", "out"), none = plotLeft("in", "none");
  EXPECT_NEAR(minorOut, out, 0.01);
  EXPECT_GT(out - none, 3);
}

TEST(ChartKindsTest, MinorGridlinesStandAtTheMinorUnit) {
  struct MinorCase {
    const char* name;
    std::string scaling, units;
    std::vector<double> values;
    std::vector<double> at;  // the values the minor gridlines stand at
  } cases[] = {
      {"five to a step", "<c:max val=\"4\"/><c:min val=\"0\"/>", "<c:majorUnit val=\"2\"/>", {1, 3},
       {0.4, 0.8, 1.2, 1.6, 2.4, 2.8, 3.2, 3.6}},
      {"the file's unit", "<c:max val=\"4\"/><c:min val=\"0\"/>", "<c:majorUnit val=\"2\"/><c:minorUnit val=\"1\"/>", {1, 3}, {1, 3}},
      {"log", "<c:logBase val=\"10\"/><c:max val=\"100\"/><c:min val=\"1\"/>", "", {2, 50},
       {2, 3, 4, 5, 6, 7, 8, 9, 20, 30, 40, 50, 60, 70, 80, 90}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string ax = axes();
    ax.replace(ax.find("</c:scaling><c:delete val=\"0\"/><c:axPos val=\"l\"/>"), 12, c.scaling + "</c:scaling>");
    ax.replace(ax.find("<c:numFmt formatCode=\"General\" sourceLinked=\"1\"/>"), 0, "<c:minorGridlines/>");
    ax.replace(ax.find("<c:crossAx val=\"1\"/>"), 0, c.units);
    const Drawn d = draw(part("<c:lineChart><c:grouping val=\"standard\"/>" + ser(0, c.values) +
                              "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:lineChart>" + ax));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    ASSERT_EQ(d.geometry.minorGridlines.size(), c.at.size());
    // Each across the plot at its value, placed as the points are: the series' two points
    // give the axis's scale.
    const auto& pts = d.geometry.points.at(0);
    const bool log = c.scaling.find("logBase") != std::string::npos;
    auto f = [&](double v) { return log ? std::log(v) : v; };
    const double perUnit = (pts[1].y() - pts[0].y()) / (f(c.values[1]) - f(c.values[0]));
    for (std::size_t i = 0; i < c.at.size(); ++i) {
      const QLineF& l = d.geometry.minorGridlines[i];
      EXPECT_NEAR(l.y1(), l.y2(), 1e-9);
      EXPECT_NEAR(l.x1(), d.geometry.plot.left(), 1e-6);
      EXPECT_NEAR(l.x2(), d.geometry.plot.right(), 1e-6);
      EXPECT_NEAR(l.y1(), pts[0].y() + (f(c.at[i]) - f(c.values[0])) * perUnit, 0.01) << c.at[i];
    }
  }
}

TEST(ChartKindsTest, ATrendlineRunsThroughPointsOnItsCurveWhicheverWayTheAxesLie) {
  // Values on a straight line: the fitted line passes through every point as drawn, from the
  // first category to the last and a category further where the file asks for one.
  const std::string trend = "<c:trendline><c:spPr><a:ln w=\"19050\"><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill></a:ln></c:spPr>"
                            "<c:trendlineType val=\"linear\"/><c:forward val=\"1\"/></c:trendline>";
  const std::string three = ser(0, {2, 4, 6, 8}, trend) + "<c:axId val=\"1\"/><c:axId val=\"2\"/>";
  struct TrendCase {
    const char* name;
    std::string plot;
  } cases[] = {
      {"line", "<c:lineChart><c:grouping val=\"standard\"/>" + three + "</c:lineChart>"},
      {"bars lying down", "<c:barChart><c:barDir val=\"bar\"/><c:grouping val=\"clustered\"/>" + three + "</c:barChart>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = draw(part(c.plot + axes()));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    ASSERT_EQ(d.geometry.trendlines.size(), 1u);
    const QPolygonF& line = d.geometry.trendlines[0];
    ASSERT_EQ(line.size(), 2);
    const QLineF l(line[0], line[1]);
    const auto& pts = d.geometry.points.at(0);
    ASSERT_EQ(pts.size(), 4u);
    for (const QPointF& pt : pts) {
      const QPointF v = pt - l.p1(), dir = (l.p2() - l.p1()) / l.length();
      EXPECT_NEAR(std::abs(v.x() * dir.y() - v.y() * dir.x()), 0, 0.01);  // on the line
    }
    // It starts at the first point and runs a category past the last.
    EXPECT_NEAR(QLineF(line[0], pts[0]).length(), 0, 0.01);
    EXPECT_NEAR(QLineF(pts[3], line[1]).length(), QLineF(pts[2], pts[3]).length(), 0.01);
    // In the file's colour, named in the legend after its series.
    const QPointF mid = (line[0] + line[1]) / 2;
    EXPECT_GT(d.image.pixelColor(mid.toPoint()).red(), 200);
    EXPECT_EQ(d.geometry.legendNames, QStringList({"S1", "Linear (S1)"}));
  }
  // A name of the file's own stands in the legend instead.
  std::string named = trend;
  named.replace(named.find("<c:spPr>"), 8, "<c:name>Goal</c:name><c:spPr>");
  const Drawn d = draw(part("<c:lineChart><c:grouping val=\"standard\"/>" + ser(0, {2, 4, 6, 8}, named) + ser(1, {1, 1, 2, 2}) +
                            "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:lineChart>" + axes()));
  EXPECT_EQ(d.geometry.legendNames, QStringList({"S1", "Goal", "S2"}));
}

// A trendline's label shows its equation as the presentation programs write it, the powers
// raised (after a ^ here), and R squared, each number under General in six characters or
// under the label's own format.
TEST(ChartKindsTest, ATrendlineLabelShowsItsEquationAndRSquared) {
  const std::vector<double> xs = {1, 2, 3, 4, 5};
  auto on = [&](const std::function<double(double)>& f) {
    std::vector<double> ys;
    for (double x : xs) ys.push_back(f(x));
    return ys;
  };
  struct LabelCase {
    const char* name;
    std::vector<double> ys;
    std::string type, extra;  // c:trendlineType, and what follows it
    QString label;            // empty: none
  } cases[] = {
      {"linear, both", on([](double x) { return 2 * x + 1; }), "linear", "<c:dispRSqr val=\"1\"/><c:dispEq val=\"1\"/>",
       QStringLiteral("y = 2x + 1\nR\u00B2 = 1")},
      {"falling", on([](double x) { return 3 - 0.5 * x; }), "linear", "<c:dispEq val=\"1\"/>", "y = -0.5x + 3"},
      {"polynomial", on([](double x) { return 0.5 * x * x - 3 * x + 4; }), "poly", "<c:order val=\"2\"/><c:dispEq val=\"1\"/>",
       "y = 0.5x^2 - 3x + 4"},
      {"exponential", on([](double x) { return 2 * std::exp(0.5 * x); }), "exp", "<c:dispEq val=\"1\"/>", "y = 2e^0.5x"},
      {"power", on([](double x) { return 3 * std::pow(x, 1.5); }), "power", "<c:dispEq val=\"1\"/>", "y = 3x^1.5"},
      {"logarithmic", on([](double x) { return 2 * std::log(x) + 1; }), "log", "<c:dispEq val=\"1\"/>", "y = 2ln(x) + 1"},
      {"six characters", on([](double x) { return (x + 300000) / 7; }), "linear", "<c:dispEq val=\"1\"/>", "y = 0.1429x + 42857"},
      {"too small for six", on([](double x) { return 0.00007 * x + 1; }), "linear", "<c:dispEq val=\"1\"/>", "y = 7E-05x + 1"},
      {"its own format", on([](double x) { return 2 * x + 1; }), "linear",
       "<c:dispEq val=\"1\"/><c:trendlineLbl><c:numFmt formatCode=\"0.00\" sourceLinked=\"0\"/></c:trendlineLbl>", "y = 2.00x + 1.00"},
      {"R squared alone", on([](double x) { return 2 * x + 1; }), "linear", "<c:dispRSqr val=\"1\"/><c:dispEq val=\"0\"/>",
       QStringLiteral("R\u00B2 = 1")},
      {"a moving average has none", on([](double x) { return x * x; }), "movingAvg", "<c:dispRSqr val=\"1\"/><c:dispEq val=\"1\"/>", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string trend = "<c:trendline><c:trendlineType val=\"" + c.type + "\"/>" + c.extra + "</c:trendline>";
    const Drawn d = draw(part("<c:scatterChart><c:scatterStyle val=\"lineMarker\"/>" + ser(0, c.ys, trend, true) +
                              "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:scatterChart>" + axes({}, true)));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    EXPECT_EQ(d.geometry.trendLabels, c.label.isEmpty() ? QStringList() : QStringList{c.label});
  }
}

// Bubble sizes are areas unless the file says widths; a negative size is drawn hollow only
// where the file shows negative bubbles.
TEST(ChartKindsTest, BubbleSizesAreAreasOrWidthsAndNegativeOnesHollow) {
  struct BubbleCase {
    const char* name;
    std::string extra;
    double ratio;      // the first bubble's width over the second's
    std::size_t shown;
  } cases[] = {
      {"areas", "", 2, 2},
      {"widths", "<c:sizeRepresents val=\"w\"/>", 4, 2},
      {"negative ones shown", "<c:showNegBubbles val=\"1\"/>", 2, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = draw(part("<c:bubbleChart><c:varyColors val=\"0\"/>" + ser(0, {2, 4, 6}, "", true, {}, {4, 1, -4}) +
                              "<c:bubbleScale val=\"100\"/>" + c.extra + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:bubbleChart>" +
                              axes({}, true)));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    const auto& b = d.geometry.bubbles;
    ASSERT_EQ(b.size(), c.shown);
    EXPECT_NEAR(b[0].first.width() / b[1].first.width(), c.ratio, 1e-6);
    EXPECT_FALSE(b[0].second);
    if (c.shown == 3) {
      EXPECT_TRUE(b[2].second);
      EXPECT_NEAR(b[2].first.width(), b[0].first.width(), 1e-6);
      // Hollow: its middle is the plot's near white (a gridline may cross it), a filled one's not.
      EXPECT_GT(d.image.pixelColor(b[2].first.center().toPoint()).lightness(), 240);
      EXPECT_LT(d.image.pixelColor(b[0].first.center().toPoint()).lightness(), 200);
    }
  }
}

TEST(ChartKindsTest, ErrorBarsReachFromEachPointAlongItsAxis) {
  // A fixed amount of 1 each side of every point, from the bar's end or the point, along the
  // values or, for scatter's errors in x, across.
  const std::string fixed = "<c:errBars><c:errBarType val=\"both\"/><c:errValType val=\"fixedVal\"/><c:noEndCap val=\"0\"/>"
                            "<c:val val=\"1\"/></c:errBars>";
  const std::string ax = "<c:axId val=\"1\"/><c:axId val=\"2\"/>";
  struct ErrCase {
    const char* name;
    std::string plot;
    bool acrossX;
  } cases[] = {
      {"columns", "<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" + ser(0, {2, 4, 6}) +
                      ser(1, {3, 3, 3}, fixed) + ax + "</c:barChart>" + axes(), false},
      {"bars lying down", "<c:barChart><c:barDir val=\"bar\"/><c:grouping val=\"clustered\"/>" + ser(0, {2, 4, 6}) +
                              ser(1, {3, 3, 3}, fixed) + ax + "</c:barChart>" + axes(), false},
      {"scatter, errors in x", "<c:scatterChart><c:scatterStyle val=\"marker\"/>" + ser(0, {2, 4, 6}, {}, true) +
                                   ser(1, {3, 3, 3}, "<c:errBars><c:errDir val=\"x\"/>" + fixed.substr(11), true) + ax +
                                   "</c:scatterChart>" + axes({}, true), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = draw(part(c.plot));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    const auto& pts = d.geometry.points.at(1);
    ASSERT_EQ(pts.size(), 3u);
    ASSERT_EQ(d.geometry.errorBars.size(), 6u);
    for (std::size_t i = 0; i < 3; ++i) {
      const QLineF below = d.geometry.errorBars[2 * i], above = d.geometry.errorBars[2 * i + 1];
      EXPECT_NEAR(QLineF(below.p1(), pts[i]).length(), 0, 0.01);
      EXPECT_NEAR(below.length(), above.length(), 0.01);
      // Straight along one axis: upright for columns, across for bars lying down and x errors.
      const bool across = c.acrossX || std::string(c.name) == "bars lying down";
      EXPECT_NEAR(across ? below.dy() : below.dx(), 0, 0.01);
    }
    // One unit of the axis: half the way between values 2 and 4 of the first series, or the
    // way between its x values 1 and 2.
    const auto& first = d.geometry.points.at(0);
    const bool across = c.acrossX || std::string(c.name) == "bars lying down";
    const QPointF step = first[1] - first[0];
    const double unit = c.acrossX ? std::abs(step.x()) : std::abs(across ? step.x() : step.y()) / 2;
    EXPECT_NEAR(d.geometry.errorBars[0].length(), unit, 0.01);
  }
}

TEST(ChartKindsTest, ErrorBarsEndAtThePlotsEdge) {
  // A fifth over a top point of 7 on an axis ending at 8 reaches past the plot's top: the bar
  // stops there, however far past the plot the group's markers may stand.
  const std::string plus = "<c:errBars><c:errDir val=\"y\"/><c:errBarType val=\"plus\"/><c:errValType val=\"percentage\"/>"
                           "<c:noEndCap val=\"1\"/><c:val val=\"20\"/><c:spPr><a:ln w=\"19050\"><a:solidFill><a:srgbClr val=\"FF0000\"/>"
                           "</a:solidFill></a:ln></c:spPr></c:errBars>";
  const std::string ax = "<c:axId val=\"1\"/><c:axId val=\"2\"/>";
  struct EdgeCase {
    const char* name;
    std::string plot;
    bool scatter;
  } cases[] = {
      {"line", "<c:lineChart><c:grouping val=\"standard\"/>" + ser(0, {4, 5, 7}, plus) + ax + "</c:lineChart>", false},
      {"scatter", "<c:scatterChart><c:scatterStyle val=\"lineMarker\"/>" + ser(0, {4, 5, 7}, plus, true) + ax + "</c:scatterChart>", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string limits = axes({}, c.scatter);
    limits.replace(limits.find("</c:scaling><c:delete val=\"0\"/><c:axPos val=\"l\"/>"), 12, "<c:max val=\"8\"/><c:min val=\"0\"/></c:scaling>");
    const Drawn d = draw(part(c.plot + limits));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    ASSERT_EQ(d.geometry.errorBars.size(), 3u);
    const QRectF plot = d.geometry.plot;
    EXPECT_LT(d.geometry.errorBars.back().p2().y(), plot.top() - 10);
    EXPECT_EQ(redIn(d.image, QRectF(0, 0, d.image.width(), plot.top() - 1)), 0);
    // Up to the edge, not left out.
    EXPECT_GT(redIn(d.image, QRectF(d.geometry.errorBars.back().p1().x() - 3, plot.top(), 6, 4)), 0);
  }
}

TEST(ChartKindsTest, CategoriesThatAreNumbersShowUnderTheirFormatAndDatesStandAtTheirDates) {
  // Dates are kept as day numbers: 45292 is the first of January 2024.
  auto series = [](const std::string& ref, const std::string& format, const std::vector<std::string>& cats) {
    std::string pts;
    for (std::size_t k = 0; k < cats.size(); ++k) pts += "<c:pt idx=\"" + std::to_string(k) + "\"><c:v>" + cats[k] + "</c:v></c:pt>";
    const std::string cache = ref == "c:numRef" ? "c:numCache" : "c:strCache";
    return "<c:ser><c:idx val=\"0\"/><c:order val=\"0\"/><c:tx><c:v>S1</c:v></c:tx><c:cat><" + ref + "><" + cache + ">" +
           (format.empty() ? "" : "<c:formatCode>" + format + "</c:formatCode>") + pts + "</" + cache + "></" + ref +
           "></c:cat><c:val><c:numRef><c:numCache><c:pt idx=\"0\"><c:v>3</c:v></c:pt><c:pt idx=\"1\"><c:v>5</c:v></c:pt>"
           "<c:pt idx=\"2\"><c:v>4</c:v></c:pt></c:numCache></c:numRef></c:val></c:ser>";
  };
  auto categoryAxis = [](const std::string& tag, const std::string& numFmt) {
    return "<" + tag + "><c:axId val=\"1\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/>"
           "<c:axPos val=\"b\"/>" + numFmt + "<c:crossAx val=\"2\"/></" + tag + "><c:valAx><c:axId val=\"2\"/><c:scaling>"
           "<c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/><c:axPos val=\"l\"/><c:crossAx val=\"1\"/></c:valAx>";
  };
  const std::vector<std::string> days = {"45292", "45658", "46023"};  // New Year 2024, 2025 and 2026
  struct CategoryCase {
    const char* name;
    std::string series, axis;
    QStringList labels;
  } cases[] = {
      {"dates under the axis's own format", series("c:numRef", "m/d/yyyy", days),
       categoryAxis("c:dateAx", "<c:numFmt formatCode=\"mmm\\-yy\" sourceLinked=\"0\"/>"), {"Jan-24", "Jan-25", "Jan-26"}},
      {"dates under their cache's format", series("c:numRef", "yyyy", days),
       categoryAxis("c:dateAx", "<c:numFmt formatCode=\"mmm\\-yy\" sourceLinked=\"1\"/>"), {"2024", "2025", "2026"}},
      {"numbers on a category axis", series("c:numRef", "0.0", {"1", "2", "3"}), categoryAxis("c:catAx", ""), {"1.0", "2.0", "3.0"}},
      {"numbers without a format stay as they are", series("c:numRef", "General", {"1", "2.5", "3"}), categoryAxis("c:catAx", ""),
       {"1", "2.5", "3"}},
      {"text stays text", series("c:strRef", "", {"1", "2", "3"}),
       categoryAxis("c:catAx", "<c:numFmt formatCode=\"0.0\" sourceLinked=\"0\"/>"), {"1", "2", "3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = draw(part("<c:lineChart><c:grouping val=\"standard\"/>" + c.series + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:lineChart>" + c.axis));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    EXPECT_EQ(d.geometry.categoryLabels, c.labels) << d.geometry.categoryLabels.join('|').toStdString();
  }

  // On a date axis points stand at their dates, every unit between with its slot and label.
  struct TimeCase {
    const char* name;
    std::vector<std::string> dates;
    std::string format, unit;
    QStringList labels;
    double gaps;  // the second gap between points against the first
  } times[] = {
      {"days: the first, second and fifth of January", {"45292", "45293", "45296"}, "d", "<c:baseTimeUnit val=\"days\"/>",
       {"1", "2", "3", "4", "5"}, 3},
      {"months, as the dates keep to the first of each", {"45292", "45323", "45413"}, "m", "", {"1", "2", "3", "4", "5"}, 3},
      {"as categories where the axis is not of dates", {"45292", "45293", "45296"}, "d", "", {"1", "2", "5"}, 1},
      // A major unit of the file's own labels the first date and every so many units on.
      {"days, labelled every second day", {"45292", "45293", "45296"}, "d",
       "<c:baseTimeUnit val=\"days\"/><c:majorUnit val=\"2\"/><c:majorTimeUnit val=\"days\"/>", {"1", "3", "5"}, 3},
      {"days, labelled each month", {"45292", "45293", "45352"}, "m",
       "<c:baseTimeUnit val=\"days\"/><c:majorUnit val=\"1\"/><c:majorTimeUnit val=\"months\"/>", {"1", "2", "3"}, 59},
  };
  for (const auto& t : times) {
    SCOPED_TRACE(t.name);
    const std::string tag = std::string(t.name).find("not of dates") == std::string::npos ? "c:dateAx" : "c:catAx";
    std::string axis = categoryAxis(tag, "<c:numFmt formatCode=\"" + t.format + "\" sourceLinked=\"0\"/>");
    axis.insert(axis.find("<c:crossAx"), t.unit);
    const Drawn d = draw(part("<c:lineChart><c:grouping val=\"standard\"/>" + series("c:numRef", "General", t.dates) +
                              "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:lineChart>" + axis));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    EXPECT_EQ(d.geometry.categoryLabels, t.labels) << d.geometry.categoryLabels.join('|').toStdString();
    const auto& pts = d.geometry.points.at(0);
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_NEAR((pts[2].x() - pts[1].x()) / (pts[1].x() - pts[0].x()), t.gaps, 1e-6);
  }
}

TEST(ChartKindsTest, DisplayUnitsShowTheValueLabelsInThoseUnits) {
  struct UnitCase {
    const char* name;
    std::string units;
    QStringList labels;
    bool named;
  } cases[] = {
      {"thousands, named", "<c:dispUnits><c:builtInUnit val=\"thousands\"/><c:dispUnitsLbl/></c:dispUnits>",
       {"0", "10", "20", "30", "40", "50", "60"}, true},
      {"hundreds of the file's own, unnamed", "<c:dispUnits><c:custUnit val=\"100\"/></c:dispUnits>",
       {"0", "100", "200", "300", "400", "500", "600"}, false},
      {"none", "", {"0", "10000", "20000", "30000", "40000", "50000", "60000"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string ax = axes();
    ax.insert(ax.find("</c:valAx>"), c.units);
    const Drawn d = draw(part("<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" + ser(0, {41200, 51200}) +
                              "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + ax));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    EXPECT_EQ(d.geometry.valueLabels, c.labels) << d.geometry.valueLabels.join('|').toStdString();
    // The unit's name stands beside the axis, reading upwards.
    EXPECT_EQ(d.geometry.axisTitleAngles, c.named ? std::vector<double>{-90} : std::vector<double>{});
  }
}

// A value axis's format colours each label as the section showing it says: those below zero
// red, the rest in the axis's own grey.
TEST(ChartKindsTest, ValueLabelsTakeTheColourTheirFormatsSectionGives) {
  std::string ax = axes();
  const std::string general = "<c:numFmt formatCode=\"General\" sourceLinked=\"1\"/>";
  ax.replace(ax.find(general), general.size(), "<c:numFmt formatCode=\"#,##0;[Red]-#,##0\" sourceLinked=\"0\"/>");
  const Drawn d = draw(part("<c:barChart><c:barDir val=\"col\"/>" + ser(0, {12, -8, 5, -14}) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + ax),
                       QSize(600, 400), 2);
  ASSERT_TRUE(d.built) << d.problem.toStdString();
  ASSERT_TRUE(d.geometry.valueLabels.contains(QStringLiteral("-10")));
  const double zero = yOf(d.geometry, 0) * 2;
  int redAbove = 0, redBelow = 0, inkAbove = 0;
  for (int y = 0; y < d.image.height(); ++y)
    for (int x = 0; x < d.geometry.plot.left() * 2; ++x) {
      const QColor c = d.image.pixelColor(x, y);
      const bool red = c.red() > 200 && c.green() < 90 && c.blue() < 90;
      if (y < zero - 8) redAbove += red, inkAbove += qGray(c.rgb()) < 160;
      if (y > zero + 8) redBelow += red;
    }
  EXPECT_GT(redBelow, 40);
  EXPECT_EQ(redAbove, 0);
  EXPECT_GT(inkAbove, 40);
}

TEST(ChartKindsTest, ADataTableShowsTheValuesUnderThePlot) {
  const std::string plot = "<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" + ser(0, {3, 5, 2}) + ser(1, {4.5, 1, 6}) +
                           "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes();
  const std::string table = "<c:dTable><c:showHorzBorder val=\"1\"/><c:showVertBorder val=\"1\"/><c:showOutline val=\"1\"/>"
                            "<c:showKeys val=\"1\"/></c:dTable>";
  const Drawn plain = draw(part(plot));
  const Drawn tabled = draw(part(plot + table));
  ASSERT_TRUE(tabled.built) << tabled.problem.toStdString();
  const std::vector<std::vector<QString>> rows = {{"c1", "c2", "c3"}, {"S1", "3", "5", "2"}, {"S2", "4.5", "1", "6"}};
  EXPECT_EQ(tabled.geometry.dataTable, rows);
  EXPECT_TRUE(plain.geometry.dataTable.empty());
  // The table takes three rows under the plot, and its names a column left of it.
  EXPECT_LT(tabled.geometry.plot.bottom(), plain.geometry.plot.bottom() - 15);
  EXPECT_GT(tabled.geometry.plot.left(), QFontMetricsF(QFont()).horizontalAdvance(QStringLiteral("S1")));
  // A column's bar still stands over its category's column of the table.
  ASSERT_EQ(tabled.geometry.points.at(0).size(), 3u);
}

TEST(ChartKindsTest, LineChartsCarryHighLowLinesUpDownBarsAndDropLines) {
  // Three series; at the first category 2, 5 and 3: the high-low line from 5 to 2, an up bar
  // from 2 (the first series) to 3 (the last), a drop line from 5 to the axis at 0.
  const std::string three = ser(0, {2, 6, 4}) + ser(1, {5, 1, 5}) + ser(2, {3, 2, 4});
  const std::string marks = "<c:dropLines/><c:hiLowLines/><c:upDownBars><c:gapWidth val=\"150\"/><c:upBars/><c:downBars/></c:upDownBars>";
  const Drawn d = draw(part("<c:lineChart><c:grouping val=\"standard\"/>" + three + marks + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:lineChart>" + axes()));
  ASSERT_TRUE(d.built) << d.problem.toStdString();
  ASSERT_EQ(d.geometry.hiLowLines.size(), 3u);
  ASSERT_EQ(d.geometry.dropLines.size(), 3u);
  ASSERT_EQ(d.geometry.upDownBars.size(), 3u);
  const auto& s1 = d.geometry.points.at(0);
  const auto& s2 = d.geometry.points.at(1);
  const auto& s3 = d.geometry.points.at(2);
  // At the first category.
  EXPECT_NEAR(d.geometry.hiLowLines[0].p1().y(), s2[0].y(), 0.01);
  EXPECT_NEAR(d.geometry.hiLowLines[0].p2().y(), s1[0].y(), 0.01);
  EXPECT_NEAR(d.geometry.upDownBars[0].top(), s3[0].y(), 0.01);
  EXPECT_NEAR(d.geometry.upDownBars[0].bottom(), s1[0].y(), 0.01);
  EXPECT_NEAR(d.geometry.upDownBars[0].center().x(), s1[0].x(), 0.01);
  EXPECT_NEAR(d.geometry.dropLines[0].p1().y(), s2[0].y(), 0.01);
  EXPECT_NEAR(d.geometry.dropLines[0].p2().y(), d.geometry.plot.bottom(), 0.01);
  // Without them, none.
  const Drawn plain = draw(part("<c:lineChart><c:grouping val=\"standard\"/>" + three + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:lineChart>" + axes()));
  EXPECT_TRUE(plain.geometry.hiLowLines.empty() && plain.geometry.dropLines.empty() && plain.geometry.upDownBars.empty());
}

TEST(ChartKindsTest, CategoryLabelsTurnOrThinOutRatherThanBeingCut) {
  auto names = [](int n, const std::string& stem) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(stem + std::to_string(i + 1));
    return out;
  };
  struct LabelCase {
    const char* name;
    std::vector<std::string> categories;
    double angle;
    bool allShown;
  } cases[] = {
      {"short labels stand level", names(6, "Q"), 0, true},
      {"long labels turn", names(8, "Northwesternregion"), -45, true},
      {"many labels turn and thin out", names(60, "Week"), -45, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> values(c.categories.size(), 5);
    const Drawn d = draw(part("<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" + ser(0, values, {}, false, c.categories) +
                              "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes()),
                         QSize(400, 300));
    EXPECT_DOUBLE_EQ(d.geometry.categoryAngle, c.angle);
    const auto shown = d.geometry.categoryLabels.size();
    if (c.allShown) EXPECT_EQ(shown, static_cast<qsizetype>(c.categories.size()));
    else EXPECT_LT(shown, static_cast<qsizetype>(c.categories.size()));
    for (const QString& l : d.geometry.categoryLabels) EXPECT_FALSE(l.contains(QChar(0x2026)) || l.endsWith("...")) << l.toStdString();
  }
  // The part's own turn wins.
  const Drawn d = draw(part("<c:barChart><c:barDir val=\"col\"/>" + ser(0, {1, 2}) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" +
                            axes("<c:txPr><a:bodyPr rot=\"-5400000\"/><a:p><a:pPr><a:defRPr/></a:pPr></a:p></c:txPr>")));
  EXPECT_DOUBLE_EQ(d.geometry.categoryAngle, -90);
}

TEST(ChartKindsTest, TurnedCategoryLabelsStandWholeWithinTheChart) {
  // Long names at both ends, turned back by themselves or forward by the file, the categories in
  // order or reversed: the end labels reach past the plot's side, and the plot moves in just so
  // far that they end within the chart.
  const std::vector<std::string> names = {"Northern Territories Division", "Southern Coastal Operations", "East", "West",
                                          "Central Administration Office", "Overseas Partners Group"};
  const std::string forward = "<c:txPr><a:bodyPr rot=\"2700000\"/><a:p><a:pPr><a:defRPr/></a:pPr></a:p></c:txPr>";
  struct EdgeCase {
    const char* name;
    std::string catExtra;
    bool reversed;
    double angle;
  } cases[] = {
      {"turned back", {}, false, -45},
      {"turned forward", forward, false, 45},
      {"turned back, reversed", {}, true, -45},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string ax = axes(c.catExtra);
    if (c.reversed) ax.replace(ax.find("minMax"), 6, "maxMin");
    const Drawn d = draw(part("<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" + ser(0, {4, 3, 5, 2, 6, 5}, {}, false, names) +
                              "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + ax),
                         QSize(340, 260));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    EXPECT_DOUBLE_EQ(d.geometry.categoryAngle, c.angle);
    ASSERT_EQ(d.geometry.categoryLabels.size(), static_cast<qsizetype>(names.size()));
    // Under the plot: no label cut at either side, and the one running out comes near its side.
    const double below = d.geometry.plot.bottom() + 2, w = d.image.width(), h = d.image.height() - below;
    EXPECT_EQ(darkIn(d.image, QRectF(0, below, 2, h)), 0);
    EXPECT_EQ(darkIn(d.image, QRectF(w - 2, below, 2, h)), 0);
    EXPECT_GT(darkIn(d.image, c.angle < 0 ? QRectF(0, below, 12, h) : QRectF(w - 12, below, 12, h)), 0);
  }
}

TEST(ChartKindsTest, APlotWithNoRoomLeavesTheTitleAndLegendClear) {
  // An inch square: the title and legend take the room, and a plot with none left beside its
  // axes' labels is not drawn rather than drawn over them.
  const std::string title = "<c:title><c:tx><c:rich><a:bodyPr/><a:p><a:r><a:t>Tiny 1x1 inch</a:t></a:r></a:p></c:rich></c:tx>"
                            "<c:overlay val=\"0\"/></c:title>";
  const std::vector<std::string> months = {"January", "February", "March", "April"};
  const std::string bars = "<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" + ser(0, {4, 3, 5, 2}, {}, false, months) +
                           ser(1, {3, 4, 2, 5}, {}, false, months) + ser(2, {1, 2, 3, 4}, {}, false, months) +
                           "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes();
  const int scale = 4;
  for (const char* legendPos : {"b", "r"}) {
    SCOPED_TRACE(legendPos);
    std::string xml = part(bars, {}, legendPos);
    xml.insert(xml.find("<c:plotArea>"), title);
    const Drawn d = draw(xml, QSize(72, 72), scale);
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    EXPECT_FALSE(d.geometry.title.isEmpty());
    // Not one row of the legend fits below the title's three lines: none is drawn over them.
    EXPECT_TRUE(d.geometry.legendNames.isEmpty()) << d.geometry.legendNames.join('|').toStdString();
    EXPECT_TRUE(d.geometry.categoryLabels.isEmpty()) << d.geometry.categoryLabels.join('|').toStdString();
    EXPECT_TRUE(d.geometry.valueLabels.isEmpty()) << d.geometry.valueLabels.join('|').toStdString();
    // The series' colours show in the legend's keys only.
    auto coloured = [](QColor c) { return c.saturation() > 60; };
    int outsideKeys = pixelsIn(d.image, QRectF(d.image.rect()), coloured);
    for (const QRectF& key : d.geometry.legendKeys) {
      const QRectF box(key.topLeft() * scale, key.size() * scale);
      outsideKeys -= pixelsIn(d.image, box.adjusted(-scale, -scale, scale, scale), coloured);
    }
    EXPECT_EQ(outsideKeys, 0);
  }
}

// Coloured ink inside the plot (or any ink but white, with `anyInk`).
int inkIn(const Drawn& d, bool anyInk = false) {
  int n = 0;
  const QRect r = d.geometry.plot.toAlignedRect() & d.image.rect();
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const QColor c = d.image.pixelColor(x, y);
      n += (anyInk ? c != QColor(Qt::white) : c.saturation() > 60) ? 1 : 0;
    }
  return n;
}

// A second pair of axes (ids 3 and 4): the categories hidden, the values on the right.
std::string secondAxes() {
  return "<c:catAx><c:axId val=\"3\"/><c:delete val=\"1\"/><c:axPos val=\"b\"/><c:crossAx val=\"4\"/></c:catAx><c:valAx><c:axId val=\"4\"/>"
         "<c:delete val=\"0\"/><c:axPos val=\"r\"/><c:crossAx val=\"3\"/><c:crosses val=\"max\"/></c:valAx>";
}

// A 3-D chart part: the view and walls go before the plot area.
std::string part3D(const std::string& plot, const std::string& view, const std::string& walls = {}) {
  return "<c:chartSpace xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
         "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><c:chart><c:view3D>" + view + "</c:view3D>" + walls +
         "<c:plotArea><c:layout/>" + plot + "</c:plotArea></c:chart></c:chartSpace>";
}

// Pixels within a few steps of a colour.
int pixelsLike(const QImage& img, QColor want) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      n += std::abs(c.red() - want.red()) <= 6 && std::abs(c.green() - want.green()) <= 6 && std::abs(c.blue() - want.blue()) <= 6;
    }
  return n;
}

TEST(ChartKindsTest, ThreeDKindsStandInDepthAsTheViewSays) {
  const std::vector<double> v = {3, 5, 2, 4};
  const std::string cols = "<c:bar3DChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" + ser(0, v) +
                           "<c:gapDepth val=\"150\"/><c:axId val=\"1\"/><c:axId val=\"2\"/></c:bar3DChart>" + axes();
  struct ViewCase {
    const char* name;
    std::string view;
    double rotX, rotY;
    bool upright;  // the front stays level (right-angle axes)
  } cases[] = {
      {"right-angle axes", "<c:rotX val=\"15\"/><c:rotY val=\"20\"/><c:rAngAx val=\"1\"/>", 15, 20, true},
      {"right-angle axes, steeper", "<c:rotX val=\"40\"/><c:rotY val=\"10\"/><c:rAngAx val=\"1\"/>", 40, 10, true},
      {"right-angle axes, turned past 45 degrees", "<c:rotX val=\"15\"/><c:rotY val=\"60\"/><c:rAngAx val=\"1\"/>", 15, 60, true},
      {"perspective", "<c:rotX val=\"15\"/><c:rotY val=\"20\"/><c:rAngAx val=\"0\"/><c:perspective val=\"30\"/>", 15, 20, false},
      {"perspective, steeper", "<c:rotX val=\"30\"/><c:rotY val=\"30\"/><c:rAngAx val=\"0\"/><c:perspective val=\"30\"/>", 30, 30, false},
  };
  std::map<std::string, double> slopes;  // right-angle axes: how steeply depth goes off, as drawn
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = draw(part3D(cols, c.view));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    // Every column has a top face, its back edge off its front edge by the depth: right and up.
    ASSERT_EQ(d.geometry.topFaces.size(), v.size());
    ASSERT_EQ(d.geometry.walls.size(), 3u);
    const QPolygonF& floor = d.geometry.walls[2];
    ASSERT_EQ(floor.size(), 4);
    const QPointF floorDepth = floor[3] - floor[0];
    for (const QPolygonF& top : d.geometry.topFaces) {
      ASSERT_EQ(top.size(), 4);
      const QPointF depth = top[3] - top[0];
      EXPECT_GT(depth.x(), 1);
      EXPECT_LT(depth.y(), -1);
      if (c.upright) {
        // Obliquely: the front edge level, and every edge going off in depth parallel to the
        // floor's side, the columns' as the floor's.
        EXPECT_NEAR(top[1].y(), top[0].y(), 0.01);
        const double across = depth.x() * floorDepth.y() - depth.y() * floorDepth.x();
        EXPECT_NEAR(across / (std::hypot(depth.x(), depth.y()) * std::hypot(floorDepth.x(), floorDepth.y())), 0, 0.005);
        // On the page: from the top's middle, its colour runs on to its back edge, half the
        // depth. (Towards the front, the front face may take the same shade.)
        const QPointF mid = (top[0] + top[1] + top[2] + top[3]) / 4;
        const QPointF unit = depth / std::hypot(depth.x(), depth.y());
        const QColor lid = d.image.pixelColor(mid.toPoint());
        auto run = [&](double sign) {
          int k = 0;
          for (; k < 400; ++k) {
            const QPoint at = (mid + unit * sign * (k + 1)).toPoint();
            if (!d.image.rect().contains(at)) break;
            const QColor c = d.image.pixelColor(at);
            if (std::abs(c.red() - lid.red()) > 3 || std::abs(c.green() - lid.green()) > 3 || std::abs(c.blue() - lid.blue()) > 3) break;
          }
          return k;
        };
        // Turned past 45 degrees, the next column's top stands right behind this one's.
        if (c.rotY <= 45) {
          EXPECT_NEAR(run(1) + 0.5, std::hypot(depth.x(), depth.y()) / 2, 2);
        }
        slopes[c.name] = -depth.y() / depth.x();
      } else {
        // Turned: the front edge comes towards the viewer, down to the right.
        EXPECT_GT(top[1].y() - top[0].y(), 0.5);
      }
    }
    // The light falls from above: seen from well above, each column's top is lighter than its
    // front just under it.
    if (c.rotX >= 30)
      for (const QPolygonF& top : d.geometry.topFaces) {
        const QPointF frontEdge = (top[0] + top[1]) / 2;
        const QColor lid = d.image.pixelColor(top.boundingRect().center().toPoint());
        const QColor front = d.image.pixelColor((frontEdge + QPointF(0, 4)).toPoint());
        EXPECT_GT(lid.lightness(), front.lightness() + 8);
      }
  }
  // A steeper view sends depth off more steeply; turning further, flatter.
  EXPECT_GT(slopes["right-angle axes, steeper"], slopes["right-angle axes"] * 1.5);
  EXPECT_LT(slopes["right-angle axes, turned past 45 degrees"], slopes["right-angle axes"] / 1.5);

  // Walls take the fills the part gives them.
  const Drawn walled = draw(part3D(cols, "<c:rotX val=\"15\"/><c:rotY val=\"20\"/><c:rAngAx val=\"1\"/>",
                                   "<c:backWall><c:spPr><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill></c:spPr></c:backWall>"
                                   "<c:floor><c:spPr><a:solidFill><a:srgbClr val=\"00FF00\"/></a:solidFill></c:spPr></c:floor>"));
  EXPECT_EQ(walled.geometry.walls.size(), 3u);
  EXPECT_GT(pixelsLike(walled.image, Qt::red), 2000);
  EXPECT_GT(pixelsLike(walled.image, Qt::green), 500);

  // A pie tilted by rotX 30: its top about half as tall as wide, its edge standing below, and
  // in perspective its near half taller than its far half (the slices meet above the middle).
  const Drawn pie = draw(part3D("<c:pie3DChart><c:varyColors val=\"1\"/>" + ser(0, v) + "</c:pie3DChart>", "<c:rotX val=\"30\"/><c:rotY val=\"0\"/>"));
  ASSERT_EQ(pie.geometry.topFaces.size(), v.size());
  QRectF top;
  for (const QPolygonF& f : pie.geometry.topFaces) top |= f.boundingRect();
  EXPECT_NEAR(top.height() / top.width(), 0.5, 0.03);
  const double apex = pie.geometry.topFaces.front().front().y();
  EXPECT_GT((top.bottom() - apex) / (apex - top.top()), 1.15);
  const double flatDepth = top.width() / 2 * 0.2 * std::cos(30 * M_PI / 180);
  EXPECT_GT(pie.geometry.pieDepth, flatDepth);
  EXPECT_LT(pie.geometry.pieDepth, flatDepth * 1.15);
  // Below the ellipse's lowest point the rim shows, darker than the slice above it.
  const QPoint under(static_cast<int>(top.center().x()), static_cast<int>(top.bottom() + pie.geometry.pieDepth / 2));
  const QColor rim = pie.image.pixelColor(under), face = pie.image.pixelColor(under - QPoint(0, static_cast<int>(pie.geometry.pieDepth)));
  EXPECT_NE(rim, QColor(Qt::white));
  EXPECT_LT(rim.lightness(), face.lightness());
}

// The darkest pixel within a point of p.
int darkestNear(const QImage& img, QPointF p) {
  int dark = 255;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const QPoint q = p.toPoint() + QPoint(dx, dy);
      if (img.rect().contains(q)) dark = std::min(dark, qGray(img.pixel(q)));
    }
  return dark;
}

TEST(ChartKindsTest, WallsAndFloorAreOutlinedUnlessThePartSaysOtherwise) {
  const std::vector<double> v = {3, 5, 2, 4};
  const std::string cols = "<c:bar3DChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" + ser(0, v) +
                           "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:bar3DChart>" + axes();
  auto walls = [](const std::string& ln) {
    std::string out;
    for (const char* w : {"floor", "sideWall", "backWall"}) out += std::string("<c:") + w + "><c:spPr>" + ln + "</c:spPr></c:" + w + ">";
    return out;
  };
  struct Case {
    const char* name;
    std::string walls;
    bool outlined;
    int grey;  // the outline's grey where drawn
  } cases[] = {
      {"the part is silent: the style's thin grey", "", true, 0x87},
      {"spPr without a line: the same", walls(""), true, 0x87},
      {"the part's own line", walls("<a:ln w=\"12700\"><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill></a:ln>"), true, 0},
      {"no line", walls("<a:ln><a:noFill/></a:ln>"), false, 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = draw(part3D(cols, "<c:rotX val=\"15\"/><c:rotY val=\"20\"/><c:rAngAx val=\"1\"/>", c.walls));
    ASSERT_EQ(d.geometry.walls.size(), 3u);
    // Along the back wall's far upright edge and the floor's front-right edge, where no axis runs.
    const QPolygonF& back = d.geometry.walls[0];
    const QPolygonF& floor = d.geometry.walls[2];
    int marked = 0, samples = 0, darkest = 255;
    for (const auto& [from, to] : {std::pair{back[1], back[2]}, std::pair{floor[1], floor[2]}})
      for (int k = 1; k < 20; ++k) {
        const int dark = darkestNear(d.image, from + (to - from) * (k / 20.0));
        ++samples;
        marked += dark < 235;
        darkest = std::min(darkest, dark);
      }
    if (c.outlined) {
      EXPECT_EQ(marked, samples);
      EXPECT_NEAR(darkest, c.grey, 40);
    } else {
      // Only where a gridline meets the edge.
      EXPECT_LT(marked, samples / 3);
    }
  }
  // Behind bars lying down the back wall's gridlines stand free: its top edge is drawn only
  // where the part asks for a border.
  std::string bars = "<c:bar3DChart><c:barDir val=\"bar\"/><c:grouping val=\"clustered\"/>" + ser(0, v) +
                     "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:bar3DChart>" + axes();
  bars.erase(bars.find("<c:majorGridlines/>"), std::string_view("<c:majorGridlines/>").size());
  for (const auto& [given, outlined] : {std::pair{std::string(), false}, std::pair{cases[2].walls, true}}) {
    SCOPED_TRACE(outlined ? "bars lying down, the part's own line" : "bars lying down, the part silent");
    const Drawn d = draw(part3D(bars, "<c:rotX val=\"15\"/><c:rotY val=\"20\"/><c:rAngAx val=\"1\"/>", given));
    ASSERT_EQ(d.geometry.walls.size(), 3u);
    const QPolygonF& back = d.geometry.walls[0];
    int marked = 0;
    for (int k = 2; k < 19; ++k) marked += darkestNear(d.image, back[2] + (back[3] - back[2]) * (k / 20.0)) < 235;
    EXPECT_EQ(marked, outlined ? 17 : 0);
  }
}

TEST(ChartKindsTest, AValueAxisStandsWhereItCrossesItsCategories) {
  // The value axis crosses its categories at the first (at the last, crossing at the maximum):
  // reversed, the first stands at the far side, and the axis goes with it. Labels set low stand
  // at the categories' first end, high at their last, apart from the line where that differs.
  const std::vector<double> v = {3, 5, 2, 4};
  struct CrossCase {
    const char* name;
    const char* dir;
    bool reversed;
    const char* crosses;
    const char* labels;
    bool lineFar, labelsFar;  // right of columns, above bars
  } cases[] = {
      {"columns", "col", false, "autoZero", "nextTo", false, false},
      {"columns reversed", "col", true, "autoZero", "nextTo", true, true},
      {"columns reversed, crossed at the maximum", "col", true, "max", "nextTo", false, false},
      {"columns crossed at the maximum", "col", false, "max", "nextTo", true, true},
      {"columns crossed at the maximum, labels low", "col", false, "max", "low", true, false},
      {"columns, labels high", "col", false, "autoZero", "high", false, true},
      {"bars reversed", "bar", true, "autoZero", "nextTo", true, true},
      {"bars crossed at the maximum, labels low", "bar", false, "max", "low", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string ax = axes();
    if (c.reversed) ax.replace(ax.find("minMax"), 6, "maxMin");
    ax.replace(ax.find("<c:crossAx val=\"1\"/>"), 0, std::string("<c:tickLblPos val=\"") + c.labels + "\"/>");
    ax.replace(ax.find("</c:valAx>"), 0, std::string("<c:crosses val=\"") + c.crosses + "\"/>");
    const std::string dir = c.dir;
    const Drawn d = draw(part("<c:barChart><c:barDir val=\"" + dir + "\"/><c:grouping val=\"clustered\"/>" + ser(0, v) +
                              "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + ax,
                         {}, dir == "col" ? "b" : "r"));  // the legend clear of the bands looked at
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    const QRectF plot = d.geometry.plot;
    const bool columns = dir == "col";
    // The value axis's line: upright beside columns, level along bars.
    int lines = 0;
    for (const QLineF& l : d.geometry.axisLines) {
      if (columns != (std::abs(l.dx()) < 0.5)) continue;
      ++lines;
      const double at = columns ? l.x1() : l.y1();
      const double farEdge = columns ? plot.right() : plot.top(), nearEdge = columns ? plot.left() : plot.bottom();
      EXPECT_NEAR(at, c.lineFar ? farEdge : nearEdge, 1.5);
    }
    EXPECT_EQ(lines, 1);
    // The labels' ink beside the plot, on either side.
    auto ink = [&](bool far) {
      return darkIn(d.image, columns ? QRectF(far ? plot.right() + 1 : plot.left() - 60, plot.top(), 59, plot.height())
                                     : QRectF(plot.left(), far ? plot.top() - 30 : plot.bottom() + 1, plot.width(), 29));
    };
    const int farInk = ink(true), nearInk = ink(false);
    if (c.labelsFar) EXPECT_GT(farInk, 20 + 4 * nearInk);
    else EXPECT_GT(nearInk, 20 + 4 * farInk);
  }
}

TEST(ChartKindsTest, BarsAndAreasGrowFromWhereTheirCategoriesCrossTheValues) {
  // The categories cross the values at 20: bars side by side, and areas not stacked, start
  // there, up or down; nothing is filled between the crossing and zero.
  const std::vector<double> v = {12, 41, 30, 8};
  std::string ax = axes();
  ax.replace(ax.find("<c:crossAx val=\"2\"/>"), 0, "<c:crossesAt val=\"20\"/>");
  const std::string red = "<c:spPr><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill></c:spPr>";
  for (const std::string kind : {"bar", "area"}) {
    SCOPED_TRACE(kind);
    const std::string plot = kind == "bar" ? "<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" + ser(0, v, red) +
                                                 "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>"
                                           : "<c:areaChart><c:grouping val=\"standard\"/>" + ser(0, v, red) +
                                                 "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:areaChart>";
    const Drawn d = draw(part(plot + ax));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    const auto crossing = std::find_if(d.geometry.axisLines.begin(), d.geometry.axisLines.end(), [](const QLineF& l) { return std::abs(l.dy()) < 0.01; });
    ASSERT_NE(crossing, d.geometry.axisLines.end());
    const double line = crossing->y1(), bottom = d.geometry.plot.bottom();
    ASSERT_LT(line, bottom - 40);
    ASSERT_EQ(d.geometry.points.size(), 1u);
    ASSERT_EQ(d.geometry.points[0].size(), v.size());
    auto red_ = [&](QPointF at) { const QColor c = d.image.pixelColor(at.toPoint()); return c.red() > 200 && c.green() < 80; };
    for (std::size_t i = 0; i < v.size(); ++i) {
      // (An area's end points stand on the plot's edges: looked at a little inside.)
      const QPointF end = d.geometry.points[0][i] + QPointF(i == 0 ? 3 : i + 1 == v.size() ? -3 : 0, 0);
      // Between the crossing and the value: filled; past both, towards zero: not.
      EXPECT_TRUE(red_(QPointF(end.x(), (end.y() + line) / 2))) << i;
      EXPECT_FALSE(red_(QPointF(end.x(), (std::max(end.y(), line) + bottom) / 2))) << i;
    }
  }
}

TEST(ChartKindsTest, CategoriesCrossingInsideThePlotTakeNoRoomBesideIt) {
  // Bars lying down across zero name their categories next to their axis, at zero, inside the
  // plot: the plot keeps no room for those names beside it (set low, it does), and keeps room
  // for half its first value label, which would otherwise be cut at the picture's edge.
  const std::vector<double> v = {3, -50000, 2, 4};
  auto chart = [&](const char* position) {
    const std::vector<std::string> names = {"North region", "South region", "East region", "West region"};
    return draw(part("<c:barChart><c:barDir val=\"bar\"/><c:grouping val=\"clustered\"/>" + ser(0, v, {}, false, names) +
                     "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes(std::string("<c:tickLblPos val=\"") + position + "\"/>"),
                     {}, "r"));
  };
  const Drawn inside = chart("nextTo"), low = chart("low");
  ASSERT_TRUE(inside.built && low.built);
  EXPECT_LT(inside.geometry.plot.left(), low.geometry.plot.left() - 10);
  for (const QPointF& at : inside.geometry.categoryLabelCentres) EXPECT_GT(at.x(), inside.geometry.plot.left());
  int cut = 0;
  for (int y = 0; y < inside.image.height(); ++y)
    for (int x = 0; x < 2; ++x) cut += qGray(inside.image.pixel(x, y)) < 160;
  EXPECT_EQ(cut, 0);

  // So does a scatter chart's upright axis crossing the level one at zero, between its ends.
  auto scatter = [&](const char* position) {
    std::string ax = axes({}, true);
    ax.insert(ax.find("<c:crossAx val=\"1\"/>"), std::string("<c:tickLblPos val=\"") + position + "\"/>");
    return draw(part("<c:scatterChart><c:scatterStyle val=\"lineMarker\"/>" + ser(0, {3, 5, 2, 4}, {}, true, {"-40", "-10", "10", "30"}) +
                     "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:scatterChart>" + ax, {}, "r"));
  };
  const Drawn across = scatter("nextTo"), aside = scatter("low");
  ASSERT_TRUE(across.built && aside.built);
  EXPECT_LT(across.geometry.plot.left(), aside.geometry.plot.left() - 5);
}

TEST(ChartKindsTest, CategoriesStandOverValuesRunningReversedOrCrossedAtTheirMaximum) {
  // Values running down put their start, where the categories cross, at the top: the category
  // labels stand over the plot there, next to their axis or set low alike, and the plot keeps
  // the room under it that it keeps over it when the values run up, for the half of the last
  // value label that reaches past its end. Crossing the values at their maximum, the categories
  // stand over the plot too.
  const std::vector<double> v = {3, 5, 2, 4};
  auto chart = [&](const char* position, bool reversed, bool atMax) {
    std::string ax = axes(std::string("<c:tickLblPos val=\"") + position + "\"/>" + (atMax ? "<c:crosses val=\"max\"/>" : ""));
    if (reversed) ax.replace(ax.find("minMax", ax.find("<c:valAx>")), 6, "maxMin");
    return draw(part("<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" + ser(0, v) +
                     "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + ax, {}, "r"));
  };
  const double overUpright = chart("nextTo", false, false).geometry.plot.top();
  struct OverCase {
    const char* name;
    const char* position;
    bool reversed, atMax;
  } cases[] = {
      {"reversed, next to the axis", "nextTo", true, false},
      {"reversed, low", "low", true, false},
      {"crossing at the maximum", "nextTo", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = chart(c.position, c.reversed, c.atMax);
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    const QRectF plot = d.geometry.plot;
    ASSERT_EQ(d.geometry.categoryLabelCentres.size(), v.size());
    for (const QPointF& at : d.geometry.categoryLabelCentres) EXPECT_LT(at.y(), plot.top());
    if (c.reversed) {
      EXPECT_NEAR(d.image.height() - plot.bottom(), overUpright, 1.0);
    }
  }
}

TEST(ChartKindsTest, ScatterAxesStandOverValuesRunningReversed) {
  // Each axis of a scatter or bubble chart crosses the other's values at their start: where
  // those run reversed, the axis and its labels stand beyond the plot's far side (x labels over
  // it, y labels right of it), set low alike, clear of the plot, which makes room for them.
  struct XYCase {
    const char* name;
    const char* kind;
    bool xReversed, yReversed;
    const char* xLabels;
  } cases[] = {
      {"y reversed", "scatter", false, true, "nextTo"},
      {"y reversed, x labels low", "scatter", false, true, "low"},
      {"x reversed", "scatter", true, false, "nextTo"},
      {"both reversed", "scatter", true, true, "nextTo"},
      {"bubbles, y reversed", "bubble", false, true, "nextTo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string ax = axes(std::string("<c:tickLblPos val=\"") + c.xLabels + "\"/>", true);
    if (c.xReversed) ax.replace(ax.find("minMax"), 6, "maxMin");
    if (c.yReversed) ax.replace(ax.rfind("minMax"), 6, "maxMin");
    const std::string kind = c.kind, tag = "c:" + kind + "Chart";
    const bool bubble = kind == "bubble";
    std::string xml = part("<" + tag + ">" + ser(0, {3, 5, 2, 4}, {}, true, {}, bubble ? std::vector<double>{1, 2, 1, 2} : std::vector<double>{}) +
                           "<c:axId val=\"1\"/><c:axId val=\"2\"/></" + tag + ">" + ax);
    xml.erase(xml.find("<c:legend>"), xml.find("</c:legend>") + std::strlen("</c:legend>") - xml.find("<c:legend>"));
    const Drawn d = draw(xml);
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    const QRectF plot = d.geometry.plot;
    const QRectF over(plot.left(), plot.top() - 30, plot.width(), 29), under(plot.left(), plot.bottom() + 1, plot.width(), 29);
    const QRectF left(plot.left() - 60, plot.top(), 59, plot.height()), right(plot.right() + 1, plot.top(), 59, plot.height());
    const int overInk = darkIn(d.image, over), underInk = darkIn(d.image, under);
    const int leftInk = darkIn(d.image, left), rightInk = darkIn(d.image, right);
    if (c.yReversed) EXPECT_GT(overInk, 20 + 4 * underInk);
    else EXPECT_GT(underInk, 20 + 4 * overInk);
    if (c.xReversed) EXPECT_GT(rightInk, 20 + 4 * leftInk);
    else EXPECT_GT(leftInk, 20 + 4 * rightInk);
    // No label inside the plot along the edges the axes stand by.
    EXPECT_EQ(darkIn(d.image, QRectF(plot.left() + 1, c.yReversed ? plot.top() + 1 : plot.bottom() - 21, plot.width() - 2, 20)), 0);
    EXPECT_EQ(darkIn(d.image, QRectF(c.xReversed ? plot.right() - 31 : plot.left() + 1, plot.top() + 1, 30, plot.height() - 2)), 0);
  }
}

TEST(ChartKindsTest, AThreeDValueAxisCrossingFarStandsAtTheBoxsFarEnd) {
  // Reversed categories put the first at the far end: the value labels stand there, along the
  // box's back edge (right of columns, over bars lying down), clear of the box.
  const std::vector<double> v = {3, 5, 2, 4};
  for (const char* dir : {"col", "bar"})
    for (bool reversed : {false, true}) {
      SCOPED_TRACE(std::string(dir) + (reversed ? ", reversed" : ""));
      std::string ax = axes();
      if (reversed) ax.replace(ax.find("minMax"), 6, "maxMin");
      const Drawn d = draw(part3D(std::string("<c:bar3DChart><c:barDir val=\"") + dir + "\"/><c:grouping val=\"clustered\"/>" + ser(0, v) +
                                      "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:bar3DChart>" + ax,
                                  "<c:rotX val=\"15\"/><c:rotY val=\"20\"/><c:rAngAx val=\"0\"/><c:perspective val=\"30\"/>"));
      ASSERT_TRUE(d.built) << d.problem.toStdString();
      ASSERT_EQ(d.geometry.walls.size(), 3u);
      QRectF box;
      for (const QPolygonF& w : d.geometry.walls) box |= w.boundingRect();
      int values = 0;
      for (const auto& [text, at] : d.geometry.axisLabels3D) {
        if (text.startsWith(QLatin1Char('c'))) continue;  // a category
        ++values;
        if (std::string_view(dir) == "col") EXPECT_EQ(at.x() > box.center().x(), reversed) << text.toStdString();
        else EXPECT_EQ(at.y() < box.center().y(), reversed) << text.toStdString();
        for (const QPolygonF& w : d.geometry.walls) EXPECT_FALSE(w.containsPoint(at, Qt::OddEvenFill)) << text.toStdString();
      }
      EXPECT_GE(values, 3);
    }
}

TEST(ChartKindsTest, ThreeDCategoriesStandWhereTheirAxisCrossesZero) {
  // With values below zero the category axis crosses the values at zero: bars lying down and
  // ribbons name their categories there, inside the value axis's span; columns keep their names
  // under the floor, clear of the columns hanging below zero.
  const std::vector<double> v = {3, -5, 2, 4};
  const std::string ids = "<c:axId val=\"1\"/><c:axId val=\"2\"/><c:axId val=\"3\"/>";
  struct ZeroCase {
    const char* name;
    std::string plot;
    bool lying, atZero;
  } cases[] = {
      {"bars lying down", "<c:bar3DChart><c:barDir val=\"bar\"/><c:grouping val=\"clustered\"/>" + ser(0, v) + ids + "</c:bar3DChart>", true, true},
      {"a ribbon", "<c:line3DChart><c:grouping val=\"standard\"/>" + ser(0, v) + ids + "</c:line3DChart>", false, true},
      {"columns", "<c:bar3DChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" + ser(0, v) + ids + "</c:bar3DChart>", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = draw(part3D(c.plot + axes(), "<c:rotX val=\"15\"/><c:rotY val=\"20\"/><c:rAngAx val=\"0\"/><c:perspective val=\"30\"/>"));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    // Along the value axis: where its lowest, zero and highest labels stand, and each category.
    auto along = [&](QPointF p) { return c.lying ? p.x() : -p.y(); };
    double low = 1e9, high = -1e9, zero = 0;
    std::vector<double> categories;
    for (const auto& [text, at] : d.geometry.axisLabels3D) {
      if (text.startsWith(QLatin1Char('c'))) {
        categories.push_back(along(at));
        continue;
      }
      low = std::min(low, along(at)), high = std::max(high, along(at));
      if (text == QLatin1String("0")) zero = along(at);
    }
    ASSERT_EQ(categories.size(), 4u);
    ASSERT_LT(low, zero);
    for (double at : categories) {
      if (c.atZero) {
        EXPECT_GT(at, low + (zero - low) / 2);
        EXPECT_LT(at, zero + (high - zero) / 2);
      } else {
        EXPECT_LT(at, low);
      }
    }
  }
}

TEST(ChartKindsTest, ABoxSeenFarRoundKeepsItsFacesInTheLight) {
  // Turned 50 degrees the columns' fronts face away to the left; they stand a little darker
  // than their colour, never near black.
  const std::vector<double> v = {3, 5, 2, 4};
  const std::string red = "<c:spPr><a:solidFill><a:srgbClr val=\"C0504D\"/></a:solidFill></c:spPr>";
  for (int rotY : {30, 50, 70}) {
    SCOPED_TRACE(rotY);
    const Drawn d = draw(part3D("<c:bar3DChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" + ser(0, v, red) +
                                    "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:bar3DChart>" + axes(),
                                "<c:rotX val=\"10\"/><c:rotY val=\"" + std::to_string(rotY) + "\"/><c:rAngAx val=\"0\"/><c:perspective val=\"30\"/>"));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    // Every pixel of the series' hue, by how bright it stands against the fill.
    double darkest = 9, brightest = 0;
    int seen = 0;
    for (int y = 0; y < d.image.height(); ++y)
      for (int x = 0; x < d.image.width(); ++x) {
        const QColor c = d.image.pixelColor(x, y);
        const double f = c.red() / 192.0;
        if (f < 0.3 || std::abs(c.green() - f * 80) > 3 || std::abs(c.blue() - f * 77) > 3) continue;
        ++seen;
        darkest = std::min(darkest, f), brightest = std::max(brightest, f);
      }
    EXPECT_GT(seen, 2000);
    EXPECT_GT(darkest, 0.86);
    EXPECT_GT(brightest, 1.02);  // the tops still lighter
  }
}

TEST(ChartKindsTest, ARibbonsSegmentsTakeTheLightByTheirSlope) {
  // Rising then falling as steeply, both seen from above: the light from above and the right
  // shows the falling one lighter.
  const std::vector<double> v = {3, 4, 3};
  const Drawn d = draw(part3D("<c:line3DChart><c:grouping val=\"standard\"/>" + ser(0, v) +
                                  "<c:axId val=\"1\"/><c:axId val=\"2\"/><c:axId val=\"3\"/></c:line3DChart>" + axes(),
                              "<c:rotX val=\"15\"/><c:rotY val=\"20\"/><c:rAngAx val=\"0\"/>"));
  ASSERT_TRUE(d.built) << d.problem.toStdString();
  ASSERT_EQ(d.geometry.topFaces.size(), 2u);
  auto middle = [](const QPolygonF& f) {
    QPointF c;
    for (const QPointF& p : f) c += p / f.size();
    return c;
  };
  // The faces come in the order painted, far first: the rising one is the left one.
  QPointF up = middle(d.geometry.topFaces[0]), down = middle(d.geometry.topFaces[1]);
  if (up.x() > down.x()) std::swap(up, down);
  const QColor rising = d.image.pixelColor(up.toPoint()), falling = d.image.pixelColor(down.toPoint());
  EXPECT_GT(falling.lightness(), rising.lightness() + 20);
  // A flat ribbon is lighter than the series' own colour, as the tops of boxes are.
  const Drawn flat = draw(part3D("<c:line3DChart><c:grouping val=\"standard\"/>" + ser(0, {3, 3}) +
                                     "<c:axId val=\"1\"/><c:axId val=\"2\"/><c:axId val=\"3\"/></c:line3DChart>" + axes(),
                                 "<c:rotX val=\"15\"/><c:rotY val=\"20\"/><c:rAngAx val=\"0\"/>"));
  ASSERT_EQ(flat.geometry.topFaces.size(), 1u);
  QPointF c;
  for (const QPointF& p : flat.geometry.topFaces[0]) c += p / 4;
  EXPECT_GT(flat.image.pixelColor(c.toPoint()).lightness(), QColor(0x44, 0x72, 0xC4).lightness() + 8);
}

TEST(ChartKindsTest, ThreeDAxisLabelsStandEvenlyAlongTheirEdgeAsDrawn) {
  // Under a strong perspective the columns' places along the floor's front edge crowd towards
  // the far end; the labels stand at even shares of that edge as drawn, as the reference sets them.
  const std::vector<double> v = {3, 5, 2, 4, 6, 1};
  const std::string cols = "<c:bar3DChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" + ser(0, v) +
                           "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:bar3DChart>" + axes();
  const Drawn d = draw(part3D(cols, "<c:rotX val=\"20\"/><c:rotY val=\"40\"/><c:rAngAx val=\"0\"/><c:perspective val=\"200\"/>"));
  ASSERT_TRUE(d.built) << d.problem.toStdString();
  std::vector<QPointF> labels;
  for (const auto& [text, centre] : d.geometry.axisLabels3D)
    if (text.startsWith(QLatin1Char('c'))) labels.push_back(centre);
  ASSERT_EQ(labels.size(), v.size());
  std::vector<QPointF> fronts;
  for (const QPolygonF& top : d.geometry.topFaces) fronts.push_back((top[0] + top[1]) / 2);
  ASSERT_EQ(fronts.size(), v.size());
  std::sort(fronts.begin(), fronts.end(), [](QPointF a, QPointF b) { return a.x() < b.x(); });
  double labelBend = 0, columnBend = 0;
  for (std::size_t i = 1; i + 1 < v.size(); ++i) {
    labelBend = std::max(labelBend, std::abs(labels[i - 1].x() - 2 * labels[i].x() + labels[i + 1].x()));
    columnBend = std::max(columnBend, std::abs(fronts[i - 1].x() - 2 * fronts[i].x() + fronts[i + 1].x()));
  }
  EXPECT_GT(columnBend, 1.0);  // the perspective shows
  EXPECT_LT(labelBend, 0.01);
}

TEST(ChartKindsTest, ThreeDValueLabelsStandOffTheirEdgeAllAlike) {
  // The edge looks out a little differently at each height under perspective; the labels still
  // stand off it alike, evenly spaced, none half a line out of step.
  const std::vector<double> v = {4, 3.9, 4.5, 4.8, 5.1, 5};
  const std::string cols = "<c:bar3DChart><c:barDir val=\"col\"/><c:grouping val=\"standard\"/>" + ser(0, v) + ser(1, v) + ser(2, v) +
                           "<c:axId val=\"1\"/><c:axId val=\"2\"/><c:axId val=\"3\"/></c:bar3DChart>" + axes();
  for (const char* view : {"<c:rotX val=\"30\"/><c:rotY val=\"30\"/><c:rAngAx val=\"0\"/><c:perspective val=\"30\"/>",
                           "<c:rotX val=\"15\"/><c:rotY val=\"20\"/><c:rAngAx val=\"0\"/><c:perspective val=\"100\"/>"}) {
    SCOPED_TRACE(view);
    const Drawn d = draw(part3D(cols, view), QSize(720, 405));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    std::vector<QPointF> values;
    for (const auto& [text, centre] : d.geometry.axisLabels3D) {
      bool number = false;
      text.toDouble(&number);
      if (number) values.push_back(centre);
    }
    ASSERT_GE(values.size(), 4u);
    for (std::size_t i = 1; i + 1 < values.size(); ++i) {
      const QPointF bend = values[i - 1] - 2 * values[i] + values[i + 1];
      EXPECT_LT(std::hypot(bend.x(), bend.y()), 0.01) << "label " << i;
    }
  }
}

TEST(ChartKindsTest, ThreeDLabelsStandBeyondOuterTicks) {
  // As on a flat chart, though the scene draws no ticks: outer ticks set an axis's labels a
  // tick's length (1.5 mm) past the gap alone off their edge: the categories' under the floor,
  // drawn a quarter millimetre past it without ticks, and the values' beside the side wall.
  const std::vector<double> v = {3, 5, 2, 4};
  // Each label's centre less its place along the edge (from its first corner to its second, the
  // labels spread evenly), averaged.
  auto offEdge = [&](const std::string& catTicks, const std::string& valTicks, bool values) {
    std::string ax = axes("<c:majorTickMark val=\"" + catTicks + "\"/>");
    ax.insert(ax.find("<c:crossAx val=\"1\"/>"), "<c:majorTickMark val=\"" + valTicks + "\"/>");
    const std::string cols = "<c:bar3DChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" + ser(0, v) +
                             "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:bar3DChart>" + ax;
    const Drawn d = draw(part3D(cols, "<c:rotX val=\"15\"/><c:rotY val=\"20\"/><c:rAngAx val=\"0\"/>"));
    EXPECT_TRUE(d.built) << d.problem.toStdString();
    EXPECT_EQ(d.geometry.walls.size(), 3u);
    if (d.geometry.walls.size() < 3) return QPointF();
    // The floor's front edge, or the side wall's upright one.
    const QPolygonF& wall = d.geometry.walls[values ? 1 : 2];
    const QPointF from = wall[0], to = values ? wall[3] : wall[1];
    std::vector<QPointF> centres;
    for (const auto& [text, centre] : d.geometry.axisLabels3D) {
      bool number = false;
      text.toDouble(&number);
      if (number == values) centres.push_back(centre);
    }
    EXPECT_GE(centres.size(), 3u);
    QPointF sum;
    for (std::size_t i = 0; i < centres.size(); ++i) {
      // Categories stand in the middle of their slots, values at their steps from end to end.
      const double share = values ? double(i) / double(centres.size() - 1) : (i + 0.5) / double(centres.size());
      sum += centres[i] - (from + (to - from) * share);
    }
    return centres.empty() ? QPointF() : sum / double(centres.size());
  };
  const double mm = 72 / 25.4;
  struct Case {
    const char* what;
    bool values;
    std::string ticks;
    double further;  // millimetres beyond "none"
  };
  for (const Case& c : {Case{"categories out", false, "out", 1.25}, Case{"categories cross", false, "cross", 1.25},
                        Case{"categories in", false, "in", 0.0}, Case{"values out", true, "out", 1.5},
                        Case{"values in", true, "in", 0.0}}) {
    SCOPED_TRACE(c.what);
    const QPointF none = offEdge("none", "none", c.values);
    const QPointF with = c.values ? offEdge("none", c.ticks, true) : offEdge(c.ticks, "none", false);
    const QPointF moved = with - none;
    EXPECT_NEAR(std::hypot(moved.x(), moved.y()), c.further * mm, 0.05);
    // Outwards: down from the floor, left of a side wall standing on the left.
    if (c.further > 0) {
      EXPECT_GT(c.values ? -moved.x() : moved.y(), 0);
    }
  }
}

TEST(ChartKindsTest, ThreeDGridlinesAreRodsStretchedWithTheBox) {
  // A box far longer than high: gridlines along its long side come out thinner than their
  // one-point stroke, and those standing across it (bars lying down) thicker.
  const std::vector<double> v = {3, 5, 2, 4, 6, 1};
  const std::string grid = "<c:majorGridlines><c:spPr><a:ln w=\"12700\"><a:solidFill><a:srgbClr val=\"888888\"/></a:solidFill></a:ln>"
                           "</c:spPr></c:majorGridlines>";
  std::string ax = axes();
  ax.replace(ax.find("<c:majorGridlines/>"), std::string("<c:majorGridlines/>").size(), grid);
  const std::string view = "<c:rotX val=\"20\"/><c:rotY val=\"30\"/><c:rAngAx val=\"0\"/><c:perspective val=\"30\"/>";
  auto widths = [&](const char* dir, bool upright) {
    const Drawn d = draw(part3D(std::string("<c:bar3DChart><c:barDir val=\"") + dir + "\"/><c:grouping val=\"clustered\"/>" + ser(0, v) +
                                    ser(1, v) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:bar3DChart>" + ax,
                                view));
    EXPECT_TRUE(d.built) << d.problem.toStdString();
    std::vector<double> out;  // points wide, of the long stretches standing up (or lying) on the back wall
    for (const auto& [line, width] : d.geometry.gridlines3D)
      if ((std::abs(line.dy()) > std::abs(line.dx())) == upright && line.length() > 100) out.push_back(width);
    return out;
  };
  const std::vector<double> across = widths("col", false), posts = widths("bar", true);
  ASSERT_FALSE(across.empty());
  ASSERT_FALSE(posts.empty());
  EXPECT_LT(*std::max_element(across.begin(), across.end()), 1.0);
  EXPECT_GT(*std::min_element(posts.begin(), posts.end()), 1.0);
}

TEST(ChartKindsTest, ARibbonIsAsThickAsItsLine) {
  // Seen from above, the band's front edge shows under its top as deep as the line is wide.
  for (const int pt : {2, 6}) {
    SCOPED_TRACE(pt);
    const std::string line = "<c:spPr><a:ln w=\"" + std::to_string(pt * 12700) + "\"><a:solidFill><a:srgbClr val=\"4472C4\"/></a:solidFill></a:ln></c:spPr>";
    const Drawn d = draw(part3D("<c:line3DChart><c:grouping val=\"standard\"/>" + ser(0, {3, 3}, line) +
                                    "<c:axId val=\"1\"/><c:axId val=\"2\"/><c:axId val=\"3\"/></c:line3DChart>" + axes(),
                                "<c:rotX val=\"15\"/><c:rotY val=\"20\"/><c:rAngAx val=\"0\"/>"));
    ASSERT_EQ(d.geometry.topFaces.size(), 1u);
    const QPolygonF& top = d.geometry.topFaces[0];
    // The front edge is the top's lower long edge; the image is a pixel a point.
    const QPointF front = (top[0] + top[1]) / 2;
    auto blue = [&](double below) {
      const QColor c = d.image.pixelColor((front + QPointF(0, below)).toPoint());
      return c.blue() > c.red() + 60;
    };
    EXPECT_TRUE(blue(pt * 0.6));
    EXPECT_FALSE(blue(pt + 2.5));
  }
}

TEST(ChartKindsTest, EveryKindDrawsItsSeries) {
  const std::vector<double> v = {3, 5, 2, 4}, w = {2, 1, 4, 3};
  const std::string ax = "<c:axId val=\"1\"/><c:axId val=\"2\"/>";
  struct KindCase {
    const char* name;
    std::string plot;
    std::size_t points;  // of the first series
  } cases[] = {
      {"scatter", "<c:scatterChart><c:scatterStyle val=\"lineMarker\"/>" + ser(0, v, {}, true) + ax + "</c:scatterChart>" + axes({}, true), 4},
      {"bubble", "<c:bubbleChart>" + ser(0, v, {}, true, {}, {1, 4, 2, 8}) + ax + "</c:bubbleChart>" + axes({}, true), 4},
      {"radar", "<c:radarChart><c:radarStyle val=\"marker\"/>" + ser(0, v) + ser(1, w) + ax + "</c:radarChart>" + axes(), 4},
      {"filled radar", "<c:radarChart><c:radarStyle val=\"filled\"/>" + ser(0, v) + ax + "</c:radarChart>" + axes(), 4},
      {"3-D columns", "<c:bar3DChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" + ser(0, v) + ax + "</c:bar3DChart>" + axes(), 4},
      {"3-D line", "<c:line3DChart>" + ser(0, v) + ax + "</c:line3DChart>" + axes(), 4},
      {"3-D area", "<c:area3DChart><c:grouping val=\"stacked\"/>" + ser(0, v) + ser(1, w) + ax + "</c:area3DChart>" + axes(), 4},
      {"3-D pie", "<c:pie3DChart><c:varyColors val=\"1\"/>" + ser(0, v) + "</c:pie3DChart>", 4},
      {"doughnut", "<c:doughnutChart><c:varyColors val=\"1\"/>" + ser(0, v) + "<c:holeSize val=\"50\"/></c:doughnutChart>", 4},
      {"bar of pie", "<c:ofPieChart><c:ofPieType val=\"bar\"/><c:varyColors val=\"1\"/>" + ser(0, v) +
                         "<c:splitType val=\"pos\"/><c:splitPos val=\"2\"/></c:ofPieChart>", 5},
      {"pie of pie", "<c:ofPieChart><c:ofPieType val=\"pie\"/><c:varyColors val=\"1\"/>" + ser(0, v) + "</c:ofPieChart>", 5},
      {"stock", "<c:stockChart>" + ser(0, {5, 6, 7, 8}) + ser(1, {1, 2, 3, 4}) + ser(2, {3, 4, 5, 6}) +
                    "<c:hiLowLines/>" + ax + "</c:stockChart>" + axes(), 4},
      {"columns and a line on a second axis",
       "<c:barChart><c:barDir val=\"col\"/>" + ser(0, {100, 400, 200, 300}) + ax + "</c:barChart><c:lineChart>" +
           ser(1, {0.1, 0.3, 0.2, 0.25}) + "<c:axId val=\"3\"/><c:axId val=\"4\"/></c:lineChart>" + axes() + secondAxes(),
       4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = draw(part(c.plot));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    ASSERT_FALSE(d.geometry.points.empty());
    EXPECT_EQ(d.geometry.points.front().size(), c.points);
    EXPECT_GT(inkIn(d), 500);
  }
  // The line on the second axis spans the plot by its own scale: its highest point nears the top.
  const Drawn combo = draw(part(cases[12].plot));
  ASSERT_EQ(combo.geometry.points.size(), 2u);
  const auto& line = combo.geometry.points[1];
  const auto top = std::min_element(line.begin(), line.end(), [](QPointF a, QPointF b) { return a.y() < b.y(); });
  EXPECT_LT(top->y(), combo.geometry.plot.top() + combo.geometry.plot.height() * 0.2);
  // Bars run up the side: in each category the first series is the lowest.
  const Drawn bars = draw(part("<c:barChart><c:barDir val=\"bar\"/><c:grouping val=\"clustered\"/>" + ser(0, v) + ser(1, w) + ax +
                               "</c:barChart>" + axes()));
  ASSERT_EQ(bars.geometry.points.size(), 2u);
  for (std::size_t i = 0; i < v.size(); ++i) EXPECT_GT(bars.geometry.points[0][i].y(), bars.geometry.points[1][i].y()) << i;
  // A surface seen from above fills its plot with bands.
  const Drawn surface = draw(part("<c:surfaceChart><c:wireframe val=\"0\"/>" + ser(0, v) + ser(1, w) + ser(2, v) +
                                  "<c:axId val=\"1\"/><c:axId val=\"2\"/><c:axId val=\"3\"/></c:surfaceChart>" + axes()));
  ASSERT_TRUE(surface.built);
  EXPECT_GT(inkIn(surface, true), static_cast<int>(surface.geometry.plot.width() * surface.geometry.plot.height() * 0.8));
  // A kind the part's schema does not know is a frame with the reason.
  const Drawn unknown = draw(part("<c:sunburstChart>" + ser(0, v) + "</c:sunburstChart>"));
  EXPECT_FALSE(unknown.built);
  EXPECT_TRUE(unknown.problem.contains("sunburstChart")) << unknown.problem.toStdString();
}

// 3-D columns of a shape: the group's c:shape, or a series' own after its values.
std::string solids(const std::string& grouping, const std::string& shape, const std::vector<std::string>& series) {
  return "<c:bar3DChart><c:barDir val=\"col\"/><c:grouping val=\"" + grouping + "\"/>" +
         std::accumulate(series.begin(), series.end(), std::string()) + "<c:gapWidth val=\"50\"/><c:shape val=\"" + shape +
         "\"/><c:axId val=\"1\"/><c:axId val=\"2\"/></c:bar3DChart>" + axes();
}
std::string ownShape(std::string serXml, const std::string& shape) {
  return serXml.insert(serXml.rfind("</c:ser>"), "<c:shape val=\"" + shape + "\"/>");
}

// How wide the run of (shaded) red pixels is in row y through x; 0 where x is not red.
int redRun(const QImage& img, double x, double y) {
  auto red = [&](int px) {
    const QColor c = img.pixelColor(px, static_cast<int>(y));
    return c.red() > 150 && c.green() < 128 && c.blue() < 128;
  };
  int from = static_cast<int>(x), to = from;
  if (!red(from)) return 0;
  while (from > 0 && red(from - 1)) --from;
  while (to + 1 < img.width() && red(to + 1)) ++to;
  return to - from + 1;
}

// Seen straight from the front, a solid's outline is its width up the value axis: a box and a
// cylinder keep theirs, a cone or pyramid narrows to a point at the bar's value, one "to max"
// towards the group's highest value, and a stacked one is one solid cut into its segments.
TEST(ChartKindsTest, PointedSolidsNarrowToTheirEnd) {
  const std::string front = "<c:rotX val=\"0\"/><c:rotY val=\"0\"/><c:rAngAx val=\"1\"/>";
  const std::string one = ser(0, {4, 2}, kRed), half = ser(1, {2, 1}, kRed);
  struct SolidCase {
    const char* name;
    std::string plot;
    double apex;            // the value the second column narrows to (0: it does not)
    double below, above;    // two levels up it where its width is compared
  } cases[] = {
      {"box", solids("clustered", "box", {one}), 0, 0.25, 1.9},
      {"cylinder", solids("clustered", "cylinder", {one}), 0, 0.25, 1.9},
      {"cone", solids("clustered", "cone", {one}), 2, 0.25, 1.9},
      {"pyramid", solids("clustered", "pyramid", {one}), 2, 0.25, 1.9},
      {"cone to max", solids("clustered", "coneToMax", {one}), 4, 0.25, 1.9},
      {"pyramid to max", solids("clustered", "pyramidToMax", {one}), 4, 0.25, 1.9},
      {"stacked pyramids", solids("stacked", "pyramid", {ser(0, {2, 1}, kRed), half}), 2, 0.9, 1.1},
      {"a series' own cone over the group's boxes", solids("clustered", "box", {ownShape(one, "cone")}), 2, 0.25, 1.9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = draw(part3D(c.plot, front));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    // The first series' points stand at its values' heights: the levels between are in proportion.
    const auto& pts = d.geometry.points.front();
    ASSERT_EQ(pts.size(), 2u);
    const double v0 = c.name == std::string("stacked pyramids") ? 2 : 4, v1 = c.name == std::string("stacked pyramids") ? 1 : 2;
    auto yAt = [&](double level) { return pts[0].y() + (v0 - level) / (v0 - v1) * (pts[1].y() - pts[0].y()); };
    const double x = pts[1].x();
    const int below = redRun(d.image, x, yAt(c.below)), above = redRun(d.image, x, yAt(c.above));
    ASSERT_GT(below, 20);
    const double want = c.apex > 0 ? (c.apex - c.above) / (c.apex - c.below) : 1.0;
    EXPECT_NEAR(static_cast<double>(above) / below, want, 0.04) << below << " " << above;
    if (c.apex == 2) {
      // To a point: nothing red a little over the bar's value, a sliver just under it.
      const double y = yAt(2);
      EXPECT_EQ(redRun(d.image, x, y - 3), 0);
      EXPECT_LE(redRun(d.image, x, yAt(1.95)), below * 0.05 / (2 - c.below) + 2);
    }
  }
}

// Seen from above, a cylinder's top is round (no box's corners) and a cone has none; a series'
// own shape wins over its group's.
TEST(ChartKindsTest, RoundSolidsShowRoundTopsAndSeriesKeepTheirOwnShape) {
  const std::string view = "<c:rotX val=\"20\"/><c:rotY val=\"20\"/><c:rAngAx val=\"0\"/><c:perspective val=\"30\"/>";
  const std::vector<double> v = {3, 5}, w = {4, 2};
  struct TopCase {
    const char* name;
    std::string plot;
    std::size_t round, square;  // top faces of each kind
  } cases[] = {
      {"boxes", solids("clustered", "box", {ser(0, v), ser(1, w)}), 0, 4},
      {"cylinders", solids("clustered", "cylinder", {ser(0, v), ser(1, w)}), 4, 0},
      {"cones", solids("clustered", "cone", {ser(0, v), ser(1, w)}), 0, 0},
      {"a cylinder series among boxes", solids("clustered", "box", {ownShape(ser(0, v), "cylinder"), ser(1, w)}), 2, 2},
      {"a box series among cones", solids("clustered", "cone", {ser(0, v), ownShape(ser(1, w), "box")}), 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = draw(part3D(c.plot, view));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    std::size_t round = 0, square = 0;
    for (const QPolygonF& top : d.geometry.topFaces) {
      // The sharpest turn of its outline: more than a quarter turn at a box's corner, some degrees
      // round a circle (more at the ends of a flat ellipse).
      double sharpest = 0;
      for (qsizetype k = 0; k < top.size(); ++k) {
        const QPointF a = top[(k + 1) % top.size()] - top[k], b = top[(k + 2) % top.size()] - top[(k + 1) % top.size()];
        sharpest = std::max(sharpest, std::fabs(std::atan2(a.x() * b.y() - a.y() * b.x(), a.x() * b.x() + a.y() * b.y())) * 180 / M_PI);
      }
      if (top.size() >= 16 && sharpest < 40) ++round;
      else if (top.size() == 4 && sharpest > 45) ++square;
    }
    EXPECT_EQ(round, c.round);
    EXPECT_EQ(square, c.square);
    EXPECT_EQ(d.geometry.topFaces.size(), c.round + c.square);
    EXPECT_GT(inkIn(d), 500);
  }
  // Across a cylinder's body no edge goes dark: the light falls on the round evenly.
  const Drawn d = draw(part3D(solids("clustered", "cylinder", {ser(0, v)}), view));
  ASSERT_EQ(d.geometry.points.size(), 1u);
  ASSERT_FALSE(d.geometry.points[0].empty());
  const QPointF top = d.geometry.points[0][0];
  const int y = static_cast<int>(top.y()) + 30, x0 = static_cast<int>(top.x());
  ASSERT_GT(d.image.pixelColor(x0, y).saturation(), 60);
  int darkest = 255, across = 0;
  for (int dir : {-1, 1})
    for (int x = x0; x >= 0 && x < d.image.width() && d.image.pixelColor(x, y).saturation() > 60; x += dir, ++across)
      darkest = std::min(darkest, d.image.pixelColor(x, y).value());
  EXPECT_GT(across, 10);
  EXPECT_GT(darkest, d.image.pixelColor(x0, y).value() * 0.7);
}

// Several 3-D groups on the same axes stand one behind another, each in rows of its own: the
// second group's points lie deeper (right and up, seen obliquely) than the first's at the same
// category and value.
TEST(ChartKindsTest, ThreeDGroupsOnSharedAxesStandInRowsOfTheirOwn) {
  const std::vector<double> v = {2, 3, 4};
  const std::string ax = "<c:axId val=\"1\"/><c:axId val=\"2\"/>";
  struct GroupsCase {
    const char* name;
    std::string plot;
  } cases[] = {
      {"columns and a line", "<c:bar3DChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" + ser(0, v) + ax +
                                 "</c:bar3DChart><c:line3DChart><c:grouping val=\"standard\"/>" + ser(1, v) + ax + "</c:line3DChart>" + axes()},
      {"two lines", "<c:line3DChart><c:grouping val=\"standard\"/>" + ser(0, v) + ax + "</c:line3DChart><c:line3DChart>"
                    "<c:grouping val=\"standard\"/>" + ser(1, v) + ax + "</c:line3DChart>" + axes()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = draw(part3D(c.plot, "<c:rotX val=\"15\"/><c:rotY val=\"20\"/><c:rAngAx val=\"1\"/>"));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    ASSERT_EQ(d.geometry.points.size(), 2u);
    const auto &front = d.geometry.points[0], &back = d.geometry.points[1];
    ASSERT_EQ(front.size(), v.size());
    ASSERT_EQ(back.size(), v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      EXPECT_GT(back[i].x() - front[i].x(), 2) << i;
      EXPECT_LT(back[i].y() - front[i].y(), -1) << i;
    }
  }
}

// A turned ribbon or slab stands as high as makes its front, tilted on the page by the view's
// two turns together, as wide for its height as its room; its box stands in the middle of what
// its labels leave of the room. Drawn without perspective, the box's height can be read back.
TEST(ChartKindsTest, TurnedRibbonsAndSlabsStandAsHighAsTheirRoomIsForItsWidth) {
  const std::vector<double> v = {2, 3, 4, 5};
  const std::string ax = "<c:axId val=\"1\"/><c:axId val=\"2\"/><c:axId val=\"3\"/>";
  struct TurnCase {
    const char* name;
    std::string plot;
    int rotX, rotY;
    QSize size;
  } cases[] = {
      {"a slab, wide", "<c:area3DChart><c:grouping val=\"standard\"/>" + ser(0, v) + ax + "</c:area3DChart>", 15, 20, QSize(700, 300)},
      {"a slab, tall", "<c:area3DChart><c:grouping val=\"standard\"/>" + ser(0, v) + ax + "</c:area3DChart>", 15, 20, QSize(400, 500)},
      {"a ribbon, steep", "<c:line3DChart><c:grouping val=\"standard\"/>" + ser(0, v) + ax + "</c:line3DChart>", 40, 30, QSize(600, 400)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string view = "<c:rotX val=\"" + std::to_string(c.rotX) + "\"/><c:rotY val=\"" + std::to_string(c.rotY) +
                             "\"/><c:rAngAx val=\"0\"/><c:perspective val=\"0\"/>";
    const Drawn d = draw(part3D(c.plot + axes(), view), c.size);
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    ASSERT_EQ(d.geometry.walls.size(), 3u);
    // The floor's front edge is the category axis, turned; the side wall's front edge (at the
    // left, turned this way) the height, tipped back.
    const double x = c.rotX * M_PI / 180, y = c.rotY * M_PI / 180;
    const QPolygonF &side = d.geometry.walls[1], &floor = d.geometry.walls[2];
    const double length = (floor[1].x() - floor[0].x()) / std::cos(y);
    const double height = (side[0].y() - side[3].y()) / std::cos(x) / length;
    const double tilt = std::atan(std::sin(x) * std::tan(y));
    const double frontWidth = std::cos(tilt) + height * std::sin(tilt), frontHeight = height * std::cos(tilt) + std::sin(tilt);
    const QRectF room = d.geometry.plot;
    EXPECT_NEAR(frontWidth / frontHeight, room.width() / room.height(), 0.002 * room.width() / room.height());
    QRectF box;
    for (const QPolygonF& w : d.geometry.walls) box |= w.boundingRect();
    EXPECT_GT(box.left() - room.left(), room.right() - box.right());
    EXPECT_LT(box.left() - room.left(), room.right() - box.right() + 30 * 20);
  }
}

TEST(ChartKindsTest, ThreeDColumnsInOneRowStandAsDeepAsTheirGroupingSays) {
  // A row of columns is as deep as a category's slot where its series stack or one stands
  // alone. Series side by side make it shallower: a slot for the first, and for each further
  // one what a bar alone with its gap takes of a slot, 1 / (1 + (n - 1) / (1 + gap)). A column
  // is half its row deep, whatever gap in depth the file asks.
  const std::vector<double> v = {2, 3, 4, 5};
  struct DepthCase {
    const char* grouping;
    int series;
    int gap;
    int gapDepth;
    double slots;
  } cases[] = {{"clustered", 1, 150, 0, 1.0},    {"clustered", 3, 150, 150, 1 / 1.8}, {"clustered", 3, 50, 500, 1 / (1 + 2 / 1.5)},
               {"clustered", 2, 0, 0, 0.5},      {"stacked", 3, 150, 150, 1.0},       {"percentStacked", 3, 50, 0, 1.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.grouping) + ", " + std::to_string(c.series) + " series, gap " + std::to_string(c.gap) + ", in depth " +
                 std::to_string(c.gapDepth));
    std::string series;
    for (int i = 0; i < c.series; ++i) series += ser(i, v);
    const Drawn d = draw(part3D(std::string("<c:bar3DChart><c:barDir val=\"col\"/><c:grouping val=\"") + c.grouping + "\"/>" + series +
                                    "<c:gapWidth val=\"" + std::to_string(c.gap) + "\"/><c:gapDepth val=\"" + std::to_string(c.gapDepth) +
                                    "\"/><c:axId val=\"1\"/><c:axId val=\"2\"/></c:bar3DChart>" + axes(),
                                "<c:rotX val=\"15\"/><c:rotY val=\"20\"/><c:rAngAx val=\"1\"/>"));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    ASSERT_EQ(d.geometry.walls.size(), 3u);
    // The floor: its front edge holds the categories' slots; right-angle axes send depth off by
    // the angles themselves, a unit of depth that far.
    const QPolygonF& floor = d.geometry.walls[2];
    const QPointF front = floor[1] - floor[0], depth = floor[3] - floor[0];
    const double slot = std::hypot(front.x(), front.y()) / static_cast<double>(v.size());
    const double perUnit = std::hypot(15 * M_PI / 180, 20 * M_PI / 180);
    EXPECT_NEAR(std::hypot(depth.x(), depth.y()) / perUnit / slot, c.slots, 0.01);
    ASSERT_FALSE(d.geometry.topFaces.empty());
    const QPointF top = d.geometry.topFaces.front()[3] - d.geometry.topFaces.front()[0];
    EXPECT_NEAR(std::hypot(top.x(), top.y()), std::hypot(depth.x(), depth.y()) / 2, 0.01 * slot);
  }
}

// Axes in the order maxMin run backwards in depth as they do flat: categories right to left
// with the series of each cluster after them, values from the top down.
TEST(ChartKindsTest, ThreeDAxesInReverseOrderRunBackwards) {
  struct ReverseCase {
    bool categories, values;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.categories ? "categories reversed" : "categories in order") + (c.values ? ", values reversed" : ""));
    std::string ax = axes();
    if (c.categories) ax.replace(ax.find("minMax"), 6, "maxMin");
    if (c.values) ax.replace(ax.rfind("minMax"), 6, "maxMin");
    const Drawn d = draw(part3D("<c:bar3DChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" + ser(0, {1, 3}) + ser(1, {2, 2}) +
                                "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:bar3DChart>" + ax,
                                "<c:rotX val=\"0\"/><c:rotY val=\"0\"/><c:rAngAx val=\"1\"/>"));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    ASSERT_EQ(d.geometry.points.size(), 2u);
    const auto &first = d.geometry.points[0], &second = d.geometry.points[1];
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    const double forth = c.categories ? -1 : 1, up = c.values ? -1 : 1;
    EXPECT_GT(forth * (first[1].x() - first[0].x()), 10);  // the second category after the first
    for (std::size_t i = 0; i < 2; ++i) EXPECT_GT(forth * (second[i].x() - first[i].x()), 2) << i;  // the second series after the first
    EXPECT_GT(up * (first[0].y() - first[1].y()), 10);  // 3 higher than 1
  }
}

// A 3-D value axis takes as many steps as its drawn length has room for labels, as a flat one
// does: the front of a long low box, values up to 5, reads 0 to 6 by 1, not by 2.
TEST(ChartKindsTest, ThreeDValueStepsAreAsManyAsTheAxisHasRoomFor) {
  const std::string plot = "<c:bar3DChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" + ser(0, {4.1, 3.9, 4.5, 4.8, 5.1, 5}) +
                           ser(1, {3, 3.1, 3.4, 3, 3.6, 3.7}) + ser(2, {1.2, 1.9, 1.6, 2.1, 2, 2.5}) +
                           "<c:gapWidth val=\"150\"/><c:gapDepth val=\"150\"/><c:shape val=\"cylinder\"/><c:axId val=\"1\"/><c:axId val=\"2\"/></c:bar3DChart>" +
                           axes();
  const Drawn d = draw(part3D(plot, "<c:rotX val=\"30\"/><c:rotY val=\"30\"/><c:rAngAx val=\"0\"/><c:perspective val=\"30\"/>"), QSize(662, 300));
  ASSERT_TRUE(d.built) << d.problem.toStdString();
  EXPECT_EQ(d.geometry.valueLabels, QStringList({"0", "1", "2", "3", "4", "5", "6"})) << d.geometry.valueLabels.join('|').toStdString();
}

TEST(ChartKindsTest, ThreeDLayoutFirstMeasuresThreeLabelsAnAxis) {
  // Around the longest (by characters, the first of equals); from the first where that one
  // stands at or next to the end; a value axis from its first whatever the lengths.
  struct Case {
    const char* what;
    std::vector<int> characters;
    bool fromFirst;
    std::vector<int> picked;
  };
  for (const Case& c : {Case{"longest in the middle", {3, 3, 9, 3, 3, 3}, false, {1, 2, 3}},
                        Case{"longest first", {9, 3, 3, 3}, false, {0, 1, 2}},
                        Case{"equals: the first counts", {3, 3, 7, 7, 3, 3}, false, {1, 2, 3}},
                        Case{"longest next to the end", {3, 3, 3, 3, 9, 3}, false, {0, 1, 2}},
                        Case{"longest at the end", {3, 3, 3, 9}, false, {0, 1, 2}},
                        Case{"a value axis", {1, 1, 1, 2, 2}, true, {0, 1, 2}},
                        Case{"two", {3, 9}, false, {0, 1}},
                        Case{"one", {3}, false, {0}},
                        Case{"none", {}, false, {}}}) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(render::firstMeasuredLabels(c.characters, c.fromFirst), c.picked);
  }
}

TEST(ChartKindsTest, AxisTitlesOfUprightAxesReadUpwardsOnEitherSide) {
  auto titled = [](const char* text) {
    return std::string("<c:title><c:tx><c:rich><a:bodyPr/><a:p><a:r><a:t>") + text + "</a:t></a:r></a:p></c:rich></c:tx></c:title>";
  };
  const std::string plot = "<c:barChart><c:barDir val=\"col\"/>" + ser(0, {100, 400}) + "<c:axId val=\"1\"/><c:axId val=\"2\"/>"
                           "</c:barChart><c:lineChart>" + ser(1, {0.1, 0.3}) + "<c:axId val=\"3\"/><c:axId val=\"4\"/></c:lineChart>"
                           "<c:catAx><c:axId val=\"1\"/><c:delete val=\"0\"/><c:axPos val=\"b\"/><c:crossAx val=\"2\"/></c:catAx>"
                           "<c:valAx><c:axId val=\"2\"/><c:delete val=\"0\"/><c:axPos val=\"l\"/>" + titled("Revenue") +
                           "<c:crossAx val=\"1\"/></c:valAx><c:catAx><c:axId val=\"3\"/><c:delete val=\"1\"/><c:axPos val=\"b\"/>"
                           "<c:crossAx val=\"4\"/></c:catAx><c:valAx><c:axId val=\"4\"/><c:delete val=\"0\"/><c:axPos val=\"r\"/>" +
                           titled("Margin") + "<c:crossAx val=\"3\"/><c:crosses val=\"max\"/></c:valAx>";
  const Drawn d = draw(part(plot));
  ASSERT_TRUE(d.built) << d.problem.toStdString();
  ASSERT_EQ(d.geometry.axisTitleAngles.size(), 2u);
  EXPECT_EQ(d.geometry.axisTitleAngles[0], -90);
  EXPECT_EQ(d.geometry.axisTitleAngles[1], -90);  // the second axis's, on the right
}

// A level axis title the file turns stands turned under the axis's labels, the plot giving up
// the room its turned box takes; an angle past a quarter turn, as files write for "as usual",
// leaves it level.
TEST(ChartKindsTest, ALevelAxisTitleTurnsAsTheFileSays) {
  struct Turn {
    const char* name;
    const char* rot;
    double angle;
  } cases[] = {{"turned back an eighth", " rot=\"-2700000\"", -45}, {"level", "", 0}, {"as usual", " rot=\"-60000000\"", 0}};
  std::map<double, double> plotBottoms;
  for (const Turn& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string title = std::string("<c:title><c:tx><c:rich><a:bodyPr") + c.rot + "/><a:p><a:r><a:t>Months of the year</a:t></a:r></a:p>"
                              "</c:rich></c:tx><c:overlay val=\"0\"/></c:title>";
    const Drawn d = draw(part("<c:barChart><c:barDir val=\"col\"/>" + ser(0, {1, 2, 3}) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" +
                              axes(title), {}, "r"));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    ASSERT_EQ(d.geometry.axisTitleAngles, std::vector<double>{c.angle});
    ASSERT_FALSE(d.geometry.categoryLabelCentres.empty());
    plotBottoms[c.angle] = d.geometry.plot.bottom();
    // The title's ink, under the category labels and within the plot's width.
    const int from = static_cast<int>(d.geometry.categoryLabelCentres.front().y()) + 8;
    QRect ink;
    QPoint leftmost(600, 0), rightmost(-1, 0);
    for (int y = from; y < 400; ++y)
      for (int x = static_cast<int>(d.geometry.plot.left()); x < d.geometry.plot.right(); ++x)
        if (qGray(d.image.pixel(x, y)) < 128) {
          ink |= QRect(x, y, 1, 1);
          if (x < leftmost.x()) leftmost = {x, y};
          if (x > rightmost.x()) rightmost = {x, y};
        }
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.top(), from + 1);  // clear of the labels
    EXPECT_LT(ink.bottom(), 398);    // and of the chart's edge
    if (c.angle == 0) {
      EXPECT_LT(ink.height(), 16);
    } else {
      // Reading upwards to the right, about as high as it is wide.
      EXPECT_GT(ink.height(), 0.6 * ink.width());
      EXPECT_GT(leftmost.y() - rightmost.y(), 0.5 * ink.width());
    }
  }
  EXPECT_LT(plotBottoms[-45], plotBottoms[0] - 30);
}

TEST(ChartKindsTest, GroupsOnTheSecondAxesStandOverThoseOnTheFirst) {
  // A red series low on its own scale inside a tall blue one: which is in front shows at the
  // middle of each category, where the red runs within the blue. Groups on the second axes
  // stand over those on the first; on one pair, lines stand over bars and areas.
  const std::string blue = "<c:spPr><a:solidFill><a:srgbClr val=\"0000FF\"/></a:solidFill></c:spPr>";
  const std::string redLine = "<c:spPr><a:ln w=\"28575\"><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill></a:ln></c:spPr>"
                              "<c:marker><c:symbol val=\"none\"/></c:marker>";
  auto group = [](const std::string& kind, const std::string& series, const char* axisIds) {
    const std::string tag = "c:" + kind + "Chart";
    return "<" + tag + ">" + (kind == "bar" ? "<c:barDir val=\"col\"/>" : "") + series + axisIds + "</" + tag + ">";
  };
  const char* first = "<c:axId val=\"1\"/><c:axId val=\"2\"/>";
  const char* second = "<c:axId val=\"3\"/><c:axId val=\"4\"/>";
  const std::vector<double> low = {1, 2, 1, 2}, tall = {45, 45, 45, 45};
  struct FrontCase {
    const char* name;
    std::string plot;
    bool redInFront;
  } cases[] = {
      {"a line on the first axes, bars on the second", group("line", ser(0, low, redLine), first) + group("bar", ser(1, tall, blue), second), false},
      {"a line on the first axes, an area on the second", group("line", ser(0, low, redLine), first) + group("area", ser(1, tall, blue), second), false},
      {"an area on the first axes, bars on the second", group("area", ser(0, low, kRed), first) + group("bar", ser(1, tall, blue), second), false},
      {"bars on the first axes, a line on the second", group("bar", ser(0, tall, blue), first) + group("line", ser(1, low, redLine), second), true},
      {"a line and bars on one pair of axes", group("line", ser(0, low, redLine), first) + group("bar", ser(1, tall, blue), first), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool onePair = c.plot.find("val=\"3\"") == std::string::npos;
    const Drawn d = draw(part(c.plot + axes() + (onePair ? "" : secondAxes())));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    ASSERT_EQ(d.geometry.categoryLabelCentres.size(), low.size());
    const QRectF plot = d.geometry.plot;
    int red = 0;
    for (const QPointF& at : d.geometry.categoryLabelCentres) red += redIn(d.image, QRectF(std::floor(at.x()), plot.top(), 1, plot.height()));
    if (c.redInFront) EXPECT_GT(red, 4);
    else EXPECT_EQ(red, 0);
  }
}

// A contour surface whose values run from 0 to 10 across the plot and not up it, in bands of
// 2: each band ends where the values cross its step, to the pixel; drawn as a wireframe, the
// lines stand there and nothing between them. Its series are named beside it.
TEST(ChartKindsTest, SurfaceBandsEndWhereTheValuesCrossTheirSteps) {
  const std::string scale = "<c:catAx><c:axId val=\"1\"/><c:delete val=\"0\"/><c:axPos val=\"b\"/><c:crossAx val=\"2\"/></c:catAx>"
                            "<c:valAx><c:axId val=\"2\"/><c:scaling><c:orientation val=\"minMax\"/><c:max val=\"10\"/><c:min val=\"0\"/>"
                            "</c:scaling><c:delete val=\"0\"/><c:axPos val=\"l\"/><c:majorUnit val=\"2\"/><c:crossAx val=\"1\"/></c:valAx>";
  for (const bool wireframe : {false, true}) {
    SCOPED_TRACE(wireframe ? "wireframe" : "shaded");
    const Drawn d = draw(part(std::string("<c:surfaceChart><c:wireframe val=\"") + (wireframe ? "1" : "0") + "\"/>" + ser(0, {0, 10}) +
                              ser(1, {0, 10}) + "<c:axId val=\"1\"/><c:axId val=\"2\"/><c:axId val=\"3\"/></c:surfaceChart>" + scale));
    ASSERT_TRUE(d.built);
    const QRectF plot = d.geometry.plot;
    const int y = static_cast<int>(plot.center().y());
    auto ink = [&](int x) { return d.image.pixelColor(x, y) != QColor(Qt::white); };
    // Shaded: where the colour changes; a wireframe: where a line starts.
    std::vector<int> edges;
    for (int x = static_cast<int>(plot.left()) + 2; x < static_cast<int>(plot.right()) - 2; ++x)
      if (wireframe ? ink(x) && !ink(x - 1) : d.image.pixelColor(x, y) != d.image.pixelColor(x - 1, y)) edges.push_back(x);
    ASSERT_EQ(edges.size(), 4u);
    for (std::size_t k = 0; k < edges.size(); ++k)
      EXPECT_NEAR(edges[k], plot.left() + plot.width() * 0.2 * static_cast<double>(k + 1), 1.5) << "the end of band " << k;
    // The series' names stand up the plot's left side, beside it.
    for (const double at : {plot.bottom(), plot.top()})
      EXPECT_GT(darkIn(d.image, QRectF(0, at - 6, plot.left() - 1, 12)), 5) << "a name at " << at;
  }
}

// Six slices in the accents' colours: the slice that stands for the second pie is a seventh
// colour, not the first slice's again, and is labelled with the sum of the points it stands for.
TEST(ChartKindsTest, TheCombinedSliceOfAPieOfPieHasAColourAndALabelOfItsOwn) {
  const Drawn d = draw(part("<c:ofPieChart><c:ofPieType val=\"pie\"/><c:varyColors val=\"1\"/>" +
                            ser(0, {30, 25, 20, 10, 8, 7}, "<c:dLbls><c:showVal val=\"1\"/></c:dLbls>") +
                            "<c:splitType val=\"pos\"/><c:splitPos val=\"2\"/></c:ofPieChart>"));
  ASSERT_TRUE(d.built) << d.problem.toStdString();
  ASSERT_FALSE(d.geometry.points.empty());
  const auto& ends = d.geometry.points.front();  // the slices' outer middles: the main pie's, its combined slice, the second pie's
  ASSERT_GE(ends.size(), 5u);
  const QPointF centre(d.geometry.plot.left() + d.geometry.plot.width() * 0.25, d.geometry.plot.center().y());
  auto colourAt = [&](QPointF end) {
    const QPointF in = centre + (end - centre) * 0.7;
    return d.image.pixelColor(static_cast<int>(in.x()), static_cast<int>(in.y()));
  };
  EXPECT_NE(colourAt(ends[4]), colourAt(ends[0]));
  EXPECT_TRUE(d.geometry.dataLabels.contains("15")) << d.geometry.dataLabels.join(", ").toStdString();
  EXPECT_EQ(d.geometry.dataLabels.size(), 7);
}

// The second plot of a bar of pie takes the points its split type names: the last few, those
// under a value or a share of the whole, or the file's own list; the combined slice is their sum.
TEST(ChartKindsTest, TheSecondPlotOfAnOfPieTakesThePointsItsSplitNames) {
  struct SplitCase {
    const char* name;
    std::string split;
    QStringList second;  // the second plot's labels, bottom up
  } cases[] = {
      {"the last two", "<c:splitType val=\"pos\"/><c:splitPos val=\"2\"/>", {"10", "5"}},
      {"under a value", "<c:splitType val=\"val\"/><c:splitPos val=\"22\"/>", {"20", "10", "5"}},
      {"under a share", "<c:splitType val=\"percent\"/><c:splitPos val=\"10\"/>", {"5"}},
      {"the file's own", "<c:splitType val=\"cust\"/><c:custSplit><c:secondPiePt val=\"0\"/><c:secondPiePt val=\"2\"/></c:custSplit>",
       {"30", "20"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = draw(part("<c:ofPieChart><c:ofPieType val=\"bar\"/><c:varyColors val=\"1\"/>" +
                              ser(0, {30, 25, 20, 10, 5}, "<c:dLbls><c:showVal val=\"1\"/></c:dLbls>") + c.split + "</c:ofPieChart>"));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    const QStringList& labels = d.geometry.dataLabels;
    ASSERT_EQ(labels.size(), 6);  // five points and the combined slice
    EXPECT_EQ(labels.mid(labels.size() - c.second.size()), c.second) << labels.join(", ").toStdString();
    double sum = 0;
    for (const QString& l : c.second) sum += l.toDouble();
    EXPECT_TRUE(labels.contains(QString::number(sum))) << labels.join(", ").toStdString();
  }
}

// A point's label may carry text of its own, its fields filled in with the point's value,
// series or category, and stand where the file moves it: off its own place by shares of the
// chart.
TEST(ChartKindsTest, APointsLabelShowsItsOwnTextWhereTheFileMovesIt) {
  const std::string shown = "<c:showLegendKey val=\"0\"/><c:showVal val=\"1\"/>";
  auto rich = [](const std::string& paras) { return "<c:tx><c:rich><a:bodyPr/>" + paras + "</c:rich></c:tx>"; };
  const std::string own =
      "<c:dLbl><c:idx val=\"0\"/>" +
      rich("<a:p><a:r><a:t>Best: </a:t></a:r><a:fld id=\"{1}\" type=\"VALUE\"><a:t>[VALUE]</a:t></a:fld></a:p>"
           "<a:p><a:fld id=\"{2}\" type=\"CATEGORYNAME\"><a:t>[CATEGORY NAME]</a:t></a:fld><a:r><a:t> of </a:t></a:r>"
           "<a:fld id=\"{3}\" type=\"SERIESNAME\"><a:t>[SERIES NAME]</a:t></a:fld></a:p>") +
      shown + "</c:dLbl>"
      "<c:dLbl><c:idx val=\"1\"/><c:tx><c:strRef><c:f>Sheet1!$D$3</c:f><c:strCache><c:ptCount val=\"1\"/><c:pt idx=\"0\"><c:v>From a cell</c:v>"
      "</c:pt></c:strCache></c:strRef></c:tx>" + shown + "</c:dLbl>";
  const std::string moved = "<c:dLbl><c:idx val=\"2\"/><c:layout><c:manualLayout><c:x val=\"0.1\"/><c:y val=\"-0.05\"/></c:manualLayout></c:layout>" +
                            shown + "</c:dLbl>";
  auto chart = [&](const std::string& points) {
    return draw(part("<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" +
                     ser(0, {3, 5, 2}, "<c:dLbls>" + points + shown + "</c:dLbls>") +
                     "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes()));
  };
  const Drawn plain = chart(""), d = chart(own + moved);
  ASSERT_TRUE(d.built) << d.problem.toStdString();
  EXPECT_EQ(plain.geometry.dataLabels, QStringList({"3", "5", "2"}));
  EXPECT_EQ(d.geometry.dataLabels, QStringList({"Best: 3\nc1 of S1", "From a cell", "2"}));
  ASSERT_EQ(d.geometry.labelBoxes.size(), 3u);
  const QPointF shift = d.geometry.labelBoxes[2].center() - plain.geometry.labelBoxes[2].center();
  EXPECT_NEAR(shift.x(), 60, 1e-6);  // a tenth of 600 points
  EXPECT_NEAR(shift.y(), -20, 1e-6);
  EXPECT_GT(d.geometry.labelBoxes[0].height(), plain.geometry.labelBoxes[0].height() * 1.8);  // two lines

  // Labels with a fill of their own stand in boxes a tenth of an inch wider than their text
  // each side, a twentieth above and below.
  const Drawn boxed = chart("<c:spPr><a:solidFill><a:srgbClr val=\"FFFF00\"/></a:solidFill><a:ln><a:noFill/></a:ln></c:spPr>");
  ASSERT_EQ(boxed.geometry.labelBoxes.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const QRectF b = boxed.geometry.labelBoxes[i], t = plain.geometry.labelBoxes[i];
    EXPECT_NEAR(b.width() - t.width(), 14.4, 1e-6);
    EXPECT_NEAR(b.height() - t.height(), 7.2, 1e-6);
    EXPECT_EQ(boxed.image.pixelColor(QPoint(static_cast<int>(b.left() + 3), static_cast<int>(b.center().y()))), QColor(0xFF, 0xFF, 0x00));
  }
}

// Labels may show texts from cells of their own, kept in an extension of the series: as a field
// of a point's own text, or beside the value where the series shows them. A scatter point's
// fields show its x and y.
TEST(ChartKindsTest, LabelsShowTextsFromCellsAndTheirPointsXAndY) {
  const std::string c15 = "xmlns:c15=\"http://schemas.microsoft.com/office/drawing/2012/chart\"";
  const std::string cellsOn = "<c:extLst><c:ext uri=\"{CE6537A1-D6FC-4f65-9D91-7224C49458BB}\" " + c15 +
                              "><c15:showDataLabelsRange val=\"1\"/></c:ext></c:extLst>";
  const std::string cells = "<c:extLst><c:ext uri=\"{02D57815-91ED-43cb-92C2-25804820EDAC}\" " + c15 +
                            "><c15:datalabelsRange><c15:f>Sheet1!$E$2:$E$4</c15:f><c15:dlblRangeCache><c:ptCount val=\"3\"/>"
                            "<c:pt idx=\"0\"><c:v>Low</c:v></c:pt><c:pt idx=\"2\"><c:v>Peak</c:v></c:pt></c15:dlblRangeCache>"
                            "</c15:datalabelsRange></c:ext></c:extLst>";
  auto field = [](const char* type) { return std::string("<a:fld id=\"{1}\" type=\"") + type + "\"><a:t>[" + type + "]</a:t></a:fld>"; };
  auto own = [&](int i, const std::string& body) {
    return "<c:dLbl><c:idx val=\"" + std::to_string(i) + "\"/><c:tx><c:rich><a:bodyPr/><a:p>" + body +
           "</a:p></c:rich></c:tx><c:showVal val=\"1\"/>" + cellsOn + "</c:dLbl>";
  };
  const std::string fromCells = own(0, field("CELLRANGE")) + own(1, field("CELLRANGE")) +
                                own(2, field("CELLRANGE") + "<a:r><a:t>, </a:t></a:r>" + field("VALUE"));
  struct Case {
    const char* name;
    std::string dLbls, extra;
    bool scatter;
    QStringList shown;
  } cases[] = {
      {"a point's own text", fromCells + "<c:showVal val=\"1\"/>", cells, false, {"Low", "Peak, 2"}},  // the second has no cell text
      {"the series shows them before the value", "<c:showVal val=\"1\"/>" + cellsOn, cells, false, {"Low; 3", "5", "Peak; 2"}},
      {"shown, none kept", "<c:showVal val=\"0\"/>" + cellsOn, "", false, {}},
      {"a scatter point's x and y", own(1, field("XVALUE") + "<a:r><a:t>: </a:t></a:r>" + field("YVALUE")), "", true, {"2: 5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string s = ser(0, {3, 5, 2}, "<c:dLbls>" + c.dLbls + "</c:dLbls>", c.scatter);
    const std::string withCells = s.substr(0, s.rfind("</c:ser>")) + c.extra + "</c:ser>";
    const Drawn d = draw(part(c.scatter ? "<c:scatterChart><c:scatterStyle val=\"lineMarker\"/>" + withCells +
                                              "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:scatterChart>" + axes({}, true)
                                        : "<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" + withCells +
                                              "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes()));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    EXPECT_EQ(d.geometry.dataLabels, c.shown) << d.geometry.dataLabels.join('|').toStdString();
  }
}

// A label moved off its point is tied to it by a leader line where the file asks: from a
// slice's rim, or from the point; a label left in its place, or moved where leader lines are
// off, has none.
TEST(ChartKindsTest, AMovedLabelHasALeaderLineWhereTheFileAsksForOne) {
  const std::string shown = "<c:showLegendKey val=\"0\"/><c:showVal val=\"1\"/>";
  const std::string moved = "<c:dLbl><c:idx val=\"0\"/><c:layout><c:manualLayout><c:x val=\"0.2\"/><c:y val=\"-0.1\"/></c:manualLayout>"
                            "</c:layout>" + shown + "</c:dLbl>";
  const std::string ext = "<c:extLst><c:ext uri=\"{CE6537A1-D6FC-4f65-9D91-7224C49458BB}\" "
                          "xmlns:c15=\"http://schemas.microsoft.com/office/drawing/2012/chart\"><c15:showLeaderLines val=\"1\"/>"
                          "</c:ext></c:extLst>";
  struct LeaderCase {
    const char* name;
    std::string plot;
    std::size_t lines;
  } cases[] = {
      {"pie", "<c:pieChart><c:varyColors val=\"1\"/>" + ser(0, {5, 3, 2}, "<c:dLbls>" + moved + shown + "<c:showLeaderLines val=\"1\"/></c:dLbls>") +
                  "</c:pieChart>", 1},
      {"pie, leader lines off", "<c:pieChart><c:varyColors val=\"1\"/>" +
                                    ser(0, {5, 3, 2}, "<c:dLbls>" + moved + shown + "<c:showLeaderLines val=\"0\"/></c:dLbls>") + "</c:pieChart>", 0},
      {"columns, by the extension", "<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" +
                                        ser(0, {5, 3, 2}, "<c:dLbls>" + moved + shown + ext + "</c:dLbls>") +
                                        "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes(), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = draw(part(c.plot));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    ASSERT_EQ(d.geometry.leaderLines.size(), c.lines);
    if (!c.lines) continue;
    // From the point (a slice's rim, a column's top) to the moved label's nearest edge.
    const QLineF l = d.geometry.leaderLines[0];
    const QPointF point = d.geometry.points.at(0).at(0);
    EXPECT_NEAR(QLineF(l.p1(), point).length(), 0, 0.5);
    const QRectF box = d.geometry.labelBoxes.at(0);
    EXPECT_TRUE(std::fabs(l.x2() - box.left()) < 1e-6 || std::fabs(l.y2() - box.bottom()) < 1e-6) << l.x2() << "," << l.y2();
  }
}

// A slice the file pulls out (its own c:explosion, or the series') stands off the middle by
// that share of the radius (of a doughnut, of its ring's width), and the pie is smaller by as
// much, so that it stays in the plot.
TEST(ChartKindsTest, ASlicePulledOutStandsOffTheMiddleAndThePieShrinksToKeepIt) {
  const std::string pulled = "<c:dPt><c:idx val=\"0\"/><c:bubble3D val=\"0\"/><c:explosion val=\"25\"/></c:dPt>";
  const Drawn d = draw(part("<c:pieChart><c:varyColors val=\"1\"/>" + ser(0, {5, 3, 2}, pulled) + "</c:pieChart>"));
  ASSERT_TRUE(d.built) << d.problem.toStdString();
  const QRectF plot = d.geometry.plot;
  const auto& rims = d.geometry.points.at(0);  // each slice's rim at its middle
  ASSERT_EQ(rims.size(), 3u);
  const double side = std::min(plot.width(), plot.height()) / 2;
  auto off = [&](QPointF pt) { return QLineF(plot.center(), pt).length(); };
  EXPECT_NEAR(off(rims[0]), side, 0.01);
  EXPECT_NEAR(off(rims[1]), side / 1.25, 0.01);
  EXPECT_NEAR(off(rims[2]), side / 1.25, 0.01);

  // A doughnut's ring moves by that share of the ring's width (here 0.4 of its radius), and the
  // doughnut is smaller by as much.
  const Drawn ring = draw(part("<c:doughnutChart><c:varyColors val=\"1\"/>" + ser(0, {5, 3, 2}, pulled) +
                               "<c:firstSliceAng val=\"0\"/><c:holeSize val=\"60\"/></c:doughnutChart>"));
  ASSERT_TRUE(ring.built) << ring.problem.toStdString();
  const auto& ringRims = ring.geometry.points.at(0);
  ASSERT_EQ(ringRims.size(), 3u);
  const double outer = std::min(ring.geometry.plot.width(), ring.geometry.plot.height()) / 2 / (1 + 0.25 * 0.4);
  auto ringOff = [&](QPointF pt) { return QLineF(ring.geometry.plot.center(), pt).length(); };
  EXPECT_NEAR(ringOff(ringRims[0]), outer * (1 + 0.25 * 0.4), 0.01);
  EXPECT_NEAR(ringOff(ringRims[1]), outer, 0.01);

  // In 3-D too the pie fits its room with the slice out.
  const Drawn deep = draw(part("<c:pie3DChart><c:varyColors val=\"1\"/>" + ser(0, {5, 3, 2}, pulled) + "</c:pie3DChart>",
                               {}, "r"));
  ASSERT_TRUE(deep.built) << deep.problem.toStdString();
  QRectF all;
  for (const QPolygonF& top : deep.geometry.topFaces) all = all.united(top.boundingRect());
  EXPECT_TRUE(QRectF(0, 0, 600, 400).contains(all)) << all.x() << "," << all.y() << " " << all.width() << "x" << all.height();
}

// The middle and radius of a pie from three of its slices' rim points, none pulled out.
std::pair<QPointF, double> pieDisc(const std::vector<QPointF>& rims) {
  const QPointF a = rims.at(0), b = rims.at(1), c = rims.at(2);
  const double d = 2 * (a.x() * (b.y() - c.y()) + b.x() * (c.y() - a.y()) + c.x() * (a.y() - b.y()));
  const double a2 = QPointF::dotProduct(a, a), b2 = QPointF::dotProduct(b, b), c2 = QPointF::dotProduct(c, c);
  const QPointF m((a2 * (b.y() - c.y()) + b2 * (c.y() - a.y()) + c2 * (a.y() - b.y())) / d,
                  (a2 * (c.x() - b.x()) + b2 * (a.x() - c.x()) + c2 * (b.x() - a.x())) / d);
  return {m, QLineF(m, a).length()};
}

// Labels set outside their slices stand in the plot's room, beside the pie's square too where
// they need it (short of the legend): the pie shrinks only as far as they need, and the two stand
// centred together. Without a separator of the file's, a slice's name and share stand one under
// the other; other kinds keep them on one line.
TEST(ChartKindsTest, LabelsOutsideTheSlicesStandInThePlot) {
  auto labelled = [](const std::string& kind, const std::string& pos) {
    const bool pie = kind == "pieChart";
    const std::string labels = "<c:dLbls>" + (pos.empty() ? std::string() : "<c:dLblPos val=\"" + pos + "\"/>") +
                               "<c:showLegendKey val=\"0\"/><c:showVal val=\"" + (pie ? "0" : "1") + "\"/><c:showCatName val=\"1\"/>"
                               "<c:showSerName val=\"0\"/><c:showPercent val=\"1\"/></c:dLbls>";
    return draw(part("<c:" + kind + "><c:varyColors val=\"1\"/>" + (pie ? "" : "<c:barDir val=\"col\"/>") +
                     ser(0, {60, 25, 8, 4, 2, 1}, labels, false, {"North region", "South region", "East", "West", "Other", "Rest"}) +
                     (pie ? "" : "<c:axId val=\"1\"/><c:axId val=\"2\"/>") + "</c:" + kind + ">" + (pie ? "" : axes()),
                     {}, "r"));
  };
  const Drawn inside = labelled("pieChart", "ctr"), outside = labelled("pieChart", "outEnd");
  ASSERT_TRUE(inside.built && outside.built);
  ASSERT_EQ(outside.geometry.labelBoxes.size(), 6u);
  const QRectF plot = outside.geometry.plot;
  ASSERT_FALSE(outside.geometry.legendKeys.empty());
  const double legend = outside.geometry.legendKeys.front().left();
  const auto [middle, r] = pieDisc(outside.geometry.points.at(0));
  QRectF all(middle - QPointF(r, r), QSizeF(2 * r, 2 * r));
  for (const QRectF& box : outside.geometry.labelBoxes) {
    EXPECT_TRUE(box.top() >= plot.top() - 0.01 && box.bottom() <= plot.bottom() + 0.01 && box.left() >= 0 && box.right() < legend)
        << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
    all |= box;
  }
  // Smaller than the pie with its labels inside, and touching the plot's top or bottom.
  EXPECT_LT(r, pieDisc(inside.geometry.points.at(0)).second - 1);
  EXPECT_TRUE(std::fabs(all.top() - plot.top()) < 0.5 || std::fabs(all.bottom() - plot.bottom()) < 0.5);
  EXPECT_NEAR(all.center().x(), plot.center().x(), 0.5);
  EXPECT_NEAR(all.center().y(), plot.center().y(), 0.5);
  EXPECT_EQ(outside.geometry.dataLabels.at(0), QStringLiteral("North region\n60%"));
  const Drawn columns = labelled("barChart", "");
  ASSERT_TRUE(columns.built);
  EXPECT_EQ(columns.geometry.dataLabels.at(0), QStringLiteral("North region; 60"));
}

// Texts of the cache are kept to 255 characters: a name of thousands, shown in the legend and by
// every point's label, would hold the drawing up for seconds.
TEST(ChartKindsTest, CachedTextsAreCutToWhatAChartShows) {
  const std::string name(5000, 'W');
  std::string s = ser(0, std::vector<double>(50, 1.0), "<c:dLbls><c:showSerName val=\"1\"/></c:dLbls>");
  s.replace(s.find("<c:v>S1</c:v>"), std::strlen("<c:v>S1</c:v>"), "<c:v>" + name + "</c:v>");
  const Drawn d = draw(part("<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" + s +
                            "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes()));
  ASSERT_TRUE(d.built) << d.problem.toStdString();
  ASSERT_EQ(d.geometry.legendNames.size(), 1);
  EXPECT_EQ(QString(d.geometry.legendNames[0]).remove(QLatin1Char('\n')), QString(255, QLatin1Char('W')));
  ASSERT_FALSE(d.geometry.dataLabels.isEmpty());
  for (const QString& l : d.geometry.dataLabels) EXPECT_EQ(QString(l).remove(QLatin1Char('\n')).size(), 255);
}

// A blank point (no value in the cache) shows no label, whatever its series asks; a zero does.
TEST(ChartKindsTest, BlankPointsShowNoLabel) {
  const std::string labels = "<c:dLbls><c:showLegendKey val=\"0\"/><c:showVal val=\"1\"/><c:showCatName val=\"1\"/>"
                             "<c:showSerName val=\"0\"/><c:showPercent val=\"0\"/></c:dLbls>";
  std::string series = ser(0, {3, 1, 0, 5}, labels);
  const std::string blank = "<c:pt idx=\"1\"><c:v>1</c:v></c:pt>";
  series.erase(series.rfind(blank), blank.size());
  const std::string cols = "<c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>", onAxes = "<c:axId val=\"1\"/><c:axId val=\"2\"/>";
  struct Case {
    const char* name;
    std::string plot;
    int shown = 3;
  } cases[] = {
      {"pie", "<c:pieChart><c:varyColors val=\"1\"/>" + series + "</c:pieChart>"},
      {"doughnut", "<c:doughnutChart><c:varyColors val=\"1\"/>" + series + "<c:holeSize val=\"50\"/></c:doughnutChart>"},
      {"3-D pie", "<c:pie3DChart><c:varyColors val=\"1\"/>" + series + "</c:pie3DChart>"},
      {"bar of pie", "<c:ofPieChart><c:ofPieType val=\"bar\"/><c:varyColors val=\"1\"/>" + series +
                         "<c:splitType val=\"pos\"/><c:splitPos val=\"2\"/></c:ofPieChart>",
       4},  // with the slice standing for the bar
      {"area", "<c:areaChart><c:grouping val=\"standard\"/>" + series + onAxes + "</c:areaChart>" + axes()},
      {"columns", "<c:barChart>" + cols + series + onAxes + "</c:barChart>" + axes()},
      {"lines", "<c:lineChart><c:grouping val=\"standard\"/>" + series + onAxes + "</c:lineChart>" + axes()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = draw(part(c.plot, {}, "r"));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    const QStringList& shown = d.geometry.dataLabels;
    EXPECT_EQ(shown.size(), c.shown) << shown.join('|').toStdString();
    EXPECT_TRUE(shown.join('|').contains(QLatin1String("c4"))) << shown.join('|').toStdString();
    // Over categories, the last point's label stands over the last category, past the blank.
    if (c.plot.find("<c:catAx>") != std::string::npos) {
      ASSERT_EQ(d.geometry.labelBoxes.size(), static_cast<std::size_t>(shown.size()));
      EXPECT_GT(d.geometry.labelBoxes.back().center().x(), d.geometry.plot.left() + d.geometry.plot.width() * 0.75);
    }
    EXPECT_FALSE(shown.join('|').contains(QLatin1String("c2"))) << shown.join('|').toStdString();
    EXPECT_FALSE(shown.join('|').contains(QLatin1String("nan"), Qt::CaseInsensitive)) << shown.join('|').toStdString();
  }
}

TEST(ChartKindsTest, BestFitLabelsStandAtTheInsideEndOfTheirSliceElseOutside) {
  const std::vector<double> values{60, 25, 8, 4, 2, 1};
  auto labelled = [&](const std::string& pos) {
    const std::string labels = "<c:dLbls><c:dLblPos val=\"" + pos + "\"/><c:showLegendKey val=\"0\"/><c:showVal val=\"0\"/>"
                               "<c:showCatName val=\"1\"/><c:showSerName val=\"0\"/><c:showPercent val=\"1\"/></c:dLbls>";
    return draw(part("<c:pieChart><c:varyColors val=\"1\"/>" + ser(0, values, labels, false, {"North", "South", "East", "West", "Other", "Rest"}) +
                     "</c:pieChart>", {}, "r"));
  };
  // The pie's middle and radius from two slices' rim points, the slices' middles known.
  auto dirOf = [&](std::size_t i) {
    double before = 0;
    for (std::size_t k = 0; k < i; ++k) before += values[k];
    const double mid = (before + values[i] / 2) / 100 * 2 * 3.14159265358979;
    return QPointF(std::sin(mid), -std::cos(mid));
  };
  auto farCorner = [&](const Drawn& d, std::size_t i) {
    const auto& rims = d.geometry.points.at(0);
    const double r = QLineF(rims[0], rims[1]).length() / QLineF(dirOf(0), dirOf(1)).length();
    const QPointF c = rims[0] - dirOf(0) * r;
    const QRectF b = d.geometry.labelBoxes.at(i);
    double far = 0, near = 1e9;
    for (const QPointF& k : {b.topLeft(), b.topRight(), b.bottomLeft(), b.bottomRight()}) {
      far = std::max(far, QLineF(c, k).length());
      near = std::min(near, QLineF(c, k).length());
    }
    return std::tuple<double, double, double>(far, near, r);
  };
  const Drawn best = labelled("bestFit"), inEnd = labelled("inEnd"), centred = labelled("ctr");
  ASSERT_TRUE(best.built && inEnd.built && centred.built);
  ASSERT_EQ(best.geometry.labelBoxes.size(), values.size());
  // At the inside end a label's far corner stands just in from the rim: best fit where it fits.
  for (const Drawn* d : {&inEnd, &best})
    for (std::size_t i : {0u, 1u}) {
      const auto [far, near, r] = farCorner(*d, i);
      EXPECT_NEAR(far, r - 5, 0.01) << i;
    }
  // The two thinnest slices' labels do not fit inside them: they stand beyond the rim, and
  // the pie shrinks for them.
  for (std::size_t i : {4u, 5u}) {
    const auto [far, near, r] = farCorner(best, i);
    EXPECT_GT(near, r) << i;
  }
  EXPECT_LT(std::get<2>(farCorner(best, 0)), std::get<2>(farCorner(centred, 0)) * 0.95);
  EXPECT_NEAR(std::get<2>(farCorner(inEnd, 0)), std::get<2>(farCorner(centred, 0)), 0.01);
}

TEST(ChartKindsTest, TheGapOfAnOfPieIsAsWideAsTheFileSays) {
  // Bar of pie, the last two points in the bar: the bar's pieces stand the gap off the pie.
  auto gap = [](int gapWidth) {
    const Drawn d = draw(part("<c:ofPieChart><c:ofPieType val=\"bar\"/><c:varyColors val=\"1\"/>" + ser(0, {30, 25, 20, 10}) +
                              "<c:gapWidth val=\"" + std::to_string(gapWidth) + "\"/><c:splitType val=\"pos\"/><c:splitPos val=\"2\"/></c:ofPieChart>"));
    const auto& pts = d.geometry.points.front();  // two slices, the combined one, the bar's two pieces
    EXPECT_EQ(pts.size(), 5u);
    double pieRight = -1e9;
    for (std::size_t i = 0; i < 3 && i < pts.size(); ++i) pieRight = std::max(pieRight, pts[i].x());
    return pts.back().x() - pieRight;
  };
  const double narrow = gap(0), wide = gap(300);
  EXPECT_GT(narrow, 0);
  EXPECT_GT(wide, narrow * 2);
}

// A legend beside columns or areas stacked upwards names the series from the top, as they
// stand, and so does any legend of bars lying side by side, whose first series lies lowest;
// elsewhere in their own order. Square keys stand where the line keys' middles do.
TEST(ChartKindsTest, LegendEntriesStandInTheOrderTheSeriesDo) {
  const std::vector<double> v = {3, 5, 2};
  const std::string three = ser(0, v) + ser(1, v) + ser(2, v) + "<c:axId val=\"1\"/><c:axId val=\"2\"/>";
  struct OrderCase {
    const char* name;
    std::string plot, legendPos;
    QStringList names;
  } cases[] = {
      {"stacked columns, legend right", "<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"stacked\"/>" + three + "</c:barChart>", "r",
       {"S3", "S2", "S1"}},
      {"areas stacked to 100 %, legend left", "<c:areaChart><c:grouping val=\"percentStacked\"/>" + three + "</c:areaChart>", "l",
       {"S3", "S2", "S1"}},
      {"stacked columns, legend below", "<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"stacked\"/>" + three + "</c:barChart>", "b",
       {"S1", "S2", "S3"}},
      {"stacked bars, legend right", "<c:barChart><c:barDir val=\"bar\"/><c:grouping val=\"stacked\"/>" + three + "</c:barChart>", "r",
       {"S1", "S2", "S3"}},
      {"clustered columns, legend right", "<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" + three + "</c:barChart>", "r",
       {"S1", "S2", "S3"}},
      {"clustered bars, legend below", "<c:barChart><c:barDir val=\"bar\"/><c:grouping val=\"clustered\"/>" + three + "</c:barChart>", "b",
       {"S3", "S2", "S1"}},
      {"3-D clustered bars, legend right", "<c:bar3DChart><c:barDir val=\"bar\"/><c:grouping val=\"clustered\"/>" + three + "</c:bar3DChart>",
       "r", {"S3", "S2", "S1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = draw(part(c.plot + axes(), {}, c.legendPos));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    EXPECT_EQ(d.geometry.legendNames, c.names) << d.geometry.legendNames.join(", ").toStdString();
  }
  const Drawn mixed = draw(part("<c:barChart><c:barDir val=\"col\"/>" + ser(0, v) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>"
                                "<c:lineChart>" + ser(1, v) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:lineChart>" + axes(), {}, "r"));
  ASSERT_EQ(mixed.geometry.legendKeys.size(), 2u);
  EXPECT_NEAR(mixed.geometry.legendKeys[0].center().x(), mixed.geometry.legendKeys[1].center().x(), 0.01);
  EXPECT_LT(mixed.geometry.legendKeys[0].width(), mixed.geometry.legendKeys[1].width());
}

// A legend below lays out its entries by the room their names take when set on a screen of
// 96 dpi, the font at whole pixels: 11 pt sets as 15 px, wider than drawn, and 10 pt as 13 px,
// narrower. Each chart is made just wide enough for four entries by the names as drawn, give
// or take 1 % of the names: at 11 pt they break into two rows, at 10 pt one row holds them even
// with 1 % less.
TEST(ChartKindsTest, ALegendBelowTakesTheRoomItsNamesTakeWhenSetOnScreen) {
  const std::vector<double> v = {3, 5, 2};
  std::string four;
  for (int i = 0; i < 4; ++i) {
    std::string one = ser(i, v);
    const std::string tx = "<c:tx><c:v>S" + std::to_string(i + 1) + "</c:v>";
    one.replace(one.find(tx), tx.size(), "<c:tx><c:v>Region number " + std::to_string(i + 1) + "</c:v>");
    four += one;
  }
  struct RoomCase {
    int pt;
    double slack;
    std::size_t rows;
  } cases[] = {{11, 1.01, 2}, {10, 0.99, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pt);
    QFont f(QStringLiteral("Carlito"));
    f.setPixelSize(c.pt);
    const double widest = QFontMetricsF(f).horizontalAdvance(QStringLiteral("Region number 1"));
    const double key = c.pt * 0.6, gap = std::max(2.835, c.pt * 0.22), xOff = std::max(2.835, c.pt * 0.66), xPad = std::max(2.835, c.pt * 0.33);
    const int width = static_cast<int>(std::lround(2 * xPad + 4 * (xOff + key + gap + widest * c.slack)));
    std::string xml = part("<c:barChart><c:barDir val=\"col\"/>" + four + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes());
    xml.insert(xml.find("</c:legend>"), "<c:txPr><a:bodyPr/><a:p><a:pPr><a:defRPr sz=\"" + std::to_string(c.pt * 100) +
                                            "\"><a:latin typeface=\"Carlito\"/></a:defRPr></a:pPr></a:p></c:txPr>");
    const Drawn d = draw(xml, QSize(width, 300));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    ASSERT_EQ(d.geometry.legendKeys.size(), 4u);
    std::set<long> rows;
    for (const QRectF& k : d.geometry.legendKeys) rows.insert(std::lround(k.center().y()));
    EXPECT_EQ(rows.size(), c.rows);
  }
}

TEST(ChartKindsTest, CrackedPartsDrawInBoundedWork) {
  // A surface of 60 series by 1500 points, values at the ends of the number range, a step
  // far too fine for its limits: each draws, in a bounded number of strokes.
  std::vector<double> wide(1500);
  for (std::size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<double>(i % 17);
  std::string surface = "<c:surfaceChart>";
  for (int j = 0; j < 60; ++j) surface += ser(j, wide);
  surface += "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:surfaceChart>" + axes();
  const std::string fine = "<c:valAx><c:axId val=\"2\"/><c:scaling><c:orientation val=\"minMax\"/><c:max val=\"1\"/><c:min val=\"0\"/>"
                           "</c:scaling><c:axPos val=\"l\"/><c:majorUnit val=\"1e-300\"/><c:crossAx val=\"1\"/></c:valAx>";
  const std::string parts[] = {
      part(surface),
      part("<c:barChart><c:barDir val=\"col\"/>" + ser(0, {1e308, -1e308, 5}) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes()),
      part("<c:lineChart>" + ser(0, {0.2, 0.7}) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:lineChart><c:catAx><c:axId val=\"1\"/>"
           "<c:axPos val=\"b\"/><c:crossAx val=\"2\"/></c:catAx>" + fine),
  };
  for (const auto& xml : parts) {
    const Drawn d = draw(xml);
    ASSERT_TRUE(d.built);
    EXPECT_LE(d.geometry.valueLabels.size(), 1001);
  }
}

// A series the file leaves unnamed is called as the spreadsheet calls it, by its index.
// A group whose axis ids name no axis of the part (or only one) still draws, on axes as the
// defaults have them.
TEST(ChartKindsTest, GroupsNamingNoAxisDrawOnDefaultAxes) {
  const std::string valOnly = axes().substr(axes().find("<c:valAx>"));
  struct Case {
    const char* name;
    std::string plot;
  } cases[] = {
      {"no axis ids, no axes", "<c:barChart><c:barDir val=\"col\"/>" + ser(0, {1, 3, 2}) + "</c:barChart>"},
      {"ids of missing axes", "<c:barChart><c:barDir val=\"bar\"/>" + ser(0, {1, 3, 2}) + "<c:axId val=\"7\"/><c:axId val=\"8\"/></c:barChart>" + axes()},
      {"the value axis alone", "<c:lineChart>" + ser(0, {1, 3, 2}) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:lineChart>" + valOnly},
      {"scatter without axes", "<c:scatterChart>" + ser(0, {1, 3, 2}, {}, true) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:scatterChart>"},
      {"3-D columns without axes", "<c:view3D/><c:bar3DChart><c:barDir val=\"col\"/>" + ser(0, {1, 3, 2}) + "</c:bar3DChart>"},
      {"radar without axes", "<c:radarChart><c:radarStyle val=\"marker\"/>" + ser(0, {1, 3, 2}) + "</c:radarChart>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string xml = part(c.plot);
    if (c.plot.rfind("<c:view3D/>", 0) == 0) {
      xml.erase(xml.find("<c:view3D/>"), 11);
      xml.insert(xml.find("<c:plotArea>"), "<c:view3D/>");
    }
    const Drawn d = draw(xml);
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    ASSERT_FALSE(d.geometry.points.empty());
    EXPECT_EQ(d.geometry.points.front().size(), 3u);
  }
}

TEST(ChartKindsTest, AnUnnamedSeriesIsCalledByItsIndex) {
  std::string plot = "<c:barChart><c:barDir val=\"col\"/>" + ser(0, {1, 2}) + ser(1, {2, 1}) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes();
  for (const char* name : {"<c:tx><c:v>S1</c:v></c:tx>", "<c:tx><c:v>S2</c:v></c:tx>"}) plot.erase(plot.find(name), std::strlen(name));
  const Drawn d = draw(part(plot));
  ASSERT_TRUE(d.built) << d.problem.toStdString();
  EXPECT_EQ(d.geometry.legendNames, QStringList({QStringLiteral("Series1"), QStringLiteral("Series2")}));
}

// Thousands of markers are stamped rather than drawn one by one: each stands at its point, a
// point's own marker too, as large as a marker drawn alone, at a slide's scale as at a point's.
TEST(ChartKindsTest, ManyMarkersStandWhereEachWouldBeDrawn) {
  const std::string red = "<c:marker><c:symbol val=\"square\"/><c:size val=\"6\"/><c:spPr><a:solidFill><a:srgbClr val=\"FF0000\"/>"
                          "</a:solidFill><a:ln><a:noFill/></a:ln></c:spPr></c:marker>";
  const std::string blue = "<c:dPt><c:idx val=\"150\"/><c:marker><c:symbol val=\"square\"/><c:size val=\"6\"/><c:spPr><a:solidFill>"
                           "<a:srgbClr val=\"0000FF\"/></a:solidFill><a:ln><a:noFill/></a:ln></c:spPr></c:marker></c:dPt>";
  const std::string noLine = "<c:spPr><a:ln><a:noFill/></a:ln></c:spPr>";
  for (const int scale : {1, 3}) {
    for (const std::size_t n : {std::size_t{150}, std::size_t{450}}) {
      SCOPED_TRACE(std::to_string(n) + " markers at " + std::to_string(scale) + " pixels a point");
      std::vector<double> v(n);
      for (std::size_t k = 0; k < n; ++k) v[k] = (k * 37) % 100;
      const Drawn d = draw(part("<c:lineChart><c:grouping val=\"standard\"/>" + ser(0, v, noLine + red + blue) +
                                "<c:marker val=\"1\"/><c:axId val=\"1\"/><c:axId val=\"2\"/></c:lineChart>" + axes()),
                           QSize(600, 400), scale);
      ASSERT_TRUE(d.built) << d.problem.toStdString();
      ASSERT_EQ(d.geometry.markers, std::vector<int>{static_cast<int>(n)});
      const auto& pts = d.geometry.points.at(0);
      // The last marker drawn (nothing over it) is red at its point, 6 points high.
      const QPoint last = (pts.back() * scale).toPoint();
      EXPECT_EQ(d.image.pixelColor(last), QColor(0xFF, 0, 0));
      int high = 0;
      for (int y = last.y() - 8 * scale; y <= last.y() + 8 * scale; ++y) high += d.image.pixelColor(last.x(), y) == QColor(0xFF, 0, 0);
      EXPECT_NEAR(high, 6 * scale, 1.01);
      // The point with its own marker: blue at its middle, unless a later one covers it.
      const QPoint own = (pts.at(150 % n) * scale).toPoint();
      bool covered = false;
      for (std::size_t k = 151; k < n; ++k) covered = covered || QLineF(pts[k], pts[150 % n]).length() < 4;
      if (n > 150 && !covered) {
        EXPECT_EQ(d.image.pixelColor(own), QColor(0, 0, 0xFF));
      }
    }
  }
}

// A label beside a point of a line or scatter stands a millimetre beyond the point's marker, on
// the side the file says.
TEST(ChartKindsTest, ALabelBesideAPointStandsClearOfItsMarker) {
  const double mm = 72 / 25.4;
  struct LabelCase {
    const char* kind;
    const char* pos;
    const char* marker;  // symbol and size
    double clear;        // from the point to the label's near edge
  } cases[] = {
      {"lineChart", "b", "<c:symbol val=\"circle\"/><c:size val=\"7\"/>", 3.5 + mm},
      {"lineChart", "t", "<c:symbol val=\"square\"/><c:size val=\"12\"/>", 6 + mm},
      {"lineChart", "l", "<c:symbol val=\"circle\"/><c:size val=\"7\"/>", 3.5 + mm},
      {"lineChart", "r", "<c:symbol val=\"none\"/>", mm},
      {"scatterChart", "t", "<c:symbol val=\"diamond\"/><c:size val=\"9\"/>", 4.5 + mm},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.pos);
    const bool xy = std::string(c.kind) == "scatterChart";
    const std::string inner = std::string("<c:marker>") + c.marker + "</c:marker><c:dLbls><c:dLblPos val=\"" + c.pos +
                              "\"/><c:showVal val=\"1\"/></c:dLbls>";
    const Drawn d = draw(part(std::string("<c:") + c.kind + ">" + (xy ? "<c:scatterStyle val=\"lineMarker\"/>" : "") + ser(0, {3, 5, 2}, inner, xy) +
                              "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:" + c.kind + ">" + axes({}, xy)));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    ASSERT_EQ(d.geometry.labelBoxes.size(), 3u);
    const QPointF at = d.geometry.points.at(0).at(1);
    const QRectF box = d.geometry.labelBoxes[1];
    const std::string pos = c.pos;
    const double gap = pos == "b" ? box.top() - at.y() : pos == "t" ? at.y() - box.bottom() : pos == "l" ? at.x() - box.right() : box.left() - at.x();
    EXPECT_NEAR(gap, c.clear, 0.01);
  }
}

// A data label showing its series' key has the key before its text, in the series' colour; the
// category labels stand as far from their axis as the file's label offset says.
TEST(ChartKindsTest, LabelsShowTheirKeyAndKeepTheirOffset) {
  const std::string keyed = "<c:dLbls><c:showLegendKey val=\"1\"/><c:showVal val=\"1\"/></c:dLbls>";
  const Drawn d = draw(part("<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" + ser(0, {3, 5, 2}, keyed) +
                            "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes()));
  ASSERT_TRUE(d.built) << d.problem.toStdString();
  ASSERT_EQ(d.geometry.labelKeys.size(), 3u);
  ASSERT_EQ(d.geometry.labelBoxes.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const QRectF key = d.geometry.labelKeys[i], box = d.geometry.labelBoxes[i];
    EXPECT_NEAR(key.left(), box.left(), 1e-6);
    EXPECT_LT(key.right(), box.right() - 3);  // the text follows it
    const QPoint bar = d.geometry.points.at(0).at(i).toPoint() + QPoint(0, 3);
    EXPECT_EQ(d.image.pixelColor(key.center().toPoint()), d.image.pixelColor(bar));
  }

  auto offset = [](int percent) {
    return draw(part("<c:barChart><c:barDir val=\"col\"/>" + ser(0, {3, 5, 2}) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" +
                     axes("<c:lblOffset val=\"" + std::to_string(percent) + "\"/>")))
        .geometry.plot.bottom();
  };
  EXPECT_GT(offset(0), offset(100));
  EXPECT_GT(offset(100), offset(500));
}

// Series lines join each series' end in one stacked bar to its end in the next, from side to
// side; only stacked bars have them.
TEST(ChartKindsTest, SeriesLinesJoinTheEndsOfStackedBars) {
  struct LinesCase {
    const char* name;
    std::string dir, grouping, lines;
    std::size_t count;
  } cases[] = {
      {"stacked columns", "col", "stacked", "<c:serLines/>", 4},
      {"stacked bars lying down", "bar", "stacked", "<c:serLines><c:spPr><a:ln w=\"9525\"><a:solidFill><a:srgbClr val=\"000000\"/>"
                                                    "</a:solidFill></a:ln></c:spPr></c:serLines>", 4},
      {"without series lines", "col", "stacked", "", 0},
      {"clustered columns have none", "col", "clustered", "<c:serLines/>", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = draw(part("<c:barChart><c:barDir val=\"" + c.dir + "\"/><c:grouping val=\"" + c.grouping + "\"/>" + ser(0, {2, 3, 1}) +
                              ser(1, {1, 2, 2}) + "<c:overlap val=\"100\"/>" + c.lines + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes()));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    ASSERT_EQ(d.geometry.seriesLines.size(), c.count);
    if (!c.count) continue;
    // The first series' first line: from its end in the first bar to its end in the second.
    const QLineF l = d.geometry.seriesLines[0];
    const auto& ends = d.geometry.points.at(0);
    const bool down = c.dir == "bar";
    EXPECT_NEAR(down ? l.x1() : l.y1(), down ? ends[0].x() : ends[0].y(), 1e-6);
    EXPECT_NEAR(down ? l.x2() : l.y2(), down ? ends[1].x() : ends[1].y(), 1e-6);
    // Side to side: between the two bars, not through them.
    const double from = down ? l.y1() : l.x1(), to = down ? l.y2() : l.x2();
    const double c0 = down ? ends[0].y() : ends[0].x(), c1 = down ? ends[1].y() : ends[1].x();
    EXPECT_GT(std::fabs(from - c0), 1);
    EXPECT_GT(std::fabs(to - c1), 1);
    EXPECT_LT(std::fabs(to - from), std::fabs(c1 - c0));
  }
}

// A title whose second paragraph is smaller takes the room of a large line and a small one.
TEST(ChartKindsTest, ATitlesLinesTakeTheirOwnSizes) {
  auto titled = [](int secondSize) {
    std::string xml = part("<c:barChart><c:barDir val=\"col\"/>" + ser(0, {1, 2}) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes());
    const std::string title = "<c:title><c:tx><c:rich><a:bodyPr/><a:p><a:r><a:rPr sz=\"1800\"/><a:t>Sales</a:t></a:r></a:p>"
                              "<a:p><a:r><a:rPr sz=\"" + std::to_string(secondSize) + "\" b=\"0\"/><a:t>by region</a:t></a:r></a:p>"
                              "</c:rich></c:tx><c:overlay val=\"0\"/></c:title>";
    xml.insert(xml.find("<c:plotArea>"), title);
    return draw(xml);
  };
  const Drawn even = titled(1800), small = titled(900);
  ASSERT_TRUE(even.built && small.built);
  // The second line at half the size: the plot starts about half a large line higher.
  const double saved = even.geometry.plot.top() - small.geometry.plot.top();
  EXPECT_GT(saved, 18 * 1.2 * 0.35);
  EXPECT_LT(saved, 18 * 1.2 * 0.65);
}

// A line break inside a title's paragraph starts a new line, as a new paragraph does.
TEST(ChartKindsTest, ALineBreakInATitleStartsANewLine) {
  auto titled = [](const std::string& runs) {
    std::string xml = part("<c:barChart><c:barDir val=\"col\"/>" + ser(0, {1, 2}) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes());
    xml.insert(xml.find("<c:plotArea>"), "<c:title><c:tx><c:rich><a:bodyPr/><a:p>" + runs + "</a:p></c:rich></c:tx><c:overlay val=\"0\"/></c:title>");
    return draw(xml);
  };
  const Drawn one = titled("<a:r><a:t>Sales</a:t></a:r>"), two = titled("<a:r><a:t>Sales</a:t></a:r><a:br/><a:r><a:t>by region</a:t></a:r>");
  ASSERT_TRUE(one.built && two.built);
  EXPECT_EQ(two.geometry.title, QStringLiteral("Sales\nby region"));
  EXPECT_GT(two.geometry.plot.top() - one.geometry.plot.top(), 18 * 0.9);
}

// The box of the picture's pixels that pass `test`.
QRect boundsOf(const QImage& img, const std::function<bool(QColor)>& test) {
  QRect box;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (test(img.pixelColor(x, y))) box |= QRect(x, y, 1, 1);
  return box;
}

// A title's runs each keep their own size and colour on one baseline, the second after the
// first in reading order: a chart title read across, an axis title read upwards.
TEST(ChartKindsTest, ATitlesRunsKeepTheirOwnLooks) {
  constexpr int kScale = 2;  // pixels a point
  const std::string rich = "<c:tx><c:rich><a:bodyPr/><a:p><a:r><a:rPr sz=\"2400\"><a:solidFill><a:srgbClr val=\"0000FF\"/></a:solidFill></a:rPr>"
                           "<a:t>HHHH </a:t></a:r><a:r><a:rPr sz=\"1200\"><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill></a:rPr>"
                           "<a:t>HHHH</a:t></a:r></a:p></c:rich></c:tx>";
  auto blue = [](QColor c) { return c.blue() > 180 && c.red() < 50 && c.green() < 50; };
  auto red = [](QColor c) { return c.red() > 180 && c.green() < 50 && c.blue() < 50; };
  struct TitleCase {
    const char* name;
    std::string at;     // where the title goes
    bool upright;
  } cases[] = {
      {"chart title", "<c:plotArea>", false},
      {"value axis title", "<c:numFmt formatCode=\"General\"", true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    std::string xml = part("<c:barChart><c:barDir val=\"col\"/>" + ser(0, {1, 2}) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes());
    xml.insert(xml.find(k.at), "<c:title>" + rich + "<c:overlay val=\"0\"/></c:title>");
    const Drawn d = draw(xml, QSize(600, 400), kScale);
    ASSERT_TRUE(d.built);
    // Across the reading direction: the glyphs' height and their foot on the baseline.
    const QRect first = boundsOf(d.image, blue), second = boundsOf(d.image, red);
    ASSERT_FALSE(first.isEmpty() || second.isEmpty());
    const double tall = k.upright ? first.width() : first.height(), small = k.upright ? second.width() : second.height();
    EXPECT_NEAR(small / tall, 0.5, 0.1);
    if (k.upright) {
      EXPECT_NEAR(second.right(), first.right(), 1);
      EXPECT_LT(second.bottom(), first.top());
    } else {
      EXPECT_NEAR(second.bottom(), first.bottom(), 1);
      EXPECT_GT(second.left(), first.right());
    }
  }

  // A long one breaks between words as one of a single look does, the words keeping their runs'
  // looks: the small red words run on onto a line of their own.
  std::string xml = part("<c:barChart><c:barDir val=\"col\"/>" + ser(0, {1, 2}) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes());
  xml.insert(xml.find("<c:plotArea>"),
             "<c:title><c:tx><c:rich><a:bodyPr/><a:p><a:r><a:rPr sz=\"1800\"><a:solidFill><a:srgbClr val=\"0000FF\"/></a:solidFill></a:rPr>"
             "<a:t>Sales by region for every branch of the company </a:t></a:r><a:r><a:rPr sz=\"1200\"><a:solidFill><a:srgbClr val=\"FF0000\"/>"
             "</a:solidFill></a:rPr><a:t>over the first half of the fiscal year in thousands of euros</a:t></a:r></a:p></c:rich></c:tx>"
             "<c:overlay val=\"0\"/></c:title>");
  const Drawn d = draw(xml, QSize(600, 400), kScale);
  ASSERT_TRUE(d.built);
  EXPECT_EQ(d.geometry.title.split(QLatin1Char('\n')).join(QLatin1Char(' ')),
            QStringLiteral("Sales by region for every branch of the company over the first half of the fiscal year in thousands of euros"));
  EXPECT_TRUE(d.geometry.title.contains(QLatin1Char('\n')));
  const QRect first = boundsOf(d.image, blue), second = boundsOf(d.image, red);
  ASSERT_FALSE(first.isEmpty() || second.isEmpty());
  EXPECT_LE((first | second).width(), 600 * 0.8 * kScale);
  EXPECT_GT(second.bottom(), first.bottom() + 8 * kScale);
}

// A paragraph reads left to right whatever its first letter: a Hebrew word opening a title
// stands at its left end, the Latin words after it to its right. Only the Latin ones reach
// below the line, so the title's lowest ink tells where they stand.
TEST(ChartKindsTest, AParagraphOpeningInHebrewStillReadsLeftToRight) {
  std::string xml = part("<c:barChart><c:barDir val=\"col\"/>" + ser(0, {1, 2}) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes());
  xml.insert(xml.find("<c:plotArea>"), "<c:title><c:tx><c:rich><a:bodyPr/><a:p><a:r><a:t>\xD7\x91\xD7\x99\xD7\xAA\xD7\x94 gjpqy gjpqy</a:t></a:r>"
                                       "</a:p></c:rich></c:tx><c:overlay val=\"0\"/></c:title>");
  const Drawn d = draw(xml, QSize(600, 400), 2);
  ASSERT_TRUE(d.built);
  QRect ink;
  for (int y = 0; y < (d.geometry.plot.top() - 12) * 2; ++y)  // over the top value label
    for (int x = 0; x < 1200; ++x)
      if (qGray(d.image.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
  ASSERT_GT(ink.width(), 100);
  int lowLeft = 1200, lowRight = -1;
  for (int y = ink.bottom() - ink.height() / 8; y <= ink.bottom(); ++y)
    for (int x = ink.left(); x <= ink.right(); ++x)
      if (qGray(d.image.pixel(x, y)) < 128) lowLeft = std::min(lowLeft, x), lowRight = std::max(lowRight, x);
  EXPECT_GT(lowLeft - ink.left(), 0.15 * ink.width());
  EXPECT_GT(lowRight, ink.right() - 0.1 * ink.width());
}

// A title longer than four fifths of the chart breaks between words into lines no longer, and
// the plot gives it the room; so does an axis title.
TEST(ChartKindsTest, LongTitlesBreakIntoLinesFourFifthsOfTheChartLong) {
  auto titled = [](const std::string& text) {
    std::string xml = part("<c:barChart><c:barDir val=\"col\"/>" + ser(0, {1, 2}) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes());
    xml.insert(xml.find("<c:plotArea>"), "<c:title><c:tx><c:rich><a:bodyPr/><a:p><a:r><a:rPr sz=\"1800\"/><a:t>" + text +
                                             "</a:t></a:r></a:p></c:rich></c:tx><c:overlay val=\"0\"/></c:title>");
    return draw(xml, QSize(600, 400));
  };
  const Drawn shortTitle = titled("Sales by region");
  const Drawn longTitle = titled("Sales by region for every branch of the company over the first half of the fiscal year");
  ASSERT_TRUE(shortTitle.built && longTitle.built);
  EXPECT_FALSE(shortTitle.geometry.title.contains(QLatin1Char('\n')));
  const QStringList lines = longTitle.geometry.title.split(QLatin1Char('\n'));
  EXPECT_GE(lines.size(), 2);
  EXPECT_EQ(lines.join(QLatin1Char(' ')), QStringLiteral("Sales by region for every branch of the company over the first half of the fiscal year"));
  QRect ink;
  for (int y = 0; y < longTitle.geometry.plot.top() - 12; ++y)  // over the top value label
    for (int x = 0; x < 600; ++x)
      if (qGray(longTitle.image.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
  EXPECT_LE(ink.width(), 600 * 0.8);
  EXPECT_GT(ink.width(), 600 * 0.6);
  EXPECT_GT(longTitle.geometry.plot.top() - shortTitle.geometry.plot.top(), 18 * 0.9 * (lines.size() - 1));

  // An upright axis title four fifths of the chart high.
  std::string xml = part("<c:barChart><c:barDir val=\"col\"/>" + ser(0, {1, 2}) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes());
  xml.insert(xml.find("<c:numFmt formatCode=\"General\""), "<c:title><c:tx><c:rich><a:bodyPr/><a:p><a:r><a:t>Revenue in thousands of euros after "
                                                            "returns and discounts over every region of the company</a:t></a:r></a:p></c:rich></c:tx></c:title>");
  const Drawn axisTitled = draw(xml, QSize(600, 400));
  ASSERT_TRUE(axisTitled.built);
  QRect upright;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < axisTitled.geometry.plot.left() - 30; ++x)  // left of the value labels
      if (qGray(axisTitled.image.pixel(x, y)) < 128) upright |= QRect(x, y, 1, 1);
  EXPECT_LE(upright.height(), 400 * 0.8);
  EXPECT_GT(upright.height(), 400 * 0.5);
  EXPECT_GT(upright.width(), 16);  // two lines
}

// A legend beside the plot takes a third of the chart at most: a longer name breaks between
// words, its key beside its first line, and the next entry stands below all its lines.
TEST(ChartKindsTest, LongNamesInALegendBesideThePlotBreakIntoLines) {
  auto named = [](const std::string& name) {
    std::string xml = part("<c:barChart><c:barDir val=\"col\"/>" + ser(0, {1, 2}) + ser(1, {2, 1}) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes(),
                           {}, "r");
    for (const char* s : {"S1", "S2"}) xml.replace(xml.find(std::string("<c:v>") + s + "</c:v></c:tx>"), 7 + std::strlen(s), "<c:v>" + std::string(s) + name + "</c:v>");
    return draw(xml, QSize(600, 400));
  };
  const Drawn shortNames = named(""), longNames = named(" region including all of the outlying branch offices");
  ASSERT_TRUE(shortNames.built && longNames.built);
  ASSERT_EQ(longNames.geometry.legendKeys.size(), 2u);
  ASSERT_EQ(shortNames.geometry.legendKeys.size(), 2u);
  const QRectF first = longNames.geometry.legendKeys[0], second = longNames.geometry.legendKeys[1];
  EXPECT_GT(first.left(), 600 - 600 / 3.0);
  const double step = shortNames.geometry.legendKeys[1].top() - shortNames.geometry.legendKeys[0].top();
  EXPECT_GT(second.top() - first.top(), 1.5 * step);
  // The names' ink keeps within the chart, and the first line stands beside its key.
  int inkRight = 0, inkBesideKey = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = static_cast<int>(first.right()) + 2; x < 600; ++x)
      if (qGray(longNames.image.pixel(x, y)) < 128) {
        inkRight = std::max(inkRight, x);
        inkBesideKey += y >= first.top() && y <= first.bottom();
      }
  EXPECT_LT(inkRight, 598);
  EXPECT_GT(inkBesideKey, 0);
  EXPECT_GT(longNames.geometry.plot.right(), 600 * 2 / 3.0 - 20);
}

// Chart text is set as a screen of 96 dpi sets it: each glyph advances by whole pixels of the
// font at whole pixels (an I of 18 pt by 7 of 24 px, 5.25 pt, where the face gives 5.0 pt), and a
// line's baseline stands whole pixels below its top (Liberation Sans' ascent of 21.72 px at 22,
// Carlito's 18 px as it is).
TEST(ChartKindsTest, ChartTextAdvancesAndStandsOnAScreensWholePixels) {
  constexpr int kScale = 8;  // pixels a point
  auto titleInk = [](const std::string& text, const std::string& face) {
    std::string xml = part("<c:barChart><c:barDir val=\"col\"/>" + ser(0, {1, 2}) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes());
    xml.insert(xml.find("<c:plotArea>"), "<c:title><c:tx><c:rich><a:bodyPr/><a:p><a:r><a:rPr sz=\"1800\" b=\"0\"><a:latin typeface=\"" + face +
                                             "\"/></a:rPr><a:t>" + text + "</a:t></a:r></a:p></c:rich></c:tx><c:overlay val=\"0\"/></c:title>");
    const Drawn d = draw(xml, QSize(600, 400), kScale);
    EXPECT_TRUE(d.built) << d.problem.toStdString();
    // The title stands in the middle, over the plot (the axis labels stand at its sides).
    QRect ink;
    for (int y = 0; y < d.geometry.plot.top() * kScale; ++y)
      for (int x = 150 * kScale; x < 450 * kScale; ++x)
        if (qGray(d.image.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
    return ink;
  };
  const QRect two = titleInk("II", "Liberation Sans"), twenty = titleInk(std::string(20, 'I'), "Liberation Sans");
  ASSERT_FALSE(two.isEmpty() || twenty.isEmpty());
  EXPECT_NEAR((twenty.width() - two.width()) / 18.0 / kScale, 5.25, 0.05);
  const QRect carlito = titleInk("II", "Carlito");
  ASSERT_FALSE(carlito.isEmpty());
  EXPECT_NEAR((two.bottom() - carlito.bottom()) / double(kScale), 16.5 - 13.5, 0.1);
  // Runs of other directions and faces stand side by side, each as wide as on its own.
  const QRect mixed = titleInk("Sales \u05E2\u05D1\u05E8\u05D9\u05EA \u58F2\u4E0A", "Liberation Sans");
  const int apart = titleInk("Sales", "Liberation Sans").width() + titleInk("\u05E2\u05D1\u05E8\u05D9\u05EA", "Liberation Sans").width() +
                    titleInk("\u58F2\u4E0A", "Liberation Sans").width();
  EXPECT_GT(mixed.width(), apart);
}

// The longest row of dark ink in a band of the picture: its length and the row it stands on.
std::pair<int, int> longestDarkRow(const QImage& img, QRect band) {
  band &= img.rect();
  std::pair<int, int> best{0, -1};
  for (int y = band.top(); y <= band.bottom(); ++y)
    for (int x = band.left(), run = 0; x <= band.right(); ++x) {
      run = qGray(img.pixel(x, y)) < 90 ? run + 1 : 0;
      if (run > best.first) best = {run, y};
    }
  return best;
}

// Every chart text a run's properties underline or strike through shows the line: under its
// baseline or through its middle, along the whole text, where its plain twin shows none.
TEST(ChartKindsTest, ChartTextIsUnderlinedOrStruckThroughAsItsRunPropertiesSay) {
  constexpr int kScale = 2;  // pixels a point
  auto txPr = [](const std::string& attr) {
    return "<c:txPr><a:bodyPr/><a:p><a:pPr><a:defRPr sz=\"1200\" " + attr + "/></a:pPr><a:endParaRPr/></a:p></c:txPr>";
  };
  struct Where {
    const char* name;
    std::function<std::string(const std::string&)> chart;  // the chart with these run properties on the text
    std::function<QRectF(const render::ChartDrawn&)> band;  // where the text stands, in points
  } wheres[] = {
      {"category labels",
       [&](const std::string& attr) {
         return part("<c:barChart><c:barDir val=\"col\"/>" + ser(0, {1500000, 3000000}, {}, false, {"Northern", "Southern"}) +
                     "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes(txPr(attr)));
       },
       [](const render::ChartDrawn& d) { return QRectF(d.plot.left(), d.plot.bottom() + 3, d.plot.width(), 22); }},
      {"value labels",
       [&](const std::string& attr) {
         std::string xml = part("<c:barChart><c:barDir val=\"col\"/>" + ser(0, {1500000, 3000000}) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes());
         xml.insert(xml.find("<c:crossAx val=\"1\"/>"), txPr(attr));
         return xml;
       },
       [](const render::ChartDrawn& d) { return QRectF(0, yOf(d, d.valueLabels.back().toDouble()) - 9, d.plot.left() - 2, 18); }},
      {"legend",
       [&](const std::string& attr) {
         std::string xml = part("<c:barChart><c:barDir val=\"col\"/>" + ser(0, {1, 2}) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes());
         xml.replace(xml.find("<c:v>S1</c:v>"), 13, "<c:v>Northern</c:v>");
         xml.insert(xml.find("</c:legend>"), txPr(attr));
         return xml;
       },
       [](const render::ChartDrawn& d) { return QRectF(d.legendKeys[0].right() + 1, d.legendKeys[0].center().y() - 10, 90, 20); }},
      {"data labels",
       [&](const std::string& attr) {
         return part("<c:barChart><c:barDir val=\"col\"/>" +
                     ser(0, {1500000, 3000000}, "<c:dLbls>" + txPr(attr) + "<c:dLblPos val=\"outEnd\"/><c:showVal val=\"1\"/></c:dLbls>") +
                     "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes());
       },
       [](const render::ChartDrawn& d) { return d.labelBoxes[0].adjusted(-2, -4, 2, 4); }},
      {"title",
       [&](const std::string& attr) {
         std::string xml = part("<c:barChart><c:barDir val=\"col\"/>" + ser(0, {1, 2}) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes());
         xml.insert(xml.find("<c:plotArea>"), "<c:title><c:tx><c:rich><a:bodyPr/><a:p><a:r><a:rPr sz=\"1800\" " + attr +
                                                  "/><a:t>Northern total</a:t></a:r></a:p></c:rich></c:tx><c:overlay val=\"0\"/></c:title>");
         return xml;
       },
       [](const render::ChartDrawn& d) { return QRectF(150, 0, 300, d.plot.top() - 12); }},
  };
  struct Line {
    const char* attr;
    bool under;  // else through the middle
  } lines[] = {{"u=\"sng\"", true}, {"u=\"dbl\"", true}, {"strike=\"sngStrike\"", false}};
  for (const auto& w : wheres) {
    SCOPED_TRACE(w.name);
    const Drawn plain = draw(w.chart("u=\"none\" strike=\"noStrike\""), QSize(600, 400), kScale);
    ASSERT_TRUE(plain.built);
    const QRect band = QRectF(w.band(plain.geometry).topLeft() * kScale, w.band(plain.geometry).size() * kScale).toAlignedRect() & plain.image.rect();
    QRect ink;
    for (int y = band.top(); y <= band.bottom(); ++y)
      for (int x = band.left(); x <= band.right(); ++x)
        if (qGray(plain.image.pixel(x, y)) < 90) ink |= QRect(x, y, 1, 1);
    ASSERT_GT(ink.width(), 20 * kScale);
    const int widest = ink.width();
    // The widest word's own ink; the labels of an axis stand apart.
    EXPECT_LT(longestDarkRow(plain.image, band).first, widest / 4);
    for (const auto& l : lines) {
      SCOPED_TRACE(l.attr);
      const Drawn d = draw(w.chart(l.attr), QSize(600, 400), kScale);
      ASSERT_TRUE(d.built);
      const auto [length, row] = longestDarkRow(d.image, band);
      EXPECT_GT(length, 20 * kScale);
      if (l.under) {
        EXPECT_GE(row, ink.bottom() - 1);
      } else {
        EXPECT_GT(row, ink.top() + ink.height() / 4);
        EXPECT_LT(row, ink.bottom() - ink.height() / 4);
      }
    }
  }
}

// A series the file fills with a preset pattern shows the pattern's hatch, in its bars and its
// legend key, not the mix of the pattern's colours.
TEST(ChartKindsTest, APatternFilledSeriesShowsItsHatch) {
  constexpr int kScale = 2;  // pixels a point
  const std::string fill = "<c:spPr><a:pattFill prst=\"horz\"><a:fgClr><a:srgbClr val=\"000000\"/></a:fgClr><a:bgClr>"
                           "<a:srgbClr val=\"FFFFFF\"/></a:bgClr></a:pattFill></c:spPr>";
  const Drawn d = draw(part("<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" + ser(0, {10, 4}, fill) +
                            "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes()),
                       QSize(600, 400), kScale);
  ASSERT_TRUE(d.built) << d.problem.toStdString();
  ASSERT_EQ(d.geometry.points.size(), 1u);
  ASSERT_EQ(d.geometry.legendKeys.size(), 1u);
  // Down the middle of the tall bar: a dark line every 2.81 points, white between.
  const QPointF top = d.geometry.points[0][0];
  const int x = static_cast<int>(top.x() * kScale);
  int lines = 0, mid = 0;
  bool was = false;
  for (int y = static_cast<int>(top.y() * kScale) + 2; y < static_cast<int>(d.geometry.plot.bottom() * kScale) - 2; ++y) {
    const int g = qGray(d.image.pixel(x, y));
    lines += g < 96 && !was;
    mid += g > 96 && g < 160;
    was = g < 96;
  }
  const double expected = (d.geometry.plot.bottom() - top.y() - 2) / 2.81;
  EXPECT_NEAR(lines, expected, expected * 0.05 + 1);
  EXPECT_LT(mid, lines);  // lines, not a grey
  int darkInKey = 0, lightInKey = 0;
  const QRect key = QRectF(d.geometry.legendKeys[0].topLeft() * kScale, d.geometry.legendKeys[0].bottomRight() * kScale).toRect().adjusted(1, 1, -1, -1);
  for (int y = key.top(); y <= key.bottom(); ++y) {
    const int g = qGray(d.image.pixel(key.center().x(), y));
    darkInKey += g < 96;
    lightInKey += g > 200;
  }
  EXPECT_GT(darkInKey, 0);
  EXPECT_GT(lightInKey, 0);
}

// A chart without a title of its own shows its one series' name (a pie: its first series') where
// the file keeps the automatic title, and nothing where it deletes it or says nothing of it.
TEST(ChartKindsTest, AChartKeepingItsAutomaticTitleShowsItsOneSeriesName) {
  const std::string columns = "<c:barChart><c:barDir val=\"col\"/>", columnsEnd = "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes();
  struct TitleCase {
    const char* name;
    std::string plot;
    const char* deleted;  // the autoTitleDeleted value; nullptr: no such element
    QString title;
  } cases[] = {
      {"one series, kept", columns + ser(0, {1, 2}) + columnsEnd, "0", "S1"},
      {"one series, deleted", columns + ser(0, {1, 2}) + columnsEnd, "1", ""},
      {"one series, nothing said", columns + ser(0, {1, 2}) + columnsEnd, nullptr, ""},
      {"two series, kept", columns + ser(0, {1, 2}) + ser(1, {2, 3}) + columnsEnd, "0", ""},
      {"a pie of two series, kept", "<c:pieChart><c:varyColors val=\"1\"/>" + ser(0, {1, 2}) + ser(1, {2, 3}) + "</c:pieChart>", "0", "S1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string xml = part(c.plot);
    if (c.deleted) xml.insert(xml.find("<c:plotArea>"), std::string("<c:autoTitleDeleted val=\"") + c.deleted + "\"/>");
    const Drawn d = draw(xml);
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    EXPECT_EQ(d.geometry.title, c.title);
  }
}

TEST(ChartKindsTest, ChartAndPlotAreasTakeTheirFillsAndBorders) {
  const std::string space = "<c:spPr><a:solidFill><a:srgbClr val=\"F2F2F2\"/></a:solidFill><a:ln w=\"38100\"><a:solidFill>"
                            "<a:srgbClr val=\"7F7F7F\"/></a:solidFill></a:ln></c:spPr>";
  const std::string plotSp = "<c:spPr><a:solidFill><a:srgbClr val=\"FFF2CC\"/></a:solidFill><a:ln w=\"38100\"><a:solidFill>"
                             "<a:srgbClr val=\"BF9000\"/></a:solidFill></a:ln></c:spPr>";
  std::string xml = part("<c:barChart><c:barDir val=\"col\"/>" + ser(0, {1, 2}) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes() + plotSp);
  xml.insert(xml.find("<c:externalData") == std::string::npos ? xml.rfind("</c:chartSpace>") : xml.find("<c:externalData"), space);
  const Drawn d = draw(xml);
  ASSERT_TRUE(d.built);
  const QRectF plot = d.geometry.plot;
  EXPECT_EQ(d.image.pixelColor(1, 1), QColor(0x7F, 0x7F, 0x7F));  // the chart's border
  EXPECT_EQ(d.image.pixelColor(8, 8), QColor(0xF2, 0xF2, 0xF2));  // its fill
  EXPECT_EQ(d.image.pixelColor(static_cast<int>(plot.right()), static_cast<int>(plot.center().y())), QColor(0xBF, 0x90, 0x00));
  // Inside the plot, left of the first column and between gridlines.
  EXPECT_EQ(d.image.pixelColor(static_cast<int>(plot.left() + 6), static_cast<int>(plot.bottom() - 3)), QColor(0xFF, 0xF2, 0xCC));
}

TEST(ChartKindsTest, ALegendTheFileMovesKeepsItsRoomAndABoxItSizesSpreadsItsEntries) {
  const std::vector<double> v = {3, 5, 2};
  const std::string plot = "<c:barChart><c:barDir val=\"col\"/>" + ser(0, v) + ser(1, v) + ser(2, v) +
                           "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes();
  auto legend = [&](const std::string& extra) {
    std::string xml = part(plot, {}, "r");
    xml.insert(xml.find("</c:legend>"), extra);
    return draw(xml);
  };
  auto layout = [](const char* x, const char* y, const std::string& size = {}) {
    return std::string("<c:layout><c:manualLayout><c:xMode val=\"edge\"/><c:yMode val=\"edge\"/><c:x val=\"") + x +
           "\"/><c:y val=\"" + y + "\"/>" + size + "</c:manualLayout></c:layout>";
  };
  const Drawn automatic = legend({});
  ASSERT_TRUE(automatic.built);

  // Moved over the plot, the legend stands where the file says and the plot keeps its size.
  const Drawn moved = legend(layout("0.1", "0.1"));
  ASSERT_EQ(moved.geometry.legendKeys.size(), 3u);
  EXPECT_EQ(moved.geometry.plot, automatic.geometry.plot);
  EXPECT_LT(moved.geometry.legendKeys[0].left(), 0.1 * 600 + 15);
  // Allowed to overlay the plot, it leaves the plot its room.
  const Drawn over = legend(layout("0.1", "0.1") + "<c:overlay val=\"1\"/>");
  EXPECT_GT(over.geometry.plot.width(), automatic.geometry.plot.width() + 20);

  // A box of 180 x 160 at (360, 40): one row across its middle, the entries evenly spaced, the
  // last a spacing from its right edge as the first is from its left.
  const Drawn sized = legend(layout("0.6", "0.1", "<c:w val=\"0.3\"/><c:h val=\"0.4\"/>"));
  ASSERT_EQ(sized.geometry.legendKeys.size(), 3u);
  EXPECT_EQ(sized.geometry.plot, automatic.geometry.plot);
  const auto& k = sized.geometry.legendKeys;
  for (const QRectF& key : k) EXPECT_NEAR(key.center().y(), 120, 0.5);
  const double spacing = k[1].left() - k[0].left();
  EXPECT_GT(k[0].left() - 360, 10);
  EXPECT_NEAR(k[2].left() - k[1].left(), spacing, 0.01);
  EXPECT_NEAR(540 - k[2].left(), spacing, 0.01);
}

TEST(ChartKindsTest, TheTitleAndLegendTakeTheFillAndBorderTheFileGivesThem) {
  const std::string sp = "<c:spPr><a:solidFill><a:srgbClr val=\"FFF2CC\"/></a:solidFill><a:ln w=\"19050\"><a:solidFill>"
                         "<a:srgbClr val=\"1F497D\"/></a:solidFill></a:ln></c:spPr>";
  const std::string title = "<c:title><c:tx><c:rich><a:bodyPr/><a:p><a:r><a:t>Sales</a:t></a:r></a:p></c:rich></c:tx>";
  struct FrameCase {
    const char* name;
    bool titleFramed, legendFramed;
  } cases[] = {{"neither", false, false}, {"the title", true, false}, {"the legend", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string xml = part("<c:barChart><c:barDir val=\"col\"/>" + ser(0, {1, 2}) + ser(1, {2, 1}) +
                           "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes());
    xml.insert(xml.find("<c:plotArea>"), title + (c.titleFramed ? sp : "") + "</c:title>");
    if (c.legendFramed) xml.insert(xml.find("</c:legend>"), sp);
    const Drawn d = draw(xml);
    ASSERT_TRUE(d.built);
    ASSERT_EQ(d.geometry.title, QStringLiteral("Sales"));
    // The fill's and the border's pixels above the plot (the title) and below it (the legend).
    auto count = [&](QColor colour, int top, int bottom) {
      int n = 0;
      for (int y = top; y < bottom; ++y)
        for (int x = 0; x < d.image.width(); ++x) n += d.image.pixelColor(x, y) == colour;
      return n;
    };
    const int plotTop = static_cast<int>(d.geometry.plot.top()), plotBottom = static_cast<int>(d.geometry.plot.bottom());
    const QColor fill(0xFF, 0xF2, 0xCC), border(0x1F, 0x49, 0x7D);
    EXPECT_EQ(count(fill, 0, plotTop) > 100, c.titleFramed);
    EXPECT_EQ(count(border, 0, plotTop) > 20, c.titleFramed);
    EXPECT_EQ(count(fill, plotBottom + 30, d.image.height()) > 100, c.legendFramed);
    EXPECT_EQ(count(border, plotBottom + 30, d.image.height()) > 20, c.legendFramed);
  }
}

// Series the file leaves without fill take the chart style's colours, as the reference draws
// them (its pages read to the unit, on the same theme): greys of the dark colour, one accent
// faded from a shade to a tint, the accents with each later round of them lighter and the first
// darker; the style's outline where it has one.
TEST(ChartKindsTest, SeriesTheFileLeavesUncolouredTakeTheStylesColours) {
  struct StyleCase {
    int style, series;
    std::vector<QRgb> fills;
    bool outlinedDark;
  } cases[] = {
      {1, 3, {0x636363, 0xB4B4B4, 0x848484}, false},
      {3, 3, {0x385EA2, 0x4472C4, 0xA7B4DB}, false},
      {2, 3, {0x4472C4, 0xED7D31, 0xA5A5A5}, false},
      {2, 9, {0x3C65AE, 0xD36F2B, 0x929292, 0xE3AB00, 0x518ABD, 0x639A3F, 0x90A2D3, 0xF1A78B, 0xBFBFBF}, false},
      {33, 3, {0x636363, 0xB4B4B4, 0x848484}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("style " + std::to_string(c.style) + ", " + std::to_string(c.series) + " series");
    std::string series;
    for (int i = 0; i < c.series; ++i) series += ser(i, {4, 5});
    const Drawn d = draw(part("<c:barChart><c:barDir val=\"col\"/>" + series + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes(),
                              "<c:style val=\"" + std::to_string(c.style) + "\"/>", "r"));
    ASSERT_TRUE(d.built);
    ASSERT_EQ(d.geometry.legendKeys.size(), c.fills.size());
    for (std::size_t i = 0; i < c.fills.size(); ++i) {
      const QColor got = d.image.pixelColor(d.geometry.legendKeys[i].center().toPoint()), want(c.fills[i]);
      EXPECT_NEAR(got.red(), want.red(), 5) << i;
      EXPECT_NEAR(got.green(), want.green(), 5) << i;
      EXPECT_NEAR(got.blue(), want.blue(), 5) << i;
    }
    // The first column's top edge: its outline where the style has one.
    const QPointF top = d.geometry.points[0][0];
    const int fill = qGray(d.image.pixel(top.toPoint() + QPoint(0, 3)));
    EXPECT_EQ(darkestNear(d.image, top) < fill - 40, c.outlinedDark);
  }
}

TEST(ChartKindsTest, ADeletedAxisKeepsItsTitleAndTheStylesGreyLinesTheGrid) {
  const std::string title = "<c:title><c:tx><c:rich><a:bodyPr/><a:p><a:r><a:t>Revenue</a:t></a:r></a:p></c:rich></c:tx></c:title>";
  std::string xml = part("<c:barChart><c:barDir val=\"col\"/>" + ser(0, {1, 2}) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes());
  const std::size_t valAx = xml.find("<c:valAx>");
  xml.replace(xml.find("<c:delete val=\"0\"/>", valAx), 19, "<c:delete val=\"1\"/>" + title);
  const Drawn d = draw(xml);
  ASSERT_TRUE(d.built);
  EXPECT_EQ(d.geometry.axisTitleAngles, std::vector<double>{-90});
  EXPECT_TRUE(d.geometry.valueLabels.isEmpty());
  // A gridline the part leaves unformatted: a 75 % tint of the text colour, in linear light
  // (0x89), 0.75 pt wide; its ink across the rows it covers, however it falls on them.
  int ink = 0;
  for (int y = static_cast<int>(d.geometry.plot.top()) - 2; y <= static_cast<int>(d.geometry.plot.top()) + 2; ++y)
    ink += 255 - qGray(d.image.pixel(static_cast<int>(d.geometry.plot.center().x()), y));
  EXPECT_NEAR(ink, 0.75 * (255 - 0x89), 12);
}

TEST(ChartKindsTest, ValueLabelsTurnAsTheFileSaysOrWhenFixedStepsCrowdThem) {
  const std::vector<double> v = {41200, 51200, 112000};
  auto valueAxis = [](const std::string& inner) {
    return "<c:catAx><c:axId val=\"1\"/><c:delete val=\"0\"/><c:axPos val=\"l\"/><c:crossAx val=\"2\"/></c:catAx><c:valAx><c:axId val=\"2\"/>"
           "<c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/><c:axPos val=\"b\"/><c:numFmt formatCode=\"#,##0\" "
           "sourceLinked=\"0\"/>" + inner + "<c:crossAx val=\"1\"/></c:valAx>";
  };
  const std::string turned = "<c:txPr><a:bodyPr rot=\"-1800000\"/><a:p><a:pPr><a:defRPr/></a:pPr></a:p></c:txPr>";
  struct TurnCase {
    const char* name;
    std::string barDir, axis;
    double angle;
  } cases[] = {
      {"bars, steps left to the chart", "bar", valueAxis({}), 0},
      {"bars, steps of 7,500 fixed", "bar", valueAxis("<c:majorUnit val=\"7500\"/>"), -45},
      {"bars, turned by the file", "bar", valueAxis(turned), -30},
      {"columns, turned by the file", "col", axes().replace(axes().find("<c:crossAx val=\"1\"/>"), 0, turned), -30},
  };
  std::vector<double> rights;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = draw(part("<c:barChart><c:barDir val=\"" + c.barDir + "\"/>" + ser(0, v) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + c.axis));
    ASSERT_TRUE(d.built);
    EXPECT_EQ(d.geometry.valueAngle, c.angle);
    EXPECT_FALSE(d.geometry.valueLabels.isEmpty());
    rights.push_back(d.geometry.plot.right());
  }
  // Turned back along a level axis, the last label ends at its tick: the plot takes the room
  // that half of it, level, would reach past its end.
  EXPECT_GT(rights[1] - rights[0], 8);
  EXPECT_GT(rights[2] - rights[0], 8);
}

// Beside a flat plot, the legend keeps no margin of its own: between the plot and the legend's
// keys stand only the plot's margin (2 % of the chart's width) and the legend's padding, as
// the reference lays them out.
TEST(ChartKindsTest, ALegendBesideAFlatPlotStandsAtThePlotsOwnMargin) {
  const Drawn d = draw(part("<c:barChart><c:barDir val=\"col\"/>" + ser(0, {3, 5, 2}) + ser(1, {2, 4, 1}) +
                                "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes(),
                            {}, "r"));
  ASSERT_TRUE(d.built);
  ASSERT_EQ(d.geometry.legendKeys.size(), 2u);
  const double gap = d.geometry.legendKeys[0].left() - d.geometry.plot.right();
  EXPECT_GT(gap, 0.02 * 600);
  EXPECT_LT(gap, 0.02 * 600 + 5);
}

TEST(ChartKindsTest, ARightAngledSceneFillsItsRoomDepthAndAll) {
  // Seen at right angles the depth goes off sideways and up, as far as the box is deep: the
  // box, its depth with it, is as high as fills the room best, not its front alone.
  const std::vector<double> v = {3, 5, 2, 4};
  const std::string ax = "<c:axId val=\"1\"/><c:axId val=\"2\"/><c:axId val=\"3\"/>";
  struct FillCase {
    const char* name;
    std::string plot;
    QSize size;
  } cases[] = {
      {"columns in rows, wide", "<c:bar3DChart><c:barDir val=\"col\"/><c:grouping val=\"standard\"/>" + ser(0, v) + ser(1, v) + ser(2, v) + ax + "</c:bar3DChart>", QSize(700, 300)},
      {"columns side by side, tall", "<c:bar3DChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" + ser(0, v) + ser(1, v) + ax + "</c:bar3DChart>", QSize(400, 500)},
      {"bars lying down", "<c:bar3DChart><c:barDir val=\"bar\"/><c:grouping val=\"stacked\"/><c:overlap val=\"100\"/>" + ser(0, v) + ser(1, v) + ax + "</c:bar3DChart>", QSize(600, 400)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = draw(part3D(c.plot + axes(), "<c:rotX val=\"15\"/><c:rotY val=\"20\"/><c:rAngAx val=\"1\"/>"), c.size);
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    ASSERT_EQ(d.geometry.walls.size(), 3u);
    QRectF box;
    for (const QPolygonF& w : d.geometry.walls) box |= w.boundingRect();
    const QRectF room = d.geometry.plot;
    // Fitted by its front alone, the box in the wide room kept a fifth of it empty sideways.
    EXPECT_GT(box.width() / room.width(), 0.85);
    EXPECT_GT(box.height() / room.height(), 0.85);
  }
}

TEST(ChartKindsTest, BlankCellsAtTheEndOfACacheKeepTheirSlots) {
  // A cache counts the cells it spans; blank ones at its end write no point, but still take a slot.
  const std::string cats = "<c:cat><c:strRef><c:strCache><c:ptCount val=\"3\"/><c:pt idx=\"0\"><c:v>D</c:v></c:pt>"
                           "<c:pt idx=\"1\"><c:v>E</c:v></c:pt></c:strCache></c:strRef></c:cat>";
  const std::string vals = "<c:val><c:numRef><c:numCache><c:formatCode>General</c:formatCode><c:ptCount val=\"3\"/>"
                           "<c:pt idx=\"0\"><c:v>4</c:v></c:pt><c:pt idx=\"1\"><c:v>2</c:v></c:pt></c:numCache></c:numRef></c:val>";
  const Drawn d = draw(part("<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/><c:ser><c:idx val=\"0\"/><c:order val=\"0\"/>" +
                            cats + vals + "</c:ser><c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes()));
  ASSERT_TRUE(d.built) << d.problem.toStdString();
  ASSERT_GE(d.geometry.points.at(0).size(), 2u);
  // The first column stands in the middle of the first of three slots, not of two.
  const QRectF& plot = d.geometry.plot;
  EXPECT_NEAR(d.geometry.points[0][0].x(), plot.left() + plot.width() / 6, plot.width() / 30);
}

TEST(ChartKindsTest, NegativeValuesTakeTheColoursTheirFormatsAndSeriesGive) {
  // A bar below zero inverted takes the colour the file keeps for it, not white.
  const std::string invert = "<c:spPr><a:solidFill><a:srgbClr val=\"0000FF\"/></a:solidFill></c:spPr><c:invertIfNegative val=\"1\"/>";
  const std::string ext = "<c:extLst><c:ext uri=\"{6F2FDCE9-48DA-4B69-8628-5D25D57E0C7C}\" "
                          "xmlns:c14=\"http://schemas.microsoft.com/office/drawing/2007/8/2/chart\"><c14:invertSolidFillFmt><c14:spPr>"
                          "<a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill></c14:spPr></c14:invertSolidFillFmt></c:ext></c:extLst>";
  std::string series = ser(0, {3, -2, 4}, invert);
  series.insert(series.rfind("</c:ser>"), ext);
  const Drawn bars = draw(part("<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" + series +
                               "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes()));
  ASSERT_TRUE(bars.built) << bars.problem.toStdString();
  const QPointF below = bars.geometry.points.at(0).at(1);
  EXPECT_GT(redIn(bars.image, QRectF(below.x() - 5, below.y() - 20, 10, 15)), 50);

  // A label's number format colours its value, as it colours an axis's labels.
  const std::string labels = "<c:dLbls><c:numFmt formatCode=\"0;[Red]\\-0\" sourceLinked=\"0\"/><c:showLegendKey val=\"0\"/>"
                             "<c:showVal val=\"1\"/></c:dLbls>";
  const Drawn tinted = draw(part("<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" + ser(0, {3, -2, 4}, labels) +
                                 "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes()), QSize(600, 400), 2);
  ASSERT_EQ(tinted.geometry.labelBoxes.size(), 3u);
  auto box = [&](int i) {
    const QRectF b = tinted.geometry.labelBoxes[static_cast<std::size_t>(i)];
    return QRectF(b.topLeft() * 2, b.size() * 2);
  };
  EXPECT_GT(redIn(tinted.image, box(1)), 5);
  EXPECT_EQ(redIn(tinted.image, box(0)), 0);
}

TEST(ChartKindsTest, TitlesSetInCapitalsAndSpacedAsTheirRunsSay) {
  auto titleWidth = [](const std::string& look) {
    std::string xml = part("<c:barChart><c:barDir val=\"col\"/>" + ser(0, {1, 2}) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes());
    xml.insert(xml.find("<c:plotArea>"), "<c:title><c:tx><c:rich><a:bodyPr/><a:p><a:r><a:rPr sz=\"1800\"" + look +
                                             "/><a:t>quiet title</a:t></a:r></a:p></c:rich></c:tx><c:overlay val=\"0\"/></c:title>");
    const Drawn d = draw(xml);
    EXPECT_TRUE(d.built);
    return boundsOf(d.image.copy(60, 0, 480, static_cast<int>(d.geometry.plot.top()) - 8), [](QColor c) { return qGray(c.rgb()) < 100; }).width();
  };
  const int plain = titleWidth("");
  ASSERT_GT(plain, 40);
  // Capitals are wider than small letters.
  EXPECT_GT(titleWidth(" cap=\"all\""), plain * 1.2);
  // Five points between letters: ten gaps of them.
  EXPECT_NEAR(titleWidth(" spc=\"500\"") - plain, 50, 6);
  EXPECT_NEAR(plain - titleWidth(" spc=\"-100\""), 10, 4);
}

// Slices named at length, their labels at best fit or beside the pie: a label breaks into lines,
// stands in its slice where it fits there and beside the pie where it does not, and the pie
// keeps most of its size (set out on one line, the labels had shrunk it to a third). No label
// overlaps another or runs off the chart; one its neighbours push off its place is tied to its
// slice by a leader line.
TEST(ChartKindsTest, PieLabelsWithLongNamesBreakIntoLinesAndLeaveThePieLarge) {
  const std::vector<std::string> longNames = {"A very long category name one", "Another long category name", "Short",
                                              "Tiny slice label here", "Yet another slice"};
  const std::vector<double> five = {50, 30, 10, 6, 4}, thin = {30, 20, 12, 9, 7, 5, 4, 3, 3, 2, 2, 3};
  std::vector<std::string> regions;
  for (std::size_t i = 1; i <= thin.size(); ++i) regions.push_back("Region " + std::to_string(i));
  struct LongCase {
    const char* name;
    std::string pos;
    std::vector<double> values;
    std::vector<std::string> names;
    QSize size;
    std::vector<std::size_t> inside, beside, broken;  // labels in their slices, beside the pie, in lines
    bool led;                                         // some pushed apart, with leader lines
  } cases[] = {
      {"best fit, long names", "bestFit", five, longNames, {600, 300}, {0, 1, 2}, {3, 4}, {0, 1}, false},
      {"beside the pie, long names", "outEnd", five, longNames, {600, 400}, {}, {0, 1, 2, 3, 4}, {0, 1}, false},
      {"best fit, many thin slices", "bestFit", thin, regions, {600, 400}, {0, 1, 2, 3, 4}, {6, 7, 8, 9, 10, 11}, {}, true},
      {"best fit in a small chart", "bestFit", five, longNames, {320, 220}, {0, 1}, {3, 4}, {0, 1, 3, 4}, true},
  };
  for (const LongCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string labels = "<c:dLbls><c:dLblPos val=\"" + c.pos + "\"/><c:showLegendKey val=\"0\"/><c:showVal val=\"0\"/>"
                               "<c:showCatName val=\"1\"/><c:showSerName val=\"0\"/><c:showPercent val=\"1\"/>"
                               "<c:separator>, </c:separator><c:showLeaderLines val=\"1\"/></c:dLbls>";
    const Drawn d = draw(part("<c:pieChart><c:varyColors val=\"1\"/>" + ser(0, c.values, labels, false, c.names) + "</c:pieChart>", {}, "r"),
                         c.size);
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    const auto& boxes = d.geometry.labelBoxes;
    ASSERT_EQ(boxes.size(), c.values.size());
    ASSERT_EQ(static_cast<std::size_t>(d.geometry.dataLabels.size()), c.values.size());
    const auto [middle, r] = pieDisc(d.geometry.points.at(0));
    const double whole = std::min(d.geometry.plot.width(), d.geometry.plot.height()) / 2;
    EXPECT_GT(r, 0.8 * whole) << r << " of " << whole;
    const QRectF chart(QPointF(0, 0), QSizeF(c.size));
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const QRectF& b = boxes[i];
      EXPECT_TRUE(chart.contains(b)) << i << ": " << b.x() << "," << b.y() << " " << b.width() << "x" << b.height();
      for (std::size_t k = i + 1; k < boxes.size(); ++k) {
        const QRectF both = b.intersected(boxes[k]);
        EXPECT_FALSE(both.width() > 0.01 && both.height() > 0.01) << i << " and " << k;
      }
    }
    for (std::size_t i : c.inside) {
      const QRectF& b = boxes[i];
      for (const QPointF& corner : {b.topLeft(), b.topRight(), b.bottomLeft(), b.bottomRight()})
        EXPECT_LT(QLineF(middle, corner).length(), r) << i;
      EXPECT_LT(b.width(), r) << i;
    }
    for (std::size_t i : c.broken) EXPECT_TRUE(d.geometry.dataLabels[static_cast<qsizetype>(i)].contains(QLatin1Char('\n'))) << i;
    for (std::size_t i : c.beside) {
      const QRectF& b = boxes[i];
      const QPointF nearest(std::clamp(middle.x(), b.left(), b.right()), std::clamp(middle.y(), b.top(), b.bottom()));
      EXPECT_GE(QLineF(middle, nearest).length(), r - 0.01) << i;
    }
    EXPECT_EQ(!d.geometry.leaderLines.empty(), c.led);
    for (const QLineF& l : d.geometry.leaderLines) EXPECT_NEAR(QLineF(middle, l.p1()).length(), r, 0.01);
  }
}

// Over a hundred categories keep their labels level and thin them out, the nearest two shown
// clear of each other and the outer ones whole within the chart, where turned they would only
// crowd; a hundred still turn. Labels the file sets level stay level, thinned likewise; an
// angle past a quarter turn is the usual one; a skip the file gives wins.
TEST(ChartKindsTest, VeryManyCategoriesStandLevelAndThinnedOut) {
  auto dates = [](int n) {
    std::vector<std::string> out;
    auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    for (int i = 0; i < n; ++i) out.push_back("2024-" + two(1 + i / 28) + "-" + two(1 + i % 28));
    return out;
  };
  auto longNames = [](int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back("Northwesternregion" + std::to_string(i + 1));
    return out;
  };
  auto turn = [](const char* rot) { return std::string("<c:txPr><a:bodyPr rot=\"") + rot + "\"/><a:p><a:pPr><a:defRPr/></a:pPr></a:p></c:txPr>"; };
  struct ManyCase {
    const char* name;
    std::vector<std::string> categories;
    std::string catExtra;
    double angle;
    int every;  // 0: thinned, by how much the test does not say
  } cases[] = {
      {"a hundred and fifty dates", dates(150), {}, 0, 0},
      {"a hundred and one", dates(101), {}, 0, 0},
      {"a hundred turn", dates(100), {}, -45, 0},
      {"set level by the file", longNames(40), turn("0"), 0, 0},
      {"as usual", longNames(8), turn("-60000000"), -45, 1},
      {"the file's skip", dates(150), "<c:tickLblSkip val=\"30\"/>", 0, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int n = static_cast<int>(c.categories.size());
    const Drawn d = draw(part("<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" + ser(0, std::vector<double>(c.categories.size(), 5), {}, false, c.categories) +
                              "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes(c.catExtra)),
                         QSize(600, 400));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    EXPECT_DOUBLE_EQ(d.geometry.categoryAngle, c.angle);
    const QStringList& shown = d.geometry.categoryLabels;
    ASSERT_GE(shown.size(), 2);
    // Every so many from the first, as many as the file says or fewer than there are.
    const auto second = std::find(c.categories.begin(), c.categories.end(), shown[1].toStdString());
    const int every = static_cast<int>(second - c.categories.begin());
    if (c.every) {
      EXPECT_EQ(every, c.every);
    } else if (c.angle == 0) {
      EXPECT_GT(every, 1);
    }
    ASSERT_GE(every, 1);
    EXPECT_EQ(shown.size(), (n + every - 1) / every);
    for (qsizetype k = 0; k < shown.size(); ++k)
      EXPECT_EQ(shown[k].toStdString(), c.categories[static_cast<std::size_t>(k * every)]);
    if (c.angle != 0) continue;
    // Level: between any two shown side by side, a column of their band stays clear.
    ASSERT_EQ(d.geometry.categoryLabelCentres.size(), static_cast<std::size_t>(shown.size()));
    for (std::size_t k = 0; k + 1 < d.geometry.categoryLabelCentres.size(); ++k) {
      const QPointF a = d.geometry.categoryLabelCentres[k], b = d.geometry.categoryLabelCentres[k + 1];
      bool clear = false;
      for (int x = static_cast<int>(a.x()) + 1; !clear && x < b.x(); ++x) clear = darkIn(d.image, QRectF(x, a.y() - 6, 1, 12)) == 0;
      EXPECT_TRUE(clear) << shown[static_cast<qsizetype>(k)].toStdString() << " touches " << shown[static_cast<qsizetype>(k) + 1].toStdString();
    }
    // The outer ones end within the chart.
    const double y = d.geometry.categoryLabelCentres.front().y() - 6;
    EXPECT_EQ(darkIn(d.image, QRectF(0, y, 2, 12)), 0);
    EXPECT_EQ(darkIn(d.image, QRectF(598, y, 2, 12)), 0);
  }
  // Value labels take an angle past a quarter turn as the usual one too.
  std::string ax = axes();
  ax.replace(ax.find("<c:crossAx val=\"1\"/>"), 0, turn("-60000000"));
  const Drawn d = draw(part("<c:barChart><c:barDir val=\"col\"/>" + ser(0, {1, 2}) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + ax));
  EXPECT_DOUBLE_EQ(d.geometry.valueAngle, 0);
}

// The ink of the picture within `band`: the smallest rectangle round its dark pixels.
QRect inkIn(const QImage& img, QRectF band) {
  band = band.intersected(QRectF(img.rect()));
  QRect ink;
  for (int y = static_cast<int>(band.top()); y < band.bottom(); ++y)
    for (int x = static_cast<int>(band.left()); x < band.right(); ++x)
      if (qGray(img.pixel(x, y)) < 100) ink |= QRect(x, y, 1, 1);
  return ink;
}

std::string withoutLegend(std::string xml) {
  const auto from = xml.find("<c:legend>"), to = xml.find("</c:legend>");
  return xml.erase(from, to + std::strlen("</c:legend>") - from);
}

// An axis title breaks into lines four fifths of the chart along the way it reads as usual,
// a fifth of the chart across that where the file turns it; a word too long for a line
// breaks between its characters, so that no title runs off the chart.
TEST(ChartKindsTest, AxisTitlesBreakWithinTheChartHoweverTheyTurn) {
  const std::string longText = "Revenue in thousands of euros per region and quarter, before tax and after returns and discounts";
  const std::string unbroken = "Revenue_in_thousands_of_euros_per_region_and_quarter_before_tax_and_after_returns_and_discounts_for_every_branch";
  auto title = [](const std::string& rot, const std::string& text) {
    return "<c:title><c:tx><c:rich><a:bodyPr" + (rot.empty() ? std::string() : " rot=\"" + rot + "\"") + "/><a:p><a:r><a:t>" + text +
           "</a:t></a:r></a:p></c:rich></c:tx><c:overlay val=\"0\"/></c:title>";
  };
  auto titled = [](const std::string& catTitle, const std::string& valTitle) {
    std::string ax = axes(catTitle);
    ax.insert(ax.find("<c:numFmt formatCode=\"General\""), valTitle);
    return draw(withoutLegend(part("<c:barChart><c:barDir val=\"col\"/>" + ser(0, {1, 2}) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + ax)),
                QSize(600, 400));
  };
  {
    SCOPED_TRACE("upright, one long word");
    const Drawn d = titled({}, title("-5400000", unbroken));
    ASSERT_TRUE(d.built);
    const QRect ink = inkIn(d.image, QRectF(0, 0, d.geometry.plot.left() - 30, 400));  // left of the value labels
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.top(), 0);
    EXPECT_LT(ink.bottom(), 399);
    EXPECT_LE(ink.height(), 0.8 * 400 + 1);
    EXPECT_GT(ink.width(), 16);  // two lines at least
  }
  {
    SCOPED_TRACE("level beside the upright axis");
    const Drawn d = titled({}, title("0", longText));
    ASSERT_TRUE(d.built);
    const QRect ink = inkIn(d.image, QRectF(0, 0, d.geometry.plot.left() - 30, 400));
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LE(ink.width(), 0.2 * 600 + 1);
    EXPECT_GT(d.geometry.plot.width(), 0.6 * 600);
  }
  {
    SCOPED_TRACE("upright under the level axis");
    const Drawn d = titled(title("-5400000", longText), {});
    ASSERT_TRUE(d.built);
    const QRect ink = inkIn(d.image, QRectF(0, d.geometry.plot.bottom() + 20, 600, 400));  // below the category labels
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LE(ink.height(), 0.2 * 400 + 1);
    EXPECT_LT(ink.bottom(), 399);
    EXPECT_GT(d.geometry.plot.height(), 0.5 * 400);
  }
}

// The chart's title turns as its body says, taking the room it then takes above the plot; so
// turned it breaks into lines a little under half the chart high. An angle past a quarter
// turn is none.
TEST(ChartKindsTest, AChartTitleTurnsAsItsBodySays) {
  auto titled = [](const std::string& rot, const std::string& text) {
    std::string xml = withoutLegend(part("<c:barChart><c:barDir val=\"col\"/>" + ser(0, {1, 2}) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes()));
    xml.insert(xml.find("<c:plotArea>"), "<c:title><c:tx><c:rich><a:bodyPr" + (rot.empty() ? std::string() : " rot=\"" + rot + "\"") +
                                             "/><a:p><a:r><a:rPr sz=\"1800\"/><a:t>" + text + "</a:t></a:r></a:p></c:rich></c:tx><c:overlay val=\"0\"/></c:title>");
    return draw(xml, QSize(600, 400));
  };
  // Above the plot and right of the value labels, the title alone.
  auto titleInk = [](const Drawn& d) { return inkIn(d.image, QRectF(d.geometry.plot.left(), 0, 600, d.geometry.plot.top() - 2)); };
  const Drawn level = titled({}, "Quarterly sales");
  ASSERT_TRUE(level.built);
  const QRect flat = titleInk(level);
  EXPECT_GT(flat.width(), 3 * flat.height());
  struct TurnCase {
    const char* name;
    std::string rot;
    double minRatio, maxRatio;  // the ink's height to its width
  } cases[] = {
      {"upright", "-5400000", 3, 1000},
      {"upright, reading down", "5400000", 3, 1000},
      {"half way", "-2700000", 0.6, 1.6},
      {"past a quarter turn", "-60000000", 0, 0.34},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = titled(c.rot, "Quarterly sales");
    ASSERT_TRUE(d.built);
    const QRect ink = titleInk(d);
    ASSERT_FALSE(ink.isEmpty());
    const double ratio = static_cast<double>(ink.height()) / ink.width();
    EXPECT_GE(ratio, c.minRatio);
    EXPECT_LE(ratio, c.maxRatio);
    // The plot starts below the turned title, whole.
    EXPECT_GE(d.geometry.plot.top() - level.geometry.plot.top(), ink.height() - flat.height() - 8);
    EXPECT_GT(ink.top(), 0);
  }
  const Drawn tall = titled("-5400000", "Quarterly sales by region for every branch of the company over the first half of the fiscal year");
  ASSERT_TRUE(tall.built);
  EXPECT_GE(tall.geometry.title.count(QLatin1Char('\n')), 1);
  const QRect ink = titleInk(tall);
  EXPECT_LE(ink.height(), 0.49 * 400 + 1);
  EXPECT_GT(ink.height(), 0.3 * 400);
  EXPECT_GT(tall.geometry.plot.height(), 100);
}

// A legend with more rows than the room beside or below the plot holds takes more columns, its
// names broken into lines and all, then shows the first entries that fit: it never covers the
// title, plain or framed, nor leaves the chart. The title is red here, so what covers it shows.
TEST(ChartKindsTest, ALegendShortOfRoomTakesColumnsThenShowsTheEntriesThatFitClearOfTheTitle) {
  auto pie = [](int n) {
    std::vector<double> v;
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) v.push_back(n - i), names.push_back("Category number " + std::to_string(i));
    return "<c:pieChart><c:varyColors val=\"1\"/>" + ser(0, v, {}, false, names) + "<c:firstSliceAng val=\"0\"/></c:pieChart>";
  };
  struct RoomCase {
    const char* name;
    int entries;
    std::string pos;
    bool framed;  // the title's box filled red, not its text
    bool all;     // every entry fits
  } cases[] = {
      {"12 names of two lines beside a pie, 3 x 2 in", 12, "r", false, true},
      {"the same on the left", 12, "l", false, true},
      {"30 names, more than the chart holds beside it", 30, "r", false, false},
      {"the same under a framed title", 30, "r", true, false},
      {"30 names, more than the chart holds below it", 30, "b", false, false},
  };
  const QSize size(216, 144);
  const int scale = 2;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string red = "<a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill>";
    const std::string title = "<c:title><c:tx><c:rich><a:bodyPr/><a:p><a:pPr><a:defRPr sz=\"1200\"/></a:pPr><a:r><a:rPr sz=\"1200\">" +
                              (c.framed ? std::string() : red) + "</a:rPr><a:t>Pie of many entries</a:t></a:r></a:p></c:rich></c:tx>"
                              "<c:overlay val=\"0\"/>" + (c.framed ? "<c:spPr>" + red + "</c:spPr>" : std::string()) + "</c:title>";
    std::string xml = part(pie(c.entries), {}, c.pos);
    xml.insert(xml.find("<c:plotArea>"), title);
    std::string bare = xml;
    bare.erase(bare.find("<c:legend>"), bare.find("</c:legend>") + std::strlen("</c:legend>") - bare.find("<c:legend>"));
    xml.insert(xml.find("</c:legend>"), "<c:txPr><a:bodyPr/><a:p><a:pPr><a:defRPr sz=\"1000\"/></a:pPr></a:p></c:txPr>");
    const Drawn d = draw(xml, size, scale), alone = draw(bare, size, scale);
    ASSERT_TRUE(d.built && alone.built) << d.problem.toStdString();

    const auto& names = d.geometry.legendNames;
    if (c.all) {
      EXPECT_EQ(names.size(), c.entries);
    } else {
      EXPECT_GT(names.size(), 0);
      EXPECT_LT(names.size(), c.entries);
    }
    for (int i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], QStringLiteral("Category number %1").arg(i));

    // The title's red, all of it, shows as it does with no legend.
    const int titleRed = redIn(alone.image, QRectF(alone.image.rect()));
    ASSERT_GT(titleRed, 20);
    EXPECT_EQ(redIn(d.image, QRectF(d.image.rect())), titleRed);
    double titleBottom = 0;
    for (int y = 0; y < alone.image.height(); ++y)
      if (redIn(alone.image, QRectF(0, y, alone.image.width(), 1)) > 0) titleBottom = (y + 1.0) / scale;
    for (const QRectF& key : d.geometry.legendKeys) {
      EXPECT_GT(key.top(), titleBottom) << key.top();
      EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(size)).contains(key)) << key.left() << "," << key.top();
    }
  }
}

// A legend whose box the file sizes shows the entries that fit it, their names on one line
// where the box holds them beside their keys, broken between words only where it does not;
// the rest are left out rather than drawn beyond the box. A box shorter than a row shows none.
TEST(ChartKindsTest, ALegendInABoxTheFileSizesShowsTheEntriesThatFitIt) {
  const std::vector<double> v = {3, 5, 2};
  std::string six;
  for (int i = 0; i < 6; ++i) {
    std::string one = ser(i, v);
    const std::string tx = "<c:tx><c:v>S" + std::to_string(i + 1) + "</c:v>";
    one.replace(one.find(tx), tx.size(), "<c:tx><c:v>Series " + std::to_string(i + 1) + " name</c:v>");
    six += one;
  }
  QFont f(QStringLiteral("Carlito"));
  f.setPixelSize(10);
  const double name = QFontMetricsF(f).horizontalAdvance(QStringLiteral("Series 1 name"));
  const double entry = 10 * 0.6 + 2.835 + name;  // key, gap and name
  struct BoxCase {
    const char* name;
    double w, h;  // points
    int shown;
    bool oneLine;
  } cases[] = {
      // Wide enough for a name beside its key, though not for the padding of a legend laid out
      // automatically: four rows of one line in 44 pt.
      {"a name's width, four rows high", entry + 3, 44, 4, true},
      {"two names across, one row high", 2 * entry + 8, 14, 2, true},
      {"narrower than a name: two of its lines", entry - 12, 24, 1, false},
      {"shorter than a row", entry + 3, 8, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QRectF box(520, 120, c.w, c.h);
    std::string xml = part("<c:barChart><c:barDir val=\"col\"/>" + six + "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes(), {}, "r");
    xml.insert(xml.find("</c:legend>"), "<c:layout><c:manualLayout><c:xMode val=\"edge\"/><c:yMode val=\"edge\"/><c:x val=\"" + num(box.x() / 600) +
                                            "\"/><c:y val=\"" + num(box.y() / 400) + "\"/><c:w val=\"" + num(box.width() / 600) + "\"/><c:h val=\"" +
                                            num(box.height() / 400) + "\"/></c:manualLayout></c:layout><c:txPr><a:bodyPr/><a:p><a:pPr>"
                                            "<a:defRPr sz=\"1000\"><a:latin typeface=\"Carlito\"/></a:defRPr></a:pPr></a:p></c:txPr>");
    const Drawn d = draw(xml, QSize(600, 400), 2);
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    ASSERT_EQ(d.geometry.legendNames.size(), c.shown);
    for (int i = 0; i < c.shown; ++i) EXPECT_EQ(d.geometry.legendNames[i], QStringLiteral("Series %1 name").arg(i + 1));
    for (const QRectF& key : d.geometry.legendKeys) EXPECT_TRUE(box.contains(key)) << key.left() << "," << key.top();
    // The names' ink keeps within the box.
    const QRectF px(box.topLeft() * 2, box.size() * 2);
    EXPECT_EQ(darkIn(d.image, QRectF(px.right() + 1, px.top(), 1200 - px.right(), px.height())), 0);
    EXPECT_EQ(darkIn(d.image, QRectF(px.left(), px.bottom() + 1, px.width(), 80)), 0);
    const auto& k = d.geometry.legendKeys;
    // Entries one above the other stand a line apart; a broken name's next line stands under its
    // first.
    if (c.oneLine && k.size() >= 2 && k[1].left() == k[0].left()) {
      EXPECT_LT(k[1].top() - k[0].top(), 15);
    }
    if (!c.oneLine && !k.empty()) {
      EXPECT_GT(darkIn(d.image, QRectF(k[0].right() * 2, (k[0].center().y() + 6) * 2, (box.right() - k[0].right()) * 2, 20)), 0);
    }
  }
}

// A long label beside a column, a bar or a point breaks into lines about a third of the chart's
// shorter side wide, however wide its slot, and stands within the chart, the first and last
// moved in from its edges; where its body keeps it on one line, it stays one.
TEST(ChartKindsTest, LongDataLabelsBreakIntoLinesWithinTheChart) {
  const std::string name = "A rather long series name for wrapping";
  auto chart = [&](const std::string& plot, const std::string& dir, const std::string& wrap, int points) {
    const std::string body = wrap.empty() ? "<a:bodyPr/>" : "<a:bodyPr wrap=\"" + wrap + "\"><a:spAutoFit/></a:bodyPr>";
    const std::string labels = "<c:dLbls><c:txPr>" + body + "<a:p><a:pPr><a:defRPr sz=\"900\"/></a:pPr></a:p></c:txPr>"
                               "<c:dLblPos val=\"" + (plot == "c:lineChart" ? "t" : "outEnd") +
                               "\"/><c:showVal val=\"1\"/><c:showSerName val=\"1\"/></c:dLbls>";
    std::string series = ser(0, std::vector<double>(static_cast<std::size_t>(points), 4.0), labels);
    series.replace(series.find("<c:v>S1</c:v>"), std::strlen("<c:v>S1</c:v>"), "<c:v>" + name + "</c:v>");
    return draw(withoutLegend(part("<" + plot + ">" + dir + "<c:grouping val=\"clustered\"/>" + series + "<c:axId val=\"1\"/><c:axId val=\"2\"/></" +
                                   plot + ">" + axes())));
  };
  const std::string col = "<c:barDir val=\"col\"/>", bar = "<c:barDir val=\"bar\"/>";
  const Drawn oneLine = chart("c:barChart", col, "none", 6);
  ASSERT_TRUE(oneLine.built) << oneLine.problem.toStdString();
  ASSERT_EQ(oneLine.geometry.labelBoxes.size(), 6u);
  const double lineHeight = oneLine.geometry.labelBoxes[0].height();
  const QRectF chartArea(0, 0, 600, 400);
  struct WrapCase {
    const char* name;
    std::string plot, dir, wrap;
    int points;
  } cases[] = {
      {"columns", "c:barChart", col, "square", 6},
      {"columns with wide slots", "c:barChart", col, "square", 2},
      {"columns, the body saying nothing", "c:barChart", col, "", 6},
      {"bars", "c:barChart", bar, "square", 6},
      {"a line's points", "c:lineChart", "", "square", 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = chart(c.plot, c.dir, c.wrap, c.points);
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    ASSERT_EQ(d.geometry.labelBoxes.size(), static_cast<std::size_t>(c.points));
    for (const QRectF& box : d.geometry.labelBoxes) {
      EXPECT_NEAR(box.height(), 2 * lineHeight, 0.5);
      EXPECT_LE(box.width(), 0.325 * 400 + 0.5);
      EXPECT_GT(box.width(), 0.2 * 400);
      EXPECT_TRUE(chartArea.contains(box)) << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
    }
  }
  // Kept on one line, it still stays within the chart, and its text is drawn whole past the
  // plot's edge: ink reaches from near the chart's left edge to near its right.
  for (const QRectF& box : oneLine.geometry.labelBoxes) EXPECT_TRUE(chartArea.contains(box)) << box.x() << " " << box.width();
  EXPECT_GT(oneLine.geometry.labelBoxes[0].width(), 0.325 * 400);
  const QRectF first = oneLine.geometry.labelBoxes.front(), last = oneLine.geometry.labelBoxes.back();
  EXPECT_LT(inkIn(oneLine.image, first).left(), oneLine.geometry.plot.left() - 10);
  EXPECT_GT(inkIn(oneLine.image, last).right(), oneLine.geometry.plot.right() + 10);
}

// A point's own text whose runs differ in look draws each run in its own: a bold value among
// plain words, or a bold word before a plain value, not the whole in the first run's look.
TEST(ChartKindsTest, ALabelsOwnRunsKeepTheirOwnLooks) {
  auto chart = [](bool boldWord, bool boldValue) {
    auto rPr = [](bool bold) { return std::string(bold ? "<a:rPr b=\"1\"/>" : "<a:rPr b=\"0\"/>"); };
    const std::string own = "<c:dLbl><c:idx val=\"1\"/><c:tx><c:rich><a:bodyPr/><a:p><a:pPr><a:defRPr sz=\"1400\"/></a:pPr>"
                            "<a:r>" + rPr(boldWord) + "<a:t>Peak: </a:t></a:r><a:fld type=\"VALUE\">" + rPr(boldValue) +
                            "<a:t>[VALUE]</a:t></a:fld><a:r>" + rPr(false) + "<a:t> in </a:t></a:r><a:fld type=\"CATEGORYNAME\">" + rPr(false) +
                            "<a:t>[CATEGORY NAME]</a:t></a:fld></a:p></c:rich></c:tx><c:dLblPos val=\"outEnd\"/><c:showVal val=\"1\"/></c:dLbl>";
    return draw(part("<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" +
                     ser(0, {3, 5048, 2}, "<c:dLbls>" + own + "<c:showVal val=\"0\"/></c:dLbls>") +
                     "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes()));
  };
  // The dark pixels of the label, and of its left and right halves.
  struct Ink {
    int all, left, right;
    double width;
  };
  auto inkOf = [](const Drawn& d) {
    EXPECT_EQ(d.geometry.dataLabels, QStringList({"Peak: 5048 in c2"}));
    EXPECT_EQ(d.geometry.labelBoxes.size(), 1u);
    if (d.geometry.labelBoxes.size() != 1) return Ink{0, 0, 0, 0};
    const QRectF b = d.geometry.labelBoxes[0];
    const double mid = b.center().x();
    return Ink{darkIn(d.image, b), darkIn(d.image, QRectF(b.left(), b.top(), mid - b.left(), b.height())),
               darkIn(d.image, QRectF(mid, b.top(), b.right() - mid, b.height())), b.width()};
  };
  const Ink plain = inkOf(chart(false, false)), value = inkOf(chart(false, true)), word = inkOf(chart(true, false)),
            both = inkOf(chart(true, true));
  // Bold adds ink and width where it stands, and only there.
  EXPECT_GT(value.all, plain.all + 20);
  EXPECT_LT(value.all, both.all - 20);
  EXPECT_GT(word.all, plain.all + 20);
  EXPECT_LT(word.all, both.all - 20);
  EXPECT_GT(value.width, plain.width);
  EXPECT_LT(value.width, both.width);
  // "Peak: " stands in the left half: its bold darkens that half more than the other.
  EXPECT_GT(word.left - plain.left, word.right - plain.right);
}

// Long category names under a column chart break into as many as four lines in their slots and
// stay level; longer ones turn, cut short where they would take more than their share, so the
// plot keeps its room.
TEST(ChartKindsTest, LongCategoryNamesBreakIntoLinesBeforeTheyTurn) {
  auto words = [](int n) {
    static const char* pool[] = {"alpha", "beta",  "gamma", "delta", "epsilon", "zeta", "theta", "kappa", "lambda", "sigma",
                                 "omega", "rho",   "tau",   "phi",   "chi",     "psi",  "mu",    "nu",    "xi",     "pi"};
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? " " : "") + std::string(pool[i % 20]);
    return out;
  };
  struct NameCase {
    const char* name;
    int words;
    double angle;
    int lines;           // at least, for level labels
    double plotShare;    // of the chart's height, at least
  } cases[] = {
      {"three lines", 6, 0, 3, 0.5},
      {"four lines", 8, 0, 4, 0.5},
      {"five lines turn", 11, -45, 1, 0.25},
      {"far longer names turn, cut short", 40, -45, 1, 0.25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> names = {words(c.words), "Short", words(c.words), "alpha beta"};
    std::string ax = axes();
    ax.insert(ax.find("<c:numFmt"), "<c:title><c:tx><c:rich><a:bodyPr rot=\"-5400000\"/><a:p><a:r><a:t>EUR</a:t></a:r></a:p></c:rich></c:tx>"
                                    "<c:overlay val=\"0\"/></c:title>");
    const Drawn d = draw(part("<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" + ser(0, {5, 7, 9, 4}, {}, false, names) +
                              "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + ax),
                         QSize(300, 300));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    EXPECT_DOUBLE_EQ(d.geometry.categoryAngle, c.angle);
    ASSERT_EQ(d.geometry.categoryLabelCentres.size(), names.size());
    EXPECT_GE(d.geometry.plot.height(), c.plotShare * 300);
    // The list of labels names each category whole, cut or not.
    EXPECT_EQ(d.geometry.categoryLabels.front().toStdString(), words(c.words));
    // Level, the first name's lines stand one under another in its slot, 10-point lines about
    // 12 points apart.
    if (c.angle == 0) {
      const QRectF slot(d.geometry.plot.left(), d.geometry.plot.bottom() + 1, d.geometry.plot.width() / 4, 120);
      EXPECT_GE(inkIn(d.image, slot).height(), (c.lines - 1) * 11 + 4);
    }
    // Nothing runs off the chart's foot.
    EXPECT_EQ(darkIn(d.image, QRectF(0, 298, 300, 2)), 0);
    // The value axis's title, the leftmost ink, stands alone: the columns of ink from the left
    // up to the first clear one are the title's, no label's running past the plot's side.
    int from = 0;
    while (from < 300 && darkIn(d.image, QRectF(from, 0, 1, 300)) == 0) ++from;
    int to = from;
    while (to < 300 && darkIn(d.image, QRectF(to, 0, 1, 300)) > 0) ++to;
    const QRect title = inkIn(d.image, QRectF(from, 0, to - from, 300));
    EXPECT_LE(title.width(), 14);
    EXPECT_LE(title.height(), 30);
  }
}

// A body set upright turns its text: the category labels a quarter forward (vert, and eaVert
// for Latin text) or back (vert270), or stacks its letters one under another (wordArtVert),
// the value axis's labels and titles alike; a direction outweighs the body's angle.
TEST(ChartKindsTest, TextSetUprightTurnsOrStacksAsItsBodySays) {
  auto body = [](const std::string& attrs) { return "<c:txPr><a:bodyPr" + attrs + "/><a:p><a:pPr><a:defRPr/></a:pPr></a:p></c:txPr>"; };
  const std::vector<std::string> months = {"January", "February", "March"};
  auto chart = [&](const std::string& catText, const std::string& valExtra = {}) {
    std::string ax = axes(catText);
    ax.insert(ax.find("<c:numFmt"), valExtra);
    return draw(part("<c:barChart><c:barDir val=\"col\"/>" + ser(0, {1, 2, 3}, {}, false, months) +
                     "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + ax));
  };
  const Drawn level = chart(body(""));
  ASSERT_TRUE(level.built);
  const double levelBelow = level.geometry.categoryLabelCentres.front().y() - level.geometry.plot.bottom();
  struct VertCase {
    const char* name;
    std::string attrs;
    double angle;
    bool stacked;
  } cases[] = {
      {"vert", " vert=\"vert\"", 90, false},
      {"eaVert", " vert=\"eaVert\"", 90, false},
      {"vert270", " vert=\"vert270\"", -90, false},
      {"vert over an angle", " rot=\"-2700000\" vert=\"vert\"", 90, false},
      {"horz keeps the angle", " rot=\"-2700000\" vert=\"horz\"", -45, false},
      {"wordArtVert", " vert=\"wordArtVert\"", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = chart(body(c.attrs));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    EXPECT_DOUBLE_EQ(d.geometry.categoryAngle, c.angle);
    ASSERT_EQ(d.geometry.categoryLabelCentres.size(), months.size());
    // Upright or stacked, "February" reaches far under the axis: its middle stands twice as
    // far down as a level label's, and the plot gives up that room.
    const double below = d.geometry.categoryLabelCentres[1].y() - d.geometry.plot.bottom();
    if (std::fabs(c.angle) == 90 || c.stacked) {
      EXPECT_GT(below, 1.8 * levelBelow);
      EXPECT_LT(d.geometry.plot.height(), level.geometry.plot.height() - 1.5 * levelBelow);
    }
    if (c.stacked) {
      // Letters one under another: a column as narrow as a letter or two.
      const QPointF m = d.geometry.categoryLabelCentres[1];
      const QRect ink = inkIn(d.image, QRectF(m.x() - 40, d.geometry.plot.bottom() + 2, 80, 2 * below));
      ASSERT_FALSE(ink.isEmpty());
      EXPECT_GT(ink.height(), 5 * ink.width());
    }
  }
  // The value axis: its labels turned back by vert270, its title stacked.
  const std::string title = "<c:title><c:tx><c:rich><a:bodyPr vert=\"wordArtVert\"/><a:p><a:r><a:t>Stacked title</a:t></a:r></a:p></c:rich></c:tx>"
                            "<c:overlay val=\"0\"/></c:title>";
  const Drawn d = chart(body(""), title + body(" vert=\"vert270\""));
  ASSERT_TRUE(d.built) << d.problem.toStdString();
  EXPECT_DOUBLE_EQ(d.geometry.valueAngle, -90);
  ASSERT_EQ(d.geometry.axisTitleAngles, std::vector<double>{0});
  // Left of the value labels the title stands as a column of letters, most of the plot high.
  const QRect ink = inkIn(d.image, QRectF(0, 0, d.geometry.plot.left() - 14, 400));
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_GT(ink.height(), 8 * ink.width());
  EXPECT_GT(ink.height(), 0.5 * d.geometry.plot.height());
}


// A log axis has no place for zero and below: such a value is no point at all, with no marker,
// bar or label, and a line runs on from the point before it to the one after whatever the file
// does with blanks (a blank shown as zero is such a value), while a blank left as a gap still
// breaks it. The axis spans the positive values as it would without the others.
TEST(ChartKindsTest, ALogAxisDrawsNothingForZeroAndBelow) {
  const std::string red = "<a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill>";
  const std::string labels = "<c:dLbls><c:showVal val=\"1\"/></c:dLbls>";
  const std::string redLine = "<c:spPr><a:ln w=\"28575\">" + red + "</a:ln></c:spPr><c:marker><c:symbol val=\"circle\"/><c:size val=\"7\"/><c:spPr>" +
                              red + "<a:ln>" + red + "</a:ln></c:spPr></c:marker>" + labels;
  const std::vector<double> values = {120, 0, 1800, -5, 16000};
  struct LogCase {
    const char* name;
    std::string plot;  // the group, its series and axes
    bool lines;
    int blank;         // the second value left blank instead (-1: none)
    const char* as;    // blanks shown as
    bool firstJoined;  // a line from 120 to 1800 (that from 1800 to 16000 always runs past -5)
  };
  auto group = [&](const std::string& tag, const std::string& head, const std::string& look, bool xy = false) {
    return "<" + tag + ">" + head + ser(0, values, look, xy) + "<c:axId val=\"1\"/><c:axId val=\"2\"/></" + tag + ">";
  };
  const std::string line = group("c:lineChart", "<c:grouping val=\"standard\"/>", redLine);
  const LogCase cases[] = {
      {"line, gaps", line + axes(), true, -1, "gap", true},
      {"line, a blank shown as zero", line + axes(), true, 1, "zero", true},
      {"line, a blank left as a gap", line + axes(), true, 1, "gap", false},
      {"scatter", group("c:scatterChart", "<c:scatterStyle val=\"lineMarker\"/>", redLine, true) + axes({}, true), true, -1, "gap", true},
      {"columns", group("c:barChart", "<c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>", kRed + labels) + axes(), false, -1, "gap", false},
      {"bars lying down", group("c:barChart", "<c:barDir val=\"bar\"/><c:grouping val=\"clustered\"/>", kRed + labels) + axes(), false, -1, "gap", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string xml = part(c.plot);
    xml.replace(xml.find("</c:scaling><c:delete val=\"0\"/><c:axPos val=\"l\"/>"), 12, "<c:logBase val=\"10\"/></c:scaling>");
    if (c.blank >= 0) {
      const auto at = xml.find("<c:val>") != std::string::npos ? xml.find("<c:val>") : xml.find("<c:yVal>");
      const auto pt = xml.find("<c:pt idx=\"" + std::to_string(c.blank) + "\">", at);
      xml.erase(pt, xml.find("</c:pt>", pt) + std::strlen("</c:pt>") - pt);
    }
    const Drawn d = draw(blanksAs(xml, c.as));
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    const render::ChartDrawn& g = d.geometry;
    // (A scatter chart's value labels are those across; its points below say where its side runs.)
    if (c.plot.find("c:scatterChart") == std::string::npos) {
      EXPECT_EQ(g.valueLabels, QStringList({"100", "1000", "10000", "100000"}));
    }
    EXPECT_EQ(g.dataLabels, QStringList({"120", "1800", "16000"}));
    if (c.lines) {
      EXPECT_EQ(g.markers.at(0), 3);
    }
    const auto& pts = g.points.at(0);
    ASSERT_EQ(pts.size(), 3u);
    // Values run up the side, or across for bars lying down; each point where its power puts it.
    const bool across = c.name == std::string("bars lying down");
    auto along = [&](QPointF p) { return across ? p.x() : p.y(); };
    auto aside = [&](QPointF p) { return across ? p.y() : p.x(); };
    const double shown[] = {120, 1800, 16000};
    for (std::size_t k = 0; k < 3; ++k) {
      const double f = std::log10(shown[k] / 100) / 3;
      EXPECT_NEAR(along(pts[k]), across ? g.plot.left() + f * g.plot.width() : g.plot.bottom() - f * g.plot.height(), 0.5) << k;
    }
    // Nothing of the series at the axis's low end where the second and fourth values stand.
    const double step = (aside(pts[1]) - aside(pts[0])) / 2;
    for (const double at : {aside(pts[0]) + step, aside(pts[1]) + step}) {
      const double w = std::fabs(step) * 2 / 3;
      const QRectF floor = across ? QRectF(g.plot.left(), at - w / 2, 12, w) : QRectF(at - w / 2, g.plot.bottom() - 12, w, 12);
      EXPECT_EQ(redIn(d.image, floor), 0) << at;
    }
    if (!c.lines) continue;
    auto inkMidway = [&](QPointF a, QPointF b) { return redIn(d.image, QRectF((a + b) / 2 - QPointF(3, 3), QSizeF(6, 6))); };
    if (c.firstJoined) EXPECT_GT(inkMidway(pts[0], pts[1]), 5);
    else EXPECT_EQ(inkMidway(pts[0], pts[1]), 0);
    EXPECT_GT(inkMidway(pts[1], pts[2]), 5);
  }
}

// Data labels in shapes of their own, kept in an extension of the labels: a callout's pointer
// reaches from its box to its point, the box standing off the point for it to show; an ellipse
// has no corners; a label without such a shape draws as it always has.
std::string labelShape(const std::string& prst, const std::string& layout = {}) {
  // As presentation programs write it: the extension's own fill and line are none, the label's
  // being those of its c:spPr.
  return "<c:extLst><c:ext uri=\"{CE6537A1-D6FC-4f65-9D91-7224C49458BB}\" "
         "xmlns:c15=\"http://schemas.microsoft.com/office/drawing/2012/chart\">" + layout +
         (prst.empty() ? std::string() : "<c15:spPr><a:prstGeom prst=\"" + prst + "\"><a:avLst/></a:prstGeom><a:noFill/><a:ln><a:noFill/></a:ln></c15:spPr>") +
         "<c15:showLeaderLines val=\"1\"/></c:ext></c:extLst>";
}
const std::string kYellowBox = "<c:spPr><a:solidFill><a:srgbClr val=\"FFFF00\"/></a:solidFill><a:ln><a:noFill/></a:ln></c:spPr>";
bool yellow(QColor c) { return c.red() > 230 && c.green() > 230 && c.blue() < 80; }

TEST(ChartKindsTest, CalloutLabelsPointAtTheirPoints) {
  auto labels = [](const std::string& pos, const std::string& prst) {
    return "<c:dLbls>" + kYellowBox + "<c:dLblPos val=\"" + pos + "\"/><c:showLegendKey val=\"0\"/><c:showVal val=\"1\"/>" + labelShape(prst) +
           "</c:dLbls>";
  };
  struct CalloutCase {
    const char* name;
    std::string plot;
  } cases[] = {
      {"columns", "<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" + ser(0, {3, 5, 2}, labels("outEnd", "wedgeRectCallout")) +
                      "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes()},
      {"bars", "<c:barChart><c:barDir val=\"bar\"/><c:grouping val=\"clustered\"/>" + ser(0, {3, 5, 2}, labels("outEnd", "wedgeRectCallout")) +
                   "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes()},
      {"pie", "<c:pieChart><c:varyColors val=\"1\"/>" + ser(0, {5, 3, 2}, labels("outEnd", "wedgeRectCallout")) + "</c:pieChart>"},
      {"line, above", "<c:lineChart><c:grouping val=\"standard\"/>" + ser(0, {3, 5, 2}, labels("t", "wedgeRoundRectCallout")) +
                          "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:lineChart>" + axes()},
      {"line, below", "<c:lineChart><c:grouping val=\"standard\"/>" + ser(0, {3, 5, 2}, labels("b", "wedgeEllipseCallout")) +
                          "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:lineChart>" + axes()},
  };
  constexpr int kScale = 4;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Drawn d = draw(part(c.plot), QSize(600, 400), kScale);
    ASSERT_TRUE(d.built) << d.problem.toStdString();
    ASSERT_EQ(d.geometry.labelBoxes.size(), 3u);
    ASSERT_EQ(d.geometry.points.size(), 1u);
    ASSERT_EQ(d.geometry.points[0].size(), 3u);
    EXPECT_TRUE(d.geometry.leaderLines.empty());  // the pointer leads to the point instead
    for (std::size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      const QRectF box = d.geometry.labelBoxes[i];
      const QPointF point = d.geometry.points[0][i];
      // The box stands clear of its point, farther than a plain label's two points...
      const QPointF nearest(std::clamp(point.x(), box.left(), box.right()), std::clamp(point.y(), box.top(), box.bottom()));
      const double gap = QLineF(nearest, point).length();
      EXPECT_GT(gap, 5);
      // ...and its fill runs on from the box to the point over the pointer's base: an ellipse's
      // faces the point; a box's is on the side the point lies beyond (allowing for the box's
      // proportions), 2/12 to 5/12 along it, or 7/12 to 10/12 when the point is past the side's
      // middle (as the adjust values, in whole thousandths of a per cent, have it)...
      const QPointF off(std::round((point - box.center()).x() / box.width() * 1e5), std::round((point - box.center()).y() / box.height() * 1e5));
      const bool upOrDown = std::fabs(off.y()) > std::fabs(off.x());
      const QPointF base = c.plot.find("wedgeEllipseCallout") != std::string::npos ? box.center()
                           : upOrDown ? QPointF(box.left() + box.width() * (off.x() > 0 ? 8.5 : 3.5) / 12,
                                              off.y() > 0 ? box.bottom() : box.top())
                                    : QPointF(off.x() > 0 ? box.right() : box.left(),
                                              box.top() + box.height() * (off.y() > 0 ? 8.5 : 3.5) / 12);
      const QLineF way(base, point);
      double along = 0;
      for (double t = 0; t <= way.length() - 3; t += 0.25) {
        const QPointF at = way.pointAt(t / way.length());
        if (box.contains(at)) continue;  // the text
        ASSERT_TRUE(yellow(d.image.pixelColor((at * kScale).toPoint()))) << t << " of " << way.length();
        along += 0.25;
      }
      EXPECT_GE(along, gap - 3.5);
      // ...its tip, thinner than a pixel, mostly the fill's colour as near as a point or two to it.
      double tip = 1e9;
      for (int y = static_cast<int>((point.y() - 4) * kScale); y <= (point.y() + 4) * kScale; ++y)
        for (int x = static_cast<int>((point.x() - 4) * kScale); x <= (point.x() + 4) * kScale; ++x) {
          const QColor px = d.image.pixelColor(x, y);
          if (px.red() > 200 && px.green() > 200 && px.blue() < 150)
            tip = std::min(tip, QLineF(QPointF(x + 0.5, y + 0.5) / kScale, point).length());
        }
      EXPECT_LT(tip, 2.5);
      // Beside the way, off the pointer, the box's fill stops where the box does.
      const QPointF across = QPointF(-(point - base).y(), (point - base).x()) / way.length();
      const QPointF aside = (way.pointAt(1 - 2.0 / way.length()) + across * 4) * kScale;
      EXPECT_FALSE(yellow(d.image.pixelColor(aside.toPoint())));
    }
  }
}

TEST(ChartKindsTest, LabelsKeepTheirBoxesUnlessAShapeIsGiven) {
  auto chart = [](const std::string& seriesLabels, const std::string& pointLabel = {}) {
    return draw(part("<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" +
                         ser(0, {3, 5, 2}, "<c:dLbls>" + pointLabel + kYellowBox + "<c:dLblPos val=\"outEnd\"/><c:showLegendKey val=\"0\"/>"
                                           "<c:showVal val=\"1\"/>" + seriesLabels + "</c:dLbls>") +
                         "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes()),
                QSize(600, 400), 2);
  };
  // An extension without a shape, or a shape with neither fill nor line, changes nothing.
  const Drawn plain = chart("");
  ASSERT_TRUE(plain.built) << plain.problem.toStdString();
  const Drawn noShape = chart(labelShape(""));
  EXPECT_EQ(noShape.geometry.labelBoxes, plain.geometry.labelBoxes);
  EXPECT_TRUE(noShape.image == plain.image);
  const Drawn unfilled = draw(part("<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" +
                                   ser(0, {3, 5, 2}, "<c:dLbls><c:spPr><a:noFill/><a:ln><a:noFill/></a:ln></c:spPr><c:dLblPos val=\"outEnd\"/>"
                                                     "<c:showVal val=\"1\"/>" + labelShape("wedgeRectCallout") + "</c:dLbls>") +
                                   "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes()),
                              QSize(600, 400), 2);
  const Drawn bare = draw(part("<c:barChart><c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>" +
                               ser(0, {3, 5, 2}, "<c:dLbls><c:spPr><a:noFill/><a:ln><a:noFill/></a:ln></c:spPr><c:dLblPos val=\"outEnd\"/>"
                                                 "<c:showVal val=\"1\"/></c:dLbls>") +
                               "<c:axId val=\"1\"/><c:axId val=\"2\"/></c:barChart>" + axes()),
                          QSize(600, 400), 2);
  EXPECT_EQ(unfilled.geometry.labelBoxes, bare.geometry.labelBoxes);
  EXPECT_TRUE(unfilled.image == bare.image);

  // The plain box stands two points over its column, filled to its corners.
  for (std::size_t i = 0; i < 3; ++i) {
    const QRectF b = plain.geometry.labelBoxes[i];
    EXPECT_NEAR(plain.geometry.points[0][i].y() - b.bottom(), 2, 1e-6);
    for (const QPointF corner : {b.topLeft() + QPointF(1, 1), b.bottomRight() - QPointF(1, 1)})
      EXPECT_TRUE(yellow(plain.image.pixelColor((corner * 2).toPoint())));
  }

  // Ellipses, the series' and a point's own, have no corners: round their text, so larger than
  // its box, and filled across their middle; a point's own size holds over its text's.
  const Drawn round = chart(labelShape("ellipse"), "<c:dLbl><c:idx val=\"2\"/>" + kYellowBox +
                                                       "<c:dLblPos val=\"outEnd\"/><c:showLegendKey val=\"0\"/><c:showVal val=\"1\"/>" +
                                                       labelShape("ellipse", "<c15:layout><c:manualLayout><c:w val=\"0.2\"/><c:h val=\"0.1\"/>"
                                                                             "</c:manualLayout></c15:layout>") + "</c:dLbl>");
  ASSERT_EQ(round.geometry.labelBoxes.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const QRectF b = round.geometry.labelBoxes[i];
    if (i < 2) {
      EXPECT_NEAR(b.width(), plain.geometry.labelBoxes[i].width() * std::sqrt(2.0), 1e-6);
      EXPECT_NEAR(b.height(), plain.geometry.labelBoxes[i].height() * std::sqrt(2.0), 1e-6);
    } else {
      EXPECT_NEAR(b.width(), 120, 1e-6);
      EXPECT_NEAR(b.height(), 40, 1e-6);
    }
    for (const QPointF corner : {b.topLeft() + QPointF(1, 1), b.topRight() + QPointF(-1, 1), b.bottomLeft() + QPointF(1, -1),
                                 b.bottomRight() - QPointF(1, 1)})
      EXPECT_FALSE(yellow(round.image.pixelColor((corner * 2).toPoint())));
    for (const QPointF side : {QPointF(b.left() + 1, b.center().y()), QPointF(b.right() - 1, b.center().y()), QPointF(b.center().x(), b.top() + 1)})
      EXPECT_TRUE(yellow(round.image.pixelColor((side * 2).toPoint())));
  }
}

}  // namespace
}  // namespace korrin::test
