#include "platform/render/ChartPies.h"

#include "platform/render/ChartCamera.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>

namespace korrin::render::chart {

double ChartPies::insideEnd(QSizeF box, QPointF dir, double r) {
  const double a = (std::fabs(dir.x()) * box.width() + std::fabs(dir.y()) * box.height()) / 2;
  const double room = r - kRimInset;
  const double q = (box.width() * box.width() + box.height() * box.height()) / 4 - room * room;
  return a * a - q >= 0 ? std::max(0.0, std::sqrt(a * a - q) - a) : 0;
}

bool ChartPies::bestFitOutside(QSizeF box, QPointF o, QPointF dir, double r, double hole, double from, double sweep) {
  const double d = insideEnd(box, dir, r);
  return d <= 0 || !labelInSlice(QRectF(o + dir * d - QPointF(box.width(), box.height()) / 2, box), o, r * hole, from, sweep);
}

bool ChartPies::labelInSlice(QRectF box, QPointF o, double inner, double from, double sweep) {
  box.adjust(-kSliceRoom, -kSliceRoom, kSliceRoom, kSliceRoom);
  const QPointF mid = box.center() - o;
  if (std::hypot(mid.x(), mid.y()) - std::hypot(box.width(), box.height()) / 2 < inner) return false;
  if (sweep >= 180) return true;
  for (const QPointF k : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
    const QPointF v = k - o;
    const double angle = std::atan2(v.x(), -v.y()) * 180 / kPi;
    if (std::fmod(angle - from + 720, 360) > sweep) return false;
  }
  return true;
}

std::pair<QString, QSizeF> ChartPies::broken(SliceText& st, double width) {
  if (st.look.box.width() <= width || !st.text.contains(QLatin1Char(' '))) return {st.text, st.look.box};
  const QFont& font = st.look.text.font;
  if (st.words.empty()) {
    const QFontMetricsF fm(font);
    st.space = fm.horizontalAdvance(QLatin1Char(' '));
    st.line = lineMetrics(font).height();
    for (const QString& line : st.text.split(QLatin1Char('\n'))) {
      st.words.emplace_back();
      for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) st.words.back().emplace_back(word, fm.horizontalAdvance(word));
    }
  }
  const double room = width - st.around.width();
  QStringList lines;
  double widest = 0;
  for (const auto& line : st.words) {
    QString now;
    double wide = 0;
    for (const auto& [word, advance] : line) {
      if (!now.isEmpty() && wide + st.space + advance > room) {
        lines << now;
        widest = std::max(widest, wide);
        now.clear();
      }
      wide = now.isEmpty() ? advance : wide + st.space + advance;
      now = now.isEmpty() ? word : now + QLatin1Char(' ') + word;
    }
    lines << now;
    widest = std::max(widest, wide);
  }
  return {lines.join(QLatin1Char('\n')), QSizeF(widest, static_cast<double>(lines.size()) * st.line) + st.around};
}

