// The automatic scale of a value axis as presentation programs choose it: round steps of 1, 2
// or 5 times a power of ten, at most a given number of them (ten at most), the ends on whole
// steps, zero taken in when the data lie wide of it, room added when a value touches an end.
// Also which of an axis's labels a 3-D layout measures first.
#pragma once

#include <optional>
#include <vector>

namespace korrin::render {

struct AxisScaleRules {
  // Limits and step the file fixes; the rest is chosen.
  std::optional<double> min, max, step;
  int mostSteps = 10;  // 1 to 10
  // Lower end at zero when the smallest value is under 5/6 of the largest (both one sign).
  bool wideToZero = true;
  // Values within 5/6 of each other: half their spread below them instead.
  bool narrowTowardZero = true;
  // A step more where a value lies within 1/21 of the range from an end.
  bool roomAtEnds = true;
};

// Linear, or logarithmic to `logBase` (then `step` counts powers of the base between ticks and
// `min` and `max` are powers of it).
struct AxisScale {
  double min = 0, max = 1, step = 0.2;
  double logBase = 0;
  int steps() const;
  // The value of tick i (fractions between ticks for minor ones).
  double tick(double i) const;
  // How far along the axis a value stands, 0 at min and 1 at max (a log axis puts what it
  // cannot show, zero and below, at 0).
  double fraction(double v) const;
};

AxisScale chooseAxisScale(double lo, double hi, const AxisScaleRules& rules);
// A log axis spans whole powers of `base` round the positive values from lo to hi; the file's
// limits are values, its step a factor.
AxisScale chooseLogAxisScale(double lo, double hi, const AxisScaleRules& rules, double base);

// The labels a 3-D layout's first measure takes of an axis, given each label's count of
// characters: three, about the one with the most (the first of them), or the first three where
// that one stands at or next to the end. `fromFirst` starts at the first label whatever the
// lengths (a value axis).
std::vector<int> firstMeasuredLabels(const std::vector<int>& characters, bool fromFirst);

}  // namespace korrin::render
