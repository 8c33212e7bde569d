// The canvas of the normal view: the slide as the renderer draws it, the selection's frames
// over it, and the clicks that select.
#pragma once

#include "platform/render/SlideView.h"

#include <QList>
#include <QRectF>

namespace korrin::gui {

class SlideCanvas : public render::SlideView {
  Q_OBJECT

 public:
  explicit SlideCanvas(QWidget* parent = nullptr);
  // In slide points.
  void setSelectionFrames(const QList<QRectF>& frames);
  const QList<QRectF>& selectionFrames() const { return frames_; }
  QPointF toSlide(const QPointF& widgetPoint) const;

 Q_SIGNALS:
  void pressed(QPointF slidePoint, Qt::KeyboardModifiers modifiers);
  void contextRequested(QPointF slidePoint, QPoint globalPos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QList<QRectF> frames_;
};

}  // namespace korrin::gui