std::vector<ChartPies::SliceLabel> ChartPies::sliceLabels(const ChartGroup& g, const ChartSeries& s, const std::vector<int>& points, double r, double hole,
                                                          double start, double extraValue, int extraIndex, const QRectF& room, SliceTexts& texts) const {
  std::vector<SliceLabel> out;
  double total = extraValue;
  for (int i : points) total += sliceOf(s.values[static_cast<std::size_t>(i)]);
  if (total <= 0) return out;
  double at = start;
  auto boxAround = [](QPointF c, QSizeF b) { return QRectF(c - QPointF(b.width(), b.height()) / 2, b); };
  auto one = [&](double value, int index) {
    const double sweep = value / total * 360, from = at;
    at += sweep;
    if (index < 0 || !labelled(s, static_cast<std::size_t>(index))) return;
    const std::size_t i = static_cast<std::size_t>(index);
    auto known = texts.find(index);
    if (known == texts.end()) {
      const QString t = labels_.labelText(g, s, i, value / total, index == extraIndex ? std::optional<double>(value) : std::nullopt);
      const LabelLook look = labels_.labelLook(s, i, t);
      const QSizeF textSize = look.text.size();
      known = texts.emplace(index, SliceText{t, look, QSizeF(look.box.width() - textSize.width(), look.box.height() - textSize.height()), {}, 0, 0}).first;
    }
    SliceText& st = known->second;
    if (st.text.isEmpty()) return;
    const double mid = (from + sweep / 2) * kPi / 180;
    SliceLabel l;
    l.index = i;
    l.dir = QPointF(std::sin(mid), -std::cos(mid));
    l.ownPlace = s.labelsAt(i).layout.has_value();
    // A doughnut's ring moves out by its share of the ring's own width, a pie's slice of the radius.
    const QPointF o = l.dir * (s.explosionAt(index) / 100.0 * r * (1 - hole));
    l.rim = o + l.dir * r;
    const QString pos = s.labelsAt(i).position;
    const bool best = pos == QLatin1String("bestFit"), inEnd = best || pos == QLatin1String("inEnd");
    if (pos != QLatin1String("outEnd")) {
      QSizeF box;
      std::tie(l.text, box) = broken(st, r * 5 / 6);
      if (!best || !bestFitOutside(box, o, l.dir, r, hole, from, sweep)) {
        const double end = inEnd ? insideEnd(box, l.dir, r) : 0;
        l.box = boxAround(end > 0 ? o + l.dir * end : o + l.dir * (hole > 0 ? r * (1 + hole) / 2 : r * 0.6), box);
        out.push_back(l);
        return;
      }
    }
    // Beside the rim, a little off it, its nearest corner towards the rim (its nearest edge's
    // middle where the slice points straight up or down): as wide as the room lets it be there.
    // A callout stands farther off, its pointer between.
    l.clear += labels_.pointerRoom(st.look);
    const QPointF d = l.dir, foot = l.rim + d * l.clear;
    const double across = std::fabs(d.x()) < 0.05 ? 0.0 : d.x() > 0 ? 1.0 : -1.0;
    const double most = across > 0 ? room.right() - foot.x() : across < 0 ? foot.x() - room.left()
                                                                          : 2 * std::min(room.right() - foot.x(), foot.x() - room.left());
    // Lines narrower than some eight letters' sizes would stack a word or two high: the pie
    // rather shrinks for the room.
    QSizeF box;
    std::tie(l.text, box) = broken(st, std::max(0.8 * most, 8 * fontSize(st.look.text.font)));
    const double up = std::fabs(d.y()) < 0.05 ? 0.0 : d.y() > 0 ? 1.0 : -1.0;
    l.box = boxAround(foot + QPointF(across * box.width() / 2, up * box.height() / 2), box);
    l.outside = true;
    out.push_back(l);
  };
  for (int i : points) one(sliceOf(s.values[static_cast<std::size_t>(i)]), i);
  if (extraValue > 0) one(extraValue, extraIndex);
  return out;
}

void ChartPies::spreadOut(std::vector<SliceLabel>& labels, const std::optional<QRectF>& within) {
  constexpr double gap = 1;
  auto hug = [&](SliceLabel& l) {
    const double reach = std::hypot(l.rim.x(), l.rim.y()) + l.clear;
    const double nearest = std::clamp(0.0, l.box.top(), l.box.bottom());
    if (std::fabs(nearest) >= reach) return;
    const double x = std::sqrt(reach * reach - nearest * nearest);
    if (l.dir.x() < 0) l.box.moveRight(std::min(l.box.right(), -x));
    else l.box.moveLeft(std::max(l.box.left(), x));
  };
  // Where the pie has shrunk all it may and its labels still do not fit, they move in from
  // the edge rather than be cut off by it.
  auto keep = [&](SliceLabel& l) {
    if (!within) return;
    const QPointF was = l.box.topLeft();
    l.box.moveLeft(std::max(within->left(), std::min(l.box.left(), within->right() - l.box.width())));
    l.box.moveTop(std::max(within->top(), std::min(l.box.top(), within->bottom() - l.box.height())));
    l.moved = l.moved || l.box.topLeft() != was;
  };
  for (SliceLabel& l : labels)
    if (l.outside && !l.ownPlace) keep(l);
  for (int pass = 0; pass < 32; ++pass) {
    bool pushed = false;
    for (const bool left : {true, false}) {
      std::vector<SliceLabel*> side;
      for (SliceLabel& l : labels)
        if (l.outside && !l.ownPlace && (l.dir.x() < 0) == left) side.push_back(&l);
      std::sort(side.begin(), side.end(), [](const SliceLabel* a, const SliceLabel* b) { return a->box.center().y() < b->box.center().y(); });
      for (std::size_t k = 1; k < side.size(); ++k) {
        SliceLabel& a = *side[k - 1];
        SliceLabel& b = *side[k];
        if (a.box.right() <= b.box.left() || b.box.right() <= a.box.left()) continue;
        const double over = a.box.bottom() + gap - b.box.top();
        if (over <= 1e-6) continue;
        a.box.translate(0, -over / 2);
        b.box.translate(0, over / 2);
        a.moved = b.moved = pushed = true;
        hug(a), hug(b);
        keep(a), keep(b);
      }
    }
    if (!pushed) break;
  }
}

