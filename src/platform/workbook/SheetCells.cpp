// Ordering of sparse cells and the text form of a cell.
#include "platform/workbook/SheetCells.h"

#include <algorithm>
#include <cmath>

namespace korrin::workbook {

void sortCells(SheetCells& cells) {
  // Cells almost always come in order already, and then there is nothing to do.
  const bool strictlyOrdered =
      std::adjacent_find(cells.begin(), cells.end(), [](const SheetCell& a, const SheetCell& b) {
        // The >= on columns makes equal positions count as out of order, so duplicates never take
        // the early return.
        return a.row != b.row ? a.row > b.row : a.col >= b.col;
      }) == cells.end();
  if (strictlyOrdered) return;
  // The sort must be stable: equal positions keep their reading order, which lets the loop below
  // find the last one read.
  std::stable_sort(cells.begin(), cells.end(), [](const SheetCell& a, const SheetCell& b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  });
  // Keep the last of equal positions.
  std::size_t out = 0;
  // Compacts in place, with out as the number of cells kept. For A1, A1, B1 the second A1
  // overwrites slot 0, B1 moves to slot 1 and the vector shrinks to 2.
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (out > 0 && cells[out - 1].row == cells[i].row && cells[out - 1].col == cells[i].col) {
      cells[out - 1] = std::move(cells[i]);
    } else {
      if (out != i) cells[out] = std::move(cells[i]);
      ++out;
    }
  }
  cells.resize(out);
}

QString cellText(const Cell& cell) {
  switch (cell.type) {
    case CellType::Empty:
      return {};
    case CellType::Number: {
      const double d = cell.value.toDouble();
      // Below 1e15 a whole double converts to qint64 exactly, so 5.0 shows as "5" and long whole
      // numbers avoid exponent form.
      if (d == std::trunc(d) && std::fabs(d) < 1e15) {
        return QString::number(static_cast<qint64>(d));
      }
      return QString::number(d, 'g', 15);
    }
    case CellType::Boolean:
      return cell.value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case CellType::DateTime: {
      const QDateTime dt = cell.value.toDateTime();
      // Tested before the midnight case, so a time of 00:00:00 on the zero date shows as a time
      // and not as a date.
      if (dt.date() == QDate(1899, 12, 30)) return dt.time().toString(QStringLiteral("hh:mm:ss"));
      if (dt.time() == QTime(0, 0)) return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
      return dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case CellType::Text:
    case CellType::Error:
      return cell.value.toString();
  }
  return {};
}

}  // namespace korrin::workbook
