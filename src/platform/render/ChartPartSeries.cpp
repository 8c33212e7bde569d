// A chart's series (c:ser): its name, its points from the caches, its look, labels,
// trendlines, error bars and the points' own formats.
#include "platform/render/ChartPartReaders.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace korrin::render::chartpart {
namespace {

// The points from the series' caches: categories (x values of scatter and bubbles), values and
// bubble sizes, as many as the longest cache spans.
void readPoints(ChartSeries& s, Node ser, bool xy) {
  // cachePoints gives a map from point index to text, in ascending order and with gaps where the
  // cache skips a point.
  const auto cats = cachePoints(c(ser, xy ? "xVal" : "cat"), &s.categoryFormat);
  s.numericCategories = !xy && (c(c(ser, "cat"), "numRef") || c(c(ser, "cat"), "numLit"));
  if (!xy) s.categoryGroups = outerLevels(c(ser, "cat"));
  QString format;
  const auto vals = cachePoints(c(ser, xy ? "yVal" : "val"), &format);
  s.cacheFormat = format;
  const auto sizes = cachePoints(c(ser, "bubbleSize"));
  // The maps are ordered, so the last key plus one is the span: points at 0 and 4 span 5.
  // cacheCount can raise it further for points left blank at the end. Bubble sizes don't count
  // here; those past the span are ignored.
  long long count = 0;
  if (!vals.empty()) count = vals.rbegin()->first + 1;
  if (!cats.empty()) count = std::max(count, cats.rbegin()->first + 1);
  count = std::max({count, cacheCount(c(ser, xy ? "xVal" : "cat")), cacheCount(c(ser, xy ? "yVal" : "val"))});
  // Starts true only where there are x values at all; the loop drops it at the first x that is
  // missing or no number.
  s.numericX = xy && !cats.empty();
  for (long long i = 0; i < count; ++i) {
    auto ci = cats.find(i);
    s.categories << (ci == cats.end() ? QString() : ci->second);
    auto vi = vals.find(i);
    bool ok = false;
    const double d = vi == vals.end() ? 0.0 : vi->second.toDouble(&ok);
    // A gap becomes NaN rather than being skipped, so that position i in values, texts,
    // categories, xs and sizes is the same point. Values cached at 0 and 2 give three entries, the
    // middle one NaN with an empty text.
    s.values.push_back(ok && std::isfinite(d) ? d : std::numeric_limits<double>::quiet_NaN());
    s.texts << (vi == vals.end() ? QString() : vi->second);
    if (xy) {
      bool xok = false;
      const double xv = ci == cats.end() ? 0.0 : ci->second.toDouble(&xok);
      if (!xok) s.numericX = false;
      // An x that parses but isn't finite, such as "inf", takes its one-based place without
      // clearing numericX; only that point is moved.
      s.xs.push_back(xok && std::isfinite(xv) ? xv : static_cast<double>(i + 1));
      auto si = sizes.find(i);
      bool sok = false;
      const double sv = si == sizes.end() ? 1.0 : si->second.toDouble(&sok);
      s.sizes.push_back(sok && std::isfinite(sv) ? sv : 1.0);
    }
  }
  // One x that is no number puts the whole series on places 1, 2, 3 and so on, since real x values
  // and places can't share an axis.
  if (xy && !s.numericX)
    for (std::size_t i = 0; i < s.xs.size(); ++i) s.xs[i] = static_cast<double>(i + 1);
}

// A trendline: its fit, its line, and the label of its equation.
ChartTrendline trendlineOf(Node tl, const Theme& theme) {
  ChartTrendline t;
  using Kind = TrendFit::Kind;
  const std::string_view type = val(tl, "trendlineType");
  t.fit.kind = type == "exp" ? Kind::Exponential : type == "log" ? Kind::Logarithmic : type == "poly" ? Kind::Polynomial
             : type == "power" ? Kind::Power : type == "movingAvg" ? Kind::MovingAverage : Kind::Linear;
  // Clamped while still wide, then narrowed: an order of 9 becomes 6, a missing one 2.
  t.fit.order = static_cast<int>(std::clamp<long long>(xml::toInt64(val(tl, "order"), 2), 2, 6));
  t.fit.period = static_cast<int>(std::clamp<long long>(xml::toInt64(val(tl, "period"), 2), 2, 255));
  t.fit.forward = std::max(0.0, number(tl, "forward").value_or(0));
  t.fit.backward = std::max(0.0, number(tl, "backward").value_or(0));
  // Stays unset where the file gives none, which differs from a fit forced through 0.
  t.fit.intercept = number(tl, "intercept");
  t.line = strokeIn(c(tl, "spPr"), theme);
  t.name = QString::fromUtf8(c(tl, "name").text().get()).trimmed();
  // A moving average has no equation and no R squared, whatever the flags say.
  t.showEquation = flag(tl, "dispEq", false) && t.fit.kind != Kind::MovingAverage;
  t.showRSquared = flag(tl, "dispRSqr", false) && t.fit.kind != Kind::MovingAverage;
  if (Node lbl = c(tl, "trendlineLbl")) {
    if (Node f = c(lbl, "numFmt")) t.labelFormat = QString::fromUtf8(f.attribute("formatCode").value());
    t.labelText = textOf(c(lbl, "txPr"), theme);
    // Passing false makes the place an offset from the label's own, unless the file says "edge".
    t.labelLayout = layoutOf(c(lbl, "layout"), false);
  }
  return t;
}

// Custom amounts past the series' `values` points are dropped.
ChartErrorBars errorBarsOf(Node eb, bool xy, std::size_t values, const Theme& theme) {
  ChartErrorBars e;
  using Kind = ErrorAmount::Kind;
  // A direction of x is heeded only for scatter and bubble series; elsewhere errDir is ignored.
  e.alongX = xy && std::string_view(val(eb, "errDir")) == "x";
  const std::string_view side = val(eb, "errBarType");
  // Only "minus" drops the upper half and only "plus" the lower, so "both" or a missing type draws
  // the two.
  e.plus = side != "minus", e.minus = side != "plus";
  const std::string_view kind = val(eb, "errValType");
  e.amount.kind = kind == "percentage" ? Kind::Percentage : kind == "stdDev" ? Kind::StandardDeviation
                : kind == "stdErr" ? Kind::StandardError : kind == "cust" ? Kind::Custom : Kind::Fixed;
  // Without a value, standard deviation means one deviation; the other kinds get 0.
  e.amount.value = number(eb, "val").value_or(e.amount.kind == Kind::StandardDeviation ? 1 : 0);
  auto figures = [&](const char* name) {
    std::vector<double> out;
    for (const auto& [i, text] : cachePoints(c(eb, name))) {
      // The indices ascend, so the first one past the series ends the reading, and the resize
      // below can't be driven by a huge index.
      if (static_cast<std::size_t>(i) >= values) break;
      // Grows to the current index and fills skipped ones with NaN: amounts at 0 and 2 give three
      // entries. The list may end before the series does.
      out.resize(static_cast<std::size_t>(i) + 1, std::numeric_limits<double>::quiet_NaN());
      bool ok = false;
      const double d = text.toDouble(&ok);
      if (ok && std::isfinite(d)) out[static_cast<std::size_t>(i)] = d;
    }
    return out;
  };
  e.amount.plus = figures("plus");
  e.amount.minus = figures("minus");
  e.endCaps = !flag(eb, "noEndCap", false);
  e.line = strokeIn(c(eb, "spPr"), theme);
  return e;
}

// Points' own fills, lines, explosions and markers (c:dPt).
void readPointFormats(ChartSeries& s, Node ser, const Theme& theme) {
  for (Node dPt : xml::children(ser, ns::kC, "dPt")) {
    const int idx = static_cast<int>(xml::toInt64(val(dPt, "idx"), -1));
    // The index becomes a map key, so a missing one (-1) or one past the limit skips the whole
    // format.
    if (idx < 0 || idx >= kMaxChartPoints) continue;
    ChartFill f = fillIn(c(dPt, "spPr"), theme);
    // Auto is not stored: applyStyleColors gives varied colours only to points without an entry in
    // pointFills, and an Auto entry would block that.
    if (f.kind != ChartFill::Kind::Auto) s.pointFills[idx] = f;
    ChartStroke st = strokeIn(c(dPt, "spPr"), theme);
    if (st.kind != ChartStroke::Kind::Auto) s.pointLines[idx] = st;
    if (auto e = number(dPt, "explosion")) s.pointExplosions[idx] = std::clamp(*e, 0.0, 400.0);
    if (Node m = c(dPt, "marker")) {
      // What the point's marker leaves unsaid, the series' says.
      const ChartMarker own = markerOf(m, theme);
      ChartMarker merged = s.marker;
      if (!own.symbol.isEmpty()) merged.symbol = own.symbol;
      // markerOf clamps a given size to at least 2, so a size above 0 means the file gave one.
      if (own.size > 0) merged.size = own.size;
      if (own.fill.kind != ChartFill::Kind::Auto) merged.fill = own.fill;
      if (own.line.kind != ChartStroke::Kind::Auto) merged.line = own.line;
      s.pointMarkers[idx] = merged;
    }
  }
}

}  // namespace

