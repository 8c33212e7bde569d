// The data table under a chart's category axis: its rows, their keys and the room they take.
#pragma once

#include "platform/render/ChartScene.h"

namespace korrin::render::chart {

// A data table stands under the category axis of a flat plot whose categories run across,
// its first row the categories' labels, then a row per series, the series' names left of
// the plot.
bool tableUnder(const ChartPart& part, const AxisLayout& a);

class DataTablePainter {
 public:
  using Axis = AxisLayout;
  explicit DataTablePainter(ChartScene& scene) : part(scene.part), drawn(scene.drawn), plot(scene.plot) {}

  std::vector<const ChartSeries*> tableSeries() const;
  Text tableText(const QString& s) const;
  double tableRow() const;
  // The first column: the widest series name, after its key where the table shows keys.
  double tableNames() const;
  // A value as its source shows it, whatever the data labels' own format.
  static QString tableValue(const ChartSeries& s, std::size_t i);
  double tableKey() const;
  void drawDataTable(QPainter& p, const Axis& a);

 private:
  const ChartPart& part;
  ChartDrawn& drawn;
  QRectF& plot;
};

}  // namespace korrin::render::chart
