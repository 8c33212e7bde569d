// A chart part (c:chartSpace) read for drawing: its chart groups with their series and the
// caches of their values, the axes, title, legend, chart and plot areas with their shape and
// text properties, and the automatic colours of the chart's style where the part gives none.
#pragma once

#include "platform/render/ChartStatistics.h"
#include "platform/render/PresetPattern.h"
#include "platform/render/ShapeFill.h"
#include "platform/render/Theme.h"

#include <QColor>
#include <QFont>
#include <QGradient>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <pugixml.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korrin::pptx {
struct RenderSource;
class Part;
}  // namespace korrin::pptx

namespace korrin::render {

// Caps on what one chart may make us build.
inline constexpr int kMaxChartSeries = 255;
inline constexpr int kMaxChartPoints = 4000;
// Characters of a cached text kept (a name, a category, a label's cell): each label is measured
// and set, so thousands of long ones would hold the drawing up for seconds.
inline constexpr int kMaxChartText = 255;

// A fill of the part's shape properties; Auto where the part says nothing.
struct ChartFill {
  // Picture: a chart or plot area filled as a shape's picture fill is (ShapeFill).
  enum class Kind { Auto, None, Solid, Gradient, Pattern, Picture } kind = Kind::Auto;
  QColor color;           // solid, or the gradient's middle or pattern's mix for what needs one colour
  QGradientStops stops;   // gradient
  PatternFill pattern;
  double angle = 90;      // linear gradient, degrees clockwise from left to right
  bool radial = false;
  std::shared_ptr<const Paint> picture;
  bool visible() const { return kind == Kind::Solid || kind == Kind::Gradient || kind == Kind::Pattern; }
  QBrush brush(const QRectF& r) const;
  static ChartFill solid(const QColor& c) {
    ChartFill f;
    f.kind = Kind::Solid;
    f.color = c;
    return f;
  }
  static ChartFill none() {
    ChartFill f;
    f.kind = Kind::None;
    return f;
  }
};

struct ChartStroke {
  enum class Kind { Auto, None, Solid } kind = Kind::Auto;
  QColor color;
  double width = -1;  // points; below zero: automatic
  Qt::PenStyle dash = Qt::SolidLine;
  static ChartStroke solid(const QColor& c, double w) {
    ChartStroke s;
    s.kind = Kind::Solid;
    s.color = c;
    s.width = w;
    return s;
  }
};

// The size, colour, face, weight and lines a text's run properties give it (0, invalid, empty,
// unset when they say nothing), and how its body turns it.
struct ChartText {
  double pt = 0;
  QColor color;
  QString family;
  std::optional<bool> bold, italic, underline, strike;
  std::optional<QFont::Capitalization> caps;  // a:rPr cap: all or small capitals
  std::optional<double> spacing;              // a:rPr spc: points between letters
  std::optional<double> rotation;  // degrees, from a:bodyPr rot, or vert turning it upright
  std::optional<bool> stacked;     // a:bodyPr vert: letters one under another

