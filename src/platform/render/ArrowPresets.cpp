// The block arrows' outlines: straight, bent, turned and notched arrows, the home plate (and the
// pentagon, drawn as one when it has an adjust value) and the chevron.
#include "platform/render/PresetDrawing.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace korrin::render::presets {
namespace {

// A right-pointing block arrow in (0,0,len,th), head from x = len - headLen.
QPainterPath blockArrow(double len, double th, double shaft, double headLen, bool twoHeads) {
  const double y0 = (th - shaft) / 2, y1 = (th + shaft) / 2;
  headLen = std::min(headLen, twoHeads ? len / 2 : len);
  if (!twoHeads)
    return poly({{0, y0}, {len - headLen, y0}, {len - headLen, 0}, {len, th / 2}, {len - headLen, th},
                 {len - headLen, y1}, {0, y1}});
  return poly({{0, th / 2}, {headLen, 0}, {headLen, y0}, {len - headLen, y0}, {len - headLen, 0}, {len, th / 2},
               {len - headLen, th}, {len - headLen, y1}, {headLen, y1}, {headLen, th}});
}

QPainterPath rotated(const QPainterPath& p, double degrees, double w, double h) {
  // Drawn as a right arrow in a box with swapped sides, turned into place.
  QTransform t;
  if (degrees == 90) t.translate(w, 0).rotate(90);
  else if (degrees == 180) t.translate(w, h).rotate(180);
  else if (degrees == 270) t.translate(0, h).rotate(270);
  return t.map(p);
}

void homePlate(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  const double d = pinned(av, "adj", 50000, 0, 100000 * w / ss) / 100000 * ss;
  o.path = poly({{0, 0}, {w - d, 0}, {w, h / 2}, {w - d, h}, {0, h}});
}

// A pentagon given an adjust value is drawn as the home plate it was written for.
void pentagon(const PresetInput& shape, Outline& o) {
  if (shape.av.count("adj")) return homePlate(shape, o);
  const double w = shape.w, h = shape.h;
  o.path = poly({{w / 2, 0}, {w, h * 0.382}, {w * 0.809, h}, {w * 0.191, h}, {0, h * 0.382}});
}

void chevron(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  const double d = pinned(av, "adj", 50000, 0, 100000 * w / ss) / 100000 * ss;
  o.path = poly({{0, 0}, {w - d, 0}, {w, h / 2}, {w - d, h}, {0, h}, {d, h / 2}});
}

void horizontalArrow(const PresetInput& shape, Outline& o) {
  const std::string_view prst = shape.prst;
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  QPainterPath& p = o.path;
  const double shaft = std::clamp(adj(av, "adj1", 50000), 0.0, 1.0) * h;
  const double head = std::clamp(adj(av, "adj2", 50000), 0.0, 1.0) * ss;
  p = blockArrow(w, h, shaft, head, prst == "leftRightArrow");
  if (prst == "leftArrow") p = QTransform(-1, 0, 0, 1, w, 0).map(p);
}

void verticalArrow(const PresetInput& shape, Outline& o) {
  const std::string_view prst = shape.prst;
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  QPainterPath& p = o.path;
  const double shaft = std::clamp(adj(av, "adj1", 50000), 0.0, 1.0) * w;
  const double head = std::clamp(adj(av, "adj2", 50000), 0.0, 1.0) * ss;
  p = rotated(blockArrow(h, w, shaft, head, prst == "upDownArrow"), 90, w, h);
  if (prst == "upArrow") p = QTransform(1, 0, 0, -1, 0, h).map(p);
}

void bentArrow(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  QPainterPath& p = o.path;
  // A shaft up from the bottom left that turns right into a head; the bend's outer radius may
  // not exceed the room the head leaves, and the inner one is what the shaft's width leaves.
  const double a2 = pinned(av, "adj2", 25000, 0, 50000);
  const double th = pinned(av, "adj1", 25000, 0, 2 * a2) / 100000 * ss;
  const double aw2 = a2 / 100000 * ss, dh2 = aw2 - th / 2;
  const double ah = pinned(av, "adj3", 25000, 0, 50000) / 100000 * ss;
  const double bd = pinned(av, "adj4", 43750, 0, 100000 * std::min(w - ah, h - dh2) / ss) / 100000 * ss;
  const double bd2 = std::max(bd - th, 0.0), x4 = w - ah, y3 = dh2 + th;
  p.moveTo(0, h);
  p.lineTo(0, dh2 + bd);
  if (bd > 0) arcTo(p, bd, bd, kCd2, kCd4);
  p.lineTo(x4, dh2);
  p.lineTo(x4, 0);
  p.lineTo(w, aw2);
  p.lineTo(x4, y3 + dh2);
  p.lineTo(x4, y3);
  p.lineTo(th + bd2, y3);
  if (bd2 > 0) arcTo(p, bd2, bd2, k3Cd4, -kCd4);
  p.lineTo(th, h);
  p.closeSubpath();
}

void bentUpArrow(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  const double y1 = pinned(av, "adj3", 25000, 0, 50000) / 100000 * ss;
  const double a2 = pinned(av, "adj2", 25000, 0, 50000) / 100000 * ss;
  const double a1 = pinned(av, "adj1", 25000, 0, 50000) / 100000 * ss;
  const double x3 = w - a2, x2 = x3 - a1 / 2, x4 = x3 + a1 / 2, y2 = h - a1;
  o.path = poly({{0, y2}, {x2, y2}, {x2, y1}, {w - 2 * a2, y1}, {x3, 0}, {w, y1}, {x4, y1}, {x4, h}, {0, h}});
  o.textRect = box(0, y2, x4, h, w, h);
}

void leftUpArrow(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  // Heads at the top right and bottom left, the shafts meeting in the bottom right corner.
  const double a2 = pinned(av, "adj2", 25000, 0, 50000);
  const double a1 = pinned(av, "adj1", 25000, 0, 2 * a2);
  const double x1 = pinned(av, "adj3", 25000, 0, 100000 - 2 * a2) / 100000 * ss;
  const double dx4 = a2 / 100000 * ss, dx3 = a1 / 200000 * ss;
  const double x2 = w - 2 * dx4, y2 = h - 2 * dx4, x4 = w - dx4, y4 = h - dx4;
  o.path = poly({{0, y4}, {x1, y2}, {x1, y4 - dx3}, {x4 - dx3, y4 - dx3}, {x4 - dx3, x1}, {x2, x1}, {x4, 0}, {w, x1},
            {x4 + dx3, x1}, {x4 + dx3, y4 + dx3}, {x1, y4 + dx3}, {x1, h}});
  o.textRect = box(dx4 > 0 ? dx3 * x1 / dx4 : 0, y4 - dx3, x4, y4 + dx3, w, h);
}

void notchedRightArrow(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  const double dx2 = pinned(av, "adj2", 50000, 0, 100000 * w / ss) / 100000 * ss;
  const double dy1 = pinned(av, "adj1", 50000, 0, 100000) / 200000 * h;
  const double x2 = w - dx2, x1 = h > 0 ? dy1 * dx2 / (h / 2) : 0;
  o.path = poly({{0, h / 2 - dy1}, {x2, h / 2 - dy1}, {x2, 0}, {w, h / 2}, {x2, h}, {x2, h / 2 + dy1}, {0, h / 2 + dy1},
            {x1, h / 2}});
  o.textRect = box(x1, h / 2 - dy1, w - x1, h / 2 + dy1, w, h);
}

void quadArrow(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  const double a2 = pinned(av, "adj2", 22500, 0, 50000);
  const double a1 = pinned(av, "adj1", 22500, 0, 2 * a2);
  const double x1 = pinned(av, "adj3", 22500, 0, (100000 - 2 * a2) / 2) / 100000 * ss;
  const double dx2 = ss * a2 / 100000, dx3 = ss * a1 / 200000, cx = w / 2, cy = h / 2;
  const double x6 = w - x1, y6 = h - x1;
  o.path = poly({{0, cy}, {x1, cy - dx2}, {x1, cy - dx3}, {cx - dx3, cy - dx3}, {cx - dx3, x1}, {cx - dx2, x1}, {cx, 0},
            {cx + dx2, x1}, {cx + dx3, x1}, {cx + dx3, cy - dx3}, {x6, cy - dx3}, {x6, cy - dx2}, {w, cy},
            {x6, cy + dx2}, {x6, cy + dx3}, {cx + dx3, cy + dx3}, {cx + dx3, y6}, {cx + dx2, y6}, {cx, h},
            {cx - dx2, y6}, {cx - dx3, y6}, {cx - dx3, cy + dx3}, {x1, cy + dx3}, {x1, cy + dx2}});
  const double il = dx2 > 0 ? dx3 * x1 / dx2 : 0;
  o.textRect = box(il, cy - dx3, w - il, cy + dx3, w, h);
}

void stripedRightArrow(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  QPainterPath& p = o.path;
  // Two stripes at the tail, then the arrow from 5/32 of the shorter side.
  const double dx5 = pinned(av, "adj2", 50000, 0, 84375 * w / ss) / 100000 * ss;
  const double dy1 = pinned(av, "adj1", 50000, 0, 100000) / 200000 * h;
  const double y1 = h / 2 - dy1, y2 = h / 2 + dy1, x4 = ss * 5 / 32, x5 = w - dx5;
  p.addRect(QRectF(QPointF(0, y1), QPointF(ss / 32, y2)));
  p.addRect(QRectF(QPointF(ss / 16, y1), QPointF(ss / 8, y2)));
  p.addPath(poly({{x4, y1}, {x5, y1}, {x5, 0}, {w, h / 2}, {x5, h}, {x5, y2}, {x4, y2}}));
  o.textRect = box(x4, y1, w - (h > 0 ? dy1 * dx5 / (h / 2) : 0), y2, w, h);
}

void uturnArrow(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  QPainterPath& p = o.path;
  // Up the left, over the top and down into a head on the right; the bend's outer radius is
  // held to what the width and the head's height leave.
  const double a2 = pinned(av, "adj2", 25000, 0, 25000);
  const double a1 = pinned(av, "adj1", 25000, 0, 2 * a2);
  const double a3 = h > 0 ? pinned(av, "adj3", 25000, 0, (100000 - a1 * ss / h) * h / ss) : 0;
  const double a5 = h > 0 ? pinned(av, "adj5", 75000, (a3 + a1) * ss / h, 100000) : 0;
  const double th = ss * a1 / 100000, aw2 = ss * a2 / 100000, dh2 = aw2 - th / 2;
  const double y5 = h * a5 / 100000, y4 = y5 - ss * a3 / 100000, x9 = w - dh2;
  const double bd = pinned(av, "adj4", 43750, 0, std::min(x9 / 2, y4) * 100000 / ss) / 100000 * ss;
  const double bd2 = std::max(bd - th, 0.0), x3 = th + bd2, x8 = w - aw2, x6 = x8 - aw2, x7 = x6 + dh2;
  p.moveTo(0, h);
  p.lineTo(0, bd);
  if (bd > 0) arcTo(p, bd, bd, kCd2, kCd4);
  p.lineTo(x9 - bd, 0);
  if (bd > 0) arcTo(p, bd, bd, k3Cd4, kCd4);
  p.lineTo(x9, y4);
  p.lineTo(w, y4);
  p.lineTo(x8, y5);
  p.lineTo(x6, y4);
  p.lineTo(x7, y4);
  p.lineTo(x7, x3);
  if (bd2 > 0) arcTo(p, bd2, bd2, 0, -kCd4);
  p.lineTo(x3, th);
  if (bd2 > 0) arcTo(p, bd2, bd2, k3Cd4, -kCd4);
  p.lineTo(th, h);
  p.closeSubpath();
}

constexpr PresetEntry kPresets[] = {
    {"homePlate", homePlate},
    {"pentagon", pentagon},
    {"chevron", chevron},
    {"rightArrow", horizontalArrow},
    {"leftArrow", horizontalArrow},
    {"leftRightArrow", horizontalArrow},
    {"upArrow", verticalArrow},
    {"downArrow", verticalArrow},
    {"upDownArrow", verticalArrow},
    {"bentArrow", bentArrow},
    {"bentUpArrow", bentUpArrow},
    {"leftUpArrow", leftUpArrow},
    {"notchedRightArrow", notchedRightArrow},
    {"quadArrow", quadArrow},
    {"stripedRightArrow", stripedRightArrow},
    {"uturnArrow", uturnArrow},
};

}  // namespace

std::span<const PresetEntry> arrowPresets() { return kPresets; }

}  // namespace korrin::render::presets
