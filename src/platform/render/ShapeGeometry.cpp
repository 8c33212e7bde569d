// Custom geometry paths with their guide formulas, the text rectangles of the presets after
// their definitions, and the table that finds a preset's builder by its name (the builders are
// in a file per family, ArrowPresets.cpp and its like).
#include "platform/render/ShapeGeometry.h"

#include "platform/pptx/XmlNames.h"
#include "platform/render/PresetDrawing.h"
#include "platform/render/Units.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korrin::render {
namespace {

namespace xml = pptx::xml;
namespace ns = pptx::ns;

using presets::arcTo;
using presets::Guides;
using presets::kAngle;
using presets::toRad;

// Sets the names that formulas may use without defining them, for a box of w by h in whatever unit
// the caller works in. It replaces all that g held, so it has to run before any adjust values or
// guides are added. The cd names are angles in 60000ths of a degree: cd4 is 5400000, 90 degrees.
void baseGuides(Guides& g, double w, double h) {
  const double ss = std::min(w, h), ls = std::max(w, h);
  g = {{"w", w}, {"h", h}, {"l", 0}, {"t", 0}, {"r", w}, {"b", h}, {"hc", w / 2}, {"vc", h / 2},
       {"wd2", w / 2}, {"hd2", h / 2}, {"wd3", w / 3}, {"hd3", h / 3}, {"wd4", w / 4}, {"hd4", h / 4},
       {"wd5", w / 5}, {"hd5", h / 5}, {"wd6", w / 6}, {"hd6", h / 6}, {"wd8", w / 8}, {"hd8", h / 8},
       {"wd10", w / 10}, {"hd10", h / 10}, {"wd12", w / 12}, {"wd32", w / 32}, {"ss", ss}, {"ls", ls},
       {"ssd2", ss / 2}, {"ssd4", ss / 4}, {"ssd6", ss / 6}, {"ssd8", ss / 8}, {"ssd16", ss / 16}, {"ssd32", ss / 32},
       {"cd2", 10800000}, {"cd4", 5400000}, {"cd8", 2700000}, {"3cd4", 16200000}, {"3cd8", 8100000},
       {"5cd8", 13500000}, {"7cd8", 18900000}};
}

// A name is tried before a number, which matters for names that begin with a digit: "3cd4" is
// found in the table, whereas strtod would stop at its c. A token that is neither, an empty one
// included, counts as 0, as does a number that is not finite.
double value(const Guides& g, const std::string& token) {
  if (auto it = g.find(token); it != g.end()) return it->second;
  char* end = nullptr;
  const double v = std::strtod(token.c_str(), &end);
  return end && *end == 0 && std::isfinite(v) ? v : 0.0;
}

double evaluate(const Guides& g, const std::string& fmla) {
  std::istringstream in(fmla);
  std::string op, a, b, c;
  in >> op >> a >> b >> c;
  // In a pin, x is the lower limit, y the value and z the upper one: "pin 0 adj 50000" with adj
  // 60000 gives 50000. In cat2 and sat2, y and z are the sides of a right triangle: "cat2 10 3 4"
  // is 10 * 3 / 5 = 6, and sat2 gives 8.
  const double x = value(g, a), y = value(g, b), z = value(g, c);
  double r = 0;
  if (op == "val") r = x;
  else if (op == "*/") r = z == 0 ? 0 : x * y / z;
  else if (op == "+-") r = x + y - z;
  else if (op == "+/") r = z == 0 ? 0 : (x + y) / z;
  else if (op == "?:") r = x > 0 ? y : z;
  else if (op == "abs") r = std::fabs(x);
  else if (op == "at2") r = std::atan2(y, x) * 180.0 / std::numbers::pi * kAngle;
  else if (op == "cat2") r = x * std::cos(std::atan2(z, y));
  else if (op == "cos") r = x * std::cos(toRad(y));
  else if (op == "max") r = std::max(x, y);
  else if (op == "min") r = std::min(x, y);
  else if (op == "mod") r = std::sqrt(x * x + y * y + z * z);
  else if (op == "pin") r = y < x ? x : y > z ? z : y;
  else if (op == "sat2") r = x * std::sin(std::atan2(z, y));
  else if (op == "sin") r = x * std::sin(toRad(y));
  else if (op == "sqrt") r = std::sqrt(std::max(0.0, x));
  else if (op == "tan") r = x * std::tan(toRad(y));
  // An overflow ends here as 0, so no guide passes an infinity or NaN on to those computed from
  // it.
  return std::isfinite(r) ? r : 0.0;
}

// Evaluates the guides in the order of the list, adding each to g, so a formula sees the ones
// before it; a name that comes later still counts as 0. A name given again replaces the earlier
// value, base names included.
void readGuides(pugi::xml_node list, Guides& g) {
  int n = 0;
  for (pugi::xml_node gd : xml::children(list, ns::kA, "gd")) {
    // Bounds the work a file can ask for: the first 1000 of a list are read and the rest left out.
    // Each list has its own count.
    if (++n > 1000) break;
    g[gd.attribute("name").value()] = evaluate(g, gd.attribute("fmla").value());
  }
}

// The rectangle l t r b (guide names or numbers) evaluated with g; an empty one (some writers
// leave it at zeros) gives the whole box.
QRectF rectOf(const Guides& g, const std::string& l, const std::string& t, const std::string& r, const std::string& b,
              double scale, double w, double h) {
  // normalized swaps sides given the wrong way round, such as a left of 80 and a right of 20, so
  // they still make a rectangle. The scale brings guide values to the unit of w and h.
  const QRectF rect = QRectF(QPointF(value(g, l), value(g, t)) * scale, QPointF(value(g, r), value(g, b)) * scale).normalized();
  // Written as "not greater than 0" so that a NaN fails the test too and ends in the whole box.
  if (!(rect.width() > 0 && rect.height() > 0) || !std::isfinite(rect.width() + rect.height() + rect.x() + rect.y()))
    return QRectF(0, 0, w, h);
  return rect;
}

// A custom geometry's a:rect is in the shape's own coordinates, where numbers are EMU: its
// guides are evaluated at the box's size in EMU.
QRectF customTextRect(pugi::xml_node geom, double w, double h) {
  // Without a rectangle of its own the geometry lays text out in the whole box.
  const pugi::xml_node rect = xml::child(geom, ns::kA, "rect");
  if (!rect) return QRectF(0, 0, w, h);
  Guides g;
  // Base names, then adjust values, then guides: each step reads what the ones before have set.
  baseGuides(g, w * kEmuPerUnit, h * kEmuPerUnit);
  readGuides(xml::child(geom, ns::kA, "avLst"), g);
  readGuides(xml::child(geom, ns::kA, "gdLst"), g);
  // Dividing by kEmuPerUnit undoes the multiplication above, so the result is in the same unit as
  // w and h.
  return rectOf(g, rect.attribute("l").value(), rect.attribute("t").value(), rect.attribute("r").value(),
                rect.attribute("b").value(), 1.0 / kEmuPerUnit, w, h);
}

// A path's fill attribute; none gives nothing.
std::optional<Shade> shadeOf(std::string_view fill) {
  if (fill == "none") return std::nullopt;
  if (fill == "lighten") return Shade::Lighten;
  if (fill == "lightenLess") return Shade::LightenLess;
  if (fill == "darken") return Shade::Darken;
  if (fill == "darkenLess") return Shade::DarkenLess;
  // A path with no fill attribute comes here as well, and is filled plainly.
  return Shade::Norm;
}

// Builds the outline from the file's own paths. o.path collects what is stroked and o.faces what
// is filled, each with its shade, because a path may be one without the other. Guides are
// evaluated once for the box and shared by all paths.
Outline custom(pugi::xml_node geom, double w, double h) {
  Outline o;
  Guides g;
  baseGuides(g, w, h);
  readGuides(xml::child(geom, ns::kA, "avLst"), g);
  readGuides(xml::child(geom, ns::kA, "gdLst"), g);
  // Counted over all paths together, so that splitting the commands among many paths does not get
  // past the limit.
  int commands = 0;
  // Paths that are all filled plainly and all stroked make one path, as most files have it.
  bool plain = true;
  for (pugi::xml_node path : xml::children(xml::child(geom, ns::kA, "pathLst"), ns::kA, "path")) {
    const double pw = static_cast<double>(xml::toInt64(path.attribute("w").value(), 0));
    const double ph = static_cast<double>(xml::toInt64(path.attribute("h").value(), 0));
    // Each path has its own coordinate space, stretched to the box: with w 21600 and a box 108
    // wide sx is 0.005, and x 10800 lands on 54. The test keeps a size of 0 from being divided by.
    const double sx = pw > 0 ? w / pw : 1.0, sy = ph > 0 ? h / ph : 1.0;
    const std::optional<Shade> shade = shadeOf(path.attribute("fill").value());
    // A path is stroked unless its attribute says otherwise.
    const bool stroked = path.attribute("stroke").as_bool(true);
    auto pt = [&](pugi::xml_node n) {
      return QPointF(value(g, n.attribute("x").value()) * sx, value(g, n.attribute("y").value()) * sy);
    };
    QPainterPath p;
    for (pugi::xml_node c : xml::elements(path)) {
      // Past the limit the shape is given up as a whole: what was built so far is dropped for a
      // plain box, marked as not known.
      if (++commands > kMaxPathCommands) {
        Outline frame;
        frame.path.addRect(0, 0, w, h);
        frame.textRect = QRectF(0, 0, w, h);
        frame.known = false;
        return frame;
      }
      const std::string_view l = xml::localName(c);
      // The points are counted before they are used: a command with too few of them, such as a
      // cubicBezTo with two, is passed over and the path goes on from where it was. For arcs the
      // radii are stretched with their axes, while the angles are handed on as they are.
      const auto pts = xml::children(c, ns::kA, "pt");
      if (l == "moveTo" && !pts.empty()) p.moveTo(pt(pts[0]));
      else if (l == "lnTo" && !pts.empty()) p.lineTo(pt(pts[0]));
      else if (l == "cubicBezTo" && pts.size() >= 3) p.cubicTo(pt(pts[0]), pt(pts[1]), pt(pts[2]));
      else if (l == "quadBezTo" && pts.size() >= 2) p.quadTo(pt(pts[0]), pt(pts[1]));
      else if (l == "arcTo")
        arcTo(p, value(g, c.attribute("wR").value()) * sx, value(g, c.attribute("hR").value()) * sy,
              value(g, c.attribute("stAng").value()), value(g, c.attribute("swAng").value()));
      else if (l == "close") p.closeSubpath();
    }
    // One path that is unfilled, shaded or unstroked is enough to keep the parts apart; an
    // unfilled one has no shade and so differs from Norm.
    plain = plain && stroked && shade == Shade::Norm;
    // This has to come before the next line, which moves p away.
    if (stroked) o.path.addPath(p);
    // A darkened path without a stroke followed by a stroked one without a fill leaves the second
    // in o.path and the first as a single Darken face.
    if (shade) o.faces.push_back({std::move(p), *shade});
  }
  // Must be read before the faces are cleared, or a plain shape would pass for an unfilled one.
  o.filled = !o.faces.empty();
  // When all is plain, o.path already holds everything, and fillOutline fills it in one go when it
  // finds no faces.
  if (plain) o.faces.clear();
  o.textRect = customTextRect(geom, w, h);
  return o;
}

// The text rectangles of the presets drawn here, after their definitions: the shapes that
// share one, the adjust values' defaults, the guides it needs ("name formula", in order) and
// its l t r b.
struct TextRectDef {
  // Preset names parted by single spaces, as textRectDef splits them.
  const char* shapes;
  // Pairs of name and number; a value the shape brings under the same name replaces the default.
  const char* defaults;
  // Parted by semicolons, with nothing between a semicolon and the next name, since the text up to
  // the first space is the name. A guide may use those before it, not those after.
  const char* guides;
  // Four guide names or numbers, read by position.
  const char* rect;
};

// Take roundRect at 200 by 100: ss is 100, x1 is 16.667 and il is 16.667 * 0.29289, about 4.88, so
// text runs from 4.88 to 195.12 across and to 95.12 down. The factor 0.29289 is 1 - cos 45°: how
// far in from the corner's sides a quarter circle of radius 1 passes on the diagonal. Any new
// formula has to keep to the operators evaluate knows, as others give 0 without a word.
constexpr TextRectDef kTextRects[] = {
    {"ellipse flowChartConnector flowChartOr flowChartSummingJunction donut pie chord teardrop wedgeEllipseCallout", "",
     "idx cos wd2 2700000;idy sin hd2 2700000;il +- hc 0 idx;ir +- hc idx 0;it +- vc 0 idy;ib +- vc idy 0", "il it ir ib"},
    {"roundRect", "adj 16667", "a pin 0 adj 50000;x1 */ ss a 100000;il */ x1 29289 100000;ir +- r 0 il;ib +- b 0 il",
     "il il ir ib"},
    {"flowChartAlternateProcess", "", "il */ ssd6 29289 100000;ir +- r 0 il;ib +- b 0 il", "il il ir ib"},
    {"flowChartTerminator", "", "il */ w 1018 21600;ir */ w 20582 21600;it */ h 3163 21600;ib */ h 18437 21600",
     "il it ir ib"},
    {"triangle", "adj 50000", "a pin 0 adj 100000;x1 */ w a 200000;x3 +- x1 wd2 0", "x1 vc x3 b"},
    {"flowChartExtract", "", "x2 */ w 3 4", "wd4 vc x2 b"},
    {"rtTriangle", "", "it */ h 7 12;ir */ w 7 12;ib */ h 11 12", "wd12 it ir ib"},
    {"diamond flowChartDecision", "", "ir */ w 3 4;ib */ h 3 4", "wd4 hd4 ir ib"},
    {"parallelogram", "adj 25000",
     "maxAdj */ 100000 w ss;a pin 0 adj maxAdj;q1 */ 5 a maxAdj;q2 +/ 1 q1 12;il */ q2 w 1;it */ q2 h 1;"
     "ir +- r 0 il;ib +- b 0 it",
     "il it ir ib"},
    {"flowChartInputOutput", "", "x5 */ w 4 5", "wd5 t x5 b"},
    {"flowChartPredefinedProcess", "", "x2 */ w 7 8", "wd8 t x2 b"},
    {"trapezoid", "adj 25000",
     "maxAdj */ 50000 w ss;a pin 0 adj maxAdj;il */ wd3 a maxAdj;it */ hd3 a maxAdj;ir +- r 0 il", "il it ir b"},
    {"hexagon", "adj 25000",
     "maxAdj */ 50000 w ss;a pin 0 adj maxAdj;q1 */ maxAdj -1 2;q2 +- a q1 0;q3 ?: q2 4 2;q4 ?: q2 3 2;"
     "q5 ?: q2 q1 0;q6 +/ a q5 q1;q7 */ q6 q4 -1;q8 +- q3 q7 0;il */ w q8 24;it */ h q8 24;ir +- r 0 il;ib +- b 0 it",
     "il it ir ib"},
    {"octagon", "adj 29289", "a pin 0 adj 50000;x1 */ ss a 100000;il */ x1 1 2;ir +- r 0 il;ib +- b 0 il",
     "il il ir ib"},
    {"pentagon", "hf 105146 vf 110557",
     "swd2 */ wd2 hf 100000;shd2 */ hd2 vf 100000;svc */ vc vf 100000;dx1 cos swd2 1080000;dx2 cos swd2 18360000;"
     "dy1 sin shd2 1080000;dy2 sin shd2 18360000;x2 +- hc 0 dx2;x3 +- hc dx2 0;y1 +- svc 0 dy1;y2 +- svc 0 dy2;"
     "it */ y1 dx2 dx1",
     "x2 it x3 y2"},
    {"homePlate", "adj 50000", "maxAdj */ 100000 w ss;a pin 0 adj maxAdj;dx1 */ ss a 100000;x1 +- r 0 dx1;ir +/ x1 r 2",
     "l t ir b"},
    {"chevron", "adj 50000",
     "maxAdj */ 100000 w ss;a pin 0 adj maxAdj;x1 */ ss a 100000;x2 +- r 0 x1;dx +- x2 0 x1;il ?: dx x1 l;ir ?: dx x2 r",
     "il t ir b"},
    {"rightArrow", "adj1 50000 adj2 50000",
     "maxAdj2 */ 100000 w ss;a1 pin 0 adj1 100000;a2 pin 0 adj2 maxAdj2;dx1 */ ss a2 100000;x1 +- r 0 dx1;"
     "dy1 */ h a1 200000;y1 +- vc 0 dy1;y2 +- vc dy1 0;dx2 */ y1 dx1 hd2;x2 +- x1 dx2 0",
     "l y1 x2 y2"},
    {"leftArrow", "adj1 50000 adj2 50000",
     "maxAdj2 */ 100000 w ss;a1 pin 0 adj1 100000;a2 pin 0 adj2 maxAdj2;dx2 */ ss a2 100000;x2 +- l dx2 0;"
     "dy1 */ h a1 200000;y1 +- vc 0 dy1;y2 +- vc dy1 0;dx1 */ y1 dx2 hd2;x1 +- x2 0 dx1",
     "x1 y1 r y2"},
    {"leftRightArrow", "adj1 50000 adj2 50000",
     "maxAdj2 */ 50000 w ss;a1 pin 0 adj1 100000;a2 pin 0 adj2 maxAdj2;x2 */ ss a2 100000;x3 +- r 0 x2;"
     "dy */ h a1 200000;y1 +- vc 0 dy;y2 +- vc dy 0;dx1 */ y1 x2 hd2;x1 +- x2 0 dx1;x4 +- x3 dx1 0",
     "x1 y1 x4 y2"},
    {"upArrow", "adj1 50000 adj2 50000",
     "maxAdj2 */ 100000 h ss;a1 pin 0 adj1 100000;a2 pin 0 adj2 maxAdj2;dy2 */ ss a2 100000;y2 +- t dy2 0;"
     "dx1 */ w a1 200000;x1 +- hc 0 dx1;x2 +- hc dx1 0;dy1 */ x1 dy2 wd2;y1 +- y2 0 dy1",
     "x1 y1 x2 b"},
    {"downArrow", "adj1 50000 adj2 50000",
     "maxAdj2 */ 100000 h ss;a1 pin 0 adj1 100000;a2 pin 0 adj2 maxAdj2;dy1 */ ss a2 100000;y1 +- b 0 dy1;"
     "dx1 */ w a1 200000;x1 +- hc 0 dx1;x2 +- hc dx1 0;dy2 */ x1 dy1 wd2;y2 +- y1 dy2 0",
     "x1 t x2 y2"},
    {"upDownArrow", "adj1 50000 adj2 50000",
     "maxAdj2 */ 50000 h ss;a1 pin 0 adj1 100000;a2 pin 0 adj2 maxAdj2;y2 */ ss a2 100000;y3 +- b 0 y2;"
     "dx1 */ w a1 200000;x1 +- hc 0 dx1;x2 +- hc dx1 0;dy1 */ x1 y2 wd2;y1 +- y2 0 dy1;y4 +- y3 dy1 0",
     "x1 y1 x2 y4"},
    {"plus", "adj 25000",
     "a pin 0 adj 50000;x1 */ ss a 100000;x2 +- r 0 x1;y2 +- b 0 x1;d +- w 0 h;il ?: d l x1;ir ?: d r x2;"
     "it ?: d x1 t;ib ?: d y2 b",
     "il it ir ib"},
    {"star4", "adj 12500",
     "a pin 0 adj 50000;iwd2 */ wd2 a 50000;ihd2 */ hd2 a 50000;sdx cos iwd2 2700000;sdy sin ihd2 2700000;"
     "sx1 +- hc 0 sdx;sx2 +- hc sdx 0;sy1 +- vc 0 sdy;sy2 +- vc sdy 0",
     "sx1 sy1 sx2 sy2"},
    {"star5", "adj 19098 hf 105146 vf 110557",
     "a pin 0 adj 50000;swd2 */ wd2 hf 100000;shd2 */ hd2 vf 100000;svc */ vc vf 100000;iwd2 */ swd2 a 50000;"
     "ihd2 */ shd2 a 50000;sdx1 cos iwd2 20520000;sdy1 sin ihd2 3240000;sx1 +- hc 0 sdx1;sx4 +- hc sdx1 0;"
     "sy1 +- svc 0 sdy1;sy3 +- svc ihd2 0",
     "sx1 sy1 sx4 sy3"},
    {"star6", "adj 28868 hf 115470",
     "a pin 0 adj 50000;swd2 */ wd2 hf 100000;iwd2 */ swd2 a 50000;ihd2 */ hd2 a 50000;sx1 +- hc 0 iwd2;"
     "sx4 +- hc iwd2 0;sdy1 sin ihd2 3600000;sy1 +- vc 0 sdy1;sy2 +- vc sdy1 0",
     "sx1 sy1 sx4 sy2"},
    {"star8", "adj 37500",
     "a pin 0 adj 50000;iwd2 */ wd2 a 50000;ihd2 */ hd2 a 50000;sdx1 */ iwd2 92388 100000;sdy1 */ ihd2 92388 100000;"
     "sx1 +- hc 0 sdx1;sx4 +- hc sdx1 0;sy1 +- vc 0 sdy1;sy4 +- vc sdy1 0",
     "sx1 sy1 sx4 sy4"},
    {"snip1Rect", "adj 16667", "a pin 0 adj 50000;dx1 */ ss a 100000;x1 +- r 0 dx1;it */ dx1 1 2;ir +/ x1 r 2",
     "l it ir b"},
    {"round1Rect", "adj 16667", "a pin 0 adj 50000;dx1 */ ss a 100000;idx */ dx1 29289 100000;ir +- r 0 idx",
     "l t ir b"},
    {"round2SameRect", "adj1 16667 adj2 0",
     "a1 pin 0 adj1 50000;a2 pin 0 adj2 50000;tx1 */ ss a1 100000;bx1 */ ss a2 100000;d +- tx1 0 bx1;"
     "tdx */ tx1 29289 100000;bdx */ bx1 29289 100000;il ?: d tdx bdx;ir +- r 0 il;ib +- b 0 bdx",
     "il tdx ir ib"},
    {"frame", "adj1 12500", "a1 pin 0 adj1 50000;x1 */ ss a1 100000;x4 +- r 0 x1;y4 +- b 0 x1", "x1 x1 x4 y4"},
    {"can", "adj 25000", "maxAdj */ 50000 h ss;a pin 0 adj maxAdj;y1 */ ss a 200000;y2 +- y1 y1 0;y3 +- b 0 y1",
     "l y2 r y3"},
    {"flowChartMagneticDisk", "", "y3 */ h 5 6", "l hd3 r y3"},
    {"wedgeRoundRectCallout", "adj3 16667", "u1 */ ss adj3 100000;il */ u1 29289 100000;ir +- r 0 il;ib +- b 0 il",
     "il il ir ib"},
};

// Walks the table and the names in each row, and gives null for a preset that has no row, which
// the caller takes as the whole box.
const TextRectDef* textRectDef(std::string_view prst) {
  for (const TextRectDef& d : kTextRects)
    for (std::string_view names = d.shapes; !names.empty();) {
      const auto space = names.find(' ');
      // Compares whole names, so "star" does not find "star4". For the last name there is no space
      // and substr takes all that remains.
      if (names.substr(0, space) == prst) return &d;
      // An empty view after the last name ends the inner loop.
      names = space == std::string_view::npos ? std::string_view() : names.substr(space + 1);
    }
  return nullptr;
}

// Other presets (rectangles, callouts on a rectangle, lines) lay text out in the whole box.
QRectF presetTextRect(const std::string& prst, const Guides& av, double w, double h) {
  const TextRectDef* d = textRectDef(prst);
  if (!d) return QRectF(0, 0, w, h);
  Guides g;
  // The order matters: base names, defaults, the shape's own adjust values, then the guides that
  // are computed from all of these.
  baseGuides(g, w, h);
  std::istringstream defaults(d->defaults);
  std::string name;
  // Reads pairs until the text runs out; an empty string gives none.
  for (double v; defaults >> name >> v;) g[name] = v;
  // A roundRect of 100 by 100 with adj 50000 then has x1 50 and an inset of about 14.64, where the
  // default would give 4.88.
  for (const auto& [k, v] : av) g[k] = v;
  std::istringstream guides(d->guides);
  for (std::string gd; std::getline(guides, gd, ';');) {
    // The first space parts the name from its formula: "ir +- r 0 il" sets ir from "+- r 0 il".
    const auto space = gd.find(' ');
    g[gd.substr(0, space)] = evaluate(g, gd.substr(space + 1));
  }
  std::istringstream rect(d->rect);
  std::string l, t, r, b;
  rect >> l >> t >> r >> b;
  // The guides were evaluated in the unit of w and h already, so the scale is 1.
  return rectOf(g, l, t, r, b, 1.0, w, h);
}

// The builders by preset name, gathered from their families once.
presets::PresetBuilder builderFor(std::string_view prst) {
  // Filled at the first call and kept from then on. The keys are views, so the names in the
  // families' entries must live as long as the table.
  static const std::unordered_map<std::string_view, presets::PresetBuilder> table = [] {
    std::unordered_map<std::string_view, presets::PresetBuilder> t;
    // emplace leaves a name that is already there alone: if two families had the same one, the
    // family listed first would win.
    for (const auto& family : {presets::basicPresets(), presets::symbolPresets(), presets::arrowPresets(),
                               presets::calloutPresets(), presets::flowchartPresets(), presets::starPresets(),
                               presets::mathPresets(), presets::waveAndScrollPresets(), presets::bracketPresets(),
                               presets::connectorPresets()})
      for (const presets::PresetEntry& e : family) t.emplace(e.name, e.build);
    return t;
  }();
  const auto it = table.find(prst);
  // Null tells presetOutline that there is nothing to draw this name with.
  return it == table.end() ? nullptr : it->second;
}

}  // namespace

