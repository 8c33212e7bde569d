// Preset outlines against where their definitions put them: a box of 100 by 60 (or as a case
// says), adjust values as a file gives them.
#include "platform/render/ShapeGeometry.h"

#include <gtest/gtest.h>

#include <QPainterPathStroker>
#include <QPolygonF>

#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korrin::test {
namespace {

using render::Outline;
using Adjust = std::vector<std::pair<const char*, int>>;

Outline geometry(const std::string& prst, const Adjust& av, double w = 100, double h = 60) {
  std::string xml = "<a:prstGeom xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" prst=\"" + prst + "\"><a:avLst>";
  for (const auto& [name, v] : av) xml += std::string("<a:gd name=\"") + name + "\" fmla=\"val " + std::to_string(v) + "\"/>";
  xml += "</a:avLst></a:prstGeom>";
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(xml.c_str()));
  return render::outline(doc.first_child(), w, h);
}

// The corners of the outline (curves flattened).
std::vector<QPointF> corners(const Outline& o) {
  std::vector<QPointF> pts;
  for (const QPolygonF& poly : o.path.toSubpathPolygons())
    for (const QPointF& q : poly) pts.push_back(q);
  return pts;
}

bool hasCorner(const Outline& o, QPointF at, double tolerance = 0.02) {
  for (const QPointF& q : corners(o))
    if (std::hypot(q.x() - at.x(), q.y() - at.y()) < tolerance) return true;
  return false;
}

std::string str(QPointF q) { return "(" + std::to_string(q.x()) + ", " + std::to_string(q.y()) + ")"; }

void expectRect(const QRectF& actual, const QRectF& expected, double tolerance = 0.05) {
  EXPECT_NEAR(actual.left(), expected.left(), tolerance);
  EXPECT_NEAR(actual.top(), expected.top(), tolerance);
  EXPECT_NEAR(actual.right(), expected.right(), tolerance);
  EXPECT_NEAR(actual.bottom(), expected.bottom(), tolerance);
}

TEST(ShapeGeometryTest, CalloutWedgesStandOnTheSideTheirTipLiesBeyond) {
  // Box 120 by 80. The base takes 2/12 to 5/12 of the side, or 7/12 to 10/12 when the tip is
  // past the middle that way; the side is the one the tip's direction crosses, allowing for
  // the box's proportions.
  struct Case {
    const char* prst;
    Adjust av;
    QPointF tip, base1, base2;
    QPointF offBase;  // just outside the same side, away from the base
  } cases[] = {
      {"wedgeRectCallout", {}, {35, 90}, {20, 80}, {50, 80}, {90, 81}},
      {"wedgeRectCallout", {{"adj1", 70000}, {"adj2", -20000}}, {144, 24}, {120, 80.0 * 2 / 12}, {120, 80.0 * 5 / 12}, {121, 70}},
      {"wedgeRectCallout", {{"adj1", 10000}, {"adj2", -90000}}, {72, -32}, {70, 0}, {100, 0}, {30, -1}},
      {"wedgeRectCallout", {{"adj1", -80000}, {"adj2", 10000}}, {-36, 48}, {0, 80.0 * 7 / 12}, {0, 80.0 * 10 / 12}, {-1, 10}},
      // Right of the middle and below it, but farther down than across for this box.
      {"wedgeRectCallout", {{"adj1", 40000}, {"adj2", 70000}}, {108, 96}, {70, 80}, {100, 80}, {30, 81}},
      {"wedgeRoundRectCallout", {}, {35, 90}, {20, 80}, {50, 80}, {90, 81}},
      {"wedgeRoundRectCallout", {{"adj1", 10000}, {"adj2", -90000}, {"adj3", 30000}}, {72, -32}, {70, 0}, {100, 0}, {30, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prst) + " tip " + str(c.tip));
    const Outline o = geometry(c.prst, c.av, 120, 80);
    ASSERT_TRUE(o.known);
    EXPECT_TRUE(o.filled);
    EXPECT_TRUE(hasCorner(o, c.tip)) << "no corner at the tip";
    EXPECT_TRUE(hasCorner(o, c.base1)) << "no corner at " << str(c.base1);
    EXPECT_TRUE(hasCorner(o, c.base2)) << "no corner at " << str(c.base2);
    EXPECT_FALSE(o.path.contains(c.offBase));
    // The wedge is filled on its way to the tip, a little short of it.
    const QPointF mid = (c.base1 + c.base2) / 2;
    EXPECT_TRUE(o.path.contains(mid + (c.tip - mid) * 0.9));
    // The box keeps its whole text rectangle; the rounded one's is inset by its corners.
    if (std::string(c.prst) == "wedgeRectCallout") expectRect(o.textRect, {0, 0, 120, 80});
  }
}

