// Trendlines by least squares, on the values or their logarithms as the kind asks; error bars
// by a fixed amount, a share of each value, the values' spread or the file's own figures.
#include "platform/render/ChartStatistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korrin::render {

namespace {

// Least squares of y against the powers `from`..`to` of x; false where the points leave the
// coefficients open (too few, or all at one x).
bool leastSquares(const std::vector<double>& xs, const std::vector<double>& ys, int from, int to, std::vector<double>& out) {
  const int n = to - from + 1;
  if (n <= 0 || static_cast<int>(xs.size()) < n) return false;
  std::vector<std::vector<double>> m(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n + 1), 0.0));
  // Powers by multiplying, not pow(): a part may hold thousands of points per trendline.
  std::vector<double> power(static_cast<std::size_t>(2 * to + 1));
  for (std::size_t k = 0; k < xs.size(); ++k) {
    power[0] = 1;
    for (std::size_t e = 1; e < power.size(); ++e) power[e] = power[e - 1] * xs[k];
    for (int r = 0; r < n; ++r) {
      for (int c = 0; c < n; ++c) m[r][c] += power[static_cast<std::size_t>(2 * from + r + c)];
      m[r][n] += power[static_cast<std::size_t>(from + r)] * ys[k];
    }
  }
  // Gaussian elimination with the largest pivot.
  for (int c = 0; c < n; ++c) {
    int best = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(m[r][c]) > std::fabs(m[best][c])) best = r;
    if (!(std::fabs(m[best][c]) > 1e-12 * (1 + std::fabs(m[c][c])))) return false;
    std::swap(m[c], m[best]);
    for (int r = 0; r < n; ++r) {
      if (r == c) continue;
      const double f = m[r][c] / m[c][c];
      for (int k = c; k <= n; ++k) m[r][k] -= f * m[c][k];
    }
  }
  out.assign(static_cast<std::size_t>(n), 0.0);
  for (int r = 0; r < n; ++r) out[static_cast<std::size_t>(r)] = m[r][n] / m[r][r];
  for (double v : out)
    if (!std::isfinite(v)) return false;
  return true;
}

bool logX(TrendFit::Kind k) { return k == TrendFit::Kind::Logarithmic || k == TrendFit::Kind::Power; }
bool logY(TrendFit::Kind k) { return k == TrendFit::Kind::Exponential || k == TrendFit::Kind::Power; }

// The points a kind can take.
void usable(const TrendFit& fit, const std::vector<double>& xs, const std::vector<double>& ys, std::vector<double>& x, std::vector<double>& y) {
  for (std::size_t i = 0; i < xs.size() && i < ys.size(); ++i) {
    if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) continue;
    if (logY(fit.kind) && !(ys[i] > 0)) continue;
    if (logX(fit.kind) && !(xs[i] > 0)) continue;
    x.push_back(xs[i]);
    y.push_back(ys[i]);
  }
}

// The fitted polynomial at t.
double polynomial(const std::vector<double>& coef, double t) {
  double s = 0;
  for (std::size_t k = coef.size(); k-- > 0;) s = s * t + coef[k];
  return s;
}

}  // namespace

double TrendModel::at(double x) const {
  const double s = polynomial(coef, logX(kind) ? std::log(x) : x);
  return logY(kind) ? std::exp(s) : s;
}

