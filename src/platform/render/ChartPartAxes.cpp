// Axes (c:catAx, c:valAx, c:dateAx, c:serAx): scaling, units, ticks, grid lines, titles and
// display units.
#include "platform/render/ChartPartReaders.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace korrin::render::chartpart {

ChartAxis axisOf(Node ax, const Theme& theme) {
  ChartAxis x;
  const std::string_view l = xml::localName(ax);
  x.type = l == "catAx" ? ChartAxis::Type::Category : l == "dateAx" ? ChartAxis::Type::Date
           : l == "serAx" ? ChartAxis::Type::Series : ChartAxis::Type::Value;
  x.id = xml::toInt64(val(ax, "axId"), 0);
  x.crossId = xml::toInt64(val(ax, "crossAx"), 0);
  if (const char* p = val(ax, "axPos"); *p) x.position = QLatin1Char(p[0]);
  x.deleted = flag(ax, "delete", false);
  Node scaling = c(ax, "scaling");
  x.reversed = std::string_view(val(scaling, "orientation")) == "maxMin";
  // The format allows bases from 2 to 1000; any other is drawn linear.
  if (const auto base = number(scaling, "logBase"); base && *base >= 2 && *base <= 1000) x.logBase = *base;
  if (const std::string_view unit = val(ax, "baseTimeUnit"); unit == "days" || unit == "months" || unit == "years")
    x.baseTimeUnit = QString::fromUtf8(unit.data(), static_cast<qsizetype>(unit.size()));
  if (const std::string_view unit = val(ax, "majorTimeUnit"); unit == "days" || unit == "months" || unit == "years")
    x.majorTimeUnit = QString::fromUtf8(unit.data(), static_cast<qsizetype>(unit.size()));
  x.min = number(scaling, "min");
  x.max = number(scaling, "max");
  x.majorUnit = number(ax, "majorUnit");
  if (x.majorUnit && *x.majorUnit <= 0) x.majorUnit.reset();
  x.minorUnit = number(ax, "minorUnit");
  if (x.minorUnit && !(*x.minorUnit > 0)) x.minorUnit.reset();
  if (Node cr = c(ax, "crosses")) x.crosses = QString::fromUtf8(cr.attribute("val").value());
  x.crossesAt = number(ax, "crossesAt");
  if (Node cb = c(ax, "crossBetween")) x.crossBetween = QString::fromUtf8(cb.attribute("val").value());
  if (Node f = c(ax, "numFmt")) {
    x.formatCode = QString::fromUtf8(f.attribute("formatCode").value());
    x.sourceLinked = xml::toBool(f.attribute("sourceLinked").value(), false);
  }
  if (Node t = c(ax, "tickLblPos")) x.tickLabels = QString::fromUtf8(t.attribute("val").value());
  if (Node t = c(ax, "majorTickMark")) x.majorTicks = QString::fromUtf8(t.attribute("val").value());
  if (Node t = c(ax, "minorTickMark")) x.minorTicks = QString::fromUtf8(t.attribute("val").value());
  // Grid and axis lines: the chart style's grey where the part says nothing.
  const QColor grey = styleGrey(theme);
  if (Node g = c(ax, "majorGridlines")) {
    x.gridlines = true;
    x.gridLine = strokeIn(c(g, "spPr"), theme);
  }
  if (Node g = c(ax, "minorGridlines")) {
    x.minorGridlines = true;
    x.minorGridLine = strokeIn(c(g, "spPr"), theme);
  }
  x.line = strokeIn(c(ax, "spPr"), theme);
  for (ChartStroke* s : {&x.gridLine, &x.minorGridLine, &x.line}) {
    if (s->kind == ChartStroke::Kind::Auto) s->kind = ChartStroke::Kind::Solid, s->color = grey;
    if (s->width < 0) s->width = 0.75;
  }
  x.text = textOf(c(ax, "txPr"), theme);
  if (Node t = c(ax, "title")) {
    std::vector<ChartTextRun> runs;
    x.title = titleText(t, theme, &x.titleText, nullptr, &runs);
    if (!x.titleText.bold) x.titleText.bold = true;
    ChartText base = textOf(c(t, "txPr"), theme);
    if (!base.bold) base.bold = true;
    x.titleRuns = mixedRuns(runs, base);
  }
  if (Node units = c(ax, "dispUnits")) {
    // The format's built-in units and the names they show under.
    static const std::pair<const char*, std::pair<double, const char*>> kUnits[] = {
        {"hundreds", {1e2, "Hundreds"}},
        {"thousands", {1e3, "Thousands"}},
        {"tenThousands", {1e4, "Ten Thousands"}},
        {"hundredThousands", {1e5, "Hundred Thousands"}},
        {"millions", {1e6, "Millions"}},
        {"tenMillions", {1e7, "Ten Millions"}},
        {"hundredMillions", {1e8, "Hundred Millions"}},
        {"billions", {1e9, "Billions"}},
        {"trillions", {1e12, "Trillions"}},
    };
    const std::string_view builtIn = val(units, "builtInUnit");
    for (const auto& [name, unit] : kUnits)
      if (builtIn == name) x.displayUnit = unit.first, x.unitLabel = QString::fromLatin1(unit.second);
    if (const auto custom = number(units, "custUnit"); custom && *custom > 0) {
      x.displayUnit = *custom;
      x.unitLabel = QStringLiteral("x %1").arg(*custom, 0, 'g', 15);
    }
    if (Node label = c(units, "dispUnitsLbl")) {
      x.showUnitLabel = x.displayUnit != 1;
      const QString own = titleText(label, theme, &x.unitText);
      if (!own.isEmpty()) x.unitLabel = own;
    }
  }
  x.labelSkip = static_cast<int>(std::clamp<long long>(xml::toInt64(val(ax, "tickLblSkip"), 0), 0, kMaxChartPoints));
  if (auto o = number(ax, "lblOffset")) x.labelOffset = std::clamp(*o, 0.0, 1000.0);
  x.multiLevel = !flag(ax, "noMultiLvlLbl", false);
  x.markSkip = static_cast<int>(std::clamp<long long>(xml::toInt64(val(ax, "tickMarkSkip"), 0), 0, kMaxChartPoints));
  return x;
}

}  // namespace korrin::render::chartpart
