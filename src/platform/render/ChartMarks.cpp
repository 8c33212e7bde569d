#include "platform/render/ChartMarks.h"

#include "platform/render/PresetPattern.h"
#include "platform/render/ShapeFill.h"

#include <QPainterPath>

namespace korrin::render::chart {

bool finite(double v) { return std::isfinite(v); }

QPen penOf(const ChartStroke& s, double scale) {
  if (s.kind != ChartStroke::Kind::Solid) return Qt::NoPen;
  QPen pen(s.color, std::max(0.25, s.width * scale), s.dash, Qt::FlatCap, Qt::MiterJoin);
  return pen;
}

QBrush brushOf(const QPainter& p, const ChartFill& f, const QRectF& r) {
  if (f.kind == ChartFill::Kind::Pattern) return patternBrush(p, f.pattern, r.topLeft(), 1.0);
  return f.visible() ? f.brush(r) : QBrush(Qt::NoBrush);
}

QPen joinPenOf(const ChartStroke& s) { return s.kind == ChartStroke::Kind::Solid ? penOf(s) : QPen(QColor(0xA6, 0xA6, 0xA6), 0.75); }

void drawMarker(QPainter& p, QString symbol, QPointF at, double size, const ChartMarker& m, int seriesIndex) {
  if (symbol.isEmpty() || symbol == QLatin1String("auto")) {
    static const char* const kCycle[] = {"square", "diamond", "triangle", "x", "star", "circle", "plus", "dash", "dot"};
    symbol = QString::fromLatin1(kCycle[seriesIndex % 9]);
  }
  const double r = size / 2;
  p.setBrush(brushOf(p, m.fill, QRectF(at.x() - r, at.y() - r, size, size)));
  QPen pen = penOf(m.line);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
  QPainterPath path;
  if (symbol == QLatin1String("circle")) {
    path.addEllipse(at, r, r);
  } else if (symbol == QLatin1String("diamond")) {
    path.moveTo(at.x(), at.y() - r), path.lineTo(at.x() + r, at.y()), path.lineTo(at.x(), at.y() + r), path.lineTo(at.x() - r, at.y());
    path.closeSubpath();
  } else if (symbol == QLatin1String("triangle")) {
    path.moveTo(at.x(), at.y() - r), path.lineTo(at.x() + r, at.y() + r), path.lineTo(at.x() - r, at.y() + r);
    path.closeSubpath();
  } else if (symbol == QLatin1String("x") || symbol == QLatin1String("star") || symbol == QLatin1String("plus")) {
    if (symbol != QLatin1String("plus"))
      path.moveTo(at.x() - r, at.y() - r), path.lineTo(at.x() + r, at.y() + r), path.moveTo(at.x() + r, at.y() - r),
          path.lineTo(at.x() - r, at.y() + r);
    if (symbol != QLatin1String("x"))
      path.moveTo(at.x(), at.y() - r), path.lineTo(at.x(), at.y() + r), path.moveTo(at.x() - r, at.y()), path.lineTo(at.x() + r, at.y());
    QPen stroke = pen.style() == Qt::NoPen ? QPen(m.fill.color, 0.75) : pen;
    p.strokePath(path, stroke);
    return;
  } else if (symbol == QLatin1String("dash")) {
    path.addRect(QRectF(at.x() - r, at.y() - r / 4, size, r / 2));
  } else if (symbol == QLatin1String("dot")) {
    path.addRect(QRectF(at.x() - r / 4, at.y() - r / 4, r / 2, r / 2));
  } else {
    path.addRect(QRectF(at.x() - r, at.y() - r, size, size));
  }
  p.drawPath(path);
}

QPainterPath curve(const std::vector<QPointF>& pts, bool smooth) {
  QPainterPath path;
  if (pts.empty()) return path;
  path.moveTo(pts[0]);
  for (std::size_t i = 1; i < pts.size(); ++i) {
    if (!smooth) {
      path.lineTo(pts[i]);
      continue;
    }
    const QPointF p0 = pts[i > 1 ? i - 2 : i - 1], p1 = pts[i - 1], p2 = pts[i], p3 = pts[i + 1 < pts.size() ? i + 1 : i];
    path.cubicTo(p1 + (p2 - p0) / 6, p2 - (p3 - p1) / 6, p2);
  }
  return path;
}

void fillRect(QPainter& p, const QRectF& r, const ChartFill& f, const ChartStroke& s) {
  if (f.kind == ChartFill::Kind::Picture && f.picture) {
    QPainterPath area;
    area.addRect(r);
    fillPath(p, area, *f.picture, 1.0);  // the chart is drawn in points
  }
  p.setBrush(brushOf(p, f, r));
  p.setPen(penOf(s));
  if (f.visible() || s.kind == ChartStroke::Kind::Solid) p.drawRect(r);
}

void polygon(QPainter& p, const QPolygonF& poly, const QBrush& brush, const QPen& pen) {
  p.setBrush(brush);
  p.setPen(pen);
  p.drawPolygon(poly);
}

QRectF manual(const ChartLayout& l, const QSizeF& size, const QRectF& automatic) {
  QRectF r = automatic;
  const double x = l.xEdge ? l.x * size.width() : automatic.x() + l.x * size.width();
  const double y = l.yEdge ? l.y * size.height() : automatic.y() + l.y * size.height();
  if (l.sized) return QRectF(x, y, l.w * size.width(), l.h * size.height());
  r.moveTopLeft(QPointF(x, y));
  return r;
}
}  // namespace korrin::render::chart
