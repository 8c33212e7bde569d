// The automatic scale of a value axis as presentation programs choose it: round steps of 1, 2
// or 5 times a power of ten, at most a given number of them (ten at most), the ends on whole
// steps, zero taken in when the data lie wide of it, room added when a value touches an end.
#pragma once

#include <optional>

namespace korrin::render {

struct AxisScaleRules {
  // Limits and step the file fixes; the rest is chosen.
  std::optional<double> min, max, step;
  int mostSteps = 10;
  // Lower end at zero when the smallest value is under 5/6 of the largest (both one sign).
  bool wideToZero = true;
  // Values within 5/6 of each other: half their spread below them instead.
  bool narrowTowardZero = true;
  // A step more where a value lies within 1/21 of the range from an end.
  bool roomAtEnds = true;
};

struct AxisScale {
  double min = 0, max = 1, step = 0.2;
  int steps() const;
};

AxisScale chooseAxisScale(double lo, double hi, const AxisScaleRules& rules);

}  // namespace korrin::render
