// Trendlines and error bars: the curve a series' points are fitted to, and how far each point
// may be off.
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

// A fitted curve: y as a polynomial of x (linear, polynomial) or of ln x (logarithmic), or
// ln y as one of x (exponential) or of ln x (power); coefficients from the constant up.
struct TrendModel {
  TrendFit::Kind kind = TrendFit::Kind::Linear;
  std::vector<double> coef;
  double rSquared = 0;  // of the fitted form, as the presentation programs give it
  double from = 0, to = 0;  // the x it runs over
  double at(double x) const;
};

// The least-squares fit of the points, or none where they do not fit the kind (too few, or
// none the kind can take: exponential and power need y above zero, logarithmic and power x);
// never for a moving average.
std::optional<TrendModel> trendModel(const TrendFit& fit, const std::vector<double>& xs, const std::vector<double>& ys);

// A fitted curve as points to join, over the x it runs.
std::vector<std::pair<double, double>> trendCurve(const TrendModel& model);

// The fitted curve through the points (x, y) as points to join, from the first x less
// `backward` to the last plus `forward`; empty where the points do not fit the kind (too few,
// or none the kind can take: exponential and power need y above zero, logarithmic and power x).
std::vector<std::pair<double, double>> trendCurve(const TrendFit& fit, const std::vector<double>& xs, const std::vector<double>& ys);

struct ErrorAmount {
  enum class Kind { Fixed, Percentage, StandardDeviation, StandardError, Custom };
  Kind kind = Kind::Fixed;
  double value = 0;  // the amount, per cent or multiple of the deviation
  std::vector<double> plus, minus;  // custom: per point; a point without one has none
};

// Where each value's error bar stands and how far below and above that it reaches (never
// negative; NaN where the point has none). A bar of the values' spread stands round their mean.
struct ErrorRange {
  double centre, below, above;
};
std::vector<ErrorRange> errorRanges(const ErrorAmount& amount, const std::vector<double>& values);

}  // namespace korrin::render
