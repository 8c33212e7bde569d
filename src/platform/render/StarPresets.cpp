// The outlines of stars and bursts: stars of 4 to 32 points and the two irregular seals.
#include "platform/render/PresetDrawing.h"

#include <cmath>
#include <numbers>
#include <string>

namespace korrin::render::presets {
namespace {

// A star of n points on the ellipse (rx, ry) about c, the first straight up, its inner corners
// halfway between them on the same ellipse scaled by inner.
QPainterPath starPath(int n, QPointF c, double rx, double ry, double inner) {
  QPolygonF pts;
  for (int i = 0; i < 2 * n; ++i) {
    const double a = -std::numbers::pi / 2 + i * std::numbers::pi / n;
    const double s = i % 2 ? inner : 1.0;
    pts << QPointF(c.x() + s * rx * std::cos(a), c.y() + s * ry * std::sin(a));
  }
  QPainterPath p;
  p.addPolygon(pts);
  p.closeSubpath();
  return p;
}

void star(const PresetInput& shape, Outline& o) {
  const std::string_view prst = shape.prst;
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h;
  const int n = std::stoi(std::string(prst.substr(4)));
  // The depth of the inner corners and, for the odd and six- and ten-pointed stars, the
  // stretch that makes their points reach the box's sides.
  const double fallback = n == 4 ? 12500 : n == 5 ? 19098 : n == 6 ? 28868 : n == 7 ? 34601 : n == 10 ? 42533 : 37500;
  const double inner = pinned(av, "adj", fallback, 0, 50000) / 50000;
  const double hf = n == 5 || n == 10 ? adj(av, "hf", 105146) : n == 6 ? adj(av, "hf", 115470) : n == 7 ? adj(av, "hf", 102572) : 1.0;
  const double vf = n == 5 ? adj(av, "vf", 110557) : n == 7 ? adj(av, "vf", 105210) : 1.0;
  const double rx = w / 2 * hf, ry = h / 2 * vf;
  const QPointF centre(w / 2, h / 2 * vf);
  o.path = starPath(n, centre, rx, ry, inner);
  const double ix = rx * inner, iy = ry * inner;
  auto innerAt = [&](int k) {
    const double a = -std::numbers::pi / 2 + (k + 0.5) * 2 * std::numbers::pi / n;
    return QPointF(centre.x() + ix * std::cos(a), centre.y() + iy * std::sin(a));
  };
  if (n == 7) {
    o.textRect = box(innerAt(4).x(), innerAt(0).y(), innerAt(2).x(), innerAt(2).y(), w, h);
  } else if (n == 10) {
    const double a = std::numbers::pi / 5;
    o.textRect = box(centre.x() - ix * std::cos(a), centre.y() - iy * std::sin(a), centre.x() + ix * std::cos(a),
                     centre.y() + iy * std::sin(a), w, h);
  } else if (n >= 12) {
    const double a = std::numbers::pi / 4;
    o.textRect = box(centre.x() - ix * std::cos(a), centre.y() - iy * std::sin(a), centre.x() + ix * std::cos(a),
                     centre.y() + iy * std::sin(a), w, h);
  }
}

void irregularSeal(const PresetInput& shape, Outline& o) {
  const std::string_view prst = shape.prst;
  const double w = shape.w, h = shape.h;
  QPainterPath& p = o.path;
  // Bursts drawn on a grid of 21600 a side.
  const Grid g{w / 21600, h / 21600};
  if (prst == "irregularSeal1") {
    p = gridPoly(g, {{10800, 5800}, {14522, 0},     {14155, 5325}, {18380, 4457}, {16702, 7315}, {21097, 8137},
                     {17607, 10475}, {21600, 13290}, {16837, 12942}, {18145, 18095}, {14020, 14457}, {13247, 19737},
                     {10532, 14935}, {8485, 21600},  {7715, 15627},  {4762, 17617},  {5667, 13937},  {135, 14587},
                     {3722, 11775},  {0, 8615},      {4627, 7617},   {370, 2295},    {7312, 6320},   {8352, 2295}});
    o.textRect = QRectF(g(4627, 6320), g(16702, 13937));
  } else {
    p = gridPoly(g, {{11462, 4342}, {14790, 0},     {14525, 5777}, {18007, 3172}, {16380, 6532}, {21600, 6645},
                     {16985, 9402}, {18270, 11290}, {16380, 12310}, {18877, 15632}, {14640, 14350}, {14942, 17370},
                     {12180, 15935}, {11612, 18842}, {9872, 17370},  {8700, 19712},  {7527, 18125},  {4917, 21600},
                     {4805, 18240},  {1285, 17825},  {3330, 15370},  {0, 12877},     {3935, 11592},  {1172, 8270},
                     {5372, 7817},   {4502, 3625},   {8550, 6382},   {9722, 1887}});
    o.textRect = QRectF(g(5372, 6382), g(14640, 15935));
  }
}

constexpr PresetEntry kPresets[] = {
    {"star4", star},
    {"star5", star},
    {"star6", star},
    {"star7", star},
    {"star8", star},
    {"star10", star},
    {"star12", star},
    {"star16", star},
    {"star24", star},
    {"star32", star},
    {"irregularSeal1", irregularSeal},
    {"irregularSeal2", irregularSeal},
};

}  // namespace

std::span<const PresetEntry> starPresets() { return kPresets; }

}  // namespace korrin::render::presets
