#include "platform/render/ChartSolids.h"

#include <algorithm>
#include <cmath>

namespace korrin::render {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Facets round a cylinder or cone: the outline of a column a third of the slide wide stays
// within half a pixel of round, and the shade steps between facets stay below one level.
constexpr int kFacets = 48;

SolidPoint operator-(const SolidPoint& a, const SolidPoint& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(const SolidPoint& a, const SolidPoint& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The outline of points in the picture (monotone chain).
QPolygonF hull(std::vector<QPointF> pts) {
  std::sort(pts.begin(), pts.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y()); });
  auto turn = [](const QPointF& o, const QPointF& a, const QPointF& b) {
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
  };
  std::vector<QPointF> h(2 * pts.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && turn(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
    h[k++] = pts[i];
  }
  for (std::size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && turn(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
    h[k++] = pts[i];
  }
  h.resize(k > 1 ? k - 1 : k);
  return QPolygonF(QList<QPointF>(h.begin(), h.end()));
}

}  // namespace

SolidShape SolidShape::of(const QString& name) {
  SolidShape s;
  if (name == QLatin1String("cylinder")) s.kind = Kind::Cylinder;
  else if (name == QLatin1String("cone") || name == QLatin1String("coneToMax")) s.kind = Kind::Cone;
  else if (name == QLatin1String("pyramid") || name == QLatin1String("pyramidToMax")) s.kind = Kind::Pyramid;
  s.toMax = s.pointed() && name.endsWith(QLatin1String("ToMax"));
  return s;
}

void SolidEnds::add(std::size_t point, double end) {
  if (!std::isfinite(end)) return;
  if (stacks.size() <= point) stacks.resize(point + 1, {0.0, 0.0});
  auto& [below, above] = stacks[point];
  below = std::min(below, end), above = std::max(above, end);
  lowest = std::min(lowest, end), highest = std::max(highest, end);
}

double SolidEnds::of(const SolidShape& shape, bool stacked, std::size_t point, double top, bool up) const {
  if (shape.toMax) return up ? std::max(top, highest) : std::min(top, lowest);
  if (stacked && point < stacks.size()) return up ? stacks[point].second : stacks[point].first;
  return top;
}

std::vector<SolidFace> solidFaces(const SolidBar& bar, const SolidPoint& lo, const SolidPoint& hi,
                                  const std::function<QPointF(const SolidPoint&)>& at, const SolidLight& light, bool outlined) {
  // Along the value (u), across it (p) and into the depth (q).
  const double u0 = bar.alongX ? lo.x : lo.y, u1 = bar.alongX ? hi.x : hi.y;
  const double p0 = bar.alongX ? lo.y : lo.x, p1 = bar.alongX ? hi.y : hi.x;
  const double cp = (p0 + p1) / 2, cq = (lo.z + hi.z) / 2, hp = (p1 - p0) / 2, hq = (hi.z - lo.z) / 2;
  auto world = [&](double u, double p, double q) { return bar.alongX ? SolidPoint{u, p, q} : SolidPoint{p, u, q}; };
  // How wide the solid is at level u, as a share of its base.
  auto widthAt = [&](double u) {
    const double len = bar.point - bar.base;
    if (!bar.shape.pointed() || std::fabs(len) < 1e-12) return 1.0;
    return std::clamp((bar.point - u) / len, 0.0, 1.0);
  };
  const bool round = bar.shape.round();
  const int n = round ? kFacets : 4;
  auto ring = [&](double u) {
    const double s = widthAt(u);
    std::vector<SolidPoint> r;
    r.reserve(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
      const double a = round ? 2 * kPi * k / n : kPi / 4 + kPi / 2 * k;
      // A box's corners: the square round the angle's circle.
      const double c = round ? std::cos(a) : (std::cos(a) > 0 ? 1 : -1), d = round ? std::sin(a) : (std::sin(a) > 0 ? 1 : -1);
      r.push_back(world(u, cp + hp * s * c, cq + hq * s * d));
    }
    return r;
  };
  const std::vector<SolidPoint> bottom = ring(u0), top = ring(u1);
  const SolidPoint centre = world((u0 + u1) / 2, cp, cq);

  std::vector<SolidFace> out;
  auto add = [&](std::vector<SolidPoint> pts, bool isTop, bool stroked) {
    // Points that meet (a cone's point) count once.
    pts.erase(std::unique(pts.begin(), pts.end(), [](const SolidPoint& a, const SolidPoint& b) {
                const SolidPoint d = a - b;
                return dot(d, d) < 1e-18;
              }), pts.end());
    if (pts.size() < 3) return;
    SolidPoint normal, mid;
    for (std::size_t i = 0; i < pts.size(); ++i) {
      const SolidPoint& a = pts[i];
      const SolidPoint& b = pts[(i + 1) % pts.size()];
      normal.x += (a.y - b.y) * (a.z + b.z);
      normal.y += (a.z - b.z) * (a.x + b.x);
      normal.z += (a.x - b.x) * (a.y + b.y);
      mid.x += a.x / pts.size(), mid.y += a.y / pts.size(), mid.z += a.z / pts.size();
    }
    const double len = std::sqrt(dot(normal, normal));
    if (len < 1e-15) return;
    // Outwards, away from the solid's middle.
    if (dot(normal, mid - centre) < 0) {
      std::reverse(pts.begin(), pts.end());
      normal = {-normal.x, -normal.y, -normal.z};
    }
    QPolygonF poly;
    poly.reserve(static_cast<qsizetype>(pts.size()));
    for (const SolidPoint& p : pts) poly << at(p);
    // An outward face turns the same way in the picture as the viewer sees it.
    double area = 0;
    for (qsizetype i = 0; i < poly.size(); ++i) {
      const QPointF& a = poly[i];
      const QPointF& b = poly[(i + 1) % poly.size()];
      area += a.x() * b.y() - b.x() * a.y();
    }
    if (area <= 0) return;
    const double nx = normal.x / len, ny = normal.y / len, nz = normal.z / len;
    const double shade = nx * nx * (nx > 0 ? light.right : light.left) + ny * ny * (ny > 0 ? light.up : light.down) + nz * nz * light.front;
    out.push_back({poly, shade, isTop, true, stroked});
  };

  for (int k = 0; k < n; ++k) {
    const auto a = static_cast<std::size_t>(k), b = static_cast<std::size_t>((k + 1) % n);
    add({bottom[a], bottom[b], top[b], top[a]}, false, !round);
  }
  add(bottom, false, true);
  add(top, true, true);
  if (round && outlined) {
    std::vector<QPointF> pts;
    pts.reserve(bottom.size() + top.size());
    for (const auto* r : {&bottom, &top})
      for (const SolidPoint& p : *r) pts.push_back(at(p));
    out.push_back({hull(std::move(pts)), 1, false, false, true});
  }
  return out;
}

}  // namespace korrin::render
