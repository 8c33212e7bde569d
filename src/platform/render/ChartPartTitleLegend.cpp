// A chart's title (its own, or the automatic one) and legend.
#include "platform/render/ChartPartReaders.h"

#include <vector>

namespace korrin::render::chartpart {
namespace {

std::size_t seriesCount(const ChartPart& part) {
  std::size_t series = 0;
  for (const auto& g : part.groups) series += g.series.size();
  return series;
}

// The name a chart's automatic title takes: its one series' (a pie's first: it shows no other).
QString seriesTitle(const ChartPart& part) {
  if (part.groups.size() != 1 || part.groups.front().series.empty()) return {};
  const ChartGroup& g = part.groups.front();
  const bool oneShown = g.kind == ChartKind::Pie || g.kind == ChartKind::OfPie;
  return seriesCount(part) == 1 || oneShown ? g.series.front().name : QString();
}

}  // namespace

void readTitle(ChartPart& part, Node chart, const Theme& theme) {
  if (Node t = c(chart, "title")) {
    part.hasTitle = true;
    std::vector<ChartText> lines;
    std::vector<ChartTextRun> runs;
    part.title = titleText(t, theme, &part.titleText, &lines, &runs);
    // What a line or run leaves unsaid, the title's text properties say, bold at 1.2 times the
    // chart's text where they too are silent.
    ChartText base = textOf(c(t, "txPr"), theme);
    if (!base.bold) base.bold = true;
    if (base.pt <= 0) base.pt = part.text.pt > 0 ? part.text.pt * 1.2 : 18;
    // Lines of their own only where one differs from the first.
    for (const ChartText& l : lines)
      if (!sameLook(l, lines.front())) {
        for (ChartText& each : lines) each = each.over(base);
        part.titleLines = lines;
        break;
      }
    part.titleRuns = mixedRuns(runs, base);
    part.titleOverlay = flag(t, "overlay", false);
    part.titleFrame = frameOf(c(t, "spPr"), theme);
    part.titleLayout = layoutOf(c(t, "layout"));
    if (part.title.isEmpty()) {
      part.title = seriesTitle(part);
      if (part.title.isEmpty() && seriesCount(part) > 1) part.title = QStringLiteral("Chart Title");
    }
  } else if (c(chart, "autoTitleDeleted") && !flag(chart, "autoTitleDeleted", true)) {
    // A chart that keeps its automatic title shows its one series' name there.
    part.title = seriesTitle(part);
    part.hasTitle = !part.title.isEmpty();
  }
  // An untouched title is bold at 1.2 times the chart's text.
  if (!part.titleText.bold) part.titleText.bold = true;
  if (part.titleText.pt <= 0) part.titleText.pt = part.text.pt > 0 ? part.text.pt * 1.2 : 18;
}

void readLegend(ChartPart& part, Node chart, const Theme& theme) {
  if (Node legend = c(chart, "legend")) {
    part.legend = true;
    if (Node pos = c(legend, "legendPos")) part.legendPos = QString::fromUtf8(pos.attribute("val").value());
    part.legendOverlay = flag(legend, "overlay", false);
    part.legendLayout = layoutOf(c(legend, "layout"));
    part.legendText = textOf(c(legend, "txPr"), theme);
    part.legendFrame = frameOf(c(legend, "spPr"), theme);
    for (Node e : xml::children(legend, ns::kC, "legendEntry"))
      if (flag(e, "delete", false)) part.legendDeleted.push_back(static_cast<int>(xml::toInt64(val(e, "idx"), -1)));
  }
}

}  // namespace korrin::render::chartpart
