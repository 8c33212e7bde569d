/*
 * Turns a bar into the flat polygons that are painted for it. solidFaces() puts a ring of points
 * at either end of the bar, joins them into sides, and drops those that turn away once projected.
 * A box or pyramid keeps its sides as separate faces, while a cylinder or cone becomes one outline
 * whose facets supply gradient stops, which SolidFace::brush() later makes into a fill. SolidEnds
 * is filled first through add(), for a whole group; of() then tells where a pointed solid narrows
 * to.
 */
#include "platform/render/ChartSolids.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace korrin::render {
namespace {

constexpr double kPi = std::numbers::pi;
// Facets round a cylinder or cone: the outline of a column a third of a 1920-pixel slide wide
// stays within half a pixel of round.
constexpr int kFacets = 48;

SolidPoint operator-(const SolidPoint& a, const SolidPoint& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(const SolidPoint& a, const SolidPoint& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The outline of points in the picture (monotone chain).
QPolygonF hull(std::vector<QPointF> pts) {
  if (pts.size() < 3) return QPolygonF(QList<QPointF>(pts.begin(), pts.end()));
  // The chains below are built from left to right and back, so they need the points in this order.
  std::sort(pts.begin(), pts.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y()); });
  // Twice the signed area of the triangle o, a, b. At zero the three are in line or two coincide,
  // and the loops drop the middle one, so the outline holds corners alone.
  auto turn = [](const QPointF& o, const QPointF& a, const QPointF& b) {
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
  };
  std::vector<QPointF> h(2 * pts.size());
  std::size_t k = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && turn(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
    h[k++] = pts[i];
  }
  // The last point already ends the first chain, so the way back starts one before it. `t` keeps
  // the loop from taking points off that first chain.
  for (std::size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && turn(h[k - 2], h[k - 1], pts[i]) <= 0) --k;
    h[k++] = pts[i];
  }
  // The way back ends on the starting point, which would otherwise stand in the outline twice.
  h.resize(k > 1 ? k - 1 : k);
  return QPolygonF(QList<QPointF>(h.begin(), h.end()));
}

}  // namespace

SolidShape SolidShape::of(const QString& name) {
  SolidShape s;
  if (name == QLatin1String("cylinder")) s.kind = Kind::Cylinder;
  else if (name == QLatin1String("cone") || name == QLatin1String("coneToMax")) s.kind = Kind::Cone;
  else if (name == QLatin1String("pyramid") || name == QLatin1String("pyramidToMax")) s.kind = Kind::Pyramid;
  // The suffix counts for cones and pyramids alone; an unknown name ending in it stays an ordinary
  // box.
  s.toMax = s.pointed() && name.endsWith(QLatin1String("ToMax"));
  return s;
}

// `end` is where a segment ends, not its length. Each pair starts at zero, so ends of 3, 5 and -2
// at one point leave (-2, 5), and a stack with nothing below zero keeps 0 there. A NaN or infinite
// end is skipped, as it would spoil the extremes.
void SolidEnds::add(std::size_t point, double end) {
  if (!std::isfinite(end)) return;
  if (stacks.size() <= point) stacks.resize(point + 1, {0.0, 0.0});
  auto& [below, above] = stacks[point];
  below = std::min(below, end), above = std::max(above, end);
  lowest = std::min(lowest, end), highest = std::max(highest, end);
}

// "To max" goes before stacking. The chart's extreme is compared with `top` as well, so the point
// is not short of the bar's own end even if that was not added. A point without a recorded stack
// falls back to `top`.
double SolidEnds::of(const SolidShape& shape, bool stacked, std::size_t point, double top, bool up) const {
  if (shape.toMax) return up ? std::max(top, highest) : std::min(top, lowest);
  if (stacked && point < stacks.size()) return up ? stacks[point].second : stacks[point].first;
  return top;
}

