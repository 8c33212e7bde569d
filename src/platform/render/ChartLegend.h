// The legend: its entries (series, points, trendlines, surface bands), laid out in rows or a
// column within the room it is given, and drawn with their keys.
#pragma once

#include "platform/render/ChartRadarSurface.h"
#include "platform/render/ChartScene.h"
#include "platform/render/ChartSeriesLook.h"

namespace korrin::render::chart {

class ChartLegend {
 public:
  ChartLegend(ChartScene& scene, ChartRadarSurface& bands, ChartSeriesLook& look)
      : part(scene.part), drawn(scene.drawn), bands_(bands), look_(look) {}

  struct LegendEntry {
    QString name;
    const ChartSeries* series = nullptr;
    const ChartGroup* group = nullptr;
    int point = -1;  // a point's entry (pies, varied colours)
    ChartFill fill;  // bands of a surface
    const ChartTrendline* trend = nullptr;  // a trendline's entry, after its series'
  };

  // The file's name for a trendline, else its kind and its series'.
  static QString trendName(const ChartTrendline& t, const QString& series);
  void collectLegend();
  // Lays the legend out in rows and columns within `room`; returns its size. Beside the plot its
  // names break at the room's width, and it takes more columns, `across` wide at most, while its
  // rows stand taller than the room. A legend whose box the file sizes (`spread`) fills it, its
  // entries spaced evenly across and down. Rows that still do not fit are left out, rather than
  // drawn over the title or off the chart: entryBoxes holds the entries shown, the first ones.
  QSizeF layLegend(const QSizeF& room, bool wide, bool spread = false, double across = 0);
  void drawLegend(QPainter& p);

  std::vector<LegendEntry> legendEntries;
  QRectF legendBox;
  Text legendFontText;
  double symbolW = 0, symbolH = 0;
  std::vector<QRectF> entryBoxes;
  QStringList entryNames;  // as laid out, long ones broken into lines

 private:
  const ChartPart& part;
  ChartDrawn& drawn;
  ChartRadarSurface& bands_;
  ChartSeriesLook& look_;
};

}  // namespace korrin::render::chart
