// Charts drawn with QPainter in points at the frame's size, so fonts and pens keep the sizes
// the chart part gives them at any zoom. Where the part leaves the layout to the program, the
// title, legend and plot area are placed as presentation programs place them: the title at the
// top, the legend at its edge, the plot area in what remains less the room its axis labels
// take, two per cent of the chart from every edge.
#include "platform/render/ChartPainter.h"

#include "platform/format/Format.h"
#include "platform/render/AxisScale.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>

namespace korrin::render {
namespace {

constexpr double kMm = 72.0 / 25.4;  // points in a millimetre
constexpr double kTick = 1.5 * kMm;  // an outer tick mark's length
constexpr double kLabelGap = 1.0 * kMm;
constexpr double kPi = std::numbers::pi;

bool finite(double v) { return std::isfinite(v); }

// A spreadsheet number format as the value formatter reads it: "General" is the plain
// number, and colours, locale tags, padding and fill characters are dropped.
QString patternOf(const QString& code) {
  if (code.isEmpty() || code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) return {};
  QString out;
  bool quoted = false;
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar ch = code[i];
    if (ch == QLatin1Char('"')) quoted = !quoted;
    if (!quoted && ch == QLatin1Char('[')) {
      const qsizetype end = code.indexOf(QLatin1Char(']'), i);
      if (end < 0) break;
      i = end;
      continue;
    }
    if (!quoted && (ch == QLatin1Char('_') || ch == QLatin1Char('*'))) {
      if (ch == QLatin1Char('_')) out += QLatin1Char(' ');
      ++i;
      continue;
    }
    if (!quoted && ch == QLatin1Char('\\') && i + 1 < code.size()) {
      out += QLatin1Char('"') + code[i + 1] + QLatin1Char('"');
      ++i;
      continue;
    }
    out += ch;
  }
  if (out.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) return {};
  return out;
}

QString formatted(double v, const QString& pattern) { return fmt::Format(fmt::Value(v), pattern); }

QPen penOf(const ChartStroke& s, double scale = 1) {
  if (s.kind != ChartStroke::Kind::Solid) return Qt::NoPen;
  QPen pen(s.color, std::max(0.25, s.width * scale), s.dash, Qt::FlatCap, Qt::MiterJoin);
  return pen;
}

// A text block: lines of one font.
struct Text {
  QString text;
  QFont font;
  QColor color;
  QSizeF size() const {
    const QFontMetricsF fm(font);
    double w = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& l : lines) w = std::max(w, fm.horizontalAdvance(l));
    return {w, fm.height() * lines.size()};
  }
};

void drawText(QPainter& p, const Text& t, const QRectF& box, int align = Qt::AlignCenter) {
  p.setFont(t.font);
  p.setPen(t.color);
  p.drawText(box, align | Qt::TextDontClip, t.text);
}

// The text's box turned by `degrees` about its centre, as an extent.
QSizeF turned(QSizeF s, double degrees) {
  const double r = degrees * kPi / 180;
  return {std::fabs(s.width() * std::cos(r)) + std::fabs(s.height() * std::sin(r)),
          std::fabs(s.width() * std::sin(r)) + std::fabs(s.height() * std::cos(r))};
}

void drawTurned(QPainter& p, const Text& t, QPointF center, double degrees) {
  const QSizeF s = t.size();
  p.save();
  p.translate(center);
  p.rotate(degrees);
  drawText(p, t, QRectF(-s.width() / 2, -s.height() / 2, s.width(), s.height()));
  p.restore();
}

// Words broken into lines no wider than `width` where a break helps.
QString wrapped(const QString& s, const QFont& font, double width) {
  const QFontMetricsF fm(font);
  if (fm.horizontalAdvance(s) <= width || !s.contains(QLatin1Char(' '))) return s;
  QString out, line;
  for (const QString& word : s.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QString next = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
    if (!line.isEmpty() && fm.horizontalAdvance(next) > width) {
      out += (out.isEmpty() ? QString() : QStringLiteral("\n")) + line;
      line = word;
    } else {
      line = next;
    }
  }
  return out + (out.isEmpty() ? QString() : QStringLiteral("\n")) + line;
}

void drawMarker(QPainter& p, QString symbol, QPointF at, double size, const ChartMarker& m, int seriesIndex) {
  if (symbol.isEmpty() || symbol == QLatin1String("auto")) {
    static const char* const kCycle[] = {"square", "diamond", "triangle", "x", "star", "circle", "plus", "dash", "dot"};
    symbol = QString::fromLatin1(kCycle[seriesIndex % 9]);
  }
  const double r = size / 2;
  p.setBrush(m.fill.visible() ? m.fill.brush(QRectF(at.x() - r, at.y() - r, size, size)) : QBrush(Qt::NoBrush));
  QPen pen = penOf(m.line);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
  QPainterPath path;
  if (symbol == QLatin1String("circle")) {
    path.addEllipse(at, r, r);
  } else if (symbol == QLatin1String("diamond")) {
    path.moveTo(at.x(), at.y() - r), path.lineTo(at.x() + r, at.y()), path.lineTo(at.x(), at.y() + r), path.lineTo(at.x() - r, at.y());
    path.closeSubpath();
  } else if (symbol == QLatin1String("triangle")) {
    path.moveTo(at.x(), at.y() - r), path.lineTo(at.x() + r, at.y() + r), path.lineTo(at.x() - r, at.y() + r);
    path.closeSubpath();
  } else if (symbol == QLatin1String("x") || symbol == QLatin1String("star") || symbol == QLatin1String("plus")) {
    if (symbol != QLatin1String("plus"))
      path.moveTo(at.x() - r, at.y() - r), path.lineTo(at.x() + r, at.y() + r), path.moveTo(at.x() + r, at.y() - r),
          path.lineTo(at.x() - r, at.y() + r);
    if (symbol != QLatin1String("x"))
      path.moveTo(at.x(), at.y() - r), path.lineTo(at.x(), at.y() + r), path.moveTo(at.x() - r, at.y()), path.lineTo(at.x() + r, at.y());
    QPen stroke = pen.style() == Qt::NoPen ? QPen(m.fill.color, 0.75) : pen;
    p.strokePath(path, stroke);
    return;
  } else if (symbol == QLatin1String("dash")) {
    path.addRect(QRectF(at.x() - r, at.y() - r / 4, size, r / 2));
  } else if (symbol == QLatin1String("dot")) {
    path.addRect(QRectF(at.x() - r / 4, at.y() - r / 4, r / 2, r / 2));
  } else {
    path.addRect(QRectF(at.x() - r, at.y() - r, size, size));
  }
  p.drawPath(path);
}

// A smooth curve through the points (Catmull-Rom as cubic pieces).
QPainterPath curve(const std::vector<QPointF>& pts, bool smooth) {
  QPainterPath path;
  if (pts.empty()) return path;
  path.moveTo(pts[0]);
  for (std::size_t i = 1; i < pts.size(); ++i) {
    if (!smooth) {
      path.lineTo(pts[i]);
      continue;
    }
    const QPointF p0 = pts[i > 1 ? i - 2 : i - 1], p1 = pts[i - 1], p2 = pts[i], p3 = pts[i + 1 < pts.size() ? i + 1 : i];
    path.cubicTo(p1 + (p2 - p0) / 6, p2 - (p3 - p1) / 6, p2);
  }
  return path;
}

}  // namespace

struct ChartPicture::Impl {
  ChartPart part;
  bool ok = false;
  ChartDrawn drawn;

  // --- one axis as laid out ----------------------------------------------------------------
  struct Axis {
    int index = -1;  // into part.axes
    bool vertical = false, far = false, category = false, shown = true;
    // Value axes: the scale; category axes: the count and whether points sit on the ticks.
    AxisScale scale;
    bool percent = false;
    QString pattern;
    int count = 0;
    bool onTicks = false;
    QStringList labels;
    double lo = std::numeric_limits<double>::infinity(), hi = -std::numeric_limits<double>::infinity();
    bool wideToZero = true, narrow = true, room = true, surface = false;
    // Layout.
    double angle = 0;
    int every = 1;
    QStringList shown_;
    double extent = 0;  // room its labels and ticks take beside the plot
    QRectF plot;
    const ChartAxis& props(const ChartPart& p) const { return p.axes[static_cast<std::size_t>(index)]; }
    bool reversed(const ChartPart& p) const { return index >= 0 && props(p).reversed; }
    // A value or category position to a coordinate along the axis.
    double at(double v, const ChartPart& p) const {
      double f;
      if (category) {
        const double n = std::max(1, onTicks ? count - 1 : count);
        f = onTicks ? v / n : (v + 0.5) / n;
      } else {
        f = scale.max > scale.min ? (v - scale.min) / (scale.max - scale.min) : 0;
      }
      if (reversed(p)) f = 1 - f;
      return vertical ? plot.bottom() - f * plot.height() : plot.left() + f * plot.width();
    }
    double slot() const { return (vertical ? plot.height() : plot.width()) / std::max(1, onTicks ? count - 1 : count); }
  };

  Text textOf(const QString& s, const ChartText& look, double fallbackPt) const {
    const ChartText t = look.over(part.text);
    return {s, t.font(part.family, fallbackPt), t.color.isValid() ? t.color : QColor(Qt::black)};
  }

  // --- values --------------------------------------------------------------------------------

  static bool isCartesian(ChartKind k) {
    return k != ChartKind::Pie && k != ChartKind::Doughnut && k != ChartKind::OfPie && k != ChartKind::Radar;
  }
  static bool isXY(ChartKind k) { return k == ChartKind::Scatter || k == ChartKind::Bubble; }
  static bool linesOf(const ChartGroup& g) {
    return g.kind == ChartKind::Line || g.kind == ChartKind::Scatter || g.kind == ChartKind::Stock ||
           (g.kind == ChartKind::Radar && g.style != QLatin1String("filled"));
  }

