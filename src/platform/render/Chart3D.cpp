#include "platform/render/Chart3D.h"


#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>

namespace korrin::render::chart {

double Chart3D::light(Camera::V3 n, bool evenly) const {
  const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (!(len > 0)) return 1;
  n = {n.x / len, n.y / len, n.z / len};
  const double h = -n.x * cam.sY + n.z * cam.cY;
  const Camera::V3 t{n.x * cam.cY + n.z * cam.sY, n.y * cam.cX + h * cam.sX, -n.y * cam.sX + h * cam.cX};
  auto towards = [&t](double x, double y, double z) { return std::max(0.0, t.x * x + t.y * y + t.z * z); };
  // Round and pointed solids turn faces left and away, which no box or ribbon shows: there
  // the light falls evenly, brightest a little right of the viewer (fitted on the reference's
  // cylinders; it gives boxes' faces about the shades above).
  if (evenly) return std::clamp(0.905 + 0.25 * (t.x * 0.262 + t.y * 0.714 - t.z * 0.649), 0.4, 1.4);
  return std::clamp(0.977 + 0.185 * towards(-0.113, 0.539, -0.835) - 1.559 * towards(-0.878, 0.131, 0.459), 0.88, 1.4);
}

double Chart3D::catAt(double i) const {
  const Axis& a = *scene.cat;
  const double n = std::max(1, a.onTicks ? a.count - 1 : a.count);
  double f = a.onTicks ? i / n : (i + 0.5) / n;
  if (a.reversed(part)) f = 1 - f;
  return f;
}

double Chart3D::valAt(double v) const {
  const AxisScale& s = scene.val->scale;
  double f = s.fraction(std::clamp(v, s.min, s.max));
  if (scene.val->reversed(part)) f = 1 - f;
  return f * (scene.horizontal ? cam.W : cam.H);
}

ChartCamera::V3 Chart3D::world(double c, double h, double z) const {
  return scene.horizontal ? Camera::V3{h, c * cam.H, z} : Camera::V3{c * cam.W, h, z};
}

QPointF Chart3D::at(const Camera::V3& v) const { return cam.at(v.x, v.y, v.z); }

double Chart3D::turnedFrontHeight(const QSizeF& room) const {
  const double tilt = std::atan2(std::fabs(cam.sX * cam.sY), std::fabs(cam.cY));
  const double s = std::sin(tilt), c = std::cos(tilt);
  const double under = room.height() * s - room.width() * c;
  if (std::fabs(under) < 1e-9) return 1;
  const double h = (room.width() * s - room.height() * c) / under;
  return h < 0 ? 1 : std::clamp(h, 0.2, 5.0);
}

void Chart3D::layout3D(const QRectF& room) {
  scene = Scene3D();
  if (part.groups.empty() || axes_.groupAxes.empty()) return;
  const ChartGroup& g = part.groups.front();
  const auto [xi, yi] = axes_.groupAxes.front();
  if (xi < 0 || yi < 0) return;
  scene.g = &g;
  scene.cat = &axes_.axes[static_cast<std::size_t>(xi)];
  scene.val = &axes_.axes[static_cast<std::size_t>(yi)];
  scene.horizontal = g.kind == ChartKind::Bar && g.horizontal;
  scene.cats = std::max(1, scene.cat->count);
  scene.rows = 0;
  for (const ChartGroup& each : part.groups) scene.rows += rowsOf(each);
  scene.rows = std::max(1, scene.rows);
  const ChartView3D& v = part.view3D;
  cam = Camera();
  cam.oblique = v.rightAngles;
  cam.cX = std::cos(v.rotX * kPi / 180), cam.sX = std::sin(v.rotX * kPi / 180);
  cam.cY = std::cos(v.rotY * kPi / 180), cam.sY = std::sin(v.rotY * kPi / 180);
  // Right-angle axes shear the depth by the angles themselves (radians), the turn kept
  // within 45 degrees either way.
  cam.shearX = std::clamp(v.rotX, -90.0, 90.0) * kPi / 180;
  cam.shearY = std::clamp(v.rotY > 180 ? v.rotY - 360 : v.rotY, -45.0, 45.0) * kPi / 180;
  const double eye = cam.oblique ? 0 : eyeDistance(v);
  // Bars: a row as deep as a category's slot is wide, stacked ones too. Series side by side
  // make their row shallower, as the reference reckons it: a slot for the first, and for
  // each further one what a bar alone with its gap takes of a slot. Ribbons and slabs: a
  // fifth of the category axis a row, never deeper than it is long.
  const bool bars = g.kind == ChartKind::Bar;
  const double further = bars && scene.rows == 1 && !g.stacked() && !g.series.empty() ? static_cast<double>(g.series.size() - 1) : 0.0;
  const double oneRow = 1.0 / (1.0 + further / (1.0 + std::max(0.0, g.gapWidth) / 100.0));
  const double rows = bars ? scene.rows * oneRow / std::max(1, scene.cats) : std::min(1.0, 0.2 * scene.rows);
  const double depth = v.depthPercent / 100.0 * rows;
  cam.W = 1;
  cam.D = std::clamp(depth, 0.05, 4.0);
  for (Axis& a : axes_.axes) {
    a.plot = room;
    if (!a.category) axes_.scaleAxis(a, room.height() * 0.6, lineMetrics(axes_.axisText(a, QString()).font).height());
  }
  // The upright axis as long as fills the room best, unless the part says how high or the
  // scene is a turned ribbon or slab (above): the value axis of columns, the category axis
  // of bars (the rows as deep as its slots).
  double& valLen = cam.H;
  auto fit = [&](const QRectF& into) {
    cam.dist = eye * std::max({cam.W, cam.H, cam.D});
    const QRectF b = cam.bounds();
    cam.scale = std::max(1e-6, std::min(into.width() / std::max(1e-6, b.width()), into.height() / std::max(1e-6, b.height())));
    cam.offset = into.center() - b.center() * cam.scale;
    return b;
  };
  // Upright scenes stand as the reference lays them out: first drawn small in the middle of
  // the room, then in the room less what their labels take beside the box, measured twice,
  // the box fitted and centred in what is left (never under a third of the room either way).
  // The first measure, around the small box, takes only three labels an axis, as the
  // reference's does.
  // Bars lying down grow into the room until their labels just fit: measured, that places
  // them nearer the reference.
  const bool centred = !scene.horizontal;
  QRectF into = room;
  if (centred) {
    const QSizeF small = room.size() / 2.2;
    into = QRectF(room.center() - QPointF(small.width(), small.height()) / 2, small);
  }
  for (int round = 0; round < 3; ++round) {
    if (v.heightPercent) {
      valLen = *v.heightPercent / 100.0;
    } else if (!bars && !cam.oblique) {
      valLen = turnedFrontHeight(room.size());
    } else {
      double best = 0.2, bestFill = -1;
      // As high as the box's front, turned as the view says, fills the room best: its depth
      // then goes off behind whatever it is, as the reference drawings keep the height. Never
      // flatter than a fifth of the category axis, so the steps stay apart. Seen at right
      // angles the depth goes off sideways and up by its whole length: there the whole box fills.
      for (double len = best; len <= 3.0; len *= 1.02) {
        valLen = len;
        if (scene.horizontal) cam.D = std::clamp(depth * len, 0.05, 4.0);
        const double keep = cam.D;
        if (!cam.oblique) cam.D = 0;
        const QRectF b = fit(into);
        cam.D = keep;
        const double filled = b.width() * b.height() * cam.scale * cam.scale / std::max(1.0, into.width() * into.height());
        if (filled > bestFill + 1e-9) bestFill = filled, best = len;
      }
      // Columns' value axis a twelfth higher still, as the reference drawings stand it.
      valLen = scene.horizontal || best <= 0.2 ? best : best * 13 / 12;
    }
    if (scene.horizontal) cam.D = std::clamp(depth * valLen, 0.05, 4.0);
    fit(into);
    scene.side = cam.sY >= 0 || cam.oblique ? 0 : cam.W;
    // The value axis's steps as many as its drawn length has room for.
    for (Axis& a : axes_.axes)
      if (!a.category) {
        const QPointF e = scene.horizontal ? at({cam.W, 0, 0}) - at({0, 0, 0}) : at({scene.side, cam.H, 0}) - at({scene.side, 0, 0});
        const double label = scene.horizontal ? axes_.valueLabelExtentWidest(a) : lineMetrics(axes_.axisText(a, QString()).font).height() * 1.2;
        axes_.scaleAxis(a, std::hypot(e.x(), e.y()), label);
      }
    if (centred && round == 2) break;
    // Room for the labels that stand out of the box.
    QPolygonF corners;
    for (int k = 0; k < 8; ++k) corners << cam.at(k & 1 ? cam.W : 0, k & 2 ? cam.H : 0, k & 4 ? cam.D : 0);
    const QRectF box = corners.boundingRect();
    QRectF all = box;
    // Bars lying down keep 8 mm clear either side of their labels, as the reference drawings
    // set them: the box narrower and further in, its labels still close to it.
    const double clear = scene.horizontal ? 8 * kMm : 0;
    for (const auto& [label, text] : labels3D(centred && round == 0 ? LabelUse::FirstRoom : LabelUse::Room))
      all = all.united(label.adjusted(-clear, 0, clear, 0));
    if (centred) {
      into = room.adjusted(box.left() - all.left(), box.top() - all.top(), box.right() - all.right(), box.bottom() - all.bottom());
      into.setWidth(std::max(into.width(), room.width() / 3));
      into.setHeight(std::max(into.height(), room.height() / 3));
      continue;
    }
    const double l = std::max(0.0, room.left() - all.left()), r = std::max(0.0, all.right() - room.right());
    const double t = std::max(0.0, room.top() - all.top()), b = std::max(0.0, all.bottom() - room.bottom());
    if (l + r + t + b < 0.5) break;
    into = into.adjusted(l, t, -r, -b);
    if (into.width() < 8 || into.height() < 8) into = room;
  }
  plot = room;
}

QRectF Chart3D::besideAt(QPointF anchor, QPointF dir, const QSizeF& sz, double gap) {
  const double len = std::hypot(dir.x(), dir.y());
  if (len > 0) dir /= len;
  auto side = [](double d) { return std::fabs(d) < 0.3 ? 0.0 : (d > 0 ? 1.0 : -1.0); };
  const QPointF c = anchor + dir * gap + QPointF(side(dir.x()) * sz.width() / 2, side(dir.y()) * sz.height() / 2);
  return QRectF(c.x() - sz.width() / 2, c.y() - sz.height() / 2, sz.width(), sz.height());
}

std::vector<std::pair<QRectF, Text>> Chart3D::labels3D(LabelUse use) const {
  std::vector<std::pair<QRectF, Text>> out;
  if (!scene.g) return out;
  const bool room = use != LabelUse::Drawn;
  const double out0 = scene.side == 0 ? -1 : 1;
  // A label stands at its share of its axis's edge as drawn on the page, not at its own place
  // in the scene: under perspective the two part in the middle of the edge, and the reference
  // places the labels the first way.
  auto along = [this](const Camera::V3& from, const Camera::V3& to, double f) {
    const QPointF a = at(from);
    return a + (at(to) - a) * f;
  };
  // Every label of an axis stands off its place the same way, the way the edge's middle looks
  // out: taken per label, the turn of the view would set some a half line off the rest.
  auto awayAt = [this](const Camera::V3& p, const Camera::V3& away) { return at({p.x + away.x, p.y + away.y, p.z + away.z}) - at(p); };
  // Labels stand beyond their axis's outer ticks, as on a flat chart, though the scene draws
  // none. Bars lying down keep theirs at the gap alone: their box is fitted by a rule of its
  // own, and moved out, the labels move it off the reference's.
  auto beyond = [this](double tick) { return scene.horizontal ? 0 : tick; };
  auto put = [&](const QPointF& a, const QPointF& away, const Text& t, double tick) {
    out.emplace_back(besideAt(a, away, t.size(), kLabelGap + beyond(tick)), t);
  };
  // Labels along the front of the floor stand centred under their place, a little further off.
  // Categories without ticks are drawn a quarter millimetre nearer than the room kept for them:
  // the reference draws them there, and its box stands where ours does with that room.
  const Axis& val = *scene.val;
  const Axis& cat = *scene.cat;
  auto below = [&](const QPointF& a, const Text& t, double tick, double down = 1) {
    const double off = !room && !scene.horizontal && tick == 0 ? 0.25 * kMm : 0.5 * kMm;
    out.emplace_back(besideAt(a, QPointF(0, down), t.size(), kLabelGap + std::max(off, beyond(tick))), t);
  };
  const double small = 0.05;
  const double s = scene.side;
  const QPointF offWall = awayAt({s, cam.H / 2, 0}, {out0 * small, 0, 0});
  // The first measure takes three labels an axis, as the reference's does; a date axis all.
  const bool first = use == LabelUse::FirstRoom;
  auto firstOf = [](const QStringList& texts, bool fromFirst) {
    std::vector<int> characters;
    for (const QString& t : texts) characters.push_back(static_cast<int>(t.size()));
    return firstMeasuredLabels(characters, fromFirst);
  };
  const std::vector<int> valFirst = first ? firstOf(val.labels, true) : std::vector<int>();
  const std::vector<int> catFirst = first && cat.datePlaces.empty() ? firstOf(cat.labels, false) : std::vector<int>();
  auto measured = [](const std::vector<int>& picked, int i) { return picked.empty() || std::find(picked.begin(), picked.end(), i) != picked.end(); };
  // Where the categories run reversed, the value axis crosses them at the far end: beside
  // columns opposite the side wall, over bars lying down; its labels then go along the box's
  // back edge there, the edge the box shows outermost.
  const double vs = valueAxisAt();
  const bool crossed = val.crossFar;
  const double vz = crossed ? cam.D : 0;
  const QPointF offVal = awayAt({vs, cam.H / 2, vz}, {(crossed ? -out0 : out0) * small, 0, 0});
  if (axes_.labelsShown(val))
    for (int i = 0; i <= std::min(val.scale.steps(), 1000); ++i) {
      if (!measured(valFirst, i)) continue;
      const double h = valAt(val.scale.tick(i));
      const Text t = axes_.valueAxisText(val, i);
      if (scene.horizontal) below(along({0, vs, vz}, {cam.W, vs, vz}, h / cam.W), t, axes_.tickOut(val, false), crossed ? -1 : 1);
      else put(along({vs, 0, vz}, {vs, cam.H, vz}, h / cam.H), offVal, t, axes_.tickOut(val, false));
    }
  const double cs = categoryAxisAt();
  if (axes_.labelsShown(cat))
    for (int i = 0; i < cat.count; i += std::max(1, cat.props(part).labelSkip)) {
      if (!measured(catFirst, i)) continue;
      const Text t = axes_.axisText(cat, cat.labels.value(i));
      const double c = catAt(i);
      if (scene.horizontal) put(along({cs, 0, 0}, {cs, cam.H, 0}, c), offWall, t, axes_.tickOut(cat, false));
      else below(along({0, cs, 0}, {cam.W, cs, 0}, c), t, axes_.tickOut(cat, false));
    }
  const ChartGroup& g = *scene.g;
  if (g.axes.size() > 2 && scene.rows > 1) {
    const int si = g.axes[2];
    const ChartAxis& sx = part.axes[static_cast<std::size_t>(si)];
    if (!sx.deleted && sx.tickLabels != QLatin1String("none")) {
      Axis a;
      a.index = si;
      const double x = scene.side == 0 ? cam.W : 0;
      const QPointF offSide = awayAt({x, 0, cam.D / 2}, {-out0 * small, 0, 0});
      // A row of one series is named by it.
      for (const ChartGroup& each : part.groups)
        for (int j = 0; rowPerSeries(each) && j < static_cast<int>(each.series.size()); ++j) {
          const Text t = axes_.axisText(a, each.series[static_cast<std::size_t>(j)].name);
          const double f = (firstRow(part, each) + j + 0.5) / scene.rows;
          put(along({x, 0, 0}, {x, 0, cam.D}, f), offSide, t, axes_.outerTick(sx.majorTicks));
        }
    }
  }
  return out;
}

QPolygonF Chart3D::quad(const Camera::V3& a, const Camera::V3& b, const Camera::V3& c, const Camera::V3& d) const {
  return QPolygonF({at(a), at(b), at(c), at(d)});
}

void Chart3D::rods(QPainter& p, const ChartStroke& stroke, const std::vector<Segment>& segments,
                   std::vector<std::pair<QLineF, double>>* drawnRods) {
  QPen pen = penOf(stroke);
  if (pen.style() == Qt::NoPen) return;
  const double rod = stroke.width * 2540.0 / 72.0 / 10000.0;
  const Camera::V3 sides[3] = {{cam.W, 0, 0}, {0, cam.H, 0}, {0, 0, cam.D}};
  p.setBrush(Qt::NoBrush);
  for (const auto& [a, b] : segments) {
    const QPointF pa = at(a), pb = at(b);
    QPointF n(pa.y() - pb.y(), pb.x() - pa.x());
    const double len = std::hypot(n.x(), n.y());
    if (!(len > 0)) continue;
    n /= len;
    const Camera::V3 m{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
    const QPointF pm = at(m);
    // The rod's cross-section spans the two sides of the box it does not run along; drawn, it
    // is as wide as those two spans reach across the line.
    const double run[3] = {std::fabs(b.x - a.x), std::fabs(b.y - a.y), std::fabs(b.z - a.z)};
    const int along = run[0] >= run[1] && run[0] >= run[2] ? 0 : run[1] >= run[2] ? 1 : 2;
    double across = 0;
    for (int j = 0; j < 3; ++j) {
      if (j == along) continue;
      const QPointF d = at({m.x + sides[j].x * rod, m.y + sides[j].y * rod, m.z + sides[j].z * rod}) - pm;
      across += std::pow(d.x() * n.x() + d.y() * n.y(), 2);
    }
    pen.setWidthF(std::max(0.05, std::sqrt(across)));
    p.setPen(pen);
    p.drawLine(pa, pb);
    if (drawnRods) drawnRods->emplace_back(QLineF(pa, pb), pen.widthF());
  }
}

void Chart3D::drawWalls3D(QPainter& p) {
  const double W = cam.W, H = cam.H, D = cam.D, s = scene.side;
  using Corners = std::array<Camera::V3, 4>;
  const Corners back{Camera::V3{0, 0, D}, {W, 0, D}, {W, H, D}, {0, H, D}};
  const Corners sideWall{Camera::V3{s, 0, 0}, {s, 0, D}, {s, H, D}, {s, H, 0}};
  const Corners floor{Camera::V3{0, 0, 0}, {W, 0, 0}, {W, 0, D}, {0, 0, D}};
  auto outline = [&](const Corners& c) { return quad(c[0], c[1], c[2], c[3]); };
  drawn.walls = {outline(back), outline(sideWall), outline(floor)};
  auto wall = [&](const Corners& c, const ChartFrame& w) {
    if (w.fill.visible()) {
      const QPolygonF poly = outline(c);
      polygon(p, poly, brushOf(p, w.fill, poly.boundingRect()), Qt::NoPen);
    }
    if (w.line.kind == ChartStroke::Kind::Solid) rods(p, w.line, {{c[0], c[1]}, {c[1], c[2]}, {c[2], c[3]}, {c[3], c[0]}});
  };
  wall(back, part.backWall);
  wall(sideWall, part.sideWall);
  wall(floor, part.floor);
  // Gridlines of the value axis run across the side wall (or floor) and the back wall.
  const Axis& val = *scene.val;
  if (val.index >= 0 && val.props(part).gridlines) {
    std::vector<Segment> lines;
    for (int i = 0; i <= std::min(val.scale.steps(), 1000); ++i) {
      const double h = valAt(val.scale.tick(i));
      if (scene.horizontal) lines.insert(lines.end(), {{{h, 0, 0}, {h, 0, D}}, {{h, 0, D}, {h, H, D}}});
      else lines.insert(lines.end(), {{{s, h, 0}, {s, h, D}}, {{s, h, D}, {s == 0 ? W : 0, h, D}}});
    }
    rods(p, val.props(part).gridLine, lines, &drawn.gridlines3D);
  }
  const Axis& cat = *scene.cat;
  if (cat.index >= 0 && cat.props(part).gridlines) {
    std::vector<Segment> lines;
    for (int i = 0; i <= cat.count; ++i) {
      const double c = cat.onTicks ? catAt(i) : catAt(i - 0.5);
      if (scene.horizontal) lines.insert(lines.end(), {{{s, c * H, 0}, {s, c * H, D}}, {{s, c * H, D}, {s == 0 ? W : 0, c * H, D}}});
      else lines.insert(lines.end(), {{{c * W, 0, 0}, {c * W, 0, D}}, {{c * W, 0, D}, {c * W, H, D}}});
    }
    rods(p, cat.props(part).gridLine, lines, &drawn.gridlines3D);
  }
}

double Chart3D::valueAxisAt() const {
  if (!scene.val->crossFar) return scene.horizontal ? 0 : scene.side;
  return scene.horizontal ? cam.H : (scene.side == 0 ? cam.W : 0);
}

double Chart3D::categoryAxisAt() const {
  if (!scene.horizontal && scene.g->kind == ChartKind::Bar) return 0;
  const AxisScale& sc = scene.val->scale;
  const double v = scene.cat->index >= 0 ? axes_.crossingOn(*scene.cat, *scene.val) : std::clamp(0.0, sc.min, sc.max);
  if (v <= sc.min && !scene.val->reversed(part)) return scene.horizontal ? scene.side : 0;
  return valAt(v);
}

void Chart3D::drawAxes3D(QPainter& p) {
  const double W = cam.W, H = cam.H, s = scene.side;
  auto line = [&](const Axis& a, QPointF from, QPointF to) {
    if (!a.shown || a.index < 0 || a.props(part).line.kind != ChartStroke::Kind::Solid) return;
    p.setPen(penOf(a.props(part).line));
    p.drawLine(from, to);
  };
  const QPointF o = at({s, 0, 0});
  // Crossing the categories at their far end, the axis draws no line: along the front it
  // would cross the bars, and its labels stand along the back.
  const bool crossed = scene.val->crossFar;
  const double cs = categoryAxisAt();
  if (scene.horizontal) {
    if (!crossed) line(*scene.val, at({0, 0, 0}), at({W, 0, 0}));
    line(*scene.cat, at({cs, 0, 0}), at({cs, H, 0}));
  } else {
    line(*scene.cat, at({0, cs, 0}), at({W, cs, 0}));
    if (!crossed) line(*scene.val, o, at({s, H, 0}));
  }
  for (const auto& [box, t] : labels3D(LabelUse::Drawn)) {
    drawText(p, t, box);
    drawn.axisLabels3D.emplace_back(t.text, box.center());
  }
  if (axes_.labelsShown(*scene.val)) valueLabels = scene.val->labels;
}

void Chart3D::boxFaces(std::vector<Face>& out, Camera::V3 lo, Camera::V3 hi, const ChartFill& f, const ChartStroke& l, const SolidBar& solid) {
  const QColor col = f.visible() ? f.color : QColor(Qt::transparent);
  const QPen pen = penOf(l);
  const double cx = (lo.x + hi.x) / 2, cy = (lo.y + hi.y) / 2, cz = (lo.z + hi.z) / 2;
  const double d = cam.depth(cx, cy, cz);
  if (!solid.plainBox()) return solidFaces3D(out, solid, lo, hi, col, pen, d);
  struct F {
    Camera::V3 c, n;
    QPolygonF poly;
    bool top;
  };
  const F faces[] = {
      {{cx, cy, lo.z}, {0, 0, -1}, quad({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}), false},
      {{cx, hi.y, cz}, {0, 1, 0}, quad({lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}), !scene.horizontal},
      {{cx, lo.y, cz}, {0, -1, 0}, quad({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}), false},
      {{hi.x, cy, cz}, {1, 0, 0}, quad({hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}), scene.horizontal},
      {{lo.x, cy, cz}, {-1, 0, 0}, quad({lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}), false},
  };
  for (const F& face : faces)
    if (cam.facing(face.c, face.n)) out.push_back({face.poly, lit(col, light(face.n)), pen, d, face.top});
}

SolidBar Chart3D::solidBar(const ChartGroup& g, const ChartSeries& s, std::size_t i, double top, double base, const SolidEnds& ends) const {
  SolidBar b{SolidShape::of(s.shape.isEmpty() ? g.shape : s.shape), scene.horizontal};
  const AxisScale& sc = scene.val->scale;
  b.base = valAt(std::clamp(0.0, sc.min, sc.max)), b.point = valAt(ends.of(b.shape, g.stacked(), i, top, top >= base));
  return b;
}

SolidEnds Chart3D::solidEnds(const ChartGroup& g) const {
  SolidEnds e;
  bool pointed = SolidShape::of(g.shape).pointed();
  for (const ChartSeries& s : g.series) pointed = pointed || SolidShape::of(s.shape).pointed();
  for (std::size_t i = 0; pointed && i < pointsOf(g); ++i)
    for (std::size_t k = 0; k < g.series.size(); ++k) e.add(i, stackedAt(g, k, i).first);
  return e;
}

void Chart3D::solidFaces3D(std::vector<Face>& out, const SolidBar& bar, Camera::V3 lo, Camera::V3 hi, const QColor& col, const QPen& pen, double d) const {
  auto project = [this](const SolidPoint& v) { return at(Camera::V3{v.x, v.y, v.z}); };
  auto evenly = [this](const SolidPoint& n) { return light({n.x, n.y, n.z}, true); };
  for (const SolidFace& f : solidFaces(bar, {lo.x, lo.y, lo.z}, {hi.x, hi.y, hi.z}, project, evenly)) {
    // A round body: its mean shade under its shading, no hairline round it unless its line.
    const bool round = f.shading != SolidFace::Shading::Flat;
    out.push_back({f.poly, lit(col, f.light), round && pen.style() == Qt::NoPen ? QPen(QColor(Qt::transparent), 0) : pen, d, f.top,
                   round ? f.brush([&](double l) { return lit(col, l); }) : QBrush()});
  }
}

void Chart3D::paintFaces(QPainter& p, std::vector<Face>& faces) {
  std::stable_sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) { return a.depth > b.depth; });
  for (const Face& f : faces) {
    QPen pen = f.pen;
    if (pen.style() == Qt::NoPen) pen = QPen(f.color, 0);  // a hairline closes the seams between faces
    polygon(p, f.poly, f.color, pen);
    // A shaded fill costs per span: drawn aliased, the flat fill under it smooths its edge.
    if (f.brush.style() != Qt::NoBrush) {
      p.setRenderHint(QPainter::Antialiasing, false);
      polygon(p, f.poly, f.brush, Qt::NoPen);
      p.setRenderHint(QPainter::Antialiasing, true);
    }
    if (f.top) drawn.topFaces.push_back(f.poly);
  }
}

