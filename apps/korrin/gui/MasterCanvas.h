// The canvas of the slide-master view: the master as the renderer draws it, redrawn whole when
// the presentation changes, with the selection's frames and the clicks that select.
#pragma once

#include "platform/render/SlideRenderer.h"

#include <QList>
#include <QRectF>
#include <QWidget>

#include <memory>

namespace korrin::office {
class Master;
class Presentation;
}  // namespace korrin::office

namespace korrin::gui {

class MasterCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit MasterCanvas(QWidget* parent = nullptr);
  ~MasterCanvas() override;
  void setMaster(const std::shared_ptr<office::Master>& master);
  std::shared_ptr<office::Master> master() const { return master_; }
  render::SlideRenderer* renderer() const { return renderer_.get(); }
  QRectF slideRect() const;
  void setSelectionFrames(const QList<QRectF>& frames);
  const QList<QRectF>& selectionFrames() const { return frames_; }
  // The presentation changed: draw everything again.
  void invalidate();

 Q_SIGNALS:
  void pressed(QPointF slidePoint, Qt::KeyboardModifiers modifiers);
  void contextRequested(QPointF slidePoint, QPoint globalPos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  std::shared_ptr<office::Master> master_;
  std::unique_ptr<render::SlideRenderer> renderer_;
  QList<QRectF> frames_;
};

}  // namespace korrin::gui
