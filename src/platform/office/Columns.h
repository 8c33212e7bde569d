// The columns of a table.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {

class Column;

class Columns {
 public:
  virtual ~Columns() = default;
  virtual std::int32_t Count() = 0;
  // 1-based.
  virtual std::shared_ptr<office::Column> Item(std::int32_t index) = 0;
  // A blank column formatted like its neighbour, before column `beforeColumn` (1-based) or,
  // with 0, after the last column. The table grows by the column's width.
  virtual std::shared_ptr<office::Column> Add(std::int32_t beforeColumn) = 0;
  std::shared_ptr<office::Column> Add() { return Add(0); }
};

}  // namespace korrin::office
