#include "platform/render/ChartRadarSurface.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>

namespace korrin::render::chart {

bool ChartRadarSurface::setBands(const QSizeF&) {
  std::vector<std::pair<QString, QColor>> entries;
  std::vector<QColor> colors;
  for (std::size_t gi = 0; gi < part.groups.size(); ++gi) {
    const ChartGroup& g = part.groups[gi];
    if (g.kind != ChartKind::Surface || axes_.groupAxes[gi].second < 0) continue;
    const Axis& y = axes_.axes[static_cast<std::size_t>(axes_.groupAxes[gi].second)];
    const int steps = std::max(1, y.scale.steps());
    for (int k = 0; k < steps && k < 64; ++k) {
      auto it = g.bands.find(k);
      QColor col = it != g.bands.end() && it->second.visible() ? it->second.color : QColor();
      if (!col.isValid()) col = look_.accent(k);
      colors.push_back(col);
      entries.emplace_back(y.labels.value(k) + QStringLiteral("-") + y.labels.value(k + 1), col);
    }
    break;
  }
  bandColors = colors;
  if (entries == bandEntries) return false;
  bandEntries = std::move(entries);
  return true;
}

QColor ChartRadarSurface::surfaceBand(int k) const {
  if (bandColors.empty()) return Qt::gray;
  return bandColors[static_cast<std::size_t>(std::clamp(k, 0, 1000)) % bandColors.size()];
}

void ChartRadarSurface::drawRadar(QPainter& p, const ChartGroup& g) {
  const int n = static_cast<int>(pointsOf(g));
  if (n == 0) return;
  const QStringList cats = categoriesOf(part, g);
  // The category axis's text names the spokes; the value axis's the rings.
  Axis a, catAxis;
  for (const int i : g.axes) {
    const ChartAxis& ax = part.axes[static_cast<std::size_t>(i)];
    (ax.type == ChartAxis::Type::Value ? a : catAxis).index = i;
  }
  // The web and the category names round it fill the plot area and stand centred in it as
  // a whole; each name stands off its spoke's end by some 0.176 of the radius, touching it
  // with its nearest corner (its nearest edge's middle along a spoke that runs straight).
  constexpr double kClear = 0.176;
  auto dirOf = [&](int i) {
    const double t = static_cast<double>(i) / n * 2 * kPi;
    return QPointF(std::sin(t), -std::cos(t));
  };
  std::vector<QSizeF> nameSizes;
  for (int i = 0; i < n; ++i) nameSizes.push_back(axes_.axisText(catAxis, cats.value(i)).size());
  auto nameBox = [&](int i, const QPointF& centre, double radius) {
    const QPointF d = dirOf(i);
    const QSizeF sz = nameSizes[static_cast<std::size_t>(i)];
    auto side = [](double v) { return std::fabs(v) < 0.05 ? 0.0 : (v > 0 ? 1.0 : -1.0); };
    const QPointF o = centre + d * (radius * (1 + kClear)) + QPointF(side(d.x()) * sz.width() / 2, side(d.y()) * sz.height() / 2);
    return QRectF(o.x() - sz.width() / 2, o.y() - sz.height() / 2, sz.width(), sz.height());
  };
  auto extent = [&](double radius) {
    QRectF box;
    for (int i = 0; i < n; ++i) box = box.united(QRectF(dirOf(i) * radius, QSizeF(0, 0))).united(nameBox(i, {}, radius));
    return box;
  };
  double rLo = 1, rHi = std::max(1.0, std::min(roundArea.width(), roundArea.height()) / 2);
  for (int k = 0; k < 40; ++k) {
    const double mid = (rLo + rHi) / 2;
    const QRectF e = extent(mid);
    (e.width() <= roundArea.width() && e.height() <= roundArea.height() ? rLo : rHi) = mid;
  }
  const double r = rLo;
  const QRectF around = extent(r);
  const QPointF c(roundArea.left() - around.left() + (roundArea.width() - around.width()) / 2,
                  roundArea.top() - around.top() + (roundArea.height() - around.height()) / 2);
  for (const auto& s : g.series)
    for (double v : s.values)
      if (finite(v)) a.span(v);
  a.vertical = true;
  a.room = false;
  a.plot = QRectF(c.x(), c.y() - r, 1, r);
  // Rings are few: a round axis takes at most two steps.
  axes_.scaleAxis(a, 2, 1);
  auto angle = [&](double i) { return (i / n) * 2 * kPi; };
  auto at = [&](double i, double v) {
    const double f = std::clamp(a.scale.fraction(v), 0.0, 1.0);
    return c + QPointF(std::sin(angle(i)), -std::cos(angle(i))) * (f * r);
  };
  const ChartAxis* axis = a.index >= 0 ? &a.props(part) : nullptr;
  const bool filled = g.style == QLatin1String("filled");
  // Web of gridlines and spokes, over filled series.
  QPen grid = axis ? penOf(axis->gridLine) : QPen(QColor(0xB3, 0xB3, 0xB3), 0.75);
  auto web = [&] {
    if (!axis || axis->gridlines) {
      p.setPen(grid);
      p.setBrush(Qt::NoBrush);
      for (int k = 1; k <= a.scale.steps(); ++k) {
        QPolygonF ring;
        for (int i = 0; i < n; ++i) ring << at(i, a.scale.tick(k));
        p.drawPolygon(ring);
      }
    }
    p.setPen(grid);
    for (int i = 0; i < n; ++i) p.drawLine(c, at(i, a.scale.max));
  };
  if (!filled) web();
  // Filled series lie with the first on top, as filled areas do.
  for (std::size_t k = 0; k < g.series.size(); ++k) {
    const std::size_t j = filled ? g.series.size() - 1 - k : k;
    const ChartSeries& s = g.series[j];
    QPolygonF poly;
    for (std::size_t i = 0; i < s.values.size(); ++i) poly << at(static_cast<double>(i), finite(s.values[i]) ? s.values[i] : 0);
    std::vector<QPointF> pts(poly.begin(), poly.end());
    drawn.points[look_.seriesSlot(s)] = pts;
    if (filled) {
      p.setBrush(brushOf(p, s.fill, poly.boundingRect()));
      p.setPen(penOf(s.line));
      p.drawPolygon(poly);
    } else {
      QPen pen = penOf(s.line);
      pen.setJoinStyle(Qt::RoundJoin);
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      p.drawPolygon(poly);
      std::vector<std::size_t> every(pts.size());
      std::iota(every.begin(), every.end(), std::size_t{0});
      look_.drawMarkers(p, g, s, pts, every);
    }
  }
  if (filled) web();
  // Category names beyond the spokes; tick marks across the first spoke and the value labels
  // beside it.
  for (int i = 0; i < n; ++i) drawText(p, axes_.axisText(catAxis, cats.value(i)), nameBox(i, c, r));
  const double tick = axis && !axis->deleted && axis->majorTicks != QLatin1String("none") ? kTick : 0;
  if (tick > 0 && axis->line.kind == ChartStroke::Kind::Solid) {
    p.setPen(penOf(axis->line));
    for (int k = 0; k <= a.scale.steps(); ++k) {
      const QPointF o = at(0, a.scale.tick(k));
      p.drawLine(o - QPointF(tick, 0), o + QPointF(tick, 0));
    }
  }
  if (axis && !axis->deleted && axis->tickLabels != QLatin1String("none"))
    for (int k = 0; k <= a.scale.steps(); ++k) {
      const Text t = axes_.valueAxisText(a, k);
      const QSizeF sz = t.size();
      const QPointF o = at(0, a.scale.tick(k));
      drawText(p, t, QRectF(o.x() + tick + kLabelGap, o.y() - sz.height() / 2, sz.width(), sz.height()), Qt::AlignLeft | Qt::AlignVCenter);
      valueLabels << a.labels.value(k);
    }
}

void ChartRadarSurface::drawSurface(QPainter& p, const ChartGroup& g, const Axis& y) {
  // Seen from above: each cell of the grid of categories by series, shaded by the band of
  // the value axis's steps its value falls in.
  const int cols = static_cast<int>(pointsOf(g)), rows = static_cast<int>(g.series.size());
  if (cols < 2 || rows < 1) return;
  auto value = [&](double ci, double ri) {
    const int c0 = std::clamp(static_cast<int>(std::floor(ci)), 0, cols - 1), c1 = std::min(c0 + 1, cols - 1);
    const int r0 = std::clamp(static_cast<int>(std::floor(ri)), 0, rows - 1), r1 = std::min(r0 + 1, rows - 1);
    const double fc = ci - c0, fr = ri - r0;
    auto v = [&](int r, int c) {
      const auto& vals = g.series[static_cast<std::size_t>(r)].values;
      const double d = static_cast<std::size_t>(c) < vals.size() ? vals[static_cast<std::size_t>(c)] : 0;
      return finite(d) ? d : 0;
    };
    return (v(r0, c0) * (1 - fc) + v(r0, c1) * fc) * (1 - fr) + (v(r1, c0) * (1 - fc) + v(r1, c1) * fc) * fr;
  };
  auto band = [&](double v) {
    const int k = bandOf(v, y.scale, 999);
    auto it = g.bands.find(k);
    if (it != g.bands.end() && it->second.visible()) return it->second.color;
    return QColor();
  };
  const QRectF area = plot;
  const int spanX = cols - 1, spanY = std::max(1, rows - 1);
  // The names stand beside the plot, outside the clip its bands are drawn in.
  p.save();
  p.setClipping(false);
  for (int j = 0; j < rows && j <= 400; ++j) {
    const Text t = axes_.axisText(y, g.series[static_cast<std::size_t>(j)].name);
    const QSizeF sz = t.size();
    const double yy = rows > 1 ? area.bottom() - area.height() * j / (rows - 1) : area.center().y();
    drawText(p, t, QRectF(area.left() - kLabelGap - sz.width(), yy - sz.height() / 2, sz.width(), sz.height()), Qt::AlignRight | Qt::AlignVCenter);
  }
  p.restore();
  p.setRenderHint(QPainter::Antialiasing, false);
  // Worked out a device pixel at a time, so the bands' edges run as smoothly as the pixels
  // allow (at most 2000 by 2000 samples): shaded by band, or as a wireframe the lines where
  // the values cross the steps, each in the colour of the band above it.
  const QRectF device = p.deviceTransform().mapRect(area);
  const int w = std::clamp(static_cast<int>(std::ceil(device.width())), 1, 2000);
  const int h = std::clamp(static_cast<int>(std::ceil(device.height())), 1, 2000);
  const int steps = y.scale.step > 0 ? std::min(y.scale.steps(), 999) : 0;
  std::vector<QRgb> colors(static_cast<std::size_t>(steps) + 1);
  for (int k = 0; k <= steps; ++k) {
    QColor col = band(y.scale.min + (k + 0.5) * y.scale.step);
    if (!col.isValid()) col = surfaceBand(k);
    colors[static_cast<std::size_t>(k)] = col.rgba();
  }
  std::vector<int> bandAt(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int yy = 0; yy < h; ++yy) {
    const double ri = rows > 1 ? (1 - (yy + 0.5) / h) * spanY : 0;
    for (int xx = 0; xx < w; ++xx) {
      const double v = value((xx + 0.5) / w * spanX, ri);
      bandAt[static_cast<std::size_t>(yy) * w + xx] = bandOf(v, y.scale, steps);
    }
  }
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  for (int yy = 0; yy < h; ++yy) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(yy));
    const int* here = &bandAt[static_cast<std::size_t>(yy) * w];
    for (int xx = 0; xx < w; ++xx) {
      if (!g.wireframe) {
        line[xx] = colors[static_cast<std::size_t>(here[xx])];
        continue;
      }
      // The first pixel past a crossing, as the shaded bands begin there.
      const int left = xx > 0 ? here[xx - 1] : here[xx], above = yy > 0 ? here[xx - w] : here[xx];
      if (left != here[xx] || above != here[xx])
        line[xx] = colors[static_cast<std::size_t>(std::max({here[xx], left, above}))];
    }
  }
  p.drawImage(area, img);
  for (const auto& s : g.series) drawn.points[look_.seriesSlot(s)] = {};
}

}  // namespace korrin::render::chart
