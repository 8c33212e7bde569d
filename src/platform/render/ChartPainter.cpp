// Chart parts read into Qt Charts series. The scene is laid out in points at the frame's
// size, so fonts and pens keep the sizes the chart part gives them at any zoom.
#include "platform/render/ChartPainter.h"

#include "platform/format/Format.h"
#include "platform/pptx/XmlNames.h"

#include <QAbstractBarSeries>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QHorizontalBarSeries>
#include <QHorizontalPercentBarSeries>
#include <QHorizontalStackedBarSeries>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPercentBarSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

namespace korrin::render {
namespace {

namespace xml = pptx::xml;
namespace ns = pptx::ns;
using Node = pugi::xml_node;

// What a c:dLbls asks to show on each point.
struct Labels {
  bool value = false, category = false, seriesName = false, percent = false;
  QString position;  // c:dLblPos: outEnd, inEnd, ctr, inBase, bestFit...
  QString separator = QStringLiteral(", ");
  QColor color;
  double fontPt = 0;  // 0: the chart's
  QString family;     // empty: the chart's
  QString formatCode;  // its own number format, when not linked to the values'
  bool any() const { return value || category || seriesName || percent; }
};

struct Series {
  QString name;
  QStringList categories;
  std::vector<double> values;
  QStringList texts;  // the values as the cache holds them
  QString cacheFormat;  // the values' own number format
  QColor color;
  Labels labels;
};

// The points of a c:strCache or c:numCache below a reference (or a literal), by index.
std::map<long long, QString> cachePoints(Node ref) {
  std::map<long long, QString> out;
  Node cache;
  for (const char* refName : {"strRef", "numRef", "multiLvlStrRef"}) {
    if (Node r = xml::child(ref, ns::kC, refName)) {
      for (const char* cacheName : {"strCache", "numCache", "multiLvlStrCache"})
        if ((cache = xml::child(r, ns::kC, cacheName))) break;
      if (cache) break;
    }
  }
  if (!cache)
    for (const char* lit : {"strLit", "numLit"})
      if ((cache = xml::child(ref, ns::kC, lit))) break;
  if (Node lvl = xml::child(cache, ns::kC, "lvl")) cache = lvl;
  int n = 0;
  for (Node pt : xml::children(cache, ns::kC, "pt")) {
    if (++n > kMaxChartPoints) break;
    const long long idx = xml::toInt64(pt.attribute("idx").value(), -1);
    if (idx < 0 || idx >= kMaxChartPoints) continue;
    out[idx] = QString::fromUtf8(xml::child(pt, ns::kC, "v").text().get());
  }
  return out;
}

QColor seriesColor(Node ser, const Theme& theme, int index) {
  Node spPr = xml::child(ser, ns::kC, "spPr");
  if (Node f = xml::child(spPr, ns::kA, "solidFill")) {
    QColor c = theme.colorIn(f);
    if (c.isValid()) return c;
  }
  if (Node ln = xml::child(spPr, ns::kA, "ln"))
    if (Node f = xml::child(ln, ns::kA, "solidFill")) {
      QColor c = theme.colorIn(f);
      if (c.isValid()) return c;
    }
  QColor c = theme.scheme("accent" + std::to_string(index % 6 + 1));
  // Later rounds of the six accents get darker, as the default chart style does.
  if (index >= 6) c = c.darker(100 + 30 * (index / 6));
  return c;
}

// A series' labels over its chart type's (the nearer c:dLbls decides what it names).
Labels labelsOf(Node dLbls, Labels base, const Theme& theme) {
  if (!dLbls) return base;
  if (xml::toBool(xml::child(dLbls, ns::kC, "delete").attribute("val").value(), false)) return {};
  auto flag = [&](const char* name, bool& out) {
    if (Node n = xml::child(dLbls, ns::kC, name)) out = xml::toBool(n.attribute("val").value(), true);
  };
  flag("showVal", base.value);
  flag("showCatName", base.category);
  flag("showSerName", base.seriesName);
  flag("showPercent", base.percent);
  if (Node f = xml::child(dLbls, ns::kC, "numFmt"))
    base.formatCode = xml::toBool(f.attribute("sourceLinked").value(), false) ? QString() : QString::fromUtf8(f.attribute("formatCode").value());
  if (Node pos = xml::child(dLbls, ns::kC, "dLblPos")) base.position = QString::fromUtf8(pos.attribute("val").value());
  if (Node sep = xml::child(dLbls, ns::kC, "separator")) base.separator = QString::fromUtf8(sep.text().get());
  Node defRPr = xml::child(xml::child(xml::child(xml::child(dLbls, ns::kC, "txPr"), ns::kA, "p"), ns::kA, "pPr"), ns::kA, "defRPr");
  if (defRPr.attribute("sz"))
    base.fontPt = std::clamp(static_cast<double>(xml::toInt64(defRPr.attribute("sz").value(), 1000)) / 100.0, 4.0, 72.0);
  if (Node f = xml::child(defRPr, ns::kA, "solidFill")) {
    const QColor c = theme.colorIn(f);
    if (c.isValid()) base.color = c;
  }
  if (Node latin = xml::child(defRPr, ns::kA, "latin"); latin.attribute("typeface"))
    base.family = theme.font(QString::fromUtf8(latin.attribute("typeface").value()));
  return base;
}

QString richText(Node tx) {
  QString out;
  Node rich = xml::child(tx, ns::kC, "rich");
  for (Node p : xml::children(rich, ns::kA, "p")) {
    if (!out.isEmpty()) out += QLatin1Char(' ');
    for (Node r : xml::children(p, ns::kA, "r")) out += QString::fromUtf8(xml::child(r, ns::kA, "t").text().get());
  }
  if (out.isEmpty()) {
    const auto pts = cachePoints(xml::child(tx, ns::kC, "strRef").parent());
    if (!pts.empty()) out = pts.begin()->second;
  }
  return out;
}

// The size, colour, face and weight a text's run properties give it (0, invalid, empty,
// unset when they say nothing).
struct TextLook {
  double pt = 0;
  QColor color;
  QString family;
  std::optional<bool> bold;

