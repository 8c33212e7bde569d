// Charts drawn with QPainter in points at the frame's size, so fonts and pens keep the sizes
// the chart part gives them at any zoom. Where the part leaves the layout to the program, the
// title, legend and plot area are placed as presentation programs place them: the title at the
// top, the legend at its edge, the plot area in what remains less the room its axis labels
// take, two per cent of the chart from every edge.
#include "platform/render/ChartPainter.h"

#include "platform/render/Chart3D.h"
#include "platform/render/ChartAxes.h"
#include "platform/render/ChartAxisPainter.h"
#include "platform/render/ChartDataLabels.h"
#include "platform/render/DataTablePainter.h"
#include "platform/render/ChartFrameLayout.h"
#include "platform/render/ChartLegend.h"
#include "platform/render/ChartPies.h"
#include "platform/render/ChartRadarSurface.h"
#include "platform/render/ChartScene.h"
#include "platform/render/ChartSeries2D.h"
#include "platform/render/ChartSeriesLook.h"
#include "platform/render/ChartTrendlines.h"

#include <QPainter>

#include <algorithm>

namespace korrin::render {

using namespace chart;

// The parts of a chart's paint over the state they share; paint() keeps only the order of
// the passes.
struct ChartPicture::Impl {
  using Axis = AxisLayout;
  ChartScene state;
  ChartPart& part = state.part;
  ChartDrawn& drawn = state.drawn;
  QSizeF& chartSize = state.chartSize;
  std::optional<QRectF>& chartClip = state.chartClip;
  QRectF& plot = state.plot;
  bool& cramped = state.cramped;
  QStringList &valueLabels = state.valueLabels, &dataLabels = state.dataLabels;
  bool ok = false;
  ChartAxes axes_{state};
  DataTablePainter table_{state};
  ChartSeriesLook look_{state};
  ChartRadarSurface bands_{state, axes_, look_};
  ChartDataLabels labels_{state, look_};
  ChartLegend legend_{state, bands_, look_};
  Chart3D solid_{state, axes_, bands_, look_};
  ChartFrameLayout frame_{state, axes_, legend_, solid_, table_};
  ChartAxisPainter axisPainter_{state, axes_, table_};
  ChartSeries2D series2D_{state, axes_, labels_, look_};
  ChartTrendlines trends_{state, axes_};
  ChartPies pies_{state, labels_, look_};

