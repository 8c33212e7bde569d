// Value axis scales.
#include "platform/render/AxisScale.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace korrin::render {

int AxisScale::steps() const {
  if (step <= 0) return 0;
  return static_cast<int>(std::llround((max - min) / step));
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
  const int most = std::clamp(rules.mostSteps, 2, 10);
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

}  // namespace korrin::render
