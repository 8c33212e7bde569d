// The flowchart shapes' outlines, after their definitions on grids over the box. Those that are a
// basic shape in set proportions (process, decision, connector, extract, input and output,
// alternate process, magnetic disk) are drawn with it in BasicPresets.cpp.
#include "platform/render/PresetDrawing.h"

#include <cmath>
#include <numbers>

namespace korrin::render::presets {
namespace {

void predefinedProcess(const PresetInput& shape, Outline& o) {
  const double w = shape.w, h = shape.h;
  QPainterPath& p = o.path;
  p.addRect(0, 0, w, h);
  edge(p, {{w / 8, 0}, {w / 8, h}});
  edge(p, {{w * 7 / 8, 0}, {w * 7 / 8, h}});
}

void terminator(const PresetInput& shape, Outline& o) {
  const double w = shape.w, h = shape.h;
  QPainterPath& p = o.path;
  // Half ellipses a sixth of the width deep at either end.
  const double rx = w * 3475 / 21600;
  p.moveTo(rx, 0);
  p.lineTo(w - rx, 0);
  arcTo(p, rx, h / 2, k3Cd4, kCd2);
  p.lineTo(rx, h);
  arcTo(p, rx, h / 2, kCd4, kCd2);
  p.closeSubpath();
}

void orOrSummingJunction(const PresetInput& shape, Outline& o) {
  const std::string_view prst = shape.prst;
  const double w = shape.w, h = shape.h;
  const QPointF c(w / 2, h / 2);
  // The rectangle inside the ellipse's outline at 45 degrees.
  const double idx = w / 2 * std::numbers::sqrt2 / 2, idy = h / 2 * std::numbers::sqrt2 / 2;
  QPainterPath& p = o.path;
  p.addEllipse(0, 0, w, h);
  if (prst == "flowChartOr") {
    edge(p, {{w / 2, 0}, {w / 2, h}});
    edge(p, {{0, h / 2}, {w, h / 2}});
  } else {
    edge(p, {{c.x() - idx, c.y() - idy}, {c.x() + idx, c.y() + idy}});
    edge(p, {{c.x() + idx, c.y() - idy}, {c.x() - idx, c.y() + idy}});
  }
}

void merge(const PresetInput& shape, Outline& o) {
  const double w = shape.w, h = shape.h;
  o.path = poly({{0, 0}, {w, 0}, {w / 2, h}});
  o.textRect = box(w / 4, 0, w * 3 / 4, h / 2, w, h);
}

// A decision cut across its middle.
void sort(const PresetInput& shape, Outline& o) {
  const double w = shape.w, h = shape.h;
  QPainterPath& p = o.path;
  p = poly({{w / 2, 0}, {w, h / 2}, {w / 2, h}, {0, h / 2}});
  edge(p, {{0, h / 2}, {w, h / 2}});
  o.textRect = box(w / 4, h / 4, w * 3 / 4, h * 3 / 4, w, h);
}

void collate(const PresetInput& shape, Outline& o) {
  const double w = shape.w, h = shape.h;
  o.path = poly({{0, 0}, {w, 0}, {w / 2, h / 2}, {w, h}, {0, h}, {w / 2, h / 2}});
  o.textRect = box(w / 4, h / 4, w * 3 / 4, h * 3 / 4, w, h);
}

void document(const PresetInput& shape, Outline& o) {
  const double w = shape.w, h = shape.h;
  QPainterPath& p = o.path;
  const Grid g{w / 21600, h / 21600};
  p.moveTo(0, 0);
  p.lineTo(w, 0);
  p.lineTo(g(21600, 17322));
  p.cubicTo(g(10800, 17322), g(10800, 23922), g(0, 20172));
  p.closeSubpath();
  o.textRect = box(0, 0, w, h * 17322 / 21600, w, h);
}

void multidocument(const PresetInput& shape, Outline& o) {
  const double w = shape.w, h = shape.h;
  QPainterPath& p = o.path;
  // Three sheets, the front one whole and the two behind showing as strips at its top and right.
  const Grid g{w / 21600, h / 21600};
  p.moveTo(g(0, 20782));
  p.cubicTo(g(9298, 23542), g(9298, 18022), g(18595, 18022));
  p.lineTo(g(18595, 3675));
  p.lineTo(g(0, 3675));
  p.closeSubpath();
  // A sheet behind shows from the top of the one before it (`front`, its right edge `frontRight`)
  // up to `top`, and down its right side to a curled foot.
  auto behind = [&](double left, double top, double right, double foot, double curl, double frontRight, double front) {
    p.moveTo(g(left, front));
    p.lineTo(g(left, top));
    p.lineTo(g(right, top));
    p.lineTo(g(right, foot));
    p.cubicTo(g((right + frontRight) / 2, foot), g(frontRight, curl), g(frontRight, curl));
    p.lineTo(g(frontRight, front));
    p.closeSubpath();
  };
  behind(1532, 1815, 20000, 16252, 16352, 18595, 3675);
  behind(2972, 0, 21600, 14392, 14467, 20000, 1815);
  o.textRect = box(0, h * 3675 / 21600, w * 18595 / 21600, h * 20782 / 21600, w, h);
}

void manualInput(const PresetInput& shape, Outline& o) {
  const std::string_view prst = shape.prst;
  const double w = shape.w, h = shape.h;
  const Grid g{w / 5, h / 5};
  o.path = prst == "flowChartManualInput" ? gridPoly(g, {{0, 1}, {5, 0}, {5, 5}, {0, 5}})
                                      : gridPoly(g, {{0, 1}, {1, 0}, {5, 0}, {5, 5}, {0, 5}});
  o.textRect = box(0, h / 5, w, h, w, h);
}

void manualOperation(const PresetInput& shape, Outline& o) {
  const double w = shape.w, h = shape.h;
  o.path = gridPoly({w / 5, h / 5}, {{0, 0}, {5, 0}, {4, 5}, {1, 5}});
  o.textRect = box(w / 5, 0, w * 4 / 5, h, w, h);
}

void preparation(const PresetInput& shape, Outline& o) {
  const double w = shape.w, h = shape.h;
  o.path = gridPoly({w / 10, h / 10}, {{0, 5}, {2, 0}, {8, 0}, {10, 5}, {8, 10}, {2, 10}});
  o.textRect = box(w / 5, 0, w * 4 / 5, h, w, h);
}

void offpageConnector(const PresetInput& shape, Outline& o) {
  const double w = shape.w, h = shape.h;
  o.path = gridPoly({w / 10, h / 10}, {{0, 0}, {10, 0}, {10, 8}, {5, 10}, {0, 8}});
  o.textRect = box(0, 0, w, h * 4 / 5, w, h);
}

void delay(const PresetInput& shape, Outline& o) {
  const double w = shape.w, h = shape.h;
  const QPointF c(w / 2, h / 2);
  // The rectangle inside the ellipse's outline at 45 degrees.
  const double idx = w / 2 * std::numbers::sqrt2 / 2, idy = h / 2 * std::numbers::sqrt2 / 2;
  QPainterPath& p = o.path;
  p.moveTo(0, 0);
  p.lineTo(w / 2, 0);
  arcTo(p, w / 2, h / 2, k3Cd4, kCd2);
  p.lineTo(0, h);
  p.closeSubpath();
  o.textRect = box(0, c.y() - idy, c.x() + idx, c.y() + idy, w, h);
}

void display(const PresetInput& shape, Outline& o) {
  const std::string_view prst = shape.prst;
  const double w = shape.w, h = shape.h;
  QPainterPath& p = o.path;
  if (prst == "flowChartDisplay") {
    p.moveTo(0, h / 2);
    p.lineTo(w / 6, 0);
    p.lineTo(w * 5 / 6, 0);
    arcTo(p, w / 6, h / 2, k3Cd4, kCd2);
    p.lineTo(w / 6, h);
  } else {
    p.moveTo(w / 6, 0);
    p.lineTo(w, 0);
    arcTo(p, w / 6, h / 2, k3Cd4, -kCd2);
    p.lineTo(w / 6, h);
    arcTo(p, w / 6, h / 2, kCd4, kCd2);
  }
  p.closeSubpath();
  o.textRect = box(w / 6, 0, w * 5 / 6, h, w, h);
}

void offlineStorage(const PresetInput& shape, Outline& o) {
  const double w = shape.w, h = shape.h;
  QPainterPath& p = o.path;
  p = poly({{0, 0}, {w, 0}, {w / 2, h}});
  edge(p, {{w * 2 / 5, h * 4 / 5}, {w * 3 / 5, h * 4 / 5}});
  o.textRect = box(w / 4, 0, w * 3 / 4, h / 2, w, h);
}

void punchedTape(const PresetInput& shape, Outline& o) {
  const double w = shape.w, h = shape.h;
  QPainterPath& p = o.path;
  // Top and bottom each a wave of two half ellipses a quarter of the width across.
  const double rx = w / 4, ry = h / 10;
  p.moveTo(0, ry);
  arcTo(p, rx, ry, kCd2, -kCd2);
  arcTo(p, rx, ry, kCd2, kCd2);
  p.lineTo(w, h - ry);
  arcTo(p, rx, ry, 0, -kCd2);
  arcTo(p, rx, ry, 0, kCd2);
  p.closeSubpath();
  o.textRect = box(0, h / 5, w, h * 4 / 5, w, h);
}

void internalStorage(const PresetInput& shape, Outline& o) {
  const double w = shape.w, h = shape.h;
  QPainterPath& p = o.path;
  p.addRect(0, 0, w, h);
  edge(p, {{w / 8, 0}, {w / 8, h}});
  edge(p, {{0, h / 8}, {w, h / 8}});
  o.textRect = box(w / 8, h / 8, w, h, w, h);
}

void magneticDrum(const PresetInput& shape, Outline& o) {
  const double w = shape.w, h = shape.h;
  QPainterPath& p = o.path;
  // A can on its side: the right end's near half is an edge inside the body.
  p.moveTo(w / 6, 0);
  p.lineTo(w * 5 / 6, 0);
  arcTo(p, w / 6, h / 2, k3Cd4, kCd2);
  p.lineTo(w / 6, h);
  arcTo(p, w / 6, h / 2, kCd4, kCd2);
  p.closeSubpath();
  QPainterPath near;
  near.moveTo(w * 5 / 6, h);
  arcTo(near, w / 6, h / 2, kCd4, kCd2);
  edge(p, near);
  o.textRect = box(w / 6, 0, w * 2 / 3, h, w, h);
}

void magneticTape(const PresetInput& shape, Outline& o) {
  const double w = shape.w, h = shape.h;
  const QPointF c(w / 2, h / 2);
  // The rectangle inside the ellipse's outline at 45 degrees.
  const double idx = w / 2 * std::numbers::sqrt2 / 2, idy = h / 2 * std::numbers::sqrt2 / 2;
  QPainterPath& p = o.path;
  // A circle whose bottom right quarter runs out to the corner as a tail.
  const double toCorner = std::atan2(h, w) * 180 / std::numbers::pi * kAngle;
  p.moveTo(w / 2, h);
  arcTo(p, w / 2, h / 2, kCd4, kCd4);
  arcTo(p, w / 2, h / 2, kCd2, kCd4);
  arcTo(p, w / 2, h / 2, k3Cd4, kCd4);
  arcTo(p, w / 2, h / 2, 0, toCorner);
  p.lineTo(w, c.y() + idy);
  p.lineTo(w, h);
  p.closeSubpath();
  o.textRect = box(c.x() - idx, c.y() - idy, c.x() + idx, c.y() + idy, w, h);
}

constexpr PresetEntry kPresets[] = {
    {"flowChartPredefinedProcess", predefinedProcess},
    {"flowChartTerminator", terminator},
    {"flowChartOr", orOrSummingJunction},
    {"flowChartSummingJunction", orOrSummingJunction},
    {"flowChartMerge", merge},
    {"flowChartSort", sort},
    {"flowChartCollate", collate},
    {"flowChartDocument", document},
    {"flowChartMultidocument", multidocument},
    {"flowChartManualInput", manualInput},
    {"flowChartPunchedCard", manualInput},
    {"flowChartManualOperation", manualOperation},
    {"flowChartPreparation", preparation},
    {"flowChartOffpageConnector", offpageConnector},
    {"flowChartDelay", delay},
    {"flowChartDisplay", display},
    {"flowChartOnlineStorage", display},
    {"flowChartOfflineStorage", offlineStorage},
    {"flowChartPunchedTape", punchedTape},
    {"flowChartInternalStorage", internalStorage},
    {"flowChartMagneticDrum", magneticDrum},
    {"flowChartMagneticTape", magneticTape},
};

}  // namespace

std::span<const PresetEntry> flowchartPresets() { return kPresets; }

}  // namespace korrin::render::presets
