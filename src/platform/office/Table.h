// A table shape.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {

class Rows;
class Columns;
class Cell;

class Table {
 public:
  virtual ~Table() = default;
  virtual std::shared_ptr<office::Rows> Rows() = 0;
  virtual std::shared_ptr<office::Columns> Columns() = 0;
  // 1-based row and column of the grid.
  virtual std::shared_ptr<office::Cell> Cell(std::int32_t row, std::int32_t column) = 0;
};

}  // namespace korrin::office
