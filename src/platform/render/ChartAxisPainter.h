// A flat chart's axes drawn: gridlines, axis lines, tick marks, labels and category groups.
#pragma once

#include "platform/render/ChartAxes.h"
#include "platform/render/DataTablePainter.h"
#include "platform/render/ChartScene.h"

namespace korrin::render::chart {

class ChartAxisPainter {
 public:
  using Axis = AxisLayout;
  ChartAxisPainter(ChartScene& scene, ChartAxes& axes, DataTablePainter& table)
      : part(scene.part), drawn(scene.drawn), plot(scene.plot), valueLabels(scene.valueLabels), axes_(axes), table_(table) {}

  // Each outer level of categories in its row (beside an upright axis, its column) right beyond
  // the innermost labels: a group's label in the middle of its categories; lines between the
  // categories from the axis out through the innermost labels, and between groups out through
  // their level.
  void drawCategoryGroups(QPainter& p, const Axis& a, double labelsAt, double off);
  // One label of an axis at its place `pos`, `off` beyond the line its axis's labels stand by;
  // returns its middle. Turned, it ends at its place: beside an upright axis its end nearest the
  // axis level with the place, along a level axis its end under (or over) it.
  QPointF drawAxisLabel(QPainter& p, const Axis& a, const Text& t, double pos, double labelsAt, double off);
  void drawAxes(QPainter& p, bool gridOnly);

 private:
  const ChartPart& part;
  ChartDrawn& drawn;
  QRectF& plot;
  QStringList& valueLabels;
  ChartAxes& axes_;
  DataTablePainter& table_;
};

}  // namespace korrin::render::chart