// Later steps lean on earlier ones: error bars need the number of values, point labels start from
// the series' labels, and point markers from the series' marker. Keep that order. What stays Auto
// here is settled later by applyStyleColors.
ChartSeries seriesOf(Node ser, ChartKind kind, int total, const ChartLabels& groupLabels, const Theme& theme) {
  ChartSeries s;
  // The index picks the style colour and the fallback name, so a wild one is clamped.
  s.index = static_cast<int>(std::clamp<long long>(xml::toInt64(val(ser, "idx"), total), 0, kMaxChartSeries * 4));
  const auto names = cachePoints(c(ser, "tx"));
  // The cached name comes first, then a literal one, then a made-up one counted from one: index 0
  // gives "Series1".
  s.name = names.empty() ? (c(c(ser, "tx"), "v") ? QString::fromUtf8(c(c(ser, "tx"), "v").text().get()).left(kMaxChartText)
                                                  : QStringLiteral("Series%1").arg(s.index + 1))  // as the spreadsheet names it
                         : names.begin()->second;
  const bool xy = kind == ChartKind::Scatter || kind == ChartKind::Bubble;
  readPoints(s, ser, xy);
  Node spPr = c(ser, "spPr");
  s.fill = fillIn(spPr, theme);
  s.line = strokeIn(spPr, theme);
  s.marker = markerOf(c(ser, "marker"), theme);
  // A line's series that says nothing of smoothing is drawn smooth, as the spreadsheet draws it.
  s.smooth = flag(ser, "smooth", kind == ChartKind::Line || kind == ChartKind::Scatter);
  s.invertIfNegative = flag(ser, "invertIfNegative", false);
  if (auto e = number(ser, "explosion")) s.explosion = std::clamp(*e, 0.0, 400.0);
  if (Node sh = c(ser, "shape")) s.shape = QString::fromUtf8(sh.attribute("val").value());
  // Label texts from cells ride in an extension, their cache like any other.
  for (Node ext : xml::children(c(ser, "extLst"), ns::kC, "ext")) {
    // The range holds its cache directly, so pointsIn reads it without the step from a reference
    // that cachePoints takes.
    if (Node range = xml::child(ext, ns::kC15, "datalabelsRange"))
      if (Node cache = xml::child(range, ns::kC15, "dlblRangeCache")) s.cellLabels = pointsIn(cache);
    // The fill for inverted negative values; anything but a solid one leaves invertFill as it was.
    if (Node inverted = xml::child(xml::child(ext, ns::kC14, "invertSolidFillFmt"), ns::kC14, "spPr"))
      if (const ChartFill f = fillIn(inverted, theme); f.kind == ChartFill::Kind::Solid) s.invertFill = f;
  }
  s.labels = labelsOf(c(ser, "dLbls"), groupLabels, theme);
  for (Node one : xml::children(c(ser, "dLbls"), ns::kC, "dLbl")) {
    const long long idx = xml::toInt64(val(one, "idx"), -1);
    // The range is tested on the wide number before it is narrowed to the key. Where an index
    // comes twice, the later label wins.
    if (idx >= 0 && idx < kMaxChartPoints) s.pointLabels[static_cast<int>(idx)] = labelsOf(one, s.labels, theme);
  }
  for (Node tl : xml::children(ser, ns::kC, "trendline")) {
    if (s.trendlines.size() >= 8) break;
    s.trendlines.push_back(trendlineOf(tl, theme));
  }
  for (Node eb : xml::children(ser, ns::kC, "errBars")) {
    // Two sets are enough for one along x and one along y.
    if (s.errorBars.size() >= 2) break;
    s.errorBars.push_back(errorBarsOf(eb, xy, s.values.size(), theme));
  }
  readPointFormats(s, ser, theme);
  return s;
}

}  // namespace korrin::render::chartpart
