// Where a shape stands and what it is made of: its frame (offset, size, turn, flips) and the
// transforms it gives, its geometry, style and line as its own or its placeholder's, where its
// text's box lies, and where it may put ink.
#pragma once

#include "platform/pptx/PlaceholderLookup.h"

#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <pugixml.hpp>

#include <string_view>
#include <vector>

class QPainter;

namespace korrin::render {

struct Placement {
  QRectF box;  // units, in the parent's coordinates
  double rotation = 0;
  bool flipH = false, flipV = false;
};

// Reads an a:xfrm (or p:xfrm); false when it has neither offset nor size.
bool readXfrm(pugi::xml_node x, Placement& pl);
// The shape's own frame, else the inherited placeholders'.
Placement placementOf(pugi::xml_node shape, const std::vector<pptx::InheritedShape>& inh);
// From the shape's box to its parent's coordinates; without flips a vertical flip turns it over.
QTransform frameTransform(const Placement& pl, bool withFlips);

// The shape's a:prstGeom or a:custGeom, its own or the inherited placeholder's (null: a rectangle).
pugi::xml_node geometryOf(pugi::xml_node shape, const std::vector<pptx::InheritedShape>& inh);
pugi::xml_node styleOf(pugi::xml_node shape, const std::vector<pptx::InheritedShape>& inh);
pugi::xml_node lnOf(pugi::xml_node shape, const std::vector<pptx::InheritedShape>& inh);

// Whether t leaves lengths be: it only moves, turns or mirrors.
bool keepsSizes(const QTransform& t);

// Where a shape's text's box lies in the parent's coordinates; box: its size. groups: the
// groups' moves and scales from the parent out to the slide.
QTransform textPlace(const Placement& pl, const QRectF& textRect, const QTransform& groups, QSizeF& box);

// A chart or table in a scaled group is laid out anew at the size its frame shows: takes the
// groups' scale and mirroring off the painter and returns the frame at the size shown.
QRectF unscaledFrame(QPainter& p, const Placement& frame, const QRectF& local, const QTransform& groups);

// Where a shape of that kind may put ink (units): its frame grown by the line's reach
// (lineReach < 0: no line), with the text's ink placed by textPlace; frames reach down to
// the slide's bottom.
QRectF inkBounds(std::string_view kind, const Placement& pl, double lineReach, const QRectF* textInk,
                 const QTransform* textPlace, double slideBottom);

// A frame with the object's name, for what cannot be drawn.
void drawMissing(QPainter& p, const QRectF& r, pugi::xml_node shape);

}  // namespace korrin::render