std::optional<TrendModel> trendModel(const TrendFit& fit, const std::vector<double>& xs, const std::vector<double>& ys) {
  using Kind = TrendFit::Kind;
  if (fit.kind == Kind::MovingAverage) return std::nullopt;
  std::vector<double> x, y;
  usable(fit, xs, ys, x, y);
  if (x.size() < 2) return std::nullopt;
  TrendModel m;
  m.kind = fit.kind;
  const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
  // A trend runs past the data by at most ten times the data's own span.
  const double reach = 10 * std::max(1.0, *hi - *lo);
  m.from = *lo - std::clamp(fit.backward, 0.0, reach), m.to = *hi + std::clamp(fit.forward, 0.0, reach);
  if (logX(fit.kind) && !(m.from > 0)) m.from = *lo;
  if (!(m.to > m.from)) return std::nullopt;

  std::vector<double> u, w;
  for (std::size_t i = 0; i < x.size(); ++i) u.push_back(logX(fit.kind) ? std::log(x[i]) : x[i]), w.push_back(logY(fit.kind) ? std::log(y[i]) : y[i]);
  const int order = fit.kind == Kind::Polynomial ? std::clamp(fit.order, 2, 6) : 1;
  // A fixed intercept (linear, polynomial, exponential) leaves only the higher powers to fit.
  const bool fixed = fit.intercept && !logX(fit.kind) && (!logY(fit.kind) || *fit.intercept > 0);
  std::vector<double> shifted = w;
  if (fixed) {
    const double c = logY(fit.kind) ? std::log(*fit.intercept) : *fit.intercept;
    for (double& v : shifted) v -= c;
    std::vector<double> higher;
    if (!leastSquares(u, shifted, 1, order, higher)) return std::nullopt;
    m.coef.push_back(c);
    m.coef.insert(m.coef.end(), higher.begin(), higher.end());
  } else if (!leastSquares(u, w, 0, order, m.coef)) {
    return std::nullopt;
  }
  // R squared of the form fitted (of ln y where y is fitted by its logarithm), its spread
  // measured from the set intercept where the file fixes one, as a fit through a set point is.
  double mean = 0;
  for (double v : shifted) mean += v;
  mean = fixed ? 0 : mean / static_cast<double>(shifted.size());
  double residual = 0, total = 0;
  for (std::size_t i = 0; i < u.size(); ++i) {
    const double s = polynomial(m.coef, u[i]);
    residual += (w[i] - s) * (w[i] - s);
    total += (shifted[i] - mean) * (shifted[i] - mean);
  }
  m.rSquared = total > 0 ? 1 - residual / total : 1;
  return m;
}

std::vector<std::pair<double, double>> trendCurve(const TrendFit& fit, const std::vector<double>& xs, const std::vector<double>& ys) {
  std::vector<std::pair<double, double>> out;
  if (fit.kind == TrendFit::Kind::MovingAverage) {
    std::vector<double> x, y;
    usable(fit, xs, ys, x, y);
    const std::size_t period = static_cast<std::size_t>(std::max(2, fit.period));
    double sum = 0;
    for (std::size_t i = 0; i < y.size(); ++i) {
      sum += y[i];
      if (i >= period) sum -= y[i - period];
      if (i + 1 >= period) out.emplace_back(x[i], sum / static_cast<double>(period));
    }
    return out;
  }
  const auto m = trendModel(fit, xs, ys);
  return m ? trendCurve(*m) : out;
}

std::vector<std::pair<double, double>> trendCurve(const TrendModel& m) {
  std::vector<std::pair<double, double>> out;
  const int samples = m.kind == TrendFit::Kind::Linear ? 1 : 120;
  for (int k = 0; k <= samples; ++k) {
    const double v = m.from + (m.to - m.from) * k / samples;
    const double r = m.at(v);
    if (std::isfinite(r)) out.emplace_back(v, r);
  }
  return out;
}

std::vector<ErrorRange> errorRanges(const ErrorAmount& amount, const std::vector<double>& values) {
  using Kind = ErrorAmount::Kind;
  const double none = std::numeric_limits<double>::quiet_NaN();
  // The spread of the whole series, as a population's.
  double n = 0, sum = 0, squares = 0;
  for (double v : values)
    if (std::isfinite(v)) n += 1, sum += v, squares += v * v;
  const double mean = n > 0 ? sum / n : none;
  const double variance = n > 0 ? std::max(0.0, (squares - sum * sum / n) / n) : none;
  const double spread = amount.kind == Kind::StandardDeviation ? std::fabs(amount.value) * std::sqrt(variance)
                        : amount.kind == Kind::StandardError ? (n > 0 ? std::sqrt(variance / n) : none) : none;
  auto own = [none](const std::vector<double>& list, std::size_t i) {
    return i < list.size() && std::isfinite(list[i]) ? std::fabs(list[i]) : none;
  };
  std::vector<ErrorRange> out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const double v = values[i];
    if (!std::isfinite(v)) {
      out.push_back({none, none, none});
      continue;
    }
    switch (amount.kind) {
      case Kind::Fixed: out.push_back({v, std::fabs(amount.value), std::fabs(amount.value)}); break;
      case Kind::Percentage: out.push_back({v, std::fabs(v * amount.value / 100), std::fabs(v * amount.value / 100)}); break;
      case Kind::StandardDeviation: out.push_back({mean, spread, spread}); break;
      case Kind::StandardError: out.push_back({v, spread, spread}); break;
      case Kind::Custom: out.push_back({v, own(amount.minus, i), own(amount.plus, i)}); break;
    }
  }
  return out;
}

}  // namespace korrin::render
