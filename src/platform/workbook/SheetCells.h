// The valued cells of one sheet as a reader found them: sparse, in any order until sorted.
#pragma once

#include "platform/workbook/Workbook.h"

#include <cstdint>
#include <vector>

namespace korrin::workbook {

struct SheetCell {
  std::int32_t row;
  std::int32_t col;
  Cell cell;
};

using SheetCells = std::vector<SheetCell>;

// Sorts by position; of cells given twice (repeated rows or references) the last one read
// stays, as the workbook program keeps the last.
void sortCells(SheetCells& cells);

// The text a cell shows in a text column or a header: numbers with up to 15 significant
// digits, "TRUE"/"FALSE", dates as yyyy-MM-dd[ hh:mm:ss], a time of day alone as hh:mm:ss.
QString cellText(const Cell& cell);

}  // namespace korrin::workbook
