// Reads legacy .xls workbooks through libfreexl. freexl reads a file by path and builds a
// dense grid per sheet from the sheet's declared dimensions, so those are checked first on
// a metadata-only open.
#include "platform/workbook/XlsWorkbook.h"

#include "platform/workbook/CellRange.h"
#include "platform/workbook/WorkbookError.h"

#include <QFile>

#include <freexl.h>

namespace korrin::workbook {
namespace {

// Closes a freexl handle on every path.
class FreexlHandle {
 public:
  FreexlHandle() = default;
  ~FreexlHandle() {
    if (handle_) freexl_close(handle_);
  }
  FreexlHandle(const FreexlHandle&) = delete;
  FreexlHandle& operator=(const FreexlHandle&) = delete;
  const void** out() { return &handle_; }
  const void* get() const { return handle_; }

 private:
  const void* handle_ = nullptr;
};

QString freexlMessage(int code) {
  switch (code) {
    case FREEXL_FILE_NOT_FOUND:
      return QStringLiteral("the file cannot be opened");
    case FREEXL_INSUFFICIENT_MEMORY:
      return QStringLiteral("not enough memory to read it");
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_CFBF_INVALID_SECTOR_SIZE:
      return QStringLiteral("it is not a valid .xls file");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
      return QStringLiteral("the compound file holds no workbook stream (not an .xls workbook)");
    case FREEXL_CRAFTED_FILE:
      return QStringLiteral("the file is severely damaged");
    default:
      return QStringLiteral("the file is damaged or not an .xls workbook (freexl error %1)").arg(code);
  }
}

QByteArray nativePath(const QString& path) { return QFile::encodeName(path); }

}  // namespace

XlsWorkbook::XlsWorkbook(const QString& path, const Limits& limits) : BasicWorkbook(path, limits) {
  FreexlHandle info;
  const int rc = freexl_open_info(nativePath(path).constData(), info.out());
  if (rc != FREEXL_OK) {
    throwFileError(path, QStringLiteral("cannot be read as an .xls workbook: %1.").arg(freexlMessage(rc)));
  }
  unsigned int value = 0;
  if (freexl_get_info(info.get(), FREEXL_BIFF_PASSWORD, &value) == FREEXL_OK &&
      value == FREEXL_BIFF_OBFUSCATED) {
    throwFileError(path, QStringLiteral("the workbook is protected by a password and cannot be read."));
  }
  unsigned int count = 0;
  if (freexl_get_info(info.get(), FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) count = 0;
  if (count > static_cast<unsigned int>(limits_.maxSheets)) {
    throwFileError(path, QStringLiteral("the workbook holds too many sheets (%1).").arg(count));
  }
  for (unsigned int i = 0; i < count; ++i) {
    const char* name = nullptr;
    if (freexl_get_worksheet_name(info.get(), static_cast<unsigned short>(i), &name) != FREEXL_OK ||
        !name || !*name) {
      continue;
    }
    sheets_.push_back({QString::fromUtf8(name), static_cast<int>(i)});
  }
  // freexl_open builds the grid of every sheet at once, as large as each sheet declares.
  for (unsigned int i = 0; i < count; ++i) {
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(info.get(), static_cast<unsigned short>(i)) == FREEXL_OK &&
        freexl_worksheet_dimensions(info.get(), &rows, &columns) == FREEXL_OK) {
      declaredCells_ += std::int64_t(rows) * columns;
    }
  }
}

SheetCells XlsWorkbook::loadCells(const SheetInfo& sheet) const {
  if (declaredCells_ > limits_.maxCells) {
    throwFileError(fileName_, QStringLiteral("the sheets declare %1 cells, more than the %2 allowed.")
                                  .arg(declaredCells_)
                                  .arg(limits_.maxCells));
  }
  FreexlHandle xls;
  const int rc = freexl_open(nativePath(fileName_).constData(), xls.out());
  if (rc != FREEXL_OK) {
    throwFileError(fileName_,
                   QStringLiteral("cannot be read as an .xls workbook: %1.").arg(freexlMessage(rc)));
  }
  if (freexl_select_active_worksheet(xls.get(), static_cast<unsigned short>(sheet.source)) != FREEXL_OK) {
    throwFileError(fileName_, QStringLiteral("the sheet %1 cannot be read.").arg(sheet.name));
  }
  unsigned int rows = 0;
  unsigned short columns = 0;
  if (freexl_worksheet_dimensions(xls.get(), &rows, &columns) != FREEXL_OK) {
    throwFileError(fileName_, QStringLiteral("the sheet %1 cannot be read.").arg(sheet.name));
  }
  if (rows > static_cast<unsigned int>(kSheetRows) ||
      std::int64_t(rows) * columns > limits_.maxCells) {
    throwFileError(fileName_, QStringLiteral("the sheet %1 has %2 x %3 cells, more than the %4 allowed.")
                                  .arg(sheet.name)
                                  .arg(rows)
                                  .arg(columns)
                                  .arg(limits_.maxCells));
  }
  SheetCells cells;
  const QDate zeroDate(1899, 12, 30);
  for (unsigned int r = 0; r < rows; ++r) {
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue v;
      if (freexl_get_cell_value(xls.get(), r, c, &v) != FREEXL_OK) continue;
      Cell cell;
      switch (v.type) {
        case FREEXL_CELL_INT:
          cell = {CellType::Number, static_cast<double>(v.value.int_value)};
          break;
        case FREEXL_CELL_DOUBLE:
          cell = {CellType::Number, v.value.double_value};
          break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
          if (v.value.text_value) {
            cell = {CellType::Text, QString::fromUtf8(v.value.text_value).left(limits_.maxTextChars)};
          }
          break;
        case FREEXL_CELL_DATE: {
          const QDate d = QDate::fromString(QString::fromLatin1(v.value.text_value), Qt::ISODate);
          if (d.isValid()) cell = {CellType::DateTime, QDateTime(d, QTime(0, 0))};
          break;
        }
        case FREEXL_CELL_DATETIME: {
          const QDateTime dt = QDateTime::fromString(QString::fromLatin1(v.value.text_value),
                                                     QStringLiteral("yyyy-MM-dd hh:mm:ss"));
          if (dt.isValid()) cell = {CellType::DateTime, dt};
          break;
        }
        case FREEXL_CELL_TIME: {
          const QTime t = QTime::fromString(QString::fromLatin1(v.value.text_value),
                                            QStringLiteral("hh:mm:ss"));
          if (t.isValid()) cell = {CellType::DateTime, QDateTime(zeroDate, t)};
          break;
        }
        default:
          break;
      }
      if (cell.type == CellType::Empty) continue;
      cells.push_back({static_cast<std::int32_t>(r), static_cast<std::int32_t>(c), std::move(cell)});
    }
  }
  return cells;
}

}  // namespace korrin::workbook
