// The outlines of the waves and the scrolls, rolled sheets whose insides are shaded.
#include "platform/render/PresetDrawing.h"

#include <algorithm>

namespace korrin::render::presets {
namespace {

// Builds the outlines of two waves and two scrolls from a shape's size and adjust values, and
// lists them by name in a table for lookup. Each function pins its adjust values, derives its
// coordinates, then fills the Outline's path and text rectangle. The scrolls also set separate
// faces for the sheet and its darker rolls, and pass the inner lines to edge(). Arcs continue from
// the current point, so each one relies on the step before it ending in the right place.
void wave(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h;
  QPainterPath& p = o.path;
  // A period of a wave along the top and the bottom; adj2 shifts them apart as for the
  // double wave.
  const double y1 = pinned(av, "adj1", 12500, 0, 20000) / 100000 * h, dy2 = y1 * 10 / 3;
  // With w = 100, adj2 = 10000 gives of2 = 20: the top edge runs from 0 to 80 and the bottom from
  // 20 to 100. At -10000 the two swap.
  const double of2 = pinned(av, "adj2", 0, -10000, 10000) / 50000 * w;
  const double dx2 = of2 > 0 ? 0 : of2, dx5 = of2 > 0 ? of2 : 0;
  const double x2 = -dx2, x5 = w - dx5, x6 = dx5, x10 = w + dx2, dx3 = (dx2 + x5) / 3;
  const double x3 = x2 + dx3, x7 = x6 + dx3, y4 = h - y1;
  p.moveTo(x2, y1);
  // The control points lie a third and two thirds along the edge. With dy2 at 10/3 of y1 the curve
  // swings about 0.96 * y1 either way, so the crest stays just inside the shape.
  p.cubicTo(x3, y1 - dy2, (x3 + x5) / 2, y1 + dy2, x5, y1);
  p.lineTo(x10, y4);
  // Drawn right to left to close the loop, with the control offsets swapped so that the bottom
  // edge rises and falls in step with the top.
  p.cubicTo((x7 + x10) / 2, y4 + dy2, x7, y4 - dy2, x6, y4);
  p.closeSubpath();
  // Text gets the width that both edges share, and 2 * y1 clears the deepest trough of the top
  // edge.
  o.textRect = box(std::max(x2, x6), 2 * y1, std::min(x5, x10), h - 2 * y1, w, h);
}

void doubleWave(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h;
  QPainterPath& p = o.path;
  // Two waves of a period each along the top and the bottom; adj2 shifts the top one right
  // and the bottom one left (or the other way when negative).
  const double y1 = pinned(av, "adj1", 6250, 0, 12500) / 100000 * h, dy2 = y1 * 10 / 3;
  const double of2 = pinned(av, "adj2", 0, -10000, 10000) / 50000 * w;
  const double dx2 = of2 > 0 ? 0 : of2, dx8 = of2 > 0 ? of2 : 0;
  const double x2 = -dx2, x8 = w - dx8, x9 = dx8, x15 = w + dx2;
  const double dx3 = (dx2 + x8) / 6, dx4 = (dx2 + x8) / 3;
  // x5 and x12 are the midpoints where the two periods join. The control points on either side
  // mirror each other through the joint, so the curve passes it without a kink.
  const double x5 = (x2 + x8) / 2, x6 = x5 + dx3, x12 = (x9 + x15) / 2, x13 = x12 + dx3;
  const double y4 = h - y1;
  p.moveTo(x2, y1);
  p.cubicTo(x2 + dx3, y1 - dy2, x2 + dx4, y1 + dy2, x5, y1);
  p.cubicTo(x6, y1 - dy2, (x6 + x8) / 2, y1 + dy2, x8, y1);
  p.lineTo(x15, y4);
  p.cubicTo((x13 + x15) / 2, y4 + dy2, x13, y4 - dy2, x12, y4);
  p.cubicTo(x9 + dx4, y4 + dy2, x9 + dx3, y4 - dy2, x9, y4);
  p.closeSubpath();
  o.textRect = box(std::max(x2, x9), 2 * y1, std::min(x8, x15), h - 2 * y1, w, h);
}

void verticalScroll(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  QPainterPath& p = o.path;
  // A sheet rolled at its top right and bottom left; the rolls' insides are shaded and the
  // edges where they meet the sheet are drawn.
  const double ch = pinned(av, "adj", 12500, 0, 25000) / 100000 * ss, ch2 = ch / 2, ch4 = ch / 4;
  // ch is the diameter of a roll, ch2 its radius and ch4 the radius of the inner curl. With ss =
  // 80 the default gives 10, 5 and 2.5.
  const double x3 = ch + ch2, x4 = 2 * ch, x6 = w - ch, x7 = w - ch2, y3 = h - ch, y4 = h - ch2;
  QPainterPath body, top, bottom;
  // At 0 there is nothing to roll, so the shape falls back to a plain rectangle without faces.
  if (ch > 0) {
    body.moveTo(ch2, h);
    arcTo(body, ch2, ch2, kCd4, -kCd4);
    body.lineTo(ch2, y4);
    arcTo(body, ch4, ch4, kCd4, -kCd2);
    body.lineTo(ch, y3);
    body.lineTo(ch, ch2);
    arcTo(body, ch2, ch2, kCd2, kCd4);
    body.lineTo(x7, 0);
    arcTo(body, ch2, ch2, k3Cd4, kCd2);
    body.lineTo(x6, ch);
    body.lineTo(x6, y4);
    arcTo(body, ch2, ch2, 0, kCd4);
    body.closeSubpath();
    top.moveTo(x4, ch2);
    arcTo(top, ch2, ch2, 0, kCd4);
    arcTo(top, ch4, ch4, kCd4, kCd2);
    top.closeSubpath();
    // This loop lies inside the sheet, so under QPainterPath's default odd-even rule it is cut out
    // of the body. The bottom roll needs no such step, as the body's outline already goes round
    // it.
    body.addPath(top);
    bottom.moveTo(ch, y4);
    arcTo(bottom, ch2, ch2, 0, k3Cd4);
    arcTo(bottom, ch4, ch4, k3Cd4, kCd2);
    bottom.closeSubpath();
    // The silhouette is traced separately from the faces: it takes in the bottom roll's outer
    // curve, which the body leaves out.
    p.moveTo(ch, y3);
    p.lineTo(ch, ch2);
    arcTo(p, ch2, ch2, kCd2, kCd4);
    p.lineTo(x7, 0);
    arcTo(p, ch2, ch2, k3Cd4, kCd2);
    p.lineTo(x6, ch);
    p.lineTo(x6, y4);
    arcTo(p, ch2, ch2, 0, kCd4);
    p.lineTo(ch2, h);
    arcTo(p, ch2, ch2, kCd4, kCd2);
    p.closeSubpath();
    QPainterPath roll;
    roll.moveTo(x3, 0);
    arcTo(roll, ch2, ch2, k3Cd4, kCd2);
    arcTo(roll, ch4, ch4, kCd4, kCd2);
    roll.lineTo(x4, ch2);
    edge(p, roll);
    edge(p, {{x6, ch}, {x3, ch}});
    QPainterPath foot;
    foot.moveTo(ch2, y3);
    arcTo(foot, ch4, ch4, k3Cd4, kCd2);
    foot.lineTo(ch, y4);
    edge(p, foot);
    QPainterPath curl;
    curl.moveTo(ch2, h);
    arcTo(curl, ch2, ch2, kCd4, -kCd4);
    curl.lineTo(ch, y3);
    edge(p, curl);
    QPainterPath shade = top;
    shade.addPath(bottom);
    o.faces = {{body, Shade::Norm}, {shade, Shade::DarkenLess}};
  } else {
    p.addRect(0, 0, w, h);
  }
  o.textRect = box(ch, ch, x6, y4, w, h);
}

void horizontalScroll(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  QPainterPath& p = o.path;
  // A sheet rolled at its top right and bottom left, lying on its side.
  const double ch = pinned(av, "adj", 12500, 0, 25000) / 100000 * ss, ch2 = ch / 2, ch4 = ch / 4;
  // Going down the left roll, y3 is its centre and y4 its lowest point; y5 is where the sheet's
  // lower right corner starts to round.
  const double y3 = ch + ch2, y4 = 2 * ch, y6 = h - ch, y7 = h - ch2, y5 = y6 - ch2, x3 = w - ch, x4 = w - ch2;
  if (ch > 0) {
    QPainterPath body, left, right;
    body.moveTo(w, ch2);
    arcTo(body, ch2, ch2, 0, kCd4);
    body.lineTo(x4, ch2);
    arcTo(body, ch4, ch4, 0, kCd2);
    body.lineTo(x3, ch);
    body.lineTo(ch2, ch);
    arcTo(body, ch2, ch2, k3Cd4, -kCd4);
    body.lineTo(0, y7);
    arcTo(body, ch2, ch2, kCd2, -kCd2);
    body.lineTo(ch, y6);
    body.lineTo(x4, y6);
    arcTo(body, ch2, ch2, kCd4, -kCd4);
    body.closeSubpath();
    left.moveTo(ch2, y4);
    arcTo(left, ch2, ch2, kCd4, -kCd4);
    arcTo(left, ch4, ch4, 0, -kCd2);
    left.closeSubpath();
    // Here the left roll lies within the sheet and is cut out, while the right one sits outside
    // the body's outline.
    body.addPath(left);
    right.moveTo(x4, ch);
    // Three quarters of a turn backwards from the bottom, over the right and the top, ends at the
    // left side (x3, ch2), where the inner curl starts.
    arcTo(right, ch2, ch2, kCd4, -k3Cd4);
    arcTo(right, ch4, ch4, kCd2, -kCd2);
    right.closeSubpath();
    p.moveTo(0, y3);
    arcTo(p, ch2, ch2, kCd2, kCd4);
    p.lineTo(x3, ch);
    p.lineTo(x3, ch2);
    arcTo(p, ch2, ch2, kCd2, kCd2);
    p.lineTo(w, y5);
    arcTo(p, ch2, ch2, 0, kCd4);
    p.lineTo(ch, y6);
    p.lineTo(ch, y7);
    arcTo(p, ch2, ch2, 0, kCd2);
    p.closeSubpath();
    QPainterPath lip;
    lip.moveTo(x3, ch);
    lip.lineTo(x4, ch);
    arcTo(lip, ch2, ch2, kCd4, -kCd4);
    edge(p, lip);
    QPainterPath curl;
    curl.moveTo(x4, ch);
    curl.lineTo(x4, ch2);
    arcTo(curl, ch4, ch4, 0, kCd2);
    edge(p, curl);
    QPainterPath foot;
    foot.moveTo(ch2, y4);
    foot.lineTo(ch2, y3);
    arcTo(foot, ch4, ch4, kCd2, kCd2);
    arcTo(foot, ch2, ch2, 0, kCd2);
    edge(p, foot);
    // The right side of the left roll, from its centre height down to the sheet's lower edge.
    edge(p, {{ch, y3}, {ch, y6}});
    QPainterPath shade = left;
    shade.addPath(right);
    o.faces = {{body, Shade::Norm}, {shade, Shade::DarkenLess}};
  } else {
    p.addRect(0, 0, w, h);
  }
  // With ch = 0 this is the whole shape, which suits the rectangle too.
  o.textRect = box(ch, ch, x4, y6, w, h);
}

constexpr PresetEntry kPresets[] = {
    {"wave", wave},
    {"doubleWave", doubleWave},
    {"verticalScroll", verticalScroll},
    {"horizontalScroll", horizontalScroll},
};

}  // namespace

// The table has static storage, so the returned span stays valid for the whole run.
std::span<const PresetEntry> waveAndScrollPresets() { return kPresets; }

}  // namespace korrin::render::presets
