// Pens, brushes, markers, curves and boxes the parts of a chart draw with, and the measures
// they share.
#pragma once

#include "platform/render/ChartPart.h"
#include <QBrush>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>

#include <cmath>
#include <numbers>
#include <vector>

namespace korrin::render::chart {

constexpr double kMm = 72.0 / 25.4;  // points in a millimetre
constexpr double kTick = 1.5 * kMm;  // an outer tick mark's length
constexpr double kLabelGap = 1.0 * kMm;
constexpr double kRimInset = 5;   // a label at a slice's inside end: its far corner off the rim
constexpr double kSliceRoom = 2;  // and the room it needs between the slice's edges
constexpr double kPi = std::numbers::pi;
constexpr double kTurnedShare = 2.0 / 3;  // of the room for the plot and its axes, turned category labels at most


bool finite(double v);

QPen penOf(const ChartStroke& s, double scale = 1);

// A fill's brush for `p`; a pattern's hatch is drawn in the painter's own pixels.
QBrush brushOf(const QPainter& p, const ChartFill& f, const QRectF& r);

// Series and leader lines the file leaves unformatted: a thin light grey.
QPen joinPenOf(const ChartStroke& s);

void drawMarker(QPainter& p, QString symbol, QPointF at, double size, const ChartMarker& m, int seriesIndex);

// Markers of a series beyond this many are stamped rather than drawn one by one.
constexpr std::size_t kStampedMarkers = 200;

// A smooth curve through the points (Catmull-Rom as cubic pieces).
QPainterPath curve(const std::vector<QPointF>& pts, bool smooth);

void fillRect(QPainter& p, const QRectF& r, const ChartFill& f, const ChartStroke& s);

void polygon(QPainter& p, const QPolygonF& poly, const QBrush& brush, const QPen& pen);

QRectF manual(const ChartLayout& l, const QSizeF& size, const QRectF& automatic);

}  // namespace korrin::render::chart