QBrush SolidFace::brush(const std::function<QColor(double)>& shade) const {
  if (shading == Shading::Flat || stops.empty()) return QBrush(shade(light));
  QGradientStops colours;
  colours.reserve(static_cast<qsizetype>(stops.size()));
  for (const auto& [pos, l] : stops) colours.append({std::clamp(pos, 0.0, 1.0), shade(l)});
  if (shading == Shading::Across) {
    QLinearGradient g(from, to);
    g.setStops(colours);
    return QBrush(g);
  }
  // Qt counts the angle counter-clockwise while y in the picture runs down, hence the minus;
  // solidFaces() measures its stops the same way, and the two must agree.
  QConicalGradient g(from, std::atan2(-(to.y() - from.y()), to.x() - from.x()) * 180 / kPi);
  g.setStops(colours);
  return QBrush(g);
}

std::vector<SolidFace> solidFaces(const SolidBar& bar, const SolidPoint& lo, const SolidPoint& hi,
                                  const std::function<QPointF(const SolidPoint&)>& at,
                                  const std::function<double(const SolidPoint&)>& light) {
  // Along the value (u), across it (p) and into the depth (q).
  const double u0 = bar.alongX ? lo.x : lo.y, u1 = bar.alongX ? hi.x : hi.y;
  const double p0 = bar.alongX ? lo.y : lo.x, p1 = bar.alongX ? hi.y : hi.x;
  // The middle and half-widths across the value and in depth; the rings are scaled about this
  // middle, so a tapered solid narrows evenly towards its axis.
  const double cp = (p0 + p1) / 2, cq = (lo.z + hi.z) / 2, hp = (p1 - p0) / 2, hq = (hi.z - lo.z) / 2;
  auto world = [&](double u, double p, double q) { return bar.alongX ? SolidPoint{u, p, q} : SolidPoint{p, u, q}; };
  // How wide the solid is at level u, as a share of its base.
  const bool tapered = bar.shape.pointed() && std::fabs(bar.point - bar.base) > 1e-12;
  // With the base at 0 and the point at 10, level 4 is 0.6 as wide as the base. Levels past either
  // end are clamped, so the solid does not open again beyond its point.
  auto widthAt = [&](double u) { return tapered ? std::clamp((bar.point - u) / (bar.point - bar.base), 0.0, 1.0) : 1.0; };
  const bool round = bar.shape.round();
  const int n = round ? kFacets : 4;
  // Both rings start at the same angle and run the same way, so bottom[k] and top[k] are the two
  // ends of one edge.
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

  // A face that turns towards the viewer: its outline in the picture and its light.
  struct Seen {
    QPolygonF poly;
    double light;
  };
  // Gives nothing for a face that has no area or turns away. The sides of a cone that reaches its
  // point come in with four points and leave with three.
  auto seen = [&](std::vector<SolidPoint> pts) -> std::optional<Seen> {
    // Points that meet (a cone's point) count once.
    pts.erase(std::unique(pts.begin(), pts.end(), [](const SolidPoint& a, const SolidPoint& b) {
                const SolidPoint d = a - b;
                return dot(d, d) < 1e-18;
              }), pts.end());
    if (pts.size() < 3) return std::nullopt;
    // Newell's sums: each edge adds its share, so the normal comes out right for a triangle, a
    // quad or a whole ring, whichever corner comes first.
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
    // A bar of no height has sides without area; dividing by this length would make their normals
    // NaN.
    if (len < 1e-15) return std::nullopt;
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
    // Twice the signed area in the picture. A face seen edge-on comes to zero and is left out with
    // those turned away.
    if (area <= 0) return std::nullopt;
    return Seen{poly, light({normal.x / len, normal.y / len, normal.z / len})};
  };

  std::vector<SolidFace> out;
  if (round) {
    // The body is its outline, shaded as the facets that face the viewer would be.
    SolidFace body;
    std::vector<QPointF> pts;
    pts.reserve(bottom.size() + top.size());
    for (const auto* r : {&bottom, &top})
      for (const SolidPoint& p : *r) pts.push_back(at(p));
    body.poly = hull(std::move(pts));
    // The axis as drawn: the middles of the two ends, from which the gradient takes its direction.
    const QPointF base = at(world(u0, cp, cq)), end = at(world(u1, cp, cq));
    if (tapered) {
      // Round the point the facets' edges meet at, the stops' angles starting opposite the body.
      body.shading = SolidFace::Shading::Round;
      body.from = at(world(bar.point, cp, cq));
      // The mirror image of the body's middle in the point: with the point at (0, 0) and the
      // middle at (0, 10) this is (0, -10). The seam where the gradient starts again thus lies
      // away from the body, whose stops gather round 0.5.
      body.to = body.from * 2 - (base + end) / 2;
    } else {
      // Across the body, square to its axis as drawn.
      body.shading = SolidFace::Shading::Across;
      const QPointF along = end - base;
      const double len = std::hypot(along.x(), along.y());
      // Seen straight along its axis, the body has no drawn direction to be square to, so a level
      // one stands in for it.
      const QPointF across = len > 1e-9 ? QPointF(-along.y(), along.x()) / len : QPointF(1, 0);
      double lo = 0, hi = 0;
      for (const QPointF& p : body.poly) {
        const double t = QPointF::dotProduct(p - base, across);
        lo = std::min(lo, t), hi = std::max(hi, t);
      }
      body.from = base + across * lo, body.to = base + across * hi;
    }
    const QPointF span = body.to - body.from;
    const double span2 = QPointF::dotProduct(span, span), start = std::atan2(-span.y(), span.x());
    double sum = 0;
    for (int k = 0; k < n; ++k) {
      const auto a = static_cast<std::size_t>(k), b = static_cast<std::size_t>((k + 1) % n);
      // The facets are not painted; the ones that face the viewer give a position and a light for
      // the gradient.
      const auto face = seen({bottom[a], bottom[b], top[b], top[a]});
      if (!face) continue;
      QPointF mid;
      for (const QPointF& p : face->poly) mid += p / static_cast<double>(face->poly.size());
      mid -= body.from;
      // Across a cylinder this is the share of the way from `from` to `to`. Round a cone it is the
      // share of a full turn from the start angle; the added 4 pi keeps fmod's argument positive,
      // so a facet right opposite the start gets 0.5.
      const double pos = body.shading == SolidFace::Shading::Across
                             ? (span2 > 0 ? QPointF::dotProduct(mid, span) / span2 : 0.5)
                             : std::fmod(std::atan2(-mid.y(), mid.x()) - start + 4 * kPi, 2 * kPi) / (2 * kPi);
      body.stops.emplace_back(pos, face->light);
      sum += face->light;
    }
    // Qt wants gradient stops in rising order, and the facets come in ring order.
    std::sort(body.stops.begin(), body.stops.end());
    // The mean light of the visible facets: 0.6 and 0.8 give 0.7. With none visible there is
    // nothing to average, so one fixed direction is lit and the fill becomes flat.
    body.light = body.stops.empty() ? light({0, 0, -1}) : sum / static_cast<double>(body.stops.size());
    if (body.stops.empty()) body.shading = SolidFace::Shading::Flat;
    if (body.poly.size() >= 3) out.push_back(std::move(body));
  } else {
    for (int k = 0; k < n; ++k) {
      const auto a = static_cast<std::size_t>(k), b = static_cast<std::size_t>((k + 1) % n);
      if (auto face = seen({bottom[a], bottom[b], top[b], top[a]})) out.push_back({face->poly, face->light});
    }
  }
  // The ends come after the sides, to be painted over them. An end narrowed to the point shrinks
  // to a single corner and gives no face.
  if (auto face = seen(bottom)) out.push_back({face->poly, face->light});
  if (auto face = seen(top)) out.push_back({face->poly, face->light, true});
  return out;
}

}  // namespace korrin::render