  // The stacked value of point i of series j (its top), and its base.
  static std::pair<double, double> stackedAt(const ChartGroup& g, std::size_t j, std::size_t i) {
    const double v = i < g.series[j].values.size() ? g.series[j].values[i] : 0;
    const double value = finite(v) ? v : 0;
    if (!g.stacked() || g.kind == ChartKind::Stock) return {finite(v) ? v : std::numeric_limits<double>::quiet_NaN(), 0};
    double base = 0, total = 0;
    const bool signSplit = g.kind == ChartKind::Bar;
    for (std::size_t k = 0; k < g.series.size(); ++k) {
      const double w = i < g.series[k].values.size() && finite(g.series[k].values[i]) ? g.series[k].values[i] : 0;
      total += g.kind == ChartKind::Bar ? std::fabs(w) : w;
      if (k < j && (!signSplit || (w >= 0) == (value >= 0))) base += w;
    }
    double top = base + value;
    if (g.percent()) {
      const double t = total != 0 ? std::fabs(total) : 1;
      base = base / t * 100, top = top / t * 100;
    }
    return {top, base};
  }

  static std::size_t pointsOf(const ChartGroup& g) {
    std::size_t n = 0;
    for (const auto& s : g.series) n = std::max(n, s.values.size());
    return n;
  }

  QStringList categoriesOf(const ChartGroup& g) const {
    QStringList cats;
    for (const auto& s : g.series)
      if (s.categories.size() > cats.size()) cats = s.categories;
    const auto n = static_cast<qsizetype>(pointsOf(g));
    for (qsizetype i = 0; i < cats.size(); ++i)
      if (cats[i].isEmpty() && !g.series.empty()) cats[i] = QString();
    while (cats.size() < n) cats << QString::number(cats.size() + 1);
    return cats;
  }

  // --- the axes of the plot ------------------------------------------------------------------

  std::vector<Axis> axes;
  // For each group, its x and y axes in `axes` (-1: none).
  std::vector<std::pair<int, int>> groupAxes;

