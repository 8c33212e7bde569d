#include "platform/render/ChartFrameLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>

namespace korrin::render::chart {

double ChartFrameLayout::titleWidth(double angle, std::optional<bool> uprightAxis, const QSizeF& chart) {
  const double turn = std::fabs(angle);
  if (uprightAxis && *uprightAxis) return turn >= 75 ? 0.8 * chart.height() : 0.2 * chart.width();
  if (turn <= 15) return 0.8 * chart.width();
  return uprightAxis ? 0.2 * chart.height() : 0.49 * chart.height();
}

void ChartFrameLayout::stack(Placed& t) {
  t.text.text = stackedLetters(t.text.text);
  t.text.spanLines.clear();
  t.text.lineFonts.clear();
  t.angle = 0;
}

void ChartFrameLayout::layout(const QSizeF& size) {
  const double dx = size.width() * 0.02, dy = size.height() * 0.02;
  // Title, legend and plot keep within the chart area's border.
  const double edge = part.chartLine.kind == ChartStroke::Kind::Solid ? std::max(0.0, part.chartLine.width) / 2 : 0;
  const QRectF inside = QRectF(QPointF(0, 0), size).adjusted(edge, edge, -edge, -edge);
  QRectF rest = inside;
  layTitle(size, inside, rest, dy);
  layLegendBox(size, inside, rest);
  axes_.setUpAxes();
  const std::vector<TitleRoom> titleRooms = takeTitleRooms(size, rest);
  QRectF avail = rest.adjusted(dx, dy, -dx, -dy);
  bool inner = false;
  if (part.plotLayout && part.plotLayout->sized) {
    avail = manual(*part.plotLayout, size, avail);
    inner = part.plotLayout->inner;
  }
  fitPlot(avail, inner);
  placeAxisTitles(titleRooms, avail, dx, dy);
}

// The chart's title at the top, taking its room from `rest` unless it overlays the plot.
void ChartFrameLayout::layTitle(const QSizeF& size, const QRectF& inside, QRectF& rest, double dy) {
  title.reset();
  if (part.hasTitle && !part.title.isEmpty()) {
    Placed t;
    t.text = textOf(part, part.title, part.titleText, 18);
    for (const ChartText& line : part.titleLines) t.text.lineFonts.push_back(textOf(part, QString(), line, 18).font);
    if (!part.titleRuns.empty()) t.text.spanLines = spansOf(part, part.titleRuns, 18);
    // The title turns as its body says.
    const double turn = axes_.turnOf(part.titleText).value_or(0);
    t.angle = std::fabs(turn) > 0.5 ? turn : 0;
    if (axes_.stackedText(part.titleText)) stack(t);
    else wrapLines(t.text, titleWidth(t.angle, std::nullopt, inside.size()));
    QSizeF s = t.text.size();
    // The title's frame stands taller than its lines: a third of the size over them, three
    // tenths under them.
    const double px = t.text.font.pixelSize();
    t.above = px / 3, t.below = px * 0.3;
    s.rheight() += t.above + t.below;
    // Turned, the room beside the text, a quarter of its size each way, turns into its height.
    if (t.angle != 0) t.side = px / 4, s.rwidth() += 2 * t.side;
    s = turned(s, t.angle);
    const double top = inside.top() + dy + 1.1 * kMm;
    t.box = QRectF(rest.center().x() - s.width() / 2, top, s.width(), s.height());
    if (part.titleLayout) t.box = manual(*part.titleLayout, size, t.box);
    else if (!part.titleOverlay) rest.setTop(top + s.height());
    title = t;
  }
}

// The legend at the edge its position names, taking its room from `rest`.
void ChartFrameLayout::layLegendBox(const QSizeF& size, const QRectF& inside, QRectF& rest) {
  legend_.collectLegend();
  legend_.legendBox = QRectF();
  if (part.legend && !legend_.legendEntries.empty()) {
    const QString pos = part.legendPos;
    const bool wide = pos == QLatin1String("b") || pos == QLatin1String("t");
    const double xm = 2.1 * kMm, ym = 0, room = 2 * kMm, atTop = 1.83 * kMm;
    // A legend beside the plot may widen to the chart's width, less its margin, to keep its
    // rows below the title; one above it stands a little below the title.
    const QSizeF s = wide ? legend_.layLegend(QSizeF(rest.width(), rest.height() - (pos == QLatin1String("t") ? atTop : 0)), true)
                          : legend_.layLegend(QSizeF(rest.width() / 3, rest.height()), false, false, rest.width() - xm);
    QRectF box;
    const QPointF c = inside.center();
    // Centred on the chart, a legend beside the plot keeps within it, its entries below the
    // title's lines: the room under those lines and round the entries is empty where no frame
    // shows it.
    double clear = rest.top();
    if (title && !part.titleLayout && !part.titleOverlay) {
      auto shows = [](const ChartFrame& f) { return f.fill.visible() || f.line.kind == ChartStroke::Kind::Solid; };
      if (!shows(part.titleFrame)) clear = title->box.bottom() - title->below;
      if (!shows(part.legendFrame) && !legend_.entryBoxes.empty()) clear -= legend_.entryBoxes.front().top();
    }
    const double middle = std::clamp(c.y() - s.height() / 2, clear, std::max(clear, inside.bottom() - s.height()));
    if (pos == QLatin1String("b")) box = QRectF(c.x() - s.width() / 2, inside.bottom() - ym - s.height(), s.width(), s.height());
    else if (pos == QLatin1String("t")) box = QRectF(c.x() - s.width() / 2, rest.top() + atTop, s.width(), s.height());
    else if (pos == QLatin1String("l")) box = QRectF(inside.left() + xm, middle, s.width(), s.height());
    else if (pos == QLatin1String("tr")) box = QRectF(inside.right() - xm - s.width(), rest.top() + ym, s.width(), s.height());
    else box = QRectF(inside.right() - xm - s.width(), middle, s.width(), s.height());
    // A legend the file moves keeps its room where it would stand, unless it may overlay the
    // plot: moving it does not give the plot more room.
    if (!part.legendOverlay && !s.isEmpty()) {
      // Beside a flat plot the legend's margin is the plot's own; a 3-D scene, laid out apart,
      // keeps its own margin.
      const double beside = threeDCartesian(part) ? xm : 0;
      if (pos == QLatin1String("b")) rest.setBottom(box.top() - room);
      else if (pos == QLatin1String("t")) rest.setTop(box.bottom());
      else if (pos == QLatin1String("l")) rest.setLeft(box.right() + beside);
      else rest.setRight(box.left() - beside);
    }
    if (part.legendLayout) {
      box = manual(*part.legendLayout, size, box);
      if (part.legendLayout->sized) legend_.layLegend(box.size(), true, true);
    }
    legend_.legendBox = box;
  }

}

// Axis titles take their room beside the plot.
std::vector<ChartFrameLayout::TitleRoom> ChartFrameLayout::takeTitleRooms(const QSizeF& size, QRectF& rest) {
  axisTitles.clear();
  // A value axis's unit label comes first, at the axis's far end.
  std::vector<TitleRoom> titleRooms;
  std::vector<std::pair<int, bool>> texts;
  for (std::size_t i = 0; i < axes_.axes.size(); ++i) {
    const Axis& a = axes_.axes[i];
    if (a.index < 0) continue;
    // A deleted axis keeps its title, which the file lists on its own.
    if (a.shown && a.props(part).showUnitLabel && !a.category) texts.emplace_back(static_cast<int>(i), true);
    if (!a.props(part).title.isEmpty()) texts.emplace_back(static_cast<int>(i), false);
  }
  std::map<int, double> taken;  // by axis: the room its texts take so far
  for (const auto& [i, unitLabel] : texts) {
    const Axis& a = axes_.axes[static_cast<std::size_t>(i)];
    const ChartAxis& props = a.props(part);
    Placed t;
    t.text = unitLabel ? textOf(part, props.unitLabel, props.unitText, part.fontPt) : textOf(part, props.title, props.titleText, part.fontPt);
    if (unitLabel) t.text.font.setBold(props.unitText.bold.value_or(true));
    else if (!props.titleRuns.empty()) t.text.spanLines = spansOf(part, props.titleRuns, part.fontPt);
    // Upright titles read upwards on either side and level ones across, unless the part turns
    // them.
    const ChartText& look = unitLabel ? props.unitText : props.titleText;
    t.angle = axes_.turnOf(look).value_or(a.vertical ? -90 : 0);
    if (axes_.stackedText(look)) stack(t);
    else wrapLines(t.text, titleWidth(t.angle, a.vertical, size));
    const QSizeF s = turned(t.text.size(), t.angle);
    t.box = QRectF(QPointF(), s);
    // The first text beside an axis keeps its clear of the plot; the next stands past it.
    const double own = a.vertical ? s.width() : s.height();
    const double room = taken.count(i) ? own + kMm : own + (a.vertical ? 6.1 : 6.3) * kMm;
    if (a.vertical) {
      if (a.far) rest.setRight(rest.right() - room);
      else rest.setLeft(rest.left() + room);
    } else {
      if (a.far) rest.setTop(rest.top() + room);
      else rest.setBottom(rest.bottom() - room);
    }
    axisTitles.push_back(t);
    titleRooms.push_back({i, taken.count(i) ? taken[i] + kMm : 0, unitLabel});
    taken[i] += own;
  }

  return titleRooms;
}

// The plot in what the title, legend and axis titles leave: less its axes' labels beside it,
// a 3-D scene as its camera fits, a round plot the largest square.
void ChartFrameLayout::fitPlot(const QRectF& avail, bool inner) {
  bool cartesian = false;
  for (const ChartGroup& g : part.groups) cartesian = cartesian || isCartesian(g.kind);
  plot = avail;
  roundArea = avail;
  aroundPlot = QMarginsF();
  cramped = false;
  if (cartesian && threeDCartesian(part)) {
    solid_.layout3D(avail);
  } else if (cartesian) {
    axes_.labelRoom = avail.height() * kTurnedShare;
    for (int round = 0; round < 3; ++round) {
      double left = 0, right = 0, top = 0, bottom = 0;
      for (Axis& a : axes_.axes) {
        a.plot = plot;
        const double len = a.vertical ? plot.height() : plot.width();
        if (!a.category) axes_.scaleAxis(a, len, a.vertical && !axes_.uprightValues(a) ? lineMetrics(axes_.axisText(a, QString()).font).height() : axes_.valueLabelExtentWidest(a));
        double extent = 0;
        if (tableUnder(part, a)) {
          axes_.fitCategoryLabels(a);
          extent = table_.tableRow() * static_cast<double>(table_.tableSeries().size() + 1);
          left = std::max(left, table_.tableNames());
        } else {
          if (axes_.labelsShown(a)) extent = (a.category ? axes_.fitCategoryLabels(a) : axes_.valueLabelExtent(a)) + axes_.labelGap(a);
          if (axes_.labelsShown(a) && a.category) {
            a.leafExtent = extent - axes_.labelGap(a);
            for (double level : axes_.groupExtents(a)) extent += level;
          }
          extent += axes_.tickOut(a);
        }
        if (a.category && !axes_.labelsShown(a)) a.shown_.clear();
        if (a.surface) {
          extent = kLabelGap;
          for (const ChartGroup& g : part.groups)
            if (g.kind == ChartKind::Surface)
              for (const ChartSeries& s : g.series) extent = std::max(extent, axes_.axisText(a, s.name).size().width() + kLabelGap);
        }
        a.extent = extent;
        if (!a.shown) continue;
        auto keep = [&](bool far, double room) {
          double& side = a.vertical ? (far ? right : left) : (far ? top : bottom);
          side = std::max(side, room);
        };
        // Labels set apart from their axis stand as far off the plot as beside it, ticks and
        // all; the axis keeps no room for its ticks then. Categories next to an axis crossing
        // the values between their ends stand inside the plot, and take no room beside it.
        if (!axes_.crossesInside(a)) keep(axes_.labelsFar(a), extent);
        // The end labels of a value axis reach half their size past the plot; turned along a
        // level axis, the last one reaches as far past its tick as it stands there. The last
        // stands at the bottom (at the left) of an axis running reversed.
        if (!a.category && axes_.labelsShown(a) && !a.surface) {
          const QSizeF last = axes_.axisText(a, a.labels.value(a.labels.size() - 1)).size();
          const QSizeF first = axes_.axisText(a, a.labels.value(0)).size();
          const bool reversed = a.reversed(part);
          double& end = a.vertical ? (reversed ? bottom : top) : (reversed ? left : right);
          double& start = a.vertical ? (reversed ? top : bottom) : (reversed ? right : left);
          if (a.vertical) end = std::max(end, turned(last, a.angle).height() / 2);
          else if (std::fabs(a.angle) > 0.5) end = std::max(end, axes_.turnedShift(a, last.width()) + turned(last, a.angle).width() / 2);
          else end = std::max(end, last.width() / 2);
          if (std::fabs(a.angle) <= 0.5) start = std::max(start, (a.vertical ? first.height() : first.width()) / 2);
        }
        // Turned along a level axis, category labels run past their places, beyond the plot's
        // sides near its ends, as do level ones thinned out, wider than their slots; the plot
        // moves in to keep them whole within the chart.
        const bool turnedLabels = std::fabs(a.angle) > 0.5;
        if (a.category && !a.vertical && !a.surface && axes_.labelsShown(a) && !tableUnder(part, a) && (turnedLabels || a.every > 1)) {
          for (int i : axes_.labelPlaces(a)) {
            const QSizeF s = axes_.axisText(a, a.shown_.value(i)).size();
            const double centre = a.at(i, part) + (turnedLabels ? axes_.turnedShift(a, s.width()) : 0), half = turned(s, a.angle).width() / 2;
            left = std::max(left, plot.left() - (centre - half));
            right = std::max(right, centre + half - plot.right());
          }
        }
      }
      plot = inner ? avail : avail.adjusted(left, top, -right, -bottom);
      aroundPlot = QMarginsF(left, top, right, bottom);
      // With no room left the plot is not drawn, rather than drawn over the title and legend;
      // the next round measures its axes on the whole room again.
      cramped = plot.width() < 4 || plot.height() < 4;
      if (cramped) plot = avail;
    }
    for (Axis& a : axes_.axes) a.plot = plot;
  } else {
    // Round plots: the largest square; a pie of pie or bar takes two.
    bool two = false;
    for (const ChartGroup& g : part.groups) two = two || g.kind == ChartKind::OfPie;
    const double side = std::max(1.0, std::min(two ? avail.width() / 2.2 : avail.width(), avail.height()));
    plot = QRectF(avail.center().x() - (two ? side * 1.1 : side / 2), avail.center().y() - side / 2, two ? side * 2.2 : side, side);
  }
}

void ChartFrameLayout::placeAxisTitles(const std::vector<TitleRoom>& titleRooms, const QRectF& avail, double dx, double dy) {
  // Axis titles beside the axes' labels, centred on the plot with its axes' labels (as
  // LibreOffice measures them: an upright title 0.54 mm, a level one 1.07 mm further out).
  const QRectF withAxes = plot.marginsAdded(aroundPlot);
  // What stands between the plot and an axis's title: its labels, unless they stand across.
  auto beside = [this](const Axis& a) { return axes_.labelsFar(a) == a.far ? a.extent : a.lineFar() == a.far ? axes_.tickOut(a) : 0.0; };
  std::size_t k = 0;
  for (const TitleRoom& tr : titleRooms) {
    const Axis& a = axes_.axes[static_cast<std::size_t>(tr.axis)];
    Placed& t = axisTitles[k++];
    const QSizeF s = t.box.size();
    if (a.vertical) {
      const double off = beside(a) + dx + 0.54 * kMm + tr.further;
      // Clear of category labels that run past the plot's side too: no nearer than its room.
      const double x = a.far ? std::max(plot.right() + off, avail.right() + dx + 0.54 * kMm + tr.further)
                             : std::min(plot.left() - off, avail.left() - dx - 0.54 * kMm - tr.further) - s.width();
      const double y = tr.atEnd ? (a.reversed(part) ? plot.bottom() - s.height() : plot.top()) : withAxes.center().y() - s.height() / 2;
      t.box = QRectF(x, y, s.width(), s.height());
    } else {
      const double off = beside(a) + dy + 1.07 * kMm + tr.further;
      const double y = a.far ? plot.top() - off - s.height() : plot.bottom() + off;
      const double x = tr.atEnd ? (a.reversed(part) ? plot.left() : plot.right() - s.width()) : withAxes.center().x() - s.width() / 2;
      t.box = QRectF(x, y, s.width(), s.height());
    }
  }
}

void ChartFrameLayout::drawTitles(QPainter& p) {
  if (title && title->angle == 0) {
    fillRect(p, title->box, part.titleFrame.fill, part.titleFrame.line);
    drawText(p, title->text, title->box.adjusted(0, title->above, 0, -title->below));
  } else if (title) {
    // Turned, its frame turns with it about the middle of the room it takes.
    const QSizeF s = title->text.size() + QSizeF(2 * title->side, title->above + title->below);
    const QRectF frame(-s.width() / 2, -s.height() / 2, s.width(), s.height());
    p.save();
    p.translate(title->box.center());
    p.rotate(title->angle);
    fillRect(p, frame, part.titleFrame.fill, part.titleFrame.line);
    drawText(p, title->text, frame.adjusted(0, title->above, 0, -title->below));
    p.restore();
  }
  if (title) drawn.title = title->text.text;
  for (const Placed& t : axisTitles) {
    drawTurned(p, t.text, t.box.center(), t.angle);
    drawn.axisTitleAngles.push_back(t.angle);
  }
}

}  // namespace korrin::render::chart
