// The outlines of lines and connectors, straight, bent and curved: open paths with ends for
// arrowheads.
#include "platform/render/PresetDrawing.h"

namespace korrin::render::presets {
namespace {

void line(const PresetInput& shape, Outline& o) {
  const double w = shape.w, h = shape.h;
  QPainterPath l;
  l.moveTo(0, 0);
  l.lineTo(w, h);
  openLine(o, l);
}

void bentConnector2(const PresetInput& shape, Outline& o) {
  const double w = shape.w, h = shape.h;
  QPainterPath l;
  l.moveTo(0, 0);
  l.lineTo(w, 0);
  l.lineTo(w, h);
  openLine(o, l);
}

void bentConnector(const PresetInput& shape, Outline& o) {
  const std::string_view prst = shape.prst;
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h;
  // Unpinned: a connector's bends may lie outside its box.
  const double x1 = adj(av, "adj1", 50000) * w, y2 = adj(av, "adj2", 50000) * h, x3 = adj(av, "adj3", 50000) * w;
  QPainterPath l;
  l.moveTo(0, 0);
  l.lineTo(x1, 0);
  if (prst == "bentConnector3") {
    l.lineTo(x1, h);
  } else if (prst == "bentConnector4") {
    l.lineTo(x1, y2);
    l.lineTo(w, y2);
  } else {
    l.lineTo(x1, y2);
    l.lineTo(x3, y2);
    l.lineTo(x3, h);
  }
  l.lineTo(w, h);
  openLine(o, l);
}

void curvedConnector(const PresetInput& shape, Outline& o) {
  const std::string_view prst = shape.prst;
  const Guides& av = shape.av;
  const double w = shape.w, h = shape.h;
  QPainterPath l;
  l.moveTo(0, 0);
  if (prst == "curvedConnector2") {
    l.cubicTo(w / 2, 0, w, h / 2, w, h);
  } else if (prst == "curvedConnector3") {
    const double x = adj(av, "adj1", 50000) * w;
    l.cubicTo(x / 2, 0, x, h / 4, x, h / 2);
    l.cubicTo(x, h * 3 / 4, (w + x) / 2, h, w, h);
  } else if (prst == "curvedConnector4") {
    const double x2 = adj(av, "adj1", 50000) * w, y4 = adj(av, "adj2", 50000) * h;
    const double x3 = (w + x2) / 2, y1 = y4 / 2;
    l.cubicTo(x2 / 2, 0, x2, y1 / 2, x2, y1);
    l.cubicTo(x2, (y1 + y4) / 2, (x2 + x3) / 2, y4, x3, y4);
    l.cubicTo((x3 + w) / 2, y4, w, (h + y4) / 2, w, h);
  } else {
    const double x3 = adj(av, "adj1", 50000) * w, y4 = adj(av, "adj2", 50000) * h, x6 = adj(av, "adj3", 50000) * w;
    const double x1 = (x3 + x6) / 2, y1 = y4 / 2, y5 = (h + y4) / 2;
    l.cubicTo(x3 / 2, 0, x3, y1 / 2, x3, y1);
    l.cubicTo(x3, (y1 + y4) / 2, (x3 + x1) / 2, y4, x1, y4);
    l.cubicTo((x6 + x1) / 2, y4, x6, (y5 + y4) / 2, x6, y5);
    l.cubicTo(x6, (y5 + h) / 2, (x6 + w) / 2, h, w, h);
  }
  openLine(o, l);
}

constexpr PresetEntry kPresets[] = {
    {"line", line},
    {"straightConnector1", line},
    {"bentConnector2", bentConnector2},
    {"bentConnector3", bentConnector},
    {"bentConnector4", bentConnector},
    {"bentConnector5", bentConnector},
    {"curvedConnector2", curvedConnector},
    {"curvedConnector3", curvedConnector},
    {"curvedConnector4", curvedConnector},
    {"curvedConnector5", curvedConnector},
};

}  // namespace

std::span<const PresetEntry> connectorPresets() { return kPresets; }

}  // namespace korrin::render::presets