  // Over `base`: what this one leaves unsaid comes from there.
  TextLook over(const TextLook& base) const {
    TextLook t = *this;
    if (t.pt <= 0) t.pt = base.pt;
    if (!t.color.isValid()) t.color = base.color;
    if (t.family.isEmpty()) t.family = base.family;
    if (!t.bold) t.bold = base.bold;
    return t;
  }
  QFont font(QFont f) const {
    if (pt > 0) f.setPixelSize(std::max(1, static_cast<int>(std::lround(pt))));
    if (!family.isEmpty()) f.setFamily(family);
    if (bold) f.setBold(*bold);
    return f;
  }
  QColor colorOr(const QColor& fallback) const { return color.isValid() ? color : fallback; }
};

TextLook runLook(Node rPr, const Theme& theme) {
  TextLook t;
  if (rPr.attribute("sz")) t.pt = std::clamp(static_cast<double>(xml::toInt64(rPr.attribute("sz").value(), 1000)) / 100.0, 4.0, 72.0);
  if (Node f = xml::child(rPr, ns::kA, "solidFill")) t.color = theme.colorIn(f);
  if (Node latin = xml::child(rPr, ns::kA, "latin"); latin.attribute("typeface"))
    t.family = theme.font(QString::fromUtf8(latin.attribute("typeface").value()));
  if (rPr.attribute("b")) t.bold = xml::toBool(rPr.attribute("b").value(), false);
  return t;
}

// A c:txPr's look (its first paragraph's defaults).
TextLook textLookOf(Node txPr, const Theme& theme) {
  return runLook(xml::child(xml::child(xml::child(txPr, ns::kA, "p"), ns::kA, "pPr"), ns::kA, "defRPr"), theme);
}

// A title's look: its first run over its paragraph's defaults, else its txPr.
TextLook titleLookOf(Node title, const Theme& theme) {
  Node p = xml::child(xml::child(xml::child(title, ns::kC, "tx"), ns::kC, "rich"), ns::kA, "p");
  const TextLook para = runLook(xml::child(xml::child(p, ns::kA, "pPr"), ns::kA, "defRPr"), theme);
  return runLook(xml::child(xml::child(p, ns::kA, "r"), ns::kA, "rPr"), theme).over(para).over(textLookOf(xml::child(title, ns::kC, "txPr"), theme));
}

// What a c:valAx says about its scale and looks.
struct ValueAxisSpec {
  QString formatCode = QStringLiteral("General");
  bool sourceLinked = false;
  std::optional<double> min, max, majorUnit;
  bool deleted = false, labels = true, gridlines = false, line = true;
  QColor lineColor = QColor(0xB3, 0xB3, 0xB3), gridColor = QColor(0xB3, 0xB3, 0xB3);
  double lineWidth = 0.75, gridWidth = 0.75;
  TextLook text;
};

// A line's colour and width from an spPr; false when the line is switched off.
bool lineOf(Node spPr, const Theme& theme, QColor& color, double& width) {
  Node ln = xml::child(spPr, ns::kA, "ln");
  if (!ln) return true;
  if (xml::child(ln, ns::kA, "noFill")) return false;
  if (Node f = xml::child(ln, ns::kA, "solidFill")) {
    const QColor c = theme.colorIn(f);
    if (c.isValid()) color = c;
  }
  if (ln.attribute("w")) width = std::clamp(static_cast<double>(xml::toInt64(ln.attribute("w").value(), 9525)) / 12700.0, 0.25, 20.0);
  return true;
}

std::optional<double> numberIn(Node parent, const char* name, const char* attr = "val") {
  Node n = xml::child(parent, ns::kC, name);
  if (!n) return std::nullopt;
  bool ok = false;
  const double d = QString::fromUtf8(n.attribute(attr).value()).toDouble(&ok);
  if (!ok || !std::isfinite(d)) return std::nullopt;
  return d;
}

ValueAxisSpec valueAxisOf(Node ax, const Theme& theme) {
  ValueAxisSpec a;
  if (!ax) return a;
  if (Node f = xml::child(ax, ns::kC, "numFmt")) {
    a.formatCode = QString::fromUtf8(f.attribute("formatCode").value());
    a.sourceLinked = xml::toBool(f.attribute("sourceLinked").value(), false);
  }
  Node scaling = xml::child(ax, ns::kC, "scaling");
  a.min = numberIn(scaling, "min");
  a.max = numberIn(scaling, "max");
  a.majorUnit = numberIn(ax, "majorUnit");
  if (a.majorUnit && *a.majorUnit <= 0) a.majorUnit.reset();
  a.deleted = xml::toBool(xml::child(ax, ns::kC, "delete").attribute("val").value(), false);
  a.labels = std::string_view(xml::child(ax, ns::kC, "tickLblPos").attribute("val").value()) != "none";
  if (Node g = xml::child(ax, ns::kC, "majorGridlines")) {
    a.gridlines = lineOf(xml::child(g, ns::kC, "spPr"), theme, a.gridColor, a.gridWidth);
  }
  a.line = lineOf(xml::child(ax, ns::kC, "spPr"), theme, a.lineColor, a.lineWidth);
  a.text = textLookOf(xml::child(ax, ns::kC, "txPr"), theme);
  return a;
}

// A spreadsheet number format as the value formatter reads it: "General" is the plain
// number, and colours, locale tags, padding and fill characters are dropped.
QString patternOf(const QString& code) {
  if (code.isEmpty() || code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) return {};
  QString out;
  bool quoted = false;
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar c = code[i];
    if (c == QLatin1Char('"')) quoted = !quoted;
    if (!quoted && c == QLatin1Char('[')) {
      const qsizetype end = code.indexOf(QLatin1Char(']'), i);
      if (end < 0) break;
      i = end;
      continue;
    }
    if (!quoted && (c == QLatin1Char('_') || c == QLatin1Char('*'))) {
      if (c == QLatin1Char('_')) out += QLatin1Char(' ');
      ++i;
      continue;
    }
    if (!quoted && c == QLatin1Char('\\') && i + 1 < code.size()) {
      out += QLatin1Char('"') + code[i + 1] + QLatin1Char('"');
      ++i;
      continue;
    }
    out += c;
  }
  if (out.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) return {};
  return out;
}

// Ticks of a value axis: the limits the part fixes, else round ones around the data with
// at most `most` intervals; the lower end is zero unless the data sit far from it.
struct Scale {
  double min = 0, max = 1, step = 0.2;
};

Scale niceScale(double lo, double hi, const ValueAxisSpec& spec, int most) {
  if (lo > hi) std::swap(lo, hi);
  // Room above the highest value; data far from zero get half their spread below them.
  const double spread = hi - lo;
  if (!spec.min && lo > 0) lo = spread / hi >= 1.0 / 6.0 ? 0 : lo - spread / 2;
  if (!spec.max && hi < 0) hi = spread / -lo >= 1.0 / 6.0 ? 0 : hi + spread / 2;
  if (!spec.max && hi > 0) hi += spread * 0.05;
  if (!spec.min && lo < 0) lo -= spread * 0.05;
  if (spec.min) lo = *spec.min;
  if (spec.max) hi = *spec.max;
  if (hi <= lo) hi = lo == 0 ? 1 : lo + std::fabs(lo);
  Scale s;
  if (spec.majorUnit && (hi - lo) / *spec.majorUnit <= 1000) {
    s.step = *spec.majorUnit;
  } else {
    const double range = hi - lo;
    double magnitude = std::pow(10.0, std::floor(std::log10(range / std::max(1, most))));
    s.step = magnitude * 10;
    for (double m : {1.0, 2.0, 5.0, 10.0})
      if (range / (magnitude * m) <= most + 1e-9) {
        s.step = magnitude * m;
        break;
      }
  }
  s.min = spec.min ? lo : std::floor(lo / s.step + 1e-9) * s.step;
  s.max = spec.max ? hi : std::ceil(hi / s.step - 1e-9) * s.step;
  if (s.max <= s.min) s.max = s.min + s.step;
  return s;
}

}  // namespace

