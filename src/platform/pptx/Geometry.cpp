// Group transforms and EMU arithmetic that cannot overflow.
#include "platform/pptx/Geometry.h"

#include "platform/AppError.h"
#include "platform/office/OfficeConstants.h"
#include "platform/pptx/XmlNames.h"

#include <cmath>
#include <string>

namespace korrin::pptx::geometry {
namespace {

// ST_Coordinate's range; ST_PositiveCoordinate for sizes.
constexpr long long kMaxCoordinate = 27273042316900LL;

// box is the group's rectangle in its parent's coordinates; child is the same rectangle in the
// coordinates its members are given in.
struct GroupMap {
  Box box, child;
};

GroupMap groupMap(pugi::xml_node group) {
  GroupMap m;
  pugi::xml_node x = xfrm(group, false);
  pugi::xml_node off = xml::child(x, ns::kA, "off"), ext = xml::child(x, ns::kA, "ext");
  pugi::xml_node chOff = xml::child(x, ns::kA, "chOff"), chExt = xml::child(x, ns::kA, "chExt");
  m.box = {xml::toInt64(off.attribute("x").value(), 0), xml::toInt64(off.attribute("y").value(), 0),
           xml::toInt64(ext.attribute("cx").value(), 0), xml::toInt64(ext.attribute("cy").value(), 0)};
  // A missing child offset or extent takes the group's own value, which makes the mapping an
  // identity: scale 1 and no shift.
  m.child = {xml::toInt64(chOff.attribute("x").value(), m.box.x),
             xml::toInt64(chOff.attribute("y").value(), m.box.y),
             xml::toInt64(chExt.attribute("cx").value(), m.box.cx),
             xml::toInt64(chExt.attribute("cy").value(), m.box.cy)};
  return m;
}

// A child extent of 0 has no meaningful ratio, so lengths pass through unscaled instead of being
// divided by zero.
double scale(long long outer, long long inner) {
  return inner == 0 ? 1.0 : static_cast<double>(outer) / static_cast<double>(inner);
}

// The limits are applied before llround(), whose result is unspecified for values a long long
// cannot hold. Both limits are below 2^53 and therefore exact as doubles. Sizes stop at 0, and
// infinities and NaN become 0.
long long clampCoord(double v, bool size) {
  if (!std::isfinite(v)) return 0;
  const double lo = size ? 0.0 : -static_cast<double>(kMaxCoordinate);
  const double hi = static_cast<double>(kMaxCoordinate);
  return static_cast<long long>(std::llround(std::fmin(std::fmax(v, lo), hi)));
}

}  // namespace

// The transform sits in different places: directly in a graphicFrame, in the picture inside a
// control, in grpSpPr for a group and in spPr otherwise. With create false the tree is left alone
// and a missing transform comes back as a null node.
pugi::xml_node xfrm(pugi::xml_node shape, bool create) {
  const std::string_view l = xml::localName(shape);
  if (l == "graphicFrame") {
    pugi::xml_node x = xml::child(shape, ns::kP, "xfrm");
    if (!x && create)
      x = xml::insertChild(shape, ns::kP, "xfrm", "p", {"graphic", "extLst"});
    return x;
  }
  if (l == "control") return xfrm(xml::child(shape, ns::kP, "pic"), create);
  const char* propsName = l == "grpSp" ? "grpSpPr" : "spPr";
  pugi::xml_node props = xml::child(shape, ns::kP, propsName);
  if (!props) {
    if (!create) return {};
    // After the non-visual properties, before everything else.
    pugi::xml_node nv;
    // Keeps the last child whose name starts with "nv", such as nvSpPr, since the properties
    // element has to follow it.
    for (pugi::xml_node c = shape.first_child(); c; c = c.next_sibling())
      if (c.type() == pugi::node_element && xml::localName(c).substr(0, 2) == "nv") nv = c;
    const std::string name = xml::qname(shape, ns::kP, propsName, "p");
    props = nv ? shape.insert_child_after(name.c_str(), nv) : shape.prepend_child(name.c_str());
  }
  pugi::xml_node x = xml::child(props, ns::kA, "xfrm");
  // The transform goes first among the properties, ahead of geometry and fill, as the schema
  // orders them.
  if (!x && create) x = props.prepend_child(xml::qname(props, ns::kA, "xfrm", "a").c_str());
  return x;
}

// False means the shape has neither offset nor extent and box is untouched, which tells callers to
// ask for the inherited position. If only one of the two is present, the other reads as zeros.
bool read(pugi::xml_node shape, Box& box) {
  pugi::xml_node x = xfrm(shape, false);
  pugi::xml_node off = xml::child(x, ns::kA, "off"), ext = xml::child(x, ns::kA, "ext");
  if (!off && !ext) return false;
  box.x = xml::toInt64(off.attribute("x").value(), 0);
  box.y = xml::toInt64(off.attribute("y").value(), 0);
  box.cx = xml::toInt64(ext.attribute("cx").value(), 0);
  box.cy = xml::toInt64(ext.attribute("cy").value(), 0);
  return true;
}

void write(pugi::xml_node shape, const Box& box) {
  pugi::xml_node x = xfrm(shape, true);
  pugi::xml_node off = xml::child(x, ns::kA, "off");
  if (!off) off = x.prepend_child(xml::qname(x, ns::kA, "off", "a").c_str());
  pugi::xml_node ext = xml::child(x, ns::kA, "ext");
  // The offset exists by now, and the extent must come after it.
  if (!ext) ext = x.insert_child_after(xml::qname(x, ns::kA, "ext", "a").c_str(), off);
  auto set = [](pugi::xml_node n, const char* name, long long v) {
    const std::string s = std::to_string(v);
    if (!n.attribute(name)) n.append_attribute(name);
    n.attribute(name).set_value(s.c_str());
  };
  set(off, "x", box.x);
  set(off, "y", box.y);
  set(ext, "cx", box.cx);
  set(ext, "cy", box.cy);
}

Box absolute(const ShapeNode& s, const std::function<bool(Box&)>& inherited) {
  Box b;
  if (!read(s.node, b) && inherited) inherited(b);
  double x = static_cast<double>(b.x), y = static_cast<double>(b.y);
  double cx = static_cast<double>(b.cx), cy = static_cast<double>(b.cy);
  // Groups are listed outermost first, so the reverse order climbs from the shape to the slide.
  // For a group at x 1000, width 2000, with child x 0 and width 1000, a shape at x 300 and width
  // 100 lands at 1000 + 300 * 2 = 1600 with width 200. Rounding waits until the end, so nested
  // groups do not add up errors.
  for (auto it = s.groups.rbegin(); it != s.groups.rend(); ++it) {
    const GroupMap m = groupMap(*it);
    const double sx = scale(m.box.cx, m.child.cx), sy = scale(m.box.cy, m.child.cy);
    x = static_cast<double>(m.box.x) + (x - static_cast<double>(m.child.x)) * sx;
    y = static_cast<double>(m.box.y) + (y - static_cast<double>(m.child.y)) * sy;
    cx *= sx;
    cy *= sy;
  }
  return {clampCoord(x, false), clampCoord(y, false), clampCoord(cx, true), clampCoord(cy, true)};
}

double points(const ShapeNode& s, Field f, const std::function<bool(Box&)>& inherited) {
  const Box b = absolute(s, inherited);
  switch (f) {
    case Field::Left: return static_cast<double>(b.x) / kEmuPerPoint;
    case Field::Top: return static_cast<double>(b.y) / kEmuPerPoint;
    case Field::Width: return static_cast<double>(b.cx) / kEmuPerPoint;
    case Field::Height: return static_cast<double>(b.cy) / kEmuPerPoint;
  }
  return 0;
}

// Infinities and NaN are an error for the caller; finite values that are too large are cut to the
// coordinate range. Negative results pass, and setPoints() raises a negative size to 0 later.
long long toEmu(double points) {
  if (!std::isfinite(points))
    throw AppError(office::kErrObjectModel, QStringLiteral("Shape"),
                   QStringLiteral("The value is not a number."));
  return clampCoord(points * kEmuPerPoint, false);
}

void setPoints(const ShapeNode& s, Field f, double value,
               const std::function<bool(Box&)>& inherited) {
  double v = static_cast<double>(toEmu(value));
  // Back through the groups, outermost first, into the shape's own coordinates.
  for (pugi::xml_node g : s.groups) {
    // The inverse of the step in absolute(): with a group at x 1000 and scale 2 over child x 0, a
    // slide position of 1600 becomes 0 + 600 / 2 = 300. Sizes are only divided, as offsets do not
    // affect them.
    const GroupMap m = groupMap(g);
    const bool horizontal = f == Field::Left || f == Field::Width;
    const double sc = horizontal ? scale(m.box.cx, m.child.cx) : scale(m.box.cy, m.child.cy);
    if (f == Field::Left) v = static_cast<double>(m.child.x) + (v - static_cast<double>(m.box.x)) / sc;
    else if (f == Field::Top) v = static_cast<double>(m.child.y) + (v - static_cast<double>(m.box.y)) / sc;
    else v /= sc;
  }
  // Starts from the shape's own or inherited box, so that setting one field keeps the other three.
  // A shape that inherited its position gets a complete transform of its own from the write below.
  Box local;
  if (!read(s.node, local) && inherited) inherited(local);
  switch (f) {
    case Field::Left: local.x = clampCoord(v, false); break;
    case Field::Top: local.y = clampCoord(v, false); break;
    case Field::Width: local.cx = clampCoord(v, true); break;
    case Field::Height: local.cy = clampCoord(v, true); break;
  }
  for (pugi::xml_node t : s.twins) write(t, local);
}

}  // namespace korrin::pptx::geometry

