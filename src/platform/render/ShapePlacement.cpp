// A shape's frame, geometry and text box. A shape's text is never mirrored and keeps its size
// in a scaled group; its outline follows the group.
#include "platform/render/ShapePlacement.h"

#include "platform/pptx/Geometry.h"
#include "platform/pptx/ShapeTree.h"
#include "platform/pptx/XmlNames.h"
#include "platform/render/Units.h"

#include <QFont>
#include <QLineF>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace korrin::render {

namespace xml = pptx::xml;
namespace ns = pptx::ns;
using Node = pugi::xml_node;

namespace {

// The text's box when it is the shape's whole box.
QTransform shapeTextPlace(const Placement& pl, const QTransform& groups, QSizeF& box) {
  box = pl.box.size();
  const QTransform own = frameTransform(pl, false);
  if (groups.type() <= QTransform::TxTranslate || !groups.isInvertible()) return own;
  const QTransform t = frameTransform(pl, true) * groups;
  const QPointF o = t.map(QPointF(0, 0));
  const QPointF across = t.map(QPointF(box.width(), 0)) - o;
  const double w = std::hypot(across.x(), across.y());
  const double h = QLineF(o, t.map(QPointF(0, box.height()))).length();
  if (!(w > 0 && h > 0)) return own;
  const QPointF x = across / w * (t.determinant() < 0 ? -1 : 1), y(-x.y(), x.x());
  const QPointF c = t.map(QPointF(box.width() / 2, box.height() / 2));
  box = QSizeF(w, h);
  return QTransform::fromTranslate(-w / 2, -h / 2) * QTransform(x.x(), x.y(), y.x(), y.y(), c.x(), c.y()) * groups.inverted();
}

}  // namespace

bool readXfrm(Node x, Placement& pl) {
  Node off = xml::child(x, ns::kA, "off"), ext = xml::child(x, ns::kA, "ext");
  if (!off && !ext) return false;
  pl.box = QRectF(units(xml::toInt64(off.attribute("x").value(), 0)), units(xml::toInt64(off.attribute("y").value(), 0)),
                  units(std::max(0LL, xml::toInt64(ext.attribute("cx").value(), 0))),
                  units(std::max(0LL, xml::toInt64(ext.attribute("cy").value(), 0))));
  pl.rotation = static_cast<double>(xml::toInt64(x.attribute("rot").value(), 0)) / 60000.0;
  pl.flipH = xml::toBool(x.attribute("flipH").value(), false);
  pl.flipV = xml::toBool(x.attribute("flipV").value(), false);
  return true;
}

Placement placementOf(Node shape, const std::vector<pptx::InheritedShape>& inh) {
  Placement pl;
  if (readXfrm(pptx::geometry::xfrm(shape, false), pl)) return pl;
  for (const auto& i : inh)
    if (readXfrm(pptx::geometry::xfrm(i.shape, false), pl)) return pl;
  return pl;
}

QTransform frameTransform(const Placement& pl, bool withFlips) {
  QTransform t;
  t.translate(pl.box.x(), pl.box.y());
  const QPointF c(pl.box.width() / 2, pl.box.height() / 2);
  t.translate(c.x(), c.y());
  t.rotate(pl.rotation);
  if (withFlips) t.scale(pl.flipH ? -1 : 1, pl.flipV ? -1 : 1);
  else if (pl.flipV) t.rotate(180);
  t.translate(-c.x(), -c.y());
  return t;
}

Node geometryOf(Node shape, const std::vector<pptx::InheritedShape>& inh) {
  Node spPr = xml::child(shape, ns::kP, "spPr");
  Node geom = xml::child(spPr, ns::kA, "prstGeom");
  if (!geom) geom = xml::child(spPr, ns::kA, "custGeom");
  for (const auto& i : inh) {
    Node ispPr = xml::child(i.shape, ns::kP, "spPr");
    if (!geom) geom = xml::child(ispPr, ns::kA, "prstGeom");
    if (!geom) geom = xml::child(ispPr, ns::kA, "custGeom");
  }
  return geom;
}