void ChartPies::drawSlices(QPainter& p, const ChartGroup& g, const ChartSeries& s, const std::vector<int>& points, QPointF c, double r,
                           double hole, double start, const QRectF& room, SliceTexts texts, double extraValue, int extraIndex) {
  double total = extraValue;
  for (int i : points) total += sliceOf(s.values[static_cast<std::size_t>(i)]);
  if (total <= 0) return;
  double at = start;
  auto& pts = drawn.points[look_.seriesSlot(s)];
  auto slice = [&](double value, const ChartFill& f, const ChartStroke& l, int index) {
    const double sweep = value / total * 360;
    const double mid = (at + sweep / 2) * kPi / 180;
    const QPointF dir(std::sin(mid), -std::cos(mid));
    const QPointF o = c + dir * (s.explosionAt(index) / 100.0 * r * (1 - hole));
    QPainterPath path;
    const QRectF outer(o.x() - r, o.y() - r, 2 * r, 2 * r);
    // Qt counts angles counter-clockwise from three o'clock.
    path.arcMoveTo(outer, 90 - at);
    path.arcTo(outer, 90 - at, -sweep);
    if (hole > 0) {
      const double ri = r * hole;
      const QRectF inner(o.x() - ri, o.y() - ri, 2 * ri, 2 * ri);
      path.arcTo(inner, 90 - at - sweep, sweep);
    } else {
      path.lineTo(o);
    }
    path.closeSubpath();
    p.setBrush(brushOf(p, f, outer));
    QPen pen = l.kind == ChartStroke::Kind::Auto ? QPen(Qt::white, 0.75) : penOf(l);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.drawPath(path);
    pts.push_back(o + dir * r);
    at += sweep;
  };
  for (int i : points) {
    const double v = sliceOf(s.values[static_cast<std::size_t>(i)]);
    slice(v, look_.pointFill(s, i, v), look_.pointLine(s, i), i);
  }
  if (extraValue > 0) {
    // The slice that stands for the second plot takes the next colour in turn.
    ChartFill f = extraIndex >= 0 && s.pointFills.count(extraIndex) ? s.pointFills.at(extraIndex) : ChartFill::solid(look_.accent(extraIndex));
    slice(extraValue, f, s.line, extraIndex);
  }
  std::vector<SliceLabel> labels = sliceLabels(g, s, points, r, hole, start, extraValue, extraIndex, room, texts);
  spreadOut(labels, roundArea.translated(-c));
  // A label on its slice has no rim to lead to, nor a callout's pointer to aim there.
  for (const SliceLabel& l : labels)
    labels_.putLabel(p, s, l.index, l.text, c + l.box.center(), {}, l.outside || l.ownPlace ? std::optional<QPointF>(c + l.rim) : std::nullopt, 2, l.moved,
             true);
}

std::pair<double, QPointF> ChartPies::outsideLabelsFit(const ChartGroup& g, const ChartSeries& s, double hole, double r, double pulled,
                                                       const QRectF& room, SliceTexts& texts) const {
  const QPointF c = roundArea.center();
  bool beside = false;
  for (std::size_t i = 0; i < s.values.size(); ++i) {
    const QString& pos = s.labelsAt(i).position;
    beside = beside || (labelled(s, i) && (pos == QLatin1String("outEnd") || pos == QLatin1String("bestFit")));
  }
  if (!beside) return {r, c};
  std::vector<int> points(s.values.size());
  std::iota(points.begin(), points.end(), 0);
  auto extent = [&](double radius) {
    std::vector<SliceLabel> labels = sliceLabels(g, s, points, radius, hole, g.firstSliceAngle, 0, -1, room, texts);
    spreadOut(labels);
    QRectF e(-radius * pulled, -radius * pulled, 2 * radius * pulled, 2 * radius * pulled);
    for (const SliceLabel& l : labels)
      if (l.outside) e |= l.box;
    return e;
  };
  auto fits = [&](double radius) {
    const QRectF e = extent(radius);
    return e.width() <= roundArea.width() + 1e-9 && e.height() <= roundArea.height() + 1e-9;
  };
  // The largest radius that fits, from the whole down in steps of a fiftieth, then closer:
  // fewer labels fit in their slices as the pie shrinks, so smaller is not always better.
  const double least = r * 0.6;
  double lo = least, hi = r;
  for (double k = r;; k = std::max(least, k - r / 50)) {
    if (fits(k)) {
      lo = k;
      break;
    }
    hi = k;
    if (k <= least) break;
  }
  if (lo < hi)
    for (int k = 0; k < 12 && hi - lo > 1e-3; ++k) (fits((lo + hi) / 2) ? lo : hi) = (lo + hi) / 2;
  return {lo, c - extent(lo).center()};
}

