// The outlines of the symbols among the basic shapes: heart, lightning bolt, sun, moon, smiley,
// no-smoking sign, funnel and gear.
#include "platform/render/PresetDrawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korrin::render::presets {
namespace {

void heart(const PresetInput& shape, Outline& o) {
  const double w = shape.w, h = shape.h;
  QPainterPath& p = o.path;
  p.moveTo(w / 2, h / 4);
  p.cubicTo(w / 2 + w * 10 / 48, -h / 3, w / 2 + w * 49 / 48, h / 4, w / 2, h);
  p.cubicTo(w / 2 - w * 49 / 48, h / 4, w / 2 - w * 10 / 48, -h / 3, w / 2, h / 4);
  p.closeSubpath();
  o.textRect = box(w / 6, h / 4, w * 5 / 6, h * 2 / 3, w, h);
}

void lightningBolt(const PresetInput& shape, Outline& o) {
  const double w = shape.w, h = shape.h;
  const Grid g{w / 21600, h / 21600};
  o.path = gridPoly(g, {{8472, 0}, {12860, 6080}, {11050, 6797}, {16577, 12007}, {14767, 12877}, {21600, 21600},
                   {10012, 14915}, {12222, 13987}, {5022, 9705}, {7602, 8382}, {0, 3890}});
  o.textRect = QRectF(g(8757, 7437), g(13917, 14277));
}

void noSmoking(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  const QPointF c(w / 2, h / 2);
  // The rectangle inside the ellipse's outline at 45 degrees.
  const double idx = w / 2 * std::numbers::sqrt2 / 2, idy = h / 2 * std::numbers::sqrt2 / 2;
  QPainterPath& p = o.path;
  // A ring crossed by a bar along the box's diagonal: the two holes are the inner ellipse less
  // a band of the ring's width either side of that diagonal.
  const double dr = pinned(av, "adj", 18750, 0, 50000) / 100000 * ss;
  const double iw = w / 2 - dr, ih = h / 2 - dr;
  const double ang = std::atan2(h, w);
  auto radius = [&](double a) { return iw * ih / std::hypot(ih * std::cos(a), iw * std::sin(a)); };
  const double dang = std::atan2(dr / 2, radius(ang));
  const double st = ang - dang;
  const double toUnits = 180 / std::numbers::pi * kAngle, sw = -kCd2 + 2 * dang * toUnits;
  const QPointF d(radius(st) * std::cos(st), radius(st) * std::sin(st));
  p.addEllipse(0, 0, w, h);
  if (iw > 0 && ih > 0) {
    p.moveTo(c + d);
    arcTo(p, iw, ih, st * toUnits, sw);
    p.closeSubpath();
    p.moveTo(c - d);
    arcTo(p, iw, ih, st * toUnits - kCd2, sw);
    p.closeSubpath();
  }
  o.textRect = box(c.x() - idx, c.y() - idy, c.x() + idx, c.y() + idy, w, h);
}

void moon(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  QPainterPath& p = o.path;
  // The left half of an ellipse as wide as the box, less an inner arc whose depth adj sets.
  const double g0 = pinned(av, "adj", 50000, 0, 87500) / 100000 * ss, g1 = ss - g0;
  const double g5 = g1 > 0 ? 2 * ss * ss / g1 - g0 * g0 / g1 : 0;
  const double g0w = ss > 0 ? g0 * w / ss : 0, g18w = ss > 0 ? (g5 - 2 * g0) * w / ss / 2 : 0;
  const double dy1 = ss > 0 ? (g5 / 2 - g0) * (h / 2) / ss : 0;
  const double dx2 = w - g0w - g18w, toUnits = 180 / std::numbers::pi * kAngle;
  const double st = std::atan2(-h / 2, dx2) * toUnits, en = std::atan2(h / 2, dx2) * toUnits - kFullTurn;
  p.moveTo(w, h);
  arcTo(p, w, h / 2, kCd4, kCd2);
  arcTo(p, g18w, dy1, st, en - st);
  p.closeSubpath();
  const double g12 = g0 * 9598 / 32768, reach = ss > 0 ? std::sqrt(std::max(0.0, ss * ss - (ss - g12) * (ss - g12))) * (h / 2) / ss : 0;
  o.textRect = box(ss > 0 ? g12 * w / ss : 0, h / 2 - reach, g0w, h / 2 + reach, w, h);
}

void sun(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h;
  const QPointF c(w / 2, h / 2);
  QPainterPath& p = o.path;
  // A disc and eight rays, their sizes in parts of the box that adj (the disc's inset) sets.
  const double a = pinned(av, "adj", 25000, 12500, 46875), g0 = 50000 - a;
  const double g10 = (50000 - g0 * 30274 / 32768) * 3 / 4, g11 = (50000 - g0 * 12540 / 32768) * 3 / 4;
  const double g12 = g10 + 3662, g13 = g11 + 3662, g14 = g11 + 12500;
  const double g15 = 100000 - g10, g16 = 100000 - g12, g17 = 100000 - g13, g18 = 100000 - g14;
  auto at = [&](double gx, double gy) { return QPointF(w * gx / 100000, h * gy / 100000); };
  const double o1 = 18436.0 / 21600 * 100000, o2 = 3163.0 / 21600 * 100000;
  p.addPath(poly({at(100000, 50000), at(g15, g18), at(g15, g14)}));
  p.addPath(poly({at(o1, o2), at(g16, g13), at(g17, g12)}));
  p.addPath(poly({at(50000, 0), at(g18, g10), at(g14, g10)}));
  p.addPath(poly({at(o2, o2), at(g13, g12), at(g12, g13)}));
  p.addPath(poly({at(0, 50000), at(g10, g14), at(g10, g18)}));
  p.addPath(poly({at(o2, o1), at(g12, g17), at(g13, g16)}));
  p.addPath(poly({at(50000, 100000), at(g14, g15), at(g18, g15)}));
  p.addPath(poly({at(o1, o1), at(g17, g16), at(g16, g17)}));
  p.addEllipse(c, w * g0 / 100000, h * g0 / 100000);
  const double g7 = g0 * 23170 / 32768;
  o.textRect = QRectF(at(50000 - g7, 50000 - g7), at(50000 + g7, 50000 + g7));
}

void smileyFace(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h;
  const QPointF c(w / 2, h / 2);
  // The rectangle inside the ellipse's outline at 45 degrees.
  const double idx = w / 2 * std::numbers::sqrt2 / 2, idy = h / 2 * std::numbers::sqrt2 / 2;
  QPainterPath& p = o.path;
  // The eyes are shaded; the mouth is a stroke only, curving up or down as adj says.
  const double dy2 = h * pinned(av, "adj", 4653, -4653, 4653) / 100000, y3 = h * 16515 / 21600;
  const double rx = w * 1125 / 21600, ry = h * 1125 / 21600, eyes = h * 7570 / 21600;
  QPainterPath face, eye;
  face.addEllipse(0, 0, w, h);
  eye.addEllipse(QPointF(w * 6215 / 21600 + rx, eyes), rx, ry);
  eye.addEllipse(QPointF(w * 13135 / 21600 + rx, eyes), rx, ry);
  p.addPath(face);
  p.addPath(eye);
  QPainterPath mouth;
  mouth.moveTo(w * 4969 / 21699, y3 - dy2);
  mouth.quadTo(w / 2, y3 + 3 * dy2, w * 16640 / 21600, y3 - dy2);
  p.addPath(mouth);
  o.faces = {{face, Shade::Norm}, {eye, Shade::DarkenLess}};
  o.textRect = box(c.x() - idx, c.y() - idy, c.x() + idx, c.y() + idy, w, h);
}

void funnel(const PresetInput& shape, Outline& o) {
  const double w = shape.w, h = shape.h, ss = shape.ss;
  QPainterPath& p = o.path;
  // The rim, an ellipse across the top quarter, narrows to a small ellipse at the bottom; the
  // rim's inside, a band of ss / 20 in, is open.
  const double d = ss / 20, toUnits = 180 / std::numbers::pi * kAngle;
  const double da = std::atan2(h / 4 * std::sin(toRad(480000)), w / 2 * std::cos(toRad(480000))) * toUnits;
  const QPointF rim(w / 2, h / 4), foot(w / 2, h - h / 16);
  p.moveTo(onEllipse(rim, w / 2, h / 4, kCd2 - da));
  arcTo(p, w / 2, h / 4, kCd2 - da, kCd2 + 2 * da);
  p.lineTo(onEllipse(foot, w / 8, h / 16, da));
  arcTo(p, w / 8, h / 16, da, kCd2 - 2 * da);
  p.closeSubpath();
  if (w / 2 > d && h / 4 > d) p.addEllipse(rim, w / 2 - d, h / 4 - d);
}

void gear6(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  QPainterPath& p = o.path;
  // Six teeth on an ellipse th inside the box, each as wide at its root as th plus the
  // flank's run lFD, which narrows it toward its tip.
  const double th = pinned(av, "adj1", 15000, 0, 20000) / 100000 * ss;
  const double lFD = pinned(av, "adj2", 3526, 0, 5358) / 100000 * ss;
  const double rw = w / 2 - th, rh = h / 2 - th, toUnits = 180 / std::numbers::pi * kAngle;
  const double ha = std::atan2(th / 2 + lFD / 2, std::min(rw, rh)) * toUnits;
  // The point of the ellipse at angle a of its parameter, and the angle it is seen at.
  auto at = [&](double a) { return QPointF(w / 2 + rw * std::cos(toRad(a)), h / 2 + rh * std::sin(toRad(a))); };
  auto seen = [&](double a) { return std::atan2(rh * std::sin(toRad(a)), rw * std::cos(toRad(a))) * toUnits; };
  const QPointF A1 = at(19800000 - ha), D1 = at(19800000 + ha);
  const double slant = std::atan2(A1.x() - D1.x(), A1.y() - D1.y());
  const QPointF flank(lFD * std::sin(slant), lFD * std::cos(slant)), rise(-th * std::cos(slant), th * std::sin(slant));
  const QPointF F1 = D1 + flank, E1 = A1 - flank, C1 = F1 + rise, B1 = E1 + rise;
  const QPointF D6 = at(k3Cd4 + ha);
  const double xA6 = w - D6.x(), yC6 = D6.y() - th;
  const double sw1 = seen(19800000 - ha) - seen(k3Cd4 + ha), sw2 = seen(1800000 - ha) - seen(19800000 + ha);
  if (rw > 0 && rh > 0) {
    p.moveTo(A1);
    p.lineTo(B1);
    p.lineTo(C1);
    p.lineTo(D1);
    arcTo(p, rw, rh, seen(19800000 + ha), sw2);
    p.lineTo(C1.x(), h - C1.y());
    p.lineTo(B1.x(), h - B1.y());
    p.lineTo(A1.x(), h - A1.y());
    arcTo(p, rw, rh, seen(1800000 + ha), sw1);
    p.lineTo(D6.x() - lFD, h - yC6);
    p.lineTo(xA6 + lFD, h - yC6);
    p.lineTo(xA6, h - D6.y());
    arcTo(p, rw, rh, seen(kCd4 + ha), sw1);
    p.lineTo(w - B1.x(), h - B1.y());
    p.lineTo(w - C1.x(), h - C1.y());
    p.lineTo(w - D1.x(), h - D1.y());
    arcTo(p, rw, rh, seen(9000000 + ha), sw2);
    p.lineTo(w - C1.x(), C1.y());
    p.lineTo(w - B1.x(), B1.y());
    p.lineTo(w - A1.x(), A1.y());
    arcTo(p, rw, rh, seen(12600000 + ha), sw1);
    p.lineTo(xA6 + lFD, yC6);
    p.lineTo(D6.x() - lFD, yC6);
    p.lineTo(D6);
    arcTo(p, rw, rh, seen(k3Cd4 + ha), sw1);
    p.closeSubpath();
  } else {
    p.addRect(0, 0, w, h);
  }
  o.textRect = box(w - A1.x(), A1.y(), A1.x(), h - A1.y(), w, h);
}

constexpr PresetEntry kPresets[] = {
    {"heart", heart},
    {"lightningBolt", lightningBolt},
    {"noSmoking", noSmoking},
    {"moon", moon},
    {"sun", sun},
    {"smileyFace", smileyFace},
    {"funnel", funnel},
    {"gear6", gear6},
};

}  // namespace

std::span<const PresetEntry> symbolPresets() { return kPresets; }

}  // namespace korrin::render::presets
