// How a 3-D chart is turned (c:view3D), and its walls and floor.
#include "platform/render/ChartPartReaders.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace korrin::render::chartpart {

ChartView3D view3DOf(Node v) {
  ChartView3D d;
  if (auto x = number(v, "rotX")) d.rotX = std::clamp(*x, -90.0, 90.0);
  if (auto y = number(v, "rotY")) d.rotY = std::fmod(std::clamp(*y, 0.0, 360.0), 360.0);
  if (auto dp = number(v, "depthPercent")) d.depthPercent = std::clamp(*dp, 20.0, 2000.0);
  if (auto h = number(v, "hPercent")) d.heightPercent = std::clamp(*h, 5.0, 500.0);
  if (auto pe = number(v, "perspective")) d.perspective = std::clamp(*pe, 0.0, 240.0);
  d.rightAngles = flag(v, "rAngAx", false);
  return d;
}

// Walls and floor: no fill where the part is silent, and the chart style's thin grey
// border round each (a border the part gives, or takes away, wins). Behind bars lying down
// the back wall keeps no such border: its gridlines stand free.
void readWalls(ChartPart& part, Node chart, const Theme& theme) {
  const ChartGroup& first = part.groups.front();
  const bool lying = first.threeD && first.kind == ChartKind::Bar && first.horizontal;
  const std::pair<const char*, ChartFrame*> walls[] = {{"floor", &part.floor}, {"sideWall", &part.sideWall}, {"backWall", &part.backWall}};
  for (const auto& [name, wall] : walls) {
    *wall = frameOf(c(c(chart, name), "spPr"), theme);
    if (wall->line.kind != ChartStroke::Kind::Auto) continue;
    if (lying && wall == &part.backWall) wall->line.kind = ChartStroke::Kind::None;
    else wall->line.kind = ChartStroke::Kind::Solid, wall->line.color = styleGrey(theme);
  }
}

}  // namespace korrin::render::chartpart