TEST(ShapeGeometryTest, EllipseCalloutLeavesTheEllipseElevenDegreesEitherSideOfTheTip) {
  struct Case {
    Adjust av;
    QPointF tip;
  } cases[] = {{{}, {120 * 0.5 - 25, 80 * 0.5 + 50}}, {{{"adj1", -70000}, {"adj2", -30000}}, {60 - 84, 40 - 24}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(str(c.tip));
    const Outline o = geometry("wedgeEllipseCallout", c.av, 120, 80);
    EXPECT_TRUE(hasCorner(o, c.tip));
    // Where the outline meets the ellipse: the ellipse's own points at the tip's angle on the
    // ellipse (as if the box were square) plus and minus 11 degrees.
    const double toward = std::atan2((c.tip.y() - 40) * 120, (c.tip.x() - 60) * 80);
    for (double off : {11.0, -11.0}) {
      const double t = toward + off * std::numbers::pi / 180;
      EXPECT_TRUE(hasCorner(o, {60 + 60 * std::cos(t), 40 + 40 * std::sin(t)}, 0.05)) << off;
    }
    // Opposite the tip the ellipse is whole.
    EXPECT_TRUE(o.path.contains(QPointF(60 - (c.tip.x() - 60) * 0.3, 40 - (c.tip.y() - 40) * 0.3)));
  }
}

TEST(ShapeGeometryTest, StarsTakeTheirInnerCornersFromTheirAdjustValue) {
  // One inner corner each, where the definition's guides put it in a box of 100 by 100 (the
  // six-pointed star in 120 by 100); the points reach all four sides.
  struct Case {
    const char* prst;
    Adjust av;
    QPointF inner;
    double w = 100;
  } cases[] = {
      {"star4", {{"adj", 25000}}, {67.678, 32.322}},
      {"star5", {}, {50, 76.393}},
      {"star5", {{"adj", 30000}}, {50, 88.445}},
      {"star6", {{"adj", 15000}}, {80.785, 50}, 120},
      {"star7", {{"adj", 20000}}, {50, 73.647}},
      {"star8", {}, {64.351, 15.355}},
      {"star8", {{"adj", 20000}}, {57.654, 31.522}},
      {"star10", {{"adj", 25000}}, {76.287, 50}},
      {"star12", {{"adj", 20000}}, {55.176, 30.681}},
      {"star16", {{"adj", 20000}}, {53.902, 30.384}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prst) + " " + str(c.inner));
    const Outline o = geometry(c.prst, c.av, c.w, 100);
    ASSERT_TRUE(o.known);
    EXPECT_TRUE(hasCorner(o, c.inner, 0.01));
    expectRect(o.path.boundingRect(), {0, 0, c.w, 100}, 0.02);
  }
}

TEST(ShapeGeometryTest, RoundedCornersFollowTheirOwnAdjustNames) {
  // 100 by 50: a corner of radius 20 leaves (96, 4) outside, one of 8.3 (the default) inside.
  struct Case {
    const char* prst;
    Adjust av;
    QPointF probe;
    bool inside;
  } cases[] = {
      {"round1Rect", {{"adj", 40000}}, {96, 4}, false},
      {"round1Rect", {{"adj1", 40000}}, {96, 4}, true},  // not its name: the default radius
      {"round1Rect", {{"adj", 40000}}, {4, 4}, true},     // one corner only
      {"round2SameRect", {{"adj1", 0}, {"adj2", 40000}}, {96, 46}, false},
      {"round2SameRect", {{"adj1", 0}, {"adj2", 40000}}, {96, 4}, true},
      {"round2DiagRect", {{"adj1", 40000}, {"adj2", 0}}, {4, 4}, false},
      {"round2DiagRect", {{"adj1", 40000}, {"adj2", 0}}, {96, 46}, false},
      {"round2DiagRect", {{"adj1", 40000}, {"adj2", 0}}, {96, 4}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prst) + " " + str(c.probe));
    EXPECT_EQ(geometry(c.prst, c.av, 100, 50).path.contains(c.probe), c.inside);
  }
}

