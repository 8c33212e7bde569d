// A shape's fill as the file gives it (solid, gradient, picture, pattern, the group's) and
// how it paints an outline, shaded parts lighter or darker.
#pragma once

#include "platform/render/PresetPattern.h"
#include "platform/render/ShapeGeometry.h"
#include "platform/render/SlidePictures.h"
#include "platform/render/Units.h"

#include <QBrush>
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <pugixml.hpp>

#include <functional>
#include <optional>

class QPainter;
class QPainterPath;

namespace korrin::render {

class Theme;

// How a picture repeats over the area it fills (a:tile), instead of being stretched over it.
struct PictureTile {
  QPointF offset;             // points, from where the alignment puts the first tile
  QSizeF scale{1, 1};         // of the picture's own size
  bool flipX = false, flipY = false;  // every other tile mirrored
  QPointF align;              // 0, 0.5 or 1 across and down: the edge or centre tiles start from
  QRectF area;                // the box aligned to; empty: the filled path's
};

struct Paint {
  enum class Kind { None, Brush, Picture, Pattern } kind = Kind::None;
  QBrush brush;
  PatternFill pattern;
  QPointF origin;  // the pattern's lines run through it
  Picture picture;
  QRectF crop{0, 0, 1, 1};  // fractions of the picture
  std::optional<PictureTile> tile;
  double opacity = 1;  // a picture's, from its blip
};

// The first fill element among the children of a property element (spPr, tcPr, bgPr...).
pugi::xml_node fillIn(pugi::xml_node props);

// The picture an a:blip of the fill names.
using PictureOf = std::function<Picture(pugi::xml_node blip)>;

// fill: a fill element; r: the box it fills; phClr: the style's colour; groupFill: what a
// grpFill takes.
Paint paintOf(const Theme& theme, pugi::xml_node fill, const QRectF& r, const QColor& phClr, pugi::xml_node groupFill,
              const PictureOf& picture);
// unitsPerPoint: the painter's units in a point, what a tile's size is measured in.
void fillPath(QPainter& p, const QPainterPath& path, const Paint& paint, double unitsPerPoint = kUnitsPerPoint);
// Where the outline's fill goes, whatever its parts' shades.
QPainterPath fillArea(const Outline& o);
void fillOutline(QPainter& p, const Outline& o, const Paint& paint);

}  // namespace korrin::render
