// Writing a result set into a native chart's data: the worksheet grid (header row, records,
// or one page of them), the cell rule that turns text into numbers and dates, and column
// letters.
#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

namespace korrin {
class clsConnection;
namespace office {
class Shape;
}
}  // namespace korrin

namespace korrin::modGlobalFunctions {

// The first worksheet of a chart's data as the fillers lay it out: cells by row and column
// (both from 1), each with the number format of the sheet cell it goes to.
struct ChartSheet {
  std::vector<std::vector<QVariant>> cells;  // cells[row - 1][column - 1]
  std::vector<std::vector<QString>> formats;  // the same shape; "General" where none is set

  std::int32_t width = 0;  // the columns, also when there is no row

  void resize(std::int32_t rows, std::int32_t columns);
  std::int32_t rows() const { return static_cast<std::int32_t>(cells.size()); }
  std::int32_t columns() const { return width; }
};

// Every record. CopyColumnNames: the column names in row 1 and record r in row r + 1;
// otherwise record r in row r. The chart then shows exactly this result; a result of one
// column gives it categories and no values. EOF_ is set to False.
void FillLinkedExcelChart(const std::shared_ptr<office::Shape>& Shape, clsConnection& Connection,
                          bool CopyColumnNames, bool& EOF_);

// One page: records StartRow to StartRow + RowCount - 1 below the header row (the column
// names with CopyColumnNames; otherwise the page's first record); records past the end give
// empty cells. EOF_ is set to False.
void FillLinkedExcelChartWithScroll(const std::shared_ptr<office::Shape>& Shape, clsConnection& Connection,
                                    std::int32_t& StartRow, std::int32_t& RowCount, bool CopyColumnNames,
                                    bool& EOF_);

// Converts Value for sheet cell (StartRow + Row - 1, Column) by that cell's number format and
// stores it there: "#N/A" becomes an empty cell; in a cell that shows dates a date becomes its
// date serial; a number under the user's locale becomes a number; anything else stays text.
// Value itself changes only from "#N/A" to "". Never raises.
void SetChartCell(QString& Value, ChartSheet& Sheet, std::int32_t StartRow, std::int32_t Row,
                  std::int32_t Column);

// Spreadsheet column letters: 1 "A", 26 "Z", 27 "AA", 52 "AZ", 53 "BA"; "" below 1.
QString ColumnLetter(std::int32_t column);

}  // namespace korrin::modGlobalFunctions
