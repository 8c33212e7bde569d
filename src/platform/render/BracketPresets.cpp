// The outlines of brackets and braces, single and in pairs: open strokes without a fill.
#include "platform/render/PresetDrawing.h"

#include <cmath>
#include <numbers>

namespace korrin::render::presets {
namespace {

// Draws bracket and brace outlines by joining quarter arcs with straight sides, then sets a text
// rectangle that clears the curls. Each function picks its shape by comparing the preset name, and
// the table at the end ties names to functions. Adjustments are pinned to a range before they
// become radii, so the arcs of one side cannot overlap. Each arc starts where the path stands, so
// the order of the segments matters.
void bracketOrBracePair(const PresetInput& shape, Outline& o) {
  const std::string_view prst = shape.prst;
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  QPainterPath& p = o.path;
  const bool brace = prst == "bracePair";
  // At the brace's cap r is ss / 4, since four arcs stack down a side; a bracket has two, so its
  // cap is ss / 2.
  const double r = brace ? pinned(av, "adj", 8333, 0, 25000) / 100000 * ss : pinned(av, "adj", 16667, 0, 50000) / 100000 * ss;
  QPainterPath left, right;
  if (brace) {
    left.moveTo(2 * r, h);
    arcTo(left, r, r, kCd4, kCd4);
    left.lineTo(r, h / 2 + r);
    arcTo(left, r, r, 0, -kCd4);
    arcTo(left, r, r, kCd4, -kCd4);
    left.lineTo(r, r);
    arcTo(left, r, r, kCd2, kCd4);
    right.moveTo(w - 2 * r, 0);
    arcTo(right, r, r, k3Cd4, kCd4);
    right.lineTo(w - r, h / 2 - r);
    arcTo(right, r, r, kCd2, -kCd4);
    arcTo(right, r, r, k3Cd4, -kCd4);
    right.lineTo(w - r, h - r);
    arcTo(right, r, r, 0, kCd4);
    const double it = r * 29289 / 100000;
    o.textRect = box(r + it, r + it, w - r - it, h - it, w, h);
  } else {
    left.moveTo(r, h);
    arcTo(left, r, r, kCd4, kCd4);
    left.lineTo(0, r);
    arcTo(left, r, r, kCd2, kCd4);
    right.moveTo(w - r, 0);
    arcTo(right, r, r, k3Cd4, kCd4);
    right.lineTo(w, h - r);
    arcTo(right, r, r, 0, kCd4);
    const double in = r * 29289 / 100000;
    o.textRect = box(in, in, w - in, h - in, w, h);
  }
  // addPath starts a new subpath, so no line joins the two halves.
  p.addPath(left);
  p.addPath(right);
  o.filled = false;
}

void bracket(const PresetInput& shape, Outline& o) {
  const std::string_view prst = shape.prst;
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  // The cap keeps r within h / 2: with h 200 and ss 100 it is 100000, so r stops at 100 and the
  // two arcs just meet.
  const double r = pinned(av, "adj", 8333, 0, 50000 * h / ss) / 100000 * ss;
  QPainterPath l;
  if (prst == "leftBracket") {
    l.moveTo(w, h);
    arcTo(l, w, r, kCd4, kCd4);
    l.lineTo(0, r);
    arcTo(l, w, r, kCd2, kCd4);
  } else {
    l.moveTo(0, 0);
    arcTo(l, w, r, k3Cd4, kCd4);
    l.lineTo(w, h - r);
    arcTo(l, w, r, 0, kCd4);
  }
  openLine(o, l);
  // Both come from the arc's 45 degree point: with w 100 and r 20, in is about 5.9 and reach 70.7.
  const double in = r - r * std::numbers::sqrt2 / 2, reach = w * std::numbers::sqrt2 / 2;
  o.textRect = prst == "leftBracket" ? box(w - reach, in, w, h - in, w, h) : box(0, in, reach, h - in, w, h);
}

void brace(const PresetInput& shape, Outline& o) {
  const std::string_view prst = shape.prst;
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  // adj2 places the middle point down the side; adj1 is the curls' depth, which the middle
  // must leave room for.
  const double a2 = pinned(av, "adj2", 50000, 0, 100000);
  // Two radii must fit between the middle and the nearer end: with h 200, ss 100 and a2 25000, mid
  // is 50 and r at most 25.
  const double r = pinned(av, "adj1", 8333, 0, std::min(100000 - a2, a2) / 2 * h / ss) / 100000 * ss;
  const double mid = h * a2 / 100000;
  QPainterPath l;
  if (prst == "leftBrace") {
    l.moveTo(w, h);
    arcTo(l, w / 2, r, kCd4, kCd4);
    l.lineTo(w / 2, mid + r);
    // The negative sweeps bend outward to the point at (0, mid) and back to the side.
    arcTo(l, w / 2, r, 0, -kCd4);
    arcTo(l, w / 2, r, kCd4, -kCd4);
    l.lineTo(w / 2, r);
    arcTo(l, w / 2, r, kCd2, kCd4);
  } else {
    l.moveTo(0, 0);
    arcTo(l, w / 2, r, k3Cd4, kCd4);
    l.lineTo(w / 2, mid - r);
    arcTo(l, w / 2, r, kCd2, -kCd4);
    arcTo(l, w / 2, r, k3Cd4, -kCd4);
    l.lineTo(w / 2, h - r);
    arcTo(l, w / 2, r, 0, kCd4);
  }
  openLine(o, l);
  const double in = r - r * std::numbers::sqrt2 / 2, reach = w / 2 * std::numbers::sqrt2 / 2;
  o.textRect = prst == "leftBrace" ? box(w - reach, in, w, h - in, w, h) : box(0, in, reach, h - in, w, h);
}

// Names must match the strings compared above; any other name takes the else branch.
constexpr PresetEntry kPresets[] = {
    {"bracketPair", bracketOrBracePair},
    {"bracePair", bracketOrBracePair},
    {"leftBracket", bracket},
    {"rightBracket", bracket},
    {"leftBrace", brace},
    {"rightBrace", brace},
};

}  // namespace

std::span<const PresetEntry> bracketPresets() { return kPresets; }

}  // namespace korrin::render::presets