struct ChartPicture::Impl {
  enum class Kind { None, Bar, Line, Pie, Area } kind = Kind::None;
  bool horizontal = false;
  QString grouping = QStringLiteral("clustered");
  double hole = 0;  // doughnut
  QString title;
  bool legend = true;
  QString legendPos = QStringLiteral("r");
  std::vector<Series> series;
  std::vector<QColor> pointColors;  // pie slices
  double fontPt = 10;
  QString fontFamily = QStringLiteral("Carlito");
  QString categoryTitle, valueTitle;  // axis titles
  ValueAxisSpec valueSpec;
  QString valueFormat;  // the formatter's pattern for the value axis's labels
  QStringList valueLabels, dataLabels;
  bool categoryLine = true;
  QColor categoryLineColor = QColor(0xB3, 0xB3, 0xB3);
  double categoryLineWidth = 0.75;
  TextLook categoryText, legendText, chartText, titleText, categoryTitleText, valueTitleText;
  double gapWidth = 150;  // per cent of a bar's width between categories

  std::unique_ptr<QGraphicsScene> scene;
  QChart* chart = nullptr;  // owned by the scene
  QAbstractBarSeries* barSeries = nullptr;       // owned by the chart
  std::vector<QAbstractSeries*> pointSeries;     // one per series (lines, areas)
  QSizeF builtFor;

