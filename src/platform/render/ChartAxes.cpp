#include "platform/render/ChartAxes.h"

#include "platform/render/ChartDateAxis.h"
#include "platform/render/ChartNumberFormat.h"
#include "platform/render/DataTablePainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>

namespace korrin::render::chart {

std::optional<double> ChartAxes::turnOf(const ChartText& t) {
  return t.rotation && std::fabs(*t.rotation) <= 90 ? t.rotation : std::nullopt;
}

std::vector<int> ChartAxes::labelPlaces(const Axis& a) {
  if (!a.dateMarks.empty()) return a.dateMarks;
  std::vector<int> out;
  for (int i = 0; i < a.count; i += std::max(1, a.every)) out.push_back(i);
  return out;
}

double ChartAxes::outerTick(const QString& marks) { return marks == QLatin1String("out") || marks == QLatin1String("cross") ? kTick : 0; }

double ChartAxes::innerTick(const QString& marks) { return marks == QLatin1String("in") || marks == QLatin1String("cross") ? kTick : 0; }

double ChartAxes::turnedShift(const Axis& a, double width) {
  return std::cos(a.angle * kPi / 180) * width / 2 * (a.angle < 0 ? -1 : 1);
}

int ChartAxes::axisFor(int partIndex, bool vertical, bool category) {
  for (std::size_t i = 0; i < axes.size(); ++i)
    if (axes[i].index == partIndex && partIndex >= 0) return static_cast<int>(i);
  Axis a;
  a.index = partIndex;
  a.vertical = vertical;
  a.category = category;
  if (partIndex >= 0) {
    const ChartAxis& x = part.axes[static_cast<std::size_t>(partIndex)];
    a.far = x.position == QLatin1Char('r') || x.position == QLatin1Char('t');
    a.shown = !x.deleted;
  }
  // A second axis of the same direction goes to the far side.
  for (const Axis& o : axes)
    if (o.vertical == vertical && !o.far && o.index != partIndex && partIndex >= 0) a.far = true;
  axes.push_back(a);
  return static_cast<int>(axes.size() - 1);
}

void ChartAxes::crossValues(Axis& a, const Axis& o) const {
  const ChartAxis& x = a.props(part);
  a.lowFar = o.reversed(part);
  const bool atStart = x.crosses == QLatin1String("min") || (x.crosses == QLatin1String("autoZero") && !x.crossesAt && o.lo >= 0);
  const bool atEnd = x.crosses == QLatin1String("max") && !x.crossesAt;
  a.crossFar = (atStart && a.lowFar) || (atEnd && !a.lowFar);
}

void ChartAxes::setUpAxes() {
  axes.clear();
  groupAxes.clear();
  for (const ChartGroup& g : part.groups) {
    if (!isCartesian(g.kind)) {
      groupAxes.emplace_back(-1, -1);
      continue;
    }
    const int xi = g.axes.size() > 0 ? g.axes[0] : -1, yi = g.axes.size() > 1 ? g.axes[1] : -1;
    const bool xy = isXY(g.kind);
    const bool turned = g.kind == ChartKind::Bar && g.horizontal;
    const int x = axisFor(xi, turned, !xy);
    const int y = axisFor(yi, !turned, false);
    Axis& ax = axes[static_cast<std::size_t>(x)];
    Axis& ay = axes[static_cast<std::size_t>(y)];
    if (!xy) {
      const bool firstGroup = ax.labels.isEmpty();
      ax.count = std::max(ax.count, static_cast<int>(pointsOf(g)));
      if (firstGroup) ax.labels = categoriesOf(part, g);
      if (firstGroup && !g.threeD && ax.index >= 0 && ax.props(part).type == ChartAxis::Type::Date) placeDates(ax, g, part);
      if (firstGroup && !g.threeD && ax.index >= 0 && ax.props(part).multiLevel && ax.datePlaces.empty())
        if (const ChartSeries* longest = longestSeries(g))
          for (const auto& level : longest->categoryGroups) {
            std::vector<std::pair<int, QString>> starts;
            for (const auto& [i, label] : level)
              if (i < ax.count) starts.emplace_back(static_cast<int>(i), label);
            if (!starts.empty()) ax.groups.push_back(std::move(starts));
          }
      QString between = ay.index >= 0 ? ay.props(part).crossBetween : QString();
      const bool barLike = g.kind == ChartKind::Bar || g.kind == ChartKind::Stock || (g.kind == ChartKind::Bar && g.threeD);
      if (g.kind == ChartKind::Bar && g.threeD) between = QStringLiteral("between");
      if (between.isEmpty()) between = barLike || g.kind == ChartKind::Line ? QStringLiteral("between") : QStringLiteral("midCat");
      ax.onTicks = between == QLatin1String("midCat") && !barLike;
    }
    // The data each value axis spans.
    for (std::size_t j = 0; j < g.series.size(); ++j) {
      const ChartSeries& s = g.series[j];
      for (std::size_t i = 0; i < s.values.size(); ++i) {
        auto [top, base] = stackedAt(g, j, i);
        if (finite(top)) {
          ay.span(top);
          if (g.stacked()) ay.span(base);
        }
        if (xy && i < s.xs.size()) ax.span(s.xs[i]);
      }
    }
    if (g.percent()) ay.percent = true;
    // A surface seen from above shows its series up the side, its values in the legend.
    if (g.kind == ChartKind::Surface) ay.surface = true;
    if (xy) ax.wideToZero = ax.narrow = false;
    if (g.threeD) ay.room = false;
    if (!xy && !ay.far && ay.index >= 0 && ax.index >= 0) {
      ay.lowFar = ax.reversed(part);
      ay.crossFar = ay.lowFar != (ay.props(part).crosses == QLatin1String("max"));
    }
    if (!ax.far && ax.index >= 0 && ay.index >= 0) crossValues(ax, ay);
    // Scatter and bubble axes cross each other's values both ways.
    if (xy && !ay.far && ay.index >= 0 && ax.index >= 0) crossValues(ay, ax);
    groupAxes.emplace_back(x, y);
  }
  for (Axis& a : axes) {
    if (a.category) continue;
    if (a.index >= 0) {
      const ChartAxis& x = a.props(part);
      QString code = x.formatCode;
      if (x.sourceLinked || code.isEmpty())
        for (const ChartGroup& g : part.groups)
          for (const ChartSeries& s : g.series)
            if (!s.cacheFormat.isEmpty()) {
              code = s.cacheFormat;
              goto found;
            }
    found:
      a.pattern = chartPattern(code);
      a.code = code;
    }
    // A stacked-to-100 axis counts shares: per cent unless its own format says otherwise.
    const bool ownFormat = a.index >= 0 && !a.props(part).sourceLinked;
    if (a.percent && !a.pattern.contains(QLatin1Char('%')) && !ownFormat) a.pattern = QStringLiteral("0%"), a.code.clear();
  }
}

void ChartAxes::scaleAxis(Axis& a, double length, double labelSize) {
  if (a.category) return;
  AxisScaleRules rules;
  if (a.index >= 0) {
    const ChartAxis& x = a.props(part);
    rules.min = x.min, rules.max = x.max, rules.step = x.majorUnit;
    if (a.percent) {
      if (rules.min) *rules.min *= 100;
      if (rules.max) *rules.max *= 100;
      if (rules.step) *rules.step *= 100;
    }
  }
  rules.wideToZero = a.wideToZero, rules.narrowTowardZero = a.narrow, rules.roomAtEnds = a.room && !a.percent;
  rules.mostSteps = labelSize > 0 ? static_cast<int>(std::clamp(length / labelSize, 2.0, 10.0)) : 10;
  double lo = a.lo, hi = a.hi;
  if (!(lo <= hi)) lo = hi = 0;
  if (a.percent) {
    // A stacked-to-100 axis spans its shares, at most 0 to 100 %.
    lo = std::min(0.0, lo), hi = std::max(0.0, hi);
    if (!rules.min) rules.min = lo < 0 ? -100.0 : 0.0;
    if (!rules.max) rules.max = hi > 0 ? 100.0 : 0.0;
    if (*rules.max <= *rules.min) rules.max = *rules.min + 100;
  }
  // Bands of a surface are even steps of value, whatever the axis says.
  const double logBase = a.index >= 0 && !a.percent && !a.surface ? a.props(part).logBase : 0;
  // Steps whose labels read alike say nothing: fewer, wider steps then, down to one (values all
  // zero in a format without decimals: 0 and 1, not 0, 1, 1).
  for (;;) {
    a.scale = logBase > 0 ? chooseLogAxisScale(a.lowestAbove0, hi, rules, logBase) : chooseAxisScale(lo, hi, rules);
    a.labels.clear();
    a.labelColors.clear();
    const int n = std::min(a.scale.steps(), 1000);
    bool alike = false;
    for (int i = 0; i <= n; ++i) {
      double v = a.scale.tick(i);
      if (logBase <= 0 && std::fabs(v) < a.scale.step * 1e-9) v = 0;
      const double unit = a.index >= 0 ? a.props(part).displayUnit : 1;
      const double shown = (a.percent ? v / 100.0 : v) / unit;
      a.labels << chartNumber(shown, a.pattern);
      a.labelColors.push_back(a.code.isEmpty() ? QColor() : chartNumberColor(shown, a.code));
      alike = alike || (i > 0 && a.labels[i] == a.labels[i - 1]);
    }
    if (!alike || rules.step || rules.mostSteps <= 1) break;
    rules.mostSteps = std::min(rules.mostSteps, n) - 1;
  }
}

const Text ChartAxes::axisText(const Axis& a, const QString& s) const {
  const ChartText look = a.index >= 0 ? a.props(part).text : ChartText();
  return textOf(part, stacked(a) ? stackedLetters(s) : s, look, part.fontPt);
}

bool ChartAxes::stacked(const Axis& a) const { return stackedText(a.index >= 0 ? a.props(part).text : ChartText()); }

bool ChartAxes::stackedText(const ChartText& t) const { return t.over(part.text).stacked.value_or(false); }

Text ChartAxes::valueAxisText(const Axis& a, int i) const {
  Text t = axisText(a, a.labels.value(i));
  if (const auto k = static_cast<std::size_t>(i); k < a.labelColors.size() && a.labelColors[k].isValid()) t.color = a.labelColors[k];
  return t;
}

int ChartAxes::levelEvery(const Axis& a, const QFont& font, double slot) const {
  const QFontMetricsF fm(font);
  std::vector<double> w(static_cast<std::size_t>(a.count));
  for (int i = 0; i < a.count; ++i) w[static_cast<std::size_t>(i)] = fm.horizontalAdvance(a.labels.value(i)) + kScreenPixel;
  for (int k = 1; k < a.count; ++k) {
    bool clear = true;
    for (int i = 0; clear && i + k < a.count; i += k) clear = (w[static_cast<std::size_t>(i)] + w[static_cast<std::size_t>(i + k)]) / 2 <= k * slot;
    if (clear) return k;
  }
  return std::max(1, a.count);
}

double ChartAxes::fitCategoryLabels(Axis& a) {
  a.angle = 0;
  a.every = 1;
  a.shown_ = a.labels;
  if (a.labels.isEmpty() || a.index < 0) return 0;
  const ChartAxis& x = a.props(part);
  const double slot = a.slot();
  const QFont font = axisText(a, QString()).font;
  const QFontMetricsF fm(font);
  const double lineH = lineMetrics(font).height();
  // Turned labels touch where their lines, as the screen sets them, overlap across.
  const double setH = lineH * screenScale(font);
  // Date marks fix which labels show, as a skip does: the room is that between the nearest two.
  int skip = x.labelSkip;
  if (!a.dateMarks.empty()) {
    skip = a.count;
    for (std::size_t k = 1; k < a.dateMarks.size(); ++k) skip = std::min(skip, a.dateMarks[k] - a.dateMarks[k - 1]);
    skip = std::max(1, skip);
  }
  double widest = 0;
  for (int i : labelPlaces(a)) widest = std::max(widest, fm.horizontalAdvance(a.labels.value(i)));
  if (skip > 0) a.every = skip;
  if (stacked(a)) {
    // Letters one under another: as tall as the longest label, as wide as its widest letter.
    QSizeF most;
    for (int i : labelPlaces(a)) most = most.expandedTo(axisText(a, a.labels.value(i)).size());
    const double along = a.vertical ? most.height() : most.width() + lineH * 0.3;
    if (!skip) a.every = std::max(1, static_cast<int>(std::ceil(along / std::max(1.0, slot))));
    return a.vertical ? most.width() : most.height();
  }
  const std::optional<double> own = turnOf(x.text);
  if (a.vertical) {
    if (!skip) a.every = std::max(1, static_cast<int>(std::ceil(lineH / std::max(1.0, slot))));
    if (own && std::fabs(*own) > 0.5) a.angle = *own;
    return turned(QSizeF(widest, lineH), a.angle).width();
  }
  if (own && std::fabs(*own) > 0.5) {
    a.angle = *own;
    const double across = setH / std::max(0.2, std::fabs(std::sin(a.angle * kPi / 180)));
    if (!skip) a.every = std::max(1, static_cast<int>(std::ceil(across / std::max(1.0, slot))));
    return cutTurned(a, font, widest, lineH);
  }
  const double gap = lineH * 0.3;
  if (widest <= slot * a.every - gap) return lineH;
  // Over a hundred categories keep their labels level and whole, thinned out, as do labels
  // the file sets level: turned, so many would only crowd. Thinned as the file says, they
  // turn where level they would touch.
  const bool many = a.count > 100 && !skip;
  if (!many) {
    // Words may break into lines within their slot.
    const double room = slot * a.every - gap;
    double wrappedWidest = 0;
    int lines = 1;
    QStringList wrappedLabels;
    for (const QString& l : a.labels) {
      const QString w = wrapped(l, font, room);
      wrappedLabels << w;
      for (const QString& part2 : w.split(QLatin1Char('\n'))) wrappedWidest = std::max(wrappedWidest, fm.horizontalAdvance(part2));
      lines = std::max(lines, static_cast<int>(w.count(QLatin1Char('\n'))) + 1);
    }
    if (wrappedWidest <= room && lines <= 4) {
      a.shown_ = wrappedLabels;
      return lineH * lines;
    }
  }
  if (many || own) {
    if (!skip) a.every = levelEvery(a, font, slot);
    return lineH;
  }
  // Else turned a quarter back, and thinned where even then they would touch.
  a.angle = -45;
  const double across = setH * std::numbers::sqrt2;
  if (!skip) a.every = std::max(1, static_cast<int>(std::ceil(across / std::max(1.0, slot))));
  return cutTurned(a, font, widest, lineH);
}

double ChartAxes::cutTurned(Axis& a, const QFont& font, double widest, double lineH) {
  const double tall = turned(QSizeF(widest, lineH), a.angle).height();
  const double sine = std::fabs(std::sin(a.angle * kPi / 180)), cosine = std::fabs(std::cos(a.angle * kPi / 180));
  if (labelRoom <= 0 || tall <= labelRoom || sine < 0.2) return tall;
  const double most = std::max(lineH, (labelRoom - lineH * cosine) / sine);
  const QFontMetricsF fm(font);
  for (qsizetype i = 0; i < a.shown_.size(); ++i)
    if (fm.horizontalAdvance(a.shown_[i]) > most) a.shown_[i] = fm.elidedText(a.shown_[i], Qt::ElideRight, most);
  return turned(QSizeF(most, lineH), a.angle).height();
}

std::vector<double> ChartAxes::groupExtents(const Axis& a) const {
  std::vector<double> out;
  const QFont font = axisText(a, QString()).font;
  const QFontMetricsF fm(font);
  for (const auto& level : a.groups) {
    double w = 0;
    for (const auto& [i, label] : level) w = std::max(w, fm.horizontalAdvance(label));
    out.push_back(a.vertical ? w : lineMetrics(font).height());
  }
  return out;
}

double ChartAxes::valueLabelExtent(Axis& a) const {
  const QFont font = axisText(a, QString()).font;
  const QFontMetricsF fm(font);
  double w = 0;
  for (const QString& l : a.labels) w = std::max(w, fm.horizontalAdvance(l));
  const double lineH = lineMetrics(font).height();
  const double turn = a.index >= 0 ? turnOf(a.props(part).text).value_or(0) : 0;
  a.angle = std::fabs(turn) > 0.5 ? turn : 0;
  if (stacked(a)) {
    QSizeF most;
    for (const QString& l : a.labels) most = most.expandedTo(axisText(a, l).size());
    return a.vertical ? most.width() : most.height();
  }
  if (a.vertical) return turned(QSizeF(w, lineH), a.angle).width();
  const double room = a.plot.width() / std::max(1, a.scale.steps());
  if (a.angle == 0 && w > room - lineH * 0.3) a.angle = -45;
  return a.angle != 0 ? turned(QSizeF(w, lineH), a.angle).height() : lineH;
}

double ChartAxes::valueLabelExtentWidest(Axis& a) {
  // The widest label of a provisional scale stands for the room one tick needs; beside an
  // upright axis, labels set upright, their tallest.
  scaleAxis(a, 1000, 0);
  const QFontMetricsF fm(axisText(a, QString()).font);
  double w = 0;
  if (a.vertical) {
    const double turn = turnOf(a.props(part).text).value_or(0);
    for (const QString& l : a.labels) w = std::max(w, turned(axisText(a, l).size(), turn).height());
    return w * 1.2;
  }
  for (const QString& l : a.labels) w = std::max(w, fm.horizontalAdvance(l));
  return w * 1.2;
}

bool ChartAxes::uprightValues(const Axis& a) const {
  if (a.index < 0) return false;
  return stacked(a) || std::fabs(turnOf(a.props(part).text).value_or(0)) > 89.5;
}

bool ChartAxes::labelsShown(const Axis& a) const {
  return a.shown && a.index >= 0 && a.props(part).tickLabels != QLatin1String("none");
}

bool ChartAxes::labelsFar(const Axis& a) const {
  const QString& at = a.props(part).tickLabels;
  if (tableUnder(part, a) || a.surface || (at != QLatin1String("high") && at != QLatin1String("low"))) return a.lineFar();
  return (a.far != a.lowFar) != (at == QLatin1String("high"));
}

double ChartAxes::labelGap(const Axis& a) const {
  const double usual = a.vertical ? kLabelGap : 0.31 * axisText(a, QString()).font.pixelSize();
  return a.category && a.index >= 0 ? usual * a.props(part).labelOffset / 100 : usual;
}

double ChartAxes::tickOut(const Axis& a, bool minorDrawn) const {
  if (a.index < 0 || !a.shown) return 0;
  const bool minor = minorDrawn && !a.category;
  return std::max(outerTick(a.props(part).majorTicks), minor ? outerTick(a.props(part).minorTicks) : 0.0);
}

std::vector<double> ChartAxes::minorTicks(const Axis& a) const {
  std::vector<double> out;
  const AxisScale& sc = a.scale;
  if (a.category || !(sc.max > sc.min)) return out;
  const int steps = std::min(sc.steps(), 1000);
  if (sc.logBase > 1) {
    const int each = static_cast<int>(sc.logBase) - 1;
    if (sc.step != 1 || each < 2 || static_cast<long>(each) * steps > 1000) return out;
    for (int i = 0; i < steps; ++i)
      for (int m = 2; m <= each; ++m) out.push_back(a.at(sc.tick(i) * m, part));
    return out;
  }
  const double unit = a.props(part).minorUnit.value_or(sc.step / 5);
  if (!(unit > 0) || (sc.max - sc.min) / unit > 1000) return out;
  for (int k = 1; k <= 1000 && sc.min + k * unit < sc.max - unit * 1e-9; ++k) {
    const double v = sc.min + k * unit;
    const double onStep = std::remainder(v - sc.min, sc.step);
    if (std::fabs(onStep) < unit * 1e-6) continue;  // a major step's
    out.push_back(a.at(v, part));
  }
  return out;
}

double ChartAxes::along(const Axis& x) const { return (x.vertical ? -1 : 1) * (x.reversed(part) ? -1 : 1); }

const AxisLayout* ChartAxes::crossedBy(const Axis& a) const {
  for (const Axis& o : axes)
    if (o.index >= 0 && o.vertical != a.vertical && o.far == a.far && !o.category) return &o;
  return nullptr;
}

double ChartAxes::crossingOn(const Axis& a, const Axis& o) const {
  const ChartAxis& x = a.props(part);
  if (x.crossesAt) return std::clamp(*x.crossesAt, o.scale.min, o.scale.max);
  if (x.crosses == QLatin1String("max")) return o.scale.max;
  if (x.crosses == QLatin1String("min")) return o.scale.min;
  return std::clamp(0.0, o.scale.min, o.scale.max);
}

bool ChartAxes::crossesInside(const Axis& a) const {
  if (a.index < 0 || tableUnder(part, a)) return false;
  const QString& at = a.props(part).tickLabels;
  if (at == QLatin1String("low") || at == QLatin1String("high")) return false;
  const Axis* o = crossedBy(a);
  if (!o) return false;
  const double v = crossingOn(a, *o), margin = (o->scale.max - o->scale.min) * 1e-9;
  return v > o->scale.min + margin && v < o->scale.max - margin;
}

std::pair<double, double> ChartAxes::barWidths(const ChartGroup& g, const Axis& x) {
  const double n = static_cast<double>(g.series.size());
  const double bars = g.stacked() ? 1.0 : n - (n - 1) * g.overlap / 100.0;
  const double barW = x.slot() / (bars + g.gapWidth / 100.0);
  return {barW, barW * bars};
}

double ChartAxes::barMiddle(const ChartGroup& g, std::size_t j, double c, const Axis& x) const {
  const auto [barW, groupW] = barWidths(g, x);
  return c + along(x) * (-groupW / 2 + (g.stacked() ? barW / 2 : (static_cast<double>(j) * (1 - g.overlap / 100.0) + 0.5) * barW));
}

}  // namespace korrin::render::chart
