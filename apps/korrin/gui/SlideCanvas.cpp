#include "SlideCanvas.h"

#include "SelectionFrames.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

namespace korrin::gui {

SlideCanvas::SlideCanvas(QWidget* parent) : render::SlideView(parent) {
  setObjectName(QStringLiteral("slideCanvas"));
  setFocusPolicy(Qt::ClickFocus);
}

void SlideCanvas::setSelectionFrames(const QList<QRectF>& frames) {
  if (frames == frames_) return;
  frames_ = frames;
  update();
}

QPointF SlideCanvas::toSlide(const QPointF& widgetPoint) const {
  return renderer() ? toSlidePoint(widgetPoint, slideRect(), renderer()->slideSize()) : QPointF();
}

void SlideCanvas::paintEvent(QPaintEvent* event) {
  render::SlideView::paintEvent(event);
  if (!renderer() || frames_.isEmpty()) return;
  QPainter p(this);
  paintSelectionFrames(p, slideRect(), renderer()->slideSize(), frames_);
}

void SlideCanvas::mousePressEvent(QMouseEvent* event) {
  if (!renderer()) return;
  const QPointF at = toSlide(event->position());
  if (event->button() == Qt::LeftButton) Q_EMIT pressed(at, event->modifiers());
  else if (event->button() == Qt::RightButton) Q_EMIT contextRequested(at, event->globalPosition().toPoint());
  event->accept();
}

void SlideCanvas::contextMenuEvent(QContextMenuEvent* event) {
  // The right button's press has opened the menu already.
  event->accept();
}

}  // namespace korrin::gui
