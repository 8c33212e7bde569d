// The cartesian kinds in depth: the scene laid out in the plot area, its walls, floor, axes
// and labels, and the faces of bars, ribbons and slabs painted back to front.
#pragma once

#include "platform/render/ChartAxes.h"
#include "platform/render/ChartRadarSurface.h"
#include "platform/render/ChartCamera.h"
#include "platform/render/ChartScene.h"
#include "platform/render/ChartSolids.h"
#include "platform/render/ChartSeriesLook.h"

namespace korrin::render::chart {

class Chart3D {
 public:
  using Axis = AxisLayout;
  using Camera = ChartCamera;
  Chart3D(ChartScene& scene, ChartAxes& axes, ChartRadarSurface& bands, ChartSeriesLook& look)
      : part(scene.part), drawn(scene.drawn), plot(scene.plot), valueLabels(scene.valueLabels), axes_(axes), bands_(bands), look_(look) {}

  struct Scene3D {
    const ChartGroup* g = nullptr;
    const Axis* cat = nullptr;
    const Axis* val = nullptr;
    bool horizontal = false;
    int rows = 1, cats = 1;
    double side = 0;  // x of the side wall
  };
  // What axis labels of the scene are for: drawing, or the room the layout keeps for them, at
  // its first measure or after.
  enum class LabelUse { Drawn, Room, FirstRoom };
  // Lines in the scene are rods as thick as their stroke against a box of ten thousand units a
  // side, then stretched with the box each way: across a flat box's long side a rod stands
  // thicker than along it, as the reference drawings show. `drawn`, when given, records each.
  using Segment = std::pair<Camera::V3, Camera::V3>;
  struct Face {
    QPolygonF poly;
    QColor color;
    QPen pen;
    double depth;
    bool top;
    QBrush brush = {};  // a round solid's shading over its colour
  };

  // How bright a face with outward normal n (world) stands against its own colour. The light
  // goes with the viewer, from above and in front: a face turned up is lighter, one turned
  // left and away darker, one facing the viewer about as filled (the reference drawings'
  // shades, fitted). Turned far round, a box's face keeps 0.88 of its colour, the darkest the
  // reference draws one at any view measured, where the fit alone went near black.
  double light(Camera::V3 n, bool evenly = false) const;
  // World positions: along the category axis, up the value axis.
  double catAt(double i) const;
  double valAt(double v) const;
  // A point of category position c, value height h (world), depth z.
  Camera::V3 world(double c, double h, double z) const;
  QPointF at(const Camera::V3& v) const;
  // How high the reference stands a turned ribbon or slab, the category axis one long: as high
  // as makes its front, tilted on the page as the view's two turns tilt it, as wide for its
  // height as `room`; between a fifth and five lengths.
  double turnedFrontHeight(const QSizeF& room) const;
  // Lays the 3-D scene into `room`: the camera, then room for the labels round it.
  void layout3D(const QRectF& room);
  // A text box touching `anchor` with its nearest edge, out along `dir`.
  static QRectF besideAt(QPointF anchor, QPointF dir, const QSizeF& sz, double gap = kLabelGap);
  // Axis labels of the scene: value steps up the front edge of the side wall, categories
  // along the front of the floor, series along its far side. Where they are drawn, or where
  // the layout keeps room for them.
  std::vector<std::pair<QRectF, Text>> labels3D(LabelUse use) const;
  QPolygonF quad(const Camera::V3& a, const Camera::V3& b, const Camera::V3& c, const Camera::V3& d) const;
  void rods(QPainter& p, const ChartStroke& stroke, const std::vector<Segment>& segments,
            std::vector<std::pair<QLineF, double>>* drawnRods = nullptr);
  void drawWalls3D(QPainter& p);
  // Where the scene's value axis runs: beside columns, the side wall's edge (x), or the other end
  // where it crosses the categories far; along bars lying down, the floor (y = 0) or the top.
  double valueAxisAt() const;
  // Where the scene's category axis runs: where it crosses the values (at zero unless the part
  // says otherwise), along the values of bars lying down, up those of ribbons and slabs; at the
  // side wall or the floor where that is the values' start. Columns keep it under the floor,
  // their labels clear of the columns below zero.
  double categoryAxisAt() const;
  void drawAxes3D(QPainter& p);
  // A box's visible faces, each as the light falls on it.
  void boxFaces(std::vector<Face>& out, Camera::V3 lo, Camera::V3 hi, const ChartFill& f, const ChartStroke& l, const SolidBar& solid = {});
  // The solid a bar stands as: its own shape or its group's, a pointed one narrowing as `ends` say.
  SolidBar solidBar(const ChartGroup& g, const ChartSeries& s, std::size_t i, double top, double base, const SolidEnds& ends) const;
  SolidEnds solidEnds(const ChartGroup& g) const;
  void solidFaces3D(std::vector<Face>& out, const SolidBar& bar, Camera::V3 lo, Camera::V3 hi, const QColor& col, const QPen& pen, double d) const;
  void paintFaces(QPainter& p, std::vector<Face>& faces);
  void drawGroup3D(QPainter& p, const ChartGroup& g);

  Camera cam;
  Scene3D scene;

 private:
  const ChartPart& part;
  ChartDrawn& drawn;
  QRectF& plot;
  QStringList& valueLabels;
  ChartAxes& axes_;
  ChartRadarSurface& bands_;
  ChartSeriesLook& look_;
};

}  // namespace korrin::render::chart
