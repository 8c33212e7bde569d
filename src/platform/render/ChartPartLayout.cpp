// Places of a chart's elements that the file sets by hand (c:manualLayout).
#include "platform/render/ChartPartReaders.h"

#include <algorithm>
#include <string_view>

namespace korrin::render::chartpart {

// A title's or legend's place is an edge unless the file says "factor"; a label's, which sits
// off its own place, is a factor unless it says "edge", as the format has it.
std::optional<ChartLayout> layoutOf(Node layout, bool edge) {
  Node m = c(layout, "manualLayout");
  if (!m) return std::nullopt;
  ChartLayout l;
  // Shares of the chart: well past a few of them nothing is left to see.
  auto get = [&](const char* name, double& out) {
    if (auto v = number(m, name)) {
      out = std::clamp(*v, -100.0, 100.0);
      return true;
    }
    return false;
  };
  const bool x = get("x", l.x), y = get("y", l.y);
  const bool w = get("w", l.w), h = get("h", l.h);
  if (!x && !y && !w && !h) return std::nullopt;
  l.xEdge = edge ? std::string_view(val(m, "xMode")) != "factor" : std::string_view(val(m, "xMode")) == "edge";
  l.yEdge = edge ? std::string_view(val(m, "yMode")) != "factor" : std::string_view(val(m, "yMode")) == "edge";
  l.inner = std::string_view(val(m, "layoutTarget")) == "inner";
  l.sized = w && h;
  return l;
}

}  // namespace korrin::render::chartpart
