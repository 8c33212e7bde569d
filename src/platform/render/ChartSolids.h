// The solids 3-D bars and columns stand as (c:shape): boxes, cylinders, cones and pyramids.
// A cone or pyramid narrows to a point: at the bar's end, at the end of its stack (each segment
// a slice of the stack's one solid), or, "to max", at the value axis's end, so that a bar is the
// slice of the whole solid up to its value.
#pragma once

#include <QPointF>
#include <QPolygonF>
#include <QString>

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace korrin::render {

struct SolidPoint {
  double x = 0, y = 0, z = 0;
};

struct SolidShape {
  enum class Kind { Box, Cylinder, Cone, Pyramid };
  Kind kind = Kind::Box;
  bool toMax = false;
  // c:shape's value; a value the schema does not know is a box.
  static SolidShape of(const QString& name);
  bool round() const { return kind == Kind::Cylinder || kind == Kind::Cone; }
  bool pointed() const { return kind == Kind::Cone || kind == Kind::Pyramid; }
};

// One bar as a solid: its shape, the direction its value grows along (x for horizontal bars,
// else y) and, for pointed kinds, the levels along it of the whole solid's base and point.
struct SolidBar {
  SolidShape shape;
  bool alongX = false;
  double base = 0, point = 0;
  bool plainBox() const { return shape.kind == SolidShape::Kind::Box; }
};

// Where a group's pointed solids narrow to: a bar's own end, its stack's (each segment a slice of
// the stack's one solid), or, "to max", the group's highest value (lowest, for bars below zero).
struct SolidEnds {
  std::vector<std::pair<double, double>> stacks;  // per point, its stack's ends below and above zero
  double lowest = 0, highest = 0;
  void add(std::size_t point, double end);
  double of(const SolidShape& shape, bool stacked, std::size_t point, double top, bool up) const;
};

// How light the painter draws a box's faces, by where each faces: the viewer, up, down, right,
// left. A face between those takes the shares its direction gives them.
struct SolidLight {
  double front = 1, up = 1, down = 1, right = 1, left = 1;
};

struct SolidFace {
  QPolygonF poly;
  double light = 1;     // the bar colour's shade
  bool top = false;     // the end at the far side of the bar's axis
  bool filled = true;   // false: the line round the solid only
  bool stroked = true;  // the bar's line goes round it
};

// The faces of `bar`, standing in the box lo..hi (world), that face the viewer, projected by
// `at`: flat faces as they are; a round body in facets shaded across its round, with the line
// round its outline as a face of its own when `outlined`. The faces of one solid never overlap.
std::vector<SolidFace> solidFaces(const SolidBar& bar, const SolidPoint& lo, const SolidPoint& hi,
                                  const std::function<QPointF(const SolidPoint&)>& at, const SolidLight& light, bool outlined);

}  // namespace korrin::render
