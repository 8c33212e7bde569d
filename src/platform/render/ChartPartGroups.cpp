// A chart's groups (c:barChart, c:pieChart... in the plot area): the kind each draws, its own
// settings, and its series in the order the part lists them.
#include "platform/render/ChartPartReaders.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace korrin::render::chartpart {
namespace {

QColor mix(const QColor& from, const QColor& to, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t, from.greenF() + (to.greenF() - from.greenF()) * t,
                          from.blueF() + (to.blueF() - from.blueF()) * t, from.alphaF());
}

ChartKind kindOf(std::string_view l, bool& threeD, bool& known) {
  known = true;
  threeD = l.find("3D") != std::string_view::npos;
  if (l == "barChart" || l == "bar3DChart") return ChartKind::Bar;
  if (l == "lineChart" || l == "line3DChart") return ChartKind::Line;
  if (l == "areaChart" || l == "area3DChart") return ChartKind::Area;
  if (l == "pieChart" || l == "pie3DChart") return ChartKind::Pie;
  if (l == "doughnutChart") return ChartKind::Doughnut;
  if (l == "ofPieChart") return ChartKind::OfPie;
  if (l == "scatterChart") return ChartKind::Scatter;
  if (l == "bubbleChart") return ChartKind::Bubble;
  if (l == "radarChart") return ChartKind::Radar;
  if (l == "stockChart") return ChartKind::Stock;
  if (l == "surfaceChart" || l == "surface3DChart") return ChartKind::Surface;
  known = false;
  return ChartKind::Bar;
}

