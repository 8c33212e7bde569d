/*
 * Measures, wraps and draws chart text with glyph advances rounded to whole screen pixels. Text is
 * wrapped first, by wrapLines(), using natural font widths; drawText() then places the lines, or
 * hands them to drawSpans() where they hold mixed fonts. Both have screenSet() space the glyphs
 * and drawSet() paint them on a baseline given by screenAscent(), while the step from line to line
 * comes from lineMetrics(). The face measurements are the one state shared between calls, kept in
 * a cache behind a lock.
 */
#include "platform/render/ChartTextDrawing.h"

#include <QFontMetricsF>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace korrin::render::chart {

// QFont gives -1 for the pixel size of a font set in points; the point size is then taken as the
// number, in the same units.
double fontSize(const QFont& f) { return f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF(); }

// The cache holds ascent and descent for a size of one, so the key leaves the size out and one
// entry serves all sizes of a face.
LineMetrics lineMetrics(const QFont& font) {
  static std::mutex lock;
  static std::map<QString, std::pair<double, double>> perEm;  // by face: ascent and descent per pixel of size
  const QString key = font.family() + QLatin1Char('/') + QString::number(font.weight()) + QLatin1Char('/') + QString::number(font.italic());
  // A negative ascent marks a face not found in the cache.
  std::pair<double, double> em{-1, -1};
  {
    const std::lock_guard<std::mutex> hold(lock);
    if (auto it = perEm.find(key); it != perEm.end()) em = it->second;
  }
  if (em.first < 0) {
    // Qt's own figures come first and stay in force where the font's tables are missing, too short
    // or hold zeros.
    QFont f(font);
    f.setPixelSize(1000);
    const QFontMetricsF fm(f);
    em = {fm.ascent() / 1000, fm.descent() / 1000};
    const QRawFont raw = QRawFont::fromFont(f);
    const QByteArray head = raw.fontTable("head"), hhea = raw.fontTable("hhea"), os2 = raw.fontTable("OS/2");
    // Font tables store their numbers with the high byte first. Nothing is checked here: the
    // caller must know that `at` + 1 lies inside the table.
    auto u16 = [](const QByteArray& b, int at) { return static_cast<int>((static_cast<uchar>(b[at]) << 8) | static_cast<uchar>(b[at + 1])); };
    auto s16 = [&](const QByteArray& b, int at) { return static_cast<int>(static_cast<qint16>(u16(b, at))); };
    const int units = head.size() >= 20 ? u16(head, 18) : 0;
    if (units > 0 && hhea.size() >= 8 && (s16(hhea, 4) != 0 || s16(hhea, 6) != 0)) {
      // The table gives the descent as a negative number, the result as a positive one: with 2048
      // units, 1900 and -500 become about 0.928 and 0.244.
      em = {s16(hhea, 4) / double(units), -s16(hhea, 6) / double(units)};
      // USE_TYPO_METRICS.
      if (os2.size() >= 72 && (u16(os2, 62) & 0x80) && s16(os2, 68) >= 0 && s16(os2, 70) <= 0)
        em = {s16(os2, 68) / double(units), -s16(os2, 70) / double(units)};
    }
    // The lock is not held while the font is measured, so two threads may measure one face; they
    // store the same figures.
    const std::lock_guard<std::mutex> hold(lock);
    perEm[key] = em;
  }
  const double px = fontSize(font);
  return {em.first * px, em.second * px};
}

// The size in whole screen pixels, at least one, so that a tiny font still has a size to scale to.
double screenPixels(const QFont& f) { return std::max(1.0, std::round(fontSize(f) / kScreenPixel)); }

// How much the rounding of the size changes it: 10.4 screen pixels become 10, a scale of about
// 0.96. A font without a size gives 1 rather than a division by zero.
double screenScale(const QFont& f) { return fontSize(f) > 0 ? screenPixels(f) * kScreenPixel / fontSize(f) : 1.0; }

// The ascent is rounded at the size screenPixels() gives: 0.9 of a 15-pixel size is 13.5 and
// counts as 14. The small addend lifts halves that floating point left just below.
double screenAscent(const QFont& f) {
  return fontSize(f) > 0 ? std::round(lineMetrics(f).ascent / fontSize(f) * screenPixels(f) + 1e-9) * kScreenPixel : 0.0;
}

