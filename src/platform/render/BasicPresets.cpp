// The basic shapes' outlines: rectangles plain, rounded and cut, polygons, frames, the solids
// (can, cube, bevel) and the parts of an ellipse. The flowchart shapes that are one of them in
// set proportions are drawn here too.
#include "platform/render/PresetDrawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korrin::render::presets {
namespace {

// The sweep from st to en (both held to a turn), forward and under a full turn.
double sweepBetween(double st, double en) {
  const double sw = en - st;
  return sw > 0 ? sw : sw + kFullTurn;
}

// Whether a sweep of sw from st passes the angle a.
bool passes(double st, double sw, double a) {
  double to = a - st;
  if (to <= 0) to += kFullTurn;
  return sw > to;
}

// Of the points given, the box they span, taken out to the box's side wherever the arc from st
// over sw passes that side's direction.
QRectF arcTextRect(std::initializer_list<QPointF> pts, double st, double sw, double w, double h) {
  double l = w, t = h, r = 0, b = 0;
  for (const QPointF& q : pts) {
    l = std::min(l, q.x());
    r = std::max(r, q.x());
    t = std::min(t, q.y());
    b = std::max(b, q.y());
  }
  if (passes(st, sw, 0)) r = w;
  if (passes(st, sw, kCd4)) b = h;
  if (passes(st, sw, kCd2)) l = 0;
  if (passes(st, sw, k3Cd4)) t = 0;
  return box(l, t, r, b, w, h);
}

void rectangle(const PresetInput& shape, Outline& o) {
  const double w = shape.w, h = shape.h;
  o.path.addRect(0, 0, w, h);
}

void roundRect(const PresetInput& shape, Outline& o) {
  const std::string_view prst = shape.prst;
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  const double r = prst == "roundRect" ? pinned(av, "adj", 16667, 0, 50000) / 100000 * ss : ss / 6;
  o.path.addRoundedRect(0, 0, w, h, r, r);
}

void ellipse(const PresetInput& shape, Outline& o) {
  const double w = shape.w, h = shape.h;
  o.path.addEllipse(0, 0, w, h);
}

void triangle(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h;
  const double x = pinned(av, "adj", 50000, 0, 100000) / 100000 * w;
  o.path = poly({{x, 0}, {w, h}, {0, h}});
}

void rtTriangle(const PresetInput& shape, Outline& o) {
  const double w = shape.w, h = shape.h;
  o.path = poly({{0, 0}, {w, h}, {0, h}});
}

void diamond(const PresetInput& shape, Outline& o) {
  const double w = shape.w, h = shape.h;
  o.path = poly({{w / 2, 0}, {w, h / 2}, {w / 2, h}, {0, h / 2}});
}

void parallelogram(const PresetInput& shape, Outline& o) {
  const std::string_view prst = shape.prst;
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  const double dx = prst == "parallelogram" ? pinned(av, "adj", 25000, 0, 100000 * w / ss) / 100000 * ss : w / 5;
  o.path = poly({{dx, 0}, {w, 0}, {w - dx, h}, {0, h}});
}

void trapezoid(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  const double dx = pinned(av, "adj", 25000, 0, 50000 * w / ss) / 100000 * ss;
  o.path = poly({{dx, 0}, {w - dx, 0}, {w, h}, {0, h}});
}

void hexagon(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  const double dx = pinned(av, "adj", 25000, 0, 50000 * w / ss) / 100000 * ss;
  const double dy = h / 2 * adj(av, "vf", 115470) * std::sin(std::numbers::pi / 3);
  o.path = poly({{dx, h / 2 - dy}, {w - dx, h / 2 - dy}, {w, h / 2}, {w - dx, h / 2 + dy}, {dx, h / 2 + dy}, {0, h / 2}});
}

void octagon(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  const double d = pinned(av, "adj", 29289, 0, 50000) / 100000 * ss;
  o.path = poly({{d, 0}, {w - d, 0}, {w, d}, {w, h - d}, {w - d, h}, {d, h}, {0, h - d}, {0, d}});
}

void heptagonOrDecagon(const PresetInput& shape, Outline& o) {
  const std::string_view prst = shape.prst;
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h;
  QPainterPath& p = o.path;
  // Regular corners on an ellipse stretched so that they reach the box's sides: the heptagon
  // has a corner up and stands on a side, the decagon has corners at left and right.
  const bool hept = prst == "heptagon";
  const int n = hept ? 7 : 10;
  const double rx = w / 2 * (hept ? adj(av, "hf", 102572) : 1.0);
  const double vf = hept ? adj(av, "vf", 105210) : adj(av, "vf", 105146);
  const double ry = h / 2 * vf, cy = hept ? h / 2 * vf : h / 2;
  QPolygonF pts;
  for (int i = 0; i < n; ++i) {
    const double a = (hept ? -std::numbers::pi / 2 : std::numbers::pi) + i * 2 * std::numbers::pi / n;
    pts << QPointF(w / 2 + rx * std::cos(a), cy + ry * std::sin(a));
  }
  p.addPolygon(pts);
  p.closeSubpath();
  // Between the upper corners on either side, and as far up from the bottom as they are down.
  const QPointF upperLeft = pts[hept ? 6 : 1], upperRight = pts[hept ? 1 : 4];
  o.textRect = box(upperLeft.x(), upperRight.y(), upperRight.x(), h - upperRight.y(), w, h);
}

void dodecagon(const PresetInput& shape, Outline& o) {
  const double w = shape.w, h = shape.h;
  QPainterPath& p = o.path;
  // Its corners sit on the box's sides rather than on an ellipse.
  const double a = w * 2894 / 21600, b = w * 7906 / 21600, d = h * 2894 / 21600, e = h * 7906 / 21600;
  p.addPolygon(QPolygonF({{0, e}, {a, d}, {b, 0}, {w - b, 0}, {w - a, d}, {w, e}, {w, h - e}, {w - a, h - d},
                          {w - b, h}, {b, h}, {a, h - d}, {0, h - e}}));
  p.closeSubpath();
  o.textRect = box(a, d, w - a, h - d, w, h);
}

void plus(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  const double d = pinned(av, "adj", 25000, 0, 50000) / 100000 * ss;
  o.path = poly({{d, 0}, {w - d, 0}, {w - d, d}, {w, d}, {w, h - d}, {w - d, h - d}, {w - d, h}, {d, h}, {d, h - d},
            {0, h - d}, {0, d}, {d, d}});
}

void snip1Rect(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  const double d = pinned(av, "adj", 16667, 0, 50000) / 100000 * ss;
  o.path = poly({{0, 0}, {w - d, 0}, {w, d}, {w, h}, {0, h}});
}

void snip2SameRect(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  const double t = pinned(av, "adj1", 16667, 0, 50000) / 100000 * ss;
  const double b = pinned(av, "adj2", 0, 0, 50000) / 100000 * ss;
  o.path = poly({{t, 0}, {w - t, 0}, {w, t}, {w, h - b}, {w - b, h}, {b, h}, {0, h - b}, {0, t}});
  const double in = std::max(t, b) / 2;
  o.textRect = box(in, t / 2, w - in, h - b / 2, w, h);
}

void round1Rect(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  QPainterPath& p = o.path;
  const double r = pinned(av, "adj", 16667, 0, 50000) / 100000 * ss;
  p.moveTo(0, 0);
  p.lineTo(w - r, 0);
  arcTo(p, r, r, k3Cd4, kCd4);
  p.lineTo(w, h);
  p.lineTo(0, h);
  p.closeSubpath();
}

void round2Rect(const PresetInput& shape, Outline& o) {
  const std::string_view prst = shape.prst;
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  QPainterPath& p = o.path;
  // Two corner radii: the top pair and the bottom pair, or top left with bottom right and the
  // other two.
  const double r1 = pinned(av, "adj1", 16667, 0, 50000) / 100000 * ss;
  const double r2 = pinned(av, "adj2", 0, 0, 50000) / 100000 * ss;
  const bool diag = prst == "round2DiagRect";
  const double tl = r1, tr = diag ? r2 : r1, br = diag ? r1 : r2, bl = r2;
  p.moveTo(tl, 0);
  p.lineTo(w - tr, 0);
  if (tr > 0) arcTo(p, tr, tr, k3Cd4, kCd4);
  p.lineTo(w, h - br);
  if (br > 0) arcTo(p, br, br, 0, kCd4);
  p.lineTo(bl, h);
  if (bl > 0) arcTo(p, bl, bl, kCd4, kCd4);
  p.lineTo(0, tl);
  if (tl > 0) arcTo(p, tl, tl, kCd2, kCd4);
  p.closeSubpath();
  if (diag) {
    const double in = std::max(r1, r2) * 29289 / 100000;
    o.textRect = box(in, in, w - in, h - in, w, h);
  }
}

void plaque(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  QPainterPath& p = o.path;
  const double d = pinned(av, "adj", 16667, 0, 50000) / 100000 * ss;
  p.moveTo(0, d);
  if (d > 0) arcTo(p, d, d, kCd4, -kCd4);
  p.lineTo(w - d, 0);
  if (d > 0) arcTo(p, d, d, kCd2, -kCd4);
  p.lineTo(w, h - d);
  if (d > 0) arcTo(p, d, d, k3Cd4, -kCd4);
  p.lineTo(d, h);
  if (d > 0) arcTo(p, d, d, 0, -kCd4);
  p.closeSubpath();
  const double in = d * 70711 / 100000;
  o.textRect = box(in, in, w - in, h - in, w, h);
}

void donut(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  QPainterPath& p = o.path;
  const double d = pinned(av, "adj", 25000, 0, 50000) / 100000 * ss;
  p.addEllipse(0, 0, w, h);
  p.addEllipse(d, d, w - 2 * d, h - 2 * d);
}

void frame(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  QPainterPath& p = o.path;
  const double d = pinned(av, "adj1", 12500, 0, 50000) / 100000 * ss;
  p.addRect(0, 0, w, h);
  p.addRect(d, d, w - 2 * d, h - 2 * d);
}

void halfFrame(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  const double x1 = pinned(av, "adj2", 33333, 0, 100000 * w / ss) / 100000 * ss;
  const double y1 = pinned(av, "adj1", 33333, 0, 100000 * (h - h * x1 / w) / ss) / 100000 * ss;
  o.path = poly({{0, 0}, {w, 0}, {w - y1 * w / h, y1}, {x1, y1}, {x1, h - x1 * h / w}, {0, h}});
}

void corner(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  const double y1 = h - pinned(av, "adj1", 50000, 0, 100000 * h / ss) / 100000 * ss;
  const double x1 = pinned(av, "adj2", 50000, 0, 100000 * w / ss) / 100000 * ss;
  o.path = poly({{0, 0}, {x1, 0}, {x1, y1}, {w, y1}, {w, h}, {0, h}});
  o.textRect = w > h ? box(0, y1, w, h, w, h) : box(0, 0, x1, h, w, h);
}

void diagStripe(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h;
  const double a = pinned(av, "adj", 50000, 0, 100000) / 100000;
  o.path = poly({{0, h * a}, {w * a, 0}, {w, 0}, {0, h}});
  o.textRect = box(0, 0, (w * a + w) / 2, (h * a + h) / 2, w, h);
}

void can(const PresetInput& shape, Outline& o) {
  const std::string_view prst = shape.prst;
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  QPainterPath& p = o.path;
  // The top's near half is an edge inside the body.
  const double e = prst == "can" ? pinned(av, "adj", 25000, 0, 50000 * h / ss) / 200000 * ss : h / 6;
  p.moveTo(0, e);
  arcTo(p, w / 2, e, kCd2, kCd4);
  arcTo(p, w / 2, e, k3Cd4, kCd4);
  p.lineTo(w, h - e);
  arcTo(p, w / 2, e, 0, kCd2);
  p.closeSubpath();
  QPainterPath near;
  near.moveTo(w, e);
  arcTo(near, w / 2, e, 0, kCd2);
  edge(p, near);
  if (prst == "can") {
    QPainterPath top;
    top.addEllipse(0, 0, w, 2 * e);
    shaded(o, {{top, Shade::Lighten}});
  }
}

void cube(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  QPainterPath& p = o.path;
  const double d = pinned(av, "adj", 25000, 0, 100000) / 100000 * ss;
  p = poly({{0, d}, {d, 0}, {w, 0}, {w, h - d}, {w - d, h}, {0, h}});
  edge(p, {{0, d}, {w - d, d}, {w, 0}});
  edge(p, {{w - d, d}, {w - d, h}});
  shaded(o, {{poly({{w - d, h}, {w - d, d}, {w, 0}, {w, h - d}}), Shade::DarkenLess},
             {poly({{0, d}, {d, 0}, {w, 0}, {w - d, d}}), Shade::LightenLess}});
  o.textRect = box(0, d, w - d, h, w, h);
}

void bevel(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  QPainterPath& p = o.path;
  const double d = pinned(av, "adj", 12500, 0, 50000) / 100000 * ss;
  p.addRect(0, 0, w, h);
  edge(p, {{d, d}, {w - d, d}, {w - d, h - d}, {d, h - d}, {d, d}});
  edge(p, {{0, 0}, {d, d}});
  edge(p, {{w, 0}, {w - d, d}});
  edge(p, {{w, h}, {w - d, h - d}});
  edge(p, {{0, h}, {d, h - d}});
  shaded(o, {{poly({{0, 0}, {w, 0}, {w - d, d}, {d, d}}), Shade::LightenLess},
             {poly({{0, h}, {d, h - d}, {w - d, h - d}, {w, h}}), Shade::DarkenLess},
             {poly({{0, 0}, {d, d}, {d, h - d}, {0, h}}), Shade::Lighten},
             {poly({{w, 0}, {w, h}, {w - d, h - d}, {w - d, d}}), Shade::Darken}});
  o.textRect = box(d, d, w - d, h - d, w, h);
}

void foldedCorner(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  QPainterPath& p = o.path;
  const double d = pinned(av, "adj", 16667, 0, 50000) / 100000 * ss, f = d / 5;
  p = poly({{0, 0}, {w, 0}, {w, h - d}, {w - d, h}, {0, h}});
  edge(p, {{w - d, h}, {w - d + f, h - d + f}, {w, h - d}});
  shaded(o, {{poly({{w - d, h}, {w - d + f, h - d + f}, {w, h - d}}), Shade::DarkenLess}});
  o.textRect = box(0, 0, w, h - d, w, h);
}

void teardrop(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h;
  QPainterPath& p = o.path;
  // The top right quarter runs out to a point; at 100000 the point is the box's corner.
  const double a = pinned(av, "adj", 100000, 0, 200000) / 100000;
  const QPointF tip(w / 2 + w / 2 * a, h / 2 - h / 2 * a);
  p.moveTo(0, h / 2);
  arcTo(p, w / 2, h / 2, kCd2, kCd4);
  p.quadTo((w / 2 + tip.x()) / 2, 0, tip.x(), tip.y());
  p.quadTo(w, (h / 2 + tip.y()) / 2, w, h / 2);
  arcTo(p, w / 2, h / 2, 0, kCd4);
  arcTo(p, w / 2, h / 2, kCd4, kCd4);
  p.closeSubpath();
}

void arcOrSlice(const PresetInput& shape, Outline& o) {
  const std::string_view prst = shape.prst;
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  const QPointF c(w / 2, h / 2);
  QPainterPath& p = o.path;
  const bool pie = prst == "pie", chord = prst == "chord", block = prst == "blockArc";
  const double st = pinned(av, "adj1", pie ? 0 : chord ? 2700000 : block ? kCd2 : k3Cd4, 0, kFullTurn - 1);
  const double en = pinned(av, "adj2", pie || chord ? k3Cd4 : 0, 0, kFullTurn - 1);
  const double sw = sweepBetween(st, en);
  const QPointF from = onEllipse(c, w / 2, h / 2, st), to = onEllipse(c, w / 2, h / 2, st + sw);
  p.moveTo(from);
  arcTo(p, w / 2, h / 2, st, sw);
  if (pie) p.lineTo(c);
  if (block) {
    const double d = pinned(av, "adj3", 25000, 0, 50000) / 100000 * ss;
    const double iw = w / 2 - d, ih = h / 2 - d;
    const QPointF innerTo = onEllipse(c, iw, ih, en), innerFrom = onEllipse(c, iw, ih, st);
    p.lineTo(innerTo);
    arcTo(p, iw, ih, en, -sw);
    o.textRect = arcTextRect({from, to, innerTo, innerFrom}, st, sw, w, h);
  }
  if (prst == "arc") {
    setEnds(o);
    o.textRect = arcTextRect({from, to}, st, sw, w, h);
  } else {
    p.closeSubpath();
  }
}

void pieWedge(const PresetInput& shape, Outline& o) {
  const double w = shape.w, h = shape.h;
  QPainterPath& p = o.path;
  // A quarter of an ellipse the size of twice the box, centred on its bottom right corner.
  p.moveTo(0, h);
  arcTo(p, w, h, kCd2, kCd4);
  p.lineTo(w, h);
  p.closeSubpath();
  o.textRect = box(w - w * std::numbers::sqrt2 / 2, h - h * std::numbers::sqrt2 / 2, w, h, w, h);
}

constexpr PresetEntry kPresets[] = {
    {"rect", rectangle},
    {"flowChartProcess", rectangle},
    {"textBox", rectangle},
    {"roundRect", roundRect},
    {"flowChartAlternateProcess", roundRect},
    {"ellipse", ellipse},
    {"flowChartConnector", ellipse},
    {"triangle", triangle},
    {"flowChartExtract", triangle},
    {"rtTriangle", rtTriangle},
    {"diamond", diamond},
    {"flowChartDecision", diamond},
    {"parallelogram", parallelogram},
    {"flowChartInputOutput", parallelogram},
    {"trapezoid", trapezoid},
    {"hexagon", hexagon},
    {"octagon", octagon},
    {"heptagon", heptagonOrDecagon},
    {"decagon", heptagonOrDecagon},
    {"dodecagon", dodecagon},
    {"plus", plus},
    {"snip1Rect", snip1Rect},
    {"snip2SameRect", snip2SameRect},
    {"round1Rect", round1Rect},
    {"round2SameRect", round2Rect},
    {"round2DiagRect", round2Rect},
    {"plaque", plaque},
    {"donut", donut},
    {"frame", frame},
    {"halfFrame", halfFrame},
    {"corner", corner},
    {"diagStripe", diagStripe},
    {"can", can},
    {"flowChartMagneticDisk", can},
    {"cube", cube},
    {"bevel", bevel},
    {"foldedCorner", foldedCorner},
    {"teardrop", teardrop},
    {"pie", arcOrSlice},
    {"chord", arcOrSlice},
    {"arc", arcOrSlice},
    {"blockArc", arcOrSlice},
    {"pieWedge", pieWedge},
};

}  // namespace

std::span<const PresetEntry> basicPresets() { return kPresets; }

}  // namespace korrin::render::presets
