/*
 * Turns the fits and error amounts of a chart's series into strokes and labels on the painter, and
 * notes what it drew in the scene's shared record. drawTrendlines() gathers a series' x and y, has
 * trendModel() fit them, maps the curve through the axes and hands the polyline to
 * drawTrendLabel(), which builds its text with trendEquation() and trendNumber() and stands it by
 * the line's last point. drawErrorBars() works apart from these. The plot rectangle is a reference
 * into the scene, so it must be settled before any of them runs; the painter's state is put back
 * afterwards.
 */
#include "platform/render/ChartTrendlines.h"

#include "platform/render/ChartNumberFormat.h"
#include "platform/render/ChartStatistics.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>

namespace korrin::render::chart {

QString ChartTrendlines::trendNumber(double v, const QString& code) {
  // A format that yields a pattern decides alone; the six-character rule below holds for the rest.
  if (const QString pattern = chartPattern(code); !pattern.isEmpty()) return chartNumber(v, pattern);
  if (v == 0 || !finite(v)) return chartNumber(finite(v) ? 0.0 : v, QString());
  const double a = std::fabs(v);
  // Digits before the point, at least one so that 0.2143 counts its leading zero; the logarithm
  // needs the zero and non-finite values gone by here.
  const int whole = std::max(1, static_cast<int>(std::floor(std::log10(a))) + 1);
  if (whole <= 6) {
    // One of the six characters is the point: 42.857142 has two whole digits, which leaves three
    // decimals and 42.857. The sign is not counted.
    const int decimals = std::max(0, 6 - whole - 1);
    const double scale = std::pow(10.0, decimals), rounded = std::round(a * scale) / scale;
    // Its first digit within the places, else it goes to powers of ten.
    if (a * scale >= 1 && rounded < 1e6) return chartNumber(std::copysign(rounded, v), QString());
  }
  // Reached when rounding to the places would lose the first digit (0.00007 times 10^4 is 0.7) or
  // when the number needs seven digits, as 999999.7 does once rounded to 1000000.
  return chartNumber(v, QStringLiteral("0E+00"));
}

// Coefficients are indexed by power, the constant first. With fewer than two the result is empty,
// without even the "y = ".
std::vector<ChartTrendlines::Run> ChartTrendlines::trendEquation(const TrendModel& m, const QString& code) {
  using Kind = TrendFit::Kind;
  const std::vector<double>& c = m.coef;
  std::vector<Run> out{{QStringLiteral("y = ")}};
  if (c.size() < 2) return {};
  if (m.kind == Kind::Exponential || m.kind == Kind::Power) {
    const bool exp = m.kind == Kind::Exponential;
    // These two kinds keep the logarithm of their leading factor in c[0], so it is raised again
    // here; c[1] is the exponent, written with its own sign.
    out.push_back({trendNumber(std::exp(c[0]), code) + (exp ? QStringLiteral("e") : QStringLiteral("x"))});
    out.push_back({trendNumber(c[1], code) + (exp ? QStringLiteral("x") : QString()), true});
    return out;
  }
  // Zero as the format writes it, so that a term is dropped when its shown text would be zero,
  // even if its coefficient is not quite.
  const QString zero = trendNumber(0, code);
  bool first = true;
  for (std::size_t k = c.size(); k-- > 0;) {
    // The magnitude alone is formatted, since the sign goes into the joining text: coefficients 2
    // and -0.5 give "y = -0.5x + 2".
    const QString n = trendNumber(std::fabs(c[k]), code);
    if (n == zero) continue;
    const bool minus = c[k] < 0;
    const QString sign = first ? (minus ? QStringLiteral("-") : QString()) : (minus ? QStringLiteral(" - ") : QStringLiteral(" + "));
    const QString var = k == 0 ? QString() : m.kind == Kind::Logarithmic ? QStringLiteral("ln(x)") : QStringLiteral("x");
    out.push_back({sign + n + var});
    if (k >= 2) out.push_back({QString::number(k), true});
    first = false;
  }
  // Every term was dropped, which leaves "y = 0" rather than a bare "y = ".
  if (first) out.push_back({zero});
  return out;
}

void ChartTrendlines::drawTrendlines(QPainter& p, const ChartGroup& g, const Axis& x, const Axis& y) {
  const bool xy = isXY(g.kind);
  // Far-off parts of a steep curve are held near the plot, which the clip cuts anyway.
  const QRectF near = plot.adjusted(-100 * plot.width(), -100 * plot.height(), 100 * plot.width(), 100 * plot.height());
  for (const ChartSeries& s : g.series) {
    if (s.trendlines.empty()) continue;
    std::vector<double> xs, ys;
    for (std::size_t i = 0; i < s.values.size(); ++i) {
      // Categories are fitted from 1, so the first, at place 0, has x = 1; the 1 comes off again
      // below when the curve is mapped to the axis.
      xs.push_back(xy && i < s.xs.size() ? s.xs[i] : x.place(i) + 1);
      ys.push_back(s.values[i]);
    }
    for (const ChartTrendline& t : s.trendlines) {
      // Fitted once, for the line and its label; a moving average has no fit.
      const std::optional<TrendModel> model = trendModel(t.fit, xs, ys);
      QPolygonF line;
      for (const auto& [tx, ty] : model ? trendCurve(*model) : trendCurve(t.fit, xs, ys)) {
        const double along = x.at(xy ? tx : tx - 1, part), up = y.at(ty, part);
        // On a chart whose x axis runs up the page the two coordinates change places.
        const QPointF pt = x.vertical ? QPointF(up, along) : QPointF(along, up);
        line << QPointF(std::clamp(pt.x(), near.left(), near.right()), std::clamp(pt.y(), near.top(), near.bottom()));
      }
      if (line.size() < 2) continue;
      p.save();
      p.setClipRect(plot);
      p.setPen(penOf(t.line));
      p.setBrush(Qt::NoBrush);
      p.drawPolyline(line);
      p.restore();
      drawn.trendlines.push_back(line);
      // Called after the restore, so the label is not cut by the clip set for the line.
      if (model && (t.showEquation || t.showRSquared)) drawTrendLabel(p, t, s, x, *model, xs, ys, line);
    }
  }
}

// `xs` is a copy because a date axis overwrites it; `line` must hold at least one point, as its
// last one anchors the box.
void ChartTrendlines::drawTrendLabel(QPainter& p, const ChartTrendline& t, const ChartSeries& s, const Axis& x, const TrendModel& fitted,
                                     std::vector<double> xs, const std::vector<double>& ys, const QPolygonF& line) {
  // Dates are x by their serial numbers, whatever unit the axis steps in: fitted again on those.
  std::optional<TrendModel> m = fitted;
  if (!x.datePlaces.empty()) {
    for (std::size_t i = 0; i < xs.size(); ++i) xs[i] = i < static_cast<std::size_t>(s.categories.size()) ? s.categories[static_cast<qsizetype>(i)].toDouble() : xs[i];
    // Only the label's numbers come from this second fit; the line already drawn keeps the first.
    // If it fails there is no label.
    m = trendModel(t.fit, xs, ys);
  }
  if (!m) return;
  std::vector<std::vector<Run>> lines;
  if (t.showEquation) lines.push_back(trendEquation(*m, t.labelFormat));
  if (t.showRSquared) lines.push_back({{QStringLiteral("R\u00B2 = ") + trendNumber(m->rSquared, t.labelFormat)}});
  const Text look = textOf(part, QString(), t.labelText, part.fontPt);
  QFont small = look.font;
  // Raised runs are set at 0.7 of the size, and never below one pixel, since Qt refuses a pixel
  // size of zero.
  small.setPixelSize(std::max(1, static_cast<int>(std::lround(look.font.pixelSize() * 0.7))));
  const QFontMetricsF fm(look.font), fmSmall(small);
  const LineMetrics lm = lineMetrics(look.font);
  double width = 0;
  for (const auto& runs : lines) {
    double w = 0;
    for (const Run& r : runs) w += (r.raised ? fmSmall : fm).horizontalAdvance(r.text);
    width = std::max(width, w);
  }
  const QSizeF size(width, lm.height() * static_cast<double>(lines.size()));
  const QPointF end = line.back();
  // The box ends at the line's last point and stands 2 * kMm above it, before it is pushed into
  // the plot.
  QRectF box(QPointF(end.x() - size.width(), end.y() - 2 * kMm - size.height()), size);
  // The inner max keeps the upper bound from falling below the lower, which std::clamp does not
  // allow; a label wider than the plot then starts at its left edge.
  box.moveLeft(std::clamp(box.left(), plot.left(), std::max(plot.left(), plot.right() - size.width())));
  box.moveTop(std::clamp(box.top(), plot.top(), std::max(plot.top(), plot.bottom() - size.height())));
  // Applied after the clamping, so a layout from the file is not held inside the plot here.
  if (t.labelLayout) box = manual(*t.labelLayout, chartSize, box);
  p.save();
  p.setPen(look.color);
  QStringList shown;
  double y = box.top();
  for (const auto& runs : lines) {
    double at = box.left();
    QString plain;
    for (const Run& r : runs) {
      // A power's baseline is lifted by 0.4 of the full font's ascent: 4 points for an ascent of
      // 10.
      const double baseline = y + screenAscent(look.font) - (r.raised ? lm.ascent * 0.4 : 0);
      at += drawScreenLine(p, r.text, r.raised ? small : look.font, QPointF(at, baseline));
      // The record keeps plain text, a power marked by a caret, as in "y = 2x^2 + 1".
      plain += (r.raised ? QStringLiteral("^") : QString()) + r.text;
    }
    shown << plain;
    y += lm.height();
  }
  p.restore();
  drawn.trendLabels << shown.join(QLatin1Char('\n'));
}

void ChartTrendlines::drawErrorBars(QPainter& p, const ChartGroup& g, const Axis& x, const Axis& y) {
  const bool xy = isXY(g.kind);
  // They end at the plot's edges, whatever room past them the group keeps for its markers.
  p.save();
  p.setClipRect(plot, Qt::IntersectClip);
  for (std::size_t j = 0; j < g.series.size(); ++j) {
    const ChartSeries& s = g.series[j];
    for (const ChartErrorBars& e : s.errorBars) {
      const Axis& along = e.alongX ? x : y;
      std::vector<double> at;
      for (std::size_t i = 0; i < s.values.size(); ++i)
        at.push_back(e.alongX ? (i < s.xs.size() ? s.xs[i] : std::numeric_limits<double>::quiet_NaN()) : stackedAt(g, j, i).first);
      // The ranges are worked out over the whole series at once, since a bar may start from the
      // values' mean instead of its own point.
      const auto ranges = errorRanges(e.amount, e.alongX ? at : s.values);
      QPen pen = penOf(e.line);
      if (pen.style() == Qt::NoPen) continue;
      // Qt's default square cap would carry the stroke half a pen's width past the value it marks.
      pen.setCapStyle(Qt::FlatCap);
      p.setPen(pen);
      for (std::size_t i = 0; i < s.values.size(); ++i) {
        // A gap in the data gets no bar, even where the range's centre is a mean.
        if (!finite(at[i]) || !finite(s.values[i])) continue;
        // Where the point stands across the direction the bar runs.
        const double across = xy ? (e.alongX ? y.at(s.values[i], part) : x.at(s.xs[i], part))
                                 : g.kind == ChartKind::Bar ? axes_.barMiddle(g, j, x.at(x.place(i), part), x)
                                                            : x.at(x.place(i), part);
        const bool flat = along.vertical == false;  // the bar runs across the page
        auto point = [&](double v) {
          const double a = along.at(v, part);
          return flat ? QPointF(a, across) : QPointF(across, a);
        };
        const double centre = ranges[i].centre;
        if (!finite(centre)) continue;
        const QPointF base = point(centre);
        const double cap = kMm;
        for (int side = 0; side < 2; ++side) {
          const double reach = side == 0 ? ranges[i].below : ranges[i].above;
          if (!(side == 0 ? e.minus : e.plus) || !finite(reach) || reach <= 0) continue;
          // The reach is added in the axis' own units and mapped afterwards, so the bar follows
          // the axis' scale: centre 10 with 2 below ends where 8 stands.
          const QPointF end = point(side == 0 ? centre - reach : centre + reach);
          p.drawLine(base, end);
          drawn.errorBars.emplace_back(base, end);
          if (e.endCaps) p.drawLine(flat ? QLineF(end.x(), end.y() - cap, end.x(), end.y() + cap) : QLineF(end.x() - cap, end.y(), end.x() + cap, end.y()));
        }
      }
    }
  }
  p.restore();
}

}  // namespace korrin::render::chart