  // A point's value as its labels show it: their own format, else the values'.
  static QString valueText(const Series& s, std::size_t i) {
    if (i >= s.values.size()) return {};
    const QString code = s.labels.formatCode.isEmpty() ? s.cacheFormat : s.labels.formatCode;
    if (code.isEmpty() && i < static_cast<std::size_t>(s.texts.size())) return s.texts.value(static_cast<qsizetype>(i));
    return fmt::Format(fmt::Value(s.values[i]), patternOf(code));
  }

  static QString labelText(const Series& s, std::size_t i) {
    QStringList parts;
    if (s.labels.seriesName) parts << s.name;
    if (s.labels.category) parts << s.categories.value(static_cast<qsizetype>(i));
    if (s.labels.value) parts << valueText(s, i);
    return parts.join(s.labels.separator);
  }

  // Data labels of bars, lines and areas, placed as the part says once the plot is laid
  // out (Qt's own show its numbers unformatted, and per cent for 100 % bars).
  void placeLabels() {
    if (!chart) return;
    const bool percent = grouping == QLatin1String("percentStacked");
    const bool stacked = grouping == QLatin1String("stacked") || percent;
    std::size_t points = 0;
    for (const auto& s : series) points = std::max(points, s.values.size());
    auto put = [&](const Series& s, std::size_t i, QPointF at, QPointF away, bool centred) {
      const QString text = labelText(s, i);
      if (text.isEmpty()) return;
      auto* item = new QGraphicsSimpleTextItem(text);
      QFont f(chartText.family.isEmpty() ? fontFamily : chartText.family);
      f.setPixelSize(std::max(1, static_cast<int>(std::lround(s.labels.fontPt > 0 ? s.labels.fontPt : fontPt))));
      if (!s.labels.family.isEmpty()) f.setFamily(s.labels.family);
      item->setFont(f);
      item->setBrush(s.labels.color.isValid() ? s.labels.color : QColor(0x40, 0x40, 0x40));
      const QRectF box = item->boundingRect();
      // `away`: the direction from the anchor in which the label stands clear of it.
      if (!centred) at += QPointF(away.x() * (box.width() / 2 + 2), away.y() * (box.height() / 2 + 2));
      item->setPos(at - box.center());
      item->setZValue(10);
      scene->addItem(item);
      dataLabels << text;
    };
    if (barSeries) {
      const double width = barSeries->barWidth();
      const double n = stacked ? 1.0 : static_cast<double>(std::max<std::size_t>(1, series.size()));
      for (std::size_t i = 0; i < points && i < static_cast<std::size_t>(kMaxChartPoints); ++i) {
        double up = 0, down = 0, total = 0;
        for (const auto& s : series)
          if (i < s.values.size()) total += std::fabs(s.values[i]);
        for (std::size_t j = 0; j < series.size(); ++j) {
          const Series& s = series[j];
          if (!s.labels.any() || i >= s.values.size()) continue;
          const double v = s.values[i];
          double base = 0, end = v;
          if (stacked) {
            double& run = v >= 0 ? up : down;
            base = run;
            run += v;
            end = run;
          }
          if (percent) {
            base = total > 0 ? base / total * 100 : 0;
            end = total > 0 ? end / total * 100 : 0;
          }
          const double slot = stacked ? static_cast<double>(i) : static_cast<double>(i) - width / 2 + (static_cast<double>(j) + 0.5) * width / n;
          auto at = [&](double value) {
            return chart->mapToPosition(horizontal ? QPointF(value, slot) : QPointF(slot, value), barSeries);
          };
          const QPointF b = at(base), e = at(end);
          QPointF dir = e - b;
          const double len = std::hypot(dir.x(), dir.y());
          dir = len > 0 ? dir / len : (horizontal ? QPointF(1, 0) : QPointF(0, -1));
          const QString& pos = s.labels.position;
          if (pos == QLatin1String("ctr") || (pos.isEmpty() && stacked)) put(s, i, (b + e) / 2, {}, true);
          else if (pos == QLatin1String("inEnd")) put(s, i, e, -dir, false);
          else if (pos == QLatin1String("inBase")) put(s, i, b, dir, false);
          else put(s, i, e, dir, false);
        }
      }
    }
    for (std::size_t j = 0; j < pointSeries.size() && j < series.size(); ++j) {
      const Series& s = series[j];
      if (!s.labels.any()) continue;
      const QString& pos = s.labels.position;
      const QPointF away = pos == QLatin1String("t") ? QPointF(0, -1) : pos == QLatin1String("b") ? QPointF(0, 1)
                          : pos == QLatin1String("l") ? QPointF(-1, 0) : QPointF(1, 0);
      for (std::size_t i = 0; i < s.values.size(); ++i)
        put(s, i, chart->mapToPosition(QPointF(static_cast<double>(i), s.values[i]), pointSeries[j]), away,
            pos == QLatin1String("ctr"));
    }
  }

