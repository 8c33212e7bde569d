// Reads workbooks (.xlsx/.xlsm, .xls) the way the spreadsheet provider presents them to the
// data layer: a table list in the provider's name forms and typed tables read from a sheet,
// a range or a defined name.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

namespace korrin::workbook {

// Empty: no value (null). Number: double. Text: QString. Boolean: bool.
// DateTime: QDateTime (local wall time as the cell shows it; a time of day alone sits on
// 30 Dec 1899, the zero date). Error: QString with the cell's error text ("#N/A", "#DIV/0!").
enum class CellType { Empty, Number, Text, Boolean, DateTime, Error };

struct Cell {
  CellType type = CellType::Empty;
  QVariant value;
};

// The cells of a read: a row holds its cells up to its last value (an empty row none), never
// more than columnNames.size(); the cells past its end are empty. cellAt reads any of them.
// columnTypes[i] is the type of column i, guessed from its values: Number, Text, Boolean or
// DateTime (never Empty or Error). Every non-empty cell of a column has the column's type,
// except Error cells in a Number, Boolean or DateTime column (the provider answers null there).
struct Table {
  QStringList columnNames;
  std::vector<CellType> columnTypes;
  std::vector<std::vector<Cell>> rows;

  const Cell& cellAt(std::size_t row, std::size_t col) const {
    static const Cell empty;
    const std::vector<Cell>& cells = rows[row];
    return col < cells.size() ? cells[col] : empty;
  }
};

// Sizes the reader refuses to go beyond (a clear error, never a huge allocation). The
// defaults fit every real workbook; tests lower them.
struct Limits {
  std::int64_t maxFileBytes = std::int64_t(1) << 30;        // the workbook file itself
  std::int64_t maxPartBytes = std::int64_t(1) << 30;        // one unpacked package part
  std::int64_t maxTotalBytes = std::int64_t(2) << 30;       // all unpacked parts together
  std::int64_t maxInflateRatio = 100;  // unpacked / packed bytes of a part past 16 MiB
  // Cells one sheet holds, and cells (rows x columns) in one table read: as many as a loaded
  // result may hold (the data layer refuses more, so a larger table is refused before it is
  // read).
  std::int64_t maxCells = 10'000'000;
  std::int32_t maxRows = 1'048'576;                         // rows in one table read
  std::int32_t maxColumns = 16'384;                         // columns in one table read
  std::int32_t maxTextChars = 32'767;                       // one cell's text (longer: cut)
  std::int32_t maxSheets = 10'000;                          // sheets and defined names
  std::int64_t maxSharedStrings = 20'000'000;               // entries of the string table
};

class Workbook {
 public:
  // Opens .xlsx/.xlsm (Office Open XML) or .xls (BIFF), chosen by the file's content, not its
  // name. Throws korrin::AppError naming the file and what was wrong: missing (53), not
  // readable (70), not a regular file (a pipe or a device, refused unread), encrypted or
  // password-protected, not a workbook, damaged, too large.
  static std::unique_ptr<Workbook> open(const QString& path, const Limits& limits = {});
  virtual ~Workbook();

  // The tables as the provider lists them: every worksheet (hidden ones too, chart sheets
  // not) as "Sheet1$", or "'My Sheet$'" when the name holds anything but letters, digits and
  // "_" or begins with a digit (apostrophes inside doubled: "'O''Neil$'"); then workbook-wide
  // defined names that refer to one cell range, without "$". Sorted by name, case-insensitive,
  // as the provider sorts its schema rows.
  virtual QStringList sheetNames() const = 0;

  // sheetOrName: any listed form ("Sheet1$", "'My Sheet$'"), the bare sheet name ("Sheet1",
  // "My Sheet"), a sheet name with its apostrophes dropped, a defined name, or a sheet with
  // its range appended ("Sheet1$A1:C5", when range is empty). Sheet names match exactly
  // first, then case-insensitively.
  // range: "" (the used range), "A1:C10", "B2", "A:C", "3:10", "$A$1:$C$10". A range is read
  // with all of its columns; trailing rows without any value are dropped.
  // headerRow: the first row holds the column names (blank or repeated names get "F<n>",
  // n the column's position in the range, counted from 1; a repeat of an "F<n>" gets a
  // further "_<k>" suffix); otherwise the columns are "F1", "F2", ...
  // Throws korrin::AppError for an unknown sheet or name, a bad range, a damaged sheet part
  // or a table over the limits.
  virtual Table read(const QString& sheetOrName, const QString& range, bool headerRow) const = 0;

 protected:
  Workbook() = default;
};

}  // namespace korrin::workbook
