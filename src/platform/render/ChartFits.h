// Trendlines: the curve a series' points are fitted to, sampled for drawing.
#pragma once

#include <optional>
#include <utility>
#include <vector>

namespace korrin::render {

struct TrendFit {
  enum class Kind { Linear, Exponential, Logarithmic, Polynomial, Power, MovingAverage };
  Kind kind = Kind::Linear;
  int order = 2;   // polynomial, 2 to 6
  int period = 2;  // moving average, at least 2
  double forward = 0, backward = 0;  // how far past the last and before the first x it runs
  std::optional<double> intercept;   // where the curve crosses x = 0, where the file fixes it
};

// The fitted curve through the points (x, y) as points to join, from the first x less
// `backward` to the last plus `forward`; empty where the points do not fit the kind (too few,
// or none the kind can take: exponential and power need y above zero, logarithmic and power x).
std::vector<std::pair<double, double>> trendCurve(const TrendFit& fit, const std::vector<double>& xs, const std::vector<double>& ys);

}  // namespace korrin::render
