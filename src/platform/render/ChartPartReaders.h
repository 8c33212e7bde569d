// The readers of a chart part, one per family of its elements, and the accessors of the chart's
// XML they share. Only the files that read a chart part include this.
#pragma once

#include "platform/pptx/XmlNames.h"
#include "platform/render/ChartPart.h"
#include "platform/render/Theme.h"

#include <QColor>
#include <QString>

#include <pugixml.hpp>

#include <cmath>
#include <cstddef>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace korrin::render::chartpart {

namespace xml = pptx::xml;
namespace ns = pptx::ns;
using Node = pugi::xml_node;

inline Node c(Node parent, const char* name) { return xml::child(parent, ns::kC, name); }
inline Node a(Node parent, const char* name) { return xml::child(parent, ns::kA, name); }
inline const char* val(Node parent, const char* name) { return c(parent, name).attribute("val").value(); }

inline bool flag(Node parent, const char* name, bool fallback) {
  Node n = c(parent, name);
  return n ? xml::toBool(n.attribute("val").value(), true) : fallback;
}

inline std::optional<double> number(Node parent, const char* name) {
  Node n = c(parent, name);
  if (!n) return std::nullopt;
  bool ok = false;
  const double d = QString::fromUtf8(n.attribute("val").value()).toDouble(&ok);
  if (!ok || !std::isfinite(d)) return std::nullopt;
  return d;
}

// Caches of references (ChartPartCaches.cpp).
std::map<long long, QString> pointsIn(Node cache);
std::map<long long, QString> cachePoints(Node ref, QString* formatCode = nullptr);
long long cacheCount(Node ref);
std::vector<std::map<long long, QString>> outerLevels(Node ref);

// Shape properties (ChartPartShapeProperties.cpp).
ChartFill fillIn(Node spPr, const Theme& theme, const QColor& phClr = QColor());
ChartStroke strokeIn(Node spPr, const Theme& theme, const QColor& phClr = QColor());
ChartFrame frameOf(Node spPr, const Theme& theme);
ChartMarker markerOf(Node m, const Theme& theme);

// Text (ChartPartText.cpp).
ChartText runText(Node rPr, const Theme& theme);
void turnOf(Node body, ChartText& t);
ChartText textOf(Node txPr, const Theme& theme);
bool sameLook(const ChartText& x, const ChartText& y);
std::vector<ChartTextRun> mixedRuns(std::vector<ChartTextRun> runs, const ChartText& base);
QString titleText(Node title, const Theme& theme, ChartText* look, std::vector<ChartText>* lines = nullptr,
                  std::vector<ChartTextRun>* runs = nullptr);

// Whether two runs next to each other on a line (a run of "\n" parts lines) differ in look.
template <class Run>
bool mixesLooks(const std::vector<Run>& runs) {
  for (std::size_t i = 1; i < runs.size(); ++i)
    if (runs[i].text != QLatin1String("\n") && runs[i - 1].text != QLatin1String("\n") && !sameLook(runs[i].look, runs[i - 1].look))
      return true;
  return false;
}

// Places set by hand (ChartPartLayout.cpp).
std::optional<ChartLayout> layoutOf(Node layout, bool edge = true);

// Data labels (ChartPartLabels.cpp): `base` is what the series' or group's labels say.
ChartLabels labelsOf(Node dLbls, ChartLabels base, const Theme& theme);

// The chart style's look (ChartPartStyle.cpp).
QColor styleGrey(const Theme& theme);
QColor styleColor(const Theme& theme, int style, int i, int n);
ChartStroke styleOutline(const Theme& theme, int style, int i, int n);
ChartFill styleFill(const Theme& theme, int style, const QColor& color, bool threeD);
void applyStyleColors(ChartPart& part, const Theme& theme);

// Axes (ChartPartAxes.cpp).
ChartAxis axisOf(Node ax, const Theme& theme);

// Series (ChartPartSeries.cpp): `total` counts the series read before it, its index where the
// file gives none.
ChartSeries seriesOf(Node ser, ChartKind kind, int total, const ChartLabels& groupLabels, const Theme& theme);

// Groups and their series (ChartPartGroups.cpp), after the axes. False where a group is of a
// kind not drawn: `problem` says which, and the part keeps no groups.
bool readGroups(ChartPart& part, Node plot, const Theme& theme);

// The 3-D view, walls and floor (ChartPartView3D.cpp); the walls after the groups.
ChartView3D view3DOf(Node view3D);
void readWalls(ChartPart& part, Node chart, const Theme& theme);

// Title and legend (ChartPartTitleLegend.cpp); the title after the series.
void readTitle(ChartPart& part, Node chart, const Theme& theme);
void readLegend(ChartPart& part, Node chart, const Theme& theme);

}  // namespace korrin::render::chartpart
