// A shape's line as the file gives it (its own a:ln over the style's), and how an outline
// is stroked with it, its arrowheads filled at its ends.
#pragma once

#include "platform/render/ShapeGeometry.h"

#include <QPen>
#include <QTransform>

#include <pugixml.hpp>

class QPainter;

namespace korrin::render {

class Theme;

struct Line {
  QPen pen;
  bool visible = false;
  pugi::xml_node head, tail;
};

// ln: the shape's a:ln (may be null); style: its p:style, whose lnRef names the theme's line.
Line lineOf(const Theme& theme, pugi::xml_node ln, pugi::xml_node style);
// How far the line may put ink beyond its path: half its width, arrowheads a few widths.
double lineReach(const Line& line);
// The outline and its arrowheads, the path mapped through map first.
void strokeOutline(QPainter& p, const Outline& o, const Line& line, const QTransform& map);

}  // namespace korrin::render