void ChartPies::drawPie(QPainter& p, const ChartGroup& g) {
  if (g.series.empty()) return;
  const std::size_t rings = g.kind == ChartKind::Doughnut ? g.series.size() : 1;
  // Slices pulled out still stand in the plot: the pie is smaller by as much (a doughnut's outer
  // ring by its share of the ring's width).
  const double hole = g.kind == ChartKind::Doughnut ? g.hole : 0;
  const double width = (1 - hole) / static_cast<double>(rings);
  const double pulled = 1 + g.series[rings - 1].mostExplosion() / 100.0 * width;
  auto ringAt = [&](std::size_t k, double r) {
    const double outer = rings > 1 ? r * (hole + (1 - hole) * static_cast<double>(k + 1) / rings) : r;
    const double inner = rings > 1 ? (hole + (1 - hole) * static_cast<double>(k) / rings) * r / outer : hole;
    return std::pair<double, double>(outer, inner);
  };
  // Labels break their lines by the room about the pie as if it stood in the room's middle, so
  // that they come out as the fit measured them wherever the pie moves to.
  const QRectF room = roundArea.translated(-roundArea.center());
  const double whole = std::min(plot.width(), plot.height()) / 2 / pulled;
  SliceTexts outerTexts;
  const auto [r, c] = outsideLabelsFit(g, g.series[rings - 1], ringAt(rings - 1, 1).second, whole, pulled, room, outerTexts);
  for (std::size_t k = 0; k < rings; ++k) {
    const ChartSeries& s = g.series[k];
    std::vector<int> points(s.values.size());
    std::iota(points.begin(), points.end(), 0);
    // Doughnut rings share the width between the hole and the edge.
    const auto [outer, inner] = ringAt(k, r);
    drawSlices(p, g, s, points, c, outer, inner, g.firstSliceAngle, room, k + 1 == rings ? std::move(outerTexts) : SliceTexts());
  }
}

