// Data labels (c:dLbls, c:dLbl): what they show, their look and box, and a point's own text.
#include "platform/render/ChartPartReaders.h"

#include <QStringList>

#include <cmath>
#include <string_view>

namespace korrin::render::chartpart {

ChartLabels labelsOf(Node dLbls, ChartLabels base, const Theme& theme) {
  if (!dLbls) return base;
  if (flag(dLbls, "delete", false)) return {};
  auto set = [&](const char* name, bool& out) {
    if (Node n = c(dLbls, name)) out = xml::toBool(n.attribute("val").value(), true);
  };
  set("showVal", base.value);
  set("showCatName", base.category);
  set("showSerName", base.seriesName);
  set("showPercent", base.percent);
  set("showBubbleSize", base.bubbleSize);
  set("showLegendKey", base.legendKey);
  if (Node f = c(dLbls, "numFmt"))
    base.formatCode = xml::toBool(f.attribute("sourceLinked").value(), false) ? QString() : QString::fromUtf8(f.attribute("formatCode").value());
  if (Node pos = c(dLbls, "dLblPos")) base.position = QString::fromUtf8(pos.attribute("val").value());
  if (Node sep = c(dLbls, "separator")) base.separator = QString::fromUtf8(sep.text().get());
  base.text = textOf(c(dLbls, "txPr"), theme).over(base.text);
  auto wrapOf = [&](Node body) {
    if (body.attribute("wrap")) base.wrap = std::string_view(body.attribute("wrap").value()) != "none";
  };
  wrapOf(a(c(dLbls, "txPr"), "bodyPr"));
  wrapOf(a(c(c(dLbls, "tx"), "rich"), "bodyPr"));
  // Leader lines: the format's own flag for pies, an extension's for every kind.
  auto leaders = [&](Node holder) {
    if (Node n = c(holder, "showLeaderLines")) base.leaderLines = xml::toBool(n.attribute("val").value(), true);
    else if (Node e = xml::child(holder, ns::kC15, "showLeaderLines")) base.leaderLines = xml::toBool(e.attribute("val").value(), true);
    if (Node ll = c(holder, "leaderLines")) base.leaderLine = strokeIn(c(ll, "spPr"), theme);
    else if (Node e = xml::child(holder, ns::kC15, "leaderLines")) base.leaderLine = strokeIn(c(e, "spPr"), theme);
  };
  leaders(dLbls);
  for (Node ext : xml::children(c(dLbls, "extLst"), ns::kC, "ext")) {
    leaders(ext);
    if (Node e = xml::child(ext, ns::kC15, "showDataLabelsRange")) base.cells = xml::toBool(e.attribute("val").value(), true);
    // Only the outline counts here: the fill and line the extension repeats are none, the
    // label's own being those of its c:spPr.
    if (Node geom = a(xml::child(ext, ns::kC15, "spPr"), "prstGeom")) {
      base.shape = QString::fromUtf8(geom.attribute("prst").value());
      base.shapeAdjust.clear();
      for (Node gd : xml::children(a(geom, "avLst"), ns::kA, "gd")) {
        if (base.shapeAdjust.size() >= 8) break;
        const QStringList f = QString::fromUtf8(gd.attribute("fmla").value()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool ok = false;
        const double v = f.size() == 2 && f[0] == QLatin1String("val") ? f[1].toDouble(&ok) : 0;
        if (ok && std::isfinite(v)) base.shapeAdjust.emplace_back(gd.attribute("name").value(), v);
      }
    }
    // Of the extension's layout only the size counts for a label.
    if (Node m = c(xml::child(ext, ns::kC15, "layout"), "manualLayout")) {
      const auto w = number(m, "w"), h = number(m, "h");
      if (w && h && *w > 0 && *h > 0 && *w <= 1 && *h <= 1) base.shapeSize = QSizeF(*w, *h);
    }
  }
  if (Node sp = c(dLbls, "spPr")) {
    if (const ChartFill f = fillIn(sp, theme); f.kind != ChartFill::Kind::Auto) base.fill = f;
    if (const ChartStroke b = strokeIn(sp, theme); b.kind != ChartStroke::Kind::Auto) base.border = b;
  }
  // A point's own text and place (a label of the series or group has neither).
  if (xml::localName(dLbls) == "dLbl") {
    if (Node tx = c(dLbls, "tx")) {
      std::vector<ChartLabelRun> runs;
      Node rich = c(tx, "rich");
      for (Node para : xml::children(rich, ns::kA, "p")) {
        if (!runs.empty()) runs.push_back({QStringLiteral("\n"), {}, {}});
        const ChartText defaults = runText(a(a(para, "pPr"), "defRPr"), theme);
        for (Node r : xml::elements(para)) {
          const std::string_view l = xml::localName(r);
          const ChartText own = runText(a(r, "rPr"), theme).over(defaults);
          if (l == "r") runs.push_back({QString::fromUtf8(a(r, "t").text().get()), {}, own});
          else if (l == "fld") runs.push_back({QString::fromUtf8(a(r, "t").text().get()), QString::fromUtf8(r.attribute("type").value()), own});
          else if (l == "br") runs.push_back({QStringLiteral("\n"), {}, {}});
        }
      }
      if (!rich) {
        const auto pts = cachePoints(tx);
        if (!pts.empty()) runs.push_back({pts.begin()->second, {}, {}});
      }
      // Runs of one look draw in the label's look, which takes theirs; runs that mix looks each
      // keep their own over it.
      const bool mixed = mixesLooks(runs);
      if (!mixed) {
        if (Node rPr = a(a(a(rich, "p"), "r"), "rPr")) base.text = runText(rPr, theme).over(base.text);
        for (ChartLabelRun& r : runs) r.look = {};
      }
      base.custom = runs;
      base.customLooks = mixed;
    }
    base.layout = layoutOf(c(dLbls, "layout"), false);
  }
  return base;
}

}  // namespace korrin::render::chartpart
