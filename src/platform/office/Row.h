// One row of a table.
#pragma once

#include <cstdint>

namespace korrin::office {

class Row {
 public:
  virtual ~Row() = default;
  // Points.
  virtual double Height() = 0;
  // Removes the row; the table shrinks by its height. The only row of a table cannot go.
  virtual void Delete() = 0;
};

}  // namespace korrin::office
