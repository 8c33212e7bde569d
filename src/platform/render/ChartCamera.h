// The camera a chart in depth is seen through, and the light its faces are lit by.
#pragma once

#include "platform/render/ChartPart.h"

#include <QColor>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

#include <algorithm>
#include <cmath>

namespace korrin::render::chart {

// --- 3-D ---------------------------------------------------------------------------------
// A box of world units (the category axis 1 long, the value axis as high as the room
// gives, the rows of series deep as the part says) turned by rotY about the upright, then
// by rotX towards the viewer, seen in perspective; with right-angle axes the front stays
// upright and depth goes off obliquely. Then scaled and moved to fill the plot area.
struct ChartCamera {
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

// A face's colour under the light: its own times `f`, as far as the channel goes.
QColor lit(const QColor& c, double f);

// How far the eye stands from the middle of the scene, in sides of the cube round it; 0 for
// none (drawn parallel). It comes nearer as the perspective grows: twenty sides off at none,
// three quarters of one at the most, the distance falling as the reciprocal between.
double eyeDistance(const ChartView3D& v);

}  // namespace korrin::render::chart
