#include "platform/render/ChartDataLabels.h"

#include "platform/render/ChartNumberFormat.h"
#include "platform/render/ShapeGeometry.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>

namespace korrin::render::chart {

QPointF ChartDataLabels::awayOf(const QString& pos) {
  if (pos == QLatin1String("t")) return {0, -1};
  if (pos == QLatin1String("b")) return {0, 1};
  if (pos == QLatin1String("l")) return {-1, 0};
  if (pos == QLatin1String("ctr")) return {};
  return {1, 0};
}

double ChartDataLabels::pointerRoom(const LabelLook& look) { return look.callout ? std::clamp(look.box.height() / 2, 2 * kMm, 5 * kMm) : 0; }

QString ChartDataLabels::labelText(const ChartGroup& g, const ChartSeries& s, std::size_t i, double share, std::optional<double> combined) const {
  QStringList parts;
  const ChartLabels& l = s.labelsAt(i);
  const QString value = combined ? valueText(s, i, *combined) : i < s.values.size() ? valueText(s, i, s.values[i]) : QString();
  const QString percent =
      finite(share) ? chartNumber(share, l.formatCode.contains(QLatin1Char('%')) ? chartPattern(l.formatCode) : QStringLiteral("0%")) : QString();
  const auto cell = s.cellLabels.find(static_cast<long long>(i));
  const QString cellText = cell == s.cellLabels.end() || combined ? QString() : cell->second;
  const QString bubble = i < s.sizes.size() ? chartNumber(s.sizes[i], QString()) : QString();
  // Text of the label's own, its fields filled in.
  if (l.custom) {
    QString out;
    std::vector<ChartTextRun> runs;
    for (const ChartLabelRun& r : *l.custom) {
      QString piece;
      if (r.field == QLatin1String("VALUE") || r.field == QLatin1String("YVALUE")) piece = value;
      else if (r.field == QLatin1String("SERIESNAME")) piece = s.name;
      else if (r.field == QLatin1String("CATEGORYNAME") || r.field == QLatin1String("XVALUE")) piece = combined ? QString() : categoryText(part, g, s, i);
      else if (r.field == QLatin1String("PERCENTAGE")) piece = percent;
      else if (r.field == QLatin1String("CELLRANGE")) piece = cellText;
      else if (r.field == QLatin1String("BUBBLESIZE")) piece = bubble;
      else piece = r.text;
      out += piece;
      if (l.customLooks && !piece.isEmpty()) runs.push_back({piece, r.look});
    }
    // labelLook() draws them in their looks, knowing the point but not its fields.
    if (l.customLooks) labelRuns[{&s, i}] = std::move(runs);
    return out;
  }
  // Without a separator of the file's, a slice's texts stand one under another.
  const bool round = g.kind == ChartKind::Pie || g.kind == ChartKind::Doughnut || g.kind == ChartKind::OfPie;
  const QString sep = !l.separator.isEmpty() ? l.separator : round ? QStringLiteral("\n") : QStringLiteral("; ");
  if (l.cells && !cellText.isEmpty()) parts << cellText;
  if (l.seriesName) parts << s.name;
  if (l.category && !combined) parts << categoryText(part, g, s, i);
  if (l.value && !value.isEmpty()) parts << value;
  if (l.percent && !percent.isEmpty()) parts << percent;
  if (l.bubbleSize && !bubble.isEmpty()) parts << bubble;
  return parts.join(sep);
}

double ChartDataLabels::labelWrapWidth() const { return 0.325 * std::min(chartSize.width(), chartSize.height()); }

ChartDataLabels::LabelLook ChartDataLabels::labelLook(const ChartSeries& s, std::size_t i, const QString& text, double wrapWidth) const {
  const ChartLabels& l = s.labelsAt(i);
  LabelLook out;
  out.text = textOf(part, text, l.text, part.fontPt);
  const QColor ink = !l.text.color.isValid() && !part.text.color.isValid() ? QColor(0x40, 0x40, 0x40) : out.text.color;
  out.text.color = ink;
  // A value's format may colour it ("[Red]" and the rest), over the text's own colour.
  if (const QString code = l.formatCode.isEmpty() ? s.cacheFormat : l.formatCode; l.value && !code.isEmpty() && i < s.values.size())
    if (const QColor tint = chartNumberColor(s.values[i], code); tint.isValid()) out.text.color = tint;
  // Runs of their own looks, where they still spell the text (a pie may have broken it).
  if (const auto own = labelRuns.find({&s, i}); l.customLooks && own != labelRuns.end()) {
    std::vector<ChartTextRun> runs = own->second;
    QString plain;
    for (ChartTextRun& r : runs) {
      plain += r.text;
      const ChartText look = r.look.over(l.text);
      r.look = look;
      if (!look.color.isValid() && !part.text.color.isValid()) r.look.color = ink;
    }
    if (plain.simplified() == text.simplified()) {
      out.text.spanLines = spansOf(part, runs, part.fontPt);
      // Lines the caller broke break the runs as wide.
      if (text.contains(QLatin1Char('\n')) && !plain.contains(QLatin1Char('\n'))) {
        double widest = 0;
        for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, QFontMetricsF(out.text.font).horizontalAdvance(line));
        wrapLines(out.text, widest + 0.5, false);
      }
    }
  }
  if (wrapWidth > 0 && l.wrap) wrapLines(out.text, wrapWidth, false);
  // The series' key, where the label shows it, stands before the text, as the legend's does.
  out.key = l.legendKey ? out.text.font.pixelSize() * 0.6 : 0;
  out.keyGap = out.key > 0 ? std::max(2.835, out.text.font.pixelSize() * 0.22) : 0;
  out.content = out.text.size() + QSizeF(out.key + out.keyGap, 0);
  // A label with a box of its own keeps its text a tenth of an inch in from the sides and
  // half that from top and bottom.
  out.boxed = l.fill.visible() || l.border.kind == ChartStroke::Kind::Solid;
  out.box = out.boxed ? out.content + QSizeF(14.4, 7.2) : out.content;
  // An outline of its own: as large as the file makes it, else round the text with those
  // margins; an ellipse's text stands in the rectangle inscribed in it, the root of two smaller.
  if (out.boxed && !l.shape.isEmpty()) {
    out.shaped = true;
    out.callout = l.shape == QLatin1String("wedgeRectCallout") || l.shape == QLatin1String("wedgeRoundRectCallout") ||
                  l.shape == QLatin1String("wedgeEllipseCallout");
    if (l.shapeSize) out.box = QSizeF(l.shapeSize->width() * chartSize.width(), l.shapeSize->height() * chartSize.height());
    else if (l.shape == QLatin1String("ellipse") || l.shape == QLatin1String("wedgeEllipseCallout")) out.box *= std::sqrt(2.0);
  }
  return out;
}