  ChartText over(const ChartText& base) const;
  QFont font(const QString& family, double pt) const;
};

// A run of a title's text and its own look; a run of "\n" parts two lines.
struct ChartTextRun {
  QString text;
  ChartText look;
};

// c:manualLayout: fractions of the chart; the edges of the inner plot area or the whole.
struct ChartLayout {
  double x = 0, y = 0, w = 0, h = 0;
  bool xEdge = true, yEdge = true, inner = false, sized = false;
};

// A run of a label's own text: plain, or a field the label fills in (VALUE, SERIESNAME,
// CATEGORYNAME, PERCENTAGE; any other keeps the text it holds).
struct ChartLabelRun {
  QString text, field;
  ChartText look;  // its own, over its paragraph's defaults; the label's look lies under it
};

struct ChartLabels {
  bool value = false, category = false, seriesName = false, percent = false, bubbleSize = false;
  bool legendKey = false;  // the series' key before the text
  bool cells = false;      // the series' texts from cells of their own
  bool wrap = true;        // long texts break into lines; off where the body says wrap="none"
  QString position;  // c:dLblPos: outEnd, inEnd, ctr, inBase, t, b, l, r, bestFit
  QString separator;
  ChartText text;
  QString formatCode;  // its own number format, when not linked to the values'
  // A point's label: text of its own, lines parted by "\n" runs, and a place of its own.
  std::optional<std::vector<ChartLabelRun>> custom;
  bool customLooks = false;  // its own text's runs differ in look, each drawn in its own
  std::optional<ChartLayout> layout;
  ChartFill fill;     // the label's box; none unless the file gives one
  ChartStroke border;
  bool leaderLines = false;  // a line from the point to a label moved off it
  ChartStroke leaderLine;
  // The box's outline where an extension gives one: a preset's name and adjust values (a
  // callout's pointer, which its adjust values aim, goes to the point instead); empty: a plain
  // box. A shaped box's size, where the file sets one, in shares of the chart.
  QString shape;
  std::vector<std::pair<std::string, double>> shapeAdjust;
  std::optional<QSizeF> shapeSize;
  bool any() const { return value || category || seriesName || percent || bubbleSize || cells || custom; }
};

struct ChartTrendline {
  TrendFit fit;
  QString name;      // the file's own, for the legend
  ChartStroke line;  // resolved: the file's, else the series' colour
  bool showEquation = false, showRSquared = false;
  QString labelFormat;  // the label's own number format; empty: General
  ChartText labelText;
  std::optional<ChartLayout> labelLayout;
};

struct ChartErrorBars {
  ErrorAmount amount;
  bool alongX = false;             // across the x axis (scatter and bubbles); else along the values
  bool plus = true, minus = true;  // which sides are drawn
  bool endCaps = true;
  ChartStroke line;  // resolved like a trendline's
};

struct ChartMarker {
  QString symbol;  // empty: as the chart kind has it; "none", "circle", "square"...
  double size = 0;  // points; 0: automatic
  ChartFill fill;
  ChartStroke line;
};

struct ChartSeries {
  int index = 0;
  QString name;
  QStringList categories;
  // The outer levels of categories of several levels, the nearest first: each group's label at
  // the index of its first category.
  std::vector<std::map<long long, QString>> categoryGroups;
  std::vector<double> values;  // NaN where the cache has no point
  std::vector<double> xs, sizes;  // scatter x, bubble sizes
  bool numericX = false;
  bool numericCategories = false;  // the categories are numbers (dates among them)
  QString categoryFormat;          // their cache's number format
  QStringList texts;      // the values as the cache holds them
  std::map<long long, QString> cellLabels;  // per point, the label text of its cell (empty: none)
  QString cacheFormat;    // the values' own number format
  ChartFill fill;         // resolved: the part's, else the chart style's
  ChartStroke line;       // resolved the same way
  ChartMarker marker;
  bool smooth = false;
  bool invertIfNegative = false;
  std::optional<ChartFill> invertFill;  // the colour the file gives bars below zero; none: white
  double explosion = 0;  // pie slices, per cent of the radius
  QString shape;         // a 3-D bar's own c:shape; empty: the group's
  ChartLabels labels;
  std::map<int, ChartLabels> pointLabels;  // a point's own c:dLbl
  std::map<int, ChartFill> pointFills;
  std::map<int, ChartStroke> pointLines;
  std::map<int, double> pointExplosions;  // a slice's own c:explosion
  std::map<int, ChartMarker> pointMarkers;  // a point's own marker, over the series'
  std::vector<ChartTrendline> trendlines;
  std::vector<ChartErrorBars> errorBars;
  QColor color() const;  // the one colour that stands for the series (legend, line)
  // How far slice i stands out of its pie, per cent of the radius.
  double explosionAt(int i) const {
    auto it = pointExplosions.find(i);
    return it == pointExplosions.end() ? explosion : it->second;
  }
  double mostExplosion() const {
    double most = explosion;
    for (const auto& [i, e] : pointExplosions) most = std::max(most, e);
    return most;
  }
  const ChartLabels& labelsAt(std::size_t i) const {
    auto it = pointLabels.find(static_cast<int>(i));
    return it == pointLabels.end() ? labels : it->second;
  }
  bool anyLabels() const {
    if (labels.any()) return true;
    for (const auto& [i, l] : pointLabels)
      if (l.any()) return true;
    return false;
  }
};

enum class ChartKind { Bar, Line, Area, Pie, Doughnut, OfPie, Scatter, Bubble, Radar, Stock, Surface };

struct ChartGroup {
  ChartKind kind = ChartKind::Bar;
  bool threeD = false, horizontal = false, varyColors = false;
  QString grouping = QStringLiteral("standard");  // clustered, standard, stacked, percentStacked
  double gapWidth = 150, overlap = 0;
  double hole = 0.5, firstSliceAngle = 0;
  QString style;   // radarStyle or scatterStyle
  bool markers = true;  // c:marker of a line chart
  double bubbleScale = 100;
  bool bubbleWidths = false;     // c:sizeRepresents "w": sizes are widths, not areas
  bool negativeBubbles = false;  // c:showNegBubbles: drawn hollow
  // Of-pie: the kind of the second plot and which points go there: the last `splitPos`
  // ("pos"), those under that value ("val") or per cent of the whole ("percent"), or the
  // file's own ("cust").
  bool ofBar = false;
  QString splitType = QStringLiteral("pos");
  double splitPos = 2;
  std::vector<int> splitPoints;  // sorted
  double secondSize = 75;
  ChartStroke seriesLines;
  bool seriesLinesShown = false;  // c:serLines: stacked bars join their series' ends
  // Stock.
  std::optional<ChartStroke> hiLowLines, dropLines;  // drop lines: lines and areas
  bool upDownBars = false;
  ChartFill upFill, downFill;
  ChartStroke upLine, downLine;
  // 3-D: the room between rows of series (per cent of a bar's width), the bars' shape.
  double gapDepth = 150;
  QString shape = QStringLiteral("box");
  // Surface.
  bool wireframe = false;
  std::map<int, ChartFill> bands;
  std::vector<int> axes;  // indexes into ChartPart::axes
  std::vector<ChartSeries> series;
  bool stacked() const { return grouping == QLatin1String("stacked") || grouping == QLatin1String("percentStacked"); }
  bool percent() const { return grouping == QLatin1String("percentStacked"); }
};

struct ChartAxis {
  enum class Type { Category, Value, Date, Series } type = Type::Value;
  long long id = 0, crossId = 0;
  QChar position = QLatin1Char('b');  // b, l, r, t
  bool deleted = false, reversed = false;
  double logBase = 0;  // 0: linear
  QString baseTimeUnit;  // a date axis's: days, months or years; empty: from the dates
  QString majorTimeUnit;  // what a date axis's major unit counts; empty: its base unit
  QString crosses = QStringLiteral("autoZero");  // autoZero, min, max
  std::optional<double> crossesAt;
  QString crossBetween;  // between, midCat; empty: as the chart kind has it
  std::optional<double> min, max, majorUnit, minorUnit;
  QString formatCode = QStringLiteral("General");
  bool sourceLinked = true;
  QString tickLabels = QStringLiteral("nextTo");  // nextTo, low, high, none
  QString majorTicks = QStringLiteral("cross"), minorTicks = QStringLiteral("cross");  // as absent elements mean
  bool gridlines = false, minorGridlines = false;
  ChartStroke gridLine, minorGridLine, line;
  ChartText text;
  QString title;
  ChartText titleText;
  std::vector<ChartTextRun> titleRuns;  // where a line of the title mixes looks
  int labelSkip = 0, markSkip = 0;
  bool multiLevel = true;  // categories of several levels show each level (c:noMultiLvlLbl off)
  double labelOffset = 100;  // category labels' distance from the axis, per cent of the usual
  // Display units: the value labels in units of this many, named by `unitLabel` where shown.
  double displayUnit = 1;
  bool showUnitLabel = false;
  QString unitLabel;
  ChartText unitText;
  bool vertical() const { return position == QLatin1Char('l') || position == QLatin1Char('r'); }
};

// c:view3D: how a 3-D chart is turned (degrees) and how deep and high it stands (per cent of
// its width); right-angle axes keep the front upright and show depth obliquely.
struct ChartView3D {
  double rotX = 15, rotY = 20;
  double depthPercent = 100;
  std::optional<double> heightPercent;  // absent: as the plot area's room gives
  double perspective = 30;              // field of view in half degrees
  bool rightAngles = false;
};

// The fill and border of a wall, the title or the legend.
struct ChartFrame {
  ChartFill fill;
  ChartStroke line;
};

// c:dTable: the values in a table under the plot, a column per category, a row per series.
struct ChartDataTable {
  bool rules = false, columns = false, outline = false, keys = false;  // which borders, and legend keys
  ChartStroke line;
  ChartText text;
};

struct ChartPart {
  std::vector<ChartGroup> groups;
  ChartView3D view3D;
  ChartFrame floor, sideWall, backWall;
  std::vector<ChartAxis> axes;
  QString title;
  bool hasTitle = false, titleOverlay = false;
  ChartText titleText;
  ChartFrame titleFrame;
  // Each line of a title whose paragraphs differ in size, face or weight, over titleText.
  std::vector<ChartText> titleLines;
  std::vector<ChartTextRun> titleRuns;  // where a line of the title mixes looks
  std::optional<ChartLayout> titleLayout, plotLayout, legendLayout;
  std::optional<ChartDataTable> dataTable;
  bool legend = false, legendOverlay = false;
  QString legendPos = QStringLiteral("r");
  ChartText legendText;
  ChartFrame legendFrame;
  std::vector<int> legendDeleted;
  ChartFill chartFill, plotFill;
  ChartStroke chartLine, plotLine;
  ChartText text;  // the chart's own defaults (c:chartSpace/c:txPr)
  QString family;  // the face text falls back to
  double fontPt = 10;
  int style = 2;
  std::vector<QColor> accents;  // the theme's six
  // What a line does over a blank value: breaks, drops to zero, or joins the points either side.
  enum class Blanks { Gap, Zero, Span } blanks = Blanks::Gap;
  QString problem;  // why nothing is drawn; empty when the chart draws
};

// Reads a chart part; `problem` tells what of it cannot be drawn. picture: the pictures its
// blips name (none when empty).
ChartPart readChartPart(pugi::xml_node chartSpace, const Theme& theme, const PictureOf& picture = {});

// The tree of a chart part of the drawing's package. Empty where the package will not parse the
// part; `problem` then says why: one past the size an XML part may hold is too large, and the
// message names that limit.
pugi::xml_node chartPartRoot(const pptx::RenderSource& src, const std::shared_ptr<pptx::Part>& part, QString* problem);

}  // namespace korrin::render
