// A chart drawn from the caches of its part (c:strCache, c:numCache): column and bar
// (clustered, stacked, 100 %), line, pie and doughnut, area; with title, axes and their
// titles, gridlines, data labels and legend, through Qt Charts into any painter.
#pragma once

#include "platform/render/Theme.h"

#include <QRectF>
#include <QString>
#include <QStringList>

#include <pugixml.hpp>

#include <memory>

class QPainter;

namespace korrin::render {

// Caps on what one chart may make us build.
inline constexpr int kMaxChartSeries = 255;
inline constexpr int kMaxChartPoints = 4000;

class ChartPicture {
 public:
  ChartPicture();
  ~ChartPicture();
  // False, with the reason, for a chart whose kind is not drawn (paint then draws nothing).
  bool build(pugi::xml_node chartSpace, const Theme& theme, QString* problem);
  // False when there is nothing to draw.
  bool paint(QPainter& painter, const QRectF& target);
  // The value axis's tick labels as the last paint laid them out, bottom to top; for tests.
  QStringList valueAxisLabels() const;
  // The data labels of bars, lines and areas as the last paint placed them; for tests.
  QStringList dataLabels() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> d_;
};

}  // namespace korrin::render
