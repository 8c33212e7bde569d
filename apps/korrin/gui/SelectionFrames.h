// The frames of selected shapes drawn over a slide: an outline with eight handles each.
#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace korrin::gui {

// frames in slide points; page is where the slide of size slideSize lies in the painter.
void paintSelectionFrames(QPainter& painter, const QRectF& page, const QSizeF& slideSize,
                          const QList<QRectF>& frames);

// A point of the widget in slide points.
QPointF toSlidePoint(const QPointF& widgetPoint, const QRectF& page, const QSizeF& slideSize);

}  // namespace korrin::gui
