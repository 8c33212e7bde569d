/*
 * Answers the questions other chart code asks of a group's data: which kinds share an axis system,
 * where a point stands in its stack, what a category or value reads as, and which depth row a
 * group starts in. The functions keep no state and draw nothing. Category names run from
 * categoriesOf() through categoryText() to categoryNumber(), which picks the format; missing
 * values are non-finite numbers, and each function settles for itself what such a gap means.
 */
#include "platform/render/ChartValues.h"

#include "platform/render/ChartMarks.h"
#include "platform/render/ChartNumberFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korrin::render::chart {

bool isCartesian(ChartKind k) {
  return k != ChartKind::Pie && k != ChartKind::Doughnut && k != ChartKind::OfPie && k != ChartKind::Radar;
}

bool isXY(ChartKind k) { return k == ChartKind::Scatter || k == ChartKind::Bubble; }

bool linesOf(const ChartGroup& g) {
  return (g.kind == ChartKind::Line && !g.threeD) || g.kind == ChartKind::Scatter || g.kind == ChartKind::Stock ||
         (g.kind == ChartKind::Radar && g.style != QLatin1String("filled"));
}

// Returns the point's top and base. Unstacked, a gap gives NaN as its top; stacked, it counts as 0
// and so has no thickness.
std::pair<double, double> stackedAt(const ChartGroup& g, std::size_t j, std::size_t i) {
  const double v = i < g.series[j].values.size() ? g.series[j].values[i] : 0;
  const double value = finite(v) ? v : 0;
  if (!g.stacked() || g.kind == ChartKind::Stock) return {finite(v) ? v : std::numeric_limits<double>::quiet_NaN(), 0};
  double base = 0, total = 0;
  const bool signSplit = g.kind == ChartKind::Bar;
  for (std::size_t k = 0; k < g.series.size(); ++k) {
    const double w = i < g.series[k].values.size() && finite(g.series[k].values[i]) ? g.series[k].values[i] : 0;
    total += g.kind == ChartKind::Bar ? std::fabs(w) : w;
    // Bars pile positive and negative values apart: with 3, -2 and 4 the third runs from 3 to 7,
    // passing over the -2. Other kinds add up with their signs.
    if (k < j && (!signSplit || (w >= 0) == (value >= 0))) base += w;
  }
  double top = base + value;
  if (g.percent()) {
    // Bars divide by the sum of magnitudes, so the 3 to 7 above, out of 9, becomes 33.3 to 77.8. A
    // total of zero divides by 1 instead.
    const double t = total != 0 ? std::fabs(total) : 1;
    base = base / t * 100, top = top / t * 100;
  }
  return {top, base};
}

std::size_t pointsOf(const ChartGroup& g) {
  std::size_t n = 0;
  for (const auto& s : g.series) n = std::max(n, s.values.size());
  return n;
}

// The first of equally long series wins; null for a group without series. The pointer leads into
// `g` and lives no longer than it.
const ChartSeries* longestSeries(const ChartGroup& g) {
  const ChartSeries* longest = nullptr;
  for (const auto& s : g.series)
    if (!longest || s.categories.size() > longest->categories.size()) longest = &s;
  return longest;
}

QString categoryText(const ChartPart& part, const ChartGroup& g, const ChartSeries& s, std::size_t i) {
  const QString raw = s.categories.value(static_cast<qsizetype>(i));
  bool ok = false;
  const double v = raw.toDouble(&ok);
  if (!s.numericCategories || !ok || !std::isfinite(v)) return raw;
  const QString shown = categoryNumber(part, g, s, v);
  // An empty result means that no pattern applied, and the stored text stands.
  return shown.isEmpty() ? raw : shown;
}

QString categoryNumber(const ChartPart& part, const ChartGroup& g, const ChartSeries& s, double v) {
  QString code = s.categoryFormat;
  for (int a : g.axes) {
    const ChartAxis& x = part.axes[static_cast<std::size_t>(a)];
    if (x.type != ChartAxis::Type::Category && x.type != ChartAxis::Type::Date) continue;
    if (!x.sourceLinked && !x.formatCode.isEmpty()) code = x.formatCode;
    // The first category or date axis settles the matter, even when it leaves the series' own
    // format in force.
    break;
  }
  const QString pattern = chartPattern(code);
  return pattern.isEmpty() ? QString() : chartNumber(v, pattern);
}

QStringList categoriesOf(const ChartPart& part, const ChartGroup& g) {
  QStringList cats;
  if (const ChartSeries* longest = longestSeries(g))
    for (qsizetype i = 0; i < longest->categories.size(); ++i) cats << categoryText(part, g, *longest, static_cast<std::size_t>(i));
  const auto n = static_cast<qsizetype>(pointsOf(g));
  for (qsizetype i = 0; i < cats.size(); ++i)
    if (cats[i].isEmpty() && !g.series.empty()) cats[i] = QString();
  while (cats.size() < n) cats << QString::number(cats.size() + 1);
  return cats;
}

bool threeDCartesian(const ChartPart& part) {
  if (part.groups.empty()) return false;
  for (const ChartGroup& g : part.groups)
    if (!g.threeD || !isCartesian(g.kind) || isXY(g.kind) || g.kind == ChartKind::Stock) return false;
  return true;
}

bool drawsTrendlines(const ChartGroup& g) { return !g.threeD && isCartesian(g.kind) && g.kind != ChartKind::Surface; }

bool rowPerSeries(const ChartGroup& g) { return g.kind == ChartKind::Surface || g.grouping == QLatin1String("standard"); }

int rowsOf(const ChartGroup& g) { return rowPerSeries(g) ? std::max<int>(1, static_cast<int>(g.series.size())) : 1; }

// The walk stops at `g` by address, so `g` must be the element of part.groups itself, not a copy.
// After a standard group of three series the next one starts at row 3.
int firstRow(const ChartPart& part, const ChartGroup& g) {
  int row = 0;
  for (std::size_t k = 0; k < part.groups.size() && &part.groups[k] != &g; ++k) row += rowsOf(part.groups[k]);
  return row;
}

bool labelled(const ChartSeries& s, std::size_t i) { return s.labelsAt(i).any() && (i >= s.values.size() || finite(s.values[i])); }

QString valueText(const ChartSeries& s, std::size_t i, double v) {
  if (!finite(v)) return {};
  const ChartLabels& l = s.labelsAt(i);
  QString code = l.formatCode.isEmpty() ? s.cacheFormat : l.formatCode;
  // The text stored with the point serves only when neither the label nor the series names a
  // format.
  if (l.formatCode.isEmpty() && code.isEmpty() && i < static_cast<std::size_t>(s.texts.size())) return s.texts[static_cast<qsizetype>(i)];
  return chartNumber(v, chartPattern(code));
}

// A slice is sized by magnitude, so -5 takes as much as 5, and a gap takes nothing.
double sliceOf(double v) { return std::isfinite(v) ? std::fabs(v) : 0; }

int bandOf(double v, const AxisScale& sc, int most) {
  const double k = sc.step > 0 ? std::floor((v - sc.min) / sc.step) : 0;
  // Clamped while still a double, because converting an out-of-range double to int is undefined.
  // With min 0 and step 2 a value of 5 falls in band 2; NaN goes to band 0.
  return std::isnan(k) ? 0 : static_cast<int>(std::clamp(k, 0.0, static_cast<double>(most)));
}
}  // namespace korrin::render::chart
