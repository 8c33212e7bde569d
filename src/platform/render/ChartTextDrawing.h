// Chart text measured, set and drawn as a screen of 96 dpi sets it, and broken into lines
// where a line has not the room.
#pragma once

#include "platform/render/ChartMarks.h"
#include "platform/render/ChartPart.h"
#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

namespace korrin::render::chart {

// A chart font's size in points.
double fontSize(const QFont& f);

// A line's ascent and descent as the face's horizontal header gives them (its typographic
// metrics where the face asks for those), as chart programs on this platform set a line. Qt
// takes the Windows metrics instead, which for Carlito (the theme's Calibri) put the baseline a
// fifth of the size lower in a line 22 % taller.
struct LineMetrics {
  double ascent = 0, descent = 0;
  double height() const { return ascent + descent; }
};

LineMetrics lineMetrics(const QFont& font);

// Chart text is set as a screen of 96 dpi sets it, the font at whole pixels (11 pt as 15 px):
// each glyph advances by whole pixels and each line's baseline stands a whole number of pixels
// below its top, while the glyphs are drawn at their own size. A title of 18 pt comes out a
// percent narrower than its font's own advances, and a line of Liberation Sans a quarter point
// lower.
constexpr double kScreenPixel = 72.0 / 96.0;  // in points

double screenPixels(const QFont& f);

// The room a name takes so set: 11 pt sets 2 % wider than drawn, 10 pt (13 px) narrower. A
// legend's rows follow from that room.
double screenScale(const QFont& f);

double screenAscent(const QFont& f);

// A line's glyphs at the screen's advances, from x = 0 on the baseline.
struct ScreenLine {
  std::vector<QGlyphRun> runs;
  double width = 0;
};

ScreenLine screenSet(const QString& line, const QFont& font);

// Draws a line so set with its left end on the baseline at `at`, underlined or struck through
// in the pen's colour where its font says so.
void drawSet(QPainter& p, const ScreenLine& set, const QFont& font, QPointF at);

// Draws `line` so set with its left end on the baseline at `at`; its width.
double drawScreenLine(QPainter& p, const QString& line, const QFont& font, QPointF at);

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

SpanExtent extentOf(const SpanLine& line);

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
double lineStart(const QRectF& box, int align, double width);

// Each line's runs side by side on the baseline of its tallest, each in its own colour.
void drawSpans(QPainter& p, const Text& t, const QRectF& box, int align, double y);

// Each line on its own baseline, so the lines stand where lineMetrics() puts them, each at the
// screen's whole pixels.
void drawText(QPainter& p, const Text& t, const QRectF& box, int align = Qt::AlignCenter);

// The text's box turned by `degrees` about its centre, as an extent.
QSizeF turned(QSizeF s, double degrees);

void drawTurned(QPainter& p, const Text& t, QPointF center, double degrees);

// Words broken into lines no wider than `width` where a break helps.
QString wrapped(const QString& s, const QFont& font, double width);

// Letters one under another, a word's space an empty line between words.
QString stackedLetters(const QString& s);

// Adds a run to a line, joined to the last where their looks are one.
void appendSpan(SpanLine& to, const Span& s);

// A line of runs broken between words as wrapped() breaks one, each word keeping its looks.
std::vector<SpanLine> wrappedSpans(const SpanLine& line, double width);

// A line of runs still wider than `width` (a word longer than the line, text without spaces)
// broken between characters, as many to a line as fit and at least one. Each character's
// advance is added up rather than each prefix measured, so a long text costs no more than once.
std::vector<SpanLine> brokenBetweenCharacters(const SpanLine& line, double width);

// Each line of the text broken into lines no wider than `width` where a break helps, between
// words and, where a word alone is too long, within it; the broken lines keeping their line's
// font, or their runs' looks. `withinWords` off, a word longer than the line stands whole, as a
// data label's does.
void wrapLines(Text& t, double width, bool withinWords = true);

Text textOf(const ChartPart& part, const QString& s, const ChartText& look, double fallbackPt);

std::vector<SpanLine> spansOf(const ChartPart& part, const std::vector<ChartTextRun>& runs, double fallbackPt);

}  // namespace korrin::render::chart
