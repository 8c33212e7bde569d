// Radar charts, and surface charts seen from above, with the bands their values fall in.
#pragma once

#include "platform/render/ChartAxes.h"
#include "platform/render/ChartScene.h"
#include "platform/render/ChartSeriesLook.h"

namespace korrin::render::chart {

class ChartRadarSurface {
 public:
  using Axis = AxisLayout;
  ChartRadarSurface(ChartScene& scene, ChartAxes& axes, ChartSeriesLook& look)
      : part(scene.part), drawn(scene.drawn), plot(scene.plot), roundArea(scene.roundArea), valueLabels(scene.valueLabels), axes_(axes), look_(look) {}

  // The bands of a surface: one per step of its value axis, coloured as the part says or
  // by the accents in turn. True when they changed.
  bool setBands(const QSizeF&);
  QColor surfaceBand(int k) const;
  void drawRadar(QPainter& p, const ChartGroup& g);
  void drawSurface(QPainter& p, const ChartGroup& g, const Axis& y);

  std::vector<QColor> bandColors;
  std::vector<std::pair<QString, QColor>> bandEntries;

 private:
  const ChartPart& part;
  ChartDrawn& drawn;
  QRectF& plot;
  QRectF& roundArea;
  QStringList& valueLabels;
  ChartAxes& axes_;
  ChartSeriesLook& look_;
};

}  // namespace korrin::render::chart
