// Turns the valued cells of a sheet into the table the provider answers for a range: the
// used range or the given one, header names, trailing empty rows dropped, column types; each
// row ends at its last value.
#pragma once

#include "platform/workbook/CellRange.h"
#include "platform/workbook/SheetCells.h"
#include "platform/workbook/Workbook.h"

#include <optional>

namespace korrin::workbook {

// cells sorted (sortCells). Throws AppError naming fileName and table when the table would
// exceed the limits.
Table buildTable(const SheetCells& cells, const std::optional<CellRange>& range, bool headerRow,
                 const Limits& limits, const QString& fileName, const QString& table);

// Column type rule: the one type all valued cells of a column share (error cells aside);
// Text when they differ or when the column holds no value; then every cell of a Text column
// becomes its text. Applied to all rows, not a sample, so that no value turns null.
void assignColumnTypes(Table& table);

// Header names: blank or repeated (case-insensitive) names become "F<n>", n the position
// in the range from 1, with "_2", "_3"... when that is taken too; "." becomes "#".
QStringList headerNames(const std::vector<Cell>& headerCells, std::size_t columns);

}  // namespace korrin::workbook
