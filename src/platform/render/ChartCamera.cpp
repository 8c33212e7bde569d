/*
 * Computes face colours and the eye's distance for charts drawn in depth.
 */
#include "platform/render/ChartCamera.h"

#include "platform/render/ChartPart.h"

namespace korrin::render::chart {

QColor lit(const QColor& c, double f) {
  auto ch = [f](double v) { return std::clamp(v * f, 0.0, 1.0); };
  return QColor::fromRgbF(ch(c.redF()), ch(c.greenF()), ch(c.blueF()), c.alphaF());
}

double eyeDistance(const ChartView3D& v) {
  const double persp = std::clamp(v.perspective / 2, 0.0, 100.0);
  // For a perspective of 60, `persp` is 30 and `k` about 3.9, giving a distance near 2.3.
  const double farthest = 20, nearest = 0.75, k = 100 * nearest / (farthest - nearest);
  return persp <= 0 ? 0 : k * farthest / (persp + k);
}
}  // namespace korrin::render::chart
