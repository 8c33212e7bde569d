// A DrawingML preset pattern (a:pattFill prst) as slide programs on this platform draw it: a
// hatch of hairlines in the foreground colour over the background, so many points apart, at one
// to three angles, through the top left corner of the filled box.
#pragma once

#include <QBrush>
#include <QColor>
#include <QPainter>
#include <QPointF>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korrin::render {

struct Hatch {
  double spacing = 0;          // points between the lines of each set
  std::vector<double> angles;  // degrees anticlockwise from level, one set of lines each
};

// The hatch of a preset's name; none for a name the format does not have.
std::optional<Hatch> presetHatch(std::string_view prst);

// `hatch` in `fg` over `bg` for a painter that puts `devicePixelsPerPoint` pixels to the point:
// lines a pixel wide, as hairlines are, so many points apart, through `origin`, in the painter's
// units of `unitsPerPoint` to the point.
QBrush hatchBrush(const Hatch& hatch, const QColor& fg, const QColor& bg, QPointF origin, double unitsPerPoint,
                  double devicePixelsPerPoint);

// An a:pattFill: its preset's name and colours.
struct PatternFill {
  std::string preset;
  QColor fg, bg;
  QColor mixed() const;  // what stands for it where one colour must: half of each
};

// The brush of `fill` for painter `p`, its lines through `origin` (a name the format does not
// have: the mix of the two colours).
QBrush patternBrush(const QPainter& p, const PatternFill& fill, QPointF origin, double unitsPerPoint);

}  // namespace korrin::render
