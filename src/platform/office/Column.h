// One column of a table.
#pragma once

#include <cstdint>

namespace korrin::office {

class Column {
 public:
  virtual ~Column() = default;
  // Points.
  virtual double Width() = 0;
  // Removes the column; the table shrinks by its width. The only column of a table cannot go.
  virtual void Delete() = 0;
};

}  // namespace korrin::office