  void make(const QSizeF& size) {
    valueLabels.clear();
    dataLabels.clear();
    barSeries = nullptr;
    pointSeries.clear();
    scene = std::make_unique<QGraphicsScene>();
    chart = new QChart();
    scene->addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), size));
    chart->setBackgroundVisible(false);
    // About the room the chart parts' own layout leaves around the plot, title and legend.
    chart->setMargins(QMargins(10, 10, 10, 10));
    if (chart->layout()) chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);
    chart->setAnimationOptions(QChart::NoAnimation);
    QFont font(fontFamily);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(fontPt))));
    font = chartText.font(font);
    if (!title.isEmpty()) {
      QFont titleFont = font;
      titleFont.setPixelSize(std::max(1, static_cast<int>(std::lround(fontPt * 1.4))));
      chart->setTitle(title);
      chart->setTitleFont(titleText.font(titleFont));
      chart->setTitleBrush(titleText.colorOr(chartText.colorOr(Qt::black)));
    }
    chart->legend()->setVisible(legend);
    // Qt pads a legend more than the chart parts' own layout does.
    chart->legend()->setContentsMargins(0, 0, 0, 0);
    if (chart->legend()->layout()) chart->legend()->layout()->setContentsMargins(0, 0, 0, 0);
    chart->legend()->setFont(legendText.font(font));
    chart->legend()->setLabelColor(legendText.colorOr(chartText.colorOr(Qt::black)));
    chart->legend()->setAlignment(legendPos == QLatin1String("b") ? Qt::AlignBottom
                                  : legendPos == QLatin1String("t") ? Qt::AlignTop
                                  : legendPos == QLatin1String("l") ? Qt::AlignLeft
                                                                     : Qt::AlignRight);
    QStringList categories;
    for (const auto& s : series)
      if (s.categories.size() > categories.size()) categories = s.categories;
    std::size_t points = 0;
    for (const auto& s : series) points = std::max(points, s.values.size());
    while (categories.size() < static_cast<qsizetype>(points)) categories << QString::number(categories.size() + 1);

    auto titled = [&](QAbstractAxis* axis, const QString& text, const TextLook& look) {
      if (text.isEmpty()) return;
      axis->setTitleText(text);
      axis->setTitleFont(look.font(font));
      axis->setTitleBrush(look.colorOr(chartText.colorOr(Qt::black)));
    };
    auto labelFont = [&](const Labels& l) {
      QFont f = font;
      if (l.fontPt > 0) f.setPixelSize(std::max(1, static_cast<int>(std::lround(l.fontPt))));
      if (!l.family.isEmpty()) f.setFamily(l.family);
      return f;
    };
    auto labelColor = [](const Labels& l) { return l.color.isValid() ? l.color : QColor(0x40, 0x40, 0x40); };
    // Qt's value axis formats its labels printf-style; a category axis with one label on
    // each tick carries the part's own number format instead.
    auto valueAxis = [&](Qt::Alignment where, double lo, double hi, bool percent) {
      auto* axis = new QCategoryAxis();
      const ValueAxisSpec& spec = valueSpec;
      axis->setLabelsFont(spec.text.font(font));
      axis->setLabelsColor(spec.text.colorOr(chartText.colorOr(Qt::black)));
      axis->setGridLineVisible(spec.gridlines);
      axis->setGridLinePen(QPen(spec.gridColor, spec.gridWidth));
      // Qt draws tick marks only with the axis line.
      axis->setLineVisible(spec.line && !spec.deleted);
      axis->setLinePen(QPen(spec.lineColor, spec.lineWidth));
      axis->setLabelsVisible(spec.labels && !spec.deleted);
      axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
      const bool vertical = where == Qt::AlignLeft || where == Qt::AlignRight;
      const double length = vertical ? size.height() * 0.75 : size.width() * 0.6;
      const int most = std::clamp(static_cast<int>(length / std::max(1.0, fontPt * 3.6)), 2, 10);
      const Scale sc = percent ? Scale{0, 100, 10 * std::ceil(100.0 / most / 10)} : niceScale(lo, hi, spec, most);
      QString pattern = valueFormat;
      if (percent && !pattern.contains(QLatin1Char('%'))) pattern = QStringLiteral("0%");
      // The start sits a hair below the first tick so that the first tick carries a label.
      axis->setStartValue(sc.min - sc.step * 1e-6);
      const int count = static_cast<int>(std::llround((sc.max - sc.min) / sc.step));
      for (int i = 0; i <= count && i <= 1000; ++i) {
        double v = sc.min + sc.step * i;
        if (std::fabs(v) < sc.step * 1e-9) v = 0;
        QString label = fmt::Format(fmt::Value(percent ? v / 100.0 : v), pattern);
        // Labels must differ: a format that rounds two ticks alike pads the later one.
        while (axis->categoriesLabels().contains(label)) label += QChar(0x200B);
        axis->append(label, v);
        valueLabels << label;
      }
      axis->setRange(sc.min, sc.max);
      titled(axis, valueTitle, valueTitleText);
      chart->addAxis(axis, where);
      return axis;
    };
    auto categoryAxis = [&](Qt::Alignment where) {
      auto* axis = new QBarCategoryAxis();
      axis->append(categories);
      axis->setLabelsFont(categoryText.font(font));
      axis->setGridLineVisible(false);
      axis->setLabelsColor(categoryText.colorOr(chartText.colorOr(Qt::black)));
      axis->setLineVisible(categoryLine);
      axis->setLinePen(QPen(categoryLineColor, categoryLineWidth));
      titled(axis, categoryTitle, categoryTitleText);
      chart->addAxis(axis, where);
      return axis;
    };
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (const auto& s : series)
      for (double v : s.values) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    if (lo > hi) lo = hi = 0;

    if (kind == Kind::Bar) {
      QAbstractBarSeries* bars = nullptr;
      const bool stacked = grouping == QLatin1String("stacked"), percent = grouping == QLatin1String("percentStacked");
      if (horizontal) bars = percent ? static_cast<QAbstractBarSeries*>(new QHorizontalPercentBarSeries)
                             : stacked ? static_cast<QAbstractBarSeries*>(new QHorizontalStackedBarSeries)
                                       : static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries);
      else bars = percent ? static_cast<QAbstractBarSeries*>(new QPercentBarSeries)
                  : stacked ? static_cast<QAbstractBarSeries*>(new QStackedBarSeries)
                            : static_cast<QAbstractBarSeries*>(new QBarSeries);
      for (const auto& s : series) {
        auto* set = new QBarSet(s.name);
        for (double v : s.values) set->append(v);
        set->setColor(s.color);
        set->setBorderColor(s.color);
        bars->append(set);
      }
      // A bar's width against the gap between categories, as the part's gap width says.
      const double group = stacked || percent ? 1.0 : static_cast<double>(std::max<std::size_t>(1, series.size()));
      bars->setBarWidth(std::clamp(group / (group + gapWidth / 100.0), 0.05, 1.0));
      barSeries = bars;
      chart->addSeries(bars);
      auto* cats = categoryAxis(horizontal ? Qt::AlignLeft : Qt::AlignBottom);
      double top = hi, bottom = lo;
      if (stacked) {
        top = 0, bottom = 0;
        for (std::size_t i = 0; i < points; ++i) {
          double up = 0, down = 0;
          for (const auto& s : series)
            if (i < s.values.size()) (s.values[i] >= 0 ? up : down) += s.values[i];
          top = std::max(top, up);
          bottom = std::min(bottom, down);
        }
      }
      auto* vals = valueAxis(horizontal ? Qt::AlignBottom : Qt::AlignLeft, bottom, top, percent);
      bars->attachAxis(cats);
      bars->attachAxis(vals);
    } else if (kind == Kind::Line || kind == Kind::Area) {
      auto* cats = categoryAxis(Qt::AlignBottom);
      auto* vals = valueAxis(Qt::AlignLeft, lo, hi, false);
      for (const auto& s : series) {
        auto* line = new QLineSeries();
        line->setName(s.name);
        for (std::size_t i = 0; i < s.values.size(); ++i) line->append(static_cast<double>(i), s.values[i]);
        if (kind == Kind::Area) {
          auto* area = new QAreaSeries(line);
          line->setParent(area);  // an area series does not own its line
          area->setName(s.name);
          area->setColor(s.color);
          area->setBorderColor(s.color);
          chart->addSeries(area);
          pointSeries.push_back(area);
          area->attachAxis(cats);
          area->attachAxis(vals);
        } else {
          line->setPen(QPen(s.color, 2.25, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
          line->setPointsVisible(true);
          line->setMarkerSize(5);
          chart->addSeries(line);
          pointSeries.push_back(line);
          line->attachAxis(cats);
          line->attachAxis(vals);
        }
      }
      // Category positions 0..n-1 sit in the middle of their slots as the bar axis has them.
      cats->setRange(categories.value(0), categories.value(categories.size() - 1));
    } else if (kind == Kind::Pie) {
      auto* pie = new QPieSeries();
      if (!series.empty()) {
        const Series& s = series.front();
        double total = 0;
        for (double v : s.values) total += std::max(0.0, v);
        for (std::size_t i = 0; i < s.values.size(); ++i) {
          const qsizetype at = static_cast<qsizetype>(i);
          auto* slice = pie->append(s.categories.value(at), std::max(0.0, s.values[i]));
          if (i < pointColors.size()) slice->setColor(pointColors[i]);
          slice->setBorderColor(Qt::white);
          if (!s.labels.any()) continue;
          QStringList parts;
          if (s.labels.seriesName) parts << s.name;
          if (s.labels.category) parts << s.categories.value(at);
          if (s.labels.value) parts << valueText(s, i);
          if (s.labels.percent && total > 0)
            parts << QStringLiteral("%1%").arg(std::lround(std::max(0.0, s.values[i]) / total * 100));
          slice->setLabel(parts.join(s.labels.separator));
          slice->setLabelVisible(true);
          slice->setLabelFont(labelFont(s.labels));
          slice->setLabelBrush(labelColor(s.labels));
          slice->setLabelPosition(s.labels.position == QLatin1String("outEnd") ? QPieSlice::LabelOutside
                                                                               : QPieSlice::LabelInsideHorizontal);
        }
      }
      if (hole > 0) pie->setHoleSize(hole);
      chart->addSeries(pie);
    }
  }
};

