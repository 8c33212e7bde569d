// Charts drawn with QPainter in points at the frame's size, so fonts and pens keep the sizes
// the chart part gives them at any zoom. Where the part leaves the layout to the program, the
// title, legend and plot area are placed as presentation programs place them: the title at the
// top, the legend at its edge, the plot area in what remains less the room its axis labels
// take, two per cent of the chart from every edge.
#include "platform/render/ChartPainter.h"

#include "platform/format/DateSerial.h"
#include "platform/render/AxisScale.h"
#include "platform/render/ChartNumberFormat.h"
#include "platform/render/ChartStatistics.h"
#include "platform/render/ChartSolids.h"
#include "platform/render/PresetPattern.h"
#include "platform/render/ShapeGeometry.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTextLayout>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <numbers>
#include <numeric>
#include <tuple>

namespace korrin::render {
namespace {

constexpr double kMm = 72.0 / 25.4;  // points in a millimetre
constexpr double kTick = 1.5 * kMm;  // an outer tick mark's length
constexpr double kLabelGap = 1.0 * kMm;
constexpr double kRimInset = 5;   // a label at a slice's inside end: its far corner off the rim
constexpr double kSliceRoom = 2;  // and the room it needs between the slice's edges
constexpr double kPi = std::numbers::pi;
constexpr double kTurnedShare = 2.0 / 3;  // of the room for the plot and its axes, turned category labels at most

bool finite(double v) { return std::isfinite(v); }

QPen penOf(const ChartStroke& s, double scale = 1) {
  if (s.kind != ChartStroke::Kind::Solid) return Qt::NoPen;
  QPen pen(s.color, std::max(0.25, s.width * scale), s.dash, Qt::FlatCap, Qt::MiterJoin);
  return pen;
}

// A fill's brush for `p`; a pattern's hatch is drawn in the painter's own pixels.
QBrush brushOf(const QPainter& p, const ChartFill& f, const QRectF& r) {
  if (f.kind == ChartFill::Kind::Pattern) return patternBrush(p, f.pattern, r.topLeft(), 1.0);
  return f.visible() ? f.brush(r) : QBrush(Qt::NoBrush);
}

// Series and leader lines the file leaves unformatted: a thin light grey.
QPen joinPenOf(const ChartStroke& s) { return s.kind == ChartStroke::Kind::Solid ? penOf(s) : QPen(QColor(0xA6, 0xA6, 0xA6), 0.75); }

// A chart font's size in points.
double fontSize(const QFont& f) { return f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF(); }

// A line's ascent and descent as the face's horizontal header gives them (its typographic
// metrics where the face asks for those), as chart programs on this platform set a line. Qt
// takes the Windows metrics instead, which for Carlito (the theme's Calibri) put the baseline a
// fifth of the size lower in a line 22 % taller.
struct LineMetrics {
  double ascent = 0, descent = 0;
  double height() const { return ascent + descent; }
};

LineMetrics lineMetrics(const QFont& font) {
  static std::mutex lock;
  static std::map<QString, std::pair<double, double>> perEm;  // by face: ascent and descent per pixel of size
  const QString key = font.family() + QLatin1Char('/') + QString::number(font.weight()) + QLatin1Char('/') + QString::number(font.italic());
  std::pair<double, double> em{-1, -1};
  {
    const std::lock_guard<std::mutex> hold(lock);
    if (auto it = perEm.find(key); it != perEm.end()) em = it->second;
  }
  if (em.first < 0) {
    QFont f(font);
    f.setPixelSize(1000);
    const QFontMetricsF fm(f);
    em = {fm.ascent() / 1000, fm.descent() / 1000};
    const QRawFont raw = QRawFont::fromFont(f);
    const QByteArray head = raw.fontTable("head"), hhea = raw.fontTable("hhea"), os2 = raw.fontTable("OS/2");
    auto u16 = [](const QByteArray& b, int at) { return static_cast<int>((static_cast<uchar>(b[at]) << 8) | static_cast<uchar>(b[at + 1])); };
    auto s16 = [&](const QByteArray& b, int at) { return static_cast<int>(static_cast<qint16>(u16(b, at))); };
    const int units = head.size() >= 20 ? u16(head, 18) : 0;
    if (units > 0 && hhea.size() >= 8 && (s16(hhea, 4) != 0 || s16(hhea, 6) != 0)) {
      em = {s16(hhea, 4) / double(units), -s16(hhea, 6) / double(units)};
      // USE_TYPO_METRICS.
      if (os2.size() >= 72 && (u16(os2, 62) & 0x80) && s16(os2, 68) >= 0 && s16(os2, 70) <= 0)
        em = {s16(os2, 68) / double(units), -s16(os2, 70) / double(units)};
    }
    const std::lock_guard<std::mutex> hold(lock);
    perEm[key] = em;
  }
  const double px = fontSize(font);
  return {em.first * px, em.second * px};
}

// Chart text is set as a screen of 96 dpi sets it, the font at whole pixels (11 pt as 15 px):
// each glyph advances by whole pixels and each line's baseline stands a whole number of pixels
// below its top, while the glyphs are drawn at their own size. A title of 18 pt comes out a
// percent narrower than its font's own advances, and a line of Liberation Sans a quarter point
// lower.
constexpr double kScreenPixel = 72.0 / 96.0;  // in points

double screenPixels(const QFont& f) { return std::max(1.0, std::round(fontSize(f) / kScreenPixel)); }

// The room a name takes so set: 11 pt sets 2 % wider than drawn, 10 pt (13 px) narrower. A
// legend's rows follow from that room.
double screenScale(const QFont& f) { return fontSize(f) > 0 ? screenPixels(f) * kScreenPixel / fontSize(f) : 1.0; }

double screenAscent(const QFont& f) {
  return fontSize(f) > 0 ? std::round(lineMetrics(f).ascent / fontSize(f) * screenPixels(f) + 1e-9) * kScreenPixel : 0.0;
}

// A line's glyphs at the screen's advances, from x = 0 on the baseline.
struct ScreenLine {
  std::vector<QGlyphRun> runs;
  double width = 0;
};

ScreenLine screenSet(const QString& line, const QFont& font) {
  ScreenLine out;
  QTextLayout layout(line, font);
  // Chart paragraphs read left to right; left to Qt, a line would take the direction of its
  // first letter and set a Hebrew word opening it at the right end.
  QTextOption option;
  option.setTextDirection(Qt::LeftToRight);
  layout.setTextOption(option);
  layout.beginLayout();
  const QTextLine tl = layout.createLine();
  layout.endLayout();
  if (!tl.isValid() || !(fontSize(font) > 0)) return out;
  for (const QGlyphRun& r : tl.glyphRuns()) out.runs.push_back(r);
  // Every glyph of every run (a fallback face, the other direction) in the order they stand.
  struct Glyph {
    std::size_t run;
    qsizetype at;
    double x, advance;
  };
  std::vector<Glyph> glyphs;
  std::vector<QList<QPointF>> placed;
  for (std::size_t r = 0; r < out.runs.size(); ++r) {
    const QGlyphRun& run = out.runs[r];
    const QList<QPointF> own = run.positions();
    const QList<QPointF> advances = run.rawFont().advancesForGlyphIndexes(run.glyphIndexes(), QRawFont::UseDesignMetrics);
    for (qsizetype g = 0; g < own.size(); ++g) glyphs.push_back({r, g, own[g].x(), g < advances.size() ? advances[g].x() : 0.0});
    placed.push_back(own);
  }
  std::stable_sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.x < b.x; });
  const double size = fontSize(font), pixels = screenPixels(font);
  double ownBase = 0, placedBase = 0;  // the last glyph that advances, where it stood and stands
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const Glyph& g = glyphs[i];
    double x = out.width;
    if (g.advance > 0) {
      // Its advance up to the next glyph that advances (kerning kept), or its own at the end.
      double advance = g.advance;
      for (std::size_t k = i + 1; k < glyphs.size(); ++k)
        if (glyphs[k].advance > 0) {
          advance = glyphs[k].x - g.x;
          break;
        }
      ownBase = g.x, placedBase = out.width;
      // Halves round up (J of 11 pt, 7.5 px, takes 8), whatever the floating point says.
      out.width += std::round(advance / size * pixels + 1e-9) * kScreenPixel;
    } else {
      x = placedBase + (g.x - ownBase);  // a mark keeps its place on its base
    }
    placed[g.run][g.at] = QPointF(x, 0);
  }
  for (std::size_t r = 0; r < out.runs.size(); ++r) {
    out.runs[r].setPositions(placed[r]);
    out.runs[r].setBoundingRect(QRectF());
    // drawSet() draws these: Qt puts a run's own off its glyphs once the painter is scaled.
    out.runs[r].setUnderline(false);
    out.runs[r].setStrikeOut(false);
  }
  return out;
}

// Draws a line so set with its left end on the baseline at `at`, underlined or struck through
// in the pen's colour where its font says so.
void drawSet(QPainter& p, const ScreenLine& set, const QFont& font, QPointF at) {
  for (const QGlyphRun& run : set.runs) p.drawGlyphRun(at, run);
  if (!(font.underline() || font.strikeOut()) || set.width <= 0) return;
  // The face's own place and thickness, taken at a large size so small ones keep their share.
  QFont big(font);
  big.setPixelSize(1000);
  const QFontMetricsF fm(big);
  const double k = fontSize(font) / 1000, thick = fm.lineWidth() * k;
  const QColor ink = p.pen().color();
  if (font.underline()) p.fillRect(QRectF(at.x(), at.y() + fm.underlinePos() * k - thick / 2, set.width, thick), ink);
  if (font.strikeOut()) p.fillRect(QRectF(at.x(), at.y() - fm.strikeOutPos() * k - thick / 2, set.width, thick), ink);
}

// Draws `line` so set with its left end on the baseline at `at`; its width.
double drawScreenLine(QPainter& p, const QString& line, const QFont& font, QPointF at) {
  const ScreenLine set = screenSet(line, font);
  drawSet(p, set, font, at);
  return set.width;
}

// A run of a line in a look of its own.
struct Span {
  QString text;
  QFont font;
  QColor color;
};
using SpanLine = std::vector<Span>;

// A line of runs on one baseline: its width and the ascent and descent of its tallest run.
struct SpanExtent {
  double width = 0, ascent = 0, descent = 0;
};
SpanExtent extentOf(const SpanLine& line) {
  SpanExtent e;
  for (const Span& s : line) {
    const LineMetrics m = lineMetrics(s.font);
    e.width += QFontMetricsF(s.font).horizontalAdvance(s.text);
    e.ascent = std::max(e.ascent, m.ascent), e.descent = std::max(e.descent, m.descent);
  }
  return e;
}

// A text block: lines of one font, or each of its own, or of runs of their own.
struct Text {
  QString text;
  QFont font;
  QColor color;
  std::vector<QFont> lineFonts;  // per line, where they differ
  std::vector<SpanLine> spanLines;  // per line, where a line mixes looks; `text` as plain
  const QFont& fontOf(qsizetype line) const {
    return line < static_cast<qsizetype>(lineFonts.size()) ? lineFonts[static_cast<std::size_t>(line)] : font;
  }
  QSizeF size() const {
    double w = 0, h = 0;
    if (!spanLines.empty()) {
      for (const SpanLine& line : spanLines) {
        const SpanExtent e = extentOf(line);
        w = std::max(w, e.width);
        h += line.empty() ? lineMetrics(font).height() : e.ascent + e.descent;
      }
      return {w, h};
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
      w = std::max(w, QFontMetricsF(fontOf(i)).horizontalAdvance(lines[i]));
      h += lineMetrics(fontOf(i)).height();
    }
    return {w, h};
  }
};

// Where a line `width` long starts in `box`, as `align` puts it across.
double lineStart(const QRectF& box, int align, double width) {
  if (align & Qt::AlignLeft) return box.left();
  if (align & Qt::AlignRight) return box.right() - width;
  return box.center().x() - width / 2;
}

// Each line's runs side by side on the baseline of its tallest, each in its own colour.
void drawSpans(QPainter& p, const Text& t, const QRectF& box, int align, double y) {
  for (const SpanLine& line : t.spanLines) {
    if (line.empty()) {
      y += lineMetrics(t.font).height();
      continue;
    }
    std::vector<ScreenLine> sets;
    double width = 0, ascent = 0;
    for (const Span& s : line) {
      sets.push_back(screenSet(s.text, s.font));
      width += sets.back().width;
      ascent = std::max(ascent, screenAscent(s.font));
    }
    double x = lineStart(box, align, width);
    for (std::size_t i = 0; i < line.size(); ++i) {
      p.setPen(line[i].color);
      drawSet(p, sets[i], line[i].font, QPointF(x, y + ascent));
      x += sets[i].width;
    }
    const SpanExtent e = extentOf(line);
    y += e.ascent + e.descent;
  }
}

// Each line on its own baseline, so the lines stand where lineMetrics() puts them, each at the
// screen's whole pixels.
void drawText(QPainter& p, const Text& t, const QRectF& box, int align = Qt::AlignCenter) {
  p.setPen(t.color);
  const QStringList lines = t.text.split(QLatin1Char('\n'));
  const double h = t.size().height();
  double y = box.top();
  if (align & Qt::AlignBottom) y = box.bottom() - h;
  else if (!(align & Qt::AlignTop)) y = box.center().y() - h / 2;
  if (!t.spanLines.empty()) return drawSpans(p, t, box, align, y);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QFont& font = t.fontOf(i);
    const ScreenLine set = screenSet(lines[i], font);
    double x = lineStart(box, align, set.width);
    drawSet(p, set, font, QPointF(x, y + screenAscent(font)));
    y += lineMetrics(font).height();
  }
}

// The text's box turned by `degrees` about its centre, as an extent.
QSizeF turned(QSizeF s, double degrees) {
  const double r = degrees * kPi / 180;
  return {std::fabs(s.width() * std::cos(r)) + std::fabs(s.height() * std::sin(r)),
          std::fabs(s.width() * std::sin(r)) + std::fabs(s.height() * std::cos(r))};
}

void drawTurned(QPainter& p, const Text& t, QPointF center, double degrees) {
  const QSizeF s = t.size();
  p.save();
  p.translate(center);
  p.rotate(degrees);
  drawText(p, t, QRectF(-s.width() / 2, -s.height() / 2, s.width(), s.height()));
  p.restore();
}

// Words broken into lines no wider than `width` where a break helps.
QString wrapped(const QString& s, const QFont& font, double width) {
  const QFontMetricsF fm(font);
  if (fm.horizontalAdvance(s) <= width || !s.contains(QLatin1Char(' '))) return s;
  QString out, line;
  for (const QString& word : s.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QString next = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
    if (!line.isEmpty() && fm.horizontalAdvance(next) > width) {
      out += (out.isEmpty() ? QString() : QStringLiteral("\n")) + line;
      line = word;
    } else {
      line = next;
    }
  }
  return out + (out.isEmpty() ? QString() : QStringLiteral("\n")) + line;
}

// Letters one under another, a word's space an empty line between words.
QString stackedLetters(const QString& s) {
  QString out;
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (i > 0 && !s[i].isLowSurrogate()) out += QLatin1Char('\n');
    if (s[i] != QLatin1Char(' ')) out += s[i];
  }
  return out;
}

// Adds a run to a line, joined to the last where their looks are one.
void appendSpan(SpanLine& to, const Span& s) {
  if (!to.empty() && to.back().font == s.font && to.back().color == s.color) to.back().text += s.text;
  else to.push_back(s);
}

// A line of runs broken between words as wrapped() breaks one, each word keeping its looks.
std::vector<SpanLine> wrappedSpans(const SpanLine& line, double width) {
  if (extentOf(line).width <= width) return {line};
  std::vector<SpanLine> out(1);
  SpanLine gap, word;  // the spaces before the word being read, and the word
  auto place = [&] {
    if (word.empty()) return;
    SpanLine next = out.back();
    for (const Span& s : gap) appendSpan(next, s);
    for (const Span& s : word) appendSpan(next, s);
    if (!out.back().empty() && extentOf(next).width > width) out.push_back(word);
    else out.back() = next;
    gap.clear(), word.clear();
  };
  for (const Span& s : line)
    for (qsizetype i = 0; i < s.text.size();) {
      const bool space = s.text[i] == QLatin1Char(' ');
      qsizetype j = i;
      while (j < s.text.size() && (s.text[j] == QLatin1Char(' ')) == space) ++j;
      const Span piece{s.text.mid(i, j - i), s.font, s.color};
      if (space) place(), appendSpan(gap, piece);
      else appendSpan(word, piece);
      i = j;
    }
  place();
  return out;
}

// A line of runs still wider than `width` (a word longer than the line, text without spaces)
// broken between characters, as many to a line as fit and at least one. Each character's
// advance is added up rather than each prefix measured, so a long text costs no more than once.
std::vector<SpanLine> brokenBetweenCharacters(const SpanLine& line, double width) {
  std::vector<SpanLine> out(1);
  double used = 0;
  for (const Span& s : line) {
    const QFontMetricsF fm(s.font);
    for (qsizetype i = 0; i < s.text.size();) {
      const qsizetype n = s.text[i].isHighSurrogate() && i + 1 < s.text.size() ? 2 : 1;
      const QString ch = s.text.mid(i, n);
      const double w = fm.horizontalAdvance(ch);
      if (used > 0 && used + w > width) out.emplace_back(), used = 0;
      appendSpan(out.back(), {ch, s.font, s.color});
      used += w;
      i += n;
    }
  }
  return out;
}

// Each line of the text broken into lines no wider than `width` where a break helps, between
// words and, where a word alone is too long, within it; the broken lines keeping their line's
// font, or their runs' looks. `withinWords` off, a word longer than the line stands whole, as a
// data label's does.
void wrapLines(Text& t, double width, bool withinWords = true) {
  if (!(width > 0)) return;
  auto fitted = [width, withinWords](const SpanLine& part) {
    return !withinWords || extentOf(part).width <= width ? std::vector<SpanLine>{part} : brokenBetweenCharacters(part, width);
  };
  if (!t.spanLines.empty()) {
    std::vector<SpanLine> out;
    QStringList plain;
    for (const SpanLine& line : t.spanLines)
      for (const SpanLine& word : wrappedSpans(line, width))
        for (SpanLine& part : fitted(word)) {
          plain << QString();
          for (const Span& s : part) plain.back() += s.text;
          out.push_back(std::move(part));
        }
    t.spanLines = std::move(out);
    t.text = plain.join(QLatin1Char('\n'));
    return;
  }
  const QStringList lines = t.text.split(QLatin1Char('\n'));
  QStringList out;
  std::vector<QFont> fonts;
  for (qsizetype i = 0; i < lines.size(); ++i)
    for (const QString& word : wrapped(lines[i], t.fontOf(i), width).split(QLatin1Char('\n')))
      for (const SpanLine& part : fitted(SpanLine{{word, t.fontOf(i), t.color}})) {
        out << (part.empty() ? QString() : part.front().text);
        fonts.push_back(t.fontOf(i));
      }
  t.text = out.join(QLatin1Char('\n'));
  if (!t.lineFonts.empty()) t.lineFonts = std::move(fonts);
}

void drawMarker(QPainter& p, QString symbol, QPointF at, double size, const ChartMarker& m, int seriesIndex) {
  if (symbol.isEmpty() || symbol == QLatin1String("auto")) {
    static const char* const kCycle[] = {"square", "diamond", "triangle", "x", "star", "circle", "plus", "dash", "dot"};
    symbol = QString::fromLatin1(kCycle[seriesIndex % 9]);
  }
  const double r = size / 2;
  p.setBrush(brushOf(p, m.fill, QRectF(at.x() - r, at.y() - r, size, size)));
  QPen pen = penOf(m.line);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
  QPainterPath path;
  if (symbol == QLatin1String("circle")) {
    path.addEllipse(at, r, r);
  } else if (symbol == QLatin1String("diamond")) {
    path.moveTo(at.x(), at.y() - r), path.lineTo(at.x() + r, at.y()), path.lineTo(at.x(), at.y() + r), path.lineTo(at.x() - r, at.y());
    path.closeSubpath();
  } else if (symbol == QLatin1String("triangle")) {
    path.moveTo(at.x(), at.y() - r), path.lineTo(at.x() + r, at.y() + r), path.lineTo(at.x() - r, at.y() + r);
    path.closeSubpath();
  } else if (symbol == QLatin1String("x") || symbol == QLatin1String("star") || symbol == QLatin1String("plus")) {
    if (symbol != QLatin1String("plus"))
      path.moveTo(at.x() - r, at.y() - r), path.lineTo(at.x() + r, at.y() + r), path.moveTo(at.x() + r, at.y() - r),
          path.lineTo(at.x() - r, at.y() + r);
    if (symbol != QLatin1String("x"))
      path.moveTo(at.x(), at.y() - r), path.lineTo(at.x(), at.y() + r), path.moveTo(at.x() - r, at.y()), path.lineTo(at.x() + r, at.y());
    QPen stroke = pen.style() == Qt::NoPen ? QPen(m.fill.color, 0.75) : pen;
    p.strokePath(path, stroke);
    return;
  } else if (symbol == QLatin1String("dash")) {
    path.addRect(QRectF(at.x() - r, at.y() - r / 4, size, r / 2));
  } else if (symbol == QLatin1String("dot")) {
    path.addRect(QRectF(at.x() - r / 4, at.y() - r / 4, r / 2, r / 2));
  } else {
    path.addRect(QRectF(at.x() - r, at.y() - r, size, size));
  }
  p.drawPath(path);
}

// Markers of a series beyond this many are stamped rather than drawn one by one.
constexpr std::size_t kStampedMarkers = 200;

// A smooth curve through the points (Catmull-Rom as cubic pieces).
QPainterPath curve(const std::vector<QPointF>& pts, bool smooth) {
  QPainterPath path;
  if (pts.empty()) return path;
  path.moveTo(pts[0]);
  for (std::size_t i = 1; i < pts.size(); ++i) {
    if (!smooth) {
      path.lineTo(pts[i]);
      continue;
    }
    const QPointF p0 = pts[i > 1 ? i - 2 : i - 1], p1 = pts[i - 1], p2 = pts[i], p3 = pts[i + 1 < pts.size() ? i + 1 : i];
    path.cubicTo(p1 + (p2 - p0) / 6, p2 - (p3 - p1) / 6, p2);
  }
  return path;
}

}  // namespace

struct ChartPicture::Impl {
  ChartPart part;
  bool ok = false;
  ChartDrawn drawn;

  // --- one axis as laid out ----------------------------------------------------------------
  struct Axis {
    int index = -1;  // into part.axes
    bool vertical = false, far = false, category = false, shown = true;
    // A value axis crosses its categories at the first (or, crossing at the maximum, the last),
    // categories cross the values at their start: where that end stands far, so do the axis's
    // line and ticks, and labels set next to it. Labels set low stand at the crossed axis's first
    // end, far where it runs reversed. The title keeps the side the axis's position gives it.
    bool crossFar = false, lowFar = false;
    bool lineFar() const { return far != crossFar; }
    // Value axes: the scale; category axes: the count and whether points sit on the ticks.
    AxisScale scale;
    bool percent = false;
    QString pattern;
    QString code;  // the file's format, for the colours its sections give; empty for none
    int count = 0;
    bool onTicks = false;
    QStringList labels;
    std::vector<QColor> labelColors;  // value axes: per label, its format's colour (invalid: none)
    // A date axis: each point's place in whole time units from the first date (else its index).
    std::vector<double> datePlaces;
    double place(std::size_t i) const { return i < datePlaces.size() ? datePlaces[i] : static_cast<double>(i); }
    // Where a date axis with a major unit of its own has its labels and ticks, in slots.
    std::vector<int> dateMarks;
    double lo = std::numeric_limits<double>::infinity(), hi = -std::numeric_limits<double>::infinity();
    double lowestAbove0 = std::numeric_limits<double>::infinity();  // where a log axis starts
    void span(double v) {
      lo = std::min(lo, v), hi = std::max(hi, v);
      if (v > 0) lowestAbove0 = std::min(lowestAbove0, v);
    }
    bool wideToZero = true, narrow = true, room = true, surface = false;
    // Layout.
    double angle = 0;
    int every = 1;
    QStringList shown_;
    // Categories of several levels: the outer levels, the nearest first, each group's first
    // category and label; and the room the innermost labels take across.
    std::vector<std::vector<std::pair<int, QString>>> groups;
    double leafExtent = 0;
    double extent = 0;  // room its labels and ticks take beside the plot
    QRectF plot;
    // A plot whose groups name no axis of the part still has axes, as the defaults have them.
    const ChartAxis& props(const ChartPart& p) const {
      static const ChartAxis none;
      return index >= 0 && static_cast<std::size_t>(index) < p.axes.size() ? p.axes[static_cast<std::size_t>(index)] : none;
    }
    bool reversed(const ChartPart& p) const { return index >= 0 && props(p).reversed; }
    // A value or category position to a coordinate along the axis.
    double at(double v, const ChartPart& p) const {
      double f;
      if (category) {
        const double n = std::max(1, onTicks ? count - 1 : count);
        f = onTicks ? v / n : (v + 0.5) / n;
      } else {
        f = scale.fraction(v);
      }
      if (reversed(p)) f = 1 - f;
      return vertical ? plot.bottom() - f * plot.height() : plot.left() + f * plot.width();
    }
    double slot() const { return (vertical ? plot.height() : plot.width()) / std::max(1, onTicks ? count - 1 : count); }
    // A log axis has no place for zero and below: a point there is no point at all.
    bool places(double v) const { return category || !(scale.logBase > 1) || v > 0; }
  };

  Text textOf(const QString& s, const ChartText& look, double fallbackPt) const {
    const ChartText t = look.over(part.text);
    return {s, t.font(part.family, fallbackPt), t.color.isValid() ? t.color : QColor(Qt::black), {}, {}};
  }

  std::vector<SpanLine> spansOf(const std::vector<ChartTextRun>& runs, double fallbackPt) const {
    std::vector<SpanLine> lines(1);
    for (const ChartTextRun& r : runs) {
      if (r.text == QLatin1String("\n")) {
        lines.emplace_back();
        continue;
      }
      const Text t = textOf(r.text, r.look, fallbackPt);
      lines.back().push_back({t.text, t.font, t.color});
    }
    return lines;
  }

  // --- values --------------------------------------------------------------------------------

  static bool isCartesian(ChartKind k) {
    return k != ChartKind::Pie && k != ChartKind::Doughnut && k != ChartKind::OfPie && k != ChartKind::Radar;
  }
  static bool isXY(ChartKind k) { return k == ChartKind::Scatter || k == ChartKind::Bubble; }
  // Series drawn as lines (a 3-D line is a ribbon, keyed as a filled square).
  static bool linesOf(const ChartGroup& g) {
    return (g.kind == ChartKind::Line && !g.threeD) || g.kind == ChartKind::Scatter || g.kind == ChartKind::Stock ||
           (g.kind == ChartKind::Radar && g.style != QLatin1String("filled"));
  }

  // The stacked value of point i of series j (its top), and its base.
  static std::pair<double, double> stackedAt(const ChartGroup& g, std::size_t j, std::size_t i) {
    const double v = i < g.series[j].values.size() ? g.series[j].values[i] : 0;
    const double value = finite(v) ? v : 0;
    if (!g.stacked() || g.kind == ChartKind::Stock) return {finite(v) ? v : std::numeric_limits<double>::quiet_NaN(), 0};
    double base = 0, total = 0;
    const bool signSplit = g.kind == ChartKind::Bar;
    for (std::size_t k = 0; k < g.series.size(); ++k) {
      const double w = i < g.series[k].values.size() && finite(g.series[k].values[i]) ? g.series[k].values[i] : 0;
      total += g.kind == ChartKind::Bar ? std::fabs(w) : w;
      if (k < j && (!signSplit || (w >= 0) == (value >= 0))) base += w;
    }
    double top = base + value;
    if (g.percent()) {
      const double t = total != 0 ? std::fabs(total) : 1;
      base = base / t * 100, top = top / t * 100;
    }
    return {top, base};
  }

  static std::size_t pointsOf(const ChartGroup& g) {
    std::size_t n = 0;
    for (const auto& s : g.series) n = std::max(n, s.values.size());
    return n;
  }

  // A category as its axis shows it: a number (a date among them) under the axis's own format,
  // or its cache's where the axis follows its source.
  QString categoryText(const ChartGroup& g, const ChartSeries& s, std::size_t i) const {
    const QString raw = s.categories.value(static_cast<qsizetype>(i));
    bool ok = false;
    const double v = raw.toDouble(&ok);
    if (!s.numericCategories || !ok || !std::isfinite(v)) return raw;
    const QString shown = categoryNumber(g, s, v);
    return shown.isEmpty() ? raw : shown;
  }
  // A number among the categories under their format; empty where that is General.
  QString categoryNumber(const ChartGroup& g, const ChartSeries& s, double v) const {
    QString code = s.categoryFormat;
    for (int a : g.axes) {
      const ChartAxis& x = part.axes[static_cast<std::size_t>(a)];
      if (x.type != ChartAxis::Type::Category && x.type != ChartAxis::Type::Date) continue;
      if (!x.sourceLinked && !x.formatCode.isEmpty()) code = x.formatCode;
      break;
    }
    const QString pattern = chartPattern(code);
    return pattern.isEmpty() ? QString() : chartNumber(v, pattern);
  }

