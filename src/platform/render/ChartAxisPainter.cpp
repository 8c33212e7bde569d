/*
 * Paints a flat chart's axes in one of two passes over the laid-out axes, picked by `gridOnly`:
 * gridlines alone, or lines, tick marks and labels. Both passes work out tick positions the same
 * way, so gridlines and marks agree. Labels are placed one by one, and outer category levels then
 * go beyond them, starting from the same line and offset. Scales, label angles and extents are
 * read here as already laid out, so layout has to come first. What is painted is also noted in the
 * scene's `drawn` record and value label list.
 */
#include "platform/render/ChartAxisPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>

namespace korrin::render::chart {

void ChartAxisPainter::drawCategoryGroups(QPainter& p, const Axis& a, double labelsAt, double off) {
  if (a.groups.empty()) return;
  const ChartAxis& x = a.props(part);
  // Outward is left of an upright axis and below a level one; since y grows down the page, the two
  // signs are opposite, and far labels flip both.
  const double sign = a.vertical ? (axes_.labelsFar(a) ? 1 : -1) : (axes_.labelsFar(a) ? -1 : 1);
  auto point = [&](double along, double out) { return a.vertical ? QPointF(labelsAt + sign * out, along) : QPointF(along, labelsAt + sign * out); };
  const std::vector<double> extents = axes_.groupExtents(a);
  // The first outer level starts where the innermost labels end; each level then moves `from` on
  // by its own extent.
  double from = off + a.leafExtent;
  QPen rule = x.line.kind == ChartStroke::Kind::Solid ? penOf(x.line) : QPen(QColor(0xBF, 0xBF, 0xBF), 0.75);
  p.setPen(rule);
  // Separators stand half a slot off the categories, one more than there are: three categories
  // give -0.5, 0.5, 1.5 and 2.5.
  for (int i = 0; i <= a.count; ++i) p.drawLine(point(a.at(i - 0.5, part), 0), point(a.at(i - 0.5, part), from));
  for (std::size_t k = 0; k < a.groups.size(); ++k) {
    const auto& level = a.groups[k];
    const double start = from, end = start + extents[k];
    QStringList shown;
    for (std::size_t j = 0; j < level.size(); ++j) {
      // A level stores only where each group begins. With five categories and groups starting at 0
      // and 3, the first covers 0 to 2 and the last runs on to 4.
      const int first = level[j].first, last = j + 1 < level.size() ? level[j + 1].first - 1 : a.count - 1;
      const double lo = a.at(first - 0.5, part), hi = a.at(last + 0.5, part);
      p.setPen(rule);
      p.drawLine(point(lo, 0), point(lo, end));
      // Each group draws just its leading edge, which also closes the group before; the last one
      // has to draw its own end.
      if (j + 1 == level.size()) p.drawLine(point(hi, 0), point(hi, end));
      const Text t = axes_.axisText(a, level[j].second);
      const QSizeF sz = t.size();
      const QPointF c = point((lo + hi) / 2, (start + end) / 2);
      drawText(p, t, QRectF(c.x() - sz.width() / 2, c.y() - sz.height() / 2, sz.width(), sz.height()));
      shown << level[j].second;
    }
    drawn.categoryGroups.push_back(shown);
    from = end;
  }
}

QPointF ChartAxisPainter::drawAxisLabel(QPainter& p, const Axis& a, const Text& t, double pos, double labelsAt, double off) {
  const bool far = axes_.labelsFar(a);
  const QSizeF sz = t.size();
  // A turn of half a degree or less is drawn as level text.
  if (std::fabs(a.angle) > 0.5) {
    const double r = a.angle * kPi / 180;
    QPointF centre;
    if (a.vertical) {
      const double side = far ? 1 : -1;
      // Turned a quarter it stands in the middle of its place.
      const QPointF along = std::fabs(std::cos(r)) < 1e-3 ? QPointF() : QPointF(std::cos(r) * sz.width() / 2, std::sin(r) * sz.width() / 2);
      // Half the text's height as it reaches across once turned, so that its near corner, not its
      // middle line, keeps `off` from the axis.
      const double clear = std::fabs(std::sin(r)) * sz.height() / 2;
      centre = QPointF(labelsAt + side * (off + clear), pos) + side * along;
    } else {
      const double half = sz.width() / 2;
      const QPointF end(pos, far ? labelsAt - off : labelsAt + off);
      // The middle moves out by half the turned text's height on the page: 40 wide and 10 high at
      // 30 degrees, that is 10 + 4.3, so the near edge stays at `off`.
      centre = end + QPointF(axes_.turnedShift(a, sz.width()), std::fabs(std::sin(r)) * half * (far ? -1 : 1)) +
               QPointF(0, (far ? -1 : 1) * sz.height() / 2 * std::fabs(std::cos(r)));
    }
    drawTurned(p, t, centre, a.angle);
    return centre;
  }
  if (a.vertical) {
    const double xx = far ? labelsAt + off : labelsAt - off - sz.width();
    drawText(p, t, QRectF(xx, pos - sz.height() / 2, sz.width(), sz.height()), (far ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    return {xx + sz.width() / 2, pos};
  }
  const double yy = far ? labelsAt - off - sz.height() : labelsAt + off;
  drawText(p, t, QRectF(pos - sz.width() / 2, yy, sz.width(), sz.height()), Qt::AlignHCenter | Qt::AlignTop);
  return {pos, yy + sz.height() / 2};
}

void ChartAxisPainter::drawAxes(QPainter& p, bool gridOnly) {
  for (Axis& a : axes_.axes) {
    if (a.index < 0) continue;
    const ChartAxis& x = a.props(part);
    // Positions of the ticks along the axis.
    std::vector<double> ticks;
    if (a.category && !a.dateMarks.empty()) {
      for (int i : a.dateMarks) ticks.push_back(a.onTicks ? a.at(i, part) : a.at(i - 0.5, part));
    } else if (a.category) {
      // Categories standing between ticks need a closing tick: four give five ticks, from -0.5 to
      // 3.5, but on the ticks just four, from 0 to 3.
      const int n = a.onTicks ? a.count : a.count + 1;
      for (int i = 0; i < n; ++i) ticks.push_back(a.onTicks ? a.at(i, part) : a.at(i - 0.5, part));
    } else {
      // The cap bounds the work for a scale with very many steps. The value label loop below
      // indexes `ticks` by step, so its limit has to stay the same as this one.
      for (int i = 0; i <= std::min(a.scale.steps(), 1000); ++i) ticks.push_back(a.at(a.scale.tick(i), part));
    }
    // The grid pass ends inside this block, ahead of the test of `shown`, so a hidden axis still
    // gets its gridlines.
    if (gridOnly) {
      if (a.surface) continue;
      auto across = [&](double t) { return a.vertical ? QLineF(plot.left(), t, plot.right(), t) : QLineF(t, plot.top(), t, plot.bottom()); };
      // Minor gridlines under the major ones.
      if (x.minorGridlines) {
        p.setPen(penOf(x.minorGridLine));
        for (double t : axes_.minorTicks(a)) {
          const QLineF l = across(t);
          p.drawLine(l);
          drawn.minorGridlines.push_back(l);
        }
      }
      if (!x.gridlines) continue;
      p.setPen(penOf(x.gridLine));
      for (double t : ticks) p.drawLine(across(t));
      continue;
    }
    if (!a.shown || a.surface) continue;
    // Where the axis line runs: where the other axis crosses it, else the plot's edge. Crossing
    // at zero, a range that does not reach zero is crossed at its end nearest zero: the top
    // of an axis below zero.
    double line = a.vertical ? (a.lineFar() ? plot.right() : plot.left()) : (a.lineFar() ? plot.top() : plot.bottom());
    // The crossing is a value on the other axis, so that axis's own scale turns it into a page
    // position.
    if (const Axis* o = axes_.crossedBy(a)) line = o->at(axes_.crossingOn(a, *o), part);
    const bool farLabels = axes_.labelsFar(a);
    // Labels set to low or high stay at the plot's edge even when the line crosses inside;
    // otherwise they follow the line.
    const double labelsAt = x.tickLabels == QLatin1String("low") || x.tickLabels == QLatin1String("high")
                                ? (a.vertical ? (farLabels ? plot.right() : plot.left()) : (farLabels ? plot.top() : plot.bottom()))
                                : line;
    if (x.line.kind == ChartStroke::Kind::Solid) {
      p.setPen(penOf(x.line));
      const QLineF axisLine = a.vertical ? QLineF(line, plot.top(), line, plot.bottom()) : QLineF(plot.left(), line, plot.right(), line);
      p.drawLine(axisLine);
      drawn.axisLines.push_back(axisLine);
      // Tick marks.
      const double out = axes_.outerTick(x.majorTicks), in = axes_.innerTick(x.majorTicks);
      // One sign serves both directions because the level case subtracts it: for a bottom axis it
      // is -1, and `line - sign * out` lies below the line.
      const double sign = a.lineFar() ? 1 : -1;
      // A mark skip of 3 draws ticks 0, 3, 6 and so on; it is held to at least 1, as a step of
      // zero would never end the loop.
      if (out > 0 || in > 0)
        for (std::size_t i = 0; i < ticks.size(); i += static_cast<std::size_t>(std::max(1, x.markSkip))) {
          const double t = ticks[i];
          if (a.vertical) p.drawLine(QPointF(line + sign * out, t), QPointF(line - sign * in, t));
          else p.drawLine(QPointF(t, line - sign * out), QPointF(t, line + sign * in));
        }
      // Minor tick marks of a value axis, half as long.
      const double minorOut = axes_.outerTick(x.minorTicks) / 2, minorIn = axes_.innerTick(x.minorTicks) / 2;
      if (minorOut > 0 || minorIn > 0)
        for (double t : axes_.minorTicks(a)) {
          if (a.vertical) p.drawLine(QPointF(line + sign * minorOut, t), QPointF(line - sign * minorIn, t));
          else p.drawLine(QPointF(t, line - sign * minorOut), QPointF(t, line + sign * minorIn));
        }
    }
    // The data table takes the place of this axis's labels and category groups, so both are
    // skipped.
    if (tableUnder(part, a)) {
      table_.drawDataTable(p, a);
      continue;
    }
    if (!axes_.labelsShown(a)) continue;
    const double off = axes_.tickOut(a) + axes_.labelGap(a);
    if (a.category) {
      drawn.categoryAngle = a.angle;
      for (int i : axes_.labelPlaces(a)) {
        // The record takes the text from `labels`, while the text painted comes from `shown_`.
        drawn.categoryLabels << a.labels.value(i);
        drawn.categoryLabelCentres.push_back(drawAxisLabel(p, a, axes_.axisText(a, a.shown_.value(i)), a.at(i, part), labelsAt, off));
      }
      drawCategoryGroups(p, a, labelsAt, off);
    } else {
      for (int i = 0; i <= std::min(a.scale.steps(), 1000); ++i) {
        // The primary axis is recognised by address, so `primaryValue` must point into
        // `axes_.axes` itself, and that vector must not reallocate after it is set.
        if (&a == axes_.primaryValue) valueLabels << a.labels.value(i);
        drawAxisLabel(p, a, axes_.valueAxisText(a, i), ticks[static_cast<std::size_t>(i)], labelsAt, off);
      }
      if (&a == axes_.primaryValue) drawn.valueAngle = a.angle;
    }
  }
}

}  // namespace korrin::render::chart
