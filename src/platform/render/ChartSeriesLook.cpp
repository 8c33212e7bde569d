/*
 * Decides how a series and its single points look, and paints their markers. A point's own fill,
 * line or marker is looked up by its index and takes the place of the series' one. drawMarkers()
 * asks markersShown() once and hands the answer to markerAt() for each point, then either paints
 * the marker directly or collects stamps to paint at the end. The counts go into the shared
 * `drawn` record, at the slot seriesSlot() gives the series.
 */
#include "platform/render/ChartSeriesLook.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>

namespace korrin::render::chart {

void ChartSeriesLook::drawMarkers(QPainter& p, const ChartGroup& g, const ChartSeries& s, const std::vector<QPointF>& pts,
                                  const std::vector<std::size_t>& points) {
  const bool shown = markersShown(g, s);
  if (!shown && s.pointMarkers.empty()) return;
  // Taken after the early return, so a series without markers claims no slot here.
  const std::size_t slot = seriesSlot(s);
  // Thousands of markers are stamped: each drawn once into a picture at the device's scale,
  // set at the nearest device pixel (drawn one by one they took a tenth of a millisecond each).
  const QTransform device = p.transform();
  // A stamp is painted upright, so it serves while the painter moves and scales; under a rotation
  // or shear the markers are drawn one by one.
  const bool stamped = pts.size() > kStampedMarkers && device.type() <= QTransform::TxScale;
  std::map<std::pair<const ChartMarker*, double>, std::pair<QImage, QPointF>> stamps;  // the picture, its middle
  // Points into `stamps`: a std::map leaves its elements where they are as others are added, so
  // these addresses hold until the loop ends.
  std::vector<std::pair<const QImage*, QPointF>> placed;
  for (std::size_t k = 0; k < pts.size() && k < points.size(); ++k)
    if (const ChartMarker* m = markerAt(g, s, points[k], shown)) {
      const double size = m->size > 0 ? m->size : markerSize(s);
      ++drawn.markers[slot];
      if (!stamped) {
        drawMarker(p, m->symbol, pts[k], size, *m, s.index);
        continue;
      }
      auto it = stamps.find({m, size});
      if (it == stamps.end()) {
        // Room for the marker and its line, a pixel to spare.
        const double reach = size / 2 + std::max(0.0, m->line.width) + 1;
        const QSize px(static_cast<int>(std::ceil(2 * reach * std::fabs(device.m11()))) + 2,
                       static_cast<int>(std::ceil(2 * reach * std::fabs(device.m22()))) + 2);
        QImage image(px, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        const QPointF middle(px.width() / 2.0, px.height() / 2.0);
        QPainter stamp(&image);
        stamp.setRenderHints(p.renderHints());
        stamp.translate(middle);
        stamp.scale(device.m11(), device.m22());
        drawMarker(stamp, m->symbol, QPointF(), size, *m, s.index);
        stamp.end();
        it = stamps.emplace(std::make_pair(m, size), std::make_pair(image, middle)).first;
      }
      const QPointF at = device.map(pts[k]) - it->second.second;
      placed.emplace_back(&it->second.first, QPointF(std::round(at.x()), std::round(at.y())));
    }
  if (placed.empty()) return;
  p.save();
  // The stamps' places are already in device pixels; the painter's own transform would be applied
  // a second time.
  p.resetTransform();
  for (const auto& [image, at] : placed) p.drawImage(at, *image);
  p.restore();
}

// Slots are keyed by the series' address, so a series must not move while this object is in use.
// `points` and `markers` grow together, which lets one slot index both.
std::size_t ChartSeriesLook::seriesSlot(const ChartSeries& s) {
  auto it = slots.find(&s);
  if (it != slots.end()) return it->second;
  const std::size_t n = drawn.points.size();
  slots[&s] = n;
  drawn.points.emplace_back();
  drawn.markers.push_back(0);
  return n;
}

ChartFill ChartSeriesLook::pointFill(const ChartSeries& s, int i, double v) const {
  auto it = s.pointFills.find(i);
  ChartFill f = it != s.pointFills.end() ? it->second : s.fill;
  // Applies to a point's own solid fill as well as the series'; without an inverted fill the point
  // turns white. A NaN value is not below zero and keeps its colour.
  if (s.invertIfNegative && v < 0 && f.kind == ChartFill::Kind::Solid) f.color = s.invertFill ? s.invertFill->color : QColor(Qt::white);
  return f;
}

ChartStroke ChartSeriesLook::pointLine(const ChartSeries& s, int i) const {
  auto it = s.pointLines.find(i);
  return it != s.pointLines.end() ? it->second : s.line;
}

bool ChartSeriesLook::markersShown(const ChartGroup& g, const ChartSeries& s) const {
  if (s.marker.symbol == QLatin1String("none")) return false;
  switch (g.kind) {
    case ChartKind::Line: return !g.threeD && (g.markers || !s.marker.symbol.isEmpty());
    case ChartKind::Scatter: return !s.marker.symbol.isEmpty() || g.style == QLatin1String("lineMarker") || g.style == QLatin1String("marker") || g.style.isEmpty();
    case ChartKind::Radar: return g.style == QLatin1String("marker") || (g.style != QLatin1String("filled") && !s.marker.symbol.isEmpty());
    case ChartKind::Stock: return !s.marker.symbol.isEmpty();
    default: return false;
  }
}

double ChartSeriesLook::markerSize(const ChartSeries& s) const { return s.marker.size > 0 ? s.marker.size : 5; }

// A point without its own marker follows the series. One with its own symbol shows even where the
// series' markers are hidden; one whose symbol is empty shows just where they are shown. The
// pointer leads into `s`, and drawMarkers() uses it as a stamp's key.
const ChartMarker* ChartSeriesLook::markerAt(const ChartGroup& g, const ChartSeries& s, std::size_t i, std::optional<bool> shown) const {
  const bool series = shown.value_or(markersShown(g, s));
  const auto own = s.pointMarkers.find(static_cast<int>(i));
  const ChartMarker& m = own == s.pointMarkers.end() ? s.marker : own->second;
  if (m.symbol == QLatin1String("none") || (own == s.pointMarkers.end() ? !series : !series && m.symbol.isEmpty())) return nullptr;
  return &m;
}

// Colours repeat once the list runs out: with the six built-in ones, k = 7 takes the second. `k`
// must not be negative.
QColor ChartSeriesLook::accent(int k) const {
  static const QColor kAccents[] = {QColor(0x44, 0x72, 0xC4), QColor(0xED, 0x7D, 0x31), QColor(0xA5, 0xA5, 0xA5),
                                    QColor(0xFF, 0xC0, 0x00), QColor(0x5B, 0x9B, 0xD5), QColor(0x70, 0xAD, 0x47)};
  if (part.accents.empty()) return kAccents[k % 6];
  return part.accents[static_cast<std::size_t>(k) % part.accents.size()];
}

}  // namespace korrin::render::chart