TEST(ShapeGeometryTest, ClosedPresetsFillWhereTheirDefinitionsDo) {
  // Box 100 by 60: points the fill covers and points it leaves, and the text rectangle where
  // the definition sets one (empty here: not checked).
  struct Case {
    const char* prst;
    Adjust av;
    std::vector<QPointF> in, out;
    std::array<double, 4> text;  // left, top, right, bottom
  } cases[] = {
      {"pie", {}, {{20, 45}, {40, 10}}, {{80, 12}}, {}},
      {"chord", {}, {{20, 30}, {60, 50}}, {{90, 20}}, {}},
      {"blockArc", {}, {{50, 7}, {7, 28}}, {{50, 20}, {50, 40}}, {}},
      {"foldedCorner", {}, {{50, 30}, {88, 58}}, {{97, 57}}, {0, 0, 100, 50}},
      {"plaque", {}, {{50, 30}}, {{1, 1}, {99, 59}}, {}},
      {"teardrop", {}, {{98, 2}, {50, 30}}, {{2, 2}}, {}},
      {"teardrop", {{"adj", 0}}, {{30, 30}}, {{95, 5}}, {}},
      {"heart", {}, {{50, 50}, {25, 15}}, {{50, 8}, {3, 58}}, {100.0 / 6, 15, 500.0 / 6, 40}},
      // Inner edges are drawn, not holes in the fill.
      {"cube", {}, {{50, 30}, {92, 30}, {50, 8}}, {{2, 2}, {98, 58}}, {0, 15, 85, 60}},
      {"bevel", {}, {{50, 30}, {3, 30}}, {}, {7.5, 7.5, 92.5, 52.5}},
      {"can", {}, {{50, 7.5}, {50, 2}, {50, 30}}, {{1, 1}}, {}},
      {"flowChartOr", {}, {{51, 31}, {25, 20}}, {{2, 2}}, {}},
      {"flowChartSummingJunction", {}, {{51, 31}, {30, 25}}, {{2, 2}}, {}},
      {"flowChartPredefinedProcess", {}, {{13, 30}, {50, 30}}, {}, {12.5, 0, 87.5, 60}},
      {"halfFrame", {}, {{5, 50}, {50, 5}}, {{50, 50}}, {}},
      {"corner", {}, {{15, 15}, {60, 45}}, {{60, 15}}, {0, 30, 100, 60}},
      {"diagStripe", {}, {{90, 2}, {10, 40}}, {{10, 10}, {90, 50}}, {0, 0, 75, 45}},
      {"snip2SameRect", {}, {{99, 59}, {50, 30}}, {{1, 1}, {99, 1}}, {}},
      {"flowChartDocument", {}, {{50, 30}, {1, 50}}, {{99, 55}}, {0, 0, 100, 60.0 * 17322 / 21600}},
      {"flowChartMultidocument", {}, {{99, 1}, {50, 30}}, {{1, 1}, {99, 59}}, {}},
      {"flowChartManualInput", {}, {{99, 1}}, {{1, 1}}, {0, 12, 100, 60}},
      {"flowChartManualOperation", {}, {{1, 1}}, {{1, 59}}, {20, 0, 80, 60}},
      {"flowChartPreparation", {}, {{50, 1}, {1, 30}}, {{1, 1}}, {20, 0, 80, 60}},
      {"flowChartDelay", {}, {{1, 1}, {99, 30}}, {{99, 1}}, {}},
      {"flowChartOffpageConnector", {}, {{50, 59}}, {{1, 59}}, {0, 0, 100, 48}},
      {"flowChartPunchedCard", {}, {{99, 1}}, {{1, 1}}, {0, 12, 100, 60}},
      {"flowChartSort", {}, {{50, 31}}, {{1, 1}}, {25, 15, 75, 45}},
      {"flowChartMerge", {}, {{50, 55}}, {{5, 55}}, {25, 0, 75, 30}},
      {"flowChartCollate", {}, {{50, 10}, {50, 50}}, {{20, 30}, {80, 30}}, {25, 15, 75, 45}},
      {"flowChartDisplay", {}, {{50, 1}, {99, 30}}, {{1, 1}}, {100.0 / 6, 0, 500.0 / 6, 60}},
      {"flowChartOnlineStorage", {}, {{1, 30}, {50, 1}}, {{99, 30}}, {100.0 / 6, 0, 500.0 / 6, 60}},
      {"flowChartTerminator", {}, {{50, 1}, {10, 30}, {10, 3}}, {{3, 3}}, {}},
      {"decagon", {}, {{0.5, 30}, {50, 0.5}}, {{1, 1}}, {9.549, 11.459, 90.451, 48.541}},
      {"heptagon", {}, {{50, 0.5}, {50, 30}, {2, 38.6}}, {{1, 1}, {1, 59}}, {9.904, 11.883, 90.096, 48.117}},
      {"dodecagon", {}, {{50, 0.5}, {0.5, 30}}, {{1, 1}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prst);
    const Outline o = geometry(c.prst, c.av);
    ASSERT_TRUE(o.known);
    EXPECT_TRUE(o.filled);
    EXPECT_FALSE(o.hasEnds);
    for (const QPointF& q : c.in) EXPECT_TRUE(o.path.contains(q)) << str(q);
    for (const QPointF& q : c.out) EXPECT_FALSE(o.path.contains(q)) << str(q);
    if (c.text[2] > 0) expectRect(o.textRect, QRectF(QPointF(c.text[0], c.text[1]), QPointF(c.text[2], c.text[3])));
  }
}

TEST(ShapeGeometryTest, OpenPresetsAreLinesWithEndsForArrowheads) {
  // Box 100 by 60. headFrom and tailFrom give the direction the line leaves each end in.
  struct Case {
    const char* prst;
    Adjust av;
    QRectF bounds;
    bool ends;
    QPointF head, headWay, tail, tailWay;  // Way: a step from the end along the line
  } cases[] = {
      {"arc", {}, {50, 0, 50, 30}, true, {50, 0}, {1, 0}, {100, 30}, {0, -1}},
      {"arc", {{"adj1", 10800000}, {"adj2", 5400000}}, {0, 0, 100, 60}, true, {0, 30}, {0, -1}, {50, 60}, {1, 0}},
      {"leftBracket", {}, {0, 0, 100, 60}, true, {100, 60}, {-1, 0}, {100, 0}, {-1, 0}},
      {"rightBracket", {}, {0, 0, 100, 60}, true, {0, 0}, {1, 0}, {0, 60}, {1, 0}},
      {"leftBrace", {}, {0, 0, 100, 60}, true, {100, 60}, {-1, 0}, {100, 0}, {-1, 0}},
      {"rightBrace", {}, {0, 0, 100, 60}, true, {0, 0}, {1, 0}, {0, 60}, {1, 0}},
      {"bracketPair", {}, {0, 0, 100, 60}, false, {}, {}, {}, {}},
      {"bracePair", {}, {0, 0, 100, 60}, false, {}, {}, {}, {}},
      {"curvedConnector2", {}, {0, 0, 100, 60}, true, {0, 0}, {1, 0}, {100, 60}, {0, -1}},
      {"curvedConnector3", {}, {0, 0, 100, 60}, true, {0, 0}, {1, 0}, {100, 60}, {-1, 0}},
      {"curvedConnector4", {}, {0, 0, 100, 60}, true, {0, 0}, {1, 0}, {100, 60}, {0, -1}},
      {"curvedConnector5", {}, {0, 0, 100, 60}, true, {0, 0}, {1, 0}, {100, 60}, {-1, 0}},
      {"bentConnector4", {}, {0, 0, 100, 60}, true, {0, 0}, {1, 0}, {100, 60}, {0, -1}},
      {"bentConnector5", {{"adj3", 80000}}, {0, 0, 100, 60}, true, {0, 0}, {1, 0}, {100, 60}, {-1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prst);
    const Outline o = geometry(c.prst, c.av);
    ASSERT_TRUE(o.known);
    EXPECT_FALSE(o.filled);
    expectRect(o.path.boundingRect(), c.bounds, 0.05);
    ASSERT_EQ(o.hasEnds, c.ends);
    if (!c.ends) continue;
    EXPECT_LT(std::hypot(o.head.x() - c.head.x(), o.head.y() - c.head.y()), 0.01) << str(o.head);
    EXPECT_LT(std::hypot(o.tail.x() - c.tail.x(), o.tail.y() - c.tail.y()), 0.01) << str(o.tail);
    auto way = [](QPointF from, QPointF to) {
      const QPointF d = to - from;
      return d / std::hypot(d.x(), d.y());
    };
    const QPointF hw = way(o.head, o.headFrom), tw = way(o.tail, o.tailFrom);
    EXPECT_NEAR(hw.x(), c.headWay.x(), 0.01) << str(hw);
    EXPECT_NEAR(hw.y(), c.headWay.y(), 0.01) << str(hw);
    EXPECT_NEAR(tw.x(), c.tailWay.x(), 0.01) << str(tw);
    EXPECT_NEAR(tw.y(), c.tailWay.y(), 0.01) << str(tw);
  }
}

TEST(ShapeGeometryTest, ConnectorsBendWhereTheirAdjustValuesSay) {
  struct Case {
    const char* prst;
    Adjust av;
    std::vector<QPointF> through;
  } cases[] = {
      {"bentConnector4", {}, {{50, 0}, {50, 30}, {100, 30}}},
      {"bentConnector4", {{"adj1", 20000}, {"adj2", 150000}}, {{20, 0}, {20, 90}, {100, 90}}},
      {"bentConnector5", {{"adj3", 80000}}, {{50, 0}, {50, 30}, {80, 30}, {80, 60}}},
      {"curvedConnector3", {{"adj1", 30000}}, {{30, 30}}},
      {"curvedConnector4", {{"adj1", 30000}, {"adj2", 70000}}, {{30, 21}, {65, 42}}},
      {"curvedConnector5", {}, {{50, 15}, {50, 45}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prst);
    const Outline o = geometry(c.prst, c.av);
    for (const QPointF& q : c.through) EXPECT_TRUE(hasCorner(o, q, 0.01)) << str(q);
  }
}

TEST(ShapeGeometryTest, UnknownPresetsAreTheirFrame) {
  const Outline o = geometry("noSuchShape", {});
  EXPECT_FALSE(o.known);
  expectRect(o.path.boundingRect(), {0, 0, 100, 60});
  expectRect(o.textRect, {0, 0, 100, 60});
}

// How a point of the outline is filled: the last part drawn over it, or nothing.
std::optional<render::Shade> shadeAt(const Outline& o, QPointF q) {
  if (!o.filled) return std::nullopt;
  if (o.faces.empty()) return o.path.contains(q) ? std::optional(render::Shade::Norm) : std::nullopt;
  std::optional<render::Shade> at;
  for (const render::FillPart& f : o.faces)
    if (f.path.contains(q)) at = f.shade;
  return at;
}

TEST(ShapeGeometryTest, ShadedPartsLieWhereTheirDefinitionsPutThem) {
  // Box 100 by 60: the cube's depth is 15, the bevel's 7.5, the can's top 15 deep, the fold 10.
  using render::Shade;
  struct Case {
    const char* prst;
    QPointF at;
    std::optional<Shade> shade;
  } cases[] = {
      {"cube", {40, 40}, Shade::Norm},          {"cube", {95, 30}, Shade::DarkenLess},
      {"cube", {50, 7}, Shade::LightenLess},    {"cube", {3, 3}, std::nullopt},
      {"bevel", {50, 30}, Shade::Norm},         {"bevel", {50, 3}, Shade::LightenLess},
      {"bevel", {50, 57}, Shade::DarkenLess},   {"bevel", {3, 30}, Shade::Lighten},
      {"bevel", {97, 30}, Shade::Darken},       {"can", {50, 7.5}, Shade::Lighten},
      {"can", {50, 14}, Shade::Lighten},        {"can", {50, 40}, Shade::Norm},
      {"can", {2, 2}, std::nullopt},            {"foldedCorner", {94, 54}, Shade::DarkenLess},
      {"foldedCorner", {50, 30}, Shade::Norm},  {"foldedCorner", {99, 59}, std::nullopt},
      // Its top is drawn as an edge only.
      {"flowChartMagneticDisk", {50, 10}, Shade::Norm},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.prst) + " at " + str(c.at));
    EXPECT_EQ(shadeAt(geometry(c.prst, {}), c.at), c.shade);
  }
}

Outline customGeometry(const std::string& paths, double w = 100, double h = 60) {
  const std::string xml = "<a:custGeom xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:avLst/><a:gdLst/>"
                          "<a:pathLst>" + paths + "</a:pathLst></a:custGeom>";
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(xml.c_str()));
  return render::outline(doc.first_child(), w, h);
}