// Lays the line out once with Qt, then moves its glyphs so that every advance is a whole number of
// screen pixels. `width` is the sum of those advances and may differ from what QFontMetricsF says.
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
  // A font without a size would divide by zero below; the caller gets a set with no runs.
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
    // A glyph with no advance on record counts as zero and is placed like a mark.
    for (qsizetype g = 0; g < own.size(); ++g) glyphs.push_back({r, g, own[g].x(), g < advances.size() ? advances[g].x() : 0.0});
    placed.push_back(own);
  }
  // The runs may come in another order than they stand in the picture. The sort is stable, so
  // glyphs at the same x, such as a mark on its letter, keep the order Qt gave them.
  std::stable_sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) { return a.x < b.x; });
  const double size = fontSize(font), pixels = screenPixels(font);
  double ownBase = 0, placedBase = 0;  // the last glyph that advances, where it stood and stands
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const Glyph& g = glyphs[i];
    double x = out.width;
    if (g.advance > 0) {
      // Its advance up to the next glyph that advances (kerning kept), or its own at the end.
      double advance = g.advance;
      // Marks in between are passed over: they stand on this glyph and say nothing of where the
      // next letter starts.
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
    // The height becomes zero, the baseline, so the point passed to drawSet() is where the
    // baseline starts. Any height Qt gave the glyph is dropped.
    placed[g.run][g.at] = QPointF(x, 0);
  }
  for (std::size_t r = 0; r < out.runs.size(); ++r) {
    out.runs[r].setPositions(placed[r]);
    // An empty rectangle makes Qt work the bounds out afresh; the old ones belong to the places
    // before the move.
    out.runs[r].setBoundingRect(QRectF());
    // drawSet() draws these: Qt puts a run's own off its glyphs once the painter is scaled.
    out.runs[r].setUnderline(false);
    out.runs[r].setStrikeOut(false);
  }
  return out;
}

// `at` is the left end of the baseline. Glyphs and lines take the painter's current pen colour, so
// the caller sets it first.
void drawSet(QPainter& p, const ScreenLine& set, const QFont& font, QPointF at) {
  for (const QGlyphRun& run : set.runs) p.drawGlyphRun(at, run);
  if (!(font.underline() || font.strikeOut()) || set.width <= 0) return;
  // The face's own place and thickness, taken at a large size so small ones keep their share.
  QFont big(font);
  big.setPixelSize(1000);
  const QFontMetricsF fm(big);
  // Brings figures measured at 1000 pixels back to the font's size: at size 20 the factor is 0.02,
  // and an underline 100 below the baseline lies 2 below it.
  const double k = fontSize(font) / 1000, thick = fm.lineWidth() * k;
  const QColor ink = p.pen().color();
  if (font.underline()) p.fillRect(QRectF(at.x(), at.y() + fm.underlinePos() * k - thick / 2, set.width, thick), ink);
  // Qt counts the strike-out position upwards from the baseline and the underline's downwards,
  // hence the opposite signs; half the thickness centres either line on its place.
  if (font.strikeOut()) p.fillRect(QRectF(at.x(), at.y() - fm.strikeOutPos() * k - thick / 2, set.width, thick), ink);
}

double drawScreenLine(QPainter& p, const QString& line, const QFont& font, QPointF at) {
  const ScreenLine set = screenSet(line, font);
  drawSet(p, set, font, at);
  return set.width;
}

// The width uses the fonts' natural advances, without the rounding of screenSet(). Wrapping goes
// by this width, while drawSpans() aligns by the rounded one.
SpanExtent extentOf(const SpanLine& line) {
  SpanExtent e;
  for (const Span& s : line) {
    const LineMetrics m = lineMetrics(s.font);
    e.width += QFontMetricsF(s.font).horizontalAdvance(s.text);
    e.ascent = std::max(e.ascent, m.ascent), e.descent = std::max(e.descent, m.descent);
  }
  return e;
}

double lineStart(const QRectF& box, int align, double width) {
  if (align & Qt::AlignLeft) return box.left();
  if (align & Qt::AlignRight) return box.right() - width;
  return box.center().x() - width / 2;
}