Node styleOf(Node shape, const std::vector<pptx::InheritedShape>& inh) {
  Node style = xml::child(shape, ns::kP, "style");
  for (const auto& i : inh)
    if (!style) style = xml::child(i.shape, ns::kP, "style");
  return style;
}

Node lnOf(Node shape, const std::vector<pptx::InheritedShape>& inh) {
  Node ln = xml::child(xml::child(shape, ns::kP, "spPr"), ns::kA, "ln");
  for (const auto& i : inh)
    if (!ln) ln = xml::child(xml::child(i.shape, ns::kP, "spPr"), ns::kA, "ln");
  return ln;
}

bool keepsSizes(const QTransform& t) {
  constexpr double e = 1e-9;
  return std::fabs(t.m11() * t.m11() + t.m12() * t.m12() - 1) < e && std::fabs(t.m21() * t.m21() + t.m22() * t.m22() - 1) < e &&
         std::fabs(t.m11() * t.m21() + t.m12() * t.m22()) < e && t.m13() == 0 && t.m23() == 0;
}

// A flip across leaves the text be, one down turns it over. In a scaled group the text is laid
// out in the box as shown and turned as the shape shows; the groups' flips count as the shape's
// own. The text's box is the geometry's text rectangle, which flips and scales with the outline
// while the text does not.
QTransform textPlace(const Placement& pl, const QRectF& textRect, const QTransform& groups, QSizeF& box) {
  const QTransform whole = shapeTextPlace(pl, groups, box);
  if (textRect == QRectF(QPointF(0, 0), pl.box.size())) return whole;
  // From the outline's coordinates to the whole text box's, where the text rectangle lies.
  const QRectF r = (frameTransform(pl, true) * whole.inverted()).mapRect(textRect);
  box = r.size();
  return QTransform::fromTranslate(r.x(), r.y()) * whole;
}

// The groups' turns stay, and a flipped group mirrors them no more than a flipped frame does.
QRectF unscaledFrame(QPainter& p, const Placement& frame, const QRectF& local, const QTransform& groups) {
  if (groups.isIdentity()) return local;
  const QTransform t = frameTransform(frame, true) * groups;
  if (t.determinant() < 0) {
    p.translate(local.left() + local.right(), 0);
    p.scale(-1, 1);
  }
  const double w = QLineF(t.map(QPointF(0, 0)), t.map(QPointF(local.width(), 0))).length();
  const double h = QLineF(t.map(QPointF(0, 0)), t.map(QPointF(0, local.height()))).length();
  if (!(w > 0 && h > 0)) return local;
  p.scale(local.width() / w, local.height() / h);
  return QRectF(0, 0, w, h);
}

QRectF inkBounds(std::string_view l, const Placement& pl, double lineReach, const QRectF* textInk, const QTransform* place,
                 double slideBottom) {
  QRectF r = frameTransform(pl, true).mapRect(QRectF(QPointF(0, 0), pl.box.size()));
  if (l == "sp" || l == "cxnSp") {
    // The line's half width (arrowheads reach a few widths out); a little more for antialiasing.
    double m = 2 * kUnitsPerPoint;
    if (lineReach >= 0) m += lineReach;
    r.adjust(-m, -m, m, m);
    if (textInk) {
      const double t = 2 * kUnitsPerPoint;
      r |= (place ? *place : frameTransform(pl, false)).mapRect(*textInk).adjusted(-t, -t, t, t);
    }
  } else {
    // Groups, pictures and frames: a margin for lines and what spills out.
    const double m = std::max(r.width(), r.height()) * 0.05 + 40 * kUnitsPerPoint / 10;
    r.adjust(-m, -m, m, m);
    if (l == "graphicFrame") r.setBottom(slideBottom);  // tables grow down
  }
  return r;
}

void drawMissing(QPainter& p, const QRectF& r, Node shape) {
  p.save();
  p.setPen(QPen(QColor(128, 128, 128), units(12700)));
  p.setBrush(Qt::NoBrush);
  p.drawRect(r);
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(static_cast<int>(12 * kUnitsPerPoint));
  p.setFont(f);
  p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, QString::fromUtf8(pptx::shapes::cNvPr(shape).attribute("name").value()));
  p.restore();
}

}  // namespace korrin::render
