#include "platform/render/PresetPattern.h"

#include <QImage>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace korrin::render {

namespace {

// Read off the reference's PDF of every preset: the spacing of its lines and their angles.
struct Preset {
  std::string_view name;
  Hatch hatch;
};

const std::array<Preset, 54>& presets() {
  static const std::array<Preset, 54> table{{
      {"pct5", {7.10, {45}}},          {"pct10", {5.69, {45}}},         {"pct20", {4.31, {45}}},
      {"pct25", {5.69, {45, 135}}},    {"pct30", {4.99, {45, 135}}},    {"pct40", {4.31, {45, 135}}},
      {"pct50", {3.49, {45, 135}}},    {"pct60", {4.31, {45, 90, 135}}}, {"pct70", {3.49, {45, 90, 135}}},
      {"pct75", {2.81, {45, 90, 135}}}, {"pct80", {2.10, {45, 90, 135}}}, {"pct90", {1.38, {45, 90, 135}}},
      {"horz", {2.81, {0}}},           {"vert", {2.81, {90}}},          {"ltHorz", {1.39, {0}}},
      {"ltVert", {1.39, {90}}},        {"dkHorz", {0.71, {0}}},         {"dkVert", {0.71, {90}}},
      {"narHorz", {1.39, {0}}},        {"narVert", {1.39, {90}}},       {"dashHorz", {4.31, {0}}},
      {"dashVert", {4.31, {90}}},      {"cross", {2.81, {0, 90}}},      {"dnDiag", {2.81, {135}}},
      {"upDiag", {2.81, {45}}},        {"ltDnDiag", {1.38, {135}}},     {"ltUpDiag", {1.38, {45}}},
      {"dkDnDiag", {1.38, {135}}},     {"dkUpDiag", {1.38, {45}}},      {"wdDnDiag", {2.81, {135}}},
      {"wdUpDiag", {2.81, {45}}},      {"dashDnDiag", {4.31, {135}}},   {"dashUpDiag", {4.31, {45}}},
      {"diagCross", {2.81, {45, 135}}}, {"smCheck", {1.38, {45, 135}}},  {"lgCheck", {2.81, {45, 135}}},
      {"smGrid", {1.39, {0, 90}}},     {"lgGrid", {2.81, {0, 90}}},     {"dotGrid", {11.31, {0, 90}}},
      {"smConfetti", {5.70, {60}}},    {"lgConfetti", {2.80, {60}}},    {"horzBrick", {8.50, {0, 90}}},
      {"diagBrick", {8.50, {45, 135}}}, {"solidDmnd", {2.81, {45, 135}}}, {"openDmnd", {2.81, {45, 135}}},
      {"dotDmnd", {8.50, {45, 135}}},  {"plaid", {5.70, {0, 90, 135}}}, {"sphere", {2.81, {0, 45, 90}}},
      {"weave", {4.31, {45, 135}}},    {"divot", {11.31, {45, 90, 135}}}, {"shingle", {5.69, {135}}},
      {"wave", {2.81, {0}}},           {"trellis", {2.10, {45, 135}}},  {"zigZag", {2.10, {0}}},
  }};
  return table;
}

// The tile's side along one axis: whole pixels, at least 48 and the longest period, that hold
// each set's period (pixels, 0 for a set level with that axis) as nearly a whole number of times
// as can be.
int tileSide(const std::vector<double>& periods) {
  const int least = std::max(48, static_cast<int>(std::ceil(*std::max_element(periods.begin(), periods.end()))));
  int best = least;
  double bestError = 1e9;
  for (int side = least; side <= 2 * least; ++side) {
    double error = 0;
    for (double period : periods)
      if (period > 0) {
        const double n = std::max(1.0, std::round(side / period));
        error = std::max(error, std::fabs(side / n - period) / period);
      }
    if (error < bestError - 1e-12) bestError = error, best = side;
  }
  return best;
}

}  // namespace

std::optional<Hatch> presetHatch(std::string_view prst) {
  for (const Preset& p : presets())
    if (p.name == prst) return p.hatch;
  return std::nullopt;
}