void drawSpans(QPainter& p, const Text& t, const QRectF& box, int align, double y) {
  for (const SpanLine& line : t.spanLines) {
    if (line.empty()) {
      // An empty line has no span to measure, so the text's main font gives its height.
      y += lineMetrics(t.font).height();
      continue;
    }
    // The spans are set before anything is drawn: the line's start depends on their summed width
    // and the common baseline on the largest ascent.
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

void drawText(QPainter& p, const Text& t, const QRectF& box, int align) {
  p.setPen(t.color);
  const QStringList lines = t.text.split(QLatin1Char('\n'));
  const double h = t.size().height();
  // Neither top nor bottom means centred: text 40 high in a box of 100 starts at 60 for the bottom
  // and 30 for the middle. Text taller than its box runs out of it.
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

// The upright box a turned one fills: 40 by 10 turned by 90 degrees takes 10 by 40. The absolute
// values make the direction of the turn irrelevant.
QSizeF turned(QSizeF s, double degrees) {
  const double r = degrees * kPi / 180;
  return {std::fabs(s.width() * std::cos(r)) + std::fabs(s.height() * std::sin(r)),
          std::fabs(s.width() * std::sin(r)) + std::fabs(s.height() * std::cos(r))};
}

void drawTurned(QPainter& p, const Text& t, QPointF center, double degrees) {
  const QSizeF s = t.size();
  p.save();
  p.translate(center);
  // The turn comes after the move, so the text rotates about its own middle, and the box is laid
  // round the new origin.
  p.rotate(degrees);
  drawText(p, t, QRectF(-s.width() / 2, -s.height() / 2, s.width(), s.height()));
  p.restore();
}

// Fills each line with as many words as fit. A word wider than `width` stays whole on a line of
// its own. Text that fits is returned untouched, but once it is wrapped, runs of spaces shrink to
// one.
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

QString stackedLetters(const QString& s) {
  QString out;
  for (qsizetype i = 0; i < s.size(); ++i) {
    // No break goes between the two halves of a surrogate pair, which would split one character. A
    // space leaves an empty line: "A B" becomes A, a blank, B.
    if (i > 0 && !s[i].isLowSurrogate()) out += QLatin1Char('\n');
    if (s[i] != QLatin1Char(' ')) out += s[i];
  }
  return out;
}

// Joins text of the same font and colour into one span, so pieces cut apart for wrapping do not
// stay apart.
void appendSpan(SpanLine& to, const Span& s) {
  if (!to.empty() && to.back().font == s.font && to.back().color == s.color) to.back().text += s.text;
  else to.push_back(s);
}

// Like wrapped(), but a word may run over several spans and is moved whole. Spaces inside a line
// keep their number and look; those at a break or at the end of a wrapped line are dropped.
std::vector<SpanLine> wrappedSpans(const SpanLine& line, double width) {
  if (extentOf(line).width <= width) return {line};
  std::vector<SpanLine> out(1);
  SpanLine gap, word;  // the spaces before the word being read, and the word
  auto place = [&] {
    if (word.empty()) return;
    SpanLine next = out.back();
    for (const Span& s : gap) appendSpan(next, s);
    for (const Span& s : word) appendSpan(next, s);
    // A new line starts with the word alone, without the gap before it. The first word of a line
    // is taken even if it is too wide, or an empty line would be left above it.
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
      // A space ends the word being read, which has to be placed before the new gap is collected.
      if (space) place(), appendSpan(gap, piece);
      else appendSpan(word, piece);
      i = j;
    }
  place();
  return out;
}

std::vector<SpanLine> brokenBetweenCharacters(const SpanLine& line, double width) {
  std::vector<SpanLine> out(1);
  double used = 0;
  for (const Span& s : line) {
    const QFontMetricsF fm(s.font);
    for (qsizetype i = 0; i < s.text.size();) {
      // A surrogate pair is two units of the string but one character, so it is measured and moved
      // as one.
      const qsizetype n = s.text[i].isHighSurrogate() && i + 1 < s.text.size() ? 2 : 1;
      const QString ch = s.text.mid(i, n);
      const double w = fm.horizontalAdvance(ch);
      // With room for 25 and characters 10 wide, "ABCDE" breaks into AB, CD and E. A line takes at
      // least one character, however narrow it is, so no empty lines arise.
      if (used > 0 && used + w > width) out.emplace_back(), used = 0;
      appendSpan(out.back(), {ch, s.font, s.color});
      used += w;
      i += n;
    }
  }
  return out;
}

// Breaks at spaces first and, if `withinWords`, splits the pieces still too wide between
// characters. A width of zero, below zero or NaN leaves the text as it is.
void wrapLines(Text& t, double width, bool withinWords) {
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
          // One plain line per span line, so `text` and `spanLines` go on describing the same
          // lines.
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
        // The part comes from one font and colour, so appendSpan() has joined its characters into
        // a single span, and the first holds the whole text.
        out << (part.empty() ? QString() : part.front().text);
        fonts.push_back(t.fontOf(i));
      }
  t.text = out.join(QLatin1Char('\n'));
  // A line broken in three needs its font three times, or the fonts of later lines would shift.
  // Text without fonts per line stays that way.
  if (!t.lineFonts.empty()) t.lineFonts = std::move(fonts);
}

Text textOf(const ChartPart& part, const QString& s, const ChartText& look, double fallbackPt) {
  const ChartText t = look.over(part.text);
  return {s, t.font(part.family, fallbackPt), t.color.isValid() ? t.color : QColor(Qt::black), {}, {}};
}

// Just a run that is exactly a line break starts a new line; a break inside a longer run stays in
// its span. The result has at least one line, and two breaks in a row leave an empty one, which
// drawSpans() shows as a blank.
std::vector<SpanLine> spansOf(const ChartPart& part, const std::vector<ChartTextRun>& runs, double fallbackPt) {
  std::vector<SpanLine> lines(1);
  for (const ChartTextRun& r : runs) {
    if (r.text == QLatin1String("\n")) {
      lines.emplace_back();
      continue;
    }
    const Text t = textOf(part, r.text, r.look, fallbackPt);
    lines.back().push_back({t.text, t.font, t.color});
  }
  return lines;
}
}  // namespace korrin::render::chart
