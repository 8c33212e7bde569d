// Chart parts read into their drawable model: the order of reading, the chart space's own
// defaults and areas, and the model's own helpers. Each family of elements has a reader of its
// own (ChartPartReaders.h).
#include "platform/render/ChartPart.h"

#include "platform/pptx/Document.h"
#include "platform/pptx/Package.h"
#include "platform/pptx/PackageLimits.h"
#include "platform/pptx/RenderSource.h"
#include "platform/render/ChartPartReaders.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>

namespace korrin::render {

using namespace chartpart;

namespace {

// The chart's own style number and the defaults of its text (c:chartSpace).
void readChartSpace(ChartPart& part, Node chartSpace, const Theme& theme) {
  if (auto s = number(chartSpace, "style")) part.style = static_cast<int>(std::clamp(*s, 1.0, 48.0));
  // The style of a part written by newer programs sits in a compatibility branch.
  for (Node alt : xml::elements(chartSpace))
    if (xml::localName(alt) == "AlternateContent")
      for (Node branch : xml::elements(alt))
        for (Node s : xml::elements(branch))
          if (xml::localName(s) == "style")
            if (const long long v = xml::toInt64(s.attribute("val").value(), 0); v > 100 && v <= 148) part.style = static_cast<int>(v - 100);
  part.text = textOf(c(chartSpace, "txPr"), theme);
  part.family = part.text.family.isEmpty() ? theme.font(QStringLiteral("+mn-lt")) : part.text.family;
  if (part.text.pt > 0) part.fontPt = part.text.pt;
}

ChartDataTable dataTableOf(Node t, const Theme& theme) {
  ChartDataTable table;
  table.rules = flag(t, "showHorzBorder", false), table.columns = flag(t, "showVertBorder", false);
  table.outline = flag(t, "showOutline", false), table.keys = flag(t, "showKeys", false);
  table.line = strokeIn(c(t, "spPr"), theme);
  if (table.line.kind == ChartStroke::Kind::Auto) table.line = ChartStroke::solid(styleGrey(theme), 0.75);
  if (table.line.width < 0) table.line.width = 0.75;
  table.text = textOf(c(t, "txPr"), theme);
  return table;
}

// An area's fill; a picture is drawn as a shape's picture fill.
ChartFill areaFill(Node spPr, const Theme& theme, const PictureOf& picture) {
  Node fill = render::fillIn(spPr);
  if (picture && xml::localName(fill) == "blipFill") {
    auto paint = std::make_shared<Paint>(paintOf(theme, fill, QRectF(), QColor(), {}, picture));
    if (paint->kind == Paint::Kind::Picture) {
      ChartFill f;
      f.kind = ChartFill::Kind::Picture;
      f.picture = std::move(paint);
      return f;
    }
  }
  return fillIn(spPr, theme);
}

// The chart and plot areas, and what the chart's style makes of the text and the blanks.
void readAreas(ChartPart& part, Node chartSpace, Node chart, Node plot, const Theme& theme, const PictureOf& picture) {
  // The last row of styles is light text on a dark chart area.
  const bool dark = part.style >= 41;
  if (!part.text.color.isValid()) part.text.color = theme.scheme(dark ? "lt1" : "tx1");
  const std::string_view blanks = val(chart, "dispBlanksAs");
  part.blanks = blanks == "zero" ? ChartPart::Blanks::Zero : blanks == "span" ? ChartPart::Blanks::Span : ChartPart::Blanks::Gap;
  for (int k = 1; k <= 6; ++k) part.accents.push_back(theme.scheme("accent" + std::to_string(k)));

  // Chart and plot areas: neither fill nor border where the part is silent.
  Node chartSpPr = c(chartSpace, "spPr");
  part.chartFill = areaFill(chartSpPr, theme, picture);
  part.chartLine = strokeIn(chartSpPr, theme);

  if (part.chartLine.width < 0) part.chartLine.width = 0.75;
  if (dark && part.chartFill.kind == ChartFill::Kind::Auto) part.chartFill = ChartFill::solid(theme.scheme("dk1"));
  Node plotSpPr = c(plot, "spPr");
  part.plotFill = areaFill(plotSpPr, theme, picture);
  part.plotLine = strokeIn(plotSpPr, theme);
  if (part.plotLine.width < 0) part.plotLine.width = 0.75;
  part.plotLayout = layoutOf(c(plot, "layout"));
}

}  // namespace

QBrush ChartFill::brush(const QRectF& r) const {
  if (kind == Kind::Solid) return QBrush(color);
  if (kind == Kind::Pattern) return QBrush(color);  // the painter draws the hatch (ChartPainter's brushOf)
  if (kind != Kind::Gradient) return Qt::NoBrush;
  if (radial) {
    QRadialGradient g(r.center(), std::hypot(r.width(), r.height()) / 2);
    g.setStops(stops);
    return QBrush(g);
  }
  const double ang = angle * std::numbers::pi / 180.0;
  const double half = (std::fabs(r.width() * std::cos(ang)) + std::fabs(r.height() * std::sin(ang))) / 2;
  const QPointF d(std::cos(ang) * half, std::sin(ang) * half);
  QLinearGradient g(r.center() - d, r.center() + d);
  g.setStops(stops);
  return QBrush(g);
}

ChartText ChartText::over(const ChartText& base) const {
  ChartText t = *this;
  if (t.pt <= 0) t.pt = base.pt;
  if (!t.color.isValid()) t.color = base.color;
  if (t.family.isEmpty()) t.family = base.family;
  if (!t.bold) t.bold = base.bold;
  if (!t.italic) t.italic = base.italic;
  if (!t.underline) t.underline = base.underline;
  if (!t.strike) t.strike = base.strike;
  if (!t.caps) t.caps = base.caps;
  if (!t.spacing) t.spacing = base.spacing;
  if (!t.rotation) t.rotation = base.rotation;
  if (!t.stacked) t.stacked = base.stacked;
  return t;
}

QFont ChartText::font(const QString& fallbackFamily, double fallbackPt) const {
  QFont f(family.isEmpty() ? fallbackFamily : family);
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(pt > 0 ? pt : fallbackPt))));
  f.setBold(bold.value_or(false));
  f.setItalic(italic.value_or(false));
  f.setUnderline(underline.value_or(false));
  f.setStrikeOut(strike.value_or(false));
  f.setCapitalization(caps.value_or(QFont::MixedCase));
  if (spacing && *spacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, *spacing);
  return f;
}

