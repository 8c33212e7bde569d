// How each point of a series looks: its fill, line and marker, and its place among all series.
#pragma once

#include "platform/render/ChartScene.h"

namespace korrin::render::chart {

class ChartSeriesLook {
 public:
  explicit ChartSeriesLook(ChartScene& scene) : part(scene.part), drawn(scene.drawn) {}

  // `points`: the index of each of `pts` among the series' points. A point's own marker shows
  // where the series' do not, or hides where it says "none".
  void drawMarkers(QPainter& p, const ChartGroup& g, const ChartSeries& s, const std::vector<QPointF>& pts,
                   const std::vector<std::size_t>& points);
  std::size_t seriesSlot(const ChartSeries& s);
  ChartFill pointFill(const ChartSeries& s, int i, double v) const;
  ChartStroke pointLine(const ChartSeries& s, int i) const;
  bool markersShown(const ChartGroup& g, const ChartSeries& s) const;
  double markerSize(const ChartSeries& s) const;
  // The marker point `i` shows, if any (`shown`: the series' markers show).
  const ChartMarker* markerAt(const ChartGroup& g, const ChartSeries& s, std::size_t i, std::optional<bool> shown = {}) const;
  QColor accent(int k) const;

  std::map<const ChartSeries*, std::size_t> slots;

 private:
  const ChartPart& part;
  ChartDrawn& drawn;
};

}  // namespace korrin::render::chart
