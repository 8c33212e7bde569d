// Text after the inheritance chain: paragraph properties from the paragraph, then each
// list style's level; character properties from the run, then the shape's or table's style,
// then each level's default run properties.
#include "platform/render/TextBlock.h"

#include "platform/pptx/TextStyleChain.h"
#include "platform/pptx/XmlNames.h"
#include "platform/render/SymbolFonts.h"
#include "platform/render/Units.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QTransform>
#include <QTextCharFormat>

#include <algorithm>
#include <cmath>

namespace korrin::render {
namespace {

namespace xml = pptx::xml;
namespace ns = pptx::ns;

using Chain = std::vector<pugi::xml_node>;

const char* attr(const Chain& c, const char* name) {
  for (pugi::xml_node n : c)
    if (pugi::xml_attribute a = n.attribute(name)) return a.value();
  return nullptr;
}

pugi::xml_node element(const Chain& c, std::string_view local) {
  for (pugi::xml_node n : c)
    if (pugi::xml_node e = xml::child(n, ns::kA, local)) return e;
  return {};
}

long long number(const char* v, long long fallback) { return v ? xml::toInt64(v, fallback) : fallback; }

bool flag(const char* v, bool fallback) { return v ? xml::toBool(v, fallback) : fallback; }

struct RunStyle {
  QFont font;
  QColor color;
  QColor highlight;
  int baseline = 0;  // 1/1000 percent of the size
  double sizePt = 18;
  // A symbol face: the run's own (all its characters), or its symbol font (U+F020 to U+F0FF).
  symbolFonts::Face symbols = symbolFonts::Face::None;
  bool symbolsPrivateOnly = false;
};

RunStyle runStyle(pugi::xml_node rPr, const Chain& levels, const TextContext& ctx, double fontScale) {
  Chain chain;
  if (rPr) chain.push_back(rPr);
  Chain defaults;
  for (pugi::xml_node l : levels)
    if (pugi::xml_node d = xml::child(l, ns::kA, "defRPr")) defaults.push_back(d);
  Chain all = chain;
  all.insert(all.end(), defaults.begin(), defaults.end());

  RunStyle s;
  s.sizePt = std::clamp(static_cast<double>(number(attr(all, "sz"), 1800)) / 100.0, 1.0, 1000.0);
  bool bold = false;
  if (rPr.attribute("b")) bold = xml::toBool(rPr.attribute("b").value(), false);
  else if (ctx.styleBold) bold = *ctx.styleBold;
  else bold = flag(attr(defaults, "b"), false);
  const bool italic = flag(attr(all, "i"), false);
  const char* u = attr(all, "u");
  const char* strike = attr(all, "strike");
  const char* cap = attr(all, "cap");
  s.baseline = static_cast<int>(number(attr(all, "baseline"), 0));

  QString family;
  if (pugi::xml_node latin = xml::child(rPr, ns::kA, "latin"); latin && *latin.attribute("typeface").value())
    family = QString::fromUtf8(latin.attribute("typeface").value());
  else if (!ctx.styleFont.isEmpty())
    family = ctx.styleFont;
  else if (pugi::xml_node l = element(defaults, "latin"); l && *l.attribute("typeface").value())
    family = QString::fromUtf8(l.attribute("typeface").value());
  else
    family = QStringLiteral("+mn-lt");
  family = ctx.theme->font(family);

  double px = s.sizePt * kUnitsPerPoint * fontScale;
  if (s.baseline != 0) px *= 2.0 / 3.0;
  s.font = QFont(family);
  s.symbols = symbolFonts::face(family);
  if (s.symbols != symbolFonts::Face::None) {
    s.font.setFamilies(symbolFonts::standIns());
  } else if (pugi::xml_node sym = xml::child(rPr, ns::kA, "sym")) {
    s.symbols = symbolFonts::face(ctx.theme->font(QString::fromUtf8(sym.attribute("typeface").value())));
    s.symbolsPrivateOnly = true;
    // The run's face first (as the machine stands it in: a list of families takes no
    // substitutes); the shown symbols fall back to the stand-ins glyph by glyph.
    if (s.symbols != symbolFonts::Face::None)
      s.font.setFamilies(QStringList{QFontInfo(s.font).family()} + symbolFonts::standIns());
  }
  s.font.setPixelSize(std::max(1, static_cast<int>(std::lround(px))));
  s.font.setBold(bold);
  s.font.setItalic(italic);
  s.font.setUnderline(u && std::string_view(u) != "none");
  s.font.setStrikeOut(strike && std::string_view(strike) != "noStrike");
  if (cap && std::string_view(cap) == "all") s.font.setCapitalization(QFont::AllUppercase);
  else if (cap && std::string_view(cap) == "small") s.font.setCapitalization(QFont::SmallCaps);
  s.font.setHintingPreference(QFont::PreferNoHinting);
  s.font.setKerning(true);
  // Character spacing, in hundredths of a point, scaled with the text.
  if (const char* spc = attr(all, "spc"))
    if (const double pt = std::clamp(static_cast<double>(xml::toInt64(spc, 0)) / 100.0, -1000.0, 1000.0); pt != 0)
      s.font.setLetterSpacing(QFont::AbsoluteSpacing, pt * kUnitsPerPoint * fontScale);

  auto fillColor = [&](pugi::xml_node props, QColor& out) {
    if (xml::child(props, ns::kA, "noFill")) {
      out = Qt::transparent;
      return true;
    }
    if (pugi::xml_node f = xml::child(props, ns::kA, "solidFill")) {
      out = ctx.theme->colorIn(f);
      return out.isValid();
    }
    if (pugi::xml_node g = xml::child(props, ns::kA, "gradFill")) {
      // A gradient's first stop stands for the whole run.
      out = ctx.theme->colorIn(xml::child(xml::child(g, ns::kA, "gsLst"), ns::kA, "gs"));
      return out.isValid();
    }
    return false;
  };
  if (!fillColor(rPr, s.color)) {
    if (ctx.styleColor.isValid()) {
      s.color = ctx.styleColor;
    } else {
      bool found = false;
      for (pugi::xml_node d : defaults)
        if ((found = fillColor(d, s.color))) break;
      if (!found) s.color = ctx.theme->scheme("tx1");
    }
  }
  if (pugi::xml_node h = xml::child(rPr, ns::kA, "highlight")) s.highlight = ctx.theme->colorIn(h);
  return s;
}

QString roman(int n, bool upper) {
  static const std::pair<int, const char*> table[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                                                      {90, "xc"}, {50, "l"}, {40, "xl"}, {10, "x"}, {9, "ix"},
                                                      {5, "v"}, {4, "iv"}, {1, "i"}};
  QString out;
  n = std::clamp(n, 1, 3999);
  for (const auto& [v, s] : table)
    while (n >= v) {
      out += QString::fromLatin1(s);
      n -= v;
    }
  return upper ? out.toUpper() : out;
}

QString alpha(int n, bool upper) {
  n = std::max(n, 1);
  const QChar c = QChar((upper ? 'A' : 'a') + (n - 1) % 26);
  return QString((n - 1) / 26 + 1, c);
}

QString autoNumber(const QString& scheme, int n) {
  QString body;
  if (scheme.startsWith(QLatin1String("alphaLc"))) body = alpha(n, false);
  else if (scheme.startsWith(QLatin1String("alphaUc"))) body = alpha(n, true);
  else if (scheme.startsWith(QLatin1String("romanLc"))) body = roman(n, false);
  else if (scheme.startsWith(QLatin1String("romanUc"))) body = roman(n, true);
  else body = QString::number(n);
  if (scheme.endsWith(QLatin1String("ParenBoth"))) return QLatin1Char('(') + body + QLatin1Char(')');
  if (scheme.endsWith(QLatin1String("ParenR"))) return body + QLatin1Char(')');
  if (scheme.endsWith(QLatin1String("Minus"))) return QLatin1String("- ") + body + QLatin1String(" -");
  if (scheme.endsWith(QLatin1String("Plain"))) return body;
  return body + QLatin1Char('.');
}

// Spacing before or after a paragraph, in units.
double spacing(pugi::xml_node spc, double sizePt) {
  if (pugi::xml_node pts = xml::child(spc, ns::kA, "spcPts"))
    return static_cast<double>(xml::toInt64(pts.attribute("val").value(), 0)) / 100.0 * kUnitsPerPoint;
  if (pugi::xml_node pct = xml::child(spc, ns::kA, "spcPct"))
    return static_cast<double>(xml::toInt64(pct.attribute("val").value(), 0)) / 100000.0 * sizePt * 1.2 * kUnitsPerPoint;
  return 0;
}

// The largest size of the runs on a line, in units; the paragraph's own when it has none.
double largestSize(const QList<QTextLayout::FormatRange>& formats, const QTextLine& line, const QFont& paragraph) {
  const int from = line.textStart(), to = from + line.textLength();
  int px = 0;
  for (const auto& f : formats)
    if (f.start < std::max(to, from + 1) && f.start + f.length > from) px = std::max(px, f.format.font().pixelSize());
  return px > 0 ? px : paragraph.pixelSize();
}

}  // namespace

void TextBlock::layout(pugi::xml_node txBody, const TextContext& ctx, const QRectF& box) {
  paragraphs_.clear();
  box_ = box;
  Chain bodyPr = ctx.bodyProperties;
  auto insetOf = [&](const char* name, long long fallback) { return units(number(attr(bodyPr, name), fallback)); };
  double l, t, r, b;
  QString anchor;
  if (ctx.cell) {
    l = ctx.cellInsets[0];
    t = ctx.cellInsets[1];
    r = ctx.cellInsets[2];
    b = ctx.cellInsets[3];
    anchor = ctx.cellAnchor;
  } else {
    l = insetOf("lIns", 91440);
    t = insetOf("tIns", 45720);
    r = insetOf("rIns", 91440);
    b = insetOf("bIns", 45720);
    anchor = QString::fromLatin1(attr(bodyPr, "anchor") ? attr(bodyPr, "anchor") : "t");
  }
  const std::string vert = ctx.cell ? ctx.cellVert.toStdString() : attr(bodyPr, "vert") ? attr(bodyPr, "vert") : "horz";
  rotation_ = vert == "vert" || vert == "eaVert" ? 90 : vert == "vert270" ? 270 : 0;
  double boxW = box.width(), boxH = box.height();
  if (rotation_) std::swap(boxW, boxH);
  const bool wrap = !attr(bodyPr, "wrap") || std::string_view(attr(bodyPr, "wrap")) != "none";

  // Autofit's scale: only the body's own, as the file stores it after the last fit.
  double fontScale = 1.0, lineReduction = 0.0;
  if (!bodyPr.empty())
    if (pugi::xml_node fit = xml::child(bodyPr.front(), ns::kA, "normAutofit")) {
      fontScale = std::clamp(static_cast<double>(xml::toInt64(fit.attribute("fontScale").value(), 100000)) / 100000.0, 0.01, 1.0);
      lineReduction = std::clamp(static_cast<double>(xml::toInt64(fit.attribute("lnSpcReduction").value(), 0)) / 100000.0, 0.0, 0.9);
    }

  const double innerW = std::max(1.0, boxW - l - r);
  double y = 0, longest = 0;
  int counters[9] = {0};
  int characters = 0;
  const auto paras = xml::children(txBody, ns::kA, "p");
  for (std::size_t pi = 0; pi < paras.size() && pi < static_cast<std::size_t>(kMaxParagraphs); ++pi) {
    pugi::xml_node p = paras[pi];
    pugi::xml_node pPr = xml::child(p, ns::kA, "pPr");
    const int lvl = static_cast<int>(std::clamp<long long>(xml::toInt64(pPr.attribute("lvl").value(), 0), 0, 8));
    Chain levels;
    for (pugi::xml_node ls : ctx.listStyles)
      if (pugi::xml_node n = pptx::textStyles::level(ls, lvl)) levels.push_back(n);
    Chain chain;
    if (pPr) chain.push_back(pPr);
    chain.insert(chain.end(), levels.begin(), levels.end());

    // Runs.
    QString text;
    QList<QTextLayout::FormatRange> formats;
    std::optional<RunStyle> first;
    for (pugi::xml_node c : xml::elements(p)) {
      const std::string_view name = xml::localName(c);
      if (name != "r" && name != "br" && name != "fld") continue;
      const RunStyle rs = runStyle(xml::child(c, ns::kA, "rPr"), levels, ctx, fontScale);
      QString piece;
      if (name == "br") piece = QChar(QChar::LineSeparator);
      else piece = QString::fromUtf8(xml::child(c, ns::kA, "t").text().get());
      piece.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
      piece = symbolFonts::shownText(rs.symbols, piece, rs.symbolsPrivateOnly);
      if (characters + piece.size() > kMaxCharacters) piece.truncate(std::max(0, kMaxCharacters - characters));
      characters += static_cast<int>(piece.size());
      if (piece.isEmpty()) continue;
      if (!first && name != "br") first = rs;
      QTextLayout::FormatRange range;
      range.start = static_cast<int>(text.size());
      range.length = static_cast<int>(piece.size());
      range.format.setFont(rs.font);
      range.format.setForeground(rs.color);
      if (rs.highlight.isValid()) range.format.setBackground(rs.highlight);
      // The file's baseline shift, in per cent of the size (Qt's own sub- and superscript
      // shrink the face a second time and hardly move it).
      if (rs.baseline != 0) range.format.setBaselineOffset(std::clamp(rs.baseline / 1000.0, -100.0, 100.0));
      formats.append(range);
      text += piece;
    }
    const RunStyle paraStyle = first ? *first : runStyle(xml::child(p, ns::kA, "endParaRPr"), levels, ctx, fontScale);

    // Paragraph properties.
    const double marL = units(number(attr(chain, "marL"), 0));
    const double indent = units(number(attr(chain, "indent"), 0));
    const std::string algn = attr(chain, "algn") ? attr(chain, "algn") : "l";
    double linePct = 1.0, lineFixed = 0;
    if (pugi::xml_node ln = element(chain, "lnSpc")) {
      if (pugi::xml_node pct = xml::child(ln, ns::kA, "spcPct"))
        linePct = std::clamp(static_cast<double>(xml::toInt64(pct.attribute("val").value(), 100000)) / 100000.0, 0.1, 10.0);
      else if (pugi::xml_node pts = xml::child(ln, ns::kA, "spcPts"))
        lineFixed = static_cast<double>(xml::toInt64(pts.attribute("val").value(), 0)) / 100.0 * kUnitsPerPoint * fontScale;
    }
    linePct = std::max(0.1, linePct - lineReduction);
    const double before = pi == 0 ? 0 : spacing(element(chain, "spcBef"), paraStyle.sizePt * fontScale);
    const double after = spacing(element(chain, "spcAft"), paraStyle.sizePt * fontScale);
    y += before;

    // Bullet: the nearest element that decides, as the bullet resolver does.
    Paragraph para;
    pugi::xml_node decider;
    for (pugi::xml_node n : chain) {
      for (pugi::xml_node c : xml::elements(n)) {
        const std::string_view nm = xml::localName(c);
        if (nm == "buNone" || nm == "buChar" || nm == "buAutoNum" || nm == "buBlip") {
          decider = c;
          break;
        }
      }
      if (decider) break;
    }
    const std::string_view kind = decider ? xml::localName(decider) : std::string_view("buNone");
    if (kind == "buAutoNum") {
      for (int i = lvl + 1; i < 9; ++i) counters[i] = 0;
      if (counters[lvl] == 0) counters[lvl] = static_cast<int>(std::clamp<long long>(xml::toInt64(decider.attribute("startAt").value(), 1), 1, 32767));
      else ++counters[lvl];
    } else {
      for (int i = lvl; i < 9; ++i) counters[i] = 0;
    }
    if (kind != "buNone" && !text.isEmpty()) {
      Bullet bu;
      if (kind == "buChar") bu.text = QString::fromUtf8(decider.attribute("char").value());
      else if (kind == "buAutoNum") bu.text = autoNumber(QString::fromLatin1(decider.attribute("type").value()), counters[lvl]);
      else bu.text = QString(QChar(0x2022));
      bu.font = paraStyle.font;
      // Without a face of its own the bullet is in the text's, a symbol face too.
      auto symbols = paraStyle.symbolsPrivateOnly ? symbolFonts::Face::None : paraStyle.symbols;
      if (pugi::xml_node f = element(chain, "buFont"); f && kind == "buChar") {
        const QString face = ctx.theme->font(QString::fromUtf8(f.attribute("typeface").value()));
        if (!face.isEmpty()) {
          bu.font.setFamily(face);
          symbols = symbolFonts::face(face);
        }
      }
      if (kind == "buChar" && symbols != symbolFonts::Face::None) {
        bu.text = symbolFonts::shownText(symbols, bu.text);
        bu.font.setFamilies(symbolFonts::standIns());
      }
      if (pugi::xml_node sz = element(chain, "buSzPct"))
        bu.font.setPixelSize(std::max(1, static_cast<int>(std::lround(
            paraStyle.font.pixelSize() * std::clamp(static_cast<double>(xml::toInt64(sz.attribute("val").value(), 100000)) / 100000.0, 0.25, 4.0)))));
      bu.font.setUnderline(false);
      bu.font.setStrikeOut(false);
      bu.color = paraStyle.color;
      if (pugi::xml_node c = element(chain, "buClr")) {
        const QColor bc = ctx.theme->colorIn(c);
        if (bc.isValid()) bu.color = bc;
      }
      para.bullet = bu;
    }

    const double tab = units(number(attr(chain, "defTabSz"), 914400));
    para.layout = std::make_unique<QTextLayout>(text, paraStyle.font);
    QTextOption opt;
    opt.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    opt.setUseDesignMetrics(true);
    opt.setTabStopDistance(std::max(1.0, tab));
    if (algn == "just" || algn == "dist") opt.setAlignment(Qt::AlignJustify);
    para.layout->setTextOption(opt);
    para.layout->setFormats(formats);
    para.layout->setCacheEnabled(true);

    double firstX = marL + indent;
    if (para.bullet) {
      // The text follows the bullet's own advance, which holds its gap.
      const double bw = QFontMetricsF(para.bullet->font).horizontalAdvance(para.bullet->text);
      para.bullet->pos = QPointF(l + marL + indent, 0);
      firstX = indent < 0 ? std::max(marL, marL + indent + bw) : marL + indent + bw;
    }
    para.layout->beginLayout();
    bool firstLine = true;
    double firstBaseline = 0;
    for (int n = 0; n < 100000; ++n) {
      QTextLine line = para.layout->createLine();
      if (!line.isValid()) break;
      const double x = firstLine ? firstX : marL;
      const double avail = std::max(1.0, innerW - x);
      line.setLineWidth(wrap ? avail : 1e7);
      const double natural = line.ascent() + line.descent();
      // A line of single spacing is 1.2 times its largest size, whatever the face's own ascent
      // and descent: a stand-in face then takes the room the file's face would.
      const double height = lineFixed > 0 ? lineFixed : 1.2 * largestSize(formats, line, paraStyle.font) * linePct;
      double dx = 0;
      const double used = line.naturalTextWidth();
      if (algn == "ctr") dx = (avail - used) / 2;
      else if (algn == "r") dx = avail - used;
      line.setPosition(QPointF(l + x + dx, y + (height - natural)));
      longest = std::max(longest, l + x + used + r);
      if (firstLine) firstBaseline = y + (height - natural) + line.ascent();
      y += height;
      firstLine = false;
    }
    para.layout->endLayout();
    if (para.bullet) para.bullet->pos.setY(firstBaseline);
    y += after;
    paragraphs_.push_back(std::move(para));
  }
  insetTop_ = t;
  insetBottom_ = b;
  textHeight_ = y;
  longest_ = longest;
  anchor_ = anchor;
  (void)boxH;
}

void TextBlock::paintIn(QPainter& painter, double height) const {
  if (paragraphs_.empty()) return;
  const double free = (rotation_ ? box_.width() : height) - insetTop_ - insetBottom_ - textHeight_;
  double top = insetTop_;
  if (anchor_ == QLatin1String("ctr")) top += free / 2;
  else if (anchor_ == QLatin1String("b")) top += free;
  offset_ = QPointF(0, top);
  painter.save();
  if (rotation_ == 90) {
    painter.translate(box_.width(), 0);
    painter.rotate(90);
  } else if (rotation_ == 270) {
    painter.translate(0, height);
    painter.rotate(-90);
  }
  painter.translate(offset_);
  for (const auto& p : paragraphs_) {
    p.layout->draw(&painter, QPointF(0, 0));
    if (p.bullet) {
      painter.setFont(p.bullet->font);
      painter.setPen(p.bullet->color);
      painter.drawText(p.bullet->pos, p.bullet->text);
    }
  }
  painter.restore();
}

int TextBlock::lineCount() const {
  int n = 0;
  for (const auto& p : paragraphs_) n += p.layout->lineCount();
  return n;
}

QRectF TextBlock::inkBounds() const {
  if (paragraphs_.empty()) return {};
  const double free = (rotation_ ? box_.width() : box_.height()) - insetTop_ - insetBottom_ - textHeight_;
  double top = insetTop_;
  if (anchor_ == QLatin1String("ctr")) top += free / 2;
  else if (anchor_ == QLatin1String("b")) top += free;
  // The lines' width across the box (bullets hang in the indent), their height as laid out.
  QRectF r(0, top, rotation_ ? box_.height() : box_.width(), textHeight_);
  for (const auto& p : paragraphs_)
    for (int i = 0; i < p.layout->lineCount(); ++i) r = r.united(p.layout->lineAt(i).naturalTextRect().translated(0, top));
  QTransform t;
  if (rotation_ == 90) {
    t.translate(box_.width(), 0);
    t.rotate(90);
  } else if (rotation_ == 270) {
    t.translate(0, box_.height());
    t.rotate(-90);
  }
  return t.mapRect(r);
}

}  // namespace korrin::render
