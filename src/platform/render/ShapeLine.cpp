// Lines: width, colour, caps, joins and dashes from the chain of a:ln elements; line ends
// sized by the line's width, the line pulled back under pointed heads.
#include "platform/render/ShapeLine.h"

#include "platform/pptx/XmlNames.h"
#include "platform/render/ShapeFill.h"
#include "platform/render/Theme.h"
#include "platform/render/Units.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace korrin::render {

namespace xml = pptx::xml;
namespace ns = pptx::ns;
using Node = pugi::xml_node;

namespace {

// A line end's size along and across the line, and how far short of its tip the line stops.
// An open head also has arms, their thickness measured across and along the line.
struct LineEnd {
  std::string type;
  double len = 0, wid = 0, back = 0;
  double armAcross = 0, armAlong = 0;
};

// How far into a stealth head its notch reaches, of its length.
constexpr double kStealthNotch = 0.6;

LineEnd lineEnd(Node end, const QPen& pen) {
  LineEnd e;
  e.type = end.attribute("type").value();
  if (e.type == "none") e.type.clear();
  if (e.type.empty()) return e;
  // sm, med and lg are 2, 3 and 5 line widths; a line under 2 pt keeps the ends of a 2 pt one.
  auto factor = [](std::string_view v) { return v == "sm" ? 2.0 : v == "lg" ? 5.0 : 3.0; };
  const double b = std::max(pen.isCosmetic() ? 0.0 : pen.widthF(), 2 * kUnitsPerPoint);
  e.len = b * factor(end.attribute("len").value());
  e.wid = b * factor(end.attribute("w").value());
  if (e.type == "arrow") {
    // The open head's arms lie around the size, half a width more each way; their inner edges
    // run parallel to the outer ones and meet on the line, where the line stops.
    e.len += b / 2;
    e.wid += b / 2;
    e.armAcross = 0.7 * b;
    e.armAlong = e.armAcross * e.len / e.wid;
    e.back = e.len - (e.wid / 2 - e.armAcross) * (e.len - e.armAlong) / (e.wid / 2);
  } else if (e.type == "stealth") {
    e.back = e.len * kStealthNotch;
  } else if (e.type != "oval" && e.type != "diamond") {
    // Deep enough that a flat end's corners sit inside the head, short of the seam at its base.
    e.back = e.len * 0.75;
  }
  return e;
}

// Heads are filled, not stroked: the pen would grow them by half the line's width all round.
void arrowHead(QPainter& p, const LineEnd& e, const QPointF& tip, const QPointF& from, const QColor& color) {
  if (e.type.empty()) return;
  QPointF d = tip - from;
  const double dl = std::hypot(d.x(), d.y());
  if (dl <= 0) return;
  d /= dl;
  const QPointF n(-d.y(), d.x());
  auto at = [&](double back, double off) { return tip - d * back + n * off; };
  const double l = e.len, w = e.wid / 2;
  QPolygonF shape;
  if (e.type == "oval") {
    QPainterPath ring;
    ring.addEllipse(QPointF(0, 0), l / 2, w);
    shape = QTransform(d.x(), d.y(), n.x(), n.y(), tip.x(), tip.y()).map(ring).toFillPolygon();
  } else if (e.type == "diamond") {
    shape = {at(-l / 2, 0), at(0, w), at(l / 2, 0), at(0, -w)};
  } else if (e.type == "stealth") {
    shape = {tip, at(l, w), at(l * kStealthNotch, 0), at(l, -w)};
  } else if (e.type == "arrow") {
    shape = {tip, at(l - e.armAlong, w), at(l, w - e.armAcross), at(e.back, 0), at(l, e.armAcross - w), at(l - e.armAlong, -w)};
  } else {
    shape = {tip, at(l, w), at(l, -w)};
  }
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  p.drawPolygon(shape);
  p.restore();
}

}  // namespace