// A group's own settings, all but its series; `axes`: the part's, that its ids name.
ChartGroup groupOf(Node g, ChartKind kind, bool threeD, const std::vector<ChartAxis>& axes, const Theme& theme) {
  ChartGroup group;
  group.kind = kind;
  group.threeD = threeD;
  group.horizontal = std::string_view(val(g, "barDir")) == "bar";
  if (Node gr = c(g, "grouping")) group.grouping = QString::fromUtf8(gr.attribute("val").value());
  else if (kind == ChartKind::Bar) group.grouping = QStringLiteral("clustered");
  group.varyColors = flag(g, "varyColors", kind == ChartKind::Pie || kind == ChartKind::Doughnut || kind == ChartKind::OfPie);
  if (auto v = number(g, "gapWidth")) group.gapWidth = std::clamp(*v, 0.0, 500.0);
  if (auto v = number(g, "overlap")) group.overlap = std::clamp(*v, -100.0, 100.0);
  else if (group.stacked()) group.overlap = 100;
  if (auto v = number(g, "holeSize")) group.hole = std::clamp(*v / 100.0, 0.1, 0.9);
  if (auto v = number(g, "firstSliceAng")) group.firstSliceAngle = *v;
  if (Node s = c(g, "radarStyle")) group.style = QString::fromUtf8(s.attribute("val").value());
  if (Node s = c(g, "scatterStyle")) group.style = QString::fromUtf8(s.attribute("val").value());
  if (kind == ChartKind::Line) group.markers = flag(g, "marker", true);
  if (auto v = number(g, "bubbleScale")) group.bubbleScale = std::clamp(*v, 0.0, 300.0);
  group.ofBar = std::string_view(val(g, "ofPieType")) == "bar";
  if (auto v = number(g, "secondPieSize")) group.secondSize = std::clamp(*v, 5.0, 200.0);
  if (const std::string_view t = val(g, "splitType"); t == "val" || t == "percent" || t == "cust") group.splitType = QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
  if (auto v = number(g, "splitPos")) group.splitPos = std::clamp(*v, -1e9, 1e9);
  for (Node pt : xml::children(c(g, "custSplit"), ns::kC, "secondPiePt")) {
    const long long idx = xml::toInt64(pt.attribute("val").value(), -1);
    if (idx >= 0 && idx < kMaxChartPoints && group.splitPoints.size() < static_cast<std::size_t>(kMaxChartPoints)) group.splitPoints.push_back(static_cast<int>(idx));
  }
  std::sort(group.splitPoints.begin(), group.splitPoints.end());
  group.splitPoints.erase(std::unique(group.splitPoints.begin(), group.splitPoints.end()), group.splitPoints.end());
  group.bubbleWidths = std::string_view(val(g, "sizeRepresents")) == "w";
  group.negativeBubbles = flag(g, "showNegBubbles", false);
  group.seriesLines = strokeIn(c(c(g, "serLines"), "spPr"), theme);
  group.seriesLinesShown = static_cast<bool>(c(g, "serLines"));
  const QColor dark = theme.scheme("tx1");
  for (const auto& [name, lines] : {std::pair("hiLowLines", &group.hiLowLines), std::pair("dropLines", &group.dropLines)})
    if (Node hl = c(g, name)) {
      ChartStroke s = strokeIn(c(hl, "spPr"), theme);
      if (s.kind == ChartStroke::Kind::Auto) s.kind = ChartStroke::Kind::Solid, s.color = dark;
      if (s.width < 0) s.width = 0.75;
      *lines = s;
    }
  if (Node ud = c(g, "upDownBars")) {
    group.upDownBars = true;
    if (auto v = number(ud, "gapWidth")) group.gapWidth = std::clamp(*v, 0.0, 500.0);
    group.upFill = fillIn(c(c(ud, "upBars"), "spPr"), theme);
    group.downFill = fillIn(c(c(ud, "downBars"), "spPr"), theme);
    group.upLine = strokeIn(c(c(ud, "upBars"), "spPr"), theme);
    group.downLine = strokeIn(c(c(ud, "downBars"), "spPr"), theme);
    if (group.upFill.kind == ChartFill::Kind::Auto) group.upFill = ChartFill::solid(Qt::white);
    if (group.downFill.kind == ChartFill::Kind::Auto) group.downFill = ChartFill::solid(mix(dark, Qt::white, 0.2));
    for (ChartStroke* s : {&group.upLine, &group.downLine}) {
      if (s->kind == ChartStroke::Kind::Auto) s->kind = ChartStroke::Kind::Solid, s->color = dark;
      if (s->width < 0) s->width = 0.75;
    }
  }
  if (auto v = number(g, "gapDepth")) group.gapDepth = std::clamp(*v, 0.0, 500.0);
  if (Node sh = c(g, "shape")) group.shape = QString::fromUtf8(sh.attribute("val").value());
  group.wireframe = flag(g, "wireframe", false);
  for (Node b : xml::children(c(g, "bandFmts"), ns::kC, "bandFmt"))
    group.bands[static_cast<int>(xml::toInt64(val(b, "idx"), 0))] = fillIn(c(b, "spPr"), theme);
  for (Node id : xml::children(g, ns::kC, "axId")) {
    const long long want = xml::toInt64(id.attribute("val").value(), -1);
    for (std::size_t i = 0; i < axes.size(); ++i)
      if (axes[i].id == want) group.axes.push_back(static_cast<int>(i));
  }
  return group;
}

}  // namespace

bool readGroups(ChartPart& part, Node plot, const Theme& theme) {
  int total = 0;
  for (Node g : xml::elements(plot)) {
    const std::string_view l = xml::localName(g);
    bool threeD = false, known = false;
    const ChartKind kind = kindOf(l, threeD, known);
    if (!known) {
      if (l.size() > 5 && l.substr(l.size() - 5) == "Chart") {
        part.problem = QStringLiteral("chart type %1 is drawn as its frame").arg(QString::fromUtf8(g.name()));
        part.groups.clear();
        return false;
      }
      continue;
    }
    ChartGroup group = groupOf(g, kind, threeD, part.axes, theme);
    const ChartLabels groupLabels = labelsOf(c(g, "dLbls"), ChartLabels(), theme);
    for (Node ser : xml::children(g, ns::kC, "ser")) {
      if (total >= kMaxChartSeries) break;
      group.series.push_back(seriesOf(ser, kind, total, groupLabels, theme));
      ++total;
    }
    part.groups.push_back(std::move(group));
  }
  return true;
}

}  // namespace korrin::render::chartpart