std::string square(double l, double t, double r, double b, const std::string& attrs = {}) {
  auto pt = [](double x, double y) { return "<a:pt x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"/>"; };
  return "<a:path w=\"100\" h=\"60\"" + attrs + "><a:moveTo>" + pt(l, t) + "</a:moveTo><a:lnTo>" + pt(r, t) + "</a:lnTo><a:lnTo>" +
         pt(r, b) + "</a:lnTo><a:lnTo>" + pt(l, b) + "</a:lnTo><a:close/></a:path>";
}

TEST(ShapeGeometryTest, CustomPathsFillAndStrokeAsTheirAttributesSay) {
  using render::Shade;
  // A plain square, a darker band over it not outlined, and an outlined square left unfilled.
  const Outline o = customGeometry(square(0, 0, 50, 60) + square(0, 20, 50, 40, " fill=\"darken\" stroke=\"0\"") +
                                   square(60, 0, 100, 60, " fill=\"none\""));
  EXPECT_TRUE(o.filled);
  EXPECT_EQ(shadeAt(o, {25, 10}), Shade::Norm);
  EXPECT_EQ(shadeAt(o, {25, 30}), Shade::Darken);
  EXPECT_EQ(shadeAt(o, {80, 30}), std::nullopt);
  // The stroked path is the two outlined squares; the band's edges at y 20 and 40 are not on it.
  QPainterPathStroker pen;
  pen.setWidth(1);
  const QPainterPath ink = pen.createStroke(o.path);
  EXPECT_TRUE(ink.contains(QPointF(50, 30)));
  EXPECT_TRUE(ink.contains(QPointF(60, 30)));
  EXPECT_FALSE(ink.contains(QPointF(25, 20)));
  EXPECT_FALSE(ink.contains(QPointF(25, 40)));

  // Each mode is one part; paths all filled plainly and outlined stay a single path.
  for (const char* mode : {"lighten", "lightenLess", "darken", "darkenLess"}) {
    SCOPED_TRACE(mode);
    const Outline one = customGeometry(square(0, 0, 100, 60, std::string(" fill=\"") + mode + "\""));
    ASSERT_EQ(one.faces.size(), 1u);
    EXPECT_TRUE(one.path.contains(QPointF(50, 30)));
  }
  EXPECT_TRUE(customGeometry(square(0, 0, 40, 60) + square(60, 0, 100, 60, " fill=\"norm\"")).faces.empty());
  const Outline none = customGeometry(square(0, 0, 100, 60, " fill=\"none\""));
  EXPECT_FALSE(none.filled);
  EXPECT_TRUE(none.faces.empty());
}

}  // namespace
}  // namespace korrin::test