void ChartPies::drawOfPie(QPainter& p, const ChartGroup& g) {
  if (g.series.empty()) return;
  const ChartSeries& s = g.series.front();
  const int n = static_cast<int>(s.values.size());
  double whole = 0;
  for (double v : s.values) whole += sliceOf(v);
  auto inSecond = [&](int i) {
    const double v = s.values[static_cast<std::size_t>(i)];
    if (g.splitType == QLatin1String("val")) return finite(v) && v < g.splitPos;
    if (g.splitType == QLatin1String("percent")) return finite(v) && whole > 0 && v / whole * 100 < g.splitPos;
    if (g.splitType == QLatin1String("cust")) return std::binary_search(g.splitPoints.begin(), g.splitPoints.end(), i);
    return i >= n - std::clamp(static_cast<int>(g.splitPos), 0, n);
  };
  std::vector<int> first, second;
  double rest = 0;
  for (int i = 0; i < n; ++i) {
    if (inSecond(i)) {
      second.push_back(i);
      rest += sliceOf(s.values[static_cast<std::size_t>(i)]);
    } else {
      first.push_back(i);
    }
  }
  // The pie and the second plot side by side, centred as a whole: the gap between them
  // gapWidth per cent of half the second plot's width, which is secondPieSize per cent of the pie.
  const double k2 = g.secondSize / 100.0;
  const double w2 = g.ofBar ? 0.9 * k2 : 2 * k2;  // its width in the pie's radii
  const double unitsW = 2 + w2 * (1 + g.gapWidth / 200.0), unitsH = std::max(2.0, g.ofBar ? 2.2 * k2 : 2 * k2);
  const double r = std::max(1.0, std::min(roundArea.width() / unitsW, roundArea.height() / unitsH));
  const double left = roundArea.center().x() - unitsW * r / 2;
  const QPointF c(left + r, roundArea.center().y());
  // The main pie turns so that the combined slice faces the second plot.
  double total = rest;
  for (int i : first) total += sliceOf(s.values[static_cast<std::size_t>(i)]);
  const double restSweep = total > 0 ? rest / total * 360 : 0;
  const double start = 90 + restSweep / 2;
  drawSlices(p, g, s, first, c, r, 0, start, roundArea.translated(-c), {}, rest, n);
  const double r2 = r * g.secondSize / 100.0;
  const QPointF c2(left + unitsW * r - w2 * r / 2, c.y());
  const QPointF a1 = c + QPointF(std::sin((90 - restSweep / 2) * kPi / 180), -std::cos((90 - restSweep / 2) * kPi / 180)) * r;
  const QPointF a2 = c + QPointF(std::sin((90 + restSweep / 2) * kPi / 180), -std::cos((90 + restSweep / 2) * kPi / 180)) * r;
  QPen lines = joinPenOf(g.seriesLines);
  if (g.ofBar) {
    const double w = r2 * 0.9, h = r2 * 2.2;
    const QRectF bar(c2.x() - w / 2, c2.y() - h / 2, w, h);
    double y = bar.bottom();
    auto& pts = drawn.points[look_.seriesSlot(s)];
    for (int i : second) {
      const double v = sliceOf(s.values[static_cast<std::size_t>(i)]);
      const double hh = rest > 0 ? v / rest * h : 0;
      const QRectF piece(bar.left(), y - hh, w, hh);
      fillRect(p, piece, look_.pointFill(s, i, v), look_.pointLine(s, i).kind == ChartStroke::Kind::Auto ? ChartStroke::solid(Qt::white, 0.75) : look_.pointLine(s, i));
      pts.push_back(piece.center());
      if (labelled(s, static_cast<std::size_t>(i)))
        labels_.putLabel(p, s, static_cast<std::size_t>(i), labels_.labelText(g, s, static_cast<std::size_t>(i), total > 0 ? v / total : 0), piece.center(), {}, {}, 2,
                 false, true);
      y -= hh;
    }
    p.setPen(lines);
    p.drawLine(a1, bar.topLeft());
    p.drawLine(a2, bar.bottomLeft());
  } else {
    drawSlices(p, g, s, second, c2, r2, 0, 270, roundArea.translated(-c2));
    p.setPen(lines);
    p.drawLine(a1, c2 + QPointF(0, -r2));
    p.drawLine(a2, c2 + QPointF(0, r2));
  }
}