QBrush hatchBrush(const Hatch& hatch, const QColor& fg, const QColor& bg, QPointF origin, double unitsPerPoint,
                  double devicePixelsPerPoint) {
  // Pixels of the tile are the device's; the lines, hairlines, one of them wide (and no closer
  // than that, where they would run together anyway).
  const double perPoint = std::clamp(devicePixelsPerPoint, 0.05, 16.0);
  const double spacing = std::max(hatch.spacing * perPoint, 1.0);
  struct Set {
    double sin, cos, spacing;
  };
  std::vector<Set> sets;
  std::vector<double> alongX;
  for (double deg : hatch.angles) {
    const double r = deg * std::numbers::pi / 180;
    Set s{std::sin(r), std::cos(r), spacing};
    if (std::fabs(s.sin) < 1e-9) s.sin = 0;
    if (std::fabs(s.cos) < 1e-9) s.cos = 0;
    sets.push_back(s);
    alongX.push_back(s.sin != 0 ? spacing / std::fabs(s.sin) : 0);
  }
  // Each set's spacing made to repeat with the tile across, then down, so that tiles meet.
  const int w = tileSide(alongX);
  std::vector<double> alongY;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    if (alongX[i] > 0) sets[i].spacing = w / std::max(1.0, std::round(w / alongX[i])) * std::fabs(sets[i].sin);
    alongY.push_back(sets[i].cos != 0 ? sets[i].spacing / std::fabs(sets[i].cos) : 0);
  }
  const int h = tileSide(alongY);
  for (std::size_t i = 0; i < sets.size(); ++i)
    if (sets[i].sin == 0) sets[i].spacing = h / std::max(1.0, std::round(h / alongY[i]));
  QImage tile(w, h, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(tile.scanLine(y));
    for (int x = 0; x < w; ++x) {
      double ink = 0;
      for (const Set& s : sets) {
        if (s.sin == 0 || s.cos == 0) {
          // Level and upright lines take a whole row or column of texels, crisp as a hairline; one
          // through the corner itself stands just outside the box, as the reference's does.
          const double at = s.sin == 0 ? y : x, nudge = 0.1;
          const double k = std::ceil((at + nudge) / s.spacing - 1e-9);  // the line in this row, if any
          if (std::floor(k * s.spacing - nudge + 1e-9) == at) ink = 1;
          continue;
        }
        // Slanted ones (up to the right for angles under 90): a line a texel wide, smoothed.
        const double cx = x + 0.5, cy = y + 0.5;
        const double t = (cx * s.sin + cy * s.cos) / s.spacing;
        ink = std::max(ink, std::clamp(1 - std::fabs(t - std::round(t)) * s.spacing, 0.0, 1.0));
      }
      const auto channel = [ink](double a, double b) { return a + (b - a) * ink; };
      const QColor c = QColor::fromRgbF(static_cast<float>(channel(bg.redF(), fg.redF())), static_cast<float>(channel(bg.greenF(), fg.greenF())),
                                        static_cast<float>(channel(bg.blueF(), fg.blueF())), static_cast<float>(channel(bg.alphaF(), fg.alphaF())));
      row[x] = qPremultiply(c.rgba());
    }
  }
  QBrush brush(tile);
  const double unitsPerPixel = unitsPerPoint / perPoint;
  brush.setTransform(QTransform::fromTranslate(origin.x(), origin.y()).scale(unitsPerPixel, unitsPerPixel));
  return brush;
}

QBrush patternBrush(const QPainter& p, const PatternFill& fill, QPointF origin, double unitsPerPoint) {
  if (const auto hatch = presetHatch(fill.preset)) {
    const double devicePerUnit = std::sqrt(std::fabs(p.combinedTransform().determinant()));
    return hatchBrush(*hatch, fill.fg, fill.bg, origin, unitsPerPoint, devicePerUnit * unitsPerPoint);
  }
  return QBrush(fill.mixed());
}

QColor PatternFill::mixed() const {
  return QColor::fromRgbF((fg.redF() + bg.redF()) / 2, (fg.greenF() + bg.greenF()) / 2, (fg.blueF() + bg.blueF()) / 2,
                          (fg.alphaF() + bg.alphaF()) / 2);
}

}  // namespace korrin::render
