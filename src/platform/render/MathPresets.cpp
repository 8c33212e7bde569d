// The outlines of the math signs: plus, minus, multiply, divide, equal and not equal.
#include "platform/render/PresetDrawing.h"

#include <algorithm>
#include <cmath>

namespace korrin::render::presets {
namespace {

void mathBars(const PresetInput& shape, Outline& o) {
  const std::string_view prst = shape.prst;
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  QPainterPath& p = o.path;
  // The bars span 73.49% of the width; their thickness is a part of the height, or of the
  // shorter side for the plus.
  const double x1 = w / 2 - w * 73490 / 200000, x2 = w / 2 + w * 73490 / 200000;
  if (prst == "mathPlus") {
    const double d = pinned(av, "adj1", 23520, 0, 73490) / 200000 * ss, dy = h * 73490 / 200000;
    const double cx = w / 2, cy = h / 2;
    p = poly({{x1, cy - d}, {cx - d, cy - d}, {cx - d, cy - dy}, {cx + d, cy - dy}, {cx + d, cy - d}, {x2, cy - d},
              {x2, cy + d}, {cx + d, cy + d}, {cx + d, cy + dy}, {cx - d, cy + dy}, {cx - d, cy + d}, {x1, cy + d}});
    o.textRect = box(x1, cy - d, x2, cy + d, w, h);
  } else if (prst == "mathMinus") {
    const double d = pinned(av, "adj1", 23520, 0, 100000) / 200000 * h;
    p.addRect(box(x1, h / 2 - d, x2, h / 2 + d, w, h));
    o.textRect = p.boundingRect();
  } else if (prst == "mathEqual") {
    const double a1 = pinned(av, "adj1", 23520, 0, 36745);
    const double bar = a1 / 100000 * h, gap = pinned(av, "adj2", 11760, 0, 100000 - 2 * a1) / 200000 * h;
    p.addRect(QRectF(QPointF(x1, h / 2 - gap - bar), QPointF(x2, h / 2 - gap)));
    p.addRect(QRectF(QPointF(x1, h / 2 + gap), QPointF(x2, h / 2 + gap + bar)));
    o.textRect = box(x1, h / 2 - gap - bar, x2, h / 2 + gap + bar, w, h);
  } else {
    // The dots' radius may not leave the bar and the gaps more than the bar's room.
    const double a1 = pinned(av, "adj1", 23520, 1000, 36745);
    const double a3 = pinned(av, "adj3", 11760, 1000, std::min((73490 - a1) / 4, h > 0 ? 36745 * w / h : 0.0));
    const double a2 = pinned(av, "adj2", 5880, 0, 73490 - 4 * a3 - a1);
    const double dy1 = h * a1 / 200000, rad = h * a3 / 100000, y3 = h / 2 - dy1;
    const double y1 = y3 - h * a2 / 100000 - 2 * rad;
    p.addRect(QRectF(QPointF(x1, y3), QPointF(x2, h / 2 + dy1)));
    p.addEllipse(QPointF(w / 2, y1 + rad), rad, rad);
    p.addEllipse(QPointF(w / 2, h - y1 - rad), rad, rad);
    o.textRect = box(x1, y3, x2, h / 2 + dy1, w, h);
  }
}

void mathMultiply(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h, ss = shape.ss;
  // Two bars along the diagonals, their ends cut square and held inside the box.
  const double th = pinned(av, "adj1", 23520, 0, 51965) / 100000 * ss;
  const double a = std::atan2(h, w), sa = std::sin(a), ca = std::cos(a), ta = std::tan(a);
  const double lM = std::hypot(w, h) * (1 - 0.51965);
  const double xM = ca * lM / 2, yM = sa * lM / 2;
  const double xA = xM - sa * th / 2, yA = yM + ca * th / 2, xB = xM + sa * th / 2, yB = yM - ca * th / 2;
  const double yC = (w / 2 - xB) * ta + yB, xFE = ta > 0 ? (h / 2 - yA) / ta : 0;
  const double xD = w - xB, xE = w - xA;
  o.path = poly({{xA, yA}, {xB, yB}, {w / 2, yC}, {xD, yB}, {xE, yA}, {xE - xFE, h / 2}, {xE, h - yA}, {xD, h - yB},
            {w / 2, h - yC}, {xB, h - yB}, {xA, h - yA}, {xA + xFE, h / 2}});
  o.textRect = box(xA, yB, xE, h - yB, w, h);
}

void mathNotEqual(const PresetInput& shape, Outline& o) {
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h;
  // The equal sign's bars, crossed by a slash at crAng from the horizontal through the middle.
  const double a1 = pinned(av, "adj1", 23520, 0, 50000);
  const double crAng = pinned(av, "adj2", 6600000, 4200000, 6600000);
  const double a3 = pinned(av, "adj3", 11760, 0, 100000 - 2 * a1);
  const double dy1 = h * a1 / 100000, dy2 = h * a3 / 200000, dx1 = w * 73490 / 200000;
  const double x1 = w / 2 - dx1, x8 = w / 2 + dx1;
  const double y2 = h / 2 - dy2, y3 = h / 2 + dy2, y1 = y2 - dy1, y4 = y3 + dy1;
  const double hd2 = h / 2, cadj2 = crAng - kCd4, xadj2 = hd2 * std::tan(toRad(cadj2));
  const double len = std::hypot(xadj2, hd2), bhw = hd2 > 0 ? len * dy1 / hd2 : 0;
  const double x7 = w / 2 + xadj2 - bhw / 2;
  auto along = [&](double y) { return hd2 > 0 ? x7 - xadj2 * y / hd2 : x7; };
  const double x6 = along(y1), x5 = along(y2), x4 = along(y3), x3 = along(y4);
  const double dx7 = len > 0 ? dy1 * hd2 / len : 0, dy3 = len > 0 ? dy1 * xadj2 / len : 0;
  const double rx = cadj2 > 0 ? x7 + dx7 : x7 + bhw, lx = cadj2 > 0 ? x7 : x7 + bhw - dx7;
  const double ry = cadj2 > 0 ? dy3 : 0, ly = cadj2 > 0 ? 0 : -dy3;
  o.path = poly({{x1, y1}, {x6, y1}, {lx, ly}, {rx, ry}, {x6 + bhw, y1}, {x8, y1}, {x8, y2}, {x5 + bhw, y2},
            {x4 + bhw, y3}, {x8, y3}, {x8, y4}, {x3 + bhw, y4}, {w - lx, h - ly}, {w - rx, h - ry}, {x3, y4},
            {x1, y4}, {x1, y3}, {x4, y3}, {x5, y2}, {x1, y2}});
  o.textRect = box(x1, y1, x8, y4, w, h);
}

constexpr PresetEntry kPresets[] = {
    {"mathPlus", mathBars},
    {"mathMinus", mathBars},
    {"mathEqual", mathBars},
    {"mathDivide", mathBars},
    {"mathMultiply", mathMultiply},
    {"mathNotEqual", mathNotEqual},
};

}  // namespace

std::span<const PresetEntry> mathPresets() { return kPresets; }

}  // namespace korrin::render::presets
