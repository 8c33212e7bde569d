// Trendlines with their equation and R squared, and error bars, over flat charts.
#pragma once

#include "platform/render/ChartAxes.h"
#include "platform/render/ChartScene.h"

namespace korrin::render::chart {

class ChartTrendlines {
 public:
  using Axis = AxisLayout;
  ChartTrendlines(ChartScene& scene, ChartAxes& axes)
      : part(scene.part), drawn(scene.drawn), plot(scene.plot), chartSize(scene.chartSize), axes_(axes) {}

  // A run of a trendline label's text, raised where it is a power.
  struct Run {
    QString text;
    bool raised = false;
  };

  // A coefficient as the label's format shows it; under General in at most six characters, as
  // the presentation programs fit it: 0.2143, 42.857, 7E-05.
  static QString trendNumber(double v, const QString& code);
  // "y = 0.5x + 2" as the presentation programs write each kind: the terms from the highest
  // power down, a minus between terms as their sign, the powers raised.
  static std::vector<Run> trendEquation(const TrendModel& m, const QString& code);
  // Trendlines over their series, inside the plot; categories count from 1 as their x.
  void drawTrendlines(QPainter& p, const ChartGroup& g, const Axis& x, const Axis& y);
  // The equation and R squared stand above the trendline's far end, inside the plot, unless
  // the file moves them.
  void drawTrendLabel(QPainter& p, const ChartTrendline& t, const ChartSeries& s, const Axis& x, const TrendModel& fitted,
                      std::vector<double> xs, const std::vector<double>& ys, const QPolygonF& line);
  // Error bars from each point (or the values' mean) along the values or, for scatter, across
  // x; capped 2 mm wide.
  void drawErrorBars(QPainter& p, const ChartGroup& g, const Axis& x, const Axis& y);

 private:
  const ChartPart& part;
  ChartDrawn& drawn;
  QRectF& plot;
  const QSizeF& chartSize;
  ChartAxes& axes_;
};

}  // namespace korrin::render::chart
