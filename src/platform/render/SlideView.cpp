// The slide widget and its picture cache.
#include "platform/render/SlideView.h"

#include "platform/office/ChangeNotification.h"
#include "platform/office/Presentation.h"
#include "platform/office/Slide.h"
#include "platform/render/Metafile.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

namespace korrin::render {

SlideView::SlideView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(80, 60);
}

SlideView::~SlideView() { detach(); }

void SlideView::detach() {
  if (presentation_ && listener_) {
    try {
      presentation_->RemoveChangeListener(listener_);
    } catch (...) {
    }
  }
  listener_ = 0;
  presentation_.reset();
}

void SlideView::setSlide(const std::shared_ptr<office::Slide>& slide) {
  detach();
  slide_ = slide;
  renderer_ = slide ? std::make_unique<SlideRenderer>(slide) : nullptr;
  if (slide) {
    try {
      presentation_ = slide->Parent();
      QPointer<SlideView> self(this);
      listener_ = presentation_->AddChangeListener([self](const office::ShapeChange& c) {
        if (!self) return;
        const bool own = c.container == office::ContainerKind::Slide;
        self->shapeChanged(own ? c.containerIndex : 0, own ? c.shapeIndex : 0,
                           !own || c.shapeIndex == 0 || c.kind == office::ChangeKind::Slides);
      });
    } catch (...) {
      presentation_.reset();
    }
  }
  cache_ = QImage();
  update();
}

void SlideView::shapeChanged(int containerIndex, int shapeIndex, bool whole) {
  if (!renderer_) return;
  int mine = 0;
  try {
    mine = slide_->SlideIndex();
  } catch (...) {
    whole = true;
  }
  if (!whole && containerIndex != mine) return;
  if (whole) {
    renderer_->invalidate(0);
    cache_ = QImage();
    update();
    return;
  }
  if (cache_.isNull()) {
    // Nothing kept to mend: the next paint draws the whole slide.
    renderer_->invalidate(shapeIndex);
    update();
    return;
  }
  // Where the shape was and where it is now both need repainting.
  const QRectF both = renderer_->changed(shapeIndex);
  if (both.isEmpty()) return;
  const QRectF page = slideRect();
  const QSizeF size = renderer_->slideSize();
  const double sx = page.width() / size.width(), sy = page.height() / size.height();
  const QRect px = QRectF(page.x() + both.x() * sx, page.y() + both.y() * sy, both.width() * sx, both.height() * sy).toAlignedRect();
  staleShape_ = stale_.isEmpty() || staleShape_ == shapeIndex ? shapeIndex : -1;
  stale_ += px;
  update(px);
}

QRectF SlideView::slideRect() const {
  const QSizeF slide = renderer_ ? renderer_->slideSize() : QSizeF(4, 3);
  QSizeF s = slide.scaled(QSizeF(size()), Qt::KeepAspectRatio);
  return QRectF(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s);
}

void SlideView::resizeEvent(QResizeEvent* event) {
  cache_ = QImage();
  QWidget::resizeEvent(event);
}

QImage SlideView::grabSlide() {
  QImage img(size(), QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  render(&p);
  return img;
}

void SlideView::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  const QRectF page = slideRect();
  if (!renderer_) {
    p.fillRect(rect(), palette().window());
    return;
  }
  const qreal dpr = devicePixelRatioF();
  const QSize want = (QSizeF(size()) * dpr).toSize();
  if (cache_.size() != want) {
    cache_ = QImage(want, QImage::Format_ARGB32_Premultiplied);
    cache_.setDevicePixelRatio(dpr);
    cache_.fill(palette().window().color());
    QPainter c(&cache_);
    renderer_->paint(c, page);
    stale_ = QRegion();
    staleShape_ = 0;
  } else if (!stale_.isEmpty()) {
    QPainter c(&cache_);
    const QSizeF size = renderer_->slideSize();
    const double sx = size.width() / page.width(), sy = size.height() / page.height();
    const QRect r = stale_.boundingRect();
    const QRectF area((r.x() - page.x()) * sx, (r.y() - page.y()) * sy, r.width() * sx, r.height() * sy);
    if (stale_.rectCount() == 1) {
      c.setClipRect(r);
      // One shape that changed again: over the kept pictures of the shapes around it.
      if (staleShape_ > 0) renderer_->repaintShape(c, page, area, staleShape_);
      else renderer_->paintArea(c, page, area);
    } else {
      // Several places: one walk of the slide clipped to all of them, not one walk each.
      c.setClipRegion(stale_);
      renderer_->paintArea(c, page, area);
    }
    stale_ = QRegion();
    staleShape_ = 0;
  }
  for (const QRect& r : event->region()) p.drawImage(r, cache_, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));
  // A metafile drawn as its frame is drawn again once the converter has its picture.
  if (renderer_->awaitsMetafiles() && !awaitingMetafiles_) {
    awaitingMetafiles_ = true;
    metafile::whenConverted(this, [this] {
      awaitingMetafiles_ = false;
      if (!renderer_) return;
      renderer_->invalidate(0);
      cache_ = QImage();
      update();
    });
  }
}

}  // namespace korrin::render
