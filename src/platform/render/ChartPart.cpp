// Chart parts read into their drawable model. What the part leaves unsaid takes the look of
// the chart's style number (c:style, 2 when absent): its series colours, the theme's intense
// fill (a gradient in most themes) for the styles that use it, grey grid and axis lines.
#include "platform/render/ChartPart.h"

#include "platform/pptx/Document.h"
#include "platform/pptx/Package.h"
#include "platform/pptx/PackageLimits.h"
#include "platform/pptx/RenderSource.h"
#include "platform/pptx/XmlNames.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace korrin::render {
namespace {

namespace xml = pptx::xml;
namespace ns = pptx::ns;
using Node = pugi::xml_node;

Node c(Node parent, const char* name) { return xml::child(parent, ns::kC, name); }
Node a(Node parent, const char* name) { return xml::child(parent, ns::kA, name); }
const char* val(Node parent, const char* name) { return c(parent, name).attribute("val").value(); }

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

bool flag(Node parent, const char* name, bool fallback) {
  Node n = c(parent, name);
  return n ? xml::toBool(n.attribute("val").value(), true) : fallback;
}

std::optional<double> number(Node parent, const char* name) {
  Node n = c(parent, name);
  if (!n) return std::nullopt;
  bool ok = false;
  const double d = QString::fromUtf8(n.attribute("val").value()).toDouble(&ok);
  if (!ok || !std::isfinite(d)) return std::nullopt;
  return d;
}

// The c:pt values of a cache or of one level of it, by index.
std::map<long long, QString> pointsIn(Node cache) {
  std::map<long long, QString> out;
  int n = 0;
  for (Node pt : xml::children(cache, ns::kC, "pt")) {
    if (++n > kMaxChartPoints) break;
    const long long idx = xml::toInt64(pt.attribute("idx").value(), -1);
    if (idx >= 0 && idx < kMaxChartPoints) out[idx] = QString::fromUtf8(c(pt, "v").text().get()).left(kMaxChartText);
  }
  return out;
}

// The c:strCache or c:numCache below a reference, or the literal in its place.
Node cacheOf(Node ref) {
  Node cache;
  for (const char* refName : {"strRef", "numRef", "multiLvlStrRef"}) {
    if (Node r = c(ref, refName)) {
      for (const char* cacheName : {"strCache", "numCache", "multiLvlStrCache"})
        if ((cache = c(r, cacheName))) break;
      if (cache) break;
    }
  }
  if (!cache)
    for (const char* lit : {"strLit", "numLit"})
      if ((cache = c(ref, lit))) break;
  return cache;
}

// The points of a reference's cache by index; the first level of a multi-level cache.
std::map<long long, QString> cachePoints(Node ref, QString* formatCode = nullptr) {
  Node cache = cacheOf(ref);
  if (formatCode) *formatCode = QString::fromUtf8(c(cache, "formatCode").text().get());
  if (Node lvl = c(cache, "lvl")) cache = lvl;
  return pointsIn(cache);
}

// How many points a reference's cache says it spans: blank cells at its end write no c:pt.
long long cacheCount(Node ref) {
  return std::clamp<long long>(xml::toInt64(val(cacheOf(ref), "ptCount"), 0), 0, kMaxChartPoints);
}

// The levels of a multi-level category cache after its first, the nearest first (eight at most).
std::vector<std::map<long long, QString>> outerLevels(Node ref) {
  std::vector<std::map<long long, QString>> out;
  const std::vector<Node> levels = xml::children(c(c(ref, "multiLvlStrRef"), "multiLvlStrCache"), ns::kC, "lvl");
  for (std::size_t k = 1; k < levels.size() && out.size() < 8; ++k)
    if (auto level = pointsIn(levels[k]); !level.empty()) out.push_back(std::move(level));
  return out;
}

QColor mix(const QColor& from, const QColor& to, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t, from.greenF() + (to.greenF() - from.greenF()) * t,
                          from.blueF() + (to.blueF() - from.blueF()) * t, from.alphaF());
}

// The chart style's grey of grid, axis, wall and table lines: a 75 % tint of the text colour.
QColor styleGrey(const Theme& theme) { return tinted(theme.scheme("tx1"), 0.75); }

