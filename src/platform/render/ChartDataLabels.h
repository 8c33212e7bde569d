// Data labels: their text from the fields the file asks for, their look and box, and where
// they stand by their point (moved off it with a leader line where the file says).
#pragma once

#include "platform/render/ChartScene.h"
#include "platform/render/ChartSeriesLook.h"

namespace korrin::render::chart {

class ChartDataLabels {
 public:
  ChartDataLabels(ChartScene& scene, ChartSeriesLook& look)
      : part(scene.part), drawn(scene.drawn), chartSize(scene.chartSize), chartClip(scene.chartClip), dataLabels(scene.dataLabels), look_(look) {}

  // A data label's text, and the room it takes with its key and its box.
  struct LabelLook {
    Text text;
    double key = 0, keyGap = 0;
    QSizeF content, box;
    bool boxed = false;
    bool shaped = false;   // its box in an outline of its own
    bool callout = false;  // that outline points at the label's point
  };

  static QPointF awayOf(const QString& pos);
  // How much farther a callout stands off its point than a plain label, for its pointer to show.
  static double pointerRoom(const LabelLook& look);
  // `combined`: the value of a slice that stands for several points (of-pie), which has no
  // category of its own.
  QString labelText(const ChartGroup& g, const ChartSeries& s, std::size_t i, double share, std::optional<double> combined = {}) const;
  // How wide a label's lines run before they break: a share of the chart's shorter side, as the
  // reference breaks them whatever the slot or the font.
  double labelWrapWidth() const;
  // `wrapWidth`: where given, the text breaks into lines that wide between words (unless the
  // file keeps it on one line).
  LabelLook labelLook(const ChartSeries& s, std::size_t i, const QString& text, double wrapWidth = 0) const;
  // A label's box drawn in its own outline; a callout's pointer reaches to `point` where that
  // lies outside it, else hides under the box.
  void shapedBox(QPainter& p, const ChartLabels& l, const QRectF& box, bool callout, QPointF point);
  // A data label centred at `at`, or beside it in direction `away`, `clearance` off it.
  // `edge`: where a leader line to a moved label starts (a slice's rim); else at `at`.
  // `moved`: pushed off its place by its neighbours, so led to its point as one the file moves.
  // `ownLines`: its lines already broken as its place needs (a pie's); else they break at
  // labelWrapWidth().
  void putLabel(QPainter& p, const ChartSeries& s, std::size_t i, const QString& text, QPointF at, QPointF away,
                std::optional<QPointF> edge = {}, double clearance = 2, bool moved = false, bool ownLines = false);
  // How far a label beside point `i` stands off it: beyond its marker, by a millimetre.
  double labelClearance(const ChartGroup& g, const ChartSeries& s, std::size_t i) const;

  // A label's own text whose runs differ in look, as labelText() last filled it in; by point.
  mutable std::map<std::pair<const ChartSeries*, std::size_t>, std::vector<ChartTextRun>> labelRuns;

 private:
  const ChartPart& part;
  ChartDrawn& drawn;
  const QSizeF& chartSize;
  const std::optional<QRectF>& chartClip;
  QStringList& dataLabels;
  ChartSeriesLook& look_;
};

}  // namespace korrin::render::chart
