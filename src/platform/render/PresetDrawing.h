// What the builders of preset outlines share: the adjust values they are given, the units of
// their angles, and the few drawing steps most of them take.
#pragma once

#include "platform/render/ShapeGeometry.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace korrin::render::presets {

using Guides = std::map<std::string, double>;

constexpr double kAngle = 60000.0;  // units per degree
constexpr double kCd4 = 5400000, kCd2 = 10800000, k3Cd4 = 16200000, kFullTurn = 21600000;

// A preset to draw: its name (for the builders that draw several), its adjust values in
// 1/100000 or 60000ths of a degree as the file gives them, and its box.
struct PresetInput {
  std::string_view prst;
  const Guides& av;
  double w, h;
  double ss;  // the shorter side
};

// Draws into an Outline that starts empty; a text rectangle left null is taken from the preset's
// definition.
using PresetBuilder = void (*)(const PresetInput&, Outline&);

struct PresetEntry {
  std::string_view name;
  PresetBuilder build;
};

// The presets of each family, in the file named for it.
std::span<const PresetEntry> basicPresets();
std::span<const PresetEntry> symbolPresets();
std::span<const PresetEntry> arrowPresets();
std::span<const PresetEntry> calloutPresets();
std::span<const PresetEntry> flowchartPresets();
std::span<const PresetEntry> starPresets();
std::span<const PresetEntry> mathPresets();
std::span<const PresetEntry> waveAndScrollPresets();
std::span<const PresetEntry> bracketPresets();
std::span<const PresetEntry> connectorPresets();

double toRad(double angleUnits);

// An arc from the path's current point, as a:arcTo gives it: the ellipse's radii, the visual
// angle it starts at and its sweep, clockwise with y down.
void arcTo(QPainterPath& p, double wR, double hR, double stAng, double swAng);

// An adjust value as a fraction (its default when the shape gives none).
double adj(const Guides& av, const char* name, double fallback);
// An adjust value in 1/100000 (its default when the shape gives none), held to [lo, hi].
double pinned(const Guides& av, const char* name, double fallback, double lo, double hi);

QPainterPath poly(std::initializer_list<QPointF> pts);

// Where the ray from c at angle ang (60000ths of a degree, clockwise) meets the ellipse (wR, hR).
QPointF onEllipse(QPointF c, double wR, double hR, double ang);

// An inner edge: stroked with the outline, but traced there and back so that it neither
// adds to the fill nor cuts a hole in it.
void edge(QPainterPath& p, const QPainterPath& line);
void edge(QPainterPath& p, std::initializer_list<QPointF> pts);

// The rectangle between two corners; an empty one is the whole box.
QRectF box(double l, double t, double r, double b, double w, double h);

// The ends of an open outline and where the path comes from into each, for arrowheads.
void setEnds(Outline& o);
// An open outline: the path, not filled, with its ends.
void openLine(Outline& o, QPainterPath path);

// A preset's parts drawn lighter or darker over its plain fill.
void shaded(Outline& o, std::initializer_list<FillPart> parts);

// Points given on a grid of gw by gh over the box.
struct Grid {
  double sx, sy;
  QPointF operator()(double x, double y) const { return {x * sx, y * sy}; }
};

QPainterPath gridPoly(const Grid& g, std::initializer_list<QPointF> pts);

}  // namespace korrin::render::presets
