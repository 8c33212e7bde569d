#include "platform/render/DataTablePainter.h"

#include "platform/render/ChartNumberFormat.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>

namespace korrin::render::chart {

bool tableUnder(const ChartPart& part, const AxisLayout& a) {
  if (!part.dataTable || !a.category || a.vertical || a.far || a.index < 0 || threeDCartesian(part)) return false;
  for (const ChartGroup& g : part.groups)
    if (!isCartesian(g.kind) || isXY(g.kind) || g.kind == ChartKind::Surface) return false;
  return true;
}

std::vector<const ChartSeries*> DataTablePainter::tableSeries() const {
  std::vector<const ChartSeries*> out;
  for (const ChartGroup& g : part.groups)
    for (const ChartSeries& s : g.series) out.push_back(&s);
  return out;
}

Text DataTablePainter::tableText(const QString& s) const { return textOf(part, s, part.dataTable ? part.dataTable->text : ChartText(), part.fontPt); }

double DataTablePainter::tableRow() const { return lineMetrics(tableText(QString()).font).height() + 1.2 * kMm; }

double DataTablePainter::tableNames() const {
  const QFontMetricsF fm(tableText(QString()).font);
  double w = 0;
  for (const ChartSeries* s : tableSeries()) w = std::max(w, fm.horizontalAdvance(s->name));
  return w + (part.dataTable && part.dataTable->keys ? tableKey() + 2 * kMm : 0) + 2 * kMm;
}

QString DataTablePainter::tableValue(const ChartSeries& s, std::size_t i) {
  const QString pattern = chartPattern(s.cacheFormat);
  if (pattern.isEmpty() && i < static_cast<std::size_t>(s.texts.size())) return s.texts[static_cast<qsizetype>(i)];
  return chartNumber(s.values[i], pattern);
}

double DataTablePainter::tableKey() const { return tableText(QString()).font.pixelSize() * 0.6; }

void DataTablePainter::drawDataTable(QPainter& p, const Axis& a) {
  const ChartDataTable& table = *part.dataTable;
  const std::vector<const ChartSeries*> rows = tableSeries();
  const double rowH = tableRow(), names = tableNames();
  const double top = plot.bottom(), left = plot.left() - names, right = plot.right();
  const double bottom = top + rowH * static_cast<double>(rows.size() + 1);
  // Each category's column runs from the middle between it and the one before to the next.
  auto edge = [&](int k) { return std::clamp(a.at(k - 0.5, part), plot.left(), plot.right()); };
  std::vector<QString> record;
  auto cell = [&](const QString& s, const QRectF& box, Qt::Alignment how) {
    const Text t = tableText(s);
    drawText(p, t, box.adjusted(kMm, 0, -kMm, 0), how | Qt::AlignVCenter);
    record.push_back(s);
  };
  for (int k = 0; k < a.count; ++k) cell(a.labels.value(k), QRectF(QPointF(edge(k), top), QPointF(edge(k + 1), top + rowH)), Qt::AlignHCenter);
  drawn.dataTable.push_back(record);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    record.clear();
    const ChartSeries& s = *rows[r];
    const double y = top + rowH * static_cast<double>(r + 1);
    double x = left + kMm;
    if (table.keys) {
      const double side = tableKey();
      const QRectF key(x, y + (rowH - side) / 2, side, side);
      const ChartFill f = s.fill.visible() ? s.fill : ChartFill::solid(s.color());
      p.setBrush(brushOf(p, f, key));
      p.setPen(Qt::NoPen);
      p.drawRect(key);
      x += side + kMm;
    }
    cell(s.name, QRectF(QPointF(x - kMm, y), QPointF(plot.left(), y + rowH)), Qt::AlignLeft);
    for (int k = 0; k < a.count; ++k) {
      const bool has = k < static_cast<int>(s.values.size()) && finite(s.values[static_cast<std::size_t>(k)]);
      cell(has ? tableValue(s, static_cast<std::size_t>(k)) : QString(),
           QRectF(QPointF(edge(k), y), QPointF(edge(k + 1), y + rowH)), Qt::AlignHCenter);
    }
    drawn.dataTable.push_back(record);
  }
  QPen pen = penOf(table.line);
  if (pen.style() == Qt::NoPen) return;
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  std::vector<QLineF> lines;
  if (table.rules)
    for (std::size_t r = 1; r <= rows.size(); ++r) lines.emplace_back(left, top + rowH * static_cast<double>(r), right, top + rowH * static_cast<double>(r));
  if (table.columns) {
    for (int k = 0; k <= a.count; ++k) lines.emplace_back(edge(k), top, edge(k), bottom);
    lines.emplace_back(left, top + rowH, left, bottom);
  }
  if (table.outline) {
    lines.emplace_back(plot.left(), top, right, top);
    lines.emplace_back(left, bottom, right, bottom);
    lines.emplace_back(right, top, right, bottom);
    lines.emplace_back(left, top + rowH, left, bottom);
    lines.emplace_back(left, top + rowH, plot.left(), top + rowH);
    lines.emplace_back(plot.left(), top, plot.left(), top + rowH);
  }
  if (!lines.empty()) p.drawLines(lines.data(), static_cast<int>(lines.size()));
}

}  // namespace korrin::render::chart