void Chart3D::drawGroup3D(QPainter& p, const ChartGroup& g) {
  const int n = static_cast<int>(g.series.size());
  const double rowD = cam.D / scene.rows;
  // Columns stand in the middle of their row, half as deep as it, whatever gap in depth the
  // file asks: so the reference draws them. Bars lying down keep the file's gap round them,
  // which sits better with their own layout (measured). Ribbons and slabs take the whole row.
  const double gap = g.gapDepth / 100.0;
  const double pad = g.kind != ChartKind::Bar ? 0 : scene.horizontal ? rowD * gap / (1 + gap) / 2 : rowD / 4;
  auto row = [&](int j) { return firstRow(part, g) + (rowsOf(g) > 1 ? j : 0); };
  std::vector<Face> faces;
  const double slot = 1.0 / std::max(1, scene.cats);
  if (g.kind == ChartKind::Bar) {
    const bool clustered = rowsOf(g) == 1 && !g.stacked();
    const double bars = clustered ? n - (n - 1) * g.overlap / 100.0 : 1.0;
    const double barW = slot / (bars + g.gapWidth / 100.0);
    const SolidEnds ends = solidEnds(g);
    // Series follow one another the way the category axis runs.
    const double sign = scene.cat->reversed(part) ? -1 : 1;
    for (int j = 0; j < n; ++j) {
      const ChartSeries& s = g.series[static_cast<std::size_t>(j)];
      auto& pts = drawn.points[look_.seriesSlot(s)];
      const double z0 = row(j) * rowD + pad, z1 = (row(j) + 1) * rowD - pad;
      for (std::size_t i = 0; i < s.values.size(); ++i) {
        auto [top, base] = stackedAt(g, static_cast<std::size_t>(j), i);
        if (!finite(top)) continue;
        const double c = catAt(static_cast<double>(i));
        const double next = c - sign * barW * bars / 2 + (clustered ? sign * j * barW * (1 - g.overlap / 100.0) : 0);
        const double first = std::min(next, next + sign * barW);
        const double h0 = valAt(g.stacked() ? base : std::clamp(0.0, scene.val->scale.min, scene.val->scale.max));
        const double h1 = valAt(top);
        const Camera::V3 a = world(first, std::min(h0, h1), z0), b = world(first + barW, std::max(h0, h1), z1);
        const Camera::V3 lo{std::min(a.x, b.x), std::min(a.y, b.y), z0}, hi{std::max(a.x, b.x), std::max(a.y, b.y), z1};
        boxFaces(faces, lo, hi, look_.pointFill(s, static_cast<int>(i), s.values[i]), look_.pointLine(s, static_cast<int>(i)), solidBar(g, s, i, top, base, ends));
        pts.push_back(at(world(first + barW / 2, h1, z0)));
      }
    }
  } else if (g.kind == ChartKind::Line || g.kind == ChartKind::Area) {
    const bool area = g.kind == ChartKind::Area;
    for (int j = 0; j < n; ++j) {
      const ChartSeries& s = g.series[static_cast<std::size_t>(j)];
      const double z0 = row(j) * rowD + pad, z1 = (row(j) + 1) * rowD - pad;
      const QColor col = area ? (s.fill.visible() ? s.fill.color : s.color()) : s.color();
      const QPen pen = area ? penOf(s.line) : QPen(Qt::NoPen);
      std::vector<double> cs, tops, bases;
      for (std::size_t i = 0; i < s.values.size(); ++i) {
        auto [top, base] = stackedAt(g, static_cast<std::size_t>(j), i);
        if (!finite(top)) top = part.blanks == ChartPart::Blanks::Zero || area ? (g.stacked() ? base : 0) : std::numeric_limits<double>::quiet_NaN();
        if (!finite(top)) continue;
        cs.push_back(catAt(static_cast<double>(i)));
        tops.push_back(valAt(top));
        bases.push_back(valAt(g.stacked() ? base : std::clamp(0.0, scene.val->scale.min, scene.val->scale.max)));
      }
      auto& pts = drawn.points[look_.seriesSlot(s)];
      for (std::size_t i = 0; i < cs.size(); ++i) pts.push_back(at(world(cs[i], tops[i], z0)));
      // Slabs stand in rows; a stacked band lies on the one below, so it is painted later.
      const double order = g.stacked() ? -j * 1e-6 : 0;
      for (std::size_t i = 0; i + 1 < cs.size(); ++i) {
        const Camera::V3 a0 = world(cs[i], tops[i], z0), b0 = world(cs[i + 1], tops[i + 1], z0);
        const Camera::V3 a1 = world(cs[i], tops[i], z1), b1 = world(cs[i + 1], tops[i + 1], z1);
        // The segment's side the viewer sees takes the light by its slope.
        const double dy = tops[i + 1] - tops[i], dx = (cs[i + 1] - cs[i]) * cam.W;
        const Camera::V3 mid{(a0.x + b1.x) / 2, (a0.y + b1.y) / 2, (z0 + z1) / 2};
        Camera::V3 up{-dy, dx, 0};
        if (!cam.facing(mid, up)) up = {dy, -dx, 0};
        const double d = cam.depth(mid.x, mid.y, mid.z) + order;
        faces.push_back({quad(a0, b0, b1, a1), lit(col, light(up)), pen, d, true});
        // A slab's front reaches down to its base; a ribbon's is as high as its line is wide.
        const double t = std::max(0.0, s.line.width) / cam.scale;
        const QPolygonF front = area ? QPolygonF({at(a0), at(b0), at(world(cs[i + 1], bases[i + 1], z0)), at(world(cs[i], bases[i], z0))})
                                     : quad(a0, b0, {b0.x, b0.y - t, b0.z}, {a0.x, a0.y - t, a0.z});
        faces.push_back({front, lit(col, light({0, 0, -1})), pen, cam.depth((a0.x + b0.x) / 2, (a0.y + b0.y) / 2, z0) + order - 1e-3, false});
      }
      if (area && !cs.empty()) {
        // The end of the slab that faces the viewer.
        const bool right = cam.facing({1, 0, 0}, {1, 0, 0});
        const std::size_t e = right ? cs.size() - 1 : 0;
        const QPolygonF end = quad(world(cs[e], tops[e], z0), world(cs[e], tops[e], z1), world(cs[e], bases[e], z1), world(cs[e], bases[e], z0));
        faces.push_back({end, lit(col, light({right ? 1.0 : -1.0, 0, 0})), pen, cam.depth(cs[e] * cam.W, tops[e], (z0 + z1) / 2) + order, false});
      }
    }
  } else if (g.kind == ChartKind::Surface) {
    const int cols = static_cast<int>(pointsOf(g));
    for (int j = 0; j + 1 < n || (n == 1 && j == 0); ++j) {
      const int j1 = std::min(j + 1, n - 1);
      for (int i = 0; i + 1 < cols; ++i) {
        auto v = [&](int jj, int ii) {
          const auto& vals = g.series[static_cast<std::size_t>(jj)].values;
          const double d = static_cast<std::size_t>(ii) < vals.size() ? vals[static_cast<std::size_t>(ii)] : 0;
          return finite(d) ? d : 0.0;
        };
        auto pt = [&](int jj, int ii) { return world(catAt(ii), valAt(v(jj, ii)), (firstRow(part, g) + jj + 0.5) * rowD); };
        const double mean = (v(j, i) + v(j, i + 1) + v(j1, i) + v(j1, i + 1)) / 4;
        const AxisScale& sc = scene.val->scale;
        const int band = bandOf(mean, sc, 999);
        auto it = g.bands.find(band);
        const QColor col = it != g.bands.end() && it->second.visible() ? it->second.color : bands_.surfaceBand(band);
        const Camera::V3 a = pt(j, i), b = pt(j, i + 1), c = pt(j1, i + 1), d = pt(j1, i);
        const double dep = cam.depth((a.x + c.x) / 2, (a.y + c.y) / 2, (a.z + c.z) / 2);
        if (g.wireframe) faces.push_back({quad(a, b, c, d), QColor(Qt::transparent), QPen(col, 1.0), dep, true});
        else faces.push_back({quad(a, b, c, d), col, QPen(lit(col, 0.7), 0.5), dep, true});
      }
      if (n == 1) break;
    }
    for (const auto& s : g.series) drawn.points[look_.seriesSlot(s)] = {};
  }
  paintFaces(p, faces);
}

}  // namespace korrin::render::chart
