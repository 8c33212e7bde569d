// Pies and doughnuts (flat and in depth), bar and pie of pie, with their slice labels fitted
// inside the slices or spread out beside the pie.
#pragma once

#include "platform/render/ChartDataLabels.h"
#include "platform/render/ChartScene.h"
#include "platform/render/ChartSeriesLook.h"

namespace korrin::render::chart {

class ChartPies {
 public:
  using LabelLook = ChartDataLabels::LabelLook;
  ChartPies(ChartScene& scene, ChartDataLabels& labels, ChartSeriesLook& look)
      : part(scene.part), drawn(scene.drawn), plot(scene.plot), roundArea(scene.roundArea), labels_(labels), look_(look) {}

  // A slice's label about its pie's middle: its text broken into lines, its box, the rim point
  // of its slice's middle, and whether it stands beside the pie rather than in its slice.
  struct SliceLabel {
    std::size_t index = 0;
    QString text;
    QRectF box;
    QPointF rim, dir;
    bool outside = false, moved = false, ownPlace = false;
    double clear = 2;  // beside the pie, how far off its outline at least
  };
  // A slice label's text and looks, taken once for the many radii a fit tries; by point.
  struct SliceText {
    QString text;
    LabelLook look;
    QSizeF around;  // what the box adds to the text: its key, its margins
    // Each line's words and their advances, and a space's, once the text is to be broken.
    std::vector<std::vector<std::pair<QString, double>>> words;
    double space = 0, line = 0;
  };
  using SliceTexts = std::map<int, SliceText>;

  // How far out along a slice's middle `dir` a label stands at the slice's inside end: its
  // box's far corner a little in from the rim (0: it does not fit in the pie).
  static double insideEnd(QSizeF box, QPointF dir, double r);
  // Whether a label set to best fit goes outside its slice (from `o`): where it does not fit at
  // the slice's inside end, as the reference decides.
  static bool bestFitOutside(QSizeF box, QPointF o, QPointF dir, double r, double hole, double from, double sweep);
  // Whether a label's box, with a little room round it, stays between a slice's edges (angles
  // clockwise from twelve) and out of the ring's hole.
  static bool labelInSlice(QRectF box, QPointF o, double inner, double from, double sweep);
  // The text broken between words where a break helps its box stay within `width`, as
  // wrapLines() breaks a label's one font (its lines measured by their words), and the box.
  static std::pair<QString, QSizeF> broken(SliceText& st, double width);
  // The labels of a ring's slices (`points`, then the one standing for `extraValue`) about its
  // middle at radius `r`. In its slice a label breaks into lines some five sixths of the radius
  // wide; beside the pie into lines four fifths as wide as `room` (about the middle) leaves it
  // there, as the reference breaks them.
  std::vector<SliceLabel> sliceLabels(const ChartGroup& g, const ChartSeries& s, const std::vector<int>& points, double r, double hole,
                                      double start, double extraValue, int extraIndex, const QRectF& room, SliceTexts& texts) const;
  // Labels beside a pie pushed apart where they overlap, up and down their side of it, each
  // moved one kept just clear of the pie's outline; and, given `within`, kept in it.
  static void spreadOut(std::vector<SliceLabel>& labels, const std::optional<QRectF>& within = {});
  // Slices of one series between two angles (degrees clockwise from twelve o'clock). Labels
  // beside the pie break their lines by `room` about the middle and stand in the round plot's
  // room.
  void drawSlices(QPainter& p, const ChartGroup& g, const ChartSeries& s, const std::vector<int>& points, QPointF c, double r,
                  double hole, double start, const QRectF& room, SliceTexts texts = {}, double extraValue = 0, int extraIndex = -1);
  // The radius, at most `r`, and the middle at which the pie (`pulled` radii across its slices
  // pulled out) and its outer ring's labels set beside it (as drawSlices sets them, their lines
  // broken by `room` about the middle) stand in the round plot's room, centred together. The pie
  // shrinks for them to three fifths at most: a label breaks into more lines before the pie
  // gives up much of its size.
  std::pair<double, QPointF> outsideLabelsFit(const ChartGroup& g, const ChartSeries& s, double hole, double r, double pulled,
                                              const QRectF& room, SliceTexts& texts) const;
  void drawPie(QPainter& p, const ChartGroup& g);
  void drawOfPie(QPainter& p, const ChartGroup& g);
  // A pie turned rotX towards the viewer and seen in perspective as the 3-D box is (its near
  // half larger than its far half): a disc whose edge stands down as deep as the height per
  // cent says (a fifth of the radius at 100 %), fitted into the room.
  void drawPie3D(QPainter& p, const ChartGroup& g);

 private:
  const ChartPart& part;
  ChartDrawn& drawn;
  QRectF& plot;
  QRectF& roundArea;
  ChartDataLabels& labels_;
  ChartSeriesLook& look_;
};

}  // namespace korrin::render::chart
