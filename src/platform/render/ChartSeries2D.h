// The flat kinds drawn on two axes: bars and columns, lines, areas, stock marks, scatter and
// bubbles.
#pragma once

#include "platform/render/ChartAxes.h"
#include "platform/render/ChartDataLabels.h"
#include "platform/render/ChartScene.h"
#include "platform/render/ChartSeriesLook.h"

namespace korrin::render::chart {

class ChartSeries2D {
 public:
  using Axis = AxisLayout;
  ChartSeries2D(ChartScene& scene, ChartAxes& axes, ChartDataLabels& labels, ChartSeriesLook& look)
      : part(scene.part), drawn(scene.drawn), plot(scene.plot), axes_(axes), labels_(labels), look_(look) {}

  // A blank stacks as nothing under later series, but is no point of its own; stacked areas
  // run along its base, and so does every line where blanks count as zero.
  bool blankAtBase(const ChartGroup& g) const;
  // Points of series j of a line, area or stock group; with `present`, one for every point, and
  // none (not finite) where the value axis has no place for it.
  std::vector<QPointF> linePoints(const ChartGroup& g, std::size_t j, const Axis& x, const Axis& y, bool base, std::vector<bool>* present = nullptr);
  void drawBars(QPainter& p, const ChartGroup& g, const Axis& x, const Axis& y);
  void drawLines(QPainter& p, const ChartGroup& g, const Axis& x, const Axis& y);
  void drawAreas(QPainter& p, const ChartGroup& g, const Axis& x, const Axis& y);
  // A flat line chart may carry, behind its lines, high-low lines (from the highest series to
  // the lowest at each category), up-down bars (from the first series to the last) and drop
  // lines (from the highest point down to the category axis); an area chart, drop lines.
  void drawLineMarks(QPainter& p, const ChartGroup& g, const Axis& x, const Axis& y);
  // At category i: the high-low line from hi to lo where the group has one, and the up or down
  // bar from open to close where it has those (NaN: none there).
  void marksAt(QPainter& p, const ChartGroup& g, const Axis& x, const Axis& y, std::size_t i, double hi, double lo, double open, double close);
  void drawStock(QPainter& p, const ChartGroup& g, const Axis& x, const Axis& y);
  void drawXY(QPainter& p, const ChartGroup& g, const Axis& x, const Axis& y);

 private:
  const ChartPart& part;
  ChartDrawn& drawn;
  QRectF& plot;
  ChartAxes& axes_;
  ChartDataLabels& labels_;
  ChartSeriesLook& look_;
};

}  // namespace korrin::render::chart