  int axisFor(int partIndex, bool vertical, bool category) {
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

  void setUpAxes() {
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
        ax.count = std::max(ax.count, static_cast<int>(pointsOf(g)));
        if (ax.labels.isEmpty()) ax.labels = categoriesOf(g);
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
          if (finite(top)) ay.lo = std::min({ay.lo, top, g.stacked() ? base : top}), ay.hi = std::max({ay.hi, top, g.stacked() ? base : top});
          if (xy && i < s.xs.size()) ax.lo = std::min(ax.lo, s.xs[i]), ax.hi = std::max(ax.hi, s.xs[i]);
        }
      }
      if (g.percent()) ay.percent = true;
      // A surface seen from above shows its series up the side, its values in the legend.
      if (g.kind == ChartKind::Surface) ay.surface = true;
      if (xy) ax.wideToZero = ax.narrow = false;
      if (g.threeD) ay.room = false;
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
        a.pattern = patternOf(code);
      }
      // A stacked-to-100 axis counts shares: per cent unless its own format says otherwise.
      const bool ownFormat = a.index >= 0 && !a.props(part).sourceLinked;
      if (a.percent && !a.pattern.contains(QLatin1Char('%')) && !ownFormat) a.pattern = QStringLiteral("0%");
    }
  }

  void scaleAxis(Axis& a, double length, double labelSize) {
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
    rules.mostSteps = labelSize > 0 ? std::clamp(static_cast<int>(length / labelSize), 2, 10) : 10;
    double lo = a.lo, hi = a.hi;
    if (!(lo <= hi)) lo = hi = 0;
    if (a.percent) {
      // A stacked-to-100 axis spans its shares, at most 0 to 100 %.
      lo = std::min(0.0, lo), hi = std::max(0.0, hi);
      if (!rules.min) rules.min = lo < 0 ? -100.0 : 0.0;
      if (!rules.max) rules.max = hi > 0 ? 100.0 : 0.0;
      if (*rules.max <= *rules.min) rules.max = *rules.min + 100;
    }
    // Steps whose labels read alike say nothing: fewer, wider steps then, as far as that helps.
    for (;;) {
      a.scale = chooseAxisScale(lo, hi, rules);
      a.labels.clear();
      const int n = std::min(a.scale.steps(), 1000);
      bool alike = false;
      for (int i = 0; i <= n; ++i) {
        double v = a.scale.min + a.scale.step * i;
        if (std::fabs(v) < a.scale.step * 1e-9) v = 0;
        a.labels << formatted(a.percent ? v / 100.0 : v, a.pattern);
        alike = alike || (i > 0 && a.labels[i] == a.labels[i - 1]);
      }
      if (!alike || rules.step || rules.mostSteps <= 2) break;
      rules.mostSteps = std::min(rules.mostSteps, n) - 1;
    }
  }

  const Text axisText(const Axis& a, const QString& s) const {
    const ChartText look = a.index >= 0 ? a.props(part).text : ChartText();
    return textOf(s, look, part.fontPt);
  }

  // How category labels fit: turned, wrapped or thinned; returns the room they take across.
  double fitCategoryLabels(Axis& a) {
    a.angle = 0;
    a.every = 1;
    a.shown_ = a.labels;
    if (a.labels.isEmpty() || a.index < 0) return 0;
    const ChartAxis& x = a.props(part);
    const double slot = a.slot();
    const QFont font = axisText(a, QString()).font;
    const QFontMetricsF fm(font);
    double widest = 0;
    for (const QString& l : a.labels) widest = std::max(widest, fm.horizontalAdvance(l));
    if (x.labelSkip > 0) a.every = x.labelSkip;
    if (a.vertical) {
      if (!x.labelSkip) a.every = std::max(1, static_cast<int>(std::ceil(fm.height() / std::max(1.0, slot))));
      return widest;
    }
    if (x.text.rotation && std::fabs(*x.text.rotation) > 0.5) {
      a.angle = *x.text.rotation;
      const double across = fm.height() / std::max(0.2, std::fabs(std::sin(a.angle * kPi / 180)));
      if (!x.labelSkip) a.every = std::max(1, static_cast<int>(std::ceil(across / std::max(1.0, slot))));
      return turned(QSizeF(widest, fm.height()), a.angle).height();
    }
    const double room = slot * a.every - fm.height() * 0.3;
    if (widest <= room) return fm.height();
    // Words may break into lines within their slot.
    double wrappedWidest = 0;
    int lines = 1;
    QStringList wrappedLabels;
    for (const QString& l : a.labels) {
      const QString w = wrapped(l, font, room);
      wrappedLabels << w;
      for (const QString& part2 : w.split(QLatin1Char('\n'))) wrappedWidest = std::max(wrappedWidest, fm.horizontalAdvance(part2));
      lines = std::max(lines, static_cast<int>(w.count(QLatin1Char('\n'))) + 1);
    }
    if (wrappedWidest <= room && lines <= 3) {
      a.shown_ = wrappedLabels;
      return fm.height() * lines;
    }
    // Else turned a quarter back, and thinned where even then they would touch.
    a.angle = -45;
    const double across = fm.height() * std::numbers::sqrt2;
    if (!x.labelSkip) a.every = std::max(1, static_cast<int>(std::ceil(across / std::max(1.0, slot))));
    return turned(QSizeF(widest, fm.height()), a.angle).height();
  }

  double valueLabelExtent(const Axis& a) const {
    const QFontMetricsF fm(axisText(a, QString()).font);
    double w = 0;
    for (const QString& l : a.labels) w = std::max(w, fm.horizontalAdvance(l));
    return a.vertical ? w : fm.height();
  }

  bool labelsShown(const Axis& a) const {
    return a.shown && a.index >= 0 && a.props(part).tickLabels != QLatin1String("none");
  }

  double tickOut(const Axis& a) const {
    if (a.index < 0 || !a.shown) return 0;
    const QString& t = a.props(part).majorTicks;
    return t == QLatin1String("out") || t == QLatin1String("cross") ? kTick : 0;
  }

  // --- layout of the whole chart --------------------------------------------------------------

  struct Placed {
    Text text;
    QRectF box;
    double angle = 0;
  };
  std::optional<Placed> title;
  std::vector<Placed> axisTitles;
  struct LegendEntry {
    QString name;
    const ChartSeries* series = nullptr;
    const ChartGroup* group = nullptr;
    int point = -1;  // a point's entry (pies, varied colours)
    ChartFill fill;  // bands of a surface
  };
  std::vector<LegendEntry> legendEntries;
  QRectF legendBox;
  Text legendFontText;
  double symbolW = 0, symbolH = 0;
  std::vector<QRectF> entryBoxes;
  QRectF plot, roundArea;

  static QRectF manual(const ChartLayout& l, const QSizeF& size, const QRectF& automatic) {
    QRectF r = automatic;
    const double x = l.xEdge ? l.x * size.width() : automatic.x() + l.x * size.width();
    const double y = l.yEdge ? l.y * size.height() : automatic.y() + l.y * size.height();
    if (l.sized) return QRectF(x, y, l.w * size.width(), l.h * size.height());
    r.moveTopLeft(QPointF(x, y));
    return r;
  }

  void collectLegend() {
    legendEntries.clear();
    for (const ChartGroup& g : part.groups) {
      const bool perPoint = g.kind == ChartKind::Pie || g.kind == ChartKind::Doughnut || g.kind == ChartKind::OfPie ||
                            (g.varyColors && g.series.size() == 1 && g.kind == ChartKind::Bar);
      if (g.kind == ChartKind::Surface) {
        for (const auto& [name, color] : bandEntries) legendEntries.push_back({name, nullptr, &g, -1, ChartFill::solid(color)});
        continue;
      }
      if (perPoint && !g.series.empty()) {
        const ChartSeries& s = g.series.front();
        const QStringList cats = categoriesOf(g);
        for (int i = 0; i < static_cast<int>(s.values.size()); ++i) legendEntries.push_back({cats.value(i), &s, &g, i, {}});
        continue;
      }
      for (const ChartSeries& s : g.series) legendEntries.push_back({s.name, &s, &g, -1, {}});
    }
    std::vector<LegendEntry> kept;
    for (std::size_t i = 0; i < legendEntries.size(); ++i)
      if (std::find(part.legendDeleted.begin(), part.legendDeleted.end(), static_cast<int>(i)) == part.legendDeleted.end())
        kept.push_back(legendEntries[i]);
    legendEntries = std::move(kept);
  }

  // Lays the legend out in rows and columns within `room`; returns its size.
  QSizeF layLegend(const QSizeF& room, bool wide) {
    entryBoxes.clear();
    legendFontText = textOf(QString(), part.legendText, part.fontPt);
    const double pt = legendFontText.font.pixelSize();
    const QFontMetricsF fm(legendFontText.font);
    const double xPad = std::max(2.835, pt * 0.33), xOff = std::max(2.835, pt * 0.66);
    const double yPad = std::max(2.835, pt * 0.2), yOff = std::max(0.5, pt * 0.08), gap = std::max(2.835, pt * 0.22);
    symbolH = pt * 0.6;
    bool lines = false;
    for (const auto& e : legendEntries)
      if (e.group && linesOf(*e.group) && e.point < 0) lines = true;
    symbolW = lines ? symbolH * 3.5 : symbolH;
    const int n = static_cast<int>(legendEntries.size());
    if (n == 0) return {};
    std::vector<double> widths;
    double widest = 0;
    for (const auto& e : legendEntries) {
      widths.push_back(fm.horizontalAdvance(e.name));
      widest = std::max(widest, widths.back());
    }
    const double rowH = fm.height();
    int cols = 1, rows = n;
    if (wide) {
      const double entry = xOff + symbolW + gap + widest;
      const int most = std::max(1, static_cast<int>((room.width() - 2 * xPad) / entry));
      rows = (n + most - 1) / most;
      cols = (n + rows - 1) / rows;
    } else {
      const int most = std::max(1, static_cast<int>((room.height() - 2 * yPad) / (rowH + yOff)));
      cols = (n + most - 1) / most;
      rows = (n + cols - 1) / cols;
    }
    std::vector<double> colW(static_cast<std::size_t>(cols), 0);
    for (int i = 0; i < n; ++i) {
      auto& w = colW[static_cast<std::size_t>(i % cols)];
      w = std::max(w, symbolW + gap + widths[static_cast<std::size_t>(i)]);
    }
    double x = xPad;
    for (int col = 0; col < cols; ++col) {
      double y = yPad;
      for (int row = 0; row < rows; ++row) {
        const int i = col + row * cols;
        if (i >= n) break;
        entryBoxes.emplace_back(x, y, colW[static_cast<std::size_t>(col)], rowH);
        y += rowH + yOff;
      }
      x += colW[static_cast<std::size_t>(col)] + (col + 1 < cols ? xOff : 0);
    }
    // Entries were placed column by column; order them as the entries are.
    std::vector<QRectF> ordered(static_cast<std::size_t>(n));
    std::size_t k = 0;
    for (int col = 0; col < cols; ++col)
      for (int row = 0; row < rows; ++row) {
        const int i = col + row * cols;
        if (i < n && k < entryBoxes.size()) ordered[static_cast<std::size_t>(i)] = entryBoxes[k++];
      }
    entryBoxes = ordered;
    return {x + xPad, yPad + rows * rowH + (rows - 1) * yOff + yPad};
  }

  void layout(const QSizeF& size) {
    const double dx = size.width() * 0.02, dy = size.height() * 0.02;
    QRectF rest(QPointF(0, 0), size);
    title.reset();
    if (part.hasTitle && !part.title.isEmpty()) {
      Placed t;
      t.text = textOf(part.title, part.titleText, 18);
      QSizeF s = t.text.size();
      // The title's frame stands a little taller than its lines.
      s.rheight() += t.text.font.pixelSize() * 0.58;
      const double top = dy + 1.35 * kMm;
      t.box = QRectF(rest.center().x() - s.width() / 2, top, s.width(), s.height());
      if (part.titleLayout) t.box = manual(*part.titleLayout, size, t.box);
      else if (!part.titleOverlay) rest.setTop(top + s.height());
      title = t;
    }
    collectLegend();
    legendBox = QRectF();
    if (part.legend && !legendEntries.empty()) {
      const QString pos = part.legendPos;
      const bool wide = pos == QLatin1String("b") || pos == QLatin1String("t");
      const QSizeF s = layLegend(wide ? QSizeF(rest.width(), rest.height()) : QSizeF(rest.width() * 0.3, rest.height()), wide);
      const double xm = 2.1 * kMm, ym = 0, room = 1.55 * kMm;
      QRectF box;
      if (pos == QLatin1String("b")) box = QRectF(size.width() / 2 - s.width() / 2, size.height() - ym - s.height(), s.width(), s.height());
      else if (pos == QLatin1String("t")) box = QRectF(size.width() / 2 - s.width() / 2, rest.top() + 1.6 * kMm, s.width(), s.height());
      else if (pos == QLatin1String("l")) box = QRectF(xm, size.height() / 2 - s.height() / 2, s.width(), s.height());
      else if (pos == QLatin1String("tr")) box = QRectF(size.width() - xm - s.width(), rest.top() + ym, s.width(), s.height());
      else box = QRectF(size.width() - xm - s.width(), size.height() / 2 - s.height() / 2, s.width(), s.height());
      if (part.legendLayout) {
        box = manual(*part.legendLayout, size, box);
      } else if (!part.legendOverlay) {
        if (pos == QLatin1String("b")) rest.setBottom(box.top() - room);
        else if (pos == QLatin1String("t")) rest.setTop(box.bottom() - 1.6 * kMm);
        else if (pos == QLatin1String("l")) rest.setLeft(box.right() + xm);
        else rest.setRight(box.left() - xm);
      }
      legendBox = box;
    }

    setUpAxes();
    // Axis titles take their room beside the plot.
    axisTitles.clear();
    struct TitleRoom {
      int axis;
      double size;
    };
    std::vector<TitleRoom> titleRooms;
    for (std::size_t i = 0; i < axes.size(); ++i) {
      const Axis& a = axes[i];
      if (a.index < 0 || a.props(part).title.isEmpty() || !a.shown) continue;
      Placed t;
      t.text = textOf(a.props(part).title, a.props(part).titleText, part.fontPt);
      t.angle = a.vertical ? (a.props(part).titleText.rotation.value_or(a.far ? 90 : -90)) : 0;
      const QSizeF s = turned(t.text.size(), t.angle);
      t.box = QRectF(QPointF(), s);
      if (a.vertical) {
        const double room = s.width() + 6.1 * kMm;
        if (a.far) rest.setRight(rest.right() - room);
        else rest.setLeft(rest.left() + room);
      } else {
        const double room = s.height() + 6.3 * kMm;
        if (a.far) rest.setTop(rest.top() + room);
        else rest.setBottom(rest.bottom() - room);
      }
      axisTitles.push_back(t);
      titleRooms.push_back({static_cast<int>(i), 0});
    }

    QRectF avail = rest.adjusted(dx, dy, -dx, -dy);
    bool inner = false;
    if (part.plotLayout && part.plotLayout->sized) {
      avail = manual(*part.plotLayout, size, avail);
      inner = part.plotLayout->inner;
    }
    bool cartesian = false;
    for (const ChartGroup& g : part.groups) cartesian = cartesian || isCartesian(g.kind);
    plot = avail;
    roundArea = avail;
    if (cartesian) {
      for (int round = 0; round < 3; ++round) {
        double left = 0, right = 0, top = 0, bottom = 0;
        for (Axis& a : axes) {
          a.plot = plot;
          const double len = a.vertical ? plot.height() : plot.width();
          if (!a.category) scaleAxis(a, len, a.vertical ? QFontMetricsF(axisText(a, QString()).font).height() : valueLabelExtentWidest(a));
          double extent = 0;
          if (labelsShown(a)) extent = (a.category ? fitCategoryLabels(a) : valueLabelExtent(a)) + kLabelGap;
          extent += tickOut(a);
          if (a.category && !labelsShown(a)) a.shown_.clear();
          if (a.surface) {
            extent = kLabelGap;
            for (const ChartGroup& g : part.groups)
              if (g.kind == ChartKind::Surface)
                for (const ChartSeries& s : g.series) extent = std::max(extent, axisText(a, s.name).size().width() + kLabelGap);
          }
          a.extent = extent;
          if (!a.shown) continue;
          if (a.vertical) (a.far ? right : left) = std::max(a.far ? right : left, extent);
          else (a.far ? top : bottom) = std::max(a.far ? top : bottom, extent);
          // The end labels of a value axis reach half their size past the plot.
          if (!a.category && labelsShown(a) && !a.surface) {
            const QFontMetricsF fm(axisText(a, QString()).font);
            if (a.vertical) top = std::max(top, fm.height() / 2);
            else right = std::max(right, fm.horizontalAdvance(a.labels.value(a.labels.size() - 1)) / 2);
          }
        }
        plot = inner ? avail : avail.adjusted(left, top, -right, -bottom);
        if (plot.width() < 4 || plot.height() < 4) plot = avail;
      }
      for (Axis& a : axes) a.plot = plot;
    } else {
      // Round plots: the largest square; a pie of pie or bar takes two.
      bool two = false;
      for (const ChartGroup& g : part.groups) two = two || g.kind == ChartKind::OfPie;
      const double side = std::max(1.0, std::min(two ? avail.width() / 2.2 : avail.width(), avail.height()));
      plot = QRectF(avail.center().x() - (two ? side * 1.1 : side / 2), avail.center().y() - side / 2, two ? side * 2.2 : side, side);
    }
    // Axis titles beside the axes' labels, centred on the plot.
    std::size_t k = 0;
    for (const TitleRoom& tr : titleRooms) {
      const Axis& a = axes[static_cast<std::size_t>(tr.axis)];
      Placed& t = axisTitles[k++];
      const QSizeF s = t.box.size();
      if (a.vertical) {
        const double x = a.far ? plot.right() + a.extent + dx : plot.left() - a.extent - dx - s.width();
        t.box = QRectF(x, plot.center().y() - s.height() / 2, s.width(), s.height());
      } else {
        const double y = a.far ? plot.top() - a.extent - dy - s.height() : plot.bottom() + a.extent + dy;
        t.box = QRectF(plot.center().x() - s.width() / 2, y, s.width(), s.height());
      }
    }
  }

  double valueLabelExtentWidest(Axis& a) {
    // The widest label of a provisional scale stands for the room one tick needs.
    scaleAxis(a, 1000, 0);
    const QFontMetricsF fm(axisText(a, QString()).font);
    double w = 0;
    for (const QString& l : a.labels) w = std::max(w, fm.horizontalAdvance(l));
    return w * 1.2;
  }

  // --- drawing ---------------------------------------------------------------------------------

  QStringList valueLabels, dataLabels;

  void fillRect(QPainter& p, const QRectF& r, const ChartFill& f, const ChartStroke& s) {
    p.setBrush(f.visible() ? f.brush(r) : QBrush(Qt::NoBrush));
    p.setPen(penOf(s));
    if (f.visible() || s.kind == ChartStroke::Kind::Solid) p.drawRect(r);
  }

  QString valueText(const ChartSeries& s, std::size_t i, double v) const {
    const ChartLabels& l = s.labelsAt(i);
    QString code = l.formatCode.isEmpty() ? s.cacheFormat : l.formatCode;
    if (l.formatCode.isEmpty() && code.isEmpty() && i < static_cast<std::size_t>(s.texts.size())) return s.texts[static_cast<qsizetype>(i)];
    return formatted(v, patternOf(code));
  }

  QString labelText(const ChartGroup& g, const ChartSeries& s, std::size_t i, double share) const {
    QStringList parts;
    const ChartLabels& l = s.labelsAt(i);
    const QString sep = l.separator.isEmpty() ? QStringLiteral("; ") : l.separator;
    if (l.seriesName) parts << s.name;
    if (l.category) parts << s.categories.value(static_cast<qsizetype>(i));
    if (l.value && i < s.values.size()) parts << valueText(s, i, s.values[i]);
    if (l.percent && finite(share)) parts << formatted(share, l.formatCode.contains(QLatin1Char('%')) ? patternOf(l.formatCode) : QStringLiteral("0%"));
    if (l.bubbleSize && i < s.sizes.size()) parts << formatted(s.sizes[i], QString());
    return parts.join(sep);
  }

  // A data label centred at `at`, or beside it in direction `away`.
  void putLabel(QPainter& p, const ChartSeries& s, std::size_t i, const QString& text, QPointF at, QPointF away) {
    if (text.isEmpty()) return;
    const ChartLabels& l = s.labelsAt(i);
    Text t = textOf(text, l.text, part.fontPt);
    if (!l.text.color.isValid() && !part.text.color.isValid()) t.color = QColor(0x40, 0x40, 0x40);
    const QSizeF sz = t.size();
    const QPointF c = at + QPointF(away.x() * (sz.width() / 2 + 2), away.y() * (sz.height() / 2 + 2));
    drawText(p, t, QRectF(c.x() - sz.width() / 2, c.y() - sz.height() / 2, sz.width(), sz.height()));
    dataLabels << text;
  }

  ChartFill pointFill(const ChartSeries& s, int i, double v) const {
    auto it = s.pointFills.find(i);
    ChartFill f = it != s.pointFills.end() ? it->second : s.fill;
    if (s.invertIfNegative && v < 0 && f.kind == ChartFill::Kind::Solid) f.color = Qt::white;
    return f;
  }
  ChartStroke pointLine(const ChartSeries& s, int i) const {
    auto it = s.pointLines.find(i);
    return it != s.pointLines.end() ? it->second : s.line;
  }

  std::map<const ChartSeries*, std::size_t> slots;
  std::size_t seriesSlot(const ChartSeries& s) {
    auto it = slots.find(&s);
    if (it != slots.end()) return it->second;
    const std::size_t n = drawn.points.size();
    slots[&s] = n;
    drawn.points.emplace_back();
    drawn.markers.push_back(0);
    return n;
  }

  // +1 where the axis's later categories lie right or down on the page, -1 up or left.
  double along(const Axis& x) const { return (x.vertical ? -1 : 1) * (x.reversed(part) ? -1 : 1); }

  void drawBars(QPainter& p, const ChartGroup& g, const Axis& x, const Axis& y) {
    const std::size_t n = g.series.size();
    const double overlap = g.overlap / 100.0;
    const double slot = x.slot();
    const double bars = g.stacked() ? 1.0 : static_cast<double>(n) - (static_cast<double>(n) - 1) * overlap;
    const double barW = slot / (bars + g.gapWidth / 100.0);
    const double groupW = barW * bars;
    const double base0 = y.at(std::clamp(0.0, y.scale.min, y.scale.max), part);
    for (std::size_t j = 0; j < n; ++j) {
      const ChartSeries& s = g.series[j];
      auto& pts = drawn.points[seriesSlot(s)];
      for (std::size_t i = 0; i < s.values.size(); ++i) {
        auto [top, base] = stackedAt(g, j, i);
        if (!finite(top)) continue;
        const double c = x.at(static_cast<double>(i), part);
        // Series follow one another the way the category axis runs (up the side for bars).
        const double sign = along(x);
        const double first = c - sign * groupW / 2 + (g.stacked() ? 0 : sign * static_cast<double>(j) * barW * (1 - overlap));
        const double from = std::min(first, first + sign * barW);
        const double b = g.stacked() ? y.at(std::clamp(base, y.scale.min, y.scale.max), part) : base0;
        const double e = y.at(std::clamp(top, y.scale.min, y.scale.max), part);
        QRectF r = x.vertical ? QRectF(QPointF(std::min(b, e), from), QPointF(std::max(b, e), from + barW))
                              : QRectF(QPointF(from, std::min(b, e)), QPointF(from + barW, std::max(b, e)));
        const ChartFill f = pointFill(s, static_cast<int>(i), s.values[i]);
        const ChartStroke l = pointLine(s, static_cast<int>(i));
        p.setBrush(f.visible() ? f.brush(r) : QBrush(Qt::NoBrush));
        p.setPen(penOf(l));
        p.drawRect(r);
        pts.push_back(x.vertical ? QPointF(e, r.center().y()) : QPointF(r.center().x(), e));
      }
    }
    // Labels over everything.
    for (std::size_t j = 0; j < n; ++j) {
      const ChartSeries& s = g.series[j];
      if (!s.anyLabels()) continue;
      for (std::size_t i = 0; i < s.values.size(); ++i) {
        auto [top, base] = stackedAt(g, j, i);
        if (!finite(top) || !s.labelsAt(i).any()) continue;
        const double c = x.at(static_cast<double>(i), part);
        const double mid = c + along(x) * (-groupW / 2 + (g.stacked() ? barW / 2 : (static_cast<double>(j) * (1 - overlap) + 0.5) * barW));
        const double b = y.at(std::clamp(g.stacked() ? base : 0.0, y.scale.min, y.scale.max), part);
        const double e = y.at(std::clamp(top, y.scale.min, y.scale.max), part);
        auto pt = [&](double along) { return x.vertical ? QPointF(along, mid) : QPointF(mid, along); };
        QPointF dir = x.vertical ? QPointF(e >= b ? 1 : -1, 0) : QPointF(0, e <= b ? -1 : 1);
        const QString pos = s.labelsAt(i).position;
        const QString t = labelText(g, s, i, std::numeric_limits<double>::quiet_NaN());
        if (pos == QLatin1String("ctr") || (pos.isEmpty() && g.stacked())) putLabel(p, s, i, t, (pt(b) + pt(e)) / 2, {});
        else if (pos == QLatin1String("inEnd")) putLabel(p, s, i, t, pt(e), -dir);
        else if (pos == QLatin1String("inBase")) putLabel(p, s, i, t, pt(b), dir);
        else putLabel(p, s, i, t, pt(e), dir);
      }
    }
  }

  // Points of series j of a line, area or stock group.
  std::vector<QPointF> linePoints(const ChartGroup& g, std::size_t j, const Axis& x, const Axis& y, bool base, std::vector<bool>* present = nullptr) {
    std::vector<QPointF> pts;
    const ChartSeries& s = g.series[j];
    for (std::size_t i = 0; i < s.values.size(); ++i) {
      auto [top, b] = stackedAt(g, j, i);
      const bool has = finite(top);
      if (present) present->push_back(has);
      double v = base ? b : (has ? top : (part.blanksAsZero ? 0 : std::numeric_limits<double>::quiet_NaN()));
      if (!finite(v)) {
        if (!present) continue;
        v = 0;
      }
      const double cx = x.at(static_cast<double>(i), part), vy = y.at(v, part);
      pts.push_back(x.vertical ? QPointF(vy, cx) : QPointF(cx, vy));
    }
    return pts;
  }

  bool markersShown(const ChartGroup& g, const ChartSeries& s) const {
    if (s.marker.symbol == QLatin1String("none")) return false;
    switch (g.kind) {
      case ChartKind::Line: return !g.threeD && (g.markers || !s.marker.symbol.isEmpty());
      case ChartKind::Scatter: return !s.marker.symbol.isEmpty() || g.style == QLatin1String("lineMarker") || g.style == QLatin1String("marker") || g.style.isEmpty();
      case ChartKind::Radar: return g.style == QLatin1String("marker") || (g.style != QLatin1String("filled") && !s.marker.symbol.isEmpty());
      case ChartKind::Stock: return !s.marker.symbol.isEmpty();
      default: return false;
    }
  }

  double markerSize(const ChartSeries& s) const { return s.marker.size > 0 ? s.marker.size : 5; }

  void drawMarkers(QPainter& p, const ChartGroup& g, const ChartSeries& s, const std::vector<QPointF>& pts) {
    if (!markersShown(g, s)) return;
    const std::size_t slot = seriesSlot(s);
    for (const QPointF& pt : pts) {
      drawMarker(p, s.marker.symbol, pt, markerSize(s), s.marker, s.index);
      ++drawn.markers[slot];
    }
  }

  void drawLines(QPainter& p, const ChartGroup& g, const Axis& x, const Axis& y) {
    for (std::size_t j = 0; j < g.series.size(); ++j) {
      const ChartSeries& s = g.series[j];
      std::vector<bool> present;
      const std::vector<QPointF> all = linePoints(g, j, x, y, false, &present);
      std::vector<QPointF> run, shown;
      QPen pen = penOf(s.line);
      pen.setCapStyle(Qt::RoundCap);
      pen.setJoinStyle(Qt::RoundJoin);
      auto flush = [&] {
        if (run.size() > 1 && g.kind != ChartKind::Stock) p.strokePath(curve(run, s.smooth), pen);
        else if (run.size() > 1 && pen.style() != Qt::NoPen) p.strokePath(curve(run, false), pen);
        run.clear();
      };
      for (std::size_t i = 0; i < all.size(); ++i) {
        if (!present[i] && !part.blanksAsZero) {
          flush();
          continue;
        }
        run.push_back(all[i]);
        shown.push_back(all[i]);
      }
      flush();
      drawn.points[seriesSlot(s)] = shown;
      drawMarkers(p, g, s, shown);
      if (s.anyLabels())
        for (std::size_t i = 0, k = 0; i < present.size(); ++i) {
          if (!present[i]) continue;
          const QString pos = s.labelsAt(i).position;
          const QPointF away = pos == QLatin1String("t") ? QPointF(0, -1) : pos == QLatin1String("b") ? QPointF(0, 1)
                               : pos == QLatin1String("l") ? QPointF(-1, 0) : pos == QLatin1String("ctr") ? QPointF() : QPointF(1, 0);
          const QPointF at = shown[k++];
          if (s.labelsAt(i).any()) putLabel(p, s, i, labelText(g, s, i, std::numeric_limits<double>::quiet_NaN()), at, away);
        }
    }
  }

  void drawAreas(QPainter& p, const ChartGroup& g, const Axis& x, const Axis& y) {
    // Later series stand behind earlier ones unless stacked.
    std::vector<std::size_t> order(g.series.size());
    std::iota(order.begin(), order.end(), 0);
    if (!g.stacked()) std::reverse(order.begin(), order.end());
    for (std::size_t j : order) {
      const ChartSeries& s = g.series[j];
      std::vector<QPointF> top = linePoints(g, j, x, y, false, nullptr);
      if (top.empty()) continue;
      std::vector<QPointF> bottom;
      if (g.stacked()) {
        bottom = linePoints(g, j, x, y, true, nullptr);
      } else {
        const double zero = y.at(std::clamp(0.0, y.scale.min, y.scale.max), part);
        for (const QPointF& pt : top) bottom.push_back(x.vertical ? QPointF(zero, pt.y()) : QPointF(pt.x(), zero));
      }
      QPainterPath path(top.front());
      for (const QPointF& pt : top) path.lineTo(pt);
      for (auto it = bottom.rbegin(); it != bottom.rend(); ++it) path.lineTo(*it);
      path.closeSubpath();
      p.setBrush(s.fill.visible() ? s.fill.brush(path.boundingRect()) : QBrush(Qt::NoBrush));
      p.setPen(penOf(s.line));
      p.drawPath(path);
      drawn.points[seriesSlot(s)] = top;
      if (s.anyLabels())
        for (std::size_t i = 0; i < top.size() && i < bottom.size(); ++i)
          if (s.labelsAt(i).any()) putLabel(p, s, i, labelText(g, s, i, std::numeric_limits<double>::quiet_NaN()), (top[i] + bottom[i]) / 2, {});
    }
  }

  void drawStock(QPainter& p, const ChartGroup& g, const Axis& x, const Axis& y) {
    const std::size_t n = g.series.size();
    const std::size_t points = pointsOf(g);
    auto v = [&](std::size_t j, std::size_t i) {
      return j < n && i < g.series[j].values.size() ? g.series[j].values[i] : std::numeric_limits<double>::quiet_NaN();
    };
    // Open, high, low, close with four series; high, low, close with three.
    const std::size_t hi = n >= 4 ? 1 : 0, lo = n >= 4 ? 2 : 1, cl = n >= 4 ? 3 : 2;
    for (std::size_t i = 0; i < points; ++i) {
      const double cx = x.at(static_cast<double>(i), part);
      if (g.hiLowLines && finite(v(hi, i)) && finite(v(lo, i))) {
        p.setPen(penOf(*g.hiLowLines));
        p.drawLine(QPointF(cx, y.at(v(hi, i), part)), QPointF(cx, y.at(v(lo, i), part)));
      }
      if (g.upDownBars && n >= 4 && finite(v(0, i)) && finite(v(cl, i))) {
        const bool up = v(cl, i) >= v(0, i);
        const double w = x.slot() / (1 + g.gapWidth / 100.0);
        const QRectF r(QPointF(cx - w / 2, y.at(std::max(v(0, i), v(cl, i)), part)), QPointF(cx + w / 2, y.at(std::min(v(0, i), v(cl, i)), part)));
        fillRect(p, r, up ? g.upFill : g.downFill, up ? g.upLine : g.downLine);
      }
    }
    drawLines(p, g, x, y);
  }

  void drawXY(QPainter& p, const ChartGroup& g, const Axis& x, const Axis& y) {
    double biggest = 0;
    for (const auto& s : g.series)
      for (double z : s.sizes) biggest = std::max(biggest, std::fabs(z));
    const double maxD = std::min(plot.width(), plot.height()) * 0.25 * g.bubbleScale / 100.0;
    for (const ChartSeries& s : g.series) {
      std::vector<QPointF> pts;
      for (std::size_t i = 0; i < s.values.size() && i < s.xs.size(); ++i) {
        if (!finite(s.values[i])) continue;
        pts.emplace_back(x.at(s.xs[i], part), y.at(s.values[i], part));
      }
      drawn.points[seriesSlot(s)] = pts;
      if (g.kind == ChartKind::Bubble) {
        for (std::size_t i = 0, k = 0; i < s.values.size() && i < s.sizes.size(); ++i) {
          if (!finite(s.values[i])) continue;
          const double d = biggest > 0 ? maxD * std::sqrt(std::fabs(s.sizes[i]) / biggest) : 0;
          const QRectF r(pts[k].x() - d / 2, pts[k].y() - d / 2, d, d);
          const ChartFill f = pointFill(s, static_cast<int>(i), s.values[i]);
          p.setBrush(f.visible() ? f.brush(r) : QBrush(Qt::NoBrush));
          p.setPen(penOf(pointLine(s, static_cast<int>(i))));
          p.drawEllipse(r);
          ++k;
        }
      } else {
        QPen pen = penOf(s.line);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        if (pts.size() > 1 && pen.style() != Qt::NoPen) p.strokePath(curve(pts, s.smooth), pen);
        drawMarkers(p, g, s, pts);
      }
      if (s.anyLabels())
        for (std::size_t i = 0, k = 0; i < s.values.size() && k < pts.size(); ++i) {
          if (!finite(s.values[i])) continue;
          const QPointF at = pts[k++];
          if (s.labelsAt(i).any())
            putLabel(p, s, i, labelText(g, s, i, std::numeric_limits<double>::quiet_NaN()), at, g.kind == ChartKind::Bubble ? QPointF() : QPointF(1, 0));
        }
    }
  }

  // Slices of one series between two angles (degrees clockwise from twelve o'clock).
  void drawSlices(QPainter& p, const ChartGroup& g, const ChartSeries& s, const std::vector<int>& points, QPointF c, double r,
                  double hole, double start, double extraValue = 0, int extraIndex = -1) {
    double total = extraValue;
    for (int i : points) total += std::max(0.0, finite(s.values[static_cast<std::size_t>(i)]) ? s.values[static_cast<std::size_t>(i)] : 0);
    if (total <= 0) return;
    double at = start;
    auto& pts = drawn.points[seriesSlot(s)];
    struct Label {
      QString text;
      QPointF at, away;
      int index;
    };
    std::vector<Label> labels;
    auto slice = [&](double value, const ChartFill& f, const ChartStroke& l, int index) {
      const double sweep = value / total * 360;
      const double mid = (at + sweep / 2) * kPi / 180;
      const QPointF dir(std::sin(mid), -std::cos(mid));
      const QPointF o = c + dir * (s.explosion / 100.0 * r);
      QPainterPath path;
      const QRectF outer(o.x() - r, o.y() - r, 2 * r, 2 * r);
      // Qt counts angles counter-clockwise from three o'clock.
      path.arcMoveTo(outer, 90 - at);
      path.arcTo(outer, 90 - at, -sweep);
      if (hole > 0) {
        const double ri = r * hole;
        const QRectF inner(o.x() - ri, o.y() - ri, 2 * ri, 2 * ri);
        path.arcTo(inner, 90 - at - sweep, sweep);
      } else {
        path.lineTo(o);
      }
      path.closeSubpath();
      p.setBrush(f.visible() ? f.brush(outer) : QBrush(Qt::NoBrush));
      QPen pen = l.kind == ChartStroke::Kind::Auto ? QPen(Qt::white, 0.75) : penOf(l);
      pen.setJoinStyle(Qt::RoundJoin);
      p.setPen(pen);
      p.drawPath(path);
      pts.push_back(o + dir * r);
      if (index >= 0 && s.labelsAt(static_cast<std::size_t>(index)).any()) {
        const QString t = labelText(g, s, static_cast<std::size_t>(index), value / total);
        const QString pos = s.labelsAt(static_cast<std::size_t>(index)).position;
        if (pos == QLatin1String("outEnd")) labels.push_back({t, o + dir * r, dir, index});
        else if (pos == QLatin1String("inEnd")) labels.push_back({t, o + dir * (r * 0.8), {}, index});
        else labels.push_back({t, o + dir * (hole > 0 ? r * (1 + hole) / 2 : r * 0.6), {}, index});
      }
      at += sweep;
    };
    for (int i : points) {
      const double v = finite(s.values[static_cast<std::size_t>(i)]) ? std::max(0.0, s.values[static_cast<std::size_t>(i)]) : 0;
      slice(v, pointFill(s, i, v), pointLine(s, i), i);
    }
    if (extraValue > 0) {
      // The slice that stands for the second plot takes the next colour in turn.
      ChartFill f = extraIndex >= 0 && s.pointFills.count(extraIndex) ? s.pointFills.at(extraIndex) : ChartFill::solid(accent(extraIndex));
      slice(extraValue, f, s.line, -1);
    }
    for (const Label& l : labels) putLabel(p, s, static_cast<std::size_t>(l.index), l.text, l.at, l.away);
  }

  void drawPie(QPainter& p, const ChartGroup& g) {
    if (g.series.empty()) return;
    const QPointF c = plot.center();
    const double r = std::min(plot.width(), plot.height()) / 2 * 0.95;
    const std::size_t rings = g.kind == ChartKind::Doughnut ? g.series.size() : 1;
    for (std::size_t k = 0; k < rings; ++k) {
      const ChartSeries& s = g.series[k];
      std::vector<int> points(s.values.size());
      std::iota(points.begin(), points.end(), 0);
      const double hole = g.kind == ChartKind::Doughnut ? g.hole : 0;
      // Doughnut rings share the width between the hole and the edge.
      const double outer = rings > 1 ? r * (hole + (1 - hole) * static_cast<double>(k + 1) / rings) : r;
      const double inner = rings > 1 ? (hole + (1 - hole) * static_cast<double>(k) / rings) * r / outer : hole;
      drawSlices(p, g, s, points, c, outer, inner, g.firstSliceAngle);
    }
  }

  void drawOfPie(QPainter& p, const ChartGroup& g) {
    if (g.series.empty()) return;
    const ChartSeries& s = g.series.front();
    const int n = static_cast<int>(s.values.size());
    const int split = std::clamp(g.splitCount, 0, n);
    std::vector<int> first, second;
    double rest = 0;
    for (int i = 0; i < n; ++i) {
      if (i >= n - split) {
        second.push_back(i);
        rest += finite(s.values[static_cast<std::size_t>(i)]) ? std::max(0.0, s.values[static_cast<std::size_t>(i)]) : 0;
      } else {
        first.push_back(i);
      }
    }
    const double r = std::min(plot.height(), plot.width() / 2.2) / 2 * 0.9;
    const QPointF c(plot.left() + plot.width() * 0.25, plot.center().y());
    // The main pie turns so that the combined slice faces the second plot.
    double total = rest;
    for (int i : first) total += std::max(0.0, s.values[static_cast<std::size_t>(i)]);
    const double restSweep = total > 0 ? rest / total * 360 : 0;
    const double start = 90 + restSweep / 2;
    drawSlices(p, g, s, first, c, r, 0, start, rest, n);
    const double r2 = r * g.secondSize / 100.0;
    const QPointF c2(plot.left() + plot.width() * 0.78, plot.center().y());
    const QPointF a1 = c + QPointF(std::sin((90 - restSweep / 2) * kPi / 180), -std::cos((90 - restSweep / 2) * kPi / 180)) * r;
    const QPointF a2 = c + QPointF(std::sin((90 + restSweep / 2) * kPi / 180), -std::cos((90 + restSweep / 2) * kPi / 180)) * r;
    QPen lines = g.seriesLines.kind == ChartStroke::Kind::Solid ? penOf(g.seriesLines) : QPen(QColor(0xA6, 0xA6, 0xA6), 0.75);
    if (g.ofBar) {
      const double w = r2 * 0.9, h = r2 * 2.2;
      const QRectF bar(c2.x() - w / 2, c2.y() - h / 2, w, h);
      double y = bar.bottom();
      auto& pts = drawn.points[seriesSlot(s)];
      for (int i : second) {
        const double v = std::max(0.0, s.values[static_cast<std::size_t>(i)]);
        const double hh = rest > 0 ? v / rest * h : 0;
        const QRectF piece(bar.left(), y - hh, w, hh);
        fillRect(p, piece, pointFill(s, i, v), pointLine(s, i).kind == ChartStroke::Kind::Auto ? ChartStroke::solid(Qt::white, 0.75) : pointLine(s, i));
        pts.push_back(piece.center());
        if (s.labelsAt(static_cast<std::size_t>(i)).any())
          putLabel(p, s, static_cast<std::size_t>(i), labelText(g, s, static_cast<std::size_t>(i), total > 0 ? v / total : 0), piece.center(), {});
        y -= hh;
      }
      p.setPen(lines);
      p.drawLine(a1, bar.topLeft());
      p.drawLine(a2, bar.bottomLeft());
    } else {
      drawSlices(p, g, s, second, c2, r2, 0, 270);
      p.setPen(lines);
      p.drawLine(a1, c2 + QPointF(0, -r2));
      p.drawLine(a2, c2 + QPointF(0, r2));
    }
  }

  void drawRadar(QPainter& p, const ChartGroup& g) {
    const int n = static_cast<int>(pointsOf(g));
    if (n == 0) return;
    const QStringList cats = categoriesOf(g);
    // The category axis's text names the spokes; the value axis's the rings.
    Axis a, catAxis;
    for (const int i : g.axes) {
      const ChartAxis& ax = part.axes[static_cast<std::size_t>(i)];
      (ax.type == ChartAxis::Type::Value ? a : catAxis).index = i;
    }
    const Text probe = axisText(catAxis, QStringLiteral("Xg"));
    const QSizeF lab = probe.size();
    double widest = 0;
    for (const QString& cat : cats) widest = std::max(widest, axisText(catAxis, cat).size().width());
    // The web fills the plot area, its category names reaching past the spokes by a sixth.
    const QPointF c = roundArea.center();
    const double r = std::max(1.0, std::min(roundArea.width() / 2 - widest, roundArea.height() / 2 - lab.height()) / 1.18);
    const double clear = r * 0.18;
    for (const auto& s : g.series)
      for (double v : s.values)
        if (finite(v)) a.lo = std::min(a.lo, v), a.hi = std::max(a.hi, v);
    a.vertical = true;
    a.room = false;
    a.plot = QRectF(c.x(), c.y() - r, 1, r);
    // Rings are few: a round axis takes at most two steps.
    scaleAxis(a, 2, 1);
    auto angle = [&](double i) { return (i / n) * 2 * kPi; };
    auto at = [&](double i, double v) {
      const double f = a.scale.max > a.scale.min ? std::clamp((v - a.scale.min) / (a.scale.max - a.scale.min), 0.0, 1.0) : 0;
      return c + QPointF(std::sin(angle(i)), -std::cos(angle(i))) * (f * r);
    };
    const ChartAxis* axis = a.index >= 0 ? &a.props(part) : nullptr;
    const bool filled = g.style == QLatin1String("filled");
    // Web of gridlines and spokes, over filled series.
    QPen grid = axis ? penOf(axis->gridLine) : QPen(QColor(0xB3, 0xB3, 0xB3), 0.75);
    auto web = [&] {
      if (!axis || axis->gridlines) {
        p.setPen(grid);
        p.setBrush(Qt::NoBrush);
        for (int k = 1; k <= a.scale.steps(); ++k) {
          QPolygonF ring;
          for (int i = 0; i < n; ++i) ring << at(i, a.scale.min + a.scale.step * k);
          p.drawPolygon(ring);
        }
      }
      p.setPen(grid);
      for (int i = 0; i < n; ++i) p.drawLine(c, at(i, a.scale.max));
    };
    if (!filled) web();
    // Filled series lie with the first on top, as filled areas do.
    for (std::size_t k = 0; k < g.series.size(); ++k) {
      const std::size_t j = filled ? g.series.size() - 1 - k : k;
      const ChartSeries& s = g.series[j];
      QPolygonF poly;
      for (std::size_t i = 0; i < s.values.size(); ++i) poly << at(static_cast<double>(i), finite(s.values[i]) ? s.values[i] : 0);
      std::vector<QPointF> pts(poly.begin(), poly.end());
      drawn.points[seriesSlot(s)] = pts;
      if (filled) {
        p.setBrush(s.fill.visible() ? s.fill.brush(poly.boundingRect()) : QBrush(Qt::NoBrush));
        p.setPen(penOf(s.line));
        p.drawPolygon(poly);
      } else {
        QPen pen = penOf(s.line);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(poly);
        drawMarkers(p, g, s, pts);
      }
    }
    if (filled) web();
    // Category names beyond the spokes, value labels up the first.
    for (int i = 0; i < n; ++i) {
      const Text t = axisText(catAxis, cats.value(i));
      const QSizeF sz = t.size();
      const QPointF dir(std::sin(angle(i)), -std::cos(angle(i)));
      const QPointF o = c + dir * (r + clear) + QPointF(dir.x() * sz.width() / 2, dir.y() * sz.height() / 2);
      drawText(p, t, QRectF(o.x() - sz.width() / 2, o.y() - sz.height() / 2, sz.width(), sz.height()));
    }
    if (axis && !axis->deleted && axis->tickLabels != QLatin1String("none"))
      for (int k = 0; k <= a.scale.steps(); ++k) {
        const Text t = axisText(a, a.labels.value(k));
        const QSizeF sz = t.size();
        const QPointF o = at(0, a.scale.min + a.scale.step * k);
        drawText(p, t, QRectF(o.x() + 3, o.y() - sz.height() / 2, sz.width(), sz.height()), Qt::AlignLeft | Qt::AlignVCenter);
        valueLabels << a.labels.value(k);
      }
  }

  void drawSurface(QPainter& p, const ChartGroup& g, const Axis& y) {
    // Seen from above: each cell of the grid of categories by series, shaded by the band of
    // the value axis's steps its value falls in.
    const int cols = static_cast<int>(pointsOf(g)), rows = static_cast<int>(g.series.size());
    if (cols < 2 || rows < 1) return;
    auto value = [&](double ci, double ri) {
      const int c0 = std::clamp(static_cast<int>(std::floor(ci)), 0, cols - 1), c1 = std::min(c0 + 1, cols - 1);
      const int r0 = std::clamp(static_cast<int>(std::floor(ri)), 0, rows - 1), r1 = std::min(r0 + 1, rows - 1);
      const double fc = ci - c0, fr = ri - r0;
      auto v = [&](int r, int c) {
        const auto& vals = g.series[static_cast<std::size_t>(r)].values;
        const double d = static_cast<std::size_t>(c) < vals.size() ? vals[static_cast<std::size_t>(c)] : 0;
        return finite(d) ? d : 0;
      };
      return (v(r0, c0) * (1 - fc) + v(r0, c1) * fc) * (1 - fr) + (v(r1, c0) * (1 - fc) + v(r1, c1) * fc) * fr;
    };
    auto band = [&](double v) {
      const int k = y.scale.step > 0 ? std::clamp(static_cast<int>(std::floor((v - y.scale.min) / y.scale.step)), 0, 999) : 0;
      auto it = g.bands.find(k);
      if (it != g.bands.end() && it->second.visible()) return it->second.color;
      return QColor();
    };
    const QRectF area = plot;
    // Shaded in samples across each cell, at most some 200 by 200 over the whole grid so
    // the draw stays short.
    const int spanX = cols - 1, spanY = std::max(1, rows - 1);
    const int nx = std::clamp(spanX * 12, 1, std::max(200, spanX)), ny = std::clamp(spanY * 12, 1, std::max(200, spanY));
    const int sx = std::min(nx, 400), sy = std::min(ny, 400);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int j = 0; j < rows && j <= 400; ++j) {
      const Text t = axisText(y, g.series[static_cast<std::size_t>(j)].name);
      const QSizeF sz = t.size();
      const double yy = rows > 1 ? area.bottom() - area.height() * j / (rows - 1) : area.center().y();
      drawText(p, t, QRectF(area.left() - kLabelGap - sz.width(), yy - sz.height() / 2, sz.width(), sz.height()), Qt::AlignRight | Qt::AlignVCenter);
    }
    const double cw = area.width() / sx, rh = area.height() / sy;
    if (!g.wireframe)
      for (int ri = 0; ri < sy; ++ri)
        for (int ci = 0; ci < sx; ++ci) {
          const double v = value((ci + 0.5) / sx * spanX, rows > 1 ? (ri + 0.5) / sy * spanY : 0);
          QColor col = band(v);
          if (!col.isValid()) {
            const int k = y.scale.step > 0 ? static_cast<int>(std::floor((v - y.scale.min) / y.scale.step)) : 0;
            col = surfaceBand(k);
          }
          p.fillRect(QRectF(area.left() + ci * cw, area.bottom() - (ri + 1) * rh, cw + 0.05, rh + 0.05), col);
        }
    if (g.wireframe)
      for (std::size_t j = 0; j < g.series.size(); ++j) {
        QPen pen(surfaceBand(static_cast<int>(j)), 1);
        p.setPen(pen);
        const double yy = rows > 1 ? area.bottom() - area.height() * j / (rows - 1) : area.center().y();
        p.drawLine(QPointF(area.left(), yy), QPointF(area.right(), yy));
      }
    for (const auto& s : g.series) drawn.points[seriesSlot(s)] = {};
  }

  std::vector<QColor> bandColors;
  std::vector<std::pair<QString, QColor>> bandEntries;

  // The bands of a surface: one per step of its value axis, coloured as the part says or
  // by the accents in turn. True when they changed.
  bool setBands(const QSizeF&) {
    std::vector<std::pair<QString, QColor>> entries;
    std::vector<QColor> colors;
    for (std::size_t gi = 0; gi < part.groups.size(); ++gi) {
      const ChartGroup& g = part.groups[gi];
      if (g.kind != ChartKind::Surface || groupAxes[gi].second < 0) continue;
      const Axis& y = axes[static_cast<std::size_t>(groupAxes[gi].second)];
      const int steps = std::max(1, y.scale.steps());
      for (int k = 0; k < steps && k < 64; ++k) {
        auto it = g.bands.find(k);
        QColor col = it != g.bands.end() && it->second.visible() ? it->second.color : QColor();
        if (!col.isValid()) col = accent(k);
        colors.push_back(col);
        entries.emplace_back(y.labels.value(k) + QStringLiteral("-") + y.labels.value(k + 1), col);
      }
      break;
    }
    bandColors = colors;
    if (entries == bandEntries) return false;
    bandEntries = std::move(entries);
    return true;
  }
  QColor accent(int k) const {
    static const QColor kAccents[] = {QColor(0x44, 0x72, 0xC4), QColor(0xED, 0x7D, 0x31), QColor(0xA5, 0xA5, 0xA5),
                                      QColor(0xFF, 0xC0, 0x00), QColor(0x5B, 0x9B, 0xD5), QColor(0x70, 0xAD, 0x47)};
    if (part.accents.empty()) return kAccents[k % 6];
    return part.accents[static_cast<std::size_t>(k) % part.accents.size()];
  }
  QColor surfaceBand(int k) const {
    if (bandColors.empty()) return Qt::gray;
    return bandColors[static_cast<std::size_t>(std::clamp(k, 0, 1000)) % bandColors.size()];
  }

  void drawAxes(QPainter& p, bool gridOnly) {
    for (Axis& a : axes) {
      if (a.index < 0) continue;
      const ChartAxis& x = a.props(part);
      // Positions of the ticks along the axis.
      std::vector<double> ticks;
      if (a.category) {
        const int n = a.onTicks ? a.count : a.count + 1;
        for (int i = 0; i < n; ++i) ticks.push_back(a.onTicks ? a.at(i, part) : a.at(i - 0.5, part));
      } else {
        for (int i = 0; i <= std::min(a.scale.steps(), 1000); ++i) ticks.push_back(a.at(a.scale.min + a.scale.step * i, part));
      }
      if (gridOnly) {
        if (!x.gridlines || a.surface) continue;
        p.setPen(penOf(x.gridLine));
        for (double t : ticks) {
          if (a.vertical) p.drawLine(QPointF(plot.left(), t), QPointF(plot.right(), t));
          else p.drawLine(QPointF(t, plot.top()), QPointF(t, plot.bottom()));
        }
        continue;
      }
      if (!a.shown || a.surface) continue;
      // Where the axis line runs: at the other axis's zero (or its end), else the plot's edge.
      double line = a.vertical ? (a.far ? plot.right() : plot.left()) : (a.far ? plot.top() : plot.bottom());
      for (const Axis& o : axes) {
        if (o.index < 0 || o.vertical == a.vertical || o.far != a.far || o.category) continue;
        if (x.crosses == QLatin1String("autoZero") && o.scale.min < 0 && o.scale.max > 0) line = o.at(0, part);
        else if (x.crosses == QLatin1String("max")) line = o.at(o.scale.max, part);
        if (x.crossesAt) line = o.at(std::clamp(*x.crossesAt, o.scale.min, o.scale.max), part);
      }
      const double labelsAt = x.tickLabels == QLatin1String("low") || x.tickLabels == QLatin1String("high")
                                  ? (a.vertical ? (a.far ? plot.right() : plot.left()) : (a.far ? plot.top() : plot.bottom()))
                                  : line;
      if (x.line.kind == ChartStroke::Kind::Solid) {
        p.setPen(penOf(x.line));
        if (a.vertical) p.drawLine(QPointF(line, plot.top()), QPointF(line, plot.bottom()));
        else p.drawLine(QPointF(plot.left(), line), QPointF(plot.right(), line));
        // Tick marks.
        const double out = x.majorTicks == QLatin1String("out") || x.majorTicks == QLatin1String("cross") ? kTick : 0;
        const double in = x.majorTicks == QLatin1String("in") || x.majorTicks == QLatin1String("cross") ? kTick : 0;
        const double sign = a.far ? 1 : -1;
        if (out > 0 || in > 0)
          for (std::size_t i = 0; i < ticks.size(); i += static_cast<std::size_t>(std::max(1, x.markSkip))) {
            const double t = ticks[i];
            if (a.vertical) p.drawLine(QPointF(line + sign * out, t), QPointF(line - sign * in, t));
            else p.drawLine(QPointF(t, line - sign * out), QPointF(t, line + sign * in));
          }
        // Minor tick marks of a value axis: five to a step, half as long.
        const double minorOut = x.minorTicks == QLatin1String("out") || x.minorTicks == QLatin1String("cross") ? kTick / 2 : 0;
        const double minorIn = x.minorTicks == QLatin1String("in") || x.minorTicks == QLatin1String("cross") ? kTick / 2 : 0;
        if (!a.category && (minorOut > 0 || minorIn > 0) && a.scale.steps() * 5 <= 500)
          for (int i = 0; i < a.scale.steps() * 5; ++i) {
            if (i % 5 == 0) continue;
            const double t = a.at(a.scale.min + a.scale.step * i / 5.0, part);
            if (a.vertical) p.drawLine(QPointF(line + sign * minorOut, t), QPointF(line - sign * minorIn, t));
            else p.drawLine(QPointF(t, line - sign * minorOut), QPointF(t, line + sign * minorIn));
          }
      }
      if (!labelsShown(a)) continue;
      const double off = tickOut(a) + kLabelGap * 0.5;
      if (a.category) {
        drawn.categoryAngle = a.angle;
        for (int i = 0; i < a.count; i += a.every) {
          const QString s = a.shown_.value(i);
          drawn.categoryLabels << a.labels.value(i);
          const Text t = axisText(a, s);
          const QSizeF sz = t.size();
          const double pos = a.at(i, part);
          if (a.vertical) {
            const double xx = a.far ? labelsAt + off : labelsAt - off - sz.width();
            drawText(p, t, QRectF(xx, pos - sz.height() / 2, sz.width(), sz.height()), (a.far ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
          } else if (std::fabs(a.angle) > 0.5) {
            // Turned labels end at their category.
            const double r = a.angle * kPi / 180;
            const double half = sz.width() / 2;
            const QPointF end(pos, a.far ? labelsAt - off : labelsAt + off);
            const QPointF centre = end + QPointF(-std::cos(r) * half * (a.angle < 0 ? 1 : -1), std::fabs(std::sin(r)) * half * (a.far ? -1 : 1)) +
                                   QPointF(0, (a.far ? -1 : 1) * sz.height() / 2 * std::fabs(std::cos(r)));
            drawTurned(p, t, centre, a.angle);
          } else {
            const double yy = a.far ? labelsAt - off - sz.height() : labelsAt + off;
            drawText(p, t, QRectF(pos - sz.width() / 2, yy, sz.width(), sz.height()), Qt::AlignHCenter | Qt::AlignTop);
          }
        }
      } else {
        for (int i = 0; i <= std::min(a.scale.steps(), 1000); ++i) {
          const QString s = a.labels.value(i);
          if (&a == primaryValue) valueLabels << s;
          const Text t = axisText(a, s);
          const QSizeF sz = t.size();
          const double pos = ticks[static_cast<std::size_t>(i)];
          if (a.vertical) {
            const double xx = a.far ? labelsAt + off : labelsAt - off - sz.width();
            drawText(p, t, QRectF(xx, pos - sz.height() / 2, sz.width(), sz.height()), (a.far ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
          } else {
            const double yy = a.far ? labelsAt - off - sz.height() : labelsAt + off;
            drawText(p, t, QRectF(pos - sz.width() / 2, yy, sz.width(), sz.height()));
          }
        }
      }
    }
  }

  const Axis* primaryValue = nullptr;

  void drawLegend(QPainter& p) {
    if (legendBox.isEmpty()) return;
    for (std::size_t i = 0; i < legendEntries.size() && i < entryBoxes.size(); ++i) {
      const LegendEntry& e = legendEntries[i];
      const QRectF box = entryBoxes[i].translated(legendBox.topLeft());
      const QRectF sym(box.left(), box.center().y() - symbolH / 2, symbolW, symbolH);
      const bool line = e.group && linesOf(*e.group) && e.point < 0;
      if (e.fill.visible()) {
        fillRect(p, QRectF(sym.left(), sym.top(), symbolH, symbolH), e.fill, {});
      } else if (line) {
        QPen pen = penOf(e.series->line);
        if (pen.style() != Qt::NoPen) {
          pen.setCapStyle(Qt::FlatCap);
          p.setPen(pen);
          p.drawLine(QPointF(sym.left(), sym.center().y()), QPointF(sym.right(), sym.center().y()));
        }
        if (markersShown(*e.group, *e.series))
          drawMarker(p, e.series->marker.symbol, sym.center(), std::min(markerSize(*e.series), symbolH * 1.2), e.series->marker, e.series->index);
      } else if (e.series) {
        const ChartFill f = e.point >= 0 ? pointFill(*e.series, e.point, 0) : e.series->fill;
        ChartStroke l = e.point >= 0 ? pointLine(*e.series, e.point) : e.series->line;
        if (e.group && (e.group->kind == ChartKind::Bubble) && !f.visible()) l.kind = ChartStroke::Kind::Solid;
        const QRectF sq(sym.left(), sym.top(), symbolH, symbolH);
        p.setBrush(f.visible() ? f.brush(sq) : QBrush(Qt::NoBrush));
        p.setPen(l.kind == ChartStroke::Kind::Solid && l.width <= 1.5 ? penOf(l) : QPen(Qt::NoPen));
        p.drawRect(sq);
      }
      Text t = legendFontText;
      t.text = e.name;
      const QRectF tb(sym.left() + symbolW + std::max(2.835, t.font.pixelSize() * 0.22), box.top(), box.width(), box.height());
      drawText(p, t, tb, Qt::AlignLeft | Qt::AlignVCenter);
    }
  }

  void paint(QPainter& p, const QSizeF& size) {
    drawn = ChartDrawn();
    slots.clear();
    valueLabels.clear();
    dataLabels.clear();
    layout(size);
    const QRectF whole(QPointF(0, 0), size);
    fillRect(p, whole.adjusted(part.chartLine.width / 2, part.chartLine.width / 2, -part.chartLine.width / 2, -part.chartLine.width / 2),
             part.chartFill, {});
    p.setRenderHint(QPainter::Antialiasing, true);
    bool cartesian = false;
    for (const ChartGroup& g : part.groups) cartesian = cartesian || isCartesian(g.kind);
    if (cartesian) fillRect(p, plot, part.plotFill, {});
    primaryValue = nullptr;
    // Surface bands follow the value axis's steps; the legend names them, so it is laid out again.
    if (setBands(size)) layout(size);
    for (const Axis& a : axes)
      if (!a.category && a.index >= 0 && !primaryValue) primaryValue = &a;
    if (cartesian) drawAxes(p, true);
    // Groups in the part's order; areas and bars under lines.
    for (int pass = 0; pass < 2; ++pass)
      for (std::size_t gi = 0; gi < part.groups.size(); ++gi) {
        const ChartGroup& g = part.groups[gi];
        const bool under = g.kind == ChartKind::Area || g.kind == ChartKind::Bar || g.kind == ChartKind::Surface || g.kind == ChartKind::Pie ||
                           g.kind == ChartKind::Doughnut || g.kind == ChartKind::OfPie || g.kind == ChartKind::Radar;
        if ((pass == 0) != under) continue;
        for (const auto& s : g.series) seriesSlot(s);
        const auto [xi, yi] = groupAxes[gi];
        const Axis* x = xi >= 0 ? &axes[static_cast<std::size_t>(xi)] : nullptr;
        const Axis* y = yi >= 0 ? &axes[static_cast<std::size_t>(yi)] : nullptr;
        p.save();
        // Bars and areas end at the plot's edges; markers may stand over them.
        if (g.kind == ChartKind::Line || g.kind == ChartKind::Stock) p.setClipRect(plot.adjusted(-12, -12, 12, 12));
        else if (isCartesian(g.kind) && g.kind != ChartKind::Bubble && g.kind != ChartKind::Scatter) p.setClipRect(plot.adjusted(-1, -1, 1, 1));
        switch (g.kind) {
          case ChartKind::Bar: if (x && y) drawBars(p, g, *x, *y); break;
          case ChartKind::Line: if (x && y) drawLines(p, g, *x, *y); break;
          case ChartKind::Area: if (x && y) drawAreas(p, g, *x, *y); break;
          case ChartKind::Stock: if (x && y) drawStock(p, g, *x, *y); break;
          case ChartKind::Scatter:
          case ChartKind::Bubble: if (x && y) drawXY(p, g, *x, *y); break;
          case ChartKind::Surface: if (y) drawSurface(p, g, *y); break;
          case ChartKind::Pie:
          case ChartKind::Doughnut: drawPie(p, g); break;
          case ChartKind::OfPie: drawOfPie(p, g); break;
          case ChartKind::Radar: drawRadar(p, g); break;
        }
        p.restore();
      }
    // The plot area's border lies under the axis lines.
    if (cartesian && part.plotLine.kind == ChartStroke::Kind::Solid) fillRect(p, plot, {}, part.plotLine);
    if (cartesian) drawAxes(p, false);
    if (title) drawText(p, title->text, title->box);
    for (const Placed& t : axisTitles) drawTurned(p, t.text, t.box.center(), t.angle);
    drawLegend(p);
    fillRect(p, whole.adjusted(part.chartLine.width / 2, part.chartLine.width / 2, -part.chartLine.width / 2, -part.chartLine.width / 2),
             {}, part.chartLine);
    drawn.plot = plot;
    drawn.valueLabels = valueLabels;
    drawn.dataLabels = dataLabels;
  }
};

ChartPicture::ChartPicture() : d_(std::make_unique<Impl>()) {}
ChartPicture::~ChartPicture() = default;

bool ChartPicture::build(pugi::xml_node chartSpace, const Theme& theme, QString* problem) {
  d_->part = readChartPart(chartSpace, theme);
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