void ChartDataLabels::shapedBox(QPainter& p, const ChartLabels& l, const QRectF& box, bool callout, QPointF point) {
  std::map<std::string, double> adjust;
  for (const auto& [name, v] : l.shapeAdjust)
    if (!callout || (name != "adj1" && name != "adj2")) adjust[name] = v;
  if (callout) {
    const bool off = !box.contains(point);
    adjust["adj1"] = off ? (point.x() - box.center().x()) / box.width() * 100000 : 0;
    adjust["adj2"] = off ? (point.y() - box.center().y()) / box.height() * 100000 : 0;
  }
  // Whole units within reach, as a file would write them.
  for (auto it = adjust.begin(); it != adjust.end();) {
    if (!std::isfinite(it->second)) {
      it = adjust.erase(it);
      continue;
    }
    it->second = std::round(std::clamp(it->second, -1e9, 1e9));
    ++it;
  }
  const Outline o = presetOutline(l.shape.toStdString(), adjust, box.width(), box.height());
  p.setBrush(o.filled ? brushOf(p, l.fill, box) : QBrush(Qt::NoBrush));
  p.setPen(penOf(l.border));
  p.drawPath(o.path.translated(box.topLeft()));
}

void ChartDataLabels::putLabel(QPainter& p, const ChartSeries& s, std::size_t i, const QString& text, QPointF at, QPointF away,
                               std::optional<QPointF> edge, double clearance, bool moved, bool ownLines) {
  if (text.isEmpty()) return;
  const ChartLabels& l = s.labelsAt(i);
  const LabelLook look = labelLook(s, i, text, ownLines ? 0 : labelWrapWidth());
  const Text& t = look.text;
  const QSizeF textSize = t.size(), content = look.content, sz = look.box;
  const double key = look.key, keyGap = look.keyGap;
  const bool boxed = look.boxed;
  clearance += pointerRoom(look);
  QPointF c = at + QPointF(away.x() * (sz.width() / 2 + clearance), away.y() * (sz.height() / 2 + clearance));
  // A label the file moves stands off its own place by shares of the chart, or at them.
  if (l.layout) c = manual(*l.layout, chartSize, QRectF(c - QPointF(sz.width(), sz.height()) / 2, sz)).center();
  // Else one by the chart's edge moves in rather than be cut off by it.
  else if (sz.width() <= chartSize.width() && sz.height() <= chartSize.height())
    c = QPointF(std::clamp(c.x(), sz.width() / 2, chartSize.width() - sz.width() / 2),
                std::clamp(c.y(), sz.height() / 2, chartSize.height() - sz.height() / 2));
  const QRectF box(c.x() - sz.width() / 2, c.y() - sz.height() / 2, sz.width(), sz.height());
  // Past the plot's edge, as far as the chart's.
  p.save();
  if (chartClip) p.setClipRect(*chartClip);
  else p.setClipping(false);
  // A label moved off its point is tied to it by a leader line where the file asks for one;
  // a callout's own pointer does that.
  if ((l.layout || moved) && l.leaderLines && !look.callout) {
    const QPointF from = edge.value_or(at);
    const QPointF to(std::clamp(from.x(), box.left(), box.right()), std::clamp(from.y(), box.top(), box.bottom()));
    if (QLineF(from, to).length() > 2 * kMm) {
      p.setPen(joinPenOf(l.leaderLine));
      p.drawLine(from, to);
      drawn.leaderLines.emplace_back(from, to);
    }
  }
  if (look.shaped) shapedBox(p, l, box, look.callout, edge.value_or(at));
  else if (boxed) fillRect(p, box, l.fill, l.border);
  const double left = c.x() - content.width() / 2;
  if (key > 0) {
    const double v = i < s.values.size() ? s.values[i] : 0;
    const ChartFill f = look_.pointFill(s, static_cast<int>(i), v);
    const QRectF square(left, c.y() - key / 2, key, key);
    fillRect(p, square, f.visible() ? f : ChartFill::solid(s.color()), {});
    drawn.labelKeys.push_back(square);
  }
  drawText(p, t, QRectF(left + key + keyGap, c.y() - textSize.height() / 2, textSize.width(), textSize.height()));
  p.restore();
  dataLabels << text;
  drawn.labelBoxes.push_back(box);
}

double ChartDataLabels::labelClearance(const ChartGroup& g, const ChartSeries& s, std::size_t i) const {
  const ChartMarker* m = look_.markerAt(g, s, i);
  return (m ? (m->size > 0 ? m->size : look_.markerSize(s)) / 2 : 0) + kMm;
}

}  // namespace korrin::render::chart
