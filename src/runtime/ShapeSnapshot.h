// What the shapes of a presentation show, taken at one moment and put back later: each shape's
// visibility, its text, its table's cells, its chart's data, and its link's source and update
// mode. The slide master and every slide are taken, group members included. Slides are found
// again by their ID and shapes by their place and ID, so slides inserted or removed meanwhile
// shift nothing, and a shape that is gone is passed over.
#pragma once

#include "platform/office/ChartData.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace korrin {

namespace office {
class Presentation;
class Shape;
}  // namespace office

class ShapeSnapshot {
 public:
  // What is taken and put back; aspects combine.
  enum Aspect : unsigned {
    Visibility = 1,
    // Text, table cells, chart data and link sources: what the data fills write.
    Content = 2,
    // Whether links update automatically or by hand.
    LinkUpdate = 4,
    All = Visibility | Content | LinkUpdate,
  };

  // Never raises: what cannot be read is not taken.
  static ShapeSnapshot Take(const std::shared_ptr<office::Presentation>& presentation, unsigned aspects = All);
  // Writes back the aspects asked for, each only where it differs from what the shape holds now.
  // Never raises: a shape or slide that is gone, or a value it refuses, is passed over.
  void Restore(const std::shared_ptr<office::Presentation>& presentation, unsigned aspects = All) const;
  bool empty() const { return entries_.empty(); }

 private:
  struct Entry {
    std::int32_t container = 0;  // 0 the slide master, else the slide's ID
    std::int32_t index = 0;      // place among the container's shapes
    std::int32_t item = 0;       // place in its group (0: not in a group)
    std::int32_t id = 0;
    std::optional<std::int32_t> visible;
    std::optional<QString> text;
    std::optional<std::vector<QStringList>> cells;  // rows of cell texts
    std::optional<office::ChartTable> chart;
    std::optional<QString> source;
    std::optional<std::int32_t> autoUpdate;
  };
  static Entry Read(const std::shared_ptr<office::Shape>& shape, unsigned aspects);
  static void Write(const std::shared_ptr<office::Shape>& shape, const Entry& entry, unsigned aspects);

  std::vector<Entry> entries_;
};

}  // namespace korrin