  // Points on a date axis stand at their dates, in whole days, months or years from the first
  // (as the axis says, else the largest unit all dates keep to); every unit between has its
  // slot and its label.
  void placeDates(Axis& ax, const ChartGroup& g) const {
    const ChartSeries* s = longestSeries(g);
    if (!s || !s->numericCategories || s->categories.isEmpty()) return;
    std::vector<QDate> dates;
    for (const QString& c : s->categories) {
      bool ok = false;
      const double v = c.toDouble(&ok);
      if (!ok || !fmt::isDateSerialInRange(v)) return;
      dates.push_back(fmt::zeroDate().addDays(static_cast<qint64>(std::floor(v))));
    }
    const QDate first = *std::min_element(dates.begin(), dates.end());
    QString unit = ax.props(part).baseTimeUnit;
    if (unit.isEmpty()) {
      unit = QStringLiteral("years");
      for (const QDate& d : dates) {
        if (d.day() != first.day()) unit = QStringLiteral("days");
        else if (d.month() != first.month() && unit == QLatin1String("years")) unit = QStringLiteral("months");
      }
    }
    auto index = [&](const QDate& d) -> double {
      if (unit == QLatin1String("years")) return d.year() - first.year();
      if (unit == QLatin1String("months")) return (d.year() - first.year()) * 12 + d.month() - first.month();
      return static_cast<double>(first.daysTo(d));
    };
    std::vector<double> places;
    double last = 0;
    for (const QDate& d : dates) places.push_back(index(d)), last = std::max(last, places.back());
    if (last > 5000) return;  // not a time line a plot can show; drawn as categories
    ax.datePlaces = places;
    ax.count = static_cast<int>(last) + 1;
    ax.labels.clear();
    // A major unit of the file's own marks the first date and every so many units after it.
    const ChartAxis& props = ax.props(part);
    const QString major = props.majorTimeUnit.isEmpty() ? unit : props.majorTimeUnit;
    const long long every = props.majorUnit ? std::max<long long>(1, std::llround(std::min(*props.majorUnit, 1e6))) : 0;
    auto rank = [](const QString& u) { return u == QLatin1String("years") ? 2 : u == QLatin1String("months") ? 1 : 0; };
    ax.dateMarks.clear();
    for (int k = 0; k < ax.count; ++k) {
      const QDate d = unit == QLatin1String("years") ? first.addYears(k) : unit == QLatin1String("months") ? first.addMonths(k) : first.addDays(k);
      if (every > 0 && rank(major) >= rank(unit)) {
        // Whole major units from the first date: the same day of a later month, the same day
        // and month of a later year.
        long long units = -1;
        if (major == QLatin1String("days")) units = first.daysTo(d);
        else if (major == QLatin1String("months") && d.day() == std::min(first.day(), d.daysInMonth()))
          units = (d.year() - first.year()) * 12LL + d.month() - first.month();
        else if (major == QLatin1String("years") && d.month() == first.month() && d.day() == std::min(first.day(), d.daysInMonth()))
          units = d.year() - first.year();
        if (units >= 0 && units % every == 0) ax.dateMarks.push_back(k);
      }
      const double serial = static_cast<double>(fmt::zeroDate().daysTo(d));
      const QString shown = categoryNumber(g, *s, serial);
      ax.labels << (shown.isEmpty() ? QString::number(serial, 'g', 15) : shown);
    }
  }

  // The series with the most categories (the first of those), whose categories the axis shows.
  static const ChartSeries* longestSeries(const ChartGroup& g) {
    const ChartSeries* longest = nullptr;
    for (const auto& s : g.series)
      if (!longest || s.categories.size() > longest->categories.size()) longest = &s;
    return longest;
  }

  QStringList categoriesOf(const ChartGroup& g) const {
    QStringList cats;
    if (const ChartSeries* longest = longestSeries(g))
      for (qsizetype i = 0; i < longest->categories.size(); ++i) cats << categoryText(g, *longest, static_cast<std::size_t>(i));
    const auto n = static_cast<qsizetype>(pointsOf(g));
    for (qsizetype i = 0; i < cats.size(); ++i)
      if (cats[i].isEmpty() && !g.series.empty()) cats[i] = QString();
    while (cats.size() < n) cats << QString::number(cats.size() + 1);
    return cats;
  }

  // --- the axes of the plot ------------------------------------------------------------------

  std::vector<Axis> axes;
  // For each group, its x and y axes in `axes` (-1: none).
  std::vector<std::pair<int, int>> groupAxes;

  int axisFor(int partIndex, bool vertical, bool category) {
    for (std::size_t i = 0; i < axes.size(); ++i)
      if (axes[i].index == partIndex && partIndex >= 0) return static_cast<int>(i);
    Axis a;
    a.index = partIndex;
    a.vertical = vertical;
    a.category = category;
    if (partIndex >= 0) {
      const ChartAxis& x = part.axes[static_cast<std::size_t>(partIndex)];
      a.far = x.position == QLatin1Char('r') || x.position == QLatin1Char('t');
      a.shown = !x.deleted;
    }
    // A second axis of the same direction goes to the far side.
    for (const Axis& o : axes)
      if (o.vertical == vertical && !o.far && o.index != partIndex && partIndex >= 0) a.far = true;
    axes.push_back(a);
    return static_cast<int>(axes.size() - 1);
  }

  // An axis crossing the values of `o` at their start (zero, where nothing lies below it) stands
  // at the far side where they run reversed, mirrored: line, ticks and labels; crossing at their
  // maximum, at the other side. Crossing elsewhere, the line stands where it crosses and the
  // labels keep their side.
  void crossValues(Axis& a, const Axis& o) const {
    const ChartAxis& x = a.props(part);
    a.lowFar = o.reversed(part);
    const bool atStart = x.crosses == QLatin1String("min") || (x.crosses == QLatin1String("autoZero") && !x.crossesAt && o.lo >= 0);
    const bool atEnd = x.crosses == QLatin1String("max") && !x.crossesAt;
    a.crossFar = (atStart && a.lowFar) || (atEnd && !a.lowFar);
  }

  void setUpAxes() {
    axes.clear();
    groupAxes.clear();
    for (const ChartGroup& g : part.groups) {
      if (!isCartesian(g.kind)) {
        groupAxes.emplace_back(-1, -1);
        continue;
      }
      const int xi = g.axes.size() > 0 ? g.axes[0] : -1, yi = g.axes.size() > 1 ? g.axes[1] : -1;
      const bool xy = isXY(g.kind);
      const bool turned = g.kind == ChartKind::Bar && g.horizontal;
      const int x = axisFor(xi, turned, !xy);
      const int y = axisFor(yi, !turned, false);
      Axis& ax = axes[static_cast<std::size_t>(x)];
      Axis& ay = axes[static_cast<std::size_t>(y)];
      if (!xy) {
        const bool firstGroup = ax.labels.isEmpty();
        ax.count = std::max(ax.count, static_cast<int>(pointsOf(g)));
        if (firstGroup) ax.labels = categoriesOf(g);
        if (firstGroup && !g.threeD && ax.index >= 0 && ax.props(part).type == ChartAxis::Type::Date) placeDates(ax, g);
        if (firstGroup && !g.threeD && ax.index >= 0 && ax.props(part).multiLevel && ax.datePlaces.empty())
          if (const ChartSeries* longest = longestSeries(g))
            for (const auto& level : longest->categoryGroups) {
              std::vector<std::pair<int, QString>> starts;
              for (const auto& [i, label] : level)
                if (i < ax.count) starts.emplace_back(static_cast<int>(i), label);
              if (!starts.empty()) ax.groups.push_back(std::move(starts));
            }
        QString between = ay.index >= 0 ? ay.props(part).crossBetween : QString();
        const bool barLike = g.kind == ChartKind::Bar || g.kind == ChartKind::Stock || (g.kind == ChartKind::Bar && g.threeD);
        if (g.kind == ChartKind::Bar && g.threeD) between = QStringLiteral("between");
        if (between.isEmpty()) between = barLike || g.kind == ChartKind::Line ? QStringLiteral("between") : QStringLiteral("midCat");
        ax.onTicks = between == QLatin1String("midCat") && !barLike;
      }
      // The data each value axis spans.
      for (std::size_t j = 0; j < g.series.size(); ++j) {
        const ChartSeries& s = g.series[j];
        for (std::size_t i = 0; i < s.values.size(); ++i) {
          auto [top, base] = stackedAt(g, j, i);
          if (finite(top)) {
            ay.span(top);
            if (g.stacked()) ay.span(base);
          }
          if (xy && i < s.xs.size()) ax.span(s.xs[i]);
        }
      }
      if (g.percent()) ay.percent = true;
      // A surface seen from above shows its series up the side, its values in the legend.
      if (g.kind == ChartKind::Surface) ay.surface = true;
      if (xy) ax.wideToZero = ax.narrow = false;
      if (g.threeD) ay.room = false;
      if (!xy && !ay.far && ay.index >= 0 && ax.index >= 0) {
        ay.lowFar = ax.reversed(part);
        ay.crossFar = ay.lowFar != (ay.props(part).crosses == QLatin1String("max"));
      }
      if (!ax.far && ax.index >= 0 && ay.index >= 0) crossValues(ax, ay);
      // Scatter and bubble axes cross each other's values both ways.
      if (xy && !ay.far && ay.index >= 0 && ax.index >= 0) crossValues(ay, ax);
      groupAxes.emplace_back(x, y);
    }
    for (Axis& a : axes) {
      if (a.category) continue;
      if (a.index >= 0) {
        const ChartAxis& x = a.props(part);
        QString code = x.formatCode;
        if (x.sourceLinked || code.isEmpty())
          for (const ChartGroup& g : part.groups)
            for (const ChartSeries& s : g.series)
              if (!s.cacheFormat.isEmpty()) {
                code = s.cacheFormat;
                goto found;
              }
      found:
        a.pattern = chartPattern(code);
        a.code = code;
      }
      // A stacked-to-100 axis counts shares: per cent unless its own format says otherwise.
      const bool ownFormat = a.index >= 0 && !a.props(part).sourceLinked;
      if (a.percent && !a.pattern.contains(QLatin1Char('%')) && !ownFormat) a.pattern = QStringLiteral("0%"), a.code.clear();
    }
  }

  void scaleAxis(Axis& a, double length, double labelSize) {
    if (a.category) return;
    AxisScaleRules rules;
    if (a.index >= 0) {
      const ChartAxis& x = a.props(part);
      rules.min = x.min, rules.max = x.max, rules.step = x.majorUnit;
      if (a.percent) {
        if (rules.min) *rules.min *= 100;
        if (rules.max) *rules.max *= 100;
        if (rules.step) *rules.step *= 100;
      }
    }
    rules.wideToZero = a.wideToZero, rules.narrowTowardZero = a.narrow, rules.roomAtEnds = a.room && !a.percent;
    rules.mostSteps = labelSize > 0 ? static_cast<int>(std::clamp(length / labelSize, 2.0, 10.0)) : 10;
    double lo = a.lo, hi = a.hi;
    if (!(lo <= hi)) lo = hi = 0;
    if (a.percent) {
      // A stacked-to-100 axis spans its shares, at most 0 to 100 %.
      lo = std::min(0.0, lo), hi = std::max(0.0, hi);
      if (!rules.min) rules.min = lo < 0 ? -100.0 : 0.0;
      if (!rules.max) rules.max = hi > 0 ? 100.0 : 0.0;
      if (*rules.max <= *rules.min) rules.max = *rules.min + 100;
    }
    // Bands of a surface are even steps of value, whatever the axis says.
    const double logBase = a.index >= 0 && !a.percent && !a.surface ? a.props(part).logBase : 0;
    // Steps whose labels read alike say nothing: fewer, wider steps then, as far as that helps.
    for (;;) {
      a.scale = logBase > 0 ? chooseLogAxisScale(a.lowestAbove0, hi, rules, logBase) : chooseAxisScale(lo, hi, rules);
      a.labels.clear();
      a.labelColors.clear();
      const int n = std::min(a.scale.steps(), 1000);
      bool alike = false;
      for (int i = 0; i <= n; ++i) {
        double v = a.scale.tick(i);
        if (logBase <= 0 && std::fabs(v) < a.scale.step * 1e-9) v = 0;
        const double unit = a.index >= 0 ? a.props(part).displayUnit : 1;
        const double shown = (a.percent ? v / 100.0 : v) / unit;
        a.labels << chartNumber(shown, a.pattern);
        a.labelColors.push_back(a.code.isEmpty() ? QColor() : chartNumberColor(shown, a.code));
        alike = alike || (i > 0 && a.labels[i] == a.labels[i - 1]);
      }
      if (!alike || rules.step || rules.mostSteps <= 2) break;
      rules.mostSteps = std::min(rules.mostSteps, n) - 1;
    }
  }

  const Text axisText(const Axis& a, const QString& s) const {
    const ChartText look = a.index >= 0 ? a.props(part).text : ChartText();
    return textOf(stacked(a) ? stackedLetters(s) : s, look, part.fontPt);
  }
  bool stacked(const Axis& a) const { return stackedText(a.index >= 0 ? a.props(part).text : ChartText()); }
  bool stackedText(const ChartText& t) const { return t.over(part.text).stacked.value_or(false); }
  // The turn a text's body gives it; past a quarter turn is none (files write -1000 degrees for
  // "as usual").
  static std::optional<double> turnOf(const ChartText& t) {
    return t.rotation && std::fabs(*t.rotation) <= 90 ? t.rotation : std::nullopt;
  }
  // A value axis's label `i`, in the colour its format gives it, if any.
  Text valueAxisText(const Axis& a, int i) const {
    Text t = axisText(a, a.labels.value(i));
    if (const auto k = static_cast<std::size_t>(i); k < a.labelColors.size() && a.labelColors[k].isValid()) t.color = a.labelColors[k];
    return t;
  }

  // The slots a category axis labels: its date marks, else every `every`th.
  static std::vector<int> labelPlaces(const Axis& a) {
    if (!a.dateMarks.empty()) return a.dateMarks;
    std::vector<int> out;
    for (int i = 0; i < a.count; i += std::max(1, a.every)) out.push_back(i);
    return out;
  }

  // Level labels thinned out: the fewest skipped such that no label shown reaches within a
  // screen pixel of its neighbour.
  int levelEvery(const Axis& a, const QFont& font, double slot) const {
    const QFontMetricsF fm(font);
    std::vector<double> w(static_cast<std::size_t>(a.count));
    for (int i = 0; i < a.count; ++i) w[static_cast<std::size_t>(i)] = fm.horizontalAdvance(a.labels.value(i)) + kScreenPixel;
    for (int k = 1; k < a.count; ++k) {
      bool clear = true;
      for (int i = 0; clear && i + k < a.count; i += k) clear = (w[static_cast<std::size_t>(i)] + w[static_cast<std::size_t>(i + k)]) / 2 <= k * slot;
      if (clear) return k;
    }
    return std::max(1, a.count);
  }

  // How category labels fit: turned, wrapped or thinned; returns the room they take across.
  double fitCategoryLabels(Axis& a) {
    a.angle = 0;
    a.every = 1;
    a.shown_ = a.labels;
    if (a.labels.isEmpty() || a.index < 0) return 0;
    const ChartAxis& x = a.props(part);
    const double slot = a.slot();
    const QFont font = axisText(a, QString()).font;
    const QFontMetricsF fm(font);
    const double lineH = lineMetrics(font).height();
    // Turned labels touch where their lines, as the screen sets them, overlap across.
    const double setH = lineH * screenScale(font);
    // Date marks fix which labels show, as a skip does: the room is that between the nearest two.
    int skip = x.labelSkip;
    if (!a.dateMarks.empty()) {
      skip = a.count;
      for (std::size_t k = 1; k < a.dateMarks.size(); ++k) skip = std::min(skip, a.dateMarks[k] - a.dateMarks[k - 1]);
      skip = std::max(1, skip);
    }
    double widest = 0;
    for (int i : labelPlaces(a)) widest = std::max(widest, fm.horizontalAdvance(a.labels.value(i)));
    if (skip > 0) a.every = skip;
    if (stacked(a)) {
      // Letters one under another: as tall as the longest label, as wide as its widest letter.
      QSizeF most;
      for (int i : labelPlaces(a)) most = most.expandedTo(axisText(a, a.labels.value(i)).size());
      const double along = a.vertical ? most.height() : most.width() + lineH * 0.3;
      if (!skip) a.every = std::max(1, static_cast<int>(std::ceil(along / std::max(1.0, slot))));
      return a.vertical ? most.width() : most.height();
    }
    const std::optional<double> own = turnOf(x.text);
    if (a.vertical) {
      if (!skip) a.every = std::max(1, static_cast<int>(std::ceil(lineH / std::max(1.0, slot))));
      if (own && std::fabs(*own) > 0.5) a.angle = *own;
      return turned(QSizeF(widest, lineH), a.angle).width();
    }
    if (own && std::fabs(*own) > 0.5) {
      a.angle = *own;
      const double across = setH / std::max(0.2, std::fabs(std::sin(a.angle * kPi / 180)));
      if (!skip) a.every = std::max(1, static_cast<int>(std::ceil(across / std::max(1.0, slot))));
      return cutTurned(a, font, widest, lineH);
    }
    const double gap = lineH * 0.3;
    if (widest <= slot * a.every - gap) return lineH;
    // Over a hundred categories keep their labels level and whole, thinned out, as do labels
    // the file sets level: turned, so many would only crowd. Thinned as the file says, they
    // turn where level they would touch.
    const bool many = a.count > 100 && !skip;
    if (!many) {
      // Words may break into lines within their slot.
      const double room = slot * a.every - gap;
      double wrappedWidest = 0;
      int lines = 1;
      QStringList wrappedLabels;
      for (const QString& l : a.labels) {
        const QString w = wrapped(l, font, room);
        wrappedLabels << w;
        for (const QString& part2 : w.split(QLatin1Char('\n'))) wrappedWidest = std::max(wrappedWidest, fm.horizontalAdvance(part2));
        lines = std::max(lines, static_cast<int>(w.count(QLatin1Char('\n'))) + 1);
      }
      if (wrappedWidest <= room && lines <= 4) {
        a.shown_ = wrappedLabels;
        return lineH * lines;
      }
    }
    if (many || own) {
      if (!skip) a.every = levelEvery(a, font, slot);
      return lineH;
    }
    // Else turned a quarter back, and thinned where even then they would touch.
    a.angle = -45;
    const double across = setH * std::numbers::sqrt2;
    if (!skip) a.every = std::max(1, static_cast<int>(std::ceil(across / std::max(1.0, slot))));
    return cutTurned(a, font, widest, lineH);
  }

  // Turned labels under a level axis take at most their share of the room the plot and its axes
  // have; longer ones are cut short, so the plot keeps its room.
  double labelRoom = 0;
  double cutTurned(Axis& a, const QFont& font, double widest, double lineH) {
    const double tall = turned(QSizeF(widest, lineH), a.angle).height();
    const double sine = std::fabs(std::sin(a.angle * kPi / 180)), cosine = std::fabs(std::cos(a.angle * kPi / 180));
    if (labelRoom <= 0 || tall <= labelRoom || sine < 0.2) return tall;
    const double most = std::max(lineH, (labelRoom - lineH * cosine) / sine);
    const QFontMetricsF fm(font);
    for (qsizetype i = 0; i < a.shown_.size(); ++i)
      if (fm.horizontalAdvance(a.shown_[i]) > most) a.shown_[i] = fm.elidedText(a.shown_[i], Qt::ElideRight, most);
    return turned(QSizeF(most, lineH), a.angle).height();
  }

  // The room across each outer level of categories takes: a line, or beside an upright axis its
  // widest label.
  std::vector<double> groupExtents(const Axis& a) const {
    std::vector<double> out;
    const QFont font = axisText(a, QString()).font;
    const QFontMetricsF fm(font);
    for (const auto& level : a.groups) {
      double w = 0;
      for (const auto& [i, label] : level) w = std::max(w, fm.horizontalAdvance(label));
      out.push_back(a.vertical ? w : lineMetrics(font).height());
    }
    return out;
  }

  // Each outer level of categories in its row (beside an upright axis, its column) right beyond
  // the innermost labels: a group's label in the middle of its categories; lines between the
  // categories from the axis out through the innermost labels, and between groups out through
  // their level.
  void drawCategoryGroups(QPainter& p, const Axis& a, double labelsAt, double off) {
    if (a.groups.empty()) return;
    const ChartAxis& x = a.props(part);
    const double sign = a.vertical ? (labelsFar(a) ? 1 : -1) : (labelsFar(a) ? -1 : 1);
    auto point = [&](double along, double out) { return a.vertical ? QPointF(labelsAt + sign * out, along) : QPointF(along, labelsAt + sign * out); };
    const std::vector<double> extents = groupExtents(a);
    double from = off + a.leafExtent;
    QPen rule = x.line.kind == ChartStroke::Kind::Solid ? penOf(x.line) : QPen(QColor(0xBF, 0xBF, 0xBF), 0.75);
    p.setPen(rule);
    for (int i = 0; i <= a.count; ++i) p.drawLine(point(a.at(i - 0.5, part), 0), point(a.at(i - 0.5, part), from));
    for (std::size_t k = 0; k < a.groups.size(); ++k) {
      const auto& level = a.groups[k];
      const double start = from, end = start + extents[k];
      QStringList shown;
      for (std::size_t j = 0; j < level.size(); ++j) {
        const int first = level[j].first, last = j + 1 < level.size() ? level[j + 1].first - 1 : a.count - 1;
        const double lo = a.at(first - 0.5, part), hi = a.at(last + 0.5, part);
        p.setPen(rule);
        p.drawLine(point(lo, 0), point(lo, end));
        if (j + 1 == level.size()) p.drawLine(point(hi, 0), point(hi, end));
        const Text t = axisText(a, level[j].second);
        const QSizeF sz = t.size();
        const QPointF c = point((lo + hi) / 2, (start + end) / 2);
        drawText(p, t, QRectF(c.x() - sz.width() / 2, c.y() - sz.height() / 2, sz.width(), sz.height()));
        shown << level[j].second;
      }
      drawn.categoryGroups.push_back(shown);
      from = end;
    }
  }

  // The room a value axis's labels take across. They turn as the file says; along a level axis,
  // else a quarter back where steps the file fixes leave them too little room.
  double valueLabelExtent(Axis& a) const {
    const QFont font = axisText(a, QString()).font;
    const QFontMetricsF fm(font);
    double w = 0;
    for (const QString& l : a.labels) w = std::max(w, fm.horizontalAdvance(l));
    const double lineH = lineMetrics(font).height();
    const double turn = a.index >= 0 ? turnOf(a.props(part).text).value_or(0) : 0;
    a.angle = std::fabs(turn) > 0.5 ? turn : 0;
    if (stacked(a)) {
      QSizeF most;
      for (const QString& l : a.labels) most = most.expandedTo(axisText(a, l).size());
      return a.vertical ? most.width() : most.height();
    }
    if (a.vertical) return turned(QSizeF(w, lineH), a.angle).width();
    const double room = a.plot.width() / std::max(1, a.scale.steps());
    if (a.angle == 0 && w > room - lineH * 0.3) a.angle = -45;
    return a.angle != 0 ? turned(QSizeF(w, lineH), a.angle).height() : lineH;
  }

  // A data table stands under the category axis of a flat plot whose categories run across,
  // its first row the categories' labels, then a row per series, the series' names left of
  // the plot.
  bool tableUnder(const Axis& a) const {
    if (!part.dataTable || !a.category || a.vertical || a.far || a.index < 0 || threeDCartesian()) return false;
    for (const ChartGroup& g : part.groups)
      if (!isCartesian(g.kind) || isXY(g.kind) || g.kind == ChartKind::Surface) return false;
    return true;
  }
  std::vector<const ChartSeries*> tableSeries() const {
    std::vector<const ChartSeries*> out;
    for (const ChartGroup& g : part.groups)
      for (const ChartSeries& s : g.series) out.push_back(&s);
    return out;
  }
  Text tableText(const QString& s) const { return textOf(s, part.dataTable ? part.dataTable->text : ChartText(), part.fontPt); }
  double tableRow() const { return lineMetrics(tableText(QString()).font).height() + 1.2 * kMm; }
  // The first column: the widest series name, after its key where the table shows keys.
  double tableNames() const {
    const QFontMetricsF fm(tableText(QString()).font);
    double w = 0;
    for (const ChartSeries* s : tableSeries()) w = std::max(w, fm.horizontalAdvance(s->name));
    return w + (part.dataTable && part.dataTable->keys ? tableKey() + 2 * kMm : 0) + 2 * kMm;
  }
  // A value as its source shows it, whatever the data labels' own format.
  static QString tableValue(const ChartSeries& s, std::size_t i) {
    const QString pattern = chartPattern(s.cacheFormat);
    if (pattern.isEmpty() && i < static_cast<std::size_t>(s.texts.size())) return s.texts[static_cast<qsizetype>(i)];
    return chartNumber(s.values[i], pattern);
  }
  double tableKey() const { return tableText(QString()).font.pixelSize() * 0.6; }

