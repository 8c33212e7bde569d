// Shape positions and sizes: EMU in the file, points in the model, through groups'
// child coordinate spaces and placeholder inheritance.
#pragma once

#include "platform/pptx/ShapeTree.h"

#include <functional>

namespace korrin::pptx {

inline constexpr double kEmuPerPoint = 12700.0;

struct Box {
  long long x = 0, y = 0, cx = 0, cy = 0;
};

namespace geometry {

enum class Field { Left, Top, Width, Height };

// The own a:xfrm (p:xfrm for graphic frames) of a shape; created when asked.
pugi::xml_node xfrm(pugi::xml_node shape, bool create);
bool read(pugi::xml_node shape, Box& box);
void write(pugi::xml_node shape, const Box& box);
// Box of the shape on the slide; `inherited` gives the box of a placeholder that has
// none of its own.
Box absolute(const ShapeNode& s, const std::function<bool(Box&)>& inherited);
double points(const ShapeNode& s, Field f, const std::function<bool(Box&)>& inherited);
// Throws for NaN or infinite values; clamps to the schema's coordinate range.
void setPoints(const ShapeNode& s, Field f, double value, const std::function<bool(Box&)>& inherited);
long long toEmu(double points);

}  // namespace geometry
}  // namespace korrin::pptx
