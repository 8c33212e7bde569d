// The callouts' outlines: boxes and ellipses with a wedge to their tip, the cloud and its
// bubbles, and boxes with an arrow.
#include "platform/render/PresetDrawing.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace korrin::render::presets {
namespace {

// The wedge of a callout on a box: its tip at adj1, adj2 (parts of the box from its middle), its
// base on the side the tip lies beyond (the one its direction crosses, allowing for the box's
// proportions), from 2/12 to 5/12 of that side or 7/12 to 10/12, whichever half the tip is on.
struct Wedge {
  enum Side { Top, Right, Bottom, Left } side;
  QPointF tip;
  double x1, x2, y1, y2;
};

Wedge wedge(const Guides& av, double w, double h) {
  const double dx = w * adj(av, "adj1", -20833), dy = h * adj(av, "adj2", 62500);
  const double across = h > 0 && w > 0 ? std::fabs(dx * h / w) : 0;
  Wedge wg;
  wg.tip = {w / 2 + dx, h / 2 + dy};
  if (std::fabs(dy) - across > 0) wg.side = dy > 0 ? Wedge::Bottom : Wedge::Top;
  else wg.side = dx > 0 ? Wedge::Right : Wedge::Left;
  wg.x1 = w * (dx > 0 ? 7 : 2) / 12;
  wg.x2 = w * (dx > 0 ? 10 : 5) / 12;
  wg.y1 = h * (dy > 0 ? 7 : 2) / 12;
  wg.y2 = h * (dy > 0 ? 10 : 5) / 12;
  return wg;
}

// A box with the wedge on one side, its corners rounded by r (0: square).
QPainterPath wedgeBox(const Wedge& wg, double w, double h, double r) {
  QPainterPath p;
  p.moveTo(0, r);
  if (r > 0) arcTo(p, r, r, kCd2, kCd4);
  if (wg.side == Wedge::Top) {
    p.lineTo(wg.x1, 0);
    p.lineTo(wg.tip);
    p.lineTo(wg.x2, 0);
  }
  p.lineTo(w - r, 0);
  if (r > 0) arcTo(p, r, r, k3Cd4, kCd4);
  if (wg.side == Wedge::Right) {
    p.lineTo(w, wg.y1);
    p.lineTo(wg.tip);
    p.lineTo(w, wg.y2);
  }
  p.lineTo(w, h - r);
  if (r > 0) arcTo(p, r, r, 0, kCd4);
  if (wg.side == Wedge::Bottom) {
    p.lineTo(wg.x2, h);
    p.lineTo(wg.tip);
    p.lineTo(wg.x1, h);
  }
  p.lineTo(r, h);
  if (r > 0) arcTo(p, r, r, kCd4, kCd4);
  if (wg.side == Wedge::Left) {
    p.lineTo(0, wg.y2);
    p.lineTo(wg.tip);
    p.lineTo(0, wg.y1);
  }
  p.closeSubpath();
  return p;
}

// An ellipse whose outline leaves it 11 degrees either side of the tip's direction (measured as
// if the box were square) for the tip.
QPainterPath wedgeEllipse(const Guides& av, double w, double h) {
  const double dx = w * adj(av, "adj1", -20833), dy = h * adj(av, "adj2", 62500);
  const QPointF c(w / 2, h / 2), tip(w / 2 + dx, h / 2 + dy);
  const double toward = std::atan2(dy * w, dx * h) * 180 / std::numbers::pi * kAngle;
  auto at = [&](double t) { return QPointF(c.x() + w / 2 * std::cos(toRad(t)), c.y() + h / 2 * std::sin(toRad(t))); };
  auto seen = [&](QPointF q) { return std::atan2(q.y() - c.y(), q.x() - c.x()) * 180 / std::numbers::pi * kAngle; };
  const QPointF p1 = at(toward + 660000), p2 = at(toward - 660000);
  const double st = seen(p1);
  double sw = seen(p2) - st;
  if (sw <= 0) sw += kFullTurn;
  QPainterPath p;
  p.moveTo(tip);
  p.lineTo(p1);
  arcTo(p, w / 2, h / 2, st, sw);
  p.closeSubpath();
  return p;
}

// An arc given on a grid that the box scales by sx, sy: its angles are seen on the grid's
// ellipse, which the scaling turns, so they are carried over to the scaled one.
void gridArcTo(QPainterPath& p, double wR, double hR, double st, double sw, double sx, double sy) {
  auto carried = [&](double a) {
    const double t = std::atan2(wR * std::sin(toRad(a)), hR * std::cos(toRad(a)));
    return std::atan2(hR * sy * std::sin(t), wR * sx * std::cos(t)) * 180 / std::numbers::pi * kAngle;
  };
  const double from = carried(st);
  double sweep = carried(st + sw) - from;
  while (sw > 0 && sweep < 0) sweep += kFullTurn;
  while (sw < 0 && sweep > 0) sweep -= kFullTurn;
  arcTo(p, wR * sx, hR * sy, from, sweep);
}

// The cloud's outline on a grid of 43200 a side: eleven bulges, each an arc of an ellipse
// (radii, start, sweep), and the inner edges where the bulges overlap, each an arc from a point.
QPainterPath cloudOutline(double w, double h) {
  const double sx = w / 43200, sy = h / 43200;
  struct Arc {
    double wR, hR, st, sw;
  };
  constexpr Arc kBulges[] = {{6753, 9190, -11429249, 7426832},  {5333, 7267, -8646143, 5396714},
                             {4365, 5945, -8748475, 5983381},   {4857, 6595, -7859164, 7034504},
                             {5333, 7273, -4722533, 6541615},   {6775, 9220, -2776035, 7816140},
                             {5785, 7867, 37501, 6842000},      {6752, 9215, 1347096, 6910353},
                             {7720, 10543, 3974558, 4542661},   {4360, 5918, -16496525, 8804134},
                             {4345, 5945, -14809710, 9151131}};
  struct Crease {
    double x, y;
    Arc arc;
  };
  constexpr Crease kCreases[] = {{4693, 26177, {4345, 5945, 5204520, 1585770}},
                                 {6928, 34899, {4360, 5918, 4416628, 686848}},
                                 {16478, 39090, {6752, 9215, 8257449, 844866}},
                                 {28827, 34751, {6752, 9215, 387196, 959901}},
                                 {34129, 22954, {5785, 7867, -4217541, 4255042}},
                                 {41798, 15354, {5333, 7273, 1819082, 1665090}},
                                 {38324, 5426, {4857, 6595, -824660, 891534}},
                                 {29078, 3952, {4857, 6595, -8950887, 1091722}},
                                 {22141, 4720, {4365, 5945, -9809656, 1061181}},
                                 {14000, 5192, {6753, 9190, -4002417, 739161}},
                                 {4127, 15789, {6753, 9190, 9459261, 711490}}};
  QPainterPath p;
  p.moveTo(3900 * sx, 14370 * sy);
  for (const Arc& a : kBulges) gridArcTo(p, a.wR, a.hR, a.st, a.sw, sx, sy);
  p.closeSubpath();
  for (const Crease& c : kCreases) {
    QPainterPath e;
    e.moveTo(c.x * sx, c.y * sy);
    gridArcTo(e, c.arc.wR, c.arc.hR, c.arc.st, c.arc.sw, sx, sy);
    edge(p, e);
  }
  return p;
}

void wedgeRectCallout(const PresetInput& shape, Outline& o) {
  const std::string_view prst = shape.prst;
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  const double r = prst == "wedgeRectCallout" ? 0.0 : std::max(0.0, ss * adj(av, "adj3", 16667));
  o.path = wedgeBox(wedge(av, w, h), w, h, std::min(r, ss / 2));
}

void wedgeEllipseCallout(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h;
  o.path = wedgeEllipse(av, w, h);
}

void cloud(const PresetInput& shape, Outline& o) {
  const std::string_view prst = shape.prst;
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  QPainterPath& p = o.path;
  p = cloudOutline(w, h);
  if (prst == "cloudCallout") {
    // Three bubbles from the tip toward the point of the outline in the tip's direction,
    // growing as they go.
    const double dx = w * adj(av, "adj1", -20833), dy = h * adj(av, "adj2", 62500);
    const QPointF tip(w / 2 + dx, h / 2 + dy);
    const double dir = std::atan2(dy, dx);
    const double ht = h / 2 * std::cos(dir), wt = w / 2 * std::sin(dir), rim = std::atan2(wt, ht);
    const QPointF toward = QPointF(w / 2 + w / 2 * std::cos(rim), h / 2 + h / 2 * std::sin(rim)) - tip;
    const double dist = std::hypot(toward.x(), toward.y());
    const QPointF unit = dist > 0 ? toward / dist : QPointF();
    const double third = (dist - ss * 6600 / 21600) / 3;
    // Each bubble is filled over what is before it, as the cloud's own outline is.
    o.faces = {{p, Shade::Norm}};
    const std::pair<double, double> bubbles[] = {{0, 600}, {third + ss * 1800 / 21600, 1200},
                                                  {2 * third + ss * 4800 / 21600, 1800}};
    for (const auto& [along, r] : bubbles) {
      QPainterPath b;
      b.addEllipse(tip + unit * along, ss * r / 21600, ss * r / 21600);
      p.addPath(b);
      o.faces.push_back({b, Shade::Norm});
    }
  }
  o.textRect = box(w * 2977 / 21600, h * 3262 / 21600, w * 17087 / 21600, h * 17337 / 21600, w, h);
}

void arrowCallout(const PresetInput& shape, Outline& o) {
  const std::string_view prst = shape.prst;
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  // Drawn as the downward one in a box of across by along, then turned: adj4 is the box's
  // depth, adj3 the head's length, adj2 its half width and adj1 the shaft's width.
  const bool vertical = prst == "downArrowCallout" || prst == "upArrowCallout";
  const double across = vertical ? w : h, along = vertical ? h : w;
  const double a2 = pinned(av, "adj2", 25000, 0, 50000 * across / ss);
  const double a1 = pinned(av, "adj1", 25000, 0, 2 * a2);
  const double a3 = pinned(av, "adj3", 25000, 0, 100000 * along / ss);
  const double a4 = pinned(av, "adj4", 64977, 0, 100000 - a3 * ss / along);
  const double mid = across / 2, dx1 = ss * a2 / 100000, dx2 = ss * a1 / 200000;
  const double y3 = along - ss * a3 / 100000, y2 = along * a4 / 100000;
  QPainterPath down = poly({{0, 0}, {across, 0}, {across, y2}, {mid + dx2, y2}, {mid + dx2, y3}, {mid + dx1, y3},
                            {mid, along}, {mid - dx1, y3}, {mid - dx2, y3}, {mid - dx2, y2}, {0, y2}});
  QTransform t;
  if (prst == "upArrowCallout") t = QTransform(1, 0, 0, -1, 0, h);
  else if (prst == "rightArrowCallout") t = QTransform(0, 1, 1, 0, 0, 0);
  else if (prst == "leftArrowCallout") t = QTransform(0, 1, -1, 0, w, 0);
  o.path = t.map(down);
  o.textRect = t.mapRect(QRectF(0, 0, across, y2));
}

constexpr PresetEntry kPresets[] = {
    {"wedgeRectCallout", wedgeRectCallout},
    {"wedgeRoundRectCallout", wedgeRectCallout},
    {"wedgeEllipseCallout", wedgeEllipseCallout},
    {"cloud", cloud},
    {"cloudCallout", cloud},
    {"downArrowCallout", arrowCallout},
    {"upArrowCallout", arrowCallout},
    {"rightArrowCallout", arrowCallout},
    {"leftArrowCallout", arrowCallout},
};

}  // namespace

std::span<const PresetEntry> calloutPresets() { return kPresets; }

}  // namespace korrin::render::presets
