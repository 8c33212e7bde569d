/*
 * Shows one slide master centred in the widget and reports mouse presses as signals in slide
 * points. setMaster builds the renderer the rest depends on; without one only the background is
 * painted and presses are left unhandled. Painting and clicks both take the page from slideRect,
 * so they agree at every widget size.
 */
#include "MasterCanvas.h"

#include "SelectionFrames.h"
#include "platform/office/Master.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

namespace korrin::gui {

MasterCanvas::MasterCanvas(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("masterCanvas"));
  setFocusPolicy(Qt::ClickFocus);
  setMinimumSize(80, 60);
}

MasterCanvas::~MasterCanvas() = default;

void MasterCanvas::setMaster(const std::shared_ptr<office::Master>& master) {
  master_ = master;
  renderer_ = master ? std::make_unique<render::SlideRenderer>(std::static_pointer_cast<office::ShapeContainer>(master))
                     : nullptr;
  // The old frames belong to shapes of the previous master.
  frames_.clear();
  update();
}

QRectF MasterCanvas::slideRect() const {
  // A 4:3 page stands in while there is no renderer. A 4:3 slide in a 1000 x 600 widget becomes
  // 800 x 600 at x = 100.
  const QSizeF slide = renderer_ ? renderer_->slideSize() : QSizeF(4, 3);
  const QSizeF s = slide.scaled(QSizeF(size()), Qt::KeepAspectRatio);
  return QRectF(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s);
}

void MasterCanvas::setSelectionFrames(const QList<QRectF>& frames) {
  if (frames == frames_) return;
  frames_ = frames;
  update();
}

void MasterCanvas::invalidate() {
  if (renderer_) renderer_->invalidate(0);
  update();
}

void MasterCanvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  if (!renderer_) return;
  const QRectF page = slideRect();
  renderer_->paint(p, page);
  paintSelectionFrames(p, page, renderer_->slideSize(), frames_);
}

void MasterCanvas::mousePressEvent(QMouseEvent* event) {
  if (!renderer_) return;
  const QPointF at = toSlidePoint(event->position(), slideRect(), renderer_->slideSize());
  if (event->button() == Qt::LeftButton) Q_EMIT pressed(at, event->modifiers());
  else if (event->button() == Qt::RightButton) Q_EMIT contextRequested(at, event->globalPosition().toPoint());
  event->accept();
}

// The right press has already emitted contextRequested; accepting here keeps the event from
// passing on to the parent widget.
void MasterCanvas::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }

}  // namespace korrin::gui
