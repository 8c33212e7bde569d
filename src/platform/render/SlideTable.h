// Tables drawn as the file describes them: the grid, the table style's parts by row and
// column, each cell's fill, text and borders; rows grow to hold their text.
#pragma once

#include "platform/render/ShapeFill.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>

#include <pugixml.hpp>

class QPainter;

namespace korrin::render {

class TextBlock;
class Theme;
struct TextContext;

// What a table needs of the slide it is drawn on.
class TableHost {
 public:
  virtual const Theme& theme() const = 0;
  // The presentation's table styles (a:tblStyleLst), null when it has none.
  virtual pugi::xml_node tableStyles() = 0;
  // A cell's text laid out at the box's width (ctx without the list styles, which the host
  // adds), kept until the table's shape changes.
  virtual const TextBlock& cellText(pugi::xml_node body, const QSizeF& box, TextContext ctx) = 0;
  // A cell's fill, its pictures through the slide's relationships.
  virtual Paint cellPaint(pugi::xml_node fill, const QRectF& r, const QColor& phClr) = 0;

 protected:
  ~TableHost() = default;
};

// Draws the a:tbl at the frame's origin; returns where the table lies as drawn (units, in the
// frame's coordinates). Sized by the cells the rows hold, not by the grid they declare.
QRectF drawTable(QPainter& p, pugi::xml_node tbl, TableHost& host);

}  // namespace korrin::render