ChartFill fillIn(Node spPr, const Theme& theme, const QColor& phClr = QColor()) {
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
        if (col.isValid())
          f.stops.append({std::clamp(static_cast<double>(xml::toInt64(gs.attribute("pos").value(), 0)) / 100000.0, 0.0, 1.0), col});
      }
      std::sort(f.stops.begin(), f.stops.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
      if (f.stops.isEmpty()) continue;
      f.kind = ChartFill::Kind::Gradient;
      f.color = f.stops[f.stops.size() / 2].second;
      f.radial = static_cast<bool>(a(n, "path"));
      f.angle = static_cast<double>(xml::toInt64(a(n, "lin").attribute("ang").value(), 5400000)) / 60000.0;
    } else {
      continue;
    }
    break;
  }
  return f;
}

ChartStroke strokeIn(Node spPr, const Theme& theme, const QColor& phClr = QColor()) {
  ChartStroke s;
  Node ln = a(spPr, "ln");
  if (!ln) return s;
  if (ln.attribute("w")) s.width = std::clamp(static_cast<double>(xml::toInt64(ln.attribute("w").value(), 9525)) / 12700.0, 0.0, 20.0);
  if (a(ln, "noFill")) {
    s.kind = ChartStroke::Kind::None;
  } else if (Node f = a(ln, "solidFill")) {
    s.kind = ChartStroke::Kind::Solid;
    s.color = theme.colorIn(f, phClr);
    if (!s.color.isValid()) s.color = phClr.isValid() ? phClr : QColor(Qt::black);
  } else if (Node g = a(ln, "gradFill")) {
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

// Whether two runs next to each other on a line (a run of "\n" parts lines) differ in look.
template <class Run>
bool mixesLooks(const std::vector<Run>& runs) {
  for (std::size_t i = 1; i < runs.size(); ++i)
    if (runs[i].text != QLatin1String("\n") && runs[i - 1].text != QLatin1String("\n") && !sameLook(runs[i].look, runs[i - 1].look))
      return true;
  return false;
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
QString titleText(Node title, const Theme& theme, ChartText* look, std::vector<ChartText>* lines = nullptr,
                  std::vector<ChartTextRun>* runs = nullptr) {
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

// A title's or legend's place is an edge unless the file says "factor"; a label's, which sits
// off its own place, is a factor unless it says "edge", as the format has it.
std::optional<ChartLayout> layoutOf(Node layout, bool edge = true) {
  Node m = c(layout, "manualLayout");
  if (!m) return std::nullopt;
  ChartLayout l;
  // Shares of the chart: well past a few of them nothing is left to see.
  auto get = [&](const char* name, double& out) {
    if (auto v = number(m, name)) {
      out = std::clamp(*v, -100.0, 100.0);
      return true;
    }
    return false;
  };
  const bool x = get("x", l.x), y = get("y", l.y);
  const bool w = get("w", l.w), h = get("h", l.h);
  if (!x && !y && !w && !h) return std::nullopt;
  l.xEdge = edge ? std::string_view(val(m, "xMode")) != "factor" : std::string_view(val(m, "xMode")) == "edge";
  l.yEdge = edge ? std::string_view(val(m, "yMode")) != "factor" : std::string_view(val(m, "yMode")) == "edge";
  l.inner = std::string_view(val(m, "layoutTarget")) == "inner";
  l.sized = w && h;
  return l;
}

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

ChartMarker markerOf(Node m, const Theme& theme) {
  ChartMarker out;
  if (!m) return out;
  out.symbol = QString::fromUtf8(val(m, "symbol"));
  if (auto s = number(m, "size")) out.size = std::clamp(*s, 2.0, 72.0);
  out.fill = fillIn(c(m, "spPr"), theme);
  out.line = strokeIn(c(m, "spPr"), theme);
  return out;
}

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

ChartPart readChartPart(Node chartSpace, const Theme& theme) {
  ChartPart part;
  Node chart = c(chartSpace, "chart");
  Node plot = c(chart, "plotArea");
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
  if (Node t = c(plot, "dTable")) {
    ChartDataTable table;
    table.rules = flag(t, "showHorzBorder", false), table.columns = flag(t, "showVertBorder", false);
    table.outline = flag(t, "showOutline", false), table.keys = flag(t, "showKeys", false);
    table.line = strokeIn(c(t, "spPr"), theme);
    if (table.line.kind == ChartStroke::Kind::Auto) table.line = ChartStroke::solid(styleGrey(theme), 0.75);
    if (table.line.width < 0) table.line.width = 0.75;
    table.text = textOf(c(t, "txPr"), theme);
    part.dataTable = table;
  }
  // The last row of styles is light text on a dark chart area.
  const bool dark = part.style >= 41;
  if (!part.text.color.isValid()) part.text.color = theme.scheme(dark ? "lt1" : "tx1");
  const std::string_view blanks = val(chart, "dispBlanksAs");
  part.blanks = blanks == "zero" ? ChartPart::Blanks::Zero : blanks == "span" ? ChartPart::Blanks::Span : ChartPart::Blanks::Gap;
  for (int k = 1; k <= 6; ++k) part.accents.push_back(theme.scheme("accent" + std::to_string(k)));

  // Chart and plot areas: neither fill nor border where the part is silent.
  Node chartSpPr = c(chartSpace, "spPr");
  part.chartFill = fillIn(chartSpPr, theme);
  part.chartLine = strokeIn(chartSpPr, theme);

  if (part.chartLine.width < 0) part.chartLine.width = 0.75;
  if (dark && part.chartFill.kind == ChartFill::Kind::Auto) part.chartFill = ChartFill::solid(theme.scheme("dk1"));
  Node plotSpPr = c(plot, "spPr");
  part.plotFill = fillIn(plotSpPr, theme);
  part.plotLine = strokeIn(plotSpPr, theme);
  if (part.plotLine.width < 0) part.plotLine.width = 0.75;
  part.plotLayout = layoutOf(c(plot, "layout"));

  for (Node ax : xml::elements(plot)) {
    const std::string_view l = xml::localName(ax);
    if (l == "catAx" || l == "valAx" || l == "dateAx" || l == "serAx") part.axes.push_back(axisOf(ax, theme));
  }

  if (Node v = c(chart, "view3D")) {
    ChartView3D& d = part.view3D;
    if (auto x = number(v, "rotX")) d.rotX = std::clamp(*x, -90.0, 90.0);
    if (auto y = number(v, "rotY")) d.rotY = std::fmod(std::clamp(*y, 0.0, 360.0), 360.0);
    if (auto dp = number(v, "depthPercent")) d.depthPercent = std::clamp(*dp, 20.0, 2000.0);
    if (auto h = number(v, "hPercent")) d.heightPercent = std::clamp(*h, 5.0, 500.0);
    if (auto pe = number(v, "perspective")) d.perspective = std::clamp(*pe, 0.0, 240.0);
    d.rightAngles = flag(v, "rAngAx", false);
  }
  int total = 0;
  for (Node g : xml::elements(plot)) {
    const std::string_view l = xml::localName(g);
    bool threeD = false, known = false;
    const ChartKind kind = kindOf(l, threeD, known);
    if (!known) {
      if (l.size() > 5 && l.substr(l.size() - 5) == "Chart") {
        part.problem = QStringLiteral("chart type %1 is drawn as its frame").arg(QString::fromUtf8(g.name()));
        part.groups.clear();
        return part;
      }
      continue;
    }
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
      for (std::size_t i = 0; i < part.axes.size(); ++i)
        if (part.axes[i].id == want) group.axes.push_back(static_cast<int>(i));
    }
    const ChartLabels groupLabels = labelsOf(c(g, "dLbls"), ChartLabels(), theme);
    for (Node ser : xml::children(g, ns::kC, "ser")) {
      if (total >= kMaxChartSeries) break;
      ChartSeries s;
      s.index = static_cast<int>(std::clamp<long long>(xml::toInt64(val(ser, "idx"), total), 0, kMaxChartSeries * 4));
      const auto names = cachePoints(c(ser, "tx"));
      s.name = names.empty() ? (c(c(ser, "tx"), "v") ? QString::fromUtf8(c(c(ser, "tx"), "v").text().get()).left(kMaxChartText)
                                                      : QStringLiteral("Series%1").arg(s.index + 1))  // as the spreadsheet names it
                             : names.begin()->second;
      const bool xy = kind == ChartKind::Scatter || kind == ChartKind::Bubble;
      const auto cats = cachePoints(c(ser, xy ? "xVal" : "cat"), &s.categoryFormat);
      s.numericCategories = !xy && (c(c(ser, "cat"), "numRef") || c(c(ser, "cat"), "numLit"));
      if (!xy) s.categoryGroups = outerLevels(c(ser, "cat"));
      QString format;
      const auto vals = cachePoints(c(ser, xy ? "yVal" : "val"), &format);
      s.cacheFormat = format;
      const auto sizes = cachePoints(c(ser, "bubbleSize"));
      long long count = 0;
      if (!vals.empty()) count = vals.rbegin()->first + 1;
      if (!cats.empty()) count = std::max(count, cats.rbegin()->first + 1);
      count = std::max({count, cacheCount(c(ser, xy ? "xVal" : "cat")), cacheCount(c(ser, xy ? "yVal" : "val"))});
      s.numericX = xy && !cats.empty();
      for (long long i = 0; i < count; ++i) {
        auto ci = cats.find(i);
        s.categories << (ci == cats.end() ? QString() : ci->second);
        auto vi = vals.find(i);
        bool ok = false;
        const double d = vi == vals.end() ? 0.0 : vi->second.toDouble(&ok);
        s.values.push_back(ok && std::isfinite(d) ? d : std::numeric_limits<double>::quiet_NaN());
        s.texts << (vi == vals.end() ? QString() : vi->second);
        if (xy) {
          bool xok = false;
          const double xv = ci == cats.end() ? 0.0 : ci->second.toDouble(&xok);
          if (!xok) s.numericX = false;
          s.xs.push_back(xok && std::isfinite(xv) ? xv : static_cast<double>(i + 1));
          auto si = sizes.find(i);
          bool sok = false;
          const double sv = si == sizes.end() ? 1.0 : si->second.toDouble(&sok);
          s.sizes.push_back(sok && std::isfinite(sv) ? sv : 1.0);
        }
      }
      if (xy && !s.numericX)
        for (std::size_t i = 0; i < s.xs.size(); ++i) s.xs[i] = static_cast<double>(i + 1);
      Node spPr = c(ser, "spPr");
      s.fill = fillIn(spPr, theme);
      s.line = strokeIn(spPr, theme);
      s.marker = markerOf(c(ser, "marker"), theme);
      // A line's series that says nothing of smoothing is drawn smooth, as the spreadsheet draws it.
      s.smooth = flag(ser, "smooth", kind == ChartKind::Line || kind == ChartKind::Scatter);
      s.invertIfNegative = flag(ser, "invertIfNegative", false);
      if (auto e = number(ser, "explosion")) s.explosion = std::clamp(*e, 0.0, 400.0);
      if (Node sh = c(ser, "shape")) s.shape = QString::fromUtf8(sh.attribute("val").value());
      // Label texts from cells ride in an extension, their cache like any other.
      for (Node ext : xml::children(c(ser, "extLst"), ns::kC, "ext")) {
        if (Node range = xml::child(ext, ns::kC15, "datalabelsRange"))
          if (Node cache = xml::child(range, ns::kC15, "dlblRangeCache")) s.cellLabels = pointsIn(cache);
        if (Node inverted = xml::child(xml::child(ext, ns::kC14, "invertSolidFillFmt"), ns::kC14, "spPr"))
          if (const ChartFill f = fillIn(inverted, theme); f.kind == ChartFill::Kind::Solid) s.invertFill = f;
      }
      s.labels = labelsOf(c(ser, "dLbls"), groupLabels, theme);
      for (Node one : xml::children(c(ser, "dLbls"), ns::kC, "dLbl")) {
        const long long idx = xml::toInt64(val(one, "idx"), -1);
        if (idx >= 0 && idx < kMaxChartPoints) s.pointLabels[static_cast<int>(idx)] = labelsOf(one, s.labels, theme);
      }
      for (Node tl : xml::children(ser, ns::kC, "trendline")) {
        if (s.trendlines.size() >= 8) break;
        ChartTrendline t;
        using Kind = TrendFit::Kind;
        const std::string_view type = val(tl, "trendlineType");
        t.fit.kind = type == "exp" ? Kind::Exponential : type == "log" ? Kind::Logarithmic : type == "poly" ? Kind::Polynomial
                   : type == "power" ? Kind::Power : type == "movingAvg" ? Kind::MovingAverage : Kind::Linear;
        t.fit.order = static_cast<int>(std::clamp<long long>(xml::toInt64(val(tl, "order"), 2), 2, 6));
        t.fit.period = static_cast<int>(std::clamp<long long>(xml::toInt64(val(tl, "period"), 2), 2, 255));
        t.fit.forward = std::max(0.0, number(tl, "forward").value_or(0));
        t.fit.backward = std::max(0.0, number(tl, "backward").value_or(0));
        t.fit.intercept = number(tl, "intercept");
        t.line = strokeIn(c(tl, "spPr"), theme);
        t.name = QString::fromUtf8(c(tl, "name").text().get()).trimmed();
        t.showEquation = flag(tl, "dispEq", false) && t.fit.kind != Kind::MovingAverage;
        t.showRSquared = flag(tl, "dispRSqr", false) && t.fit.kind != Kind::MovingAverage;
        if (Node lbl = c(tl, "trendlineLbl")) {
          if (Node f = c(lbl, "numFmt")) t.labelFormat = QString::fromUtf8(f.attribute("formatCode").value());
          t.labelText = textOf(c(lbl, "txPr"), theme);
          t.labelLayout = layoutOf(c(lbl, "layout"), false);
        }
        s.trendlines.push_back(t);
      }
      for (Node eb : xml::children(ser, ns::kC, "errBars")) {
        if (s.errorBars.size() >= 2) break;
        ChartErrorBars e;
        using Kind = ErrorAmount::Kind;
        e.alongX = xy && std::string_view(val(eb, "errDir")) == "x";
        const std::string_view side = val(eb, "errBarType");
        e.plus = side != "minus", e.minus = side != "plus";
        const std::string_view kind = val(eb, "errValType");
        e.amount.kind = kind == "percentage" ? Kind::Percentage : kind == "stdDev" ? Kind::StandardDeviation
                      : kind == "stdErr" ? Kind::StandardError : kind == "cust" ? Kind::Custom : Kind::Fixed;
        e.amount.value = number(eb, "val").value_or(e.amount.kind == Kind::StandardDeviation ? 1 : 0);
        auto figures = [&](const char* name) {
          std::vector<double> out;
          for (const auto& [i, text] : cachePoints(c(eb, name))) {
            if (static_cast<std::size_t>(i) >= s.values.size()) break;
            out.resize(static_cast<std::size_t>(i) + 1, std::numeric_limits<double>::quiet_NaN());
            bool ok = false;
            const double d = text.toDouble(&ok);
            if (ok && std::isfinite(d)) out[static_cast<std::size_t>(i)] = d;
          }
          return out;
        };
        e.amount.plus = figures("plus");
        e.amount.minus = figures("minus");
        e.endCaps = !flag(eb, "noEndCap", false);
        e.line = strokeIn(c(eb, "spPr"), theme);
        s.errorBars.push_back(e);
      }
      for (Node dPt : xml::children(ser, ns::kC, "dPt")) {
        const int idx = static_cast<int>(xml::toInt64(val(dPt, "idx"), -1));
        if (idx < 0 || idx >= kMaxChartPoints) continue;
        ChartFill f = fillIn(c(dPt, "spPr"), theme);
        if (f.kind != ChartFill::Kind::Auto) s.pointFills[idx] = f;
        ChartStroke st = strokeIn(c(dPt, "spPr"), theme);
        if (st.kind != ChartStroke::Kind::Auto) s.pointLines[idx] = st;
        if (auto e = number(dPt, "explosion")) s.pointExplosions[idx] = std::clamp(*e, 0.0, 400.0);
        if (Node m = c(dPt, "marker")) {
          // What the point's marker leaves unsaid, the series' says.
          const ChartMarker own = markerOf(m, theme);
          ChartMarker merged = s.marker;
          if (!own.symbol.isEmpty()) merged.symbol = own.symbol;
          if (own.size > 0) merged.size = own.size;
          if (own.fill.kind != ChartFill::Kind::Auto) merged.fill = own.fill;
          if (own.line.kind != ChartStroke::Kind::Auto) merged.line = own.line;
          s.pointMarkers[idx] = merged;
        }
      }
      group.series.push_back(std::move(s));
      ++total;
    }
    part.groups.push_back(std::move(group));
  }
  if (part.groups.empty()) {
    part.problem = QStringLiteral("no chart type the renderer draws");
    return part;
  }
  // Walls and floor: no fill where the part is silent, and the chart style's thin grey
  // border round each (a border the part gives, or takes away, wins). Behind bars lying down
  // the back wall keeps no such border: its gridlines stand free.
  const ChartGroup& first = part.groups.front();
  const bool lying = first.threeD && first.kind == ChartKind::Bar && first.horizontal;
  const std::pair<const char*, ChartFrame*> walls[] = {{"floor", &part.floor}, {"sideWall", &part.sideWall}, {"backWall", &part.backWall}};
  for (const auto& [name, wall] : walls) {
    *wall = frameOf(c(c(chart, name), "spPr"), theme);
    if (wall->line.kind != ChartStroke::Kind::Auto) continue;
    if (lying && wall == &part.backWall) wall->line.kind = ChartStroke::Kind::None;
    else wall->line.kind = ChartStroke::Kind::Solid, wall->line.color = styleGrey(theme);
  }

  // Automatic colours, in the order of the series over all groups.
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
