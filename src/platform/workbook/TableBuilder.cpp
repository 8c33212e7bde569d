// From sparse cells to the provider's table: bounds, limits, header, trimming and types.
#include "platform/workbook/TableBuilder.h"

#include "platform/workbook/WorkbookError.h"

#include <QSet>

#include <algorithm>

namespace korrin::workbook {

// Names are settled from left to right against those already given out: "Id", "", "id" become
// "Id", "F2", "F3". If the first header is itself "F2" and the second is blank, the second becomes
// "F2_2".
QStringList headerNames(const std::vector<Cell>& headerCells, std::size_t columns) {
  QStringList names;
  QSet<QString> taken;
  for (std::size_t i = 0; i < columns; ++i) {
    QString name = i < headerCells.size() ? cellText(headerCells[i]) : QString();
    // Replaced before the duplicate test, so "a.b" and "a#b" count as the same name.
    name.replace(QLatin1Char('.'), QLatin1Char('#'));
    if (name.trimmed().isEmpty() || taken.contains(name.toCaseFolded())) {
      const QString base = QStringLiteral("F%1").arg(i + 1);
      name = base;
      for (int k = 2; taken.contains(name.toCaseFolded()); ++k) {
        name = QStringLiteral("%1_%2").arg(base).arg(k);
      }
    }
    taken.insert(name.toCaseFolded());
    names.append(name);
  }
  return names;
}

// Takes the column count from columnNames, which must be filled first. Rows may be shorter than
// that; the cells they lack count as empty.
void assignColumnTypes(Table& table) {
  const std::size_t columns = static_cast<std::size_t>(table.columnNames.size());
  table.columnTypes.assign(columns, CellType::Text);
  for (std::size_t c = 0; c < columns; ++c) {
    CellType type = CellType::Empty;
    bool mixed = false;
    for (const auto& row : table.rows) {
      if (c >= row.size()) continue;
      const CellType t = row[c].type;
      // Error cells do not vote, so one error among numbers leaves the column numeric.
      if (t == CellType::Empty || t == CellType::Error) continue;
      if (type == CellType::Empty) {
        type = t;
      } else if (t != type) {
        mixed = true;
        break;
      }
    }
    if (type != CellType::Empty && !mixed) {
      table.columnTypes[c] = type;
      continue;
    }
    // Reached only by columns with mixed types or no typed value: 1, "x" and a true value become
    // "1", "x" and "TRUE".
    for (auto& row : table.rows) {
      if (c >= row.size()) continue;
      Cell& cell = row[c];
      if (cell.type == CellType::Empty || cell.type == CellType::Text) continue;
      // The text must be made before the type changes, because cellText chooses its form by
      // cell.type.
      cell.value = cellText(cell);
      cell.type = CellType::Text;
    }
  }
}

Table buildTable(const SheetCells& cells, const std::optional<CellRange>& range, bool headerRow,
                 const Limits& limits, const QString& fileName, const QString& table) {
  // The minimums start past the sheet and the maximums before it, so any cell replaces them;
  // without cells maxRow stays -1 and the table gets no rows.
  std::int32_t minRow = kSheetRows, minCol = kSheetColumns, maxRow = -1, maxCol = -1;
  for (const SheetCell& c : cells) {
    minRow = std::min(minRow, c.row);
    maxRow = std::max(maxRow, c.row);
    minCol = std::min(minCol, c.col);
    maxCol = std::max(maxCol, c.col);
  }
  // With neither range nor cells these defaults give zero rows and one column, named "F1".
  std::int32_t firstRow = 0, firstCol = 0, lastRow = -1, lastCol = 0;
  if (range) {
    firstRow = range->firstRow;
    firstCol = range->firstCol;
    // Rows past the last valued one would only be dropped again as trailing empty rows.
    lastRow = std::min(range->lastRow < 0 ? maxRow : range->lastRow, maxRow);
    // An open column end never falls left of firstCol, so at least one column remains even when
    // the values end before the range starts.
    lastCol = range->lastCol < 0 ? std::max(firstCol, maxCol) : range->lastCol;
  } else if (!cells.empty()) {
    firstRow = minRow;
    firstCol = minCol;
    lastRow = maxRow;
    lastCol = maxCol;
  }
  // Computed in 64 bits because a full sheet has 1048576 * 16384 cells, about 17 billion. All
  // three limits are checked before the grid is allocated, and the row count includes the header
  // row.
  const std::int64_t columns = std::int64_t(lastCol) - firstCol + 1;
  const std::int64_t rows = lastRow < firstRow ? 0 : std::int64_t(lastRow) - firstRow + 1;
  if (columns > limits.maxColumns) {
    throwFileError(fileName, QStringLiteral("table %1 has %2 columns, more than the %3 allowed.")
                                 .arg(table)
                                 .arg(columns)
                                 .arg(limits.maxColumns));
  }
  if (rows > limits.maxRows) {
    throwFileError(fileName, QStringLiteral("table %1 has %2 rows, more than the %3 allowed.")
                                 .arg(table)
                                 .arg(rows)
                                 .arg(limits.maxRows));
  }
  if (rows * columns > limits.maxCells) {
    throwFileError(fileName, QStringLiteral("table %1 has %2 cells, more than the %3 allowed.")
                                 .arg(table)
                                 .arg(rows * columns)
                                 .arg(limits.maxCells));
  }

  // Rows end at their last value: a range as wide as the sheet costs its values, not its box.
  Table out;
  std::vector<std::vector<Cell>> grid(static_cast<std::size_t>(rows));
  // The binary search and the early end of the loop both rely on cells being sorted by row.
  auto it = std::lower_bound(cells.begin(), cells.end(), firstRow,
                             [](const SheetCell& c, std::int32_t row) { return c.row < row; });
  for (; it != cells.end() && it->row <= lastRow; ++it) {
    // Empty cells are skipped so that a row without values keeps size 0, which is how trailing
    // rows are recognised below.
    if (it->col < firstCol || it->col > lastCol || it->cell.type == CellType::Empty) continue;
    std::vector<Cell>& row = grid[static_cast<std::size_t>(it->row - firstRow)];
    const auto col = static_cast<std::size_t>(it->col - firstCol);
    if (row.size() <= col) row.resize(col + 1);
    row[col] = it->cell;
  }
  if (headerRow && !grid.empty()) {
    // Names are taken before the erase destroys the header row. Trailing rows are trimmed only
    // afterwards, so a blank header row still yields names.
    out.columnNames = headerNames(grid.front(), static_cast<std::size_t>(columns));
    grid.erase(grid.begin());
  } else {
    out.columnNames = headerNames({}, static_cast<std::size_t>(columns));
  }
  while (!grid.empty() && grid.back().empty()) grid.pop_back();
  out.rows = std::move(grid);
  assignColumnTypes(out);
  return out;
}

}  // namespace korrin::workbook
