// The runtime record of a slide layout that shown slides use and that holds data shapes: the show
// refreshes them with each slide of that layout, as it refreshes the slide master's. Layouts do
// not scroll, hide or advance; their records keep their fixed rows.
#pragma once

#include "runtime/clsRTShapeInfo.h"

#include <QString>

#include <memory>
#include <vector>

namespace korrin {

namespace office {
class CustomLayout;
}

class clsRTLayoutInfo {
 public:
  std::shared_ptr<office::CustomLayout> Layout;
  // The container part of the names of its BLOB files ("L3", "D2L3"), as the design-time fill
  // names them.
  QString BlobContainer;
  std::vector<std::shared_ptr<clsRTShapeInfo>> Shapes;
  // [connection number 0..999]: a record of the layout uses that connection.
  std::vector<bool> UsedConnections;
};

}  // namespace korrin