// The entry for a shape's geometry node: a custGeom is built from its paths, anything else goes by
// preset name with the adjust values collected here. w and h set the unit of the result.
Outline outline(pugi::xml_node geom, double w, double h) {
  if (xml::is(geom, ns::kA, "custGeom")) return custom(geom, w, h);
  // No geometry at all means a rectangle; a node without a prst gives an empty name, which
  // presetOutline treats likewise.
  const std::string prst = geom ? geom.attribute("prst").value() : "rect";
  Guides av;
  for (pugi::xml_node gd : xml::children(xml::child(geom, ns::kA, "avLst"), ns::kA, "gd")) {
    std::istringstream in(gd.attribute("fmla").value());
    std::string op;
    double v = 0;
    // An adjust value has to be a plain "val 25000". Anything else is left out, so the preset's
    // default stays in force rather than a 0.
    if (in >> op >> v && op == "val" && std::isfinite(v)) av[gd.attribute("name").value()] = v;
  }
  return presetOutline(prst, av, w, h);
}

// Also serves callers that have a name and adjust values but no XML. The builder draws the
// outline; the text rectangle is filled in afterwards if the builder set none.
Outline presetOutline(const std::string& prst, const std::map<std::string, double>& adjust, double w, double h) {
  const Guides& av = adjust;
  const std::string name = prst.empty() ? "rect" : prst;
  Outline o;
  if (const presets::PresetBuilder build = builderFor(name)) {
    // The last value is the shorter side, the same as the guide ss.
    build({name, av, w, h, std::min(w, h)}, o);
  } else {
    o.path.addRect(0, 0, w, h);
    o.known = false;
  }
  // A pentagon given an adjust value is drawn as the home plate it was written for.
  const std::string textName = name == "pentagon" && av.count("adj") ? "homePlate" : name;
  // Checked after the builder has run, as it may set known or textRect itself; a rectangle it has
  // set on a known shape is kept.
  if (!o.known) o.textRect = QRectF(0, 0, w, h);
  else if (o.textRect.isNull()) o.textRect = presetTextRect(textName, av, w, h);
  return o;
}

}  // namespace korrin::render
