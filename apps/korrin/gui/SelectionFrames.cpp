/*
 * Maps between slide points and the painter's coordinates, in both directions. Painting scales
 * each frame onto the page rectangle, and toSlidePoint undoes the same mapping for a click, so
 * both need the same page and slide size.
 */
#include "SelectionFrames.h"

#include <QPainter>

namespace korrin::gui {

void paintSelectionFrames(QPainter& painter, const QRectF& page, const QSizeF& slideSize,
                          const QList<QRectF>& frames) {
  if (frames.isEmpty() || slideSize.isEmpty()) return;
  const double sx = page.width() / slideSize.width(), sy = page.height() / slideSize.height();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  const QColor accent(0x1f, 0x6f, 0xd0);
  for (const QRectF& f : frames) {
    // With an 800 wide page at x = 100 and a slide 400 wide, sx is 2 and a frame at x = 50 lands
    // at 200.
    const QRectF r(page.x() + f.x() * sx, page.y() + f.y() * sy, f.width() * sx, f.height() * sy);
    painter.setPen(QPen(accent, 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
    painter.setPen(QPen(accent, 1));
    painter.setBrush(Qt::white);
    // Three columns by three rows, less the centre, give the eight handles.
    const double xs[] = {r.left(), r.center().x(), r.right()};
    const double ys[] = {r.top(), r.center().y(), r.bottom()};
    for (double x : xs)
      for (double y : ys)
        if (x != r.center().x() || y != r.center().y()) painter.drawRect(QRectF(x - 3, y - 3, 6, 6));
  }
  painter.restore();
}

QPointF toSlidePoint(const QPointF& widgetPoint, const QRectF& page, const QSizeF& slideSize) {
  // An empty page would mean dividing by zero; the answer is then the origin.
  if (page.isEmpty()) return {};
  return QPointF((widgetPoint.x() - page.x()) * slideSize.width() / page.width(),
                 (widgetPoint.y() - page.y()) * slideSize.height() / page.height());
}

}  // namespace korrin::gui
