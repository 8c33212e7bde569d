// Trendlines fitted to points that lie exactly on a curve of each kind give that curve back;
// error bars reach as far as their kind of amount says.
#include "platform/render/ChartStatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace korrin::test {
namespace {

using render::TrendFit;
using Kind = TrendFit::Kind;

TrendFit fitOf(Kind kind, int order = 2, int period = 2) {
  TrendFit f;
  f.kind = kind, f.order = order, f.period = period;
  return f;
}

// The curve's value at x, between its two nearest samples.
double valueAt(const std::vector<std::pair<double, double>>& curve, double x) {
  for (std::size_t i = 1; i < curve.size(); ++i)
    if (curve[i - 1].first <= x && x <= curve[i].first) {
      const double t = (x - curve[i - 1].first) / (curve[i].first - curve[i - 1].first);
      return curve[i - 1].second + t * (curve[i].second - curve[i - 1].second);
    }
  return std::nan("");
}

TEST(ChartStatisticsTest, EachKindGivesBackTheCurveItsPointsLieOn) {
  struct FitCase {
    const char* name;
    TrendFit fit;
    std::function<double(double)> curve;
  } cases[] = {
      {"linear", fitOf(Kind::Linear), [](double x) { return 2 * x + 1; }},
      {"exponential", fitOf(Kind::Exponential), [](double x) { return 3 * std::exp(0.5 * x); }},
      {"logarithmic", fitOf(Kind::Logarithmic), [](double x) { return 2 + 3 * std::log(x); }},
      {"power", fitOf(Kind::Power), [](double x) { return 4 * std::pow(x, 1.5); }},
      {"polynomial of order 3", fitOf(Kind::Polynomial, 3), [](double x) { return x * x * x - 4 * x * x + 2 * x - 7; }},
  };
  const std::vector<double> xs = {1, 2, 3, 4, 5, 6};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> ys;
    for (double x : xs) ys.push_back(c.curve(x));
    const auto curve = render::trendCurve(c.fit, xs, ys);
    ASSERT_GE(curve.size(), 2u);
    EXPECT_DOUBLE_EQ(curve.front().first, 1);
    EXPECT_DOUBLE_EQ(curve.back().first, 6);
    for (double x : {1.0, 2.5, 4.0, 6.0}) EXPECT_NEAR(valueAt(curve, x), c.curve(x), 1e-2 * (1 + std::fabs(c.curve(x))));
  }
}

TEST(ChartStatisticsTest, ExtentInterceptAndMovingAverageAreAsTheFileSays) {
  const std::vector<double> xs = {1, 2, 3, 4, 5, 6}, ys = {3, 5, 7, 9, 11, 13};  // 2x + 1
  TrendFit longer = fitOf(Kind::Linear);
  longer.forward = 2, longer.backward = 0.5;
  const auto ext = render::trendCurve(longer, xs, ys);
  ASSERT_EQ(ext.size(), 2u);
  EXPECT_DOUBLE_EQ(ext.front().first, 0.5);
  EXPECT_NEAR(ext.front().second, 2, 1e-9);
  EXPECT_DOUBLE_EQ(ext.back().first, 8);
  EXPECT_NEAR(ext.back().second, 17, 1e-9);

  // Through the origin: the slope that fits best with no intercept of its own.
  TrendFit origin = fitOf(Kind::Linear);
  origin.intercept = 0;
  origin.backward = 1;
  const auto through = render::trendCurve(origin, xs, ys);
  ASSERT_EQ(through.size(), 2u);
  double sxy = 0, sxx = 0;
  for (std::size_t i = 0; i < xs.size(); ++i) sxy += xs[i] * ys[i], sxx += xs[i] * xs[i];
  EXPECT_NEAR(through.front().second, 0, 1e-9);
  EXPECT_NEAR(through.back().second, 6 * sxy / sxx, 1e-9);

  TrendFit average = fitOf(Kind::MovingAverage);
  average.period = 3;
  const auto avg = render::trendCurve(average, xs, {1, 2, 3, 10, 5, 6});
  const std::vector<std::pair<double, double>> want = {{3, 2}, {4, 5}, {5, 6}, {6, 7}};
  EXPECT_EQ(avg, want);
}

