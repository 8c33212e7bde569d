// A chart drawn from the caches of its part with our own painter code: column and bar,
// line, area (each clustered, stacked or stacked to 100 %), pie, doughnut, bar and pie of
// pie, scatter, bubble, radar, stock and surface, the 3-D kinds in depth, several kinds in one
// plot area and a secondary axis; with title, legend, axes and their titles, gridlines,
// markers and data labels placed as the part's layout (manual or automatic) says.
#pragma once

#include "platform/render/ChartPart.h"
#include "platform/render/Theme.h"

#include <QLineF>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <pugixml.hpp>

#include <memory>
#include <utility>
#include <vector>

class QPainter;

namespace korrin::render {

// What the last paint put where, in points from the chart's top left; for tests.
struct ChartDrawn {
  QRectF plot;
  QString title;  // as drawn; empty for none
  std::vector<std::vector<QPointF>> points;  // per series, its data points (bar ends, line points...)
  std::vector<int> markers;                  // per series, markers drawn
  double categoryAngle = 0;                  // the category labels' turn, degrees
  double valueAngle = 0;                     // the value axis's labels' turn, degrees
  QStringList categoryLabels;                // those shown
  std::vector<QPointF> categoryLabelCentres;  // of flat charts, each shown one's middle
  std::vector<QStringList> categoryGroups;   // the outer levels of categories, the nearest first
  QStringList valueLabels, dataLabels;
  std::vector<QRectF> labelBoxes;            // per data label, where it stands
  std::vector<QLineF> leaderLines;           // from a point to its moved label
  std::vector<QRectF> labelKeys;             // the series' keys shown in data labels
  std::vector<double> axisTitleAngles;       // per axis title, its turn, degrees
  QStringList legendNames;                   // the legend's entries in the order drawn
  std::vector<QRectF> legendKeys;            // per entry, its key's box
  // 3-D: the faces drawn on top of bars, ribbons and slabs (pie slices: their top), the back
  // wall, side wall and floor as outlines, and how far a pie's edge drops below its top.
  std::vector<QPolygonF> topFaces;
  std::vector<QPolygonF> walls;
  double pieDepth = 0;
  std::vector<std::pair<QString, QPointF>> axisLabels3D;  // each axis label's text and centre
  std::vector<std::pair<QLineF, double>> gridlines3D;     // each gridline's stretch as drawn and its width
  std::vector<QPolygonF> trendlines;                       // each as drawn
  QStringList trendLabels;                                 // each's equation and R squared, powers after a ^
  std::vector<QLineF> errorBars;                           // each side of each, from its point
  std::vector<std::vector<QString>> dataTable;             // its rows as drawn, the categories first
  std::vector<QLineF> hiLowLines, dropLines;              // of line and area charts, per category
  std::vector<QRectF> upDownBars;
  std::vector<QLineF> minorGridlines;
  std::vector<QLineF> axisLines;  // of flat charts, each as drawn
  std::vector<QLineF> seriesLines;  // of stacked bars, from one bar's end to the next's
  std::vector<std::pair<QRectF, bool>> bubbles;  // each drawn, and whether hollow (its size below zero)
};

class ChartPicture {
 public:
  ChartPicture();
  ~ChartPicture();
  // False, with the reason, for a chart that is not drawn (paint then draws nothing).
  // picture: the pictures the part's blips name.
  bool build(pugi::xml_node chartSpace, const Theme& theme, QString* problem, const PictureOf& picture = {});
  // False when there is nothing to draw.
  bool paint(QPainter& painter, const QRectF& target);
  // The value axis's tick labels as the last paint laid them out, bottom to top; for tests.
  QStringList valueAxisLabels() const;
  // The data labels as the last paint placed them; for tests.
  QStringList dataLabels() const;
  const ChartDrawn& drawn() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> d_;
};

}  // namespace korrin::render
