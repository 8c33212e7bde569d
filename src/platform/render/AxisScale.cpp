// Value axis scales.
#include "platform/render/AxisScale.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace korrin::render {

namespace {
double logOf(double v, double base) { return std::log(v) / std::log(base); }
}  // namespace

// Whole steps only: limits the file sets a part of a step apart end the axis between two ticks,
// with no tick beyond it.
int AxisScale::steps() const {
  if (step <= 0) return 0;
  const double span = logBase > 1 ? logOf(max, logBase) - logOf(min, logBase) : max - min;
  return static_cast<int>(std::floor(span / step + 1e-6));
}

double AxisScale::tick(double i) const {
  if (logBase > 1) return std::pow(logBase, logOf(min, logBase) + step * i);
  return min + step * i;
}

double AxisScale::fraction(double v) const {
  if (logBase > 1) {
    if (!(v > 0) || !(max > min) || !(min > 0)) return 0;
    return (std::log(v) - std::log(min)) / (std::log(max) - std::log(min));
  }
  return max > min ? (v - min) / (max - min) : 0;
}

AxisScale chooseLogAxisScale(double lo, double hi, const AxisScaleRules& rules, double base) {
  auto exponent = [base](double v) { return logOf(v, base); };
  // Only positive values stand on a log axis; without any, one power of the base is shown.
  if (!(hi > 0) || !std::isfinite(hi)) lo = 1, hi = base;
  if (!(lo > 0) || !std::isfinite(lo)) lo = hi / base;
  double e0 = std::floor(exponent(lo) + 1e-9), e1 = std::ceil(exponent(hi) - 1e-9);
  if (rules.min && *rules.min > 0) e0 = exponent(*rules.min);
  if (rules.max && *rules.max > 0) e1 = exponent(*rules.max);
  if (e1 <= e0) {
    if (rules.max && !rules.min) e0 = e1 - 1;
    else e1 = e0 + 1;
  }
  double step = rules.step && *rules.step > 1 ? exponent(*rules.step) : 1;
  const int most = std::clamp(rules.mostSteps, 2, 10);
  if (!rules.step || (e1 - e0) / step > 500) step = std::max(step, std::ceil((e1 - e0) / most - 1e-9));
  AxisScale out{std::pow(base, e0), std::pow(base, e1), step, base};
  if (!(out.min > 0) || !std::isfinite(out.max) || !(out.max > out.min)) return AxisScale{1, base, 1, base};
  return out;
}

AxisScale chooseAxisScale(double lo, double hi, const AxisScaleRules& rules) {
  if (!std::isfinite(lo) || !std::isfinite(hi) || !std::isfinite(hi - lo)) lo = hi = 0;
  if (lo > hi) std::swap(lo, hi);
  bool autoMin = !rules.min, autoMax = !rules.max;
  if (rules.min) lo = *rules.min;
  if (rules.max) hi = *rules.max;
  if (lo > hi) {
    if (autoMax || !autoMin) hi = lo;
    else lo = hi;
  }
  // Work on positive numbers; all-negative data are mirrored and mirrored back.
  const bool mirrored = lo < 0 && hi <= 0;
  if (mirrored) {
    const double was = lo;
    lo = -hi;
    hi = -was;
    std::swap(autoMin, autoMax);
  }
  const double sourceLo = lo, sourceHi = hi;
  if (autoMin && lo > 0) {
    if (lo == hi || lo / hi < 5.0 / 6.0) {
      if (rules.wideToZero) lo = 0;
    } else if (rules.narrowTowardZero) {
      lo -= (hi - lo) / 2;
    }
  }
  if (lo == hi) {
    if (autoMax || !autoMin) hi = hi == 0 ? 1 : hi * 2;
    else lo = lo == 0 ? -1 : lo / 2;
  }
  const double base = !autoMin ? lo : !autoMax ? hi : 0;
  const int most = std::clamp(rules.mostSteps, 1, 10);
  bool autoStep = !rules.step || *rules.step <= 0;
  double step = autoStep ? 0 : *rules.step;
  double magnitude = 1, normal = 0;
  AxisScale out;
  for (int round = 0; round < 64; ++round) {
    if (autoStep) {
      if (normal == 0) {
        const double raw = (hi - lo) / most;
        magnitude = std::pow(10.0, std::floor(std::log10(raw) + 1e-12));
        normal = raw / magnitude;
        if (normal <= 1 + 1e-12) normal = 1;
        else if (normal <= 2 + 1e-12) normal = 2;
        else if (normal <= 5 + 1e-12) normal = 5;
        else normal = 1, magnitude *= 10;
      } else if (normal == 1) {
        normal = 2;
      } else if (normal == 2) {
        normal = 5;
      } else {
        normal = 1, magnitude *= 10;
      }
      step = normal * magnitude;
    }
    double axisLo = lo, axisHi = hi;
    if (autoMin) {
      axisLo = base + std::floor((axisLo - base) / step + 1e-9) * step;
      if (rules.roomAtEnds && axisLo != 0 && (axisHi - sourceLo) / (axisHi - axisLo) > 20.0 / 21.0) axisLo -= step;
    }
    if (autoMax) {
      axisHi = base + std::ceil((axisHi - base) / step - 1e-9) * step;
      if (rules.roomAtEnds && axisHi != 0 && (sourceHi - axisLo) / (axisHi - axisLo) > 20.0 / 21.0) axisHi += step;
    }
    out.min = mirrored ? -axisHi : axisLo;
    out.max = mirrored ? -axisLo : axisHi;
    out.step = step;
    const double count = std::floor((axisHi - axisLo) / step + 1e-9);
    if (count <= (autoStep ? most : 500)) break;
    autoStep = true;  // a fixed step that makes too many ticks gives way
  }
  if (out.max <= out.min) out.max = out.min + out.step;
  if (!std::isfinite(out.min) || !std::isfinite(out.max) || !std::isfinite(out.step) || out.step <= 0) return AxisScale{0, 1, 0.2};
  return out;
}

std::vector<int> firstMeasuredLabels(const std::vector<int>& characters, bool fromFirst) {
  const int last = static_cast<int>(characters.size()) - 1;
  int longest = 0;
  for (int i = 1; !fromFirst && i <= last; ++i)
    if (characters[static_cast<std::size_t>(i)] > characters[static_cast<std::size_t>(longest)]) longest = i;
  if (longest >= last - 1) longest = 0;
  std::vector<int> picked;
  if (longest > 0) picked.push_back(longest - 1);
  for (int i = longest; i <= last && picked.size() < 3; ++i) picked.push_back(i);
  return picked;
}

}  // namespace korrin::render