ChartPicture::ChartPicture() : d_(std::make_unique<Impl>()) {}
ChartPicture::~ChartPicture() = default;

bool ChartPicture::build(Node chartSpace, const Theme& theme, QString* problem) {
  Node chart = xml::child(chartSpace, ns::kC, "chart");
  Node plot = xml::child(chart, ns::kC, "plotArea");
  Node group;
  for (Node c : xml::elements(plot)) {
    const std::string_view l = xml::localName(c);
    if (l == "barChart" || l == "bar3DChart") d_->kind = Impl::Kind::Bar;
    else if (l == "lineChart" || l == "line3DChart") d_->kind = Impl::Kind::Line;
    else if (l == "pieChart" || l == "pie3DChart") d_->kind = Impl::Kind::Pie;
    else if (l == "doughnutChart") d_->kind = Impl::Kind::Pie;
    else if (l == "areaChart" || l == "area3DChart") d_->kind = Impl::Kind::Area;
    else if (l.size() > 5 && l.substr(l.size() - 5) == "Chart") {
      if (problem) *problem = QStringLiteral("chart type %1 is drawn as its frame").arg(QString::fromUtf8(c.name()));
      d_->kind = Impl::Kind::None;
      return false;
    } else continue;
    group = c;
    if (l == "doughnutChart")
      d_->hole = std::clamp(static_cast<double>(xml::toInt64(xml::child(c, ns::kC, "holeSize").attribute("val").value(), 50)) / 100.0, 0.1, 0.9);
    break;
  }
  if (!group) {
    if (problem) *problem = QStringLiteral("no chart type the renderer draws");
    return false;
  }
  d_->horizontal = std::string_view(xml::child(group, ns::kC, "barDir").attribute("val").value()) == "bar";
  if (Node g = xml::child(group, ns::kC, "grouping")) d_->grouping = QString::fromUtf8(g.attribute("val").value());
  const Labels groupLabels = labelsOf(xml::child(group, ns::kC, "dLbls"), Labels(), theme);
  int index = 0;
  for (Node ser : xml::children(group, ns::kC, "ser")) {
    if (index >= kMaxChartSeries) break;
    Series s;
    const auto names = cachePoints(xml::child(ser, ns::kC, "tx"));
    s.name = names.empty() ? QStringLiteral("Series %1").arg(index + 1) : names.begin()->second;
    const auto cats = cachePoints(xml::child(ser, ns::kC, "cat"));
    const auto vals = cachePoints(xml::child(ser, ns::kC, "val"));
    long long count = 0;
    if (!vals.empty()) count = vals.rbegin()->first + 1;
    if (!cats.empty()) count = std::max(count, cats.rbegin()->first + 1);
    for (long long i = 0; i < count; ++i) {
      auto c = cats.find(i);
      s.categories << (c == cats.end() ? QString() : c->second);
      auto v = vals.find(i);
      bool ok = false;
      const double d = v == vals.end() ? 0.0 : v->second.toDouble(&ok);
      s.values.push_back(ok && std::isfinite(d) ? d : 0.0);
      s.texts << (v == vals.end() ? QString() : v->second);
    }
    s.cacheFormat = QString::fromUtf8(
        xml::child(xml::child(xml::child(xml::child(ser, ns::kC, "val"), ns::kC, "numRef"), ns::kC, "numCache"), ns::kC, "formatCode")
            .text()
            .get());
    s.color = seriesColor(ser, theme, index);
    s.labels = labelsOf(xml::child(ser, ns::kC, "dLbls"), groupLabels, theme);
    d_->series.push_back(std::move(s));
    ++index;
  }
  // Pies colour each point: its own c:dPt, else the accents in turn.
  if (d_->kind == Impl::Kind::Pie && !d_->series.empty()) {
    Node ser = xml::child(group, ns::kC, "ser");
    for (std::size_t i = 0; i < d_->series.front().values.size(); ++i) {
      QColor c = seriesColor(Node(), theme, static_cast<int>(i));
      for (Node dPt : xml::children(ser, ns::kC, "dPt"))
        if (xml::toInt64(xml::child(dPt, ns::kC, "idx").attribute("val").value(), -1) == static_cast<long long>(i)) {
          QColor own = theme.colorIn(xml::child(xml::child(dPt, ns::kC, "spPr"), ns::kA, "solidFill"));
          if (own.isValid()) c = own;
        }
      d_->pointColors.push_back(c);
    }
  }
  if (Node t = xml::child(chart, ns::kC, "title")) {
    d_->title = richText(xml::child(t, ns::kC, "tx"));
    if (d_->title.isEmpty() && d_->series.size() == 1) d_->title = d_->series.front().name;
  }
  if (xml::toBool(xml::child(chart, ns::kC, "autoTitleDeleted").attribute("val").value(), false) && !xml::child(chart, ns::kC, "title"))
    d_->title.clear();
  // Axis titles: the category (or date) axis and the value axis.
  Node valAx, catAx;
  for (Node ax : xml::elements(plot)) {
    const std::string_view l = xml::localName(ax);
    if (l == "valAx" && !valAx) valAx = ax;
    if ((l == "catAx" || l == "dateAx") && !catAx) catAx = ax;
    const bool cat = l == "catAx" || l == "dateAx";
    QString* title = cat ? &d_->categoryTitle : l == "valAx" ? &d_->valueTitle : nullptr;
    if (title && title->isEmpty())
      if (Node t = xml::child(ax, ns::kC, "title")) {
        *title = richText(xml::child(t, ns::kC, "tx"));
        (cat ? d_->categoryTitleText : d_->valueTitleText) = titleLookOf(t, theme);
      }
  }
  d_->titleText = titleLookOf(xml::child(chart, ns::kC, "title"), theme);
  d_->valueSpec = valueAxisOf(valAx, theme);
  d_->categoryText = textLookOf(xml::child(catAx, ns::kC, "txPr"), theme);
  d_->legendText = textLookOf(xml::child(xml::child(chart, ns::kC, "legend"), ns::kC, "txPr"), theme);
  if (auto gap = numberIn(group, "gapWidth")) d_->gapWidth = std::clamp(*gap, 0.0, 500.0);
  d_->categoryLine = lineOf(xml::child(catAx, ns::kC, "spPr"), theme, d_->categoryLineColor, d_->categoryLineWidth) &&
                     !xml::toBool(xml::child(catAx, ns::kC, "delete").attribute("val").value(), false);
  // A linked format is the one the values' cache holds.
  QString code = d_->valueSpec.formatCode;
  if (d_->valueSpec.sourceLinked || !xml::child(valAx, ns::kC, "numFmt"))
    for (Node ser : xml::children(group, ns::kC, "ser")) {
      Node cache = xml::child(xml::child(xml::child(ser, ns::kC, "val"), ns::kC, "numRef"), ns::kC, "numCache");
      if (Node f = xml::child(cache, ns::kC, "formatCode")) {
        code = QString::fromUtf8(f.text().get());
        break;
      }
    }
  d_->valueFormat = patternOf(code);
  d_->fontFamily = theme.font(QStringLiteral("+mn-lt"));
  Node legend = xml::child(chart, ns::kC, "legend");
  d_->legend = static_cast<bool>(legend);
  if (Node pos = xml::child(legend, ns::kC, "legendPos")) d_->legendPos = QString::fromUtf8(pos.attribute("val").value());
  // The chart's text, from its own text properties.
  d_->chartText = textLookOf(xml::child(chartSpace, ns::kC, "txPr"), theme);
  if (d_->chartText.pt > 0) d_->fontPt = d_->chartText.pt;
  return true;
}

QStringList ChartPicture::valueAxisLabels() const { return d_->valueLabels; }

QStringList ChartPicture::dataLabels() const { return d_->dataLabels; }

bool ChartPicture::paint(QPainter& painter, const QRectF& target) {
  if (d_->kind == Impl::Kind::None) return false;
  // The scene in points: a twentieth of the target in units.
  const QSizeF size(target.width() / 20.0, target.height() / 20.0);
  if (size.width() < 1 || size.height() < 1) return true;
  if (!d_->scene || d_->builtFor != size) {
    d_->make(size);
    d_->builtFor = size;
    // The chart lays itself out from posted events; settle it before the first draw.
    d_->scene->setSceneRect(QRectF(QPointF(0, 0), size));
    d_->chart->resize(size);
    if (d_->chart->layout()) d_->chart->layout()->activate();
    QCoreApplication::sendPostedEvents();
    if (d_->chart->layout()) d_->chart->layout()->activate();
    d_->placeLabels();
  }
  d_->scene->render(&painter, target, QRectF(QPointF(0, 0), size), Qt::IgnoreAspectRatio);
  return true;
}

}  // namespace korrin::render
