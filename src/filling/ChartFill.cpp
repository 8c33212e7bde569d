// Native chart filling: the worksheet grid built from a result set, converted cell by cell and
// handed to the chart's data as one table.
#include "filling/ChartFill.h"

#include "common/DebugLog.h"
#include "common/ErrorHandling.h"
#include "common/Globals.h"
#include "common/PowerPointVersion.h"
#include "connections/clsConnection.h"
#include "filling/RedrawNudge.h"
#include "platform/AppError.h"
#include "platform/format/Conversions.h"
#include "platform/office/Chart.h"
#include "platform/office/ChartData.h"
#include "platform/office/OfficeConstants.h"
#include "platform/office/Shape.h"
#include "platform/workbook/CellRange.h"

#include <algorithm>

namespace korrin::modGlobalFunctions {
namespace {

const QString kObject = QStringLiteral("modGlobalFunctions");
// Record, row and column positions are 16-bit counts.
constexpr qint64 kMaxPosition = 32767;

void trace(const QString& message) { modDebug::WriteLog(2, kObject, message); }

[[noreturn]] void overflow() {
  throw AppError(kErrOverflow, kObject, QStringLiteral("Overflow"));
}

// Whether a format code shows dates or times: a y, m, d, h or s outside quoted text,
// escaped characters and bracketed colours or locales ("General" shows none).
bool showsDates(const QString& code) {
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar c = code[i];
    if (c == u'"') {
      const qsizetype end = code.indexOf(u'"', i + 1);
      if (end < 0) return false;
      i = end;
    } else if (c == u'\\' || c == u'_' || c == u'*') {
      ++i;
    } else if (c == u'[') {
      const qsizetype end = code.indexOf(u']', i + 1);
      if (end < 0) return false;
      // Elapsed time ([h], [mm], [ss]) is a time.
      const QString inside = code.mid(i + 1, end - i - 1).toLower();
      if (!inside.isEmpty() && inside.count(inside[0]) == inside.size() &&
          (inside[0] == u'h' || inside[0] == u'm' || inside[0] == u's'))
        return true;
      i = end;
    } else {
      switch (c.toLower().unicode()) {
        case 'y': case 'm': case 'd': case 'h': case 's': return true;
        default: break;
      }
    }
  }
  return false;
}

// The cell rule: what a sheet cell of the given format receives for a value text.
QVariant cellValue(QString& value, const QString& format, bool notAvailableIsGap) {
  if (notAvailableIsGap && value == QLatin1String("#N/A")) value.clear();
  if (value.isEmpty()) return {};
  const fmt::Value v(value);
  try {
    if (value != QLatin1String("0") && showsDates(format) && fmt::IsDate(v)) return fmt::CDate(v);
  } catch (...) {
  }
  try {
    if (fmt::IsNumeric(v)) return fmt::CDbl(v);
  } catch (...) {
  }
  return value;
}

std::int32_t columnCount(const std::vector<QString>& names) {
  const std::size_t c = names.empty() ? 0 : names.size() - 1;
  if (c > static_cast<std::size_t>(kMaxPosition)) overflow();
  return static_cast<std::int32_t>(c);
}

// Visible again (a save blanks and may hide it), and the chart's data.
std::shared_ptr<office::ChartData> openChartData(const std::shared_ptr<office::Shape>& shape) {
  if (shape->Visible() != office::msoTrue) shape->SetVisible(office::msoTrue);
  return shape->Chart()->ChartData();
}

// Text in row 1 (series names are text); the cell rule below it. Columns by position: a
// result may name two alike.
void fillRecord(ChartSheet& sheet, clsConnection& connection, double record, std::int32_t row,
                bool notAvailableIsGap) {
  const std::int32_t columns = sheet.columns();
  for (std::int32_t c = 1; c <= columns; ++c) {
    QString value = connection.GetValueDatabaseAt(record, c);
    if (row == 1) {
      if (notAvailableIsGap && value == QLatin1String("#N/A")) value.clear();
      sheet.cells[0][static_cast<std::size_t>(c - 1)] = value;
    } else if (notAvailableIsGap) {
      SetChartCell(value, sheet, row, 1, c);
    } else {
      const auto r = static_cast<std::size_t>(row - 1), col = static_cast<std::size_t>(c - 1);
      sheet.cells[r][col] = cellValue(value, sheet.formats[r][col], false);
    }
  }
}

void readFormats(ChartSheet& sheet, office::ChartData& data) {
  const auto formats = data.NumberFormats(sheet.rows(), sheet.columns());
  for (std::size_t r = 0; r < sheet.formats.size() && r < formats.size(); ++r)
    for (qsizetype c = 0; c < formats[r].size() && c < static_cast<qsizetype>(sheet.formats[r].size()); ++c)
      sheet.formats[r][static_cast<std::size_t>(c)] = formats[r][c];
}

// Row 1 names the series (column 1 is the corner), column 1 holds the categories.
office::ChartTable tableOf(const ChartSheet& sheet) {
  office::ChartTable t;
  const std::int32_t columns = sheet.columns();
  if (sheet.rows() > 0) {
    t.corner = sheet.cells[0][0].toString();
    for (std::int32_t c = 2; c <= columns; ++c) t.seriesNames << sheet.cells[0][static_cast<std::size_t>(c - 1)].toString();
  } else {
    for (std::int32_t c = 2; c <= columns; ++c) t.seriesNames << QString();
  }
  t.values.resize(static_cast<std::size_t>(std::max(columns - 1, 0)));
  for (std::int32_t r = 2; r <= sheet.rows(); ++r) {
    const auto& row = sheet.cells[static_cast<std::size_t>(r - 1)];
    if (columns > 0) t.categories << row[0];
    for (std::int32_t c = 2; c <= columns; ++c) t.values[static_cast<std::size_t>(c - 2)] << row[static_cast<std::size_t>(c - 1)];
  }
  return t;
}

void touch(const std::shared_ptr<office::Shape>& shape) {
  if (NudgeAfterUpdate(QStringLiteral("TouchChartAfterUpdate"), GetPowerPointMajorVersion(gPowerPoint)))
    NudgeShape(shape);
}

}  // namespace

