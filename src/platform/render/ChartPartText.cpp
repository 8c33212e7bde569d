// The text of a chart's elements: run properties, how a body turns its text, and the text
// and runs of titles.
#include "platform/render/ChartPartReaders.h"

#include <algorithm>

namespace korrin::render::chartpart {

ChartText runText(Node rPr, const Theme& theme) {
  ChartText t;
  if (rPr.attribute("sz")) t.pt = std::clamp(static_cast<double>(xml::toInt64(rPr.attribute("sz").value(), 1000)) / 100.0, 1.0, 400.0);
  if (Node f = a(rPr, "solidFill")) t.color = theme.colorIn(f);
  if (Node latin = a(rPr, "latin"); latin.attribute("typeface"))
    t.family = theme.font(QString::fromUtf8(latin.attribute("typeface").value()));
  if (rPr.attribute("b")) t.bold = xml::toBool(rPr.attribute("b").value(), false);
  if (rPr.attribute("i")) t.italic = xml::toBool(rPr.attribute("i").value(), false);
  // A double underline is drawn single: Qt's fonts know no other.
  if (rPr.attribute("u")) t.underline = std::string_view(rPr.attribute("u").value()) != "none";
  if (rPr.attribute("strike")) t.strike = std::string_view(rPr.attribute("strike").value()) != "noStrike";
  if (const std::string_view cap = rPr.attribute("cap").value(); !cap.empty())
    t.caps = cap == "all" ? QFont::AllUppercase : cap == "small" ? QFont::SmallCaps : QFont::MixedCase;
  if (rPr.attribute("spc")) t.spacing = std::clamp(static_cast<double>(xml::toInt64(rPr.attribute("spc").value(), 0)) / 100.0, -100.0, 100.0);
  return t;
}

// How a body turns its text: by its angle, or upright as its direction says, which then
// outweighs the angle. Latin text set upright for East Asian writing turns as `vert` does.
void turnOf(Node body, ChartText& t) {
  if (body.attribute("rot")) t.rotation = static_cast<double>(xml::toInt64(body.attribute("rot").value(), 0)) / 60000.0;
  const std::string_view vert = body.attribute("vert").value();
  if (vert == "vert" || vert == "eaVert" || vert == "mongolianVert") t.rotation = 90, t.stacked = false;
  else if (vert == "vert270") t.rotation = -90, t.stacked = false;
  else if (vert == "wordArtVert" || vert == "wordArtVertRtl") t.rotation = 0, t.stacked = true;
  else if (vert == "horz") t.stacked = false;
}

// A c:txPr's look: its first paragraph's defaults, and how its body turns it.
ChartText textOf(Node txPr, const Theme& theme) {
  ChartText t = runText(a(a(a(txPr, "p"), "pPr"), "defRPr"), theme);
  turnOf(a(txPr, "bodyPr"), t);
  return t;
}

bool sameLook(const ChartText& x, const ChartText& y) {
  return x.pt == y.pt && x.family == y.family && x.bold == y.bold && x.italic == y.italic && x.color == y.color &&
         x.underline == y.underline && x.strike == y.strike && x.caps == y.caps && x.spacing == y.spacing;
}

// A title's runs each over `base` where a line mixes looks; none where each line keeps one, as
// the title's or its line's look then draws it.
std::vector<ChartTextRun> mixedRuns(std::vector<ChartTextRun> runs, const ChartText& base) {
  for (ChartTextRun& r : runs) r.look = r.look.over(base);
  return mixesLooks(runs) ? runs : std::vector<ChartTextRun>();
}

// A title's text and look: its first run over its paragraph's defaults, else its txPr.
// `lines`, where given: each paragraph's own look (its first run's over its defaults), unset
// where it says nothing of its own. `runs`, where given: each run's own look over its
// paragraph's defaults.
QString titleText(Node title, const Theme& theme, ChartText* look, std::vector<ChartText>* lines,
                  std::vector<ChartTextRun>* runs) {
  auto add = [&](const QString& text, const ChartText& own) {
    if (runs && !text.isEmpty()) runs->push_back({text, own});
  };
  Node rich = c(c(title, "tx"), "rich");
  Node p = a(rich, "p");
  const ChartText para = runText(a(a(p, "pPr"), "defRPr"), theme);
  *look = runText(a(a(p, "r"), "rPr"), theme).over(para).over(textOf(c(title, "txPr"), theme));
  turnOf(a(rich, "bodyPr"), *look);
  QString out;
  bool first = true;
  for (Node para2 : xml::children(rich, ns::kA, "p")) {
    if (!first) out += QLatin1Char('\n'), add(QStringLiteral("\n"), {});
    first = false;
    const ChartText defaults = runText(a(a(para2, "pPr"), "defRPr"), theme);
    Node run;
    int breaks = 0;  // lines broken within the paragraph
    for (Node r : xml::elements(para2)) {
      const std::string_view l = xml::localName(r);
      if (l == "r" || l == "fld") {
        const QString text = QString::fromUtf8(a(r, "t").text().get());
        out += text;
        add(text, runText(a(r, "rPr"), theme).over(defaults));
        if (!run) run = r;
      } else if (l == "br") {
        out += QLatin1Char('\n');
        add(QStringLiteral("\n"), {});
        ++breaks;
      }
    }
    if (lines) lines->insert(lines->end(), breaks + 1, runText(a(run, "rPr"), theme).over(defaults));
  }
  if (out.isEmpty()) {
    const auto pts = cachePoints(c(title, "tx"));
    if (!pts.empty()) out = pts.begin()->second;
  }
  return out;
}

}  // namespace korrin::render::chartpart