void ChartPies::drawPie3D(QPainter& p, const ChartGroup& g) {
  if (g.series.empty()) return;
  const ChartSeries& s = g.series.front();
  const ChartView3D& v = part.view3D;
  const double sX = std::clamp(std::fabs(std::sin(v.rotX * kPi / 180)), 0.1, 1.0), cX = std::sqrt(1 - sX * sX);
  const double thick = 0.2 * v.heightPercent.value_or(100) / 100.0;
  // In radii, the eye as far from the middle as from the 3-D box as wide as the pie.
  const double dist = v.rightAngles ? 0 : 2 * eyeDistance(v);
  // A point of the disc (x across, z away, y up; in radii) as drawn for a pie of radius 1.
  auto raw = [&](double x, double z, double y) {
    const double up = y * cX + z * sX, away = -y * sX + z * cX;
    const double f = dist > 0 ? dist / (dist + away) : 1;
    return QPointF(x * f, -up * f);
  };
  // Fitted as large as its slices pulled out reach.
  const double reach = 1 + s.mostExplosion() / 100.0;
  QPolygonF outline;
  for (int k = 0; k < 72; ++k) {
    const double a = k * 5 * kPi / 180;
    outline << raw(std::sin(a) * reach, std::cos(a) * reach, 0) << raw(std::sin(a) * reach, std::cos(a) * reach, -thick);
  }
  const QRectF b = outline.boundingRect();
  const double r = std::max(1.0, std::min(roundArea.width() / b.width(), roundArea.height() / b.height()));
  const QPointF shift = roundArea.center() - b.center() * r;
  // The point at angle `deg` (clockwise from the far side) `rr` radii from `o`, `drop` below the top.
  auto pointAt = [&](QPointF o, double deg, double rr, double drop = 0) {
    const double a = deg * kPi / 180;
    return shift + raw(o.x() + std::sin(a) * rr, o.y() + std::cos(a) * rr, -drop) * r;
  };
  drawn.pieDepth = (pointAt({}, 180, 1, thick) - pointAt({}, 180, 1)).y();
  double total = 0;
  for (double x : s.values) total += sliceOf(x);
  if (total <= 0) return;
  struct Slice {
    double from, sweep;
    QPointF o;  // its apex off the middle (across, away; radii)
    ChartFill fill;
    ChartStroke line;
    int index;
  };
  std::vector<Slice> slices;
  double at0 = g.firstSliceAngle;
  for (std::size_t i = 0; i < s.values.size(); ++i) {
    const double val = sliceOf(s.values[i]);
    const double sweep = val / total * 360;
    const double mid = (at0 + sweep / 2) * kPi / 180;
    const QPointF o = QPointF(std::sin(mid), std::cos(mid)) * (s.explosionAt(static_cast<int>(i)) / 100.0);
    slices.push_back({at0, sweep, o, look_.pointFill(s, static_cast<int>(i), val), look_.pointLine(s, static_cast<int>(i)), static_cast<int>(i)});
    at0 += sweep;
  }
  auto pen = [&](const Slice& sl) {
    QPen pn = sl.line.kind == ChartStroke::Kind::Auto ? QPen(Qt::white, 0.75) : penOf(sl.line);
    pn.setJoinStyle(Qt::RoundJoin);
    return pn;
  };
  // The rim: the front half of each slice's edge, dropped by the depth; the far ones first.
  for (const Slice& sl : slices) {
    QPolygonF rim, below;
    const double steps = 48;
    for (int k = 0; k <= steps; ++k) {
      const double deg = sl.from + sl.sweep * k / steps;
      const double norm = std::fmod(std::fmod(deg, 360) + 360, 360);
      if (norm < 90 || norm > 270) continue;
      rim << pointAt(sl.o, deg, 1);
      below << pointAt(sl.o, deg, 1, thick);
    }
    if (rim.size() < 2) continue;
    QPolygonF side = rim;
    for (auto it = below.rbegin(); it != below.rend(); ++it) side << *it;
    const QColor col = lit(sl.fill.visible() ? sl.fill.color : QColor(Qt::gray), 0.87);
    // The slice's own border runs round its rim too.
    polygon(p, side, col, sl.line.kind == ChartStroke::Kind::Auto ? QPen(col, 0.25) : pen(sl));
  }
  for (const Slice& sl : slices) {
    QPolygonF top;
    top << pointAt(sl.o, 0, 0);
    const int steps = std::max(2, static_cast<int>(sl.sweep / 3));
    for (int k = 0; k <= steps; ++k) top << pointAt(sl.o, sl.from + sl.sweep * k / steps, 1);
    // The light falls past the top a little: a plain colour stands a shade darker.
    ChartFill lid = sl.fill;
    if (lid.kind == ChartFill::Kind::Solid) lid.color = lit(lid.color, 0.955);
    polygon(p, top, brushOf(p, lid, top.boundingRect()), pen(sl));
    drawn.topFaces.push_back(top);
    drawn.points[look_.seriesSlot(s)].push_back(pointAt(sl.o, sl.from + sl.sweep / 2, 1));
  }
  for (const Slice& sl : slices) {
    const auto i = static_cast<std::size_t>(sl.index);
    if (!labelled(s, i)) continue;
    const double mid = sl.from + sl.sweep / 2;
    const QString t = labels_.labelText(g, s, i, sl.sweep / 360);
    const QString pos = s.labelsAt(i).position;
    if (pos == QLatin1String("outEnd")) {
      const QPointF e = pointAt(sl.o, mid, 1);
      labels_.putLabel(p, s, i, t, e, QPointF(std::sin(mid * kPi / 180), -std::cos(mid * kPi / 180)), e, 2, false, true);
    } else {
      // Centred labels halfway out along the slice's middle, as the reference sets them.
      labels_.putLabel(p, s, i, t, pointAt(sl.o, mid, pos == QLatin1String("inEnd") ? 0.8 : 0.5), {},
               s.labelsAt(i).layout ? std::optional<QPointF>(pointAt(sl.o, mid, 1)) : std::nullopt, 2, false, true);
    }
  }
}

}  // namespace korrin::render::chart
