// The outlines of preset and custom geometries in a shape's own box.
#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <pugixml.hpp>

#include <string>
#include <map>
#include <vector>

namespace korrin::render {

// How a part of a geometry takes the shape's fill: as it is, or lighter or darker (a cube's top
// and side, a bevel's edges).
enum class Shade { Norm, Lighten, LightenLess, Darken, DarkenLess };

struct FillPart {
  QPainterPath path;
  Shade shade = Shade::Norm;
};

struct Outline {
  QPainterPath path;     // stroked; filled too when there are no faces
  bool filled = true;    // lines, connectors and open shapes (arcs, brackets) draw no fill
  // When set, the fill is these parts in drawing order instead of the path: a geometry that
  // shades some of its parts, or whose filled and stroked paths differ.
  std::vector<FillPart> faces;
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
// A preset by its name and adjust values, as a:prstGeom gives them.
Outline presetOutline(const std::string& prst, const std::map<std::string, double>& adjust, double w, double h);

}  // namespace korrin::render
