// The drawing steps the preset builders share.
#include "platform/render/PresetDrawing.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace korrin::render::presets {
namespace {

// Visual angle on an ellipse to the parametric angle Qt's arcs take (degrees).
double parametric(double angleUnits, double wR, double hR) {
  const double a = toRad(angleUnits);
  return std::atan2(wR * std::sin(a), hR * std::cos(a)) * 180.0 / std::numbers::pi;
}

}  // namespace

double toRad(double angleUnits) { return angleUnits / kAngle * std::numbers::pi / 180.0; }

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

double adj(const Guides& av, const char* name, double fallback) {
  auto it = av.find(name);
  return (it == av.end() ? fallback : it->second) / 100000.0;
}

double pinned(const Guides& av, const char* name, double fallback, double lo, double hi) {
  auto it = av.find(name);
  const double v = it == av.end() ? fallback : it->second;
  return hi < lo ? lo : std::clamp(v, lo, hi);
}

QPainterPath poly(std::initializer_list<QPointF> pts) {
  QPainterPath p;
  p.addPolygon(QPolygonF(QList<QPointF>(pts)));
  p.closeSubpath();
  return p;
}

QPointF onEllipse(QPointF c, double wR, double hR, double ang) {
  const double a = toRad(ang);
  const double t = std::atan2(wR * std::sin(a), hR * std::cos(a));
  return {c.x() + wR * std::cos(t), c.y() + hR * std::sin(t)};
}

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

QRectF box(double l, double t, double r, double b, double w, double h) {
  const QRectF rect = QRectF(QPointF(l, t), QPointF(r, b)).normalized();
  return rect.width() > 0 && rect.height() > 0 ? rect : QRectF(0, 0, w, h);
}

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

void shaded(Outline& o, std::initializer_list<FillPart> parts) {
  o.faces = {{o.path, Shade::Norm}};
  o.faces.insert(o.faces.end(), parts);
}

QPainterPath gridPoly(const Grid& g, std::initializer_list<QPointF> pts) {
  QPolygonF poly;
  for (const QPointF& q : pts) poly << g(q.x(), q.y());
  QPainterPath p;
  p.addPolygon(poly);
  p.closeSubpath();
  return p;
}

void openLine(Outline& o, QPainterPath path) {
  o.path = std::move(path);
  setEnds(o);
}

}  // namespace korrin::render::presets