  void drawDataTable(QPainter& p, const Axis& a) {
    const ChartDataTable& table = *part.dataTable;
    const std::vector<const ChartSeries*> rows = tableSeries();
    const double rowH = tableRow(), names = tableNames();
    const double top = plot.bottom(), left = plot.left() - names, right = plot.right();
    const double bottom = top + rowH * static_cast<double>(rows.size() + 1);
    // Each category's column runs from the middle between it and the one before to the next.
    auto edge = [&](int k) { return std::clamp(a.at(k - 0.5, part), plot.left(), plot.right()); };
    std::vector<QString> record;
    auto cell = [&](const QString& s, const QRectF& box, Qt::Alignment how) {
      const Text t = tableText(s);
      drawText(p, t, box.adjusted(kMm, 0, -kMm, 0), how | Qt::AlignVCenter);
      record.push_back(s);
    };
    for (int k = 0; k < a.count; ++k) cell(a.labels.value(k), QRectF(QPointF(edge(k), top), QPointF(edge(k + 1), top + rowH)), Qt::AlignHCenter);
    drawn.dataTable.push_back(record);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      record.clear();
      const ChartSeries& s = *rows[r];
      const double y = top + rowH * static_cast<double>(r + 1);
      double x = left + kMm;
      if (table.keys) {
        const double side = tableKey();
        const QRectF key(x, y + (rowH - side) / 2, side, side);
        const ChartFill f = s.fill.visible() ? s.fill : ChartFill::solid(s.color());
        p.setBrush(brushOf(p, f, key));
        p.setPen(Qt::NoPen);
        p.drawRect(key);
        x += side + kMm;
      }
      cell(s.name, QRectF(QPointF(x - kMm, y), QPointF(plot.left(), y + rowH)), Qt::AlignLeft);
      for (int k = 0; k < a.count; ++k) {
        const bool has = k < static_cast<int>(s.values.size()) && finite(s.values[static_cast<std::size_t>(k)]);
        cell(has ? tableValue(s, static_cast<std::size_t>(k)) : QString(),
             QRectF(QPointF(edge(k), y), QPointF(edge(k + 1), y + rowH)), Qt::AlignHCenter);
      }
      drawn.dataTable.push_back(record);
    }
    QPen pen = penOf(table.line);
    if (pen.style() == Qt::NoPen) return;
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    std::vector<QLineF> lines;
    if (table.rules)
      for (std::size_t r = 1; r <= rows.size(); ++r) lines.emplace_back(left, top + rowH * static_cast<double>(r), right, top + rowH * static_cast<double>(r));
    if (table.columns) {
      for (int k = 0; k <= a.count; ++k) lines.emplace_back(edge(k), top, edge(k), bottom);
      lines.emplace_back(left, top + rowH, left, bottom);
    }
    if (table.outline) {
      lines.emplace_back(plot.left(), top, right, top);
      lines.emplace_back(left, bottom, right, bottom);
      lines.emplace_back(right, top, right, bottom);
      lines.emplace_back(left, top + rowH, left, bottom);
      lines.emplace_back(left, top + rowH, plot.left(), top + rowH);
      lines.emplace_back(plot.left(), top, plot.left(), top + rowH);
    }
    if (!lines.empty()) p.drawLines(lines.data(), static_cast<int>(lines.size()));
  }

  bool labelsShown(const Axis& a) const {
    return a.shown && a.index >= 0 && a.props(part).tickLabels != QLatin1String("none");
  }
  // Labels at the other axis's high end stand on the plot's other side from their axis; a data
  // table or a surface's names keep theirs.
  bool labelsFar(const Axis& a) const {
    const QString& at = a.props(part).tickLabels;
    if (tableUnder(a) || a.surface || (at != QLatin1String("high") && at != QLatin1String("low"))) return a.lineFar();
    return (a.far != a.lowFar) != (at == QLatin1String("high"));
  }

  // From the tick marks' ends to the labels: a millimetre beside an upright axis, under or over a
  // level one nearly a third of the labels' size.
  double labelGap(const Axis& a) const {
    const double usual = a.vertical ? kLabelGap : 0.31 * axisText(a, QString()).font.pixelSize();
    return a.category && a.index >= 0 ? usual * a.props(part).labelOffset / 100 : usual;
  }

  // How far tick marks of this kind reach out of the plot, and into it.
  static double outerTick(const QString& marks) { return marks == QLatin1String("out") || marks == QLatin1String("cross") ? kTick : 0; }
  static double innerTick(const QString& marks) { return marks == QLatin1String("in") || marks == QLatin1String("cross") ? kTick : 0; }
  // Labels stand beyond outward ticks: major ones, or the minor ones a flat chart's value axis
  // draws (half as long, they move the labels as far as a major one).
  double tickOut(const Axis& a, bool minorDrawn = true) const {
    if (a.index < 0 || !a.shown) return 0;
    const bool minor = minorDrawn && !a.category;
    return std::max(outerTick(a.props(part).majorTicks), minor ? outerTick(a.props(part).minorTicks) : 0.0);
  }

  // --- layout of the whole chart --------------------------------------------------------------

  struct Placed {
    Text text;
    QRectF box;
    double angle = 0;
    double above = 0, below = 0;  // room in the box over and under the text
    double side = 0;               // and beside it, where it shows (turned)
  };
  std::optional<Placed> title;
  std::vector<Placed> axisTitles;
  struct LegendEntry {
    QString name;
    const ChartSeries* series = nullptr;
    const ChartGroup* group = nullptr;
    int point = -1;  // a point's entry (pies, varied colours)
    ChartFill fill;  // bands of a surface
    const ChartTrendline* trend = nullptr;  // a trendline's entry, after its series'
  };
  std::vector<LegendEntry> legendEntries;
  QRectF legendBox;
  QSizeF chartSize;  // of the last paint, in points
  std::optional<QRectF> chartClip;  // what the chart's caller clips it to, if anything
  Text legendFontText;
  double symbolW = 0, symbolH = 0;
  std::vector<QRectF> entryBoxes;
  QStringList entryNames;  // as laid out, long ones broken into lines
  QRectF plot, roundArea;
  bool cramped = false;  // no room for the plot beside its axes' labels
  QMarginsF aroundPlot;  // the room the axes' labels take round the plot

  static QRectF manual(const ChartLayout& l, const QSizeF& size, const QRectF& automatic) {
    QRectF r = automatic;
    const double x = l.xEdge ? l.x * size.width() : automatic.x() + l.x * size.width();
    const double y = l.yEdge ? l.y * size.height() : automatic.y() + l.y * size.height();
    if (l.sized) return QRectF(x, y, l.w * size.width(), l.h * size.height());
    r.moveTopLeft(QPointF(x, y));
    return r;
  }

  static bool drawsTrendlines(const ChartGroup& g) { return !g.threeD && isCartesian(g.kind) && g.kind != ChartKind::Surface; }
  // The file's name for a trendline, else its kind and its series'.
  static QString trendName(const ChartTrendline& t, const QString& series) {
    if (!t.name.isEmpty()) return t.name;
    using Kind = TrendFit::Kind;
    const char* kind = "Linear";
    switch (t.fit.kind) {
      case Kind::Linear: break;
      case Kind::Exponential: kind = "Exponential"; break;
      case Kind::Logarithmic: kind = "Logarithmic"; break;
      case Kind::Polynomial: kind = "Polynomial"; break;
      case Kind::Power: kind = "Power"; break;
      case Kind::MovingAverage: kind = "Moving average"; break;
    }
    return QStringLiteral("%1 (%2)").arg(QLatin1String(kind), series);
  }

  void collectLegend() {
    legendEntries.clear();
    for (const ChartGroup& g : part.groups) {
      const bool perPoint = g.kind == ChartKind::Pie || g.kind == ChartKind::Doughnut || g.kind == ChartKind::OfPie ||
                            (g.varyColors && g.series.size() == 1 && g.kind == ChartKind::Bar);
      if (g.kind == ChartKind::Surface) {
        for (const auto& [name, color] : bandEntries) legendEntries.push_back({name, nullptr, &g, -1, ChartFill::solid(color)});
        continue;
      }
      if (perPoint && !g.series.empty()) {
        const ChartSeries& s = g.series.front();
        const QStringList cats = categoriesOf(g);
        for (int i = 0; i < static_cast<int>(s.values.size()); ++i) legendEntries.push_back({cats.value(i), &s, &g, i, {}});
        continue;
      }
      for (const ChartSeries& s : g.series) legendEntries.push_back({s.name, &s, &g, -1, {}});
    }
    // Trendlines are named after all series, in series order; each stands after its series.
    auto deleted = [&](std::size_t i) {
      return std::find(part.legendDeleted.begin(), part.legendDeleted.end(), static_cast<int>(i)) != part.legendDeleted.end();
    };
    std::size_t trendIndex = legendEntries.size();
    std::vector<LegendEntry> kept;
    for (std::size_t i = 0; i < legendEntries.size(); ++i) {
      const LegendEntry& e = legendEntries[i];
      if (!deleted(i)) kept.push_back(e);
      if (!e.series || e.point >= 0 || !drawsTrendlines(*e.group)) continue;
      for (const ChartTrendline& t : e.series->trendlines)
        if (!deleted(trendIndex++)) kept.push_back({trendName(t, e.series->name), e.series, e.group, -1, {}, &t});
    }
    legendEntries = std::move(kept);
    // A legend beside a plot of series stacked upwards names them from the top, as they stand.
    const QString& pos = part.legendPos;
    bool upwards = !part.groups.empty() && (pos == QLatin1String("r") || pos == QLatin1String("l") || pos == QLatin1String("tr"));
    for (const ChartGroup& g : part.groups)
      upwards = upwards && g.stacked() && (g.kind == ChartKind::Area || (g.kind == ChartKind::Bar && !g.horizontal));
    // Bars lying side by side name their series from the top down, as they stand: the first
    // series lies lowest in each category.
    bool sideways = !part.groups.empty();
    for (const ChartGroup& g : part.groups) sideways = sideways && g.kind == ChartKind::Bar && g.horizontal && !g.stacked();
    for (const LegendEntry& e : legendEntries) upwards = upwards && e.point < 0, sideways = sideways && e.point < 0;
    // Reversed series by series: a trendline's entry stays after its series'.
    if (upwards || sideways) {
      std::reverse(legendEntries.begin(), legendEntries.end());
      for (auto it = legendEntries.begin(); it != legendEntries.end();) {
        auto end = std::find_if(it, legendEntries.end(), [](const LegendEntry& e) { return !e.trend; });
        if (end != legendEntries.end()) ++end;
        std::reverse(it, end);
        it = end;
      }
    }
  }

  // Lays the legend out in rows and columns within `room`; returns its size. Beside the plot its
  // names break at the room's width, and it takes more columns, `across` wide at most, while its
  // rows stand taller than the room. A legend whose box the file sizes (`spread`) fills it, its
  // entries spaced evenly across and down. Rows that still do not fit are left out, rather than
  // drawn over the title or off the chart: entryBoxes holds the entries shown, the first ones.
  QSizeF layLegend(const QSizeF& room, bool wide, bool spread = false, double across = 0) {
    entryBoxes.clear();
    legendFontText = textOf(QString(), part.legendText, part.fontPt);
    const double pt = legendFontText.font.pixelSize();
    const QFontMetricsF fm(legendFontText.font);
    const double xPad = std::max(2.835, pt * 0.33), xOff = std::max(2.835, pt * 0.66);
    const double yPad = std::max(2.835, pt * 0.2), yOff = std::max(2.835, pt * 0.08), gap = std::max(2.835, pt * 0.22);
    symbolH = pt * 0.6;
    // A line's key is 8 mm long whatever the font, 16 mm where a line is dashed, so the dash shows.
    bool lines = false, dashed = false;
    for (const auto& e : legendEntries)
      if (e.trend || (e.group && linesOf(*e.group) && e.point < 0 && e.series)) {
        const ChartStroke& l = e.trend ? e.trend->line : e.series->line;
        lines = true;
        dashed = dashed || (l.kind == ChartStroke::Kind::Solid && l.dash != Qt::SolidLine);
      }
    symbolW = lines ? (dashed ? 16 : 8) * kMm : symbolH;
    const int n = static_cast<int>(legendEntries.size());
    if (n == 0) return {};
    // A name wider than the legend may be breaks between words. Spread entries keep no padding
    // of their own: a name breaks where it is wider than the box beside its key, however narrow.
    const double scale = screenScale(legendFontText.font);
    const double most = room.width() - (spread ? 0 : 2 * xPad + (wide ? xOff : 0)) - symbolW - gap;
    const double rowH = lineMetrics(legendFontText.font).height();
    std::vector<double> widths, heights;
    double widest = 0;
    entryNames.clear();
    for (const auto& e : legendEntries) {
      entryNames << (spread || most > 3 * pt ? wrapped(e.name, legendFontText.font, most / scale) : e.name);
      const QStringList lines = entryNames.back().split(QLatin1Char('\n'));
      double w = 0;
      for (const QString& line : lines) w = std::max(w, fm.horizontalAdvance(line) * scale);
      widths.push_back(w);
      heights.push_back(rowH * static_cast<double>(lines.size()));
      widest = std::max(widest, w);
    }
    const double vPad = spread ? 0 : yPad, step = spread ? 0 : yOff;
    // Per column its width, per row its height, of the first `count` entries `cols` to a row.
    std::vector<double> colW, rowHs;
    auto grid = [&](int cols, int count) {
      colW.assign(static_cast<std::size_t>(cols), 0);
      rowHs.assign(static_cast<std::size_t>((count + cols - 1) / cols), 0);
      for (int i = 0; i < count; ++i) {
        auto& w = colW[static_cast<std::size_t>(i % cols)];
        w = std::max(w, symbolW + gap + widths[static_cast<std::size_t>(i)]);
        auto& h = rowHs[static_cast<std::size_t>(i / cols)];
        h = std::max(h, heights[static_cast<std::size_t>(i)]);
      }
    };
    auto tallness = [&] { return 2 * vPad + std::accumulate(rowHs.begin(), rowHs.end(), 0.0) + static_cast<double>(rowHs.size() - 1) * step; };
    int cols = 1;
    if (wide) {
      // Spread entries need no spacing of their own to fit.
      const double entry = (spread ? 0 : xOff) + symbolW + gap + widest;
      const int fit = static_cast<int>(std::clamp((room.width() - (spread ? 0 : 2 * xPad)) / entry, 1.0, 1e6));
      const int needed = (n + fit - 1) / fit;
      cols = (n + needed - 1) / needed;
    } else {
      // The rows' own heights decide, names broken into lines and all.
      const double widthMost = across > 0 ? across : room.width();
      for (; cols < n; ++cols) {
        grid(cols, n);
        if (tallness() <= room.height()) break;
        grid(cols + 1, n);
        if (2 * xPad + std::accumulate(colW.begin(), colW.end(), 0.0) + cols * xOff > widthMost) break;
      }
    }
    grid(cols, n);
    int rows = 0;
    for (double h = 2 * vPad - step; rows < static_cast<int>(rowHs.size()); ++rows) {
      h += rowHs[static_cast<std::size_t>(rows)] + step;
      if (h > room.height()) break;
    }
    const int count = std::min(n, rows * cols);
    grid(cols, count);
    const double tall = std::accumulate(rowHs.begin(), rowHs.end(), 0.0);
    double left = xPad, top = yPad, aside = xOff, down = yOff;
    if (spread) {
      const double used = std::accumulate(colW.begin(), colW.end(), 0.0);
      aside = left = std::max(0.0, (room.width() - used) / (cols + 1));
      down = top = std::max(0.0, (room.height() - tall) / (rows + 1));
    }
    double x = left;
    for (int col = 0; col < cols; ++col) {
      double y = top;
      for (int row = 0; row < rows; ++row) {
        const int i = col + row * cols;
        if (i >= count) break;
        entryBoxes.emplace_back(x, y, colW[static_cast<std::size_t>(col)], heights[static_cast<std::size_t>(i)]);
        y += rowHs[static_cast<std::size_t>(row)] + down;
      }
      x += colW[static_cast<std::size_t>(col)] + (col + 1 < cols ? aside : 0);
    }
    // Entries were placed column by column; order them as the entries are.
    std::vector<QRectF> ordered(static_cast<std::size_t>(count));
    std::size_t k = 0;
    for (int col = 0; col < cols; ++col)
      for (int row = 0; row < rows; ++row) {
        const int i = col + row * cols;
        if (i < count && k < entryBoxes.size()) ordered[static_cast<std::size_t>(i)] = entryBoxes[k++];
      }
    entryBoxes = ordered;
    if (spread) return room;
    if (count == 0) return {};
    return {x + xPad, yPad + tall + (rows - 1) * yOff + yPad};
  }

  // How long a title's lines may grow: four fifths of the chart along the way the title reads
  // as usual (across the chart, up beside an upright axis); turned from that, a fifth of the
  // chart across an axis's title, a little under half its height for the chart's own (no
  // axis), so the reference breaks them.
  static double titleWidth(double angle, std::optional<bool> uprightAxis, const QSizeF& chart) {
    const double turn = std::fabs(angle);
    if (uprightAxis && *uprightAxis) return turn >= 75 ? 0.8 * chart.height() : 0.2 * chart.width();
    if (turn <= 15) return 0.8 * chart.width();
    return uprightAxis ? 0.2 * chart.height() : 0.49 * chart.height();
  }

  // A title set with its letters one under another, upright.
  static void stack(Placed& t) {
    t.text.text = stackedLetters(t.text.text);
    t.text.spanLines.clear();
    t.text.lineFonts.clear();
    t.angle = 0;
  }

  void layout(const QSizeF& size) {
    const double dx = size.width() * 0.02, dy = size.height() * 0.02;
    // Title, legend and plot keep within the chart area's border.
    const double edge = part.chartLine.kind == ChartStroke::Kind::Solid ? std::max(0.0, part.chartLine.width) / 2 : 0;
    const QRectF inside = QRectF(QPointF(0, 0), size).adjusted(edge, edge, -edge, -edge);
    QRectF rest = inside;
    title.reset();
    if (part.hasTitle && !part.title.isEmpty()) {
      Placed t;
      t.text = textOf(part.title, part.titleText, 18);
      for (const ChartText& line : part.titleLines) t.text.lineFonts.push_back(textOf(QString(), line, 18).font);
      if (!part.titleRuns.empty()) t.text.spanLines = spansOf(part.titleRuns, 18);
      // The title turns as its body says.
      const double turn = turnOf(part.titleText).value_or(0);
      t.angle = std::fabs(turn) > 0.5 ? turn : 0;
      if (stackedText(part.titleText)) stack(t);
      else wrapLines(t.text, titleWidth(t.angle, std::nullopt, inside.size()));
      QSizeF s = t.text.size();
      // The title's frame stands taller than its lines: a third of the size over them, three
      // tenths under them.
      const double px = t.text.font.pixelSize();
      t.above = px / 3, t.below = px * 0.3;
      s.rheight() += t.above + t.below;
      // Turned, the room beside the text, a quarter of its size each way, turns into its height.
      if (t.angle != 0) t.side = px / 4, s.rwidth() += 2 * t.side;
      s = turned(s, t.angle);
      const double top = inside.top() + dy + 1.1 * kMm;
      t.box = QRectF(rest.center().x() - s.width() / 2, top, s.width(), s.height());
      if (part.titleLayout) t.box = manual(*part.titleLayout, size, t.box);
      else if (!part.titleOverlay) rest.setTop(top + s.height());
      title = t;
    }
    collectLegend();
    legendBox = QRectF();
    if (part.legend && !legendEntries.empty()) {
      const QString pos = part.legendPos;
      const bool wide = pos == QLatin1String("b") || pos == QLatin1String("t");
      const double xm = 2.1 * kMm, ym = 0, room = 2 * kMm, atTop = 1.83 * kMm;
      // A legend beside the plot may widen to the chart's width, less its margin, to keep its
      // rows below the title; one above it stands a little below the title.
      const QSizeF s = wide ? layLegend(QSizeF(rest.width(), rest.height() - (pos == QLatin1String("t") ? atTop : 0)), true)
                            : layLegend(QSizeF(rest.width() / 3, rest.height()), false, false, rest.width() - xm);
      QRectF box;
      const QPointF c = inside.center();
      // Centred on the chart, a legend beside the plot keeps within it, its entries below the
      // title's lines: the room under those lines and round the entries is empty where no frame
      // shows it.
      double clear = rest.top();
      if (title && !part.titleLayout && !part.titleOverlay) {
        auto shows = [](const ChartFrame& f) { return f.fill.visible() || f.line.kind == ChartStroke::Kind::Solid; };
        if (!shows(part.titleFrame)) clear = title->box.bottom() - title->below;
        if (!shows(part.legendFrame) && !entryBoxes.empty()) clear -= entryBoxes.front().top();
      }
      const double middle = std::clamp(c.y() - s.height() / 2, clear, std::max(clear, inside.bottom() - s.height()));
      if (pos == QLatin1String("b")) box = QRectF(c.x() - s.width() / 2, inside.bottom() - ym - s.height(), s.width(), s.height());
      else if (pos == QLatin1String("t")) box = QRectF(c.x() - s.width() / 2, rest.top() + atTop, s.width(), s.height());
      else if (pos == QLatin1String("l")) box = QRectF(inside.left() + xm, middle, s.width(), s.height());
      else if (pos == QLatin1String("tr")) box = QRectF(inside.right() - xm - s.width(), rest.top() + ym, s.width(), s.height());
      else box = QRectF(inside.right() - xm - s.width(), middle, s.width(), s.height());
      // A legend the file moves keeps its room where it would stand, unless it may overlay the
      // plot: moving it does not give the plot more room.
      if (!part.legendOverlay && !s.isEmpty()) {
        // Beside a flat plot the legend's margin is the plot's own; a 3-D scene, laid out apart,
        // keeps its own margin.
        const double beside = threeDCartesian() ? xm : 0;
        if (pos == QLatin1String("b")) rest.setBottom(box.top() - room);
        else if (pos == QLatin1String("t")) rest.setTop(box.bottom());
        else if (pos == QLatin1String("l")) rest.setLeft(box.right() + beside);
        else rest.setRight(box.left() - beside);
      }
      if (part.legendLayout) {
        box = manual(*part.legendLayout, size, box);
        if (part.legendLayout->sized) layLegend(box.size(), true, true);
      }
      legendBox = box;
    }

    setUpAxes();
    // Axis titles take their room beside the plot.
    axisTitles.clear();
    // A value axis's unit label comes first, at the axis's far end.
    struct TitleRoom {
      int axis;
      double further;  // the room of texts before it on the same side
      bool atEnd;
    };
    std::vector<TitleRoom> titleRooms;
    std::vector<std::pair<int, bool>> texts;
    for (std::size_t i = 0; i < axes.size(); ++i) {
      const Axis& a = axes[i];
      if (a.index < 0) continue;
      // A deleted axis keeps its title, which the file lists on its own.
      if (a.shown && a.props(part).showUnitLabel && !a.category) texts.emplace_back(static_cast<int>(i), true);
      if (!a.props(part).title.isEmpty()) texts.emplace_back(static_cast<int>(i), false);
    }
    std::map<int, double> taken;  // by axis: the room its texts take so far
    for (const auto& [i, unitLabel] : texts) {
      const Axis& a = axes[static_cast<std::size_t>(i)];
      const ChartAxis& props = a.props(part);
      Placed t;
      t.text = unitLabel ? textOf(props.unitLabel, props.unitText, part.fontPt) : textOf(props.title, props.titleText, part.fontPt);
      if (unitLabel) t.text.font.setBold(props.unitText.bold.value_or(true));
      else if (!props.titleRuns.empty()) t.text.spanLines = spansOf(props.titleRuns, part.fontPt);
      // Upright titles read upwards on either side and level ones across, unless the part turns
      // them.
      const ChartText& look = unitLabel ? props.unitText : props.titleText;
      t.angle = turnOf(look).value_or(a.vertical ? -90 : 0);
      if (stackedText(look)) stack(t);
      else wrapLines(t.text, titleWidth(t.angle, a.vertical, size));
      const QSizeF s = turned(t.text.size(), t.angle);
      t.box = QRectF(QPointF(), s);
      // The first text beside an axis keeps its clear of the plot; the next stands past it.
      const double own = a.vertical ? s.width() : s.height();
      const double room = taken.count(i) ? own + kMm : own + (a.vertical ? 6.1 : 6.3) * kMm;
      if (a.vertical) {
        if (a.far) rest.setRight(rest.right() - room);
        else rest.setLeft(rest.left() + room);
      } else {
        if (a.far) rest.setTop(rest.top() + room);
        else rest.setBottom(rest.bottom() - room);
      }
      axisTitles.push_back(t);
      titleRooms.push_back({i, taken.count(i) ? taken[i] + kMm : 0, unitLabel});
      taken[i] += own;
    }

    QRectF avail = rest.adjusted(dx, dy, -dx, -dy);
    bool inner = false;
    if (part.plotLayout && part.plotLayout->sized) {
      avail = manual(*part.plotLayout, size, avail);
      inner = part.plotLayout->inner;
    }
    bool cartesian = false;
    for (const ChartGroup& g : part.groups) cartesian = cartesian || isCartesian(g.kind);
    plot = avail;
    roundArea = avail;
    aroundPlot = QMarginsF();
    cramped = false;
    if (cartesian && threeDCartesian()) {
      layout3D(avail);
    } else if (cartesian) {
      labelRoom = avail.height() * kTurnedShare;
      for (int round = 0; round < 3; ++round) {
        double left = 0, right = 0, top = 0, bottom = 0;
        for (Axis& a : axes) {
          a.plot = plot;
          const double len = a.vertical ? plot.height() : plot.width();
          if (!a.category) scaleAxis(a, len, a.vertical && !uprightValues(a) ? lineMetrics(axisText(a, QString()).font).height() : valueLabelExtentWidest(a));
          double extent = 0;
          if (tableUnder(a)) {
            fitCategoryLabels(a);
            extent = tableRow() * static_cast<double>(tableSeries().size() + 1);
            left = std::max(left, tableNames());
          } else {
            if (labelsShown(a)) extent = (a.category ? fitCategoryLabels(a) : valueLabelExtent(a)) + labelGap(a);
            if (labelsShown(a) && a.category) {
              a.leafExtent = extent - labelGap(a);
              for (double level : groupExtents(a)) extent += level;
            }
            extent += tickOut(a);
          }
          if (a.category && !labelsShown(a)) a.shown_.clear();
          if (a.surface) {
            extent = kLabelGap;
            for (const ChartGroup& g : part.groups)
              if (g.kind == ChartKind::Surface)
                for (const ChartSeries& s : g.series) extent = std::max(extent, axisText(a, s.name).size().width() + kLabelGap);
          }
          a.extent = extent;
          if (!a.shown) continue;
          auto keep = [&](bool far, double room) {
            double& side = a.vertical ? (far ? right : left) : (far ? top : bottom);
            side = std::max(side, room);
          };
          // Labels set apart from their axis stand as far off the plot as beside it, ticks and
          // all; the axis keeps no room for its ticks then. Categories next to an axis crossing
          // the values between their ends stand inside the plot, and take no room beside it.
          if (!crossesInside(a)) keep(labelsFar(a), extent);
          // The end labels of a value axis reach half their size past the plot; turned along a
          // level axis, the last one reaches as far past its tick as it stands there. The last
          // stands at the bottom (at the left) of an axis running reversed.
          if (!a.category && labelsShown(a) && !a.surface) {
            const QSizeF last = axisText(a, a.labels.value(a.labels.size() - 1)).size();
            const QSizeF first = axisText(a, a.labels.value(0)).size();
            const bool reversed = a.reversed(part);
            double& end = a.vertical ? (reversed ? bottom : top) : (reversed ? left : right);
            double& start = a.vertical ? (reversed ? top : bottom) : (reversed ? right : left);
            if (a.vertical) end = std::max(end, turned(last, a.angle).height() / 2);
            else if (std::fabs(a.angle) > 0.5) end = std::max(end, turnedShift(a, last.width()) + turned(last, a.angle).width() / 2);
            else end = std::max(end, last.width() / 2);
            if (std::fabs(a.angle) <= 0.5) start = std::max(start, (a.vertical ? first.height() : first.width()) / 2);
          }
          // Turned along a level axis, category labels run past their places, beyond the plot's
          // sides near its ends, as do level ones thinned out, wider than their slots; the plot
          // moves in to keep them whole within the chart.
          const bool turnedLabels = std::fabs(a.angle) > 0.5;
          if (a.category && !a.vertical && !a.surface && labelsShown(a) && !tableUnder(a) && (turnedLabels || a.every > 1)) {
            for (int i : labelPlaces(a)) {
              const QSizeF s = axisText(a, a.shown_.value(i)).size();
              const double centre = a.at(i, part) + (turnedLabels ? turnedShift(a, s.width()) : 0), half = turned(s, a.angle).width() / 2;
              left = std::max(left, plot.left() - (centre - half));
              right = std::max(right, centre + half - plot.right());
            }
          }
        }
        plot = inner ? avail : avail.adjusted(left, top, -right, -bottom);
        aroundPlot = QMarginsF(left, top, right, bottom);
        // With no room left the plot is not drawn, rather than drawn over the title and legend;
        // the next round measures its axes on the whole room again.
        cramped = plot.width() < 4 || plot.height() < 4;
        if (cramped) plot = avail;
      }
      for (Axis& a : axes) a.plot = plot;
    } else {
      // Round plots: the largest square; a pie of pie or bar takes two.
      bool two = false;
      for (const ChartGroup& g : part.groups) two = two || g.kind == ChartKind::OfPie;
      const double side = std::max(1.0, std::min(two ? avail.width() / 2.2 : avail.width(), avail.height()));
      plot = QRectF(avail.center().x() - (two ? side * 1.1 : side / 2), avail.center().y() - side / 2, two ? side * 2.2 : side, side);
    }
    // Axis titles beside the axes' labels, centred on the plot with its axes' labels (as
    // LibreOffice measures them: an upright title 0.54 mm, a level one 1.07 mm further out).
    const QRectF withAxes = plot.marginsAdded(aroundPlot);
    // What stands between the plot and an axis's title: its labels, unless they stand across.
    auto beside = [this](const Axis& a) { return labelsFar(a) == a.far ? a.extent : a.lineFar() == a.far ? tickOut(a) : 0.0; };
    std::size_t k = 0;
    for (const TitleRoom& tr : titleRooms) {
      const Axis& a = axes[static_cast<std::size_t>(tr.axis)];
      Placed& t = axisTitles[k++];
      const QSizeF s = t.box.size();
      if (a.vertical) {
        const double off = beside(a) + dx + 0.54 * kMm + tr.further;
        // Clear of category labels that run past the plot's side too: no nearer than its room.
        const double x = a.far ? std::max(plot.right() + off, avail.right() + dx + 0.54 * kMm + tr.further)
                               : std::min(plot.left() - off, avail.left() - dx - 0.54 * kMm - tr.further) - s.width();
        const double y = tr.atEnd ? (a.reversed(part) ? plot.bottom() - s.height() : plot.top()) : withAxes.center().y() - s.height() / 2;
        t.box = QRectF(x, y, s.width(), s.height());
      } else {
        const double off = beside(a) + dy + 1.07 * kMm + tr.further;
        const double y = a.far ? plot.top() - off - s.height() : plot.bottom() + off;
        const double x = tr.atEnd ? (a.reversed(part) ? plot.left() : plot.right() - s.width()) : withAxes.center().x() - s.width() / 2;
        t.box = QRectF(x, y, s.width(), s.height());
      }
    }
  }

  double valueLabelExtentWidest(Axis& a) {
    // The widest label of a provisional scale stands for the room one tick needs; beside an
    // upright axis, labels set upright, their tallest.
    scaleAxis(a, 1000, 0);
    const QFontMetricsF fm(axisText(a, QString()).font);
    double w = 0;
    if (a.vertical) {
      const double turn = turnOf(a.props(part).text).value_or(0);
      for (const QString& l : a.labels) w = std::max(w, turned(axisText(a, l).size(), turn).height());
      return w * 1.2;
    }
    for (const QString& l : a.labels) w = std::max(w, fm.horizontalAdvance(l));
    return w * 1.2;
  }
  // Value labels beside an upright axis that stand upright, stacked or turned a quarter.
  bool uprightValues(const Axis& a) const {
    if (a.index < 0) return false;
    return stacked(a) || std::fabs(turnOf(a.props(part).text).value_or(0)) > 89.5;
  }

  // --- drawing ---------------------------------------------------------------------------------

  QStringList valueLabels, dataLabels;

  void fillRect(QPainter& p, const QRectF& r, const ChartFill& f, const ChartStroke& s) {
    p.setBrush(brushOf(p, f, r));
    p.setPen(penOf(s));
    if (f.visible() || s.kind == ChartStroke::Kind::Solid) p.drawRect(r);
  }

  // A blank point shows no label, whatever its series asks; a point past the values (a slice
  // standing for several) has its own.
  static bool labelled(const ChartSeries& s, std::size_t i) { return s.labelsAt(i).any() && (i >= s.values.size() || finite(s.values[i])); }

  QString valueText(const ChartSeries& s, std::size_t i, double v) const {
    if (!finite(v)) return {};
    const ChartLabels& l = s.labelsAt(i);
    QString code = l.formatCode.isEmpty() ? s.cacheFormat : l.formatCode;
    if (l.formatCode.isEmpty() && code.isEmpty() && i < static_cast<std::size_t>(s.texts.size())) return s.texts[static_cast<qsizetype>(i)];
    return chartNumber(v, chartPattern(code));
  }

  // `combined`: the value of a slice that stands for several points (of-pie), which has no
  // category of its own.
  QString labelText(const ChartGroup& g, const ChartSeries& s, std::size_t i, double share, std::optional<double> combined = {}) const {
    QStringList parts;
    const ChartLabels& l = s.labelsAt(i);
    const QString value = combined ? valueText(s, i, *combined) : i < s.values.size() ? valueText(s, i, s.values[i]) : QString();
    const QString percent =
        finite(share) ? chartNumber(share, l.formatCode.contains(QLatin1Char('%')) ? chartPattern(l.formatCode) : QStringLiteral("0%")) : QString();
    const auto cell = s.cellLabels.find(static_cast<long long>(i));
    const QString cellText = cell == s.cellLabels.end() || combined ? QString() : cell->second;
    const QString bubble = i < s.sizes.size() ? chartNumber(s.sizes[i], QString()) : QString();
    // Text of the label's own, its fields filled in.
    if (l.custom) {
      QString out;
      std::vector<ChartTextRun> runs;
      for (const ChartLabelRun& r : *l.custom) {
        QString piece;
        if (r.field == QLatin1String("VALUE") || r.field == QLatin1String("YVALUE")) piece = value;
        else if (r.field == QLatin1String("SERIESNAME")) piece = s.name;
        else if (r.field == QLatin1String("CATEGORYNAME") || r.field == QLatin1String("XVALUE")) piece = combined ? QString() : categoryText(g, s, i);
        else if (r.field == QLatin1String("PERCENTAGE")) piece = percent;
        else if (r.field == QLatin1String("CELLRANGE")) piece = cellText;
        else if (r.field == QLatin1String("BUBBLESIZE")) piece = bubble;
        else piece = r.text;
        out += piece;
        if (l.customLooks && !piece.isEmpty()) runs.push_back({piece, r.look});
      }
      // labelLook() draws them in their looks, knowing the point but not its fields.
      if (l.customLooks) labelRuns[{&s, i}] = std::move(runs);
      return out;
    }
    // Without a separator of the file's, a slice's texts stand one under another.
    const bool round = g.kind == ChartKind::Pie || g.kind == ChartKind::Doughnut || g.kind == ChartKind::OfPie;
    const QString sep = !l.separator.isEmpty() ? l.separator : round ? QStringLiteral("\n") : QStringLiteral("; ");
    if (l.cells && !cellText.isEmpty()) parts << cellText;
    if (l.seriesName) parts << s.name;
    if (l.category && !combined) parts << categoryText(g, s, i);
    if (l.value && !value.isEmpty()) parts << value;
    if (l.percent && !percent.isEmpty()) parts << percent;
    if (l.bubbleSize && !bubble.isEmpty()) parts << bubble;
    return parts.join(sep);
  }

  // A data label's text, and the room it takes with its key and its box.
  struct LabelLook {
    Text text;
    double key = 0, keyGap = 0;
    QSizeF content, box;
    bool boxed = false;
    bool shaped = false;   // its box in an outline of its own
    bool callout = false;  // that outline points at the label's point
  };
  // A label's own text whose runs differ in look, as labelText() last filled it in; by point.
  mutable std::map<std::pair<const ChartSeries*, std::size_t>, std::vector<ChartTextRun>> labelRuns;

  // How wide a label's lines run before they break: a share of the chart's shorter side, as the
  // reference breaks them whatever the slot or the font.
  double labelWrapWidth() const { return 0.325 * std::min(chartSize.width(), chartSize.height()); }

  // `wrapWidth`: where given, the text breaks into lines that wide between words (unless the
  // file keeps it on one line).
  LabelLook labelLook(const ChartSeries& s, std::size_t i, const QString& text, double wrapWidth = 0) const {
    const ChartLabels& l = s.labelsAt(i);
    LabelLook out;
    out.text = textOf(text, l.text, part.fontPt);
    const QColor ink = !l.text.color.isValid() && !part.text.color.isValid() ? QColor(0x40, 0x40, 0x40) : out.text.color;
    out.text.color = ink;
    // A value's format may colour it ("[Red]" and the rest), over the text's own colour.
    if (const QString code = l.formatCode.isEmpty() ? s.cacheFormat : l.formatCode; l.value && !code.isEmpty() && i < s.values.size())
      if (const QColor tint = chartNumberColor(s.values[i], code); tint.isValid()) out.text.color = tint;
    // Runs of their own looks, where they still spell the text (a pie may have broken it).
    if (const auto own = labelRuns.find({&s, i}); l.customLooks && own != labelRuns.end()) {
      std::vector<ChartTextRun> runs = own->second;
      QString plain;
      for (ChartTextRun& r : runs) {
        plain += r.text;
        const ChartText look = r.look.over(l.text);
        r.look = look;
        if (!look.color.isValid() && !part.text.color.isValid()) r.look.color = ink;
      }
      if (plain.simplified() == text.simplified()) {
        out.text.spanLines = spansOf(runs, part.fontPt);
        // Lines the caller broke break the runs as wide.
        if (text.contains(QLatin1Char('\n')) && !plain.contains(QLatin1Char('\n'))) {
          double widest = 0;
          for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, QFontMetricsF(out.text.font).horizontalAdvance(line));
          wrapLines(out.text, widest + 0.5, false);
        }
      }
    }
    if (wrapWidth > 0 && l.wrap) wrapLines(out.text, wrapWidth, false);
    // The series' key, where the label shows it, stands before the text, as the legend's does.
    out.key = l.legendKey ? out.text.font.pixelSize() * 0.6 : 0;
    out.keyGap = out.key > 0 ? std::max(2.835, out.text.font.pixelSize() * 0.22) : 0;
    out.content = out.text.size() + QSizeF(out.key + out.keyGap, 0);
    // A label with a box of its own keeps its text a tenth of an inch in from the sides and
    // half that from top and bottom.
    out.boxed = l.fill.visible() || l.border.kind == ChartStroke::Kind::Solid;
    out.box = out.boxed ? out.content + QSizeF(14.4, 7.2) : out.content;
    // An outline of its own: as large as the file makes it, else round the text with those
    // margins; an ellipse's text stands in the rectangle inscribed in it, the root of two smaller.
    if (out.boxed && !l.shape.isEmpty()) {
      out.shaped = true;
      out.callout = l.shape == QLatin1String("wedgeRectCallout") || l.shape == QLatin1String("wedgeRoundRectCallout") ||
                    l.shape == QLatin1String("wedgeEllipseCallout");
      if (l.shapeSize) out.box = QSizeF(l.shapeSize->width() * chartSize.width(), l.shapeSize->height() * chartSize.height());
      else if (l.shape == QLatin1String("ellipse") || l.shape == QLatin1String("wedgeEllipseCallout")) out.box *= std::sqrt(2.0);
    }
    return out;
  }

  // How much farther a callout stands off its point than a plain label, for its pointer to show.
  static double pointerRoom(const LabelLook& look) { return look.callout ? std::clamp(look.box.height() / 2, 2 * kMm, 5 * kMm) : 0; }

  // A label's box drawn in its own outline; a callout's pointer reaches to `point` where that
  // lies outside it, else hides under the box.
  void shapedBox(QPainter& p, const ChartLabels& l, const QRectF& box, bool callout, QPointF point) {
    std::map<std::string, double> adjust;
    for (const auto& [name, v] : l.shapeAdjust)
      if (!callout || (name != "adj1" && name != "adj2")) adjust[name] = v;
    if (callout) {
      const bool off = !box.contains(point);
      adjust["adj1"] = off ? (point.x() - box.center().x()) / box.width() * 100000 : 0;
      adjust["adj2"] = off ? (point.y() - box.center().y()) / box.height() * 100000 : 0;
    }
    // Whole units within reach, as a file would write them.
    for (auto it = adjust.begin(); it != adjust.end();) {
      if (!std::isfinite(it->second)) {
        it = adjust.erase(it);
        continue;
      }
      it->second = std::round(std::clamp(it->second, -1e9, 1e9));
      ++it;
    }
    const Outline o = presetOutline(l.shape.toStdString(), adjust, box.width(), box.height());
    p.setBrush(o.filled ? brushOf(p, l.fill, box) : QBrush(Qt::NoBrush));
    p.setPen(penOf(l.border));
    p.drawPath(o.path.translated(box.topLeft()));
  }

  // A data label centred at `at`, or beside it in direction `away`, `clearance` off it.
  // `edge`: where a leader line to a moved label starts (a slice's rim); else at `at`.
  // `moved`: pushed off its place by its neighbours, so led to its point as one the file moves.
  // `ownLines`: its lines already broken as its place needs (a pie's); else they break at
  // labelWrapWidth().
  void putLabel(QPainter& p, const ChartSeries& s, std::size_t i, const QString& text, QPointF at, QPointF away,
                std::optional<QPointF> edge = {}, double clearance = 2, bool moved = false, bool ownLines = false) {
    if (text.isEmpty()) return;
    const ChartLabels& l = s.labelsAt(i);
    const LabelLook look = labelLook(s, i, text, ownLines ? 0 : labelWrapWidth());
    const Text& t = look.text;
    const QSizeF textSize = t.size(), content = look.content, sz = look.box;
    const double key = look.key, keyGap = look.keyGap;
    const bool boxed = look.boxed;
    clearance += pointerRoom(look);
    QPointF c = at + QPointF(away.x() * (sz.width() / 2 + clearance), away.y() * (sz.height() / 2 + clearance));
    // A label the file moves stands off its own place by shares of the chart, or at them.
    if (l.layout) c = manual(*l.layout, chartSize, QRectF(c - QPointF(sz.width(), sz.height()) / 2, sz)).center();
    // Else one by the chart's edge moves in rather than be cut off by it.
    else if (sz.width() <= chartSize.width() && sz.height() <= chartSize.height())
      c = QPointF(std::clamp(c.x(), sz.width() / 2, chartSize.width() - sz.width() / 2),
                  std::clamp(c.y(), sz.height() / 2, chartSize.height() - sz.height() / 2));
    const QRectF box(c.x() - sz.width() / 2, c.y() - sz.height() / 2, sz.width(), sz.height());
    // Past the plot's edge, as far as the chart's.
    p.save();
    if (chartClip) p.setClipRect(*chartClip);
    else p.setClipping(false);
    // A label moved off its point is tied to it by a leader line where the file asks for one;
    // a callout's own pointer does that.
    if ((l.layout || moved) && l.leaderLines && !look.callout) {
      const QPointF from = edge.value_or(at);
      const QPointF to(std::clamp(from.x(), box.left(), box.right()), std::clamp(from.y(), box.top(), box.bottom()));
      if (QLineF(from, to).length() > 2 * kMm) {
        p.setPen(joinPenOf(l.leaderLine));
        p.drawLine(from, to);
        drawn.leaderLines.emplace_back(from, to);
      }
    }
    if (look.shaped) shapedBox(p, l, box, look.callout, edge.value_or(at));
    else if (boxed) fillRect(p, box, l.fill, l.border);
    const double left = c.x() - content.width() / 2;
    if (key > 0) {
      const double v = i < s.values.size() ? s.values[i] : 0;
      const ChartFill f = pointFill(s, static_cast<int>(i), v);
      const QRectF square(left, c.y() - key / 2, key, key);
      fillRect(p, square, f.visible() ? f : ChartFill::solid(s.color()), {});
      drawn.labelKeys.push_back(square);
    }
    drawText(p, t, QRectF(left + key + keyGap, c.y() - textSize.height() / 2, textSize.width(), textSize.height()));
    p.restore();
    dataLabels << text;
    drawn.labelBoxes.push_back(box);
  }

  ChartFill pointFill(const ChartSeries& s, int i, double v) const {
    auto it = s.pointFills.find(i);
    ChartFill f = it != s.pointFills.end() ? it->second : s.fill;
    if (s.invertIfNegative && v < 0 && f.kind == ChartFill::Kind::Solid) f.color = s.invertFill ? s.invertFill->color : QColor(Qt::white);
    return f;
  }
  ChartStroke pointLine(const ChartSeries& s, int i) const {
    auto it = s.pointLines.find(i);
    return it != s.pointLines.end() ? it->second : s.line;
  }

  std::map<const ChartSeries*, std::size_t> slots;
  std::size_t seriesSlot(const ChartSeries& s) {
    auto it = slots.find(&s);
    if (it != slots.end()) return it->second;
    const std::size_t n = drawn.points.size();
    slots[&s] = n;
    drawn.points.emplace_back();
    drawn.markers.push_back(0);
    return n;
  }

  // +1 where the axis's later categories lie right or down on the page, -1 up or left.
  double along(const Axis& x) const { return (x.vertical ? -1 : 1) * (x.reversed(part) ? -1 : 1); }

  // How wide a bar of the group stands, and all its series side by side.
  static std::pair<double, double> barWidths(const ChartGroup& g, const Axis& x) {
    const double n = static_cast<double>(g.series.size());
    const double bars = g.stacked() ? 1.0 : n - (n - 1) * g.overlap / 100.0;
    const double barW = x.slot() / (bars + g.gapWidth / 100.0);
    return {barW, barW * bars};
  }
  // The middle of series j's bar across category position c.
  double barMiddle(const ChartGroup& g, std::size_t j, double c, const Axis& x) const {
    const auto [barW, groupW] = barWidths(g, x);
    return c + along(x) * (-groupW / 2 + (g.stacked() ? barW / 2 : (static_cast<double>(j) * (1 - g.overlap / 100.0) + 0.5) * barW));
  }

  // The value axis that axis `a` crosses: across it, on its side of the plot.
  const Axis* crossedBy(const Axis& a) const {
    for (const Axis& o : axes)
      if (o.index >= 0 && o.vertical != a.vertical && o.far == a.far && !o.category) return &o;
    return nullptr;
  }

  // The value on `o` where axis `a` crosses it, as `a` says: at zero, at either end, or at a
  // value of its own; within o's scale.
  double crossingOn(const Axis& a, const Axis& o) const {
    const ChartAxis& x = a.props(part);
    if (x.crossesAt) return std::clamp(*x.crossesAt, o.scale.min, o.scale.max);
    if (x.crosses == QLatin1String("max")) return o.scale.max;
    if (x.crosses == QLatin1String("min")) return o.scale.min;
    return std::clamp(0.0, o.scale.min, o.scale.max);
  }

  // Whether axis `a`, its labels next to it, crosses the values of the other between their
  // ends: categories, or either value axis of a scatter or bubble chart.
  bool crossesInside(const Axis& a) const {
    if (a.index < 0 || tableUnder(a)) return false;
    const QString& at = a.props(part).tickLabels;
    if (at == QLatin1String("low") || at == QLatin1String("high")) return false;
    const Axis* o = crossedBy(a);
    if (!o) return false;
    const double v = crossingOn(a, *o), margin = (o->scale.max - o->scale.min) * 1e-9;
    return v > o->scale.min + margin && v < o->scale.max - margin;
  }

  void drawBars(QPainter& p, const ChartGroup& g, const Axis& x, const Axis& y) {
    const std::size_t n = g.series.size();
    std::map<std::pair<std::size_t, std::size_t>, QRectF> ends;  // by series and point: the bar drawn
    const double overlap = g.overlap / 100.0;
    const auto [barW, groupW] = barWidths(g, x);
    // Side by side, bars grow from where their categories cross the values: zero, unless the
    // part sets the crossing elsewhere.
    const double base0 = y.at(x.index >= 0 ? crossingOn(x, y) : std::clamp(0.0, y.scale.min, y.scale.max), part);
    for (std::size_t j = 0; j < n; ++j) {
      const ChartSeries& s = g.series[j];
      auto& pts = drawn.points[seriesSlot(s)];
      for (std::size_t i = 0; i < s.values.size(); ++i) {
        auto [top, base] = stackedAt(g, j, i);
        if (!finite(top) || !y.places(top)) continue;
        const double c = x.at(x.place(i), part);
        // Series follow one another the way the category axis runs (up the side for bars).
        const double sign = along(x);
        const double first = c - sign * groupW / 2 + (g.stacked() ? 0 : sign * static_cast<double>(j) * barW * (1 - overlap));
        const double from = std::min(first, first + sign * barW);
        const double b = g.stacked() ? y.at(std::clamp(base, y.scale.min, y.scale.max), part) : base0;
        const double e = y.at(std::clamp(top, y.scale.min, y.scale.max), part);
        QRectF r = x.vertical ? QRectF(QPointF(std::min(b, e), from), QPointF(std::max(b, e), from + barW))
                              : QRectF(QPointF(from, std::min(b, e)), QPointF(from + barW, std::max(b, e)));
        const ChartFill f = pointFill(s, static_cast<int>(i), s.values[i]);
        const ChartStroke l = pointLine(s, static_cast<int>(i));
        p.setBrush(brushOf(p, f, r));
        p.setPen(penOf(l));
        p.drawRect(r);
        pts.push_back(x.vertical ? QPointF(e, r.center().y()) : QPointF(r.center().x(), e));
        ends[{j, i}] = r;
      }
    }
    // Series lines join each series' end in one stacked bar to its end in the next.
    if (g.stacked() && g.seriesLinesShown) {
      p.setPen(joinPenOf(g.seriesLines));
      for (const auto& [key, r] : ends) {
        const auto next = ends.find({key.first, key.second + 1});
        if (next == ends.end()) continue;
        const double top = stackedAt(g, key.first, key.second).first, nextTop = stackedAt(g, key.first, key.second + 1).first;
        const double e = y.at(std::clamp(top, y.scale.min, y.scale.max), part), ne = y.at(std::clamp(nextTop, y.scale.min, y.scale.max), part);
        const QRectF& n = next->second;
        // From the side of one bar that faces the next to the side of the next that faces it.
        QLineF line;
        if (x.vertical) {
          const bool down = n.center().y() > r.center().y();
          line = QLineF(e, down ? r.bottom() : r.top(), ne, down ? n.top() : n.bottom());
        } else {
          const bool right = n.center().x() > r.center().x();
          line = QLineF(right ? r.right() : r.left(), e, right ? n.left() : n.right(), ne);
        }
        p.drawLine(line);
        drawn.seriesLines.push_back(line);
      }
    }
    // Labels over everything.
    for (std::size_t j = 0; j < n; ++j) {
      const ChartSeries& s = g.series[j];
      if (!s.anyLabels()) continue;
      for (std::size_t i = 0; i < s.values.size(); ++i) {
        auto [top, base] = stackedAt(g, j, i);
        if (!finite(top) || !y.places(top) || !s.labelsAt(i).any()) continue;
        const double c = x.at(x.place(i), part);
        const double mid = barMiddle(g, j, c, x);
        const double b = g.stacked() ? y.at(std::clamp(base, y.scale.min, y.scale.max), part) : base0;
        const double e = y.at(std::clamp(top, y.scale.min, y.scale.max), part);
        auto pt = [&](double along) { return x.vertical ? QPointF(along, mid) : QPointF(mid, along); };
        QPointF dir = x.vertical ? QPointF(e >= b ? 1 : -1, 0) : QPointF(0, e <= b ? -1 : 1);
        const QString pos = s.labelsAt(i).position;
        const QString t = labelText(g, s, i, std::numeric_limits<double>::quiet_NaN());
        // Stacked bars have no room past their ends (the next one stands there): labels the file
        // puts outside stand in the middle, as unplaced ones do.
        const bool middle = pos == QLatin1String("ctr") || (g.stacked() && (pos.isEmpty() || pos == QLatin1String("outEnd")));
        if (middle) putLabel(p, s, i, t, (pt(b) + pt(e)) / 2, {});
        else if (pos == QLatin1String("inEnd")) putLabel(p, s, i, t, pt(e), -dir);
        else if (pos == QLatin1String("inBase")) putLabel(p, s, i, t, pt(b), dir);
        else putLabel(p, s, i, t, pt(e), dir);
      }
    }
  }

  // A blank stacks as nothing under later series, but is no point of its own; stacked areas
  // run along its base, and so does every line where blanks count as zero.
  bool blankAtBase(const ChartGroup& g) const { return part.blanks == ChartPart::Blanks::Zero || (g.kind == ChartKind::Area && g.stacked()); }

  // Points of series j of a line, area or stock group; with `present`, one for every point, and
  // none (not finite) where the value axis has no place for it.
  std::vector<QPointF> linePoints(const ChartGroup& g, std::size_t j, const Axis& x, const Axis& y, bool base, std::vector<bool>* present = nullptr) {
    std::vector<QPointF> pts;
    const ChartSeries& s = g.series[j];
    for (std::size_t i = 0; i < s.values.size(); ++i) {
      auto [top, b] = stackedAt(g, j, i);
      const bool has = finite(s.values[i]);
      if (present) present->push_back(has);
      double v = base ? b : (has ? top : (blankAtBase(g) ? b : std::numeric_limits<double>::quiet_NaN()));
      if (!finite(v)) {
        if (!present) continue;
        v = 0;
      }
      // Where the axis has no place for it, a line runs on to the next point whatever blanks do.
      if (present && !y.places(v)) {
        pts.emplace_back(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN());
        continue;
      }
      const double cx = x.at(x.place(i), part), vy = y.at(v, part);
      pts.push_back(x.vertical ? QPointF(vy, cx) : QPointF(cx, vy));
    }
    return pts;
  }

  // Trendlines over their series, inside the plot; categories count from 1 as their x.
  void drawTrendlines(QPainter& p, const ChartGroup& g, const Axis& x, const Axis& y) {
    const bool xy = isXY(g.kind);
    // Far-off parts of a steep curve are held near the plot, which the clip cuts anyway.
    const QRectF near = plot.adjusted(-100 * plot.width(), -100 * plot.height(), 100 * plot.width(), 100 * plot.height());
    for (const ChartSeries& s : g.series) {
      if (s.trendlines.empty()) continue;
      std::vector<double> xs, ys;
      for (std::size_t i = 0; i < s.values.size(); ++i) {
        xs.push_back(xy && i < s.xs.size() ? s.xs[i] : x.place(i) + 1);
        ys.push_back(s.values[i]);
      }
      for (const ChartTrendline& t : s.trendlines) {
        // Fitted once, for the line and its label; a moving average has no fit.
        const std::optional<TrendModel> model = trendModel(t.fit, xs, ys);
        QPolygonF line;
        for (const auto& [tx, ty] : model ? trendCurve(*model) : trendCurve(t.fit, xs, ys)) {
          const double along = x.at(xy ? tx : tx - 1, part), up = y.at(ty, part);
          const QPointF pt = x.vertical ? QPointF(up, along) : QPointF(along, up);
          line << QPointF(std::clamp(pt.x(), near.left(), near.right()), std::clamp(pt.y(), near.top(), near.bottom()));
        }
        if (line.size() < 2) continue;
        p.save();
        p.setClipRect(plot);
        p.setPen(penOf(t.line));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(line);
        p.restore();
        drawn.trendlines.push_back(line);
        if (model && (t.showEquation || t.showRSquared)) drawTrendLabel(p, t, s, x, *model, xs, ys, line);
      }
    }
  }

  // A run of a trendline label's text, raised where it is a power.
  struct Run {
    QString text;
    bool raised = false;
  };

  // A coefficient as the label's format shows it; under General in at most six characters, as
  // the presentation programs fit it: 0.2143, 42.857, 7E-05.
  static QString trendNumber(double v, const QString& code) {
    if (const QString pattern = chartPattern(code); !pattern.isEmpty()) return chartNumber(v, pattern);
    if (v == 0 || !finite(v)) return chartNumber(finite(v) ? 0.0 : v, QString());
    const double a = std::fabs(v);
    const int whole = std::max(1, static_cast<int>(std::floor(std::log10(a))) + 1);
    if (whole <= 6) {
      const int decimals = std::max(0, 6 - whole - 1);
      const double scale = std::pow(10.0, decimals), rounded = std::round(a * scale) / scale;
      // Its first digit within the places, else it goes to powers of ten.
      if (a * scale >= 1 && rounded < 1e6) return chartNumber(std::copysign(rounded, v), QString());
    }
    return chartNumber(v, QStringLiteral("0E+00"));
  }

  // "y = 0.5x + 2" as the presentation programs write each kind: the terms from the highest
  // power down, a minus between terms as their sign, the powers raised.
  static std::vector<Run> trendEquation(const TrendModel& m, const QString& code) {
    using Kind = TrendFit::Kind;
    const std::vector<double>& c = m.coef;
    std::vector<Run> out{{QStringLiteral("y = ")}};
    if (c.size() < 2) return {};
    if (m.kind == Kind::Exponential || m.kind == Kind::Power) {
      const bool exp = m.kind == Kind::Exponential;
      out.push_back({trendNumber(std::exp(c[0]), code) + (exp ? QStringLiteral("e") : QStringLiteral("x"))});
      out.push_back({trendNumber(c[1], code) + (exp ? QStringLiteral("x") : QString()), true});
      return out;
    }
    const QString zero = trendNumber(0, code);
    bool first = true;
    for (std::size_t k = c.size(); k-- > 0;) {
      const QString n = trendNumber(std::fabs(c[k]), code);
      if (n == zero) continue;
      const bool minus = c[k] < 0;
      const QString sign = first ? (minus ? QStringLiteral("-") : QString()) : (minus ? QStringLiteral(" - ") : QStringLiteral(" + "));
      const QString var = k == 0 ? QString() : m.kind == Kind::Logarithmic ? QStringLiteral("ln(x)") : QStringLiteral("x");
      out.push_back({sign + n + var});
      if (k >= 2) out.push_back({QString::number(k), true});
      first = false;
    }
    if (first) out.push_back({zero});
    return out;
  }

  // The equation and R squared stand above the trendline's far end, inside the plot, unless
  // the file moves them.
  void drawTrendLabel(QPainter& p, const ChartTrendline& t, const ChartSeries& s, const Axis& x, const TrendModel& fitted,
                      std::vector<double> xs, const std::vector<double>& ys, const QPolygonF& line) {
    // Dates are x by their serial numbers, whatever unit the axis steps in: fitted again on those.
    std::optional<TrendModel> m = fitted;
    if (!x.datePlaces.empty()) {
      for (std::size_t i = 0; i < xs.size(); ++i) xs[i] = i < static_cast<std::size_t>(s.categories.size()) ? s.categories[static_cast<qsizetype>(i)].toDouble() : xs[i];
      m = trendModel(t.fit, xs, ys);
    }
    if (!m) return;
    std::vector<std::vector<Run>> lines;
    if (t.showEquation) lines.push_back(trendEquation(*m, t.labelFormat));
    if (t.showRSquared) lines.push_back({{QStringLiteral("R\u00B2 = ") + trendNumber(m->rSquared, t.labelFormat)}});
    const Text look = textOf(QString(), t.labelText, part.fontPt);
    QFont small = look.font;
    small.setPixelSize(std::max(1, static_cast<int>(std::lround(look.font.pixelSize() * 0.7))));
    const QFontMetricsF fm(look.font), fmSmall(small);
    const LineMetrics lm = lineMetrics(look.font);
    double width = 0;
    for (const auto& runs : lines) {
      double w = 0;
      for (const Run& r : runs) w += (r.raised ? fmSmall : fm).horizontalAdvance(r.text);
      width = std::max(width, w);
    }
    const QSizeF size(width, lm.height() * static_cast<double>(lines.size()));
    const QPointF end = line.back();
    QRectF box(QPointF(end.x() - size.width(), end.y() - 2 * kMm - size.height()), size);
    box.moveLeft(std::clamp(box.left(), plot.left(), std::max(plot.left(), plot.right() - size.width())));
    box.moveTop(std::clamp(box.top(), plot.top(), std::max(plot.top(), plot.bottom() - size.height())));
    if (t.labelLayout) box = manual(*t.labelLayout, chartSize, box);
    p.save();
    p.setPen(look.color);
    QStringList shown;
    double y = box.top();
    for (const auto& runs : lines) {
      double at = box.left();
      QString plain;
      for (const Run& r : runs) {
        const double baseline = y + screenAscent(look.font) - (r.raised ? lm.ascent * 0.4 : 0);
        at += drawScreenLine(p, r.text, r.raised ? small : look.font, QPointF(at, baseline));
        plain += (r.raised ? QStringLiteral("^") : QString()) + r.text;
      }
      shown << plain;
      y += lm.height();
    }
    p.restore();
    drawn.trendLabels << shown.join(QLatin1Char('\n'));
  }

  // Error bars from each point (or the values' mean) along the values or, for scatter, across
  // x; capped 2 mm wide.
  void drawErrorBars(QPainter& p, const ChartGroup& g, const Axis& x, const Axis& y) {
    const bool xy = isXY(g.kind);
    // They end at the plot's edges, whatever room past them the group keeps for its markers.
    p.save();
    p.setClipRect(plot, Qt::IntersectClip);
    for (std::size_t j = 0; j < g.series.size(); ++j) {
      const ChartSeries& s = g.series[j];
      for (const ChartErrorBars& e : s.errorBars) {
        const Axis& along = e.alongX ? x : y;
        std::vector<double> at;
        for (std::size_t i = 0; i < s.values.size(); ++i)
          at.push_back(e.alongX ? (i < s.xs.size() ? s.xs[i] : std::numeric_limits<double>::quiet_NaN()) : stackedAt(g, j, i).first);
        const auto ranges = errorRanges(e.amount, e.alongX ? at : s.values);
        QPen pen = penOf(e.line);
        if (pen.style() == Qt::NoPen) continue;
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        for (std::size_t i = 0; i < s.values.size(); ++i) {
          if (!finite(at[i]) || !finite(s.values[i])) continue;
          // Where the point stands across the direction the bar runs.
          const double across = xy ? (e.alongX ? y.at(s.values[i], part) : x.at(s.xs[i], part))
                                   : g.kind == ChartKind::Bar ? barMiddle(g, j, x.at(x.place(i), part), x)
                                                              : x.at(x.place(i), part);
          const bool flat = along.vertical == false;  // the bar runs across the page
          auto point = [&](double v) {
            const double a = along.at(v, part);
            return flat ? QPointF(a, across) : QPointF(across, a);
          };
          const double centre = ranges[i].centre;
          if (!finite(centre)) continue;
          const QPointF base = point(centre);
          const double cap = kMm;
          for (int side = 0; side < 2; ++side) {
            const double reach = side == 0 ? ranges[i].below : ranges[i].above;
            if (!(side == 0 ? e.minus : e.plus) || !finite(reach) || reach <= 0) continue;
            const QPointF end = point(side == 0 ? centre - reach : centre + reach);
            p.drawLine(base, end);
            drawn.errorBars.emplace_back(base, end);
            if (e.endCaps) p.drawLine(flat ? QLineF(end.x(), end.y() - cap, end.x(), end.y() + cap) : QLineF(end.x() - cap, end.y(), end.x() + cap, end.y()));
          }
        }
      }
    }
    p.restore();
  }

  bool markersShown(const ChartGroup& g, const ChartSeries& s) const {
    if (s.marker.symbol == QLatin1String("none")) return false;
    switch (g.kind) {
      case ChartKind::Line: return !g.threeD && (g.markers || !s.marker.symbol.isEmpty());
      case ChartKind::Scatter: return !s.marker.symbol.isEmpty() || g.style == QLatin1String("lineMarker") || g.style == QLatin1String("marker") || g.style.isEmpty();
      case ChartKind::Radar: return g.style == QLatin1String("marker") || (g.style != QLatin1String("filled") && !s.marker.symbol.isEmpty());
      case ChartKind::Stock: return !s.marker.symbol.isEmpty();
      default: return false;
    }
  }

  double markerSize(const ChartSeries& s) const { return s.marker.size > 0 ? s.marker.size : 5; }

  // `points`: the index of each of `pts` among the series' points. A point's own marker shows
  // where the series' do not, or hides where it says "none".
  void drawMarkers(QPainter& p, const ChartGroup& g, const ChartSeries& s, const std::vector<QPointF>& pts,
                   const std::vector<std::size_t>& points) {
    const bool shown = markersShown(g, s);
    if (!shown && s.pointMarkers.empty()) return;
    const std::size_t slot = seriesSlot(s);
    // Thousands of markers are stamped: each drawn once into a picture at the device's scale,
    // set at the nearest device pixel (drawn one by one they took a tenth of a millisecond each).
    const QTransform device = p.transform();
    const bool stamped = pts.size() > kStampedMarkers && device.type() <= QTransform::TxScale;
    std::map<std::pair<const ChartMarker*, double>, std::pair<QImage, QPointF>> stamps;  // the picture, its middle
    std::vector<std::pair<const QImage*, QPointF>> placed;
    for (std::size_t k = 0; k < pts.size() && k < points.size(); ++k)
      if (const ChartMarker* m = markerAt(g, s, points[k], shown)) {
        const double size = m->size > 0 ? m->size : markerSize(s);
        ++drawn.markers[slot];
        if (!stamped) {
          drawMarker(p, m->symbol, pts[k], size, *m, s.index);
          continue;
        }
        auto it = stamps.find({m, size});
        if (it == stamps.end()) {
          // Room for the marker and its line, a pixel to spare.
          const double reach = size / 2 + std::max(0.0, m->line.width) + 1;
          const QSize px(static_cast<int>(std::ceil(2 * reach * std::fabs(device.m11()))) + 2,
                         static_cast<int>(std::ceil(2 * reach * std::fabs(device.m22()))) + 2);
          QImage image(px, QImage::Format_ARGB32_Premultiplied);
          image.fill(Qt::transparent);
          const QPointF middle(px.width() / 2.0, px.height() / 2.0);
          QPainter stamp(&image);
          stamp.setRenderHints(p.renderHints());
          stamp.translate(middle);
          stamp.scale(device.m11(), device.m22());
          drawMarker(stamp, m->symbol, QPointF(), size, *m, s.index);
          stamp.end();
          it = stamps.emplace(std::make_pair(m, size), std::make_pair(image, middle)).first;
        }
        const QPointF at = device.map(pts[k]) - it->second.second;
        placed.emplace_back(&it->second.first, QPointF(std::round(at.x()), std::round(at.y())));
      }
    if (placed.empty()) return;
    p.save();
    p.resetTransform();
    for (const auto& [image, at] : placed) p.drawImage(at, *image);
    p.restore();
  }
  // The marker point `i` shows, if any (`shown`: the series' markers show).
  const ChartMarker* markerAt(const ChartGroup& g, const ChartSeries& s, std::size_t i, std::optional<bool> shown = {}) const {
    const bool series = shown.value_or(markersShown(g, s));
    const auto own = s.pointMarkers.find(static_cast<int>(i));
    const ChartMarker& m = own == s.pointMarkers.end() ? s.marker : own->second;
    if (m.symbol == QLatin1String("none") || (own == s.pointMarkers.end() ? !series : !series && m.symbol.isEmpty())) return nullptr;
    return &m;
  }
  // How far a label beside point `i` stands off it: beyond its marker, by a millimetre.
  double labelClearance(const ChartGroup& g, const ChartSeries& s, std::size_t i) const {
    const ChartMarker* m = markerAt(g, s, i);
    return (m ? (m->size > 0 ? m->size : markerSize(s)) / 2 : 0) + kMm;
  }
  static QPointF awayOf(const QString& pos) {
    if (pos == QLatin1String("t")) return {0, -1};
    if (pos == QLatin1String("b")) return {0, 1};
    if (pos == QLatin1String("l")) return {-1, 0};
    if (pos == QLatin1String("ctr")) return {};
    return {1, 0};
  }

  void drawLines(QPainter& p, const ChartGroup& g, const Axis& x, const Axis& y) {
    for (std::size_t j = 0; j < g.series.size(); ++j) {
      const ChartSeries& s = g.series[j];
      std::vector<bool> present;
      const std::vector<QPointF> all = linePoints(g, j, x, y, false, &present);
      std::vector<QPointF> run, shown;
      std::vector<std::size_t> shownAt;
      QPen pen = penOf(s.line);
      pen.setCapStyle(Qt::RoundCap);
      pen.setJoinStyle(Qt::RoundJoin);
      auto flush = [&] {
        if (run.size() > 1 && g.kind != ChartKind::Stock) p.strokePath(curve(run, s.smooth), pen);
        else if (run.size() > 1 && pen.style() != Qt::NoPen) p.strokePath(curve(run, false), pen);
        run.clear();
      };
      for (std::size_t i = 0; i < all.size(); ++i) {
        if (!present[i] && !blankAtBase(g)) {
          // Stacked, the line is not carried over it.
          if (part.blanks == ChartPart::Blanks::Gap || g.stacked()) flush();
          continue;
        }
        if (!finite(all[i].y())) continue;
        run.push_back(all[i]);
        shown.push_back(all[i]);
        shownAt.push_back(i);
      }
      flush();
      drawn.points[seriesSlot(s)] = shown;
      drawMarkers(p, g, s, shown, shownAt);
      if (s.anyLabels())
        for (std::size_t k = 0; k < shown.size(); ++k) {
          const std::size_t i = shownAt[k];
          if (labelled(s, i))
            putLabel(p, s, i, labelText(g, s, i, std::numeric_limits<double>::quiet_NaN()), shown[k], awayOf(s.labelsAt(i).position), {},
                     labelClearance(g, s, i));
        }
    }
  }

  void drawAreas(QPainter& p, const ChartGroup& g, const Axis& x, const Axis& y) {
    // Later series stand behind earlier ones unless stacked.
    std::vector<std::size_t> order(g.series.size());
    std::iota(order.begin(), order.end(), 0);
    if (!g.stacked()) std::reverse(order.begin(), order.end());
    for (std::size_t j : order) {
      const ChartSeries& s = g.series[j];
      std::vector<QPointF> top = linePoints(g, j, x, y, false, nullptr);
      if (top.empty()) continue;
      std::vector<QPointF> bottom;
      if (g.stacked()) {
        bottom = linePoints(g, j, x, y, true, nullptr);
      } else {
        // Unstacked, an area fills to where its categories cross the values.
        const double zero = y.at(x.index >= 0 ? crossingOn(x, y) : std::clamp(0.0, y.scale.min, y.scale.max), part);
        for (const QPointF& pt : top) bottom.push_back(x.vertical ? QPointF(zero, pt.y()) : QPointF(pt.x(), zero));
      }
      QPainterPath path(top.front());
      for (const QPointF& pt : top) path.lineTo(pt);
      for (auto it = bottom.rbegin(); it != bottom.rend(); ++it) path.lineTo(*it);
      path.closeSubpath();
      p.setBrush(brushOf(p, s.fill, path.boundingRect()));
      p.setPen(penOf(s.line));
      p.drawPath(path);
      drawn.points[seriesSlot(s)] = top;
      // The outline leaves blanks out unless they stand at their base: its k-th point is the k-th shown.
      if (s.anyLabels())
        for (std::size_t i = 0, k = 0; i < s.values.size() && k < top.size() && k < bottom.size(); ++i) {
          if (!finite(s.values[i]) && !blankAtBase(g)) continue;
          if (labelled(s, i)) putLabel(p, s, i, labelText(g, s, i, std::numeric_limits<double>::quiet_NaN()), (top[k] + bottom[k]) / 2, {});
          ++k;
        }
    }
  }

  // A flat line chart may carry, behind its lines, high-low lines (from the highest series to
  // the lowest at each category), up-down bars (from the first series to the last) and drop
  // lines (from the highest point down to the category axis); an area chart, drop lines.
  void drawLineMarks(QPainter& p, const ChartGroup& g, const Axis& x, const Axis& y) {
    const bool line = g.kind == ChartKind::Line;
    const bool hiLow = line && g.hiLowLines, upDown = line && g.upDownBars && g.series.size() >= 2;
    if (g.threeD || (!hiLow && !upDown && !g.dropLines)) return;
    const double axisAt = std::clamp(0.0, y.scale.min, y.scale.max);
    for (std::size_t i = 0; i < pointsOf(g); ++i) {
      double hi = -std::numeric_limits<double>::infinity(), lo = std::numeric_limits<double>::infinity();
      for (std::size_t j = 0; j < g.series.size(); ++j)
        if (const double v = stackedAt(g, j, i).first; finite(v)) hi = std::max(hi, v), lo = std::min(lo, v);
      if (!(hi >= lo)) continue;
      const double across = x.at(x.place(i), part);
      auto at = [&](double v) { return x.vertical ? QPointF(y.at(v, part), across) : QPointF(across, y.at(v, part)); };
      if (g.dropLines) {
        p.setPen(penOf(*g.dropLines));
        p.drawLine(at(hi), at(axisAt));
        drawn.dropLines.emplace_back(at(hi), at(axisAt));
      }
      const double none = std::numeric_limits<double>::quiet_NaN();
      marksAt(p, g, x, y, i, hiLow && hi > lo ? hi : none, lo, upDown ? stackedAt(g, 0, i).first : none,
              stackedAt(g, g.series.size() - 1, i).first);
    }
  }

  // At category i: the high-low line from hi to lo where the group has one, and the up or down
  // bar from open to close where it has those (NaN: none there).
  void marksAt(QPainter& p, const ChartGroup& g, const Axis& x, const Axis& y, std::size_t i, double hi, double lo, double open, double close) {
    const double across = x.at(x.place(i), part);
    auto at = [&](double v) { return x.vertical ? QPointF(y.at(v, part), across) : QPointF(across, y.at(v, part)); };
    if (g.hiLowLines && finite(hi) && finite(lo)) {
      p.setPen(penOf(*g.hiLowLines));
      p.drawLine(at(hi), at(lo));
      drawn.hiLowLines.emplace_back(at(hi), at(lo));
    }
    if (g.upDownBars && finite(open) && finite(close)) {
      const double w = x.slot() / (1 + g.gapWidth / 100.0);
      const QRectF r = QRectF(at(open), at(close)).normalized().adjusted(x.vertical ? 0 : -w / 2, x.vertical ? -w / 2 : 0,
                                                                        x.vertical ? 0 : w / 2, x.vertical ? w / 2 : 0);
      const bool up = close >= open;
      fillRect(p, r, up ? g.upFill : g.downFill, up ? g.upLine : g.downLine);
      drawn.upDownBars.push_back(r);
    }
  }

  void drawStock(QPainter& p, const ChartGroup& g, const Axis& x, const Axis& y) {
    const std::size_t n = g.series.size();
    const std::size_t points = pointsOf(g);
    auto v = [&](std::size_t j, std::size_t i) {
      return j < n && i < g.series[j].values.size() ? g.series[j].values[i] : std::numeric_limits<double>::quiet_NaN();
    };
    // Open, high, low, close with four series; high, low, close with three.
    const std::size_t hi = n >= 4 ? 1 : 0, lo = n >= 4 ? 2 : 1, cl = n >= 4 ? 3 : 2;
    for (std::size_t i = 0; i < points; ++i)
      marksAt(p, g, x, y, i, v(hi, i), v(lo, i), n >= 4 ? v(0, i) : std::numeric_limits<double>::quiet_NaN(), v(cl, i));
    drawLines(p, g, x, y);
  }

  void drawXY(QPainter& p, const ChartGroup& g, const Axis& x, const Axis& y) {
    // The biggest bubble shown is a quarter of the plot's side at a scale of 100.
    double biggest = 0;
    for (const auto& s : g.series)
      for (double z : s.sizes)
        if (z >= 0 || g.negativeBubbles) biggest = std::max(biggest, std::fabs(z));
    const double maxD = std::min(plot.width(), plot.height()) * 0.25 * g.bubbleScale / 100.0;
    const bool bubbles = g.kind == ChartKind::Bubble;
    for (const ChartSeries& s : g.series) {
      // The points shown (a blank counted as zero among them, bubbles aside), and the line's
      // runs between them, which a blank breaks where the chart shows blanks as gaps.
      std::vector<QPointF> pts;
      std::vector<std::size_t> pointsAt;
      std::vector<std::vector<QPointF>> runs(1);
      for (std::size_t i = 0; i < s.values.size() && i < s.xs.size(); ++i) {
        double v = s.values[i];
        if (!finite(v)) {
          if (part.blanks == ChartPart::Blanks::Gap && !runs.back().empty()) runs.emplace_back();
          if (bubbles || part.blanks != ChartPart::Blanks::Zero) continue;
          v = 0;
        }
        // A point a log axis has no place for is none: the line runs past it, gaps or not.
        if (!x.places(s.xs[i]) || !y.places(v)) continue;
        pts.emplace_back(x.at(s.xs[i], part), y.at(v, part));
        pointsAt.push_back(i);
        runs.back().push_back(pts.back());
      }
      drawn.points[seriesSlot(s)] = pts;
      if (g.kind == ChartKind::Bubble) {
        for (std::size_t k = 0; k < pts.size(); ++k) {
          const std::size_t i = pointsAt[k];
          if (i >= s.sizes.size()) continue;
          const bool negative = s.sizes[i] < 0;
          const double share = biggest > 0 ? std::fabs(s.sizes[i]) / biggest : 0;
          const double d = maxD * (g.bubbleWidths ? share : std::sqrt(share));
          const QRectF r(pts[k].x() - d / 2, pts[k].y() - d / 2, d, d);
          if (negative && !g.negativeBubbles) continue;
          // A negative bubble is drawn hollow, in its fill's colour where it has no line.
          const ChartFill f = pointFill(s, static_cast<int>(i), s.values[i]);
          QPen pen = penOf(pointLine(s, static_cast<int>(i)));
          if (negative && pen.style() == Qt::NoPen) pen = QPen(f.color, 0.75);
          p.setBrush(negative ? QBrush(Qt::NoBrush) : brushOf(p, f, r));
          p.setPen(pen);
          p.drawEllipse(r);
          drawn.bubbles.push_back({r, negative});
        }
      } else {
        QPen pen = penOf(s.line);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        for (const auto& run : runs)
          if (run.size() > 1 && pen.style() != Qt::NoPen) p.strokePath(curve(run, s.smooth), pen);
        drawMarkers(p, g, s, pts, pointsAt);
      }
      if (s.anyLabels())
        for (std::size_t k = 0; k < pts.size(); ++k) {
          const std::size_t i = pointsAt[k];
          const QPointF at = pts[k];
          if (!labelled(s, i)) continue;
          const QString text = labelText(g, s, i, std::numeric_limits<double>::quiet_NaN());
          if (g.kind == ChartKind::Bubble) putLabel(p, s, i, text, at, {});
          else putLabel(p, s, i, text, at, awayOf(s.labelsAt(i).position), {}, labelClearance(g, s, i));
        }
    }
  }

  // How far out along a slice's middle `dir` a label stands at the slice's inside end: its
  // box's far corner a little in from the rim (0: it does not fit in the pie).
  static double insideEnd(QSizeF box, QPointF dir, double r) {
    const double a = (std::fabs(dir.x()) * box.width() + std::fabs(dir.y()) * box.height()) / 2;
    const double room = r - kRimInset;
    const double q = (box.width() * box.width() + box.height() * box.height()) / 4 - room * room;
    return a * a - q >= 0 ? std::max(0.0, std::sqrt(a * a - q) - a) : 0;
  }
  // Whether a label set to best fit goes outside its slice (from `o`): where it does not fit at
  // the slice's inside end, as the reference decides.
  static bool bestFitOutside(QSizeF box, QPointF o, QPointF dir, double r, double hole, double from, double sweep) {
    const double d = insideEnd(box, dir, r);
    return d <= 0 || !labelInSlice(QRectF(o + dir * d - QPointF(box.width(), box.height()) / 2, box), o, r * hole, from, sweep);
  }

  // Whether a label's box, with a little room round it, stays between a slice's edges (angles
  // clockwise from twelve) and out of the ring's hole.
  static bool labelInSlice(QRectF box, QPointF o, double inner, double from, double sweep) {
    box.adjust(-kSliceRoom, -kSliceRoom, kSliceRoom, kSliceRoom);
    const QPointF mid = box.center() - o;
    if (std::hypot(mid.x(), mid.y()) - std::hypot(box.width(), box.height()) / 2 < inner) return false;
    if (sweep >= 180) return true;
    for (const QPointF k : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
      const QPointF v = k - o;
      const double angle = std::atan2(v.x(), -v.y()) * 180 / kPi;
      if (std::fmod(angle - from + 720, 360) > sweep) return false;
    }
    return true;
  }

  // How much of a pie a value takes: a value below zero as much as its size, as presentation
  // programs draw it; a blank none.
  static double sliceOf(double v) { return std::isfinite(v) ? std::fabs(v) : 0; }

  // The band of a surface `v` falls in: a step of the value axis, 0 to `most`.
  static int bandOf(double v, const AxisScale& sc, int most) {
    const double k = sc.step > 0 ? std::floor((v - sc.min) / sc.step) : 0;
    return std::isnan(k) ? 0 : static_cast<int>(std::clamp(k, 0.0, static_cast<double>(most)));
  }

  // A slice's label about its pie's middle: its text broken into lines, its box, the rim point
  // of its slice's middle, and whether it stands beside the pie rather than in its slice.
  struct SliceLabel {
    std::size_t index = 0;
    QString text;
    QRectF box;
    QPointF rim, dir;
    bool outside = false, moved = false, ownPlace = false;
    double clear = 2;  // beside the pie, how far off its outline at least
  };

  // A slice label's text and looks, taken once for the many radii a fit tries; by point.
  struct SliceText {
    QString text;
    LabelLook look;
    QSizeF around;  // what the box adds to the text: its key, its margins
    // Each line's words and their advances, and a space's, once the text is to be broken.
    std::vector<std::vector<std::pair<QString, double>>> words;
    double space = 0, line = 0;
  };
  using SliceTexts = std::map<int, SliceText>;

  // The text broken between words where a break helps its box stay within `width`, as
  // wrapLines() breaks a label's one font (its lines measured by their words), and the box.
  static std::pair<QString, QSizeF> broken(SliceText& st, double width) {
    if (st.look.box.width() <= width || !st.text.contains(QLatin1Char(' '))) return {st.text, st.look.box};
    const QFont& font = st.look.text.font;
    if (st.words.empty()) {
      const QFontMetricsF fm(font);
      st.space = fm.horizontalAdvance(QLatin1Char(' '));
      st.line = lineMetrics(font).height();
      for (const QString& line : st.text.split(QLatin1Char('\n'))) {
        st.words.emplace_back();
        for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) st.words.back().emplace_back(word, fm.horizontalAdvance(word));
      }
    }
    const double room = width - st.around.width();
    QStringList lines;
    double widest = 0;
    for (const auto& line : st.words) {
      QString now;
      double wide = 0;
      for (const auto& [word, advance] : line) {
        if (!now.isEmpty() && wide + st.space + advance > room) {
          lines << now;
          widest = std::max(widest, wide);
          now.clear();
        }
        wide = now.isEmpty() ? advance : wide + st.space + advance;
        now = now.isEmpty() ? word : now + QLatin1Char(' ') + word;
      }
      lines << now;
      widest = std::max(widest, wide);
    }
    return {lines.join(QLatin1Char('\n')), QSizeF(widest, static_cast<double>(lines.size()) * st.line) + st.around};
  }

  // The labels of a ring's slices (`points`, then the one standing for `extraValue`) about its
  // middle at radius `r`. In its slice a label breaks into lines some five sixths of the radius
  // wide; beside the pie into lines four fifths as wide as `room` (about the middle) leaves it
  // there, as the reference breaks them.
  std::vector<SliceLabel> sliceLabels(const ChartGroup& g, const ChartSeries& s, const std::vector<int>& points, double r, double hole,
                                      double start, double extraValue, int extraIndex, const QRectF& room, SliceTexts& texts) const {
    std::vector<SliceLabel> out;
    double total = extraValue;
    for (int i : points) total += sliceOf(s.values[static_cast<std::size_t>(i)]);
    if (total <= 0) return out;
    double at = start;
    auto boxAround = [](QPointF c, QSizeF b) { return QRectF(c - QPointF(b.width(), b.height()) / 2, b); };
    auto one = [&](double value, int index) {
      const double sweep = value / total * 360, from = at;
      at += sweep;
      if (index < 0 || !labelled(s, static_cast<std::size_t>(index))) return;
      const std::size_t i = static_cast<std::size_t>(index);
      auto known = texts.find(index);
      if (known == texts.end()) {
        const QString t = labelText(g, s, i, value / total, index == extraIndex ? std::optional<double>(value) : std::nullopt);
        const LabelLook look = labelLook(s, i, t);
        const QSizeF textSize = look.text.size();
        known = texts.emplace(index, SliceText{t, look, QSizeF(look.box.width() - textSize.width(), look.box.height() - textSize.height()), {}, 0, 0}).first;
      }
      SliceText& st = known->second;
      if (st.text.isEmpty()) return;
      const double mid = (from + sweep / 2) * kPi / 180;
      SliceLabel l;
      l.index = i;
      l.dir = QPointF(std::sin(mid), -std::cos(mid));
      l.ownPlace = s.labelsAt(i).layout.has_value();
      // A doughnut's ring moves out by its share of the ring's own width, a pie's slice of the radius.
      const QPointF o = l.dir * (s.explosionAt(index) / 100.0 * r * (1 - hole));
      l.rim = o + l.dir * r;
      const QString pos = s.labelsAt(i).position;
      const bool best = pos == QLatin1String("bestFit"), inEnd = best || pos == QLatin1String("inEnd");
      if (pos != QLatin1String("outEnd")) {
        QSizeF box;
        std::tie(l.text, box) = broken(st, r * 5 / 6);
        if (!best || !bestFitOutside(box, o, l.dir, r, hole, from, sweep)) {
          const double end = inEnd ? insideEnd(box, l.dir, r) : 0;
          l.box = boxAround(end > 0 ? o + l.dir * end : o + l.dir * (hole > 0 ? r * (1 + hole) / 2 : r * 0.6), box);
          out.push_back(l);
          return;
        }
      }
      // Beside the rim, a little off it, its nearest corner towards the rim (its nearest edge's
      // middle where the slice points straight up or down): as wide as the room lets it be there.
      // A callout stands farther off, its pointer between.
      l.clear += pointerRoom(st.look);
      const QPointF d = l.dir, foot = l.rim + d * l.clear;
      const double across = std::fabs(d.x()) < 0.05 ? 0.0 : d.x() > 0 ? 1.0 : -1.0;
      const double most = across > 0 ? room.right() - foot.x() : across < 0 ? foot.x() - room.left()
                                                                            : 2 * std::min(room.right() - foot.x(), foot.x() - room.left());
      // Lines narrower than some eight letters' sizes would stack a word or two high: the pie
      // rather shrinks for the room.
      QSizeF box;
      std::tie(l.text, box) = broken(st, std::max(0.8 * most, 8 * fontSize(st.look.text.font)));
      const double up = std::fabs(d.y()) < 0.05 ? 0.0 : d.y() > 0 ? 1.0 : -1.0;
      l.box = boxAround(foot + QPointF(across * box.width() / 2, up * box.height() / 2), box);
      l.outside = true;
      out.push_back(l);
    };
    for (int i : points) one(sliceOf(s.values[static_cast<std::size_t>(i)]), i);
    if (extraValue > 0) one(extraValue, extraIndex);
    return out;
  }

  // Labels beside a pie pushed apart where they overlap, up and down their side of it, each
  // moved one kept just clear of the pie's outline; and, given `within`, kept in it.
  static void spreadOut(std::vector<SliceLabel>& labels, const std::optional<QRectF>& within = {}) {
    constexpr double gap = 1;
    auto hug = [&](SliceLabel& l) {
      const double reach = std::hypot(l.rim.x(), l.rim.y()) + l.clear;
      const double nearest = std::clamp(0.0, l.box.top(), l.box.bottom());
      if (std::fabs(nearest) >= reach) return;
      const double x = std::sqrt(reach * reach - nearest * nearest);
      if (l.dir.x() < 0) l.box.moveRight(std::min(l.box.right(), -x));
      else l.box.moveLeft(std::max(l.box.left(), x));
    };
    // Where the pie has shrunk all it may and its labels still do not fit, they move in from
    // the edge rather than be cut off by it.
    auto keep = [&](SliceLabel& l) {
      if (!within) return;
      const QPointF was = l.box.topLeft();
      l.box.moveLeft(std::max(within->left(), std::min(l.box.left(), within->right() - l.box.width())));
      l.box.moveTop(std::max(within->top(), std::min(l.box.top(), within->bottom() - l.box.height())));
      l.moved = l.moved || l.box.topLeft() != was;
    };
    for (SliceLabel& l : labels)
      if (l.outside && !l.ownPlace) keep(l);
    for (int pass = 0; pass < 32; ++pass) {
      bool pushed = false;
      for (const bool left : {true, false}) {
        std::vector<SliceLabel*> side;
        for (SliceLabel& l : labels)
          if (l.outside && !l.ownPlace && (l.dir.x() < 0) == left) side.push_back(&l);
        std::sort(side.begin(), side.end(), [](const SliceLabel* a, const SliceLabel* b) { return a->box.center().y() < b->box.center().y(); });
        for (std::size_t k = 1; k < side.size(); ++k) {
          SliceLabel& a = *side[k - 1];
          SliceLabel& b = *side[k];
          if (a.box.right() <= b.box.left() || b.box.right() <= a.box.left()) continue;
          const double over = a.box.bottom() + gap - b.box.top();
          if (over <= 1e-6) continue;
          a.box.translate(0, -over / 2);
          b.box.translate(0, over / 2);
          a.moved = b.moved = pushed = true;
          hug(a), hug(b);
          keep(a), keep(b);
        }
      }
      if (!pushed) break;
    }
  }

  // Slices of one series between two angles (degrees clockwise from twelve o'clock). Labels
  // beside the pie break their lines by `room` about the middle and stand in the round plot's
  // room.
  void drawSlices(QPainter& p, const ChartGroup& g, const ChartSeries& s, const std::vector<int>& points, QPointF c, double r,
                  double hole, double start, const QRectF& room, SliceTexts texts = {}, double extraValue = 0, int extraIndex = -1) {
    double total = extraValue;
    for (int i : points) total += sliceOf(s.values[static_cast<std::size_t>(i)]);
    if (total <= 0) return;
    double at = start;
    auto& pts = drawn.points[seriesSlot(s)];
    auto slice = [&](double value, const ChartFill& f, const ChartStroke& l, int index) {
      const double sweep = value / total * 360;
      const double mid = (at + sweep / 2) * kPi / 180;
      const QPointF dir(std::sin(mid), -std::cos(mid));
      const QPointF o = c + dir * (s.explosionAt(index) / 100.0 * r * (1 - hole));
      QPainterPath path;
      const QRectF outer(o.x() - r, o.y() - r, 2 * r, 2 * r);
      // Qt counts angles counter-clockwise from three o'clock.
      path.arcMoveTo(outer, 90 - at);
      path.arcTo(outer, 90 - at, -sweep);
      if (hole > 0) {
        const double ri = r * hole;
        const QRectF inner(o.x() - ri, o.y() - ri, 2 * ri, 2 * ri);
        path.arcTo(inner, 90 - at - sweep, sweep);
      } else {
        path.lineTo(o);
      }
      path.closeSubpath();
      p.setBrush(brushOf(p, f, outer));
      QPen pen = l.kind == ChartStroke::Kind::Auto ? QPen(Qt::white, 0.75) : penOf(l);
      pen.setJoinStyle(Qt::RoundJoin);
      p.setPen(pen);
      p.drawPath(path);
      pts.push_back(o + dir * r);
      at += sweep;
    };
    for (int i : points) {
      const double v = sliceOf(s.values[static_cast<std::size_t>(i)]);
      slice(v, pointFill(s, i, v), pointLine(s, i), i);
    }
    if (extraValue > 0) {
      // The slice that stands for the second plot takes the next colour in turn.
      ChartFill f = extraIndex >= 0 && s.pointFills.count(extraIndex) ? s.pointFills.at(extraIndex) : ChartFill::solid(accent(extraIndex));
      slice(extraValue, f, s.line, extraIndex);
    }
    std::vector<SliceLabel> labels = sliceLabels(g, s, points, r, hole, start, extraValue, extraIndex, room, texts);
    spreadOut(labels, roundArea.translated(-c));
    // A label on its slice has no rim to lead to, nor a callout's pointer to aim there.
    for (const SliceLabel& l : labels)
      putLabel(p, s, l.index, l.text, c + l.box.center(), {}, l.outside || l.ownPlace ? std::optional<QPointF>(c + l.rim) : std::nullopt, 2, l.moved,
               true);
  }

  // The radius, at most `r`, and the middle at which the pie (`pulled` radii across its slices
  // pulled out) and its outer ring's labels set beside it (as drawSlices sets them, their lines
  // broken by `room` about the middle) stand in the round plot's room, centred together. The pie
  // shrinks for them to three fifths at most: a label breaks into more lines before the pie
  // gives up much of its size.
  std::pair<double, QPointF> outsideLabelsFit(const ChartGroup& g, const ChartSeries& s, double hole, double r, double pulled,
                                              const QRectF& room, SliceTexts& texts) const {
    const QPointF c = roundArea.center();
    bool beside = false;
    for (std::size_t i = 0; i < s.values.size(); ++i) {
      const QString& pos = s.labelsAt(i).position;
      beside = beside || (labelled(s, i) && (pos == QLatin1String("outEnd") || pos == QLatin1String("bestFit")));
    }
    if (!beside) return {r, c};
    std::vector<int> points(s.values.size());
    std::iota(points.begin(), points.end(), 0);
    auto extent = [&](double radius) {
      std::vector<SliceLabel> labels = sliceLabels(g, s, points, radius, hole, g.firstSliceAngle, 0, -1, room, texts);
      spreadOut(labels);
      QRectF e(-radius * pulled, -radius * pulled, 2 * radius * pulled, 2 * radius * pulled);
      for (const SliceLabel& l : labels)
        if (l.outside) e |= l.box;
      return e;
    };
    auto fits = [&](double radius) {
      const QRectF e = extent(radius);
      return e.width() <= roundArea.width() + 1e-9 && e.height() <= roundArea.height() + 1e-9;
    };
    // The largest radius that fits, from the whole down in steps of a fiftieth, then closer:
    // fewer labels fit in their slices as the pie shrinks, so smaller is not always better.
    const double least = r * 0.6;
    double lo = least, hi = r;
    for (double k = r;; k = std::max(least, k - r / 50)) {
      if (fits(k)) {
        lo = k;
        break;
      }
      hi = k;
      if (k <= least) break;
    }
    if (lo < hi)
      for (int k = 0; k < 12 && hi - lo > 1e-3; ++k) (fits((lo + hi) / 2) ? lo : hi) = (lo + hi) / 2;
    return {lo, c - extent(lo).center()};
  }

  void drawPie(QPainter& p, const ChartGroup& g) {
    if (g.series.empty()) return;
    const std::size_t rings = g.kind == ChartKind::Doughnut ? g.series.size() : 1;
    // Slices pulled out still stand in the plot: the pie is smaller by as much (a doughnut's outer
    // ring by its share of the ring's width).
    const double hole = g.kind == ChartKind::Doughnut ? g.hole : 0;
    const double width = (1 - hole) / static_cast<double>(rings);
    const double pulled = 1 + g.series[rings - 1].mostExplosion() / 100.0 * width;
    auto ringAt = [&](std::size_t k, double r) {
      const double outer = rings > 1 ? r * (hole + (1 - hole) * static_cast<double>(k + 1) / rings) : r;
      const double inner = rings > 1 ? (hole + (1 - hole) * static_cast<double>(k) / rings) * r / outer : hole;
      return std::pair<double, double>(outer, inner);
    };
    // Labels break their lines by the room about the pie as if it stood in the room's middle, so
    // that they come out as the fit measured them wherever the pie moves to.
    const QRectF room = roundArea.translated(-roundArea.center());
    const double whole = std::min(plot.width(), plot.height()) / 2 / pulled;
    SliceTexts outerTexts;
    const auto [r, c] = outsideLabelsFit(g, g.series[rings - 1], ringAt(rings - 1, 1).second, whole, pulled, room, outerTexts);
    for (std::size_t k = 0; k < rings; ++k) {
      const ChartSeries& s = g.series[k];
      std::vector<int> points(s.values.size());
      std::iota(points.begin(), points.end(), 0);
      // Doughnut rings share the width between the hole and the edge.
      const auto [outer, inner] = ringAt(k, r);
      drawSlices(p, g, s, points, c, outer, inner, g.firstSliceAngle, room, k + 1 == rings ? std::move(outerTexts) : SliceTexts());
    }
  }

  void drawOfPie(QPainter& p, const ChartGroup& g) {
    if (g.series.empty()) return;
    const ChartSeries& s = g.series.front();
    const int n = static_cast<int>(s.values.size());
    double whole = 0;
    for (double v : s.values) whole += sliceOf(v);
    auto inSecond = [&](int i) {
      const double v = s.values[static_cast<std::size_t>(i)];
      if (g.splitType == QLatin1String("val")) return finite(v) && v < g.splitPos;
      if (g.splitType == QLatin1String("percent")) return finite(v) && whole > 0 && v / whole * 100 < g.splitPos;
      if (g.splitType == QLatin1String("cust")) return std::binary_search(g.splitPoints.begin(), g.splitPoints.end(), i);
      return i >= n - std::clamp(static_cast<int>(g.splitPos), 0, n);
    };
    std::vector<int> first, second;
    double rest = 0;
    for (int i = 0; i < n; ++i) {
      if (inSecond(i)) {
        second.push_back(i);
        rest += sliceOf(s.values[static_cast<std::size_t>(i)]);
      } else {
        first.push_back(i);
      }
    }
    // The pie and the second plot side by side, centred as a whole: the gap between them
    // gapWidth per cent of half the second plot's width, which is secondPieSize per cent of the pie.
    const double k2 = g.secondSize / 100.0;
    const double w2 = g.ofBar ? 0.9 * k2 : 2 * k2;  // its width in the pie's radii
    const double unitsW = 2 + w2 * (1 + g.gapWidth / 200.0), unitsH = std::max(2.0, g.ofBar ? 2.2 * k2 : 2 * k2);
    const double r = std::max(1.0, std::min(roundArea.width() / unitsW, roundArea.height() / unitsH));
    const double left = roundArea.center().x() - unitsW * r / 2;
    const QPointF c(left + r, roundArea.center().y());
    // The main pie turns so that the combined slice faces the second plot.
    double total = rest;
    for (int i : first) total += sliceOf(s.values[static_cast<std::size_t>(i)]);
    const double restSweep = total > 0 ? rest / total * 360 : 0;
    const double start = 90 + restSweep / 2;
    drawSlices(p, g, s, first, c, r, 0, start, roundArea.translated(-c), {}, rest, n);
    const double r2 = r * g.secondSize / 100.0;
    const QPointF c2(left + unitsW * r - w2 * r / 2, c.y());
    const QPointF a1 = c + QPointF(std::sin((90 - restSweep / 2) * kPi / 180), -std::cos((90 - restSweep / 2) * kPi / 180)) * r;
    const QPointF a2 = c + QPointF(std::sin((90 + restSweep / 2) * kPi / 180), -std::cos((90 + restSweep / 2) * kPi / 180)) * r;
    QPen lines = joinPenOf(g.seriesLines);
    if (g.ofBar) {
      const double w = r2 * 0.9, h = r2 * 2.2;
      const QRectF bar(c2.x() - w / 2, c2.y() - h / 2, w, h);
      double y = bar.bottom();
      auto& pts = drawn.points[seriesSlot(s)];
      for (int i : second) {
        const double v = sliceOf(s.values[static_cast<std::size_t>(i)]);
        const double hh = rest > 0 ? v / rest * h : 0;
        const QRectF piece(bar.left(), y - hh, w, hh);
        fillRect(p, piece, pointFill(s, i, v), pointLine(s, i).kind == ChartStroke::Kind::Auto ? ChartStroke::solid(Qt::white, 0.75) : pointLine(s, i));
        pts.push_back(piece.center());
        if (labelled(s, static_cast<std::size_t>(i)))
          putLabel(p, s, static_cast<std::size_t>(i), labelText(g, s, static_cast<std::size_t>(i), total > 0 ? v / total : 0), piece.center(), {}, {}, 2,
                   false, true);
        y -= hh;
      }
      p.setPen(lines);
      p.drawLine(a1, bar.topLeft());
      p.drawLine(a2, bar.bottomLeft());
    } else {
      drawSlices(p, g, s, second, c2, r2, 0, 270, roundArea.translated(-c2));
      p.setPen(lines);
      p.drawLine(a1, c2 + QPointF(0, -r2));
      p.drawLine(a2, c2 + QPointF(0, r2));
    }
  }

  void drawRadar(QPainter& p, const ChartGroup& g) {
    const int n = static_cast<int>(pointsOf(g));
    if (n == 0) return;
    const QStringList cats = categoriesOf(g);
    // The category axis's text names the spokes; the value axis's the rings.
    Axis a, catAxis;
    for (const int i : g.axes) {
      const ChartAxis& ax = part.axes[static_cast<std::size_t>(i)];
      (ax.type == ChartAxis::Type::Value ? a : catAxis).index = i;
    }
    // The web and the category names round it fill the plot area and stand centred in it as
    // a whole; each name stands off its spoke's end by some 0.176 of the radius, touching it
    // with its nearest corner (its nearest edge's middle along a spoke that runs straight).
    constexpr double kClear = 0.176;
    auto dirOf = [&](int i) {
      const double t = static_cast<double>(i) / n * 2 * kPi;
      return QPointF(std::sin(t), -std::cos(t));
    };
    std::vector<QSizeF> nameSizes;
    for (int i = 0; i < n; ++i) nameSizes.push_back(axisText(catAxis, cats.value(i)).size());
    auto nameBox = [&](int i, const QPointF& centre, double radius) {
      const QPointF d = dirOf(i);
      const QSizeF sz = nameSizes[static_cast<std::size_t>(i)];
      auto side = [](double v) { return std::fabs(v) < 0.05 ? 0.0 : (v > 0 ? 1.0 : -1.0); };
      const QPointF o = centre + d * (radius * (1 + kClear)) + QPointF(side(d.x()) * sz.width() / 2, side(d.y()) * sz.height() / 2);
      return QRectF(o.x() - sz.width() / 2, o.y() - sz.height() / 2, sz.width(), sz.height());
    };
    auto extent = [&](double radius) {
      QRectF box;
      for (int i = 0; i < n; ++i) box = box.united(QRectF(dirOf(i) * radius, QSizeF(0, 0))).united(nameBox(i, {}, radius));
      return box;
    };
    double rLo = 1, rHi = std::max(1.0, std::min(roundArea.width(), roundArea.height()) / 2);
    for (int k = 0; k < 40; ++k) {
      const double mid = (rLo + rHi) / 2;
      const QRectF e = extent(mid);
      (e.width() <= roundArea.width() && e.height() <= roundArea.height() ? rLo : rHi) = mid;
    }
    const double r = rLo;
    const QRectF around = extent(r);
    const QPointF c(roundArea.left() - around.left() + (roundArea.width() - around.width()) / 2,
                    roundArea.top() - around.top() + (roundArea.height() - around.height()) / 2);
    for (const auto& s : g.series)
      for (double v : s.values)
        if (finite(v)) a.span(v);
    a.vertical = true;
    a.room = false;
    a.plot = QRectF(c.x(), c.y() - r, 1, r);
    // Rings are few: a round axis takes at most two steps.
    scaleAxis(a, 2, 1);
    auto angle = [&](double i) { return (i / n) * 2 * kPi; };
    auto at = [&](double i, double v) {
      const double f = std::clamp(a.scale.fraction(v), 0.0, 1.0);
      return c + QPointF(std::sin(angle(i)), -std::cos(angle(i))) * (f * r);
    };
    const ChartAxis* axis = a.index >= 0 ? &a.props(part) : nullptr;
    const bool filled = g.style == QLatin1String("filled");
    // Web of gridlines and spokes, over filled series.
    QPen grid = axis ? penOf(axis->gridLine) : QPen(QColor(0xB3, 0xB3, 0xB3), 0.75);
    auto web = [&] {
      if (!axis || axis->gridlines) {
        p.setPen(grid);
        p.setBrush(Qt::NoBrush);
        for (int k = 1; k <= a.scale.steps(); ++k) {
          QPolygonF ring;
          for (int i = 0; i < n; ++i) ring << at(i, a.scale.tick(k));
          p.drawPolygon(ring);
        }
      }
      p.setPen(grid);
      for (int i = 0; i < n; ++i) p.drawLine(c, at(i, a.scale.max));
    };
    if (!filled) web();
    // Filled series lie with the first on top, as filled areas do.
    for (std::size_t k = 0; k < g.series.size(); ++k) {
      const std::size_t j = filled ? g.series.size() - 1 - k : k;
      const ChartSeries& s = g.series[j];
      QPolygonF poly;
      for (std::size_t i = 0; i < s.values.size(); ++i) poly << at(static_cast<double>(i), finite(s.values[i]) ? s.values[i] : 0);
      std::vector<QPointF> pts(poly.begin(), poly.end());
      drawn.points[seriesSlot(s)] = pts;
      if (filled) {
        p.setBrush(brushOf(p, s.fill, poly.boundingRect()));
        p.setPen(penOf(s.line));
        p.drawPolygon(poly);
      } else {
        QPen pen = penOf(s.line);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(poly);
        std::vector<std::size_t> every(pts.size());
        std::iota(every.begin(), every.end(), std::size_t{0});
        drawMarkers(p, g, s, pts, every);
      }
    }
    if (filled) web();
    // Category names beyond the spokes; tick marks across the first spoke and the value labels
    // beside it.
    for (int i = 0; i < n; ++i) drawText(p, axisText(catAxis, cats.value(i)), nameBox(i, c, r));
    const double tick = axis && !axis->deleted && axis->majorTicks != QLatin1String("none") ? kTick : 0;
    if (tick > 0 && axis->line.kind == ChartStroke::Kind::Solid) {
      p.setPen(penOf(axis->line));
      for (int k = 0; k <= a.scale.steps(); ++k) {
        const QPointF o = at(0, a.scale.tick(k));
        p.drawLine(o - QPointF(tick, 0), o + QPointF(tick, 0));
      }
    }
    if (axis && !axis->deleted && axis->tickLabels != QLatin1String("none"))
      for (int k = 0; k <= a.scale.steps(); ++k) {
        const Text t = valueAxisText(a, k);
        const QSizeF sz = t.size();
        const QPointF o = at(0, a.scale.tick(k));
        drawText(p, t, QRectF(o.x() + tick + kLabelGap, o.y() - sz.height() / 2, sz.width(), sz.height()), Qt::AlignLeft | Qt::AlignVCenter);
        valueLabels << a.labels.value(k);
      }
  }

  void drawSurface(QPainter& p, const ChartGroup& g, const Axis& y) {
    // Seen from above: each cell of the grid of categories by series, shaded by the band of
    // the value axis's steps its value falls in.
    const int cols = static_cast<int>(pointsOf(g)), rows = static_cast<int>(g.series.size());
    if (cols < 2 || rows < 1) return;
    auto value = [&](double ci, double ri) {
      const int c0 = std::clamp(static_cast<int>(std::floor(ci)), 0, cols - 1), c1 = std::min(c0 + 1, cols - 1);
      const int r0 = std::clamp(static_cast<int>(std::floor(ri)), 0, rows - 1), r1 = std::min(r0 + 1, rows - 1);
      const double fc = ci - c0, fr = ri - r0;
      auto v = [&](int r, int c) {
        const auto& vals = g.series[static_cast<std::size_t>(r)].values;
        const double d = static_cast<std::size_t>(c) < vals.size() ? vals[static_cast<std::size_t>(c)] : 0;
        return finite(d) ? d : 0;
      };
      return (v(r0, c0) * (1 - fc) + v(r0, c1) * fc) * (1 - fr) + (v(r1, c0) * (1 - fc) + v(r1, c1) * fc) * fr;
    };
    auto band = [&](double v) {
      const int k = bandOf(v, y.scale, 999);
      auto it = g.bands.find(k);
      if (it != g.bands.end() && it->second.visible()) return it->second.color;
      return QColor();
    };
    const QRectF area = plot;
    const int spanX = cols - 1, spanY = std::max(1, rows - 1);
    // The names stand beside the plot, outside the clip its bands are drawn in.
    p.save();
    p.setClipping(false);
    for (int j = 0; j < rows && j <= 400; ++j) {
      const Text t = axisText(y, g.series[static_cast<std::size_t>(j)].name);
      const QSizeF sz = t.size();
      const double yy = rows > 1 ? area.bottom() - area.height() * j / (rows - 1) : area.center().y();
      drawText(p, t, QRectF(area.left() - kLabelGap - sz.width(), yy - sz.height() / 2, sz.width(), sz.height()), Qt::AlignRight | Qt::AlignVCenter);
    }
    p.restore();
    p.setRenderHint(QPainter::Antialiasing, false);
    // Worked out a device pixel at a time, so the bands' edges run as smoothly as the pixels
    // allow (at most 2000 by 2000 samples): shaded by band, or as a wireframe the lines where
    // the values cross the steps, each in the colour of the band above it.
    const QRectF device = p.deviceTransform().mapRect(area);
    const int w = std::clamp(static_cast<int>(std::ceil(device.width())), 1, 2000);
    const int h = std::clamp(static_cast<int>(std::ceil(device.height())), 1, 2000);
    const int steps = y.scale.step > 0 ? std::min(y.scale.steps(), 999) : 0;
    std::vector<QRgb> colors(static_cast<std::size_t>(steps) + 1);
    for (int k = 0; k <= steps; ++k) {
      QColor col = band(y.scale.min + (k + 0.5) * y.scale.step);
      if (!col.isValid()) col = surfaceBand(k);
      colors[static_cast<std::size_t>(k)] = col.rgba();
    }
    std::vector<int> bandAt(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int yy = 0; yy < h; ++yy) {
      const double ri = rows > 1 ? (1 - (yy + 0.5) / h) * spanY : 0;
      for (int xx = 0; xx < w; ++xx) {
        const double v = value((xx + 0.5) / w * spanX, ri);
        bandAt[static_cast<std::size_t>(yy) * w + xx] = bandOf(v, y.scale, steps);
      }
    }
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int yy = 0; yy < h; ++yy) {
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(yy));
      const int* here = &bandAt[static_cast<std::size_t>(yy) * w];
      for (int xx = 0; xx < w; ++xx) {
        if (!g.wireframe) {
          line[xx] = colors[static_cast<std::size_t>(here[xx])];
          continue;
        }
        // The first pixel past a crossing, as the shaded bands begin there.
        const int left = xx > 0 ? here[xx - 1] : here[xx], above = yy > 0 ? here[xx - w] : here[xx];
        if (left != here[xx] || above != here[xx])
          line[xx] = colors[static_cast<std::size_t>(std::max({here[xx], left, above}))];
      }
    }
    p.drawImage(area, img);
    for (const auto& s : g.series) drawn.points[seriesSlot(s)] = {};
  }

  std::vector<QColor> bandColors;
  std::vector<std::pair<QString, QColor>> bandEntries;

  // The bands of a surface: one per step of its value axis, coloured as the part says or
  // by the accents in turn. True when they changed.
  bool setBands(const QSizeF&) {
    std::vector<std::pair<QString, QColor>> entries;
    std::vector<QColor> colors;
    for (std::size_t gi = 0; gi < part.groups.size(); ++gi) {
      const ChartGroup& g = part.groups[gi];
      if (g.kind != ChartKind::Surface || groupAxes[gi].second < 0) continue;
      const Axis& y = axes[static_cast<std::size_t>(groupAxes[gi].second)];
      const int steps = std::max(1, y.scale.steps());
      for (int k = 0; k < steps && k < 64; ++k) {
        auto it = g.bands.find(k);
        QColor col = it != g.bands.end() && it->second.visible() ? it->second.color : QColor();
        if (!col.isValid()) col = accent(k);
        colors.push_back(col);
        entries.emplace_back(y.labels.value(k) + QStringLiteral("-") + y.labels.value(k + 1), col);
      }
      break;
    }
    bandColors = colors;
    if (entries == bandEntries) return false;
    bandEntries = std::move(entries);
    return true;
  }
  QColor accent(int k) const {
    static const QColor kAccents[] = {QColor(0x44, 0x72, 0xC4), QColor(0xED, 0x7D, 0x31), QColor(0xA5, 0xA5, 0xA5),
                                      QColor(0xFF, 0xC0, 0x00), QColor(0x5B, 0x9B, 0xD5), QColor(0x70, 0xAD, 0x47)};
    if (part.accents.empty()) return kAccents[k % 6];
    return part.accents[static_cast<std::size_t>(k) % part.accents.size()];
  }
  QColor surfaceBand(int k) const {
    if (bandColors.empty()) return Qt::gray;
    return bandColors[static_cast<std::size_t>(std::clamp(k, 0, 1000)) % bandColors.size()];
  }

  // --- 3-D ---------------------------------------------------------------------------------
  // A box of world units (the category axis 1 long, the value axis as high as the room
  // gives, the rows of series deep as the part says) turned by rotY about the upright, then
  // by rotX towards the viewer, seen in perspective; with right-angle axes the front stays
  // upright and depth goes off obliquely. Then scaled and moved to fill the plot area.
  struct Camera {
    bool oblique = false;
    double cX = 1, sX = 0, cY = 1, sY = 0, dist = 0;
    double shearX = 0, shearY = 0;  // right-angle axes: how far depth goes up and across per unit
    double W = 1, H = 1, D = 1;
    double scale = 1;
    QPointF offset;
    struct V3 {
      double x, y, z;
    };
    V3 turn(double x, double y, double z) const {
      const double x0 = x - W / 2, y0 = y - H / 2, z0 = z - D / 2;
      const double xr = x0 * cY + z0 * sY, zr = -x0 * sY + z0 * cY;
      return {xr, y0 * cX + zr * sX, -y0 * sX + zr * cX};
    }
    QPointF raw(double x, double y, double z) const {
      if (oblique) return {x - W / 2 + z * shearY, -(y - H / 2 + z * shearX)};
      const V3 v = turn(x, y, z);
      const double f = dist > 0 ? dist / (dist + v.z) : 1;
      return {v.x * f, -v.y * f};
    }
    QPointF at(double x, double y, double z) const { return offset + raw(x, y, z) * scale; }
    double depth(double x, double y, double z) const { return turn(x, y, z).z; }
    // Whether a face with outward normal n through point c faces the viewer.
    bool facing(V3 c, V3 n) const {
      if (oblique) {
        if (n.z != 0) return n.z < 0;
        if (n.y != 0) return (n.y > 0) == (sX >= 0);
        return (n.x > 0) == (sY >= 0);
      }
      const V3 tc = turn(c.x, c.y, c.z);
      const V3 tn{n.x * cY + n.z * sY, n.y * cX + (-n.x * sY + n.z * cY) * sX, -n.y * sX + (-n.x * sY + n.z * cY) * cX};
      const double eye = dist > 0 ? -dist : -1e9;
      return tn.x * tc.x + tn.y * tc.y + tn.z * (tc.z - eye) < 0;
    }
    QRectF bounds() const {
      QPolygonF corners;
      for (int k = 0; k < 8; ++k) corners << raw(k & 1 ? W : 0, k & 2 ? H : 0, k & 4 ? D : 0);
      return corners.boundingRect();
    }
  };
  Camera cam;
  struct Scene3D {
    const ChartGroup* g = nullptr;
    const Axis* cat = nullptr;
    const Axis* val = nullptr;
    bool horizontal = false;
    int rows = 1, cats = 1;
    double side = 0;  // x of the side wall
  };
  Scene3D scene;

  bool threeDCartesian() const {
    if (part.groups.empty()) return false;
    for (const ChartGroup& g : part.groups)
      if (!g.threeD || !isCartesian(g.kind) || isXY(g.kind) || g.kind == ChartKind::Stock) return false;
    return true;
  }
  // Groups share the depth: each its rows behind the one before, a row per series where
  // they stand one behind another, else one.
  static bool rowPerSeries(const ChartGroup& g) { return g.kind == ChartKind::Surface || g.grouping == QLatin1String("standard"); }
  static int rowsOf(const ChartGroup& g) { return rowPerSeries(g) ? std::max<int>(1, static_cast<int>(g.series.size())) : 1; }
  int firstRow(const ChartGroup& g) const {
    int row = 0;
    for (std::size_t k = 0; k < part.groups.size() && &part.groups[k] != &g; ++k) row += rowsOf(part.groups[k]);
    return row;
  }

  // A face's colour under the light: its own times `f`, as far as the channel goes.
  static QColor lit(const QColor& c, double f) {
    auto ch = [f](double v) { return std::clamp(v * f, 0.0, 1.0); };
    return QColor::fromRgbF(ch(c.redF()), ch(c.greenF()), ch(c.blueF()), c.alphaF());
  }
  // How bright a face with outward normal n (world) stands against its own colour. The light
  // goes with the viewer, from above and in front: a face turned up is lighter, one turned
  // left and away darker, one facing the viewer about as filled (the reference drawings'
  // shades, fitted). Turned far round, a box's face keeps 0.88 of its colour, the darkest the
  // reference draws one at any view measured, where the fit alone went near black.
  double light(Camera::V3 n, bool evenly = false) const {
    const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (!(len > 0)) return 1;
    n = {n.x / len, n.y / len, n.z / len};
    const double h = -n.x * cam.sY + n.z * cam.cY;
    const Camera::V3 t{n.x * cam.cY + n.z * cam.sY, n.y * cam.cX + h * cam.sX, -n.y * cam.sX + h * cam.cX};
    auto towards = [&t](double x, double y, double z) { return std::max(0.0, t.x * x + t.y * y + t.z * z); };
    // Round and pointed solids turn faces left and away, which no box or ribbon shows: there
    // the light falls evenly, brightest a little right of the viewer (fitted on the reference's
    // cylinders; it gives boxes' faces about the shades above).
    if (evenly) return std::clamp(0.905 + 0.25 * (t.x * 0.262 + t.y * 0.714 - t.z * 0.649), 0.4, 1.4);
    return std::clamp(0.977 + 0.185 * towards(-0.113, 0.539, -0.835) - 1.559 * towards(-0.878, 0.131, 0.459), 0.88, 1.4);
  }

  // World positions: along the category axis, up the value axis.
  double catAt(double i) const {
    const Axis& a = *scene.cat;
    const double n = std::max(1, a.onTicks ? a.count - 1 : a.count);
    double f = a.onTicks ? i / n : (i + 0.5) / n;
    if (a.reversed(part)) f = 1 - f;
    return f;
  }
  double valAt(double v) const {
    const AxisScale& s = scene.val->scale;
    double f = s.fraction(std::clamp(v, s.min, s.max));
    if (scene.val->reversed(part)) f = 1 - f;
    return f * (scene.horizontal ? cam.W : cam.H);
  }
  // A point of category position c, value height h (world), depth z.
  Camera::V3 world(double c, double h, double z) const {
    return scene.horizontal ? Camera::V3{h, c * cam.H, z} : Camera::V3{c * cam.W, h, z};
  }
  QPointF at(const Camera::V3& v) const { return cam.at(v.x, v.y, v.z); }

  // How far the eye stands from the middle of the scene, in sides of the cube round it; 0 for
  // none (drawn parallel). It comes nearer as the perspective grows: twenty sides off at none,
  // three quarters of one at the most, the distance falling as the reciprocal between.
  static double eyeDistance(const ChartView3D& v) {
    const double persp = std::clamp(v.perspective / 2, 0.0, 100.0);
    const double farthest = 20, nearest = 0.75, k = 100 * nearest / (farthest - nearest);
    return persp <= 0 ? 0 : k * farthest / (persp + k);
  }

  // How high the reference stands a turned ribbon or slab, the category axis one long: as high
  // as makes its front, tilted on the page as the view's two turns tilt it, as wide for its
  // height as `room`; between a fifth and five lengths.
  double turnedFrontHeight(const QSizeF& room) const {
    const double tilt = std::atan2(std::fabs(cam.sX * cam.sY), std::fabs(cam.cY));
    const double s = std::sin(tilt), c = std::cos(tilt);
    const double under = room.height() * s - room.width() * c;
    if (std::fabs(under) < 1e-9) return 1;
    const double h = (room.width() * s - room.height() * c) / under;
    return h < 0 ? 1 : std::clamp(h, 0.2, 5.0);
  }

  // Lays the 3-D scene into `room`: the camera, then room for the labels round it.
  void layout3D(const QRectF& room) {
    scene = Scene3D();
    if (part.groups.empty() || groupAxes.empty()) return;
    const ChartGroup& g = part.groups.front();
    const auto [xi, yi] = groupAxes.front();
    if (xi < 0 || yi < 0) return;
    scene.g = &g;
    scene.cat = &axes[static_cast<std::size_t>(xi)];
    scene.val = &axes[static_cast<std::size_t>(yi)];
    scene.horizontal = g.kind == ChartKind::Bar && g.horizontal;
    scene.cats = std::max(1, scene.cat->count);
    scene.rows = 0;
    for (const ChartGroup& each : part.groups) scene.rows += rowsOf(each);
    scene.rows = std::max(1, scene.rows);
    const ChartView3D& v = part.view3D;
    cam = Camera();
    cam.oblique = v.rightAngles;
    cam.cX = std::cos(v.rotX * kPi / 180), cam.sX = std::sin(v.rotX * kPi / 180);
    cam.cY = std::cos(v.rotY * kPi / 180), cam.sY = std::sin(v.rotY * kPi / 180);
    // Right-angle axes shear the depth by the angles themselves (radians), the turn kept
    // within 45 degrees either way.
    cam.shearX = std::clamp(v.rotX, -90.0, 90.0) * kPi / 180;
    cam.shearY = std::clamp(v.rotY > 180 ? v.rotY - 360 : v.rotY, -45.0, 45.0) * kPi / 180;
    const double eye = cam.oblique ? 0 : eyeDistance(v);
    // Bars: a row as deep as a category's slot is wide, stacked ones too. Series side by side
    // make their row shallower, as the reference reckons it: a slot for the first, and for
    // each further one what a bar alone with its gap takes of a slot. Ribbons and slabs: a
    // fifth of the category axis a row, never deeper than it is long.
    const bool bars = g.kind == ChartKind::Bar;
    const double further = bars && scene.rows == 1 && !g.stacked() && !g.series.empty() ? static_cast<double>(g.series.size() - 1) : 0.0;
    const double oneRow = 1.0 / (1.0 + further / (1.0 + std::max(0.0, g.gapWidth) / 100.0));
    const double rows = bars ? scene.rows * oneRow / std::max(1, scene.cats) : std::min(1.0, 0.2 * scene.rows);
    const double depth = v.depthPercent / 100.0 * rows;
    cam.W = 1;
    cam.D = std::clamp(depth, 0.05, 4.0);
    for (Axis& a : axes) {
      a.plot = room;
      if (!a.category) scaleAxis(a, room.height() * 0.6, lineMetrics(axisText(a, QString()).font).height());
    }
    // The upright axis as long as fills the room best, unless the part says how high or the
    // scene is a turned ribbon or slab (above): the value axis of columns, the category axis
    // of bars (the rows as deep as its slots).
    double& valLen = cam.H;
    auto fit = [&](const QRectF& into) {
      cam.dist = eye * std::max({cam.W, cam.H, cam.D});
      const QRectF b = cam.bounds();
      cam.scale = std::max(1e-6, std::min(into.width() / std::max(1e-6, b.width()), into.height() / std::max(1e-6, b.height())));
      cam.offset = into.center() - b.center() * cam.scale;
      return b;
    };
    // Upright scenes stand as the reference lays them out: first drawn small in the middle of
    // the room, then in the room less what their labels take beside the box, measured twice,
    // the box fitted and centred in what is left (never under a third of the room either way).
    // The first measure, around the small box, takes only three labels an axis, as the
    // reference's does.
    // Bars lying down grow into the room until their labels just fit: measured, that places
    // them nearer the reference.
    const bool centred = !scene.horizontal;
    QRectF into = room;
    if (centred) {
      const QSizeF small = room.size() / 2.2;
      into = QRectF(room.center() - QPointF(small.width(), small.height()) / 2, small);
    }
    for (int round = 0; round < 3; ++round) {
      if (v.heightPercent) {
        valLen = *v.heightPercent / 100.0;
      } else if (!bars && !cam.oblique) {
        valLen = turnedFrontHeight(room.size());
      } else {
        double best = 0.2, bestFill = -1;
        // As high as the box's front, turned as the view says, fills the room best: its depth
        // then goes off behind whatever it is, as the reference drawings keep the height. Never
        // flatter than a fifth of the category axis, so the steps stay apart. Seen at right
        // angles the depth goes off sideways and up by its whole length: there the whole box fills.
        for (double len = best; len <= 3.0; len *= 1.02) {
          valLen = len;
          if (scene.horizontal) cam.D = std::clamp(depth * len, 0.05, 4.0);
          const double keep = cam.D;
          if (!cam.oblique) cam.D = 0;
          const QRectF b = fit(into);
          cam.D = keep;
          const double filled = b.width() * b.height() * cam.scale * cam.scale / std::max(1.0, into.width() * into.height());
          if (filled > bestFill + 1e-9) bestFill = filled, best = len;
        }
        // Columns' value axis a twelfth higher still, as the reference drawings stand it.
        valLen = scene.horizontal || best <= 0.2 ? best : best * 13 / 12;
      }
      if (scene.horizontal) cam.D = std::clamp(depth * valLen, 0.05, 4.0);
      fit(into);
      scene.side = cam.sY >= 0 || cam.oblique ? 0 : cam.W;
      // The value axis's steps as many as its drawn length has room for.
      for (Axis& a : axes)
        if (!a.category) {
          const QPointF e = scene.horizontal ? at({cam.W, 0, 0}) - at({0, 0, 0}) : at({scene.side, cam.H, 0}) - at({scene.side, 0, 0});
          const double label = scene.horizontal ? valueLabelExtentWidest(a) : lineMetrics(axisText(a, QString()).font).height() * 1.2;
          scaleAxis(a, std::hypot(e.x(), e.y()), label);
        }
      if (centred && round == 2) break;
      // Room for the labels that stand out of the box.
      QPolygonF corners;
      for (int k = 0; k < 8; ++k) corners << cam.at(k & 1 ? cam.W : 0, k & 2 ? cam.H : 0, k & 4 ? cam.D : 0);
      const QRectF box = corners.boundingRect();
      QRectF all = box;
      // Bars lying down keep 8 mm clear either side of their labels, as the reference drawings
      // set them: the box narrower and further in, its labels still close to it.
      const double clear = scene.horizontal ? 8 * kMm : 0;
      for (const auto& [label, text] : labels3D(centred && round == 0 ? LabelUse::FirstRoom : LabelUse::Room))
        all = all.united(label.adjusted(-clear, 0, clear, 0));
      if (centred) {
        into = room.adjusted(box.left() - all.left(), box.top() - all.top(), box.right() - all.right(), box.bottom() - all.bottom());
        into.setWidth(std::max(into.width(), room.width() / 3));
        into.setHeight(std::max(into.height(), room.height() / 3));
        continue;
      }
      const double l = std::max(0.0, room.left() - all.left()), r = std::max(0.0, all.right() - room.right());
      const double t = std::max(0.0, room.top() - all.top()), b = std::max(0.0, all.bottom() - room.bottom());
      if (l + r + t + b < 0.5) break;
      into = into.adjusted(l, t, -r, -b);
      if (into.width() < 8 || into.height() < 8) into = room;
    }
    plot = room;
  }

  // A text box touching `anchor` with its nearest edge, out along `dir`.
  static QRectF besideAt(QPointF anchor, QPointF dir, const QSizeF& sz, double gap = kLabelGap) {
    const double len = std::hypot(dir.x(), dir.y());
    if (len > 0) dir /= len;
    auto side = [](double d) { return std::fabs(d) < 0.3 ? 0.0 : (d > 0 ? 1.0 : -1.0); };
    const QPointF c = anchor + dir * gap + QPointF(side(dir.x()) * sz.width() / 2, side(dir.y()) * sz.height() / 2);
    return QRectF(c.x() - sz.width() / 2, c.y() - sz.height() / 2, sz.width(), sz.height());
  }

  // What axis labels of the scene are for: drawing, or the room the layout keeps for them, at
  // its first measure or after.
  enum class LabelUse { Drawn, Room, FirstRoom };

  // Axis labels of the scene: value steps up the front edge of the side wall, categories
  // along the front of the floor, series along its far side. Where they are drawn, or where
  // the layout keeps room for them.
  std::vector<std::pair<QRectF, Text>> labels3D(LabelUse use) const {
    std::vector<std::pair<QRectF, Text>> out;
    if (!scene.g) return out;
    const bool room = use != LabelUse::Drawn;
    const double out0 = scene.side == 0 ? -1 : 1;
    // A label stands at its share of its axis's edge as drawn on the page, not at its own place
    // in the scene: under perspective the two part in the middle of the edge, and the reference
    // places the labels the first way.
    auto along = [this](const Camera::V3& from, const Camera::V3& to, double f) {
      const QPointF a = at(from);
      return a + (at(to) - a) * f;
    };
    // Every label of an axis stands off its place the same way, the way the edge's middle looks
    // out: taken per label, the turn of the view would set some a half line off the rest.
    auto awayAt = [this](const Camera::V3& p, const Camera::V3& away) { return at({p.x + away.x, p.y + away.y, p.z + away.z}) - at(p); };
    // Labels stand beyond their axis's outer ticks, as on a flat chart, though the scene draws
    // none. Bars lying down keep theirs at the gap alone: their box is fitted by a rule of its
    // own, and moved out, the labels move it off the reference's.
    auto beyond = [this](double tick) { return scene.horizontal ? 0 : tick; };
    auto put = [&](const QPointF& a, const QPointF& away, const Text& t, double tick) {
      out.emplace_back(besideAt(a, away, t.size(), kLabelGap + beyond(tick)), t);
    };
    // Labels along the front of the floor stand centred under their place, a little further off.
    // Categories without ticks are drawn a quarter millimetre nearer than the room kept for them:
    // the reference draws them there, and its box stands where ours does with that room.
    const Axis& val = *scene.val;
    const Axis& cat = *scene.cat;
    auto below = [&](const QPointF& a, const Text& t, double tick, double down = 1) {
      const double off = !room && !scene.horizontal && tick == 0 ? 0.25 * kMm : 0.5 * kMm;
      out.emplace_back(besideAt(a, QPointF(0, down), t.size(), kLabelGap + std::max(off, beyond(tick))), t);
    };
    const double small = 0.05;
    const double s = scene.side;
    const QPointF offWall = awayAt({s, cam.H / 2, 0}, {out0 * small, 0, 0});
    // The first measure takes three labels an axis, as the reference's does; a date axis all.
    const bool first = use == LabelUse::FirstRoom;
    auto firstOf = [](const QStringList& texts, bool fromFirst) {
      std::vector<int> characters;
      for (const QString& t : texts) characters.push_back(static_cast<int>(t.size()));
      return firstMeasuredLabels(characters, fromFirst);
    };
    const std::vector<int> valFirst = first ? firstOf(val.labels, true) : std::vector<int>();
    const std::vector<int> catFirst = first && cat.datePlaces.empty() ? firstOf(cat.labels, false) : std::vector<int>();
    auto measured = [](const std::vector<int>& picked, int i) { return picked.empty() || std::find(picked.begin(), picked.end(), i) != picked.end(); };
    // Where the categories run reversed, the value axis crosses them at the far end: beside
    // columns opposite the side wall, over bars lying down; its labels then go along the box's
    // back edge there, the edge the box shows outermost.
    const double vs = valueAxisAt();
    const bool crossed = val.crossFar;
    const double vz = crossed ? cam.D : 0;
    const QPointF offVal = awayAt({vs, cam.H / 2, vz}, {(crossed ? -out0 : out0) * small, 0, 0});
    if (labelsShown(val))
      for (int i = 0; i <= std::min(val.scale.steps(), 1000); ++i) {
        if (!measured(valFirst, i)) continue;
        const double h = valAt(val.scale.tick(i));
        const Text t = valueAxisText(val, i);
        if (scene.horizontal) below(along({0, vs, vz}, {cam.W, vs, vz}, h / cam.W), t, tickOut(val, false), crossed ? -1 : 1);
        else put(along({vs, 0, vz}, {vs, cam.H, vz}, h / cam.H), offVal, t, tickOut(val, false));
      }
    const double cs = categoryAxisAt();
    if (labelsShown(cat))
      for (int i = 0; i < cat.count; i += std::max(1, cat.props(part).labelSkip)) {
        if (!measured(catFirst, i)) continue;
        const Text t = axisText(cat, cat.labels.value(i));
        const double c = catAt(i);
        if (scene.horizontal) put(along({cs, 0, 0}, {cs, cam.H, 0}, c), offWall, t, tickOut(cat, false));
        else below(along({0, cs, 0}, {cam.W, cs, 0}, c), t, tickOut(cat, false));
      }
    const ChartGroup& g = *scene.g;
    if (g.axes.size() > 2 && scene.rows > 1) {
      const int si = g.axes[2];
      const ChartAxis& sx = part.axes[static_cast<std::size_t>(si)];
      if (!sx.deleted && sx.tickLabels != QLatin1String("none")) {
        Axis a;
        a.index = si;
        const double x = scene.side == 0 ? cam.W : 0;
        const QPointF offSide = awayAt({x, 0, cam.D / 2}, {-out0 * small, 0, 0});
        // A row of one series is named by it.
        for (const ChartGroup& each : part.groups)
          for (int j = 0; rowPerSeries(each) && j < static_cast<int>(each.series.size()); ++j) {
            const Text t = axisText(a, each.series[static_cast<std::size_t>(j)].name);
            const double f = (firstRow(each) + j + 0.5) / scene.rows;
            put(along({x, 0, 0}, {x, 0, cam.D}, f), offSide, t, outerTick(sx.majorTicks));
          }
      }
    }
    return out;
  }

  void polygon(QPainter& p, const QPolygonF& poly, const QBrush& brush, const QPen& pen) {
    p.setBrush(brush);
    p.setPen(pen);
    p.drawPolygon(poly);
  }
  QPolygonF quad(const Camera::V3& a, const Camera::V3& b, const Camera::V3& c, const Camera::V3& d) const {
    return QPolygonF({at(a), at(b), at(c), at(d)});
  }

  // Lines in the scene are rods as thick as their stroke against a box of ten thousand units a
  // side, then stretched with the box each way: across a flat box's long side a rod stands
  // thicker than along it, as the reference drawings show. `drawn`, when given, records each.
  using Segment = std::pair<Camera::V3, Camera::V3>;
  void rods(QPainter& p, const ChartStroke& stroke, const std::vector<Segment>& segments,
            std::vector<std::pair<QLineF, double>>* drawnRods = nullptr) {
    QPen pen = penOf(stroke);
    if (pen.style() == Qt::NoPen) return;
    const double rod = stroke.width * 2540.0 / 72.0 / 10000.0;
    const Camera::V3 sides[3] = {{cam.W, 0, 0}, {0, cam.H, 0}, {0, 0, cam.D}};
    p.setBrush(Qt::NoBrush);
    for (const auto& [a, b] : segments) {
      const QPointF pa = at(a), pb = at(b);
      QPointF n(pa.y() - pb.y(), pb.x() - pa.x());
      const double len = std::hypot(n.x(), n.y());
      if (!(len > 0)) continue;
      n /= len;
      const Camera::V3 m{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
      const QPointF pm = at(m);
      // The rod's cross-section spans the two sides of the box it does not run along; drawn, it
      // is as wide as those two spans reach across the line.
      const double run[3] = {std::fabs(b.x - a.x), std::fabs(b.y - a.y), std::fabs(b.z - a.z)};
      const int along = run[0] >= run[1] && run[0] >= run[2] ? 0 : run[1] >= run[2] ? 1 : 2;
      double across = 0;
      for (int j = 0; j < 3; ++j) {
        if (j == along) continue;
        const QPointF d = at({m.x + sides[j].x * rod, m.y + sides[j].y * rod, m.z + sides[j].z * rod}) - pm;
        across += std::pow(d.x() * n.x() + d.y() * n.y(), 2);
      }
      pen.setWidthF(std::max(0.05, std::sqrt(across)));
      p.setPen(pen);
      p.drawLine(pa, pb);
      if (drawnRods) drawnRods->emplace_back(QLineF(pa, pb), pen.widthF());
    }
  }

  void drawWalls3D(QPainter& p) {
    const double W = cam.W, H = cam.H, D = cam.D, s = scene.side;
    using Corners = std::array<Camera::V3, 4>;
    const Corners back{Camera::V3{0, 0, D}, {W, 0, D}, {W, H, D}, {0, H, D}};
    const Corners sideWall{Camera::V3{s, 0, 0}, {s, 0, D}, {s, H, D}, {s, H, 0}};
    const Corners floor{Camera::V3{0, 0, 0}, {W, 0, 0}, {W, 0, D}, {0, 0, D}};
    auto outline = [&](const Corners& c) { return quad(c[0], c[1], c[2], c[3]); };
    drawn.walls = {outline(back), outline(sideWall), outline(floor)};
    auto wall = [&](const Corners& c, const ChartFrame& w) {
      if (w.fill.visible()) {
        const QPolygonF poly = outline(c);
        polygon(p, poly, brushOf(p, w.fill, poly.boundingRect()), Qt::NoPen);
      }
      if (w.line.kind == ChartStroke::Kind::Solid) rods(p, w.line, {{c[0], c[1]}, {c[1], c[2]}, {c[2], c[3]}, {c[3], c[0]}});
    };
    wall(back, part.backWall);
    wall(sideWall, part.sideWall);
    wall(floor, part.floor);
    // Gridlines of the value axis run across the side wall (or floor) and the back wall.
    const Axis& val = *scene.val;
    if (val.index >= 0 && val.props(part).gridlines) {
      std::vector<Segment> lines;
      for (int i = 0; i <= std::min(val.scale.steps(), 1000); ++i) {
        const double h = valAt(val.scale.tick(i));
        if (scene.horizontal) lines.insert(lines.end(), {{{h, 0, 0}, {h, 0, D}}, {{h, 0, D}, {h, H, D}}});
        else lines.insert(lines.end(), {{{s, h, 0}, {s, h, D}}, {{s, h, D}, {s == 0 ? W : 0, h, D}}});
      }
      rods(p, val.props(part).gridLine, lines, &drawn.gridlines3D);
    }
    const Axis& cat = *scene.cat;
    if (cat.index >= 0 && cat.props(part).gridlines) {
      std::vector<Segment> lines;
      for (int i = 0; i <= cat.count; ++i) {
        const double c = cat.onTicks ? catAt(i) : catAt(i - 0.5);
        if (scene.horizontal) lines.insert(lines.end(), {{{s, c * H, 0}, {s, c * H, D}}, {{s, c * H, D}, {s == 0 ? W : 0, c * H, D}}});
        else lines.insert(lines.end(), {{{c * W, 0, 0}, {c * W, 0, D}}, {{c * W, 0, D}, {c * W, H, D}}});
      }
      rods(p, cat.props(part).gridLine, lines, &drawn.gridlines3D);
    }
  }

  // Where the scene's value axis runs: beside columns, the side wall's edge (x), or the other end
  // where it crosses the categories far; along bars lying down, the floor (y = 0) or the top.
  double valueAxisAt() const {
    if (!scene.val->crossFar) return scene.horizontal ? 0 : scene.side;
    return scene.horizontal ? cam.H : (scene.side == 0 ? cam.W : 0);
  }

  // Where the scene's category axis runs: where it crosses the values (at zero unless the part
  // says otherwise), along the values of bars lying down, up those of ribbons and slabs; at the
  // side wall or the floor where that is the values' start. Columns keep it under the floor,
  // their labels clear of the columns below zero.
  double categoryAxisAt() const {
    if (!scene.horizontal && scene.g->kind == ChartKind::Bar) return 0;
    const AxisScale& sc = scene.val->scale;
    const double v = scene.cat->index >= 0 ? crossingOn(*scene.cat, *scene.val) : std::clamp(0.0, sc.min, sc.max);
    if (v <= sc.min && !scene.val->reversed(part)) return scene.horizontal ? scene.side : 0;
    return valAt(v);
  }

  void drawAxes3D(QPainter& p) {
    const double W = cam.W, H = cam.H, s = scene.side;
    auto line = [&](const Axis& a, QPointF from, QPointF to) {
      if (!a.shown || a.index < 0 || a.props(part).line.kind != ChartStroke::Kind::Solid) return;
      p.setPen(penOf(a.props(part).line));
      p.drawLine(from, to);
    };
    const QPointF o = at({s, 0, 0});
    // Crossing the categories at their far end, the axis draws no line: along the front it
    // would cross the bars, and its labels stand along the back.
    const bool crossed = scene.val->crossFar;
    const double cs = categoryAxisAt();
    if (scene.horizontal) {
      if (!crossed) line(*scene.val, at({0, 0, 0}), at({W, 0, 0}));
      line(*scene.cat, at({cs, 0, 0}), at({cs, H, 0}));
    } else {
      line(*scene.cat, at({0, cs, 0}), at({W, cs, 0}));
      if (!crossed) line(*scene.val, o, at({s, H, 0}));
    }
    for (const auto& [box, t] : labels3D(LabelUse::Drawn)) {
      drawText(p, t, box);
      drawn.axisLabels3D.emplace_back(t.text, box.center());
    }
    if (labelsShown(*scene.val)) valueLabels = scene.val->labels;
  }

  struct Face {
    QPolygonF poly;
    QColor color;
    QPen pen;
    double depth;
    bool top;
    QBrush brush = {};  // a round solid's shading over its colour
  };

  // A box's visible faces, each as the light falls on it.
  void boxFaces(std::vector<Face>& out, Camera::V3 lo, Camera::V3 hi, const ChartFill& f, const ChartStroke& l, const SolidBar& solid = {}) {
    const QColor col = f.visible() ? f.color : QColor(Qt::transparent);
    const QPen pen = penOf(l);
    const double cx = (lo.x + hi.x) / 2, cy = (lo.y + hi.y) / 2, cz = (lo.z + hi.z) / 2;
    const double d = cam.depth(cx, cy, cz);
    if (!solid.plainBox()) return solidFaces3D(out, solid, lo, hi, col, pen, d);
    struct F {
      Camera::V3 c, n;
      QPolygonF poly;
      bool top;
    };
    const F faces[] = {
        {{cx, cy, lo.z}, {0, 0, -1}, quad({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}), false},
        {{cx, hi.y, cz}, {0, 1, 0}, quad({lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}), !scene.horizontal},
        {{cx, lo.y, cz}, {0, -1, 0}, quad({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}), false},
        {{hi.x, cy, cz}, {1, 0, 0}, quad({hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}), scene.horizontal},
        {{lo.x, cy, cz}, {-1, 0, 0}, quad({lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}), false},
    };
    for (const F& face : faces)
      if (cam.facing(face.c, face.n)) out.push_back({face.poly, lit(col, light(face.n)), pen, d, face.top});
  }

  // The solid a bar stands as: its own shape or its group's, a pointed one narrowing as `ends` say.
  SolidBar solidBar(const ChartGroup& g, const ChartSeries& s, std::size_t i, double top, double base, const SolidEnds& ends) const {
    SolidBar b{SolidShape::of(s.shape.isEmpty() ? g.shape : s.shape), scene.horizontal};
    const AxisScale& sc = scene.val->scale;
    b.base = valAt(std::clamp(0.0, sc.min, sc.max)), b.point = valAt(ends.of(b.shape, g.stacked(), i, top, top >= base));
    return b;
  }
  SolidEnds solidEnds(const ChartGroup& g) const {
    SolidEnds e;
    bool pointed = SolidShape::of(g.shape).pointed();
    for (const ChartSeries& s : g.series) pointed = pointed || SolidShape::of(s.shape).pointed();
    for (std::size_t i = 0; pointed && i < pointsOf(g); ++i)
      for (std::size_t k = 0; k < g.series.size(); ++k) e.add(i, stackedAt(g, k, i).first);
    return e;
  }
  void solidFaces3D(std::vector<Face>& out, const SolidBar& bar, Camera::V3 lo, Camera::V3 hi, const QColor& col, const QPen& pen, double d) const {
    auto project = [this](const SolidPoint& v) { return at(Camera::V3{v.x, v.y, v.z}); };
    auto evenly = [this](const SolidPoint& n) { return light({n.x, n.y, n.z}, true); };
    for (const SolidFace& f : solidFaces(bar, {lo.x, lo.y, lo.z}, {hi.x, hi.y, hi.z}, project, evenly)) {
      // A round body: its mean shade under its shading, no hairline round it unless its line.
      const bool round = f.shading != SolidFace::Shading::Flat;
      out.push_back({f.poly, lit(col, f.light), round && pen.style() == Qt::NoPen ? QPen(QColor(Qt::transparent), 0) : pen, d, f.top,
                     round ? f.brush([&](double l) { return lit(col, l); }) : QBrush()});
    }
  }

  void paintFaces(QPainter& p, std::vector<Face>& faces) {
    std::stable_sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) { return a.depth > b.depth; });
    for (const Face& f : faces) {
      QPen pen = f.pen;
      if (pen.style() == Qt::NoPen) pen = QPen(f.color, 0);  // a hairline closes the seams between faces
      polygon(p, f.poly, f.color, pen);
      // A shaded fill costs per span: drawn aliased, the flat fill under it smooths its edge.
      if (f.brush.style() != Qt::NoBrush) {
        p.setRenderHint(QPainter::Antialiasing, false);
        polygon(p, f.poly, f.brush, Qt::NoPen);
        p.setRenderHint(QPainter::Antialiasing, true);
      }
      if (f.top) drawn.topFaces.push_back(f.poly);
    }
  }

  void drawGroup3D(QPainter& p, const ChartGroup& g) {
    const int n = static_cast<int>(g.series.size());
    const double rowD = cam.D / scene.rows;
    // Columns stand in the middle of their row, half as deep as it, whatever gap in depth the
    // file asks: so the reference draws them. Bars lying down keep the file's gap round them,
    // which sits better with their own layout (measured). Ribbons and slabs take the whole row.
    const double gap = g.gapDepth / 100.0;
    const double pad = g.kind != ChartKind::Bar ? 0 : scene.horizontal ? rowD * gap / (1 + gap) / 2 : rowD / 4;
    auto row = [&](int j) { return firstRow(g) + (rowsOf(g) > 1 ? j : 0); };
    std::vector<Face> faces;
    const double slot = 1.0 / std::max(1, scene.cats);
    if (g.kind == ChartKind::Bar) {
      const bool clustered = rowsOf(g) == 1 && !g.stacked();
      const double bars = clustered ? n - (n - 1) * g.overlap / 100.0 : 1.0;
      const double barW = slot / (bars + g.gapWidth / 100.0);
      const SolidEnds ends = solidEnds(g);
      // Series follow one another the way the category axis runs.
      const double sign = scene.cat->reversed(part) ? -1 : 1;
      for (int j = 0; j < n; ++j) {
        const ChartSeries& s = g.series[static_cast<std::size_t>(j)];
        auto& pts = drawn.points[seriesSlot(s)];
        const double z0 = row(j) * rowD + pad, z1 = (row(j) + 1) * rowD - pad;
        for (std::size_t i = 0; i < s.values.size(); ++i) {
          auto [top, base] = stackedAt(g, static_cast<std::size_t>(j), i);
          if (!finite(top)) continue;
          const double c = catAt(static_cast<double>(i));
          const double next = c - sign * barW * bars / 2 + (clustered ? sign * j * barW * (1 - g.overlap / 100.0) : 0);
          const double first = std::min(next, next + sign * barW);
          const double h0 = valAt(g.stacked() ? base : std::clamp(0.0, scene.val->scale.min, scene.val->scale.max));
          const double h1 = valAt(top);
          const Camera::V3 a = world(first, std::min(h0, h1), z0), b = world(first + barW, std::max(h0, h1), z1);
          const Camera::V3 lo{std::min(a.x, b.x), std::min(a.y, b.y), z0}, hi{std::max(a.x, b.x), std::max(a.y, b.y), z1};
          boxFaces(faces, lo, hi, pointFill(s, static_cast<int>(i), s.values[i]), pointLine(s, static_cast<int>(i)), solidBar(g, s, i, top, base, ends));
          pts.push_back(at(world(first + barW / 2, h1, z0)));
        }
      }
    } else if (g.kind == ChartKind::Line || g.kind == ChartKind::Area) {
      const bool area = g.kind == ChartKind::Area;
      for (int j = 0; j < n; ++j) {
        const ChartSeries& s = g.series[static_cast<std::size_t>(j)];
        const double z0 = row(j) * rowD + pad, z1 = (row(j) + 1) * rowD - pad;
        const QColor col = area ? (s.fill.visible() ? s.fill.color : s.color()) : s.color();
        const QPen pen = area ? penOf(s.line) : QPen(Qt::NoPen);
        std::vector<double> cs, tops, bases;
        for (std::size_t i = 0; i < s.values.size(); ++i) {
          auto [top, base] = stackedAt(g, static_cast<std::size_t>(j), i);
          if (!finite(top)) top = part.blanks == ChartPart::Blanks::Zero || area ? (g.stacked() ? base : 0) : std::numeric_limits<double>::quiet_NaN();
          if (!finite(top)) continue;
          cs.push_back(catAt(static_cast<double>(i)));
          tops.push_back(valAt(top));
          bases.push_back(valAt(g.stacked() ? base : std::clamp(0.0, scene.val->scale.min, scene.val->scale.max)));
        }
        auto& pts = drawn.points[seriesSlot(s)];
        for (std::size_t i = 0; i < cs.size(); ++i) pts.push_back(at(world(cs[i], tops[i], z0)));
        // Slabs stand in rows; a stacked band lies on the one below, so it is painted later.
        const double order = g.stacked() ? -j * 1e-6 : 0;
        for (std::size_t i = 0; i + 1 < cs.size(); ++i) {
          const Camera::V3 a0 = world(cs[i], tops[i], z0), b0 = world(cs[i + 1], tops[i + 1], z0);
          const Camera::V3 a1 = world(cs[i], tops[i], z1), b1 = world(cs[i + 1], tops[i + 1], z1);
          // The segment's side the viewer sees takes the light by its slope.
          const double dy = tops[i + 1] - tops[i], dx = (cs[i + 1] - cs[i]) * cam.W;
          const Camera::V3 mid{(a0.x + b1.x) / 2, (a0.y + b1.y) / 2, (z0 + z1) / 2};
          Camera::V3 up{-dy, dx, 0};
          if (!cam.facing(mid, up)) up = {dy, -dx, 0};
          const double d = cam.depth(mid.x, mid.y, mid.z) + order;
          faces.push_back({quad(a0, b0, b1, a1), lit(col, light(up)), pen, d, true});
          // A slab's front reaches down to its base; a ribbon's is as high as its line is wide.
          const double t = std::max(0.0, s.line.width) / cam.scale;
          const QPolygonF front = area ? QPolygonF({at(a0), at(b0), at(world(cs[i + 1], bases[i + 1], z0)), at(world(cs[i], bases[i], z0))})
                                       : quad(a0, b0, {b0.x, b0.y - t, b0.z}, {a0.x, a0.y - t, a0.z});
          faces.push_back({front, lit(col, light({0, 0, -1})), pen, cam.depth((a0.x + b0.x) / 2, (a0.y + b0.y) / 2, z0) + order - 1e-3, false});
        }
        if (area && !cs.empty()) {
          // The end of the slab that faces the viewer.
          const bool right = cam.facing({1, 0, 0}, {1, 0, 0});
          const std::size_t e = right ? cs.size() - 1 : 0;
          const QPolygonF end = quad(world(cs[e], tops[e], z0), world(cs[e], tops[e], z1), world(cs[e], bases[e], z1), world(cs[e], bases[e], z0));
          faces.push_back({end, lit(col, light({right ? 1.0 : -1.0, 0, 0})), pen, cam.depth(cs[e] * cam.W, tops[e], (z0 + z1) / 2) + order, false});
        }
      }
    } else if (g.kind == ChartKind::Surface) {
      const int cols = static_cast<int>(pointsOf(g));
      for (int j = 0; j + 1 < n || (n == 1 && j == 0); ++j) {
        const int j1 = std::min(j + 1, n - 1);
        for (int i = 0; i + 1 < cols; ++i) {
          auto v = [&](int jj, int ii) {
            const auto& vals = g.series[static_cast<std::size_t>(jj)].values;
            const double d = static_cast<std::size_t>(ii) < vals.size() ? vals[static_cast<std::size_t>(ii)] : 0;
            return finite(d) ? d : 0.0;
          };
          auto pt = [&](int jj, int ii) { return world(catAt(ii), valAt(v(jj, ii)), (firstRow(g) + jj + 0.5) * rowD); };
          const double mean = (v(j, i) + v(j, i + 1) + v(j1, i) + v(j1, i + 1)) / 4;
          const AxisScale& sc = scene.val->scale;
          const int band = bandOf(mean, sc, 999);
          auto it = g.bands.find(band);
          const QColor col = it != g.bands.end() && it->second.visible() ? it->second.color : surfaceBand(band);
          const Camera::V3 a = pt(j, i), b = pt(j, i + 1), c = pt(j1, i + 1), d = pt(j1, i);
          const double dep = cam.depth((a.x + c.x) / 2, (a.y + c.y) / 2, (a.z + c.z) / 2);
          if (g.wireframe) faces.push_back({quad(a, b, c, d), QColor(Qt::transparent), QPen(col, 1.0), dep, true});
          else faces.push_back({quad(a, b, c, d), col, QPen(lit(col, 0.7), 0.5), dep, true});
        }
        if (n == 1) break;
      }
      for (const auto& s : g.series) drawn.points[seriesSlot(s)] = {};
    }
    paintFaces(p, faces);
  }

  // A pie turned rotX towards the viewer and seen in perspective as the 3-D box is (its near
  // half larger than its far half): a disc whose edge stands down as deep as the height per
  // cent says (a fifth of the radius at 100 %), fitted into the room.
  void drawPie3D(QPainter& p, const ChartGroup& g) {
    if (g.series.empty()) return;
    const ChartSeries& s = g.series.front();
    const ChartView3D& v = part.view3D;
    const double sX = std::clamp(std::fabs(std::sin(v.rotX * kPi / 180)), 0.1, 1.0), cX = std::sqrt(1 - sX * sX);
    const double thick = 0.2 * v.heightPercent.value_or(100) / 100.0;
    // In radii, the eye as far from the middle as from the 3-D box as wide as the pie.
    const double dist = v.rightAngles ? 0 : 2 * eyeDistance(v);
    // A point of the disc (x across, z away, y up; in radii) as drawn for a pie of radius 1.
    auto raw = [&](double x, double z, double y) {
      const double up = y * cX + z * sX, away = -y * sX + z * cX;
      const double f = dist > 0 ? dist / (dist + away) : 1;
      return QPointF(x * f, -up * f);
    };
    // Fitted as large as its slices pulled out reach.
    const double reach = 1 + s.mostExplosion() / 100.0;
    QPolygonF outline;
    for (int k = 0; k < 72; ++k) {
      const double a = k * 5 * kPi / 180;
      outline << raw(std::sin(a) * reach, std::cos(a) * reach, 0) << raw(std::sin(a) * reach, std::cos(a) * reach, -thick);
    }
    const QRectF b = outline.boundingRect();
    const double r = std::max(1.0, std::min(roundArea.width() / b.width(), roundArea.height() / b.height()));
    const QPointF shift = roundArea.center() - b.center() * r;
    // The point at angle `deg` (clockwise from the far side) `rr` radii from `o`, `drop` below the top.
    auto pointAt = [&](QPointF o, double deg, double rr, double drop = 0) {
      const double a = deg * kPi / 180;
      return shift + raw(o.x() + std::sin(a) * rr, o.y() + std::cos(a) * rr, -drop) * r;
    };
    drawn.pieDepth = (pointAt({}, 180, 1, thick) - pointAt({}, 180, 1)).y();
    double total = 0;
    for (double x : s.values) total += sliceOf(x);
    if (total <= 0) return;
    struct Slice {
      double from, sweep;
      QPointF o;  // its apex off the middle (across, away; radii)
      ChartFill fill;
      ChartStroke line;
      int index;
    };
    std::vector<Slice> slices;
    double at0 = g.firstSliceAngle;
    for (std::size_t i = 0; i < s.values.size(); ++i) {
      const double val = sliceOf(s.values[i]);
      const double sweep = val / total * 360;
      const double mid = (at0 + sweep / 2) * kPi / 180;
      const QPointF o = QPointF(std::sin(mid), std::cos(mid)) * (s.explosionAt(static_cast<int>(i)) / 100.0);
      slices.push_back({at0, sweep, o, pointFill(s, static_cast<int>(i), val), pointLine(s, static_cast<int>(i)), static_cast<int>(i)});
      at0 += sweep;
    }
    auto pen = [&](const Slice& sl) {
      QPen pn = sl.line.kind == ChartStroke::Kind::Auto ? QPen(Qt::white, 0.75) : penOf(sl.line);
      pn.setJoinStyle(Qt::RoundJoin);
      return pn;
    };
    // The rim: the front half of each slice's edge, dropped by the depth; the far ones first.
    for (const Slice& sl : slices) {
      QPolygonF rim, below;
      const double steps = 48;
      for (int k = 0; k <= steps; ++k) {
        const double deg = sl.from + sl.sweep * k / steps;
        const double norm = std::fmod(std::fmod(deg, 360) + 360, 360);
        if (norm < 90 || norm > 270) continue;
        rim << pointAt(sl.o, deg, 1);
        below << pointAt(sl.o, deg, 1, thick);
      }
      if (rim.size() < 2) continue;
      QPolygonF side = rim;
      for (auto it = below.rbegin(); it != below.rend(); ++it) side << *it;
      const QColor col = lit(sl.fill.visible() ? sl.fill.color : QColor(Qt::gray), 0.87);
      // The slice's own border runs round its rim too.
      polygon(p, side, col, sl.line.kind == ChartStroke::Kind::Auto ? QPen(col, 0.25) : pen(sl));
    }
    for (const Slice& sl : slices) {
      QPolygonF top;
      top << pointAt(sl.o, 0, 0);
      const int steps = std::max(2, static_cast<int>(sl.sweep / 3));
      for (int k = 0; k <= steps; ++k) top << pointAt(sl.o, sl.from + sl.sweep * k / steps, 1);
      // The light falls past the top a little: a plain colour stands a shade darker.
      ChartFill lid = sl.fill;
      if (lid.kind == ChartFill::Kind::Solid) lid.color = lit(lid.color, 0.955);
      polygon(p, top, brushOf(p, lid, top.boundingRect()), pen(sl));
      drawn.topFaces.push_back(top);
      drawn.points[seriesSlot(s)].push_back(pointAt(sl.o, sl.from + sl.sweep / 2, 1));
    }
    for (const Slice& sl : slices) {
      const auto i = static_cast<std::size_t>(sl.index);
      if (!labelled(s, i)) continue;
      const double mid = sl.from + sl.sweep / 2;
      const QString t = labelText(g, s, i, sl.sweep / 360);
      const QString pos = s.labelsAt(i).position;
      if (pos == QLatin1String("outEnd")) {
        const QPointF e = pointAt(sl.o, mid, 1);
        putLabel(p, s, i, t, e, QPointF(std::sin(mid * kPi / 180), -std::cos(mid * kPi / 180)), e, 2, false, true);
      } else {
        // Centred labels halfway out along the slice's middle, as the reference sets them.
        putLabel(p, s, i, t, pointAt(sl.o, mid, pos == QLatin1String("inEnd") ? 0.8 : 0.5), {},
                 s.labelsAt(i).layout ? std::optional<QPointF>(pointAt(sl.o, mid, 1)) : std::nullopt, 2, false, true);
      }
    }
  }

  // Where a value axis's minor steps stand between its major ones: at the file's minor unit,
  // else five to a step; on a log axis at each whole multiple of a power (2, 3 ... 9 times).
  std::vector<double> minorTicks(const Axis& a) const {
    std::vector<double> out;
    const AxisScale& sc = a.scale;
    if (a.category || !(sc.max > sc.min)) return out;
    const int steps = std::min(sc.steps(), 1000);
    if (sc.logBase > 1) {
      const int each = static_cast<int>(sc.logBase) - 1;
      if (sc.step != 1 || each < 2 || static_cast<long>(each) * steps > 1000) return out;
      for (int i = 0; i < steps; ++i)
        for (int m = 2; m <= each; ++m) out.push_back(a.at(sc.tick(i) * m, part));
      return out;
    }
    const double unit = a.props(part).minorUnit.value_or(sc.step / 5);
    if (!(unit > 0) || (sc.max - sc.min) / unit > 1000) return out;
    for (int k = 1; k <= 1000 && sc.min + k * unit < sc.max - unit * 1e-9; ++k) {
      const double v = sc.min + k * unit;
      const double onStep = std::remainder(v - sc.min, sc.step);
      if (std::fabs(onStep) < unit * 1e-6) continue;  // a major step's
      out.push_back(a.at(v, part));
    }
    return out;
  }

  void drawAxes(QPainter& p, bool gridOnly) {
    for (Axis& a : axes) {
      if (a.index < 0) continue;
      const ChartAxis& x = a.props(part);
      // Positions of the ticks along the axis.
      std::vector<double> ticks;
      if (a.category && !a.dateMarks.empty()) {
        for (int i : a.dateMarks) ticks.push_back(a.onTicks ? a.at(i, part) : a.at(i - 0.5, part));
      } else if (a.category) {
        const int n = a.onTicks ? a.count : a.count + 1;
        for (int i = 0; i < n; ++i) ticks.push_back(a.onTicks ? a.at(i, part) : a.at(i - 0.5, part));
      } else {
        for (int i = 0; i <= std::min(a.scale.steps(), 1000); ++i) ticks.push_back(a.at(a.scale.tick(i), part));
      }
      if (gridOnly) {
        if (a.surface) continue;
        auto across = [&](double t) { return a.vertical ? QLineF(plot.left(), t, plot.right(), t) : QLineF(t, plot.top(), t, plot.bottom()); };
        // Minor gridlines under the major ones.
        if (x.minorGridlines) {
          p.setPen(penOf(x.minorGridLine));
          for (double t : minorTicks(a)) {
            const QLineF l = across(t);
            p.drawLine(l);
            drawn.minorGridlines.push_back(l);
          }
        }
        if (!x.gridlines) continue;
        p.setPen(penOf(x.gridLine));
        for (double t : ticks) p.drawLine(across(t));
        continue;
      }
      if (!a.shown || a.surface) continue;
      // Where the axis line runs: where the other axis crosses it, else the plot's edge. Crossing
      // at zero, a range that does not reach zero is crossed at its end nearest zero: the top
      // of an axis below zero.
      double line = a.vertical ? (a.lineFar() ? plot.right() : plot.left()) : (a.lineFar() ? plot.top() : plot.bottom());
      if (const Axis* o = crossedBy(a)) line = o->at(crossingOn(a, *o), part);
      const bool farLabels = labelsFar(a);
      const double labelsAt = x.tickLabels == QLatin1String("low") || x.tickLabels == QLatin1String("high")
                                  ? (a.vertical ? (farLabels ? plot.right() : plot.left()) : (farLabels ? plot.top() : plot.bottom()))
                                  : line;
      if (x.line.kind == ChartStroke::Kind::Solid) {
        p.setPen(penOf(x.line));
        const QLineF axisLine = a.vertical ? QLineF(line, plot.top(), line, plot.bottom()) : QLineF(plot.left(), line, plot.right(), line);
        p.drawLine(axisLine);
        drawn.axisLines.push_back(axisLine);
        // Tick marks.
        const double out = outerTick(x.majorTicks), in = innerTick(x.majorTicks);
        const double sign = a.lineFar() ? 1 : -1;
        if (out > 0 || in > 0)
          for (std::size_t i = 0; i < ticks.size(); i += static_cast<std::size_t>(std::max(1, x.markSkip))) {
            const double t = ticks[i];
            if (a.vertical) p.drawLine(QPointF(line + sign * out, t), QPointF(line - sign * in, t));
            else p.drawLine(QPointF(t, line - sign * out), QPointF(t, line + sign * in));
          }
        // Minor tick marks of a value axis, half as long.
        const double minorOut = outerTick(x.minorTicks) / 2, minorIn = innerTick(x.minorTicks) / 2;
        if (minorOut > 0 || minorIn > 0)
          for (double t : minorTicks(a)) {
            if (a.vertical) p.drawLine(QPointF(line + sign * minorOut, t), QPointF(line - sign * minorIn, t));
            else p.drawLine(QPointF(t, line - sign * minorOut), QPointF(t, line + sign * minorIn));
          }
      }
      if (tableUnder(a)) {
        drawDataTable(p, a);
        continue;
      }
      if (!labelsShown(a)) continue;
      const double off = tickOut(a) + labelGap(a);
      if (a.category) {
        drawn.categoryAngle = a.angle;
        for (int i : labelPlaces(a)) {
          drawn.categoryLabels << a.labels.value(i);
          drawn.categoryLabelCentres.push_back(drawAxisLabel(p, a, axisText(a, a.shown_.value(i)), a.at(i, part), labelsAt, off));
        }
        drawCategoryGroups(p, a, labelsAt, off);
      } else {
        for (int i = 0; i <= std::min(a.scale.steps(), 1000); ++i) {
          if (&a == primaryValue) valueLabels << a.labels.value(i);
          drawAxisLabel(p, a, valueAxisText(a, i), ticks[static_cast<std::size_t>(i)], labelsAt, off);
        }
        if (&a == primaryValue) drawn.valueAngle = a.angle;
      }
    }
  }

  // How far a label `width` wide, turned along a level axis, stands its middle from its place:
  // turned back, its right end there, turned forward, its left end.
  static double turnedShift(const Axis& a, double width) {
    return std::cos(a.angle * kPi / 180) * width / 2 * (a.angle < 0 ? -1 : 1);
  }

  // One label of an axis at its place `pos`, `off` beyond the line its axis's labels stand by;
  // returns its middle. Turned, it ends at its place: beside an upright axis its end nearest the
  // axis level with the place, along a level axis its end under (or over) it.
  QPointF drawAxisLabel(QPainter& p, const Axis& a, const Text& t, double pos, double labelsAt, double off) {
    const bool far = labelsFar(a);
    const QSizeF sz = t.size();
    if (std::fabs(a.angle) > 0.5) {
      const double r = a.angle * kPi / 180;
      QPointF centre;
      if (a.vertical) {
        const double side = far ? 1 : -1;
        // Turned a quarter it stands in the middle of its place.
        const QPointF along = std::fabs(std::cos(r)) < 1e-3 ? QPointF() : QPointF(std::cos(r) * sz.width() / 2, std::sin(r) * sz.width() / 2);
        const double clear = std::fabs(std::sin(r)) * sz.height() / 2;
        centre = QPointF(labelsAt + side * (off + clear), pos) + side * along;
      } else {
        const double half = sz.width() / 2;
        const QPointF end(pos, far ? labelsAt - off : labelsAt + off);
        centre = end + QPointF(turnedShift(a, sz.width()), std::fabs(std::sin(r)) * half * (far ? -1 : 1)) +
                 QPointF(0, (far ? -1 : 1) * sz.height() / 2 * std::fabs(std::cos(r)));
      }
      drawTurned(p, t, centre, a.angle);
      return centre;
    }
    if (a.vertical) {
      const double xx = far ? labelsAt + off : labelsAt - off - sz.width();
      drawText(p, t, QRectF(xx, pos - sz.height() / 2, sz.width(), sz.height()), (far ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
      return {xx + sz.width() / 2, pos};
    }
    const double yy = far ? labelsAt - off - sz.height() : labelsAt + off;
    drawText(p, t, QRectF(pos - sz.width() / 2, yy, sz.width(), sz.height()), Qt::AlignHCenter | Qt::AlignTop);
    return {pos, yy + sz.height() / 2};
  }

  const Axis* primaryValue = nullptr;

  void drawLegend(QPainter& p) {
    if (legendBox.isEmpty()) return;
    fillRect(p, legendBox, part.legendFrame.fill, part.legendFrame.line);
    for (std::size_t i = 0; i < legendEntries.size() && i < entryBoxes.size(); ++i) {
      const LegendEntry& e = legendEntries[i];
      const QRectF box = entryBoxes[i].translated(legendBox.topLeft());
      // The key beside the name's first line.
      const double first = box.top() + lineMetrics(legendFontText.font).height() / 2;
      const QRectF sym(box.left(), first - symbolH / 2, symbolW, symbolH);
      const bool line = e.trend || (e.group && linesOf(*e.group) && e.point < 0);
      // A square key stands in the middle of the room a line's key takes beside it.
      const QRectF sq(sym.center().x() - symbolH / 2, sym.top(), symbolH, symbolH);
      drawn.legendKeys.push_back(line ? sym : sq);
      drawn.legendNames << e.name;
      if (e.fill.visible()) {
        fillRect(p, sq, e.fill, {});
      } else if (line) {
        QPen pen = penOf(e.trend ? e.trend->line : e.series->line);
        if (pen.style() != Qt::NoPen) {
          pen.setCapStyle(Qt::FlatCap);
          p.setPen(pen);
          p.drawLine(QPointF(sym.left(), sym.center().y()), QPointF(sym.right(), sym.center().y()));
        }
        if (!e.trend && markersShown(*e.group, *e.series))
          drawMarker(p, e.series->marker.symbol, sym.center(), std::min(markerSize(*e.series), symbolH), e.series->marker, e.series->index);
      } else if (e.series) {
        ChartFill f = e.point >= 0 ? pointFill(*e.series, e.point, 0) : e.series->fill;
        ChartStroke l = e.point >= 0 ? pointLine(*e.series, e.point) : e.series->line;
        if (e.group && e.group->kind == ChartKind::Line && !f.visible()) f = ChartFill::solid(e.series->color()), l.kind = ChartStroke::Kind::None;
        if (e.group && (e.group->kind == ChartKind::Bubble) && !f.visible()) l.kind = ChartStroke::Kind::Solid;
        p.setBrush(brushOf(p, f, sq));
        p.setPen(l.kind == ChartStroke::Kind::Solid && l.width <= 1.5 ? penOf(l) : QPen(Qt::NoPen));
        p.drawRect(sq);
      }
      Text t = legendFontText;
      t.text = i < static_cast<std::size_t>(entryNames.size()) ? entryNames[static_cast<qsizetype>(i)] : e.name;
      const QRectF tb(sym.left() + symbolW + std::max(2.835, t.font.pixelSize() * 0.22), box.top(), box.width(), box.height());
      drawText(p, t, tb, Qt::AlignLeft | Qt::AlignTop);
    }
  }

  void paint(QPainter& p, const QSizeF& size) {
    drawn = ChartDrawn();
    chartSize = size;
    chartClip = p.hasClipping() ? std::optional<QRectF>(p.clipBoundingRect()) : std::nullopt;
    slots.clear();
    labelRuns.clear();
    valueLabels.clear();
    dataLabels.clear();
    layout(size);
    const QRectF whole(QPointF(0, 0), size);
    fillRect(p, whole.adjusted(part.chartLine.width / 2, part.chartLine.width / 2, -part.chartLine.width / 2, -part.chartLine.width / 2),
             part.chartFill, {});
    p.setRenderHint(QPainter::Antialiasing, true);
    bool cartesian = false;
    for (const ChartGroup& g : part.groups) cartesian = cartesian || isCartesian(g.kind);
    const bool solid = cartesian && threeDCartesian() && scene.g;
    if (cartesian && !cramped) fillRect(p, plot, part.plotFill, {});
    primaryValue = nullptr;
    // Surface bands follow the value axis's steps; the legend names them, so it is laid out again.
    if (setBands(size)) layout(size);
    for (const Axis& a : axes)
      if (!a.category && a.index >= 0 && !primaryValue) primaryValue = &a;
    if (solid) {
      for (const auto& g : part.groups)
        for (const auto& s : g.series) seriesSlot(s);
      drawWalls3D(p);
      for (const ChartGroup& g : part.groups) drawGroup3D(p, g);
      drawAxes3D(p);
    } else if (cartesian && !cramped) {
      drawAxes(p, true);
    }
    // Groups in the part's order, those on the second pair of axes over those on the first (the
    // first cartesian group's); areas and bars under lines within each.
    const auto first = std::find_if(part.groups.begin(), part.groups.end(), [](const ChartGroup& g) { return isCartesian(g.kind); });
    const auto firstAxes = first == part.groups.end() ? std::pair(-1, -1) : groupAxes[static_cast<std::size_t>(first - part.groups.begin())];
    for (int pass = 0; pass < 4; ++pass)
      for (std::size_t gi = 0; gi < part.groups.size(); ++gi) {
        const ChartGroup& g = part.groups[gi];
        const bool under = g.kind == ChartKind::Area || g.kind == ChartKind::Bar || g.kind == ChartKind::Surface || g.kind == ChartKind::Pie ||
                           g.kind == ChartKind::Doughnut || g.kind == ChartKind::OfPie || g.kind == ChartKind::Radar;
        const bool second = isCartesian(g.kind) && groupAxes[gi] != firstAxes;
        if ((pass % 2 == 0) != under || (pass >= 2) != second || solid || (cramped && isCartesian(g.kind))) continue;
        for (const auto& s : g.series) seriesSlot(s);
        const auto [xi, yi] = groupAxes[gi];
        const Axis* x = xi >= 0 ? &axes[static_cast<std::size_t>(xi)] : nullptr;
        const Axis* y = yi >= 0 ? &axes[static_cast<std::size_t>(yi)] : nullptr;
        p.save();
        // Bars and areas end at the plot's edges; markers may stand over them.
        if (g.kind == ChartKind::Line || g.kind == ChartKind::Stock) p.setClipRect(plot.adjusted(-12, -12, 12, 12));
        else if (isCartesian(g.kind) && g.kind != ChartKind::Bubble && g.kind != ChartKind::Scatter) p.setClipRect(plot.adjusted(-1, -1, 1, 1));
        switch (g.kind) {
          case ChartKind::Bar: if (x && y) drawBars(p, g, *x, *y); break;
          case ChartKind::Line: if (x && y) drawLineMarks(p, g, *x, *y), drawLines(p, g, *x, *y); break;
          case ChartKind::Area: if (x && y) drawAreas(p, g, *x, *y), drawLineMarks(p, g, *x, *y); break;
          case ChartKind::Stock: if (x && y) drawStock(p, g, *x, *y); break;
          case ChartKind::Scatter:
          case ChartKind::Bubble: if (x && y) drawXY(p, g, *x, *y); break;
          case ChartKind::Surface: if (y) drawSurface(p, g, *y); break;
          case ChartKind::Pie:
          case ChartKind::Doughnut: g.threeD && g.kind == ChartKind::Pie ? drawPie3D(p, g) : drawPie(p, g); break;
          case ChartKind::OfPie: drawOfPie(p, g); break;
          case ChartKind::Radar: drawRadar(p, g); break;
        }
        if (x && y && drawsTrendlines(g)) drawTrendlines(p, g, *x, *y), drawErrorBars(p, g, *x, *y);
        p.restore();
      }
    // The plot area's border lies under the axis lines.
    if (cartesian && !cramped && part.plotLine.kind == ChartStroke::Kind::Solid) fillRect(p, plot, {}, part.plotLine);
    if (cartesian && !cramped && !solid) drawAxes(p, false);
    if (title && title->angle == 0) {
      fillRect(p, title->box, part.titleFrame.fill, part.titleFrame.line);
      drawText(p, title->text, title->box.adjusted(0, title->above, 0, -title->below));
    } else if (title) {
      // Turned, its frame turns with it about the middle of the room it takes.
      const QSizeF s = title->text.size() + QSizeF(2 * title->side, title->above + title->below);
      const QRectF frame(-s.width() / 2, -s.height() / 2, s.width(), s.height());
      p.save();
      p.translate(title->box.center());
      p.rotate(title->angle);
      fillRect(p, frame, part.titleFrame.fill, part.titleFrame.line);
      drawText(p, title->text, frame.adjusted(0, title->above, 0, -title->below));
      p.restore();
    }
    if (title) drawn.title = title->text.text;
    for (const Placed& t : axisTitles) {
      drawTurned(p, t.text, t.box.center(), t.angle);
      drawn.axisTitleAngles.push_back(t.angle);
    }
    drawLegend(p);
    fillRect(p, whole.adjusted(part.chartLine.width / 2, part.chartLine.width / 2, -part.chartLine.width / 2, -part.chartLine.width / 2),
             {}, part.chartLine);
    drawn.plot = cramped ? QRectF() : plot;
    drawn.valueLabels = valueLabels;
    drawn.dataLabels = dataLabels;
  }
};

ChartPicture::ChartPicture() : d_(std::make_unique<Impl>()) {}
ChartPicture::~ChartPicture() = default;

bool ChartPicture::build(pugi::xml_node chartSpace, const Theme& theme, QString* problem) {
  d_->part = readChartPart(chartSpace, theme);
  d_->ok = d_->part.problem.isEmpty();
  if (!d_->ok && problem) *problem = d_->part.problem;
  return d_->ok;
}

QStringList ChartPicture::valueAxisLabels() const { return d_->drawn.valueLabels; }

QStringList ChartPicture::dataLabels() const { return d_->drawn.dataLabels; }

const ChartDrawn& ChartPicture::drawn() const { return d_->drawn; }

bool ChartPicture::paint(QPainter& painter, const QRectF& target) {
  if (!d_->ok) return false;
  // Points: a twentieth of the target in units.
  const QSizeF size(target.width() / 20.0, target.height() / 20.0);
  if (size.width() < 1 || size.height() < 1) return true;
  painter.save();
  painter.translate(target.topLeft());
  painter.scale(target.width() / size.width(), target.height() / size.height());
  painter.setClipRect(QRectF(QPointF(0, 0), size), Qt::IntersectClip);
  d_->paint(painter, size);
  painter.restore();
  return true;
}

}  // namespace korrin::render
