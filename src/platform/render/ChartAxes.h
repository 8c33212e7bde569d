// A chart's axes as laid out: which axes each group of series plots on, their scales, where
// their labels stand and how much room labels and ticks take beside the plot.
#pragma once

#include "platform/render/ChartScene.h"

namespace korrin::render::chart {

class ChartAxes {
 public:
  using Axis = AxisLayout;
  explicit ChartAxes(ChartScene& scene) : part(scene.part) {}

  // The turn a text's body gives it; past a quarter turn is none (files write -1000 degrees for
  // "as usual").
  static std::optional<double> turnOf(const ChartText& t);
  // The slots a category axis labels: its date marks, else every `every`th.
  static std::vector<int> labelPlaces(const Axis& a);
  // How far tick marks of this kind reach out of the plot, and into it.
  static double outerTick(const QString& marks);
  static double innerTick(const QString& marks);
  // How far a label `width` wide, turned along a level axis, stands its middle from its place:
  // turned back, its right end there, turned forward, its left end.
  static double turnedShift(const Axis& a, double width);
  int axisFor(int partIndex, bool vertical, bool category);
  // An axis crossing the values of `o` at their start (zero, where nothing lies below it) stands
  // at the far side where they run reversed, mirrored: line, ticks and labels; crossing at their
  // maximum, at the other side. Crossing elsewhere, the line stands where it crosses and the
  // labels keep their side.
  void crossValues(Axis& a, const Axis& o) const;
  void setUpAxes();
  void scaleAxis(Axis& a, double length, double labelSize);
  const Text axisText(const Axis& a, const QString& s) const;
  bool stacked(const Axis& a) const;
  bool stackedText(const ChartText& t) const;
  // A value axis's label `i`, in the colour its format gives it, if any.
  Text valueAxisText(const Axis& a, int i) const;
  // Level labels thinned out: the fewest skipped such that no label shown reaches within a
  // screen pixel of its neighbour.
  int levelEvery(const Axis& a, const QFont& font, double slot) const;
  // How category labels fit: turned, wrapped or thinned; returns the room they take across.
  double fitCategoryLabels(Axis& a);
  double cutTurned(Axis& a, const QFont& font, double widest, double lineH);
  // The room across each outer level of categories takes: a line, or beside an upright axis its
  // widest label.
  std::vector<double> groupExtents(const Axis& a) const;
  // The room a value axis's labels take across. They turn as the file says; along a level axis,
  // else a quarter back where steps the file fixes leave them too little room.
  double valueLabelExtent(Axis& a) const;
  double valueLabelExtentWidest(Axis& a);
  // Value labels beside an upright axis that stand upright, stacked or turned a quarter.
  bool uprightValues(const Axis& a) const;
  bool labelsShown(const Axis& a) const;
  // Labels at the other axis's high end stand on the plot's other side from their axis; a data
  // table or a surface's names keep theirs.
  bool labelsFar(const Axis& a) const;
  // From the tick marks' ends to the labels: a millimetre beside an upright axis, under or over a
  // level one nearly a third of the labels' size.
  double labelGap(const Axis& a) const;
  // Labels stand beyond outward ticks: major ones, or the minor ones a flat chart's value axis
  // draws (half as long, they move the labels as far as a major one).
  double tickOut(const Axis& a, bool minorDrawn = true) const;
  // Where a value axis's minor steps stand between its major ones: at the file's minor unit,
  // else five to a step; on a log axis at each whole multiple of a power (2, 3 ... 9 times).
  std::vector<double> minorTicks(const Axis& a) const;
  // +1 where the axis's later categories lie right or down on the page, -1 up or left.
  double along(const Axis& x) const;
  // The value axis that axis `a` crosses: across it, on its side of the plot.
  const Axis* crossedBy(const Axis& a) const;
  // The value on `o` where axis `a` crosses it, as `a` says: at zero, at either end, or at a
  // value of its own; within o's scale.
  double crossingOn(const Axis& a, const Axis& o) const;
  // Whether axis `a`, its labels next to it, crosses the values of the other between their
  // ends: categories, or either value axis of a scatter or bubble chart.
  bool crossesInside(const Axis& a) const;
  // How wide a bar of the group stands, and all its series side by side.
  static std::pair<double, double> barWidths(const ChartGroup& g, const Axis& x);
  // The middle of series j's bar across category position c.
  double barMiddle(const ChartGroup& g, std::size_t j, double c, const Axis& x) const;

  std::vector<Axis> axes;
  // For each group, its x and y axes in `axes` (-1: none).
  std::vector<std::pair<int, int>> groupAxes;
  // Turned labels under a level axis take at most their share of the room the plot and its axes
  // have; longer ones are cut short, so the plot keeps its room.
  double labelRoom = 0;
  const Axis* primaryValue = nullptr;

 private:
  const ChartPart& part;
};

}  // namespace korrin::render::chart
