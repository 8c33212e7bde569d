/*
 * Turns the values of one chart group into painted shapes on a pair of axes handed in with their
 * scales. Bars, lines and areas take their heights from stackedAt, so stacked and unstacked groups
 * share the same path; drawXY places the raw values itself. What is painted is also recorded in
 * the shared drawn, and series points go under the slot that look_ gives the series. Painting
 * order is the layering: marks, then lines, then markers and labels. drawStock keeps that order
 * itself, while drawLineMarks has to be called before drawLines for its marks to lie behind the
 * lines.
 */
#include "platform/render/ChartSeries2D.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>

namespace korrin::render::chart {

// linePoints, drawLines and the label loop of drawAreas all ask this same question and must get
// the same answer, or their points and indexes would no longer match.
bool ChartSeries2D::blankAtBase(const ChartGroup& g) const { return part.blanks == ChartPart::Blanks::Zero || (g.kind == ChartKind::Area && g.stacked()); }

// Has two modes. With present, the result has exactly one entry per value, so index i means the
// same in both lists; a blank is flagged false and a value the axis cannot place becomes a NaN
// point. Without it, points with no finite value are left out and the list may be shorter than the
// values. With base set it traces the lower edge of the stack instead of the top.
std::vector<QPointF> ChartSeries2D::linePoints(const ChartGroup& g, std::size_t j, const Axis& x, const Axis& y, bool base, std::vector<bool>* present) {
  std::vector<QPointF> pts;
  const ChartSeries& s = g.series[j];
  for (std::size_t i = 0; i < s.values.size(); ++i) {
    auto [top, b] = stackedAt(g, j, i);
    const bool has = finite(s.values[i]);
    if (present) present->push_back(has);
    // A blank that stands at its base takes the base of its own stack, not its top; other blanks
    // become NaN and are dealt with just below.
    double v = base ? b : (has ? top : (blankAtBase(g) ? b : std::numeric_limits<double>::quiet_NaN()));
    if (!finite(v)) {
      if (!present) continue;
      // The zero only keeps the lists in step; the false flag in present is what tells the caller
      // that it is no real value.
      v = 0;
    }
    // Where the axis has no place for it, a line runs on to the next point whatever blanks do.
    if (present && !y.places(v)) {
      pts.emplace_back(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN());
      continue;
    }
    const double cx = x.at(x.place(i), part), vy = y.at(v, part);
    // With the category axis running up the side, the value gives the horizontal position and the
    // category the vertical one.
    pts.push_back(x.vertical ? QPointF(vy, cx) : QPointF(cx, vy));
  }
  return pts;
}

// Works in three passes, so that series lines lie over all bars and labels over both. The first
// pass notes each rectangle drawn in ends, which the second uses to find neighbouring bars.
void ChartSeries2D::drawBars(QPainter& p, const ChartGroup& g, const Axis& x, const Axis& y) {
  const std::size_t n = g.series.size();
  std::map<std::pair<std::size_t, std::size_t>, QRectF> ends;  // by series and point: the bar drawn
  const double overlap = g.overlap / 100.0;
  const auto [barW, groupW] = axes_.barWidths(g, x);
  // Side by side, bars grow from where their categories cross the values: zero, unless the
  // part sets the crossing elsewhere.
  const double base0 = y.at(x.index >= 0 ? axes_.crossingOn(x, y) : std::clamp(0.0, y.scale.min, y.scale.max), part);
  for (std::size_t j = 0; j < n; ++j) {
    const ChartSeries& s = g.series[j];
    auto& pts = drawn.points[look_.seriesSlot(s)];
    for (std::size_t i = 0; i < s.values.size(); ++i) {
      auto [top, base] = stackedAt(g, j, i);
      // A bar skipped here gets no entry in ends either, so no series line is drawn to or from it.
      if (!finite(top) || !y.places(top)) continue;
      const double c = x.at(x.place(i), part);
      // Series follow one another the way the category axis runs (up the side for bars).
      const double sign = axes_.along(x);
      // The group is centred on its category, and side by side each series moves on by the bar's
      // width less the overlap. With barW 10 and overlap 25 the step is 7.5; an overlap of -50
      // makes it 15 and leaves a gap of 5. Stacked series all start at the same place.
      const double first = c - sign * groupW / 2 + (g.stacked() ? 0 : sign * static_cast<double>(j) * barW * (1 - overlap));
      // Finds the lower edge whichever way the axis runs. With c 100, groupW 40, barW 20, no
      // overlap and sign -1, the first series starts at 120 and covers 100 to 120, and the second
      // covers 80 to 100.
      const double from = std::min(first, first + sign * barW);
      const double b = g.stacked() ? y.at(std::clamp(base, y.scale.min, y.scale.max), part) : base0;
      // Clamping to the scale ends a bar at the edge of the axis when its value lies beyond it.
      const double e = y.at(std::clamp(top, y.scale.min, y.scale.max), part);
      QRectF r = x.vertical ? QRectF(QPointF(std::min(b, e), from), QPointF(std::max(b, e), from + barW))
                            : QRectF(QPointF(from, std::min(b, e)), QPointF(from + barW, std::max(b, e)));
      const ChartFill f = look_.pointFill(s, static_cast<int>(i), s.values[i]);
      const ChartStroke l = look_.pointLine(s, static_cast<int>(i));
      p.setBrush(brushOf(p, f, r));
      p.setPen(penOf(l));
      p.drawRect(r);
      pts.push_back(x.vertical ? QPointF(e, r.center().y()) : QPointF(r.center().x(), e));
      // Keyed by series first, then point, so the next bar of the same series is found by adding
      // one to the second part.
      ends[{j, i}] = r;
    }
  }
  // Series lines join each series' end in one stacked bar to its end in the next.
  if (g.stacked() && g.seriesLinesShown) {
    p.setPen(joinPenOf(g.seriesLines));
    for (const auto& [key, r] : ends) {
      const auto next = ends.find({key.first, key.second + 1});
      if (next == ends.end()) continue;
      // The tops are worked out again because the rectangle has its corners sorted and no longer
      // tells which edge is the bar's end.
      const double top = stackedAt(g, key.first, key.second).first, nextTop = stackedAt(g, key.first, key.second + 1).first;
      const double e = y.at(std::clamp(top, y.scale.min, y.scale.max), part), ne = y.at(std::clamp(nextTop, y.scale.min, y.scale.max), part);
      // Within this loop n is the next bar's rectangle and hides the series count of the same
      // name.
      const QRectF& n = next->second;
      // From the side of one bar that faces the next to the side of the next that faces it.
      QLineF line;
      if (x.vertical) {
        // Comparing the centres keeps the line in the gap between the bars even when the category
        // axis runs the other way.
        const bool down = n.center().y() > r.center().y();
        line = QLineF(e, down ? r.bottom() : r.top(), ne, down ? n.top() : n.bottom());
      } else {
        const bool right = n.center().x() > r.center().x();
        line = QLineF(right ? r.right() : r.left(), e, right ? n.left() : n.right(), ne);
      }
      p.drawLine(line);
      drawn.seriesLines.push_back(line);
    }
  }
  // Labels over everything.
  for (std::size_t j = 0; j < n; ++j) {
    const ChartSeries& s = g.series[j];
    if (!s.anyLabels()) continue;
    for (std::size_t i = 0; i < s.values.size(); ++i) {
      auto [top, base] = stackedAt(g, j, i);
      // Uses the same test as the drawing pass, so a label appears only where a bar was drawn.
      if (!finite(top) || !y.places(top) || !s.labelsAt(i).any()) continue;
      const double c = x.at(x.place(i), part);
      const double mid = axes_.barMiddle(g, j, c, x);
      const double b = g.stacked() ? y.at(std::clamp(base, y.scale.min, y.scale.max), part) : base0;
      const double e = y.at(std::clamp(top, y.scale.min, y.scale.max), part);
      auto pt = [&](double along) { return x.vertical ? QPointF(along, mid) : QPointF(mid, along); };
      // Points from the base towards the bar's end. Screen y grows downwards, so an upright bar
      // whose end has the smaller y points up with -1; a bar of no length counts as pointing right
      // or up.
      QPointF dir = x.vertical ? QPointF(e >= b ? 1 : -1, 0) : QPointF(0, e <= b ? -1 : 1);
      const QString pos = s.labelsAt(i).position;
      const QString t = labels_.labelText(g, s, i, std::numeric_limits<double>::quiet_NaN());
      // Stacked bars have no room past their ends (the next one stands there): labels the file
      // puts outside stand in the middle, as unplaced ones do.
      const bool middle = pos == QLatin1String("ctr") || (g.stacked() && (pos.isEmpty() || pos == QLatin1String("outEnd")));
      // Middle labels get no direction. The other cases anchor at the end or the base and pass the
      // way to move off it: back into the bar for inEnd, along it for inBase, and past the end for
      // everything else, including side by side bars with no position set.
      if (middle) labels_.putLabel(p, s, i, t, (pt(b) + pt(e)) / 2, {});
      else if (pos == QLatin1String("inEnd")) labels_.putLabel(p, s, i, t, pt(e), -dir);
      else if (pos == QLatin1String("inBase")) labels_.putLabel(p, s, i, t, pt(b), dir);
      else labels_.putLabel(p, s, i, t, pt(e), dir);
    }
  }
}

void ChartSeries2D::drawLines(QPainter& p, const ChartGroup& g, const Axis& x, const Axis& y) {
  for (std::size_t j = 0; j < g.series.size(); ++j) {
    const ChartSeries& s = g.series[j];
    std::vector<bool> present;
    // Asking for present keeps all in step with the series' values, which the tests by i below
    // depend on.
    const std::vector<QPointF> all = linePoints(g, j, x, y, false, &present);
    std::vector<QPointF> run, shown;
    std::vector<std::size_t> shownAt;
    QPen pen = penOf(s.line);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    // Strokes the run gathered so far and starts a new one. A run of one point gives no line,
    // though the point stays in shown and so still goes to drawMarkers. Stock lines are never
    // smoothed.
    auto flush = [&] {
      if (run.size() > 1 && g.kind != ChartKind::Stock) p.strokePath(curve(run, s.smooth), pen);
      else if (run.size() > 1 && pen.style() != Qt::NoPen) p.strokePath(curve(run, false), pen);
      run.clear();
    };
    for (std::size_t i = 0; i < all.size(); ++i) {
      // Where blanks neither break the line nor stand at their base, the blank is just passed over
      // and the run joins its neighbours directly.
      if (!present[i] && !blankAtBase(g)) {
        // Stacked, the line is not carried over it.
        if (part.blanks == ChartPart::Blanks::Gap || g.stacked()) flush();
        continue;
      }
      if (!finite(all[i].y())) continue;
      run.push_back(all[i]);
      shown.push_back(all[i]);
      // Since shown leaves points out, this holds the value index of each one; markers and labels
      // need it to find their own settings.
      shownAt.push_back(i);
    }
    // The last run has no blank after it to end it, so it is stroked here.
    flush();
    drawn.points[look_.seriesSlot(s)] = shown;
    look_.drawMarkers(p, g, s, shown, shownAt);
    if (s.anyLabels())
      for (std::size_t k = 0; k < shown.size(); ++k) {
        const std::size_t i = shownAt[k];
        if (labelled(s, i))
          labels_.putLabel(p, s, i, labels_.labelText(g, s, i, std::numeric_limits<double>::quiet_NaN()), shown[k], labels_.awayOf(s.labelsAt(i).position), {},
                   labels_.labelClearance(g, s, i));
      }
  }
}

void ChartSeries2D::drawAreas(QPainter& p, const ChartGroup& g, const Axis& x, const Axis& y) {
  // Later series stand behind earlier ones unless stacked.
  std::vector<std::size_t> order(g.series.size());
  std::iota(order.begin(), order.end(), 0);
  // Reversed, the first series is painted last and ends up in front.
  if (!g.stacked()) std::reverse(order.begin(), order.end());
  for (std::size_t j : order) {
    const ChartSeries& s = g.series[j];
    // Without present, blanks that do not stand at their base are left out, so the outline runs
    // straight from one neighbour to the other.
    std::vector<QPointF> top = linePoints(g, j, x, y, false, nullptr);
    if (top.empty()) continue;
    std::vector<QPointF> bottom;
    if (g.stacked()) {
      bottom = linePoints(g, j, x, y, true, nullptr);
    } else {
      // Unstacked, an area fills to where its categories cross the values.
      const double zero = y.at(x.index >= 0 ? axes_.crossingOn(x, y) : std::clamp(0.0, y.scale.min, y.scale.max), part);
      for (const QPointF& pt : top) bottom.push_back(x.vertical ? QPointF(zero, pt.y()) : QPointF(pt.x(), zero));
    }
    QPainterPath path(top.front());
    for (const QPointF& pt : top) path.lineTo(pt);
    // The lower edge is walked backwards, so the outline goes out along the top and returns along
    // the bottom without crossing itself.
    for (auto it = bottom.rbegin(); it != bottom.rend(); ++it) path.lineTo(*it);
    path.closeSubpath();
    p.setBrush(brushOf(p, s.fill, path.boundingRect()));
    p.setPen(penOf(s.line));
    p.drawPath(path);
    drawn.points[look_.seriesSlot(s)] = top;
    // The outline leaves blanks out unless they stand at their base: its k-th point is the k-th shown.
    if (s.anyLabels())
      for (std::size_t i = 0, k = 0; i < s.values.size() && k < top.size() && k < bottom.size(); ++i) {
        // Keeps k in step with the outline. For the values 4, blank, 6 with the blank left out, i
        // 0 goes with k 0 and i 2 with k 1; k also moves on past points that carry no label.
        if (!finite(s.values[i]) && !blankAtBase(g)) continue;
        if (labelled(s, i)) labels_.putLabel(p, s, i, labels_.labelText(g, s, i, std::numeric_limits<double>::quiet_NaN()), (top[k] + bottom[k]) / 2, {});
        ++k;
      }
  }
}

void ChartSeries2D::drawLineMarks(QPainter& p, const ChartGroup& g, const Axis& x, const Axis& y) {
  const bool line = g.kind == ChartKind::Line;
  const bool hiLow = line && g.hiLowLines, upDown = line && g.upDownBars && g.series.size() >= 2;
  if (g.threeD || (!hiLow && !upDown && !g.dropLines)) return;
  // Drop lines end at zero, or at the nearest end of the scale when zero lies outside it: on a
  // scale from 5 to 20 they end at 5.
  const double axisAt = std::clamp(0.0, y.scale.min, y.scale.max);
  for (std::size_t i = 0; i < pointsOf(g); ++i) {
    double hi = -std::numeric_limits<double>::infinity(), lo = std::numeric_limits<double>::infinity();
    for (std::size_t j = 0; j < g.series.size(); ++j)
      if (const double v = stackedAt(g, j, i).first; finite(v)) hi = std::max(hi, v), lo = std::min(lo, v);
    // With no finite value in the category, hi is still minus infinity and lo plus infinity, so
    // the test fails and the category is skipped.
    if (!(hi >= lo)) continue;
    const double across = x.at(x.place(i), part);
    auto at = [&](double v) { return x.vertical ? QPointF(y.at(v, part), across) : QPointF(across, y.at(v, part)); };
    if (g.dropLines) {
      p.setPen(penOf(*g.dropLines));
      p.drawLine(at(hi), at(axisAt));
      drawn.dropLines.emplace_back(at(hi), at(axisAt));
    }
    const double none = std::numeric_limits<double>::quiet_NaN();
    // NaN switches a mark off: no high-low line where all values are equal, and no up or down bar
    // unless the group is a line chart with two series or more.
    marksAt(p, g, x, y, i, hiLow && hi > lo ? hi : none, lo, upDown ? stackedAt(g, 0, i).first : none,
            stackedAt(g, g.series.size() - 1, i).first);
  }
}

// Shared by drawLineMarks and drawStock. The high-low line is drawn first, so the bar covers the
// part of it that it spans.
void ChartSeries2D::marksAt(QPainter& p, const ChartGroup& g, const Axis& x, const Axis& y, std::size_t i, double hi, double lo, double open, double close) {
  const double across = x.at(x.place(i), part);
  auto at = [&](double v) { return x.vertical ? QPointF(y.at(v, part), across) : QPointF(across, y.at(v, part)); };
  if (g.hiLowLines && finite(hi) && finite(lo)) {
    p.setPen(penOf(*g.hiLowLines));
    p.drawLine(at(hi), at(lo));
    drawn.hiLowLines.emplace_back(at(hi), at(lo));
  }
  if (g.upDownBars && finite(open) && finite(close)) {
    // The gap is a percentage of the bar's width: a slot of 60 with gapWidth 150 gives 60 / 2.5 =
    // 24.
    const double w = x.slot() / (1 + g.gapWidth / 100.0);
    // Both corners lie on the category's centre line, so the rectangle starts with no thickness
    // and is widened by half of w to each side. It is normalised first because open may lie above
    // or below close.
    const QRectF r = QRectF(at(open), at(close)).normalized().adjusted(x.vertical ? 0 : -w / 2, x.vertical ? -w / 2 : 0,
                                                                      x.vertical ? 0 : w / 2, x.vertical ? w / 2 : 0);
    // An unchanged value counts as up.
    const bool up = close >= open;
    fillRect(p, r, up ? g.upFill : g.downFill, up ? g.upLine : g.downLine);
    drawn.upDownBars.push_back(r);
  }
}

void ChartSeries2D::drawStock(QPainter& p, const ChartGroup& g, const Axis& x, const Axis& y) {
  const std::size_t n = g.series.size();
  const std::size_t points = pointsOf(g);
  // A missing series or a short one reads as NaN, which marksAt takes as no mark there.
  auto v = [&](std::size_t j, std::size_t i) {
    return j < n && i < g.series[j].values.size() ? g.series[j].values[i] : std::numeric_limits<double>::quiet_NaN();
  };
  // Open, high, low, close with four series; high, low, close with three.
  const std::size_t hi = n >= 4 ? 1 : 0, lo = n >= 4 ? 2 : 1, cl = n >= 4 ? 3 : 2;
  for (std::size_t i = 0; i < points; ++i)
    marksAt(p, g, x, y, i, v(hi, i), v(lo, i), n >= 4 ? v(0, i) : std::numeric_limits<double>::quiet_NaN(), v(cl, i));
  drawLines(p, g, x, y);
}

void ChartSeries2D::drawXY(QPainter& p, const ChartGroup& g, const Axis& x, const Axis& y) {
  // The biggest bubble shown is a quarter of the plot's side at a scale of 100.
  double biggest = 0;
  // Taken over all series, so bubbles of different series share one scale. Negative sizes count by
  // their magnitude, and only when they are shown.
  for (const auto& s : g.series)
    for (double z : s.sizes)
      if (z >= 0 || g.negativeBubbles) biggest = std::max(biggest, std::fabs(z));
  // A plot of 400 by 300 at a scale of 100 gives a largest diameter of 75.
  const double maxD = std::min(plot.width(), plot.height()) * 0.25 * g.bubbleScale / 100.0;
  const bool bubbles = g.kind == ChartKind::Bubble;
  for (const ChartSeries& s : g.series) {
    // The points shown (a blank counted as zero among them, bubbles aside), and the line's
    // runs between them, which a blank breaks where the chart shows blanks as gaps.
    std::vector<QPointF> pts;
    std::vector<std::size_t> pointsAt;
    std::vector<std::vector<QPointF>> runs(1);
    // A point needs both an x and a value, so the shorter list sets the count.
    for (std::size_t i = 0; i < s.values.size() && i < s.xs.size(); ++i) {
      double v = s.values[i];
      if (!finite(v)) {
        // A new run opens only when the last one has points, so several blanks in a row make a
        // single break.
        if (part.blanks == ChartPart::Blanks::Gap && !runs.back().empty()) runs.emplace_back();
        if (bubbles || part.blanks != ChartPart::Blanks::Zero) continue;
        v = 0;
      }
      // A point a log axis has no place for is none: the line runs past it, gaps or not.
      if (!x.places(s.xs[i]) || !y.places(v)) continue;
      pts.emplace_back(x.at(s.xs[i], part), y.at(v, part));
      // Maps each point kept back to its value index, as blanks and unplaceable points are missing
      // from pts.
      pointsAt.push_back(i);
      runs.back().push_back(pts.back());
    }
    drawn.points[look_.seriesSlot(s)] = pts;
    if (g.kind == ChartKind::Bubble) {
      for (std::size_t k = 0; k < pts.size(); ++k) {
        const std::size_t i = pointsAt[k];
        if (i >= s.sizes.size()) continue;
        const bool negative = s.sizes[i] < 0;
        const double share = biggest > 0 ? std::fabs(s.sizes[i]) / biggest : 0;
        // By default a bubble's area follows its size, hence the square root; with bubbleWidths
        // its diameter does. With a largest diameter of 75, a bubble a quarter the size of the
        // biggest is 37.5 across by area and 18.75 by width.
        const double d = maxD * (g.bubbleWidths ? share : std::sqrt(share));
        const QRectF r(pts[k].x() - d / 2, pts[k].y() - d / 2, d, d);
        if (negative && !g.negativeBubbles) continue;
        // A negative bubble is drawn hollow, in its fill's colour where it has no line.
        const ChartFill f = look_.pointFill(s, static_cast<int>(i), s.values[i]);
        QPen pen = penOf(look_.pointLine(s, static_cast<int>(i)));
        if (negative && pen.style() == Qt::NoPen) pen = QPen(f.color, 0.75);
        p.setBrush(negative ? QBrush(Qt::NoBrush) : brushOf(p, f, r));
        p.setPen(pen);
        p.drawEllipse(r);
        drawn.bubbles.push_back({r, negative});
      }
    } else {
      QPen pen = penOf(s.line);
      pen.setCapStyle(Qt::RoundCap);
      pen.setJoinStyle(Qt::RoundJoin);
      for (const auto& run : runs)
        if (run.size() > 1 && pen.style() != Qt::NoPen) p.strokePath(curve(run, s.smooth), pen);
      look_.drawMarkers(p, g, s, pts, pointsAt);
    }
    if (s.anyLabels())
      for (std::size_t k = 0; k < pts.size(); ++k) {
        const std::size_t i = pointsAt[k];
        const QPointF at = pts[k];
        if (!labelled(s, i)) continue;
        const QString text = labels_.labelText(g, s, i, std::numeric_limits<double>::quiet_NaN());
        if (g.kind == ChartKind::Bubble) labels_.putLabel(p, s, i, text, at, {});
        else labels_.putLabel(p, s, i, text, at, labels_.awayOf(s.labelsAt(i).position), {}, labels_.labelClearance(g, s, i));
      }
  }
}

}  // namespace korrin::render::chart
