// The .xls backend: the workbook stream of a compound file (BIFF8, and BIFF5/7 of older
// programs), read from memory. Formula cells give the result the writing program cached.
#pragma once

#include "platform/workbook/BasicWorkbook.h"
#include "platform/workbook/ExcelDate.h"

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace korrin::workbook {

class XlsWorkbook final : public BasicWorkbook {
 public:
  // file: the whole compound file. Throws AppError naming path when it holds no workbook
  // stream, is damaged or protected by a password, or goes beyond the limits.
  XlsWorkbook(const QByteArray& file, const QString& path, const Limits& limits);

 protected:
  SheetCells loadCells(const SheetInfo& sheet) const override;

 private:
  void readGlobals();

  QByteArray stream_;
  bool biff8_ = true;
  bool date1904_ = false;
  std::uint32_t codepage_ = 1252;
  std::vector<QString> sharedStrings_;
  std::vector<DateKind> xfDateKinds_;
  std::vector<std::uint32_t> sheetOffsets_;  // per sheet: where its records start in stream_
};

}  // namespace korrin::workbook
