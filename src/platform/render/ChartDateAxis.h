// A date axis: points placed at their dates in whole days, months or years, and the marks
// its major unit sets.
#pragma once

#include "platform/render/AxisLayout.h"

namespace korrin::render::chart {

// Points on a date axis stand at their dates, in whole days, months or years from the first
// (as the axis says, else the largest unit all dates keep to); every unit between has its
// slot and its label.
void placeDates(AxisLayout& ax, const ChartGroup& g, const ChartPart& part);

}  // namespace korrin::render::chart
