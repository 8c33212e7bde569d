// One axis of a chart as laid out: its scale or categories, its labels and where they stand,
// and how a value or category maps to a coordinate along it.
#pragma once

#include "platform/render/AxisScale.h"
#include "platform/render/ChartPart.h"

#include <QRectF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace korrin::render::chart {

struct AxisLayout {
  int index = -1;  // into part.axes
  bool vertical = false, far = false, category = false, shown = true;
  // A value axis crosses its categories at the first (or, crossing at the maximum, the last),
  // categories cross the values at their start: where that end stands far, so do the axis's
  // line and ticks, and labels set next to it. Labels set low stand at the crossed axis's first
  // end, far where it runs reversed. The title keeps the side the axis's position gives it.
  bool crossFar = false, lowFar = false;
  bool lineFar() const { return far != crossFar; }
  // Value axes: the scale; category axes: the count and whether points sit on the ticks.
  AxisScale scale;
  bool percent = false;
  QString pattern;
  QString code;  // the file's format, for the colours its sections give; empty for none
  int count = 0;
  bool onTicks = false;
  QStringList labels;
  std::vector<QColor> labelColors;  // value axes: per label, its format's colour (invalid: none)
  // A date axis: each point's place in whole time units from the first date (else its index).
  std::vector<double> datePlaces;
  double place(std::size_t i) const { return i < datePlaces.size() ? datePlaces[i] : static_cast<double>(i); }
  // Where a date axis with a major unit of its own has its labels and ticks, in slots.
  std::vector<int> dateMarks;
  double lo = std::numeric_limits<double>::infinity(), hi = -std::numeric_limits<double>::infinity();
  double lowestAbove0 = std::numeric_limits<double>::infinity();  // where a log axis starts
  void span(double v) {
    lo = std::min(lo, v), hi = std::max(hi, v);
    if (v > 0) lowestAbove0 = std::min(lowestAbove0, v);
  }
  bool wideToZero = true, narrow = true, room = true, surface = false;
  // Layout.
  double angle = 0;
  int every = 1;
  QStringList shown_;
  // Categories of several levels: the outer levels, the nearest first, each group's first
  // category and label; and the room the innermost labels take across.
  std::vector<std::vector<std::pair<int, QString>>> groups;
  double leafExtent = 0;
  double extent = 0;  // room its labels and ticks take beside the plot
  QRectF plot;
  // A plot whose groups name no axis of the part still has axes, as the defaults have them.
  const ChartAxis& props(const ChartPart& p) const {
    static const ChartAxis none;
    return index >= 0 && static_cast<std::size_t>(index) < p.axes.size() ? p.axes[static_cast<std::size_t>(index)] : none;
  }
  bool reversed(const ChartPart& p) const { return index >= 0 && props(p).reversed; }
  // A value or category position to a coordinate along the axis.
  double at(double v, const ChartPart& p) const {
    double f;
    if (category) {
      const double n = std::max(1, onTicks ? count - 1 : count);
      f = onTicks ? v / n : (v + 0.5) / n;
    } else {
      f = scale.fraction(v);
    }
    if (reversed(p)) f = 1 - f;
    return vertical ? plot.bottom() - f * plot.height() : plot.left() + f * plot.width();
  }
  double slot() const { return (vertical ? plot.height() : plot.width()) / std::max(1, onTicks ? count - 1 : count); }
  // A log axis has no place for zero and below: a point there is no point at all.
  bool places(double v) const { return category || !(scale.logBase > 1) || v > 0; }
};

}  // namespace korrin::render::chart
