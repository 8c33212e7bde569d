// Draws one slide (or layout or master) of a presentation into any QPainter at any size, as
// the file describes it: background, the layout's and master's shapes, the slide's shapes
// in z-order with their geometry, fills, lines, text, tables, pictures, charts and diagrams.
// Laid-out text, decoded pictures and chart pictures are kept per shape until invalidate().
#pragma once

#include "platform/office/ShapeContainer.h"
#include "platform/pptx/RenderSource.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

class QPainter;

namespace korrin::render {

class SlideRenderer {
 public:
  // A container that is not from a .pptx package draws as a white page.
  explicit SlideRenderer(const std::shared_ptr<office::ShapeContainer>& container);
  explicit SlideRenderer(pptx::RenderSource source);
  ~SlideRenderer();
  SlideRenderer(const SlideRenderer&) = delete;
  SlideRenderer& operator=(const SlideRenderer&) = delete;

  // Points.
  QSizeF slideSize() const;
  // The whole slide scaled into target (the painter's coordinates).
  void paint(QPainter& painter, const QRectF& target);
  // Only what lies in `area` (slide points): the background and the shapes that reach it,
  // clipped to it. The repaint of one changed shape.
  void paintArea(QPainter& painter, const QRectF& target, const QRectF& area);
  // The repaint of `area` after only the top-level shape topIndex changed: what lies under
  // and over the shape there comes from pictures kept since the last such repaint of the
  // same area at the same device place, and only the shape itself is drawn again.
  void repaintShape(QPainter& painter, const QRectF& target, const QRectF& area, int topIndex);
  QImage image(const QSize& size);

  // Where a top-level shape of the drawn container may put ink (slide points, with its line,
  // rotation and the text as laid out now); empty when there is no such shape.
  QRectF shapeBounds(int topIndex);
  // Where a top-level table lies as drawn (slide points): its rows grow to hold their text, so
  // it may reach below its frame. Empty when the shape is no table.
  QRectF tableBounds(int topIndex);
  // Forgets the caches of a top-level shape (0: of every shape), after it changed.
  void invalidate(int topIndex = 0);
  // After a top-level shape changed: forgets its caches and returns where its ink may have
  // been at the last paint or measure and may be now (slide points), its text laid out anew
  // and kept for the next paint.
  QRectF changed(int topIndex);
  // Whether the last paint drew a metafile as its frame while its picture was still being
  // converted: metafile::whenConverted tells when a paint would show it.
  bool awaitsMetafiles() const;
  // Lines of text the shape's text laid out in the last paint (-1: no text); for tests.
  int textLines(int topIndex) const;

  // Each distinct thing the renderer cannot draw is reported once (default: the debug log
  // category "korrin.render").
  void setReporter(std::function<void(const QString&)> reporter);

  struct State;

 private:
  std::unique_ptr<State> d_;
};

}  // namespace korrin::render