void ChartSheet::resize(std::int32_t rows, std::int32_t columns) {
  const auto r = static_cast<std::size_t>(std::max(rows, 0));
  const auto c = static_cast<std::size_t>(std::max(columns, 0));
  width = static_cast<std::int32_t>(c);
  cells.assign(r, std::vector<QVariant>(c));
  formats.assign(r, std::vector<QString>(c, QStringLiteral("General")));
}

void SetChartCell(QString& Value, ChartSheet& Sheet, std::int32_t StartRow, std::int32_t Row, std::int32_t Column) {
  try {
    const qint64 r = static_cast<qint64>(StartRow) + Row - 1;
    if (r < 1 || r > Sheet.rows() || Column < 1 || Column > Sheet.columns()) return;
    const auto ri = static_cast<std::size_t>(r - 1), ci = static_cast<std::size_t>(Column - 1);
    Sheet.cells[ri][ci] = cellValue(Value, Sheet.formats[ri][ci], true);
  } catch (...) {
  }
}

QString ColumnLetter(std::int32_t column) { return workbook::columnLetters(column - 1); }

void FillLinkedExcelChart(const std::shared_ptr<office::Shape>& Shape, clsConnection& Connection,
                          bool CopyColumnNames, bool& EOF_) {
  try {
    EOF_ = false;
    trace(QStringLiteral("filllinkexcelchart B"));
    const std::vector<QString> names = Connection.Columns();
    const std::int32_t columns = columnCount(names);
    const double records = Connection.RecordCount();
    if (records > kMaxPosition) overflow();
    const auto count = static_cast<std::int32_t>(std::max(records, 0.0));
    trace(QStringLiteral("filllinkexcelchart 2 %1").arg(columns));
    const auto data = openChartData(Shape);

    const std::int32_t firstDataRow = CopyColumnNames ? 2 : 1;
    if (firstDataRow - 1 + static_cast<qint64>(count) > kMaxPosition) overflow();
    ChartSheet sheet;
    // The sheet holds exactly this result: rows of an earlier, longer one go.
    sheet.resize(firstDataRow - 1 + count, columns);
    readFormats(sheet, *data);
    if (CopyColumnNames)
      for (std::int32_t c = 1; c <= columns; ++c) sheet.cells[0][static_cast<std::size_t>(c - 1)] = names[static_cast<std::size_t>(c)];
    for (std::int32_t r = 1; r <= count; ++r) fillRecord(sheet, Connection, r, firstDataRow + r - 1, true);

    trace(QStringLiteral("filllinkexcelchart 8 A1:%1%2").arg(ColumnLetter(columns)).arg(std::max(sheet.rows(), 1)));
    data->Fill(tableOf(sheet));
    touch(Shape);
    trace(QStringLiteral("filllinkexcelchart E"));
  } catch (...) {
    RaiseCaughtError();
  }
}

void FillLinkedExcelChartWithScroll(const std::shared_ptr<office::Shape>& Shape, clsConnection& Connection,
                                    std::int32_t& StartRow, std::int32_t& RowCount, bool CopyColumnNames,
                                    bool& EOF_) {
  try {
    EOF_ = false;
    trace(QStringLiteral("FillLinkedExcelChartWithScroll 1"));
    const std::vector<QString> names = Connection.Columns();
    const std::int32_t columns = columnCount(names);
    const qint64 pageRows = std::max<qint64>(RowCount, 0);
    if (static_cast<qint64>(StartRow) + pageRows - 1 > kMaxPosition || pageRows > kMaxPosition) overflow();
    const auto data = openChartData(Shape);
    trace(QStringLiteral("FillLinkedExcelChartWithScroll 2"));

    // The header row, then the page; without column names the page's first record is the
    // header row, so the page takes one row less.
    ChartSheet sheet;
    sheet.resize(static_cast<std::int32_t>(CopyColumnNames ? pageRows + 1 : pageRows), columns);
    readFormats(sheet, *data);
    const std::int32_t d = CopyColumnNames ? 2 : 1;
    if (CopyColumnNames)
      for (std::int32_t c = 1; c <= columns; ++c) sheet.cells[0][static_cast<std::size_t>(c - 1)] = names[static_cast<std::size_t>(c)];
    for (qint64 i = 1; i <= pageRows; ++i)
      fillRecord(sheet, Connection, static_cast<double>(StartRow + i - 1), static_cast<std::int32_t>(d + i - 1), false);

    trace(QStringLiteral("FillLinkedExcelChartWithScroll 5"));
    data->Fill(tableOf(sheet));
    touch(Shape);
    trace(QStringLiteral("FillLinkedExcelChartWithScroll 7"));
  } catch (...) {
    RaiseCaughtError();
  }
}

}  // namespace korrin::modGlobalFunctions