Line lineOf(const Theme& theme, Node ln, Node style) {
  Line out;
  Node ref = xml::child(style, ns::kA, "lnRef");
  const QColor refColor = theme.colorIn(ref);
  Node styleLn = ref ? theme.lineStyle(xml::toInt64(ref.attribute("idx").value(), 0)) : Node();
  std::vector<Node> chain;
  if (ln) chain.push_back(ln);
  if (styleLn) chain.push_back(styleLn);
  if (chain.empty()) return out;
  Node fill;
  QColor phClr;
  for (Node n : chain) {
    if ((fill = fillIn(n))) {
      phClr = refColor;
      break;
    }
  }
  if (!fill || xml::localName(fill) == "noFill") return out;
  QColor color;
  if (xml::localName(fill) == "gradFill")
    color = theme.colorIn(xml::child(xml::child(fill, ns::kA, "gsLst"), ns::kA, "gs"), phClr);
  else if (xml::localName(fill) == "solidFill")
    color = theme.colorIn(fill, phClr);
  if (!color.isValid()) color = phClr.isValid() ? phClr : QColor(Qt::black);
  auto a = [&](const char* name) -> const char* {
    for (Node n : chain)
      if (pugi::xml_attribute at = n.attribute(name)) return at.value();
    return nullptr;
  };
  auto e = [&](const char* name) -> Node {
    for (Node n : chain)
      if (Node c = xml::child(n, ns::kA, name)) return c;
    return {};
  };
  const double w = std::clamp(units(xml::toInt64(a("w") ? a("w") : "9525", 9525)), 0.0, 20000.0);
  out.pen = QPen(color, w);
  // Width 0 is the thinnest line the device can show.
  if (w <= 0) {
    out.pen.setWidthF(1);
    out.pen.setCosmetic(true);
  }
  const std::string cap = a("cap") ? a("cap") : "flat";
  out.pen.setCapStyle(cap == "rnd" ? Qt::RoundCap : cap == "sq" ? Qt::SquareCap : Qt::FlatCap);
  // The nearest join of the chain holds; where none says, corners are round.
  out.pen.setJoinStyle(Qt::RoundJoin);
  for (Node n : chain) {
    if (xml::child(n, ns::kA, "round")) break;
    if (xml::child(n, ns::kA, "bevel")) {
      out.pen.setJoinStyle(Qt::BevelJoin);
      break;
    }
    if (Node m = xml::child(n, ns::kA, "miter")) {
      out.pen.setJoinStyle(Qt::MiterJoin);
      // lim: how far a corner may reach, in thousandths of a percent of the width.
      if (pugi::xml_attribute lim = m.attribute("lim"))
        out.pen.setMiterLimit(std::clamp(xml::toInt64(lim.value(), 800000) / 100000.0, 1.0, 100.0));
      break;
    }
  }
  if (Node d = e("prstDash")) {
    const std::string v = d.attribute("val").value();
    QList<qreal> pattern;
    if (v == "dot" || v == "sysDot") pattern = {1, 1};
    else if (v == "dash" || v == "sysDash") pattern = {4, 3};
    else if (v == "lgDash") pattern = {8, 3};
    else if (v == "dashDot" || v == "sysDashDot") pattern = {4, 3, 1, 3};
    else if (v == "lgDashDot") pattern = {8, 3, 1, 3};
    else if (v == "lgDashDotDot" || v == "sysDashDotDot") pattern = {8, 3, 1, 3, 1, 3};
    if (!pattern.isEmpty()) out.pen.setDashPattern(pattern);
  }
  out.visible = true;
  out.head = e("headEnd");
  out.tail = e("tailEnd");
  return out;
}

double lineReach(const Line& line) { return line.pen.widthF() * (line.head || line.tail ? 5 : 1); }

void strokeOutline(QPainter& p, const Outline& o, const Line& line, const QTransform& map) {
  QPainterPath path = map.map(o.path);
  if (!o.hasEnds) {
    p.strokePath(path, line.pen);
    return;
  }
  const LineEnd head = lineEnd(line.head, line.pen), tail = lineEnd(line.tail, line.pen);
  const QPointF headAt = map.map(o.head), headFrom = map.map(o.headFrom);
  const QPointF tailAt = map.map(o.tail), tailFrom = map.map(o.tailFrom);
  // The line stops under a pointed head, so its flat end does not show through the tip.
  auto pullBack = [&](int i, const QPointF& end, const QPointF& from, double by) {
    const QPointF d = from - end;
    const double dl = std::hypot(d.x(), d.y());
    if (by <= 0 || dl <= 0 || i < 0 || i >= path.elementCount()) return;
    const QPointF to = end + d / dl * std::min(by, dl / 2);
    path.setElementPositionAt(i, to.x(), to.y());
  };
  if (path.elementCount() > 1) {
    pullBack(0, headAt, headFrom, head.back);
    pullBack(path.elementCount() - 1, tailAt, tailFrom, tail.back);
  }
  p.strokePath(path, line.pen);
  arrowHead(p, head, headAt, headFrom, line.pen.color());
  arrowHead(p, tail, tailAt, tailFrom, line.pen.color());
}

}  // namespace korrin::render
