// What the parts of one chart's paint share: the part as read, what the paint put where, and
// the frame it paints in. Each part keeps references to the few of these it needs.
#pragma once

#include "platform/render/AxisLayout.h"
#include "platform/render/ChartMarks.h"
#include "platform/render/ChartPainter.h"
#include "platform/render/ChartPart.h"
#include "platform/render/ChartTextDrawing.h"
#include "platform/render/ChartValues.h"

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

#include <optional>

namespace korrin::render::chart {

struct ChartScene {
  ChartPart part;
  ChartDrawn drawn;
  QSizeF chartSize;  // of the last paint, in points
  std::optional<QRectF> chartClip;  // what the chart's caller clips it to, if anything
  QRectF plot, roundArea;
  bool cramped = false;  // no room for the plot beside its axes' labels
  QMarginsF aroundPlot;  // the room the axes' labels take round the plot
  QStringList valueLabels, dataLabels;
};

}  // namespace korrin::render::chart