QColor ChartSeries::color() const {
  if (line.kind == ChartStroke::Kind::Solid && fill.kind != ChartFill::Kind::Solid && fill.kind != ChartFill::Kind::Gradient)
    return line.color;
  if (fill.visible()) return fill.color;
  if (line.kind == ChartStroke::Kind::Solid) return line.color;
  return marker.fill.visible() ? marker.fill.color : QColor(Qt::gray);
}

// The part read family by family, in the order each needs the others: the groups name the axes,
// the walls follow the first group, the colours count every series, the automatic title is a
// series' name.
ChartPart readChartPart(Node chartSpace, const Theme& theme, const PictureOf& picture) {
  ChartPart part;
  Node chart = c(chartSpace, "chart");
  Node plot = c(chart, "plotArea");
  readChartSpace(part, chartSpace, theme);
  if (Node t = c(plot, "dTable")) part.dataTable = dataTableOf(t, theme);
  readAreas(part, chartSpace, chart, plot, theme, picture);
  for (Node ax : xml::elements(plot)) {
    const std::string_view l = xml::localName(ax);
    if (l == "catAx" || l == "valAx" || l == "dateAx" || l == "serAx") part.axes.push_back(axisOf(ax, theme));
  }
  if (Node v = c(chart, "view3D")) part.view3D = view3DOf(v);
  if (!readGroups(part, plot, theme)) return part;
  if (part.groups.empty()) {
    part.problem = QStringLiteral("no chart type the renderer draws");
    return part;
  }
  readWalls(part, chart, theme);
  applyStyleColors(part, theme);
  readTitle(part, chart, theme);
  readLegend(part, chart, theme);
  return part;
}

Node chartPartRoot(const pptx::RenderSource& src, const std::shared_ptr<pptx::Part>& part, QString* problem) {
  Node root = src.root(part);
  if (root || !part || !problem) return root;
  // The package refuses a part by its size before it inflates it; any other refusal (not XML,
  // nested too deep, a damaged entry) leaves the part unread as a whole.
  const std::uint64_t bytes = src.doc->package().sizeOf(*part);
  if (bytes > pptx::kMaxXmlPartBytes)
    *problem = QStringLiteral("the chart part is too large to draw (%1 bytes; the limit is %2 MiB)")
                   .arg(bytes)
                   .arg(pptx::kMaxXmlPartBytes / (1024 * 1024));
  else
    *problem = QStringLiteral("the chart part could not be read");
  return root;
}

}  // namespace korrin::render
