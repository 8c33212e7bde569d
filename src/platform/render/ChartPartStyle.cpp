// The look a chart's style number (c:style) gives what the part leaves unsaid: the series'
// colours, outlines and the theme's intense fill, and the grey of its lines.
#include "platform/render/ChartPartReaders.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace korrin::render::chartpart {

// The chart style's grey of grid, axis, wall and table lines: a 75 % tint of the text colour.
QColor styleGrey(const Theme& theme) { return tinted(theme.scheme("tx1"), 0.75); }

// The chart style's colour for series `i` of `n`. A style cycles through a pattern of colours
// (the six accents, or greys of the dark colour) or fades one accent; each round of the pattern,
// or each series of a fade, takes an even step from a shade of 70 % to a tint of 70 %, both
// ends left out, so one round or series alone keeps its colour.
QColor styleColor(const Theme& theme, int style, int i, int n) {
  const int column = (style - 1) % 8;
  std::vector<QColor> pattern;
  if (column == 1) {
    for (int k = 1; k <= 6; ++k) pattern.push_back(theme.scheme("accent" + std::to_string(k)));
  } else if (column == 0) {
    // Greys of the dark colour; on the dark chart area, the lightest first.
    static constexpr double kTints[] = {0.885, 0.55, 0.78, 0.925, 0.70, 0.30};
    static constexpr double kOnDark[] = {0.05, 0.55, 0.78, 0.15, 0.70, 0.30};
    for (double t : style >= 41 ? kOnDark : kTints) pattern.push_back(tinted(theme.scheme("dk1"), t));
  } else {
    pattern.push_back(theme.scheme("accent" + std::to_string(column - 1)));
  }
  const int size = static_cast<int>(pattern.size());
  i = std::max(i, 0);
  const int round = i / size, rounds = (std::max(n, i + 1) - 1) / size + 1;
  const double step = static_cast<double>(round + 1) / (rounds + 1) * 1.4 - 0.7;
  const QColor col = pattern[static_cast<std::size_t>(i % size)];
  if (std::abs(step) < 1e-9) return col;
  return step < 0 ? shaded(col, 1 + step) : tinted(col, 1 - step);
}

// The chart style's outline of a filled series: light on the second row of styles, a dark shade
// of the series' colours (or of the dark colour, or one accent) on the fifth, none elsewhere.
ChartStroke styleOutline(const Theme& theme, int style, int i, int n) {
  ChartStroke none;
  none.kind = ChartStroke::Kind::None;
  if (style >= 9 && style <= 16) return ChartStroke::solid(theme.scheme("lt1"), 0.75);
  if (style < 33 || style > 40) return none;
  const QColor base = style == 33 ? theme.scheme("dk1") : style == 34 ? styleColor(theme, 2, i, n) : theme.scheme("accent" + std::to_string(style - 34));
  return ChartStroke::solid(shaded(base, 0.5), 0.75);
}

// The intense fill of the theme (a gradient in most) for the styles that fill with it.
ChartFill styleFill(const Theme& theme, int style, const QColor& color, bool threeD) {
  ChartFill f;
  f.kind = ChartFill::Kind::Solid;
  f.color = color;
  const bool intense = threeD ? (style == 18 || style == 26 || style == 42) : ((style >= 17 && style <= 32) || style >= 41);
  if (!intense) return f;
  Node fill = theme.fillStyle(3);
  if (xml::localName(fill) != "gradFill") return f;
  pugi::xml_document doc;
  Node sp = doc.append_child("spPr");
  // The copy keeps the prefixes the theme declares.
  for (Node up = fill.parent(); up; up = up.parent())
    for (pugi::xml_attribute at : up.attributes())
      if (std::string_view(at.name()).starts_with("xmlns") && !sp.attribute(at.name())) sp.append_attribute(at.name()) = at.value();
  sp.append_copy(fill);
  ChartFill g = fillIn(doc.first_child(), theme, color);
  return g.kind == ChartFill::Kind::Gradient ? g : f;
}

// Automatic colours, in the order of the series over all groups.
void applyStyleColors(ChartPart& part, const Theme& theme) {
  int n = 0;
  for (const auto& g : part.groups) n += static_cast<int>(g.series.size());
  int i = 0;
  for (auto& g : part.groups) {
    const bool lines = g.kind == ChartKind::Line || g.kind == ChartKind::Scatter || g.kind == ChartKind::Stock ||
                       (g.kind == ChartKind::Radar && g.style != QLatin1String("filled"));
    for (auto& s : g.series) {
      const QColor auto_ = styleColor(theme, part.style, s.index, std::max(n, 1));
      if (s.fill.kind == ChartFill::Kind::Auto) s.fill = lines ? ChartFill::none() : styleFill(theme, part.style, auto_, g.threeD);
      if (s.line.kind == ChartStroke::Kind::Auto) {
        if (lines) s.line.kind = ChartStroke::Kind::Solid, s.line.color = auto_;
        else s.line = styleOutline(theme, part.style, s.index, std::max(n, 1));
      }
      if (s.line.width < 0) s.line.width = lines ? 2.25 : 0.75;
      auto markerColours = [&auto_](ChartMarker& m) {
        if (m.fill.kind == ChartFill::Kind::Auto) m.fill = ChartFill::solid(auto_);
        if (m.line.kind == ChartStroke::Kind::Auto) m.line.kind = ChartStroke::Kind::Solid, m.line.color = auto_;
        if (m.line.width < 0) m.line.width = 0.75;
      };
      markerColours(s.marker);
      for (auto& [idx, m] : s.pointMarkers) markerColours(m);
      // Trendlines and error bars the file leaves unformatted take the chart style's thin
      // text-coloured line.
      auto other = [&theme](ChartStroke& l) {
        if (l.kind == ChartStroke::Kind::Auto) l.kind = ChartStroke::Kind::Solid, l.color = theme.scheme("tx1");
        if (!l.color.isValid()) l.color = Qt::black;
        if (l.width < 0) l.width = 0.75;
      };
      for (ChartTrendline& t : s.trendlines) other(t.line);
      for (ChartErrorBars& e : s.errorBars) other(e.line);
      if (g.varyColors && (g.kind == ChartKind::Pie || g.kind == ChartKind::Doughnut || g.kind == ChartKind::OfPie ||
                           g.series.size() == 1)) {
        const int points = static_cast<int>(s.values.size());
        // The combined slice of a pie of pie or bar is a point more, coloured as the next.
        const int colored = points + (g.kind == ChartKind::OfPie ? 1 : 0);
        for (int p = 0; p < colored; ++p)
          if (!s.pointFills.count(p)) s.pointFills[p] = styleFill(theme, part.style, styleColor(theme, part.style, p, colored), g.threeD);
      }
      ++i;
    }
  }
}

}  // namespace korrin::render::chartpart
