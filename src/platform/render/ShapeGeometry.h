// The outlines of preset and custom geometries in a shape's own box.
#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <pugixml.hpp>

#include <string>

namespace korrin::render {

struct Outline {
  QPainterPath path;
  bool filled = true;    // lines, connectors and open shapes (arcs, brackets) draw no fill
  bool known = true;     // false: an unknown preset drawn as its frame
  // The ends of an open outline, with the direction they come from, for arrowheads.
  QPointF head, headFrom, tail, tailFrom;
  bool hasEnds = false;
  // Where the geometry lays its text out, in the same box; the insets apply inside it.
  QRectF textRect;
};

// Caps a custom geometry's work: more path commands than this draw the frame instead.
inline constexpr int kMaxPathCommands = 10000;

// geom: the a:prstGeom or a:custGeom of the shape (null: a rectangle).
Outline outline(pugi::xml_node geom, double w, double h);

}  // namespace korrin::render
