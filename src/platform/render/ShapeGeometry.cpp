// Preset outlines after their definitions (adjust values in 1/100000), and custom geometry
// paths with their guide formulas.
#include "platform/render/ShapeGeometry.h"

#include "platform/pptx/XmlNames.h"
#include "platform/render/Units.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

namespace korrin::render {
namespace {

namespace xml = pptx::xml;
namespace ns = pptx::ns;

using Guides = std::map<std::string, double>;

constexpr double kAngle = 60000.0;  // units per degree

double toRad(double angleUnits) { return angleUnits / kAngle * std::numbers::pi / 180.0; }

void baseGuides(Guides& g, double w, double h) {
  const double ss = std::min(w, h), ls = std::max(w, h);
  g = {{"w", w}, {"h", h}, {"l", 0}, {"t", 0}, {"r", w}, {"b", h}, {"hc", w / 2}, {"vc", h / 2},
       {"wd2", w / 2}, {"hd2", h / 2}, {"wd3", w / 3}, {"hd3", h / 3}, {"wd4", w / 4}, {"hd4", h / 4},
       {"wd5", w / 5}, {"hd5", h / 5}, {"wd6", w / 6}, {"hd6", h / 6}, {"wd8", w / 8}, {"hd8", h / 8},
       {"wd10", w / 10}, {"hd10", h / 10}, {"wd12", w / 12}, {"wd32", w / 32}, {"ss", ss}, {"ls", ls},
       {"ssd2", ss / 2}, {"ssd4", ss / 4}, {"ssd6", ss / 6}, {"ssd8", ss / 8}, {"ssd16", ss / 16}, {"ssd32", ss / 32},
       {"cd2", 10800000}, {"cd4", 5400000}, {"cd8", 2700000}, {"3cd4", 16200000}, {"3cd8", 8100000},
       {"5cd8", 13500000}, {"7cd8", 18900000}};
}

double value(const Guides& g, const std::string& token) {
  if (auto it = g.find(token); it != g.end()) return it->second;
  char* end = nullptr;
  const double v = std::strtod(token.c_str(), &end);
  return end && *end == 0 && std::isfinite(v) ? v : 0.0;
}

double evaluate(const Guides& g, const std::string& fmla) {
  std::istringstream in(fmla);
  std::string op, a, b, c;
  in >> op >> a >> b >> c;
  const double x = value(g, a), y = value(g, b), z = value(g, c);
  double r = 0;
  if (op == "val") r = x;
  else if (op == "*/") r = z == 0 ? 0 : x * y / z;
  else if (op == "+-") r = x + y - z;
  else if (op == "+/") r = z == 0 ? 0 : (x + y) / z;
  else if (op == "?:") r = x > 0 ? y : z;
  else if (op == "abs") r = std::fabs(x);
  else if (op == "at2") r = std::atan2(y, x) * 180.0 / std::numbers::pi * kAngle;
  else if (op == "cat2") r = x * std::cos(std::atan2(z, y));
  else if (op == "cos") r = x * std::cos(toRad(y));
  else if (op == "max") r = std::max(x, y);
  else if (op == "min") r = std::min(x, y);
  else if (op == "mod") r = std::sqrt(x * x + y * y + z * z);
  else if (op == "pin") r = y < x ? x : y > z ? z : y;
  else if (op == "sat2") r = x * std::sin(std::atan2(z, y));
  else if (op == "sin") r = x * std::sin(toRad(y));
  else if (op == "sqrt") r = std::sqrt(std::max(0.0, x));
  else if (op == "tan") r = x * std::tan(toRad(y));
  return std::isfinite(r) ? r : 0.0;
}

void readGuides(pugi::xml_node list, Guides& g) {
  int n = 0;
  for (pugi::xml_node gd : xml::children(list, ns::kA, "gd")) {
    if (++n > 1000) break;
    g[gd.attribute("name").value()] = evaluate(g, gd.attribute("fmla").value());
  }
}

// Visual angle on an ellipse to the parametric angle Qt's arcs take (degrees).
double parametric(double angleUnits, double wR, double hR) {
  const double a = toRad(angleUnits);
  return std::atan2(wR * std::sin(a), hR * std::cos(a)) * 180.0 / std::numbers::pi;
}

void arcTo(QPainterPath& p, double wR, double hR, double stAng, double swAng) {
  if (wR <= 0 || hR <= 0) return;
  const double t0 = parametric(stAng, wR, hR);
  const double t1 = parametric(stAng + swAng, wR, hR);
  double sweep = t1 - t0;
  // Keep the direction and size of the requested sweep.
  const double req = swAng / kAngle;
  while (req > 0 && sweep < 0) sweep += 360;
  while (req < 0 && sweep > 0) sweep -= 360;
  if (std::fabs(req) >= 360) sweep = req > 0 ? 360 : -360;
  const QPointF cur = p.currentPosition();
  const double r0 = t0 * std::numbers::pi / 180.0;
  const QPointF center(cur.x() - wR * std::cos(r0), cur.y() - hR * std::sin(r0));
  // Qt's angles turn counter-clockwise with y up; ours turn clockwise with y down.
  p.arcTo(QRectF(center.x() - wR, center.y() - hR, 2 * wR, 2 * hR), -t0, -sweep);
}

// The rectangle l t r b (guide names or numbers) evaluated with g; an empty one (some writers
// leave it at zeros) gives the whole box.
QRectF rectOf(const Guides& g, const std::string& l, const std::string& t, const std::string& r, const std::string& b,
              double scale, double w, double h) {
  const QRectF rect = QRectF(QPointF(value(g, l), value(g, t)) * scale, QPointF(value(g, r), value(g, b)) * scale).normalized();
  if (!(rect.width() > 0 && rect.height() > 0) || !std::isfinite(rect.width() + rect.height() + rect.x() + rect.y()))
    return QRectF(0, 0, w, h);
  return rect;
}

// A custom geometry's a:rect is in the shape's own coordinates, where numbers are EMU: its
// guides are evaluated at the box's size in EMU.
QRectF customTextRect(pugi::xml_node geom, double w, double h) {
  const pugi::xml_node rect = xml::child(geom, ns::kA, "rect");
  if (!rect) return QRectF(0, 0, w, h);
  Guides g;
  baseGuides(g, w * kEmuPerUnit, h * kEmuPerUnit);
  readGuides(xml::child(geom, ns::kA, "avLst"), g);
  readGuides(xml::child(geom, ns::kA, "gdLst"), g);
  return rectOf(g, rect.attribute("l").value(), rect.attribute("t").value(), rect.attribute("r").value(),
                rect.attribute("b").value(), 1.0 / kEmuPerUnit, w, h);
}

// A path's fill attribute; none gives nothing.
std::optional<Shade> shadeOf(std::string_view fill) {
  if (fill == "none") return std::nullopt;
  if (fill == "lighten") return Shade::Lighten;
  if (fill == "lightenLess") return Shade::LightenLess;
  if (fill == "darken") return Shade::Darken;
  if (fill == "darkenLess") return Shade::DarkenLess;
  return Shade::Norm;
}

Outline custom(pugi::xml_node geom, double w, double h) {
  Outline o;
  Guides g;
  baseGuides(g, w, h);
  readGuides(xml::child(geom, ns::kA, "avLst"), g);
  readGuides(xml::child(geom, ns::kA, "gdLst"), g);
  int commands = 0;
  // Paths that are all filled plainly and all stroked make one path, as most files have it.
  bool plain = true;
  for (pugi::xml_node path : xml::children(xml::child(geom, ns::kA, "pathLst"), ns::kA, "path")) {
    const double pw = static_cast<double>(xml::toInt64(path.attribute("w").value(), 0));
    const double ph = static_cast<double>(xml::toInt64(path.attribute("h").value(), 0));
    const double sx = pw > 0 ? w / pw : 1.0, sy = ph > 0 ? h / ph : 1.0;
    const std::optional<Shade> shade = shadeOf(path.attribute("fill").value());
    const bool stroked = path.attribute("stroke").as_bool(true);
    auto pt = [&](pugi::xml_node n) {
      return QPointF(value(g, n.attribute("x").value()) * sx, value(g, n.attribute("y").value()) * sy);
    };
    QPainterPath p;
    for (pugi::xml_node c : xml::elements(path)) {
      if (++commands > kMaxPathCommands) {
        Outline frame;
        frame.path.addRect(0, 0, w, h);
        frame.textRect = QRectF(0, 0, w, h);
        frame.known = false;
        return frame;
      }
      const std::string_view l = xml::localName(c);
      const auto pts = xml::children(c, ns::kA, "pt");
      if (l == "moveTo" && !pts.empty()) p.moveTo(pt(pts[0]));
      else if (l == "lnTo" && !pts.empty()) p.lineTo(pt(pts[0]));
      else if (l == "cubicBezTo" && pts.size() >= 3) p.cubicTo(pt(pts[0]), pt(pts[1]), pt(pts[2]));
      else if (l == "quadBezTo" && pts.size() >= 2) p.quadTo(pt(pts[0]), pt(pts[1]));
      else if (l == "arcTo")
        arcTo(p, value(g, c.attribute("wR").value()) * sx, value(g, c.attribute("hR").value()) * sy,
              value(g, c.attribute("stAng").value()), value(g, c.attribute("swAng").value()));
      else if (l == "close") p.closeSubpath();
    }
    plain = plain && stroked && shade == Shade::Norm;
    if (stroked) o.path.addPath(p);
    if (shade) o.faces.push_back({std::move(p), *shade});
  }
  o.filled = !o.faces.empty();
  if (plain) o.faces.clear();
  o.textRect = customTextRect(geom, w, h);
  return o;
}

double adj(const Guides& av, const char* name, double fallback) {
  auto it = av.find(name);
  return (it == av.end() ? fallback : it->second) / 100000.0;
}

QPainterPath poly(std::initializer_list<QPointF> pts) {
  QPainterPath p;
  p.addPolygon(QPolygonF(QList<QPointF>(pts)));
  p.closeSubpath();
  return p;
}

// A right-pointing block arrow in (0,0,len,th), head from x = len - headLen.
QPainterPath blockArrow(double len, double th, double shaft, double headLen, bool twoHeads) {
  const double y0 = (th - shaft) / 2, y1 = (th + shaft) / 2;
  headLen = std::min(headLen, twoHeads ? len / 2 : len);
  if (!twoHeads)
    return poly({{0, y0}, {len - headLen, y0}, {len - headLen, 0}, {len, th / 2}, {len - headLen, th},
                 {len - headLen, y1}, {0, y1}});
  return poly({{0, th / 2}, {headLen, 0}, {headLen, y0}, {len - headLen, y0}, {len - headLen, 0}, {len, th / 2},
               {len - headLen, th}, {len - headLen, y1}, {headLen, y1}, {headLen, th}});
}

QPainterPath rotated(const QPainterPath& p, double degrees, double w, double h) {
  // Drawn as a right arrow in a box with swapped sides, turned into place.
  QTransform t;
  if (degrees == 90) t.translate(w, 0).rotate(90);
  else if (degrees == 180) t.translate(w, h).rotate(180);
  else if (degrees == 270) t.translate(0, h).rotate(270);
  return t.map(p);
}

constexpr double kCd4 = 5400000, kCd2 = 10800000, k3Cd4 = 16200000, kFullTurn = 21600000;

// An adjust value in 1/100000 (its default when the shape gives none), held to [lo, hi].
double pinned(const Guides& av, const char* name, double fallback, double lo, double hi) {
  auto it = av.find(name);
  const double v = it == av.end() ? fallback : it->second;
  return hi < lo ? lo : std::clamp(v, lo, hi);
}

// Where the ray from c at angle ang (60000ths of a degree, clockwise) meets the ellipse (wR, hR).
QPointF onEllipse(QPointF c, double wR, double hR, double ang) {
  const double a = toRad(ang);
  const double t = std::atan2(wR * std::sin(a), hR * std::cos(a));
  return {c.x() + wR * std::cos(t), c.y() + hR * std::sin(t)};
}

// An inner edge: stroked with the outline, but traced there and back so that it neither
// adds to the fill nor cuts a hole in it.
void edge(QPainterPath& p, const QPainterPath& line) {
  QPainterPath e = line;
  e.connectPath(line.toReversed());
  p.addPath(e);
}

void edge(QPainterPath& p, std::initializer_list<QPointF> pts) {
  QPainterPath line;
  line.addPolygon(QPolygonF(QList<QPointF>(pts)));
  edge(p, line);
}

// The rectangle between two corners; an empty one is the whole box.
QRectF box(double l, double t, double r, double b, double w, double h) {
  const QRectF rect = QRectF(QPointF(l, t), QPointF(r, b)).normalized();
  return rect.width() > 0 && rect.height() > 0 ? rect : QRectF(0, 0, w, h);
}

// A star of n points on the ellipse (rx, ry) about c, the first straight up, its inner corners
// halfway between them on the same ellipse scaled by inner.
QPainterPath star(int n, QPointF c, double rx, double ry, double inner) {
  QPolygonF pts;
  for (int i = 0; i < 2 * n; ++i) {
    const double a = -std::numbers::pi / 2 + i * std::numbers::pi / n;
    const double s = i % 2 ? inner : 1.0;
    pts << QPointF(c.x() + s * rx * std::cos(a), c.y() + s * ry * std::sin(a));
  }
  QPainterPath p;
  p.addPolygon(pts);
  p.closeSubpath();
  return p;
}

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

// The ends of an open outline and where the path comes from into each, for arrowheads.
void setEnds(Outline& o) {
  const QPainterPath& p = o.path;
  const int n = p.elementCount();
  o.filled = false;
  if (n < 2) return;
  auto pt = [&](int i) { return QPointF(p.elementAt(i).x, p.elementAt(i).y); };
  o.head = o.headFrom = pt(0);
  for (int i = 1; i < n && o.headFrom == o.head; ++i) o.headFrom = pt(i);
  o.tail = o.tailFrom = pt(n - 1);
  for (int i = n - 2; i >= 0 && o.tailFrom == o.tail; --i) o.tailFrom = pt(i);
  o.hasEnds = true;
}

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

// A preset's parts drawn lighter or darker over its plain fill.
void shaded(Outline& o, std::initializer_list<FillPart> parts) {
  o.faces = {{o.path, Shade::Norm}};
  o.faces.insert(o.faces.end(), parts);
}

// Points given on a grid of gw by gh over the box.
struct Grid {
  double sx, sy;
  QPointF operator()(double x, double y) const { return {x * sx, y * sy}; }
};

QPainterPath gridPoly(const Grid& g, std::initializer_list<QPointF> pts) {
  QPolygonF poly;
  for (const QPointF& q : pts) poly << g(q.x(), q.y());
  QPainterPath p;
  p.addPolygon(poly);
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
QPainterPath cloud(double w, double h) {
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

// The text rectangles of the presets drawn here, after their definitions: the shapes that
// share one, the adjust values' defaults, the guides it needs ("name formula", in order) and
// its l t r b.
struct TextRectDef {
  const char* shapes;
  const char* defaults;
  const char* guides;
  const char* rect;
};

constexpr TextRectDef kTextRects[] = {
    {"ellipse flowChartConnector flowChartOr flowChartSummingJunction donut pie chord teardrop wedgeEllipseCallout", "",
     "idx cos wd2 2700000;idy sin hd2 2700000;il +- hc 0 idx;ir +- hc idx 0;it +- vc 0 idy;ib +- vc idy 0", "il it ir ib"},
    {"roundRect", "adj 16667", "a pin 0 adj 50000;x1 */ ss a 100000;il */ x1 29289 100000;ir +- r 0 il;ib +- b 0 il",
     "il il ir ib"},
    {"flowChartAlternateProcess", "", "il */ ssd6 29289 100000;ir +- r 0 il;ib +- b 0 il", "il il ir ib"},
    {"flowChartTerminator", "", "il */ w 1018 21600;ir */ w 20582 21600;it */ h 3163 21600;ib */ h 18437 21600",
     "il it ir ib"},
    {"triangle", "adj 50000", "a pin 0 adj 100000;x1 */ w a 200000;x3 +- x1 wd2 0", "x1 vc x3 b"},
    {"flowChartExtract", "", "x2 */ w 3 4", "wd4 vc x2 b"},
    {"rtTriangle", "", "it */ h 7 12;ir */ w 7 12;ib */ h 11 12", "wd12 it ir ib"},
    {"diamond flowChartDecision", "", "ir */ w 3 4;ib */ h 3 4", "wd4 hd4 ir ib"},
    {"parallelogram", "adj 25000",
     "maxAdj */ 100000 w ss;a pin 0 adj maxAdj;q1 */ 5 a maxAdj;q2 +/ 1 q1 12;il */ q2 w 1;it */ q2 h 1;"
     "ir +- r 0 il;ib +- b 0 it",
     "il it ir ib"},
    {"flowChartInputOutput", "", "x5 */ w 4 5", "wd5 t x5 b"},
    {"flowChartPredefinedProcess", "", "x2 */ w 7 8", "wd8 t x2 b"},
    {"trapezoid", "adj 25000",
     "maxAdj */ 50000 w ss;a pin 0 adj maxAdj;il */ wd3 a maxAdj;it */ hd3 a maxAdj;ir +- r 0 il", "il it ir b"},
    {"hexagon", "adj 25000",
     "maxAdj */ 50000 w ss;a pin 0 adj maxAdj;q1 */ maxAdj -1 2;q2 +- a q1 0;q3 ?: q2 4 2;q4 ?: q2 3 2;"
     "q5 ?: q2 q1 0;q6 +/ a q5 q1;q7 */ q6 q4 -1;q8 +- q3 q7 0;il */ w q8 24;it */ h q8 24;ir +- r 0 il;ib +- b 0 it",
     "il it ir ib"},
    {"octagon", "adj 29289", "a pin 0 adj 50000;x1 */ ss a 100000;il */ x1 1 2;ir +- r 0 il;ib +- b 0 il",
     "il il ir ib"},
    {"pentagon", "hf 105146 vf 110557",
     "swd2 */ wd2 hf 100000;shd2 */ hd2 vf 100000;svc */ vc vf 100000;dx1 cos swd2 1080000;dx2 cos swd2 18360000;"
     "dy1 sin shd2 1080000;dy2 sin shd2 18360000;x2 +- hc 0 dx2;x3 +- hc dx2 0;y1 +- svc 0 dy1;y2 +- svc 0 dy2;"
     "it */ y1 dx2 dx1",
     "x2 it x3 y2"},
    {"homePlate", "adj 50000", "maxAdj */ 100000 w ss;a pin 0 adj maxAdj;dx1 */ ss a 100000;x1 +- r 0 dx1;ir +/ x1 r 2",
     "l t ir b"},
    {"chevron", "adj 50000",
     "maxAdj */ 100000 w ss;a pin 0 adj maxAdj;x1 */ ss a 100000;x2 +- r 0 x1;dx +- x2 0 x1;il ?: dx x1 l;ir ?: dx x2 r",
     "il t ir b"},
    {"rightArrow", "adj1 50000 adj2 50000",
     "maxAdj2 */ 100000 w ss;a1 pin 0 adj1 100000;a2 pin 0 adj2 maxAdj2;dx1 */ ss a2 100000;x1 +- r 0 dx1;"
     "dy1 */ h a1 200000;y1 +- vc 0 dy1;y2 +- vc dy1 0;dx2 */ y1 dx1 hd2;x2 +- x1 dx2 0",
     "l y1 x2 y2"},
    {"leftArrow", "adj1 50000 adj2 50000",
     "maxAdj2 */ 100000 w ss;a1 pin 0 adj1 100000;a2 pin 0 adj2 maxAdj2;dx2 */ ss a2 100000;x2 +- l dx2 0;"
     "dy1 */ h a1 200000;y1 +- vc 0 dy1;y2 +- vc dy1 0;dx1 */ y1 dx2 hd2;x1 +- x2 0 dx1",
     "x1 y1 r y2"},
    {"leftRightArrow", "adj1 50000 adj2 50000",
     "maxAdj2 */ 50000 w ss;a1 pin 0 adj1 100000;a2 pin 0 adj2 maxAdj2;x2 */ ss a2 100000;x3 +- r 0 x2;"
     "dy */ h a1 200000;y1 +- vc 0 dy;y2 +- vc dy 0;dx1 */ y1 x2 hd2;x1 +- x2 0 dx1;x4 +- x3 dx1 0",
     "x1 y1 x4 y2"},
    {"upArrow", "adj1 50000 adj2 50000",
     "maxAdj2 */ 100000 h ss;a1 pin 0 adj1 100000;a2 pin 0 adj2 maxAdj2;dy2 */ ss a2 100000;y2 +- t dy2 0;"
     "dx1 */ w a1 200000;x1 +- hc 0 dx1;x2 +- hc dx1 0;dy1 */ x1 dy2 wd2;y1 +- y2 0 dy1",
     "x1 y1 x2 b"},
    {"downArrow", "adj1 50000 adj2 50000",
     "maxAdj2 */ 100000 h ss;a1 pin 0 adj1 100000;a2 pin 0 adj2 maxAdj2;dy1 */ ss a2 100000;y1 +- b 0 dy1;"
     "dx1 */ w a1 200000;x1 +- hc 0 dx1;x2 +- hc dx1 0;dy2 */ x1 dy1 wd2;y2 +- y1 dy2 0",
     "x1 t x2 y2"},
    {"upDownArrow", "adj1 50000 adj2 50000",
     "maxAdj2 */ 50000 h ss;a1 pin 0 adj1 100000;a2 pin 0 adj2 maxAdj2;y2 */ ss a2 100000;y3 +- b 0 y2;"
     "dx1 */ w a1 200000;x1 +- hc 0 dx1;x2 +- hc dx1 0;dy1 */ x1 y2 wd2;y1 +- y2 0 dy1;y4 +- y3 dy1 0",
     "x1 y1 x2 y4"},
    {"plus", "adj 25000",
     "a pin 0 adj 50000;x1 */ ss a 100000;x2 +- r 0 x1;y2 +- b 0 x1;d +- w 0 h;il ?: d l x1;ir ?: d r x2;"
     "it ?: d x1 t;ib ?: d y2 b",
     "il it ir ib"},
    {"star4", "adj 12500",
     "a pin 0 adj 50000;iwd2 */ wd2 a 50000;ihd2 */ hd2 a 50000;sdx cos iwd2 2700000;sdy sin ihd2 2700000;"
     "sx1 +- hc 0 sdx;sx2 +- hc sdx 0;sy1 +- vc 0 sdy;sy2 +- vc sdy 0",
     "sx1 sy1 sx2 sy2"},
    {"star5", "adj 19098 hf 105146 vf 110557",
     "a pin 0 adj 50000;swd2 */ wd2 hf 100000;shd2 */ hd2 vf 100000;svc */ vc vf 100000;iwd2 */ swd2 a 50000;"
     "ihd2 */ shd2 a 50000;sdx1 cos iwd2 20520000;sdy1 sin ihd2 3240000;sx1 +- hc 0 sdx1;sx4 +- hc sdx1 0;"
     "sy1 +- svc 0 sdy1;sy3 +- svc ihd2 0",
     "sx1 sy1 sx4 sy3"},
    {"star6", "adj 28868 hf 115470",
     "a pin 0 adj 50000;swd2 */ wd2 hf 100000;iwd2 */ swd2 a 50000;ihd2 */ hd2 a 50000;sx1 +- hc 0 iwd2;"
     "sx4 +- hc iwd2 0;sdy1 sin ihd2 3600000;sy1 +- vc 0 sdy1;sy2 +- vc sdy1 0",
     "sx1 sy1 sx4 sy2"},
    {"star8", "adj 37500",
     "a pin 0 adj 50000;iwd2 */ wd2 a 50000;ihd2 */ hd2 a 50000;sdx1 */ iwd2 92388 100000;sdy1 */ ihd2 92388 100000;"
     "sx1 +- hc 0 sdx1;sx4 +- hc sdx1 0;sy1 +- vc 0 sdy1;sy4 +- vc sdy1 0",
     "sx1 sy1 sx4 sy4"},
    {"snip1Rect", "adj 16667", "a pin 0 adj 50000;dx1 */ ss a 100000;x1 +- r 0 dx1;it */ dx1 1 2;ir +/ x1 r 2",
     "l it ir b"},
    {"round1Rect", "adj 16667", "a pin 0 adj 50000;dx1 */ ss a 100000;idx */ dx1 29289 100000;ir +- r 0 idx",
     "l t ir b"},
    {"round2SameRect", "adj1 16667 adj2 0",
     "a1 pin 0 adj1 50000;a2 pin 0 adj2 50000;tx1 */ ss a1 100000;bx1 */ ss a2 100000;d +- tx1 0 bx1;"
     "tdx */ tx1 29289 100000;bdx */ bx1 29289 100000;il ?: d tdx bdx;ir +- r 0 il;ib +- b 0 bdx",
     "il tdx ir ib"},
    {"frame", "adj1 12500", "a1 pin 0 adj1 50000;x1 */ ss a1 100000;x4 +- r 0 x1;y4 +- b 0 x1", "x1 x1 x4 y4"},
    {"can", "adj 25000", "maxAdj */ 50000 h ss;a pin 0 adj maxAdj;y1 */ ss a 200000;y2 +- y1 y1 0;y3 +- b 0 y1",
     "l y2 r y3"},
    {"flowChartMagneticDisk", "", "y3 */ h 5 6", "l hd3 r y3"},
    {"wedgeRoundRectCallout", "adj3 16667", "u1 */ ss adj3 100000;il */ u1 29289 100000;ir +- r 0 il;ib +- b 0 il",
     "il il ir ib"},
};

const TextRectDef* textRectDef(std::string_view prst) {
  for (const TextRectDef& d : kTextRects)
    for (std::string_view names = d.shapes; !names.empty();) {
      const auto space = names.find(' ');
      if (names.substr(0, space) == prst) return &d;
      names = space == std::string_view::npos ? std::string_view() : names.substr(space + 1);
    }
  return nullptr;
}

// Other presets (rectangles, callouts on a rectangle, lines) lay text out in the whole box.
QRectF presetTextRect(const std::string& prst, const Guides& av, double w, double h) {
  const TextRectDef* d = textRectDef(prst);
  if (!d) return QRectF(0, 0, w, h);
  Guides g;
  baseGuides(g, w, h);
  std::istringstream defaults(d->defaults);
  std::string name;
  for (double v; defaults >> name >> v;) g[name] = v;
  for (const auto& [k, v] : av) g[k] = v;
  std::istringstream guides(d->guides);
  for (std::string gd; std::getline(guides, gd, ';');) {
    const auto space = gd.find(' ');
    g[gd.substr(0, space)] = evaluate(g, gd.substr(space + 1));
  }
  std::istringstream rect(d->rect);
  std::string l, t, r, b;
  rect >> l >> t >> r >> b;
  return rectOf(g, l, t, r, b, 1.0, w, h);
}

Outline preset(const std::string& prst, const Guides& av, double w, double h) {
  Outline o;
  const double ss = std::min(w, h);
  const QPointF c(w / 2, h / 2);
  QPainterPath& p = o.path;
  auto openLine = [&](QPainterPath path) {
    p = std::move(path);
    setEnds(o);
  };
  // The rectangle inside an ellipse's outline at 45 degrees.
  const double idx = w / 2 * std::numbers::sqrt2 / 2, idy = h / 2 * std::numbers::sqrt2 / 2;
  if (prst == "rect" || prst == "flowChartProcess" || prst == "textBox") {
    p.addRect(0, 0, w, h);
  } else if (prst == "flowChartPredefinedProcess") {
    p.addRect(0, 0, w, h);
    edge(p, {{w / 8, 0}, {w / 8, h}});
    edge(p, {{w * 7 / 8, 0}, {w * 7 / 8, h}});
  } else if (prst == "roundRect" || prst == "flowChartAlternateProcess") {
    const double r = prst == "roundRect" ? pinned(av, "adj", 16667, 0, 50000) / 100000 * ss : ss / 6;
    p.addRoundedRect(0, 0, w, h, r, r);
  } else if (prst == "flowChartTerminator") {
    // Half ellipses a sixth of the width deep at either end.
    const double rx = w * 3475 / 21600;
    p.moveTo(rx, 0);
    p.lineTo(w - rx, 0);
    arcTo(p, rx, h / 2, k3Cd4, kCd2);
    p.lineTo(rx, h);
    arcTo(p, rx, h / 2, kCd4, kCd2);
    p.closeSubpath();
  } else if (prst == "ellipse" || prst == "flowChartConnector") {
    p.addEllipse(0, 0, w, h);
  } else if (prst == "flowChartOr" || prst == "flowChartSummingJunction") {
    p.addEllipse(0, 0, w, h);
    if (prst == "flowChartOr") {
      edge(p, {{w / 2, 0}, {w / 2, h}});
      edge(p, {{0, h / 2}, {w, h / 2}});
    } else {
      edge(p, {{c.x() - idx, c.y() - idy}, {c.x() + idx, c.y() + idy}});
      edge(p, {{c.x() + idx, c.y() - idy}, {c.x() - idx, c.y() + idy}});
    }
  } else if (prst == "triangle" || prst == "flowChartExtract") {
    const double x = pinned(av, "adj", 50000, 0, 100000) / 100000 * w;
    p = poly({{x, 0}, {w, h}, {0, h}});
  } else if (prst == "flowChartMerge") {
    p = poly({{0, 0}, {w, 0}, {w / 2, h}});
    o.textRect = box(w / 4, 0, w * 3 / 4, h / 2, w, h);
  } else if (prst == "rtTriangle") {
    p = poly({{0, 0}, {w, h}, {0, h}});
  } else if (prst == "diamond" || prst == "flowChartDecision" || prst == "flowChartSort") {
    p = poly({{w / 2, 0}, {w, h / 2}, {w / 2, h}, {0, h / 2}});
    if (prst == "flowChartSort") {
      edge(p, {{0, h / 2}, {w, h / 2}});
      o.textRect = box(w / 4, h / 4, w * 3 / 4, h * 3 / 4, w, h);
    }
  } else if (prst == "flowChartCollate") {
    p = poly({{0, 0}, {w, 0}, {w / 2, h / 2}, {w, h}, {0, h}, {w / 2, h / 2}});
    o.textRect = box(w / 4, h / 4, w * 3 / 4, h * 3 / 4, w, h);
  } else if (prst == "parallelogram" || prst == "flowChartInputOutput") {
    const double dx = prst == "parallelogram" ? pinned(av, "adj", 25000, 0, 100000 * w / ss) / 100000 * ss : w / 5;
    p = poly({{dx, 0}, {w, 0}, {w - dx, h}, {0, h}});
  } else if (prst == "trapezoid") {
    const double dx = pinned(av, "adj", 25000, 0, 50000 * w / ss) / 100000 * ss;
    p = poly({{dx, 0}, {w - dx, 0}, {w, h}, {0, h}});
  } else if (prst == "hexagon") {
    const double dx = pinned(av, "adj", 25000, 0, 50000 * w / ss) / 100000 * ss;
    const double dy = h / 2 * adj(av, "vf", 115470) * std::sin(std::numbers::pi / 3);
    p = poly({{dx, h / 2 - dy}, {w - dx, h / 2 - dy}, {w, h / 2}, {w - dx, h / 2 + dy}, {dx, h / 2 + dy}, {0, h / 2}});
  } else if (prst == "octagon") {
    const double d = pinned(av, "adj", 29289, 0, 50000) / 100000 * ss;
    p = poly({{d, 0}, {w - d, 0}, {w, d}, {w, h - d}, {w - d, h}, {d, h}, {0, h - d}, {0, d}});
  } else if (prst == "pentagon" && !av.count("adj")) {
    p = poly({{w / 2, 0}, {w, h * 0.382}, {w * 0.809, h}, {w * 0.191, h}, {0, h * 0.382}});
  } else if (prst == "heptagon" || prst == "decagon") {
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
  } else if (prst == "dodecagon") {
    // Its corners sit on the box's sides rather than on an ellipse.
    const double a = w * 2894 / 21600, b = w * 7906 / 21600, d = h * 2894 / 21600, e = h * 7906 / 21600;
    p.addPolygon(QPolygonF({{0, e}, {a, d}, {b, 0}, {w - b, 0}, {w - a, d}, {w, e}, {w, h - e}, {w - a, h - d},
                            {w - b, h}, {b, h}, {a, h - d}, {0, h - e}}));
    p.closeSubpath();
    o.textRect = box(a, d, w - a, h - d, w, h);
  } else if (prst == "homePlate" || prst == "pentagon") {
    const double d = pinned(av, "adj", 50000, 0, 100000 * w / ss) / 100000 * ss;
    p = poly({{0, 0}, {w - d, 0}, {w, h / 2}, {w - d, h}, {0, h}});
  } else if (prst == "chevron") {
    const double d = pinned(av, "adj", 50000, 0, 100000 * w / ss) / 100000 * ss;
    p = poly({{0, 0}, {w - d, 0}, {w, h / 2}, {w - d, h}, {0, h}, {d, h / 2}});
  } else if (prst == "rightArrow" || prst == "leftArrow" || prst == "leftRightArrow") {
    const double shaft = std::clamp(adj(av, "adj1", 50000), 0.0, 1.0) * h;
    const double head = std::clamp(adj(av, "adj2", 50000), 0.0, 1.0) * ss;
    p = blockArrow(w, h, shaft, head, prst == "leftRightArrow");
    if (prst == "leftArrow") p = QTransform(-1, 0, 0, 1, w, 0).map(p);
  } else if (prst == "upArrow" || prst == "downArrow" || prst == "upDownArrow") {
    const double shaft = std::clamp(adj(av, "adj1", 50000), 0.0, 1.0) * w;
    const double head = std::clamp(adj(av, "adj2", 50000), 0.0, 1.0) * ss;
    p = rotated(blockArrow(h, w, shaft, head, prst == "upDownArrow"), 90, w, h);
    if (prst == "upArrow") p = QTransform(1, 0, 0, -1, 0, h).map(p);
  } else if (prst == "plus") {
    const double d = pinned(av, "adj", 25000, 0, 50000) / 100000 * ss;
    p = poly({{d, 0}, {w - d, 0}, {w - d, d}, {w, d}, {w, h - d}, {w - d, h - d}, {w - d, h}, {d, h}, {d, h - d},
              {0, h - d}, {0, d}, {d, d}});
  } else if (prst.rfind("star", 0) == 0 &&
             (prst == "star4" || prst == "star5" || prst == "star6" || prst == "star7" || prst == "star8" ||
              prst == "star10" || prst == "star12" || prst == "star16" || prst == "star24" || prst == "star32")) {
    const int n = std::stoi(prst.substr(4));
    // The depth of the inner corners and, for the odd and six- and ten-pointed stars, the
    // stretch that makes their points reach the box's sides.
    const double fallback = n == 4 ? 12500 : n == 5 ? 19098 : n == 6 ? 28868 : n == 7 ? 34601 : n == 10 ? 42533 : 37500;
    const double inner = pinned(av, "adj", fallback, 0, 50000) / 50000;
    const double hf = n == 5 || n == 10 ? adj(av, "hf", 105146) : n == 6 ? adj(av, "hf", 115470) : n == 7 ? adj(av, "hf", 102572) : 1.0;
    const double vf = n == 5 ? adj(av, "vf", 110557) : n == 7 ? adj(av, "vf", 105210) : 1.0;
    const double rx = w / 2 * hf, ry = h / 2 * vf;
    const QPointF centre(w / 2, h / 2 * vf);
    p = star(n, centre, rx, ry, inner);
    const double ix = rx * inner, iy = ry * inner;
    auto innerAt = [&](int k) {
      const double a = -std::numbers::pi / 2 + (k + 0.5) * 2 * std::numbers::pi / n;
      return QPointF(centre.x() + ix * std::cos(a), centre.y() + iy * std::sin(a));
    };
    if (n == 7) {
      o.textRect = box(innerAt(4).x(), innerAt(0).y(), innerAt(2).x(), innerAt(2).y(), w, h);
    } else if (n == 10) {
      const double a = std::numbers::pi / 5;
      o.textRect = box(centre.x() - ix * std::cos(a), centre.y() - iy * std::sin(a), centre.x() + ix * std::cos(a),
                       centre.y() + iy * std::sin(a), w, h);
    } else if (n >= 12) {
      const double a = std::numbers::pi / 4;
      o.textRect = box(centre.x() - ix * std::cos(a), centre.y() - iy * std::sin(a), centre.x() + ix * std::cos(a),
                       centre.y() + iy * std::sin(a), w, h);
    }
  } else if (prst == "snip1Rect") {
    const double d = pinned(av, "adj", 16667, 0, 50000) / 100000 * ss;
    p = poly({{0, 0}, {w - d, 0}, {w, d}, {w, h}, {0, h}});
  } else if (prst == "snip2SameRect") {
    const double t = pinned(av, "adj1", 16667, 0, 50000) / 100000 * ss;
    const double b = pinned(av, "adj2", 0, 0, 50000) / 100000 * ss;
    p = poly({{t, 0}, {w - t, 0}, {w, t}, {w, h - b}, {w - b, h}, {b, h}, {0, h - b}, {0, t}});
    const double in = std::max(t, b) / 2;
    o.textRect = box(in, t / 2, w - in, h - b / 2, w, h);
  } else if (prst == "round1Rect") {
    const double r = pinned(av, "adj", 16667, 0, 50000) / 100000 * ss;
    p.moveTo(0, 0);
    p.lineTo(w - r, 0);
    arcTo(p, r, r, k3Cd4, kCd4);
    p.lineTo(w, h);
    p.lineTo(0, h);
    p.closeSubpath();
  } else if (prst == "round2SameRect" || prst == "round2DiagRect") {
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
  } else if (prst == "plaque") {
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
  } else if (prst == "donut") {
    const double d = pinned(av, "adj", 25000, 0, 50000) / 100000 * ss;
    p.addEllipse(0, 0, w, h);
    p.addEllipse(d, d, w - 2 * d, h - 2 * d);
  } else if (prst == "frame") {
    const double d = pinned(av, "adj1", 12500, 0, 50000) / 100000 * ss;
    p.addRect(0, 0, w, h);
    p.addRect(d, d, w - 2 * d, h - 2 * d);
  } else if (prst == "halfFrame") {
    const double x1 = pinned(av, "adj2", 33333, 0, 100000 * w / ss) / 100000 * ss;
    const double y1 = pinned(av, "adj1", 33333, 0, 100000 * (h - h * x1 / w) / ss) / 100000 * ss;
    p = poly({{0, 0}, {w, 0}, {w - y1 * w / h, y1}, {x1, y1}, {x1, h - x1 * h / w}, {0, h}});
  } else if (prst == "corner") {
    const double y1 = h - pinned(av, "adj1", 50000, 0, 100000 * h / ss) / 100000 * ss;
    const double x1 = pinned(av, "adj2", 50000, 0, 100000 * w / ss) / 100000 * ss;
    p = poly({{0, 0}, {x1, 0}, {x1, y1}, {w, y1}, {w, h}, {0, h}});
    o.textRect = w > h ? box(0, y1, w, h, w, h) : box(0, 0, x1, h, w, h);
  } else if (prst == "diagStripe") {
    const double a = pinned(av, "adj", 50000, 0, 100000) / 100000;
    p = poly({{0, h * a}, {w * a, 0}, {w, 0}, {0, h}});
    o.textRect = box(0, 0, (w * a + w) / 2, (h * a + h) / 2, w, h);
  } else if (prst == "can" || prst == "flowChartMagneticDisk") {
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
  } else if (prst == "cube") {
    const double d = pinned(av, "adj", 25000, 0, 100000) / 100000 * ss;
    p = poly({{0, d}, {d, 0}, {w, 0}, {w, h - d}, {w - d, h}, {0, h}});
    edge(p, {{0, d}, {w - d, d}, {w, 0}});
    edge(p, {{w - d, d}, {w - d, h}});
    shaded(o, {{poly({{w - d, h}, {w - d, d}, {w, 0}, {w, h - d}}), Shade::DarkenLess},
               {poly({{0, d}, {d, 0}, {w, 0}, {w - d, d}}), Shade::LightenLess}});
    o.textRect = box(0, d, w - d, h, w, h);
  } else if (prst == "bevel") {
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
  } else if (prst == "foldedCorner") {
    const double d = pinned(av, "adj", 16667, 0, 50000) / 100000 * ss, f = d / 5;
    p = poly({{0, 0}, {w, 0}, {w, h - d}, {w - d, h}, {0, h}});
    edge(p, {{w - d, h}, {w - d + f, h - d + f}, {w, h - d}});
    shaded(o, {{poly({{w - d, h}, {w - d + f, h - d + f}, {w, h - d}}), Shade::DarkenLess}});
    o.textRect = box(0, 0, w, h - d, w, h);
  } else if (prst == "heart") {
    p.moveTo(w / 2, h / 4);
    p.cubicTo(w / 2 + w * 10 / 48, -h / 3, w / 2 + w * 49 / 48, h / 4, w / 2, h);
    p.cubicTo(w / 2 - w * 49 / 48, h / 4, w / 2 - w * 10 / 48, -h / 3, w / 2, h / 4);
    p.closeSubpath();
    o.textRect = box(w / 6, h / 4, w * 5 / 6, h * 2 / 3, w, h);
  } else if (prst == "teardrop") {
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
  } else if (prst == "pie" || prst == "chord" || prst == "arc" || prst == "blockArc") {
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
  } else if (prst == "bracketPair" || prst == "bracePair") {
    const bool brace = prst == "bracePair";
    const double r = brace ? pinned(av, "adj", 8333, 0, 25000) / 100000 * ss : pinned(av, "adj", 16667, 0, 50000) / 100000 * ss;
    QPainterPath left, right;
    if (brace) {
      left.moveTo(2 * r, h);
      arcTo(left, r, r, kCd4, kCd4);
      left.lineTo(r, h / 2 + r);
      arcTo(left, r, r, 0, -kCd4);
      arcTo(left, r, r, kCd4, -kCd4);
      left.lineTo(r, r);
      arcTo(left, r, r, kCd2, kCd4);
      right.moveTo(w - 2 * r, 0);
      arcTo(right, r, r, k3Cd4, kCd4);
      right.lineTo(w - r, h / 2 - r);
      arcTo(right, r, r, kCd2, -kCd4);
      arcTo(right, r, r, k3Cd4, -kCd4);
      right.lineTo(w - r, h - r);
      arcTo(right, r, r, 0, kCd4);
      const double it = r * 29289 / 100000;
      o.textRect = box(r + it, r + it, w - r - it, h - it, w, h);
    } else {
      left.moveTo(r, h);
      arcTo(left, r, r, kCd4, kCd4);
      left.lineTo(0, r);
      arcTo(left, r, r, kCd2, kCd4);
      right.moveTo(w - r, 0);
      arcTo(right, r, r, k3Cd4, kCd4);
      right.lineTo(w, h - r);
      arcTo(right, r, r, 0, kCd4);
      const double in = r * 29289 / 100000;
      o.textRect = box(in, in, w - in, h - in, w, h);
    }
    p.addPath(left);
    p.addPath(right);
    o.filled = false;
  } else if (prst == "leftBracket" || prst == "rightBracket") {
    const double r = pinned(av, "adj", 8333, 0, 50000 * h / ss) / 100000 * ss;
    QPainterPath l;
    if (prst == "leftBracket") {
      l.moveTo(w, h);
      arcTo(l, w, r, kCd4, kCd4);
      l.lineTo(0, r);
      arcTo(l, w, r, kCd2, kCd4);
    } else {
      l.moveTo(0, 0);
      arcTo(l, w, r, k3Cd4, kCd4);
      l.lineTo(w, h - r);
      arcTo(l, w, r, 0, kCd4);
    }
    openLine(l);
    const double in = r - r * std::numbers::sqrt2 / 2, reach = w * std::numbers::sqrt2 / 2;
    o.textRect = prst == "leftBracket" ? box(w - reach, in, w, h - in, w, h) : box(0, in, reach, h - in, w, h);
  } else if (prst == "leftBrace" || prst == "rightBrace") {
    // adj2 places the middle point down the side; adj1 is the curls' depth, which the middle
    // must leave room for.
    const double a2 = pinned(av, "adj2", 50000, 0, 100000);
    const double r = pinned(av, "adj1", 8333, 0, std::min(100000 - a2, a2) / 2 * h / ss) / 100000 * ss;
    const double mid = h * a2 / 100000;
    QPainterPath l;
    if (prst == "leftBrace") {
      l.moveTo(w, h);
      arcTo(l, w / 2, r, kCd4, kCd4);
      l.lineTo(w / 2, mid + r);
      arcTo(l, w / 2, r, 0, -kCd4);
      arcTo(l, w / 2, r, kCd4, -kCd4);
      l.lineTo(w / 2, r);
      arcTo(l, w / 2, r, kCd2, kCd4);
    } else {
      l.moveTo(0, 0);
      arcTo(l, w / 2, r, k3Cd4, kCd4);
      l.lineTo(w / 2, mid - r);
      arcTo(l, w / 2, r, kCd2, -kCd4);
      arcTo(l, w / 2, r, k3Cd4, -kCd4);
      l.lineTo(w / 2, h - r);
      arcTo(l, w / 2, r, 0, kCd4);
    }
    openLine(l);
    const double in = r - r * std::numbers::sqrt2 / 2, reach = w / 2 * std::numbers::sqrt2 / 2;
    o.textRect = prst == "leftBrace" ? box(w - reach, in, w, h - in, w, h) : box(0, in, reach, h - in, w, h);
  } else if (prst == "flowChartDocument") {
    const Grid g{w / 21600, h / 21600};
    p.moveTo(0, 0);
    p.lineTo(w, 0);
    p.lineTo(g(21600, 17322));
    p.cubicTo(g(10800, 17322), g(10800, 23922), g(0, 20172));
    p.closeSubpath();
    o.textRect = box(0, 0, w, h * 17322 / 21600, w, h);
  } else if (prst == "flowChartMultidocument") {
    // Three sheets, the front one whole and the two behind showing as strips at its top and right.
    const Grid g{w / 21600, h / 21600};
    p.moveTo(g(0, 20782));
    p.cubicTo(g(9298, 23542), g(9298, 18022), g(18595, 18022));
    p.lineTo(g(18595, 3675));
    p.lineTo(g(0, 3675));
    p.closeSubpath();
    // A sheet behind shows from the top of the one before it (`front`, its right edge `frontRight`)
    // up to `top`, and down its right side to a curled foot.
    auto behind = [&](double left, double top, double right, double foot, double curl, double frontRight, double front) {
      p.moveTo(g(left, front));
      p.lineTo(g(left, top));
      p.lineTo(g(right, top));
      p.lineTo(g(right, foot));
      p.cubicTo(g((right + frontRight) / 2, foot), g(frontRight, curl), g(frontRight, curl));
      p.lineTo(g(frontRight, front));
      p.closeSubpath();
    };
    behind(1532, 1815, 20000, 16252, 16352, 18595, 3675);
    behind(2972, 0, 21600, 14392, 14467, 20000, 1815);
    o.textRect = box(0, h * 3675 / 21600, w * 18595 / 21600, h * 20782 / 21600, w, h);
  } else if (prst == "flowChartManualInput" || prst == "flowChartPunchedCard") {
    const Grid g{w / 5, h / 5};
    p = prst == "flowChartManualInput" ? gridPoly(g, {{0, 1}, {5, 0}, {5, 5}, {0, 5}})
                                        : gridPoly(g, {{0, 1}, {1, 0}, {5, 0}, {5, 5}, {0, 5}});
    o.textRect = box(0, h / 5, w, h, w, h);
  } else if (prst == "flowChartManualOperation") {
    p = gridPoly({w / 5, h / 5}, {{0, 0}, {5, 0}, {4, 5}, {1, 5}});
    o.textRect = box(w / 5, 0, w * 4 / 5, h, w, h);
  } else if (prst == "flowChartPreparation") {
    p = gridPoly({w / 10, h / 10}, {{0, 5}, {2, 0}, {8, 0}, {10, 5}, {8, 10}, {2, 10}});
    o.textRect = box(w / 5, 0, w * 4 / 5, h, w, h);
  } else if (prst == "flowChartOffpageConnector") {
    p = gridPoly({w / 10, h / 10}, {{0, 0}, {10, 0}, {10, 8}, {5, 10}, {0, 8}});
    o.textRect = box(0, 0, w, h * 4 / 5, w, h);
  } else if (prst == "flowChartDelay") {
    p.moveTo(0, 0);
    p.lineTo(w / 2, 0);
    arcTo(p, w / 2, h / 2, k3Cd4, kCd2);
    p.lineTo(0, h);
    p.closeSubpath();
    o.textRect = box(0, c.y() - idy, c.x() + idx, c.y() + idy, w, h);
  } else if (prst == "flowChartDisplay" || prst == "flowChartOnlineStorage") {
    if (prst == "flowChartDisplay") {
      p.moveTo(0, h / 2);
      p.lineTo(w / 6, 0);
      p.lineTo(w * 5 / 6, 0);
      arcTo(p, w / 6, h / 2, k3Cd4, kCd2);
      p.lineTo(w / 6, h);
    } else {
      p.moveTo(w / 6, 0);
      p.lineTo(w, 0);
      arcTo(p, w / 6, h / 2, k3Cd4, -kCd2);
      p.lineTo(w / 6, h);
      arcTo(p, w / 6, h / 2, kCd4, kCd2);
    }
    p.closeSubpath();
    o.textRect = box(w / 6, 0, w * 5 / 6, h, w, h);
  } else if (prst == "bentArrow") {
    // A shaft up from the bottom left that turns right into a head; the bend's outer radius may
    // not exceed the room the head leaves, and the inner one is what the shaft's width leaves.
    const double a2 = pinned(av, "adj2", 25000, 0, 50000);
    const double th = pinned(av, "adj1", 25000, 0, 2 * a2) / 100000 * ss;
    const double aw2 = a2 / 100000 * ss, dh2 = aw2 - th / 2;
    const double ah = pinned(av, "adj3", 25000, 0, 50000) / 100000 * ss;
    const double bd = pinned(av, "adj4", 43750, 0, 100000 * std::min(w - ah, h - dh2) / ss) / 100000 * ss;
    const double bd2 = std::max(bd - th, 0.0), x4 = w - ah, y3 = dh2 + th;
    p.moveTo(0, h);
    p.lineTo(0, dh2 + bd);
    if (bd > 0) arcTo(p, bd, bd, kCd2, kCd4);
    p.lineTo(x4, dh2);
    p.lineTo(x4, 0);
    p.lineTo(w, aw2);
    p.lineTo(x4, y3 + dh2);
    p.lineTo(x4, y3);
    p.lineTo(th + bd2, y3);
    if (bd2 > 0) arcTo(p, bd2, bd2, k3Cd4, -kCd4);
    p.lineTo(th, h);
    p.closeSubpath();
  } else if (prst == "bentUpArrow") {
    const double y1 = pinned(av, "adj3", 25000, 0, 50000) / 100000 * ss;
    const double a2 = pinned(av, "adj2", 25000, 0, 50000) / 100000 * ss;
    const double a1 = pinned(av, "adj1", 25000, 0, 50000) / 100000 * ss;
    const double x3 = w - a2, x2 = x3 - a1 / 2, x4 = x3 + a1 / 2, y2 = h - a1;
    p = poly({{0, y2}, {x2, y2}, {x2, y1}, {w - 2 * a2, y1}, {x3, 0}, {w, y1}, {x4, y1}, {x4, h}, {0, h}});
    o.textRect = box(0, y2, x4, h, w, h);
  } else if (prst == "leftUpArrow") {
    // Heads at the top right and bottom left, the shafts meeting in the bottom right corner.
    const double a2 = pinned(av, "adj2", 25000, 0, 50000);
    const double a1 = pinned(av, "adj1", 25000, 0, 2 * a2);
    const double x1 = pinned(av, "adj3", 25000, 0, 100000 - 2 * a2) / 100000 * ss;
    const double dx4 = a2 / 100000 * ss, dx3 = a1 / 200000 * ss;
    const double x2 = w - 2 * dx4, y2 = h - 2 * dx4, x4 = w - dx4, y4 = h - dx4;
    p = poly({{0, y4}, {x1, y2}, {x1, y4 - dx3}, {x4 - dx3, y4 - dx3}, {x4 - dx3, x1}, {x2, x1}, {x4, 0}, {w, x1},
              {x4 + dx3, x1}, {x4 + dx3, y4 + dx3}, {x1, y4 + dx3}, {x1, h}});
    o.textRect = box(dx4 > 0 ? dx3 * x1 / dx4 : 0, y4 - dx3, x4, y4 + dx3, w, h);
  } else if (prst == "lightningBolt") {
    const Grid g{w / 21600, h / 21600};
    p = gridPoly(g, {{8472, 0}, {12860, 6080}, {11050, 6797}, {16577, 12007}, {14767, 12877}, {21600, 21600},
                     {10012, 14915}, {12222, 13987}, {5022, 9705}, {7602, 8382}, {0, 3890}});
    o.textRect = QRectF(g(8757, 7437), g(13917, 14277));
  } else if (prst == "mathPlus" || prst == "mathMinus" || prst == "mathEqual" || prst == "mathDivide") {
    // The bars span 73.49% of the width; their thickness is a part of the height, or of the
    // shorter side for the plus.
    const double x1 = w / 2 - w * 73490 / 200000, x2 = w / 2 + w * 73490 / 200000;
    if (prst == "mathPlus") {
      const double d = pinned(av, "adj1", 23520, 0, 73490) / 200000 * ss, dy = h * 73490 / 200000;
      const double cx = w / 2, cy = h / 2;
      p = poly({{x1, cy - d}, {cx - d, cy - d}, {cx - d, cy - dy}, {cx + d, cy - dy}, {cx + d, cy - d}, {x2, cy - d},
                {x2, cy + d}, {cx + d, cy + d}, {cx + d, cy + dy}, {cx - d, cy + dy}, {cx - d, cy + d}, {x1, cy + d}});
      o.textRect = box(x1, cy - d, x2, cy + d, w, h);
    } else if (prst == "mathMinus") {
      const double d = pinned(av, "adj1", 23520, 0, 100000) / 200000 * h;
      p.addRect(box(x1, h / 2 - d, x2, h / 2 + d, w, h));
      o.textRect = p.boundingRect();
    } else if (prst == "mathEqual") {
      const double a1 = pinned(av, "adj1", 23520, 0, 36745);
      const double bar = a1 / 100000 * h, gap = pinned(av, "adj2", 11760, 0, 100000 - 2 * a1) / 200000 * h;
      p.addRect(QRectF(QPointF(x1, h / 2 - gap - bar), QPointF(x2, h / 2 - gap)));
      p.addRect(QRectF(QPointF(x1, h / 2 + gap), QPointF(x2, h / 2 + gap + bar)));
      o.textRect = box(x1, h / 2 - gap - bar, x2, h / 2 + gap + bar, w, h);
    } else {
      // The dots' radius may not leave the bar and the gaps more than the bar's room.
      const double a1 = pinned(av, "adj1", 23520, 1000, 36745);
      const double a3 = pinned(av, "adj3", 11760, 1000, std::min((73490 - a1) / 4, h > 0 ? 36745 * w / h : 0.0));
      const double a2 = pinned(av, "adj2", 5880, 0, 73490 - 4 * a3 - a1);
      const double dy1 = h * a1 / 200000, rad = h * a3 / 100000, y3 = h / 2 - dy1;
      const double y1 = y3 - h * a2 / 100000 - 2 * rad;
      p.addRect(QRectF(QPointF(x1, y3), QPointF(x2, h / 2 + dy1)));
      p.addEllipse(QPointF(w / 2, y1 + rad), rad, rad);
      p.addEllipse(QPointF(w / 2, h - y1 - rad), rad, rad);
      o.textRect = box(x1, y3, x2, h / 2 + dy1, w, h);
    }
  } else if (prst == "mathMultiply") {
    // Two bars along the diagonals, their ends cut square and held inside the box.
    const double th = pinned(av, "adj1", 23520, 0, 51965) / 100000 * ss;
    const double a = std::atan2(h, w), sa = std::sin(a), ca = std::cos(a), ta = std::tan(a);
    const double lM = std::hypot(w, h) * (1 - 0.51965);
    const double xM = ca * lM / 2, yM = sa * lM / 2;
    const double xA = xM - sa * th / 2, yA = yM + ca * th / 2, xB = xM + sa * th / 2, yB = yM - ca * th / 2;
    const double yC = (w / 2 - xB) * ta + yB, xFE = ta > 0 ? (h / 2 - yA) / ta : 0;
    const double xD = w - xB, xE = w - xA;
    p = poly({{xA, yA}, {xB, yB}, {w / 2, yC}, {xD, yB}, {xE, yA}, {xE - xFE, h / 2}, {xE, h - yA}, {xD, h - yB},
              {w / 2, h - yC}, {xB, h - yB}, {xA, h - yA}, {xA + xFE, h / 2}});
    o.textRect = box(xA, yB, xE, h - yB, w, h);
  } else if (prst == "mathNotEqual") {
    // The equal sign's bars, crossed by a slash at crAng from the horizontal through the middle.
    const double a1 = pinned(av, "adj1", 23520, 0, 50000);
    const double crAng = pinned(av, "adj2", 6600000, 4200000, 6600000);
    const double a3 = pinned(av, "adj3", 11760, 0, 100000 - 2 * a1);
    const double dy1 = h * a1 / 100000, dy2 = h * a3 / 200000, dx1 = w * 73490 / 200000;
    const double x1 = w / 2 - dx1, x8 = w / 2 + dx1;
    const double y2 = h / 2 - dy2, y3 = h / 2 + dy2, y1 = y2 - dy1, y4 = y3 + dy1;
    const double hd2 = h / 2, cadj2 = crAng - kCd4, xadj2 = hd2 * std::tan(toRad(cadj2));
    const double len = std::hypot(xadj2, hd2), bhw = hd2 > 0 ? len * dy1 / hd2 : 0;
    const double x7 = w / 2 + xadj2 - bhw / 2;
    auto along = [&](double y) { return hd2 > 0 ? x7 - xadj2 * y / hd2 : x7; };
    const double x6 = along(y1), x5 = along(y2), x4 = along(y3), x3 = along(y4);
    const double dx7 = len > 0 ? dy1 * hd2 / len : 0, dy3 = len > 0 ? dy1 * xadj2 / len : 0;
    const double rx = cadj2 > 0 ? x7 + dx7 : x7 + bhw, lx = cadj2 > 0 ? x7 : x7 + bhw - dx7;
    const double ry = cadj2 > 0 ? dy3 : 0, ly = cadj2 > 0 ? 0 : -dy3;
    p = poly({{x1, y1}, {x6, y1}, {lx, ly}, {rx, ry}, {x6 + bhw, y1}, {x8, y1}, {x8, y2}, {x5 + bhw, y2},
              {x4 + bhw, y3}, {x8, y3}, {x8, y4}, {x3 + bhw, y4}, {w - lx, h - ly}, {w - rx, h - ry}, {x3, y4},
              {x1, y4}, {x1, y3}, {x4, y3}, {x5, y2}, {x1, y2}});
    o.textRect = box(x1, y1, x8, y4, w, h);
  } else if (prst == "cloud" || prst == "cloudCallout") {
    p = cloud(w, h);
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
  } else if (prst == "downArrowCallout" || prst == "upArrowCallout" || prst == "rightArrowCallout" ||
             prst == "leftArrowCallout") {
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
    p = t.map(down);
    o.textRect = t.mapRect(QRectF(0, 0, across, y2));
  } else if (prst == "doubleWave") {
    // Two waves of a period each along the top and the bottom; adj2 shifts the top one right
    // and the bottom one left (or the other way when negative).
    const double y1 = pinned(av, "adj1", 6250, 0, 12500) / 100000 * h, dy2 = y1 * 10 / 3;
    const double of2 = pinned(av, "adj2", 0, -10000, 10000) / 50000 * w;
    const double dx2 = of2 > 0 ? 0 : of2, dx8 = of2 > 0 ? of2 : 0;
    const double x2 = -dx2, x8 = w - dx8, x9 = dx8, x15 = w + dx2;
    const double dx3 = (dx2 + x8) / 6, dx4 = (dx2 + x8) / 3;
    const double x5 = (x2 + x8) / 2, x6 = x5 + dx3, x12 = (x9 + x15) / 2, x13 = x12 + dx3;
    const double y4 = h - y1;
    p.moveTo(x2, y1);
    p.cubicTo(x2 + dx3, y1 - dy2, x2 + dx4, y1 + dy2, x5, y1);
    p.cubicTo(x6, y1 - dy2, (x6 + x8) / 2, y1 + dy2, x8, y1);
    p.lineTo(x15, y4);
    p.cubicTo((x13 + x15) / 2, y4 + dy2, x13, y4 - dy2, x12, y4);
    p.cubicTo(x9 + dx4, y4 + dy2, x9 + dx3, y4 - dy2, x9, y4);
    p.closeSubpath();
    o.textRect = box(std::max(x2, x9), 2 * y1, std::min(x8, x15), h - 2 * y1, w, h);
  } else if (prst == "noSmoking") {
    // A ring crossed by a bar along the box's diagonal: the two holes are the inner ellipse less
    // a band of the ring's width either side of that diagonal.
    const double dr = pinned(av, "adj", 18750, 0, 50000) / 100000 * ss;
    const double iw = w / 2 - dr, ih = h / 2 - dr;
    const double ang = std::atan2(h, w);
    auto radius = [&](double a) { return iw * ih / std::hypot(ih * std::cos(a), iw * std::sin(a)); };
    const double dang = std::atan2(dr / 2, radius(ang));
    const double st = ang - dang;
    const double toUnits = 180 / std::numbers::pi * kAngle, sw = -kCd2 + 2 * dang * toUnits;
    const QPointF d(radius(st) * std::cos(st), radius(st) * std::sin(st));
    p.addEllipse(0, 0, w, h);
    if (iw > 0 && ih > 0) {
      p.moveTo(c + d);
      arcTo(p, iw, ih, st * toUnits, sw);
      p.closeSubpath();
      p.moveTo(c - d);
      arcTo(p, iw, ih, st * toUnits - kCd2, sw);
      p.closeSubpath();
    }
    o.textRect = box(c.x() - idx, c.y() - idy, c.x() + idx, c.y() + idy, w, h);
  } else if (prst == "notchedRightArrow") {
    const double dx2 = pinned(av, "adj2", 50000, 0, 100000 * w / ss) / 100000 * ss;
    const double dy1 = pinned(av, "adj1", 50000, 0, 100000) / 200000 * h;
    const double x2 = w - dx2, x1 = h > 0 ? dy1 * dx2 / (h / 2) : 0;
    p = poly({{0, h / 2 - dy1}, {x2, h / 2 - dy1}, {x2, 0}, {w, h / 2}, {x2, h}, {x2, h / 2 + dy1}, {0, h / 2 + dy1},
              {x1, h / 2}});
    o.textRect = box(x1, h / 2 - dy1, w - x1, h / 2 + dy1, w, h);
  } else if (prst == "pieWedge") {
    // A quarter of an ellipse the size of twice the box, centred on its bottom right corner.
    p.moveTo(0, h);
    arcTo(p, w, h, kCd2, kCd4);
    p.lineTo(w, h);
    p.closeSubpath();
    o.textRect = box(w - w * std::numbers::sqrt2 / 2, h - h * std::numbers::sqrt2 / 2, w, h, w, h);
  } else if (prst == "moon") {
    // The left half of an ellipse as wide as the box, less an inner arc whose depth adj sets.
    const double g0 = pinned(av, "adj", 50000, 0, 87500) / 100000 * ss, g1 = ss - g0;
    const double g5 = g1 > 0 ? 2 * ss * ss / g1 - g0 * g0 / g1 : 0;
    const double g0w = ss > 0 ? g0 * w / ss : 0, g18w = ss > 0 ? (g5 - 2 * g0) * w / ss / 2 : 0;
    const double dy1 = ss > 0 ? (g5 / 2 - g0) * (h / 2) / ss : 0;
    const double dx2 = w - g0w - g18w, toUnits = 180 / std::numbers::pi * kAngle;
    const double st = std::atan2(-h / 2, dx2) * toUnits, en = std::atan2(h / 2, dx2) * toUnits - kFullTurn;
    p.moveTo(w, h);
    arcTo(p, w, h / 2, kCd4, kCd2);
    arcTo(p, g18w, dy1, st, en - st);
    p.closeSubpath();
    const double g12 = g0 * 9598 / 32768, reach = ss > 0 ? std::sqrt(std::max(0.0, ss * ss - (ss - g12) * (ss - g12))) * (h / 2) / ss : 0;
    o.textRect = box(ss > 0 ? g12 * w / ss : 0, h / 2 - reach, g0w, h / 2 + reach, w, h);
  } else if (prst == "flowChartOfflineStorage") {
    p = poly({{0, 0}, {w, 0}, {w / 2, h}});
    edge(p, {{w * 2 / 5, h * 4 / 5}, {w * 3 / 5, h * 4 / 5}});
    o.textRect = box(w / 4, 0, w * 3 / 4, h / 2, w, h);
  } else if (prst == "flowChartPunchedTape") {
    // Top and bottom each a wave of two half ellipses a quarter of the width across.
    const double rx = w / 4, ry = h / 10;
    p.moveTo(0, ry);
    arcTo(p, rx, ry, kCd2, -kCd2);
    arcTo(p, rx, ry, kCd2, kCd2);
    p.lineTo(w, h - ry);
    arcTo(p, rx, ry, 0, -kCd2);
    arcTo(p, rx, ry, 0, kCd2);
    p.closeSubpath();
    o.textRect = box(0, h / 5, w, h * 4 / 5, w, h);
  } else if (prst == "flowChartInternalStorage") {
    p.addRect(0, 0, w, h);
    edge(p, {{w / 8, 0}, {w / 8, h}});
    edge(p, {{0, h / 8}, {w, h / 8}});
    o.textRect = box(w / 8, h / 8, w, h, w, h);
  } else if (prst == "flowChartMagneticDrum") {
    // A can on its side: the right end's near half is an edge inside the body.
    p.moveTo(w / 6, 0);
    p.lineTo(w * 5 / 6, 0);
    arcTo(p, w / 6, h / 2, k3Cd4, kCd2);
    p.lineTo(w / 6, h);
    arcTo(p, w / 6, h / 2, kCd4, kCd2);
    p.closeSubpath();
    QPainterPath near;
    near.moveTo(w * 5 / 6, h);
    arcTo(near, w / 6, h / 2, kCd4, kCd2);
    edge(p, near);
    o.textRect = box(w / 6, 0, w * 2 / 3, h, w, h);
  } else if (prst == "flowChartMagneticTape") {
    // A circle whose bottom right quarter runs out to the corner as a tail.
    const double toCorner = std::atan2(h, w) * 180 / std::numbers::pi * kAngle;
    p.moveTo(w / 2, h);
    arcTo(p, w / 2, h / 2, kCd4, kCd4);
    arcTo(p, w / 2, h / 2, kCd2, kCd4);
    arcTo(p, w / 2, h / 2, k3Cd4, kCd4);
    arcTo(p, w / 2, h / 2, 0, toCorner);
    p.lineTo(w, c.y() + idy);
    p.lineTo(w, h);
    p.closeSubpath();
    o.textRect = box(c.x() - idx, c.y() - idy, c.x() + idx, c.y() + idy, w, h);
  } else if (prst == "quadArrow") {
    const double a2 = pinned(av, "adj2", 22500, 0, 50000);
    const double a1 = pinned(av, "adj1", 22500, 0, 2 * a2);
    const double x1 = pinned(av, "adj3", 22500, 0, (100000 - 2 * a2) / 2) / 100000 * ss;
    const double dx2 = ss * a2 / 100000, dx3 = ss * a1 / 200000, cx = w / 2, cy = h / 2;
    const double x6 = w - x1, y6 = h - x1;
    p = poly({{0, cy}, {x1, cy - dx2}, {x1, cy - dx3}, {cx - dx3, cy - dx3}, {cx - dx3, x1}, {cx - dx2, x1}, {cx, 0},
              {cx + dx2, x1}, {cx + dx3, x1}, {cx + dx3, cy - dx3}, {x6, cy - dx3}, {x6, cy - dx2}, {w, cy},
              {x6, cy + dx2}, {x6, cy + dx3}, {cx + dx3, cy + dx3}, {cx + dx3, y6}, {cx + dx2, y6}, {cx, h},
              {cx - dx2, y6}, {cx - dx3, y6}, {cx - dx3, cy + dx3}, {x1, cy + dx3}, {x1, cy + dx2}});
    const double il = dx2 > 0 ? dx3 * x1 / dx2 : 0;
    o.textRect = box(il, cy - dx3, w - il, cy + dx3, w, h);
  } else if (prst == "stripedRightArrow") {
    // Two stripes at the tail, then the arrow from 5/32 of the shorter side.
    const double dx5 = pinned(av, "adj2", 50000, 0, 84375 * w / ss) / 100000 * ss;
    const double dy1 = pinned(av, "adj1", 50000, 0, 100000) / 200000 * h;
    const double y1 = h / 2 - dy1, y2 = h / 2 + dy1, x4 = ss * 5 / 32, x5 = w - dx5;
    p.addRect(QRectF(QPointF(0, y1), QPointF(ss / 32, y2)));
    p.addRect(QRectF(QPointF(ss / 16, y1), QPointF(ss / 8, y2)));
    p.addPath(poly({{x4, y1}, {x5, y1}, {x5, 0}, {w, h / 2}, {x5, h}, {x5, y2}, {x4, y2}}));
    o.textRect = box(x4, y1, w - (h > 0 ? dy1 * dx5 / (h / 2) : 0), y2, w, h);
  } else if (prst == "sun") {
    // A disc and eight rays, their sizes in parts of the box that adj (the disc's inset) sets.
    const double a = pinned(av, "adj", 25000, 12500, 46875), g0 = 50000 - a;
    const double g10 = (50000 - g0 * 30274 / 32768) * 3 / 4, g11 = (50000 - g0 * 12540 / 32768) * 3 / 4;
    const double g12 = g10 + 3662, g13 = g11 + 3662, g14 = g11 + 12500;
    const double g15 = 100000 - g10, g16 = 100000 - g12, g17 = 100000 - g13, g18 = 100000 - g14;
    auto at = [&](double gx, double gy) { return QPointF(w * gx / 100000, h * gy / 100000); };
    const double o1 = 18436.0 / 21600 * 100000, o2 = 3163.0 / 21600 * 100000;
    p.addPath(poly({at(100000, 50000), at(g15, g18), at(g15, g14)}));
    p.addPath(poly({at(o1, o2), at(g16, g13), at(g17, g12)}));
    p.addPath(poly({at(50000, 0), at(g18, g10), at(g14, g10)}));
    p.addPath(poly({at(o2, o2), at(g13, g12), at(g12, g13)}));
    p.addPath(poly({at(0, 50000), at(g10, g14), at(g10, g18)}));
    p.addPath(poly({at(o2, o1), at(g12, g17), at(g13, g16)}));
    p.addPath(poly({at(50000, 100000), at(g14, g15), at(g18, g15)}));
    p.addPath(poly({at(o1, o1), at(g17, g16), at(g16, g17)}));
    p.addEllipse(c, w * g0 / 100000, h * g0 / 100000);
    const double g7 = g0 * 23170 / 32768;
    o.textRect = QRectF(at(50000 - g7, 50000 - g7), at(50000 + g7, 50000 + g7));
  } else if (prst == "uturnArrow") {
    // Up the left, over the top and down into a head on the right; the bend's outer radius is
    // held to what the width and the head's height leave.
    const double a2 = pinned(av, "adj2", 25000, 0, 25000);
    const double a1 = pinned(av, "adj1", 25000, 0, 2 * a2);
    const double a3 = h > 0 ? pinned(av, "adj3", 25000, 0, (100000 - a1 * ss / h) * h / ss) : 0;
    const double a5 = h > 0 ? pinned(av, "adj5", 75000, (a3 + a1) * ss / h, 100000) : 0;
    const double th = ss * a1 / 100000, aw2 = ss * a2 / 100000, dh2 = aw2 - th / 2;
    const double y5 = h * a5 / 100000, y4 = y5 - ss * a3 / 100000, x9 = w - dh2;
    const double bd = pinned(av, "adj4", 43750, 0, std::min(x9 / 2, y4) * 100000 / ss) / 100000 * ss;
    const double bd2 = std::max(bd - th, 0.0), x3 = th + bd2, x8 = w - aw2, x6 = x8 - aw2, x7 = x6 + dh2;
    p.moveTo(0, h);
    p.lineTo(0, bd);
    if (bd > 0) arcTo(p, bd, bd, kCd2, kCd4);
    p.lineTo(x9 - bd, 0);
    if (bd > 0) arcTo(p, bd, bd, k3Cd4, kCd4);
    p.lineTo(x9, y4);
    p.lineTo(w, y4);
    p.lineTo(x8, y5);
    p.lineTo(x6, y4);
    p.lineTo(x7, y4);
    p.lineTo(x7, x3);
    if (bd2 > 0) arcTo(p, bd2, bd2, 0, -kCd4);
    p.lineTo(x3, th);
    if (bd2 > 0) arcTo(p, bd2, bd2, k3Cd4, -kCd4);
    p.lineTo(th, h);
    p.closeSubpath();
  } else if (prst == "wave") {
    // A period of a wave along the top and the bottom; adj2 shifts them apart as for the
    // double wave.
    const double y1 = pinned(av, "adj1", 12500, 0, 20000) / 100000 * h, dy2 = y1 * 10 / 3;
    const double of2 = pinned(av, "adj2", 0, -10000, 10000) / 50000 * w;
    const double dx2 = of2 > 0 ? 0 : of2, dx5 = of2 > 0 ? of2 : 0;
    const double x2 = -dx2, x5 = w - dx5, x6 = dx5, x10 = w + dx2, dx3 = (dx2 + x5) / 3;
    const double x3 = x2 + dx3, x7 = x6 + dx3, y4 = h - y1;
    p.moveTo(x2, y1);
    p.cubicTo(x3, y1 - dy2, (x3 + x5) / 2, y1 + dy2, x5, y1);
    p.lineTo(x10, y4);
    p.cubicTo((x7 + x10) / 2, y4 + dy2, x7, y4 - dy2, x6, y4);
    p.closeSubpath();
    o.textRect = box(std::max(x2, x6), 2 * y1, std::min(x5, x10), h - 2 * y1, w, h);
  } else if (prst == "verticalScroll") {
    // A sheet rolled at its top right and bottom left; the rolls' insides are shaded and the
    // edges where they meet the sheet are drawn.
    const double ch = pinned(av, "adj", 12500, 0, 25000) / 100000 * ss, ch2 = ch / 2, ch4 = ch / 4;
    const double x3 = ch + ch2, x4 = 2 * ch, x6 = w - ch, x7 = w - ch2, y3 = h - ch, y4 = h - ch2;
    QPainterPath body, top, bottom;
    if (ch > 0) {
      body.moveTo(ch2, h);
      arcTo(body, ch2, ch2, kCd4, -kCd4);
      body.lineTo(ch2, y4);
      arcTo(body, ch4, ch4, kCd4, -kCd2);
      body.lineTo(ch, y3);
      body.lineTo(ch, ch2);
      arcTo(body, ch2, ch2, kCd2, kCd4);
      body.lineTo(x7, 0);
      arcTo(body, ch2, ch2, k3Cd4, kCd2);
      body.lineTo(x6, ch);
      body.lineTo(x6, y4);
      arcTo(body, ch2, ch2, 0, kCd4);
      body.closeSubpath();
      top.moveTo(x4, ch2);
      arcTo(top, ch2, ch2, 0, kCd4);
      arcTo(top, ch4, ch4, kCd4, kCd2);
      top.closeSubpath();
      body.addPath(top);
      bottom.moveTo(ch, y4);
      arcTo(bottom, ch2, ch2, 0, k3Cd4);
      arcTo(bottom, ch4, ch4, k3Cd4, kCd2);
      bottom.closeSubpath();
      p.moveTo(ch, y3);
      p.lineTo(ch, ch2);
      arcTo(p, ch2, ch2, kCd2, kCd4);
      p.lineTo(x7, 0);
      arcTo(p, ch2, ch2, k3Cd4, kCd2);
      p.lineTo(x6, ch);
      p.lineTo(x6, y4);
      arcTo(p, ch2, ch2, 0, kCd4);
      p.lineTo(ch2, h);
      arcTo(p, ch2, ch2, kCd4, kCd2);
      p.closeSubpath();
      QPainterPath roll;
      roll.moveTo(x3, 0);
      arcTo(roll, ch2, ch2, k3Cd4, kCd2);
      arcTo(roll, ch4, ch4, kCd4, kCd2);
      roll.lineTo(x4, ch2);
      edge(p, roll);
      edge(p, {{x6, ch}, {x3, ch}});
      QPainterPath foot;
      foot.moveTo(ch2, y3);
      arcTo(foot, ch4, ch4, k3Cd4, kCd2);
      foot.lineTo(ch, y4);
      edge(p, foot);
      QPainterPath curl;
      curl.moveTo(ch2, h);
      arcTo(curl, ch2, ch2, kCd4, -kCd4);
      curl.lineTo(ch, y3);
      edge(p, curl);
      QPainterPath shade = top;
      shade.addPath(bottom);
      o.faces = {{body, Shade::Norm}, {shade, Shade::DarkenLess}};
    } else {
      p.addRect(0, 0, w, h);
    }
    o.textRect = box(ch, ch, x6, y4, w, h);
  } else if (prst == "smileyFace") {
    // The eyes are shaded; the mouth is a stroke only, curving up or down as adj says.
    const double dy2 = h * pinned(av, "adj", 4653, -4653, 4653) / 100000, y3 = h * 16515 / 21600;
    const double rx = w * 1125 / 21600, ry = h * 1125 / 21600, eyes = h * 7570 / 21600;
    QPainterPath face, eye;
    face.addEllipse(0, 0, w, h);
    eye.addEllipse(QPointF(w * 6215 / 21600 + rx, eyes), rx, ry);
    eye.addEllipse(QPointF(w * 13135 / 21600 + rx, eyes), rx, ry);
    p.addPath(face);
    p.addPath(eye);
    QPainterPath mouth;
    mouth.moveTo(w * 4969 / 21699, y3 - dy2);
    mouth.quadTo(w / 2, y3 + 3 * dy2, w * 16640 / 21600, y3 - dy2);
    p.addPath(mouth);
    o.faces = {{face, Shade::Norm}, {eye, Shade::DarkenLess}};
    o.textRect = box(c.x() - idx, c.y() - idy, c.x() + idx, c.y() + idy, w, h);
  } else if (prst == "funnel") {
    // The rim, an ellipse across the top quarter, narrows to a small ellipse at the bottom; the
    // rim's inside, a band of ss / 20 in, is open.
    const double d = ss / 20, toUnits = 180 / std::numbers::pi * kAngle;
    const double da = std::atan2(h / 4 * std::sin(toRad(480000)), w / 2 * std::cos(toRad(480000))) * toUnits;
    const QPointF rim(w / 2, h / 4), foot(w / 2, h - h / 16);
    p.moveTo(onEllipse(rim, w / 2, h / 4, kCd2 - da));
    arcTo(p, w / 2, h / 4, kCd2 - da, kCd2 + 2 * da);
    p.lineTo(onEllipse(foot, w / 8, h / 16, da));
    arcTo(p, w / 8, h / 16, da, kCd2 - 2 * da);
    p.closeSubpath();
    if (w / 2 > d && h / 4 > d) p.addEllipse(rim, w / 2 - d, h / 4 - d);
  } else if (prst == "gear6") {
    // Six teeth on an ellipse th inside the box, each as wide at its root as th plus the
    // flank's run lFD, which narrows it toward its tip.
    const double th = pinned(av, "adj1", 15000, 0, 20000) / 100000 * ss;
    const double lFD = pinned(av, "adj2", 3526, 0, 5358) / 100000 * ss;
    const double rw = w / 2 - th, rh = h / 2 - th, toUnits = 180 / std::numbers::pi * kAngle;
    const double ha = std::atan2(th / 2 + lFD / 2, std::min(rw, rh)) * toUnits;
    // The point of the ellipse at angle a of its parameter, and the angle it is seen at.
    auto at = [&](double a) { return QPointF(w / 2 + rw * std::cos(toRad(a)), h / 2 + rh * std::sin(toRad(a))); };
    auto seen = [&](double a) { return std::atan2(rh * std::sin(toRad(a)), rw * std::cos(toRad(a))) * toUnits; };
    const QPointF A1 = at(19800000 - ha), D1 = at(19800000 + ha);
    const double slant = std::atan2(A1.x() - D1.x(), A1.y() - D1.y());
    const QPointF flank(lFD * std::sin(slant), lFD * std::cos(slant)), rise(-th * std::cos(slant), th * std::sin(slant));
    const QPointF F1 = D1 + flank, E1 = A1 - flank, C1 = F1 + rise, B1 = E1 + rise;
    const QPointF D6 = at(k3Cd4 + ha);
    const double xA6 = w - D6.x(), yC6 = D6.y() - th;
    const double sw1 = seen(19800000 - ha) - seen(k3Cd4 + ha), sw2 = seen(1800000 - ha) - seen(19800000 + ha);
    if (rw > 0 && rh > 0) {
      p.moveTo(A1);
      p.lineTo(B1);
      p.lineTo(C1);
      p.lineTo(D1);
      arcTo(p, rw, rh, seen(19800000 + ha), sw2);
      p.lineTo(C1.x(), h - C1.y());
      p.lineTo(B1.x(), h - B1.y());
      p.lineTo(A1.x(), h - A1.y());
      arcTo(p, rw, rh, seen(1800000 + ha), sw1);
      p.lineTo(D6.x() - lFD, h - yC6);
      p.lineTo(xA6 + lFD, h - yC6);
      p.lineTo(xA6, h - D6.y());
      arcTo(p, rw, rh, seen(kCd4 + ha), sw1);
      p.lineTo(w - B1.x(), h - B1.y());
      p.lineTo(w - C1.x(), h - C1.y());
      p.lineTo(w - D1.x(), h - D1.y());
      arcTo(p, rw, rh, seen(9000000 + ha), sw2);
      p.lineTo(w - C1.x(), C1.y());
      p.lineTo(w - B1.x(), B1.y());
      p.lineTo(w - A1.x(), A1.y());
      arcTo(p, rw, rh, seen(12600000 + ha), sw1);
      p.lineTo(xA6 + lFD, yC6);
      p.lineTo(D6.x() - lFD, yC6);
      p.lineTo(D6);
      arcTo(p, rw, rh, seen(k3Cd4 + ha), sw1);
      p.closeSubpath();
    } else {
      p.addRect(0, 0, w, h);
    }
    o.textRect = box(w - A1.x(), A1.y(), A1.x(), h - A1.y(), w, h);
  } else if (prst == "irregularSeal1" || prst == "irregularSeal2") {
    // Bursts drawn on a grid of 21600 a side.
    const Grid g{w / 21600, h / 21600};
    if (prst == "irregularSeal1") {
      p = gridPoly(g, {{10800, 5800}, {14522, 0},     {14155, 5325}, {18380, 4457}, {16702, 7315}, {21097, 8137},
                       {17607, 10475}, {21600, 13290}, {16837, 12942}, {18145, 18095}, {14020, 14457}, {13247, 19737},
                       {10532, 14935}, {8485, 21600},  {7715, 15627},  {4762, 17617},  {5667, 13937},  {135, 14587},
                       {3722, 11775},  {0, 8615},      {4627, 7617},   {370, 2295},    {7312, 6320},   {8352, 2295}});
      o.textRect = QRectF(g(4627, 6320), g(16702, 13937));
    } else {
      p = gridPoly(g, {{11462, 4342}, {14790, 0},     {14525, 5777}, {18007, 3172}, {16380, 6532}, {21600, 6645},
                       {16985, 9402}, {18270, 11290}, {16380, 12310}, {18877, 15632}, {14640, 14350}, {14942, 17370},
                       {12180, 15935}, {11612, 18842}, {9872, 17370},  {8700, 19712},  {7527, 18125},  {4917, 21600},
                       {4805, 18240},  {1285, 17825},  {3330, 15370},  {0, 12877},     {3935, 11592},  {1172, 8270},
                       {5372, 7817},   {4502, 3625},   {8550, 6382},   {9722, 1887}});
      o.textRect = QRectF(g(5372, 6382), g(14640, 15935));
    }
  } else if (prst == "horizontalScroll") {
    // A sheet rolled at its top right and bottom left, lying on its side.
    const double ch = pinned(av, "adj", 12500, 0, 25000) / 100000 * ss, ch2 = ch / 2, ch4 = ch / 4;
    const double y3 = ch + ch2, y4 = 2 * ch, y6 = h - ch, y7 = h - ch2, y5 = y6 - ch2, x3 = w - ch, x4 = w - ch2;
    if (ch > 0) {
      QPainterPath body, left, right;
      body.moveTo(w, ch2);
      arcTo(body, ch2, ch2, 0, kCd4);
      body.lineTo(x4, ch2);
      arcTo(body, ch4, ch4, 0, kCd2);
      body.lineTo(x3, ch);
      body.lineTo(ch2, ch);
      arcTo(body, ch2, ch2, k3Cd4, -kCd4);
      body.lineTo(0, y7);
      arcTo(body, ch2, ch2, kCd2, -kCd2);
      body.lineTo(ch, y6);
      body.lineTo(x4, y6);
      arcTo(body, ch2, ch2, kCd4, -kCd4);
      body.closeSubpath();
      left.moveTo(ch2, y4);
      arcTo(left, ch2, ch2, kCd4, -kCd4);
      arcTo(left, ch4, ch4, 0, -kCd2);
      left.closeSubpath();
      body.addPath(left);
      right.moveTo(x4, ch);
      arcTo(right, ch2, ch2, kCd4, -k3Cd4);
      arcTo(right, ch4, ch4, kCd2, -kCd2);
      right.closeSubpath();
      p.moveTo(0, y3);
      arcTo(p, ch2, ch2, kCd2, kCd4);
      p.lineTo(x3, ch);
      p.lineTo(x3, ch2);
      arcTo(p, ch2, ch2, kCd2, kCd2);
      p.lineTo(w, y5);
      arcTo(p, ch2, ch2, 0, kCd4);
      p.lineTo(ch, y6);
      p.lineTo(ch, y7);
      arcTo(p, ch2, ch2, 0, kCd2);
      p.closeSubpath();
      QPainterPath lip;
      lip.moveTo(x3, ch);
      lip.lineTo(x4, ch);
      arcTo(lip, ch2, ch2, kCd4, -kCd4);
      edge(p, lip);
      QPainterPath curl;
      curl.moveTo(x4, ch);
      curl.lineTo(x4, ch2);
      arcTo(curl, ch4, ch4, 0, kCd2);
      edge(p, curl);
      QPainterPath foot;
      foot.moveTo(ch2, y4);
      foot.lineTo(ch2, y3);
      arcTo(foot, ch4, ch4, kCd2, kCd2);
      arcTo(foot, ch2, ch2, 0, kCd2);
      edge(p, foot);
      edge(p, {{ch, y3}, {ch, y6}});
      QPainterPath shade = left;
      shade.addPath(right);
      o.faces = {{body, Shade::Norm}, {shade, Shade::DarkenLess}};
    } else {
      p.addRect(0, 0, w, h);
    }
    o.textRect = box(ch, ch, x4, y6, w, h);
  } else if (prst == "wedgeRectCallout" || prst == "wedgeRoundRectCallout") {
    const double r = prst == "wedgeRectCallout" ? 0.0 : std::max(0.0, ss * adj(av, "adj3", 16667));
    p = wedgeBox(wedge(av, w, h), w, h, std::min(r, ss / 2));
  } else if (prst == "wedgeEllipseCallout") {
    p = wedgeEllipse(av, w, h);
  } else if (prst == "line" || prst == "straightConnector1") {
    QPainterPath l;
    l.moveTo(0, 0);
    l.lineTo(w, h);
    openLine(l);
  } else if (prst == "bentConnector2") {
    QPainterPath l;
    l.moveTo(0, 0);
    l.lineTo(w, 0);
    l.lineTo(w, h);
    openLine(l);
  } else if (prst == "bentConnector3" || prst == "bentConnector4" || prst == "bentConnector5") {
    // Unpinned: a connector's bends may lie outside its box.
    const double x1 = adj(av, "adj1", 50000) * w, y2 = adj(av, "adj2", 50000) * h, x3 = adj(av, "adj3", 50000) * w;
    QPainterPath l;
    l.moveTo(0, 0);
    l.lineTo(x1, 0);
    if (prst == "bentConnector3") {
      l.lineTo(x1, h);
    } else if (prst == "bentConnector4") {
      l.lineTo(x1, y2);
      l.lineTo(w, y2);
    } else {
      l.lineTo(x1, y2);
      l.lineTo(x3, y2);
      l.lineTo(x3, h);
    }
    l.lineTo(w, h);
    openLine(l);
  } else if (prst == "curvedConnector2" || prst == "curvedConnector3" || prst == "curvedConnector4" ||
             prst == "curvedConnector5") {
    QPainterPath l;
    l.moveTo(0, 0);
    if (prst == "curvedConnector2") {
      l.cubicTo(w / 2, 0, w, h / 2, w, h);
    } else if (prst == "curvedConnector3") {
      const double x = adj(av, "adj1", 50000) * w;
      l.cubicTo(x / 2, 0, x, h / 4, x, h / 2);
      l.cubicTo(x, h * 3 / 4, (w + x) / 2, h, w, h);
    } else if (prst == "curvedConnector4") {
      const double x2 = adj(av, "adj1", 50000) * w, y4 = adj(av, "adj2", 50000) * h;
      const double x3 = (w + x2) / 2, y1 = y4 / 2;
      l.cubicTo(x2 / 2, 0, x2, y1 / 2, x2, y1);
      l.cubicTo(x2, (y1 + y4) / 2, (x2 + x3) / 2, y4, x3, y4);
      l.cubicTo((x3 + w) / 2, y4, w, (h + y4) / 2, w, h);
    } else {
      const double x3 = adj(av, "adj1", 50000) * w, y4 = adj(av, "adj2", 50000) * h, x6 = adj(av, "adj3", 50000) * w;
      const double x1 = (x3 + x6) / 2, y1 = y4 / 2, y5 = (h + y4) / 2;
      l.cubicTo(x3 / 2, 0, x3, y1 / 2, x3, y1);
      l.cubicTo(x3, (y1 + y4) / 2, (x3 + x1) / 2, y4, x1, y4);
      l.cubicTo((x6 + x1) / 2, y4, x6, (y5 + y4) / 2, x6, y5);
      l.cubicTo(x6, (y5 + h) / 2, (x6 + w) / 2, h, w, h);
    }
    openLine(l);
  } else {
    p.addRect(0, 0, w, h);
    o.known = false;
  }
  return o;
}

}  // namespace

Outline outline(pugi::xml_node geom, double w, double h) {
  if (xml::is(geom, ns::kA, "custGeom")) return custom(geom, w, h);
  const std::string prst = geom ? geom.attribute("prst").value() : "rect";
  Guides av;
  for (pugi::xml_node gd : xml::children(xml::child(geom, ns::kA, "avLst"), ns::kA, "gd")) {
    std::istringstream in(gd.attribute("fmla").value());
    std::string op;
    double v = 0;
    if (in >> op >> v && op == "val" && std::isfinite(v)) av[gd.attribute("name").value()] = v;
  }
  return presetOutline(prst, av, w, h);
}

Outline presetOutline(const std::string& prst, const std::map<std::string, double>& adjust, double w, double h) {
  const Guides& av = adjust;
  const std::string name = prst.empty() ? "rect" : prst;
  Outline o = preset(name, av, w, h);
  // A pentagon given an adjust value is drawn as the home plate it was written for.
  const std::string textName = name == "pentagon" && av.count("adj") ? "homePlate" : name;
  if (!o.known) o.textRect = QRectF(0, 0, w, h);
  else if (o.textRect.isNull()) o.textRect = presetTextRect(textName, av, w, h);
  return o;
}

}  // namespace korrin::render