  void paint(QPainter& p, const QSizeF& size) {
    drawn = ChartDrawn();
    chartSize = size;
    chartClip = p.hasClipping() ? std::optional<QRectF>(p.clipBoundingRect()) : std::nullopt;
    look_.slots.clear();
    labels_.labelRuns.clear();
    valueLabels.clear();
    dataLabels.clear();
    frame_.layout(size);
    const QRectF whole(QPointF(0, 0), size);
    fillRect(p, whole.adjusted(part.chartLine.width / 2, part.chartLine.width / 2, -part.chartLine.width / 2, -part.chartLine.width / 2),
             part.chartFill, {});
    p.setRenderHint(QPainter::Antialiasing, true);
    bool cartesian = false;
    for (const ChartGroup& g : part.groups) cartesian = cartesian || isCartesian(g.kind);
    const bool solid = cartesian && threeDCartesian(part) && solid_.scene.g;
    if (cartesian && !cramped) fillRect(p, plot, part.plotFill, {});
    axes_.primaryValue = nullptr;
    // Surface bands follow the value axis's steps; the legend names them, so it is laid out again.
    if (bands_.setBands(size)) frame_.layout(size);
    for (const Axis& a : axes_.axes)
      if (!a.category && a.index >= 0 && !axes_.primaryValue) axes_.primaryValue = &a;
    if (solid) {
      for (const auto& g : part.groups)
        for (const auto& s : g.series) look_.seriesSlot(s);
      solid_.drawWalls3D(p);
      for (const ChartGroup& g : part.groups) solid_.drawGroup3D(p, g);
      solid_.drawAxes3D(p);
    } else if (cartesian && !cramped) {
      axisPainter_.drawAxes(p, true);
    }
    // Groups in the part's order, those on the second pair of axes over those on the first (the
    // first cartesian group's); areas and bars under lines within each.
    const auto first = std::find_if(part.groups.begin(), part.groups.end(), [](const ChartGroup& g) { return isCartesian(g.kind); });
    const auto firstAxes = first == part.groups.end() ? std::pair(-1, -1) : axes_.groupAxes[static_cast<std::size_t>(first - part.groups.begin())];
    for (int pass = 0; pass < 4; ++pass)
      for (std::size_t gi = 0; gi < part.groups.size(); ++gi) {
        const ChartGroup& g = part.groups[gi];
        const bool under = g.kind == ChartKind::Area || g.kind == ChartKind::Bar || g.kind == ChartKind::Surface || g.kind == ChartKind::Pie ||
                           g.kind == ChartKind::Doughnut || g.kind == ChartKind::OfPie || g.kind == ChartKind::Radar;
        const bool second = isCartesian(g.kind) && axes_.groupAxes[gi] != firstAxes;
        if ((pass % 2 == 0) != under || (pass >= 2) != second || solid || (cramped && isCartesian(g.kind))) continue;
        for (const auto& s : g.series) look_.seriesSlot(s);
        const auto [xi, yi] = axes_.groupAxes[gi];
        const Axis* x = xi >= 0 ? &axes_.axes[static_cast<std::size_t>(xi)] : nullptr;
        const Axis* y = yi >= 0 ? &axes_.axes[static_cast<std::size_t>(yi)] : nullptr;
        p.save();
        // Bars and areas end at the plot's edges; markers may stand over them.
        if (g.kind == ChartKind::Line || g.kind == ChartKind::Stock) p.setClipRect(plot.adjusted(-12, -12, 12, 12));
        else if (isCartesian(g.kind) && g.kind != ChartKind::Bubble && g.kind != ChartKind::Scatter) p.setClipRect(plot.adjusted(-1, -1, 1, 1));
        switch (g.kind) {
          case ChartKind::Bar: if (x && y) series2D_.drawBars(p, g, *x, *y); break;
          case ChartKind::Line: if (x && y) series2D_.drawLineMarks(p, g, *x, *y), series2D_.drawLines(p, g, *x, *y); break;
          case ChartKind::Area: if (x && y) series2D_.drawAreas(p, g, *x, *y), series2D_.drawLineMarks(p, g, *x, *y); break;
          case ChartKind::Stock: if (x && y) series2D_.drawStock(p, g, *x, *y); break;
          case ChartKind::Scatter:
          case ChartKind::Bubble: if (x && y) series2D_.drawXY(p, g, *x, *y); break;
          case ChartKind::Surface: if (y) bands_.drawSurface(p, g, *y); break;
          case ChartKind::Pie:
          case ChartKind::Doughnut: g.threeD && g.kind == ChartKind::Pie ? pies_.drawPie3D(p, g) : pies_.drawPie(p, g); break;
          case ChartKind::OfPie: pies_.drawOfPie(p, g); break;
          case ChartKind::Radar: bands_.drawRadar(p, g); break;
        }
        if (x && y && drawsTrendlines(g)) trends_.drawTrendlines(p, g, *x, *y), trends_.drawErrorBars(p, g, *x, *y);
        p.restore();
      }
    // The plot area's border lies under the axis lines.
    if (cartesian && !cramped && part.plotLine.kind == ChartStroke::Kind::Solid) fillRect(p, plot, {}, part.plotLine);
    if (cartesian && !cramped && !solid) axisPainter_.drawAxes(p, false);
    frame_.drawTitles(p);
    legend_.drawLegend(p);
    fillRect(p, whole.adjusted(part.chartLine.width / 2, part.chartLine.width / 2, -part.chartLine.width / 2, -part.chartLine.width / 2),
             {}, part.chartLine);
    drawn.plot = cramped ? QRectF() : plot;
    drawn.valueLabels = valueLabels;
    drawn.dataLabels = dataLabels;
  }
};


ChartPicture::ChartPicture() : d_(std::make_unique<Impl>()) {}
ChartPicture::~ChartPicture() = default;

bool ChartPicture::build(pugi::xml_node chartSpace, const Theme& theme, QString* problem, const PictureOf& picture) {
  d_->part = readChartPart(chartSpace, theme, picture);
  d_->ok = d_->part.problem.isEmpty();
  if (!d_->ok && problem) *problem = d_->part.problem;
  return d_->ok;
}

QStringList ChartPicture::valueAxisLabels() const { return d_->drawn.valueLabels; }

QStringList ChartPicture::dataLabels() const { return d_->drawn.dataLabels; }

const ChartDrawn& ChartPicture::drawn() const { return d_->drawn; }

bool ChartPicture::paint(QPainter& painter, const QRectF& target) {
  if (!d_->ok) return false;
  // Points: a twentieth of the target in units.
  const QSizeF size(target.width() / 20.0, target.height() / 20.0);
  if (size.width() < 1 || size.height() < 1) return true;
  painter.save();
  painter.translate(target.topLeft());
  painter.scale(target.width() / size.width(), target.height() / size.height());
  painter.setClipRect(QRectF(QPointF(0, 0), size), Qt::IntersectClip);
  d_->paint(painter, size);
  painter.restore();
  return true;
}

}  // namespace korrin::render