// R squared is of the form fitted: of y for lines and polynomials, of ln y where y is fitted
// by its logarithm.
TEST(ChartStatisticsTest, RSquaredIsOfTheFormFitted) {
  const std::vector<double> xs = {1, 2, 3, 4, 5}, ys = {1, 3, 2, 5, 4};
  const auto line = render::trendModel(fitOf(Kind::Linear), xs, ys);
  ASSERT_TRUE(line);
  EXPECT_NEAR(line->coef[0], 0.6, 1e-9);
  EXPECT_NEAR(line->coef[1], 0.8, 1e-9);
  EXPECT_NEAR(line->rSquared, 0.64, 1e-9);  // 1 - 3.6 / 10

  std::vector<double> logs;
  for (double y : ys) logs.push_back(std::log(y));
  const auto exp = render::trendModel(fitOf(Kind::Exponential), xs, ys);
  const auto ofLogs = render::trendModel(fitOf(Kind::Linear), xs, logs);
  ASSERT_TRUE(exp && ofLogs);
  EXPECT_NEAR(exp->rSquared, ofLogs->rSquared, 1e-12);
  EXPECT_NEAR(exp->at(2), std::exp(ofLogs->at(2)), 1e-9);

  // Points on the curve fit it wholly.
  const auto exact = render::trendModel(fitOf(Kind::Polynomial, 2), xs, {2, 5, 10, 17, 26});  // x^2 + 1
  ASSERT_TRUE(exact);
  EXPECT_NEAR(exact->rSquared, 1, 1e-12);
  EXPECT_FALSE(render::trendModel(fitOf(Kind::MovingAverage), xs, ys));
}

TEST(ChartStatisticsTest, PointsAKindCannotTakeLeaveNoCurve) {
  struct NoFitCase {
    const char* name;
    TrendFit fit;
    std::vector<double> xs, ys;
  } cases[] = {
      {"one point", fitOf(Kind::Linear), {1}, {4}},
      {"all at one x", fitOf(Kind::Linear), {2, 2, 2}, {1, 2, 3}},
      {"exponential over values at or below zero", fitOf(Kind::Exponential), {1, 2, 3}, {0, -1, 5}},
      {"power over x at or below zero", fitOf(Kind::Power), {-1, 0, 2}, {1, 2, 3}},
      {"a polynomial of more terms than points", fitOf(Kind::Polynomial, 4), {1, 2, 3}, {1, 4, 9}},
      {"a moving average longer than the series", fitOf(Kind::MovingAverage, 2, 5), {1, 2, 3}, {1, 4, 9}},
      {"values missing", fitOf(Kind::Linear), {1, 2, 3}, {std::nan(""), 4, std::nan("")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(render::trendCurve(c.fit, c.xs, c.ys).empty());
  }
}

TEST(ChartStatisticsTest, ErrorBarsReachAsTheirAmountSays) {
  using Amount = render::ErrorAmount;
  const double none = std::nan("");
  const std::vector<double> values = {2, -4, none, 6};  // mean 4/3 over three values
  const double sd = std::sqrt((4 + 16 + 36) / 3.0 - (4 / 3.0) * (4 / 3.0));
  auto amount = [](Amount::Kind kind, double value, std::vector<double> plus = {}, std::vector<double> minus = {}) {
    Amount a;
    a.kind = kind, a.value = value, a.plus = std::move(plus), a.minus = std::move(minus);
    return a;
  };
  const double mean = 4 / 3.0, se = sd / std::sqrt(3);
  struct RangeCase {
    const char* name;
    Amount amount;
    std::vector<render::ErrorRange> want;  // centre, below, above; the missing point has none
  } cases[] = {
      {"a fixed amount, its sign dropped", amount(Amount::Kind::Fixed, -1.5), {{2, 1.5, 1.5}, {-4, 1.5, 1.5}, {none, none, none}, {6, 1.5, 1.5}}},
      {"a share of each value", amount(Amount::Kind::Percentage, 50), {{2, 1, 1}, {-4, 2, 2}, {none, none, none}, {6, 3, 3}}},
      {"twice the spread of the series, round its mean", amount(Amount::Kind::StandardDeviation, 2),
       {{mean, 2 * sd, 2 * sd}, {mean, 2 * sd, 2 * sd}, {none, none, none}, {mean, 2 * sd, 2 * sd}}},
      {"the standard error", amount(Amount::Kind::StandardError, 0), {{2, se, se}, {-4, se, se}, {none, none, none}, {6, se, se}}},
      {"the file's own figures, a point without any has none", amount(Amount::Kind::Custom, 0, {1, 2, 3}, {0.5, none}),
       {{2, 0.5, 1}, {-4, none, 2}, {none, none, none}, {6, none, none}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = render::errorRanges(c.amount, values);
    ASSERT_EQ(got.size(), c.want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(i);
      const std::pair<double, double> pairs[] = {{got[i].centre, c.want[i].centre}, {got[i].below, c.want[i].below}, {got[i].above, c.want[i].above}};
      for (const auto& pr : pairs) {
        if (std::isnan(pr.second)) EXPECT_TRUE(std::isnan(pr.first)) << pr.first;
        else EXPECT_NEAR(pr.first, pr.second, 1e-9);
      }
    }
  }
}

}  // namespace
}  // namespace korrin::test
