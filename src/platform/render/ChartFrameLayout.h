// Where the title, legend, axis titles and plot area of a chart stand: as the file lays them
// out, else as presentation programs place them.
#pragma once

#include "platform/render/Chart3D.h"
#include "platform/render/ChartAxes.h"
#include "platform/render/DataTablePainter.h"
#include "platform/render/ChartLegend.h"
#include "platform/render/ChartScene.h"

namespace korrin::render::chart {

class ChartFrameLayout {
 public:
  using Axis = AxisLayout;
  ChartFrameLayout(ChartScene& scene, ChartAxes& axes, ChartLegend& legend, Chart3D& solid, DataTablePainter& table)
      : part(scene.part), drawn(scene.drawn), plot(scene.plot), roundArea(scene.roundArea), cramped(scene.cramped), aroundPlot(scene.aroundPlot), axes_(axes), legend_(legend), solid_(solid), table_(table) {}

  struct Placed {
    Text text;
    QRectF box;
    double angle = 0;
    double above = 0, below = 0;  // room in the box over and under the text
    double side = 0;               // and beside it, where it shows (turned)
  };

  // How long a title's lines may grow: four fifths of the chart along the way the title reads
  // as usual (across the chart, up beside an upright axis); turned from that, a fifth of the
  // chart across an axis's title, a little under half its height for the chart's own (no
  // axis), so the reference breaks them.
  static double titleWidth(double angle, std::optional<bool> uprightAxis, const QSizeF& chart);
  // A title set with its letters one under another, upright.
  static void stack(Placed& t);
  void layout(const QSizeF& size);

  // The title and the axis titles where layout() placed them.
  void drawTitles(QPainter& p);

  std::optional<Placed> title;
  std::vector<Placed> axisTitles;

 private:
  // A value axis's unit label comes first, at the axis's far end.
  struct TitleRoom {
    int axis;
    double further;  // the room of texts before it on the same side
    bool atEnd;
  };
  void layTitle(const QSizeF& size, const QRectF& inside, QRectF& rest, double dy);
  void layLegendBox(const QSizeF& size, const QRectF& inside, QRectF& rest);
  std::vector<TitleRoom> takeTitleRooms(const QSizeF& size, QRectF& rest);
  void fitPlot(const QRectF& avail, bool inner);
  void placeAxisTitles(const std::vector<TitleRoom>& titleRooms, const QRectF& avail, double dx, double dy);

  const ChartPart& part;
  ChartDrawn& drawn;
  QRectF& plot;
  QRectF& roundArea;
  bool& cramped;
  QMarginsF& aroundPlot;
  ChartAxes& axes_;
  ChartLegend& legend_;
  Chart3D& solid_;
  DataTablePainter& table_;
};

}  // namespace korrin::render::chart
