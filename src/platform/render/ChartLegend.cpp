#include "platform/render/ChartLegend.h"

#include "platform/render/ChartStatistics.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>

namespace korrin::render::chart {

QString ChartLegend::trendName(const ChartTrendline& t, const QString& series) {
  if (!t.name.isEmpty()) return t.name;
  using Kind = TrendFit::Kind;
  const char* kind = "Linear";
  switch (t.fit.kind) {
    case Kind::Linear: break;
    case Kind::Exponential: kind = "Exponential"; break;
    case Kind::Logarithmic: kind = "Logarithmic"; break;
    case Kind::Polynomial: kind = "Polynomial"; break;
    case Kind::Power: kind = "Power"; break;
    case Kind::MovingAverage: kind = "Moving average"; break;
  }
  return QStringLiteral("%1 (%2)").arg(QLatin1String(kind), series);
}

void ChartLegend::collectLegend() {
  legendEntries.clear();
  for (const ChartGroup& g : part.groups) {
    const bool perPoint = g.kind == ChartKind::Pie || g.kind == ChartKind::Doughnut || g.kind == ChartKind::OfPie ||
                          (g.varyColors && g.series.size() == 1 && g.kind == ChartKind::Bar);
    if (g.kind == ChartKind::Surface) {
      for (const auto& [name, color] : bands_.bandEntries) legendEntries.push_back({name, nullptr, &g, -1, ChartFill::solid(color)});
      continue;
    }
    if (perPoint && !g.series.empty()) {
      const ChartSeries& s = g.series.front();
      const QStringList cats = categoriesOf(part, g);
      for (int i = 0; i < static_cast<int>(s.values.size()); ++i) legendEntries.push_back({cats.value(i), &s, &g, i, {}});
      continue;
    }
    for (const ChartSeries& s : g.series) legendEntries.push_back({s.name, &s, &g, -1, {}});
  }
  // Trendlines are named after all series, in series order; each stands after its series.
  auto deleted = [&](std::size_t i) {
    return std::find(part.legendDeleted.begin(), part.legendDeleted.end(), static_cast<int>(i)) != part.legendDeleted.end();
  };
  std::size_t trendIndex = legendEntries.size();
  std::vector<LegendEntry> kept;
  for (std::size_t i = 0; i < legendEntries.size(); ++i) {
    const LegendEntry& e = legendEntries[i];
    if (!deleted(i)) kept.push_back(e);
    if (!e.series || e.point >= 0 || !drawsTrendlines(*e.group)) continue;
    for (const ChartTrendline& t : e.series->trendlines)
      if (!deleted(trendIndex++)) kept.push_back({trendName(t, e.series->name), e.series, e.group, -1, {}, &t});
  }
  legendEntries = std::move(kept);
  // A legend beside a plot of series stacked upwards names them from the top, as they stand.
  const QString& pos = part.legendPos;
  bool upwards = !part.groups.empty() && (pos == QLatin1String("r") || pos == QLatin1String("l") || pos == QLatin1String("tr"));
  for (const ChartGroup& g : part.groups)
    upwards = upwards && g.stacked() && (g.kind == ChartKind::Area || (g.kind == ChartKind::Bar && !g.horizontal));
  // Bars lying side by side name their series from the top down, as they stand: the first
  // series lies lowest in each category.
  bool sideways = !part.groups.empty();
  for (const ChartGroup& g : part.groups) sideways = sideways && g.kind == ChartKind::Bar && g.horizontal && !g.stacked();
  for (const LegendEntry& e : legendEntries) upwards = upwards && e.point < 0, sideways = sideways && e.point < 0;
  // Reversed series by series: a trendline's entry stays after its series'.
  if (upwards || sideways) {
    std::reverse(legendEntries.begin(), legendEntries.end());
    for (auto it = legendEntries.begin(); it != legendEntries.end();) {
      auto end = std::find_if(it, legendEntries.end(), [](const LegendEntry& e) { return !e.trend; });
      if (end != legendEntries.end()) ++end;
      std::reverse(it, end);
      it = end;
    }
  }
}

QSizeF ChartLegend::layLegend(const QSizeF& room, bool wide, bool spread, double across) {
  entryBoxes.clear();
  legendFontText = textOf(part, QString(), part.legendText, part.fontPt);
  const double pt = legendFontText.font.pixelSize();
  const QFontMetricsF fm(legendFontText.font);
  const double xPad = std::max(2.835, pt * 0.33), xOff = std::max(2.835, pt * 0.66);
  const double yPad = std::max(2.835, pt * 0.2), yOff = std::max(2.835, pt * 0.08), gap = std::max(2.835, pt * 0.22);
  symbolH = pt * 0.6;
  // A line's key is 8 mm long whatever the font, 16 mm where a line is dashed, so the dash shows.
  bool lines = false, dashed = false;
  for (const auto& e : legendEntries)
    if (e.trend || (e.group && linesOf(*e.group) && e.point < 0 && e.series)) {
      const ChartStroke& l = e.trend ? e.trend->line : e.series->line;
      lines = true;
      dashed = dashed || (l.kind == ChartStroke::Kind::Solid && l.dash != Qt::SolidLine);
    }
  symbolW = lines ? (dashed ? 16 : 8) * kMm : symbolH;
  const int n = static_cast<int>(legendEntries.size());
  if (n == 0) return {};
  // A name wider than the legend may be breaks between words. Spread entries keep no padding
  // of their own: a name breaks where it is wider than the box beside its key, however narrow.
  const double scale = screenScale(legendFontText.font);
  const double most = room.width() - (spread ? 0 : 2 * xPad + (wide ? xOff : 0)) - symbolW - gap;
  const double rowH = lineMetrics(legendFontText.font).height();
  std::vector<double> widths, heights;
  double widest = 0;
  entryNames.clear();
  for (const auto& e : legendEntries) {
    entryNames << (spread || most > 3 * pt ? wrapped(e.name, legendFontText.font, most / scale) : e.name);
    const QStringList lines = entryNames.back().split(QLatin1Char('\n'));
    double w = 0;
    for (const QString& line : lines) w = std::max(w, fm.horizontalAdvance(line) * scale);
    widths.push_back(w);
    heights.push_back(rowH * static_cast<double>(lines.size()));
    widest = std::max(widest, w);
  }
  const double vPad = spread ? 0 : yPad, step = spread ? 0 : yOff;
  // Per column its width, per row its height, of the first `count` entries `cols` to a row.
  std::vector<double> colW, rowHs;
  auto grid = [&](int cols, int count) {
    colW.assign(static_cast<std::size_t>(cols), 0);
    rowHs.assign(static_cast<std::size_t>((count + cols - 1) / cols), 0);
    for (int i = 0; i < count; ++i) {
      auto& w = colW[static_cast<std::size_t>(i % cols)];
      w = std::max(w, symbolW + gap + widths[static_cast<std::size_t>(i)]);
      auto& h = rowHs[static_cast<std::size_t>(i / cols)];
      h = std::max(h, heights[static_cast<std::size_t>(i)]);
    }
  };
  auto tallness = [&] { return 2 * vPad + std::accumulate(rowHs.begin(), rowHs.end(), 0.0) + static_cast<double>(rowHs.size() - 1) * step; };
  int cols = 1;
  if (wide) {
    // Spread entries need no spacing of their own to fit.
    const double entry = (spread ? 0 : xOff) + symbolW + gap + widest;
    const int fit = static_cast<int>(std::clamp((room.width() - (spread ? 0 : 2 * xPad)) / entry, 1.0, 1e6));
    const int needed = (n + fit - 1) / fit;
    cols = (n + needed - 1) / needed;
  } else {
    // The rows' own heights decide, names broken into lines and all.
    const double widthMost = across > 0 ? across : room.width();
    for (; cols < n; ++cols) {
      grid(cols, n);
      if (tallness() <= room.height()) break;
      grid(cols + 1, n);
      if (2 * xPad + std::accumulate(colW.begin(), colW.end(), 0.0) + cols * xOff > widthMost) break;
    }
  }
  grid(cols, n);
  int rows = 0;
  for (double h = 2 * vPad - step; rows < static_cast<int>(rowHs.size()); ++rows) {
    h += rowHs[static_cast<std::size_t>(rows)] + step;
    if (h > room.height()) break;
  }
  const int count = std::min(n, rows * cols);
  grid(cols, count);
  const double tall = std::accumulate(rowHs.begin(), rowHs.end(), 0.0);
  double left = xPad, top = yPad, aside = xOff, down = yOff;
  if (spread) {
    const double used = std::accumulate(colW.begin(), colW.end(), 0.0);
    aside = left = std::max(0.0, (room.width() - used) / (cols + 1));
    down = top = std::max(0.0, (room.height() - tall) / (rows + 1));
  }
  double x = left;
  for (int col = 0; col < cols; ++col) {
    double y = top;
    for (int row = 0; row < rows; ++row) {
      const int i = col + row * cols;
      if (i >= count) break;
      entryBoxes.emplace_back(x, y, colW[static_cast<std::size_t>(col)], heights[static_cast<std::size_t>(i)]);
      y += rowHs[static_cast<std::size_t>(row)] + down;
    }
    x += colW[static_cast<std::size_t>(col)] + (col + 1 < cols ? aside : 0);
  }
  // Entries were placed column by column; order them as the entries are.
  std::vector<QRectF> ordered(static_cast<std::size_t>(count));
  std::size_t k = 0;
  for (int col = 0; col < cols; ++col)
    for (int row = 0; row < rows; ++row) {
      const int i = col + row * cols;
      if (i < count && k < entryBoxes.size()) ordered[static_cast<std::size_t>(i)] = entryBoxes[k++];
    }
  entryBoxes = ordered;
  if (spread) return room;
  if (count == 0) return {};
  return {x + xPad, yPad + tall + (rows - 1) * yOff + yPad};
}

void ChartLegend::drawLegend(QPainter& p) {
  if (legendBox.isEmpty()) return;
  fillRect(p, legendBox, part.legendFrame.fill, part.legendFrame.line);
  for (std::size_t i = 0; i < legendEntries.size() && i < entryBoxes.size(); ++i) {
    const LegendEntry& e = legendEntries[i];
    const QRectF box = entryBoxes[i].translated(legendBox.topLeft());
    // The key beside the name's first line.
    const double first = box.top() + lineMetrics(legendFontText.font).height() / 2;
    const QRectF sym(box.left(), first - symbolH / 2, symbolW, symbolH);
    const bool line = e.trend || (e.group && linesOf(*e.group) && e.point < 0);
    // A square key stands in the middle of the room a line's key takes beside it.
    const QRectF sq(sym.center().x() - symbolH / 2, sym.top(), symbolH, symbolH);
    drawn.legendKeys.push_back(line ? sym : sq);
    drawn.legendNames << e.name;
    if (e.fill.visible()) {
      fillRect(p, sq, e.fill, {});
    } else if (line) {
      QPen pen = penOf(e.trend ? e.trend->line : e.series->line);
      if (pen.style() != Qt::NoPen) {
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.drawLine(QPointF(sym.left(), sym.center().y()), QPointF(sym.right(), sym.center().y()));
      }
      if (!e.trend && look_.markersShown(*e.group, *e.series))
        drawMarker(p, e.series->marker.symbol, sym.center(), std::min(look_.markerSize(*e.series), symbolH), e.series->marker, e.series->index);
    } else if (e.series) {
      ChartFill f = e.point >= 0 ? look_.pointFill(*e.series, e.point, 0) : e.series->fill;
      ChartStroke l = e.point >= 0 ? look_.pointLine(*e.series, e.point) : e.series->line;
      if (e.group && e.group->kind == ChartKind::Line && !f.visible()) f = ChartFill::solid(e.series->color()), l.kind = ChartStroke::Kind::None;
      if (e.group && (e.group->kind == ChartKind::Bubble) && !f.visible()) l.kind = ChartStroke::Kind::Solid;
      p.setBrush(brushOf(p, f, sq));
      p.setPen(l.kind == ChartStroke::Kind::Solid && l.width <= 1.5 ? penOf(l) : QPen(Qt::NoPen));
      p.drawRect(sq);
    }
    Text t = legendFontText;
    t.text = i < static_cast<std::size_t>(entryNames.size()) ? entryNames[static_cast<qsizetype>(i)] : e.name;
    const QRectF tb(sym.left() + symbolW + std::max(2.835, t.font.pixelSize() * 0.22), box.top(), box.width(), box.height());
    drawText(p, t, tb, Qt::AlignLeft | Qt::AlignTop);
  }
}

}  // namespace korrin::render::chart
