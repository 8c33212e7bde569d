// The widget that shows one slide, fitted into its area with the slide's proportions, and
// repaints what a change of the model touched: a changed shape repaints its own rectangle
// over the cached picture of the rest; many changes before a paint are mended in one walk.
#pragma once

#include "platform/render/SlideRenderer.h"

#include <QImage>
#include <QWidget>

#include <memory>

namespace korrin::office {
class Presentation;
class Slide;
}  // namespace korrin::office

namespace korrin::render {

class SlideView : public QWidget {
  Q_OBJECT

 public:
  explicit SlideView(QWidget* parent = nullptr);
  ~SlideView() override;

  // Shows the slide (null: an empty grey area) and follows the presentation's changes.
  void setSlide(const std::shared_ptr<office::Slide>& slide);
  SlideRenderer* renderer() const { return renderer_.get(); }
  // Where the slide sits in the widget.
  QRectF slideRect() const;
  // What the view holds now, at its size (for tests and thumbnails).
  QImage grabSlide();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void shapeChanged(int containerIndex, int shapeIndex, bool whole);
  void detach();

  std::shared_ptr<office::Slide> slide_;
  std::shared_ptr<office::Presentation> presentation_;
  std::unique_ptr<SlideRenderer> renderer_;
  std::int32_t listener_ = 0;
  QImage cache_;
  QRegion stale_;  // widget pixels the cache does not hold yet
  int staleShape_ = 0;  // the one shape that made stale_ (-1: several)
  bool awaitingMetafiles_ = false;  // asked to be told when the converter has pictures
};

}  // namespace korrin::render
