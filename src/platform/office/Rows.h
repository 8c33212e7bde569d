// The rows of a table.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace korrin::office {

class Row;

class Rows {
 public:
  virtual ~Rows() = default;
  virtual std::int32_t Count() = 0;
  // 1-based.
  virtual std::shared_ptr<office::Row> Item(std::int32_t index) = 0;
  // A blank row formatted like its neighbour, before row `beforeRow` (1-based) or, with 0,
  // after the last row. The table grows by the row's height.
  virtual std::shared_ptr<office::Row> Add(std::int32_t beforeRow) = 0;
  std::shared_ptr<office::Row> Add() { return Add(0); }
};

}  // namespace korrin::office
