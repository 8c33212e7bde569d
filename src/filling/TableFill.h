// Filling a table shape with a connection's whole result: one data row per table row.
#pragma once

#include <QStringList>

#include <cstdint>
#include <memory>

namespace korrin {

class clsConnection;

namespace office {
class Shape;
}  // namespace office

namespace modGlobalFunctions {

// Fills the table of `shape` from data row `row` on, into the cells from (startRow, startColumn)
// (0 counts as 1), optionally with the field names in row 1 and growing or shrinking the table to
// the data. `columnFormats[i]` is the format entry of the connection's i-th column (index 0 unused).
// `noData` becomes true when the first data row of the table found no data. True when the text or
// hyperlink of at least one data cell changed. Failures are thrown as AppError.
bool FillLinkedTable(const std::shared_ptr<office::Shape>& shape, clsConnection& connection,
                     const std::int32_t& row, bool copyFieldNames, double startRow,
                     double startColumn, bool expandRows, bool expandColumns,
                     const QStringList& columnFormats, bool& noData, double scrollStep);

}  // namespace modGlobalFunctions
}  // namespace korrin