namespace korrin::test {
namespace {

// Box 100 by 60, default adjust values unless a case gives some: corners the outline must have,
// points its fill covers and leaves, and the text rectangle.
struct PresetCase {
  const char* prst;
  Adjust av;
  std::vector<QPointF> corners, in, out;
  std::array<double, 4> text;  // left, top, right, bottom
};

void expectPresets(std::initializer_list<PresetCase> cases) {
  for (const PresetCase& c : cases) {
    SCOPED_TRACE(c.prst);
    const Outline o = geometry(c.prst, c.av);
    ASSERT_TRUE(o.known);
    EXPECT_TRUE(o.filled);
    for (const QPointF& q : c.corners) EXPECT_TRUE(hasCorner(o, q, 0.05)) << str(q);
    for (const QPointF& q : c.in) EXPECT_TRUE(o.path.contains(q)) << str(q);
    for (const QPointF& q : c.out) EXPECT_FALSE(o.path.contains(q)) << str(q);
    expectRect(o.textRect, QRectF(QPointF(c.text[0], c.text[1]), QPointF(c.text[2], c.text[3])));
    // The cloud's arcs, given to whole grid units, overrun their box by a fraction.
    EXPECT_TRUE(QRectF(0, 0, 100, 60).adjusted(-0.3, -0.3, 0.3, 0.3).contains(o.path.boundingRect()))
        << str(o.path.boundingRect().topLeft()) << str(o.path.boundingRect().bottomRight());
  }
}

TEST(ShapeGeometryTest, BentArrowsTurnAndPointWhereTheirDefinitionsSay) {
  expectPresets({
      // Shaft 15 wide, head 15 long and 30 across, outer bend 26.25.
      {"bentArrow", {}, {{0, 60}, {85, 0}, {100, 15}, {85, 30}, {15, 60}}, {{7, 50}, {90, 15}, {50, 15}},
       {{50, 40}, {3, 3}, {95, 3}}, {0, 0, 100, 60}},
      // Without a bend the outer corner is square.
      {"bentArrow", {{"adj4", 0}}, {{0, 7.5}}, {{1, 8.5}}, {}, {0, 0, 100, 60}},
      {"bentUpArrow", {}, {{85, 0}, {70, 15}, {100, 15}, {92.5, 60}, {0, 45}, {77.5, 15}}, {{50, 52}, {85, 10}},
       {{50, 30}, {98, 50}}, {0, 45, 92.5, 60}},
      {"leftUpArrow", {}, {{0, 45}, {85, 0}, {15, 30}, {100, 15}, {15, 60}, {92.5, 52.5}}, {{50, 45}, {85, 30}},
       {{40, 20}, {98, 58}}, {7.5, 37.5, 85, 52.5}},
  });
}

TEST(ShapeGeometryTest, MathSignsSpanTheirDefinedBars) {
  // The bars reach 36.745% of the width either side of the middle; the default bar is 23.52%
  // of the height (of the shorter side for the plus).
  const double l = 13.255, r = 86.745;
  expectPresets({
      {"mathPlus", {}, {{l, 22.944}, {42.944, 7.953}, {57.056, 52.047}}, {{50, 30}, {15, 30}, {50, 9}},
       {{30, 15}, {5, 30}}, {l, 22.944, r, 37.056}},
      {"mathMinus", {}, {{l, 22.944}, {r, 37.056}}, {{50, 30}}, {{50, 20}, {5, 30}}, {l, 22.944, r, 37.056}},
      {"mathEqual", {}, {{l, 12.36}, {r, 26.472}, {l, 33.528}, {r, 47.64}}, {{50, 20}, {50, 40}}, {{50, 30}},
       {l, 12.36, r, 47.64}},
      // The gap is held to what the bar and dots leave: 73490 - 4 * 11760 - 23520.
      {"mathDivide", {}, {{l, 22.944}, {r, 37.056}}, {{50, 30}, {50, 14.13}, {50, 45.87}}, {{50, 22}, {30, 14}},
       {l, 22.944, r, 37.056}},
      {"mathMultiply", {}, {{20.387, 20.461}, {50, 21.771}, {63.714, 30}, {79.613, 39.539}}, {{50, 30}, {25, 15}},
       {{50, 10}, {20, 30}}, {20.387, 8.36, 79.613, 51.64}},
      {"mathNotEqual", {}, {{l, 12.36}, {53.41, 0}, {66.671, 4.827}, {46.59, 60}, {48.912, 12.36}},
       {{30, 20}, {30, 40}, {55, 5}}, {{30, 30}, {40, 5}}, {l, 12.36, r, 47.64}},
  });
  const QRectF dots = geometry("mathDivide", {}).path.boundingRect();
  EXPECT_NEAR(dots.top(), 7.074, 0.01);
  EXPECT_NEAR(dots.bottom(), 52.926, 0.01);
}

TEST(ShapeGeometryTest, LightningBoltFollowsItsGrid) {
  expectPresets({
      {"lightningBolt", {}, {{39.222, 0}, {100, 60}, {0, 10.806}, {76.745, 33.353}}, {{50, 30}}, {{90, 10}, {10, 50}},
       {40.542, 20.658, 64.431, 39.658}},
  });
}

TEST(ShapeGeometryTest, ArrowCalloutsPointFromTheirBoxes) {
  // Box 100 by 60: the head is 15 long and 30 across, the shaft 15, the box 64.977% deep.
  expectPresets({
      {"downArrowCallout", {}, {{50, 60}, {35, 45}, {65, 45}, {42.5, 38.986}, {100, 38.986}}, {{50, 20}, {50, 50}},
       {{20, 50}}, {0, 0, 100, 38.986}},
      {"upArrowCallout", {}, {{50, 0}, {35, 15}, {42.5, 21.014}, {0, 21.014}}, {{50, 40}, {50, 10}}, {{20, 10}},
       {0, 21.014, 100, 60}},
      {"rightArrowCallout", {}, {{100, 30}, {85, 15}, {85, 45}, {64.977, 22.5}, {64.977, 0}}, {{30, 30}, {90, 30}},
       {{90, 5}}, {0, 0, 64.977, 60}},
      {"leftArrowCallout", {}, {{0, 30}, {15, 15}, {15, 45}, {35.023, 22.5}, {35.023, 60}}, {{70, 30}, {10, 30}},
       {{10, 5}}, {35.023, 0, 100, 60}},
      {"notchedRightArrow", {}, {{0, 15}, {70, 0}, {100, 30}, {15, 30}, {0, 45}}, {{50, 30}, {90, 30}}, {{5, 30}, {50, 5}},
       {15, 15, 85, 45}},
  });
}

TEST(ShapeGeometryTest, CurvedPresetsFillWhereTheirDefinitionsDo) {
  const double il = 50 - 50 * std::numbers::sqrt2 / 2, it = 30 - 30 * std::numbers::sqrt2 / 2;
  expectPresets({
      {"doubleWave", {}, {{0, 3.75}, {50, 3.75}, {100, 3.75}, {100, 56.25}, {0, 56.25}}, {{50, 30}, {10.5, 1.5}},
       {{25, 3}, {39.5, 6}, {25, 58}}, {0, 7.5, 100, 52.5}},
      // Shifted: the top wave starts at the left and the bottom one ends at the right.
      {"doubleWave", {{"adj2", 8000}}, {{0, 3.75}, {84, 3.75}, {100, 56.25}, {16, 56.25}}, {{50, 30}}, {{95, 10}, {5, 50}},
       {16, 7.5, 84, 52.5}},
      // The ring is 11.25 wide; the bar runs along the box's diagonal and leaves two holes.
      {"noSmoking", {}, {}, {{5, 30}, {50, 30}, {25, 15}}, {{30, 40}, {70, 20}, {1, 1}}, {il, it, 100 - il, 60 - it}},
      {"pieWedge", {}, {{0, 60}, {100, 0}, {100, 60}}, {{90, 50}}, {{5, 5}}, {100 - 100 * std::numbers::sqrt2 / 2,
                                                                          60 - 60 * std::numbers::sqrt2 / 2, 100, 60}},
      // The inner arc reaches halfway across.
      {"moon", {}, {{100, 0}, {100, 60}}, {{20, 30}, {45, 30}}, {{55, 30}, {5, 5}}, {14.645, 14.37, 50, 45.63}},
      {"flowChartOfflineStorage", {}, {{0, 0}, {100, 0}, {50, 60}}, {{50, 50}}, {{20, 40}}, {25, 0, 75, 30}},
      {"flowChartPunchedTape", {}, {{0, 6}, {50, 6}, {100, 54}}, {{50, 30}, {75, 3}, {25, 57}}, {{25, 9}, {75, 51}},
       {0, 12, 100, 48}},
      // Inner edges are drawn, not holes in the fill.
      {"flowChartInternalStorage", {}, {}, {{5, 5}, {50, 30}}, {}, {12.5, 7.5, 100, 60}},
      {"flowChartMagneticDrum", {}, {{100.0 / 6, 0}, {500.0 / 6, 60}}, {{95, 30}, {5, 30}}, {{1, 1}}, {100.0 / 6, 0, 200.0 / 3, 60}},
      {"flowChartMagneticTape", {}, {{100, 60}, {100, 51.213}}, {{95, 57}, {50, 30}}, {{95, 3}}, {il, it, 100 - il, 60 - it}},
      {"cloud", {}, {}, {{50, 30}, {3, 30}}, {{1, 1}, {99, 59}}, {13.782, 9.061, 79.106, 48.158}},
  });
}

TEST(ShapeGeometryTest, CloudCalloutBubblesLeadToItsTip) {
  // The tip at adj1, adj2 of the box from its middle; the bubbles grow toward the cloud and
  // each is filled over what is before it.
  const Outline o = geometry("cloudCallout", {});
  ASSERT_TRUE(o.known);
  ASSERT_EQ(o.faces.size(), 4u);
  EXPECT_TRUE(o.faces[1].path.contains(QPointF(29.167, 67.5)));
  EXPECT_NEAR(o.faces[1].path.boundingRect().width(), 2 * 60.0 * 600 / 21600, 0.01);
  EXPECT_NEAR(o.faces[3].path.boundingRect().width(), 2 * 60.0 * 1800 / 21600, 0.01);
  EXPECT_LT(o.faces[3].path.boundingRect().center().y(), o.faces[1].path.boundingRect().center().y());
  expectRect(o.textRect, QRectF(QPointF(13.782, 9.061), QPointF(79.106, 48.158)));
}

TEST(ShapeGeometryTest, MoreArrowsAndTheSunFollowTheirDefinitions) {
  expectPresets({
      // Heads 27 across and 13.5 long, shafts 13.5 wide.
      {"quadArrow", {}, {{0, 30}, {13.5, 16.5}, {50, 0}, {63.5, 13.5}, {100, 30}, {50, 60}, {86.5, 23.25}},
       {{50, 30}, {5, 30}, {50, 5}}, {{20, 15}, {80, 45}}, {6.75, 23.25, 93.25, 36.75}},
      // Two stripes of 1/32 and 1/16 of the shorter side before the arrow.
      {"stripedRightArrow", {}, {{0, 15}, {1.875, 45}, {3.75, 15}, {7.5, 45}, {9.375, 15}, {70, 0}, {100, 30}},
       {{1, 30}, {5, 30}, {50, 30}}, {{2.8, 30}, {8.4, 30}, {50, 5}}, {9.375, 15, 85, 45}},
      {"sun", {}, {{100, 30}, {50, 0}, {0, 30}, {50, 60}, {79.823, 34.305}, {79.823, 25.695}, {20.177, 25.695}},
       {{50, 30}, {26, 30}, {95, 30}}, {{22, 30}, {5, 5}}, {32.323, 19.394, 67.677, 40.606}},
      // Shaft 15 wide, head 30 across reaching down to 45, outer bend 26.25.
      {"uturnArrow", {}, {{0, 60}, {15, 60}, {85, 45}, {70, 30}, {100, 30}, {92.5, 30}, {77.5, 30}},
       {{7, 40}, {50, 7}, {88, 25}}, {{50, 40}, {2, 2}}, {0, 0, 100, 60}},
      {"wave", {}, {{0, 7.5}, {100, 7.5}, {100, 52.5}, {0, 52.5}}, {{50, 30}, {21, 1.5}, {79, 58.5}},
       {{79, 12}, {21, 48}}, {0, 15, 100, 45}},
  });
}

TEST(ShapeGeometryTest, VerticalScrollShadesTheInsidesOfItsRolls) {
  // Rolls 7.5 deep for a box of 100 by 60: the sheet between them takes the text.
  using render::Shade;
  const Outline o = geometry("verticalScroll", {});
  ASSERT_TRUE(o.known);
  EXPECT_EQ(shadeAt(o, {50, 30}), Shade::Norm);
  EXPECT_EQ(shadeAt(o, {1, 56.25}), Shade::DarkenLess);
  EXPECT_EQ(shadeAt(o, {12.5, 5}), Shade::DarkenLess);
  EXPECT_EQ(shadeAt(o, {96, 5}), Shade::Norm);
  EXPECT_EQ(shadeAt(o, {2, 2}), std::nullopt);
  EXPECT_EQ(shadeAt(o, {98, 58}), std::nullopt);
  expectRect(o.textRect, QRectF(QPointF(7.5, 7.5), QPointF(92.5, 56.25)));
}

TEST(ShapeGeometryTest, SmileyFaceShadesItsEyesAndStrokesItsMouth) {
  using render::Shade;
  const Outline smile = geometry("smileyFace", {});
  ASSERT_TRUE(smile.known);
  EXPECT_EQ(shadeAt(smile, {33.98, 21.03}), Shade::DarkenLess);
  EXPECT_EQ(shadeAt(smile, {66.02, 21.03}), Shade::DarkenLess);
  EXPECT_EQ(shadeAt(smile, {50, 30}), Shade::Norm);
  EXPECT_EQ(shadeAt(smile, {2, 2}), std::nullopt);
  // The mouth's ends sit 4.653% of the height above its line for a smile, as far below for a
  // frown.
  EXPECT_TRUE(hasCorner(smile, {22.899, 43.083}, 0.05));
  EXPECT_TRUE(hasCorner(smile, {77.037, 43.083}, 0.05));
  EXPECT_TRUE(hasCorner(geometry("smileyFace", {{"adj", -4653}}), {22.899, 48.667}, 0.05));
  const double il = 50 - 50 * std::numbers::sqrt2 / 2, it = 30 - 30 * std::numbers::sqrt2 / 2;
  expectRect(smile.textRect, QRectF(QPointF(il, it), QPointF(100 - il, 60 - it)));
}

TEST(ShapeGeometryTest, FunnelIsOpenAtItsRim) {
  // The rim's inside, ss / 20 in from the top quarter's ellipse, is a hole; the sides run down
  // to a foot a quarter as wide.
  expectPresets({
      {"funnel", {}, {}, {{1.5, 15}, {50, 1.5}, {50, 40}, {50, 59}}, {{50, 15}, {5, 55}, {95, 55}}, {0, 0, 100, 60}},
  });
  const QRectF foot = geometry("funnel", {}).path.boundingRect();
  EXPECT_NEAR(foot.bottom(), 60, 0.05);
  EXPECT_NEAR(foot.left(), 0, 0.05);
}

TEST(ShapeGeometryTest, GearTeethStandOnItsEllipse) {
  // Teeth 9 deep on an ellipse of 41 by 21 about the middle; the top one's tip is its root
  // less the flanks' run of 2.116 either side.
  expectPresets({
      {"gear6", {}, {{58.374, 0.699}, {41.626, 0.699}, {58.374, 59.301}, {79.08, 15.196}}, {{50, 30}, {50, 2}, {50, 58}},
       {{2, 2}, {98, 58}, {3, 30}}, {20.92, 15.196, 79.08, 44.804}},
  });
}

TEST(ShapeGeometryTest, BurstsFollowTheirGrid) {
  // Box 100 by 60 over a grid of 21600 a side.
  const double sx = 100.0 / 21600, sy = 60.0 / 21600;
  expectPresets({
      {"irregularSeal1", {}, {{14522 * sx, 0}, {100, 13290 * sy}, {8485 * sx, 60}, {0, 8615 * sy}}, {{50, 30}},
       {{2, 58}, {98, 2}}, {4627 * sx, 6320 * sy, 16702 * sx, 13937 * sy}},
      {"irregularSeal2", {}, {{14790 * sx, 0}, {100, 6645 * sy}, {4917 * sx, 60}, {0, 12877 * sy}}, {{50, 30}},
       {{2, 2}, {98, 58}}, {5372 * sx, 6382 * sy, 14640 * sx, 15935 * sy}},
  });
}

TEST(ShapeGeometryTest, HorizontalScrollShadesTheInsidesOfItsRolls) {
  using render::Shade;
  const Outline o = geometry("horizontalScroll", {});
  ASSERT_TRUE(o.known);
  EXPECT_EQ(shadeAt(o, {50, 30}), Shade::Norm);
  EXPECT_EQ(shadeAt(o, {99, 3.75}), Shade::DarkenLess);
  EXPECT_EQ(shadeAt(o, {5.5, 13}), Shade::DarkenLess);
  EXPECT_EQ(shadeAt(o, {2, 2}), std::nullopt);
  EXPECT_EQ(shadeAt(o, {98, 58}), std::nullopt);
  expectRect(o.textRect, QRectF(QPointF(7.5, 7.5), QPointF(96.25, 52.5)));
}

}  // namespace
}  // namespace korrin::test
