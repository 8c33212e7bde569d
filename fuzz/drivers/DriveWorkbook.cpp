// The workbook road: open an .xlsx or .xls as a workbook connection does, list its tables
// (sheets and named ranges), read each with and without a header row, and a range of the
// first; every table read must keep the shape the reader promises.
#include "DriverParts_p.h"

#include "platform/workbook/Workbook.h"

#include <QStringList>

namespace korrin::fuzz {

namespace {

using workbook::CellType;

// Empty when the table keeps its promises, else what it broke.
std::string brokenPromise(const workbook::Table& t) {
  const auto width = static_cast<std::size_t>(t.columnNames.size());
  if (t.columnTypes.size() != width) return "column types do not match the columns";
  for (CellType type : t.columnTypes)
    if (type == CellType::Empty || type == CellType::Error) return "a column is typed empty or error";
  for (const auto& row : t.rows) {
    if (row.size() > width) return "a row is wider than the header";
    if (!row.empty() && row.back().type == CellType::Empty) return "a row ends in an empty cell";
    for (std::size_t c = 0; c < row.size(); ++c) {
      const CellType type = row[c].type;
      // An error cell may sit in any column: the data layer answers null for it in a typed
      // column and its text in a text column.
      if (type == CellType::Empty || type == CellType::Error || type == t.columnTypes[c]) continue;
      return "a cell's type differs from its column's";
    }
  }
  return {};
}

}  // namespace

Outcome DriveWorkbook(const std::string& path, const std::string& scratchDir) {
  return Guarded(path, [&](Outcome& outcome) {
    const auto book = workbook::Workbook::open(QString::fromStdString(path));
    const QStringList names = book->sheetNames();
    auto check = [&](const workbook::Table& table, const QString& what) {
      const std::string broken = brokenPromise(table);
      if (!broken.empty() && outcome.fault.empty())
        outcome.fault = path + ": " + what.toStdString() + ": " + broken;
    };
    for (qsizetype i = 0; i < names.size() && i < 64; ++i) {
      for (bool header : {true, false}) check(book->read(names[i], {}, header), names[i]);
    }
    if (!names.isEmpty()) {
      // A range and whole columns of the first table, as a connection's range names them.
      for (const QString& range : {QStringLiteral("A1:C5"), QStringLiteral("B:D"), QStringLiteral("2:4")}) {
        try {
          check(book->read(names.front(), range, true), names.front() + QLatin1Char('!') + range);
        } catch (const AppError&) {
          // A defined name takes no range of its own: the product refuses it.
        }
      }
    }
    if (outcome.fault.empty()) outcome.opened = true;
  });
}

}  // namespace korrin::fuzz
