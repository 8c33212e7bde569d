// The solids 3-D bars and columns stand as (c:shape): boxes, cylinders, cones and pyramids.
// A cone or pyramid narrows to a point: at the bar's end, at the end of its stack (each segment
// a slice of the stack's one solid), or, "to max", at the highest value of the chart, so that a
// bar is the slice of the whole solid up to its value.
#pragma once

#include <QBrush>
#include <QColor>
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

struct SolidFace {
  QPolygonF poly;
  double light = 1;     // the bar colour's shade (a round body: its mean)
  bool top = false;     // the end at the far side of the bar's axis
  // A round body's shades across its round: (position, light), positions along the line
  // from..to (a cylinder) or round `from` (a cone's point), counter-clockwise from `to`'s angle.
  enum class Shading { Flat, Across, Round } shading = Shading::Flat;
  QPointF from = {}, to = {};
  std::vector<std::pair<double, double>> stops = {};
  // Its fill, the lights made colours by `shade`.
  QBrush brush(const std::function<QColor(double)>& shade) const;
};

// The faces of `bar`, standing in the box lo..hi (world), that face the viewer, projected by
// `at` and lit by `light` (of a face's outward unit normal), in the order they are to be painted. A round body is its outline, shaded across its
// round as its facets face the light (one fill: a band per facet costs several times as much),
// under its ends.
std::vector<SolidFace> solidFaces(const SolidBar& bar, const SolidPoint& lo, const SolidPoint& hi,
                                  const std::function<QPointF(const SolidPoint&)>& at,
                                  const std::function<double(const SolidPoint&)>& light);

}  // namespace korrin::render
