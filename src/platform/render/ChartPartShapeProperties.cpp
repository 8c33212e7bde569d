// The shape properties of a chart's elements (c:spPr): fills, lines, frames, and markers.
#include "platform/render/ChartPartReaders.h"

#include <algorithm>

namespace korrin::render::chartpart {

// Takes the first fill found among the direct children, so a fill inside the outline's a:ln is
// passed over. Auto means the file is silent and a style may step in, while None is an explicit
// wish for no fill. `phClr` is the colour handed to the theme for placeholders; styleFill passes
// the series' colour.
ChartFill fillIn(Node spPr, const Theme& theme, const QColor& phClr) {
  ChartFill f;
  for (Node n : xml::elements(spPr)) {
    const std::string_view l = xml::localName(n);
    if (l == "noFill") {
      f.kind = ChartFill::Kind::None;
    } else if (l == "solidFill") {
      f.kind = ChartFill::Kind::Solid;
      f.color = theme.colorIn(n, phClr);
      if (!f.color.isValid()) f.color = phClr.isValid() ? phClr : QColor(Qt::black);
    } else if (l == "pattFill") {
      const QColor fg = theme.colorIn(a(n, "fgClr"), phClr), bg = theme.colorIn(a(n, "bgClr"), phClr);
      f.kind = ChartFill::Kind::Pattern;
      f.pattern = {n.attribute("prst").value(), fg.isValid() ? fg : QColor(Qt::black), bg.isValid() ? bg : QColor(Qt::white)};
      f.color = f.pattern.mixed();
    } else if (l == "gradFill") {
      for (Node gs : xml::children(a(n, "gsLst"), ns::kA, "gs")) {
        const QColor col = theme.colorIn(gs, phClr);
        // Positions are in thousandths of a percent: 50000 becomes 0.5. Stops without a usable
        // colour are dropped.
        if (col.isValid())
          f.stops.append({std::clamp(static_cast<double>(xml::toInt64(gs.attribute("pos").value(), 0)) / 100000.0, 0.0, 1.0), col});
      }
      // Sorted before the middle stop is taken below, as the file may list stops in another order.
      std::sort(f.stops.begin(), f.stops.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
      // A gradient with no usable stop counts as not there: the search goes on and the kind stays
      // Auto.
      if (f.stops.isEmpty()) continue;
      f.kind = ChartFill::Kind::Gradient;
      f.color = f.stops[f.stops.size() / 2].second;
      f.radial = static_cast<bool>(a(n, "path"));
      // Angles are in 60000ths of a degree; 5400000, used where none is given, is 90.
      f.angle = static_cast<double>(xml::toInt64(a(n, "lin").attribute("ang").value(), 5400000)) / 60000.0;
    } else {
      continue;
    }
    break;
  }
  return f;
}

// Width and dash are read apart from the colour, so an outline can carry a width and still be Auto
// for the style to colour.
ChartStroke strokeIn(Node spPr, const Theme& theme, const QColor& phClr) {
  ChartStroke s;
  Node ln = a(spPr, "ln");
  if (!ln) return s;
  // Widths are in EMU, 12700 to the point: 19050 gives 1.5 pt. Without the attribute the width
  // keeps its default, which frameOf and applyStyleColors recognise as below 0.
  if (ln.attribute("w")) s.width = std::clamp(static_cast<double>(xml::toInt64(ln.attribute("w").value(), 9525)) / 12700.0, 0.0, 20.0);
  if (a(ln, "noFill")) {
    s.kind = ChartStroke::Kind::None;
  } else if (Node f = a(ln, "solidFill")) {
    s.kind = ChartStroke::Kind::Solid;
    s.color = theme.colorIn(f, phClr);
    if (!s.color.isValid()) s.color = phClr.isValid() ? phClr : QColor(Qt::black);
  } else if (Node g = a(ln, "gradFill")) {
    // A gradient line is drawn in a single colour taken from its stops.
    s.kind = ChartStroke::Kind::Solid;
    s.color = theme.colorIn(a(g, "gsLst"), phClr);
  }
  if (Node d = a(ln, "prstDash")) {
    const std::string_view v = d.attribute("val").value();
    if (v == "dash" || v == "lgDash" || v == "sysDash") s.dash = Qt::DashLine;
    else if (v == "dot" || v == "sysDot") s.dash = Qt::DotLine;
    else if (v == "dashDot" || v == "lgDashDot" || v == "sysDashDot") s.dash = Qt::DashDotLine;
    else if (v == "lgDashDotDot" || v == "sysDashDotDot") s.dash = Qt::DashDotDotLine;
  }
  return s;
}

// A fill and border: none where the file is silent, a border 0.75 pt wide unless it says
// otherwise.
ChartFrame frameOf(Node spPr, const Theme& theme) {
  ChartFrame f{fillIn(spPr, theme), strokeIn(spPr, theme)};
  if (f.line.width < 0) f.line.width = 0.75;
  return f;
}

ChartMarker markerOf(Node m, const Theme& theme) {
  ChartMarker out;
  // A missing marker leaves every part unset, for the series or the style to fill in.
  if (!m) return out;
  out.symbol = QString::fromUtf8(val(m, "symbol"));
  if (auto s = number(m, "size")) out.size = std::clamp(*s, 2.0, 72.0);
  out.fill = fillIn(c(m, "spPr"), theme);
  out.line = strokeIn(c(m, "spPr"), theme);
  return out;
}

}  // namespace korrin::render::chartpart
